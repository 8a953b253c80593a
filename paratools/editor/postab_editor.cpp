/*
 * Edits four array parameters, one per spreadsheet, either online against the active device's
 * parameter base or offline on a file whose path the window carries as text user data. A single
 * editor state lives in a module singleton: BuildState fills it from the frame's named children,
 * and the sheet callbacks fill and refresh each sheet from the base. Confirmed cells, focus
 * changes and the close path parse cell texts into the base and, online, write them to the drive
 * at once. Each drive write or message box lets events run, so the caller afterwards checks that
 * the editor is still the same object and the call's world is unchanged before touching it again.
 * In cyclic mode a timer rereads one sheet's visible rows per tick; closing offers to store
 * changes before the state is dropped and the window destroyed.
 */
#include "paratools/editor/postab_editor.h"

#include <cctype>
#include <cstdlib>
#include <memory>
#include <utility>

#include "app/main/main_access.h"
#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/activity_message.h"
#include "app/services/app_files.h"
#include "app/services/device_error.h"
#include "app/services/message_box.h"
#include "app/services/message_text.h"
#include "app/services/window_handler.h"
#include "devicewin/services/poll_timer.h"
#include "parameters/parabase/para_base.h"
#include "paratools/editor/editor_frame.h"
#include "paratools/editor/parameter_editor_state.h"
#include "platform/base/format.h"
#include "platform/base/reset_hooks.h"
#include "toolkit/core/gw_cursor.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/core/gw_file_selector.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/menus/gw_menu_item.h"
#include "toolkit/spreadsheet/gw_spreadsheet.h"

