#include "devicewin/window_frame/take_over.h"

#include "app/main/main_object.h"
#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "devicewin/services/device_control_windows.h"
#include "devicewin/widget_binding/widget_take.h"
#include "devicewin/window_frame/device_window_frame.h"
#include "families/setup_contexts/setup_context.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_cursor.h"
#include "toolkit/core/gw_timers.h"

namespace {

// An edit still being typed in is committed before the walk reads it; false
// when the window's world changed meanwhile.
bool CommitTyping(WindowCallContext& call, GwCore* widget) {
    widget->set_focus();
    return call.PumpEvents();
}

// What the walk over a window's widgets carries from step to step.
struct TakeWalk {
    WindowCallContext* call;
    GwCore* frame;
};

// One step: takes the child's value through the caller's device handle; 0
// (which stops the walk) when the take failed or the world changed during
// its store.
int TakeChildWidgetValue(GwCore* child, GwUD walkData) {
    const TakeWalk* walk = static_cast<const TakeWalk*>(walkData.pointer());
    if (child == nullptr || child->frame() != walk->frame) return 1;
    const DeviceResult<int> taken = walk->call->Device().Exchange(
        [child](DeviceSession& session) { return TakeWidgetValue(session, child, false); });
    if (taken.Changed()) return 0;
    return *taken;
}

}  // namespace

bool TakeOverFrame(WindowCallContext& call, GwCore* below, GwCore* frame) {
    if (call.Setup() == nullptr || !call.Device().Present()) return false;
    TakeWalk walk{&call, frame};
    // walk_through_children gives 0 when a step stopped it.
    if (below->walk_through_children(TakeChildWidgetValue, GwUD(static_cast<void*>(&walk))) == 0) return false;
    return call.Unchanged();
}

int CB_DvFctTakeIt(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    GwWaitObject wait;
    const SetupView context = call.Setup();
    if (context == nullptr) return 1;
    // A window closed or a device changed meanwhile takes nothing over.
    if (!CommitTyping(call, widget)) return 1;
    GwCore* window = widget->frame();
    if (!TakeOverFrame(call, window, window)) return 1;
    CB_DvFctShowStandard(call, window, event, userData);
    context->Modified = true;
    return 1;
}

int TakeItForControl(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    GwWaitObject wait;
    const SetupView context = call.Setup();
    if (context == nullptr) return 1;
    if (!CommitTyping(call, widget)) return 1;
    if (!TakeOverFrame(call, widget->frame(), widget)) return 1;
    CB_DvFctShowStandard(call, widget, event, userData);
    context->Modified = true;
    return 1;
}

int CB_DvFctOK(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    GwWaitObject wait;
    const SetupView context = call.Setup();
    if (context == nullptr) return 1;
    GwCore* window = call.Window();
    if (!TakeOverFrame(call, window, window)) return 1;
    context->Modified = true;
    window->hide();
    return 1;
}

int CB_DvFctOK_IgnoreRm(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    GwWaitObject wait;
    const SetupView context = call.Setup();
    if (context == nullptr) return 1;
    WindowDevice device = call.Device();
    if (device.IsOnline()) {
        if (ProgramView* main = call.Program()) main->IgnoreNextRunModeChange();
        if (device.Exchange([](DeviceSession& session) { CloseDeviceControlWindows(&session.LookUp()); }).Changed())
            return 1;
    }
    return CB_DvFctOK(call, widget, event, userData);
}
