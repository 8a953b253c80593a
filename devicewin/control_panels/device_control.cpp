#include "devicewin/control_panels/device_control.h"

#include <cstdio>
#include <memory>

#include "app/main/main_object.h"
#include "app/main/window_call_context.h"
#include "app/services/activity_message.h"
#include "app/services/message_box.h"
#include "app/services/message_text.h"
#include "app/services/program_flags.h"
#include "app/services/wait.h"
#include "bus/base/basic_bus.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_write_lock.h"
#include "platform/base/format.h"
#include "platform/system/token_source.h"
#include "toolkit/core/gw_cursor.h"

namespace {

constexpr int kReadyParameter = 84;
constexpr int kHandshakeParameter = 80;
constexpr int kCommitParameter = 15;
constexpr int kTypeParameter = 91;
constexpr int kCtrlTypeParameter = 300;
constexpr int kRestoreTries = 10;
constexpr int kPassesPerQuestion = 22;

constexpr int kConditionReadError = 5;
constexpr int kNotStoppedMessage = 34;
constexpr int kNoConnectionMessage = 35;
constexpr int kLockedMessage = 140;
// The refusal of a running drive (message 30) with the offer to stop it.
constexpr int kRunningStopQuestion = 2911;
constexpr int kTypeWhileRunningMessage = 31;
constexpr int kStoppingActivity = 6;
constexpr int kSwitchingOffActivity = 10;
constexpr int kRestoreTimeoutText = 8;
constexpr int kRefusedValueText = 9;
// The interval at which a stopped drive's state is read back.
constexpr uint32_t kStopReadBackStepMs = 200;

}  // namespace

uint32_t WaitSeconds(unsigned n) { return WaitMilliseconds(n * 1000u); }

std::string GetParaBaseMessageText(int n) {
    char text[kMessageTextSize] = {};
    GetMessageText(
        text, "ParaBase-Messages", platform::Format("PB_%02u", static_cast<unsigned>(n)).c_str(), sizeof text);
    return text;
}

DeviceControl::DeviceControl() : OwnerToken(platform::NewToken()) {}

DeviceControl::~DeviceControl() { TheParaWriteLock().Release(OwnerToken); }

bool DeviceControl::SetCtrlType(uint8_t) { return false; }
uint8_t DeviceControl::GetCtrlType() { return 0; }
int DeviceControl::GetCtrlTypeCount() { return 1; }
std::string DeviceControl::GetCtrlTypeName(int) { return "NONE"; }
bool DeviceControl::SetRefVal(double) { return false; }
double DeviceControl::GetRefVal() { return 0.0; }
double DeviceControl::GetActVal() { return 0.0; }
bool DeviceControl::Start() { return false; }
bool DeviceControl::Stop() { return false; }
bool DeviceControl::Reverse() { return false; }
bool DeviceControl::Halt() { return false; }
bool DeviceControl::ErrorReset() { return false; }
bool DeviceControl::IsStartEnabled() { return false; }
bool DeviceControl::IsStopEnabled() { return false; }
bool DeviceControl::IsReverseEnabled() { return false; }
bool DeviceControl::IsHaltEnabled() { return false; }
bool DeviceControl::IsErrorResetEnabled() { return false; }
bool DeviceControl::IsCtrlTypeEnabled() { return false; }
std::string DeviceControl::GetActValUnit() { return {}; }
uint8_t DeviceControl::UpdateDeviceState() { return 0; }

bool DeviceControl::ReportError(int code) {
    if (code == kParaOk) return false;
    if (!ShowErrorMessage(kParaBaseErrorMessage, Window)) CloseRequest = true;
    return true;
}

bool DeviceControl::FindDrive(WindowCallContext& call, int typeClass) {
    Program = call.GetMain();
    Main* main = Program;
    if (main == nullptr || (typeClass != 0 && main->GetActiveDeviceTypeClass() != typeClass)) return false;
    if (main->IsActiveDeviceRunning()) {
        AskAndStop(call, kRunningStopQuestion, Window.get());
        return false;
    }
    Base = main->ActiveParaBaseRef();
    return Base != nullptr;
}

