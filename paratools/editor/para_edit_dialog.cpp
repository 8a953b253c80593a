/*
 * Runs the parameter editor's single-parameter value dialog, from filling it to writing the typed
 * value and closing it. DlgPEdit_show claims the editor's record for the dialog, checks the named
 * children, fills the fixed labels and then calls DlgPEdit_ShowValue. DlgPEdit_ShowValue shows one
 * of three value widgets (Val, ValText or ValString) chosen by type and flags, and it records in
 * UsesValueTexts which one it chose, so that DlgPEdit_Key_OK and DlgPEdit_Key_Standard read or set
 * that same widget. ValueDialog links a callback's widget to its frame, to the editor from
 * GetParameterEditor and to the editor's ParameterDialog record. Hiding a dialog forgets its
 * record and restarts the timer of the field dialog or list under it, while CloseEditorDialogs
 * tears down every record when the editor closes.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/main/editor_context.h"
#include "app/main/main_object.h"
#include "app/main/window_call_context.h"
#include "app/services/device_error.h"
#include "app/services/message_box.h"
#include "app/services/user_level.h"
#include "app/services/window_handler.h"
#include "devicewin/services/device_window.h"
#include "devicewin/services/poll_timer.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_description_file.h"
#include "parameters/parabase/para_types.h"
#include "parameters/values/dstring.h"
#include "paratools/editor/editor_frame.h"
#include "paratools/editor/para_dialogs.h"
#include "paratools/editor/parameter_editor_state.h"
#include "platform/base/format.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/core/gw_multi_list.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"

namespace {

// The dialog's message when the device it was opened on is no longer the
// editor's (made inactive, uncoupled, another one active): nothing is written.
constexpr int kDialogDeviceGoneMessage = 2860;

// The value widgets of a value dialog, found by name in that dialog.
struct ValueWidgets {
    // Each child is looked up by name in the given window, and a missing one stays null.
    explicit ValueWidgets(GwCore* dialog)
        : Val(dialog->child<GwEdit>("Val")),
          ValText(dialog->child<GwCombo>("ValText")),
          ValString(dialog->child<GwEdit>("ValString")) {}
    // Every callback checks this before it touches a widget; when it fails, DlgPEdit_show reports
    // the missing window, and the other callbacks end without doing anything.
    bool Complete() const { return Val != nullptr && ValText != nullptr && ValString != nullptr; }
    GwRef<GwEdit> Val;
    GwRef<GwCombo> ValText;
    GwRef<GwEdit> ValString;
};

// The value dialog a callback of `widget` belongs to, with its editor.
struct ValueDialog {
    // Record stays null when there is no editor or when the frame is not one of the editor's
    // dialogs.
    explicit ValueDialog(GwCore* widget) : Window(FrameOrWidget(widget)), Editor(GetParameterEditor()) {
        Record = Editor != nullptr ? Editor->DialogOf(Window) : nullptr;
    }
    // Record can only be non-null when Editor is, because it came from Editor, so passing this
    // check also makes Editor, Record and the editor's Base safe to use.
    explicit operator bool() const { return Record != nullptr && Window != nullptr && Editor->Base != nullptr; }
    GwRef<> Window;
    ParameterEditorState* Editor;
    ParameterDialog* Record = nullptr;
};

// Whether a value dialog still stands over the editor itself (not over a
// field dialog): the list's timer waits while one does.
bool AnyValueDialogOverTheList(ParameterEditorState* s) {
    // Dialogs with no window are skipped. A value dialog whose parent is not one of the editor's
    // own dialogs stands over the list.
    for (const std::unique_ptr<ParameterDialog>& d : s->Dialogs) {
        if (d->Type != ParameterDialog::Kind::kValue || d->Window == nullptr) continue;
        if (s->DialogOf(d->Window->parent()) == nullptr) return true;
    }
    return false;
}

}  // namespace

// Signed types never count as hex, even when they carry the hex flag.
bool IsHexType(const ParameterEntry* e) {
    return (e->flags & kFlagHex) != 0 &&
           (e->type == kTypeUsign8 || e->type == kTypeUsign16 || e->type == kTypePassword || e->type == kTypeUsign32);
}

// "12.50" gives 2, "123" (no dot) gives 3, and "" gives 0.
int IntegerPart(const std::string& text) {
    const size_t dot = text.find('.');
    return static_cast<int>(dot == std::string::npos ? text.size() : dot);
}

int DlgPEdit_show(GwCore* widget, GwEvent*, GwUD) {
    GwCore* dialog = FrameOrWidget(widget);
    ParameterEditorState* s = GetParameterEditor();
    // Without a record for this frame, or without a base, the dialog is left as the resource made
    // it.
    ParameterDialog* d = s != nullptr ? s->ClaimDialog(dialog) : nullptr;
    if (d == nullptr || s->Base == nullptr) return 1;
    // Every one of these labels must exist. A missing one is reported and nothing at all is
    // filled.
    const char* names[] = {
        "Name", "Number", "DefButton", "Min", "Max", "Def", "Group", "ReadLevel", "WriteLevel", "Art"};
    for (const char* name : names) {
        if (dialog->child(name) == nullptr) {
            ShowErrorMessage(kWindowMissingMessage, dialog);
            return 1;
        }
    }
    if (!ValueWidgets(dialog).Complete()) {
        ShowErrorMessage(kWindowMissingMessage, dialog);
        return 1;
    }
    ParaBase& base = *s->Base;
    const int number = d->Number;
    const ParameterEntry* e = base.GetEntry(number);
    if (e == nullptr) return 1;
    // The entry's name may fill all kEntryNameSize bytes with no terminator, so its length is
    // capped.
    dialog->child("Name")->set_text(std::string(e->name, strnlen(e->name, kEntryNameSize)));
    // An array parameter also shows the dialog's element: number 12, element 3 gives "12 [3]".
    dialog->child("Number")->set_text((e->flags & kFlagArray) != 0
                                          ? platform::Format("%u [%d]", static_cast<unsigned>(number), d->Element)
                                          : platform::Format("%u", static_cast<unsigned>(number)));
    // A parameter without a description keeps the dialog's own title.
    const std::string description = base.GetParameterDescription(number);
    if (!description.empty()) dialog->set_title(description);
    // The group's menu text comes from the description file when there is one. Otherwise the group
    // name itself is shown, and an empty label appears when both are missing.
    const char* groupName = base.GetKPGroupName(e->KPGroup);
    ParaDescriptionFile* descriptions = base.GetDescriptionFile();
    const char* menu =
        descriptions != nullptr && groupName != nullptr ? descriptions->GetParaMenuText(groupName) : groupName;
    dialog->child("Group")->set_text(menu != nullptr ? menu : "");
    // The access byte holds the read level in its low nibble and the write level in its high
    // nibble: 0x52 gives read level 2 and write level 5.
    dialog->child("ReadLevel")->set_text(std::to_string(e->access & 0x0F));
    dialog->child("WriteLevel")->set_text(std::to_string(e->access >> 4));
    // The kind characters '0' and '1' are shown as volatile, '2' and '3' as non-volatile, and any
    // other as unknown.
    dialog->child("Art")->set_text(e->kind == '0' || e->kind == '1'   ? "flüchtig"
                                   : e->kind == '2' || e->kind == '3' ? "nicht flüchtig"
                                                                      : "unbekannt");
    GwCore* minimum = dialog->child("Min");
    GwCore* maximum = dialog->child("Max");
    GwCore* standard = dialog->child("Def");
    // A string parameter has no limits or default to show.
    if (e->type == kTypeString) {
        minimum->set_text("");
        maximum->set_text("");
        standard->set_text("");
    } else if ((e->flags & kFlagValueTexts) != 0) {
        // The parameter has words for its values when the value text of element 0 differs from its
        // plain formatting. Each limit then reads as the number followed by " = " and its word.
        const bool named =
            std::string(base.GetDispatchedValueText(number, 0)) != base.FormatStoredValue(number, 0, false);
        auto show = [&](GwCore* label, int (ParaBase::*get)(int, double*) const) {
            double v = 0.0;
            (base.*get)(number, &v);
            std::string text = base.FormatDoubleValue(number, v, false);
            if (named)
                text += std::string(" = ") +
                        base.GetDispatchedDoubleTextEx(number, static_cast<char>(s->ValueTextOption), v);
            label->set_text(text);
        };
        show(minimum, &ParaBase::GetMinimumAsDouble);
        show(maximum, &ParaBase::GetMaximumAsDouble);
        show(standard, &ParaBase::GetDefaultAsDouble);
    } else {
        // Without value texts, the raw limits and default of the entry are formatted directly.
        minimum->set_text(base.FormatRawValue(number, e->minimum, false));
        maximum->set_text(base.FormatRawValue(number, e->maximum, false));
        standard->set_text(base.FormatRawValue(number, e->defaultValue, false));
    }
    // The bit view is offered only for parameters with the hex flag.
    if (GwCore* bitView = dialog->child("BitView")) bitView->set_considered((e->flags & kFlagHex) != 0);
    // The value is filled only after all labels are set, and it goes through the same path a later
    // refresh uses.
    DlgPEdit_ShowValue(dialog, nullptr, GwUD());
    dialog->start_timer(10);
    return 1;
}

int DlgPEdit_ShowValue(GwCore* widget, GwEvent*, GwUD) {
    const ValueDialog open(widget);
    if (!open) return 1;
    ParameterEditorState* s = open.Editor;
    ParameterDialog* d = open.Record;
    GwCore* dialog = open.Window;
    const ValueWidgets w(dialog);
    if (!w.Complete()) return 1;
    ParaBase& base = *s->Base;
    const int number = d->Number;
    const int element = d->Element;
    const ParameterEntry* e = base.GetEntry(number);
    if (e == nullptr) return 1;
    // All three value widgets are cleared, hidden and made sensitive or not by Editable. Then only
    // the one chosen below is shown, and UsesValueTexts starts false so that it is true only for
    // the list of value texts.
    w.ValText->set_multiple_selection(false);
    for (GwCore* field : {dialog->child("DefButton"),
                          static_cast<GwCore*>(w.ValString.get()),
                          static_cast<GwCore*>(w.ValText.get()),
                          static_cast<GwCore*>(w.Val.get())}) {
        if (field != nullptr) field->set_sensitive(d->Editable);
    }
    w.ValText->clear();
    w.ValString->set_text("");
    w.Val->set_text("");
    w.Val->hide();
    w.ValText->hide();
    w.ValString->hide();
    d->UsesValueTexts = false;
    const bool hex = (e->flags & kFlagHex) != 0;
    // The width of a limit as formatted is used as the edit field's length.
    auto lengthOf = [&](int32_t raw) { return static_cast<int>(std::strlen(base.FormatRawValue(number, raw, false))); };
    switch (e->type) {
        case kTypeUsign8:
            if (hex) {
                // A hex 8-bit value takes three characters, two hex digits and the H suffix of its
                // pattern.
                w.Val->set_format_type(4);
                w.Val->set_format("XX~");
                w.Val->set_pattern("~~H");
                w.Val->set_length(3);
            } else if ((e->flags & kFlagValueTexts) != 0) {
                d->UsesValueTexts = true;
                const bool named =
                    std::string(base.GetDispatchedValueText(number, 0)) != base.FormatStoredValue(number, 0, false);
                // The list holds one item per value from 0 to the maximum's low byte, so an item's
                // index equals its value. With a maximum of 3, items 0 to 3 are shown, and
                // select_item and first_selected map directly to values.
                const int maximum = e->maximum & 0xFF;
                for (int v = 0; v <= maximum; ++v) {
                    std::string item = base.FormatU16Value(number, static_cast<uint16_t>(v), false);
                    if (named)
                        item += std::string(" = ") +
                                base.GetDispatchedDoubleTextEx(number, static_cast<char>(s->ValueTextOption), v);
                    w.ValText->append(item);
                }
            } else {
                w.Val->set_format_type(2);
                w.Val->set_length(lengthOf(e->maximum));
            }
            break;
        case kTypeUsign16:
        case kTypePassword:
        case kTypeUsign32:
            // A hex 32-bit value takes eight digits and H, which is nine characters. The 16-bit
            // and password types take four digits and H, which is five characters.
            if (hex && e->type == kTypeUsign32) {
                w.Val->set_format_type(4);
                w.Val->set_format("XXXXXXXX~");
                w.Val->set_pattern("~~~~~~~~H");
                w.Val->set_length(9);
            } else if (hex) {
                w.Val->set_format_type(4);
                w.Val->set_format("XXXX~");
                w.Val->set_pattern("~~~~H");
                w.Val->set_length(5);
            } else {
                w.Val->set_format_type(2);
                w.Val->set_length(lengthOf(e->maximum));
            }
            break;
        case kTypeFixpt16:
            w.Val->set_format_type(3);
            w.Val->set_precision(2);
            // The length is the integer digits of the maximum plus three for the point and two
            // decimals, so "327.67" gives 3 + 3 = 6.
            w.Val->set_length(IntegerPart(base.FormatRawValue(number, e->maximum, false)) + 3);
            break;
        case kTypeInt8:
        case kTypeInt16:
        case kTypeInt32:
            w.Val->set_format_type(2);
            // The longer of the two limits sets the width, since the minimum may carry a minus
            // sign.
            w.Val->set_length(std::max(lengthOf(e->minimum), lengthOf(e->maximum)));
            break;
        case kTypeInt32Q16:
        case kTypeFloat32: {
            // Both types use a fixed length of 46. The precision is what is left after the longer
            // integer part and the point: with 4 integer digits, it is 46 - 4 - 1 = 41.
            const int longer = std::max(IntegerPart(base.FormatRawValue(number, e->minimum, false)),
                                        IntegerPart(base.FormatRawValue(number, e->maximum, false)));
            w.Val->set_format_type(3);
            w.Val->set_length(46);
            w.Val->set_precision(46 - longer - 1);
            break;
        }
        case kTypeErrStruc:
            w.Val->set_format_type(1);
            break;
        case kTypeString:
            w.ValString->set_length(48);
            w.ValString->set_max_length(48);
            break;
        default:
            // In this case no value widget is shown, and BitEdit keeps its earlier state.
            return 1;  // BEGRIFF, BINARY8, BINARY16: nothing to edit here
    }
    if (e->type == kTypeString) {
        dstring text;
        // A string is always read from element 0, just as DlgPEdit_Key_OK always writes it to
        // element 0.
        base.GetValueString(number, text, 0);
        w.ValString->set_text(text.Text());
        w.ValString->show();
    } else if (d->UsesValueTexts) {
        uint8_t value = 0;
        base.GetValueU8(number, &value, element);
        // The stored 8-bit value selects the item of the same index.
        w.ValText->select_item(value);
        w.ValText->show();
    } else {
        // The unit goes after the value as a suffix of the edit field.
        w.Val->set_text(base.FormatStoredValue(number, element, false));
        w.Val->set_suffix(base.GetParameterUnit(number));
        w.Val->show();
    }
    // Editing bits is offered only for hex parameters in an editable dialog.
    if (GwCore* bitEdit = dialog->child("BitEdit")) bitEdit->set_considered(hex && d->Editable);
    return 1;
}

int DlgPEdit_Timer(GwCore* widget, GwEvent*, GwUD) {
    // The timer is stopped first, so the focus is placed only once per start.
    widget->stop_timer();
    const ValueWidgets w(FrameOrWidget(widget));
    if (!w.Complete()) return 1;
    // Whichever edit field is shown gets the focus, with its text selected and the cursor at the
    // start.
    for (GwEdit* field : {w.Val.get(), w.ValString.get()}) {
        if (field->is_shown()) {
            field->set_focus();
            field->select_all();
            field->set_cursor_position(0);
        }
    }
    if (w.ValText->is_shown()) w.ValText->set_focus();
    return 1;
}

int DlgPEdit_Key_Standard(GwCore* widget, GwEvent*, GwUD) {
    const ValueDialog open(widget);
    if (!open) return 1;
    const ValueWidgets w(open.Window);
    if (!w.Complete()) return 1;
    // With value texts, the default is converted to a double and cut down to an item index.
    // Otherwise the Def label's text is copied into the edit field and is not written until OK.
    if (open.Record->UsesValueTexts) {
        double v = 0.0;
        open.Editor->Base->GetDefaultAsDouble(open.Record->Number, &v);
        w.ValText->select_item(static_cast<int>(v));
    } else if (GwCore* standard = open.Window->child("Def")) {
        w.Val->set_text(standard->text());
    }
    return 1;
}

namespace {

// The value written shown where the dialog was opened from: the element's
// row of its field dialog, or the parameter's row of the editor's list.
void ShowWrittenValue(ParameterEditorState* s, GwCore* dialog, int number, int element) {
    // The value is formatted from the base after the write, not taken from what was typed.
    const std::string value = s->Base->FormatStoredValue(number, element, false);
    if (ParameterDialog* field = s->DialogOf(dialog->parent());
        field != nullptr && field->Type == ParameterDialog::Kind::kField) {
        // In a field dialog's list, column 0 holds the element and column 2 holds the value.
        if (auto* data = field->Window->child<GwMultiList>("FieldData")) {
            for (int row = 0; row < data->row_count(); ++row) {
                if (std::atoi(data->cell(row, 0).c_str()) == element) data->set_cell(row, 2, value);
            }
            data->hide();
            data->show();
        }
        return;
    }
    GwMultiList* list = s->ParaList;
    if (list == nullptr) return;
    // In the editor's list, column 0 holds the number, column 2 the element and column 4 the
    // value.
    for (int row = 0; row < list->row_count(); ++row) {
        if (std::atoi(list->cell(row, 0).c_str()) != number) continue;
        // A row of the whole array stands for element 0.
        if (std::atoi(list->cell(row, 2).c_str()) == element) list->set_cell(row, 4, value);
    }
}

}  // namespace

int DlgPEdit_Key_OK(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    const ValueDialog open(widget);
    if (!open) return 1;
    ParameterEditorState* s = open.Editor;
    const GwRef<> dialog = open.Window;
    const ValueWidgets w(dialog);
    if (!w.Complete()) return 1;
    // A read-only dialog simply closes on OK, and nothing is written.
    if (!open.Record->Editable) {
        dialog->hide();
        return 1;
    }
    if (!s->IsOnItsDevice(*open.Record)) {
        // The dialog's device is no longer the editor's: its value goes to
        // no other one.
        ShowErrorMessage(kDialogDeviceGoneMessage, dialog);
        if (dialog != nullptr) dialog->hide();
        return 1;
    }
    const int number = open.Record->Number;
    const int element = open.Record->Element;
    // The record's fields are copied now, because the record may be forgotten while the write lets
    // events run.
    const bool usesValueTexts = open.Record->UsesValueTexts;
    // Held for the write: the editor may close while the line waits.
    const std::shared_ptr<ParaBase> base = s->Base;
    const ParameterEntry* e = base->GetEntry(number);
    if (e == nullptr) return 1;
    int code = 0;
    if (e->type == kTypeString) {
        code = base->SetValueString(number, dstring(w.ValString->text().c_str()), 0);
    } else if (usesValueTexts) {
        // When nothing is chosen and the text is empty, nothing is written and the dialog stays
        // open.
        if (w.ValText->text().empty() && w.ValText->first_selected() < 0) return 1;
        // The chosen item's index is written as the value.
        code = base->SetValueDouble(number, w.ValText->first_selected(), element);
    } else {
        const bool numeric =
            e->type != kTypeBegriff && e->type != kTypeBinary8 && e->type != kTypeBinary16 && e->type != kTypeErrStruc;
        if (!numeric) return 1;
        const std::string text = w.Val->text();
        if (text.empty()) {
            dialog->beep();
            return 1;
        }
        // The reader of every typed value: a text that is not wholly a number
        // of the parameter's form is refused with a beep, a number past a
        // limit with its word.
        code = base->SetValueString(number, dstring(text.c_str()), element);
        if (code == kParaNotANumber) {
            dialog->beep();
            return 1;
        }
    }
    // Any other nonzero code from the base is reported as a device error, and the dialog stays
    // open.
    if (code != 0) {
        ShowDeviceError(5, base.get(), dialog);
        return 1;
    }
    // Outside online mode, the base now differs from what was stored, so the editor marks itself
    // as changed until the next store.
    if (s->Mode != kEditorModeOnline) {
        if (s->StateChanged != nullptr) s->StateChanged->set_text(ParameterEditorState::EditText("ParaChanged"));
        s->Changed = true;
    }
    const bool written = s->WriteToDevice(call, number, dialog, element, 1);
    // The write lets events run: the dialog or the editor may be gone.
    if (!call.Unchanged() || GetParameterEditor() != s) return 1;
    // The row of the list or field dialog is updated only after a successful write.
    if (written) ShowWrittenValue(s, dialog, number, element);
    dialog->hide();
    return 1;
}

int CB_DlgPEdit_hide(GwCore* widget, GwEvent*, GwUD) {
    GwCore* dialog = FrameOrWidget(widget);
    ParameterEditorState* s = GetParameterEditor();
    if (s != nullptr && s->DialogOf(dialog) != nullptr) {
        // The field dialog under this one is looked up before its own record is forgotten.
        ParameterDialog* field = s->DialogOf(dialog->parent());
        s->ForgetDialog(dialog);
        if (field != nullptr) {
            if (auto* data = field->Window->child<GwMultiList>("FieldData")) {
                // A field dialog's data timer starts again only when cyclic updating is on.
                if (s->CyclicUpdate != 0) data->start_timer(kFirstTickMs);
            }
        } else if (!AnyValueDialogOverTheList(s)) {
            s->StartListTimer();
        }
    }
    CB_CloseDeviceWindow(dialog, nullptr, GwUD());
    // The dialog is destroyed only while it is still a valid child after the device window closed.
    if (GwRcMgr::is_valid_child(dialog)) dialog->destroy();
    return 1;
}

void CloseEditorDialogs(ParameterEditorState* s) {
    // Value dialogs first: some stand over a field dialog.
    std::vector<GwRef<>> windows;
    for (const std::unique_ptr<ParameterDialog>& d : s->Dialogs) {
        if (d->Type == ParameterDialog::Kind::kValue) windows.emplace_back(d->Window);
    }
    for (const std::unique_ptr<ParameterDialog>& d : s->Dialogs) {
        if (d->Type == ParameterDialog::Kind::kField) windows.emplace_back(d->Window);
    }
    s->Dialogs.clear();
    for (const GwRef<>& window : windows) {
        if (window == nullptr) continue;
        TheWindowHandler().DeleteWindow(window);
        // DeleteWindow may already have destroyed the window, so the reference is checked again
        // before destroying it.
        if (window != nullptr) window->destroy();
    }
}
