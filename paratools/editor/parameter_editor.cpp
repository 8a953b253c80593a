/*
 * Runs the main parameter editor window: its creation and show, the list and group-tree callbacks,
 * the popup and user groups, cyclic polling of the list, and closing. DlgPChoose_create drops any
 * earlier editor state and makes a new one. It then binds the window's children, attaches the
 * parameter table and setup context for the mode, and restores column widths and the last chosen
 * list from the main profile. DlgPChoose_show refreshes the selection, tree and timer on each
 * show. All state lives in the ParameterEditorState returned by GetParameterEditor, and callbacks
 * that read from the device check afterwards that it is still the same object. The profile stores
 * the last list per device class, the column widths and the user groups.
 */
#include "paratools/editor/parameter_editor.h"

#include <cstring>
#include <string>

#include "app/main/editor_context.h"
#include "app/main/main_access.h"
#include "app/main/user_levels.h"
#include "app/main/window_call_context.h"
#include "app/services/app_files.h"
#include "app/services/message_box.h"
#include "app/services/services_hooks.h"
#include "app/services/user_level.h"
#include "app/services/window_handler.h"
#include "devicewin/services/poll_timer.h"
#include "families/setup_contexts/setup_context.h"
#include "families/setup_contexts/setup_context_factory.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_types.h"
#include "paratools/editor/para_dialogs.h"
#include "paratools/editor/parameter_editor_state.h"
#include "platform/base/format.h"
#include "toolkit/core/gw_cursor.h"
#include "toolkit/core/gw_multi_list.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/core/gw_types.h"
#include "toolkit/profile/gw_profile.h"
#include "toolkit/tree/gw_tree.h"
#include "toolkit/tree/gw_tree_entry.h"

