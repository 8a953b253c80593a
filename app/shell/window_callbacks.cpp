/*
 * Implements the callbacks that open the program's tool windows: the parameter editor, the setup
 * main window, the bus monitor, the debug watch, the digital scope, the position table editors and
 * the information and user windows. It also builds the window menu and reopens windows after
 * autostart or a device search. Most openers first ask RefusedForLevel, then load a window through
 * OpenDeviceWindow or GwRcMgr::load and hand it to ListAndShow. ListAndShow registers the window
 * with the window handler, which the window menu and the reopeners read back. WindowCallbackState
 * holds the last position table path and the window menu items across calls and is emptied by the
 * reset hook. InstallAutostartWindowsReopener must run before either reopener can be called.
 */
#include "app/shell/window_callbacks.h"

#include <memory>
#include <string>
#include <vector>

#include "app/main/editor_context.h"
#include "app/main/level_gates.h"
#include "app/main/main_access.h"
#include "app/main/window_call_context.h"
#include "app/mainwindow/device_menus.h"
#include "app/mainwindow/main_window.h"
#include "app/mainwindow/main_window_display.h"
#include "app/services/app_files.h"
#include "app/services/message_box.h"
#include "app/services/message_text.h"
#include "app/services/services_hooks.h"
#include "app/services/user_level.h"
#include "app/services/window_handler.h"
#include "app/shell/callback_frame.h"
#include "app/shell/parameter_file_offline.h"
#include "bus/base/basic_bus.h"
#include "bus/base/device_parameters.h"
#include "devicewin/services/device_window.h"
#include "families/setup_contexts/setup_context.h"
#include "families/setup_windows/ruvex_side_windows.h"
#include "parameters/parabase/para_base.h"
#include "paratools/editor/postab_editor.h"
#include "platform/base/format.h"
#include "platform/base/reset_hooks.h"
#include "scope/recorder/scope_parameters.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_cursor.h"
#include "toolkit/core/gw_file_selector.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_types.h"
#include "toolkit/menus/gw_menu_item.h"
#include "toolkit/profile/gw_profile.h"

