#include "devicewin/window_frame/device_save.h"

#include <string>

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

bool SaveOnline(GwCore* widget, DeviceSetupContext* context) {
    ParaBase* base = context->Base.get();
    if (IsDeviceControlOpen(base)) {
        if (!ShowQuestionMessage(kCloseControlWindowsQuestion)) return false;
        CloseDeviceControlWindows(base);
    }
    if (base->WriteValueDouble(context->SaveParameter, kStoreDataSet, 0) != 0) {
        ShowDeviceError(kDeviceErrorMessage, base, widget->frame());
        return false;
    }
    context->Modified = false;
    GwCore* main = GetMainWindow();
    if (GwCore* container = main != nullptr ? main->child(kMainContainerName) : nullptr) {
        GwEvent none;
        CB_CheckDeviceSignature(container, &none, GwUD());
    }
    return true;
}

bool SaveFile(GwCore* widget, DeviceSetupContext* context) {
    {
        ActivMessage activity(kFileSaveActivity);
        WaitMilliseconds(kFileSaveShowMs);
    }
    ParaBase* base = context->Base.get();
    if (base->WriteFileBase() == 0) return true;
    ShowDeviceError(kDeviceErrorMessage, base, widget->frame());
    return false;
}

}  // namespace

bool SaveDeviceData(GwCore* widget) {
    DeviceSetupContext* context = DeviceContextOf(widget);
    if (context == nullptr) return false;
    std::string entry = kSaveLogText;
    const std::string& title = widget->frame()->title();
    if (!title.empty()) entry += title + "\"";
    TheDataLogger().WriteEntry(entry);
    return context->Base->IsOnline() ? SaveOnline(widget, context) : SaveFile(widget, context);
}

int CB_SaveDevice(GwCore* widget, GwEvent*, GwUD) {
    // The frame may go while the save runs events: the box then stands over
    // the main window.
    const GwRef<> frame(widget != nullptr ? widget->frame() : nullptr);
    DeviceSetupContext* context = DeviceContextOf(widget);
    if (context == nullptr) return 1;
    const bool online = context->Base->IsOnline();
    const std::string file = online ? std::string() : platform::ShownPath(context->Base->GetPath(kDFilePath));
    if (!SaveDeviceData(widget)) return 1;
    if (online) {
        ShowInfoMessageWith(kSavedInDeviceInfo, {}, frame.get());
    } else {
        ShowInfoMessageWith(kSavedInFileInfo, {file}, frame.get());
    }
    return 1;
}

int CB_TakeItSaveDeviceAndCloseWindow(GwCore* widget, GwEvent* event, GwUD userData) {
    CB_DvFctTakeIt(widget, event, userData);
    CB_SaveDevice(widget, event, userData);
    if (GwCore* window = widget->frame()) window->hide();
    return 1;
}

int Hide_CB_SetupMain(GwCore* widget, GwEvent* event, GwUD userData) {
    DeviceSetupContext* context = DeviceContextOf(widget);
    if (context == nullptr) return 1;
    if (UncouplingPending) context->Modified = false;
    if (!context->Modified) return 1;
    const int question = context->Base->IsOnline() ? kSaveDeviceQuestion : kSaveFileQuestion;
    if (ShowQuestionMessage(question)) {
        // A window without its own save button saves through itself.
        GwCore* window = widget->frame();
        GwCore* save = window->child(kSaveButtonName);
        CB_SaveDevice(save != nullptr ? save : window, event, userData);
    }
    context->Modified = false;
    return 1;
}
