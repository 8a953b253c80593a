/*
 * Reads the state word for the program's active address through the call's device exchange, so
 * window code needs no bus of its own. A missing program or bus, or an exchange that fails, gives
 * kDeviceStateNoDevice.
 */
#include "app/main/device_state_read.h"

#include "app/main/main_object.h"
#include "app/main/window_call_context.h"
#include "bus/base/basic_bus.h"
#include "parameters/parabase/para_base.h"

uint16_t ReadCallDeviceState(WindowCallContext& call) {
    ProgramView* main = call.Program();
    const DeviceResult<uint16_t> state = call.Device().Exchange([&](ParaBase& base) -> uint16_t {
        DataBus* bus = base.GetBus();
        if (main == nullptr || bus == nullptr) return kDeviceStateNoDevice;
        return bus->ReadDeviceState(main->GetActiveAddress());
    });
    if (!state.Ok()) return kDeviceStateNoDevice;
    return *state;
}
