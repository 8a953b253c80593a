/*
 * Evaluates the small text conditions of window files and applies them to a widget's visibility,
 * sensitivity or considered state. ParseCondition splits a condition; HoldsCondition then reads
 * the value inside one device exchange, or, for combo boxes and lists, HoldsSelectionCondition
 * compares the selected item. The callbacks check the result's Changed() first and return without
 * touching the widget when it is set, since the exchange may wait on the device. Availability
 * callbacks only ask whether a parameter is present, through a read-only access. The user-level
 * callbacks compare a number from the user data or aux text with GetUserLevel.
 */
#include "devicewin/parameter_widgets/conditions.h"

#include <cstdlib>
#include <sstream>

#include "app/main/main_object.h"
#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/user_level.h"
#include "devicewin/widget_binding/widget_name.h"
#include "devicewin/window_frame/change_callbacks.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_exchange.h"
#include "parameters/parabase/para_types.h"
#include "parameters/values/dstring.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_item_list.h"
#include "toolkit/docking/gw_tab_book.h"

namespace {

// An operator applied to a value: its text for "==" and "!=", its number for
// the orderings; any other operator holds.
bool Compare(const std::string& op, const std::string& text, double value, const std::string& literal) {
    // The equality operators compare text, so the literal must match the formatted value character
    // for character: "== 5" fails against a display text such as "5.0".
    if (op == "==") return text == literal;
    if (op == "!=") return text != literal;
    // atof gives 0 for a literal that is no number, so "< abc" tests value < 0.
    const double number = std::atof(literal.c_str());
    if (op == "<") return value < number;
    if (op == "<=") return value <= number;
    if (op == ">") return value > number;
    if (op == ">=") return value >= number;
    return true;
}

// The text up to the first blank from `from`, and where the next field
// starts (npos when no blank follows).
std::string Field(const std::string& text, size_t from, size_t* next) {
    // Example: for "12[3] >= 10", Field from 0 gives "12[3]" and next 6; from 6 it gives ">=" and
    // next 9.
    const size_t blank = text.find(' ', from);
    *next = blank == std::string::npos ? std::string::npos : blank + 1;
    return text.substr(from, blank == std::string::npos ? std::string::npos : blank - from);
}

// Element k of n as text and number, from the device when the base is
// online. False when a read fails.
bool ReadCompared(ParaExchange& io, int n, int k, std::string* text, double* value) {
    const ParaBase* base = &io.LookUp();
    // A string parameter's number is atof of its text, which is 0 when the text does not start
    // with a number.
    if (base->GetEntry(n)->type == kTypeString) {
        dstring stored;
        const int failed = io.IsOnline() ? io.ReadValueString(n, stored, k) : base->GetValueString(n, stored, k);
        if (failed != 0) return false;
        *text = stored.Text();
        *value = std::atof(stored.Text());
        return true;
    }
    // Other types are read as a double and compared by the base's formatted stored value of
    // element k.
    const int failed = io.ReadOrGetDouble(n, value, k);
    if (failed != 0) return false;
    *text = base->FormatStoredValue(n, k, false);
    return true;
}

// Whether the device has the parameter of an availability callback's user
// data; false (nothing known) when the text is empty, the window has no
// context or its world changed.
bool Available(WindowCallContext& call, const GwUD& userData, bool* available) {
    // *available is written only when true is returned; otherwise callers keep their own default.
    if (call.Setup() == nullptr || userData.string().empty()) return false;
    const int n = LeadingNumber(userData.string());
    const DeviceResult<bool> present = call.Device().Access([n](const ParaBase& base) { return base.IsPresent(n); });
    if (present.Changed()) return false;
    *available = *present;
    return true;
}

bool HoldsCondition(ParaExchange& io, const std::string& condition) {
    const ParaBase* base = &io.LookUp();
    const std::optional<ParsedCondition> parsed = ParseCondition(condition);
    // An unparsable condition or an absent parameter holds, so the widget shows rather than hides.
    if (!parsed || !base->IsPresent(parsed->Parameter)) return true;
    std::string text;
    double value = 0.0;
    // A failed read also holds.
    if (!ReadCompared(io, parsed->Parameter, parsed->Element, &text, &value)) return true;
    return Compare(parsed->Operator, text, value, parsed->Literal);
}

bool HoldsSelectionCondition(ParaExchange& io, GwCore* widget, const std::string& condition) {
    const ParaBase* base = &io.LookUp();
    size_t next = 0;
    const std::string op = Field(condition, 0, &next);
    // The text needs an operator and a literal separated by a blank; "==" alone holds.
    if (next == std::string::npos) return true;
    const std::string literal = condition.substr(next);
    const int n = ParameterFromWidgetName(io, widget->name());
    if (!base->IsPresent(n)) return true;
    auto* list = dynamic_cast<GwItemList*>(widget);
    // Unlike the other missing pieces, a widget that is no item list, or one with nothing
    // selected, makes the condition false.
    if (list == nullptr || list->first_selected() < 0) return false;
    // The selected value is the parameter's minimum plus the item index: with minimum 1 and the
    // third item selected (index 2), the value is 3. Its formatted text is what "==" and "!="
    // compare.
    const double selected = static_cast<double>(static_cast<int64_t>(base->GetMinimum(n)) + list->first_selected());
    return Compare(op, base->FormatDoubleValue(n, selected, false), selected, literal);
}

// The level of a non-empty text; false for an empty one.
bool LevelOf(const std::string& text, int* level) {
    if (text.empty()) return false;
    *level = std::atoi(text.c_str());
    return true;
}

int ShowOrHide(GwCore* widget, bool shown) {
    if (shown) {
        // An invisible widget is shown; hiding is always called.
        if (!widget->is_visible()) widget->show();
    } else {
        widget->hide();
    }
    return 1;
}

}  // namespace

