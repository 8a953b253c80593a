// The oscilloscope window's widgets by reference, its texts and its number
// formats.
#include <cstdlib>
#include <memory>

#include "app/main/main_access.h"
#include "app/main/window_call_context.h"
#include "app/services/message_text.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_description_file.h"
#include "platform/base/format.h"
#include "platform/base/number_text.h"
#include "scope/rounding/significant_digits.h"
#include "scope/window/scope_window_parts.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/core/gw_toggle.h"

namespace {

constexpr char kScopeStatesSection[] = "Scope-States";
constexpr int kShownDigits = 5;

// Looks up the scope-entry introduction of `name` in the base's description file; a missing base
// or file gives null, so callers can fall back.
const char* Introduction(ParaBase* base, const std::string& name) {
    ParaDescriptionFile* file = base != nullptr ? base->GetDescriptionFile() : nullptr;
    return file != nullptr ? file->GetScopeEntryIntroduction(name.c_str()) : nullptr;
}

}  // namespace

// Indexed by ScopeWidget, so the order must match the enum entry for entry; kChActTimer maps to
// "ChAct" without a channel number.
const char* const kScopeWidgetNames[kScopeWidgetCount] = {
    "TrigCh0",      "TrigCh1",      "TrigCh2",        "TrigCh3",       "TrigLevel",    "PreTrigVal",
    "ChActiv0",     "ChActiv1",     "ChActiv2",       "ChActiv3",      "ChVal0",       "ChVal1",
    "ChVal2",       "ChVal3",       "ChAct0",         "ChAct1",        "ChAct2",       "ChAct3",
    "ChAct",        "TmBaseVal",    "FlashTmVal",     "FlashTmFix",    "TmBaseFix",    "TrigModeRis",
    "TrigModeFall", "TrigModeBoth", "TrigModeAuto",   "BT_ScopeStart", "BT_ScopeStop", "BT_ScopeRead",
    "State",        "Slider",       "BT_UserTrigger", "ScopeSetup",    "BT_AutoScope", "BT_AutoScopeStop",
    "Special",
};

// The state keeps the engine after the window closed, so `Closed` is what hides it here.
ScopeRecorder* ScopeEngine() {
    const ScopeWindowState& state = ScopeState();
    return state.Closed ? nullptr : state.Engine.get();
}

ScopeRecorder* ScopeEngine(const WindowCallContext& call) {
    ScopeRecorder* engine = ScopeEngine();
    const ScopeWindowState& state = ScopeState();
    // Null unless the window is open, a base copy exists and the call's world is unchanged.
    if (engine == nullptr || state.Base == nullptr || !call.Unchanged()) return nullptr;
    // The call's active device must also sit on the bus of the copied base, so nothing goes to
    // another drive after a device switch.
    if (!call.ActiveDeviceOnBusOf(*state.Base)) return nullptr;
    return engine;
}

// Stricter than ScopeEngine(): the window reference must also still resolve.
bool ScopeWindowOpen() {
    const ScopeWindowState& state = ScopeState();
    return !state.Closed && state.Window.get() != nullptr && state.Engine != nullptr;
}

GwCore* ScopeChild(ScopeWidget which) {
    const ScopeWindowState& state = ScopeState();
    // Out-of-range values, kScopeWidgetCount included, give null instead of indexing past the
    // array.
    if (state.Closed || which < 0 || which >= kScopeWidgetCount) return nullptr;
    return state.Widgets[which].get();
}

GwCore* ScopeMessageParent(GwCore* widget) {
    // A dead widget or one without a frame falls back to the window, and to null once the window
    // is closed.
    if (widget != nullptr && widget->is_alive() && widget->frame() != nullptr) return widget->frame();
    return ScopeState().Closed ? nullptr : ScopeState().Window.get();
}

// Like the other setters below, this does nothing when the window is closed or the widget is
// missing.
void SetScopeText(ScopeWidget which, const std::string& text) {
    if (GwCore* w = ScopeChild(which)) w->set_text(text);
}

std::string ScopeText(ScopeWidget which) {
    GwCore* w = ScopeChild(which);
    return w != nullptr ? w->text() : std::string();
}

void SetScopeEnabled(ScopeWidget which, bool on) {
    if (GwCore* w = ScopeChild(which)) w->set_sensitive(on);
}

void SetScopeVisible(ScopeWidget which, bool on) {
    if (GwCore* w = ScopeChild(which)) on ? w->show() : w->hide();
}

void SetScopeChecked(ScopeWidget which, bool on) {
    // The cast makes a widget that is not a toggle a no-op here and reads as unchecked in
    // IsScopeChecked.
    if (auto* toggle = dynamic_cast<GwToggle*>(ScopeChild(which))) toggle->set_checked(on);
}

bool IsScopeChecked(ScopeWidget which) {
    auto* toggle = dynamic_cast<GwToggle*>(ScopeChild(which));
    return toggle != nullptr && toggle->is_checked();
}

void SetScopeReadOnly(ScopeWidget which, bool on) {
    // Only edit fields take read-only; any other widget is left as it is.
    if (auto* edit = dynamic_cast<GwEdit*>(ScopeChild(which))) edit->set_read_only(on);
}

bool IsSwitchedOff(GwCore* widget) {
    auto* toggle = dynamic_cast<GwToggle*>(widget);
    // A widget that is not a toggle, such as a button, never counts as switched off.
    return toggle != nullptr && !toggle->is_checked();
}

std::string ScopeStateText(const char* key) {
    char text[kMessageTextSize];
    return GetMessageText(text, kScopeStatesSection, key, kMessageTextSize);
}

std::string ScopeTitleText(const char* key) {
    char text[kMessageTextSize];
    return GetMessageText(text, kTitlesSection, key, kMessageTextSize);
}

std::string ScopeNumberText(double value) {
    std::string text = platform::Format("%lf", value);
    // Trailing zeros are cut only from a text with a decimal point or comma. For example, 100.0
    // formats as "100.000000", loses its zeros to "100." and then its point to "100", and 2.5
    // becomes "2.5".
    if (text.find_first_of(".,") != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        // A whole number reads "100", not "100." with a point left over.
        if (!text.empty() && (text.back() == '.' || text.back() == ',')) text.pop_back();
    }
    return text;
}

// kShownDigits fixes the precision at five significant digits for every displayed time.
double ScopeRound(double value) { return RoundToSignificantDigits(value, kShownDigits); }

std::optional<double> ScopeFieldNumber(ScopeWidget which) {
    const std::string text = ScopeText(which);
    double value = 0.0;
    // An empty field counts as 0, not as invalid; only a non-empty text the parser rejects gives
    // no value.
    if (text.empty() || platform::ParseDecimalText(text, &value)) return value;
    return std::nullopt;
}

std::string ScopeVariableText(const std::string& name) {
    // The engine's base copy is tried first, but only while the window is open. After it come the
    // active device's base, held by the shared_ptr during the lookup, and then the bare name.
    ScopeRecorder* engine = ScopeEngine();
    const char* text = Introduction(engine != nullptr ? engine->GetParaBase() : nullptr, name);
    if (text == nullptr) {
        Main* main = GetMain();
        const std::shared_ptr<ParaBase> active = main != nullptr ? main->ActiveParaBaseRef() : nullptr;
        text = Introduction(active.get(), name);
    }
    return text != nullptr ? text : name;
}