namespace {

// One row of kSheets: the spreadsheet child's widget name, the array parameter it shows, and the
// prefix of its row labels.
struct SheetInfo {
    const char* Name;
    int Parameter;
    const char* Prefix;
};
// The index into this table is the sheet index used by every callback's user data and by the sheet
// container's child order. A row label is the prefix plus the two-digit element index, so row 12
// of "Zaehler" reads "C11".
constexpr SheetInfo kSheets[kPosTabSheets] = {
    {"Variablen", 728, "H"}, {"Merker", 729, "M"}, {"Zaehler", 730, "C"}, {"Tabelle", 727, "T"}};
constexpr int kTitleColumnWidth = 30;
constexpr int kValueColumnWidth = 60;
// Column 1 is resized to the sheet width minus this, so a sheet 300 wide gets a value column of
// 252.
constexpr int kSheetWidthReserve = 48;
// Written as 1 after the sheets have been taken, to finish a store to the device.
constexpr int kSaveParameter = 150;
// Buffer size for each message text read in SaveToFile.
constexpr int kTextLength = 512;

// Process-wide state: the editor that is open (null when none) and the last path chosen in the
// file selector, which survives the editor.
struct PosTabModuleState {
    std::unique_ptr<PosTabEditorState> Editor;
    std::string LastPath;
};

// A function-local static, so it is built on first use; ResetPosTabEditorState empties it.
PosTabModuleState& ThePosTabModuleState() {
    static PosTabModuleState state;
    return state;
}

// Sheet index from callback user data, given as an integer or as text. Text that is no number
// parses as 0, the first sheet.
int SheetIndex(const GwUD& ud) { return ud.is_integer() ? static_cast<int>(ud.integer()) : std::atoi(ud.text()); }

std::string EditText(const char* key) { return ParameterEditorState::EditText(key); }

// Raises the dirty flag and shows the changed status text; only the save paths and the close path
// clear it again.
void MarkChanged(PosTabEditorState* s) {
    s->Changed = true;
    s->StatChanged->set_text(EditText("ParaChanged"));
}

// Stores a checked cell value for element `row - 1`, and in device mode
// writes it to the drive. The write lets events run: false once the call's
// world changed or the editor went meanwhile (then nothing of it is touched
// any more, and no box is shown).
bool StoreCell(WindowCallContext& call, PosTabEditorState* s, int sheet, int row, const std::string& text) {
    // Text that does not parse returns true with nothing stored, so callers go on; they check
    // validity themselves beforehand where they want a refusal.
    const int number = kSheets[sheet].Parameter;
    double value = 0.0;
    if (!ReadPosTabCell(*s->Base, number, text, &value)) return true;
    s->Base->SetValueDouble(number, value, row - 1);
    if (s->FileMode) return true;
    // The shared_ptr copy keeps the base alive through the transfer, even if the editor and its
    // own base are dropped while events run.
    const std::shared_ptr<ParaBase> base = s->Base;
    const DeviceResult<int> written = call.Transfer([&] { return base->WriteValueDouble(number, value, row - 1); });
    if (written.Changed() || ThePosTabModuleState().Editor.get() != s) return false;
    if (!written.Ok()) {
        const Answer told = call.Confirm([&] { return ShowErrorMessageFor(5, base.get(), s->Frame); });
        if (told == Answer::kChanged || ThePosTabModuleState().Editor.get() != s) return false;
    }
    return true;
}

bool BuildStateOf(GwCore* frame);

// Main message 67: the cell text in `row` is no value of the sheet's
// parameter.
void ShowInvalidCell(PosTabEditorState* s, int number, int row) {
    // The format takes the parameter description and the sheet row, which is one more than the
    // element index: row 3 of the first sheet is element 2, labelled "H02".
    const dstring format = GetMessageString(67, kMainMessagesSection);
    const platform::FormatResult message = platform::FormatChecked(
        format.Text(), {platform::FormatArg(s->Base->GetParameterDescription(number)), platform::FormatArg(row)});
    ShowErrorText(message.text.c_str(), s->Frame);
}

// The option toggle is a menu toggle item; a plain toggle serves as well.
void SetToggleValue(GwCore* widget, int value) {
    // Both casts are tried, so a widget of either type gets the value; any other widget is left
    // unchanged.
    if (auto* item = dynamic_cast<GwToggleItem*>(widget)) item->set_value(value);
    if (auto* toggle = dynamic_cast<GwToggle*>(widget)) toggle->set_value(value);
}

// Falls back to the event's value, or 0 without an event, when the widget is neither kind of
// toggle.
int ToggleValue(GwCore* widget, GwEvent* event) {
    if (auto* item = dynamic_cast<GwToggleItem*>(widget)) return item->value();
    if (auto* toggle = dynamic_cast<GwToggle*>(widget)) return toggle->value();
    return event != nullptr ? event->value : 0;
}

// Makes the state; a refused one is dropped again.
bool BuildState(GwCore* frame) {
    // BuildStateOf installs the new state before its checks, so a refusal would leave a
    // half-filled editor that every callback would see; it is reset here.
    if (BuildStateOf(frame)) return true;
    ThePosTabModuleState().Editor.reset();
    return false;
}

bool BuildStateOf(GwCore* frame) {
    // Replaces any editor that is already installed.
    ThePosTabModuleState().Editor = std::make_unique<PosTabEditorState>();
    PosTabEditorState* s = ThePosTabModuleState().Editor.get();
    s->Frame = frame;
    // All five must exist; any missing one shows error 7 and refuses the build. Their order
    // matches the assignments to SaveDevice through StatCycle below.
    const char* names[] = {"M_SaveDevice", "M_OptCycle", "StatOffline", "StatChanged", "StatCycle"};
    GwCore* found[5] = {};
    for (int i = 0; i < 5; ++i) {
        found[i] = frame->child(names[i]);
        if (found[i] == nullptr) {
            ShowErrorMessage(7, frame);
            return false;
        }
    }
    for (int i = 0; i < kPosTabSheets; ++i) {
        s->Sheets[i] = dynamic_cast<GwSpreadSheet*>(frame->child(kSheets[i].Name));
        if (s->Sheets[i] == nullptr) {
            ShowErrorMessage(7, frame);
            return false;
        }
    }
    s->SaveDevice = found[0];
    s->OptCycle = found[1];
    s->StatOffline = found[2];
    s->StatChanged = found[3];
    s->StatCycle = found[4];
    // Text user data selects file mode with that path; any other user data means online mode on
    // the active base.
    s->FilePath = frame->user_data().is_text() ? frame->user_data().string() : std::string();
    Main* main = GetMain();
    if (s->FilePath.empty()) {
        // Online mode with no active base shows info 6 and hides the window, which
        // CB_ShowPosTabEditor then declines to rebuild.
        s->Base = main != nullptr ? main->ActiveParaBaseRef() : nullptr;
        if (s->Base == nullptr) {
            ShowInfoMessage(6, frame);
            frame->hide();
            return false;
        }
        s->CyclicUpdate = true;
    } else {
        // The path is taken out of the user data, so a later build of this frame finds no text and
        // opens online.
        frame->set_user_data(GwUD());
        s->FileMode = true;
        s->OwnBase = std::make_unique<ParaBase>();
        s->OwnBase->InitFile(s->FilePath.c_str());
        // A failed read only shows error 5; the editor still opens on whatever the base holds.
        if (s->OwnBase->ReadFileBase() != 0) ShowErrorMessageFor(5, s->OwnBase.get(), frame);
        s->Base = s->OwnBase;
        s->CyclicUpdate = false;
    }
    SetToggleValue(s->OptCycle, s->CyclicUpdate ? 1 : 0);
    // Both modes must hold the same device class, or the window is refused with error 68 and
    // hidden. Every state that is built therefore carries kPosTabDeviceClass.
    s->DeviceClass = static_cast<uint8_t>(StoredDeviceCode(*s->Base) / kDeviceClassDivisor);
    if (s->DeviceClass != kPosTabDeviceClass) {
        ShowErrorMessage(68, frame);
        frame->hide();
        return false;
    }
    s->Changed = false;
    return true;
}

// Where a store to the drive writes: in file mode the active device, else
// the editor's own base on the device, through the call's gate. Each write
// and each box checks first that the call's world is unchanged and the
// editor is still the one the store began with; once not, nothing more is
// written and no box is shown (Changed).
// The store's world: the call's, and the editor still the one the store
// began with.
class PosTabStoreWorld : public WorldSurroundings {
public:
    PosTabStoreWorld(GwCore* window, CallWorld world, const PosTabEditorState* s)
        : WorldSurroundings(window, std::move(world)), s_(s) {}
    // True only while the editor installed when the store began is still installed and the base
    // world also reports no change.
    bool Unchanged() const override {
        return ThePosTabModuleState().Editor.get() == s_ && WorldSurroundings::Unchanged();
    }

private:
    // Compared only, never reached: the editor may be gone.
    const PosTabEditorState* s_;
};

// Writes through a DeviceGate built once per store, so every write and every error box in a store
// checks the same world.
class PosTabWriter {
public:
    PosTabWriter(WindowCallContext& call, PosTabEditorState* s) : s_(s), gate_(GateFor(call, s)) {}

