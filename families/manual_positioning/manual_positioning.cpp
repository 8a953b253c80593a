/*
 * Shared helpers for the manual positioning windows of both families. The read and write helpers
 * turn a DeviceResult into an int code. Other helpers close a window, apply the user-level gate,
 * set unit suffixes and read the way and direction fields. LeaveHandModes closes every window
 * still in hand mode, and one callback drives the status timer. The family hand modes call these
 * helpers, and no state is kept here beyond the act name.
 */
#include "families/manual_positioning/manual_positioning.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "app/main/level_gates.h"
#include "app/main/main_object.h"
#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/device_error.h"
#include "app/services/message_box.h"
#include "app/services/window_handler.h"
#include "bus/base/basic_bus.h"
#include "devicewin/services/device_window.h"
#include "families/manual_positioning/manual_positioning_pesco.h"
#include "families/manual_positioning/manual_positioning_ruvex.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"
#include "parameters/values/dstring.h"
#include "platform/base/number_text.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_toggle.h"

namespace {

// The act that opens a device window, gated by the window's name.
constexpr char kOpenDeviceWindowAct[] = "CB_CallDeviceWindow";

}  // namespace

int PosHandRead(WindowDevice& device, int number, double* out) {
    // A failed read sets the out value to 0.0 rather than leaving it untouched, so a caller that
    // ignores the code still sees a defined number.
    const DeviceResult<double> read = device.ReadDouble(number);
    *out = read.Ok() ? read.Value() : 0.0;
    return read.Code();
}

int PosHandWrite(WindowDevice& device, int number, double value) { return device.Store(number, value).Code(); }

int PosHandReadText(WindowDevice& device, int number, std::string* out) {
    dstring text;
    const DeviceResult<int> read = device.ReadString(number, text);
    *out = read.Ok() ? std::string(text.Text()) : std::string();
    return read.Code();
}

int PosHandWriteText(WindowDevice& device, int number, const std::string& text) {
    return device.StoreString(number, dstring(text.c_str())).Code();
}

void PosHandCloseWindow(GwCore* widget) {
    // A null widget, or one no longer a valid child of the resource manager, counts as already
    // closed. The frame is disconnected before it is hidden and destroyed.
    if (widget == nullptr || !GwRcMgr::is_valid_child(widget)) return;
    GwCore* frame = widget->frame();
    if (frame == nullptr) return;
    GwRcMgr::disconnect_frame(frame);
    frame->hide();
    frame->destroy();
}

bool PosHandRefusedForLevel(GwCore* widget) {
    GwCore* frame = widget != nullptr && GwRcMgr::is_valid_child(widget) ? widget->frame() : nullptr;
    if (frame == nullptr) return false;
    // The name and the owner are both taken before PosHandCloseWindow destroys the frame, because
    // the refusal below still needs them.
    const std::string name = frame->name();
    if (LevelAllowsAct(kOpenDeviceWindowAct, name.c_str())) return false;
    GwCore* owner = frame->parent() != nullptr ? frame->parent()->frame() : nullptr;
    PosHandCloseWindow(frame);
    (void)RefusedForLevel(kOpenDeviceWindowAct, owner, name.c_str());
    return true;
}

void PosHandCloseCallWindow(WindowCallContext& call) {
    if (call.WindowOpen() && call.Window() != nullptr) CB_CloseDeviceWindow(call.Window(), nullptr, GwUD());
}

void PosHandSetUnit(WindowCallContext& call, GwCore* widget, int number) {
    WindowDevice device = call.Device();
    std::string unit;
    // When the read fails, nothing is shown once the call's world has changed. Otherwise device
    // error 5 appears over the window. A changed answer returns, any answer other than yes closes
    // the window, and yes goes on with an empty suffix, so the edit shows no unit.
    if (PosHandReadText(device, number, &unit) != 0) {
        if (!call.Unchanged()) return;
        const Answer answer = device.DeviceError(kPosHandDeviceError, widget->frame());
        if (answer == Answer::kChanged) return;
        if (answer != Answer::kYes) {
            PosHandCloseWindow(widget);
            return;
        }
        unit.clear();
    }
    if (auto* edit = dynamic_cast<GwEdit*>(widget)) edit->set_suffix(unit);
}

bool PosHandChecked(GwCore* widget, const char* name) {
    auto* toggle = widget->frame()->frame_child<GwToggle>(name);
    return toggle != nullptr && toggle->is_checked();
}

std::optional<double> PosHand_GetPositionWay(GwCore* widget) {
    // A missing or empty field gives 0.0, not none, so a start with no way entered still goes
    // ahead with a zero way. Only text that ParseDecimalText rejects beeps and gives none.
    GwCore* way = widget->frame()->frame_child(kPosHandWayName);
    if (way == nullptr || way->text().empty()) return 0.0;
    double value = 0.0;
    if (platform::ParseDecimalText(way->text(), &value)) return value;
    way->beep();
    return std::nullopt;
}

bool PosHand_IsRelative(GwCore* widget) { return !PosHandChecked(widget, kPosHandAbsoluteName); }

void LeaveHandModes(WindowHandler& windows) {
    // Windows in hand mode are gathered first and closed in a second pass, so no close runs inside
    // the handler's First/Next walk.
    std::vector<GwRef<>> inHandMode;
    for (GwCore* window = windows.First(); window != nullptr; window = windows.Next()) {
        const std::shared_ptr<PescoHandMode> pesco = window->part<PescoHandMode>();
        const std::shared_ptr<RuvexHandMode> ruvex = window->part<RuvexHandMode>();
        if ((pesco != nullptr && pesco->InHandMode()) || (ruvex != nullptr && ruvex->InHandMode()))
            inHandMode.emplace_back(window);
    }
    // The close request runs the window's close binding, its leaving.
    for (GwRef<>& window : inHandMode)
        if (window.get() != nullptr) window->close();
}

int CB_4_PosHand_InitTimer(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (call.Setup() == nullptr) return 1;
    if (call.Device().IsOnline())
        widget->start_timer(kPosHandInitTimerMs);
    else
        widget->stop_timer();
    return 1;
}

int CB_5_PosHand_InitTimer(GwCore* widget, GwEvent* event, GwUD userData) {
    return WithCallContext<CB_4_PosHand_InitTimer>(widget, event, userData);
}

std::optional<uint16_t> PosHandDriveState(WindowDevice& device) {
    // A state of 254 is the drive's own word for a read it could not make.
    constexpr uint16_t kReadFailedState = 254;
    ProgramView* main = Program();
    if (main == nullptr || !main->HasOnlineDevice()) return std::nullopt;
    const DeviceResult<uint16_t> state = device.DeviceState();
    // The changed-world check comes before Ok, so a device that has gone shows no box. A read that
    // is not Ok but unchanged counts as kDeviceStateNoDevice and is returned without a box.
    if (state.Changed()) return std::nullopt;
    const uint16_t read = state.Ok() ? *state : kDeviceStateNoDevice;
    // Either failure state shows the bus error and gives none, the same result callers get for a
    // changed world.
    if (read == kDeviceStateReadFailed || read == kReadFailedState) {
        ShowErrorMessage(kBusErrorMessage);
        return std::nullopt;
    }
    return read;
}