namespace {

// The list column that shows pictures.
constexpr int kPictureColumn = 6;

void ApplyDefaultSorting(GwMultiList* list) {
    // Column 0 gets sorting type 3, column 2 type 0 and every other column type 1; the list is
    // sorted by column 0.
    for (int c = 0; c < kListColumns; ++c) list->set_sorting_type(c, c == 0 ? 3 : c == 2 ? 0 : 1);
    list->set_sort_column(0);
}

// When `on` is false the label is emptied.
void ShowStateText(GwCore* label, bool on, const char* key) {
    if (label != nullptr) label->set_text(on ? ParameterEditorState::EditText(key) : std::string());
}

// Finds the editor's children in the order the window needs them; false after
// error 7 when one is missing.
bool FindChildren(ParameterEditorState* s, GwCore* window) {
    s->Window = window;
    const char* names[] = {"ParaList",
                           "GroupTree",
                           "OnlyEditablePara",
                           "ParaUpdate",
                           "State_Online",
                           "State_Update",
                           "State_OnlyEditable",
                           "State_Level",
                           "State_Changed",
                           "ValueTextLang",
                           "ParaGroup",
                           "StoreDevice",
                           "Save",
                           "SaveAsDevice",
                           "UserGroup"};
    // Children are stored in the order of `names`, and the indices below depend on that order, so
    // a name added to the list shifts them.
    GwCore* found[std::size(names)] = {};
    for (size_t i = 0; i < std::size(names); ++i) {
        found[i] = window->child(names[i]);
        if (found[i] == nullptr) {
            ShowErrorMessage(7, window);
            return false;
        }
    }
    s->ParaList = dynamic_cast<GwMultiList*>(found[0]);
    s->GroupTree = dynamic_cast<GwTree*>(found[1]);
    s->OnlyEditablePara = dynamic_cast<GwToggle*>(found[2]);
    s->ParaUpdate = dynamic_cast<GwToggle*>(found[3]);
    s->StateOnline = found[4];
    s->StateUpdate = found[5];
    s->StateOnlyEditable = found[6];
    s->StateLevel = found[7];
    s->StateChanged = found[8];
    s->ValueTextLang = found[9];
    s->ParaGroup = found[10];
    s->StoreDevice = found[11];
    s->Save = found[12];
    s->SaveAsDevice = found[13];
    s->UserGroupItem = found[14];
    // Only the four children used through their own types need a cast check; the rest are used as
    // plain widgets.
    if (s->ParaList == nullptr || s->GroupTree == nullptr || s->OnlyEditablePara == nullptr ||
        s->ParaUpdate == nullptr) {
        ShowErrorMessage(7, window);
        return false;
    }
    return true;
}

void AttachBase(ParameterEditorState* s) {
    ParameterEditorContext& context = TheParameterEditorContext();
    Main* main = GetMain();
    const std::shared_ptr<ParaBase> base = context.Base.lock();
    s->Base = base;
    if (s->Mode == kEditorModeOnline) {
        // Online mode uses the program's setup context. Offline and file mode create one for the
        // device family, and OwnContext keeps it alive.
        s->Context = main != nullptr ? main->SetupContextRef() : nullptr;
    } else if (base != nullptr) {
        s->OwnContext = CreateSetupContextForFamily(base->GetDeviceKind(), GetMainWindow(), *base, false);
        s->Context = s->OwnContext;
    }
    // The editor edits its setup context's own table, kept alive with it.
    if (s->Context != nullptr) s->Base = s->Context->WeakBase().lock();
    // Online its device is the one the program holds for the active address;
    // offline and on a file it is the editor's own copy.
    s->Device = s->Mode == kEditorModeOnline ? base : s->Base;
    // Search criteria and list source are reset for the new table, starting at keypad group 0.
    s->SearchName[0] = '\0';
    s->SearchNumber[0] = '\0';
    s->SearchSCGroup = -1;
    s->SearchKPGroup = -1;
    s->FirstSearchShow = true;
    s->SearchListUsed = false;
    s->SearchConfirmed = false;
    s->Source = kSourceKeypadGroup;
    s->WholeList = false;
    s->KeypadGroup = 0;
    s->GroupIndex = 0;
    s->RebuildSelection();
    ApplyDefaultSorting(s->ParaList);
}

void RestoreLastList(ParameterEditorState* s) {
    GwProfile* profile = MainProfile();
    const std::string section = platform::Format("PCHOOSE_LIST_%u", s->DeviceClass());
    if (profile == nullptr || !profile->select_section(section.c_str())) return;
    // A missing Type reads as empty, matches no branch, and leaves the list as AttachBase set it.
    const std::string type = profile->read("Type") != nullptr ? profile->read("Type") : "";
    if (type == "Menu") {
        const int actId = profile->read_int("ActID");
        // ActID must index a known keypad group; ActID 5 is ignored when there are only 3 groups.
        if (actId >= 0 && actId < s->GroupCount && actId < kMaxKeypadGroupRecords) {
            s->GroupIndex = static_cast<uint16_t>(actId);
            const int group = profile->read_int("KeyPadGroup");
            // A stored group number above GroupCount falls back to 0.
            s->KeypadGroup = group > s->GroupCount ? 0 : group;
            s->Source = kSourceKeypadGroup;
            s->RebuildSelection();
        }
    } else if (type == "SearchMask") {
        s->Base->DeselectAll(false);
        std::vector<int> numbers;
        // Key 0 is skipped. Every later value is read as a parameter number, and numbers not
        // present in the table are not selected.
        for (int i = 1; i < profile->key_count(); ++i) numbers.push_back(std::atoi(profile->value(i)));
        for (int n : numbers) {
            if (s->Base->IsPresent(n)) s->Base->SelectParameter(n, false);
        }
        s->Source = kSourceSearch;
        s->PreviousSource = kSourceSearch;
        s->SearchListUsed = true;
    } else if (type == "User") {
        s->Base->DeselectAll(false);
        s->UserGroup = profile->read_int("GroupID");
        s->Source = kSourceUserGroup;
        s->RebuildSelection();
    } else {
        // An unknown type returns without refilling the list.
        return;
    }
    s->FillList();
}

}  // namespace

