// The entry dialog "EntryEdit" of the partial base editor: one node's value
// with its limits and storage kind, edited in the widget its type needs and
// refreshed by the dialog's timer.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/main/main_object.h"
#include "app/services/message_box.h"
#include "app/services/program_flags.h"
#include "app/services/services_hooks.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_types.h"
#include "parameters/values/dstring.h"
#include "paratools/editor/para_dialogs.h"
#include "paratools/partbase/part_base_editor.h"
#include "paratools/partbase/part_base_state.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_types.h"
#include "toolkit/tree/gw_tree.h"

namespace {

// Name of the entry dialog resource, used both to look it up as a child of the tree's frame and to
// load it, so an open dialog is found again and reused.
constexpr char kDialogName[] = "EntryEdit";
// Window shown for bus nodes in place of the entry dialog; it is loaded only when the frame has no
// child of this name yet.
constexpr char kOptionsName[] = "Options";
// The decimal field of INT32Q16 and FLOAT32 values.
constexpr int kDecimalFieldLength = 20;
// ShowValue sizes the fixed-point field as IntegerPart of the maximum text plus 3, which covers
// the point and these two digits.
constexpr int kFixpt16Decimals = 2;

// Finds the dialog's eleven children; error message 7 when one is missing.
bool BindChildren(GwCore* dialog) {
    // Nothing is written to the shared state until every child is found and the three value
    // widgets have their expected types, so a failed bind leaves the earlier bindings as they
    // were.
    PartBaseEditorState& s = PartEditor();
    // The order matters: positions 5, 6 and 7 are cast to the value widgets below, and the
    // assignments further down read the array by position.
    const char* names[] = {
        "Name", "Min", "Max", "Def", "ValPage", "Val", "ValText", "ValString", "Banner", "Art", "StdVal"};
    GwCore* found[std::size(names)] = {};
    for (size_t i = 0; i < std::size(names); ++i) {
        // A null dialog makes the first lookup null, so the error is shown on the first pass and
        // false is returned.
        found[i] = dialog != nullptr ? dialog->child(names[i]) : nullptr;
        if (found[i] == nullptr) {
            ShowErrorMessage(kWindowMissingMessage, dialog);
            return false;
        }
    }
    // Val and ValString must be edit fields and ValText a combo; the other children are kept as
    // plain GwCore.
    auto* val = dynamic_cast<GwEdit*>(found[5]);
    auto* valText = dynamic_cast<GwCombo*>(found[6]);
    auto* valString = dynamic_cast<GwEdit*>(found[7]);
    if (val == nullptr || valText == nullptr || valString == nullptr) {
        ShowErrorMessage(kWindowMissingMessage, dialog);
        return false;
    }
    s.Dialog = dialog;
    s.Name = found[0];
    s.Min = found[1];
    s.Max = found[2];
    s.Def = found[3];
    s.ValPage = found[4];
    s.Val = val;
    s.ValText = valText;
    s.ValString = valString;
    s.Banner = found[8];
    s.Art = found[9];
    s.StdVal = found[10];
    return true;
}

// The node the dialog shows, while its widgets are bound.
ParaTreeEntry* CurrentNode() {
    PartBaseEditorState& s = PartEditor();
    // Both Dialog and Val must be bound, so callers may use the value widgets without checking
    // them again. Current is set by ShowEntryVal and cleared by ForgetEntryDialog.
    if (s.Current == nullptr || s.Dialog == nullptr || s.Val == nullptr) return nullptr;
    return s.Current;
}

// The node must not be null. The result is null when the node has no base, and callers take a null
// entry to mean there is nothing to show or apply.
const ParameterEntry* EntryOf(ParaTreeEntry* node) {
    ParaBase* base = node->GetBase();
    return base != nullptr ? base->GetEntry(node->GetParameterNumber()) : nullptr;
}

// NaN and infinity become 0, so select_item always gets a defined index; finite values truncate
// toward zero, e.g. 2.9 gives 2 and -1.5 gives -1.
int Truncated(double v) { return std::isfinite(v) ? static_cast<int>(v) : 0; }

// Sets up the value widgets for the node's type and shows its value.
void ShowValue() {
    PartBaseEditorState& s = PartEditor();
    ParaTreeEntry* node = CurrentNode();
    const ParameterEntry* e = node != nullptr ? EntryOf(node) : nullptr;
    if (e == nullptr) return;
    // Single selection, so select_item below leaves exactly one item chosen.
    s.ValText->set_multiple_selection(false);
    // All three value widgets are hidden first; the second switch shows again only the one that
    // matches the node's edit kind.
    s.Val->hide();
    s.ValText->hide();
    s.ValString->hide();
    const bool hex = IsHexType(e);
    const std::string minimum = node->GetMinimumText();
    const std::string maximum = node->GetMaximumText();
    // The lengths of the limit texts serve as field widths; a maximum text of "65535" gives an
    // integer field 5 wide.
    const int minLength = static_cast<int>(minimum.size());
    const int maxLength = static_cast<int>(maximum.size());
    auto masked = [&](const char* format, const char* pattern) {
        s.Val->set_format_type(GwFORMAT_MASKED);
        s.Val->set_format(format);
        s.Val->set_pattern(pattern);
    };
    auto integer = [&](int length) {
        s.Val->set_format_type(GwFORMAT_INTEGER);
        s.Val->set_length(length);
    };
    // This switch only formats Val or fills ValText by type. Which widget is actually shown is
    // decided by GetEditKind in the next switch.
    switch (e->type) {
        case kTypeUsign8:
            if (hex) {
                masked("XX~", "~~H");
            } else if ((e->flags & kFlagValueTexts) != 0) {
                s.ValText->clear();
                const int top = e->maximum & 0xFF;
                for (int i = 0; i <= top; ++i) s.ValText->append(node->FormatValue(i));
                // The item index is the value itself, matching the fill order above.
                s.ValText->select_item(Truncated(node->GetValue()));
            } else {
                integer(maxLength);
            }
            break;
        case kTypeUsign16:
        case kTypePassword:
            if (hex) {
                masked("XXXX~", "~~~~H");
            } else {
                integer(maxLength);
            }
            break;
        case kTypeUsign32:
            if (hex) {
                masked("XXXXXXXX~", "~~~~~~~~H");
            } else {
                integer(maxLength);
            }
            break;
        case kTypeFixpt16:
            s.Val->set_format_type(GwFORMAT_DECIMAL);
            s.Val->set_length(IntegerPart(maximum) + 3);
            s.Val->set_precision(kFixpt16Decimals);
            break;
        case kTypeInt16:
        case kTypeInt8:
        case kTypeInt32:
            // Signed types take the longer limit text so a minus sign fits; "-32768" (6) against
            // "32767" (5) gives a width of 6.
            integer(std::max(minLength, maxLength));
            break;
        case kTypeInt32Q16:
        case kTypeFloat32:
            s.Val->set_format_type(GwFORMAT_DECIMAL);
            s.Val->set_length(kDecimalFieldLength);
            // The precision is what remains of the 20-character field after the longer integer
            // part and the point; integer parts of 5 and 3 give 20 - 5 - 1 = 14 decimals.
            s.Val->set_precision(kDecimalFieldLength - std::max(IntegerPart(minimum), IntegerPart(maximum)) - 1);
            break;
        default:
            integer(maxLength);
            break;
    }
    const bool editable = node->IsEditable();
    // The combo is shown with whatever items it holds; the first switch fills it only for unsigned
    // 8-bit values that have value texts.
    switch (node->GetEditKind()) {
        case kEditText:
            s.ValString->enable();
            s.ValString->show();
            s.ValString->set_text(node->GetValueText());
            // The field is enabled before its text is set and disabled afterwards only for
            // read-only nodes; editable nodes get the cursor at the start.
            if (!editable) {
                s.ValString->disable();
            } else {
                s.ValString->set_cursor_position(0);
            }
            break;
        case kEditChoice: {
            const std::string value = node->GetValueText();
            s.ValText->set_tip_text(value + " = " + node->GetDispatchedText());
            s.ValText->enable();
            s.ValText->show();
            s.ValText->select_item(Truncated(node->GetValue()));
            if (!editable) s.ValText->disable();
            break;
        }
        default:
            // A numeric field stays visible when it is read-only and only loses sensitivity; the
            // unit text goes in as its suffix.
            s.Val->set_sensitive(editable);
            s.Val->show();
            s.Val->set_text(node->GetValueText());
            s.Val->set_suffix(node->GetUnitText());
            break;
    }
}

// Takes the edited value into the node's base (or device). A text that is
// not wholly a number of the type's form changes nothing.
void ApplyValue() {
    PartBaseEditorState& s = PartEditor();
    ParaTreeEntry* node = CurrentNode();
    const ParameterEntry* e = node != nullptr ? EntryOf(node) : nullptr;
    if (e == nullptr) return;
    // Three paths by edit kind: text goes straight to the node, a combo text is first matched
    // against the value texts, and everything else goes through the numeric reader.
    const int kind = node->GetEditKind();
    if (kind == kEditText) {
        // A text value is passed to the node as it is, with no check here.
        node->SetValueText(s.ValString->text().c_str());
        return;
    }
    const std::string text = kind == kEditChoice ? s.ValText->text() : s.Val->text();
    // An empty numeric field beeps, while an empty combo text returns silently; in both cases the
    // node keeps its value.
    if (text.empty()) {
        if (kind != kEditChoice) s.Dialog->beep();
        return;
    }
    if (kind == kEditChoice) {
        // The first value from 0 up to the low byte of the maximum whose formatted text equals the
        // combo text is set. A text with no match falls through to the numeric reader below.
        const int top = e->maximum & 0xFF;
        for (int i = 0; i <= top; ++i) {
            if (text == node->FormatValue(i)) {
                node->SetValue(i);
                return;
            }
        }
    }
    // Any other text goes to the reader of every typed value: a text that is
    // not wholly a number of the parameter's form is refused with a beep, a
    // number past a limit with its word.
    double value = 0.0;
    // The base is not null here because EntryOf found an entry through it. Only the result code is
    // checked: on success the text itself, not the parsed number, goes to SetValueText.
    if (node->GetBase()->ReadValueText(node->GetParameterNumber(), dstring(text.c_str()), &value) == kParaNotANumber) {
        s.Dialog->beep();
        return;
    }
    node->SetValueText(text.c_str());
}

// Returns the text of the widget that the edit kind displays. SetEntryVal compares it with the
// node's current text.
std::string ShownText(int kind) {
    PartBaseEditorState& s = PartEditor();
    return kind == kEditText ? s.ValString->text() : kind == kEditChoice ? s.ValText->text() : s.Val->text();
}

}  // namespace

