/*
 * Carries out one identification step in four phases, each a loop over the drive's answers. First
 * it waits for a device state that allows a step, letting any transient state end and then asking
 * again. Next it resets the drive's identification to idle, and finally it sends the command and
 * polls until the drive reports done or failed. The device state is mapped through one of two
 * tables, picked by IdentTableIsRuvex, into a Readiness, and complaints reach the user as a
 * warning they may retry. Every wait goes through IdentAccess::Wait, so a change of the run's
 * world ends the step at its next wait.
 */
#include "motor/ident/ident_step.h"

#include <string>

#include "app/services/message_box.h"
#include "app/services/message_text.h"
#include "app/services/wait.h"
#include "bus/base/basic_bus.h"
#include "motor/ident/ident_access.h"
#include "motor/ident/ident_parameters.h"
#include "parameters/parabase/on_off_base.h"
#include "platform/system/clock.h"
#include "toolkit/core/gw_cursor.h"

namespace {

// What a device state asks of the step before it may start.
enum class Readiness { kReady, kComplain, kEndTransient, kWaitTransient, kUnknown };

struct StateRule {
    Readiness what;
    int message;  // of a complaint
};

// Codes not listed map to kUnknown, which is polled until it times out. Codes 5 and 7 need the end
// write, while 10 only needs a wait.
StateRule RuvexRule(uint16_t state) {
    switch (state) {
        case 0:
            return {Readiness::kComplain, 129};
        case 1:
            return {Readiness::kComplain, 130};
        case 2:
            return {Readiness::kReady, 0};
        case 5:
        case 7:
            return {Readiness::kEndTransient, 0};
        case 10:
            return {Readiness::kWaitTransient, 0};
        case 8:
        case 9:
            return {Readiness::kComplain, 132};
        case 3:
        case 4:
        case 6:
        case 11:
            return {Readiness::kComplain, 131};
        default:
            return {Readiness::kUnknown, 0};
    }
}

// This table has no transient state, so with it phase 1 returns only ready or failed.
StateRule PescoRule(uint16_t state) {
    switch (state) {
        case 1:
            return {Readiness::kComplain, 129};
        case 2:
            return {Readiness::kComplain, 130};
        case 3:
            return {Readiness::kReady, 0};
        case 8:
            return {Readiness::kComplain, 132};
        case 4:
        case 5:
        case 6:
        case 7:
            return {Readiness::kComplain, 131};
        default:
            return {Readiness::kUnknown, 0};
    }
}

// Matches the transient codes of the first table; phase 2 waits until the state leaves these.
bool IsTransient(uint16_t state) { return state == 5 || state == 7 || state == 10; }

// A wait of the phases after the readiness check, under the wait cursor;
// false when the run's world changed meanwhile.
bool WaitWithCursor(IdentAccess& access, unsigned ms) {
    GwWaitObject cursor;
    return access.Wait(ms);
}

bool Fail(int message) {
    ShowErrorMessage(message);
    return false;
}

// Main message `message` and the common ending, as one warning. False when
// the user gives up, or the run's world changed while the box was open.
bool Complain(IdentAccess& access, int message) {
    std::string text = GetMessageString(message, kMainMessagesSection).Text();
    text += GetMessageString(kIdentNotReadyFollowMessage, kMainMessagesSection).Text();
    // Both must hold: the user asked to read the state again, and nothing changed while the box
    // was open. The caller then reads the state anew.
    return AskWarningText(text.c_str(), kReadStateAgainQuestion) && access.Unchanged();
}

enum class Phase1 { kReady, kTransient, kFailed };

// Phase 1: asks the drive until its state lets a step start.
Phase1 AwaitReadiness(IdentAccess& access) {
    const bool ruvex = IdentTableIsRuvex();
    // Restarted on every known state, so the 5000 ms limit counts only a run of consecutive
    // unknown states, about 17 tries at 300 ms per poll.
    platform::Deadline unknownFor(kIdentUnreadableStateLimitMs);
    for (;;) {
        if (!access.Unchanged()) return Phase1::kFailed;
        const uint16_t state = access.DeviceState();
        const StateRule rule = ruvex ? RuvexRule(state) : PescoRule(state);
        if (rule.what != Readiness::kUnknown) unknownFor.Restart();
        switch (rule.what) {
            case Readiness::kReady:
                return Phase1::kReady;
            case Readiness::kComplain:
                // A complaint has no time limit; the loop repeats for as long as the user chooses
                // to retry.
                if (!Complain(access, rule.message)) return Phase1::kFailed;
                break;
            case Readiness::kEndTransient:
                // A nonzero result counts as a failed write and ends the step after the access
                // error is shown.
                if (access.Base()->WriteValue(kTransientEndParameter, 1.0) != 0) {
                    access.ShowAccessError();
                    return Phase1::kFailed;
                }
                return Phase1::kTransient;
            case Readiness::kWaitTransient:
                return Phase1::kTransient;
            case Readiness::kUnknown:
                // A state that could not be read, or none the table knows:
                // asked again shortly, for a while.
                if (unknownFor.Expired()) {
                    Fail(kIdentReadyTimeoutMessage);
                    return Phase1::kFailed;
                }
                if (!access.Wait(kIdentUnreadableStatePollMs)) return Phase1::kFailed;
                break;
        }
    }
}

// Phase 2: true when the transient state ended in time.
bool AwaitTransientEnd(IdentAccess& access) {
    platform::Deadline deadline(kIdentTransientDeadlineMs);
    for (;;) {
        // The first check comes only after a full 1000 ms wait, so the 5000 ms deadline allows
        // about five checks before the timeout box.
        if (!WaitWithCursor(access, kIdentTransientPollMs)) return false;
        if (!IsTransient(access.DeviceState())) return true;
        if (deadline.Expired()) return Fail(kIdentReadyTimeoutMessage);
    }
}

// Phase 3: the drive's identification back to idle.
bool ResetIdentification(IdentAccess& access) {
    if (!WaitWithCursor(access, kIdentSettleMs)) return false;
    if (!access.Write(kIdentCommand, kIdentResetCommand)) return false;
    platform::Deadline deadline(kIdentResetDeadlineMs);
    for (;;) {
        if (!WaitWithCursor(access, kIdentResetPollMs)) return false;
        double state = 0.0;
        if (!access.Read(kIdentState, &state)) return false;
        // While not idle, the reset is written again on each 300 ms poll. The loop leaves on idle
        // or on expiry, and expiry is checked once more below to tell the two apart.
        if (state == kIdentStateIdle) break;
        if (!access.Write(kIdentCommand, kIdentResetCommand)) return false;
        if (deadline.Expired()) break;
    }
    if (deadline.Expired()) return Fail(kIdentReadyTimeoutMessage);
    return true;
}

// Phase 4: the step itself.
bool RunStep(IdentAccess& access, double command) {
    if (!WaitWithCursor(access, kIdentSettleMs)) return false;
    if (!access.Write(kIdentCommand, command)) return false;
    if (!WaitWithCursor(access, kIdentStepStartWaitMs)) return false;
    // The 65 s limit starts only after the command and its 500 ms start wait.
    platform::Deadline deadline(kIdentStepDeadlineMs);
    double state = 0.0;
    for (;;) {
        if (!WaitWithCursor(access, kIdentStepPollMs)) return false;
        if (!access.Read(kIdentState, &state)) return false;
        if (state == kIdentStateDone || state == kIdentStateFailed) break;
        // Idle here means the drive has not taken the command, so it is sent again.
        if (state == kIdentStateIdle && !access.Write(kIdentCommand, command)) return false;
        if (deadline.Expired()) return Fail(kIdentStepTimeoutMessage);
    }
    if (state == kIdentStateFailed) {
        ShowInfoMessage(kIdentStepFailedMessage);
        return false;
    }
    return WaitWithCursor(access, kIdentStepDoneWaitMs);
}

}  // namespace

bool RunIdentStep(double command, IdentAccess& access) {
    for (;;) {
        const Phase1 ready = AwaitReadiness(access);
        if (ready == Phase1::kFailed) return false;
        // After a transient state ends, the state is checked from the start, since it may now call
        // for a complaint or be unknown.
        if (ready == Phase1::kReady) break;
        if (!AwaitTransientEnd(access)) return false;
    }
    // The reset runs only once a ready state was seen, and the step only after a successful reset.
    return ResetIdentification(access) && RunStep(access, command);
}
