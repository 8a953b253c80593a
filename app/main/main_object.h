// The one application object: it owns the serial and the CANopen bus (one of
// them active), the cached parameter base of every device address, the
// active device with its signature and setup context, and the program's own
// parameter base. It fills in what the application services need of it for
// as long as it exists.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/main/absent_reads.h"
#include "app/main/parameterbase.h"
#include "app/main/program_view.h"
#include "app/services/services_hooks.h"
#include "bus/base/basic_bus.h"
#include "bus/base/device_parameters.h"
#include "bus/serial/tarn_bus.h"
#include "parameters/values/dstring.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_slider.h"

class CCanOpenTarn;
class DeviceSetupContext;

// Node number of the CANopen master's own device.
inline constexpr int kCanOwnNode = 1;
// Device parameters of the activation and the signature.
inline constexpr int kPowerOnParameter = 88;
inline constexpr int kAliasParameter = 130;
inline constexpr int kRunModeReadParameter = 151;
inline constexpr int kUdsacParameter = 165;
// Power-on reports that may pass before an awaited run-mode change is given
// up.
inline constexpr int32_t kIgnoreRunModeReports = 20;

class Main : public ServicesHooks, public ProgramView {
public:
    // Reads the Windows path from the registry and opens the run-time files.
    Main();
    // Deletes the cached bases, then the CANopen bus, then the serial bus,
    // and removes its hooks.
    ~Main() override;
    Main(const Main&) = delete;
    Main& operator=(const Main&) = delete;

    // --- what the services need of it ---
    const char* ActiveBusName() override;
    const char* ActiveBusErrorText() override;
    ParaBase* ActiveParaBase() override { return activeBase_.get(); }
    ParaBase* WorkingParaBase() override { return ownBase_.get(); }
    const char* ParaBaseErrorText(const ParaBase* base) override;
    bool ParaBaseHasBus(const ParaBase* base) override;
    bool IsParaWriteLockHeld() override;
    uint32_t ActiveBusBaudRate() override;
    std::string ActiveDeviceLabel() override { return GetActiveDeviceLabel(); }
    DeviceFault FaultOf(const ParaBase* base) override;
    uint32_t DeviceAnswers(const void* bus, int address) override;

    // --- buses ---
    // Uncouples every device, replaces the serial bus by one on "COM<port>";
    // it becomes active when the old one was or `makeActive` is set. False,
    // with warning 1 and no serial bus, when the port does not come up.
    bool OpenTarnBus(int32_t baud, unsigned port, bool makeActive);
    void CloseTarnBus();
    // The same for the CANopen bus; the I/O port and interrupt are passed
    // only for the parallel-port adapter (hardware identifier 0).
    bool OpenCanBus(int32_t baudRateId, int32_t hardwareId, uint32_t ioPort, uint32_t interrupt, bool makeActive);
    void CloseCanBus();
    // Drops the device's cached base (and the active device when it is
    // this one) and its record on the active bus.
    void UncoupleDevice(int address);
    void UncoupleAllDevices() override;
    // Device search and network scan on the active bus, with their progress
    // windows.
    void SearchDevice() override;
    void ScanNet();
    // Every address but the active one whose device was found to be another
    // since it was registered (a drive swapped while the line was dead) is
    // searched again on its own: its record and base go, and the device that
    // answers there now is registered. The active device and its windows
    // stay as they are.
    void FindChangedDevicesAgain();
    // The state text of the device at the address, from the message file.
    std::string GetDeviceStateText(int address) override;
    // An exchange found the device at `address` of `bus` silent (every
    // device of it when `lineGone`): the windows and the network list show
    // none of its values from before, from this moment on.
    void ShowDeviceSilent(const BasicBus& bus, int address, bool lineGone);

    // --- the active device ---
    // Makes the device at the address active: its base from the cache, the
    // cache file or the device, its signature and setup context. False leaves
    // BusTransferFlag set.
    bool SetActiveDevice(int address) override;
    void CreateSetupContext();
    uint16_t ReadRunMode();
    std::string ReadActiveDeviceInfoText() override;
    // 1 when the device is unchanged (or the check could not be made), else
    // the DeviceSignatureFalseValue.
    uint8_t DeviceSignatureCheck();
    void IgnoreNextRunModeChange() override;

