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
#include "paratools/editor/para_dialogs.h"
#include "paratools/editor/parameter_editor_state.h"
#include "platform/base/format.h"
#include "platform/base/reset_hooks.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/core/gw_multi_list.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"

namespace {

struct EditDialogState {
    ParameterEditorState* Editor = nullptr;
    GwRef<> Dialog;
    GwRef<> Name;
    GwRef<> Number;
    GwRef<> Min;
    GwRef<> Max;
    GwRef<> Def;
    GwRef<GwEdit> Val;
    GwRef<GwCombo> ValText;
    GwRef<GwEdit> ValString;
    GwRef<> Art;
    GwRef<> Group;
    GwRef<> ReadLevel;
    GwRef<> WriteLevel;
    GwRef<> DefButton;
    bool UsesValueTexts = false;
};

EditDialogState& TheEditDialogState() {
    static EditDialogState state;
    return state;
}

}  // namespace

bool IsHexType(const ParameterEntry* e) {
    return (e->flags & kFlagHex) != 0 &&
           (e->type == kTypeUsign8 || e->type == kTypeUsign16 || e->type == kTypePassword || e->type == kTypeUsign32);
}

int IntegerPart(const std::string& text) {
    const size_t dot = text.find('.');
    return static_cast<int>(dot == std::string::npos ? text.size() : dot);
}

int DlgPEdit_show(GwCore* widget, GwEvent*, GwUD) {
    ParameterEditorState* s = GetParameterEditor();
    GwCore* dialog = widget->frame() != nullptr ? widget->frame() : widget;
    if (s == nullptr || s->Selected == nullptr) return 1;
    TheEditDialogState() = EditDialogState{};
    TheEditDialogState().Editor = s;
    TheEditDialogState().Dialog = dialog;
    const char* names[] = {"Name",
                           "Number",
                           "DefButton",
                           "Min",
                           "Max",
                           "Def",
                           "Val",
                           "ValString",
                           "ValText",
                           "Group",
                           "ReadLevel",
                           "WriteLevel",
                           "Art"};
    GwCore* found[std::size(names)] = {};
    for (size_t i = 0; i < std::size(names); ++i) {
        found[i] = dialog->child(names[i]);
        if (found[i] == nullptr) {
            ShowErrorMessage(7, dialog);
            return 1;
        }
    }
    TheEditDialogState().Name = found[0];
    TheEditDialogState().Number = found[1];
    TheEditDialogState().DefButton = found[2];
    TheEditDialogState().Min = found[3];
    TheEditDialogState().Max = found[4];
    TheEditDialogState().Def = found[5];
    TheEditDialogState().Val = dynamic_cast<GwEdit*>(found[6]);
    TheEditDialogState().ValString = dynamic_cast<GwEdit*>(found[7]);
    TheEditDialogState().ValText = dynamic_cast<GwCombo*>(found[8]);
    TheEditDialogState().Group = found[9];
    TheEditDialogState().ReadLevel = found[10];
    TheEditDialogState().WriteLevel = found[11];
    TheEditDialogState().Art = found[12];
    if (TheEditDialogState().Val == nullptr || TheEditDialogState().ValString == nullptr ||
        TheEditDialogState().ValText == nullptr) {
        ShowErrorMessage(7, dialog);
        return 1;
    }
    ParaBase* base = s->Base.get();
    const ParameterEntry* e = s->Selected;
    const int number = e->number;
    TheEditDialogState().Name->set_text(std::string(e->name, strnlen(e->name, kEntryNameSize)));
    TheEditDialogState().Number->set_text(
        (e->flags & kFlagArray) != 0 ? platform::Format("%u [%d]", static_cast<unsigned>(number), s->SelectedElement)
                                     : platform::Format("%u", static_cast<unsigned>(number)));
    // A parameter without a description keeps the dialog's own title.
    const std::string description = base->GetParameterDescription(number);
    if (!description.empty()) dialog->set_title(description);
    const char* groupName = base->GetKPGroupName(e->KPGroup);
    ParaDescriptionFile* descriptions = base->GetDescriptionFile();
    const char* menu =
        descriptions != nullptr && groupName != nullptr ? descriptions->GetParaMenuText(groupName) : groupName;
    TheEditDialogState().Group->set_text(menu != nullptr ? menu : "");
    TheEditDialogState().ReadLevel->set_text(std::to_string(e->access & 0x0F));
    TheEditDialogState().WriteLevel->set_text(std::to_string(e->access >> 4));
    TheEditDialogState().Art->set_text(e->kind == '0' || e->kind == '1'   ? "flüchtig"
                                       : e->kind == '2' || e->kind == '3' ? "nicht flüchtig"
                                                                          : "unbekannt");
    if (e->type == kTypeString) {
        TheEditDialogState().Min->set_text("");
        TheEditDialogState().Max->set_text("");
        TheEditDialogState().Def->set_text("");
    } else if ((e->flags & kFlagValueTexts) != 0) {
        const bool named =
            std::string(base->GetDispatchedValueText(number, 0)) != base->FormatStoredValue(number, 0, false);
        auto show = [&](GwCore* label, int (ParaBase::*get)(int, double*) const) {
            double v = 0.0;
            (base->*get)(number, &v);
            std::string text = base->FormatDoubleValue(number, v, false);
            if (named)
                text += std::string(" = ") +
                        base->GetDispatchedDoubleTextEx(number, static_cast<char>(s->ValueTextOption), v);
            label->set_text(text);
        };
        show(TheEditDialogState().Min, &ParaBase::GetMinimumAsDouble);
        show(TheEditDialogState().Max, &ParaBase::GetMaximumAsDouble);
        show(TheEditDialogState().Def, &ParaBase::GetDefaultAsDouble);
    } else {
        TheEditDialogState().Min->set_text(base->FormatRawValue(number, e->minimum, false));
        TheEditDialogState().Max->set_text(base->FormatRawValue(number, e->maximum, false));
        TheEditDialogState().Def->set_text(base->FormatRawValue(number, e->defaultValue, false));
    }
    if (GwCore* bitView = dialog->child("BitView")) bitView->set_considered((e->flags & kFlagHex) != 0);
    s->EditDialog = dialog;
    DlgPEdit_ShowValue(widget, nullptr, GwUD());
    dialog->start_timer(10);
    return 1;
}