namespace {

// Message number shown when a chosen position table file's device kind is not kPosTabDeviceKind.
constexpr int kErrorNotPosTabDevice = 68;
// The value GetDeviceKind must return for a file to open in the position table editor.
constexpr int kPosTabDeviceKind = 4;
// The frame_state value that RaiseListedWindow treats as minimised.
constexpr int kFrameMinimised = 2;
// Appended to the family number to name a setup main window; a family of 3 gives "3_SetupMain".
constexpr char kSetupMainSuffix[] = "_SetupMain";
constexpr char kUserDataOnline[] = "online";
constexpr char kUserDataOffline[] = "offline";
// Matches any three-character extension that ends in D.
constexpr char kParaFileFilter[] = "*.??D";
// The two %s are filled with the profile labels for parameter base files and all files, giving
// label|glob|label|glob| pairs.
constexpr char kPosTabFilterFormat[] = "%s|*.00D|%s|*|";
// The main menu's position tables of the active device, a writing act.
constexpr char kPosTabEditorAct[] = "CallPosTabEditor";
constexpr char kAutostartKey[] = "autostart";
constexpr char kWindowItemPrefix[] = "M_";
constexpr char kCloseAllItem[] = "M_CloseAll";

// State shared by the callbacks across calls; it lives for the whole program.
struct WindowCallbackState {
    // The full path last chosen for a position table file, which is fed back as the selector's
    // starting directory.
    std::string LastPosTabPath;
    // The window menu items created by the last CB_SetWindowList, destroyed when the menu is next
    // rebuilt.
    std::vector<GwRef<>> WindowItems;
};

// Function-local static, so the state is built on first use.
WindowCallbackState& TheWindowCallbackState() {
    static WindowCallbackState state;
    return state;
}

// Replaces the state with an empty path and an empty item list.
platform::ResetHook WindowCallbacksResetHook([] { TheWindowCallbackState() = {}; });

// Setup windows are per family: the thousands of the type number, the small
// families 1 and 2 sharing family 5's.
int SetupFamily(ParaBase& base) {
    // If the read fails, type stays 0 and the family is 0.
    uint16_t type = 0;
    base.GetValueU16(kDeviceCodeParameter, &type);
    const int family = type / kDeviceClassDivisor;
    // A family of 1 gives 5, and a family of 3 stays 3.
    return family == 1 || family == 2 ? 5 : family;
}

// A missing profile text becomes an empty string, so a null pointer never reaches the std::string
// constructor.
std::string LabelText(const char* section, const char* key) {
    const char* text = GetProfileText(section, key);
    return text != nullptr ? text : "";
}

// A null widget is ignored, so a menu without the item is not an error.
void Enable(GwCore* widget, bool on) {
    if (widget != nullptr) on ? widget->enable() : widget->disable();
}

// Lists the window and shows it; the list closes it through `close` when
// one is given.
void ListAndShow(GwCore* window, bool online, WindowCallback close = nullptr) {
    // The handler's flag is 1 for windows tied to the online device and 0 otherwise; close may
    // stay null.
    TheWindowHandler().Add(window, online ? 1 : 0, close);
    const GwRef<> shown(window);
    window->show();
    // Its buttons of gated acts follow the level from the start.
    ApplyLevelGates(shown);
}

// Whether the main profile marks the window of section `section` for
// reopening.
bool MarkedForAutostart(const char* section) {
    // A missing profile, a missing section or a section that cannot be selected all count as
    // unmarked, and so does a missing key, because of the default 0.
    GwProfile* profile = MainProfile();
    return profile != nullptr && profile->section_exists(section) && profile->select_section(section) &&
           profile->read_int(kAutostartKey, 0) != 0;
}

// A missing entry counts as disabled.
bool MainEntryEnabled(const char* name) {
    GwCore* entry = MainChild(name);
    return entry != nullptr && entry->is_enabled();
}

// Chosen item of the window menu: raises its window, restored first when it
// was minimised.
int RaiseListedWindow(GwCore* window) {
    // A window closed after the menu was built is no longer listed and is ignored; the result is 1
    // in every case.
    if (window == nullptr || TheWindowHandler().IndexOf(window) < 0) return 1;
    if (window->frame_state() == kFrameMinimised) window->restore();
    window->raise();
    TheWindowHandler().Activate(window);
    return 1;
}

// The items of the previous build are destroyed before the list is cleared.
void DestroyWindowItems() {
    for (GwCore* item : TheWindowCallbackState().WindowItems) {
        if (item != nullptr) item->destroy();
    }
    TheWindowCallbackState().WindowItems.clear();
}

// The active device's base, held while the caller runs; null without one.
std::shared_ptr<ParaBase> ActiveBaseRef() {
    // Without Main there is no active base, so the result is null.
    Main* main = GetMain();
    return main != nullptr ? main->ActiveParaBaseRef() : nullptr;
}

// "offline" copies the active base into the program's own; false (after
// info 6) without an active device.
bool PrepareOfflineCopy() {
    // Holding the shared_ptr keeps the active base alive during the copy.
    const std::shared_ptr<ParaBase> active = ActiveBaseRef();
    Main* main = GetMain();
    if (active == nullptr || main == nullptr) {
        ShowInfoMessage(kNoParaBaseMessage);
        return false;
    }
    // The offline editor then works on Main's own base, not on the device's.
    main->OwnParaBase().CopyBase(*active);
    return true;
}

}  // namespace

// Stores the active base, null included, in the editor context before anything else. With no
// device it shows the info box and returns null. Otherwise it closes any listed window of that
// name, so a fresh window replaces it. A failed load resets the cursor to the arrow and shows an
// error; a loaded window is returned unlisted with the wait cursor set, and the caller must list
// and show it.
GwCore* OpenDeviceWindow(const char* name) {
    const std::shared_ptr<ParaBase> active = ActiveBaseRef();
    TheParameterEditorContext().Base = active;
    if (active == nullptr) {
        ShowInfoMessage(kNoParaBaseMessage);
        return nullptr;
    }
    TheWindowHandler().CloseByName(name);
    GwCore* window = GwRcMgr::load(GetMainWindow(), name, 1);
    if (window == nullptr) {
        GwCore::set_global_cursor(GwCURSOR_ARROW);
        ShowErrorMessage(kWindowMissingMessage);
        return nullptr;
    }
    GwCore::set_global_cursor(GwCURSOR_WAIT);
    return window;
}