    // Reports whether the store's world still holds: the same editor, and the call's world
    // unchanged.
    bool Live() const { return gate_.Unchanged(); }

    template <typename Access>
    DeviceResult<int> Write(Access&& access) {
        int code = 0;
        // A refused gate yields a changed-world result and access is never run; otherwise the code
        // access returns is the result.
        if (!gate_.Pass([&](ParaBase& base) { code = access(base); })) return DeviceResult<int>::ChangedWorld();
        return DeviceResult<int>(code, code);
    }
    // Main error 5, or device error 5 (`device`), for the base written to.
    void ShowError(bool device) {
        // Shown only while the gate still passes; otherwise no box appears, and the outcome is not
        // needed.
        [[maybe_unused]] const bool shown = gate_.Pass([&](ParaBase& base) {
            if (device) {
                ShowDeviceError(5, &base, s_->Frame);
            } else {
                ShowErrorMessageFor(5, &base, s_->Frame);
            }
        });
    }

private:
    PosTabEditorState* s_;
    // The editor's base (the active device's for a file) in the call's
    // world, which also ends with the editor.
    static DeviceGate GateFor(WindowCallContext& call, PosTabEditorState* s) {
        const DeviceGate own(
            s->Base, std::make_shared<PosTabStoreWorld>(call.Window(), call.World(), s), call.Caller());
        // In file mode the gate is redirected to the active device's gate, while the
        // editor-identity check of `own` is kept.
        return s->FileMode ? own.On(call.ActiveDeviceGate()) : own;
    }
    DeviceGate gate_;
};

// Takes every sheet's column 1 into the base (and the drive through `writer`
// when there is one); false when a cell is not valid, a write failed, or
// the store's world changed (then the editor may be gone: nothing of it is
// touched).
bool TakeAllSheets(PosTabEditorState* s, PosTabWriter* writer) {
    // Held for the whole take, across every sheet and write.
    GwWaitObject wait;
    GwCore* container = s->Frame->child("SheetCont");
    if (container == nullptr) {
        ShowErrorMessage(7, s->Frame);
        return false;
    }
    // Sheets are taken from the container's children by position, so child i must be the sheet of
    // kSheets[i]. The take stops at the first bad cell; cells before it are already in the base
    // and, with a writer, on the drive.
    for (int i = 0; i < kPosTabSheets; ++i) {
        auto* sheet = dynamic_cast<GwSpreadSheet*>(container->child(i));
        if (sheet == nullptr) {
            ShowErrorMessage(7, s->Frame);
            return false;
        }
        const int number = kSheets[i].Parameter;
        // Row 0 is the title row; row r holds element r - 1.
        for (int row = 1; row < sheet->row_count(); ++row) {
            const std::string text = sheet->contents(row, 1);
            double value = 0.0;
            if (!ReadPosTabCell(*s->Base, number, text, &value)) {
                ShowInvalidCell(s, number, row);
                return false;
            }
            s->Base->SetValueDouble(number, value, row - 1);
            // With no writer, as when saving to a file, the cells only go into the base.
            if (writer == nullptr) continue;
            const DeviceResult<int> written =
                writer->Write([&](ParaBase& base) { return base.WriteValueDouble(number, value, row - 1); });
            if (written.Changed()) return false;
            if (!written.Ok()) {
                writer->ShowError(false);
                return false;
            }
        }
    }
    return true;
}

bool StoreToDevice(WindowCallContext& call, PosTabEditorState* s) {
    ProgramView* main = call.Program();
    if (s->FileMode) {
        // A file goes only to an online, present device of the same family; otherwise warning 6 or
        // error 68 is shown and nothing is written.
        if (main == nullptr || !main->HasOnlineDevice() || !call.ActiveDevice().Present()) {
            ShowWarningMessage(6, s->Frame);
            return false;
        }
        if (main->GetActiveDeviceFamily() != kPosTabDeviceClass) {
            ShowErrorMessage(68, s->Frame);
            return false;
        }
    }
    PosTabWriter writer(call, s);
    // Online with cyclic update, the sheets are not retaken; confirmed cells were written one by
    // one, and only the save parameter is written.
    if (s->FileMode || !s->CyclicUpdate) {
        ActivMessage activity(8, s->Frame);
        if (!TakeAllSheets(s, &writer)) return false;
    }
    // After a successful build this always holds, so every store that gets this far ends with the
    // save parameter.
    if (s->DeviceClass == kPosTabDeviceClass) {
        const DeviceResult<int> saved =
            writer.Write([](ParaBase& base) { return base.WriteValueU8(kSaveParameter, 1); });
        if (saved.Changed()) return false;
        if (!saved.Ok()) {
            writer.ShowError(true);
            return false;
        }
    }
    return true;
}

bool SaveToFile(PosTabEditorState* s) {
    char title[kTextLength] = {};
    char files[kTextLength] = {};
    char all[kTextLength] = {};
    GetMessageText(title, kTitlesSection, "ChooseParaBaseFile", kTextLength);
    GetMessageText(files, kTitlesSection, "ParaBaseFiles", kTextLength);
    GetMessageText(all, kTitlesSection, "AllFiles", kTextLength);
    // The filter alternates label and pattern, separated by '|': the parameter-base pattern first,
    // then all files.
    const std::string filter =
        platform::Format(s->DeviceClass == kPosTabDeviceClass ? "%s|*.01D|%s|*|" : "%s|*.00D|%s|*|", files, all);
    // The first online save starts in the user data directory; after that it starts at the last
    // chosen path.
    if (ThePosTabModuleState().LastPath.empty()) ThePosTabModuleState().LastPath = GetUserDataDir();
    std::string path;
    for (;;) {
        GwFileSelector selector(s->Frame, "PosTabFile");
        selector.set_title(title);
        selector.set_filter(filter);
        selector.set_mode(GwFILESELECTOR_SAVE);
        if (s->FileMode) {
            selector.set_file_name(s->FilePath);
        } else {
            selector.set_directory(ThePosTabModuleState().LastPath);
        }
        // Cancelling, or choosing nothing, returns true, so the callers count it as saved and
        // clear the changed flag in file mode.
        if (!selector.go() || selector.selection().empty()) return true;
        path = selector.selection();
        // The path is remembered, and the base retargeted to it, even when overwriting is then
        // declined.
        ThePosTabModuleState().LastPath = path;
        s->Base->InitFile(path.c_str());
        // The loop ends only on a new file, or when question 42 (overwrite) is answered yes; a no
        // opens the selector again.
        if (!s->Base->FileBaseExists() || ShowQuestionMessage(42, s->Frame)) break;
    }
    // Cell texts go into the base only after a path is chosen, and with no drive writes.
    if (!TakeAllSheets(s, nullptr)) return false;
    if (const std::shared_ptr<ParaBase>& base = s->Base; base->WriteFileBase() != 0) {
        ShowWarningMessageFor(5, base.get(), s->Frame);
        return false;
    }
    // The written file is read back, every parameter is marked unused, and only the four sheet
    // parameters that are present and valid get their transfer flag. The file is then written a
    // second time.
    ParaBase partial;
    partial.InitFile(path.c_str());
    partial.ReadFileBase();
    partial.SetAllUnused();
    for (int number : {728, 729, 730, 727}) {
        ParameterEntry* e = partial.GetEntry(number);
        if (e != nullptr && partial.IsPresent(number) && e->valid != 0) e->transfer = 1;
    }
    if (partial.WriteFileBase() != 0) {
        ShowWarningMessageFor(5, &partial, s->Frame);
        return false;
    }
    return true;
}

}  // namespace

