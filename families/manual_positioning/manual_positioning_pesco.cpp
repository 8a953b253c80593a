/*
 * Runs the Pesco family's manual positioning window. To enter hand mode, PescoHandMode saves three
 * drive parameters, writes hand values, takes the parameter write lock and protects the hand-mode
 * numbers. To leave, it stops the drive, waits for it and writes the saved values back. In
 * between, the window's callbacks jog, position, home and step through the position table. Each
 * does this by reading a 16-bit word, changing bits and writing the word past the lock, often
 * waiting between a cleared bit and a set bit to make an edge. Timer callbacks poll the drive
 * state and status words to enable keys and light LEDs. A phase field (idle, entering, in hand
 * mode, leaving) keeps Enter and Leave from overlapping while their boxes are open.
 */
#include "families/manual_positioning/manual_positioning_pesco.h"

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/main/main_object.h"
#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/notes/risk_note.h"
#include "app/services/activity_message.h"
#include "app/services/device_error.h"
#include "app/services/message_box.h"
#include "app/services/program_flags.h"
#include "app/services/services_hooks.h"
#include "app/services/wait.h"
#include "app/services/window_handler.h"
#include "bus/base/basic_bus.h"
#include "devicewin/services/device_window.h"
#include "devicewin/widget_binding/widget_display.h"
#include "families/manual_positioning/manual_positioning.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_write_lock.h"
#include "platform/system/token_source.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_event.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_toggle.h"

namespace {

// This is the highest drive state PosHand5_GetDriveState passes through; larger values become
// kPescoHandUnknown.
constexpr int kLastDriveState = 8;
constexpr int kDeviceTypeParameter = 91;
constexpr int kPescoDriveControlWord = 551;
constexpr uint32_t kJogPlusBit = 0x40;
constexpr uint32_t kJogMinusBit = 0x80;
// Both jog bits cleared within 16 bits: 0xFF3F is 0xFFFF without 0x40 and 0x80.
constexpr uint32_t kJogBitsCleared = 0xFF3F;
constexpr uint32_t kStartEdgeBit = 0x2;
constexpr uint32_t kHomingBit = 0x1;
// Paired by index with kHandValues: entering writes 7 to 280, 0 to 281 and 7 to 260. saved_ keeps
// the three earlier values in the same order.
constexpr std::array<int, 3> kHandParameters = {280, 281, 260};
constexpr std::array<double, 3> kHandValues = {7, 0, 7};
// The numbers the write lock protects once hand mode is entered; GuardedWrite lets one write past
// that protection.
constexpr int kProtected[] = {280, 281, 260, kPescoControlWord, kPescoPositioningWord, kPescoModeWord, 150, 152};

// Device error 5 over the window: kChanged (no box) once the call's world
// changed.
Answer DeviceError(WindowDevice& device, GwCore* widget) {
    return device.DeviceError(kPosHandDeviceError, widget->frame());
}

// A main error of the active device over the main window: kYes without the
// application object, kChanged (no box) once the call's world changed.
Answer ActiveDeviceError(WindowCallContext& call, int number) {
    ProgramView* main = call.Program();
    if (main == nullptr) return call.Unchanged() ? Answer::kYes : Answer::kChanged;
    return call.Confirm([main, &call, number] { return main->ShowActiveDeviceError(number, call.GetMainWindow()); });
}

// The drive state through the call's device; kPescoHandNoDevice once the
// world changed (the caller checks it).
int DriveState(WindowDevice& device) { return PosHand5_GetDriveState(device); }

// The index in "Tidx", or -1 after warning 147 when it lies outside the
// table (or the world changed); -2 without the widget.
int TableIndex(WindowCallContext& call, GwCore* widget) {
    GwCore* field = widget->frame()->frame_child(kPescoIndexName);
    if (field == nullptr) return -2;
    // atoi gives 0 for text that is not a number, so such text selects entry 0. With a table of 10
    // values, "12" shows the invalid-index warning and gives -1, while "3" gives 3.
    const int index = std::atoi(field->text().c_str());
    const DeviceResult<int> count =
        call.Device().Access([](const ParaBase& base) { return base.GetValueCount(kPescoPositionTable); });
    // A failed count read, including one in a changed world, gives -1 with no box.
    if (!count.Ok()) return -1;
    if (index < 0 || index >= *count) {
        (void)call.Confirm([widget] { return ShowWarningMessage(kPescoInvalidIndexMessage, widget->frame()); });
        return -1;
    }
    return index;
}

// Clears bits 8–11, puts the index there and sets bit 12 as well. For example, word 0x0003 with
// index 2 gives 0x0003 | 0x1200 = 0x1203, written in one step with no edge.
uint32_t NextEntry(uint32_t word, int index) { return (word & 0xF0FF) | ((static_cast<uint32_t>(index) | 16u) << 8); }
// Clears bits 8–11 and start-edge bit 1, then puts the index in bits 8–11. For example, 0x0F07
// with index 3 gives 0x0005 | 0x0300 = 0x0305, so StartSet can raise bit 1 afterwards as a fresh
// edge.
uint32_t SetEntry(uint32_t word, int index) { return (word & 0xF0FD) | (static_cast<uint32_t>(index) << 8); }
uint32_t ClearStartEdge(uint32_t word, int) { return word & ~kStartEdgeBit; }

// A tick counts only with a widget, an application object and a timer that passes
// CheckTimerIntegrity; any other tick returns before its timer is stopped.
bool PollTick(WindowCallContext& call, GwCore* widget) {
    ProgramView* main = call.Program();
    return widget != nullptr && main != nullptr && main->CheckTimerIntegrity(widget, true);
}

}  // namespace

