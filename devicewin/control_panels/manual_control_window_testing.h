// What the tests of the manual control window see of the unit's state.
#pragma once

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
    // Owned from the window's show to its destroy.
    DeviceControl* Panel = nullptr;
    // Set by every key tick; lets at most three slider events per tick reach
    // the drive.
    bool SliderThrottle = false;
    // Slider events counted over the program's life.
    int SliderEvents = 0;
    // The window said that the drive is still enabled (while it was up).
    bool StillEnabledTold = false;
};

// The state as the unit has it now.
const ManualControlState& ManualControlStateForTesting();
