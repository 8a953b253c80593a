/*
 * Drives the field dialog, which lists every element of one array parameter, and the editing of a
 * single element from that list. CB_CreateFieldPara fills in the name, size and unit, and adds one
 * row per element laid out as index, value text and stored value; when the editor is online it
 * first reads the whole array from the bus. CB_ShowFieldPara registers the window and starts the
 * list's timer when cyclic update is on. CB_TimerFieldData then rereads the array and rewrites
 * only the visible cells whose value changed. CB_EditField opens a value dialog for the selected
 * element, and CB_CancelField tears the window down and drops its record. Each callback finds its
 * state through GetParameterEditor and the dialog record kept for the window, and rechecks both
 * after any bus read, because a read lets events run.
 */
#include <cstdlib>
#include <string>

#include "app/main/editor_context.h"
#include "app/main/main_object.h"
#include "app/main/window_call_context.h"
#include "app/services/device_error.h"
#include "app/services/message_box.h"
#include "app/services/user_level.h"
#include "app/services/window_handler.h"
#include "devicewin/services/poll_timer.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"
#include "parameters/values/dstring.h"
#include "paratools/editor/editor_frame.h"
#include "paratools/editor/para_dialogs.h"
#include "paratools/editor/parameter_editor_state.h"
#include "platform/base/format.h"
#include "toolkit/core/gw_multi_list.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_toggle.h"

namespace {

// Looks up the "FieldData" list without failing on a null window, so callers only have to test the
// one pointer it returns.
GwMultiList* FieldData(GwCore* window) { return window != nullptr ? window->child<GwMultiList>("FieldData") : nullptr; }

}  // namespace

int CB_CreateFieldPara(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    ParameterEditorState* s = GetParameterEditor();
    GwCore* window = FrameOrWidget(widget);
    ParameterDialog* d = s != nullptr ? s->ClaimDialog(window) : nullptr;
    // With no editor, no dialog record or no parameter table, the callback returns 1 and leaves
    // the window untouched.
    if (d == nullptr || s->Base == nullptr) return 1;
    GwCore* name = window->child("FieldName");
    GwCore* size = window->child("FieldSize");
    GwCore* unit = window->child("FieldUnit");
    GwMultiList* data = FieldData(window);
    if (name == nullptr || size == nullptr || unit == nullptr || data == nullptr) {
        ShowErrorMessage(kWindowMissingMessage, window);
        return 1;
    }
    // Held for the read: the editor may close while the line waits.
    const std::shared_ptr<ParaBase> base = s->Base;
    const std::shared_ptr<DeviceSetupContext> setup = s->Context;
    const int number = d->Number;
    const int count = base->GetValueCount(number);
    // The size field shows the element count, formatted as unsigned; a 16-element array shows
    // "16".
    size->set_text(platform::Format("%u", static_cast<unsigned>(count)));
    unit->set_text(base->GetParameterUnit(number));
    const std::string description = base->GetParameterDescription(number);
    // The description is preferred, and the parameter name is used only when the description is
    // empty.
    name->set_text(description.empty() ? std::string(base->GetParameterName(number)) : description);
    // The list is cleared before the online read, so a return while the read waits leaves an empty
    // list rather than rows from an earlier fill.
    data->clear();
    if (s->Mode == kEditorModeOnline) {
        // All `count` elements, starting at index 0, are read in one transfer.
        const DeviceResult<int> read = call.Transfer([&] { return base->ReadBusParameter(number, 0, count); });
        // The dialog, the editor or the device went meanwhile: nothing more.
        if (read.Changed() || GetParameterEditor() != s) return 1;
        // A failed read shows the device error. Only a kChanged answer stops the fill; any other
        // answer goes on and lists the values already stored.
        if (!read.Ok() && call.Confirm([&] { return ShowDeviceError(5, base.get(), window); }) == Answer::kChanged)
            return 1;
    }
    for (int i = 0; i < count; ++i) {
        std::string text;
        // Value texts come only from a setup context; without one, the middle column stays empty.
        if (setup != nullptr) {
            dstring named;
            setup->GetValueText(named, number, i);
            text = named.Text();
            // A text that only repeats the index (element 3 named "3") carries no name, so it is
            // blanked to a single space.
            if (text == std::to_string(i)) text = " ";
        }
        // Column 0 holds the index, column 1 the text and column 2 the value. CB_TimerFieldData
        // and CB_EditField read columns 0 and 2 by this layout.
        data->add_row(platform::Format("%d|%s|%s", i, text.c_str(), base->FormatStoredValue(number, i, false)));
    }
    return 1;
}

