/*
 * The setup-context form of the run-mode wait. It runs the same loop as the template, but reads
 * through the context and writes 152 straight to the base: to the drive when online, to the table
 * when offline. It asks the optional `unchanged` after each read. When `unchanged` reports a
 * change, it stops before any write.
 */
#include "families/drive_runs/run_mode_change.h"

#include <cmath>

#include "app/services/device_error.h"
#include "bus/base/timeout.h"
#include "families/setup_contexts/setup_context.h"

namespace {

constexpr int kDeviceErrorMessage = 5;

}  // namespace

RunModeReached AwaitRunMode(DeviceSetupContext& context, int mode, GwCore* errorParent,
                            const std::function<bool()>& unchanged) {
    ParaBase& base = *context.Base;
    for (int attempt = 0; attempt < kRunModeTries; ++attempt) {
        BusyWait(kRunModeSettleMs);
        double reported = 0.0;
        const int read = context.ReadDouble(kRunModeParameter, &reported);
        // An empty `unchanged` is never asked, so such a caller never gets kWorldChanged.
        if (unchanged && !unchanged()) return RunModeReached::kWorldChanged;
        if (read != 0) continue;
        // The reported value is rounded, so a reported 2.9999 counts as mode 3.
        if (std::lround(reported) == mode) return RunModeReached::kYes;
        const int result = base.IsOnline() ? base.WriteValueDouble(kRunModeSelectParameter, mode)
                                           : base.SetValueDouble(kRunModeSelectParameter, mode);
        if (result != 0) {
            ShowDeviceError(kDeviceErrorMessage, &base, errorParent);
            return RunModeReached::kWriteFailed;
        }
    }
    return RunModeReached::kNo;
}
