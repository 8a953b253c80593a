#include "motor/tuning/drive_ready.h"

#include <cstdint>
#include <optional>

#include "app/main/main_object.h"
#include "app/main/window_call_context.h"
#include "app/services/message_box.h"
#include "families/setup_contexts/setup_context.h"

namespace {

constexpr uint32_t kRetryWaitMs = 500;
// Bits of the status word that say the drive is running.
constexpr uint16_t kRunningBits = 0xC000;

}  // namespace

bool WaitDriveReadyForTest(GwCore* window, DeviceSetupContext* context) {
    OnOffBase* base = context->Base.get();
    // A window closed, its setup context made again, the devices uncoupled
    // or another device made active during a wait or a box end the check as
    // a refusal does, before the next read.
    WindowCallContext call(window);
    const auto ask = [&](int question) {
        const std::optional<bool> yes = call.Ask([&] { return ShowQuestionMessage(question, window); });
        return yes && *yes;
    };
    int busyRounds = 0;
    for (;;) {
        uint16_t state = 0;
        uint16_t status = 0;
        int code = base->ReadValueU16(kDriveStateParameter, &state);
        if (code == 0) code = base->ReadValueU16(kDriveStatusWordParameter, &status);
        if (ReportDeviceAccessError(code, window, base)) return false;
        if (state <= 2) {
            if (!ask(kDriveNotReadyQuestion)) return false;
            break;
        }
        if (state == 3) break;
        if (state <= 6) {
            if ((status & kRunningBits) == 0) break;
            if (!ask(kDriveRunningQuestion)) return false;
        } else if (state <= 8) {
            return false;
        } else {
            if (!call.Wait(kRetryWaitMs)) return false;
            // A drive that never leaves a busy state does not keep the caller.
            if (++busyRounds >= kBusyStateRounds) {
                ShowErrorMessage(kDriveRunTimeoutMessage, window);
                return false;
            }
            continue;
        }
        if (!call.Wait(kRetryWaitMs)) return false;
    }
    return call.Wait(kRetryWaitMs);
}
