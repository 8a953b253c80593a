/*
 * Ties a callback to its widget's frame, hands out the program's window list and main window, and
 * after each wait or event pump returns Unchanged().
 */
#include "app/services/window_surroundings.h"

#include "app/services/services_hooks.h"
#include "app/services/wait.h"
#include "app/services/window_handler.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_timers.h"

WindowSurroundings::WindowSurroundings(GwCore* widget) {
    window_ = widget != nullptr ? widget->frame() : nullptr;
    // Recorded once: without a frame at the start, WindowOpen() stays true whatever the reference
    // later reads.
    hadWindow_ = window_.get() != nullptr;
}

WindowHandler& WindowSurroundings::Windows() const { return TheWindowHandler(); }

GwCore* WindowSurroundings::GetMainWindow() const { return ::GetMainWindow(); }

GwCore* WindowSurroundings::Owner() const {
    GwCore* window = Window();
    return window != nullptr ? window : GetMainWindow();
}

bool WindowSurroundings::Wait(uint32_t ms) {
    WaitMilliseconds(ms);
    return Unchanged();
}

bool WindowSurroundings::PumpEvents() {
    GwProcessPendingEvents();
    return Unchanged();
}
