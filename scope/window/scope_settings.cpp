// The oscilloscope window's recorder set-up: trigger channel, level, mode and
// pre-trigger, the sample interval and recording time, and the channels.
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "app/main/window_call_context.h"
#include "platform/base/format.h"
#include "platform/base/number_text.h"
#include "platform/system/sound.h"
#include "scope/window/scope_window_parts.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/core/gw_toggle.h"

namespace {

// The empty-field beep of the interval.
constexpr uint32_t kBeepHz = 400;
constexpr uint32_t kBeepMs = 300;
// The mode toggles by the engine's mode index.
constexpr ScopeWidget kModeToggles[] = {kTrigModeBoth, kTrigModeFall, kTrigModeRis, kTrigModeAuto};
// The mode index written back when the engine reports one outside kModeToggles; it selects
// kTrigModeBoth, the first toggle.
constexpr int kBothEdgesIndex = 0;
// Two decimals in the pre-trigger field, so a pre-trigger of 0.256 shows as "0.26".
constexpr char kPreTriggerFormat[] = "%0.2f";

// Relies on each per-channel widget set being consecutive enum values, so channel 2 after kChAct0
// is kChAct0 + 2; callers keep the channel in range first.
ScopeWidget Offset(ScopeWidget first, int channel) { return static_cast<ScopeWidget>(first + channel); }

// Valid channels run from 0 to kScopeChannelCount - 1; an engine trigger channel outside that
// range checks no toggle.
bool IsChannel(long channel) { return channel >= 0 && channel < kScopeChannelCount; }

// Whether the calling toggle is on (a radio switched off by a sibling calls
// as well).
bool IsOn(GwCore* widget) {
    // A widget that is not a toggle, null included, counts as off, so the channel callback then
    // switches its channel off and the radio setters do nothing.
    auto* toggle = dynamic_cast<GwToggle*>(widget);
    return toggle != nullptr && toggle->is_checked();
}

// All mode toggles are cleared before the engine's mode is checked; a world change after the read
// leaves none checked.
void ShowTriggerModes(const WindowCallContext& call) {
    ScopeRecorder* engine = ScopeEngine(call);
    if (engine == nullptr) return;
    for (ScopeWidget toggle : kModeToggles) SetScopeChecked(toggle, false);
    int index = engine->GetTriggerMode();
    // An index such as -1 or 4 is written back as both edges, so the device and the toggles agree.
    if (index < 0 || index >= static_cast<int>(std::size(kModeToggles))) {
        // The read lets events run: the default goes only to the call's drive.
        if ((engine = ScopeEngine(call)) == nullptr) return;
        engine->SetTriggerMode(kBothEdgesIndex);
        index = kBothEdgesIndex;
    }
    SetScopeChecked(kModeToggles[index], true);
}

}  // namespace

// Each engine access below is a bus access, which lets events run: the
// engine is taken anew through the call before each one, and none is made
// once the call's world changed.

void ShowScopeTriggerLevel(const WindowCallContext& call) {
    ScopeRecorder* engine = ScopeEngine(call);
    if (engine == nullptr) return;
    const double level = engine->GetTriggerLevel();
    if ((engine = ScopeEngine(call)) == nullptr) return;
    const std::string unit = engine->GetTriggerUnit();
    if ((engine = ScopeEngine(call)) == nullptr) return;
    auto* field = dynamic_cast<GwEdit*>(ScopeChild(kTrigLevel));
    if (field == nullptr) return;
    // Decimals are what the field length leaves after the integer digits and the point: length 8
    // with integer width 4 gives 3; a width that fills the field gives 0.
    field->set_precision(std::max(0, field->length() - engine->GetLevelIntegerWidth() - 1));
    field->set_suffix(unit);
    field->set_text(ScopeNumberText(level));
}

// Channel, level, pre-trigger and mode are shown in that order, each from a freshly fetched
// engine; the first world change stops the rest.
void ShowScopeTrigger(const WindowCallContext& call) {
    ScopeRecorder* engine = ScopeEngine(call);
    if (engine == nullptr) return;
    const int channel = engine->GetTriggerChannel();
    if (ScopeEngine(call) == nullptr) return;
    if (IsChannel(channel)) SetScopeChecked(Offset(kTrigCh0, channel), true);
    ShowScopeTriggerLevel(call);
    if ((engine = ScopeEngine(call)) == nullptr) return;
    const double preTrigger = engine->GetPreTrigger();
    if (ScopeEngine(call) == nullptr) return;
    SetScopeText(kPreTrigVal, platform::Format(kPreTriggerFormat, preTrigger));
    ShowTriggerModes(call);
}