int CB_ShowFieldPara(GwCore* widget, GwEvent*, GwUD) {
    ParameterEditorState* s = GetParameterEditor();
    GwCore* window = FrameOrWidget(widget);
    // If the editor or its record for this window is gone, the window is destroyed instead of
    // shown.
    if (s == nullptr || s->DialogOf(window) == nullptr) {
        window->destroy();
        return 1;
    }
    GwMultiList* data = FieldData(window);
    if (data == nullptr) return 1;
    // The first row is preselected so that the edit action always has a row to work on.
    if (data->first_selected() < 0) data->select(0);
    TheWindowHandler().Add(window, s->Mode == kEditorModeOnline ? 1 : 0);
    // Polling starts only while cyclic update is on; the first tick comes after kFirstTickMs.
    if (s->CyclicUpdate != 0) data->start_timer(kFirstTickMs);
    return 1;
}

int CB_TimerFieldData(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    ParameterEditorState* s = GetParameterEditor();
    ProgramView* main = call.Program();
    const ParameterDialog* d = s != nullptr ? s->DialogOf(FrameOrWidget(widget)) : nullptr;
    if (d == nullptr || main == nullptr || s->Base == nullptr) return 1;
    if (!main->CheckTimerIntegrity(widget, false)) return 1;
    // The timer is stopped here. Each return of 0 below leaves it stopped, and only the normal
    // path schedules the next tick, through poll.Restart at the end.
    widget->stop_timer();
    // Another device's values are not this dialog's: it reads no more.
    if (!s->IsOnItsDevice(*d)) return 0;
    PollTimer poll{kFieldPollMaximumMs, kFieldPollWeightMs, kFieldPollMinimumMs, widget, 0};
    const std::shared_ptr<ParaBase> base = s->Base;
    const int number = d->Number;
    const int count = base->GetValueCount(number);
    if (s->Mode == kEditorModeOnline) {
        const DeviceResult<int> read = call.Transfer([&] { return base->ReadBusParameter(number, 0, count); });
        // The dialog, the editor or the device went meanwhile: no box, no
        // next tick.
        if (read.Changed() || GetParameterEditor() != s) return 0;
        // Unlike at creation, any answer other than kYes ends the polling of this dialog.
        if (!read.Ok()) {
            const Answer go = call.Confirm([&] { return ShowDeviceError(5, base.get(), FrameOrWidget(widget)); });
            if (go != Answer::kYes || GetParameterEditor() != s) return 0;
        }
    }
    if (auto* data = dynamic_cast<GwMultiList*>(widget)) {
        // Only the visible rows are refreshed, clamped to the row count. With first visible row
        // 10, 8 visible rows and 15 rows in all, rows 10 to 14 are refreshed.
        const int end = std::min(data->row_count(), data->first_visible() + data->visible_count());
        for (int row = data->first_visible(); row < end; ++row) {
            const std::string index = data->cell(row, 0);
            if (index.empty()) continue;
            const int element = std::atoi(index.c_str());
            // Rows and indices at or beyond the current value count are skipped.
            if (row >= count || element >= count) continue;
            const std::string value = base->FormatStoredValue(number, element, false);
            // A cell is written only when its text differs from the freshly formatted value.
            if (data->cell(row, 2) != value) {
                data->set_cell(row, 2, value);
                data->peek_event();
            }
        }
    }
    poll.Restart();
    return 1;
}