bool HeldWriteLock::Acquire() {
    // Releasing first means a second Acquire never leaves an earlier lock held. Zero is the
    // not-held value that Release, Protect and AllowNextWrite test, so tokens are drawn until a
    // nonzero one comes. owner_ is set only when the global lock accepts the token.
    Release();
    int32_t owner = 0;
    while (owner == 0) owner = platform::NewToken();
    if (!TheParaWriteLock().Acquire(owner)) return false;
    owner_ = owner;
    return true;
}

void HeldWriteLock::Release() {
    if (owner_ != 0) TheParaWriteLock().Release(owner_);
    owner_ = 0;
}

void HeldWriteLock::Protect(int number) const {
    if (owner_ != 0) TheParaWriteLock().Protect(owner_, number);
}

// Gives false whenever nothing is held.
bool HeldWriteLock::AllowNextWrite() const { return owner_ != 0 && TheParaWriteLock().AllowNextWrite(owner_); }

std::shared_ptr<PescoHandMode> PescoHandMode::Of(GwCore* widget) {
    GwCore* frame = widget != nullptr ? widget->frame() : nullptr;
    // A null widget or frame gives null, which IntoHandMode treats as an ended window, returning
    // 1.
    return frame != nullptr ? frame->make_part<PescoHandMode>() : nullptr;
}

// With no device present, nothing is written and -1 is returned. AllowNextWrite opens the lock for
// the single PosHandWrite that follows, so this window can still write its protected numbers; the
// result of AllowNextWrite is not checked.
int PescoHandMode::GuardedWrite(WindowDevice& device, int number, double value) {
    if (!device.Present()) return -1;
    (void)lock_.AllowNextWrite();
    return PosHandWrite(device, number, value);
}

// Reads 236 and writes it changed by `change`, past the lock.
bool PescoHandMode::ChangeBits(WindowDevice& device, GwCore* widget, uint32_t (*change)(uint32_t, int), int index) {
    double value = 0.0;
    if (PosHandRead(device, kPescoPositioningWord, &value) != 0) {
        (void)DeviceError(device, widget);
        return false;
    }
    // The change function gets the read value as a word, and its result is cut to 16 bits before
    // writing.
    const uint32_t word = change(static_cast<uint32_t>(value), index) & 0xFFFF;
    if (GuardedWrite(device, kPescoPositioningWord, word) != 0) {
        (void)DeviceError(device, widget);
        return false;
    }
    return true;
}

bool PescoHandMode::ControlBit(WindowCallContext& call, uint32_t set, uint32_t keep) {
    WindowDevice device = call.Device();
    double value = 0.0;
    if (PosHandRead(device, kPescoControlWord, &value) != 0)
        return (void)ActiveDeviceError(call, kPosHandDeviceError), false;
    // The new word is (value & keep) | set. Enable keeps all bits and sets bit 0, so 0x0004
    // becomes 0x0005. Disable keeps 0xFFFE and sets nothing, so 0x0005 becomes 0x0004. Stop sets
    // bit 2. Errors appear over the main window as the active device's error 5.
    const uint32_t word = (static_cast<uint32_t>(value) & keep) | set;
    if (GuardedWrite(device, kPescoControlWord, word) != 0)
        return (void)ActiveDeviceError(call, kPosHandDeviceError), false;
    return true;
}

// Writes back the hand-mode values that a failed entering changed.
void PescoHandMode::UndoEntering(WindowDevice& device, GwCore* widget, int written) {
    bool failed = false;
    // written is the index of the write that failed, so only values already changed are restored.
    // The cap of 3 holds because only 280, 281 and 260 have saved values. For example, a failure
    // at the positioning word (i = 4) restores all three, while one at 281 (i = 1) restores only
    // 280.
    for (int i = 0; i < written && i < 3; ++i)
        failed |= GuardedWrite(device, kHandParameters[static_cast<size_t>(i)], saved_[static_cast<size_t>(i)]) != 0;
    if (failed) (void)DeviceError(device, widget);
}

