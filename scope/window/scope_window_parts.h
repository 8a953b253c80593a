// What the oscilloscope window's units share: its widgets looked up through
// their references (null once the window is closed), the texts it shows, and
// the displays that several callbacks repeat.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "scope/recorder/scope_parameters.h"
#include "scope/window/scope_window.h"
#include "toolkit/core/gw_ref.h"

class GwCore;
class WindowCallContext;

// The window-wide state; there is one oscilloscope window at a time.
struct ScopeWindowState {
    // The copy of the active base and the engine on it; they stay after the
    // window closed until the next show.
    std::shared_ptr<ScopeBase> Base;
    std::unique_ptr<ScopeRecorder> Engine;
    // Counts the engines made, so the chooser knows whether it is current.
    int EngineSerial = 0;
    GwRef<> Window;
    std::array<GwRef<>, kScopeWidgetCount> Widgets;
    // Set by CB_ScopeDestroy; nothing touches a widget of a closed window.
    bool Closed = true;
    int SerialMode = kScopeSingleRecording;
    bool StopRequested = false;
    bool Repeat = false;
    bool RecordingBusy = false;
    int SavedTriggerMode = 0;
    bool RestorePending = false;
    // The variable chooser: the last choice, its window and what it was made
    // for.
    std::string ChosenName;
    std::string ChosenText;
    GwRef<> Chooser;
    int ChooserUserLevel = -1;
    int ChooserEngineSerial = -1;
    // Where the recording-file and setup-file choosers start.
    std::string RecordingFolder;
    std::string SetupFolder;
    // The channel CB_ActUpdate shows next.
    int ActualChannel = 0;
    // Whether the start, stop and read buttons show a running recorder (-1:
    // not set yet).
    int ButtonsShowRunning = -1;
};
// For the window's units only.
ScopeWindowState& ScopeState();

// Main messages of the window.
inline constexpr int kScopeNoDeviceMessage = 6;
inline constexpr int kScopeWindowMissingMessage = 7;
inline constexpr int kScopeRecorderRunningMessage = 29;
inline constexpr int kScopeNoRecorderMessage = 742;
inline constexpr int kScopeRecordingGivenUpMessage = 2810;
inline constexpr uint32_t kScopeFirstTickMs = 500;

// The engine while the window is open; null otherwise.
ScopeRecorder* ScopeEngine();
// The engine as a callback reaches the drive through it: while the window is
// open, the call's world unchanged (WindowCallContext) and the engine's bus
// the one of the call's active device; null otherwise, and then nothing more
// goes to a drive. An engine access is a bus access, which lets events run
// (a show of the window meanwhile makes a new engine): a callback takes the
// engine anew before each access and keeps no pointer across one.
ScopeRecorder* ScopeEngine(const WindowCallContext& call);
// Whether the window is open and holds an engine.
bool ScopeWindowOpen();
// The live widget, null when missing or the window is closed.
GwCore* ScopeChild(ScopeWidget which);
// The frame of the calling widget as parent of a message, else the window.
GwCore* ScopeMessageParent(GwCore* widget);

void SetScopeText(ScopeWidget which, const std::string& text);
std::string ScopeText(ScopeWidget which);
void SetScopeEnabled(ScopeWidget which, bool on);
void SetScopeVisible(ScopeWidget which, bool on);
void SetScopeChecked(ScopeWidget which, bool on);
bool IsScopeChecked(ScopeWidget which);
void SetScopeReadOnly(ScopeWidget which, bool on);
// Whether the calling widget is a toggle that is off: a radio switched off by
// a sibling reports its change with its own user data.
bool IsSwitchedOff(GwCore* widget);

// A text of section "Scope-States" ("ScopeActive", "WaitForTrig", ...).
std::string ScopeStateText(const char* key);
// A text of section "Titles".
std::string ScopeTitleText(const char* key);

// "%lf" ("%f" for the level) with the trailing zeros of a decimal text cut.
std::string ScopeNumberText(double value);
// Rounded to 5 significant digits.
double ScopeRound(double value);
// The number in a field as the user typed it (0 for none); none for a text
// that is not wholly a number.
std::optional<double> ScopeFieldNumber(ScopeWidget which);

// The display text of a variable: its introduction in the description file
// of the device, else its name.
std::string ScopeVariableText(const std::string& name);

// Each of these reaches the engine through the call (ScopeEngine(call)) and
// stops once the call's world changed.
// The trigger channel's toggle, the level with its precision and unit, the
// pre-trigger and the mode toggles.
void ShowScopeTrigger(const WindowCallContext& call);
void ShowScopeTriggerLevel(const WindowCallContext& call);
// Recording time and interval, each rounded.
void ShowScopeTimes(const WindowCallContext& call);
// The fixed one of the two times applied again, then the interval shown.
void ApplyScopeFixedTime(const WindowCallContext& call);
// The channel toggles, live values with units and variable buttons.
void ShowScopeChannels(const WindowCallContext& call);
// One channel's live value and unit.
void ShowScopeActualValue(const WindowCallContext& call, int channel);

// The plot-tool page: shown from and stored into [Options].
void ShowScopePlotPage();
void StoreScopePlotPage();

// Writes back a trigger mode that a manual trigger changed.
void RestoreScopeTriggerMode();

// The error check of a tick: with the engine's error flag set, main error 5
// for the device; false when that closed the window, or once the call's
// world changed (then no box).
bool CheckScopeEngineError(const WindowCallContext& call);
