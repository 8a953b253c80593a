/*
 * Keeps one process-wide choice of identification parameter table and start command, set by
 * UseIdentTableOf and read by the lookups below. It starts on the Pesco table with start command
 * 0, and the reset hook puts it back so.
 */
#include "motor/ident/ident_parameters.h"

#include "platform/base/reset_hooks.h"

namespace {

struct MotorIdentState {
    // Lookups made before any family is chosen read the Pesco numbers.
    const IdentParameterTable* ActiveIdentTable = &kPescoIdentTable;
    double IdentStartCommand = 0.0;
};

MotorIdentState& State() {
    static MotorIdentState state;
    return state;
}

const platform::ResetHook kResetMotorIdentState([] { State() = MotorIdentState{}; });

}  // namespace

// clang-format off
const IdentParameterTable kPescoIdentTable = {{
    153, 154, 155, 156, 157, 158, 160, 840, 841, 842,
    843, 844, 845, 846, 847, 848, 849, 850, 852, 800,
    801, 397, 350, 815, 474, 120, 832,  42,  43,  44,
    833, 399, 818, 810, 812, 473, 817, 838, 284, 434,
    884, 885, 880, 260, 454, 409,  92, 106,
}};

const IdentParameterTable kRuvexIdentTable = {{
    153, 154, 155, 156, 157, 158, 160, 840, 851, 842,
    843, 844, 845, 846, 847, 848, 849, 850, 852, 800,
    802, 397, 350, 815, 461, 120, 832,  42,  43,  44,
    833, 399, 818, 810, 812, 460, 817, 838, 284, 434,
    884, 885, 880, 260, 454,  -1,  92, 106,
}};
// clang-format on

void UseIdentTableOf(bool ruvex) {
    State().ActiveIdentTable = ruvex ? &kRuvexIdentTable : &kPescoIdentTable;
    State().IdentStartCommand = ruvex ? kRuvexIdentStartCommand : kPescoIdentStartCommand;
}

bool IdentTableIsRuvex() { return State().ActiveIdentTable == &kRuvexIdentTable; }

double IdentStartCommand() { return State().IdentStartCommand; }

// The role must lie in 0 to 47; for example, after UseIdentTableOf(true), kIdentCommand (25) gives
// 120. A role the family lacks gives -1.
int IdentParameter(int role) { return (*State().ActiveIdentTable)[role]; }