bool PescoHandMode::WriteHandValues(WindowCallContext& call, GwCore* widget) {
    WindowDevice device = call.Device();
    for (size_t i = 0; i < kHandParameters.size(); ++i) {
        // All three earlier values are saved before the first write, so a failed read leaves the
        // drive untouched.
        if (PosHandRead(device, kHandParameters[i], &saved_[i]) != 0) {
            (void)DeviceError(device, widget);
            return false;
        }
    }
    const int numbers[] = {280, 281, 260, kPescoControlWord, kPescoPositioningWord, kPescoModeWord};
    const double values[] = {kHandValues[0], kHandValues[1], kHandValues[2], 0, 0, 0};
    // These writes use PosHandWrite directly because Enter protects the numbers only after this
    // returns true. A kChanged answer skips the undo.
    for (int i = 0; i < 6; ++i) {
        if (PosHandWrite(device, numbers[i], values[i]) != 0) {
            if (DeviceError(device, widget) != Answer::kChanged) UndoEntering(device, widget, i);
            return false;
        }
    }
    return true;
}

// Returns 1 so callers can end with return EndHere(). The jog flags are cleared along with the
// phase, so a later entering starts clean.
int PescoHandMode::EndHere() {
    lock_.Release();
    phase_ = Phase::kIdle;
    jogging_ = false;
    jogButton_.reset();
    return 1;
}

int PescoHandMode::EndAndClose(WindowCallContext& call) {
    EndHere();
    PosHandCloseCallWindow(call);
    return 1;
}

// Leaves the mode as Enter does on success, with the lock held and the numbers protected, but
// without any device reads or writes.
bool PescoHandMode::ArrangeInHandModeForTesting() {
    if (!lock_.Acquire()) return false;
    for (int number : kProtected) lock_.Protect(number);
    phase_ = Phase::kInHandMode;
    return true;
}

int PescoHandMode::Enter(WindowCallContext& call, GwCore* widget) {
    if (PosHandRefusedForLevel(widget)) return 1;
    if (call.Setup() == nullptr) return 1;
    // Any phase other than idle returns at once, so a second SetHandMode while the first still
    // waits on a box does nothing.
    if (phase_ != Phase::kIdle) return 1;
    WindowDevice device = call.Device();
    if (!device.Present()) return 1;
    // The phase stays kEntering until EndHere or kInHandMode; meanwhile Leave returns at once.
    phase_ = Phase::kEntering;
    const int driveState = DriveState(device);
    // A world that changed during the state read ends here without any box.
    if (!call.Unchanged()) return EndHere();
    // States 5 through 8 refuse hand mode. For any answer other than kChanged, the mode ends and
    // the window closes if the world is unchanged. 551 is changed only when it can be read back.
    if (driveState >= 5 && driveState <= 8) {
        // The refusal offers the stop: the window's own (231) and the
        // control word's (551), whichever switched the drive on.
        const Answer stop =
            call.Question([widget] { return ShowQuestionMessage(kPosHandRunningStopQuestion, widget->frame()); });
        if (stop == Answer::kChanged) return EndHere();
        if (stop == Answer::kYes) {
            (void)ControlBit(call, 0, 0xFFFE);
            double word = 0.0;
            if (PosHandRead(device, kPescoDriveControlWord, &word) == 0)
                (void)PosHandWrite(
                    device, kPescoDriveControlWord, static_cast<double>(static_cast<uint32_t>(word) & ~1u));
        }
        EndHere();
        if (call.Unchanged()) PosHandCloseWindow(widget);
        return 1;
    }
    // The user confirms the risk before anything is written to the drive.
    const Answer risk = call.Confirm([widget] { return ShowRiskNoteManualMode(widget->frame()); });
    // A changed answer ends without closing; any answer other than yes closes the window.
    if (risk == Answer::kChanged) return EndHere();
    if (risk != Answer::kYes) {
        EndHere();
        PosHandCloseWindow(widget);
        return 1;
    }
    // If the lock is already taken, the lock-taken error is shown and the window closes, unless
    // that box saw a changed world.
    if (!lock_.Acquire()) {
        EndHere();
        const Answer shown =
            call.Confirm([widget] { return ShowErrorMessage(kPescoLockTakenMessage, widget->frame()); });
        if (shown != Answer::kChanged) PosHandCloseWindow(widget);
        return 1;
    }
    // A failed hand-value write has already shown its error and undone what it could; the phase
    // goes back to idle.
    if (!WriteHandValues(call, widget)) return EndHere();
    phase_ = Phase::kInHandMode;
    // Protection starts only after every hand value was written. Low speed is preselected when its
    // toggle exists.
    for (int number : kProtected) lock_.Protect(number);
    if (auto* low = widget->frame()->frame_child<GwToggle>(kPosHandLowSpeedName)) low->set_value(1);
    return 1;
}

