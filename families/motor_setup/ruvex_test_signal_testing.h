// What the tests of the Ruvex test signal see of and arrange in the unit's
// state.
#pragma once

// The motor current the amplitude proposal read last.
double MotorCurrentForTesting();
// Forgets it, as a program start does.
void ForgetMotorCurrentForTesting();
