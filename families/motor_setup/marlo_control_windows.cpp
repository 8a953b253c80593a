/*
 * Opens the control window that matches the drive's present control type, closes those windows
 * when the type is changed, and shows or hides the leveling page of a tab book by the same type.
 * All three callbacks go by the value text of kControlTypeParameter; each returns 1 except
 * CB_ChangeCtrl, which passes on the change callback's result. A read that lets events run ends
 * the callback when the call's world changed meanwhile.
 */
#include "families/motor_setup/marlo_control_windows.h"

#include <string>

#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/device_error.h"
#include "app/services/message_box.h"
#include "app/services/window_handler.h"
#include "devicewin/services/device_window.h"
#include "devicewin/window_frame/change_callbacks.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"
#include "parameters/values/dstring.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/docking/gw_tab_book.h"

namespace {}  // namespace

int CB_CallCtrlWindow(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    const SetupView context = call.Setup();
    // The calling widget's user data must be a non-empty text, the window name's prefix; anything
    // else opens nothing.
    if (context == nullptr || !widget->user_data().is_text() || widget->user_data().string().empty()) return 1;
    WindowDevice device = call.Device();
    // The read lets events run: a window closed or a device changed
    // meanwhile opens nothing. A type the drive did not answer opens no
    // window named by a type read before.
    if (device.IsOnline()) {
        const DeviceResult<int> read =
            device.Exchange([](DeviceSession& session) { return session.ReadBusParameter(kControlTypeParameter); });
        if (read.Changed()) return 1;
        if (!read.Ok()) {
            static_cast<void>(device.DeviceError(kParaBaseErrorMessage, widget->frame()));
            return 1;
        }
    }
    const std::string prefix = widget->user_data().string();
    const DeviceResult<GwCore*> loaded = device.Exchange([&](DeviceSession& session) {
        // For example, prefix "3_Ctrl_" and a stored text "VFC" give "3_Ctrl_VFC".
        const std::string name = prefix + session.LookUp().FormatStoredValue(kControlTypeParameter, 0, false);
        return LoadDeviceWindowForVersion(widget->frame(), name, &session.LookUp());
    });
    if (loaded.Changed() || *loaded == nullptr) return 1;
    GwCore* window = *loaded;
    WindowHandler& windows = call.Windows();
    // An open window of that name that is not the one just loaded is closed, so only one of that
    // name stays listed.
    if (GwCore* listed = windows.FindByName(window->name().c_str()); listed != nullptr && listed != window) {
        windows.Close(listed);
    }
    context.AttachTo(window);
    window->set_modality(1);
    window->set_close_mode(2);
    windows.Add(window, device.IsOnline() ? 1 : 0);
    window->show();
    return 1;
}

int CB_ChangeCtrl(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    WindowHandler& windows = call.Windows();
    // Every control window is closed by name before the change, so none named after the former
    // type stays open.
    for (const char* name : kControlWindowNames) windows.CloseByName(name);
    return CB_DvFctParaChange(call, widget, event, userData);
}

int CB3_200_ShowLeveling(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    auto* book = dynamic_cast<GwTabBook*>(widget);
    if (call.Setup() == nullptr || book == nullptr) return 1;
    WindowDevice device = call.Device();
    dstring text;
    const DeviceResult<int> read = device.ReadString(kControlTypeParameter, text);
    // The read lets events run: a changed world leaves the book alone.
    if (read.Changed()) return 1;
    if (!read.Ok()) {
        static_cast<void>(device.DeviceError(kParaBaseErrorMessage, widget->frame()));
        return 1;
    }
    GwCore* page = book->child(kLevelingPageName);
    if (page == nullptr) return 1;
    // Any type text other than "FOR", an empty one included, keeps the page.
    const bool belongs = std::string(text.Text()) != kControlWithoutLeveling;
    // The page set and the active page change only when the page is not already in the wanted
    // state.
    if (belongs == book->is_page_included(page)) return 1;
    book->include_page(page, belongs);
    book->activate_first_page();
    return 1;
}
