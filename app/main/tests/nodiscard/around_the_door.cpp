// Must not compile: the callback reaches its device around the call
// context's handle (WINDOW_CALL_AROUND is one such way: a raw setup context,
// its base, a raw base, a bus read of the setup context, a value read
// without its check, a question answered as an optional, a write or a bus
// reached through the base a look-up lends, the setup context as a shared
// owner, a transfer's code taken as a checked value).
#include "app/main/window_call_context.h"
#include "bus/base/basic_bus.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"

int CB_GoesAroundTheDoor(GwCore* widget) {
    WindowCallContext call(widget);
    WINDOW_CALL_AROUND;
    return 1;
}