int PescoHandMode::Leave(WindowCallContext& call, GwCore* widget) {
    if (call.Setup() == nullptr) return 1;
    WindowDevice device = call.Device();
    if (!device.Present()) return 1;
    // A leave that arrives while leaving or entering does nothing, so a second call made during a
    // box starts no second pass.
    if (phase_ == Phase::kLeaving || phase_ == Phase::kEntering) return 1;
    if (phase_ == Phase::kIdle) {
        // Without hand mode (its entering failed) the window may still have
        // switched the drive on: it is switched off, waiting a bounded time
        // for the drive to take it.
        int driveState = DriveState(device);
        // Each pass clears bit 0 of the control word and waits kPescoLeavePassMs. After
        // kPescoLeaveAskEvery passes the window closes whatever the state.
        for (int pass = 0; PescoHandKeysOf(driveState).Stop && pass < kPescoLeaveAskEvery; ++pass) {
            if (!call.Unchanged() || !ControlBit(call, 0, 0xFFFE)) break;
            if (!call.Wait(kPescoLeavePassMs)) return 1;
            driveState = DriveState(device);
        }
        if (!call.Unchanged()) return 1;
        return CB_CloseDeviceWindow(call.Window(), nullptr, GwUD());
    }
    // The phase stays kLeaving until EndHere runs or a declined restore sets it back to
    // kInHandMode.
    phase_ = Phase::kLeaving;
    int driveState = DriveState(device);
    // An unreadable drive asks first: yes goes on, and any other answer ends the mode and closes
    // the window.
    if (driveState == kPescoHandNoDevice && call.Unchanged()) {
        const Answer go = ActiveDeviceError(call, kPosHandNoAnswer);
        if (go == Answer::kChanged) return EndHere();
        if (go != Answer::kYes) return EndAndClose(call);
    }
    // Uncoupled devices, or a changed world, end the mode with no writes.
    if (DevicesUncoupled || !call.Unchanged()) return EndHere();
    ActivMessage activity("", call.Window());
    int pass = 0;
    // Waits while the state keeps the stop key enabled (5, 6 or 7 per PescoHandKeysOf), clearing
    // bit 0 of the control word on each pass.
    while (PescoHandKeysOf(driveState).Stop) {
        if (DevicesUncoupled) return EndHere();
        activity.SetMessageText(activity.GetActivMessageText(kPosHandWaitingActivity));
        if (!call.Wait(kPescoLeavePassMs)) return EndHere();
        // Every kPescoLeaveAskEvery passes, the user is asked whether to go on. A failed read of
        // parameter 91 picks the no-answer message, and a successful one picks the still-moving
        // message.
        if (++pass == kPescoLeaveAskEvery) {
            pass = 0;
            const DeviceResult<int> typeRead = device.Exchange([](DeviceSession& session) {
                double type = 0.0;
                return session.ReadValueDouble(kDeviceTypeParameter, &type);
            });
            if (typeRead.Changed()) return EndHere();
            const Answer go = ActiveDeviceError(call, !typeRead.Ok() ? kPosHandNoAnswer : kPosHandStillMoving);
            if (go == Answer::kChanged) return EndHere();
            if (go != Answer::kYes) return EndAndClose(call);
        }
        if (!ControlBit(call, 0, 0xFFFE)) {
            if (!call.Unchanged()) return EndHere();
            const Answer go = ActiveDeviceError(call, kPosHandNoAnswer);
            if (go == Answer::kChanged) return EndHere();
            if (go != Answer::kYes) return EndAndClose(call);
        }
        if (!call.Unchanged()) return EndHere();
        driveState = DriveState(device);
    }
    activity.SetMessageText(activity.GetActivMessageText(kPosHandRestoringActivity));
    if (!call.Wait(kPescoRestoreWaitMs)) return EndHere();
    // The control and positioning words are zeroed before the saved 280, 281 and 260 go back, each
    // write going past the lock.
    const int numbers[] = {kPescoControlWord, kPescoPositioningWord, 280, 281, 260};
    const double values[] = {0, 0, saved_[0], saved_[1], saved_[2]};
    for (int i = 0; i < 5; ++i) {
        if (GuardedWrite(device, numbers[i], values[i]) != 0) {
            const Answer go = DeviceError(device, widget);
            if (go == Answer::kChanged) return EndHere();
            if (go != Answer::kYes) {
                // Declined: hand mode stays, the window with it, for a
                // second leaving.
                phase_ = Phase::kInHandMode;
                return 1;
            }
        }
        if (!call.Unchanged()) return EndHere();
    }
    // The lock is released and the phase reset before the close, so the window closes with hand
    // mode already ended.
    EndHere();
    CB_CloseDeviceWindow(call.Window(), nullptr, GwUD());
    return 1;
}

