/*
 * Switches status LED pictures from a window timer. Each callback walks the children of its widget
 * with a LedWalk kept on its own stack, and each step picks out the LEDs of that frame, parses the
 * LED's user-data condition into terms, reads every term's value through the call's device and
 * sets the bitmap from exact comparisons. ReadLedValue is the one place a read can fail. It hides
 * an LED whose parameter is absent, marks others with the error bitmap and a message box, and
 * clears the id of LEDs it gives up so LedOf skips them on later ticks. A step returns 0, ending
 * the walk, once the window's world changed.
 */
#include "devicewin/parameter_widgets/status_leds.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "app/main/window_call_context.h"
#include "app/services/message_box.h"
#include "devicewin/widget_binding/widget_display.h"
#include "parameters/parabase/para_base.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_picture.h"
#include "toolkit/core/gw_ref.h"

namespace {

// A longer condition makes LedOf pass the LED over on every tick, leaving its bitmap as it was.
constexpr size_t kMaxConditionLength = 256;
constexpr char kLedName[] = "SwitchLED";
constexpr char kLedOn[] = "LED_ON";
constexpr char kLedOff[] = "LED_OFF";
constexpr char kLedError[] = "LED_ERR";
constexpr char kLedHidden[] = "LED_HIDE";

// The LED, when the child is a live LED of the walk's frame with a
// condition.
GwPicture* LedOf(GwCore* child, const LedWalk& walk) {
    // The frame test keeps LEDs of nested frames out of this walk; a cleared id is how
    // ReadLedValue retires an LED, so it is not read again.
    if (child->frame() != walk.Frame.get() || child->id_cleared() || child->name() != kLedName) return nullptr;
    const std::string& condition = child->user_data().string();
    if (condition.empty() || condition.size() > kMaxConditionLength) return nullptr;
    return dynamic_cast<GwPicture*>(child);
}

// How reading one value of an LED's condition ended.
enum class LedRead { kRead, kFailed, kChanged };

// The value of element k of n through the walk's device; kFailed, with the
// LED switched and reported, when it cannot be read; kChanged when the
// window's world changed during the read or the box (the walk then stops
// and the LED is left as it is).
LedRead ReadLedValue(const LedWalk& walk, GwPicture* led, int n, int k, double* value) {
    WindowDevice device = walk.Call->Device();
    const DeviceResult<int> read =
        device.Exchange([&](DeviceSession& session) { return session.Took(ReadShownValue(session, n, value, k)); });
    // A changed world is checked before Ok, so a read that ended with the window gone is never
    // reported as a failure.
    if (read.Changed()) return LedRead::kChanged;
    if (read.Ok()) return LedRead::kRead;

    // Presence is asked only after a failed read, to tell an absent parameter (hidden for good)
    // from a read error (shown and reported).
    const DeviceResult<bool> present = device.Access([n](const ParaBase& base) { return base.IsPresent(n); });
    if (present.Changed()) return LedRead::kChanged;
    if (!*present) {
        led->set_bitmap(kLedHidden);
        led->clear_id();
        return LedRead::kFailed;
    }
    led->set_bitmap(kLedError);
    // The message box runs while the LED may be destroyed; kept turns empty then, and the step
    // stops instead of touching it.
    const GwRef<GwPicture> kept(led);
    const Answer answer = device.ErrorMessage(kParaBaseErrorMessage, led->frame());
    if (answer == Answer::kChanged || !kept) return LedRead::kChanged;
    // Only a yes answer keeps the LED polled; any other answer retires it like an absent
    // parameter, with the error bitmap left showing.
    if (answer != Answer::kYes) kept->clear_id();
    return LedRead::kFailed;
}

int WalkBelow(WindowCallContext& call, GwCore* widget, int (*step)(GwCore*, GwUD)) {
    if (call.Setup() == nullptr) return 1;
    // The walk data points at this local, so it is valid only while walk_through_children runs; a
    // step must not keep the pointer.
    LedWalk walk{&call, widget->frame()};
    widget->walk_through_children(step, GwUD(static_cast<void*>(&walk)));
    return 1;
}

}  // namespace

int CB_Timer_ShowLED(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return WalkBelow(call, widget, ShowLedChild);
}

int CB_Timer_ShowLED_Extended(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return WalkBelow(call, widget, ShowLedExtendedChild);
}

// Example: "152=3;410=0.5;x" gives {152, 3} and {410, 0.5}; "x" has no '=' and is dropped, as are
// empty pieces from doubled or trailing semicolons.
std::vector<LedTerm> ParseLedCondition(const std::string& condition) {
    std::vector<LedTerm> terms;
    size_t start = 0;
    while (start < condition.size()) {
        size_t end = condition.find(';', start);
        if (end == std::string::npos) end = condition.size();
        const std::string pair = condition.substr(start, end - start);
        // Past the last piece end equals the size, so start goes beyond it and the loop ends.
        start = end + 1;
        const size_t equals = pair.find('=');
        if (equals == std::string::npos) continue;
        LedTerm term;
        // atoi stops at the '=', so the parameter is the piece's leading number, 0 when it has
        // none.
        term.Parameter = std::atoi(pair.c_str());
        term.Wanted = std::atof(pair.c_str() + equals + 1);
        terms.push_back(term);
    }
    return terms;
}