// Round-robin index of the next sheet the cycle timer reads, 0 to kPosTabSheets - 1; it is reset
// with the editor state.
int NextPosTabSheet = 0;

PosTabEditorState::PosTabEditorState() = default;
PosTabEditorState::~PosTabEditorState() = default;

PosTabEditorState* GetPosTabEditor() { return ThePosTabModuleState().Editor.get(); }
// Drops the editor without any close question, and clears the timer index and the remembered path.
void ResetPosTabEditorState() {
    ThePosTabModuleState().Editor.reset();
    NextPosTabSheet = 0;
    ThePosTabModuleState().LastPath.clear();
}

namespace {

// Registers ResetPosTabEditorState with the platform's reset hooks.
platform::ResetHook PostabEditorResetHook(ResetPosTabEditorState);

}  // namespace

// Returns 0 for an index outside the sheets.
int PosTabSheetParameter(int sheet) { return sheet >= 0 && sheet < kPosTabSheets ? kSheets[sheet].Parameter : 0; }

// True only when the base parses the text as a value of that parameter; value is set only then.
bool ReadPosTabCell(ParaBase& base, int number, const std::string& text, double* value) {
    return base.ReadValueText(number, dstring(text.c_str()), value) == kParaOk;
}

bool IsValidPosTabCell(ParaBase& base, int number, const std::string& text) {
    double value = 0.0;
    return ReadPosTabCell(base, number, text, &value);
}

