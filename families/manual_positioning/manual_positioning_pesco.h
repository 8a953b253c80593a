// The manual positioning window of Pesco (family-5) drives: hand mode takes
// the parameter write lock and protects the hand-mode parameters, motion goes
// through the bits of the positioning control word 236 and the control word
// 231, and leaving waits for standstill, writes the saved values back and
// gives the lock back.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "devicewin/services/poll_timer.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_ud.h"

class GwCore;
class ParaBase;
class WindowCallContext;
class WindowDevice;
struct GwEvent;

inline constexpr int kPescoControlWord = 231;
inline constexpr int kPescoModeWord = 233;
inline constexpr int kPescoTargetPosition = 234;
inline constexpr int kPescoPositioningWord = 236;
inline constexpr int kPescoStatusWord = 237;
inline constexpr int kPescoDriveStatus = 232;
inline constexpr int kPescoPositionTable = 272;
inline constexpr int kPescoActualPosition = 754;
inline constexpr int kPescoHomingValue = 730;
inline constexpr int kPescoWayUnit = 792;
// Main messages: the lock is taken; an invalid table index.
inline constexpr int kPescoLockTakenMessage = 140;
inline constexpr int kPescoInvalidIndexMessage = 147;
inline constexpr char kPescoStartKeyName[] = "ControlStart";
inline constexpr char kPescoStopKeyName[] = "ControlStop";
inline constexpr char kPescoCancelName[] = "Cancel";
inline constexpr char kPescoIndexName[] = "Tidx";
inline constexpr char kPescoSpeedGroupName[] = "Speed_TippPos";
inline constexpr char kPescoHomingValueName[] = "_PN_730";
inline constexpr char kPescoTableViewMark[] = "_AOP_";
// The states PosHand5_GetDriveState gives beyond the drive's own.
inline constexpr int kPescoHandNoDevice = 10;
inline constexpr int kPescoHandUnknown = 11;
inline constexpr unsigned kPescoEdgeMs = 10;
inline constexpr unsigned kPescoLeavePassMs = 200;
inline constexpr unsigned kPescoRestoreWaitMs = 500;
inline constexpr int kPescoLeaveAskEvery = 22;

// The program's parameter write lock, held by one owner token for the
// holder's life: its end gives the lock back, whichever way it comes.
class HeldWriteLock {
public:
    HeldWriteLock() = default;
    ~HeldWriteLock() { Release(); }
    HeldWriteLock(const HeldWriteLock&) = delete;
    HeldWriteLock& operator=(const HeldWriteLock&) = delete;

    // Takes the lock for a new owner token; false (nothing held) while
    // another owner holds it.
    bool Acquire();
    void Release();
    bool Held() const { return owner_ != 0; }
    int32_t Owner() const { return owner_; }
    // The holder protects `number` against every other writer.
    void Protect(int number) const;
    // The holder permits exactly the next write of a protected parameter;
    // false when nothing is held.
    bool AllowNextWrite() const;

private:
    int32_t owner_ = 0;
};

// The hand mode of one Pesco manual positioning window, a part of the
// window's frame that ends with it: the lock it holds goes back then, on
// every way the window ends. Entering reads and saves 280, 281 and 260 and
// writes the hand-mode values; leaving waits for standstill and writes the
// saved values back. Each of the window's callbacks is one call into it.
class PescoHandMode {
public:
    enum class Phase { kIdle, kEntering, kInHandMode, kLeaving };

    // The mode of `widget`'s window, made at its first use; held by the
    // caller for the length of its call. Empty once the window ended.
    static std::shared_ptr<PescoHandMode> Of(GwCore* widget);

    int Enter(WindowCallContext& call, GwCore* widget);
    int Leave(WindowCallContext& call, GwCore* widget);
    int Jog(WindowCallContext& call, GwCore* widget, GwEvent* event, uint32_t directionBit);
    int EndJog(WindowCallContext& call, GwCore* widget, GwEvent* event);
    int PositionStart(WindowCallContext& call, GwCore* widget);
    int StartRef(WindowCallContext& call, GwCore* widget);
    int StartNext(WindowCallContext& call, GwCore* widget);
    int StartSet(WindowCallContext& call, GwCore* widget);
    int ChangeMode(WindowCallContext& call, GwCore* widget, bool showSpeed, int first, double firstValue, int second,
                   double secondValue);
    int ControlTick(WindowCallContext& call, GwCore* widget);
    int StateTick(WindowCallContext& call, GwCore* widget);
    int HomingTick(WindowCallContext& call, GwCore* widget);
    // Bits of 231 through the call's device, past the lock; false after a
    // failure (shown as the active device's error 5, unless the world
    // changed).
    bool ControlBit(WindowCallContext& call, uint32_t set, uint32_t keep);

