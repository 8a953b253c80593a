#include "families/motor_setup/ruvex_motor_functions.h"

#include <iterator>
#include <optional>
#include <string>

#include "app/main/level_gates.h"
#include "app/main/main_object.h"
#include "app/main/read_back_word.h"
#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/notes/risk_note.h"
#include "app/services/activity_message.h"
#include "app/services/message_box.h"
#include "app/services/services_hooks.h"
#include "app/services/user_level.h"
#include "app/services/wait.h"
#include "app/services/window_handler.h"
#include "devicewin/widget_binding/widget_changes.h"
#include "devicewin/window_frame/change_callbacks.h"
#include "devicewin/window_frame/device_save.h"
#include "devicewin/window_frame/device_window_frame.h"
#include "devicewin/window_frame/take_over.h"
#include "families/motor_setup/ruvex_test_signal.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"
#include "parameters/values/dstring.h"
#include "platform/system/clock.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_toggle.h"

namespace {

constexpr double kMotorCalcRunning = 2.0;
constexpr uint32_t kAfterCalcMs = 1000;

// The motor-kind radio group's item `value`.
GwToggle* KindItem(GwCore* group, const char* value) {
    return group != nullptr ? group->child<GwToggle>(value) : nullptr;
}

// The containers of the asynchronous and the synchronous motor follow the
// items 0 and 1 of the motor-kind group.
void ShowMotorKindContainers(GwCore* group, GwCore* frame) {
    const struct {
        const char* container;
        const char* item;
    } pairs[] = {{kAsynchronousContainerName, "0"}, {kSynchronousContainerName, "1"}};
    for (const auto& pair : pairs) {
        GwCore* container = frame->frame_child(pair.container);
        GwToggle* item = KindItem(group, pair.item);
        if (container != nullptr && item != nullptr) container->set_considered(item->is_checked());
    }
}

// Polls the calculation flag back to back while it reads 2. Online only:
// a file base keeps what was written, so there is nothing to wait for.
// False when the run was given up (an error box declined, the time-out, or
// the call's world changed while it waited).
bool AwaitMotorCalc(WindowCallContext& call, std::optional<ActivMessage>& activity) {
    WindowDevice device = call.Device();
    const uint64_t deadline = platform::TheClock().NowUs() + kMotorCalcTimeoutUs;
    for (;;) {
        // The base is online: read from the device.
        const DeviceResult<double> read = device.ReadDouble(kMotorCalcParameter);
        if (read.Changed()) return false;
        if (!read.Ok()) {
            if (device.ErrorMessage(kParaBaseErrorMessage) != Answer::kYes) return false;
        } else if (*read != kMotorCalcRunning) {
            return true;
        }
        if (platform::TheClock().NowUs() >= deadline) {
            // The drive never finished: say so instead of polling for ever,
            // in the words of a drive that did not answer (this is no
            // encoder offset detection).
            activity.reset();
            ShowErrorMessage(kTestTimeoutMessage);
            return false;
        }
    }
}

enum class DetectionEnd { kDone, kFailed, kTimedOut, kWorldChanged };

// Up to 19 passes of 1000 ms for the drive to set 120 back to 0, while the
// call's world stays.
DetectionEnd AwaitEncoderOffset(WindowCallContext& call) {
    WindowDevice device = call.Device();
    for (int pass = 0; pass < kDriveCommandPasses; ++pass) {
        if (!call.Wait(kDriveCommandPassMs)) return DetectionEnd::kWorldChanged;
        const DeviceResult<double> command = device.ReadDouble(kTestCommandParameter);
        if (command.Changed()) return DetectionEnd::kWorldChanged;
        if (!command.Ok()) return DetectionEnd::kFailed;
        if (*command == 0.0) return DetectionEnd::kDone;
    }
    return DetectionEnd::kTimedOut;
}

}  // namespace

int CB_4_200_CallMotorData(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD) {
    if (call.Setup() == nullptr || RefusedForLevel("CB_4_200_CallMotorData", widget->frame())) return 1;
    WindowDevice device = call.Device();
    const DeviceResult<double> kind = device.ReadDouble(kMotorKindParameter);
    // The read lets events run: a changed world opens nothing.
    if (kind.Changed()) return 1;
    if (!kind.Ok()) {
        static_cast<void>(device.ErrorMessage(kParaBaseErrorMessage, widget->frame()));
        return 0;
    }
    return CB_CallDeviceWindow(
        call, widget, event, GwUD(*kind == 1.0 ? kSynchronousMotorDataWindow : kMotorDataWindow));
}