int PescoHandMode::Jog(WindowCallContext& call, GwCore* widget, GwEvent* event, uint32_t directionBit) {
    if (call.Setup() == nullptr || event == nullptr) return 1;
    // Only press and release act; any other event on the key returns 1.
    if (event->reason != GwBUTTON_DOWN && event->reason != GwBUTTON_UP) return 1;
    WindowDevice device = call.Device();
    double value = 0.0;
    // On a failed read or write, the main window shows error 5 and 0 is returned, unlike the 1 of
    // the other paths.
    if (PosHandRead(device, kPescoPositioningWord, &value) != 0)
        return (void)ActiveDeviceError(call, kPosHandDeviceError), 0;
    uint32_t word = static_cast<uint32_t>(value);
    // A press sets the direction bit, so from 0x0000, jog plus writes 0x0040. At high speed, after
    // kPescoEdgeMs, both jog bits are set, giving 0x00C0.
    if (event->reason == GwBUTTON_DOWN) {
        word |= directionBit;
        if (GuardedWrite(device, kPescoPositioningWord, word) != 0)
            return (void)ActiveDeviceError(call, kPosHandDeviceError), 0;
        if (PosHand5_IsHighSpeed(widget)) {
            // A window closed during the edge's wait has left the hand mode,
            // and no jog starts again; nor on a changed device.
            if (!call.Wait(kPescoEdgeMs)) return 1;
            word |= kJogPlusBit | kJogMinusBit;
            if (GuardedWrite(device, kPescoPositioningWord, word) != 0)
                return (void)ActiveDeviceError(call, kPosHandDeviceError), 0;
        }
        jogging_ = true;
        jogButton_ = GwRef<>(widget);
        return 1;
    }
    // A release reads the word fresh and clears both jog bits, so 0x00C5 becomes 0x0005. The flags
    // are cleared before the write, so even a failed write ends the jog in this object.
    word &= kJogBitsCleared;
    jogging_ = false;
    jogButton_.reset();
    if (GuardedWrite(device, kPescoPositioningWord, word) != 0)
        return (void)ActiveDeviceError(call, kPosHandDeviceError), 0;
    return 1;
}

int PescoHandMode::EndJog(WindowCallContext& call, GwCore* widget, GwEvent* event) {
    if (call.Setup() == nullptr) return 1;
    // The jog key's focus binding: only leaving the key ends the jog. The
    // key takes the focus as it is pressed, which must not end the jog it
    // starts.
    if (event != nullptr && event->type == GwCB_FOCUS && event->value != 0) return 1;
    // Focus moves to the cancel key, then the whole positioning word is written as 0, not only the
    // jog bits.
    if (GwCore* cancel = widget->frame()->frame_child(kPescoCancelName)) cancel->set_focus();
    jogging_ = false;
    jogButton_.reset();
    WindowDevice device = call.Device();
    if (GuardedWrite(device, kPescoPositioningWord, 0) != 0)
        return (void)ActiveDeviceError(call, kPosHandDeviceError), 0;
    return 1;
}

int PescoHandMode::ChangeMode(WindowCallContext& call, GwCore* widget, bool showSpeed, int first, double firstValue,
                              int second, double secondValue) {
    if (call.Setup() == nullptr) return 1;
    WindowDevice device = call.Device();
    if (GwCore* speed = widget->frame()->frame_child(kPescoSpeedGroupName)) {
        if (showSpeed)
            speed->show();
        else
            speed->hide();
    }
    // The start-edge bit is cleared first; if that fails, nothing else is written. The two writes
    // follow in the given order, and a failed first write skips the second. For example, tip mode
    // writes mode word 0 then 280 = 7, and ref mode writes 280 = 12 then mode word 0.
    if (!ChangeBits(device, widget, ClearStartEdge, 0)) return 1;
    if (GuardedWrite(device, first, firstValue) != 0 || GuardedWrite(device, second, secondValue) != 0)
        (void)DeviceError(device, widget);
    return 1;
}

int PescoHandMode::PositionStart(WindowCallContext& call, GwCore* widget) {
    if (call.Setup() == nullptr) return 1;
    const std::optional<double> way = PosHand_GetPositionWay(widget);
    // A way that does not parse has already beeped, and nothing is written.
    if (!way) return 1;
    WindowDevice device = call.Device();
    // The word is 10 or 26, plus 32 at high speed, so relative at high speed writes 58. The
    // positioning word is zeroed and the target written first, so start bit 1 rises from 0 in the
    // last write. The chain stops at the first failure.
    double word = PosHand_IsRelative(widget) ? 26 : 10;
    if (PosHand5_IsHighSpeed(widget)) word += 32;
    if (GuardedWrite(device, kPescoPositioningWord, 0) != 0 || PosHandWrite(device, kPescoTargetPosition, *way) != 0 ||
        GuardedWrite(device, kPescoPositioningWord, word) != 0)
        (void)DeviceError(device, widget);
    return 1;
}