int DlgPChoose_create(GwCore* widget, GwEvent*, GwUD) {
    GwWaitObject wait;
    // Any earlier editor state is dropped before the new one is made, so only one exists at a
    // time.
    DropParameterEditorState();
    ParameterEditorState* s = MakeParameterEditorState();
    s->Mode = TheParameterEditorContext().Mode;
    GwCore* window = widget->frame() != nullptr ? widget->frame() : widget;
    if (!FindChildren(s, window)) return 1;
    if (auto* expand = dynamic_cast<GwToggle*>(window->child("MN_ExpandFields"))) s->ExpandFields = expand->value();
    s->ParaList->set_picture_column(kPictureColumn);
    const bool online = s->Mode == kEditorModeOnline;
    // Cyclic update is on by default only when online.
    s->CyclicUpdate = online ? 1 : 0;
    s->ParaUpdate->set_value(s->CyclicUpdate);
    // StoreDevice is considered in every mode except file; the two save entries only when not
    // online.
    s->StoreDevice->set_considered(s->Mode != kEditorModeFile);
    s->Save->set_considered(!online);
    s->SaveAsDevice->set_considered(!online);
    const char* modeKeys[] = {"Mode_Online", "Mode_Offline", "Mode_File"};
    // The mode indexes modeKeys; a mode outside 0 to 2 shows empty text.
    s->StateOnline->set_text(s->Mode >= 0 && s->Mode <= 2 ? ParameterEditorState::EditText(modeKeys[s->Mode]) : "");
    AttachBase(s);
    // Without a table, creation stops after binding the children, and Initialised stays false.
    if (s->Base == nullptr) return 1;
    const int kind = s->Base->GetDeviceKind();
    // StoreDevice is hidden for every device kind other than 3 and 8.
    if (kind != 3 && kind != 8) s->StoreDevice->hide();
    s->ParaList->select(0);
    s->OnlyEditable = s->OnlyEditablePara->value();
    ShowStateText(s->StateOnlyEditable, s->OnlyEditable != 0, "OnlyEditable");
    ShowStateText(s->StateUpdate, s->CyclicUpdate != 0, "CylicUpdate");
    s->Changed = false;
    s->StateChanged->set_text("");
    s->FillList();
    // Everything is selected first; RestoreLastList may then replace the selection with the stored
    // list.
    s->Base->SelectAll(false);
    s->BuildGroupTree();
    if (GwProfile* profile = MainProfile(); profile != nullptr && profile->select_section("PCHOOSE_ColumnSizes")) {
        for (int c = 0; c < kListColumns; ++c) {
            // Widths are stored under keys "0", "1" and so on; a width that is not positive leaves
            // the column's default. CB_DestroyParameterEditor writes them back.
            const int width = profile->read_int(std::to_string(c).c_str());
            if (width > 0) s->ParaList->set_column_width(c, width);
        }
    }
    RestoreLastList(s);
    s->SaveListSource();
    s->Initialised = true;
    return 1;
}

int DlgPChoose_show(GwCore* widget, GwEvent*, GwUD) {
    ParameterEditorState* s = GetParameterEditor();
    GwCore::set_global_cursor(0);
    if (s == nullptr || s->Base == nullptr) return 1;
    if (s->Mode == kEditorModeOnline) {
        ProgramView* main = Program();
        // The low byte of the program's stored run mode becomes the value-text option.
        s->ValueTextOption = main != nullptr ? static_cast<uint8_t>(main->GetStoredRunMode() & 0xFF) : 0;
        s->ParaUpdate->enable();
    }
    GwCore* window = widget->frame() != nullptr ? widget->frame() : widget;
    if (const WindowPlacement* p = GetSavedWindowPlacement(window)) ApplyWindowPlacement(window, *p);
    s->StateLevel->set_text(GetUserLevelText(GetUserLevel()));
    s->RebuildSelection();
    s->BuildGroupTree();
    s->StartListTimer();
    s->ParaList->set_focus();
    s->ParaList->select(0);
    return 1;
}