int CB_4_200_StartMotorCalc(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (call.Setup() == nullptr) return 1;
    WindowDevice device = call.Device();
    // Held across the waits: the result is shown only in a window still open.
    const GwRef<> frame(widget->frame());
    CB_DvFctTakeIt(call, widget, event, userData);
    // The take-over runs events: a changed world starts no calculation.
    if (!call.Unchanged()) return 1;
    std::optional<ActivMessage> activity(std::in_place, kMotorCalcActivity);
    const DeviceResult<int> started = device.Store(kMotorCalcParameter, kMotorCalcRunning);
    if (started.Changed()) return 1;
    if (!started.Ok() && device.ErrorMessage(kParaBaseErrorMessage) != Answer::kYes) return 1;
    if (device.IsOnline() && !AwaitMotorCalc(call, activity)) return 1;
    if (!call.Wait(kAfterCalcMs)) return 1;
    activity.reset();
    if (!device.IsOnline()) return 1;
    // The calculated values are the result: the window reads and shows them,
    // and the word names the controller settings the drive computed.
    if (frame) WithCallContext<CB_DvFctShowStandard>(frame.get(), nullptr, GwUD());
    if (!call.Unchanged()) return 1;
    GwCore* parent = frame ? frame.get() : nullptr;
    // The refresh greyed "Take over"; the values the calculation ended with
    // are the user's to take over into the set he stores.
    ShowReadBackWord(
        device, kMotorCalcResultParameters, kMotorCalcDoneMessage, kMotorCalcDoneUnreadMessage, parent, [&] {
            if (parent != nullptr) EnableTakeOverButton(parent, true);
        });
    return 1;
}

int CB_4_200_CallTypedMotorData(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (call.Setup() == nullptr) return 1;
    GwCore* frame = widget->frame();
    GwToggle* synchronous = KindItem(frame->frame_child(kMotorKindGroupName), "1");
    if (synchronous == nullptr) {
        ShowErrorText(kTypedMotorDataError);
        return 0;
    }
    // The next step opens over the window that opened this one.
    GwCore* caller = frame->parent() != nullptr ? frame->parent() : frame;
    WithCallContext<CB_CallDeviceWindow>(
        caller, event, GwUD(synchronous->is_checked() ? kSynchronousTypedMotorDataWindow : kTypedMotorDataWindow));
    return CB_DvFctOK(call, widget, event, userData);
}

int CB_4_200_StartEncoderOffsetDetection(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (call.Setup() == nullptr || RefusedForLevel("CB_4_200_StartEncoderOffsetDetection", widget->frame())) return 1;
    WindowDevice device = call.Device();
    // Held across the waits: a window closed meanwhile ends the callback.
    const GwRef<> frame(widget->frame());
    auto* identify = frame->frame_child<GwToggle>(kEncoderOffsetIdName);
    auto* offset = frame->frame_child<GwToggle>(kEncoderOffsetName);
    if (identify == nullptr || offset == nullptr) return 1;
    const dstring command((identify->is_checked() ? identify : offset)->name().c_str());
    if (!PrepareDriveForTest(call, widget) || call.Question([&] { return ShowRiskNoteTuning(frame); }) != Answer::kYes)
        return 1;
    const DeviceResult<int> written = device.StoreString(kTestCommandParameter, command);
    if (written.Changed()) return 1;
    if (!written.Ok()) {
        ReportDeviceAccessError(written.Code(), call.GetMainWindow(), nullptr);
        return 1;
    }
    std::optional<ActivMessage> activity(std::in_place, kEncoderOffsetActivity, frame);
    const DetectionEnd end = AwaitEncoderOffset(call);
    activity.reset();
    switch (end) {
        case DetectionEnd::kFailed:
            static_cast<void>(device.ErrorMessage(kParaBaseErrorMessage, frame));
            break;
        case DetectionEnd::kDone:
            // Drawn again with the values the detection found.
            frame->hide();
            frame->show();
            break;
        case DetectionEnd::kTimedOut:
            ShowErrorMessage(kDriveTimeoutMessage);
            break;
        case DetectionEnd::kWorldChanged:
            break;
    }
    return 1;
}

int CB_4_200_ExitEncoderOffsetDetection(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (call.Setup() == nullptr) return 1;
    const bool online = call.Device().IsOnline();
    const int question = online ? kStoreInDeviceQuestion : kStoreInFileQuestion;
    const Answer store = call.Question([question] { return ShowQuestionMessage(question); });
    // Saved only into the world the question was asked about.
    if (store == Answer::kYes) CB_SaveDevice(call, widget, event, userData);
    GwCore* frame = call.Window();
    if (frame == nullptr || !GwRcMgr::is_valid_child(frame)) return 1;
    call.Windows().DeleteWindow(frame);
    GwRcMgr::disconnect_frame(frame);
    frame->destroy();
    return 1;
}

int CB_4_700_DvFctShowToggleContainerMotor(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (widget == nullptr) return 1;
    if (call.Setup() == nullptr) return 1;
    ShowMotorKindContainers(widget, widget->frame());
    return 1;
}

int CB_4_700_DvFctParaChangeMOT(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (widget == nullptr || call.Setup() == nullptr) return 1;
    GwCore* frame = widget->frame();
    ShowMotorKindContainers(frame->frame_child(kMotorKindGroupName), frame);
    return CB_DvFctParaChange(call, widget, event, userData);
}

int CB4_ShowMotorIdentfication(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (call.Setup() == nullptr) return 1;
    const DeviceResult<bool> present =
        call.Device().Access([](const ParaBase& base) { return base.IsPresent(kMotorIdentStateParameter); });
    if (present.Changed()) return 1;
    if (!*present || GetUserLevel() < kMotorIdentUserLevel) widget->hide();
    return 1;
}
