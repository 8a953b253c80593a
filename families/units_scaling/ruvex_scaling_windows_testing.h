// What the tests of the Ruvex scaling windows see of and arrange in the
// unit's state.
#pragma once

#include "toolkit/core/gw_ref.h"

class GwCore;

// The NA1 caller that an NA2 check redraws.
struct RuvexNaState {
    GwRef<> Na1Caller;
};

// The state as the unit has it now.
const RuvexNaState& RuvexNaStateForTesting();
// Remembers `caller` as the NA1 caller an NA2 check redraws (null: none).
void RememberNaCallerForTesting(GwCore* caller);