int DlgPChoose_value_EditablePara(GwCore* widget, GwEvent* event, GwUD) {
    ParameterEditorState* s = GetParameterEditor();
    if (s == nullptr) return 1;
    auto* toggle = dynamic_cast<GwToggle*>(widget);
    // The value comes from the toggle, or from the event when the widget is not a toggle, and is 0
    // when there is neither.
    s->OnlyEditable = toggle != nullptr ? toggle->value() : (event != nullptr ? event->value : 0);
    ShowStateText(s->StateOnlyEditable, s->OnlyEditable != 0, "OnlyEditable");
    s->RebuildSelection();
    s->BuildGroupTree();
    return 1;
}

int DlgPChoose_value_UpdatePara(GwCore* widget, GwEvent* event, GwUD) {
    ParameterEditorState* s = GetParameterEditor();
    if (s == nullptr) return 1;
    auto* toggle = dynamic_cast<GwToggle*>(widget);
    s->CyclicUpdate = toggle != nullptr ? toggle->value() : (event != nullptr ? event->value : 0);
    if (s->CyclicUpdate != 0) {
        s->StartListTimer();
        ShowStateText(s->StateUpdate, true, "CylicUpdate");
    } else {
        s->StateUpdate->set_text("");
        s->StopListTimer();
    }
    return 1;
}

int DlgPChoose_Activate_KpGroup(GwCore*, GwEvent*, GwUD) {
    ParameterEditorState* s = GetParameterEditor();
    if (s == nullptr) return 1;
    s->ValueTextLang->set_text("");
    s->ParaList->set_tip_text("");
    s->Source = kSourceKeypadGroup;
    GwTreeEntry* entry = s->GroupTree->selected_entry();
    if (entry == nullptr) return 1;
    // The "Root" entry shows the whole list. Any other entry is matched by name to a keypad group
    // record; when none matches, KeypadGroup and GroupIndex keep their old values.
    if (entry->id() == "Root") {
        s->WholeList = true;
        s->ParaGroup->set_text(entry->text());
        s->RebuildSelection();
        return 1;
    }
    s->WholeList = false;
    for (int g = 0; g < s->GroupCount && g < kMaxKeypadGroupRecords; ++g) {
        if (entry->id() == s->Groups[g].Name) {
            s->KeypadGroup = s->Groups[g].GroupNumber;
            s->GroupIndex = static_cast<uint16_t>(g);
            break;
        }
    }
    s->RebuildSelection();
    return 1;
}

namespace {

// The dialog of `row`; of the first selected row when none is given (-1):
// the value dialog of its parameter and element, or the field dialog of an
// array shown as one row. One dialog per parameter and element: opening it
// again raises it.
int OpenDialogForRow(WindowCallContext& call, GwMultiList* list, int row = -1) {
    ParameterEditorState* s = GetParameterEditor();
    if (s == nullptr || s->Base == nullptr || list == nullptr || list->row_count() == 0) return 1;
    // A row outside the list falls back to the first selected row.
    if (row < 0 || row >= list->row_count()) row = list->first_selected();
    if (row < 0) return 1;
    // The parameter number is taken from column 0 and the element from column 2.
    const int number = std::atoi(list->cell(row, 0).c_str());
    const int element = std::atoi(list->cell(row, 2).c_str());
    const ParameterEntry* e = s->Base->GetEntry(number);
    if (e == nullptr) return 1;
    // An array shown collapsed opens the field dialog. Anything else, including one element of an
    // expanded array, opens a value dialog.
    const ParameterDialog::Kind type = (e->flags & kFlagArray) != 0 && s->ExpandFields == 0
                                           ? ParameterDialog::Kind::kField
                                           : ParameterDialog::Kind::kValue;
    if (ParameterDialog* open = s->FindDialog(type, number, element)) {
        open->Window->raise();
        return 1;
    }
    // The reads let events run: the editor may be gone afterwards.
    const bool read = s->ReadFromDevice(call, s->Window, number, element, 1);
    // A failed read stops here only if the world changed or the editor is gone; otherwise the
    // dialog opens on the stored value.
    if (!read && (!call.Unchanged() || GetParameterEditor() != s)) return 1;
    const bool described = s->RefreshDescription(call, s->Window, number);
    if (!described && (!call.Unchanged() || GetParameterEditor() != s)) return 1;
    GwWaitObject wait;
    ParameterDialog* d = s->AddDialog(type, number, element);
    GwCore* dialog = nullptr;
    if (type == ParameterDialog::Kind::kField) {
        dialog = GwRcMgr::load(s->Window, "ParaField", 1);
    } else {
        // The list timer is stopped only for a value dialog.
        s->StopListTimer();
        d->Editable = s->Base->IsWriteAllowed(number, GetUserLevel());
        dialog = GwRcMgr::load(s->Window, s->DialogName.c_str(), 1);
    }
    if (dialog == nullptr) {
        ShowErrorMessage(7, s->Window);
        return 1;
    }
    dialog->show();
    return 1;
}

}  // namespace

