// What the tests of the Pesco hand mode see of and arrange in the unit's state.
#pragma once

#include <cstdint>

#include "devicewin/services/poll_timer.h"
#include "toolkit/core/gw_ref.h"

class GwCore;

struct PescoHandState {
    bool HandMode = false;
    bool Jogging = false;
    GwRef<> JogButton;
    double Saved280 = 0.0;
    double Saved281 = 0.0;
    double Saved260 = 0.0;
    int32_t Owner = 0;
    GwRef<> Window;  // the window whose hand mode holds the lock
    PollTimer ControlTimer{100000, 2000, 1000, {}, 0};
    PollTimer StateTimer{100000, 2000, 600, {}, 0};
    PollTimer HomingTimer{100000, 6000, 3000, {}, 0};
};

// The state as the unit has it now.
const PescoHandState& PescoHandStateForTesting();
// Hand mode as its entering leaves it: held by `owner` for `window`.
void ArrangePescoHandModeForTesting(int32_t owner, GwCore* window);
// The state as a program start leaves it.
void ResetPescoHandStateForTesting();
