// Must not compile: window code keeps what its call lent it beyond the call
// or reaches the device around the call's handle (WINDOW_CALL_WALL is one
// such shape: a base from the program, a gate, the setup context or a
// look-up kept across a wait or a question and written after it, the
// setup context read from a window's slot, the program's setup context,
// Exchange's base kept past its function or used for a bus read, the base
// asked of an exchange's session, the look-up a session lends kept and
// written after a wait). The headers are those window code includes.
#include <functional>
#include <memory>

#include "app/main/app_context.h"
#include "app/main/main_object.h"
#include "app/main/program_view.h"
#include "app/main/window_call_context.h"
#include "app/services/device_gate.h"
#include "bus/base/basic_bus.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"
#include "toolkit/core/gw_core.h"

int CB_KeepsWhatTheCallLent(WindowCallContext& call) {
    WindowDevice device = call.Device();
    WINDOW_CALL_WALL;
    return 1;
}