    // --- the timer guard and the queries of the active device ---
    // Whether a timer tick of `widget` may work now; stops the timer of an
    // invisible widget or main window.
    bool CheckTimerIntegrity(GwCore* widget, bool needsDevice) override;
    bool HasOnlineDevice() override;
    // For callers that may run without the application object: the active
    // base of GetMain(), and whether it is online; null and false without one.
    static ParaBase* ActiveBase();
    static bool OnlineDevicePresent();
    int GetActiveDeviceFamily() override;
    float GetActiveDeviceVersion() override;
    // The version "%0.2lf" with underscores for full stops ("1_30").
    dstring GetVersionTag() override;
    const char* GetActiveDeviceAlias() override;
    const char* GetActiveDeviceTypeText() override;
    // The alias, else "<address>-<type text>"; in a buffer per operation.
    const char* GetActiveDeviceLabel() override;
    const char* GetDeviceLabel(int address) override;
    // The label by which the user chooses the device or finds it in a
    // title: GetDeviceLabel, preceded by "<address>-" when another device
    // on the bus has the same label. In a buffer of its own.
    const char* GetDistinctDeviceLabel(int address) override;
    int GetActiveDeviceTypeClass() override;
    bool IsActiveDeviceRunning() override;
    bool ReadActiveDeviceVersionIs200() override;
    bool ReadActiveDeviceServiceFlag() override;
    bool ShowActiveDeviceError(int number, GwCore* parent) override;

    // --- fields ---
    TarnBus* GetSerialBus() const { return serialBus_.get(); }
    CCanOpenTarn* GetCanBus() const { return canBus_.get(); }
    DataBus* GetActiveBus() const override { return activeBus_; }
    bool SerialBusActive() const override;
    GwSlider* GetProgressIndicator() const { return progressIndicator_; }
    void SetProgressIndicator(GwSlider* indicator) { progressIndicator_ = indicator; }
    int GetActiveAddress() const override { return activeAddress_; }
    // Bus addresses of the found devices in ascending order, -1 after the
    // last.
    const std::array<int32_t, kBusDeviceSlots>& FoundDevices() const override { return foundDevices_; }
    std::array<int32_t, kBusDeviceSlots>& FoundDevices() { return foundDevices_; }
    ParaBase* GetCachedParaBase(int address) const;
    // The parameter base of the device at the address without making it
    // active: the cached one, else one built as an activation builds it (the
    // cache file of its type and version, else the device); null when the
    // address holds no device of a known type or the base could not be made
    // (its failure was shown). Lets events run.
    std::shared_ptr<ParaBase> ProvideParaBase(int address);
    parameterbase& OwnParaBase() { return *ownBase_; }
    // The own base as a shared owner, for what keeps it beyond one call.
    std::shared_ptr<ParaBase> OwnParaBaseRef() const { return ownBase_; }
    DeviceSetupContext* GetSetupContext() const { return setupContext_.get(); }
    // The active device's base and setup context as shared owners: a holder
    // keeps them from being freed, never from being replaced.
    std::shared_ptr<ParaBase> ActiveParaBaseRef() const override { return activeBase_; }
    std::shared_ptr<DeviceSetupContext> SetupContextRef() const { return setupContext_; }
    float GetFirmwareVersion() const { return firmwareVersion_; }
    uint16_t GetFirmwareRevision() const { return firmwareRevision_; }
    const dstring& GetSerialNumber() const { return serialNumber_; }
    uint16_t GetStoredRunMode() const override { return storedRunMode_; }
    // The run mode the program itself installed, so the signature watch
    // takes it for no change.
    void SetStoredRunMode(uint16_t mode) override { storedRunMode_ = mode; }
    uint16_t GetUdsacValue() const { return udsacValue_; }
    bool IsIgnoringRunModeChange() const { return ignoreRunMode_; }
    int32_t GetIgnoreCountdown() const { return ignoreCountdown_; }
    const dstring& GetWindowsPath() const override { return windowsPath_; }
    bool LastSearchWasScan() const override { return lastSearchWasScan_; }
    // Whether the last bus that did not come up was reported by message 1 and
    // its box answered yes (it asks to open a bus in the options).
    bool BusFailureBoxAccepted() const { return busFailureBoxAccepted_; }
    int GetActivationCount() const { return activationCount_; }

private:
    // The record at the address on the active bus, or null.
    BusDeviceRecord* RecordAt(int address) const;
    // Closes the window list's online windows, uncouples every device and
    // clears the active bus when `bus` is it.
    void ReleaseActiveBus(DataBus* bus);
    // Builds the cached base at the active address from the cache file or the
    // device; false when it was dropped.
    bool LoadActiveBase(int address);
    // Builds the cached base of the address (the active base from its start
    // when `asActive`); null when it was dropped.
    std::shared_ptr<ParaBase> BuildBase(int address, bool asActive);
    bool ReadBaseFromDevice(ParaBase& base, const std::string& cachePath);
    // The device search (ConnectDevice) or the network scan (CheckDevice).
    void FindDevices(bool scan);
    bool ReadSignature();
    // Whether the device answering at the address, of the type and version
    // registered there, is the one this object knows by its signature (the
    // active device's firmware version, device code and serial number).
    IdentityVerdict IdentityBehind(int address);
    // Parameter 88 "PWRON" when present.
    bool HasPowerOnFlag() const;