int PescoHandMode::StartRef(WindowCallContext& call, GwCore* widget) {
    if (call.Setup() == nullptr) return 1;
    WindowDevice device = call.Device();
    double before = 0.0;
    if (PosHandRead(device, kPescoPositioningWord, &before) != 0) {
        (void)DeviceError(device, widget);
        return 1;
    }
    // Bit 0 is cleared, then set again after kPescoEdgeMs, so the drive sees a rising homing edge
    // even when bit 0 was already set.
    const uint32_t word = static_cast<uint32_t>(before) & 0xFFFE;
    if (GuardedWrite(device, kPescoPositioningWord, word) != 0) {
        (void)DeviceError(device, widget);
        return 1;
    }
    // A window closed during the edge's wait has left the hand mode, and no
    // homing starts; nor on a changed device.
    if (!call.Wait(kPescoEdgeMs)) return 1;
    if (GuardedWrite(device, kPescoPositioningWord, word | kHomingBit) != 0) (void)DeviceError(device, widget);
    return 1;
}

int PescoHandMode::StartNext(WindowCallContext& call, GwCore* widget) {
    if (call.Setup() == nullptr) return 1;
    const int index = TableIndex(call, widget);
    WindowDevice device = call.Device();
    // A negative index has already warned or failed. Only a valid index changes the word, in one
    // write with no edge wait.
    if (index >= 0) (void)ChangeBits(device, widget, NextEntry, index);
    return 1;
}

int PescoHandMode::StartSet(WindowCallContext& call, GwCore* widget) {
    if (call.Setup() == nullptr) return 1;
    WindowDevice device = call.Device();
    const int index = TableIndex(call, widget);
    if (index < 0) return 1;
    double before = 0.0;
    if (PosHandRead(device, kPescoPositioningWord, &before) != 0) {
        (void)DeviceError(device, widget);
        return 1;
    }
    const uint32_t word = SetEntry(static_cast<uint32_t>(before), index) & 0xFFFF;
    if (GuardedWrite(device, kPescoPositioningWord, word) != 0) {
        (void)DeviceError(device, widget);
        return 1;
    }
    // A window closed during the edge's wait has left the hand mode, and no
    // positioning starts; nor on a changed device.
    if (!call.Wait(kPescoEdgeMs)) return 1;
    if (GuardedWrite(device, kPescoPositioningWord, word | kStartEdgeBit) != 0) (void)DeviceError(device, widget);
    return 1;
}

int PescoHandMode::HomingTick(WindowCallContext& call, GwCore* widget) {
    if (!PollTick(call, widget)) return 1;
    // The timer is stopped and handed to homingTimer_ with its widget. The restart guard is built
    // before the setup check, so every later return leaves through the guard's scope.
    widget->stop_timer();
    homingTimer_.Widget = GwRef<>(widget);
    PollTimerRestartAtEnd restart(homingTimer_);
    if (call.Setup() == nullptr) return 1;
    if (GwCore* shown = widget->frame()->frame_child(kPescoHomingValueName))
        (void)call.Device().Exchange([shown](DeviceSession& session) { return ShowWidgetValue(session, shown); });
    return 1;
}

int PescoHandMode::ControlTick(WindowCallContext& call, GwCore* widget) {
    if (!PollTick(call, widget)) return 1;
    widget->stop_timer();
    controlTimer_.Widget = GwRef<>(widget);
    PollTimerRestartAtEnd restart(controlTimer_);
    if (call.Setup() == nullptr) return 1;
    WindowDevice device = call.Device();
    const int driveState = DriveState(device);
    if (!call.Unchanged()) return 1;
    const PescoHandKeys keys = PescoHandKeysOf(driveState);
    if (GwCore* start = widget->frame()->frame_child(kPescoStartKeyName)) start->set_sensitive(keys.Start);
    if (GwCore* stop = widget->frame()->frame_child(kPescoStopKeyName)) stop->set_sensitive(keys.Stop);
    // In state 2, the control word is zeroed on every tick.
    if (driveState == 2) (void)GuardedWrite(device, kPescoControlWord, 0);
    return 1;
}

