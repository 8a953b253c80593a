// The drive's state word as the bus reports it, read for a window callback.
#pragma once

#include <cstdint>

class WindowCallContext;

// The state of the active device, read through the bus of the call's base;
// kDeviceStateNoDevice without the application object or a bus, and once
// the call's world changed (then nothing was read).
uint16_t ReadCallDeviceState(WindowCallContext& call);
