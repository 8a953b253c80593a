// The parameters a window found its device lacks. A window whose read was
// answered "no such parameter" does not read that parameter of that device
// again from its polls: the read fails at once as for a parameter the base
// does not have, without a telegram, and the window shows the field as
// absent. What the user does (any callback but a timer's) still reads. The
// poll and its window are the ones the access is made for (the caller the
// base carries), not whatever callback runs when the gate is asked.
#pragma once

#include <vector>

#include "app/services/device_caller.h"
#include "parameters/parabase/para_read_gate.h"
#include "toolkit/core/gw_ref.h"

class AbsentReads : public ParaReadGate {
public:
    bool MayRead(const ParaBase& base, int number) override;
    void Lacks(const ParaBase& base, int number) override;
    // Nothing more of an access whose world changed (see AccessWorldChanged).
    bool MaySend(const ParaBase& base) override;
    // Forgets every finding (the devices were uncoupled).
    void Clear() { entries_.clear(); }
    size_t Count() const { return entries_.size(); }

private:
    // A finding of a window about a device (its bus and address, as the
    // device faults name it).
    struct Entry {
        GwRef<> Window;
        const void* Bus = nullptr;
        int Address = -1;
        int Number = 0;
    };
    // The window of the call an access is for (see DeviceCaller); null for
    // none, or once it is gone.
    static GwCore* CallingWindow(const DeviceCaller& caller);
    bool Found(const GwCore* window, const ParaBase& base, int number);

    std::vector<Entry> entries_;
};
