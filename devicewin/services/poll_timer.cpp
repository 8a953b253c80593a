/*
 * Derives a polling window's timer interval from the online state, the active bus's baud rate and
 * the global poll-rate factor, then restarts the widget's timer with it. Restart recomputes
 * Current before it uses it.
 */
#include "devicewin/services/poll_timer.h"

#include <algorithm>

#include "app/services/program_flags.h"
#include "app/services/services_hooks.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"

uint32_t PollTimer::ComputeInterval() {
    ServicesHooks* hooks = GetServicesHooks();
    if (hooks == nullptr || !hooks->HasOnlineDevice()) {
        Current = kOfflinePollIntervalMs;
        return Current;
    }
    uint32_t baud = hooks->ActiveBusBaudRate();
    if (baud == 0 || baud > static_cast<uint32_t>(INT32_MAX)) baud = kReferenceBaudRate;
    // The interval is inverse to the rate: a weight of 4000 at 19200 baud gives 4000 * 9600 /
    // 19200 = 2000 ms.
    Current = static_cast<uint32_t>(static_cast<double>(IntervalAt9600) * kReferenceBaudRate / baud);
    if (Current < Minimum) {
        Current = Minimum;
    } else if (Current > Maximum) {
        Current = Maximum;
    }
    const double factor = PollRateFactor > 0.0 ? PollRateFactor : 1.0;
    // The factor is applied after the clamp, so a factor of 0.5 turns the 100000 maximum into
    // 200000.
    Current = static_cast<uint32_t>(std::min(Current / factor, 4294967295.0));
    return Current;
}

void PollTimer::Restart() {
    ComputeInterval();
    if (Widget != nullptr && Widget->is_visible()) {
        Widget->start_timer(std::clamp<uint32_t>(Current, 1, kMaxTimerIntervalMs));
    }
}
