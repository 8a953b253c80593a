/*
 * Runs the manual positioning window of these drives: text commands written to the command
 * parameter carry jogging, positioning, homing and the hand mode's enter and leave, while the
 * control word starts and stops the drive and resets a fault. One RuvexHandMode per window keeps
 * the phase, the saved values of 280, 260 and the optional parameter, and the jog state; the CB_4
 * callbacks hand their events to it or act on the device directly. Entering checks the drive
 * state, the gate parameter and the risk note, then saves and writes the hand values and sends the
 * enter command. Leaving waits for standstill, sends the leave command and writes the saved values
 * back before the window closes.
 */
#include "families/manual_positioning/manual_positioning_ruvex.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/main/main_object.h"
#include "app/main/window_call_context.h"
#include "app/notes/risk_note.h"
#include "app/services/activity_message.h"
#include "app/services/device_error.h"
#include "app/services/message_box.h"
#include "app/services/message_text.h"
#include "app/services/services_hooks.h"
#include "app/services/wait.h"
#include "bus/base/basic_bus.h"
#include "devicewin/services/device_window.h"
#include "families/manual_positioning/manual_positioning.h"
#include "parameters/parabase/para_base.h"
#include "platform/base/number_text.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/core/gw_event.h"
#include "toolkit/core/gw_picture.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_toggle.h"

// Start and Stop key sensitivity for each state PosHand4_GetDriveState can give, indexed by that
// state: Start is offered only in states 2 and 5, Stop only in 3, 4, 6 and 11 to 13. HandStop
// reads the same Stop column to decide whether the leaving must keep stopping the drive.
const std::array<RuvexHandKeys, 14> kRuvexHandKeys = {{
    {false, false},  // 0
    {false, false},  // 1
    {true, false},   // 2
    {false, true},   // 3
    {false, true},   // 4
    {true, false},   // 5
    {false, true},   // 6
    {false, false},  // 7
    {false, false},  // 8
    {false, false},  // 9
    {false, false},  // 10
    {false, true},   // 11
    {false, true},   // 12
    {false, true},   // 13
}};