Answer DeviceControl::AskAndStop(WindowCallContext& call, int question, GwCore* parent) {
    GwRef<> box(parent);
    const Answer stop = call.Question([&box, question] { return ShowQuestionMessage(question, box.get()); });
    Main* main = call.GetMain();
    if (stop == Answer::kYes && main != nullptr) {
        // Only the stop: nothing is protected or taken over.
        Base = main->ActiveParaBaseRef();
        if (Base != nullptr) Stop();
        Base = nullptr;
    }
    return stop;
}

Answer OfferStopOfRunningDrive(WindowCallContext& call, int question, GwCore* parent) {
    Main* main = call.GetMain();
    const int family = main != nullptr ? main->GetActiveDeviceFamily() : 0;
    std::unique_ptr<DeviceControl> panel;
    if (family == 3)
        panel.reset(new Marlo_Control(true));
    else if (family == 4)
        panel.reset(new Ruvex_Control(true));
    else if (family >= 5 && family <= 7)
        panel.reset(new Pesco_Control(true));
    else
        return Answer::kCancel;
    panel->Program = main;
    panel->Window = GwRef<>(parent);
    return panel->AskAndStop(call, question, parent);
}

bool DeviceControl::RefuseWhileRunning() {
    Main* main = Program;
    if (main == nullptr || !main->IsActiveDeviceRunning()) return false;
    ShowInfoMessage(kTypeWhileRunningMessage, Window);
    return true;
}

void DeviceControl::TakeOver(WindowCallContext& call) {
    // A world that changed leaves the panel closed; it writes nothing more.
    const auto changed = [&] {
        if (call.Unchanged()) return false;
        Opened = false;
        return true;
    };
    if (changed() || Base->WriteValueDouble(kReadyParameter, 10.0) != kParaOk) return;
    Opened = ProtectParameters(call);
    if (changed()) return;
    if (!Opened) {
        // A drive the panel does not hold is left as the shut-down leaves it.
        Base->WriteValueDouble(kReadyParameter, 0.0);
        return;
    }
    ForceModelParameters();
    if (changed()) return;
    const uint8_t type = GetCtrlType();
    if (changed()) return;
    if (SetCtrlType(type) && !changed()) Base->WriteValueU8(kCommitParameter, 1);
}

bool DeviceControl::DecideActive(WindowCallContext& call, int entry, bool* active) {
    const ProtectedParameter& p = Table.Entries[entry];
    *active = p.Conditions == nullptr;
    for (int c = 0; c < p.ConditionCount && !*active; ++c) {
        const ParameterCondition& condition = p.Conditions[c];
        double value = 0.0;
        const int code = Base->ReadValueDouble(condition.Number, &value);
        if (code == kParaNoParameter) continue;
        if (code != kParaOk) {
            if (Main* main = call.GetMain()) main->ShowActiveDeviceError(kConditionReadError, Window);
            return false;
        }
        *active = value >= condition.Lowest && value <= condition.Highest;
    }
    return true;
}