// The timer is stopped before the dialog is hidden so no further refresh runs. The user data is
// cleared so the dialog no longer points at a node, and a null Current makes CurrentNode return
// null for every callback. The widget bindings in the state stay as they are.
void ForgetEntryDialog() {
    PartBaseEditorState& s = PartEditor();
    if (s.Dialog != nullptr) {
        s.Dialog->stop_timer();
        s.Dialog->hide();
        s.Dialog->set_user_data(GwUD());
    }
    s.Current = nullptr;
    s.DialogOpen = false;
}

void EditEntry(GwTree* tree, bool open) {
    PartBaseEditorState& s = PartEditor();
    // An invalid tree pointer ends the call at once.
    if (!GwRcMgr::is_valid_child(tree)) return;
    GwCore* frame = tree->frame();
    GwCore* dialog = frame != nullptr ? frame->child(kDialogName) : nullptr;
    // An open dialog is bound again and its value widgets hidden before it may switch to another
    // node; if binding fails, nothing else happens.
    if (dialog != nullptr) {
        if (!BindChildren(dialog)) return;
        s.Val->hide();
        s.ValText->hide();
        s.ValString->hide();
    }
    auto* node = dynamic_cast<ParaTreeEntry*>(tree->selected_entry());
    if (node == nullptr) return;
    // Bus nodes open the options window instead. When the frame already has one, nothing is done
    // and it is not shown again.
    if (node->GetKind() == kParaTreeBus) {
        if (frame->child(kOptionsName) == nullptr) {
            if (GwCore* options = GwRcMgr::load(frame, kOptionsName, 1)) {
                options->show();
            } else {
                ShowErrorMessage(kWindowMissingMessage, frame);
            }
        }
        return;
    }
    // Only field and parameter nodes are edited; every other kind is ignored.
    if (node->GetKind() != kParaTreeField && node->GetKind() != kParaTreePara) return;
    // The title is the dialog's own title, saved at first load, with the device label in brackets
    // appended when the node has a device index of 0 or more, e.g. "Title [label]".
    auto title = [&]() {
        std::string text = s.DialogTitle;
        ProgramView* main = Program();
        if (node->GetDeviceIndex() >= 0 && main != nullptr) {
            text += std::string(" [") + main->GetDeviceLabel(node->GetDeviceIndex()) + "]";
        }
        return text;
    };
    if (dialog != nullptr) {
        dialog->set_title(title());
        dialog->set_user_data(GwUD(static_cast<void*>(node)));
        // ShowEntryVal is called directly so the open dialog switches to the node just stored, and
        // focus returns to the tree so keyboard selection can go on.
        ShowEntryVal(dialog, nullptr, GwUD());
        dialog->show();
        tree->set_focus();
        return;
    }
    // With open false, only an already open dialog is refreshed; both callers in this program pass
    // true.
    if (!open) return;
    dialog = GwRcMgr::load(frame, kDialogName, 1);
    if (dialog == nullptr) {
        ShowErrorMessage(kWindowMissingMessage, frame);
        return;
    }
    s.Dialog = dialog;
    // The title is read from the freshly loaded dialog before set_title changes it, so later
    // titles are built from the resource title and not from one that already has a label appended.
    s.DialogTitle = dialog->title();
    dialog->set_user_data(GwUD(static_cast<void*>(node)));
    dialog->set_title(title());
    dialog->show();
    tree->set_focus();
}