    std::unique_ptr<TarnBus> serialBus_;
    std::unique_ptr<CCanOpenTarn> canBus_;
    DataBus* activeBus_ = nullptr;
    GwRef<GwSlider> progressIndicator_;
    int16_t activeAddress_ = -1;
    std::array<int32_t, kBusDeviceSlots> foundDevices_;
    std::array<std::shared_ptr<ParaBase>, kBusDeviceSlots> cachedBases_;
    std::shared_ptr<ParaBase> activeBase_;
    std::shared_ptr<parameterbase> ownBase_ = std::make_shared<parameterbase>();
    std::shared_ptr<DeviceSetupContext> setupContext_;
    float firmwareVersion_ = 0.0f;
    uint16_t firmwareRevision_ = 0;
    dstring serialNumber_;
    uint16_t storedRunMode_ = 0;
    uint16_t udsacValue_ = 0;
    bool ignoreRunMode_ = false;
    int32_t ignoreCountdown_ = 0;
    dstring windowsPath_;
    bool lastSearchWasScan_ = false;
    bool busFailureBoxAccepted_ = false;
    int activationCount_ = 0;
    AbsentReads absentReads_;
};

// Makes the application object and sets the user data directory from the
// main profile. False only when it cannot be made.
bool CreateMainObject();
// Ends the application object (the exit command).
void DestroyMainObject();

// Whether "Type<class>.xdl" for the device type can be opened in the working
// directory (class: the low 16 bits of the type divided by 1000).
bool TypeDescriptionExists(uint32_t typeNumber);
// Rebuilds the found-device list from the active bus's device table, with the
// records' type texts and aliases, then the device menus and list.
void RebuildDeviceList();
// Sets CanArraySubindexOffset: 0 for the active device's families 3 and 4,
// 1 for all others.
void SetCanBlockOffsetFlag();
// The same for a device of `family` (the device kind of its type number).
void SetCanBlockOffsetForFamily(int family);
// Whether the base is of kind 3 or 4 with a stored firmware version from 200
// to 209.95.
bool IsVersion200Device(ParaBase* base);
// Whether a drive of `family` that reports `state` (DataBus::ReadDeviceState)
// is running.
bool IsRunningDeviceState(int family, uint16_t state);
// A failed device access with code `code`: device error 5 for the base (the
// active device's without one) and true; false for code 0.
bool ReportDeviceAccessError(int code, GwCore* parent, const ParaBase* base);
