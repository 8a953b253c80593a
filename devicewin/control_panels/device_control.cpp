/*
 * Implements the base of the drive control panels that a family's model (Marlo, Ruvex, Pesco)
 * builds on. Each public key operation passes the model's matching *In operation to Run, which
 * lends it one parameter exchange with the device; the base's own *In defaults refuse or answer
 * zero. The take-over runs FindDrive, then TakeOver: it reads every table entry's conditions,
 * protects all entries under the panel's write-lock token, saves and forces the active ones, then
 * rewrites the control type and commits. ShutDown reverses this: it stops the drive and waits,
 * writes ready 0, then restores the model's values and then the table's saved values through a
 * handshake. Active and Saved, indexed like Table.Entries, are filled by ProtectParameters and
 * read by RestoreEntries, and every step that can run events is followed by a call.Unchanged()
 * check, after which nothing more is written.
 */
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

// Parameter numbers as the code uses them: ready gets 10 at take-over and 0 at switch-off, the
// handshake gets -1 and -2 around a restore and is then polled, and commit gets 1 after each
// change.
constexpr int kReadyParameter = 84;
constexpr int kHandshakeParameter = 80;
constexpr int kCommitParameter = 15;
constexpr int kTypeParameter = 91;
constexpr int kCtrlTypeParameter = 300;
// kRestoreTries bounds the restore poll to ten one-second waits; kPassesPerQuestion is the number
// of one-second stop-wait passes before the user is asked again.
constexpr int kRestoreTries = 10;
constexpr int kPassesPerQuestion = 22;

constexpr int kNotStoppedMessage = 34;
constexpr int kNoConnectionMessage = 35;
constexpr int kLockedMessage = 140;
// The refusal of a running drive (message 30) with the offer to stop it.
constexpr int kRunningStopQuestion = 2911;
constexpr int kStoppingActivity = 6;
constexpr int kSwitchingOffActivity = 10;
constexpr int kRestoreTimeoutText = 8;
constexpr int kRefusedValueText = 9;
// The interval at which a stopped drive's state is read back.
constexpr uint32_t kStopReadBackStepMs = 200;

}  // namespace

// Converts in unsigned arithmetic, so 3 gives WaitMilliseconds(3000).
uint32_t WaitSeconds(unsigned n) { return WaitMilliseconds(n * 1000u); }

std::string GetParaBaseMessageText(int n) {
    char text[kMessageTextSize] = {};
    // The key is PB_ with n zero-padded to two digits, so 8 looks up PB_08 and 12 looks up PB_12.
    GetMessageText(
        text, "ParaBase-Messages", platform::Format("PB_%02u", static_cast<unsigned>(n)).c_str(), sizeof text);
    return text;
}

// Each panel has its own token, which it uses as the write-lock owner for the acquire, the
// protects and every allowed write.
DeviceControl::DeviceControl() : OwnerToken(platform::NewToken()) {}

// Releasing here hands the lock back on every path, including a take-over that failed after the
// lock was acquired.
DeviceControl::~DeviceControl() { TheParaWriteLock().Release(OwnerToken); }

