// The bit buttons of the single-parameter dialog: the bits of the selected
// parameter (or element) in a bit window of the device windows.
#include "app/services/window_handler.h"
#include "app/services/window_surroundings.h"
#include "bus/base/parameter_entry.h"
#include "devicewin/parameter_widgets/bit_windows.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_exchange.h"
#include "paratools/editor/para_dialogs.h"
#include "paratools/editor/parameter_editor_state.h"
#include "toolkit/core/gw_core.h"

namespace {

// Refreshes the editor's list; then the selected parameter and the editor's
// context, which the dialog frame carries. False without an
// editor, a selection or a context.
bool PrepareBitWindow(GwCore* widget, ParameterEditorState** editor) {
    ParameterEditorState* s = GetParameterEditor();
    if (s == nullptr) return false;
    s->RefreshVisibleValues();
    if (s->Context == nullptr || s->Selected == nullptr) return false;
    AttachSetupContext(widget->frame(), s->Context.get());
    *editor = s;
    return true;
}

}  // namespace

int CB_CallBitView(GwCore* widget, GwEvent*, GwUD) {
    ParameterEditorState* s = nullptr;
    if (!PrepareBitWindow(widget, &s)) return 1;
    const WindowSurroundings surroundings(widget);
    ParaExchange io(*s->Context->Base);
    OpenBitStateWindow(surroundings, widget, io, s->Context.get(), s->Selected->number, s->SelectedElement);
    return 1;
}

int CB_CallBitEdit(GwCore* widget, GwEvent*, GwUD) {
    ParameterEditorState* s = nullptr;
    if (!PrepareBitWindow(widget, &s)) return 1;
    WindowHandler& windows = TheWindowHandler();
    GwCore* host = windows.FindByName("ParaField");
    if (host == nullptr) host = windows.FindByName("ParameterEditor");
    if (host == nullptr) return 1;
    const WindowSurroundings surroundings(widget);
    ParaExchange io(*s->Context->Base);
    OpenBitEditWindow(surroundings, host, io, s->Context.get(), s->Selected->number, s->SelectedElement);
    widget->frame()->hide();
    return 1;
}
