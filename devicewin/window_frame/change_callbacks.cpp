/*
 * Reacts to the user changing a parameter widget. CB_DvFctParaChange marks the widget when it
 * differs from the stored value (for a spreadsheet, when an activated cell's editor text is new)
 * and then switches the dependents named by its user data. CB_DvFctParaChangeDirect switches
 * dependents and takes the value at once, storing a confirmed cell directly. SwitchDependents
 * picks radio containers, a check box's widget or a combo's picture. The walk steps
 * EnableBoundChild and DisableBoundChild each build their own call context and device exchange.
 */
#include "devicewin/window_frame/change_callbacks.h"

#include <string>
#include <vector>

#include "app/main/window_call_context.h"
#include "devicewin/widget_binding/widget_changes.h"
#include "devicewin/widget_binding/widget_name.h"
#include "devicewin/widget_binding/widget_take.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_exchange.h"
#include "parameters/parabase/parameter_name.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/core/gw_picture.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/core/gw_tokens.h"
#include "toolkit/spreadsheet/gw_spreadsheet.h"

namespace {

bool IsRadioButton(const GwToggle* toggle) { return toggle->indicator_type() == GwINDICATOR_RADIO; }

bool IsCellActivation(const GwEvent* event) {
    return event != nullptr && event->type == GwCB_SPREADSHEET && event->reason == GwSS_ACTIVATE;
}

// The cell the user is confirming, when its text is a new value of a present
// parameter.
struct CellChange {
    int Parameter = 0;
    int Element = 0;
    std::string Text;
};

// The column id gives the parameter and the row id's leading number gives the element. The text
// comes from the sheet's editor. It counts as a change only when the text is non-empty and differs
// from the stored value formatted as text, so an editor showing the stored "12" gives false.
bool ChangedCell(ParaExchange& io, GwSpreadSheet* sheet, const GwEvent* event, CellChange* change) {
    const ParaBase* base = &io.LookUp();
    const int n = ParameterFromWidgetName(io, sheet->column_id(event->column));
    if (n == 0 || !base->IsPresent(n)) return false;
    const std::string rowId = sheet->row_id(event->row);
    if (rowId.empty()) return false;
    const int element = LeadingNumber(rowId);
    GwEdit* editor = sheet->editor();
    const std::string text = editor != nullptr ? editor->text() : std::string();
    if (text.empty() || text == base->FormatStoredValue(n, element, false)) return false;
    *change = CellChange{n, element, text};
    return true;
}

int WalkBound(GwCore* below, int (*step)(GwCore*, GwUD)) { return below->walk_through_children(step, GwUD()); }

// The i-th token of `names` names the container of the group's button "i", so the tokens "A" and
// "B" pair button "0" with A and button "1" with B. Pairs with a missing button or container are
// skipped.
void SwitchRadioContainers(GwToggle* button, const std::string& names) {
    GwCore* group = button->parent();
    const std::vector<std::string> list = GwSplitTokens(names);
    for (size_t i = 0; i < list.size(); ++i) {
        auto* member = group != nullptr ? group->child<GwToggle>(std::to_string(i)) : nullptr;
        GwCore* container = button->frame_child(list[i]);
        if (member == nullptr || container == nullptr) continue;
        if (member->is_checked()) {
            container->show();
            // EnableBoundChild enables only children whose parameter is present, so showing a
            // container does not enable widgets of absent parameters.
            WalkBound(container, EnableBoundChild);
        } else {
            container->hide();
            WalkBound(container, DisableBoundChild);
        }
    }
}

void SwitchCheckBoxWidget(GwToggle* box, const std::string& name) {
    GwCore* dependent = box->frame_child(name);
    if (dependent == nullptr) return;
    if (box->is_checked()) {
        dependent->enable();
        dependent->show();
    } else {
        dependent->disable();
        dependent->hide();
    }
}

void SwitchComboPicture(ParaExchange& io, GwCombo* combo, const std::string& name) {
    const ParaBase* base = &io.LookUp();
    auto* picture = dynamic_cast<GwPicture*>(combo->frame_child(name));
    const int n = ParameterFromWidgetName(io, combo->name());
    if (picture == nullptr || n == 0 || !base->IsPresent(n)) return;
    double minimum = 0.0;
    base->GetMinimumAsDouble(n, &minimum);
    // The value is the minimum truncated toward zero plus the selected index, so a minimum of 2.0
    // with index 1 gives 3. The bitmap is named as the trimmed parameter name, "_" and the
    // formatted value.
    const double value = static_cast<double>(static_cast<long long>(minimum)) + combo->first_selected();
    picture->set_bitmap(TrimmedParameterName(*base, n) + "_" + base->FormatDoubleValue(n, value, false));
}

// Only toggles and combos have dependents, and other widgets ignore the names.
void SwitchDependents(ParaExchange& io, GwCore* widget, const std::string& names) {
    if (names.empty()) return;
    if (auto* toggle = dynamic_cast<GwToggle*>(widget)) {
        if (IsRadioButton(toggle)) {
            SwitchRadioContainers(toggle, names);
        } else {
            SwitchCheckBoxWidget(toggle, names);
        }
    } else if (auto* combo = dynamic_cast<GwCombo*>(widget)) {
        SwitchComboPicture(io, combo, names);
    }
}

// The parameter `child` is bound to, through the device of the child's
// window (a walk step has no caller's context: it is its own call); `use`
// runs with the base when there is one. 0 when the window carries no setup
// context or the child is bound to none.
template <typename Use>
int BoundParameter(GwCore* child, Use use) {
    // A fresh context is built from the child itself. A result marked Changed gives 0, as an
    // unbound child does.
    WindowCallContext call(child);
    if (call.Setup() == nullptr) return 0;
    const DeviceResult<int> bound = call.Device().Exchange([&](DeviceSession& session) {
        const int n = ParameterFromWidgetName(session, child->name());
        if (n != 0) use(session.LookUp(), n);
        return n;
    });
    return bound.Changed() ? 0 : *bound;
}

}  // namespace