namespace {

// PosHand4_GetDriveState resets a fault when it reads 9 right after a remembered 1; states above
// 11 are passed on without being remembered.
constexpr int kStateFault = 1;
constexpr int kStateFaultCleared = 9;
constexpr int kLastDriveState = 11;
// The control-word bit that ResetFault pulses, held as a double but used as an unsigned mask.
constexpr double kFaultResetBit = 0x80;
// The parameters the hand mode saves on entering and writes back on leaving; in between it writes
// 9 into 280, 3 into 260 and 0 into the optional parameter when that is present.
constexpr int kSaved280 = 280;
constexpr int kSaved260 = 260;
constexpr double kHand280 = 9;
constexpr double kHand260 = 3;
// Read only as a probe in AwaitStandstill; the value read is discarded.
constexpr int kDeviceTypeParameter = 91;
// The failures of a text write that carry the drive's refusal, and the bus's
// code for a command the drive answered with NAK.
constexpr int kBaseDeviceRefused = 13;
// With either of these results and bus error 19, PosHand4_SendCommand shows the refused-command
// text instead of device error 5.
constexpr int kBaseDeviceError = 14;
constexpr uint16_t kBusCommandRefused = 19;

// Device error 5 over the window: kChanged (no box) once the call's world
// changed.
Answer DeviceError(WindowDevice& device, GwCore* widget) {
    // Callers act on the answer: kCancel closes the window in ShowSpeed, and kChanged stops the
    // other callers before they close anything.
    return device.DeviceError(kPosHandDeviceError, widget->frame());
}

// A main error over the call's window that goes on or cancels.
Answer ErrorBox(WindowCallContext& call, int number) {
    // Goes through call.Confirm so that the answer can be kChanged; each caller checks for it
    // before it closes the window or goes on.
    return call.Confirm([&call, number] { return ShowErrorMessage(number, call.Window()); });
}

// True only for states 0 to 13 whose table row offers Stop; any other value gives false instead of
// an out-of-range index.
bool HandStop(int state) { return state >= 0 && state < 14 && kRuvexHandKeys[static_cast<size_t>(state)].Stop; }

// True only when the parameter table could be consulted and holds the optional hand parameter. A
// failed or changed access counts as absent, so entering then saves and writes only 280 and 260.
bool Present771(WindowDevice& device) {
    const DeviceResult<bool> present =
        device.Access([](const ParaBase& base) { return base.IsPresent(kRuvexOptionalHandParameter); });
    return present.Ok() && *present;
}

// Truncates toward zero before formatting, so 150.9 gives "150" and -2.7 gives "-2". Commands
// carry whole numbers only.
std::string Whole(double value) { return std::to_string(static_cast<long>(std::trunc(value))); }

// Sends the command; a failure the user declines closes the window, unless
// the world changed meanwhile.
void SendOrClose(WindowCallContext& call, GwCore* widget, const std::string& command) {
    if (!PosHand4_SendCommand(call, widget, command) && call.Unchanged()) PosHandCloseWindow(widget);
}

// Fills the user-speed edit with speed parameter `number` as a whole number and makes it read
// only, but only for a checked toggle in a call with a setup. A failed read shows device error 5
// and closes the window when the user cancels.
int ShowSpeed(WindowCallContext& call, GwCore* widget, int number) {
    auto* toggle = dynamic_cast<GwToggle*>(widget);
    if (call.Setup() == nullptr || toggle == nullptr || !toggle->is_checked()) return 1;
    WindowDevice device = call.Device();
    double speed = 0.0;
    if (PosHandRead(device, number, &speed) != 0) {
        if (DeviceError(device, widget) == Answer::kCancel) PosHandCloseWindow(widget);
        return 1;
    }
    if (auto* edit = widget->frame()->frame_child<GwEdit>(kPosHandUserSpeedName)) {
        edit->set_text(Whole(speed));
        edit->set_read_only(true);
    }
    return 1;
}

// The fault reset when the drive went from its fault state 1 to 9, ending
// with the stop by the window's rule.
void ResetFault(DeviceSession& session) {
    // A failed read sends nothing, and the writes after it ignore their results. With 0x81 read,
    // the word goes to 0x01 and then to 0x81, a rising edge of the reset bit, before StoreDouble
    // puts 0 into the control word.
    double value = 0.0;
    if (session.ReadValueDouble(kRuvexControlWord, &value) != 0) return;
    const auto raw = static_cast<uint32_t>(value);
    static_cast<void>(session.WriteValueDouble(kRuvexControlWord, static_cast<double>(raw & ~0x80u)));
    static_cast<void>(
        session.WriteValueDouble(kRuvexControlWord, static_cast<double>(raw | static_cast<uint32_t>(kFaultResetBit))));
    static_cast<void>(session.StoreDouble(kRuvexControlWord, 0));
}

}  // namespace

// Maps the raw state to the window's range. No read gives kRuvexHandNoDevice, the device's
// no-device code gives kRuvexHandUnknown, and anything above kRuvexHandUnknown is clamped to it.
// States from 12 up to kRuvexHandUnknown pass unchanged without touching lastState. States 0 to 11
// become the new lastState, so a 1 followed by a 9 on the next call runs ResetFault once.
int PosHand4_GetDriveState(WindowDevice& device, int& lastState) {
    const std::optional<uint16_t> read = PosHandDriveState(device);
    if (!read) return kRuvexHandNoDevice;
    if (*read == kDeviceStateNoDevice) return kRuvexHandUnknown;
    const int state = *read;
    if (state > kRuvexHandUnknown) return kRuvexHandUnknown;
    if (state > kLastDriveState) return state;
    if (lastState == kStateFault && state == kStateFaultCleared) {
        // The reset runs in one exchange. A changed world ends the call before the new state is
        // stored, so lastState keeps 1.
        if (device.Exchange([](DeviceSession& session) { ResetFault(session); }).Changed()) return kRuvexHandNoDevice;
    }
    lastState = state;
    return state;
}

