/*
 * Stops polled reads of parameters that a window already learned its device lacks, by keeping
 * findings as window, bus, address and parameter number. MayRead looks at the findings only for
 * poll calls, and first notes which device the poll reads. Lacks adds a finding for the calling
 * window. Found drops the findings of closed windows before it matches.
 */
#include "app/main/absent_reads.h"

#include <algorithm>

#include "app/services/device_error.h"
#include "parameters/parabase/para_base.h"
#include "toolkit/core/gw_core.h"

GwCore* AbsentReads::CallingWindow(const DeviceCaller& caller) {
    GwCore* widget = caller.Widget.get();
    return widget != nullptr ? widget->frame() : nullptr;
}

bool AbsentReads::Found(const GwCore* window, const ParaBase& base, int number) {
    // A closed window's findings go with it.
    std::erase_if(entries_, [](const Entry& e) { return e.Window == nullptr; });
    const void* bus = base.GetBus();
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        // All four must match, so a finding of one window never stops another window's reads of
        // the same parameter.
        return e.Window.get() == window && e.Bus == bus && e.Address == base.GetAddress() && e.Number == number;
    });
}

bool AbsentReads::MayRead(const ParaBase& base, int number) {
    const DeviceCaller caller = CallerOf(&base);
    // Anything but a poll, such as a user's act, may always read.
    if (!caller.Poll()) return true;
    // Which device each poll reads, for the fields a silent device greys.
    NotePollReads(caller, base.GetBus(), base.GetAddress());
    const GwCore* window = CallingWindow(caller);
    // With no calling window no finding can apply, so the read goes ahead.
    return window == nullptr || !Found(window, base, number);
}

bool AbsentReads::MaySend(const ParaBase& base) { return !AccessWorldChanged(&base); }

void AbsentReads::Lacks(const ParaBase& base, int number) {
    GwCore* window = CallingWindow(CallerOf(&base));
    // Skipping an existing finding keeps one entry per window and parameter, however often the
    // device answers "no such parameter".
    if (window == nullptr || Found(window, base, number)) return;
    entries_.push_back({GwRef<>(window), base.GetBus(), base.GetAddress(), number});
}