// Each public operation wraps the model's *In operation in Run, so the DeviceResult carries a
// changed world rather than the operation's answer.
DeviceResult<bool> DeviceControl::SetCtrlType(WindowDevice& device, uint8_t type) {
    return Run(device, [&](ParaExchange& io, WindowDevice& device) { return SetCtrlTypeIn(io, device, type); });
}
DeviceResult<uint8_t> DeviceControl::GetCtrlType(WindowDevice& device) {
    return Run(device, [&](ParaExchange& io, WindowDevice& device) { return GetCtrlTypeIn(io, device); });
}
DeviceResult<std::string> DeviceControl::GetCtrlTypeName(WindowDevice& device, int index) {
    return Run(device, [&](ParaExchange& io, WindowDevice& device) { return GetCtrlTypeNameIn(io, device, index); });
}
DeviceResult<bool> DeviceControl::SetRefVal(WindowDevice& device, double value) {
    return Run(device, [&](ParaExchange& io, WindowDevice& device) { return SetRefValIn(io, device, value); });
}
DeviceResult<double> DeviceControl::GetRefVal(WindowDevice& device) {
    return Run(device, [&](ParaExchange& io, WindowDevice& device) { return GetRefValIn(io, device); });
}
DeviceResult<double> DeviceControl::GetActVal(WindowDevice& device) {
    return Run(device, [&](ParaExchange& io, WindowDevice& device) { return GetActValIn(io, device); });
}
DeviceResult<std::string> DeviceControl::GetActValUnit(WindowDevice& device) {
    return Run(device, [&](ParaExchange& io, WindowDevice& device) { return GetActValUnitIn(io, device); });
}
DeviceResult<bool> DeviceControl::Start(WindowDevice& device) {
    return Run(device, [&](ParaExchange& io, WindowDevice& device) { return StartIn(io, device); });
}
DeviceResult<bool> DeviceControl::Stop(WindowDevice& device) {
    return Run(device, [&](ParaExchange& io, WindowDevice& device) { return StopIn(io, device); });
}
DeviceResult<bool> DeviceControl::Reverse(WindowDevice& device) {
    return Run(device, [&](ParaExchange& io, WindowDevice& device) { return ReverseIn(io, device); });
}
DeviceResult<bool> DeviceControl::Halt(WindowDevice& device) {
    return Run(device, [&](ParaExchange& io, WindowDevice& device) { return HaltIn(io, device); });
}
DeviceResult<bool> DeviceControl::ErrorReset(WindowDevice& device) {
    return Run(device, [&](ParaExchange& io, WindowDevice& device) { return ErrorResetIn(io, device); });
}
DeviceResult<uint8_t> DeviceControl::UpdateDeviceState(WindowDevice& device) {
    return Run(device, [&](ParaExchange& io, WindowDevice& device) { return UpdateDeviceStateIn(io, device); });
}
DeviceResult<bool> DeviceControl::IsHaltEnabled(WindowDevice& device) {
    return Run(device, [&](ParaExchange& io, WindowDevice& device) { return IsHaltEnabledIn(io, device); });
}
DeviceResult<bool> DeviceControl::IsCtrlTypeEnabled(WindowDevice& device) {
    return Run(device, [&](ParaExchange& io, WindowDevice& device) { return IsCtrlTypeEnabledIn(io, device); });
}

// Defaults for a panel without a model: every key is refused, the control type count is 1 and its
// only name is NONE.
bool DeviceControl::SetCtrlTypeIn(ParaExchange&, WindowDevice&, uint8_t) { return false; }
uint8_t DeviceControl::GetCtrlTypeIn(ParaExchange&, WindowDevice&) { return 0; }
int DeviceControl::GetCtrlTypeCount() { return 1; }
std::string DeviceControl::GetCtrlTypeNameIn(ParaExchange&, WindowDevice&, int) { return "NONE"; }
bool DeviceControl::SetRefValIn(ParaExchange&, WindowDevice&, double) { return false; }
double DeviceControl::GetRefValIn(ParaExchange&, WindowDevice&) { return 0.0; }
double DeviceControl::GetActValIn(ParaExchange&, WindowDevice&) { return 0.0; }
bool DeviceControl::StartIn(ParaExchange&, WindowDevice&) { return false; }
bool DeviceControl::StopIn(ParaExchange&, WindowDevice&) { return false; }
bool DeviceControl::ReverseIn(ParaExchange&, WindowDevice&) { return false; }
bool DeviceControl::HaltIn(ParaExchange&, WindowDevice&) { return false; }
bool DeviceControl::ErrorResetIn(ParaExchange&, WindowDevice&) { return false; }
bool DeviceControl::IsStartEnabled() { return false; }
bool DeviceControl::IsStopEnabled() { return false; }
bool DeviceControl::IsReverseEnabled() { return false; }
bool DeviceControl::IsHaltEnabledIn(ParaExchange&, WindowDevice&) { return false; }
bool DeviceControl::IsErrorResetEnabled() { return false; }
bool DeviceControl::IsCtrlTypeEnabledIn(ParaExchange&, WindowDevice&) { return false; }
std::string DeviceControl::GetActValUnitIn(ParaExchange&, WindowDevice&) { return {}; }
uint8_t DeviceControl::UpdateDeviceStateIn(ParaExchange&, WindowDevice&) { return 0; }

