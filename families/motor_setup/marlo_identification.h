// The motor identification that a Marlo (family-3) drive runs by itself:
// the start button checks the drive's state, takes the page over and writes
// 163 := 1.0; a progress window with a slider and an animation watches 167
// until the drive reports the end, and its stop button (its x and Escape as
// well) writes 163 := 0 and says what the drive holds then.
#pragma once

#include <cstdint>

#include "devicewin/services/poll_timer.h"

class GwCore;
class GwUD;
struct GwEvent;
class WindowCallContext;

inline constexpr int kIdentCommandParameter = 163;
inline constexpr int kIdentProgressParameter = 167;
inline constexpr char kIdentProgressWindowName[] = "3_IdentProgressWin";
inline constexpr char kIdentProgressWindowStillName[] = "3_IdentProgressWinNonAnimated";
inline constexpr char kIdentProgressSliderName[] = "ScProgress";
inline constexpr char kIdentMediaName[] = "MediaShow";
inline constexpr char kIdentClip[] = "IdentMot.avi";
inline constexpr char kIdentNoClip[] = "NONE.avi";
// Main messages: finished, ended without completion, state forbids the start.
inline constexpr int kIdentFinishedMessage = 80;
inline constexpr int kIdentEndedMessage = 81;
inline constexpr int kIdentStateMessage = 82;
// The user's stop: with the command and the progress the drive reads back,
// or without them when they could not be read.
inline constexpr int kIdentStoppedMessage = 2941;
inline constexpr int kIdentStoppedUnreadMessage = 2942;
// Busy waits of the start, in ms.
inline constexpr uint32_t kIdentStateWaitMs = 1000;
inline constexpr uint32_t kIdentStartPollMs = 500;
inline constexpr int kIdentStartPolls = 5;
inline constexpr uint32_t kIdentFirstTickMs = 500;
// Every third tick of a running identification restarts the animation.
inline constexpr int kIdentAnimationTicks = 3;

// All take the calling widget and return 1.
int CB3_StartMotorIdent(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_3_ShowIdent(GwCore* widget, GwEvent* event, GwUD userData);
int CB_3_HideIdent(GwCore* widget, GwEvent* event, GwUD userData);
int CB_3_StopIdent(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_3_CheckIdentProgress(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
