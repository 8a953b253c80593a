#include "families/motor_setup/ruvex_test_signal.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "app/main/device_state_read.h"
#include "app/main/level_gates.h"
#include "app/main/main_object.h"
#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/notes/risk_note.h"
#include "app/services/message_box.h"
#include "app/services/wait.h"
#include "app/services/window_handler.h"
#include "bus/base/basic_bus.h"
#include "devicewin/window_frame/take_over.h"
#include "families/drive_runs/drive_watch.h"
#include "families/drive_runs/parameter_freeze.h"
#include "families/motor_setup/ruvex_test_signal_testing.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/on_off_base.h"
#include "platform/base/number_text.h"
#include "platform/base/reset_hooks.h"
#include "scope/plot/plot_window.h"
#include "scope/recorder/scope_recorder.h"
#include "toolkit/base/gw_string.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_cursor.h"
#include "toolkit/core/gw_ref.h"

namespace {

constexpr uint32_t kStateRetryWaitMs = 500;
constexpr uint32_t kStopWaitMs = 2000;
constexpr int kReadyRetries = 9;
constexpr double kProposalFactor = 0.8;
constexpr double kTriggerFactor = 0.3;
constexpr double kShapeFactor = 0.2;
constexpr double kTestSignalCommand = 2.0;
constexpr double kRecordSeconds = 0.02;
constexpr int kRisingEdgeTriggerIndex = 2;
constexpr const char* kChannelVariables[] = {"isd.Soll", "isd.Ist", "usd.Soll"};

struct RuvexTestSignalState {
    // The motor current read last by the amplitude proposal of the family-4
    // windows; the test signal of those windows scales with it.
    double MotorCurrent = 0.0;
};

RuvexTestSignalState& State() {
    static RuvexTestSignalState state;
    return state;
}

const platform::ResetHook kResetTestSignalState([] { State() = RuvexTestSignalState{}; });

// Writes in order; the first failure shows error 5 for the base and ends.
struct SignalWrite {
    int number;
    int element;
    double value;
};
// Once the world changed, the writing ends without a box.
bool WriteAll(WindowDevice& device, std::initializer_list<SignalWrite> writes, GwCore* frame) {
    for (const SignalWrite& w : writes) {
        const DeviceResult<int> written = device.Store(w.number, w.value, w.element);
        if (written.Changed()) return false;
        if (!written.Ok()) {
            static_cast<void>(device.ErrorMessage(kParaBaseErrorMessage, frame));
            return false;
        }
    }
    return true;
}

// 15 := 1, the drive's stop; a refusal shows error 5 (no box once the world
// changed). True when the drive took it.
bool StopDrive(WindowDevice& device, GwCore* frame) {
    const DeviceResult<int> stopped = device.Store(kDriveCommandParameter, 1.0);
    if (stopped.Changed()) return false;
    if (stopped.Ok()) return true;
    static_cast<void>(device.ErrorMessage(kParaBaseErrorMessage, frame));
    return false;
}

// The text of the amplitude field; empty when there is none.
std::string AmplitudeText(GwCore* frame) {
    GwCore* field = frame->frame_child(kCurrentAmplitudeName);
    return field != nullptr ? field->text() : std::string();
}

// One look for the signal's end: 120 back at 0. A failed read shows error 5
// (the activity message stands until the watch returns) and ends the wait;
// a recording that has stopped goes to the plot tool, one whose export
// fails is stopped. A changed world ends the wait without a box.
bool SignalEnded(WindowCallContext& call, ScopeRecorder& scope, GwCore* widget, GwEvent* event, GwUD userData) {
    WindowDevice device = call.Device();
    const DeviceResult<double> command = device.ReadDouble(kTestCommandParameter);
    if (command.Changed()) return true;
    if (!command.Ok()) {
        static_cast<void>(device.ErrorMessage(kParaBaseErrorMessage, widget->frame()));
        return true;
    }
    if (*command != 0.0) return false;
    if (scope.IsStopped() && !PlotTestSignalRecording(call, scope, widget, event, userData)) scope.Stop();
    return true;
}

}  // namespace

double MotorCurrentForTesting() { return State().MotorCurrent; }

void ForgetMotorCurrentForTesting() { State() = RuvexTestSignalState{}; }

void ShowAmplitudeProposal(GwCore* field, double current) {
    char text[64];
    std::snprintf(text, sizeof text, "%lf", kProposalFactor * current);
    field->set_text(text);
}