bool PosHand4_DriveStart(WindowDevice& device) {
    // Writes 0 and then 1, the second only when the first worked, so the start is a 0-to-1 change
    // of the control word even when it already held 1.
    return PosHandWrite(device, kRuvexControlWord, 0) == 0 && PosHandWrite(device, kRuvexControlWord, 1) == 0;
}

bool PosHand4_DriveStop(WindowDevice& device) { return PosHandWrite(device, kRuvexControlWord, 0) == 0; }

// Returns true when the command was written or when there is no widget or setup, false without a
// box once the world changed, and otherwise the user's answer to the box: yes means the caller
// goes on as if the send had worked.
bool PosHand4_SendCommand(WindowCallContext& call, GwCore* widget, const std::string& command) {
    if (widget == nullptr || call.Setup() == nullptr) return true;
    WindowDevice device = call.Device();
    const int result = PosHandWriteText(device, kRuvexCommandParameter, command);
    if (result == 0) return true;
    if (!call.Unchanged()) return false;
    const DeviceResult<uint16_t> busError = device.LastBusError();
    if (busError.Changed()) return false;
    // A NAK from the drive shows main message kRuvexCommandRefusedMessage, looked up under a
    // five-digit key such as MN_00042 for 42, followed by the quoted command so the user sees
    // which text was refused.
    if ((result == kBaseDeviceRefused || result == kBaseDeviceError) && *busError == kBusCommandRefused) {
        char text[kMessageTextSize] = {};
        char key[16];
        std::snprintf(key, sizeof key, "MN_%05d", kRuvexCommandRefusedMessage);
        GetMessageText(text, "Main-Messages", key, kMessageTextSize);
        const std::string shown = std::string(text) + " \"" + command + "\"";
        return call.Confirm([&shown, widget] { return ShowErrorText(shown.c_str(), widget->frame()); }) == Answer::kYes;
    }
    return DeviceError(device, widget) == Answer::kYes;
}

// No setup, missing widgets or a failed read give 0.0, the latter two after a box. nullopt comes
// only from an unparsable typed speed, and callers then send nothing.
std::optional<double> PosHand4_GetJogSpeed(WindowCallContext& call, GwCore* widget) {
    if (call.Setup() == nullptr) return 0.0;
    GwCore* frame = widget->frame();
    auto* low = frame->frame_child<GwToggle>(kPosHandLowSpeedName);
    auto* high = frame->frame_child<GwToggle>(kPosHandHighSpeedName);
    auto* user = frame->frame_child<GwToggle>(kPosHandUserSpeedToggleName);
    GwCore* userSpeed = frame->frame_child(kPosHandUserSpeedName);
    if (low == nullptr || high == nullptr || user == nullptr || userSpeed == nullptr) {
        (void)call.Confirm([frame] { return ShowErrorMessage(kPosHandMissingWidgets, frame); });
        return 0.0;
    }
    // The typed speed counts only when the user toggle is the sole one checked. An empty field
    // gives 0.0, a parsable one its value, and anything else a beep.
    if (user->is_checked() && !low->is_checked() && !high->is_checked()) {
        double typed = 0.0;
        if (userSpeed->text().empty() || platform::ParseDecimalText(userSpeed->text(), &typed)) return typed;
        userSpeed->beep();
        return std::nullopt;
    }
    // With none checked the low speed holds, the one the entering selects.
    const int number = !low->is_checked() && high->is_checked() ? kRuvexHighJogSpeed : kRuvexLowJogSpeed;
    WindowDevice device = call.Device();
    double speed = 0.0;
    if (PosHandRead(device, number, &speed) != 0) {
        (void)DeviceError(device, widget);
        return 0.0;
    }
    return speed;
}

// The part lives with the widget's frame and is made there at first use; a missing widget or frame
// gives an empty pointer.
std::shared_ptr<RuvexHandMode> RuvexHandMode::Of(GwCore* widget) {
    GwCore* frame = widget != nullptr ? widget->frame() : nullptr;
    return frame != nullptr ? frame->make_part<RuvexHandMode>() : nullptr;
}

// The drive state through the call's device; kRuvexHandNoDevice once the
// world changed (the caller checks it).
int RuvexHandMode::DriveState(WindowDevice& device) { return PosHand4_GetDriveState(device, lastDriveState_); }

