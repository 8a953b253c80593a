#include "motor/tuning/current_test_signal.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/main/window_call_context.h"
#include "app/notes/risk_note.h"
#include "app/services/activity_message.h"
#include "app/services/message_box.h"
#include "devicewin/window_frame/take_over.h"
#include "families/drive_runs/drive_watch.h"
#include "families/drive_runs/parameter_freeze.h"
#include "families/motor_setup/ruvex_test_signal.h"
#include "families/setup_contexts/setup_context.h"
#include "families/setup_contexts/setup_context_ref.h"
#include "motor/tuning/drive_ready.h"
#include "platform/base/reset_hooks.h"
#include "scope/recorder/scope_recorder.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_ref.h"

namespace {

constexpr int kDeviceErrorMessage = 5;

struct CurrentTestSignalState {
    double RatedCurrent = 0.0;
};

CurrentTestSignalState& State() {
    static CurrentTestSignalState state;
    return state;
}

const platform::ResetHook kResetSignalState([] { State() = CurrentTestSignalState{}; });

// One look at the drive: the signal's state, and at its end the recording
// read, exported and plotted. True when the run has ended.
bool LookAtSignal(OnOffBase* base, ScopeRecorder& scope, std::optional<ActivMessage>& activity, GwCore* widget,
                  GwEvent* event, GwUD userData) {
    GwCore* frame = widget->frame();
    double command = 0.0;
    double state = 0.0;
    if (!ReadDuringRun(base, kIdentCommandParameter, &command, activity, frame) ||
        !ReadDuringRun(base, kIdentStateParameter, &state, activity, frame)) {
        return true;
    }
    const int whole = static_cast<int>(state);
    if (whole == 3) {
        activity.reset();
        ShowErrorMessage(kDriveRunFailedMessage, frame);
        return true;
    }
    // While the recording still runs the round counts as a waiting one.
    if ((whole != 0 && whole != 2) || !scope.IsStopped()) return false;
    const bool plotted = PlotTestSignalRecording(scope, widget, event, userData);
    activity.reset();
    if (!plotted) {
        ShowErrorMessage(kDriveRunFailedMessage, frame);
        scope.Stop();
    }
    return true;
}

}  // namespace

double CurrentTestSignalRatedCurrent() { return State().RatedCurrent; }

int CB_Show2CurrentAmplitude(GwCore* widget, GwEvent*, GwUD) {
    WindowCallContext call(widget);
    DeviceSetupContext* context = call.Setup();
    if (context == nullptr) return 1;
    const GwRef<> self(widget);
    double& current = State().RatedCurrent;
    if (context->Base->ReadValue(kRatedCurrentParameter, &current) != 0) {
        if (call.Unchanged()) ShowErrorMessageFor(kDeviceErrorMessage, context->Base.get(), call.Window());
        return 1;
    }
    // The read lets events run: a window closed meanwhile is not filled.
    if (!self || !call.Unchanged()) return 1;
    if (GwCore* field = self->frame_child(kAmplitudeFieldName)) ShowAmplitudeProposal(field, current);
    return 1;
}

// Held across the waits: a window closed meanwhile ends the callback, the
// recorder stopped and the frozen parameters written back. A setup window made
// again, the devices uncoupled or another device made active end the watch
// as well, with no further look at the drive.
int CB_2_CtrlTestSignal(GwCore* widget, GwEvent* event, GwUD userData) {
    WindowCallContext call(widget);
    DeviceSetupContext* context = call.Setup();
    if (context == nullptr) return 1;
    const GwRef<> self(widget);
    const GwRef<> frame(widget->frame());
    const std::optional<bool> risk = call.Ask([&] { return ShowRiskNoteTuning(frame); });
    if (!risk || !*risk || !self) return 1;
    OnOffBase* base = context->Base.get();
    // Declared first, so that the recorder's settings are back before the
    // frozen parameters are written back.
    ParameterFreeze freeze(WeakBaseRef(*context), frame);
    if (!freeze.Active()) return 1;
    CB_DvFctTakeIt(widget, event, userData);
    if (!WaitDriveReadyForTest(frame, context) || !call.Unchanged()) return 1;

    const double current = State().RatedCurrent;
    ScopeRecorder scope(std::shared_ptr<ParaBase>(call.SetupRef(), base), kCtrlTestSignalSetupFile);
    scope.Stop();
    SetUpTestSignalRecorder(scope, current);
    if (!WriteTestSignalShape(base, current, frame)) return 1;
    GwCore* field = frame->frame_child(kAmplitudeFieldName);
    const std::string amplitude = field != nullptr ? field->text() : std::string();
    if (amplitude.empty()) {
        scope.Stop();
        return 1;
    }
    if (!StartTestSignal(base, std::atof(amplitude.c_str()), frame)) return 1;

    const bool ended = WatchDriveRun(kTestSignalRounds, kWaitingForDriveActivity, frame, [&](auto& activity) {
        return !call.Unchanged() || LookAtSignal(base, scope, activity, self, event, userData);
    });
    if (!ended) {
        if (frame && call.Unchanged()) ShowErrorMessage(kDriveRunTimeoutMessage, frame);
        // The recorder of the same drive is stopped as after a timeout;
        // nothing goes to a drive that is no longer the active one.
        if (call.ActiveDeviceUnchanged()) scope.Stop();
    }
    return 1;
}
