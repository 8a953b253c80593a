// The device control panels' drive: a virtual drive with every parameter the
// panels force, read and write, and the helpers that read its capture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/main/window_call_context.h"
#include "devicewin/control_panels/device_control.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "sim/drive_table.h"

namespace devicewintest {

inline constexpr int kState = 403;

// A drive of that type number with every parameter the Marlo panel forces,
// none of the condition parameters, and the limits of 303 to 307. The
// program keeps a type number's parameter list for the whole process, so a
// table that differs takes a type number of its own.
sim::DriveTable MarloTable(uint32_t typeNumber = 3100);

class DeviceControlTest : public DeviceWindowTest {
public:
    sim::DriveTable MakeTable() override { return MarloTable(typeNumber_); }
    void SetFloat(int number, float value);
    sim::DriveTable& Table();
    // The state in 403 at the bits of families 3 and 4.
    void SetState(uint32_t state);
    // The writes the drive heard, "20084=41200000" in the capture's own form.
    std::vector<std::string> Writes();
    uint32_t typeNumber_ = 3100;
};

// The numbers of the parameters written, in order.
std::vector<int> Numbers(const std::vector<std::string>& writes);

// A panel opened as the manual control opens it: on the active device's
// setup context, with the call context a command of the main window has.
template <typename Panel>
std::unique_ptr<Panel> OpenPanel() {
    WindowCallContext call(nullptr, WindowCallContext::ActiveDevicesSetup{});
    return std::make_unique<Panel>(call);
}

// A panel's operations as the manual control window's keys call them: each
// through a call context of its own on the device the panel took over. A
// failed operation or one whose world changed gives the type's default.
class PanelKeys {
public:
    explicit PanelKeys(DeviceControl& panel) : panel_(panel) {}
    bool SetCtrlType(uint8_t type) { return Key(&DeviceControl::SetCtrlType, type); }
    uint8_t GetCtrlType() { return Key(&DeviceControl::GetCtrlType); }
    bool SetRefVal(double value) { return Key(&DeviceControl::SetRefVal, value); }
    double GetRefVal() { return Key(&DeviceControl::GetRefVal); }
    double GetActVal() { return Key(&DeviceControl::GetActVal); }
    std::string GetActValUnit() { return Key(&DeviceControl::GetActValUnit); }
    bool Start() { return Key(&DeviceControl::Start); }
    bool Stop() { return Key(&DeviceControl::Stop); }
    bool Reverse() { return Key(&DeviceControl::Reverse); }
    bool Halt() { return Key(&DeviceControl::Halt); }
    bool ErrorReset() { return Key(&DeviceControl::ErrorReset); }
    uint8_t UpdateDeviceState() { return Key(&DeviceControl::UpdateDeviceState); }
    bool IsHaltEnabled() { return Key(&DeviceControl::IsHaltEnabled); }
    bool IsCtrlTypeEnabled() { return Key(&DeviceControl::IsCtrlTypeEnabled); }

private:
    template <typename T, typename... Args, typename... Given>
    T Key(DeviceResult<T> (DeviceControl::*operation)(WindowDevice&, Args...), Given... given) {
        WindowCallContext call(nullptr, WindowCallContext::ActiveDevicesSetup{});
        WindowDevice device = panel_.DeviceIn(call);
        const DeviceResult<T> result = (panel_.*operation)(device, given...);
        return result.Ok() ? *result : T{};
    }
    DeviceControl& panel_;
};

inline PanelKeys Keys(DeviceControl& panel) { return PanelKeys(panel); }

bool BoxSays(const std::vector<GwBoxRecord>& boxes, const std::string& text);

}  // namespace devicewintest
