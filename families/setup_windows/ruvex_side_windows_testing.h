// What the tests of the Ruvex side windows see of the unit's state.
#pragma once

#include <cstdint>

// The interval the CPU-load window's timer would take now.
uint32_t CpuLoadIntervalForTesting();
