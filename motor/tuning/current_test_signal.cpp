#include "motor/tuning/current_test_signal.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/main/level_gates.h"
#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/activity_message.h"
#include "app/services/message_box.h"
#include "families/drive_runs/drive_watch.h"
#include "families/motor_setup/ruvex_test_signal.h"
#include "families/setup_contexts/setup_context.h"
#include "motor/tuning/drive_ready.h"
#include "parameters/parabase/on_off_base.h"
#include "platform/base/number_text.h"
#include "platform/base/reset_hooks.h"
#include "scope/recorder/scope_recorder.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_ref.h"

namespace {

struct CurrentTestSignalState {
    double RatedCurrent = 0.0;
};

CurrentTestSignalState& TheCurrentTestSignalState() {
    static CurrentTestSignalState state;
    return state;
}

const platform::ResetHook kResetSignalState([] { TheCurrentTestSignalState() = CurrentTestSignalState{}; });

// One look at the drive: the signal's state, and at its end the recording
// read, exported and plotted. True when the run has ended.
bool LookAtSignal(WindowCallContext& call, ScopeRecorder& scope, std::optional<ActivMessage>& activity, GwCore* widget,
                  GwEvent* event, GwUD userData) {
    GwCore* frame = widget->frame();
    WindowDevice device = call.Device();
    double command = 0.0;
    double state = 0.0;
    if (!ReadInRun(device, kIdentCommandParameter, &command, activity, frame) ||
        !ReadInRun(device, kIdentStateParameter, &state, activity, frame)) {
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
    const bool plotted = PlotTestSignalRecording(call, scope, widget, event, userData);
    activity.reset();
    if (!plotted) {
        ShowErrorMessage(kDriveRunFailedMessage, frame);
        scope.Stop();
    }
    return true;
}

}  // namespace

double CurrentTestSignalRatedCurrent() { return TheCurrentTestSignalState().RatedCurrent; }

int CB_Show2CurrentAmplitude(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (call.Setup() == nullptr) return 1;
    WindowDevice device = call.Device();
    const GwRef<> self(widget);
    const DeviceResult<double> current = device.ReadDouble(kRatedCurrentParameter);
    // The read lets events run: a window closed meanwhile is not filled, and
    // no box follows.
    if (current.Changed()) return 1;
    if (!current.Ok()) {
        static_cast<void>(device.ErrorMessage(kParaBaseErrorMessage, call.Window()));
        return 1;
    }
    TheCurrentTestSignalState().RatedCurrent = *current;
    if (!self) return 1;
    if (GwCore* field = self->frame_child(kAmplitudeFieldName)) ShowAmplitudeProposal(field, *current);
    return 1;
}

// Held across the waits: a window closed meanwhile ends the callback, the
// recorder stopped and the frozen parameters written back. A setup window made
// again, the devices uncoupled or another device made active end the watch
// as well, with no further look at the drive.
int CB_2_CtrlTestSignal(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (call.Setup() == nullptr || RefusedForLevel("CB_2_CtrlTestSignal", widget->frame())) return 1;
    WindowDevice device = call.Device();
    const GwRef<> self(widget);
    const GwRef<> frame(widget->frame());
    // Declared first, so that the recorder's settings are back before the
    // frozen parameters are written back.
    std::optional<ParameterFreeze> freeze;
    if (!OpenFrozenTestSignal(call, widget, event, userData, freeze, [&] {
            return WaitDriveReadyForTest(call, frame) && call.Unchanged();
        }))
        return 1;

    const double current = TheCurrentTestSignalState().RatedCurrent;
    // The recorder gives its settings back also after the window closed.
    DeviceGate recorderDevice = call.GateIn(call.World().WithoutWindow());
    if (recorderDevice.BaseRef() == nullptr) return 1;
    ScopeRecorder scope(std::move(recorderDevice), kCtrlTestSignalSetupFile);
    scope.Stop();
    SetUpTestSignalRecorder(scope, current);
    if (!WriteTestSignalShape(device, current, frame)) return 1;
    GwCore* field = frame->frame_child(kAmplitudeFieldName);
    const std::string amplitude = field != nullptr ? field->text() : std::string();
    if (amplitude.empty()) {
        scope.Stop();
        return 1;
    }
    double value = 0.0;
    if (!platform::ParseDecimalText(amplitude, &value)) {
        scope.Stop();
        frame->beep();
        return 1;
    }
    if (!StartTestSignal(device, value, frame)) return 1;

    const bool ended = WatchDriveRun(call, kTestSignalRounds, kWaitingForDriveActivity, frame, [&](auto& activity) {
        return LookAtSignal(call, scope, activity, self, event, userData);
    });
    if (!ended) {
        if (frame && call.Unchanged()) ShowErrorMessage(kDriveRunTimeoutMessage, frame);
        // The recorder of the same drive is stopped as after a timeout (so
        // is a closed window's); nothing goes to a drive that is no longer
        // the active one or whose setup window was made again.
        if (call.ActiveDeviceUnchanged() && call.SetupUnchanged()) scope.Stop();
    }
    return 1;
}