    Phase CurrentPhase() const { return phase_; }
    bool InHandMode() const { return phase_ == Phase::kInHandMode; }
    bool Jogging() const { return jogging_; }
    GwCore* JogButton() const { return jogButton_.get(); }
    const HeldWriteLock& Lock() const { return lock_; }
    const PollTimer& ControlTimer() const { return controlTimer_; }
    const PollTimer& StateTimer() const { return stateTimer_; }
    const PollTimer& HomingTimer() const { return homingTimer_; }
    // Hand mode as the entering leaves it, without its traffic: the lock
    // held and the hand-mode parameters protected (tests).
    bool ArrangeInHandModeForTesting();

private:
    // A write of a protected parameter: the holder permits exactly this one.
    // A changed world leaves no permit behind.
    int GuardedWrite(WindowDevice& device, int number, double value);
    bool ChangeBits(WindowDevice& device, GwCore* widget, uint32_t (*change)(uint32_t, int), int index);
    bool WriteHandValues(WindowCallContext& call, GwCore* widget);
    void UndoEntering(WindowDevice& device, GwCore* widget, int written);
    // Ends hand mode where the leaving stops: the lock back, the phase idle.
    int EndHere();
    // The leaving ends at a declined box: hand mode ends, the window closes.
    int EndAndClose(WindowCallContext& call);

    Phase phase_ = Phase::kIdle;
    HeldWriteLock lock_;
    std::array<double, 3> saved_{};
    bool jogging_ = false;
    GwRef<> jogButton_;
    PollTimer controlTimer_{100000, 2000, 1000, {}, 0};
    PollTimer stateTimer_{100000, 2000, 600, {}, 0};
    PollTimer homingTimer_{100000, 6000, 3000, {}, 0};
};

struct PescoHandKeys {
    bool Start, Stop;
};
// Keys by the state PosHand5_GetDriveState gives, 0 to 11.
PescoHandKeys PescoHandKeysOf(int state);

// The drive's state through the handle (WindowDevice::DeviceState);
// kPescoHandNoDevice without an online device, after a failed read (with a
// box) or once the world changed, kPescoHandUnknown for a state it does not
// know or a device the handle cannot ask (a file's base: no box).
int PosHand5_GetDriveState(WindowDevice& device);
bool PosHand5_IsHighSpeed(GwCore* widget);
// Set or clear bits of 231 through the call's device; false after a failure
// (shown as the active device's error 5, unless the world changed).
bool PosHand5_EnableControl(WindowCallContext& call);
bool PosHand5_DisableControl(WindowCallContext& call);
bool PosHand5_StopMotion(WindowCallContext& call);

// All take the calling widget and return 1 (the jog keys 0 after an error).
int CB_5_PosHand_SetHandMode(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_5_PosHand_ResetHandMode(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_5_PosHand_ControlStart(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_5_PosHand_ControlStop(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_5_PosHand_TippPlus(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_5_PosHand_TippMinus(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB5_LeaveTipp(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_5_PosHand_SetWayUnit(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_5_PosHand_PositionStart(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_5_PosHand_PositionStop(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_5_PosHand_StopRef(GwCore* widget, GwEvent* event, GwUD userData);
int CB_5_PosHand_StopSet(GwCore* widget, GwEvent* event, GwUD userData);
int CB_5_PosHand_StartRef(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_5_PosHand_RefTimer(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_5_PosHand_TeachIn(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_5_PosHand_StartNext(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_5_PosHand_StartSet(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_5_PosHand_ActivateTippMode(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_5_PosHand_ActivatePosMode(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_5_PosHand_ActivateRefMode(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_5_PosHand_ActivateTabMode(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_5_CheckControlState(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_5_PosHand_ShowState(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