// Always builds a fresh state for the window; the result is 0 when the build was refused.
int CB_CreatePosTabEditor(GwCore* widget, GwEvent*, GwUD) {
    ThePosTabModuleState().Editor.reset();
    return BuildState(FrameOrWidget(widget)) ? 1 : 0;
}

int CB_ShowPosTabEditor(GwCore* widget, GwEvent*, GwUD) {
    GwCore* frame = FrameOrWidget(widget);
    // A window its creation refused (and hid) is not built a second time.
    if (!frame->is_shown()) return 0;
    // A window shown again after its editor was dropped gets a new state here.
    if (ThePosTabModuleState().Editor == nullptr && !BuildState(frame)) return 0;
    PosTabEditorState* s = ThePosTabModuleState().Editor.get();
    s->StatChanged->set_text(s->Changed ? EditText("ParaChanged") : "");
    // "CylicUpdate" is the text key as used; CB_ValueCycle uses the same key.
    s->StatCycle->set_text(s->CyclicUpdate ? EditText("CylicUpdate") : "");
    s->StatOffline->set_text(EditText(s->FileMode ? "Mode_File" : "Mode_Online"));
    if (const WindowPlacement* p = GetSavedWindowPlacement(frame)) ApplyWindowPlacement(frame, *p);
    // Every sheet is in Sheets after a build, so none is null here.
    for (GwSpreadSheet* sheet : s->Sheets) sheet->clear_selection();
    return 1;
}

int CB_CreateSheet(GwCore* widget, GwEvent* event, GwUD userData) {
    PosTabEditorState* s = ThePosTabModuleState().Editor.get();
    auto* sheet = dynamic_cast<GwSpreadSheet*>(widget);
    const int index = SheetIndex(userData);
    if (s == nullptr || sheet == nullptr || index < 0 || index >= kPosTabSheets) return 1;
    const int number = kSheets[index].Parameter;
    // One title row plus one row per element; column 0 holds labels and column 1 values, with the
    // description as column 1's title.
    sheet->set_row_count(s->Base->GetValueCount(number) + 1);
    sheet->set_column_count(2);
    sheet->set_title_rows(1);
    sheet->set_title_columns(1);
    sheet->set_visible_rows(sheet->row_count());
    sheet->set_column_width(0, kTitleColumnWidth);
    sheet->set_column_width(1, kValueColumnWidth);
    sheet->set_contents(0, 1, s->Base->GetParameterDescription(number));
    for (int row = 1; row < sheet->row_count(); ++row) {
        sheet->set_contents(row, 0, platform::Format("%s%02d", kSheets[index].Prefix, row - 1));
    }
    // Ends with a resize so the value column fills the new sheet's width.
    return CB_ResizeSheets(widget, event, userData);
}