int DlgPEdit_ShowValue(GwCore*, GwEvent*, GwUD) {
    ParameterEditorState* s = TheEditDialogState().Editor;
    if (s == nullptr || s->Selected == nullptr || TheEditDialogState().Val == nullptr) return 1;
    ParaBase* base = s->Base.get();
    const ParameterEntry* e = s->Selected;
    const int number = e->number;
    const int element = s->SelectedElement;
    TheEditDialogState().ValText->set_multiple_selection(false);
    for (GwCore* w : {TheEditDialogState().DefButton.get(),
                      static_cast<GwCore*>(TheEditDialogState().ValString),
                      static_cast<GwCore*>(TheEditDialogState().ValText),
                      static_cast<GwCore*>(TheEditDialogState().Val)}) {
        w->set_sensitive(s->DialogEditable);
    }
    TheEditDialogState().ValText->clear();
    TheEditDialogState().ValString->set_text("");
    TheEditDialogState().Val->set_text("");
    TheEditDialogState().Val->hide();
    TheEditDialogState().ValText->hide();
    TheEditDialogState().ValString->hide();
    TheEditDialogState().UsesValueTexts = false;
    const bool hex = (e->flags & kFlagHex) != 0;
    auto lengthOf = [&](int32_t raw) {
        return static_cast<int>(std::strlen(base->FormatRawValue(number, raw, false)));
    };
    switch (e->type) {
        case kTypeUsign8:
            if (hex) {
                TheEditDialogState().Val->set_format_type(4);
                TheEditDialogState().Val->set_format("XX~");
                TheEditDialogState().Val->set_pattern("~~H");
                TheEditDialogState().Val->set_length(3);
            } else if ((e->flags & kFlagValueTexts) != 0) {
                TheEditDialogState().UsesValueTexts = true;
                const bool named =
                    std::string(base->GetDispatchedValueText(number, 0)) != base->FormatStoredValue(number, 0, false);
                const int maximum = e->maximum & 0xFF;
                for (int v = 0; v <= maximum; ++v) {
                    std::string item = base->FormatU16Value(number, static_cast<uint16_t>(v), false);
                    if (named)
                        item += std::string(" = ") +
                                base->GetDispatchedDoubleTextEx(number, static_cast<char>(s->ValueTextOption), v);
                    TheEditDialogState().ValText->append(item);
                }
            } else {
                TheEditDialogState().Val->set_format_type(2);
                TheEditDialogState().Val->set_length(lengthOf(e->maximum));
            }
            break;
        case kTypeUsign16:
        case kTypePassword:
        case kTypeUsign32:
            if (hex && e->type == kTypeUsign32) {
                TheEditDialogState().Val->set_format_type(4);
                TheEditDialogState().Val->set_format("XXXXXXXX~");
                TheEditDialogState().Val->set_pattern("~~~~~~~~H");
                TheEditDialogState().Val->set_length(9);
            } else if (hex) {
                TheEditDialogState().Val->set_format_type(4);
                TheEditDialogState().Val->set_format("XXXX~");
                TheEditDialogState().Val->set_pattern("~~~~H");
                TheEditDialogState().Val->set_length(5);
            } else {
                TheEditDialogState().Val->set_format_type(2);
                TheEditDialogState().Val->set_length(lengthOf(e->maximum));
            }
            break;
        case kTypeFixpt16:
            TheEditDialogState().Val->set_format_type(3);
            TheEditDialogState().Val->set_precision(2);
            TheEditDialogState().Val->set_length(IntegerPart(base->FormatRawValue(number, e->maximum, false)) + 3);
            break;
        case kTypeInt8:
        case kTypeInt16:
        case kTypeInt32:
            TheEditDialogState().Val->set_format_type(2);
            TheEditDialogState().Val->set_length(std::max(lengthOf(e->minimum), lengthOf(e->maximum)));
            break;
        case kTypeInt32Q16:
        case kTypeFloat32: {
            const int longer = std::max(IntegerPart(base->FormatRawValue(number, e->minimum, false)),
                                        IntegerPart(base->FormatRawValue(number, e->maximum, false)));
            TheEditDialogState().Val->set_format_type(3);
            TheEditDialogState().Val->set_length(46);
            TheEditDialogState().Val->set_precision(46 - longer - 1);
            break;
        }
        case kTypeErrStruc:
            TheEditDialogState().Val->set_format_type(1);
            break;
        case kTypeString:
            TheEditDialogState().ValString->set_length(48);
            TheEditDialogState().ValString->set_max_length(48);
            break;
        default:
            return 1;  // BEGRIFF, BINARY8, BINARY16: nothing to edit here
    }
    if (e->type == kTypeString) {
        dstring text;
        base->GetValueString(number, text, 0);
        TheEditDialogState().ValString->set_text(text.Text());
        TheEditDialogState().ValString->show();
    } else if (TheEditDialogState().UsesValueTexts) {
        uint8_t value = 0;
        base->GetValueU8(number, &value, element);
        TheEditDialogState().ValText->select_item(value);
        TheEditDialogState().ValText->show();
    } else {
        TheEditDialogState().Val->set_text(base->FormatStoredValue(number, element, false));
        TheEditDialogState().Val->set_suffix(base->GetParameterUnit(number));
        TheEditDialogState().Val->show();
    }
    if (GwCore* bitEdit = TheEditDialogState().Dialog->frame_child("BitEdit"))
        bitEdit->set_considered(hex && s->DialogEditable);
    return 1;
}