// Returns whether code is an error. Once the device is gone it still answers true but shows no
// box; a box that answers false sets CloseRequest.
bool DeviceControl::ReportError(WindowDevice& device, int code) {
    if (code == kParaOk) return false;
    // A failure in a world that changed is no failure of this drive's.
    if (!device.Present()) return true;
    if (!ShowErrorMessage(kParaBaseErrorMessage, Window)) CloseRequest = true;
    return true;
}

bool DeviceControl::FindDrive(WindowCallContext& call, int typeClass) {
    ProgramView* main = call.Program();
    // No program refuses the take-over, and so does a non-zero typeClass that differs from the
    // active drive's; typeClass 0 accepts any class.
    if (main == nullptr || (typeClass != 0 && main->GetActiveDeviceTypeClass() != typeClass)) return false;
    // A running drive is never taken over: the user may stop it here, but the answer is still
    // false, so the panel does not open.
    if (main->IsActiveDeviceRunning()) {
        AskAndStop(call, kRunningStopQuestion, Window.get());
        return false;
    }
    Family = main->GetActiveDeviceFamily();
    // The take-over's world without its window: the panel outlives the
    // command that made it.
    Gate = call.ActiveDeviceGateIn(call.World().WithoutWindow());
    // False when the gate holds no device, which ends the take-over.
    return Gate.Present();
}

Answer DeviceControl::AskAndStop(WindowCallContext& call, int question, GwCore* parent) {
    GwRef<> box(parent);
    const Answer stop = call.Question([&box, question] { return ShowQuestionMessage(question, box.get()); });
    if (stop == Answer::kYes) {
        // Only the stop: nothing is protected or taken over.
        WindowDevice device = call.ActiveDevice();
        (void)Stop(device);
    }
    return stop;
}

Answer OfferStopOfRunningDrive(WindowCallContext& call, int question, GwCore* parent) {
    ProgramView* main = call.Program();
    const int family = main != nullptr ? main->GetActiveDeviceFamily() : 0;
    std::unique_ptr<DeviceControl> panel;
    // A stop-only panel of the active drive's family is built just for its model's Stop. Family 3
    // gives Marlo, 4 Ruvex, and 5 to 7 Pesco; any other family, including 0 without a program,
    // returns kCancel with no box.
    if (family == 3)
        panel.reset(new Marlo_Control(true));
    else if (family == 4)
        panel.reset(new Ruvex_Control(true));
    else if (family >= 5 && family <= 7)
        panel.reset(new Pesco_Control(true));
    else
        return Answer::kCancel;
    // The bool constructors skip FindDrive, so Family and Window are set here by hand; the panel
    // is deleted when this function returns.
    panel->Family = family;
    panel->Window = GwRef<>(parent);
    return panel->AskAndStop(call, question, parent);
}

// A failed state read counts as not running.
bool DeviceControl::Running(WindowDevice& device) {
    const DeviceResult<uint16_t> state = device.DeviceState();
    return state.Ok() && IsRunningDeviceState(Family, *state);
}

bool DeviceControl::RefuseWhileRunning(WindowDevice& device) {
    if (!Running(device)) return false;
    // Once the device is gone the info box is skipped, but the answer stays true.
    if (device.Present()) ShowInfoMessage(kTypeWhileRunningMessage, Window);
    return true;
}

void DeviceControl::TakeOver(WindowCallContext& call) {
    WindowDevice device = DeviceIn(call);
    (void)Run(device, [&](ParaExchange& io, WindowDevice& device) { TakeOverIn(call, io, device); });
}

void DeviceControl::TakeOverIn(WindowCallContext& call, ParaExchange& io, WindowDevice& device) {
    // A world that changed leaves the panel closed; it writes nothing more.
    const auto changed = [&] {
        if (call.Unchanged()) return false;
        Opened = false;
        return true;
    };
    // Ready gets 10 first; if that write fails, nothing is locked or forced and Opened is not set.
    if (changed() || io.WriteValueDouble(kReadyParameter, 10.0) != kParaOk) return;
    // True only once every active entry has been saved and forced.
    Opened = ProtectParameters(call, io, device);
    if (changed()) return;
    if (!Opened) {
        // A drive the panel does not hold is left as the shut-down leaves it.
        io.WriteValueDouble(kReadyParameter, 0.0);
        return;
    }
    ForceModelParameters(io, device);
    if (changed()) return;
    // The control type read back is written again through the model's SetCtrlTypeIn and then
    // committed with 1, provided the world still holds.
    const uint8_t type = GetCtrlTypeIn(io, device);
    if (changed()) return;
    if (SetCtrlTypeIn(io, device, type) && !changed()) io.WriteValueU8(kCommitParameter, 1);
}

