// Must not compile with -Werror=unused-result: the callback drops the
// answer of a wait, a question and a device access, so it would go on after
// its window was closed or its device changed.
#include "app/main/window_call_context.h"

int CB_DropsTheWait(GwCore* widget) {
    WindowCallContext call(widget);
    WINDOW_CALL_DROPPED;
    return 1;
}