int DlgPEdit_Timer(GwCore* widget, GwEvent*, GwUD) {
    widget->stop_timer();
    if (TheEditDialogState().Val == nullptr) return 1;
    for (GwEdit* field : {TheEditDialogState().Val, TheEditDialogState().ValString}) {
        if (field->is_shown()) {
            field->set_focus();
            field->select_all();
            field->set_cursor_position(0);
        }
    }
    if (TheEditDialogState().ValText->is_shown()) TheEditDialogState().ValText->set_focus();
    return 1;
}

int DlgPEdit_Key_Standard(GwCore*, GwEvent*, GwUD) {
    ParameterEditorState* s = TheEditDialogState().Editor;
    if (s == nullptr || s->Selected == nullptr || TheEditDialogState().Val == nullptr) return 1;
    if (TheEditDialogState().UsesValueTexts) {
        double v = 0.0;
        s->Base->GetDefaultAsDouble(s->Selected->number, &v);
        TheEditDialogState().ValText->select_item(static_cast<int>(v));
    } else {
        TheEditDialogState().Val->set_text(TheEditDialogState().Def->text());
    }
    return 1;
}

int DlgPEdit_Key_OK(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    ParameterEditorState* s = TheEditDialogState().Editor;
    if (s == nullptr || s->Selected == nullptr || TheEditDialogState().Val == nullptr) return 1;
    GwCore* dialog = TheEditDialogState().Dialog;
    if (!s->DialogEditable) {
        dialog->hide();
        return 1;
    }
    ParaBase* base = s->Base.get();
    const ParameterEntry* e = s->Selected;
    const int number = e->number;
    const int element = s->SelectedElement;
    int code = 0;
    if (e->type == kTypeString) {
        code = base->SetValueString(number, dstring(TheEditDialogState().ValString->text().c_str()), 0);
    } else if (TheEditDialogState().UsesValueTexts) {
        if (TheEditDialogState().ValText->text().empty() && TheEditDialogState().ValText->first_selected() < 0)
            return 1;
        code = base->SetValueDouble(number, TheEditDialogState().ValText->first_selected(), element);
    } else {
        const bool numeric =
            e->type != kTypeBegriff && e->type != kTypeBinary8 && e->type != kTypeBinary16 && e->type != kTypeErrStruc;
        if (!numeric) return 1;
        const std::string text = TheEditDialogState().Val->text();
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
    if (code != 0) {
        ShowDeviceError(5, base, dialog);
        return 1;
    }
    if (s->Mode != kEditorModeOnline) {
        if (s->StateChanged != nullptr) s->StateChanged->set_text(ParameterEditorState::EditText("ParaChanged"));
        s->Changed = true;
    }
    const bool written = s->WriteToDevice(call, number, dialog, element, 1);
    // The write lets events run: the dialog or the editor may be gone.
    if (!written && !call.Unchanged()) return 1;
    if (written) {
        const std::string value = base->FormatStoredValue(number, element, false);
        GwCore* owner = dialog->parent();
        if (s->FieldDialog != nullptr && owner == s->FieldDialog) {
            if (auto* data = dynamic_cast<GwMultiList*>(s->FieldDialog->child("FieldData"))) {
                for (int row = 0; row < data->row_count(); ++row) {
                    if (std::atoi(data->cell(row, 0).c_str()) == element) data->set_cell(row, 2, value);
                }
                data->hide();
                data->show();
            }
        } else if (s->ParaList != nullptr && s->ParaList->first_selected() >= 0) {
            s->ParaList->set_cell(s->ParaList->first_selected(), 4, value);
        }
    }
    dialog->hide();
    return 1;
}

int CB_DlgPEdit_hide(GwCore* widget, GwEvent*, GwUD) {
    ParameterEditorState* s = GetParameterEditor();
    GwCore* dialog = TheEditDialogState().Dialog;
    if (dialog == nullptr) return 1;
    if (s != nullptr) {
        if (s->FieldDialog != nullptr && dialog->parent() == s->FieldDialog) {
            if (auto* data = dynamic_cast<GwMultiList*>(s->FieldDialog->child("FieldData"))) {
                if (s->CyclicUpdate != 0) data->start_timer(kFirstTickMs);
            }
        } else {
            s->StartListTimer();
        }
        s->EditDialog = nullptr;
    }
    TheEditDialogState() = EditDialogState{};
    CB_CloseDeviceWindow(dialog, nullptr, GwUD());
    if (GwRcMgr::is_valid_child(dialog)) dialog->destroy();
    (void)widget;
    return 1;
}

void ResetParameterDialogState() { TheEditDialogState() = EditDialogState{}; }

namespace {

platform::ResetHook ParaEditDialogResetHook(ResetParameterDialogState);

}  // namespace

void CloseEditorDialogs(ParameterEditorState* s) {
    if (s->EditDialog != nullptr) s->EditDialog->destroy();
    if (s->FieldDialog != nullptr) {
        TheWindowHandler().DeleteWindow(s->FieldDialog);
        s->FieldDialog->destroy();
    }
    s->EditDialog.reset();
    s->FieldDialog.reset();
    TheEditDialogState() = EditDialogState{};
}