bool DeviceControl::ProtectParameters(WindowCallContext& call) {
    GwWaitObject wait;
    DeviceBusyGuard busy;
    ParaWriteLock& lock = TheParaWriteLock();
    if (!lock.Acquire(OwnerToken)) {
        ShowErrorMessage(kLockedMessage, Window);
        return false;
    }
    // Three passes: an entry's condition may test a parameter that an
    // earlier entry forces, so every condition is read before anything is
    // forced.
    for (int i = 0; i < Table.Count; ++i) {
        if (!call.PumpEvents()) return false;
        bool active = false;
        if (!DecideActive(call, i, &active) || !call.Unchanged()) return false;
        Active[i] = active ? 1 : 0;
    }
    for (int i = 0; i < Table.Count; ++i) lock.Protect(OwnerToken, Table.Entries[i].Number);
    for (int i = 0; i < Table.Count; ++i) {
        if (Active[i] == 0) continue;
        const ProtectedParameter& p = Table.Entries[i];
        int code = Base->ReadRawValue(p.Number, &Saved[i]);
        if (!call.Unchanged()) return false;
        if (code == kParaNoParameter) continue;
        if (code == kParaOk) {
            lock.AllowNextWrite(OwnerToken);
            code = Base->WriteValueDouble(p.Number, p.Forced);
            if (code == kParaNoParameter) code = kParaOk;
        }
        if (code != kParaOk) {
            ReportError(code);
            // What was forced goes back, so a refused take-over leaves the
            // drive as it was.
            if (i > 0 && call.Unchanged()) RestoreEntries(call, i);
            return false;
        }
    }
    return true;
}

bool DeviceControl::RestoreEntries(WindowCallContext& call, int count) {
    DeviceBusyGuard busy;
    ParaWriteLock& lock = TheParaWriteLock();
    if (Base->WriteValueS16(kHandshakeParameter, -1) != kParaOk) return false;
    for (int i = count - 1; i >= 0; --i) {
        if (!call.PumpEvents()) return false;
        if (Active[i] == 0) continue;
        lock.AllowNextWrite(OwnerToken);
        const int code = Base->WriteRawValue(Table.Entries[i].Number, Saved[i]);
        if (code != kParaOk && code != kParaNoParameter) {
            ReportError(code);
            return false;
        }
    }
    if (!call.Unchanged() || Base->WriteValueS16(kHandshakeParameter, -2) != kParaOk) return false;
    const bool raisedModal = !ModalFlag;
    ModalFlag = true;
    int code = kParaOk;
    int8_t value = -1;
    bool unchanged = true;
    for (int tries = 0; tries < kRestoreTries && unchanged; ++tries) {
        unchanged = call.Wait(1000);
        if (!unchanged) break;
        code = Base->ReadValueS8(kHandshakeParameter, &value);
        if (code == kParaOk && value >= 0) break;
    }
    if (raisedModal) ModalFlag = false;
    // A changed world has nothing to be told about this drive.
    if (!unchanged || !call.Unchanged()) return false;
    if (code != kParaOk) {
        ReportError(code);
        return false;
    }
    if (value < 0) {
        ShowErrorText(GetParaBaseMessageText(kRestoreTimeoutText).c_str(), Window);
        return false;
    }
    if (value != 0) {
        const std::string name = Base->GetParameterName(value) != nullptr ? Base->GetParameterName(value) : "";
        char text[kMessageTextSize] = {};
        std::snprintf(text,
                      sizeof text,
                      GetParaBaseMessageText(kRefusedValueText).c_str(),
                      int{value},
                      name.substr(0, 6).c_str());
        ShowErrorText(text, Window);
        return false;
    }
    return true;
}

bool DeviceControl::RestoreParameters(WindowCallContext& call) {
    return RestoreEntries(call, Table.Count) && call.Unchanged() && Base->WriteValueU8(kCommitParameter, 1) == kParaOk;
}

void DeviceControl::Close(WindowCallContext& call) { ShutDown(call, StopsFirst()); }

bool DeviceControl::StopAndReadBack() {
    if (!Opened) return false;
    WindowCallContext call(Window.get(), WindowCallContext::ActiveDevicesSetup{});
    if (!Stop() || !call.Unchanged()) return false;
    for (uint32_t waited = 0;; waited += kStopReadBackStepMs) {
        UpdateDeviceState();
        if (!call.Unchanged()) return false;
        if (!IsStopEnabled() && !IsHaltEnabled()) return true;
        if (waited >= kStopReadBackMs || !call.Wait(kStopReadBackStepMs)) return false;
    }
}

