// Opening and closing the buses, uncoupling devices, device search and
// network scan, and the device state texts.
#include <optional>

#include "app/main/editor_context.h"
#include "app/main/main_display.h"
#include "app/main/main_object.h"
#include "app/services/activity_message.h"
#include "app/services/device_error.h"
#include "app/services/message_box.h"
#include "app/services/message_text.h"
#include "app/services/program_flags.h"
#include "app/services/window_handler.h"
#include "bus/can/can_open_tarn.h"
#include "bus/serial/tarn_bus.h"
#include "motor/datalogger/data_logger.h"
#include "platform/base/format.h"
#include "toolkit/core/gw_core.h"

namespace {

// Numbers of the messages and activities shown below; the search progress runs up to
// kSearchProgressMaximum.
constexpr int kBusErrorBox = 1;  // warning, info or error message 1
constexpr int kNoActiveBusInfo = 2;
constexpr unsigned kPortInUseMessage = 2893;
constexpr int kSearchActivity = 0;
constexpr int kScanActivity = 4;
constexpr double kSearchProgressMaximum = 100;

// The modal flag for a bus opening or closing, lowered on every way out.
class ModalScope {
public:
    ModalScope() { ModalFlag = true; }
    ~ModalScope() { ModalFlag = false; }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

// Resets the global cursor to the arrow once devices are uncoupled.
void SetArrowCursor() { GwCore::set_global_cursor(GwCURSOR_ARROW); }

// Kinds 5, 6 and 7 share one section; any other kind gives null, which GetDeviceStateText shows as
// an unknown device.
const char* StateSectionOfKind(int kind) {
    switch (kind) {
        case 3:
            return "Marlo-Device-States";
        case 4:
            return "Servo-Device-States";
        case 5:
        case 6:
        case 7:
            return "Pesco-Device-States";
        case 8:
            return "Zov-Device-States";
        default:
            return nullptr;
    }
}

}  // namespace

// Every device is uncoupled and the old serial bus destroyed first; wasActive records whether it
// was the active bus so the new one can take its place. On failure the old bus is gone and
// busFailureBoxAccepted_ holds the warning box's answer.
bool Main::OpenTarnBus(int32_t baud, unsigned port, bool makeActive) {
    ModalScope modal;
    UncoupleAllDevices();
    bool wasActive = false;
    if (serialBus_ != nullptr) {
        wasActive = activeBus_ == serialBus_.get();
        if (wasActive) activeBus_ = nullptr;
        serialBus_.reset();
    }
    auto bus = std::make_unique<TarnBus>(port, baud);
    busFailureBoxAccepted_ = false;
    // A port another program holds is said for what it is (no setting of
    // this program can free it); the user may try again once that program
    // let it go.
    while (!bus->IsOpen() && bus->PortInUse()) {
        const dstring format = GetMessageString(kPortInUseMessage, kMainMessagesSection);
        // For port 3 the message format is filled with "COM3" and ends with "!".
        const std::string text = platform::FormatChecked(format.Text(), {platform::Format("COM%u", port)}).text + "!";
        if (!AskWarningTextTitled(text.c_str(), nullptr, kOpenPortAgainQuestion)) return false;
        bus.reset();
        bus = std::make_unique<TarnBus>(port, baud);
    }
    if (!bus->IsOpen()) {
        busFailureBoxAccepted_ = ShowWarningMessage(kBusErrorBox);
        return false;
    }
    bus->SetWriteSettleWait(false);
    // IdentityBehind is what the bus asks about a device when it checks who is behind an address.
    bus->SetIdentityCheck([this](int address) { return IdentityBehind(address); });
    serialBus_ = std::move(bus);
    // The new bus becomes active only when it replaces the active one or the caller asks for it.
    if (wasActive || makeActive) {
        activeBus_ = serialBus_.get();
        RefreshBusDisplay();
    }
    return true;
}

// Same order as OpenTarnBus: uncouple, drop the old CAN bus while remembering whether it was
// active, open the new one, and on failure record the box's answer.
bool Main::OpenCanBus(int32_t baudRateId, int32_t hardwareId, uint32_t ioPort, uint32_t interrupt, bool makeActive) {
    ModalScope modal;
    UncoupleAllDevices();
    bool wasActive = false;
    if (canBus_ != nullptr) {
        wasActive = activeBus_ == canBus_.get();
        if (wasActive) activeBus_ = nullptr;
        canBus_.reset();
    }
    CanAdapterSettings settings;
    settings.baudRateId = baudRateId;
    settings.hardwareId = hardwareId;
    // Only the parallel-port adapter is addressed by port and interrupt.
    if (hardwareId == kHardwareParallel) {
        settings.ioPort = ioPort;
        settings.interrupt = interrupt;
    }
    auto bus = std::make_unique<CCanOpenTarn>(kCanOwnNode, &settings);
    busFailureBoxAccepted_ = false;
    if (!bus->IsOpen()) {
        busFailureBoxAccepted_ = ShowWarningMessage(kBusErrorBox);
        return false;
    }
    canBus_ = std::move(bus);
    if (wasActive || makeActive) {
        activeBus_ = canBus_.get();
        RefreshBusDisplay();
    }
    return true;
}

// Windows close and devices are uncoupled while activeBus_ still points at this bus, because
// UncoupleDevice reaches the records through activeBus_; only then is the pointer cleared.
void Main::ReleaseActiveBus(DataBus* bus) {
    TheWindowHandler().CloseAll();
    UncoupleAllDevices();
    if (activeBus_ == bus) activeBus_ = nullptr;
}

// Closing a serial bus that is not the active one touches neither the devices nor the bus display.
void Main::CloseTarnBus() {
    ModalScope modal;
    if (serialBus_ == nullptr) return;
    const bool wasActive = activeBus_ == serialBus_.get();
    if (wasActive) ReleaseActiveBus(serialBus_.get());
    serialBus_.reset();
    if (wasActive) RefreshBusDisplay();
}

void Main::CloseCanBus() {
    ModalScope modal;
    if (canBus_ == nullptr) return;
    const bool wasActive = activeBus_ == canBus_.get();
    if (wasActive) ReleaseActiveBus(canBus_.get());
    canBus_.reset();
    if (wasActive) RefreshBusDisplay();
}

// Addresses outside the slots are ignored. For the active address the device fields clear, windows
// close and the active state resets before the cached base is dropped; the record is then removed
// from the active bus, and the views are refreshed last so they already see no active device.
void Main::UncoupleDevice(int address) {
    if (address < 0 || address >= kBusDeviceSlots) return;
    bool activeUncoupled = false;
    if (cachedBases_[address] != nullptr) {
        TheDataLogger().WriteEntry(std::string("Uncoupling Device ") + GetDeviceLabel(address));
        if (address == activeAddress_) {
            ClearActiveDeviceFields();
            TheWindowHandler().CloseAll();
            activeAddress_ = -1;
            activeBase_ = nullptr;
            SetArrowCursor();
            activeUncoupled = true;
        }
        cachedBases_[address].reset();
    }
    if (RecordAt(address) != nullptr) {
        activeBus_->RemoveDevice(address);
        RebuildDeviceList();
    }
    if (activeUncoupled) {
        FollowActiveDeviceInEditor(nullptr, nullptr);
        RefreshActiveDeviceViews();
        UpdateMainTitle();
        SaveDockingLayout();
    }
}

// Uncoupling every slot clears UncouplingPending, which DeviceSignatureCheck acts on.
void Main::UncoupleAllDevices() {
    for (int address = 0; address < kBusDeviceSlots; ++address) UncoupleDevice(address);
    UncouplingPending = false;
    // A device coupled again starts with no error reported and nothing
    // found absent.
    ForgetDeviceFaultEpisodes();
    absentReads_.Clear();
    SetArrowCursor();
}

void Main::SearchDevice() { FindDevices(false); }

// The active address is left to DeviceSignatureCheck; every other address marked changed is
// uncoupled and then identified again. The list and bus display are rebuilt only when at least one
// was found.
void Main::FindChangedDevicesAgain() {
    // Only the serial bus identifies its devices again after its line failed.
    if (serialBus_ == nullptr || activeBus_ != serialBus_.get()) return;
    bool found = false;
    for (int address = 0; address < kBusDeviceSlots; ++address) {
        const BusDeviceRecord* record = serialBus_->GetDevice(address);
        if (address == activeAddress_ || record == nullptr || record->behind != DeviceBehindAddress::kChanged) continue;
        TheDataLogger().WriteEntry(
            platform::Format("CheckDeviceSignature: Another device behind device address %d", address));
        UncoupleDevice(address);
        // The bus may be gone once the uncoupling let events run.
        if (serialBus_ == nullptr || activeBus_ != serialBus_.get()) return;
        serialBus_->IdentifyDeviceAt(address);
        found = true;
    }
    if (!found) return;
    RebuildDeviceList();
    RefreshBusDisplay();
}

void Main::ScanNet() { FindDevices(true); }

// The progress display is kept in an optional so it can be closed before the failure message
// shows. A scan calls CheckDevice, a search ConnectDevice; the list is rebuilt either way, and
// only a search refreshes the bus display.
void Main::FindDevices(bool scan) {
    BusTransferGuard transfer;
    if (activeBus_ == nullptr) {
        ShowInfoMessage(kNoActiveBusInfo);
        return;
    }
    std::optional<ProgressMessage> progress;
    progress.emplace(scan ? kScanActivity : kSearchActivity, kSearchProgressMaximum);
    const bool found = scan ? activeBus_->CheckDevice(&*progress) : activeBus_->ConnectDevice(&*progress);
    if (!found) {
        progress.reset();
        scan ? ShowErrorMessage(kBusErrorBox) : ShowInfoMessage(kBusErrorBox);
    }
    RebuildDeviceList();
    if (!scan) RefreshBusDisplay();
    lastSearchWasScan_ = scan;
}

namespace {

constexpr char kDeviceStatesSection[] = "Device-States";
constexpr char kSilentDeviceState[] = "BusError";

}  // namespace

// A lost line marks every device (-1) instead of one address. The fields are marked for any bus,
// but the state text is shown only for the active bus.
void Main::ShowDeviceSilent(const BasicBus& bus, int address, bool lineGone) {
    const int silent = lineGone ? -1 : address;
    MarkSilentDeviceFields(&bus, silent);
    if (&bus != activeBus_) return;
    char text[kMessageTextSize];
    ShowDeviceStateText(silent, GetMessageText(text, kDeviceStatesSection, kSilentDeviceState, kMessageTextSize));
}

// An address without a record gives "NotActiv". Otherwise the state picks the key: for example
// state 7 on kind 4 reads "SS_07" from "Servo-Device-States", while a kind without a section gives
// "UnknownDevice".
std::string Main::GetDeviceStateText(int address) {
    const char* section = kDeviceStatesSection;
    std::string key = "NotActiv";
    if (RecordAt(address) != nullptr) {
        const uint16_t state = activeBus_->ReadDeviceState(address);
        if (state == kDeviceStateNoDevice) {
            key = "UnknownDevice";
        } else if (state == kDeviceStateReadFailed) {
            key = kSilentDeviceState;
        } else if (const char* kindSection = StateSectionOfKind(activeBus_->GetDeviceKind(address))) {
            section = kindSection;
            key = platform::Format("SS_%02u", static_cast<unsigned>(state));
        } else {
            key = "UnknownDevice";
        }
    }
    char text[kMessageTextSize];
    return GetMessageText(text, section, key.c_str(), kMessageTextSize);
}