int CB_ShowSheet(GwCore* widget, GwEvent*, GwUD userData) {
    PosTabEditorState* s = ThePosTabModuleState().Editor.get();
    auto* sheet = dynamic_cast<GwSpreadSheet*>(widget);
    const int index = SheetIndex(userData);
    if (s == nullptr || sheet == nullptr || index < 0 || index >= kPosTabSheets) return 1;
    const int number = kSheets[index].Parameter;
    for (int row = 1; row < sheet->row_count(); ++row) {
        sheet->set_contents(row, 0, platform::Format("%s%02d", kSheets[index].Prefix, row - 1));
        // Column 1 shows the base's stored values; any unconfirmed cell text in that sheet is
        // overwritten.
        sheet->set_contents(row, 1, s->Base->FormatStoredValue(number, row - 1, false));
    }
    if (sheet->is_visible()) sheet->redraw();
    // Leaves the view at the first value cell.
    sheet->scroll_to(1, 1);
    return 1;
}

int CB_ResizeSheets(GwCore* widget, GwEvent*, GwUD) {
    if (auto* sheet = dynamic_cast<GwSpreadSheet*>(widget))
        sheet->set_column_width(1, sheet->width() - kSheetWidthReserve);
    return 1;
}

int CB_SpreadSheet(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    PosTabEditorState* s = ThePosTabModuleState().Editor.get();
    auto* sheet = dynamic_cast<GwSpreadSheet*>(widget);
    const int index = SheetIndex(userData);
    if (s == nullptr || sheet == nullptr || event == nullptr || index < 0 || index >= kPosTabSheets) return 1;
    // Focus-out is handled by CB_FocusOutSheet inside a call context.
    if (event->reason == GwSS_FOCUS_OUT) return WithCallContext<CB_FocusOutSheet>(widget, event, userData);
    if (event->reason == GwSS_CANCEL) {
        // Escape in a cell closes the window as its other ways do: the cell
        // ended and the store question first (CB_SaveChanges).
        if (GwCore* frame = s->Frame) frame->close();
        return 1;
    }
    // Only a confirm on a value cell goes on; title cells and other reasons are ignored.
    if (event->row < 1 || event->column < 1 || event->reason != GwSS_CONFIRM) return 1;
    const int number = kSheets[index].Parameter;
    GwEdit* editor = sheet->editor();
    // While the edit field is open, its text is the user's input; otherwise the cell's own text is
    // used.
    const std::string text = editor != nullptr ? editor->text() : sheet->contents(event->row, event->column);
    // An unparsable text beeps and returns 0, the only refusal this callback gives; nothing is
    // stored.
    if (!IsValidPosTabCell(*s->Base, number, text)) {
        sheet->beep();
        return 0;
    }
    // Text equal to the stored value's formatted text counts as no change. Any other spelling of
    // the same value is still stored and marks the editor changed.
    if (text != s->Base->FormatStoredValue(number, event->row - 1, false)) {
        MarkChanged(s);
        // A false result means the editor or world changed; s must not be touched afterwards.
        if (!StoreCell(call, s, index, event->row, text)) return 1;
    }
    return 1;
}

namespace {

// A pending edit of `sheet`: its edit field's text for the current cell.
bool PendingEdit(GwSpreadSheet* sheet, std::string* text, int* row) {
    // Only a shown edit field counts as an edit in progress.
    GwEdit* editor = sheet->editor();
    int column = 0;
    if (editor == nullptr || !editor->is_shown()) return false;
    *text = editor->text();
    // With no current cell the row is 0, so callers drop the text.
    if (!sheet->current_cell(row, &column)) *row = 0;
    return true;
}

// Ends the edits still open as the window closes: a text that is a value is
// taken as a confirmed one is, any other is refused with message 67 and
// dropped. False once the call's world changed or the editor went (a box
// and a write let events run).
bool EndEditsForClose(WindowCallContext& call, PosTabEditorState* s) {
    for (int i = 0; i < kPosTabSheets; ++i) {
        GwSpreadSheet* sheet = s->Sheets[i];
        std::string text;
        int row = 0;
        if (sheet == nullptr || !PendingEdit(sheet, &text, &row)) continue;
        // The field is hidden first, so this edit is ended whether it is taken or refused.
        sheet->editor()->hide();
        if (row < 1) continue;
        const int number = kSheets[i].Parameter;
        double value = 0.0;
        double stored = 0.0;
        if (!ReadPosTabCell(*s->Base, number, text, &value)) {
            ShowInvalidCell(s, number, row);
            // The message box lets events run, so the editor and world are checked again before
            // the next sheet.
            if (ThePosTabModuleState().Editor.get() != s || !call.Unchanged()) return false;
            continue;
        }
        // Unlike a confirm, this compares parsed values, so a different spelling of the stored
        // value counts as no change.
        if (s->Base->GetValueDouble(number, &stored, row - 1) == kParaOk && stored == value) continue;
        MarkChanged(s);
        if (!StoreCell(call, s, i, row, text)) return false;
        // The cell shows the stored value's formatted text in place of what was typed.
        sheet->set_contents(row, 1, s->Base->FormatStoredValue(number, row - 1, false));
    }
    return true;
}

}  // namespace