// An entry is active when it has no conditions or when any condition's parameter lies within
// [Lowest, Highest]. For example, a condition {20, 1, 3} with parameter 20 reading 2 makes it
// active. Non-null conditions with a count of 0 leave it inactive, and a parameter the drive lacks
// is skipped. Any other read error shows the device error and returns false.
bool DeviceControl::DecideActive(ParaExchange& io, WindowDevice& device, int entry, bool* active) {
    const ProtectedParameter& p = Table.Entries[entry];
    *active = p.Conditions == nullptr;
    for (int c = 0; c < p.ConditionCount && !*active; ++c) {
        const ParameterCondition& condition = p.Conditions[c];
        double value = 0.0;
        const int code = io.ReadValueDouble(condition.Number, &value);
        if (code == kParaNoParameter) continue;
        if (code != kParaOk) {
            (void)device.DeviceError(kParaBaseErrorMessage, Window);
            return false;
        }
        *active = value >= condition.Lowest && value <= condition.Highest;
    }
    return true;
}

bool DeviceControl::ProtectParameters(WindowCallContext& call, ParaExchange& io, WindowDevice& device) {
    GwWaitObject wait;
    DeviceBusyGuard busy;
    ParaWriteLock& lock = TheParaWriteLock();
    // A failed acquire shows the locked message and refuses the take-over before anything is read
    // or forced.
    if (!lock.Acquire(OwnerToken)) {
        ShowErrorMessage(kLockedMessage, Window);
        return false;
    }
    // Three passes: an entry's condition may test a parameter that an
    // earlier entry forces, so every condition is read before anything is
    // forced.
    for (int i = 0; i < Table.Count; ++i) {
        // A false pump ends the take-over with nothing forced; the lock stays acquired until the
        // destructor releases it.
        if (!call.PumpEvents()) return false;
        bool active = false;
        if (!DecideActive(io, device, i, &active) || !call.Unchanged()) return false;
        Active[i] = active ? 1 : 0;
    }
    // Every entry is protected, active or not.
    for (int i = 0; i < Table.Count; ++i) lock.Protect(OwnerToken, Table.Entries[i].Number);
    for (int i = 0; i < Table.Count; ++i) {
        if (Active[i] == 0) continue;
        const ProtectedParameter& p = Table.Entries[i];
        // The raw value is saved before the forced double is written, so RestoreEntries can write
        // back the exact value. An entry the drive lacks is skipped unforced.
        int code = io.ReadRawValue(p.Number, &Saved[i]);
        if (!call.Unchanged()) return false;
        if (code == kParaNoParameter) continue;
        if (code == kParaOk) {
            // Lets this panel's own next write pass the protection it has just set.
            lock.AllowNextWrite(OwnerToken);
            code = io.WriteValueDouble(p.Number, p.Forced);
            // A parameter that is missing at write time counts as success.
            if (code == kParaNoParameter) code = kParaOk;
        }
        // Entries 0 to i-1 were forced but the failing entry i was not, so i is the count handed
        // to RestoreEntries; at i 0 there is nothing to undo.
        if (code != kParaOk) {
            ReportError(device, code);
            // What was forced goes back, so a refused take-over leaves the
            // drive as it was.
            if (i > 0 && call.Unchanged()) RestoreEntries(call, io, device, i);
            return false;
        }
    }
    return true;
}

