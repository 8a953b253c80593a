/*
 * Handles the run-mode part of a setup window: reading the drive's run-mode parameter, offering
 * the setup page for that mode, opening the run-mode window, and installing a new run mode picked
 * from the application list. Reads and writes go through the call's WindowDevice. Each
 * DeviceResult is checked for Changed first, and a changed world ends the callback without a
 * message. CB_InstallRunMode ties the parts together: after two questions and the write, it waits
 * for the mode with AwaitRunMode and saves. It then refreshes the setup window through
 * ShowRunModeSelection and CB_DvFctShowStandard.
 */
#include "devicewin/window_frame/run_mode_window.h"

#include <cmath>
#include <memory>
#include <string>

#include <optional>

#include "app/main/level_gates.h"
#include "app/main/main_object.h"
#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/mainwindow/main_window_display.h"
#include "app/notes/risk_note.h"
#include "app/services/activity_message.h"
#include "app/services/device_error.h"
#include "app/services/message_box.h"
#include "app/services/message_text.h"
#include "app/services/program_flags.h"
#include "app/services/services_hooks.h"
#include "app/services/window_handler.h"
#include "devicewin/services/device_control_windows.h"
#include "devicewin/services/device_window.h"
#include "devicewin/window_frame/device_save.h"
#include "devicewin/window_frame/device_window_frame.h"
#include "families/drive_runs/run_mode_change.h"
#include "families/setup_contexts/setup_context.h"
#include "platform/base/format.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"

namespace {

// Truncates toward zero: 3.9 gives 3 and -3.9 gives -3.
int Truncated(double value) { return static_cast<int>(std::trunc(value)); }

// The setup window of the context while it lives; else the window the caller
// sits in.
GwCore* SetupWindow(const SetupView& context, GwCore* caller) {
    GwCore* window = context->Window;
    // The context's window is used only while the resource manager still counts it a valid child.
    if (window != nullptr && GwRcMgr::is_valid_child(window)) return window;
    return caller->frame();
}

// Loads the run-mode window, closing a listed one of the same name first.
GwCore* FreshRunModeWindow(WindowCallContext& call, GwCore* parent, const std::string& name, const ParaBase* base) {
    // This first load serves only to learn the window's name and whether the handler lists it.
    GwCore* window = LoadDeviceWindowForVersion(parent, name, base);
    if (window == nullptr) return nullptr;
    WindowHandler& windows = call.Windows();
    // An unlisted load with no listed namesake is returned at once. Otherwise the unlisted copy is
    // destroyed and its namesake closed, or the listed load itself is closed, and a second load
    // gives a new window.
    if (windows.IndexOf(window) < 0) {
        GwCore* listed = windows.FindByName(window->name().c_str());
        if (listed == nullptr) return window;
        window->destroy();
        windows.Close(listed);
    } else {
        windows.Close(window);
    }
    return LoadDeviceWindowForVersion(parent, name, base);
}

// The family of a setup window is the leading number of its name.
bool SetupPageInstalled(const GwCore* window, int page, const ParaBase* base) {
    const std::string& name = window->name();
    const size_t cut = name.find('_');
    // Page 0, a name starting with '_', or a name without '_' has no setup page; otherwise a name
    // "12_Main" with page 3 gives the stem "12_Setup_3".
    if (page == 0 || cut == 0 || cut == std::string::npos) return false;
    const std::string stem = name.substr(0, cut + 1) + "Setup_" + std::to_string(page);
    // Any variant of the stem for this base that exists as a resource counts as installed.
    for (const std::string& candidate : DeviceWindowCandidates(stem, base)) {
        if (GwRcMgr::exists(candidate.c_str())) return true;
    }
    return false;
}

std::string InstallQuestion(const std::string& entry) {
    // The entry text is the format's only argument.
    const dstring format = GetMessageString(kInstallQuestion, kMainMessagesSection);
    return platform::FormatChecked(format.Text(), {platform::FormatArg(entry)}).text;
}

}  // namespace