void ShowScopeTimes(const WindowCallContext& call) {
    ScopeRecorder* engine = ScopeEngine(call);
    if (engine == nullptr) return;
    const double recordTime = engine->GetRecordTime();
    if ((engine = ScopeEngine(call)) == nullptr) return;
    // The recording-time field is written before the second bus read, so it is updated even when
    // that read ends the call.
    SetScopeText(kFlashTmVal, ScopeNumberText(ScopeRound(recordTime)));
    const double timeBase = engine->GetTimeBase();
    if (ScopeEngine(call) == nullptr) return;
    SetScopeText(kTmBaseVal, ScopeNumberText(ScopeRound(timeBase)));
}

// kFlashTmFix chooses the driving field: checked, the recording time is written, otherwise the
// time base; the time base is always read back so its field shows what the engine holds.
void ApplyScopeFixedTime(const WindowCallContext& call) {
    ScopeRecorder* engine = ScopeEngine(call);
    if (engine == nullptr) return;
    // A text that is not a number changes nothing; the beep says so.
    if (IsScopeChecked(kFlashTmFix) && !ScopeText(kFlashTmVal).empty()) {
        if (const std::optional<double> time = ScopeFieldNumber(kFlashTmVal)) {
            engine->SetRecordTime(ScopeRound(*time));
        } else {
            platform::Beep(kBeepHz, kBeepMs);
        }
    } else if (!ScopeText(kTmBaseVal).empty()) {
        if (const std::optional<double> base = ScopeFieldNumber(kTmBaseVal)) {
            engine->SetTimeBase(ScopeRound(*base));
        } else {
            platform::Beep(kBeepHz, kBeepMs);
        }
    }
    if ((engine = ScopeEngine(call)) == nullptr) return;
    const double timeBase = engine->GetTimeBase();
    if (ScopeEngine(call) == nullptr) return;
    SetScopeText(kTmBaseVal, ScopeNumberText(ScopeRound(timeBase)));
}

// The variable name is read first and handed to the value read; the field shows the number, a
// space and the unit.
void ShowScopeActualValue(const WindowCallContext& call, int channel) {
    ScopeRecorder* engine = ScopeEngine(call);
    if (engine == nullptr || !IsChannel(channel)) return;
    const std::string name = engine->GetChannelVariableName(channel);
    if ((engine = ScopeEngine(call)) == nullptr) return;
    const double value = engine->GetChannelValue(channel, name.c_str());
    if ((engine = ScopeEngine(call)) == nullptr) return;
    const std::string unit = engine->GetChannelUnit(channel);
    if (ScopeEngine(call) == nullptr) return;
    SetScopeText(Offset(kChAct0, channel), ScopeNumberText(value) + " " + unit);
}

// Each channel takes five engine reads (active flag, name, value, unit, name again); a world
// change at any one ends the whole pass, leaving later channels as they were.
void ShowScopeChannels(const WindowCallContext& call) {
    for (int channel = 0; channel < kScopeChannelCount; ++channel) {
        ScopeRecorder* engine = ScopeEngine(call);
        if (engine == nullptr) return;
        const bool active = engine->IsChannelActive(channel);
        if (ScopeEngine(call) == nullptr) return;
        SetScopeChecked(Offset(kChActiv0, channel), active);
        ShowScopeActualValue(call, channel);
        if ((engine = ScopeEngine(call)) == nullptr) return;
        const std::string name = engine->GetChannelVariableName(channel);
        if (ScopeEngine(call) == nullptr) return;
        SetScopeText(Offset(kChVal0, channel), ScopeVariableText(name));
    }
}

int CB_Scope_UpdateTrigger(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    ShowScopeTrigger(call);
    return 1;
}

int CB_Scope_UpdateTime(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    ShowScopeTimes(call);
    return 1;
}

