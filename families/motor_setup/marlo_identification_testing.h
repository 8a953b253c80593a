// What the tests of the Marlo identification see of the unit's state.
#pragma once

#include "devicewin/services/poll_timer.h"

struct MarloIdentState {
    bool Started = false;    // a progress other than 0 was seen since the window showed
    int AnimationTicks = 0;  // ticks of a running identification, never reset
    PollTimer ProgressTimer{100000, 2000, 1000, {}};
};

// The state as the unit has it now.
const MarloIdentState& MarloIdentStateForTesting();