// Example: "S152=3&410[2]=12" gives mode 'S', term {152, element 0, 3} and, after '&', {410,
// element 2, 12}.
ExtendedLedCondition ParseExtendedLedCondition(const std::string& condition) {
    ExtendedLedCondition parsed;
    if (condition.empty()) return parsed;
    parsed.Mode = condition[0];
    int element = 0;
    size_t at = 1;
    // The first term reads no link character and keeps the default '&', which the evaluation never
    // uses.
    for (bool first = true; at < condition.size(); first = false) {
        LedTerm term;
        if (!first) {
            term.Link = condition[at++];
            if (term.Link != '&' && term.Link != '|') {
                parsed.Found = ExtendedLedCondition::Fault::kLink;
                return parsed;
            }
        }
        char* rest = nullptr;
        term.Parameter = static_cast<int>(std::strtol(condition.c_str() + at, &rest, 10));
        // Without digits strtol leaves rest at its start, so at does not move and the same
        // character is looked at next.
        at = static_cast<size_t>(rest - condition.c_str());
        if (at < condition.size() && condition[at] == '[') {
            const size_t close = condition.find(']', at);
            if (close == std::string::npos) {
                parsed.Found = ExtendedLedCondition::Fault::kElement;
                return parsed;
            }
            element = std::atoi(condition.c_str() + at + 1);
            at = close + 1;
        }
        term.Element = element;
        // The '=' may be left out; strtod then starts right after the number or the closing
        // bracket.
        if (at < condition.size() && condition[at] == '=') ++at;
        term.Wanted = std::strtod(condition.c_str() + at, &rest);
        at = static_cast<size_t>(rest - condition.c_str());
        parsed.Terms.push_back(term);
    }
    return parsed;
}

int ShowLedChild(GwCore* child, GwUD walkData) {
    const LedWalk& walk = *static_cast<const LedWalk*>(walkData.pointer());
    GwPicture* led = LedOf(child, walk);
    if (led == nullptr) return 1;
    // Every term is read even after one differs, so a failing read of a later term still switches
    // the LED to error or hidden.
    bool all = true;
    for (const LedTerm& term : ParseLedCondition(led->user_data().string())) {
        double value = 0.0;
        const LedRead read = ReadLedValue(walk, led, term.Parameter, 0, &value);
        // A failed read returns 1 with the bitmap ReadLedValue set; only a changed world returns 0
        // and stops the walk.
        if (read != LedRead::kRead) return read == LedRead::kChanged ? 0 : 1;
        // Values are compared exactly as doubles; a condition without terms leaves all true and
        // shows LED_OFF.
        all = all && value == term.Wanted;
    }
    led->set_bitmap(all ? kLedOff : kLedOn);
    return 1;
}

// The terms before a syntax fault are read and compared first, as far as
// their reads go; the fault is reported after them and the LED left as it
// is.
int ShowLedExtendedChild(GwCore* child, GwUD walkData) {
    const LedWalk& walk = *static_cast<const LedWalk*>(walkData.pointer());
    GwPicture* led = LedOf(child, walk);
    if (led == nullptr) return 1;
    const ExtendedLedCondition condition = ParseExtendedLedCondition(led->user_data().string());
    bool holds = false;
    for (size_t i = 0; i < condition.Terms.size(); ++i) {
        const LedTerm& term = condition.Terms[i];
        double value = 0.0;
        const LedRead read = ReadLedValue(walk, led, term.Parameter, term.Element, &value);
        if (read != LedRead::kRead) return read == LedRead::kChanged ? 0 : 1;
        const bool termHolds = value == term.Wanted;
        // No precedence: links fold from the left, so a|b&c is (a|b)&c.
        holds = i == 0 ? termHolds : (term.Link == '&' ? holds && termHolds : holds || termHolds);
    }
    if (condition.Found == ExtendedLedCondition::Fault::kLink) {
        ShowWarningText(
            "SYSTEMERROR:\nInvalid link char in function Walk_ShowLED_Extended!\nIn case of recurrence call "
            "manufactor please!",
            led->frame());
        return 1;
    }
    if (condition.Found == ExtendedLedCondition::Fault::kElement) {
        const std::string text = "SYSTEMERROR:\nSyntax error (fieldindex definition) in userdata of object " +
                                 led->name() +
                                 " used by function CB_Timer_ShowLED_Extended!\n\nIn case of recurrence call "
                                 "manufactor please!";
        ShowWarningTextBox(text.c_str(), led->frame());
        return 1;
    }
    // Any mode other than 'S' or 'H' shows LED_ON whatever the terms give; with no terms holds
    // stays false, so 'S' shows LED_OFF and 'H' LED_ON.
    const char* picture = kLedOn;
    if (condition.Mode == 'S') picture = holds ? kLedOn : kLedOff;
    if (condition.Mode == 'H') picture = holds ? kLedOff : kLedOn;
    led->set_bitmap(picture);
    return 1;
}
