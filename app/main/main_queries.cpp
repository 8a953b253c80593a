// The timer guard every timer callback asks first, the queries of the active
// device, and the report of a failed device access.
#include <algorithm>
#include <initializer_list>

#include "app/main/main_access.h"
#include "app/services/device_error.h"
#include "app/services/message_box.h"
#include "app/services/program_flags.h"
#include "app/services/services_hooks.h"
#include "motor/datalogger/data_logger.h"
#include "parameters/parabase/parameter_name.h"
#include "platform/base/format.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"

namespace {

// The name and number of the service-load parameter of family 4; ReadActiveDeviceServiceFlag reads
// parameter 5 only when the base gives it this name.
constexpr char kServiceLoadName[] = "SVSLD";
constexpr int kServiceLoadParameter = 5;
// Families 3 and 5 to 7 read their service state from parameter 132, and family 4 also reads it;
// family 8 reads parameter 150 instead.
constexpr int kServiceStateParameter = 132;
constexpr int kZovServiceStateParameter = 150;

// A widget counts only when it is non-null and the resource manager still lists it as a valid
// child, so a freed widget is never touched.
bool Valid(const GwCore* w) { return w != nullptr && GwRcMgr::is_valid_child(w); }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// How the emergency stop names the widget.
std::string DescribeWidget(GwCore* widget) {
    // Takes the first non-empty one of the widget's text, its name, its frame's text and its
    // frame's name; a widget with empty text named Poll gives "in object \"Poll\"".
    if (Valid(widget)) {
        if (!widget->text().empty()) return "in object " + Quoted(widget->text());
        if (!widget->name().empty()) return "in object " + Quoted(widget->name());
        GwCore* frame = widget->frame();
        if (Valid(frame) && !frame->text().empty()) return "in child of frame " + Quoted(frame->text());
        if (Valid(frame) && !frame->name().empty()) return "in child of frame " + Quoted(frame->name());
    }
    return "in unknown object";
}

bool IsMinimised(const GwCore* frame) { return Valid(frame) && frame->frame_state() == GwSTATE_MINIMIZED; }

bool InSet(uint16_t state, std::initializer_list<uint16_t> set) {
    return std::find(set.begin(), set.end(), state) != set.end();
}

}  // namespace

bool Main::CheckTimerIntegrity(GwCore* widget, bool needsDevice) {
    // A device that answered again shows its fields again, whichever poll
    // made it answer.
    ShowAnsweredFieldsAgain();
    // A pending uncoupling is done by the first device-bound tick, before any visibility check,
    // and that widget's timer stops; a tick with needsDevice false passes over it.
    if (UncouplingPending && needsDevice) {
        UncoupleAllDevices();
        if (Valid(widget)) widget->stop_timer();
        return false;
    }
    GwCore* main = GetMainWindow();
    const bool widgetVisible = Valid(widget) && widget->is_visible();
    const bool mainVisible = Valid(main) && main->is_visible();
    // The blocking flags are checked only while both windows are shown; a hidden or freed widget
    // or main window falls through to the emergency stop below.
    if (widgetVisible && mainVisible) {
        // A message box raises MessageBoxOpenFlag (and BusTransferFlag) and a
        // bus switch ModalFlag: either keeps the tick away. So does a device
        // action that no poll may read through (DeviceBusyFlag).
        if (SerialWaitFlag || ErrorBoxFlag || ModalFlag || MessageBoxOpenFlag || BusTransferFlag || DeviceBusyFlag) {
            return false;
        }
        // A minimised main window or widget frame skips the tick but leaves the timer running, so
        // polling goes on once it is restored.
        if (IsMinimised(main) || IsMinimised(widget->frame())) return false;
        // A device-bound tick without an online active base is skipped, not stopped, so it works
        // again once a device is active.
        if (needsDevice && !HasOnlineDevice()) return false;
        return true;
    }
    // The widget or the main window is invisible or gone: the stop is logged and the widget's
    // timer is stopped so that it fires no more; the suffix is added only when the widget itself
    // is visible.
    std::string entry = "Main->CheckTimerIntegrity: Emergency timer stop " + DescribeWidget(widget);
    if (widgetVisible) entry += "because of invisible MainWindow";
    TheDataLogger().WriteEntry(entry);
    if (Valid(widget)) widget->stop_timer();
    return false;
}

