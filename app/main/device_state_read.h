// The drive's state word as the bus reports it, read for a device handle (a
// window callback's, an identification run's): window code needs no bus.
#pragma once

#include <cstdint>

class ParaBase;
class WindowCallContext;

// The state the drive of `base` reports (DataBus::ReadDeviceState, with
// kDeviceStateReadFailed and kDeviceStateNoDevice among the answers): 0 and
// the state when the drive was asked; 1 and kDeviceStateNoDevice, without
// asking and without a box, for a base offline (a file's base) or without a
// bus. The handles' reads (WindowDevice::DeviceState) are made of it.
int ReadDriveState(ParaBase& base, uint16_t* state);

// The state of the call's device (WindowDevice::DeviceState);
// kDeviceStateNoDevice when it was not read (no device, a file's base, no
// bus) and once the call's world changed (then nothing was read).
uint16_t ReadCallDeviceState(WindowCallContext& call);