// The user data must be "online" or "offline"; any other value opens nothing. The level check runs
// before the offline copy, so a refused call copies nothing. Every path returns 1.
int CB_CallParameterEditor(GwCore* widget, GwEvent*, GwUD userData) {
    const std::string mode = userData.string();
    if (RefusedForLevel("CB_CallParameterEditor", FrameOrMainWindow(widget), mode.c_str())) return 1;
    if (mode == kUserDataOnline) {
        TheParameterEditorContext().Mode = kEditorModeOnline;
    } else if (mode == kUserDataOffline) {
        if (!PrepareOfflineCopy()) return 1;
        TheParameterEditorContext().Mode = kEditorModeOffline;
    } else {
        return 1;
    }
    GwCore* editor = OpenDeviceWindow(kParameterEditorWindow);
    if (editor == nullptr) return 1;
    editor->set_title(TitleUpToBracket(editor->title()));
    // Recording the mode on the window lets a search reopen it in the same mode through its
    // UserData.
    editor->set_user_data(GwUD(mode));
    editor->set_document_option(1);
    ListAndShow(editor, true);
    return 1;
}

// Opens the setup main window of the active device's family, for example "3_SetupMain" for family
// 3. A window that is already listed is only activated. If the family has no setup window for this
// version, the online parameter editor opens instead. Returns 0 when there is no device or the
// editor cannot load, and 1 otherwise.
int OpenSetupMainOnline() {
    const std::shared_ptr<ParaBase> active = ActiveBaseRef();
    if (active == nullptr) {
        ShowInfoMessage(kNoParaBaseMessage);
        return 0;
    }
    const std::string name = std::to_string(SetupFamily(*active)) + kSetupMainSuffix;
    if (GwCore* setup = LoadDeviceWindowForVersion(GetMainWindow(), name, active.get())) {
        if (TheWindowHandler().IndexOf(setup) >= 0) {
            TheWindowHandler().Activate(setup);
            return 1;
        }
        TheParameterEditorContext().Base = GetMain()->ActiveParaBaseRef();
        setup->set_user_data(GwUD(kUserDataOnline));
        setup->set_document_option(1);
        ListAndShow(setup, true);
        return 1;
    }
    // This is the fallback path, taken when no setup window loaded for the device.
    TheWindowHandler().CloseByName(kParameterEditorWindow);
    GwCore* editor = OpenDeviceWindow(kParameterEditorWindow);
    if (editor == nullptr) return 0;
    editor->set_title(TitleUpToBracket(editor->title()));
    editor->set_document_option(1);
    editor->set_user_data(GwUD(kUserDataOnline));
    TheParameterEditorContext().Mode = kEditorModeOnline;
    ListAndShow(editor, true);
    return 1;
}

// The opener's result is dropped, so the callback always reports 1.
int CB_Call_RunModeEditor(GwCore*, GwEvent*, GwUD) {
    OpenSetupMainOnline();
    return 1;
}

// Starts in the last parameter file directory, or in the user data directory if none is stored.
// Any non-empty user data passes true to OpenParameterFileOffline.
int CB_OpenParameterFile(GwCore* widget, GwEvent*, GwUD userData) {
    GwFileSelector chooser(widget != nullptr ? widget->frame() : GetMainWindow(), "ParameterFile");
    chooser.set_title(LabelText(kTitlesSection, "ChooseParaBaseFile"));
    chooser.set_filter(kParaFileFilter);
    chooser.set_mode(GwFILESELECTOR_OPEN);
    const std::string& last = LastParameterFileDirectory();
    chooser.set_directory(last.empty() ? GetUserDataDir() : last);
    // A cancelled selector or an empty selection opens nothing.
    if (!chooser.go() || chooser.selection().empty()) return 1;
    OpenParameterFileOffline(chooser.selection().c_str(), !userData.string().empty());
    return 1;
}