int CB_EditField(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    ParameterEditorState* s = GetParameterEditor();
    GwCore* window = FrameOrWidget(widget);
    ParameterDialog* field = s != nullptr ? s->DialogOf(window) : nullptr;
    GwMultiList* data = FieldData(window);
    if (field == nullptr || data == nullptr || s->Base == nullptr) return 1;
    const int row = data->first_selected();
    if (row < 0) return 1;
    const int number = field->Number;
    // The element index is taken from column 0 of the selected row.
    const int element = std::atoi(data->cell(row, 0).c_str());
    // One dialog per element: opening it again raises it.
    if (ParameterDialog* open = s->FindDialog(ParameterDialog::Kind::kValue, number, element)) {
        open->Window->raise();
        return 1;
    }
    if (s->Mode == kEditorModeOnline) {
        const std::shared_ptr<ParaBase> base = s->Base;
        // Only the one element being edited is read.
        const DeviceResult<int> read = call.Transfer([&] { return base->ReadBusParameter(number, element, 1); });
        // The field dialog's own record is checked as well, because it may have closed while the
        // read let events run.
        if (read.Changed() || GetParameterEditor() != s || s->DialogOf(window) == nullptr) return 1;
        if (!read.Ok() && call.Confirm([&] { return ShowDeviceError(5, base.get(), window); }) == Answer::kChanged)
            return 1;
    }
    ParameterDialog* d = s->AddDialog(ParameterDialog::Kind::kValue, number, element);
    // Editability comes from the write permission at the current user level.
    d->Editable = s->Base->IsWriteAllowed(number, GetUserLevel());
    GwCore* dialog = GwRcMgr::load(window, s->DialogName.c_str(), 1);
    if (dialog == nullptr) {
        ShowErrorMessage(kWindowMissingMessage, window);
        return 1;
    }
    // The field list stops polling while the value dialog is open.
    data->stop_timer();
    dialog->show();
    return 1;
}

int CB_CancelField(GwCore* widget, GwEvent*, GwUD) {
    ParameterEditorState* s = GetParameterEditor();
    GwCore* window = FrameOrWidget(widget);
    // Teardown runs in this order: unregister from the window handler, stop the list timer,
    // destroy the window only if it is still a valid child, then drop the record.
    TheWindowHandler().DeleteWindow(window);
    if (GwMultiList* data = FieldData(window)) data->stop_timer();
    if (GwRcMgr::is_valid_child(window)) window->destroy();
    // Its record goes, with those of the value dialogs it held.
    if (s != nullptr) s->ForgetDialog(window);
    return 1;
}

int CBP_ExpandFields(GwCore* widget, GwEvent* event, GwUD) {
    ParameterEditorState* s = GetParameterEditor();
    if (s == nullptr) return 1;
    auto* toggle = dynamic_cast<GwToggle*>(widget);
    // The value comes from the toggle itself. For other widgets it is taken from the event, and it
    // is 0 when there is no event.
    s->ExpandFields = toggle != nullptr ? toggle->value() : (event != nullptr ? event->value : 0);
    // The list is refilled so that arrays appear either as one row or as one row per element.
    s->FillList();
    return 1;
}

int CB_InitTimerUpdateSelected(GwCore* widget, GwEvent*, GwUD) {
    widget->start_timer(1000);
    return 1;
}

int CB_UpdateSelectedParaIntern(GwCore* widget, GwEvent*, GwUD) {
    ParameterEditorState* s = GetParameterEditor();
    ProgramView* main = Program();
    // Visible values are refreshed only when the editor and the program exist and the timer check
    // passes; this callback does not restart any timer.
    if (s != nullptr && main != nullptr && main->CheckTimerIntegrity(widget, true)) s->RefreshVisibleValues();
    return 1;
}