std::optional<ParsedCondition> ParseCondition(const std::string& condition) {
    size_t next = 0;
    const std::string operand = Field(condition, 0, &next);
    if (next == std::string::npos) return std::nullopt;
    ParsedCondition parsed;
    parsed.Operator = Field(condition, next, &next);
    if (next == std::string::npos) return std::nullopt;
    parsed.Literal = condition.substr(next);
    // Example: "12[3] >= 10 V" gives parameter 12, element 3, operator ">=" and literal "10 V".
    parsed.Parameter = LeadingNumber(operand);
    const size_t bracket = operand.find('[');
    // An operand without '[' refers to element 0.
    parsed.Element = bracket == std::string::npos ? 0 : LeadingNumber(operand, bracket + 1);
    return parsed;
}

DeviceResult<bool> EvaluateCondition(WindowCallContext& call, const std::string& condition) {
    // No context or an empty condition answers true without touching the device.
    if (call.Setup() == nullptr || condition.empty()) return DeviceResult<bool>(0, true);
    return call.Device().Exchange([&](DeviceSession& session) { return HoldsCondition(session, condition); });
}

DeviceResult<bool> EvaluateSelectionCondition(WindowCallContext& call, GwCore* widget, const std::string& condition) {
    if (call.Setup() == nullptr || condition.empty()) return DeviceResult<bool>(0, true);
    return call.Device().Exchange(
        [&](DeviceSession& session) { return HoldsSelectionCondition(session, widget, condition); });
}

namespace {

int ShowIf(WindowCallContext& call, GwCore* widget, const GwUD& userData) {
    const DeviceResult<bool> holds = EvaluateCondition(call, userData.string());
    // When the world changed during the read, the widget is left untouched.
    if (holds.Changed()) return 1;
    return ShowOrHide(widget, *holds);
}

}  // namespace

int CB_ShowIf(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD userData) {
    return ShowIf(call, widget, userData);
}

int CB_ShowIfViaTimer(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD userData) {
    ProgramView* main = call.Program();
    // Nothing is evaluated without a program view or when the timer guard refuses the widget.
    if (main == nullptr || !main->CheckTimerIntegrity(widget, true)) return 1;
    return ShowIf(call, widget, userData);
}

int CB_EnableIf(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD userData) {
    const DeviceResult<bool> holds = EvaluateCondition(call, userData.string());
    if (holds.Changed()) return 1;
    widget->set_sensitive(*holds);
    return 1;
}

int CB_ComboBoxEnableOtherObjectIf(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (widget->aux_text().empty()) return 1;
    // The target is looked up among the frame's children by the aux text's name; with no such
    // child, only the change callback runs.
    if (GwCore* target = widget->frame_child(widget->aux_text())) {
        const DeviceResult<bool> holds = EvaluateSelectionCondition(call, widget, userData.string());
        // A changed world returns 1 and also skips the parameter-change callback.
        if (holds.Changed()) return 1;
        target->set_sensitive(*holds);
    }
    return CB_DvFctParaChange(call, widget, event, GwUD());
}

int CB_ShowIfParaAvailable(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD userData) {
    bool available = false;
    // When availability is unknown, the widget's considered state stays as it was.
    if (Available(call, userData, &available)) widget->set_considered(available);
    return 1;
}

int CB_HideIfParaAvailable(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD userData) {
    bool available = false;
    if (Available(call, userData, &available)) widget->set_considered(!available);
    return 1;
}

int CB_HideIfNotParaAvailable(GwCore* widget, GwEvent* event, GwUD userData) {
    // Wraps CB_ShowIfParaAvailable, so the widget is considered exactly while the parameter is
    // present.
    return WithCallContext<CB_ShowIfParaAvailable>(widget, event, userData);
}

int CB_DisableIfNotParaAvailable(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD userData) {
    bool available = false;
    if (Available(call, userData, &available)) widget->set_sensitive(available);
    return 1;
}

int CB_ShowIfUserLevelEGT(GwCore* widget, GwEvent*, GwUD userData) {
    int level = 0;
    // Empty user data makes allowed false, so the widget is disabled and not considered.
    const bool allowed = LevelOf(userData.string(), &level) && level <= GetUserLevel();
    widget->set_sensitive(allowed);
    widget->set_considered(allowed);
    return 1;
}

int CB_ShowTabPageIfUserLevelEGT(GwCore* widget, GwEvent*, GwUD userData) {
    std::istringstream words(userData.string());
    std::string pageName;
    int level = 0;
    // Both a page name and a level must be read, or nothing changes. Example: "Expert 3" includes
    // the page named Expert in its tab book from user level 3.
    if (!(words >> pageName >> level)) return 1;
    GwCore* page = widget->child(pageName);
    // The page changes only when its parent is a tab book.
    auto* book = page != nullptr ? dynamic_cast<GwTabBook*>(page->parent()) : nullptr;
    if (book != nullptr) book->include_page(page, GetUserLevel() >= level);
    return 1;
}

int CheckGlobalUserLevel_Show(GwCore* widget, GwEvent*, GwUD) {
    int level = 0;
    // An empty aux text leaves the widget unchanged.
    if (LevelOf(widget->aux_text(), &level)) widget->set_considered(GetUserLevel() >= level);
    return 1;
}

int CheckGlobalUserLevel_Enable(GwCore* widget, GwEvent*, GwUD) {
    int level = 0;
    if (LevelOf(widget->aux_text(), &level)) widget->set_sensitive(GetUserLevel() >= level);
    return 1;
}