// Needs an active bus. An already listed monitor is left as it is, neither raised nor reloaded,
// and the monitor is listed as not online.
int CB_CallSioMonitor(GwCore*, GwEvent*, GwUD) {
    ProgramView* main = Program();
    if (main == nullptr || main->GetActiveBus() == nullptr) return 1;
    if (TheWindowHandler().FindByName(kBusMonitorWindow) != nullptr) return 1;
    GwCore* monitor = GwRcMgr::load(GetMainWindow(), kBusMonitorWindow, 1);
    if (monitor == nullptr) {
        ShowErrorMessage(kWindowMissingMessage);
        return 1;
    }
    GwCore::set_global_cursor(GwCURSOR_WAIT);
    ListAndShow(monitor, false);
    return 1;
}

// An already listed watch window is left alone. A new one is listed as online only while an online
// device is present. Returns 0 when loading failed.
int CB_CallDebugWatch(GwCore* widget, GwEvent*, GwUD) {
    if (RefusedForLevel("CB_CallDebugWatch", FrameOrMainWindow(widget))) return 1;
    if (TheWindowHandler().FindByName(kDebugWatchWindow) != nullptr) return 1;
    GwCore* watch = OpenDeviceWindow(kDebugWatchWindow);
    if (watch == nullptr) return 0;
    ListAndShow(watch, Main::OnlineDevicePresent());
    return 1;
}

// Unlike the debug watch, a listed scope is activated rather than left as it is.
int CB_CallDigitalScope(GwCore* widget, GwEvent*, GwUD) {
    if (RefusedForLevel("CB_CallDigitalScope", FrameOrMainWindow(widget))) return 1;
    if (GwCore* scope = TheWindowHandler().FindByName(kDigitalScopeWindow)) {
        TheWindowHandler().Activate(scope);
        return 1;
    }
    GwCore* scope = OpenDeviceWindow(kDigitalScopeWindow);
    if (scope == nullptr) return 0;
    ListAndShow(scope, Main::OnlineDevicePresent());
    return 1;
}

// Only a listed online editor is kept. An offline one, such as a file editor, is closed by
// OpenDeviceWindow and replaced.
int OpenPosTabEditor() {
    GwCore* listed = TheWindowHandler().FindByName(kPosTabEditorWindow);
    if (listed != nullptr && TheWindowHandler().IsOnlineWindow(listed)) return 1;
    GwCore* editor = OpenDeviceWindow(kPosTabEditorWindow);
    if (editor == nullptr) return 0;
    editor->set_title(TitleUpToBracket(editor->title()));
    editor->set_document_option(1);
    // Closed by the list (another level, another device) as by the user.
    ListAndShow(editor, Main::OnlineDevicePresent(), ClosePosTabEditorAsTheUser);
    return 1;
}

int CallPosTabEditor(GwCore* widget, GwEvent*, GwUD) {
    if (RefusedForLevel(kPosTabEditorAct, FrameOrMainWindow(widget))) return 1;
    OpenPosTabEditor();
    return 1;
}

// "Editor [a]" with path p gives "Editor [p]", because the space before the bracket is dropped. A
// title without a bracket keeps its full text and gains " [p]". A title that starts with a bracket
// gives just " [p]".
std::string TitleForFile(const std::string& title, const std::string& path) {
    const size_t bracket = title.find('[');
    std::string head = title.substr(0, bracket);
    if (bracket != std::string::npos && !head.empty()) head.pop_back();
    return head + " [" + path + "]";
}

