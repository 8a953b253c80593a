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
#include "toolkit/core/gw_ref.h"

namespace {

// The value dialog of the button with its editor; refreshes the editor's
// list first. Null when the dialog, its editor or its device is gone (the
// bits of another device are not this dialog's).
const ParameterDialog* PrepareBitWindow(GwCore* widget, ParameterEditorState** editor) {
    ParameterEditorState* s = GetParameterEditor();
    if (s == nullptr) return nullptr;
    s->RefreshVisibleValues();
    const ParameterDialog* d = s->DialogOf(widget->frame());
    if (d == nullptr || s->Context == nullptr || !s->IsOnItsDevice(*d)) return nullptr;
    AttachSetupContext(widget->frame(), s->Context.get());
    *editor = s;
    return d;
}

}  // namespace

int CB_CallBitView(GwCore* widget, GwEvent*, GwUD) {
    ParameterEditorState* s = nullptr;
    const ParameterDialog* d = PrepareBitWindow(widget, &s);
    if (d == nullptr) return 1;
    const WindowSurroundings surroundings(widget);
    ParaExchange io(*s->Context->Base);
    OpenBitStateWindow(surroundings, widget, io, s->Context.get(), d->Number, d->Element);
    return 1;
}

int CB_CallBitEdit(GwCore* widget, GwEvent*, GwUD) {
    ParameterEditorState* s = nullptr;
    const ParameterDialog* d = PrepareBitWindow(widget, &s);
    if (d == nullptr) return 1;
    // The bit window stands over a listed window: the field dialog the value
    // dialog stood over, else the editor.
    const GwRef<> dialog = widget->frame();
    WindowHandler& windows = TheWindowHandler();
    GwCore* field = s->DialogOf(dialog->parent()) != nullptr ? dialog->parent() : nullptr;
    GwCore* host = field != nullptr && windows.IndexOf(field) >= 0 ? field : nullptr;
    if (host == nullptr && s->Window != nullptr && windows.IndexOf(s->Window) >= 0) host = s->Window;
    if (host == nullptr) return 1;
    const int number = d->Number;
    const int element = d->Element;
    const WindowSurroundings surroundings(widget);
    ParaExchange io(*s->Context->Base);
    OpenBitEditWindow(surroundings, host, io, s->Context.get(), number, element);
    if (dialog != nullptr) dialog->hide();
    return 1;
}