bool Main::HasOnlineDevice() { return activeBase_ != nullptr && activeBase_->IsOnline(); }

ParaBase* Main::ActiveBase() {
    Main* main = GetMain();
    return main != nullptr ? main->ActiveParaBase() : nullptr;
}

bool Main::OnlineDevicePresent() {
    Main* main = GetMain();
    return main != nullptr && main->HasOnlineDevice();
}

// Family 0 stands for no online device or no active bus; any other value is the bus's device kind
// at the active address.
int Main::GetActiveDeviceFamily() {
    if (!HasOnlineDevice() || activeBus_ == nullptr) return 0;
    return activeBus_->GetDeviceKind(activeAddress_);
}

// 0.0 when there is no online device or no record at the active address.
float Main::GetActiveDeviceVersion() {
    const BusDeviceRecord* record = HasOnlineDevice() ? RecordAt(activeAddress_) : nullptr;
    return record != nullptr ? record->version : 0.0f;
}

dstring Main::GetVersionTag() {
    // A version of 1.3 formats as "1.30" and becomes "1_30".
    std::string tag = platform::Format("%0.2lf", static_cast<double>(GetActiveDeviceVersion()));
    std::replace(tag.begin(), tag.end(), '.', '_');
    return dstring(tag.c_str());
}

// An empty string rather than null when no record exists, so callers can print the result
// directly.
const char* Main::GetActiveDeviceAlias() {
    const BusDeviceRecord* record = RecordAt(activeAddress_);
    return record != nullptr ? record->alias.Text() : "";
}

const char* Main::GetActiveDeviceTypeText() {
    const BusDeviceRecord* record = RecordAt(activeAddress_);
    return record != nullptr ? record->typeText.Text() : "";
}

namespace {

// Address 5 with no alias and type text X gives "5-X"; a null record gives "5-".
std::string LabelOf(const BusDeviceRecord* record, int address) {
    if (record != nullptr && record->alias.Length() > 0) return record->alias.Text();
    return platform::Format("%d-%s", address, record != nullptr ? record->typeText.Text() : "");
}

}  // namespace

// The returned pointer is overwritten by the next call of this method; each label method has a
// buffer of its own.
const char* Main::GetActiveDeviceLabel() {
    // The label is a C string for the bus monitor's and the titles' callers,
    // kept until the next call.
    static std::string label;
    label = LabelOf(RecordAt(activeAddress_), activeAddress_);
    return label.c_str();
}

const char* Main::GetDeviceLabel(int address) {
    // As GetActiveDeviceLabel: a C string kept until the next call.
    static std::string label;
    label = LabelOf(RecordAt(address), address);
    return label.c_str();
}

const char* Main::GetDistinctDeviceLabel(int address) {
    static std::string label;
    const BusDeviceRecord* record = RecordAt(address);
    label = LabelOf(record, address);
    // A label without an alias already starts with its address.
    if (record == nullptr || record->alias.Length() == 0) return label.c_str();
    // Drives named alike by their tables (or their aliases) are told apart
    // by their address, as drives without a name are.
    for (int other = 0; other < kBusDeviceSlots; ++other) {
        if (other != address && RecordAt(other) != nullptr && LabelOf(RecordAt(other), other) == label) {
            label = platform::Format("%d-%s", address, record->alias.Text());
            break;
        }
    }
    return label.c_str();
}

