#include "devicewin/parameter_widgets/scrolled_fields.h"

#include <string>
#include <vector>

#include "app/main/window_call_context.h"
#include "devicewin/widget_binding/widget_name.h"
#include "devicewin/widget_binding/widget_take.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_types.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_scrolled_container.h"

namespace {

// The number after the first comma of the text; 0 without one.
int OffsetAfterComma(const std::string& text) {
    const size_t comma = text.find(',');
    return comma == std::string::npos ? 0 : LeadingNumber(text, comma + 1);
}

// Calls `visit` for every widget below `row`.
template <typename Visit>
void ForEachInRow(GwCore* row, const Visit& visit) {
    for (GwCore* child : row->children()) {
        visit(child);
        ForEachInRow(child, visit);
    }
}

}  // namespace

int CB_ShowScrolledFieldPara(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD userData) {
    auto* field = dynamic_cast<GwScrolledContainer*>(widget);
    if (field == nullptr || call.Setup() == nullptr) return 1;
    const std::string& text = userData.string();
    const int n = LeadingNumber(text);
    const DeviceResult<bool> counted = call.Device().Access([&](const ParaBase& base) {
        if (!base.IsPresent(n) || (base.GetEntry(n)->flags & kFlagArray) == 0) return;
        field->set_item_count(base.GetValueCount(n) - OffsetAfterComma(text));
    });
    static_cast<void>(counted);
    return 1;
}

int CB_HandleScrolledFieldPara(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD userData) {
    if (dynamic_cast<GwScrolledContainer*>(widget) == nullptr || call.Setup() == nullptr) return 1;
    const GwRef<> scrolled(widget);
    // An edit in progress is finished before its row is bound elsewhere;
    // the window or its device may be gone afterwards, and then the rows
    // stay as they are.
    if (GwCore* button = call.Window()->default_button()) {
        button->set_focus();
        if (!call.PumpEvents()) return 1;
    }
    auto* field = dynamic_cast<GwScrolledContainer*>(scrolled.get());
    WindowDevice device = call.Device();
    if (field == nullptr || !device.Present()) return 1;
    const int visible = field->visible_count();
    for (int i = 0; i < visible; ++i) {
        GwCore* row = field->row(i);
        if (row == nullptr) break;
        // A store is a write to an online device (a wait): the row's widgets
        // are gathered first, and the takes stop once the world changed.
        std::vector<GwRef<>> widgets;
        ForEachInRow(row, [&widgets](GwCore* child) { widgets.emplace_back(child); });
        for (const GwRef<>& child : widgets) {
            if (child.get() == nullptr) continue;
            GwCore* taken = child.get();
            if (device.Exchange([taken](DeviceSession& session) { return TakeWidgetValue(session, taken, false); })
                    .Changed())
                return 1;
        }
    }
    const int first = field->first_visible() + LeadingNumber(userData.string());
    for (int i = 0; i < visible; ++i) {
        GwCore* row = field->row(i);
        if (row == nullptr) return 0;
        if (GwCore* index = row->child(kRowIndexName)) index->set_text(std::to_string(first + i));
        ForEachInRow(row, [&call, first, i](GwCore* child) { RebindRowWidget(call, child, first + i); });
    }
    field->hide();
    field->show();
    return 1;
}

void RebindRowWidget(WindowCallContext& call, GwCore* widget, int element) {
    if (call.Setup() == nullptr) return;
    const std::string& name = widget->name();
    const DeviceResult<int> n =
        call.Device().Exchange([&name](DeviceSession& session) { return ParameterFromWidgetName(session, name); });
    if (n.Changed() || *n == 0 || FieldIndexFromWidgetName(name) < 0) return;
    widget->set_name(kBindingMarker + std::to_string(*n) + "[" + std::to_string(element) + "]");
}
