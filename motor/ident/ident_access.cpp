#include "motor/ident/ident_access.h"

#include "app/main/device_state_read.h"
#include "app/main/window_call_context.h"
#include "app/services/message_box.h"
#include "app/services/wait.h"
#include "bus/base/basic_bus.h"
#include "motor/ident/ident_parameters.h"
#include "parameters/parabase/on_off_base.h"

IdentAccess::IdentAccess(const WindowCallContext& call, const CallWorld& world)
    : gate_(call.SetupGateIn(world)), active_(call.ActiveDeviceGate()) {}

// The gate holds the setup context's base, an OnOffBase.
OnOffBase* IdentAccess::Base() const { return static_cast<OnOffBase*>(gate_.Held().get()); }

bool IdentAccess::ReadQuiet(int role, double* out, int element) {
    const int number = IdentParameter(role);
    int code = -1;
    // Checked again after the access: the line lets events run while it waits.
    return number != kNoIdentParameter &&
           gate_.Pass([&](ParaBase&) { code = Base()->ReadValue(number, out, element); }) && code == 0;
}

bool IdentAccess::WriteQuiet(int role, double value, int element) {
    const int number = IdentParameter(role);
    int code = -1;
    return number != kNoIdentParameter &&
           gate_.Pass([&](ParaBase&) { code = Base()->WriteValue(number, value, element); }) && code == 0;
}

bool IdentAccess::Read(int role, double* out, int element) {
    return ReadQuiet(role, out, element) || ShowAccessError();
}

bool IdentAccess::Write(int role, double value, int element) {
    return WriteQuiet(role, value, element) || ShowAccessError();
}

bool IdentAccess::ShowAccessError() {
    // A run whose window or device went away ends without a word: the
    // user made the change, and the base is no longer the one shown.
    [[maybe_unused]] const bool shown =
        gate_.Pass([](ParaBase& base) { ShowErrorMessageFor(kParaBaseErrorMessage, &base); });
    return false;
}

uint16_t IdentAccess::DeviceState() {
    uint16_t state = kDeviceStateNoDevice;
    if (!gate_.Pass([&state](ParaBase& base) { static_cast<void>(ReadDriveState(base, &state)); }))
        return kDeviceStateNoDevice;
    return state;
}

bool IdentAccess::Wait(unsigned ms) {
    WaitMilliseconds(ms);
    return Unchanged();
}