int CB_FocusOutSheet(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD userData) {
    PosTabEditorState* s = ThePosTabModuleState().Editor.get();
    auto* sheet = dynamic_cast<GwSpreadSheet*>(widget);
    const int index = SheetIndex(userData);
    if (s == nullptr || sheet == nullptr || index < 0 || index >= kPosTabSheets) return 1;
    std::string text;
    int row = 0;
    if (!PendingEdit(sheet, &text, &row)) return 1;
    const int number = kSheets[index].Parameter;
    double value = 0.0;
    // An unparsable text beeps and keeps the edit field open with the text.
    if (!ReadPosTabCell(*s->Base, number, text, &value)) {
        sheet->beep();
        return 0;
    }
    sheet->editor()->hide();
    if (row >= 1) {
        // Any valid text marks the editor changed, even when it equals the stored value.
        MarkChanged(s);
        s->Base->SetValueDouble(number, value, row - 1);
        sheet->set_contents(row, 1, s->Base->FormatStoredValue(number, row - 1, false));
        if (!StoreCell(call, s, index, row, text)) return 1;
    }
    return 1;
}

int CB_DeselectOtherSheets(WindowCallContext& call, GwCore*, GwEvent* event, GwUD userData) {
    PosTabEditorState* s = ThePosTabModuleState().Editor.get();
    const int focused = SheetIndex(userData);
    // Only gaining focus acts; a focus event with value 0, a lost focus, is ignored.
    if (s == nullptr || (event != nullptr && event->type == GwCB_FOCUS && event->value == 0)) return 1;
    for (int i = 0; i < kPosTabSheets; ++i) {
        if (i == focused) continue;
        GwSpreadSheet* sheet = s->Sheets[i];
        std::string text;
        int row = 0;
        // A pending valid edit in another sheet is stored; an invalid one is left in its field.
        // The selection is cleared either way.
        if (PendingEdit(sheet, &text, &row) && row >= 1 && IsValidPosTabCell(*s->Base, kSheets[i].Parameter, text)) {
            MarkChanged(s);
            // When the store's world changed, the loop stops and later sheets keep their
            // selection.
            if (!StoreCell(call, s, i, row, text)) return 1;
        }
        sheet->clear_selection();
    }
    return 1;
}

int CB_SetCyleTimer(GwCore* widget, GwEvent*, GwUD) {
    PosTabEditorState* s = ThePosTabModuleState().Editor.get();
    // Only online editors get the first tick; a file never polls.
    if (s != nullptr && !s->FileMode) widget->start_timer(kFirstTickMs);
    return 1;
}

int CB_TimerPosTabUpdate(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    PosTabEditorState* s = ThePosTabModuleState().Editor.get();
    ProgramView* main = call.Program();
    if (s == nullptr || !s->CyclicUpdate || main == nullptr) return 1;
    // When the program refuses the timer, it returns without stopping it or reading.
    if (!main->CheckTimerIntegrity(widget, true)) return 1;
    // Stopped before the transfer and restarted only at the end, so an exit in between leaves no
    // next tick.
    widget->stop_timer();
    const int index = NextPosTabSheet;
    NextPosTabSheet = (NextPosTabSheet + 1) % kPosTabSheets;
    GwSpreadSheet* sheet = s->Sheets[index];
    const int number = kSheets[index].Parameter;
    // Reads from the first visible value row. For example, first visible row 5 and 10 visible rows
    // with 12 elements give first 4 and count min(10, 8) = 8; at least one element is always
    // requested.
    const int first = std::max(0, sheet->first_visible_row() - 1);
    const int count = std::min(sheet->visible_rows(), s->Base->GetValueCount(number) - first);
    const std::shared_ptr<ParaBase> base = s->Base;
    const DeviceResult<int> read =
        call.Transfer([&] { return base->ReadBusParameter(number, first, std::max(count, 1)); });
    // The editor or the device went while the line waited: no box, no next
    // tick.
    if (read.Changed() || ThePosTabModuleState().Editor.get() != s) return 1;
    if (!read.Ok()) {
        // After an error box that the user answers in an unchanged world, polling goes on.
        if (call.Confirm([&] { return ShowErrorMessageFor(5, base.get(), s->Frame); }) == Answer::kChanged) return 1;
    } else {
        for (int row = 1; row <= s->Base->GetValueCount(number) && row < sheet->row_count(); ++row) {
            const std::string value = s->Base->FormatStoredValue(number, row - 1, false);
            // Cells whose text already matches are left alone.
            if (sheet->contents(row, 1) != value) sheet->set_contents(row, 1, value);
        }
    }
    // Restarts the timer with a delay from these poll bounds.
    PollTimer poll{kSheetPollMaximumMs, kSheetPollWeightMs, kSheetPollMinimumMs, widget, 0};
    poll.Restart();
    return 1;
}