int DlgPChoose_Default_ParaList(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD) {
    // Return reaches the list's key binding first, which opens the dialog.
    if (event != nullptr && event->key == GwKEY_RETURN) return 1;
    // A double click opens the row it landed on, whatever else is selected.
    return OpenDialogForRow(call, dynamic_cast<GwMultiList*>(widget), event != nullptr ? event->row : -1);
}

int DlgPChoose_Key_OK(WindowCallContext& call, GwCore*, GwEvent* event, GwUD) {
    ParameterEditorState* s = GetParameterEditor();
    // Key events other than Return are ignored; every other event opens the selected row.
    if (event != nullptr && event->type == GwCB_KEY && event->key != GwKEY_RETURN) return 1;
    return s != nullptr ? OpenDialogForRow(call, s->ParaList) : 1;
}

int CB_Select_Para(GwCore*, GwEvent*, GwUD) {
    ParameterEditorState* s = GetParameterEditor();
    if (s == nullptr) return 1;
    s->ValueTextLang->set_text("");
    s->ParaList->set_tip_text("");
    // Only the first selected row that has value texts counts. It shows "<value> = <text>", for
    // example "2 = Stop", when the dispatched text of element 0 differs from the plain value.
    for (int row : s->ParaList->selected_rows()) {
        const int number = std::atoi(s->ParaList->cell(row, 0).c_str());
        const ParameterEntry* e = s->Base->GetEntry(number);
        if (e == nullptr || (e->flags & kFlagValueTexts) == 0) continue;
        const std::string dispatched = s->Base->GetDispatchedValueText(number, 0);
        const std::string plain = s->Base->FormatStoredValue(number, 0, false);
        if (dispatched != plain) {
            const int element = std::atoi(s->ParaList->cell(row, 2).c_str());
            const std::string text = plain + " = " + s->Base->GetDispatchedValueText(number, element);
            s->ValueTextLang->set_text(text);
            s->ParaList->set_tip_text(text);
        }
        break;
    }
    return 1;
}

int CB_FocusList(GwCore*, GwEvent*, GwUD) {
    ParameterEditorState* s = GetParameterEditor();
    if (s != nullptr && s->ParaList->first_selected() < 0) s->ParaList->select(0);
    return 1;
}

int DlgPChoose_SearchPara(GwCore*, GwEvent*, GwUD) {
    ParameterEditorState* s = GetParameterEditor();
    if (s == nullptr) return 1;
    // The mask is loaded once and kept in SearchWindow until the editor closes.
    if (s->SearchWindow == nullptr) {
        s->SearchWindow = GwRcMgr::load(s->Window, "ParaSearch", 1);
    }
    if (s->SearchWindow == nullptr) {
        ShowErrorMessage(7, s->Window);
        return 1;
    }
    s->SearchWindow->show();
    return 1;
}

int CB_HideParaSeachMask(GwCore*, GwEvent*, GwUD) {
    ParameterEditorState* s = GetParameterEditor();
    if (s != nullptr && s->SearchConfirmed) {
        s->Source = kSourceSearch;
        s->RebuildSelection();
    }
    return 1;
}