// Called from a setup window through its call context. Without a setup, after a level refusal or
// with no device present, it does nothing. For an online device it acts as the main menu entry
// does. For an offline device it takes the path of the device's "01d" file and opens a modal
// editor on that file, parented to the calling widget.
int CB_4_CallPosTabFileEditor(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (call.Setup() == nullptr || RefusedForLevel("CB_4_CallPosTabFileEditor", call.Window())) return 1;
    WindowDevice device = call.Device();
    if (!device.Present()) return 1;
    if (device.IsOnline()) return CallPosTabEditor(widget, event, userData);
    const DeviceResult<std::string> file =
        device.Exchange([](DeviceSession& session) { return FileSetPathOf(session.LookUp(), "01d"); });
    // If the exchange reports Changed, no editor opens.
    if (file.Changed()) return 1;
    const std::string& path = *file;
    TheWindowHandler().CloseByName(kPosTabEditorWindow);
    GwCore* editor = GwRcMgr::load(widget, kPosTabEditorWindow, 1);
    if (editor == nullptr) {
        GwCore::set_global_cursor(GwCURSOR_ARROW);
        ShowErrorMessage(kWindowMissingMessage);
        return 1;
    }
    GwWaitObject wait;
    editor->set_user_data(GwUD(path));
    editor->set_modality(1);
    editor->set_title(TitleForFile(editor->title(), path));
    ListAndShow(editor, false, ClosePosTabEditorAsTheUser);
    return 1;
}

// On the first call the selector starts in the user data directory. After that it starts from the
// full path chosen last time. Cancelling returns 0, unlike the other early exits, which return 1.
int CB_CallPosTabFileEditor(GwCore* widget, GwEvent*, GwUD) {
    const std::string files = LabelText(kTitlesSection, "ParaBaseFiles");
    const std::string all = LabelText(kTitlesSection, "AllFiles");
    if (TheWindowCallbackState().LastPosTabPath.empty()) TheWindowCallbackState().LastPosTabPath = GetUserDataDir();
    GwFileSelector chooser(widget != nullptr ? widget->frame() : GetMainWindow(), "PosTabFile");
    chooser.set_title(LabelText(kTitlesSection, "ChooseParaBaseFile"));
    chooser.set_filter(platform::Format(kPosTabFilterFormat, files, all));
    chooser.set_mode(GwFILESELECTOR_OPEN);
    chooser.set_directory(TheWindowCallbackState().LastPosTabPath);
    if (!chooser.go() || chooser.selection().empty()) return 0;
    const std::string path = chooser.selection();
    TheWindowCallbackState().LastPosTabPath = path;

    // The local base is read only to check the file. The editor receives just the path, through
    // its user data.
    ParaBase file;
    file.InitFile(path.c_str());
    if (file.ReadFileBase() != 0) {
        ShowErrorMessageFor(kParaBaseErrorMessage, &file);
        return 1;
    }
    // A file that reads correctly but describes another kind of device is refused with its own
    // message.
    if (file.GetDeviceKind() != kPosTabDeviceKind) {
        ShowErrorMessage(kErrorNotPosTabDevice);
        return 1;
    }
    TheWindowHandler().CloseByName(kPosTabEditorWindow);
    GwCore* editor = GwRcMgr::load(GetMainWindow(), kPosTabEditorWindow, 1);
    if (editor == nullptr) {
        ShowErrorMessage(kWindowMissingMessage);
        return 1;
    }
    editor->set_user_data(GwUD(path));
    editor->set_document_option(1);
    editor->set_title(TitleUpToBracket(editor->title()) + " [" + path + "]");
    ListAndShow(editor, false, ClosePosTabEditorAsTheUser);
    return 1;
}

// The information window is shown without being listed, so it never appears in the window menu or
// in a close-all.
int CB_ShowProgramInfo(GwCore*, GwEvent*, GwUD) {
    GwCore* info = GwRcMgr::load(GetMainWindow(), kInformationWindow, 1);
    if (info == nullptr) {
        ShowErrorMessage(kWindowMissingMessage);
        return 1;
    }
    info->show();
    return 1;
}

// Fills the Title and Version children of the calling frame from the MainWindow profile section. A
// missing child, or a missing or empty text, leaves that child unchanged.
int CB_ShowInformationWindow(GwCore* widget, GwEvent*, GwUD) {
    GwCore* frame = widget != nullptr ? widget->frame() : nullptr;
    if (frame == nullptr) return 1;
    for (const char* key : {"Title", "Version"}) {
        GwCore* child = frame->child(key);
        const char* text = GetProfileText("MainWindow", key);
        if (child != nullptr && text != nullptr && text[0] != '\0') child->set_text(text);
    }
    return 1;
}