int ShowEntryVal(GwCore* widget, GwEvent*, GwUD) {
    PartBaseEditorState& s = PartEditor();
    // The dialog is the frame of the calling widget; binding fails with a message when that frame
    // lacks any child.
    GwCore* dialog = widget != nullptr ? widget->frame() : nullptr;
    if (!BindChildren(dialog)) return 0;
    // DialogOpen is set even when the node or its entry turns out to be missing; in that case the
    // call returns without starting the timer.
    s.DialogOpen = true;
    s.Current = dialog->user_data().pointer_as<ParaTreeEntry>();
    ParaTreeEntry* node = s.Current;
    const ParameterEntry* e = node != nullptr ? EntryOf(node) : nullptr;
    if (e == nullptr) return 1;
    s.Name->set_text(node->id());
    s.Banner->set_text(node->GetDescriptionText());
    // One of three texts is chosen by the entry's storage kind character: '0' or '1', '2' or '3',
    // or anything else.
    s.Art->set_text(e->kind == '0' || e->kind == '1'   ? "flüchtig"
                    : e->kind == '2' || e->kind == '3' ? "nicht flüchtig"
                                                       : "unbekannt");
    // Text values have no limits or default, so the three labels are emptied.
    if (node->GetEditKind() == kEditText) {
        s.Min->set_text("");
        s.Max->set_text("");
        s.Def->set_text("");
    } else {
        s.Min->set_text(node->GetMinimumText());
        s.Max->set_text(node->GetMaximumText());
        s.Def->set_text(node->GetDefaultText());
    }
    // The editable state is updated before StdVal and ShowValue read IsEditable, and it is updated
    // once more after the display for nodes with a device index.
    node->UpdateEditable();
    s.StdVal->set_sensitive(node->IsEditable());
    ShowValue();
    if (node->GetDeviceIndex() >= 0) node->UpdateEditable();
    // The timer starts only once everything is shown; CB_ShowEntryValTimer then keeps the value
    // current.
    dialog->start_timer();
    return 1;
}

