#include "motor/ident/ident_callbacks.h"

#include <memory>

#include "app/main/level_gates.h"
#include "app/main/main_object.h"
#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/notes/risk_note.h"
#include "app/services/message_box.h"
#include "devicewin/services/device_control_windows.h"
#include "devicewin/window_frame/device_save.h"
#include "devicewin/window_frame/take_over.h"
#include "families/setup_contexts/setup_context.h"
#include "motor/ident/ident_access.h"
#include "motor/ident/ident_parameters.h"
#include "motor/ident/ident_procedures.h"
#include "motor/ident/ident_step.h"
#include "motor/ident/scope_settings.h"
#include "parameters/parabase/on_off_base.h"
#include "platform/base/format.h"
#include "platform/base/reset_hooks.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_func_desc.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_toggle.h"

namespace {

// A run given up by the window's closing (the drive restored), and one given
// up by a change of the device (the drive left with the run's operating mode).
constexpr int kIdentGivenUpInfo = 2830;
constexpr int kIdentLeftMessage = 2831;
constexpr int kIdentKeptRunningInfo = 2832;

struct MotorIdentStartState {
    // Set until the user has stopped a run found active once.
    bool ConfirmStopFirstTime = true;
    // The user, closing the window of the run under way, chose to let the
    // drive's step run on.
    bool KeepDriveRunning = false;
};

MotorIdentStartState& TheMotorIdentStartState() {
    static MotorIdentStartState state;
    return state;
}

const platform::ResetHook kResetState([] { TheMotorIdentStartState() = MotorIdentStartState{}; });

// Chooses the table and first command of the active device's family; false
// for a family without the identification.
bool SelectFamily(const WindowCallContext& call) {
    ProgramView* main = call.Program();
    const int family = main != nullptr ? main->GetActiveDeviceFamily() : 0;
    if (family == 4 || (family >= 5 && family <= 7)) {
        UseIdentTableOf(family == 4);
        return true;
    }
    return false;
}

bool IsRunActive(double command, double state) { return command != 0.0 || state == kIdentStateRunning; }

enum class StopResult { kStopped, kDeclined, kFailed };

// Stops a run the drive still has, asking first. A window closed, or the
// run's world changed, during a box or the wait counts as declined.
StopResult StopActiveRun(IdentAccess& access, const GwRef<>& frame) {
    MotorIdentStartState& ident = TheMotorIdentStartState();
    double command = 0.0, state = 0.0;
    if (!access.Read(kIdentCommand, &command) || !access.Read(kIdentState, &state)) return StopResult::kFailed;
    while (IsRunActive(command, state)) {
        const bool go = ident.ConfirmStopFirstTime
                            ? AskWarningMessage(kIdentStopRunWarning, kStopDriveNowQuestion, frame)
                            : ShowErrorMessage(kIdentStopRunError, frame);
        if (!go || !access.Unchanged()) return StopResult::kDeclined;
        if (!access.Write(kIdentCommand, kIdentStopCommand)) return StopResult::kFailed;
        if (!access.Wait(kIdentStopWaitMs) || !frame) return StopResult::kDeclined;
        if (!access.Read(kIdentCommand, &command) || !access.Read(kIdentState, &state)) return StopResult::kFailed;
        ident.ConfirmStopFirstTime = false;
    }
    return StopResult::kStopped;
}

// A run given up by its window's closing ends as the user's stop in the
// closing question does: the drive's identification is stopped, and the
// operating mode and the recorder settings the run changed are put back, as
// at the end of every run. A run whose setup window was made again, whose
// devices were uncoupled or whose device is no longer the active one
// reaches no drive: what it left is named. Either way the user is told once.
void EndAbandonedRun(const WindowCallContext& call, double mode) {
    if (TheMotorIdentStartState().KeepDriveRunning) {
        // As the user chose in the closing question: nothing is written.
        ShowInfoMessageWith(kIdentKeptRunningInfo, {platform::Format("%g", mode)});
        return;
    }
    // The window is closed, so the call's own world would refuse: the
    // restore reaches the drive the run changed, in that world without its
    // window, checked before and after each write.
    const CallWorld drive = call.World().WithoutWindow();
    IdentAccess restore(call, drive);
    if (!drive.Unchanged() || restore.Base() == nullptr) {
        ShowInfoMessageWith(kIdentLeftMessage, {platform::Format("%g", mode)});
        return;
    }
    const bool stopped = restore.WriteQuiet(kIdentCommand, kIdentStopCommand);
    const bool modeBack = restore.WriteQuiet(kIdentOperatingMode, mode);
    if (modeBack) RestoreScopeSettings(restore.ActiveDeviceGate());
    if (!restore.Unchanged()) {
        // Changed during the restore: what may be left is named, no error.
        ShowInfoMessageWith(kIdentLeftMessage, {platform::Format("%g", mode)});
        return;
    }
    if (stopped && modeBack) {
        ShowInfoMessage(kIdentGivenUpInfo);
    } else {
        ShowErrorMessageFor(kParaBaseErrorMessage, restore.Base());
    }
}

// Disables a widget for the length of a run.
class DisabledDuringRun {
public:
    explicit DisabledDuringRun(const GwRef<>& widget) : widget_(widget) {
        if (widget_) widget_->disable();
    }
    DisabledDuringRun(const DisabledDuringRun&) = delete;
    DisabledDuringRun& operator=(const DisabledDuringRun&) = delete;
    ~DisabledDuringRun() {
        if (widget_) widget_->enable();
    }

private:
    GwRef<> widget_;
};

}  // namespace

