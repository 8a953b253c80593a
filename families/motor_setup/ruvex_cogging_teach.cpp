#include "families/motor_setup/ruvex_cogging_teach.h"

#include <optional>

#include "app/main/level_gates.h"
#include "app/main/main_object.h"
#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/message_box.h"
#include "app/services/wait.h"
#include "devicewin/services/device_window.h"
#include "devicewin/window_frame/take_over.h"
#include "families/motor_setup/ruvex_test_signal.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"
#include "platform/base/reset_hooks.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_cursor.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_slider.h"
#include "toolkit/core/gw_toggle.h"

namespace {

constexpr double kTeachTimeFactor = 10.0;

// One teach at a time: its expected duration and the time elapsed, in
// seconds.
struct CoggingTeachState {
    double TeachSeconds = 0.0;
    double ElapsedSeconds = 0.0;
};

CoggingTeachState& TheCoggingTeachState() {
    static CoggingTeachState state;
    return state;
}

const platform::ResetHook kResetCoggingTeachState([] { TheCoggingTeachState() = CoggingTeachState{}; });

bool DeviceRunning(const WindowCallContext& call) {
    ProgramView* main = call.Program();
    return main != nullptr && main->IsActiveDeviceRunning();
}

void SetSwitch(GwCore* widget, bool on) {
    if (auto* toggle = dynamic_cast<GwToggle*>(widget)) toggle->set_checked(on);
}

}  // namespace

void FinishCoggingTeach(WindowCallContext& call, GwCore* widget, bool interrupted) {
    if (widget == nullptr) return;
    WindowDevice device = call.Device();
    if (!device.Present()) return;
    GwCore* frame = widget->frame();
    // Held across the accesses and the box, which let events run.
    const GwRef<> text(frame->frame_child(kTeachTextName));
    const GwRef<GwSlider> slider(frame->frame_child<GwSlider>(kTeachProgressName));
    if (!text || !slider) return;
    const DeviceResult<double> command = device.ReadDouble(kTeachCommandParameter);
    if (!command.Ok() || *command == 0.0) return;
    text->hide();
    slider->set_value(100);
    const DeviceResult<int> written = device.Store(kTeachCommandParameter, 0.0);
    if (written.Changed()) return;
    if (!written.Ok()) {
        static_cast<void>(device.ErrorMessage(kParaBaseErrorMessage, frame));
        return;
    }
    if (DeviceRunning(call) && !interrupted) {
        ShowInfoMessage(kTeachFinishedMessage, frame);
    } else {
        ShowInfoMessage(kTeachInterruptedMessage);
    }
    if (slider) slider->set_value(0);
}

int CB_4_200_TeachCogingTorque(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (call.Setup() == nullptr || RefusedForLevel("CB_4_200_TeachCogingTorque", widget->frame())) return 1;
    WindowDevice device = call.Device();
    // Held across the boxes: a window closed, a setup window made again or
    // another device meanwhile ends the callback before the run starts.
    const GwRef<> self(widget);
    const GwRef<> frame(widget->frame());
    const auto ask = [&](int question) {
        return call.Question([&] { return ShowQuestionMessage(question, frame); }) == Answer::kYes && self;
    };
    while (DeviceRunning(call)) {
        if (!ask(kTestRunningQuestion)) return 1;
    }
    if (CB_DvFctTakeIt(call, widget, event, userData) == 0 || !call.Unchanged()) return 1;
    do {
        if (!ask(kTeachStartQuestion)) return 1;
    } while (!DeviceRunning(call));
    const DeviceResult<int> off = device.Store(kAntiCoggingParameter, 0.0);
    if (off.Changed()) return 1;
    const DeviceResult<double> speed =
        off.Ok() ? device.ReadDouble(kTeachTimeParameter) : DeviceResult<double>(-1, 0.0);
    if (speed.Changed()) return 1;
    if (!speed.Ok()) {
        static_cast<void>(device.ErrorMessage(kParaBaseErrorMessage, frame));
        return 1;
    }
    CoggingTeachState& state = TheCoggingTeachState();
    state.TeachSeconds = kTeachTimeFactor / *speed;
    const DeviceResult<int> started = device.Store(kTeachCommandParameter, 1.0);
    if (started.Changed()) return 1;
    if (!started.Ok()) {
        static_cast<void>(device.ErrorMessage(kParaBaseErrorMessage, frame));
        return 1;
    }
    if (GwCore* text = frame->frame_child(kTeachTextName)) {
        text->show();
        widget->start_timer(kTeachTickMs);
        state.ElapsedSeconds = 0.0;
    }
    return 1;
}

