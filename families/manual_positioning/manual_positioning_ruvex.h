// The manual positioning window of Ruvex (family-4) drives: hand mode puts a
// few drive parameters to hand-mode values, motion goes as text commands into
// the command parameter 751, a 100 ms watchdog stops a jog whose key lost the
// focus, and leaving waits for standstill and writes the saved values back.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "devicewin/services/poll_timer.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_ud.h"

class ActivMessage;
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

// The drive's state through the handle (WindowDevice::DeviceState), as
// PosHand5_GetDriveState gives it; `lastState` is the state seen last (the
// window's hand mode keeps it), whose fault state 1 followed by 9 resets the
// fault.
int PosHand4_GetDriveState(WindowDevice& device, int& lastState);
// The hand mode of one Ruvex manual positioning window, a part of the
// window's frame that ends with it. Entering saves 280, 260 (and 771 where
// the drive has it), writes the hand-mode values and sends "%+R"; leaving
// waits for standstill, sends "%-R" and writes the saved values back. Each
// of the window's callbacks that needs it is one call into it.
class RuvexHandMode {
public:
    enum class Phase { kIdle, kEntering, kInHandMode, kLeaving };

    // The mode of `widget`'s window, made at its first use; held by the
    // caller for the length of its call. Empty once the window ended.
    static std::shared_ptr<RuvexHandMode> Of(GwCore* widget);

    int Enter(WindowCallContext& call, GwCore* widget);
    int Leave(WindowCallContext& call, GwCore* widget);
    int Jog(WindowCallContext& call, GwCore* widget, GwEvent* event, const char* direction);
    int ControlTick(WindowCallContext& call, GwCore* widget);
    int WatchdogTick(WindowCallContext& call, GwCore* widget);

    Phase CurrentPhase() const { return phase_; }
    bool InHandMode() const { return phase_ == Phase::kInHandMode; }
    bool Jogging() const { return jogging_; }
    double Saved280() const { return saved280_; }
    double Saved260() const { return saved260_; }
    int LastDriveState() const { return lastDriveState_; }
    const PollTimer& ControlTimer() const { return controlTimer_; }

private:
    int DriveState(WindowDevice& device);
    void EnterWithValues(WindowCallContext& call, GwCore* widget);
    void UndoEntering(WindowDevice& device, GwCore* widget, int written);
    bool AwaitStandstill(WindowCallContext& call, int state, ActivMessage& activity);
    // Ends hand mode where a step stops it.
    int EndHere();

    Phase phase_ = Phase::kIdle;
    bool jogging_ = false;
    GwRef<> jogButton_;
    double saved280_ = 0.0;
    double saved260_ = 0.0;
    double saved771_ = 0.0;
    int lastDriveState_ = 0;
    PollTimer controlTimer_{100000, 1000, 500, {}, 0};
};

bool PosHand4_DriveStart(WindowDevice& device);
bool PosHand4_DriveStop(WindowDevice& device);
// Writes the command into 751; on failure shows the error and returns the
// box's answer (false, with no box, once the call's world changed).
bool PosHand4_SendCommand(WindowCallContext& call, GwCore* widget, const std::string& command);
// The jog speed: the typed one when it is chosen (none, with a beep, for a
// text that is not wholly a number), else the drive's low or high one.
std::optional<double> PosHand4_GetJogSpeed(WindowCallContext& call, GwCore* widget);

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