int DlgPChoose_Timer_UpdateList(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    ParameterEditorState* s = GetParameterEditor();
    ProgramView* main = call.Program();
    if (s == nullptr || main == nullptr) return 1;
    if (!main->CheckTimerIntegrity(widget, true)) return 1;
    // The timer is stopped and at once rescheduled through poll.Restart, so every return below
    // still leaves a next tick.
    widget->stop_timer();
    PollTimer poll{kListPollMaximumMs, kListPollWeightMs, kListPollMinimumMs, widget, 0};
    poll.Restart();
    GwMultiList* list = s->ParaList;
    const int rows = list->row_count();
    if (rows == 0) return 1;
    int start = list->first_visible();
    int end = start + list->visible_count();
    // When the view reaches past the end, the range becomes the whole list. With 12 rows, first
    // visible row 8 and 10 visible rows, the range is 0 to 12.
    if (end > rows) {
        end = rows;
        start = 0;
    }
    // A cursor outside the range, for example after scrolling, is moved to the range's start, and
    // this tick reads nothing.
    if (NextListRow >= end || NextListRow < start) {
        NextListRow = static_cast<uint16_t>(start);
        return 1;
    }
    const int number = std::atoi(list->cell(NextListRow, 0).c_str());
    // A number outside 1 to kHighestParameter (an empty cell gives 0) ends the tick without a
    // read.
    if (number < 1 || number > kHighestParameter) return 1;
    const int element = std::atoi(list->cell(NextListRow, 2).c_str());
    int count = 1;
    const ParameterEntry* e = s->Base->GetEntry(number);
    if (s->ExpandFields != 0 && e != nullptr && (e->flags & kFlagArray) != 0) {
        // For expanded arrays, a run of consecutive elements is read: those left from this row's
        // element, capped by the visible rows left. With 10 elements, element 4 and 3 rows left, 3
        // are read; at least 1 always is.
        count = std::min(s->Base->GetValueCount(number) - element, end - NextListRow);
        if (count < 1) count = 1;
    }
    const bool read = s->ReadFromDevice(call, s->Window, number, element, count);
    // Read in a world that changed meanwhile: the editor may be gone.
    if (!read && !call.Unchanged()) return 1;
    // The cursor advances by the elements read, so the next tick continues after the run.
    NextListRow = static_cast<uint16_t>(NextListRow + count);
    s->RefreshVisibleValues();
    return 1;
}

int CB_ParaPopup(GwCore*, GwEvent* event, GwUD) {
    // The first button's clicks select rows and open a parameter's dialog;
    // the popup is for the other button (and for the program's own call).
    if (event != nullptr && event->type == GwCB_MOUSE && (event->button & 1) != 0) return 1;
    ParameterEditorState* s = GetParameterEditor();
    // One popup at a time: the last one goes before the next is made.
    static GwRef<> popup;
    if (popup != nullptr) popup->destroy();
    popup = GwRcMgr::load(s != nullptr ? s->Window : nullptr, "ParaPopup", 1);
    // Opened as a popup is, where the pointer is.
    if (popup != nullptr) popup->open_menu();
    return 1;
}

int CB_ShowParaPopup(GwCore* widget, GwEvent*, GwUD) {
    ParameterEditorState* s = GetParameterEditor();
    GwCore* popup = widget->frame() != nullptr ? widget->frame() : widget;
    // The item is looked up in the popup's frame first, then in the widget. It is enabled only
    // while the list shows a user group.
    GwCore* item = popup->child("DeleteFromUserGroup");
    if (item == nullptr) item = widget->child("DeleteFromUserGroup");
    if (item != nullptr) item->set_sensitive(s != nullptr && s->Source == kSourceUserGroup);
    return 1;
}

