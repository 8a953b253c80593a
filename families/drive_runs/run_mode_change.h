// Changing a drive's run mode: after the application parameter (152) was
// written, the drive takes a while to report the new mode in its run-mode
// parameter (151); the program waits for it, asking again while it reports
// another one.
#pragma once

#include <cmath>
#include <cstdint>

#include "bus/base/timeout.h"
#include "families/setup_contexts/setup_context.h"

class GwCore;

// Parameter that selects the run mode; parameter 151 confirms it.
inline constexpr int kRunModeSelectParameter = 152;
// Tries to reach a run mode, each after a wait without events, ms.
inline constexpr int kRunModeTries = 9;
inline constexpr uint32_t kRunModeSettleMs = 1000;
// The error text when the drive never reported the mode (the entry's text).
inline constexpr char kRunModeNotReachedFormat[] = "Fehler bei beim Umschalten auf Betriebsart \"%s\"";

// kWorldChanged: the device's world changed during a read or a write (which
// may let events run); nothing was written after it.
enum class RunModeReached { kYes, kNo, kWriteFailed, kWorldChanged };

// Up to kRunModeTries times: waits kRunModeSettleMs without processing
// events and reads 151 through `device` (its setup context's read rule; a
// failed read uses up the try); when it reports `mode`, kYes; else stores
// `mode` in 152 again by the store rule. A refused write shows device error
// 5 for the device over `errorParent` and gives kWriteFailed. Every access
// asks the device's world (see WindowDevice).
// `Device` is the call context's handle (WindowDevice).
template <typename Device>
RunModeReached AwaitRunMode(Device& device, int mode, GwCore* errorParent) {
    // The drive's error for a refused write.
    constexpr int kDeviceErrorMessage = 5;
    for (int attempt = 0; attempt < kRunModeTries; ++attempt) {
        BusyWait(kRunModeSettleMs);
        const auto reported = device.ReadDouble(kRunModeParameter);
        if (reported.Changed()) return RunModeReached::kWorldChanged;
        if (!reported.Ok()) continue;
        if (std::lround(reported.Value()) == mode) return RunModeReached::kYes;
        const auto stored = device.Store(kRunModeSelectParameter, mode);
        if (stored.Changed()) return RunModeReached::kWorldChanged;
        if (stored.Code() != 0) {
            static_cast<void>(device.DeviceError(kDeviceErrorMessage, errorParent));
            return RunModeReached::kWriteFailed;
        }
    }
    return RunModeReached::kNo;
}
