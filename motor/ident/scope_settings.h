// The recorder's settings kept around an identification run, which records
// through the recorder and changes its settings.
#pragma once

#include "app/services/device_gate.h"

// Reads trigger channel, level, mode, pre-trigger, the four channel variables
// and the time base of the active device (`device`, the run's gate on it)
// into the identification state, noting which could be read. Always true.
bool SaveScopeSettings(DeviceGate device);
// Writes back, in the same order, the settings that could be read.
bool RestoreScopeSettings(DeviceGate device);