void DeviceControl::ShutDown(bool stopFirst) {
    if (!Opened) return;
    WindowCallContext call(Window.get(), WindowCallContext::ActiveDevicesSetup{});
    ShutDown(call, stopFirst);
}

void DeviceControl::ShutDown(WindowCallContext& call, bool stopFirst) {
    if (!Opened) return;
    Opened = false;
    // True when the shut-down ends here: the world changed (during a box, a
    // wait or a slow exchange before), or the user gave up on the question.
    const auto endsAt = [&](int message) {
        return call.Confirm([&] { return ShowErrorMessage(message, Window); }) != Answer::kYes;
    };
    if (UpdateDeviceState() == Table.NoOnlineState && endsAt(kNoConnectionMessage)) return;
    if (!call.Unchanged()) return;
    if (stopFirst && !Stop() && endsAt(kNoConnectionMessage)) return;
    if (!call.Unchanged()) return;
    ActivMessage activity("");
    int passes = 0;
    while (IsStopEnabled()) {
        activity.ShowMessage(kStoppingActivity);
        if (!call.Wait(1000)) return;
        if (++passes == kPassesPerQuestion) {
            uint16_t type = 0;
            const int message =
                Base->ReadValueU16(kTypeParameter, &type) == kParaOk ? kNotStoppedMessage : kNoConnectionMessage;
            if (endsAt(message)) return;
            passes = 0;
        }
        if (!Stop() && endsAt(kNoConnectionMessage)) return;
        if (!call.Unchanged()) return;
        UpdateDeviceState();
        if (!call.Unchanged()) return;
    }
    activity.ShowMessage(kSwitchingOffActivity);
    if (!call.Unchanged() || Base->WriteValueDouble(kReadyParameter, 0.0) != kParaOk) return;
    if (!call.Unchanged()) return;
    RestoreModelParameters();
    if (call.Unchanged() && RestoreParameters(call) && call.Unchanged()) Base->WriteValueU8(kCommitParameter, 1);
}

uint8_t DeviceControl::ReadMappedState(bool* readAsIs) {
    *readAsIs = false;
    Main* main = Program;
    if (main == nullptr || !main->HasOnlineDevice() || main->GetActiveBus() == nullptr) {
        DeviceState = Table.NoOnlineState;
        return DeviceState;
    }
    const uint8_t state = static_cast<uint8_t>(main->GetActiveBus()->ReadDeviceState(main->GetActiveAddress()) & 0xFF);
    if (state == (kDeviceStateReadFailed & 0xFF)) {
        ShowErrorMessage(kBusErrorMessage, Window);
        DeviceState = Table.NoOnlineState;
    } else if (state == (kDeviceStateNoDevice & 0xFF)) {
        DeviceState = Table.UnknownState;
    } else {
        DeviceState = state;
        *readAsIs = true;
    }
    return DeviceState;
}

bool DeviceControl::KeyOn(bool ControlKeys::*key) const {
    return DeviceState < Table.KeyRows && Table.Keys[DeviceState].*key;
}

bool DeviceControl::ReverseReference() {
    const double reference = GetRefVal();
    // A box of the read lets events run; a panel shut down meanwhile sends
    // nothing more.
    if (!Opened) return false;
    return SetRefVal(-reference);
}

bool DeviceControl::WriteCtrlType(uint8_t type) {
    TheParaWriteLock().AllowNextWrite(OwnerToken);
    if (ReportError(Base->WriteValueU8(kCtrlTypeParameter, type))) return false;
    ReportError(Base->WriteValueU8(kCommitParameter, 1));
    return true;
}

uint8_t DeviceControl::ReadCtrlTypeRaw() {
    uint8_t type = 0;
    if (ReportError(Base->ReadValueU8(kCtrlTypeParameter, &type))) return 0;
    return type;
}

double DeviceControl::ReadDoubleOr(int number, double fallback) {
    double value = 0.0;
    return ReportError(Base->ReadValueDouble(number, &value)) ? fallback : value;
}
