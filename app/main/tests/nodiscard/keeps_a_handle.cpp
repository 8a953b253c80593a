// Refused by the kept-pointer check: what the call context hands out is
// valid for the call that made it, and a member or a static that holds the
// context, the device handle or the setup context's view would outlive it.
#include <functional>

#include "app/main/window_call_context.h"

struct KeepsTheDevice {
    WindowDevice device_;
};

struct KeepsTheCall {
    WindowCallContext* call_ = nullptr;
};

struct KeepsTheCallByReference {
    WindowCallContext& call_;
};

static SetupView g_keptView;

// A lambda that reaches the context by reference, kept beyond the call.
int CB_KeepsTheCallInAStatic(WindowCallContext& call) {
    static std::function<int()> again;
    again = [&call] { return call.Wait(300) ? 1 : 0; };
    return 1;
}