int PescoHandMode::StateTick(WindowCallContext& call, GwCore* widget) {
    if (!PollTick(call, widget)) return 1;
    widget->stop_timer();
    stateTimer_.Widget = GwRef<>(widget);
    // Unlike the other ticks, this one restarts its timer at once; a read failure below stops it
    // again.
    stateTimer_.Restart();
    if (call.Setup() == nullptr) return 1;
    struct Led {
        const char* name;
        int source;
        int bit;
    };
    static const Led kLeds[] = {{"RefDef", kPescoStatusWord, 0},
                                {"SetActive", kPescoStatusWord, 2},
                                {"TargetReached", kPescoStatusWord, 3},
                                {"SwLeft", kPescoStatusWord, 5},
                                {"SwRight", kPescoStatusWord, 6},
                                {"Diff", kPescoStatusWord, 7},
                                {"OutputStage", kPescoDriveStatus, 4},
                                {"Speed0", kPescoDriveStatus, 5},
                                {"QuickStop", kPescoDriveStatus, 6}};
    GwCore* frame = widget->frame();
    GwCore* index = frame->frame_child("ActTidx");
    // ActTidx and every LED widget must exist before anything is read. The loop below then uses
    // frame_child without a null check.
    if (index == nullptr) return 1;
    for (const Led& led : kLeds)
        if (frame->frame_child(led.name) == nullptr) return 1;
    WindowDevice device = call.Device();
    double status = 0.0;
    double drive = 0.0;
    if (PosHandRead(device, kPescoStatusWord, &status) != 0 || PosHandRead(device, kPescoDriveStatus, &drive) != 0) {
        if (!call.Unchanged()) return 1;
        // Said once: the LEDs stay as they are until the window opens again,
        // rather than a box on every tick that buries the window's keys.
        widget->stop_timer();
        (void)DeviceError(device, widget);
        return 1;
    }
    const auto statusWord = static_cast<uint32_t>(status);
    const auto driveWord = static_cast<uint32_t>(drive);
    for (const Led& led : kLeds) {
        const uint32_t word = led.source == kPescoStatusWord ? statusWord : driveWord;
        frame->frame_child(led.name)->set_sensitive(((word >> led.bit) & 1u) != 0);
    }
    // ActTidx shows bits 8–11 of the status word. For example, status 0x0A49 shows 10 and lights
    // RefDef, TargetReached and SwRight (bits 0, 3 and 6).
    index->set_text(std::to_string((statusWord >> 8) & 15u));
    return 1;
}

PescoHandKeys PescoHandKeysOf(int state) {
    // The Start and Stop columns of the Pesco key table; state 7 keeps the
    // stop key, as the leaving waits in it.
    switch (state) {
        case 3:
            return {true, false};
        case 5:
        case 6:
        case 7:
            return {false, true};
        default:
            return {false, false};
    }
}

int PosHand5_GetDriveState(WindowDevice& device) {
    const std::optional<uint16_t> read = PosHandDriveState(device);
    if (!read) return kPescoHandNoDevice;
    // None becomes kPescoHandNoDevice. kDeviceStateNoDevice and states above 8 become
    // kPescoHandUnknown.
    if (*read == kDeviceStateNoDevice || *read > kLastDriveState) return kPescoHandUnknown;
    return *read;
}

bool PosHand5_IsHighSpeed(GwCore* widget) {
    GwCore* frame = widget->frame();
    auto* low = frame->frame_child<GwToggle>(kPosHandLowSpeedName);
    auto* high = frame->frame_child<GwToggle>(kPosHandHighSpeedName);
    // A missing speed toggle shows the missing-widgets error and counts as low speed.
    if (low == nullptr || high == nullptr) {
        ShowErrorMessage(kPosHandMissingWidgets, frame);
        return false;
    }
    return high->is_checked();
}

// The window's bits of 231 through its hand mode; false once the window
// ended.
static bool ControlBitOfWindow(WindowCallContext& call, uint32_t set, uint32_t keep) {
    const std::shared_ptr<PescoHandMode> mode = PescoHandMode::Of(call.Window());
    // Goes through the call's window rather than a widget. A window without a hand mode gives
    // false and writes nothing.
    return mode != nullptr && mode->ControlBit(call, set, keep);
}

bool PosHand5_EnableControl(WindowCallContext& call) { return ControlBitOfWindow(call, 0x1, 0xFFFFFFFF); }
bool PosHand5_DisableControl(WindowCallContext& call) { return ControlBitOfWindow(call, 0, 0xFFFE); }
bool PosHand5_StopMotion(WindowCallContext& call) { return ControlBitOfWindow(call, 0x4, 0xFFFFFFFF); }

