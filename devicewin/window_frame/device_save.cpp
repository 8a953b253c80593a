/*
 * Saves a device's data set: online by writing kStoreDataSet to the context's save parameter,
 * offline by writing the parameter file, with a log entry made first. Each device step runs
 * through a WindowDevice exchange, write or question whose Changed result means the window or
 * device changed while events ran, and each such case stops without any further step.
 * CB_SaveDevice adds the level gate and the closing info box. CB_TakeItSaveDeviceAndCloseWindow
 * takes the marked values first, and Hide_CB_SetupMain offers a save when a modified context's
 * window hides.
 */
#include "devicewin/window_frame/device_save.h"

#include <string>

#include "app/main/level_gates.h"
#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/mainwindow/signature_watch.h"
#include "app/services/activity_message.h"
#include "app/services/device_error.h"
#include "app/services/message_box.h"
#include "app/services/program_flags.h"
#include "app/services/services_hooks.h"
#include "app/services/wait.h"
#include "devicewin/services/device_control_windows.h"
#include "devicewin/window_frame/take_over.h"
#include "families/setup_contexts/setup_context.h"
#include "motor/datalogger/data_logger.h"
#include "parameters/parabase/para_base.h"
#include "platform/files/paths.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_ref.h"

namespace {

constexpr double kStoreDataSet = 1.0;

// Open device control windows must be closed before the write, and any answer but yes cancels the
// save.
bool SaveOnline(WindowCallContext& call, GwCore* widget, const SetupView& context) {
    WindowDevice device = call.Device();
    const DeviceResult<bool> controlOpen =
        device.Exchange([](DeviceSession& session) { return IsDeviceControlOpen(&session.LookUp()); });
    if (controlOpen.Changed()) return false;
    if (*controlOpen) {
        const Answer close = call.Question([] { return ShowQuestionMessage(kCloseControlWindowsQuestion); });
        if (close != Answer::kYes) return false;
        if (device.Exchange([](DeviceSession& session) { CloseDeviceControlWindows(&session.LookUp()); }).Changed())
            return false;
    }
    const DeviceResult<int> stored = device.Write(context->SaveParameter, kStoreDataSet);
    if (stored.Changed()) return false;
    if (!stored.Ok()) {
        (void)device.DeviceError(kParaBaseErrorMessage, widget->frame());
        return false;
    }
    // The modified flag is cleared only after a successful write. The device signature is then
    // checked again through the main window's container.
    context->Modified = false;
    GwCore* main = call.GetMainWindow();
    if (GwCore* container = main != nullptr ? main->child(kMainContainerName) : nullptr) {
        GwEvent none;
        CB_CheckDeviceSignature(container, &none, GwUD());
    }
    return true;
}

bool SaveFile(WindowCallContext& call, GwCore* widget) {
    {
        // The activity message lives only for the wait, so it is gone before the file is written.
        ActivMessage activity(kFileSaveActivity);
        // A window closed meanwhile writes no file.
        if (!call.Wait(kFileSaveShowMs)) return false;
    }
    WindowDevice device = call.Device();
    const DeviceResult<int> written = device.Exchange([](DeviceSession& session) { return session.WriteFileBase(); });
    if (written.Changed()) return false;
    if (written.Ok()) return true;
    (void)device.DeviceError(kParaBaseErrorMessage, widget->frame());
    return false;
}

}  // namespace

bool SaveDeviceData(GwCore* widget) {
    WindowCallContext call(widget);
    return SaveDeviceData(call, widget);
}

bool SaveDeviceData(WindowCallContext& call, GwCore* widget) {
    const SetupView context = call.Setup();
    if (context == nullptr || !call.Unchanged()) return false;
    // The log entry is written before the save runs, whether or not the save succeeds.
    std::string entry = kSaveLogText;
    const std::string& title = widget->frame()->title();
    if (!title.empty()) entry += title + "\"";
    TheDataLogger().WriteEntry(entry);
    return call.Device().IsOnline() ? SaveOnline(call, widget, context) : SaveFile(call, widget);
}

int CB_SaveDevice(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    // The frame may go while the save runs events: the box then stands over
    // the main window.
    const GwRef<> frame(widget != nullptr ? widget->frame() : nullptr);
    const SetupView context = call.Setup();
    // No context or a refused level ends the callback with 1 and no save.
    if (context == nullptr || RefusedForLevel("CB_SaveDevice", frame.get())) return 1;
    WindowDevice device = call.Device();
    const bool online = device.IsOnline();
    const DeviceResult<std::string> path =
        device.Access([](const ParaBase& base) { return platform::ShownPath(base.GetPath(kDFilePath)); });
    if (path.Changed()) return 1;
    const std::string file = online ? std::string() : *path;
    if (!SaveDeviceData(call, widget)) return 1;
    if (online) {
        ShowInfoMessageWith(kSavedInDeviceInfo, {}, frame.get());
    } else {
        ShowInfoMessageWith(kSavedInFileInfo, {file}, frame.get());
    }
    return 1;
}

int CB_TakeItSaveDeviceAndCloseWindow(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    CB_DvFctTakeIt(call, widget, event, userData);
    // The take-over runs events: a window closed or a device changed
    // meanwhile is neither saved nor hidden.
    if (!call.Unchanged()) return 1;
    CB_SaveDevice(call, widget, event, userData);
    if (GwCore* window = call.Window()) window->hide();
    return 1;
}

int Hide_CB_SetupMain(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    const SetupView context = call.Setup();
    if (context == nullptr) return 1;
    // A pending uncoupling discards the modification, so no question is asked.
    if (UncouplingPending) context->Modified = false;
    if (!context->Modified) return 1;
    const int question = call.Device().IsOnline() ? kSaveDeviceQuestion : kSaveFileQuestion;
    const Answer answer = call.Question([question] { return ShowQuestionMessage(question); });
    // A window gone or a context retired meanwhile has nothing left to save.
    if (answer == Answer::kChanged) return 1;
    if (answer == Answer::kYes) {
        // A window without its own save button saves through itself.
        GwCore* window = widget->frame();
        GwCore* save = window->child(kSaveButtonName);
        // A window without a save button is itself the widget of the save. WithCallContext builds
        // a new context for CB_SaveDevice.
        WithCallContext<CB_SaveDevice>(save != nullptr ? save : window, event, userData);
    }
    // Any answer except a changed world clears the flag, so a "no" is not asked again.
    context->Modified = false;
    return 1;
}
