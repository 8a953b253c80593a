// A button that writes one parameter and, when asked, waits until the device
// reports a target value in it, with an activity window, a time-out and a
// refresh of the widgets above it.
#pragma once

#include <string>

class GwCore;
class GwUD;
struct GwEvent;
class WindowCallContext;

inline constexpr char kWaitWord[] = "WAIT";
// The wait between two reads of the parameter, ms.
inline constexpr unsigned kParaWaitPollMs = 300;
// Levels above this count from the widget's window instead of the widget.
inline constexpr int kLevelsFromWindow = 10;

// User data: "<parameter> <value>" and optionally "WAIT <kind> <target>
// <time-out ms> <levels>"; aux text "<activity>;<time-out text>;<final text>".
// Takes the window's changed widgets over first (nothing more when that
// fails), disables "BT_TakeIt", writes the value, then waits while there is an
// aux text. The kinds: "LE" (value <= target), "GE" (>=), "D" (!=), any other
// word (==). Returns 1.
int CB_SetParaWait(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);

// The user data's words: the parameter and the value written (whole
// numbers; 0 for a missing word), whether "WAIT" follows as the third word,
// and then the kind, target, time-out and levels (empty or 0 when missing).
struct ParaWaitRequest {
    int Parameter = 0;
    double Value = 0.0;
    bool Waits = false;
    std::string Kind;
    int Target = 0;
    int TimeoutMs = 0;
    int Levels = 0;
};
ParaWaitRequest ParseParaWait(const std::string& userData);
// The aux text's parts: the activity text up to the first ';', the time-out
// text up to the second, and the final text the whole rest.
struct ParaWaitTexts {
    std::string Activity;
    std::string Timeout;
    std::string Final;
};
ParaWaitTexts SplitParaWaitTexts(const std::string& aux);
