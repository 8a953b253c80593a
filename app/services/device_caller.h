// Whom a device access is for: the kind of the call that makes it (an act
// of the user's, or a poll keeping a window's fields up to date) and the
// widget whose callback it is. It travels with the access: a scope carries
// it for the base while the access runs, and what decides whether a read
// goes out (the program's read gate) or whether a failure shows a box asks
// for the base's caller, not whichever callback runs innermost when it asks
// (a serial exchange that waits for a slow reply runs timers of its own
// meanwhile). The base itself knows nothing of it.
#pragma once

#include "toolkit/core/gw_ref.h"

class ParaBase;

enum class CallKind { kUserAct, kPoll };

struct DeviceCaller {
    CallKind Kind = CallKind::kUserAct;
    // The callback's widget; null once it is gone, or for a call of none.
    GwRef<> Widget;
    bool Poll() const { return Kind == CallKind::kPoll; }
};

// The world an access was made in (a call's, a gate's), asked before each
// exchange with the drive the access makes: once it changed, the access
// sends nothing more (a read or write made after a wait inside the access
// fails without reaching the bus, and shows no box). None: always unchanged.
struct AccessWorld {
    bool (*Unchanged)(const void* subject) = nullptr;
    const void* Subject = nullptr;
    bool Changed() const { return Unchanged != nullptr && !Unchanged(Subject); }
};

// Makes `caller` the one the accesses of `base` are for while the scope
// lasts, the outer one's again afterwards (an access made inside another
// one, by a timer run in its wait, has its own), and `world` the one whose
// change stops them. `caller` and the world's subject must outlive the
// scope.
class DeviceCallerScope {
public:
    DeviceCallerScope(const ParaBase& base, const DeviceCaller& caller, AccessWorld world = {});
    ~DeviceCallerScope();
    DeviceCallerScope(const DeviceCallerScope&) = delete;
    DeviceCallerScope& operator=(const DeviceCallerScope&) = delete;
};

// Whom the access running on `base` now is for: the innermost scope's
// caller; null outside an access made for a call.
const DeviceCaller* DeviceCallerOf(const ParaBase& base);
// Whether the innermost access running on `base` was made in a world that
// changed since: then it may send nothing more. False outside an access.
// Compared by address only, never reached.
bool AccessWorldChanged(const ParaBase* base);