void ShowRunModeSelection(WindowCallContext& call, GwCore* window) {
    const SetupView context = call.Setup();
    if (window == nullptr || context == nullptr) return;
    // The open device windows are closed before the run mode is read.
    call.Windows().CloseDeviceWindows();
    WindowDevice device = call.Device();
    const DeviceResult<double> value = device.ReadDouble(context->RunModeParameter);
    if (value.Changed()) return;
    // A failed read shows the device error over the window's frame and changes nothing.
    if (!value.Ok()) {
        (void)device.DeviceError(kParaBaseErrorMessage, window->frame());
        return;
    }
    OfferRunModeSetup(call, window, Truncated(*value));
    if (GwCore* hand = window->frame()->child(kPositioningHandModeName)) {
        // The hand-mode child is shown only for run modes in the positioning range, both ends
        // included.
        const bool positioning = *value >= kFirstPositioningRunMode && *value <= kLastPositioningRunMode;
        positioning ? hand->show() : hand->hide();
    }
}

void ShowRunModeSelection(GwCore* window, const SetupView& expected) {
    WindowCallContext call(window);
    // Nothing is shown unless the window's own call context still holds the expected setup
    // context.
    if (!(call.Setup() == expected)) return;
    ShowRunModeSelection(call, window);
}

void OfferRunModeSetup(WindowCallContext& call, GwCore* window, int runMode) {
    GwCore* frame = window != nullptr ? window->frame() : nullptr;
    GwCore* setup = frame != nullptr ? frame->child(kSetupControlName) : nullptr;
    const SetupView context = call.Setup();
    if (setup == nullptr || context == nullptr) return;
    // With page 0, installed is false and the tip stays empty, so the setup button is merely made
    // insensitive.
    const int page = context->SetupPageOf(runMode);
    // Without its window the button would open nothing.
    const DeviceResult<bool> installed = call.Device().Exchange(
        [&](DeviceSession& session) { return SetupPageInstalled(frame, page, &session.LookUp()); });
    if (installed.Changed()) return;
    setup->set_sensitive(*installed);
    // The tip names the missing window only when a page exists but none of its variants does.
    setup->set_tip_text(page != 0 && !*installed ? kNoSetupPageWindowTip : "");
}

int CB_CallRunMode(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD userData) {
    const SetupView context = call.Setup();
    if (context == nullptr) return 1;
    WindowDevice device = call.Device();
    const DeviceResult<double> value = device.ReadDouble(context->RunModeParameter);
    if (value.Changed()) return 1;
    if (!value.Ok()) {
        (void)device.DeviceError(kParaBaseErrorMessage, widget->frame());
        return 1;
    }
    // The window name is the user data followed by the page, so "Run_" and page 2 give "Run_2".
    const std::string name = userData.string() + std::to_string(context->SetupPageOf(Truncated(*value)));
    const DeviceResult<GwCore*> made = device.Exchange([&](DeviceSession& session) {
        GwCore* window = FreshRunModeWindow(call, widget->frame(), name, &session.LookUp());
        // The title is the run-mode parameter's value as text, taken in the same session as the
        // load.
        if (window != nullptr) window->set_title(session.LookUp().GetDispatchedValueText(context->RunModeParameter, 0));
        return window;
    });
    GwCore* window = made.Changed() ? nullptr : *made;
    if (window == nullptr) return 1;
    context.AttachTo(window);
    window->set_modality(kDeviceWindowModality);
    window->set_close_mode(kDeviceWindowCloseMode);
    // The window is listed with the online state read at the start of the callback.
    call.Windows().Add(window, device.IsOnline() ? 1 : 0);
    window->show();
    return 1;
}