int CB_ShowVal(GwCore*, GwEvent*, GwUD) {
    ShowValue();
    return 1;
}

int SetEntryVal(GwCore*, GwEvent* event, GwUD) {
    ParaTreeEntry* node = CurrentNode();
    if (node == nullptr) return 1;
    const int kind = node->GetEditKind();
    // A text value is taken when the user ends it with Return.
    if (kind == kEditText && event != nullptr && event->type == GwCB_KEY && event->key != GwKEY_RETURN) return 1;
    // The value is applied only when the shown text differs from the node's. ShowValue afterwards
    // shows the node's resulting text, so a refused entry is replaced by the value the node still
    // holds.
    if (ShownText(kind) != node->GetValueText()) {
        ApplyValue();
        ShowValue();
    }
    return 1;
}

int SetEntryDefault(GwCore*, GwEvent*, GwUD) {
    PartBaseEditorState& s = PartEditor();
    ParaTreeEntry* node = CurrentNode();
    if (node == nullptr) return 1;
    // The default is written into the widget first, so ApplyValue takes it on the same path as
    // user input, including the parse check. Unlike SetEntryVal, it always applies.
    if (node->GetEditKind() == kEditChoice) {
        s.ValText->select_item(Truncated(node->GetDefault()));
    } else {
        s.Val->set_text(s.Def->text());
    }
    ApplyValue();
    ShowValue();
    return 1;
}

int CB_ShowEntryValTimer(GwCore* widget, GwEvent*, GwUD) {
    PartBaseEditorState& s = PartEditor();
    if (widget == nullptr) return 1;
    // Once the dialog is hidden, the timer stops itself; ShowEntryVal starts it again.
    if (!widget->is_visible()) {
        widget->stop_timer();
        return 1;
    }
    // While a message box is open, or the main window or the dialog's frame is minimized, a tick
    // is skipped and the timer keeps running.
    if (ErrorBoxFlag || MessageBoxOpenFlag || IsMessageBoxOpen()) return 1;
    GwCore* mainWindow = GetMainWindow();
    if (mainWindow != nullptr && mainWindow->frame_state() == GwSTATE_MINIMIZED) return 1;
    if (widget->frame() != nullptr && widget->frame()->frame_state() == GwSTATE_MINIMIZED) return 1;
    ParaTreeEntry* node = CurrentNode();
    if (node == nullptr) return 1;
    // Each tick refreshes only the value; the limits, the default and the editable state stay as
    // ShowEntryVal set them.
    switch (node->GetEditKind()) {
        case kEditText:
            s.ValString->set_text(node->GetValueText());
            break;
        case kEditChoice:
            s.ValText->select_item(Truncated(node->GetValue()));
            s.ValText->set_tip_text(node->GetDispatchedText());
            break;
        default:
            s.Val->set_text(node->GetValueText());
            break;
    }
    return 1;
}
