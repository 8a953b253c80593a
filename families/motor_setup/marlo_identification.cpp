#include "families/motor_setup/marlo_identification.h"

#include <cmath>
#include <string>

#include "app/main/device_state_read.h"
#include "app/main/level_gates.h"
#include "app/main/main_object.h"
#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/notes/risk_note.h"
#include "app/services/message_box.h"
#include "app/services/program_flags.h"
#include "bus/base/basic_bus.h"
#include "bus/base/timeout.h"
#include "devicewin/services/device_window.h"
#include "devicewin/window_frame/take_over.h"
#include "families/motor_setup/marlo_identification_testing.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"
#include "platform/base/format.h"
#include "platform/base/reset_hooks.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_cursor.h"
#include "toolkit/core/gw_media.h"
#include "toolkit/core/gw_slider.h"

namespace {

MarloIdentState& State() {
    static MarloIdentState state;
    return state;
}

const platform::ResetHook kResetMarloIdentState([] { State() = MarloIdentState{}; });

// Writes the identification command: to the device online, to the table
// offline. False when it failed and the error box was not confirmed, and
// (without a box) once the call's world changed.
bool WriteIdentCommand(WindowDevice& device, double value, GwCore* parent) {
    const DeviceResult<int> written = device.Store(kIdentCommandParameter, value);
    if (written.Changed()) return false;
    return written.Ok() || device.ErrorMessage(kParaBaseErrorMessage, parent) == Answer::kYes;
}

enum class StartState { kReady, kWasReady1, kCancelled };

// Waits for a state that allows the start, busy, 1000 ms after every check.
StartState AwaitStartState(WindowCallContext& call, GwCore* window) {
    WindowDevice device = call.Device();
    // A file's base has no drive to wait for: the start goes to its table.
    if (!device.IsOnline()) return device.Present() ? StartState::kReady : StartState::kCancelled;
    for (;;) {
        const uint16_t state = ReadCallDeviceState(call);
        if (!call.Unchanged()) return StartState::kCancelled;
        StartState result = StartState::kReady;
        bool leave = true;
        if (state == 1) {
            result = StartState::kWasReady1;
        } else if (state == 11) {
            if (!WriteIdentCommand(device, 0.0, window)) return StartState::kCancelled;
            BusyWait(kIdentStateWaitMs);
        } else if (state != 2 && state != 5) {
            // A window closed or a device changed while the box stood
            // starts nothing.
            if (call.Confirm([window] {
                    return AskWarningMessage(kIdentStateMessage, kReadStateAgainQuestion, window);
                }) != Answer::kYes)
                return StartState::kCancelled;
            leave = false;
        }
        BusyWait(kIdentStateWaitMs);
        if (leave) return result;
    }
}

bool KeepsWaiting(uint16_t state) {
    return state == 0 || state == 1 || state == 7 || state == 8 || state == 9 || state == 13;
}

// After a start from state 1: whether the drive left its waiting states
// within five polls. The caller asks afterwards whether its world is still
// there (a changed one reads as no device).
bool LeftWaitingStates(WindowCallContext& call) {
    GwWaitObject wait;
    for (int poll = 0; poll < kIdentStartPolls; ++poll) {
        BusyWait(kIdentStartPollMs);
        if (!KeepsWaiting(ReadCallDeviceState(call))) return true;
    }
    return false;
}

GwMedia* MediaOf(GwCore* window) { return window->frame_child<GwMedia>(kIdentMediaName); }

std::string ValueText(double value) { return platform::Format("%g", value); }

}  // namespace

const MarloIdentState& MarloIdentStateForTesting() { return State(); }

int CB3_StartMotorIdent(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    const SetupView context = call.Setup();
    if (context == nullptr) return 1;
    GwCore* window = widget->frame();
    if (RefusedForLevel("CB3_StartMotorIdent", window)) return 1;
    // The drive's own identification drives current through the motor, as
    // the identification the PC computes does: the user confirms the risk
    // before anything is written (the state 11 reset included).
    if (call.Question([window] { return ShowRiskNoteTuning(window); }) != Answer::kYes) return 1;
    WindowDevice device = call.Device();
    const StartState state = AwaitStartState(call, window);
    if (state == StartState::kCancelled) return 1;
    CB_DvFctTakeIt(call, widget, event, userData);
    if (!call.Unchanged() || !WriteIdentCommand(device, 1.0, window)) return 1;
    if (state == StartState::kWasReady1) {
        const bool left = LeftWaitingStates(call);
        if (!call.Unchanged()) return 1;
        if (!left) {
            if (call.Confirm([window] { return ShowWarningMessage(kIdentStateMessage, window); }) != Answer::kChanged)
                WriteIdentCommand(device, 1.0, window);
            return 1;
        }
    }
    const DeviceResult<GwCore*> loaded = device.Exchange([&](DeviceSession& session) {
        return LoadDeviceWindowForVersion(
            window, AnimationOff ? kIdentProgressWindowStillName : kIdentProgressWindowName, &session.LookUp());
    });
    if (loaded.Changed() || *loaded == nullptr) return 1;
    GwCore* progress = *loaded;
    if (auto* slider = progress->child<GwSlider>(kIdentProgressSliderName)) slider->set_value(0);
    context.AttachTo(progress);
    progress->set_modality(2);
    progress->set_close_mode(2);
    progress->show();
    CB_CenterMessage(progress, nullptr, GwUD());
    return 1;
}