// The user's answer lets events run: a window closed, a setup window made
// again, the devices uncoupled or another device made active meanwhile end
// the installation before anything is written. Later the callback closes the
// device windows itself, so its drive waits ask only after the setup context
// and the device.
int CB_InstallRunMode(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    // The run-mode wait and the setup window shown afterwards work on the
    // same setup context, which the call holds.
    const SetupView context = call.Setup();
    ProgramView* main = call.Program();
    if (context == nullptr || main == nullptr) return 1;
    GwCore* frame = widget->frame();
    // The level check comes before any read or question.
    if (RefusedForLevel("CB_InstallRunMode", frame)) return 1;
    WindowDevice device = call.Device();
    const bool online = device.IsOnline();
    if (online) {
        const DeviceResult<bool> running = device.StatusWordBit();
        if (running.Changed()) return 1;
        // A true status word bit ends the callback with an info message and no change.
        if (running.Value()) {
            (void)device.Exchange([&](DeviceSession& session) {
                return ShowInfoMessageFor(kDeviceRunningInfo, &session.LookUp(), frame);
            });
            return 1;
        }
    }
    auto* list = dynamic_cast<GwCombo*>(frame->child(context->ApplicationListName));
    if (list == nullptr) return 1;
    const DeviceResult<double> minimum = device.Exchange([](DeviceSession& session) {
        double value = 0.0;
        session.LookUp().GetMinimumAsDouble(kRunModeSelectParameter, &value);
        return value;
    });
    if (minimum.Changed()) return 1;
    const int selected = list->first_selected();
    // The target is the select parameter's minimum plus the selected row: a minimum of 1 and row 2
    // give mode 3. No selection (-1) or a target of 0 ends the callback without asking.
    const int target = Truncated(*minimum) + selected;
    if (selected < 0 || target == 0) return 1;
    const std::string entry = list->item_text(selected);
    Answer install = call.Question([&] { return ShowQuestionText(InstallQuestion(entry).c_str(), frame); });
    // The risk note is asked only after a yes, and a changed world in either question ends the
    // callback at once.
    if (install == Answer::kYes) install = call.Question([&] { return ShowRiskNoteAdjustmentChanged(frame); });
    if (install == Answer::kChanged) return 1;
    // Any answer other than yes redraws the window from the device and returns 0.
    if (install != Answer::kYes) {
        CB_DvFctShowStandard(call, widget, event, userData);
        return 0;
    }
    // Held so that the nullptr checks after the wait can tell whether the calling widget still
    // exists.
    const GwRef<> caller(widget);
    const DeviceResult<int> written = device.Exchange([&](DeviceSession& session) {
        // Online the value is written to the drive; offline it is only set in the base.
        return online ? session.WriteValueDouble(kRunModeSelectParameter, target)
                      : session.SetValueDouble(kRunModeSelectParameter, target);
    });
    if (written.Changed()) return 1;
    if (!written.Ok()) {
        (void)device.DeviceError(kParaBaseErrorMessage, call.GetMainWindow());
        return 1;
    }
    BusTransferGuard transfer;
    if (online) {
        // The run-mode change this write brings about is announced to the main object before the
        // windows close.
        main->IgnoreNextRunModeChange();
        if (device.Exchange([](DeviceSession& session) { CloseDeviceControlWindows(&session.LookUp()); }).Changed())
            return 1;
        call.Windows().CloseDeviceWindows();
    }
    ActivMessage activity(kInstallingActivity);
    // The install closed the device windows, this one among them: from here
    // on the setup context and the device count, not the window.
    WindowDevice installing = call.DeviceBeyondWindow();
    // Only kYes stores the mode, saves through the caller and clears Modified; kNo shows the error
    // text, and a failed write or a changed world returns at once.
    switch (AwaitRunMode(installing, target, call.GetMainWindow())) {
        case RunModeReached::kWriteFailed:
        case RunModeReached::kWorldChanged:
            return 1;
        case RunModeReached::kYes:
            main->SetStoredRunMode(static_cast<uint16_t>(target));
            if (caller == nullptr) return 1;
            SaveDeviceData(caller.get());
            context->Modified = false;
            break;
        case RunModeReached::kNo:
            // Said, so a failed installation does not look like a finished one.
            ShowErrorText(platform::Format(kRunModeNotReachedFormat, entry).c_str(), call.GetMainWindow());
            break;
    }
    // The refresh needs both the calling widget and the installing device to still be present.
    if (caller == nullptr || !installing.Present()) return 1;
    GwCore* setup = SetupWindow(context, caller.get());
    // The caller's window is hidden first; the setup window is then refreshed in its own context.
    caller->frame()->hide();
    // The setup window's own world from here on (the caller's window may be
    // among the device windows closed above).
    ShowRunModeSelection(setup, context);
    WithCallContext<CB_DvFctShowStandard>(setup, event, userData);
    UpdateActiveDeviceDisplay();
    return 0;
}
