#include "devicewin/window_frame/device_save.h"

#include <optional>
#include <string>

#include "app/main/window_call_context.h"
#include "app/mainwindow/signature_watch.h"
#include "app/services/activity_message.h"
#include "app/services/device_error.h"
#include "app/services/message_box.h"
#include "app/services/program_flags.h"
#include "app/services/services_hooks.h"
#include "app/services/wait.h"
#include "devicewin/services/device_control_windows.h"
#include "devicewin/window_frame/device_context.h"
#include "devicewin/window_frame/take_over.h"
#include "families/setup_contexts/setup_context.h"
#include "motor/datalogger/data_logger.h"
#include "parameters/parabase/para_base.h"
#include "platform/files/paths.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_ref.h"

namespace {

constexpr int kDeviceErrorMessage = 5;
constexpr double kStoreDataSet = 1.0;

bool SaveOnline(WindowCallContext& call, GwCore* widget, DeviceSetupContext* context) {
    ParaBase* base = context->Base.get();
    if (IsDeviceControlOpen(base)) {
        const std::optional<bool> close = call.Ask([] { return ShowQuestionMessage(kCloseControlWindowsQuestion); });
        if (!close || !*close) return false;
        CloseDeviceControlWindows(base);
    }
    if (base->WriteValueDouble(context->SaveParameter, kStoreDataSet, 0) != 0) {
        ShowDeviceError(kDeviceErrorMessage, base, widget->frame());
        return false;
    }
    context->Modified = false;
    GwCore* main = call.GetMainWindow();
    if (GwCore* container = main != nullptr ? main->child(kMainContainerName) : nullptr) {
        GwEvent none;
        CB_CheckDeviceSignature(container, &none, GwUD());
    }
    return true;
}

bool SaveFile(WindowCallContext& call, GwCore* widget, DeviceSetupContext* context) {
    {
        ActivMessage activity(kFileSaveActivity);
        // A window closed meanwhile writes no file.
        if (!call.Wait(kFileSaveShowMs)) return false;
    }
    ParaBase* base = context->Base.get();
    if (base->WriteFileBase() == 0) return true;
    ShowDeviceError(kDeviceErrorMessage, base, widget->frame());
    return false;
}

}  // namespace

bool SaveDeviceData(GwCore* widget) {
    WindowCallContext call(widget);
    return SaveDeviceData(call, widget);
}

bool SaveDeviceData(WindowCallContext& call, GwCore* widget) {
    DeviceSetupContext* context = call.Setup();
    if (context == nullptr || !call.Unchanged()) return false;
    std::string entry = kSaveLogText;
    const std::string& title = widget->frame()->title();
    if (!title.empty()) entry += title + "\"";
    TheDataLogger().WriteEntry(entry);
    return context->Base->IsOnline() ? SaveOnline(call, widget, context) : SaveFile(call, widget, context);
}

int CB_SaveDevice(GwCore* widget, GwEvent*, GwUD) {
    // The frame may go while the save runs events: the box then stands over
    // the main window.
    const GwRef<> frame(widget != nullptr ? widget->frame() : nullptr);
    WindowCallContext call(widget);
    DeviceSetupContext* context = call.Setup();
    if (context == nullptr) return 1;
    const bool online = context->Base->IsOnline();
    const std::string file = online ? std::string() : platform::ShownPath(context->Base->GetPath(kDFilePath));
    if (!SaveDeviceData(call, widget)) return 1;
    if (online) {
        ShowInfoMessageWith(kSavedInDeviceInfo, {}, frame.get());
    } else {
        ShowInfoMessageWith(kSavedInFileInfo, {file}, frame.get());
    }
    return 1;
}

int CB_TakeItSaveDeviceAndCloseWindow(GwCore* widget, GwEvent* event, GwUD userData) {
    WindowCallContext call(widget);
    CB_DvFctTakeIt(widget, event, userData);
    // The take-over runs events: a window closed or a device changed
    // meanwhile is neither saved nor hidden.
    if (!call.Unchanged()) return 1;
    CB_SaveDevice(widget, event, userData);
    if (GwCore* window = call.Window()) window->hide();
    return 1;
}

int Hide_CB_SetupMain(GwCore* widget, GwEvent* event, GwUD userData) {
    WindowCallContext call(widget);
    DeviceSetupContext* context = call.Setup();
    if (context == nullptr) return 1;
    if (UncouplingPending) context->Modified = false;
    if (!context->Modified) return 1;
    const int question = context->Base->IsOnline() ? kSaveDeviceQuestion : kSaveFileQuestion;
    const std::optional<bool> answer = call.Ask([question] { return ShowQuestionMessage(question); });
    // A window gone or a context retired meanwhile has nothing left to save.
    if (!answer) return 1;
    if (*answer) {
        // A window without its own save button saves through itself.
        GwCore* window = widget->frame();
        GwCore* save = window->child(kSaveButtonName);
        CB_SaveDevice(save != nullptr ? save : window, event, userData);
    }
    context->Modified = false;
    return 1;
}