int CB_ValueCycle(GwCore* widget, GwEvent* event, GwUD) {
    PosTabEditorState* s = ThePosTabModuleState().Editor.get();
    if (s == nullptr) return 1;
    // The toggle only switches whether ticks read and whether the status text shows; it starts no
    // timer.
    s->CyclicUpdate = ToggleValue(widget, event) != 0;
    s->StatCycle->set_text(s->CyclicUpdate ? EditText("CylicUpdate") : "");
    return 1;
}

int CB_CheckDevice(GwCore*, GwEvent*, GwUD) {
    PosTabEditorState* s = ThePosTabModuleState().Editor.get();
    ProgramView* main = Program();
    // The device menu item is considered only while the active device family equals 4.
    if (s != nullptr) s->SaveDevice->set_considered(main != nullptr && main->GetActiveDeviceFamily() == 4);
    return 1;
}

int CB_SavePosTabToDevice(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    PosTabEditorState* s = ThePosTabModuleState().Editor.get();
    if (s == nullptr) return 1;
    const bool stored = StoreToDevice(call, s);
    // The store's waits may have closed the editor.
    if (ThePosTabModuleState().Editor.get() != s) return 1;
    // Online, the changed flag follows the store's result; a file editor's flag is left, since
    // only saving the file clears it.
    if (!s->FileMode) {
        s->Changed = !stored;
        if (stored) s->StatChanged->set_text("");
    }
    return 1;
}

int CB_SavePosTabToFile(GwCore*, GwEvent*, GwUD) {
    PosTabEditorState* s = ThePosTabModuleState().Editor.get();
    if (s == nullptr) return 1;
    // No editor check follows, because SaveToFile writes to no device.
    const bool saved = SaveToFile(s);
    if (s->FileMode) {
        s->Changed = !saved;
        if (saved) s->StatChanged->set_text("");
    }
    return 1;
}

int CB_SaveChanges(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    PosTabEditorState* s = ThePosTabModuleState().Editor.get();
    // A cell still in edit counts before the question. A world that changed
    // meanwhile keeps a window still there open: the user closes it again.
    if (s != nullptr && !EndEditsForClose(call, s)) return ThePosTabModuleState().Editor.get() == s ? 0 : 1;
    GwCore* frame = s != nullptr ? s->Frame.get() : FrameOrWidget(widget);
    // Question 19 is asked only when there are changes; a no closes the window and drops the
    // changes.
    if (s != nullptr && s->Changed && ShowQuestionMessage(19, frame)) {
        const bool stored = s->FileMode ? SaveToFile(s) : StoreToDevice(call, s);
        // The store's waits may have closed the editor meanwhile.
        if (ThePosTabModuleState().Editor.get() != s) return 1;
        s->Changed = !stored;
        if (!stored) return 0;  // the window stays open with its changes
    }
    if (s != nullptr && !s->Changed) s->StatChanged->set_text("");
    // The state is dropped before the window, so any callback reached while the window is deleted
    // finds no editor and returns early.
    ThePosTabModuleState().Editor.reset();
    TheWindowHandler().DeleteWindow(frame);
    if (GwRcMgr::is_valid_child(frame)) frame->destroy();
    return 1;
}

void ClosePosTabEditorAsTheUser() {
    PosTabEditorState* s = ThePosTabModuleState().Editor.get();
    // Does nothing when no editor or no frame exists.
    if (s == nullptr || !s->Frame) return;
    s->Frame->close();
    // A store that failed keeps the window for the user, but the list closes
    // it still: its state goes with it.
    if (ThePosTabModuleState().Editor.get() == s) ThePosTabModuleState().Editor.reset();
}