int CB_3_ShowIdent(GwCore* widget, GwEvent*, GwUD) {
    if (widget == nullptr) return 1;
    State().Started = false;
    GwCore* window = widget->frame();
    if (auto* slider = window->frame_child<GwSlider>(kIdentProgressSliderName)) {
        slider->start_timer(kIdentFirstTickMs);
        slider->set_start(0);
        slider->set_end(100);
    }
    if (GwMedia* media = MediaOf(window)) {
        media->set_clip(kIdentClip);
        media->play();
    }
    return 1;
}

int CB_3_HideIdent(GwCore* widget, GwEvent*, GwUD) {
    if (widget == nullptr) return 1;
    GwCore* window = widget->frame();
    if (GwCore* slider = window->frame_child(kIdentProgressSliderName)) slider->stop_timer();
    if (GwMedia* media = MediaOf(window)) {
        media->stop();
        media->set_clip(kIdentNoClip);
    }
    return 1;
}

int CB_3_StopIdent(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (call.Setup() == nullptr) return 1;
    WindowDevice device = call.Device();
    GwCore* window = widget->frame();
    // A window the drive's end hid already has nothing left to stop.
    if (!window->is_visible()) return 1;
    if (GwCore* slider = window->frame_child(kIdentProgressSliderName)) slider->stop_timer();
    const bool stopped = WriteIdentCommand(device, 0.0, window);
    // The write lets events run: a changed world leaves the window alone.
    if (!call.Unchanged()) return 1;
    if (!stopped) {
        window->hide();
        return 1;
    }
    State().Started = false;
    if (GwMedia* media = MediaOf(window)) media->stop();
    // The word says what the drive holds after the stop, as read back.
    const DeviceResult<double> command = device.ReadDouble(kIdentCommandParameter);
    if (command.Changed()) return 1;
    const DeviceResult<double> progress = device.ReadDouble(kIdentProgressParameter);
    if (progress.Changed()) return 1;
    GwCore* owner = window->owner();
    window->hide();
    if (command.Ok() && progress.Ok()) {
        ShowInfoMessageWith(kIdentStoppedMessage, {ValueText(*command), ValueText(*progress)}, owner);
    } else {
        ShowInfoMessageWith(kIdentStoppedUnreadMessage, {}, owner);
    }
    return 1;
}

int CB_3_CheckIdentProgress(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    ProgramView* main = call.Program();
    if (widget == nullptr || main == nullptr || !main->CheckTimerIntegrity(widget, true)) return 1;
    widget->stop_timer();
    MarloIdentState& state = State();
    state.ProgressTimer.Widget = GwRef<>(widget);
    PollTimerRestartAtEnd restart(state.ProgressTimer);
    if (call.Setup() == nullptr) return 1;
    WindowDevice device = call.Device();
    GwCore* window = widget->frame();
    // A failed read's box; a cancelled one hides the window.
    const auto failed = [&] {
        if (call.Confirm([&] { return ShowErrorMessage(kParaBaseErrorMessage, window); }) == Answer::kCancel)
            window->hide();
        return 1;
    };
    const DeviceResult<double> read = device.ReadDouble(kIdentProgressParameter);
    // The reads let events run: a changed world ends the tick.
    if (read.Changed()) return 1;
    if (!read.Ok()) return failed();
    const double progress = *read;
    if (auto* slider = dynamic_cast<GwSlider*>(widget)) slider->set_value(progress);
    // The end is judged by the flag as it was before this tick: a first tick
    // that already reads 100 does not end the window.
    const bool startedBefore = state.Started;
    if (!state.Started && progress != 0.0) state.Started = true;
    const DeviceResult<double> commandRead = device.ReadDouble(kIdentCommandParameter);
    if (commandRead.Changed()) return 1;
    if (!commandRead.Ok()) return failed();
    const double command = *commandRead;
    // The progress window goes before its word, so that nothing covers the
    // box; the setup window that started the run stays open.
    if ((progress <= 0.0 || progress >= 100.0) && startedBefore) {
        GwCore* owner = window->owner();
        window->hide();
        ShowInfoMessage(kIdentFinishedMessage, owner);
    } else if (command != 0.0) {
        if (++state.AnimationTicks % kIdentAnimationTicks == 0) {
            if (GwMedia* media = MediaOf(window)) {
                media->rewind();
                media->play();
            }
        }
    } else {
        // The drive's end decides nothing more: a note with OK alone.
        GwCore* owner = window->owner();
        window->hide();
        ShowInfoMessage(kIdentEndedMessage, owner);
    }
    return 1;
}