int EnableBoundChild(GwCore* child, GwUD) {
    BoundParameter(child, [child](const ParaBase& base, int n) { child->set_sensitive(base.IsPresent(n)); });
    return 1;
}

int DisableBoundChild(GwCore* child, GwUD) {
    BoundParameter(child, [child](const ParaBase&, int) { child->disable(); });
    return 1;
}

int CB_DvFctParaChange(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (call.Setup() == nullptr) return 1;
    // Reads the table only; a bit toggle's comparison lets events run while
    // it takes the focus, and the dependents follow only in an unchanged world.
    (void)call.Device().Exchange([&](DeviceSession& session) {
        if (auto* sheet = dynamic_cast<GwSpreadSheet*>(widget)) {
            CellChange change;
            if (IsCellActivation(event) && ChangedCell(session, sheet, event, &change)) SetWidgetChanged(sheet, true);
            return;
        }
        // False means the world changed while a bit toggle took the focus, so the dependents are
        // left unswitched.
        if (!CheckWidgetChanged(call, session, widget, false)) return;
        SwitchDependents(session, widget, userData.string());
    });
    return 1;
}

int CB_DvFctParaChangeDirect(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (call.Setup() == nullptr) return 1;
    WindowDevice device = call.Device();
    if (!device.Present()) return 1;
    // The mark is cleared first. Only the widget that is actually taken is marked again, just
    // before the take, because TakeWidgetValue skips unmarked widgets.
    SetWidgetChanged(widget, false);
    if (auto* sheet = dynamic_cast<GwSpreadSheet*>(widget)) {
        CellChange change;
        // Parsed as the column's parameter, as the sheet's take-over does.
        (void)device.Exchange([&](DeviceSession& session) {
            if (IsCellActivation(event) && ChangedCell(session, sheet, event, &change)) {
                // A refused store shows device error 5 inside StoreText, and the callback still
                // returns 1.
                StoreText(session, sheet, change.Parameter, change.Element, change.Text);
            }
        });
        return 1;
    }
    (void)device.Exchange([&](DeviceSession& session) { SwitchDependents(session, widget, userData.string()); });
    GwCore* taken = widget;
    // A toggle hands the take to its parent, so a radio button or bit toggle stores through its
    // container's binding.
    if (dynamic_cast<GwToggle*>(widget) != nullptr && widget->parent() != nullptr) taken = widget->parent();
    SetWidgetChanged(taken, true);
    // The store is a device access: a world changed before it writes nothing.
    (void)device.Exchange([&](DeviceSession& session) { return TakeWidgetValue(session, taken, false); });
    return 1;
}
