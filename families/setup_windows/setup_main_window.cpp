/*
 * Create and show callbacks of the setup main windows for families 3, 4 and 5. Each family has one
 * SetupMainFamilyState in a static array indexed from family 3. Create closes every window
 * carrying the family's previous setup context, retires that context, builds a new one from the
 * parameter editor's base, and sets the title and save button by the window's online mark. Show
 * clears the context's Modified flag and updates run mode and keypad button: families 3 and 5 also
 * read the run mode and fold to the compact layout, while family 4 shows its run-mode selection
 * and, offline, enables editor buttons only for readable files. The reset hook retires every
 * context and clears all states.
 */
#include "families/setup_windows/setup_main_window.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "app/main/editor_context.h"
#include "app/main/main_object.h"
#include "app/main/window_call_context.h"
#include "app/services/message_text.h"
#include "app/services/window_handler.h"
#include "devicewin/window_frame/device_window_frame.h"
#include "devicewin/window_frame/run_mode_window.h"
#include "families/setup_contexts/setup_context_factory.h"
#include "families/setup_windows/brand_callbacks.h"
#include "parameters/parabase/para_base.h"
#include "platform/base/format.h"
#include "platform/base/reset_hooks.h"
#include "platform/files/paths.h"
#include "toolkit/base/gw_path.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"

namespace {

// The families that have state; TheSetupMainState returns null outside this range.
constexpr int kFirstFamily = 3;
constexpr int kLastFamily = 5;

// Index 0 holds family 3, so there are three states in all.
std::array<SetupMainFamilyState, kLastFamily - kFirstFamily + 1>& States() {
    static std::array<SetupMainFamilyState, kLastFamily - kFirstFamily + 1> states;
    return states;
}

// Each context is retired before its state is cleared, as CreateSetupMain does for a replaced
// context.
const platform::ResetHook kResetSetupMainState([] {
    for (SetupMainFamilyState& state : States()) {
        RetireSetupContext(state.Context);
        state = SetupMainFamilyState{};
    }
});

// A side window that carries the context must not outlive it.
void CloseWindowsOf(WindowHandler& windows, DeviceSetupContext* context) {
    // Matching windows are collected first and closed only after the walk over the handler has
    // finished.
    std::vector<GwCore*> holders;
    for (GwCore* w = windows.First(); w != nullptr; w = windows.Next()) {
        if (CarriesSetupContext(w, context)) holders.push_back(w);
    }
    for (GwCore* w : holders) windows.Close(w);
}

// An empty format gives an empty title; a null text is filled in as "", so the format always gets
// one argument.
std::string FillTitle(const std::string& format, const char* text) {
    if (format.empty()) return "";
    return platform::FormatChecked(format, {std::string(text != nullptr ? text : "")}).text;
}

int CreateSetupMain(const WindowCallContext& call, int family, GwCore* window) {
    SetupMainFamilyState& state = *TheSetupMainState(family);
    // Online only when the window's user data is the text "online"; any other text, or non-text
    // user data, means offline.
    const bool online = window->user_data().is_text() && window->user_data().string() == kSetupOnlineUserData;
    // Without a base, the old context is still retired, and the window gets no new context, title
    // or labels.
    const std::shared_ptr<ParaBase> base = TheParameterEditorContext().Base.lock();
    if (state.Context != nullptr) {
        CloseWindowsOf(call.Windows(), state.Context.get());
        // A callback of a window of the old context that still runs holds it
        // and sees it retired.
        RetireSetupContext(state.Context);
    }
    if (base == nullptr) return 1;
    state.Context = CreateSetupContextForFamily(family, window, *base, online);

    GwCore* first = window->first_control();
    // The window's first control carries the title format in its auxiliary text.
    const std::string format = first != nullptr ? first->aux_text() : std::string();
    GwCore* save = window->frame_child(kSaveButtonName);
    GwCore* offlineState = window->frame_child(kOfflineStateName);
    std::string title;
    if (online) {
        ProgramView* main = call.Program();
        // Online titles name the active device by its distinct label; without a main object the
        // format is filled with an empty text.
        title = FillTitle(format, main != nullptr ? main->GetDistinctDeviceLabel(main->GetActiveAddress()) : "");
        // Restores the label recorded by an earlier offline window; before any offline window, the
        // label stays as defined.
        if (save != nullptr && !state.SaveLabel.empty()) save->set_label(state.SaveLabel);
        if (offlineState != nullptr) offlineState->hide();
    } else {
        title = FillTitle(format, base->GetPath(kDFilePath));
        if (save != nullptr) {
            // The online label is recorded only while none is kept, so a later offline window
            // cannot replace it with the offline text.
            if (state.SaveLabel.empty()) state.SaveLabel = save->label();
            save->set_label(GetMessageString(kOfflineSaveLabelMessage, kMainMessagesSection).Text());
        }
        if (offlineState != nullptr) offlineState->show();
    }
    window->set_title(title);
    AttachSetupContext(window, state.Context.get());
    return 1;
}

// The keypad window ("<family>_Dravo", or its firmware-200 variant) is not
// among every installation's window definitions: without it the button
// would open nothing, so it is not offered, and its tip says why.
void OfferKeypadOnlyWithItsWindow(int family, GwCore* window) {
    GwCore* button = window->frame_child(kDravoButtonName);
    if (button == nullptr) return;
    const std::string n = std::to_string(family);
    // For family 4 the names tried are "4_Dravo" and "4_200_Dravo"; either one keeps the button
    // enabled.
    if (GwRcMgr::exists((n + "_Dravo").c_str()) || GwRcMgr::exists((n + "_200_Dravo").c_str())) return;
    button->disable();
    button->set_tip_text(kNoKeypadWindowTip);
}

void ShowDravoLabel(GwCore* window) {
    // Without a "Dravo" brand option the button keeps its defined label.
    const std::optional<std::string> label = BrandOption(kDravoKey);
    if (!label) return;
    if (GwCore* button = window->frame_child(kDravoButtonName)) button->set_label(*label);
}

void ApplyCompactLayout(SetupMainFamilyState& state, GwCore* window, const SetupView& context) {
    // Recorded once per family, from the first window shown, then reused by every later window and
    // context of that family.
    if (!state.RectsRecorded) {
        const GwCore* parts[4] = {window->frame_child(kContFuncName),
                                  window->first_control(),
                                  window->frame_child(kContValName),
                                  window->frame_child(kContSaveName)};
        // The full layout is the one the window is defined with: the window
        // list gives a window back the size it was closed at, folded as a rule,
        // and a layout recorded from that would fold it twice and never unfold.
        for (size_t i = 0; i < state.Rects.size(); ++i) {
            // A missing part leaves its rectangle as it was, which is zero before any recording.
            if (parts[i] != nullptr) state.Rects[i] = parts[i]->definition_rect();
        }
        state.RectsRecorded = true;
    }
    // Each context gets its own copy of the full layout, marked as recorded, before the window is
    // folded; it is then marked not expanded.
    context->Rects = state.Rects;
    context->LayoutRecorded = true;
    SetCompactLayout(window, state.Rects);
    context->Expanded = false;
}

// Families 3 and 5.
int ShowSetupMainCompact(WindowCallContext& call, int family, GwCore* window) {
    const SetupView context = call.Setup();
    if (context == nullptr) return 1;
    // Modified is cleared before the run-mode read, so it stays clear even when the read fails or
    // the device changed.
    context->Modified = false;
    WindowDevice device = call.Device();
    const DeviceResult<double> runMode = device.ReadDouble(context->RunModeParameter);
    if (runMode.Changed()) return 1;
    if (!runMode.Ok()) {
        (void)device.DeviceError(kRunModeReadError, window);
        return 1;
    }
    // The run mode is truncated toward zero; for example, 2.9 gives mode 2.
    OfferRunModeSetup(call, window, static_cast<int>(std::trunc(*runMode)));
    ShowDravoLabel(window);
    OfferKeypadOnlyWithItsWindow(family, window);
    // Reached only after a successful read; otherwise the window's layout is left untouched.
    ApplyCompactLayout(*TheSetupMainState(family), window, context);
    return 1;
}

bool CanRead(const std::string& path) {
    const std::optional<std::string> native = platform::FindExisting(path);
    // Readable means the path resolves to an existing native file that opens for reading.
    return native && platform::FileExists(*native) && std::ifstream(*native).good();
}

// Splits the path and joins it again with `extension` in place of its own.
std::string WithExtension(const char* path, const char* extension) {
    GwString drive, dir, name;
    GwSplitpath(path, &drive, &dir, &name, nullptr);
    return GwMakepath(drive.c_str(), dir.c_str(), name.c_str(), extension).c_str();
}

}  // namespace