// Writes the saved values back that the entering changed; one failure shows
// device error 5, the others stay quiet.
void RuvexHandMode::UndoEntering(WindowDevice& device, GwCore* widget, int written) {
    // Index i here matches index i in the entering's writes, so undoing the first `written` writes
    // restores exactly those that succeeded: a failed 260 write (i = 1) gives back only 280.
    const int numbers[] = {kSaved280, kSaved260, kRuvexOptionalHandParameter};
    const double values[] = {saved280_, saved260_, saved771_};
    bool failed = false;
    for (int i = 0; i < written; ++i) failed |= PosHandWrite(device, numbers[i], values[i]) != 0;
    if (failed) (void)DeviceError(device, widget);
}

// Also drops any jog in progress; it sends nothing to the drive.
int RuvexHandMode::EndHere() {
    phase_ = Phase::kIdle;
    jogging_ = false;
    jogButton_.reset();
    return 1;
}

// Step 5 to 8 of entering; the window stays without hand mode when a step
// fails, and nothing more happens once the call's world changed.
void RuvexHandMode::EnterWithValues(WindowCallContext& call, GwCore* widget) {
    // Presence is checked first so that the reads, the writes and any undo agree on whether the
    // optional parameter takes part.
    WindowDevice device = call.Device();
    const bool has771 = Present771(device);
    if (!call.Unchanged()) return;
    // Every value is saved before any write. A failed read leaves the parameters untouched and the
    // phase at kEntering, which Enter's guard turns back to idle.
    if (PosHandRead(device, kSaved280, &saved280_) != 0 || PosHandRead(device, kSaved260, &saved260_) != 0 ||
        (has771 && PosHandRead(device, kRuvexOptionalHandParameter, &saved771_) != 0)) {
        (void)DeviceError(device, widget);
        return;
    }
    const int numbers[] = {kSaved280, kSaved260, kRuvexOptionalHandParameter};
    const double values[] = {kHand280, kHand260, 0.0};
    const int count = has771 ? 3 : 2;
    for (int i = 0; i < count; ++i) {
        // On a failed write the first i writes are undone, unless the box found the world changed;
        // then nothing more is sent.
        if (PosHandWrite(device, numbers[i], values[i]) != 0) {
            if (DeviceError(device, widget) != Answer::kChanged) UndoEntering(device, widget, i);
            return;
        }
    }
    // The phase moves on before the command, so Enter's guard no longer resets it. A failed
    // command sets it back to idle, and with an unchanged world the values are written back and
    // the window closes.
    phase_ = Phase::kInHandMode;
    if (!PosHand4_SendCommand(call, widget, kRuvexEnterCommand)) {
        phase_ = Phase::kIdle;
        if (!call.Unchanged()) return;
        UndoEntering(device, widget, count);
        PosHandCloseWindow(widget);
        return;
    }
    if (!call.Unchanged()) return;
    // The low toggle is checked and its speed shown, matching the speed PosHand4_GetJogSpeed falls
    // back to.
    if (auto* low = widget->frame()->frame_child<GwToggle>(kPosHandLowSpeedName)) {
        low->set_value(1);
        ShowSpeed(call, low, kRuvexLowJogSpeed);
    }
}

