// What a window's callback reaches that is not a device: its window (by a
// reference that knows when the window is gone), the program's window list
// and the main window, and waits that say afterwards whether the callback's
// world is still the one it started with. Windows of the layers below the
// application object (the plot, the recorder's boxes, the window lookups)
// use it as it stands; WindowCallContext adds the device, its setup context
// and the application object, and its Unchanged() checks those as well, so
// a helper handed either one stops on every change its caller cares about.
//
//     int CB_Example(GwCore* widget, GwEvent*, GwUD) {
//         WindowSurroundings call(widget);
//         if (!call.Wait(300)) return 1;  // the window was closed meanwhile
//         call.Window()->set_title("done");
//         return 1;
//     }
#pragma once

#include <cstdint>

#include "toolkit/core/gw_ref.h"

class GwCore;
class WindowHandler;

class WindowSurroundings {
public:
    // The surroundings of a call made for `widget` (null for a call that
    // belongs to no window: the window is then never reported closed).
    explicit WindowSurroundings(GwCore* widget);
    virtual ~WindowSurroundings() = default;
    WindowSurroundings(const WindowSurroundings&) = delete;
    WindowSurroundings& operator=(const WindowSurroundings&) = delete;

    // The callback's window (the widget's frame); null once it is closed.
    GwCore* Window() const { return window_.get(); }
    const GwRef<>& WindowRef() const { return window_; }
    bool WindowOpen() const { return !hadWindow_ || window_.get() != nullptr; }

    // The program's window list and its main window (null before the main
    // window is made).
    WindowHandler& Windows() const;
    GwCore* GetMainWindow() const;
    // The callback's window, else the main window: the owner of a box or a
    // dialog the call opens.
    GwCore* Owner() const;

    // Whether what the call depends on is still there; here the window.
    virtual bool Unchanged() const { return WindowOpen(); }

    // Processes events and timers until `ms` milliseconds have passed;
    // Unchanged() afterwards.
    [[nodiscard]] bool Wait(uint32_t ms);
    // Processes the pending events once; Unchanged() afterwards.
    [[nodiscard]] bool PumpEvents();

private:
    GwRef<> window_;
    bool hadWindow_ = false;
};