int CB_4_200_ShowTeachingProgress(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (call.Setup() == nullptr) return 1;
    ProgramView* main = call.Program();
    if (main == nullptr || !main->CheckTimerIntegrity(widget, false)) {
        // Ended as the interrupt button ends it: no tick moves the progress
        // of a run that is over.
        widget->stop_timer();
        FinishCoggingTeach(call, widget, true);
        return 1;
    }
    auto* slider = widget->frame()->frame_child<GwSlider>(kTeachProgressName);
    if (slider == nullptr) return 1;
    CoggingTeachState& state = TheCoggingTeachState();
    if (state.ElapsedSeconds == 0.0) slider->set_value(0);
    state.ElapsedSeconds += widget->timer_interval() * 0.001;
    slider->set_value(state.ElapsedSeconds / state.TeachSeconds * 100.0);
    if (state.ElapsedSeconds >= state.TeachSeconds || !DeviceRunning(call)) {
        widget->stop_timer();
        FinishCoggingTeach(call, widget, false);
    }
    return 1;
}

int CB_4_200_InterruptTeachFunction(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (call.Setup() == nullptr) return 1;
    if (GwCore* button = widget->frame()->frame_child("TeachButton")) button->stop_timer();
    FinishCoggingTeach(call, widget, true);
    return 1;
}

int CB_4_200_CloseControlWindow(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    const GwRef<> self(widget);
    {
        // A window without a setup context is no control window; one whose
        // setup window was made again closes without a look at the drive.
        if (call.Setup() == nullptr && call.SetupUnchanged()) return 1;
        FinishCoggingTeach(call, widget, true);
    }
    // The window closes as asked, unless the user closed it meanwhile.
    if (!self) return 1;
    return CB_CloseDeviceWindow(self, event, userData);
}

int CB_4_200_ShowAnticoging(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (call.Setup() == nullptr) return 1;
    WindowDevice device = call.Device();
    const DeviceResult<double> value = device.ReadDouble(kAntiCoggingParameter);
    if (value.Changed()) return 1;
    if (!value.Ok()) {
        static_cast<void>(device.ErrorMessage(kParaBaseErrorMessage, widget->frame()));
        return 1;
    }
    if (*value != 0.0) SetSwitch(widget, true);
    return 1;
}

int CB_4_200_ActivateAnticoging(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (call.Setup() == nullptr) return 1;
    WindowDevice device = call.Device();
    // Held across the waits: a window closed, a setup window made again or
    // another device meanwhile ends the callback with the compensation off,
    // as a failed read does, and nothing more is written.
    const GwRef<> self(widget);
    const GwRef<> frame(widget->frame());
    // A refused write shows error 5; a changed world, nothing.
    const auto refused = [&](const DeviceResult<int>& written) {
        if (!written.Changed() && !written.Ok()) static_cast<void>(device.ErrorMessage(kParaBaseErrorMessage, frame));
        return !written.Ok();
    };
    auto* toggle = dynamic_cast<GwToggle*>(widget);
    if (toggle == nullptr || !toggle->is_checked()) {
        static_cast<void>(refused(device.Store(kAntiCoggingParameter, 0.0)));
        return 1;
    }
    {
        GwWaitObject wait;
        if (refused(device.Store(kTeachCommandParameter, 2.0))) return 1;
    }
    for (int pass = 0; pass < kDriveCommandPasses; ++pass) {
        if (!call.Wait(kDriveCommandPassMs)) {
            SetSwitch(self, false);
            return 1;
        }
        const DeviceResult<double> command = device.ReadDouble(kTeachCommandParameter);
        if (command.Changed()) {
            SetSwitch(self, false);
            return 1;
        }
        if (!command.Ok()) {
            // The wait ends: the compensation stays off.
            static_cast<void>(device.ErrorMessage(kParaBaseErrorMessage, frame));
            SetSwitch(self, false);
            return 1;
        }
        if (*command != 0.0) continue;
        const DeviceResult<int> on = device.Store(kAntiCoggingParameter, 1.0);
        if (!refused(on) && frame) SetSwitch(frame->frame_child(kAntiCoggingStateName), true);
        return 1;
    }
    // The drive did not get ready for the compensation: say so and show the
    // switch off, as the compensation is.
    ShowErrorMessage(kDriveTimeoutMessage, frame);
    SetSwitch(self, false);
    return 1;
}
