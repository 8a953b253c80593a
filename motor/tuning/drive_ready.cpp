#include "motor/tuning/drive_ready.h"

#include <cstdint>
#include <optional>

#include "app/main/window_call_context.h"
#include "app/services/message_box.h"
#include "parameters/parabase/para_base.h"

namespace {

constexpr uint32_t kRetryWaitMs = 500;
// Bits of the status word that say the drive is running.
constexpr uint16_t kRunningBits = 0xC000;

}  // namespace

bool WaitDriveReadyForTest(WindowCallContext& call, GwCore* window) {
    // A window closed, its setup context made again, the devices uncoupled
    // or another device made active during a wait, a read or a box end the
    // check as a refusal does, before the next read and without a box.
    const auto ask = [&](int question) {
        return call.Question([&] { return ShowQuestionMessage(question, window); }) == Answer::kYes;
    };
    WindowDevice device = call.Device();
    int busyRounds = 0;
    for (;;) {
        uint16_t state = 0;
        uint16_t status = 0;
        const DeviceResult<int> read = device.Exchange([&](DeviceSession& session) {
            const int code = session.ReadValueU16(kDriveStateParameter, &state);
            return code == 0 ? session.ReadValueU16(kDriveStatusWordParameter, &status) : code;
        });
        if (read.Changed()) return false;
        if (!read.Ok()) {
            static_cast<void>(device.DeviceError(kParaBaseErrorMessage, window));
            return false;
        }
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

bool ReadInRun(WindowDevice& device, int number, double* out, std::optional<ActivMessage>& activity, GwCore* frame) {
    const DeviceResult<double> read = device.ReadDouble(number);
    if (read.Changed()) return false;
    if (!read.Ok()) {
        activity.reset();
        static_cast<void>(device.ErrorMessage(kParaBaseErrorMessage, frame));
        return false;
    }
    *out = *read;
    return true;
}