// The leaving's wait for standstill; false when the window closed, the
// world changed or the leaving ends here.
bool RuvexHandMode::AwaitStandstill(WindowCallContext& call, int state, ActivMessage& activity) {
    WindowDevice device = call.Device();
    int pass = 0;
    // Each pass waits, sends the stop again and rereads the state; the loop ends once the state's
    // row no longer offers Stop. Every kRuvexLeaveAskEvery passes the user decides whether to keep
    // waiting: yes restarts the count, and any other answer closes the window.
    while (HandStop(state)) {
        activity.SetMessageText(activity.GetActivMessageText(kPosHandWaitingActivity));
        if (!call.Wait(kRuvexLeavePassMs)) return false;
        if (++pass == kRuvexLeaveAskEvery) {
            // A failed probe asks kPosHandNoAnswer, an answered one kPosHandStillMoving.
            const DeviceResult<int> typeRead = device.Exchange([](DeviceSession& session) {
                double type = 0.0;
                return session.ReadValueDouble(kDeviceTypeParameter, &type);
            });
            if (typeRead.Changed()) return false;
            const Answer go = ErrorBox(call, !typeRead.Ok() ? kPosHandNoAnswer : kPosHandStillMoving);
            if (go == Answer::kChanged) return false;
            if (go != Answer::kYes) {
                PosHandCloseCallWindow(call);
                return false;
            }
            pass = 0;
        }
        // When a stop fails the user is asked; yes keeps waiting, so the stop is sent again on the
        // next pass.
        if (!PosHand4_DriveStop(device)) {
            if (!call.Unchanged()) return false;
            const Answer go = ErrorBox(call, kPosHandNoAnswer);
            if (go == Answer::kChanged) return false;
            if (go != Answer::kYes) {
                PosHandCloseCallWindow(call);
                return false;
            }
        }
        state = DriveState(device);
        if (!call.Unchanged()) return false;
    }
    return true;
}

// Only button down and button up act; other event reasons return 1 with nothing sent.
int RuvexHandMode::Jog(WindowCallContext& call, GwCore* widget, GwEvent* event, const char* direction) {
    if (widget == nullptr || event == nullptr) return 1;
    if (call.Setup() == nullptr) return 1;
    if (event->reason == GwBUTTON_DOWN) {
        const std::optional<double> speed = PosHand4_GetJogSpeed(call, widget);
        if (!call.Unchanged() || !speed) return 1;
        // A speed of 150.6 with direction "+" gives "GO V+150".
        const std::string command = std::string("GO V") + direction + Whole(*speed);
        // The jog state is set before sending. A failed send leaves it set until button up or a
        // successful watchdog stop clears it.
        jogging_ = true;
        jogButton_ = GwRef<>(widget);
        SendOrClose(call, widget, command);
    } else if (event->reason == GwBUTTON_UP) {
        jogging_ = false;
        jogButton_.reset();
        SendOrClose(call, widget, kRuvexStopCommand);
    }
    return 1;
}

// Each refusal returns 1 with nothing changed: refused by the user level, no setup, a phase other
// than idle, or no device present.
int RuvexHandMode::Enter(WindowCallContext& call, GwCore* widget) {
    if (PosHandRefusedForLevel(widget)) return 1;
    if (call.Setup() == nullptr) return 1;
    if (phase_ != Phase::kIdle) return 1;
    WindowDevice device = call.Device();
    if (!device.Present()) return 1;
    phase_ = Phase::kEntering;
    // Each way out of the entering before its values are written leaves
    // the mode idle.
    struct IdleUnlessEntered {
        RuvexHandMode& mode;
        ~IdleUnlessEntered() {
            if (mode.phase_ == Phase::kEntering) mode.phase_ = Phase::kIdle;
        }
    } idle{*this};
    const int state = DriveState(device);
    if (!call.Unchanged()) return 1;
    // These are the states 0 to 11 whose keys offer Stop, so a running drive refuses hand mode.
    // The window closes whether or not the user stops the drive, unless the world changed.
    if (state == 3 || state == 4 || state == 6 || state == 11) {
        // The refusal offers the window's own stop: a drive some other
        // window left running is never out of the user's reach.
        const Answer stop =
            call.Question([widget] { return ShowQuestionMessage(kPosHandRunningStopQuestion, widget->frame()); });
        if (stop == Answer::kChanged) return 1;
        if (stop == Answer::kYes) (void)PosHand4_DriveStop(device);
        if (!call.Unchanged()) return 1;
        PosHandCloseWindow(widget);
        return 1;
    }
    // The gate must read exactly 0 or 1. Any other value shows the forbidden message over the main
    // window when there is a program view, then closes the window.
    double gate = 0.0;
    if (PosHandRead(device, kRuvexHandModeGate, &gate) != 0) {
        if (DeviceError(device, widget) == Answer::kChanged) return 1;
        PosHandCloseWindow(widget);
        return 1;
    }
    if (gate != 0.0 && gate != 1.0) {
        if (ProgramView* main = call.Program()) {
            const Answer shown = call.Confirm([main, &call] {
                return main->ShowActiveDeviceError(kRuvexHandModeForbiddenMessage, call.GetMainWindow());
            });
            if (shown == Answer::kChanged) return 1;
        }
        PosHandCloseWindow(widget);
        return 1;
    }
    // Only a yes to the risk note goes on; any other answer closes the window.
    const Answer risk = call.Confirm([widget] { return ShowRiskNoteManualMode(widget->frame()); });
    if (risk == Answer::kChanged) return 1;
    if (risk != Answer::kYes) {
        PosHandCloseWindow(widget);
        return 1;
    }
    EnterWithValues(call, widget);
    return 1;
}

