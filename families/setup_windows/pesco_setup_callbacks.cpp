/*
 * Three callbacks of the family-5 setup windows. CB_5_PORTA_Changed turns the port-A list's
 * selection into a parameter value and enables the port-A widgets only when that value formats as
 * the on text; changes to port-A itself also go on to the standard change. CB_DvFctTakeItPST runs
 * the standard take-over, then hides and shows the position sequence table again.
 * CB_5_SelectAndEnableIf runs the standard show or change. Then, for the element index of the
 * calling row, it makes each of five target widgets sensitive only when every condition number in
 * its user data holds.
 */
#include "families/setup_windows/pesco_setup_callbacks.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "devicewin/widget_binding/widget_changes.h"
#include "devicewin/widget_binding/widget_display.h"
#include "devicewin/window_frame/change_callbacks.h"
#include "devicewin/window_frame/device_window_frame.h"
#include "devicewin/window_frame/take_over.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_exchange.h"
#include "platform/base/format.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_item_list.h"

int CB_5_PORTA_Changed(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (call.Setup() == nullptr) return 1;
    auto* portA = widget->frame()->frame_child<GwItemList>(kPortAName);
    const int selected = portA != nullptr ? portA->first_selected() : -1;
    if (selected < 0) return 1;
    const DeviceResult<bool> switchedOn = call.Device().Exchange([selected](DeviceSession& session) {
        double minimum = 0.0;
        session.LookUp().GetMinimumAsDouble(kPortAParameter, &minimum);
        // The list index is offset by the parameter's truncated minimum: with minimum 1.0, index 0
        // is value 1. The switch is on when that value's formatted text equals kPortAOnText.
        const double value = selected + std::trunc(minimum);
        return std::string(session.LookUp().FormatDoubleValue(kPortAParameter, value, false)) == kPortAOnText;
    });
    if (switchedOn.Changed()) return 1;
    const bool on = *switchedOn;
    // All port-A widgets follow the result, whichever widget called.
    for (const char* name : kPortANames) {
        if (GwCore* target = widget->frame()->frame_child(name)) target->set_sensitive(on);
    }
    if (widget == portA) return CB_DvFctParaChange(call, widget, event, userData);
    return 1;
}

int CB_DvFctTakeItPST(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    CB_DvFctTakeIt(call, widget, event, userData);
    // The take-over lets events run: a window closed meanwhile is not
    // touched again.
    if (!call.Unchanged()) return 1;
    GwCore* frame = widget != nullptr ? widget->frame() : nullptr;
    if (GwCore* table = frame != nullptr ? frame->frame_child(kPositionSequenceTableName) : nullptr) {
        table->hide();
        table->show();
    }
    return 1;
}

namespace {

constexpr char kElementIndexName[] = "Index";
// Targets are evaluated in this order; a bad list in one leaves the later targets as they were.
constexpr int kEnableTargets[] = {762, 764, 765, 763, 272};
constexpr size_t kMostConditions = 10;

// The condition numbers of a target's user data; nothing when the list holds
// 0 or a word that is no number (that ends the whole callback).
std::optional<std::vector<int>> ConditionList(const std::string& text) {
    std::vector<int> conditions;
    size_t start = 0;
    // Words are split at commas, CR and LF, empty words are skipped, and at most ten are kept.
    // "1,3\r\n4" gives {1, 3, 4}, "1,x" gives nothing, and "3a" reads as 3.
    while (start <= text.size() && conditions.size() < kMostConditions) {
        const size_t end = text.find_first_of(",\r\n", start);
        const std::string word = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!word.empty()) {
            char* rest = nullptr;
            const long number = std::strtol(word.c_str(), &rest, 10);
            if (rest == word.c_str() || number == 0) return std::nullopt;
            conditions.push_back(static_cast<int>(number));
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return conditions;
}

// The value selected in the source widget of parameter `source` at element
// `n`: its first selected index plus the parameter's lower limit. Nothing
// when the widget is missing or has nothing selected.
std::optional<int> SourceValue(GwCore* frame, ParaExchange& io, int source, int n) {
    auto* widget = frame->frame_child<GwItemList>(platform::Format("_PN_%d[%d]", source, n));
    if (widget == nullptr) return std::nullopt;
    // A widget flagged changed is shown again through the exchange before its selection is read.
    if (IsWidgetChanged(widget)) ShowWidgetValue(io, widget);
    const int selected = widget->first_selected();
    if (selected < 0) return std::nullopt;
    double minimum = 0.0;
    io.LookUp().GetMinimumAsDouble(source, &minimum);
    // With minimum -1.0, the first entry (index 0) is value -1.
    return selected + static_cast<int>(std::trunc(minimum));
}

// Whether condition `k` holds; a condition whose source has no value holds.
bool ConditionHolds(int k, GwCore* frame, ParaExchange& io, int n) {
    auto value = [&](int source) { return SourceValue(frame, io, source, n); };
    // Condition 1 needs 274 = 1, and condition 2 fails only for 761 = -1 with 762 = 0. Condition 3
    // needs 764 to be 0 or 2, condition 4 needs 764 to be 1 or 2, and condition 5 needs 274 other
    // than 2. Other numbers always hold.
    switch (k) {
        case 1: {
            const std::optional<int> type = value(274);
            return !type || *type == 1;
        }
        case 2: {
            const std::optional<int> from = value(761);
            const std::optional<int> level = value(762);
            return !from || !level || !(*from == -1 && *level == 0);
        }
        case 3: {
            const std::optional<int> condition = value(764);
            return !condition || *condition == 0 || *condition == 2;
        }
        case 4: {
            const std::optional<int> condition = value(764);
            return !condition || *condition == 1 || *condition == 2;
        }
        case 5: {
            const std::optional<int> type = value(274);
            return !type || *type != 2;
        }
        default:
            return true;
    }
}

}  // namespace

int CB_5_SelectAndEnableIf(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (widget == nullptr) return 1;
    const bool combo = dynamic_cast<GwCombo*>(widget) != nullptr;
    const bool container = widget->kind() == GwCONTAINER_CLASS;
    if (!combo && !container) return 1;
    if (container) {
        CB_DvFctShowObject(call, widget, event, userData);
    } else {
        CB_DvFctParaChange(call, widget, event, userData);
    }
    // The show or change above may have let events run.
    if (call.Setup() == nullptr || !call.Unchanged()) return 1;
    // A container holds "Index" itself; a combo finds it on its parent.
    GwCore* holder = container ? widget : widget->parent();
    GwCore* index = holder != nullptr ? holder->child(kElementIndexName) : nullptr;
    if (index == nullptr || index->text().empty()) return 1;
    // This is the element index for every target; text that is not a number gives 0.
    const int n = std::atoi(index->text().c_str());
    GwCore* frame = widget->frame();
    const DeviceResult<bool> shown = call.Device().Exchange([&](DeviceSession& session) {
        for (int target : kEnableTargets) {
            GwCore* element = frame->frame_child(platform::Format("_PN_%d[%d]", target, n));
            if (element == nullptr || !element->user_data().is_text()) continue;
            const std::optional<std::vector<int>> conditions = ConditionList(element->user_data().string());
            if (!conditions) return;
            bool enabled = true;
            // The condition is asked before the &&, so each one runs and refreshes its sources,
            // even after an earlier one fails.
            for (int k : *conditions) enabled = ConditionHolds(k, frame, session, n) && enabled;
            element->set_sensitive(enabled);
        }
    });
    (void)shown;
    return 1;
}