int CB_5_PosHand_SetHandMode(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return IntoHandMode<PescoHandMode>(widget, [&](PescoHandMode& mode) { return mode.Enter(call, widget); });
}
int CB_5_PosHand_ResetHandMode(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return IntoHandMode<PescoHandMode>(widget, [&](PescoHandMode& mode) { return mode.Leave(call, widget); });
}
int CB_5_PosHand_ControlStart(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    if (call.Setup() != nullptr) (void)PosHand5_EnableControl(call);
    return 1;
}
int CB_5_PosHand_ControlStop(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    if (call.Setup() != nullptr) (void)PosHand5_DisableControl(call);
    return 1;
}
int CB_5_PosHand_TippPlus(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD) {
    return IntoHandMode<PescoHandMode>(widget,
                                       [&](PescoHandMode& mode) { return mode.Jog(call, widget, event, kJogPlusBit); });
}
int CB_5_PosHand_TippMinus(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD) {
    return IntoHandMode<PescoHandMode>(
        widget, [&](PescoHandMode& mode) { return mode.Jog(call, widget, event, kJogMinusBit); });
}
int CB5_LeaveTipp(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD) {
    return IntoHandMode<PescoHandMode>(widget, [&](PescoHandMode& mode) { return mode.EndJog(call, widget, event); });
}
int CB_5_PosHand_SetWayUnit(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (call.Setup() != nullptr) PosHandSetUnit(call, widget, kPescoWayUnit);
    return 1;
}
int CB_5_PosHand_PositionStart(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return IntoHandMode<PescoHandMode>(widget, [&](PescoHandMode& mode) { return mode.PositionStart(call, widget); });
}
int CB_5_PosHand_PositionStop(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    if (call.Setup() != nullptr) (void)PosHand5_StopMotion(call);
    return 1;
}
// Plain-signature entries that build the call context and run PositionStop, which sets the stop
// bit in the control word.
int CB_5_PosHand_StopRef(GwCore* widget, GwEvent* event, GwUD userData) {
    return WithCallContext<CB_5_PosHand_PositionStop>(widget, event, userData);
}
int CB_5_PosHand_StopSet(GwCore* widget, GwEvent* event, GwUD userData) {
    return WithCallContext<CB_5_PosHand_PositionStop>(widget, event, userData);
}
int CB_5_PosHand_StartRef(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return IntoHandMode<PescoHandMode>(widget, [&](PescoHandMode& mode) { return mode.StartRef(call, widget); });
}
int CB_5_PosHand_RefTimer(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return IntoHandMode<PescoHandMode>(widget, [&](PescoHandMode& mode) { return mode.HomingTick(call, widget); });
}
int CB_5_PosHand_TeachIn(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    // The actual position is read before the table index, so a bad index leaves the table
    // untouched after that read.
    if (widget == nullptr) return 1;
    if (call.Setup() == nullptr) return 1;
    WindowDevice device = call.Device();
    double position = 0.0;
    if (PosHandRead(device, kPescoActualPosition, &position) != 0) {
        (void)DeviceError(device, widget);
        return 1;
    }
    const int index = TableIndex(call, widget);
    if (index < 0) return 1;
    // Store's indexed form writes the position into the table entry at index.
    if (device.Store(kPescoPositionTable, position, index).Code() != 0) {
        (void)DeviceError(device, widget);
        return 1;
    }
    WindowHandler& windows = call.Windows();
    std::vector<GwRef<>> views;
    // Windows whose name contains the table-view mark are gathered first, then hidden and shown
    // again, which keeps those calls out of the First/Next walk. get() skips a window that is gone
    // by its turn.
    for (GwCore* w = windows.First(); w != nullptr; w = windows.Next()) {
        if (w->name().find(kPescoTableViewMark) != std::string::npos) views.emplace_back(w);
    }
    for (GwRef<>& view : views) {
        if (view.get() != nullptr) view->hide();
        if (view.get() != nullptr) view->show();
    }
    return 1;
}

int CB_5_PosHand_StartNext(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return IntoHandMode<PescoHandMode>(widget, [&](PescoHandMode& mode) { return mode.StartNext(call, widget); });
}
int CB_5_PosHand_StartSet(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return IntoHandMode<PescoHandMode>(widget, [&](PescoHandMode& mode) { return mode.StartSet(call, widget); });
}
int CB_5_PosHand_ActivateTippMode(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return IntoHandMode<PescoHandMode>(
        widget, [&](PescoHandMode& mode) { return mode.ChangeMode(call, widget, true, kPescoModeWord, 0, 280, 7); });
}
int CB_5_PosHand_ActivatePosMode(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return IntoHandMode<PescoHandMode>(
        widget, [&](PescoHandMode& mode) { return mode.ChangeMode(call, widget, true, kPescoModeWord, 0, 280, 12); });
}
int CB_5_PosHand_ActivateRefMode(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return IntoHandMode<PescoHandMode>(
        widget, [&](PescoHandMode& mode) { return mode.ChangeMode(call, widget, false, 280, 12, kPescoModeWord, 0); });
}
int CB_5_PosHand_ActivateTabMode(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return IntoHandMode<PescoHandMode>(
        widget, [&](PescoHandMode& mode) { return mode.ChangeMode(call, widget, false, 280, 7, kPescoModeWord, 0); });
}
int CB_5_CheckControlState(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return IntoHandMode<PescoHandMode>(widget, [&](PescoHandMode& mode) { return mode.ControlTick(call, widget); });
}
int CB_5_PosHand_ShowState(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return IntoHandMode<PescoHandMode>(widget, [&](PescoHandMode& mode) { return mode.StateTick(call, widget); });
}
