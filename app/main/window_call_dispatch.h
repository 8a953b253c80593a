// The dispatch of a window callback: the toolkit calls a plain function
// (a callback table's entry, a widget's binding, a timer); the adapter makes
// the callback's context once, at the start of the call, and hands it to the
// callback, which never makes one itself. A helper the callback calls takes
// the same context by reference, so the baseline of "unchanged" is the
// callback's start for everything the call does.
//
//     int CB_Example(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD);
//     const GwFuncDesc entries[] = {{"CB_Example", WithCallContext<CB_Example>}, ...};
//     button->set_callback(GwCB_ACTIVATE, WithCallContext<CB_Example>);
//
// WithActiveDevicesContext is the same for a command that works on the
// active device's setup context rather than its window's (see
// WindowCallContext::ActiveDevicesSetup).
#pragma once

#include "app/main/window_call_context.h"
#include "toolkit/core/gw_event.h"

// The shape of a callback that takes its context from the dispatch.
using ContextCallback = int (*)(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);

template <ContextCallback Fn>
int WithCallContext(GwCore* widget, GwEvent* event, GwUD userData) {
    WindowCallContext call(widget);
    return Fn(call, widget, event, userData);
}

template <ContextCallback Fn>
int WithActiveDevicesContext(GwCore* widget, GwEvent* event, GwUD userData) {
    WindowCallContext call(widget, WindowCallContext::ActiveDevicesSetup{});
    return Fn(call, widget, event, userData);
}