namespace {

// The user data holds either an integer or a numeric text.
int GroupNumberOf(const GwUD& ud) { return ud.is_integer() ? static_cast<int>(ud.integer()) : std::atoi(ud.text()); }

std::string UserGroupSection(ParameterEditorState* s, int group) {
    // Group 2 on device class 7 gives "Group2_7".
    return platform::Format("Group%d_%d", group, static_cast<int>(s->DeviceClass()));
}

}  // namespace

int CB_SetToUserGroup(GwCore*, GwEvent*, GwUD userData) {
    ParameterEditorState* s = GetParameterEditor();
    GwProfile* profile = MainProfile();
    if (s == nullptr || profile == nullptr) return 1;
    const std::string section = UserGroupSection(s, GroupNumberOf(userData));
    profile->select_section(section.c_str(), true);
    for (int row : s->ParaList->selected_rows()) {
        const std::string number = std::to_string(std::atoi(s->ParaList->cell(row, 0).c_str()));
        // Each selected parameter is written with its number as both key and value ("120=120");
        // deleting writes "120=0" instead.
        profile->write(number.c_str(), number.c_str());
    }
    return 1;
}

int CB_DeleteFromUserGroup(GwCore*, GwEvent*, GwUD) {
    ParameterEditorState* s = GetParameterEditor();
    GwProfile* profile = MainProfile();
    if (s == nullptr || profile == nullptr) return 1;
    const std::string section = UserGroupSection(s, s->UserGroup);
    if (profile->select_section(section.c_str())) {
        for (int row : s->ParaList->selected_rows()) {
            const std::string number = std::to_string(std::atoi(s->ParaList->cell(row, 0).c_str()));
            profile->write(number.c_str(), "0");
        }
    }
    s->RebuildSelection();
    return 1;
}

int CB_ShowUserGroup(GwCore*, GwEvent*, GwUD userData) {
    ParameterEditorState* s = GetParameterEditor();
    if (s == nullptr) return 1;
    s->UserGroup = GroupNumberOf(userData);
    s->Source = kSourceUserGroup;
    s->RebuildSelection();
    if (GwProfile* profile = MainProfile()) {
        const std::string section = platform::Format("PCHOOSE_LIST_%u", s->DeviceClass());
        // The last-list section is replaced with Type=User and the GroupID, which RestoreLastList
        // reads at the next creation.
        profile->select_section(section.c_str(), true);
        profile->clear_section();
        profile->write("Type", "User");
        profile->write_int("GroupID", s->UserGroup);
    }
    return 1;
}

int CB_DestroyParameterEditor(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    ParameterEditorState* s = GetParameterEditor();
    GwCore* window = widget->frame() != nullptr ? widget->frame() : widget;
    if (s == nullptr) {
        TheWindowHandler().DeleteWindow(window);
        return 1;
    }
    if (GwProfile* profile = MainProfile()) {
        // Column widths are saved for DlgPChoose_create to restore.
        profile->select_section("PCHOOSE_ColumnSizes", true);
        for (int c = 0; c < kListColumns; ++c)
            profile->write_int(std::to_string(c).c_str(), s->ParaList->column_width(c));
    }
    s->StopListTimer();
    CloseEditorDialogs(s);
    // Only unsaved offline or file edits raise a question, message 19 offline and 45 for a file.
    if (s->Changed && (s->Mode == kEditorModeOffline || s->Mode == kEditorModeFile)) {
        if (ShowQuestionMessage(s->Mode == kEditorModeOffline ? 19 : 45, window)) {
            if (!StoreEditorBase(call, s, window)) {
                // A store given up because the editor went meanwhile leaves
                // nothing to keep.
                if (GetParameterEditor() != s) return 1;
                // The list is kept, so its polling resumes.
                s->StartListTimer();
                return 0;  // the edits stay; the close is refused
            }
            if (GetParameterEditor() != s) return 1;
        }
    }
    s->Changed = false;
    if (s->SearchWindow != nullptr) s->SearchWindow->destroy();
    s->SearchWindow = nullptr;
    DropParameterEditorState();
    // The row cursor is shared across editors, so it is reset for the next one.
    NextListRow = 0;
    TheWindowHandler().DeleteWindow(window);
    return 1;
}