void SetUpTestSignalRecorder(ScopeRecorder& scope, double scale) {
    for (int channel = 0; channel < 3; ++channel) {
        scope.SetChannelActive(channel, true);
        scope.SetChannelVariable(channel, kChannelVariables[channel]);
    }
    scope.SetChannelActive(3, false);
    scope.SetRecordTime(kRecordSeconds);
    scope.SetTriggerChannel(0);
    scope.SetTriggerMode(kRisingEdgeTriggerIndex);
    scope.SetTriggerLevel(static_cast<float>(kTriggerFactor * scale));
    scope.Start();
}

bool WriteTestSignalShape(WindowDevice& device, double scale, GwCore* frame) {
    return WriteAll(
        device, {{kTestSignalShapeParameter, 0, 0.0}, {kTestSignalShapeParameter, 1, kShapeFactor * scale}}, frame);
}

bool StartTestSignal(WindowDevice& device, double amplitude, GwCore* frame) {
    return WriteAll(device,
                    {{kTestSignalShapeParameter, 2, amplitude},
                     {kTestSignalTimesParameter, 0, 0.0},
                     {kTestSignalTimesParameter, 1, 3.0},
                     {kTestSignalTimesParameter, 2, 1.0},
                     {kTestCommandParameter, 0, kTestSignalCommand}},
                    frame);
}

bool PlotTestSignalRecording(WindowCallContext& call, ScopeRecorder& scope, GwCore* widget, GwEvent* event,
                             GwUD userData) {
    if (!scope.ReadAndExport()) return false;
    OpenPlotFirst(widget, event, userData);
    WindowHandler& windows = call.Windows();
    if (GwCore* plot = windows.FindByName(kPlotToolWindowName)) windows.Activate(plot);
    return true;
}

bool PrepareDriveForTest(WindowCallContext& call, GwCore* widget) {
    // A window closed, a setup window made again or another device during a
    // wait, a read or a box ends the preparation as a refusal does, with
    // nothing more written and no box.
    WindowDevice device = call.Device();
    // A file's base has no drive whose state could forbid the run: the run
    // writes its table.
    if (!device.IsOnline()) return device.Present();
    const GwRef<> frame(widget != nullptr ? widget->frame() : nullptr);
    int retries = kReadyRetries;
    bool running = false;
    for (;;) {
        bool ready = false;
        switch (ReadCallDeviceState(call)) {
            case 2:
                ready = true;
                break;
            case 0:
            case 1:
            case 10:
                if (call.Question([&] { return ShowQuestionMessage(kTestNotReadyQuestion, frame); }) != Answer::kYes)
                    return false;
                break;
            case 5:
            case 7:
                // A drive that did not take the stop is not ready.
                if (!StopDrive(device, frame)) return false;
                if (!call.Wait(kStopWaitMs)) return false;
                break;
            case 3:
            case 4:
            case 6:
            case 11:
                // A question whose yes did nothing would leave the user
                // believing the test goes on: yes looks again (once the
                // user has stopped the drive), no ends the test here.
                if (call.Question([&] { return ShowQuestionMessage(kTestRunningQuestion, frame); }) != Answer::kYes)
                    return false;
                running = true;
                break;
            default:
                return false;
        }
        if (!call.Wait(kStateRetryWaitMs)) return false;
        if (ready) return retries >= 0;
        if (retries < 0) {
            // Still running after every look: the test did not start.
            if (running && frame && call.Unchanged()) ShowErrorMessage(kDriveRunningMessage, frame);
            return false;
        }
        --retries;
        running = false;
    }
}

int CB_ShowCurrentAmplitude(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    if (call.Setup() == nullptr) return 1;
    WindowDevice device = call.Device();
    GwCore* frame = call.Window();
    const DeviceResult<double> current = device.ReadDouble(kMotorCurrentParameter);
    // The read lets events run: a window closed meanwhile is not filled.
    if (current.Changed()) return 1;
    if (!current.Ok()) {
        static_cast<void>(device.ErrorMessage(kParaBaseErrorMessage, frame));
        return 1;
    }
    if (GwCore* field = frame->frame_child(kCurrentAmplitudeName)) {
        field->set_text(GwString::FromDouble(kProposalFactor * *current).c_str());
    }
    return 1;
}

int CB4_Show4CurrentAmplitude(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (call.Setup() == nullptr) return 1;
    if (widget->child(kCurrentAmplitudeName) == nullptr) return 1;
    const GwRef<> self(widget);
    WindowDevice device = call.Device();
    const DeviceResult<double> current = device.ReadDouble(kMotorCurrentParameter);
    if (current.Changed() || !self) return 1;
    if (!current.Ok()) {
        static_cast<void>(device.ErrorMessage(kParaBaseErrorMessage, self->frame()));
        return 1;
    }
    State().MotorCurrent = *current;
    if (GwCore* field = self->child(kCurrentAmplitudeName)) ShowAmplitudeProposal(field, *current);
    return 1;
}

