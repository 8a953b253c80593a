// Must not compile: the callback reaches its device around the call
// context's handle (WINDOW_CALL_AROUND is one such way: a raw setup context,
// its base, a raw base, a bus read of the setup context, a value read
// without its check, a question answered as an optional).
#include "app/main/window_call_context.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"

int CB_GoesAroundTheDoor(GwCore* widget) {
    WindowCallContext call(widget);
    WINDOW_CALL_AROUND;
    return 1;
}