// The user window is parented to the caller's frame, or to the main window when there is none. It
// is not listed, and the callback returns 0 when it fails to load.
int CB_IdentUser(GwCore* widget, GwEvent*, GwUD) {
    GwCore* parent = widget != nullptr && widget->frame() != nullptr ? widget->frame() : GetMainWindow();
    GwCore* ident = GwRcMgr::load(parent, kIdentUserWindow, 1);
    if (ident == nullptr) return 0;
    ident->show();
    return 1;
}

int CB_ShowExtras(GwCore* widget, GwEvent*, GwUD) {
    if (widget == nullptr) return 1;
    // The extras entries are applied first and the main window's level rules after them.
    ApplyExtrasEntries(widget);
    ApplyMainWindowLevels();
    return 1;
}

// Rebuilds the window menu on each call. The old items are destroyed, and the listed windows are
// collected through the handler's First/Next walk. Close All is enabled only when a window is
// listed. Each window gets an item named "M_" plus its name, showing its title when that is not
// empty.
int CB_SetWindowList(GwCore* widget, GwEvent*, GwUD) {
    DestroyWindowItems();
    GwCore* menu = widget != nullptr ? widget : MainChild("M_Window");
    if (menu == nullptr) return 1;
    GwCore* closeAll = menu->child(kCloseAllItem);
    WindowHandler& list = TheWindowHandler();
    std::vector<GwCore*> windows;
    for (GwCore* window = list.First(); window != nullptr; window = list.Next()) windows.push_back(window);
    if (windows.empty()) {
        Enable(closeAll, false);
        return 1;
    }
    Enable(closeAll, true);
    for (GwCore* window : windows) {
        auto* item = new GwMenuItem(kWindowItemPrefix + window->name(), menu);
        if (!window->title().empty()) item->set_text(window->title());
        // The item keeps a GwRef to its window, and RaiseListedWindow checks that the window is
        // still listed before raising it.
        item->bind(GwCB_ACTIVATE, [listed = GwRef<>(window)](GwCore*, GwEvent*) { return RaiseListedWindow(listed); });

        item->show();
        TheWindowCallbackState().WindowItems.push_back(item);
    }
    return 1;
}

int CB_CloseAllWindows(GwCore*, GwEvent*, GwUD) {
    TheWindowHandler().CloseAllOnExit();
    return 1;
}

// The window name comes from the user data, and an empty name does nothing. The name also goes to
// the level check. A listed window of the same name is closed and reloaded, then listed as online.
int CallChildWindow(GwCore* widget, GwEvent*, GwUD userData) {
    const std::string name = userData.string();
    if (name.empty()) return 1;
    if (RefusedForLevel("CallChildWindow", FrameOrMainWindow(widget), name.c_str())) return 1;
    TheWindowHandler().CloseByName(name.c_str());
    GwCore* parent = widget != nullptr && widget->frame() != nullptr ? widget->frame() : GetMainWindow();
    GwCore* window = GwRcMgr::load(parent, name.c_str(), 1);
    if (window == nullptr) {
        ShowErrorMessage(kWindowMissingMessage);
        return 1;
    }
    ListAndShow(window, true);
    return 1;
}

