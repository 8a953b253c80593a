// Lets the main window handle what is waiting for it once, so that it keeps
// painting while a long base operation runs.
#pragma once

#include "app/services/services_hooks.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"

// Does nothing while there is no main window or it is already gone.
inline void ProcessPendingEventsOnce() {
    GwCore* main = GetMainWindow();
    if (main != nullptr && GwRcMgr::is_valid_child(main)) main->peek_event();
}
