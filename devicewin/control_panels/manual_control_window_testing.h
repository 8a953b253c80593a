// What the tests of the manual control window see of the unit's state.
#pragma once

#include <cstdint>
#include <memory>

#include "toolkit/core/gw_ref.h"

class DeviceControl;

struct ManualControlState {
    GwRef<> Window;
    GwRef<> Start;
    GwRef<> Stop;
    GwRef<> Reverse;
    GwRef<> Halt;
    GwRef<> ErrorReset;
    GwRef<> CtrlType;
    GwRef<> RefVal;
    GwRef<> RefValSlider;
    GwRef<> ActValUnit;
    GwRef<> ActVal;
    // The actual value as a number beside the gauge, which shows nothing at
    // standstill; a window without it does without.
    GwRef<> ActValText;
    // Set by every key tick; lets at most three slider events per tick reach
    // the drive.
    bool SliderThrottle = false;
    // Slider events counted over the program's life.
    int SliderEvents = 0;
    // The window said that the drive is still enabled (while it was up).
    bool StillEnabledTold = false;
    // A start the drive has not taken yet, and when it was given (clock ms).
    bool StartPending = false;
    uint64_t StartGivenMs = 0;
};

// The state as the unit has it now.
const ManualControlState& ManualControlStateForTesting();
// The panel the open window owns; empty once it was shut down or without one.
std::shared_ptr<DeviceControl> ManualControlPanelForTesting();