namespace {

bool EndsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// Whether a window of the name is listed; a setup main window counts as
// listed when the found device's own (of whichever version) is.
bool ListedAgain(const std::string& name) {
    // With name "3_SetupMain", a listed "5_SetupMain" also counts, so a version change does not
    // bring up a second setup window.
    const bool setup = EndsWith(name, kSetupMainSuffix);
    for (GwCore* window = TheWindowHandler().First(); window != nullptr; window = TheWindowHandler().Next()) {
        if (window->name() == name || (setup && EndsWith(window->name(), kSetupMainSuffix))) return true;
    }
    return false;
}

// Declared here because they are defined further down. All unnamed namespace blocks in one file
// form the same namespace.
bool ActiveDeviceHasRecorder();
bool ActiveDeviceHasPositionTables();

// The windows a search closed come back for the device it found, each as
// its own menu entry opens it for that device, unless the reopening of the
// marked windows brought it back already or the device has nothing it shows.
void ReopenWindowsClosedBySearch(const std::vector<WindowClosedBySearch>& windows) {
    // The parameter editor comes back in the mode recorded in its UserData. A setup window comes
    // back as the current device's family window, whatever its old name was. The debug, scope and
    // position table windows are also checked against the level, and the last two against what the
    // device has.
    for (const WindowClosedBySearch& closed : windows) {
        if (ListedAgain(closed.Name)) continue;
        if (closed.Name == kParameterEditorWindow) {
            CB_CallParameterEditor(nullptr, nullptr, GwUD(closed.UserData));
        } else if (EndsWith(closed.Name, kSetupMainSuffix)) {
            OpenSetupMainOnline();
        } else if (closed.Name == "DebugDevice" && LevelAllowsAct("CB_CallDebugWatch")) {
            CB_CallDebugWatch(nullptr, nullptr, GwUD());
        } else if (closed.Name == "DigitalScope" && LevelAllowsAct("CB_CallDigitalScope") &&
                   ActiveDeviceHasRecorder()) {
            CB_CallDigitalScope(nullptr, nullptr, GwUD());
        } else if (closed.Name == "PosTabEditor" && LevelAllowsAct(kPosTabEditorAct) &&
                   ActiveDeviceHasPositionTables()) {
            OpenPosTabEditor();
        }
    }
}

}  // namespace

// Both hooks must be installed before the autostart reopening or the search reopening can reach
// this file.
void InstallAutostartWindowsReopener() {
    SetAutostartWindowsReopener([] { ReopenAutostartWindowsNow(); });
    SetSearchClosedWindowsReopener(&ReopenWindowsClosedBySearch);
}

namespace {

// The windows reopened on their own come back only for a device that has
// what they show: a window the program chose to reopen raises no box that
// it does not fit the device.
bool ActiveDeviceHasRecorder() {
    // The device counts as having a recorder when its base has the scope control parameter.
    Main* main = GetMain();
    ParaBase* active = main != nullptr ? main->ActiveParaBase() : nullptr;
    return active != nullptr && active->IsPresent(kScopeControlParameter);
}

bool ActiveDeviceHasPositionTables() {
    ProgramView* main = Program();
    // Compares the class part of the active device type with the position table class.
    return main != nullptr &&
           main->GetActiveDeviceTypeClass() / kDeviceClassDivisor == static_cast<int>(kPosTabDeviceClass);
}

}  // namespace

// Opens, in order, the SIO monitor, the debug watch, the scope, the setup main window and the
// position table editor, each only while its main menu entry is enabled. The setup main window
// needs no autostart mark. Returns 1 in every case.
int ReopenAutostartWindowsNow() {
    if (MainEntryEnabled("MK_Bdiag") && MarkedForAutostart("Pos_SioMonitor")) {
        CB_CallSioMonitor(nullptr, nullptr, GwUD());
    }
    // A window the level does not open is not reopened, whatever its mark.
    if (MainEntryEnabled("Debug") && LevelAllowsAct("CB_CallDebugWatch") && MarkedForAutostart("Pos_DebugDevice")) {
        CB_CallDebugWatch(nullptr, nullptr, GwUD());
    }
    if (MainEntryEnabled("MD_Scope") && LevelAllowsAct("CB_CallDigitalScope") &&
        MarkedForAutostart("Pos_DigitalScope") && ActiveDeviceHasRecorder()) {
        CB_CallDigitalScope(nullptr, nullptr, GwUD());
    }
    if (MainEntryEnabled("MD_Edit")) OpenSetupMainOnline();
    if (MainEntryEnabled("AllPOS_PosTabEditor") && LevelAllowsAct(kPosTabEditorAct) &&
        MarkedForAutostart("Pos_PosTabEditor") && ActiveDeviceHasPositionTables())
        OpenPosTabEditor();
    return 1;
}