int RuvexHandMode::Leave(WindowCallContext& call, GwCore* widget) {
    if (call.Setup() == nullptr) return 1;
    WindowDevice device = call.Device();
    if (!device.Present()) return 1;
    // A leaving or an entering already under way makes this call do nothing.
    if (phase_ == Phase::kLeaving || phase_ == Phase::kEntering) return 1;
    if (phase_ == Phase::kIdle) {
        // Without hand mode (its entering failed) the window may still have
        // switched the drive on: it is stopped as the leaving stops it.
        const int driveState = DriveState(device);
        if (!call.Unchanged()) return 1;
        // The no-device and unknown states never start the wait here; the window closes at once.
        if (HandStop(driveState) && driveState != kRuvexHandNoDevice && driveState != kRuvexHandUnknown) {
            ActivMessage activity("", call.Window());
            if (!AwaitStandstill(call, driveState, activity)) return 1;
        }
        return CB_CloseDeviceWindow(call.Window(), nullptr, GwUD());
    }
    // Each way out of the leaving but its end keeps hand mode: a second
    // leaving takes it up again.
    phase_ = Phase::kLeaving;
    struct BackUnlessLeft {
        RuvexHandMode& mode;
        ~BackUnlessLeft() {
            if (mode.phase_ == Phase::kLeaving) mode.phase_ = Phase::kInHandMode;
        }
    } back{*this};
    // The state is read before the changed-world check so that a no-device result in an unchanged
    // world can ask first; yes goes on to the wait with that state.
    const int driveState = DriveState(device);
    if (driveState == kRuvexHandNoDevice && call.Unchanged()) {
        const Answer go = ErrorBox(call, kPosHandNoAnswer);
        if (go == Answer::kChanged) return 1;
        if (go != Answer::kYes) {
            PosHandCloseCallWindow(call);
            return 1;
        }
    }
    if (!call.Unchanged()) return 1;
    ActivMessage activity("", call.Window());
    // A false wait leaves the phase at kLeaving, which the guard turns back to kInHandMode.
    if (!AwaitStandstill(call, driveState, activity)) return 1;
    activity.SetMessageText(activity.GetActivMessageText(kPosHandRestoringActivity));
    (void)PosHand4_SendCommand(call, widget, kRuvexLeaveCommand);
    if (!call.Unchanged()) return 1;
    // A failure here shows device error 5, and the leaving goes on unless the world changed.
    if (PosHandWrite(device, kSaved280, saved280_) != 0 || PosHandWrite(device, kSaved260, saved260_) != 0) {
        if (DeviceError(device, widget) == Answer::kChanged) return 1;
    }
    // A failure with the optional parameter ends the leaving after its box, and the guard returns
    // the phase to kInHandMode.
    if (Present771(device) && PosHandWrite(device, kRuvexOptionalHandParameter, saved771_) != 0) {
        (void)DeviceError(device, widget);
        return 1;
    }
    if (!call.Unchanged()) return 1;
    // Only a leaving that got through every step reaches this point; the phase is idle before the
    // window closes, so the guard leaves it alone.
    EndHere();
    CB_CloseDeviceWindow(call.Window(), nullptr, GwUD());
    return 1;
}