// The run lasts minutes and lets events run at every wait and box. Its
// accesses go through the call's world: once the window is closed, its setup
// context made again, the devices uncoupled or another device made active,
// every further access fails without a box, so the run ends at its next step.
// A run given up so ends as EndAbandonedRun says: a closed window's drive
// gets its mode and recorder back, another change leaves the drive as the
// run had it and names what it left.
int CB_5_IdentMotor(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (call.SetupGate().BaseRef() == nullptr || RefusedForLevel("CB_5_IdentMotor", widget->frame())) return 1;
    IdentAccess access(call);
    OnOffBase* base = access.Base();
    const GwRef<> self(widget);
    const GwRef<> frame(widget->frame());
    if (call.Question([&] { return ShowRiskNoteTuning(frame); }) != Answer::kYes || !self) return 1;
    if (IsDeviceControlOpen(base)) {
        if (call.Question([&] { return ShowQuestionMessage(kCloseControlWindowsForIdentQuestion, frame); }) !=
            Answer::kYes)
            return 1;
        CloseDeviceControlWindows(base);
        if (!self || !call.Unchanged()) return 1;
    }
    if (!SelectFamily(call)) return 1;
    const StopResult stopped = StopActiveRun(access, frame);
    if (stopped != StopResult::kStopped) return stopped == StopResult::kDeclined ? 1 : 0;
    CB_DvFctTakeIt(call, widget, event, userData);
    if (!self || !call.Unchanged()) return 1;

    // The toggle is found before the drive's mode or recorder change, so a
    // window without it leaves the drive as it was.
    GwCore* toggleWidget = widget->frame_child(kRatedTorqueToggle);
    if (toggleWidget == nullptr) {
        ShowErrorMessage(kWindowElementMissingMessage, frame);
        return 1;
    }
    auto* toggle = dynamic_cast<GwToggle*>(toggleWidget);
    const bool ratedTorqueGiven = toggle != nullptr && toggle->is_checked();

    // The run lets events run for minutes: its Start is out of reach until
    // the run has ended, whatever its end.
    const DisabledDuringRun startDisabled(self);
    TheMotorIdentStartState().KeepDriveRunning = false;
    SaveScopeSettings(access.ActiveDeviceGate());
    double mode = 0.0;
    if (!access.Read(kIdentOperatingMode, &mode) || !access.Write(kIdentOperatingMode, kIdentOperatingModeValue))
        return 0;
    const bool identified = IdentifyAsynchronousMotor(access, ratedTorqueGiven);
    if (!call.Unchanged()) {
        EndAbandonedRun(call, mode);
        return 1;
    }
    if (!access.Write(kIdentOperatingMode, mode)) return 0;
    RestoreScopeSettings(access.ActiveDeviceGate());
    if (identified) {
        if (!self) return 1;
        const Answer store = call.Question([&] { return ShowQuestionMessage(kStoreIdentResultsQuestion, frame); });
        if (store == Answer::kNo && self) ShowInfoMessage(kIdentResultsKeptInfo, frame);
        if (store != Answer::kYes || !self) return 1;
        return WithCallContext<CB_SaveDevice>(self, event, userData);
    }
    if (self) ShowInfoMessage(kIdentFailedInfo, frame);
    access.Write(kIdentOperatingMode, mode);
    return 0;
}

int CB_CloseMotorIdent(WindowCallContext& call, GwCore*, GwEvent* /*event*/, GwUD /*userData*/) {
    if (call.SetupGate().BaseRef() == nullptr) return 1;
    IdentAccess access(call);
    double state = 0.0;
    if (!access.Read(kIdentState, &state)) return 0;
    if (state != kIdentStateRunning || !TheMotorIdentStartState().ConfirmStopFirstTime) return 1;
    // The drive is told to stop only while the window's device is the one
    // asked about. Kept running, the run of this window (if one waits)
    // leaves the drive alone when it ends.
    const Answer keep = call.Question([&] { return ShowQuestionMessage(kIdentStillRunningQuestion, call.Window()); });
    if (keep == Answer::kChanged) return 1;
    if (keep == Answer::kYes) {
        TheMotorIdentStartState().KeepDriveRunning = true;
        return 1;
    }
    return access.Write(kIdentCommand, kIdentStopCommand) ? 1 : 0;
}

bool IdentStopFirstTime() { return TheMotorIdentStartState().ConfirmStopFirstTime; }

void SetIdentStopFirstTimeForTest(bool firstTime) { TheMotorIdentStartState().ConfirmStopFirstTime = firstTime; }

const GwFuncDesc* MotorIdentCallbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"CB_5_IdentMotor", WithCallContext<CB_5_IdentMotor>},
        {"CB_CloseMotorIdent", WithCallContext<CB_CloseMotorIdent>},
        {nullptr, nullptr},
    };
    return kCallbacks;
}