int CB_4_200_CtrlTestSignal(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (call.Setup() == nullptr || RefusedForLevel("CB_4_200_CtrlTestSignal", widget->frame())) return 1;
    WindowDevice device = call.Device();
    // Held across the waits: a window closed, a setup window made again or
    // another device meanwhile ends the callback with nothing more written.
    const GwRef<> self(widget);
    const GwRef<> frame(widget->frame());
    // The user confirms the risk before the drive is changed in any way.
    if (call.Question([&] { return ShowRiskNoteTuning(frame); }) != Answer::kYes || !self) return 1;
    CB_DvFctTakeIt(call, widget, event, userData);
    if (!call.Unchanged()) return 1;
    if (ReadCallDeviceState(call) == 5) {
        if (!StopDrive(device, frame)) return 1;
        GwWaitObject wait;
        if (!call.Wait(kStopWaitMs)) return 1;
    }
    if (!PrepareDriveForTest(call, widget)) return 1;
    const std::string text = AmplitudeText(frame);
    double amplitude = 0.0;
    if (text.empty()) return 1;
    if (!platform::ParseDecimalText(text, &amplitude)) {
        frame->beep();
        return 1;
    }
    // The recorder gives its settings back also after the window closed.
    DeviceGate recorderDevice = call.GateIn(call.World().WithoutWindow());
    if (recorderDevice.BaseRef() == nullptr) return 1;
    ScopeRecorder scope(std::move(recorderDevice), kTestSignalSetupFile200);
    scope.Stop();
    SetUpTestSignalRecorder(scope, amplitude);
    if (!WriteTestSignalShape(device, amplitude, frame) || !StartTestSignal(device, amplitude, frame)) return 1;
    const bool ended = WatchDriveRun(call, kDriveCommandPasses, kTestSignalActivity, frame, [&](auto&) {
        return SignalEnded(call, scope, self, event, userData);
    });
    if (!ended && call.Unchanged()) {
        scope.Stop();
        if (frame) ShowErrorMessage(kDriveTimeoutMessage);
    }
    return 1;
}

bool OpenFrozenTestSignal(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData,
                          std::optional<ParameterFreeze>& freeze, const std::function<bool()>& ready) {
    const GwRef<> self(widget);
    const GwRef<> frame(widget->frame());
    // The user confirms the risk before the freeze writes the gains to 0.
    if (call.Question([&] { return ShowRiskNoteTuning(frame); }) != Answer::kYes || !self) return false;
    const DeviceGate setup = call.SetupGate();
    if (setup.BaseRef() == nullptr) return false;
    freeze.emplace(setup, frame);
    if (!freeze->Active()) return false;
    CB_DvFctTakeIt(call, widget, event, userData);
    return call.Unchanged() && ready();
}

int CB4_CtrlTestSignal(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (call.Setup() == nullptr || RefusedForLevel("CB4_CtrlTestSignal", widget->frame())) return 1;
    WindowDevice device = call.Device();
    // Held across the waits: a window closed meanwhile ends the callback,
    // the recorder stopped and the frozen parameters written back; a setup
    // window made again or another device ends it as well.
    const GwRef<> self(widget);
    const GwRef<> frame(widget->frame());
    std::optional<ParameterFreeze> freeze;
    if (!OpenFrozenTestSignal(call, widget, event, userData, freeze, [&] { return PrepareDriveForTest(call, widget); }))
        return 1;
    const double current = State().MotorCurrent;
    // The recorder gives its settings back also after the window closed.
    DeviceGate recorderDevice = call.GateIn(call.World().WithoutWindow());
    if (recorderDevice.BaseRef() == nullptr) return 1;
    ScopeRecorder scope(std::move(recorderDevice), kTestSignalSetupFile);
    scope.Stop();
    SetUpTestSignalRecorder(scope, current);
    if (!WriteTestSignalShape(device, current, frame)) return 1;
    const std::string text = AmplitudeText(frame);
    double amplitude = 0.0;
    if (!text.empty() && !platform::ParseDecimalText(text, &amplitude)) frame->beep();
    if (text.empty() || !platform::ParseDecimalText(text, &amplitude) || !StartTestSignal(device, amplitude, frame))
        return 1;
    const bool ended = WatchDriveRun(call, kTestSignalPasses, kTestSignalActivity, frame, [&](auto&) {
        return SignalEnded(call, scope, self, event, userData);
    });
    if (!ended && call.Unchanged()) {
        if (frame) ShowErrorMessage(kTestTimeoutMessage);
        scope.Stop();
    }
    return 1;
}
