// Whether a table slot holds a parameter: a slot with number 0 or without its
// valid mark is a gap the base skips when it reads, writes or counts entries.
#pragma once

#include "bus/base/parameter_entry.h"

inline bool IsPresentEntry(const ParameterEntry& e) { return e.number != 0 && e.valid != 0; }