// Writes the saved values back in reverse order of forcing, between handshake -1 and -2, and then
// polls the handshake. A read of 0 means the drive accepted them; a positive value is shown with
// the name of that parameter number; a value still negative after the poll shows the timeout text.
bool DeviceControl::RestoreEntries(WindowCallContext& call, ParaExchange& io, WindowDevice& device, int count) {
    DeviceBusyGuard busy;
    ParaWriteLock& lock = TheParaWriteLock();
    if (io.WriteValueS16(kHandshakeParameter, -1) != kParaOk) return false;
    for (int i = count - 1; i >= 0; --i) {
        if (!call.PumpEvents()) return false;
        if (Active[i] == 0) continue;
        lock.AllowNextWrite(OwnerToken);
        const int code = io.WriteRawValue(Table.Entries[i].Number, Saved[i]);
        if (code != kParaOk && code != kParaNoParameter) {
            ReportError(device, code);
            return false;
        }
    }
    if (!call.Unchanged() || io.WriteValueS16(kHandshakeParameter, -2) != kParaOk) return false;
    // ModalFlag is raised only if it was down and lowered only by whoever raised it, so a nested
    // wait leaves an outer holder's flag set.
    const bool raisedModal = !ModalFlag;
    ModalFlag = true;
    int code = kParaOk;
    int8_t value = -1;
    bool unchanged = true;
    // A read error does not end the poll; only the last try's code is judged. For example, ten
    // reads of -1 end with value -1 and the timeout text.
    for (int tries = 0; tries < kRestoreTries && unchanged; ++tries) {
        unchanged = call.Wait(1000);
        if (!unchanged) break;
        code = io.ReadValueS8(kHandshakeParameter, &value);
        if (code == kParaOk && value >= 0) break;
    }
    if (raisedModal) ModalFlag = false;
    // A changed world has nothing to be told about this drive.
    if (!unchanged || !call.Unchanged()) return false;
    if (code != kParaOk) {
        ReportError(device, code);
        return false;
    }
    if (value < 0) {
        ShowErrorText(GetParaBaseMessageText(kRestoreTimeoutText).c_str(), Window);
        return false;
    }
    if (value != 0) {
        // The name is cut to six characters for the message; a number with no known name prints an
        // empty name.
        const std::string name =
            io.LookUp().GetParameterName(value) != nullptr ? io.LookUp().GetParameterName(value) : "";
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

// Commits with 1 only when the restore succeeded and the world held.
bool DeviceControl::RestoreParameters(WindowCallContext& call, ParaExchange& io, WindowDevice& device) {
    return RestoreEntries(call, io, device, Table.Count) && call.Unchanged() &&
           io.WriteValueU8(kCommitParameter, 1) == kParaOk;
}

// Shuts down in the caller's world; StopsFirst decides whether the stop comes before the wait.
void DeviceControl::Close(WindowCallContext& call) { ShutDown(call, StopsFirst()); }

bool DeviceControl::StopAndReadBack(WindowCallContext& call) {
    if (!Opened) return false;
    WindowDevice device = DeviceIn(call);
    const DeviceResult<bool> stopped = Stop(device);
    if (!stopped.Ok() || !*stopped) return false;
    // Polls every 200 ms until waited reaches kStopReadBackMs: reads happen at 0, 200, and so on
    // up to 5000 ms, which is 26 reads, before giving up.
    for (uint32_t waited = 0;; waited += kStopReadBackStepMs) {
        if (!UpdateDeviceState(device).Ok()) return false;
        const DeviceResult<bool> halting = IsHaltEnabled(device);
        if (!halting.Ok()) return false;
        // Standing means no usable Stop or Halt key and no ramp-down state, judged from the state
        // just read.
        if (!IsStopEnabled() && !*halting && DeviceState != kStoppingState) return true;
        if (waited >= kStopReadBackMs || !call.Wait(kStopReadBackStepMs)) return false;
    }
}

// Builds a fresh call from the panel's window for a destructor, which has no caller; a panel that
// is not opened returns before building it.
void DeviceControl::ShutDown(bool stopFirst) {
    if (!Opened) return;
    WindowCallContext call(Window.get(), WindowCallContext::ActiveDevicesSetup{});
    ShutDown(call, stopFirst);
}

void DeviceControl::ShutDown(WindowCallContext& call, bool stopFirst) {
    if (!Opened) return;
    // Cleared first, so a shut-down re-entered while events run returns at once.
    Opened = false;
    // The drive taken over is handed back also when another device became
    // active since; only the shut-down's own world stops it.
    WindowDevice device = call.DeviceThrough(call.ActiveDeviceGate().On(Gate));
    (void)Run(device, [&](ParaExchange& io, WindowDevice& device) {
        // True when the shut-down ends here: the world changed (during a
        // box, a wait or a slow exchange before), or the user gave up on
        // the question.
        const auto endsAt = [&](int message) {
            return call.Confirm([&] { return ShowErrorMessage(message, Window); }) != Answer::kYes;
        };
        // With no online device the no-connection box is shown; a yes continues the shut-down
        // anyway.
        if (UpdateDeviceStateIn(io, device) == Table.NoOnlineState && endsAt(kNoConnectionMessage)) return;
        if (!call.Unchanged()) return;
        // With stopFirst, a refused stop asks the same question; models whose StopsFirst is false
        // go straight to the wait.
        if (stopFirst && !StopIn(io, device) && endsAt(kNoConnectionMessage)) return;
        if (!call.Unchanged()) return;
        ActivMessage activity("");
        int passes = 0;
        // Loops while the Stop key is usable in the state read last, one second per pass, and
        // repeats the stop each pass. Every 22 passes it asks again: the not-stopped message if
        // the type parameter still reads, otherwise the no-connection message.
        while (IsStopEnabled()) {
            activity.ShowMessage(kStoppingActivity);
            if (!call.Wait(1000)) return;
            if (++passes == kPassesPerQuestion) {
                uint16_t type = 0;
                const int message =
                    io.ReadValueU16(kTypeParameter, &type) == kParaOk ? kNotStoppedMessage : kNoConnectionMessage;
                if (endsAt(message)) return;
                passes = 0;
            }
            if (!StopIn(io, device) && endsAt(kNoConnectionMessage)) return;
            if (!call.Unchanged()) return;
            UpdateDeviceStateIn(io, device);
            if (!call.Unchanged()) return;
        }
        activity.ShowMessage(kSwitchingOffActivity);
        // Ready 0 must be written before the model's and the table's values go back; if that write
        // fails, everything stays forced.
        if (!call.Unchanged() || io.WriteValueDouble(kReadyParameter, 0.0) != kParaOk) return;
        if (!call.Unchanged()) return;
        RestoreModelParameters(io, device);
        if (call.Unchanged() && RestoreParameters(call, io, device) && call.Unchanged()) {
            // A commit is written again after RestoreParameters' own.
            io.WriteValueU8(kCommitParameter, 1);
        }
    });
}

// Keeps the raw state's low byte. The read-failed marker gives NoOnlineState with a bus box, the
// no-device marker gives UnknownState, and any other value is kept as is and sets *readAsIs. A
// changed or failed read gives NoOnlineState with no box.
uint8_t DeviceControl::ReadMappedState(WindowDevice& device, bool* readAsIs) {
    *readAsIs = false;
    const DeviceResult<uint16_t> read = device.DeviceState();
    if (read.Changed() || !read.Ok()) {
        DeviceState = Table.NoOnlineState;
        return DeviceState;
    }
    const uint8_t state = static_cast<uint8_t>(*read & 0xFF);
    if (state == (kDeviceStateReadFailed & 0xFF)) {
        if (device.Present()) ShowErrorMessage(kBusErrorMessage, Window);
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
    // A state at or past KeyRows disables every key instead of reading beyond the table.
    return DeviceState < Table.KeyRows && Table.Keys[DeviceState].*key;
}

bool DeviceControl::ReverseReference(ParaExchange& io, WindowDevice& device) {
    const double reference = GetRefValIn(io, device);
    // A box of the read lets events run; a panel shut down or a world
    // changed meanwhile sends nothing more.
    if (!Opened || !device.Present()) return false;
    // Reverses by writing the reference negated, so 25.0 becomes -25.0.
    return SetRefValIn(io, device, -reference);
}

// False only when the type write fails; a failed commit shows its box but still answers true.
bool DeviceControl::WriteCtrlType(ParaExchange& io, WindowDevice& device, uint8_t type) {
    TheParaWriteLock().AllowNextWrite(OwnerToken);
    if (ReportError(device, io.WriteValueU8(kCtrlTypeParameter, type))) return false;
    ReportError(device, io.WriteValueU8(kCommitParameter, 1));
    return true;
}

uint8_t DeviceControl::ReadCtrlTypeRaw(ParaExchange& io, WindowDevice& device) {
    uint8_t type = 0;
    // A read error shows its box and yields 0, the same value as a real type 0.
    if (ReportError(device, io.ReadValueU8(kCtrlTypeParameter, &type))) return 0;
    return type;
}

double DeviceControl::ReadDoubleOr(ParaExchange& io, WindowDevice& device, int number, double fallback) {
    double value = 0.0;
    // Any read error shows its box and returns fallback.
    return ReportError(device, io.ReadValueDouble(number, &value)) ? fallback : value;
}
