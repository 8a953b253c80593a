// What the manual positioning windows of both positioning families share:
// reading and writing a value by the window's rule (the drive online, the
// table offline), the way and direction fields, closing the window, and the
// timer of the window's status widget.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "toolkit/core/gw_ud.h"

class GwCore;
class WindowCallContext;
class WindowDevice;
class WindowHandler;
struct GwEvent;

inline constexpr char kPosHandWayName[] = "PositionWay";
inline constexpr char kPosHandAbsoluteName[] = "PositionAbsolut";
inline constexpr char kPosHandLowSpeedName[] = "TippLowSpeed";
inline constexpr char kPosHandHighSpeedName[] = "TippHighSpeed";
inline constexpr char kPosHandUserSpeedToggleName[] = "TippUserSpeed";
inline constexpr char kPosHandUserSpeedName[] = "UserSpeed";
// Main messages of the window.
inline constexpr int kPosHandDeviceError = 5;
inline constexpr int kPosHandMissingWidgets = 7;
inline constexpr int kPosHandStateForbids = 30;
// The refusal of a running drive, with the offer to stop it.
inline constexpr int kPosHandRunningStopQuestion = 2911;
inline constexpr int kPosHandStillMoving = 34;
inline constexpr int kPosHandNoAnswer = 35;
// Activity messages of the leaving.
inline constexpr int kPosHandWaitingActivity = 6;
inline constexpr int kPosHandRestoringActivity = 10;
// Interval of the status widget's timer online, in ms.
inline constexpr unsigned kPosHandInitTimerMs = 500;

// Value access by the window's rule: online the drive, offline the table.
// Each gives the access's code, -1 once the call's world changed (then
// nothing was read or written).
int PosHandRead(WindowDevice& device, int number, double* out);
int PosHandWrite(WindowDevice& device, int number, double value);
int PosHandReadText(WindowDevice& device, int number, std::string* out);
int PosHandWriteText(WindowDevice& device, int number, const std::string& text);

// The drive's state as both hand modes read it, through the handle
// (WindowDevice::DeviceState): none without an online device, once the
// world changed, or after a read the bus failed (then shown as the bus's
// error); kDeviceStateNoDevice, without a box, for a device the handle
// cannot ask (a file's base, no bus).
std::optional<uint16_t> PosHandDriveState(WindowDevice& device);

// Destroys the frame of the widget (the window), unless it is gone already.
void PosHandCloseWindow(GwCore* widget);
// Hand mode needs its user level however its window was opened: below it the
// refusal names the level over the window's owner and the window closes,
// before any note or write. True when refused.
bool PosHandRefusedForLevel(GwCore* widget);
// Closes the call's window as its close key does, unless it is gone.
void PosHandCloseCallWindow(WindowCallContext& call);

// Runs `step` on the hand mode (`Mode::Of`) of the calling widget's window,
// held for the length of the call; 1 when the window has ended.
template <typename Mode, typename Step>
int IntoHandMode(GwCore* widget, Step&& step) {
    if (widget == nullptr) return 1;
    const std::shared_ptr<Mode> mode = Mode::Of(widget);
    return mode != nullptr ? step(*mode) : 1;
}
// Sets the unit suffix of the calling edit to the text of `number`; a failed
// read shows device error 5 and closes the window when that is declined;
// nothing once the call's world changed.
void PosHandSetUnit(WindowCallContext& call, GwCore* widget, int number);
// Whether a toggle of that name in the widget's window is checked; false when
// missing.
bool PosHandChecked(GwCore* widget, const char* name);

// The "PositionWay" text as a number; 0 when missing or empty. None, with a
// beep, for a text that is not wholly a number: nothing may move then.
std::optional<double> PosHand_GetPositionWay(GwCore* widget);
// True when "PositionAbsolut" is missing or not checked.
bool PosHand_IsRelative(GwCore* widget);

// Leaves the hand mode of every listed manual positioning window that is in
// it, as its own close does (the drive stopped, the saved values written
// back, the window closed; its boxes ask where a step fails), for the end of
// the program.
void LeaveHandModes(WindowHandler& windows);

// Starts the calling widget's timer with 500 ms when the window's base is
// online, else stops it. Returns 1.
int CB_4_PosHand_InitTimer(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_5_PosHand_InitTimer(GwCore* widget, GwEvent* event, GwUD userData);