// Radio callbacks also fire for the toggle switched off; only the one switched on sets the channel
// from its user data, and the level field is redrawn because its unit and width are read anew.
int CB_TrigChan(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD userData) {
    ScopeRecorder* engine = ScopeEngine(call);
    if (engine == nullptr || !IsOn(widget)) return 1;
    engine->SetTriggerChannel(static_cast<int>(userData.integer()));
    ShowScopeTriggerLevel(call);
    return 1;
}

int CB_TrigLevel(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    ScopeRecorder* engine = ScopeEngine(call);
    if (engine == nullptr || widget == nullptr) return 1;
    // A text that is not a number is refused with a beep; the field shows
    // the level that holds.
    double level = 0.0;
    // An empty field is not refused: the level stays 0.0 and is sent to the engine.
    if (!widget->text().empty() && !platform::ParseDecimalText(widget->text(), &level)) {
        widget->beep();
        ShowScopeTriggerLevel(call);
        return 0;
    }
    // The field is redrawn either way from the engine's level; the return tells whether the set
    // succeeded.
    const bool done = engine->SetTriggerLevel(level);
    ShowScopeTriggerLevel(call);
    return done ? 1 : 0;
}

int CB_SetTrigMode(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD userData) {
    ScopeRecorder* engine = ScopeEngine(call);
    if (engine == nullptr || !IsOn(widget)) return 1;
    engine->SetTriggerMode(static_cast<int>(userData.integer()));
    return 1;
}

int CB_PreTrigVal(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    ScopeRecorder* engine = ScopeEngine(call);
    if (engine == nullptr || widget == nullptr) return 1;
    double share = 0.0;
    // An empty field counts as a number and sets the pre-trigger to 0.0; a non-number beeps and
    // sets nothing, but the field is still redrawn.
    const bool number = widget->text().empty() || platform::ParseDecimalText(widget->text(), &share);
    if (!number) widget->beep();
    const bool done = number && engine->SetPreTrigger(share);
    if ((engine = ScopeEngine(call)) == nullptr) return 1;
    const double preTrigger = engine->GetPreTrigger();
    if (ScopeEngine(call) == nullptr) return 1;
    SetScopeText(kPreTrigVal, platform::Format(kPreTriggerFormat, preTrigger));
    return done ? 1 : 0;
}

int CB_TmBaseVal(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    ScopeRecorder* engine = ScopeEngine(call);
    if (engine == nullptr) return 1;
    if (ScopeText(kTmBaseVal).empty()) {
        platform::Beep(kBeepHz, kBeepMs);
        return 1;
    }
    const std::optional<double> base = ScopeFieldNumber(kTmBaseVal);
    if (!base) {
        platform::Beep(kBeepHz, kBeepMs);
        return 1;
    }
    // Set unrounded here, then ApplyScopeFixedTime sets it again rounded unless the recording time
    // is fixed with text in its field.
    engine->SetTimeBase(*base);
    ApplyScopeFixedTime(call);
    return 1;
}

int CB_FlashTmVal(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    ApplyScopeFixedTime(call);
    return 1;
}

// User data 1 fixes the interval: the time-base field becomes editable and the recording-time
// field read-only; any other value does the reverse and shows the engine's recording time.
int CB_SetFlashTmEditable(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD userData) {
    if (IsSwitchedOff(widget)) return 1;
    const bool intervalFixed = userData.integer() == 1;
    SetScopeReadOnly(kTmBaseVal, !intervalFixed);
    SetScopeReadOnly(kFlashTmVal, intervalFixed);
    if (intervalFixed) {
        SetScopeChecked(kTmBaseFix, true);
        return 1;
    }
    SetScopeChecked(kFlashTmFix, true);
    if (ScopeRecorder* engine = ScopeEngine(call)) {
        const double recordTime = engine->GetRecordTime();
        if (ScopeEngine(call) != nullptr) SetScopeText(kFlashTmVal, ScopeNumberText(ScopeRound(recordTime)));
    }
    return 1;
}

int CB_ChActiv(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD userData) {
    ScopeRecorder* engine = ScopeEngine(call);
    if (engine == nullptr) return 1;
    const int channel = static_cast<int>(userData.integer());
    // Only when the engine accepts the change is the timing recomputed.
    if (engine->SetChannelActive(channel, IsOn(widget))) ApplyScopeFixedTime(call);
    return 1;
}
