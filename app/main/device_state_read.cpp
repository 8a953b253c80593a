#include "app/main/device_state_read.h"

#include "app/main/window_call_context.h"
#include "bus/base/basic_bus.h"
#include "parameters/parabase/para_base.h"

int ReadDriveState(ParaBase& base, uint16_t* state) {
    DataBus* bus = base.GetBus();
    if (!base.IsOnline() || bus == nullptr) {
        *state = kDeviceStateNoDevice;
        return 1;
    }
    *state = bus->ReadDeviceState(base.GetAddress());
    return 0;
}

uint16_t ReadCallDeviceState(WindowCallContext& call) {
    const DeviceResult<uint16_t> state = call.Device().DeviceState();
    return state.Ok() ? *state : kDeviceStateNoDevice;
}
