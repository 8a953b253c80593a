// Status LEDs: pictures named "SwitchLED" whose user data is a condition on
// parameter values; their window's timer switches them between "LED_ON",
// "LED_OFF", "LED_ERR" (the read failed) and "LED_HIDE" (the parameter is
// absent; the LED is then no longer polled).
#pragma once

#include <string>
#include <vector>

#include "toolkit/core/gw_ref.h"

class GwCore;
class GwUD;
class WindowCallContext;
struct GwEvent;

// What the LED walk carries: the timer callback's context (every read goes
// through its device) and the frame whose LEDs are switched. A step returns
// 0, which stops the walk, once the window's world changed.
struct LedWalk {
    WindowCallContext* Call;
    GwRef<> Frame;
};

// "n=v;n=v...": "LED_OFF" while every pair holds, else "LED_ON".
int CB_Timer_ShowLED(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
// A step of the walk; walkData points to the LedWalk.
int ShowLedChild(GwCore* child, GwUD walkData);
// Mode 'S' or 'H', then "n[i]=v" pairs joined by '&' or '|' from left to
// right; 'S' lights while the condition holds, 'H' while it does not.
int CB_Timer_ShowLED_Extended(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int ShowLedExtendedChild(GwCore* child, GwUD walkData);

// One compared value of an LED's condition: element `Element` of parameter
// `Parameter` against `Wanted`, joined to the terms before it by `Link`
// ('&' or '|'; '&' for the first).
struct LedTerm {
    int Parameter = 0;
    int Element = 0;
    double Wanted = 0.0;
    char Link = '&';
};

// The pairs of a plain condition, in order: every piece between ';' that has
// an '=' (the others are passed over), element 0.
std::vector<LedTerm> ParseLedCondition(const std::string& condition);

// An extended condition: its mode character and its terms up to the first
// syntax fault (Found says which, kNone when none). An element given in brackets holds for the terms after it
// until the next one.
struct ExtendedLedCondition {
    enum class Fault { kNone, kLink, kElement };
    char Mode = '\0';
    std::vector<LedTerm> Terms;
    Fault Found = Fault::kNone;
};
ExtendedLedCondition ParseExtendedLedCondition(const std::string& condition);