SetupMainFamilyState* TheSetupMainState(int family) {
    // Maps families 3 to 5 onto indices 0 to 2; for example, family 4 gives index 1.
    if (family < kFirstFamily || family > kLastFamily) return nullptr;
    return &States()[static_cast<size_t>(family - kFirstFamily)];
}

// Each create and show callback passes its fixed family; a null widget does nothing.
int Create_CB_3_SetupMain(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (widget == nullptr) return 1;
    return CreateSetupMain(call, 3, widget);
}
int Create_CB_4_SetupMain(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (widget == nullptr) return 1;
    return CreateSetupMain(call, 4, widget);
}
int Create_CB_5_SetupMain(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (widget == nullptr) return 1;
    return CreateSetupMain(call, 5, widget);
}
int Show_CB_3_SetupMain(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (widget == nullptr) return 1;
    return ShowSetupMainCompact(call, 3, widget);
}
int Show_CB_5_SetupMain(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (widget == nullptr) return 1;
    return ShowSetupMainCompact(call, 5, widget);
}

// Family 4 has no compact layout; it shows its run-mode selection instead of reading the run mode
// here.
int Show_CB_4_SetupMain(WindowCallContext& call, GwCore* window, GwEvent*, GwUD) {
    if (window == nullptr) return 1;
    const SetupView context = call.Setup();
    if (context == nullptr) return 1;
    context->Modified = false;
    ShowRunModeSelection(call, window);
    OfferKeypadOnlyWithItsWindow(4, window);
    // The selection reads the drive: a changed world shows nothing more.
    WindowDevice device = call.Device();
    // Online windows, and windows without a device, keep the hand-mode and editor buttons as
    // defined.
    if (!device.Present() || device.IsOnline()) return 1;
    if (GwCore* hand = window->frame_child(kPositioningHandModeName)) hand->disable();
    const DeviceResult<std::string> stored =
        device.Access([](const ParaBase& base) { return std::string(base.GetPath(kDFilePath)); });
    if (stored.Changed()) return 1;
    // The pointer stays valid as long as `stored`, which outlasts both uses below.
    const char* path = stored.Value().c_str();
    GwCore* dataEditor = window->frame_child(kPosModDataEditorName);
    // Each editor button is sensitive only when its file beside the parameter file can be read:
    // "prg" for programs, "01d" for data.
    if (GwCore* programEditor = window->frame_child(kPosModProgramEditorName)) {
        programEditor->set_sensitive(CanRead(WithExtension(path, "prg")));
    }
    if (dataEditor == nullptr) return 1;
    dataEditor->set_sensitive(CanRead(WithExtension(path, "01d")));
    return 1;
}
