// What the tests of the Ruvex hand mode see of and arrange in the unit's state.
#pragma once

#include "devicewin/services/poll_timer.h"
#include "toolkit/core/gw_ref.h"

struct RuvexHandState {
    bool HandMode = false;
    bool Jogging = false;
    GwRef<> JogButton;
    double Saved280 = 0.0;
    double Saved260 = 0.0;
    double Saved771 = 0.0;
    int LastDriveState = 0;
    PollTimer ControlTimer{100000, 1000, 500, {}, 0};
};

// A copy of the state as the unit has it now.
RuvexHandState RuvexHandStateForTesting();
// Forgets the drive state seen last, as entering hand mode does.
void ForgetRuvexDriveStateForTesting();
