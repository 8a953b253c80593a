// The parameter accesses of an identification run: by role of the table of
// the current run, through the window's base (on the device when online, in
// its table when offline), with main error 5 for the base on a failure
// unless the step ends quietly. A run lasts minutes and lets events run at
// every wait, so every access passes the gate of the run's call (see
// DeviceGate): it holds the base the run works on and asks, before and after
// each access, whether the run's world (its window, setup context and
// device) is still the one it started in: once it is not, every access fails
// without a box and nothing more is written to the drive.
#pragma once

#include <cstdint>
#include <memory>

#include "app/main/window_call_context.h"

class OnOffBase;

class IdentAccess {
public:
    // The run of a window callback: the base of the caller's setup context
    // (held for the run) and the call's world, so the run stops on exactly
    // what stops the callback.
    explicit IdentAccess(const WindowCallContext& call) : IdentAccess(call, call.World()) {}
    // The same in `world`, a world kept from the call (the restore after the
    // window closed works in the call's world without its window).
    IdentAccess(const WindowCallContext& call, const CallWorld& world);

    bool Read(int role, double* out, int element = 0);
    bool Write(int role, double value, int element = 0);
    // The same without a box.
    bool ReadQuiet(int role, double* out, int element = 0);
    bool WriteQuiet(int role, double value, int element = 0);
    // Main error 5 for the base; false. No box once the world changed.
    bool ShowAccessError();
    // The state the drive reports through the run's base (see
    // ReadDriveState); kDeviceStateNoDevice when it was not asked (a file's
    // base, no bus) and once the run's world changed.
    uint16_t DeviceState();

    // Whether the run's world is still the one it started in.
    bool Unchanged() const { return gate_.Unchanged(); }
    // Lets events run for `ms` milliseconds; Unchanged() afterwards.
    bool Wait(unsigned ms);

    // The setup context's base the run works on (its read and store rule).
    OnOffBase* Base() const;
    // The active device as the run's call had it, in the run's world: the
    // recorder the run reads and gives its settings back through.
    DeviceGate ActiveDeviceGate() const { return gate_.On(active_); }

private:
    DeviceGate gate_;
    // Its base is the active device's; its world is not the run's.
    DeviceGate active_;
};