int Main::GetActiveDeviceTypeClass() {
    const BusDeviceRecord* record = HasOnlineDevice() ? RecordAt(activeAddress_) : nullptr;
    // The integer division truncates, so the result is the largest multiple of kDeviceClassDivisor
    // not above the type number; 0 without an online device or record.
    return record != nullptr ? record->typeNumber / kDeviceClassDivisor * kDeviceClassDivisor : 0;
}

// Each family has its own set of running states; families 5 to 7 share the range 4 to 7, and any
// other family is never running.
bool IsRunningDeviceState(int family, uint16_t state) {
    switch (family) {
        case 3:
            return InSet(state, {3, 4, 6, 8, 11, 12});
        case 4:
            return InSet(state, {3, 4, 6, 11});
        case 8:
            return InSet(state, {4, 6, 7, 8, 11, 13});
        case 5:
        case 6:
        case 7:
            return state >= 4 && state <= 7;
        default:
            return false;
    }
}

bool Main::IsActiveDeviceRunning() {
    if (!HasOnlineDevice() || activeBus_ == nullptr) return false;
    const int family = GetActiveDeviceFamily();
    // The state is read from the bus on each call, not taken from the base.
    return IsRunningDeviceState(family, activeBus_->ReadDeviceState(activeAddress_));
}

bool IsVersion200Device(ParaBase* base) {
    if (base == nullptr) return false;
    const int kind = base->GetDeviceKind();
    if (kind != 3 && kind != 4) return false;
    float version = 0.0f;
    if (base->GetValueFloat(kFirmwareVersionParameter, &version) != kParaOk) return false;
    // Inclusive range; a version that cannot be read counts as not 200.
    return version >= 200.0f && version <= 209.95f;
}

bool Main::ReadActiveDeviceVersionIs200() {
    if (activeBase_ == nullptr) return false;
    for (int number : {kFirmwareVersionParameter, kDeviceCodeParameter}) {
        // Rereads every value of the firmware version and the device code from the device first,
        // so the check judges the drive as it is now; the read results are ignored.
        activeBase_->ReadBusParameter(number, 0, activeBase_->GetValueCount(number));
    }
    return IsVersion200Device(activeBase_.get());
}

bool Main::ReadActiveDeviceServiceFlag() {
    if (activeBase_ == nullptr) return false;
    // A failed read counts as 0 after its error box.
    auto nonZero = [this](int number) {
        uint8_t value = 0;
        if (activeBase_->ReadValueU8(number, &value) != kParaOk) {
            ShowErrorMessage(kParaBaseErrorMessage);
            return false;
        }
        return value != 0;
    };
    switch (GetActiveDeviceFamily()) {
        // Family 4 combines the service-load value, read only when parameter 5 has that name, with
        // the service state; both reads run, so each failure shows its own box.
        case 4: {
            bool result = false;
            if (HasParameterNamed(*activeBase_, kServiceLoadParameter, kServiceLoadName)) {
                result = nonZero(kServiceLoadParameter);
            }
            if (nonZero(kServiceStateParameter)) result = true;
            return result;
        }
        case 8:
            return nonZero(kZovServiceStateParameter);
        case 3:
        case 5:
        case 6:
        case 7:
            return nonZero(kServiceStateParameter);
        default:
            return false;
    }
}

bool Main::ShowActiveDeviceError(int number, GwCore* parent) {
    return ShowDeviceError(number, activeBase_.get(), parent);
}

bool ReportDeviceAccessError(int code, GwCore* parent, const ParaBase* base) {
    // Code 0 means no failure: no box, and false.
    if (code == 0) return false;
    Main* main = GetMain();
    // Without a base, the active device's box is used when the application object exists;
    // otherwise ShowDeviceError is given the null base.
    if (base == nullptr && main != nullptr) {
        main->ShowActiveDeviceError(kParaBaseErrorMessage, parent);
    } else {
        ShowDeviceError(kParaBaseErrorMessage, base, parent);
    }
    return true;
}