int CB_4_PosHand_SetHandMode(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return IntoHandMode<RuvexHandMode>(widget, [&](RuvexHandMode& mode) { return mode.Enter(call, widget); });
}
int CB_4_PosHand_ResetHandMode(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return IntoHandMode<RuvexHandMode>(widget, [&](RuvexHandMode& mode) { return mode.Leave(call, widget); });
}

int CB_4_PosHand_TippPlus(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD) {
    return IntoHandMode<RuvexHandMode>(widget, [&](RuvexHandMode& mode) { return mode.Jog(call, widget, event, "+"); });
}
int CB_4_PosHand_TippMinus(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD) {
    return IntoHandMode<RuvexHandMode>(widget, [&](RuvexHandMode& mode) { return mode.Jog(call, widget, event, "-"); });
}

// The way comes from the window and the speed as for jogging. With way 250.9 and speed 100,
// absolute positioning sends "GOA250V100" and relative sends "GOR250V100". No way or no speed
// sends nothing.
int CB_4_PosHand_PositionStart(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (widget == nullptr) return 1;
    if (call.Setup() == nullptr) return 1;
    const std::optional<double> way = PosHand_GetPositionWay(widget);
    if (!way) return 1;
    const std::optional<double> speed = PosHand4_GetJogSpeed(call, widget);
    if (!call.Unchanged() || !speed) return 1;
    const std::string command =
        std::string(PosHand_IsRelative(widget) ? "GOR" : "GOA") + Whole(*way) + "V" + Whole(*speed);
    SendOrClose(call, widget, command);
    return 1;
}

int CB_4_PosHand_PositionStop(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (widget == nullptr) return 1;
    if (call.Setup() != nullptr) SendOrClose(call, widget, kRuvexStopCommand);
    return 1;
}

int CB_4_PosHand_StartRef(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (widget == nullptr) return 1;
    if (call.Setup() != nullptr) SendOrClose(call, widget, kRuvexHomingCommand);
    return 1;
}

// Sends the combo's text as a raw command; an empty text does nothing.
int CB_4_PosHand_SetCommand(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (widget == nullptr) return 1;
    if (call.Setup() == nullptr) return 1;
    auto* box = widget->frame()->frame_child<GwCombo>(kRuvexCommandBoxName);
    if (box == nullptr || box->text().empty()) return 1;
    const std::string command = box->text();
    // The send can show a box, so the combo is checked through this reference before it is touched
    // again.
    GwRef<> alive(box);
    if (!PosHand4_SendCommand(call, widget, command)) {
        if (call.Unchanged()) PosHandCloseWindow(widget);
        return 1;
    }
    if (alive.get() == nullptr || !call.Unchanged()) return 1;
    // A command that was sent goes to the top of the history unless it is already the first entry,
    // and the field is emptied.
    if (box->item_text(0) != command) box->insert(command, 0);
    box->set_text("");
    return 1;
}

int CB_4_PosHand_SetWayUnit(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (call.Setup() != nullptr) PosHandSetUnit(call, widget, kRuvexWayUnit);
    return 1;
}

int CB_4_PosHand_SetSpeedUnit(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (call.Setup() != nullptr) PosHandSetUnit(call, widget, kRuvexSpeedUnit);
    return 1;
}

int CB_4_PosHand_ShowHighSpeed(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return ShowSpeed(call, widget, kRuvexHighJogSpeed);
}
int CB_4_PosHand_ShowLowSpeed(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return ShowSpeed(call, widget, kRuvexLowJogSpeed);
}

int CB_4_PosHand_ShowUserSpeed(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    auto* toggle = dynamic_cast<GwToggle*>(widget);
    if (call.Setup() == nullptr || toggle == nullptr || !toggle->is_checked()) return 1;
    if (auto* edit = widget->frame()->frame_child<GwEdit>(kPosHandUserSpeedName)) edit->set_read_only(false);
    return 1;
}

