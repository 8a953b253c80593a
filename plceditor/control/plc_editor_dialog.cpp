// The editor window: building it, start-up, layout, the status timer, and
// what the control asks of it.
#include "plceditor/control/plc_editor_dialog.h"

#include <algorithm>

#include "platform/base/format.h"
#include "plceditor/adapter/edit_control.h"
#include "plceditor/adapter/list_box.h"
#include "plceditor/adapter/status_bar.h"
#include "plceditor/control/editor_settings.h"
#include "plceditor/control/sindel_strings.h"
#include "plceditor/control/source_text.h"
#include "toolkit/core/gw_frame.h"
#include "toolkit/core/gw_rcmgr.h"

namespace sindel {

namespace {

// The window's template in pixels: its client area and where the edit
// control and the message list sit before the first layout.
constexpr GwRect kTemplateClient{0, 0, 536, 387};
// How far the window lies inside its owner's corner, clear of its title.
constexpr int kInsideOwner = 24;
// With kTemplateList below, the template leaves a gap of 264 - (30 + 230) = 4 pixels between the
// edit control and the list. The edit control's top of 30 equals the toolbar band of 22 + 2 * 4.
constexpr GwRect kTemplateEdit{0, 30, 536, 230};
constexpr GwRect kTemplateList{0, 264, 536, 103};
constexpr int kToolButtonHeight = 22;
// Five status parts; the generator label goes in part 3 and the caret line in part 4.
constexpr int kStatusParts = 5;
constexpr int kStatusInfoPart = 1;
constexpr int kStatusGeneratorPart = 3;
constexpr int kStatusLinePart = 4;
constexpr char kWindowIcon[] = "201";
constexpr char kToolBitmap[] = "201";
constexpr char kStartFolder[] = "..\\userdata\\";

// Indexed by `generator_`, so the order must follow GeneratorIndex.
constexpr const char* kGeneratorLabels[kGeneratorCount] = {" PLC V1.xx", " PLC V2.xx", " PLC V3.xx"};

// Device PLC versions from which on the later generators apply.
constexpr double kFirstV210Version = 2.0;
// Versions from 2.0 up to below 3.0 choose V2.10; versions from 3.0 choose V3.10 (see SetVersion).
constexpr double kFirstV310Version = 3.0;

// One toolbar button; `separator_after` adds a separator after it, and a separator takes no bitmap
// image.
struct ToolButton {
    int id;
    bool separator_after;
};
// The order sets each button's image index in the tool bitmap, so reordering it changes which
// picture a command shows.
constexpr ToolButton kToolButtons[] = {
    {ids::kCmdNew, false},          {ids::kCmdOpen, false},      {ids::kCmdSave, true},
    {ids::kCmdCut, false},          {ids::kCmdCopy, false},      {ids::kCmdPaste, true},
    {ids::kCmdCommentOut, false},   {ids::kCmdCommentIn, true},  {ids::kCmdUndo, false},
    {ids::kCmdSearchReplace, true}, {ids::kCmdPrint, true},      {ids::kCmdHelp, true},
    {ids::kCmdCheckSyntax, false},  {ids::kCmdRenum, false},     {ids::kCmdInsertProgram, true},
    {ids::kCmdReadFromFile, false}, {ids::kCmdSaveInFile, true}, {ids::kCmdReadFromDevice, false},
    {ids::kCmdSaveInDevice, false},
};

// A menu entry with id 0 is a separator and its text is not read.
struct MenuEntry {
    int id;  // 0: separator
    const char* text;
};
struct MenuDefinition {
    const char* name;
    const char* text;
    std::initializer_list<MenuEntry> entries;
};

}  // namespace

// Both file dialogs share the source file filter and start folder; they differ only in mode.
PlcEditorDialog::PlcEditorDialog(ControlLink& control, std::string profile_path)
    : control_(control),
      profile_(std::move(profile_path)),
      open_dialog_(FileDialog::Mode::kOpen, std::string(LoadString(ids::kSourceFileFilter)), kStartFolder),
      save_dialog_(FileDialog::Mode::kSave, std::string(LoadString(ids::kSourceFileFilter)), kStartFolder) {
    // The extensions get a reference to this editor. SetMemorySize then gives the V2.10 and V3.10
    // stores the default size before any profile is read.
    extensions_ = MakeEditorExtensions(*this);
    SetMemorySize(kDefaultMemorySize);
}

// Destroys the window without a save prompt, so the callbacks holding `this` cannot outlive the
// object.
PlcEditorDialog::~PlcEditorDialog() { DestroyWindow(); }

PlcEditorDialog* PlcEditorDialog::FromWindow(GwCore* window) {
    // Checks that the toolkit still knows the window before reading its user data.
    if (window == nullptr || !GwRcMgr::is_valid_child(window)) return nullptr;
    // The user data holds a CommandSink; dynamic_cast gives null when that sink is not an editor.
    return dynamic_cast<PlcEditorDialog*>(window->user_data().pointer_as<CommandSink>());
}

bool PlcEditorDialog::IsOpen() const { return window_ != nullptr; }
GwCore* PlcEditorDialog::Window() const { return IsOpen() ? window_ : nullptr; }
EditControl* PlcEditorDialog::Edit() const { return IsOpen() ? edit_ : nullptr; }
ListBox* PlcEditorDialog::Messages() const { return IsOpen() ? list_ : nullptr; }
StatusBar* PlcEditorDialog::Status() const { return IsOpen() ? status_ : nullptr; }

// Clearing `ready_` makes Layout return early until StartUp runs again.
void PlcEditorDialog::ForgetWindow() {
    window_.reset();
    edit_.reset();
    list_.reset();
    status_.reset();
    toolbar_.reset();
    ready_ = false;
}

// Clears `ready_` so that resize events during building do not lay out missing parts. Returns
// whether the window is still open after start-up.
bool PlcEditorDialog::Create(GwCore* owner) {
    if (IsOpen()) {
        window_->show();
        SetFocus();
        return true;
    }
    ready_ = false;
    BuildWindow(owner);
    StartUp();
    window_->show();
    return IsOpen();
}

// OnDestroy may already have cleared the references during destroy(); ForgetWindow clears them in
// either case.
bool PlcEditorDialog::DestroyWindow() {
    if (!IsOpen()) return false;
    window_->destroy();
    ForgetWindow();
    return true;
}

// True when the window was not open. SavePrompt may run dialogs, so the window is checked again
// before it is destroyed.
bool PlcEditorDialog::CloseForHost() {
    if (!IsOpen()) return true;
    SetFocus();
    if (!SavePrompt()) return false;
    if (IsOpen()) DestroyWindow();
    return true;
}

bool PlcEditorDialog::SetFocus() {
    if (!IsOpen()) return false;
    edit_->set_focus();
    return true;
}

void PlcEditorDialog::BuildWindow(GwCore* owner) {
    window_ = new GwDialogFrame(kWindowName, owner, false, kTitle);
    // Sets the template size first; the owner's position below only moves the window.
    window_->set_rect(kTemplateClient);
    // Over the window it belongs to and inside the screen, never at the
    // screen's corner over the main window's menus.
    if (GwCore* host = owner != nullptr ? owner->frame() : nullptr; host != nullptr) {
        const GwRect at = host->rect();
        // A maximised owner at (-8, -8) puts the window at (24, 24); an owner at (100, 50) puts it
        // at (124, 74).
        window_->set_position({std::max(at.x, 0) + kInsideOwner, std::max(at.y, 0) + kInsideOwner});
    }
    window_->set_close_mode(GwCLOSE_DESTROY);
    SetSink(window_, this);
    const GwUD self(static_cast<void*>(this));
    // Each static callback gets `self` back from the user data; the four events drive the status,
    // the layout, the close question and the reference cleanup.
    window_->set_callback(GwCB_TIMER, &PlcEditorDialog::OnTimer, self);
    window_->set_callback(GwCB_RESIZE, &PlcEditorDialog::OnResize, self);
    window_->set_callback(GwCB_CLOSE, &PlcEditorDialog::OnClose, self);
    window_->set_callback(GwCB_DESTROY, &PlcEditorDialog::OnDestroy, self);
    // An empty shown title makes the first UpdateStatus set the window title.
    shown_title_.clear();

    BuildMenu();
    edit_ = new EditControl("Edit", window_);
    edit_->set_rect(kTemplateEdit);
    // The lambdas capture `this`; the destructor destroys the window, so they cannot run after the
    // editor is gone.
    edit_->SetNotify([this](EditNotification n) { OnEditNotification(n); });
    edit_->SetKeyHandler([this](int key) { OnEditKey(key); });
    list_ = new ListBox("MessageList", window_);
    list_->set_rect(kTemplateList);
    list_->SetDoubleClickHandler([this](int row) { OnMessageDoubleClick(row); });
}

void PlcEditorDialog::BuildMenu() {
    using namespace ids;
    // clang-format off
    const MenuDefinition menus[] = {
        {"MenuFile",
         "&File",
         {{kCmdNew, "&New\tCtrl+N"},
          {kCmdOpen, "&Open...\tCtrl+O"},
          {kCmdSave, "&Save\tCtrl+S"},
          {kCmdSaveAs, "Save &as..."},
          {0, nullptr},
          {kCmdPageSetup, "Page set&up..."},
          {kCmdPrint, "&Print..."},
          {0, nullptr},
          {kCmdRecentFile, kNoRecentFile},
          {0, nullptr},
          {kCmdExit, "&Exit"}}},
        {"MenuEdit",
         "&Edit",
         {{kCmdUndo, "&Undo\tCtrl+Z"},
          {0, nullptr},
          {kCmdCut, "Cu&t\tCtrl+X"},
          {kCmdCopy, "&Copy\tCtrl+C"},
          {kCmdPaste, "&Paste\tCtrl+V"},
          {kCmdSelectAll, "Select a&ll\tCtrl+A"},
          {0, nullptr},
          {kCmdSearchReplace, "&Search/Replace...\tCtrl+F"},
          {0, nullptr},
          {kCmdCommentOut, "Comment out marked lines"},
          {kCmdCommentIn, "Comment in marked lines"}}},
        {"MenuPlc",
         "&PLC",
         {{kCmdCheckSyntax, "Check syntax"},
          {kCmdRenum, "R&enum"},
          {kCmdInsertProgram, "Insert &Program"},
          {0, nullptr},
          {kCmdSaveInFile, "Save &in file (device setting)"},
          {kCmdReadFromFile, "Read &from file (device setting)"},
          {0, nullptr},
          {kCmdSaveInDevice, "&Save in device"},
          {kCmdReadFromDevice, "&Read from device"},
          {0, nullptr},
          {kCmdCodeGenerator, "&Codegenerator..."}}},
        {"MenuHelp", "&?", {{kCmdHelp, "&Help..."}, {kCmdInfo, "&Info..."}}},
    };
    // clang-format on
    GwCore* bar = MakeMenuBar(window_);
    // Builds the menus in the table's order; each id-0 entry becomes a separator.
    for (const MenuDefinition& definition : menus) {
        GwCore* menu = AddMenu(bar, definition.name, definition.text);
        for (const MenuEntry& entry : definition.entries) {
            if (entry.id == 0)
                AddMenuSeparator(menu);
            else
                AddMenuItem(menu, entry.id, entry.text);
        }
    }
}

void PlcEditorDialog::BuildToolBar() {
    toolbar_ = MakeToolBar(window_, "ToolBar");
    toolbar_->set_icon(kToolBitmap);
    // Images are numbered by button only, so button n uses image n of the bitmap whatever
    // separators lie between.
    int image = 0;
    for (const ToolButton& button : kToolButtons) {
        // The button's text comes from the string table under its command id.
        AddToolButton(toolbar_, button.id, image++, std::string(LoadString(button.id)));
        if (button.separator_after) AddToolSeparator(toolbar_);
    }
    // Full width at build time; Layout resizes the toolbar whenever the window changes.
    toolbar_->set_rect({0, 0, window_->width(), kToolButtonHeight});
}

void PlcEditorDialog::StartUp() {
    window_->set_icon(kWindowIcon);
    BuildToolBar();
    status_ = new StatusBar("StatusBar", window_, kStatusParts);
    status_->SetText(kStatusInfoPart, "", true);

    const GwRect window_rect = window_->rect();
    const GwRect edit_rect = edit_->rect();
    const GwRect list_rect = list_->rect();
    // Read while the parts still hold their template rectangles, because Layout has not run yet:
    // 387 - (264 + 103) = 20 pixels.
    metrics_.status_height = window_rect.height - (list_rect.y + list_rect.height);
    metrics_.gap = list_rect.y - (edit_rect.y + edit_rect.height);
    // 22 + 2 * 4 = 30 pixels for the toolbar and the gaps around it.
    metrics_.toolbar_band = kToolButtonHeight + 2 * metrics_.gap;
    edit_->LimitText(kMaxTextChars);
    modified_ = false;

    int generator = profile_.GetInt(profile_keys::kCodeGenerator, profile_keys::kVersion, kGeneratorV110);
    // A stored index outside 0..2 falls back to V1.10; for example, 7 becomes 0.
    generator_ = generator >= 0 && generator < kGeneratorCount ? generator : kGeneratorV110;
    // The stored memory size is passed on without a range check.
    SetMemorySize(profile_.GetInt(profile_keys::kCodeGenerator, profile_keys::kMemorySize, kDefaultMemorySize));

    const std::string last_path = profile_.GetString(profile_keys::kMenu, profile_keys::kLastPath, kNoRecentFile);
    if (GwCore* recent = FindMenuItem(window_, ids::kCmdRecentFile)) {
        recent->set_text(last_path);
        // Greys out the recent-file item while it shows the placeholder text.
        recent->set_sensitive(last_path != kNoRecentFile);
    }

    // The device commands wait for the host to go online; the menu follows
    // the toolbar so that neither offers them before.
    EnableCommand(ids::kCmdSaveInDevice, true, true, false);
    // Device commands start disabled until SetOnline enables them.
    EnableCommand(ids::kCmdReadFromDevice, true, true, false);
    // Run now that the toolbar exists, so Insert Program matches the generator read from the
    // profile.
    SetGenerator(generator_);

    edit_->SetLogFont(EditorFontFromProfile(profile_));

    // A fresh window has no file until one is opened or saved.
    current_path_ = kNoFile;
    // UpdateStatus runs from this timer every kStatusTimerMs (250 ms).
    window_->start_timer(kStatusTimerMs);
    // Must come before Layout, which returns early while `ready_` is false.
    ready_ = true;
    Layout();
}

// Puts the toolbar at the top and the status bar at the bottom; LayoutEditor divides the rest
// between the edit control and the list using the template metrics.
void PlcEditorDialog::Layout() {
    if (!IsOpen() || !ready_) return;
    const int cx = window_->width();
    const int cy = window_->height();
    toolbar_->set_rect({0, 0, cx, kToolButtonHeight});
    status_->PlaceAtBottom(cx, cy);
    status_->SetParts(StatusPartEdges(cx));
    const EditorLayout layout = LayoutEditor(cx, cy, metrics_);
    edit_->set_rect(layout.edit);
    list_->set_rect(layout.list);
}

void PlcEditorDialog::UpdateStatus() {
    if (!IsOpen()) return;
    // While the edit control is hidden, only the line part is cleared; the generator label and the
    // title are left as they were.
    if (!edit_->is_visible()) {
        status_->SetText(kStatusLinePart, "");
        return;
    }
    const EditBuffer& buffer = edit_->Buffer();
    // The caret's line counted from 1; the selection start is used when text is selected.
    const int32_t line = buffer.LineFromChar(buffer.SelStart()) + 1;
    status_->SetText(kStatusLinePart, platform::Format("%4ld", line));
    status_->SetText(kStatusGeneratorPart, kGeneratorLabels[generator_]);
    // For example, an unsaved, changed new text gives "PlcEdit [PlcPrg*]".
    const std::string title = "PlcEdit [" + current_path_ + (modified_ ? "*]" : "]");
    // The title is set only when it changes, so the 250 ms timer does not reset it each tick.
    if (title != shown_title_) {
        window_->set_title(title);
        shown_title_ = title;
    }
}

void PlcEditorDialog::EnableCommand(int id, bool menu, bool tool, bool on) {
    if (!IsOpen()) return;
    // `menu` and `tool` choose which of the two is changed; an id with no item or button is
    // skipped.
    if (GwCore* item = menu ? FindMenuItem(window_, id) : nullptr) item->set_sensitive(on);
    if (GwCore* button = tool ? FindToolButton(window_, id) : nullptr) button->set_sensitive(on);
}

// `online_` is stored even while the window is closed, but the commands change only when it is
// open; returns whether it is open.
bool PlcEditorDialog::SetOnline(bool online) {
    online_ = online;
    EnableCommand(ids::kCmdSaveInDevice, true, true, online);
    EnableCommand(ids::kCmdReadFromDevice, true, true, online);
    return IsOpen();
}

void PlcEditorDialog::SetGenerator(int index) {
    // Indexes outside 0..2 are ignored and `generator_` stays as it was.
    if (index < 0 || index >= kGeneratorCount) return;
    generator_ = index;
    // Insert Program is offered only for V2.10 and V3.10.
    EnableCommand(ids::kCmdInsertProgram, true, true, index != kGeneratorV110);
}

// Only the V2.10 and V3.10 stores take the size; the V1.10 table is not given it.
void PlcEditorDialog::SetMemorySize(int words) {
    memory_size_ = words;
    generators_.v210.setMemorySize(words);
    generators_.v310.setMemorySize(words);
}

bool PlcEditorDialog::SetVersion(double version_number, int32_t array_length) {
    // The negated test also turns away NaN.
    if (!(version_number > 0)) return false;
    // 1.9 chooses V1.10, 2.5 chooses V2.10, and 3.0 chooses V3.10.
    SetGenerator(version_number < kFirstV210Version   ? kGeneratorV110
                 : version_number < kFirstV310Version ? kGeneratorV210
                                                      : kGeneratorV310);
    // A length of 0 or below leaves the memory size as it is.
    if (array_length > 0) SetMemorySize(array_length);
    return true;
}

int PlcEditorDialog::ShowMessage(const std::string& text, BoxButtons buttons, BoxIcon icon) {
    // Window() is null while the editor is closed.
    return ShowMessageBox(Window(), text, kBoxCaption, buttons, icon);
}

int PlcEditorDialog::OnTimer(GwCore*, GwEvent*, GwUD ud) {
    ud.pointer_as<PlcEditorDialog>()->UpdateStatus();
    return 1;
}

int PlcEditorDialog::OnResize(GwCore*, GwEvent*, GwUD ud) {
    ud.pointer_as<PlcEditorDialog>()->Layout();
    return 1;
}

int PlcEditorDialog::OnClose(GwCore*, GwEvent*, GwUD ud) {
    // Returns 0 when CloseWindow says the user keeps the window.
    return ud.pointer_as<PlcEditorDialog>()->CloseWindow() ? 1 : 0;
}

int PlcEditorDialog::OnDestroy(GwCore* widget, GwEvent*, GwUD ud) {
    auto* self = ud.pointer_as<PlcEditorDialog>();
    // Destroy events from child widgets are ignored; only the editor's own window clears the
    // references.
    if (widget == self->window_) self->ForgetWindow();
    return 1;
}

}  // namespace sindel
