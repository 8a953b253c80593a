// The manual positioning window of Ruvex (family-4) drives: hand mode puts a
// few drive parameters to hand-mode values, motion goes as text commands into
// the command parameter 751, a 100 ms watchdog stops a jog whose key lost the
// focus, and leaving waits for standstill and writes the saved values back.
#pragma once

#include <array>
#include <string>

#include "devicewin/services/poll_timer.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_ud.h"

class GwCore;
class ParaBase;
class WindowCallContext;
class WindowDevice;
struct GwEvent;

inline constexpr int kRuvexControlWord = 551;
inline constexpr int kRuvexCommandParameter = 751;
inline constexpr int kRuvexHandModeGate = 757;
inline constexpr int kRuvexOptionalHandParameter = 771;
inline constexpr int kRuvexHighJogSpeed = 715;
inline constexpr int kRuvexLowJogSpeed = 716;
inline constexpr int kRuvexReferenceType = 722;
inline constexpr int kRuvexWayUnit = 766;
inline constexpr int kRuvexSpeedUnit = 767;
// Main messages: a refused command, and a gate value that forbids hand mode.
inline constexpr int kRuvexCommandRefusedMessage = 84;
inline constexpr int kRuvexHandModeForbiddenMessage = 83;
inline constexpr char kRuvexCommandBoxName[] = "Command";
inline constexpr char kRuvexStartKeyName[] = "DeviceStart";
inline constexpr char kRuvexStopKeyName[] = "DeviceStop";
inline constexpr char kRuvexStopCommand[] = "STOP B";
inline constexpr char kRuvexHomingCommand[] = "GO 0";
inline constexpr char kRuvexEnterCommand[] = "%+R";
inline constexpr char kRuvexLeaveCommand[] = "%-R";
// The states PosHand4_GetDriveState gives beyond the drive's own.
inline constexpr int kRuvexHandNoDevice = 12;
inline constexpr int kRuvexHandUnknown = 13;
inline constexpr unsigned kRuvexJogWatchdogMs = 100;
inline constexpr unsigned kRuvexLeavePassMs = 100;
inline constexpr int kRuvexLeaveAskEvery = 22;

struct RuvexHandKeys {
    bool Start, Stop;
};
// Keys by the state PosHand4_GetDriveState gives, 0 to 13.
extern const std::array<RuvexHandKeys, 14> kRuvexHandKeys;

int PosHand4_GetDriveState(ParaBase* base);
bool PosHand4_DriveStart(WindowDevice& device);
bool PosHand4_DriveStop(WindowDevice& device);
// Writes the command into 751; on failure shows the error and returns the
// box's answer (false, with no box, once the call's world changed).
bool PosHand4_SendCommand(WindowCallContext& call, GwCore* widget, const std::string& command);
double PosHand4_GetJogSpeed(WindowCallContext& call, GwCore* widget);

// All take the calling widget and return 1.
int CB_4_PosHand_SetHandMode(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_4_PosHand_ResetHandMode(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_4_PosHand_TippPlus(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_4_PosHand_TippMinus(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_4_PosHand_PositionStart(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_4_PosHand_PositionStop(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_4_PosHand_StartRef(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_4_PosHand_SetCommand(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_4_PosHand_SetWayUnit(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_4_PosHand_SetSpeedUnit(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_4_PosHand_ShowHighSpeed(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_4_PosHand_ShowLowSpeed(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
// When the calling toggle is checked, "UserSpeed" takes typed input again
// (the high and low speed toggles make it read-only).
int CB_4_PosHand_ShowUserSpeed(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_4_PosHand_ShowRefType(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_4_PosHand_DeviceStart(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_4_PosHand_DeviceStop(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_4_CheckControlState(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_StartTipWdgTimer(GwCore* widget, GwEvent* event, GwUD userData);
int CB_TimerTipWdg(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
