// What the tests of the debug watch see of the unit's state.
#pragma once

#include <memory>
#include <string>

#include "service/debugwatch/map_symbol_file.h"
#include "service/debugwatch/watch_types.h"

// The watch's symbols and choices, for as long as the program runs.
struct DebugWatchState {
    std::shared_ptr<MapSymbolFile> Symbols;
    std::string CurrentType = kDefaultWatchType;  // the type new rows get
    std::string SymbolDir;                        // where the MAP-file chooser starts
};

// The state as the unit has it now.
const DebugWatchState& DebugWatchStateForTesting();
// Whether a memory read of the refresh failed and is not yet reported.
bool WatchReadFailedForTesting();