// Builds the picture name from the reference type's parameter name and its formatted stored value,
// joined by an underscore: name X with value 2 gives X_2. When the device is online the parameter
// is read from the bus first, but that result is not checked.
int CB_4_PosHand_ShowRefType(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    auto* picture = dynamic_cast<GwPicture*>(widget);
    if (call.Setup() == nullptr || picture == nullptr) return 1;
    picture->set_bitmap("");
    const DeviceResult<std::string> bitmap = call.Device().Exchange([](DeviceSession& session) {
        if (session.IsOnline()) session.ReadBusParameter(kRuvexReferenceType);
        const char* name = session.LookUp().GetParameterName(kRuvexReferenceType);
        const char* value = session.LookUp().FormatStoredValue(kRuvexReferenceType, 0, false);
        return std::string(name != nullptr ? name : "") + "_" + (value != nullptr ? value : "");
    });
    // A type the drive did not answer shows no picture rather than the one
    // of a value read before.
    if (!bitmap.Ok()) return 1;
    picture->set_bitmap(*bitmap);
    return 1;
}

int CB_4_PosHand_DeviceStart(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    WindowDevice device = call.Device();
    // The result is ignored, so a failed start shows no box.
    if (call.Setup() != nullptr) (void)PosHand4_DriveStart(device);
    return 1;
}

int CB_4_PosHand_DeviceStop(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    WindowDevice device = call.Device();
    if (call.Setup() != nullptr) (void)PosHand4_DriveStop(device);
    return 1;
}

// Ticks that fail the program's timer check are dropped. Otherwise the widget's timer stops for
// the tick, and the restart object is made before the remaining returns so that it covers each of
// them.
int RuvexHandMode::ControlTick(WindowCallContext& call, GwCore* widget) {
    ProgramView* main = call.Program();
    if (widget == nullptr || main == nullptr || !main->CheckTimerIntegrity(widget, true)) return 1;
    widget->stop_timer();
    controlTimer_.Widget = GwRef<>(widget);
    PollTimerRestartAtEnd restart(controlTimer_);
    if (call.Setup() == nullptr) return 1;
    WindowDevice device = call.Device();
    const int state = DriveState(device);
    if (!call.Unchanged()) return 1;
    // Both keys follow the row of the current state; a key widget that is missing is skipped.
    const RuvexHandKeys keys = kRuvexHandKeys[static_cast<size_t>(state)];
    if (GwCore* start = widget->frame()->frame_child(kRuvexStartKeyName)) start->set_sensitive(keys.Start);
    if (GwCore* stop = widget->frame()->frame_child(kRuvexStopKeyName)) stop->set_sensitive(keys.Stop);
    return 1;
}

int CB_4_CheckControlState(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return IntoHandMode<RuvexHandMode>(widget, [&](RuvexHandMode& mode) { return mode.ControlTick(call, widget); });
}

// Starts the widget's timer with the watchdog period; a null widget does nothing.
int CB_StartTipWdgTimer(GwCore* widget, GwEvent*, GwUD) {
    if (widget != nullptr) widget->start_timer(kRuvexJogWatchdogMs);
    return 1;
}

// Stops a jog the window can no longer control. Once the window is hidden it sends the stop and,
// on success, ends the jog and stops this timer; while the window is visible it stops a jog whose
// button has lost the focus. A failed stop keeps the jog state, so the next tick tries again.
int RuvexHandMode::WatchdogTick(WindowCallContext& call, GwCore* widget) {
    if (widget == nullptr) return 1;
    if (call.Setup() == nullptr) return 1;
    // The send can show a box; this reference tells whether the widget still exists before its
    // timer is stopped.
    GwRef<> self(widget);
    if (!widget->frame()->is_visible()) {
        if (PosHand4_SendCommand(call, widget, kRuvexStopCommand)) {
            jogging_ = false;
            jogButton_.reset();
            if (self.get() != nullptr) widget->stop_timer();
        }
        return 1;
    }
    GwCore* button = jogButton_.get();
    if (jogging_ && button != nullptr && GwCore::focus_widget() != button) {
        if (PosHand4_SendCommand(call, widget, kRuvexStopCommand)) {
            jogging_ = false;
            jogButton_.reset();
        }
    }
    return 1;
}

int CB_TimerTipWdg(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return IntoHandMode<RuvexHandMode>(widget, [&](RuvexHandMode& mode) { return mode.WatchdogTick(call, widget); });
}
