// The cogging-torque teach of a Ruvex drive of firmware 2.00 and the
// compensation (anticogging) it makes possible: the teach button starts the
// run in the drive and its timer shows the progress over the expected time;
// the run ends on time, when the drive stops, or when the user interrupts or
// closes the window. The compensation switch asks the drive to prepare and
// then switches the compensation on.
#pragma once

#include "toolkit/core/gw_event.h"

class GwCore;
class WindowCallContext;
class ParaBase;

inline constexpr int kTeachTimeParameter = 918;
inline constexpr int kTeachCommandParameter = 919;
inline constexpr int kAntiCoggingParameter = 921;
inline constexpr char kTeachTextName[] = "TeachText";
inline constexpr char kTeachProgressName[] = "TeachProgress";
inline constexpr char kAntiCoggingStateName[] = "AntiCogingState";
inline constexpr unsigned kTeachTickMs = 500;
// Main messages: start question, finished, interrupted.
inline constexpr int kTeachStartQuestion = 151;
inline constexpr int kTeachFinishedMessage = 152;
inline constexpr int kTeachInterruptedMessage = 153;

// Ends a run of the device of the caller's context, seen from `widget`'s
// window; nothing more once the caller's world changed.
void FinishCoggingTeach(WindowCallContext& call, GwCore* widget, bool interrupted);

int CB_4_200_TeachCogingTorque(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_4_200_ShowTeachingProgress(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_4_200_InterruptTeachFunction(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_4_200_CloseControlWindow(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_4_200_ShowAnticoging(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_4_200_ActivateAnticoging(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
