// What a window's callback works with, reached through one object made at the
// start of the call: its window, the device's parameter base, the setup
// context its window carries, the application object, the window list and the
// main window. Events run during a wait (a timed wait, a pump, a box, a serial
// exchange that lets the user interface breathe), and meanwhile the user may
// close the window, open the family's setup window again (which retires its
// setup context), uncouple the devices or make another device active. Each
// wait says afterwards whether the callback's world is still the one it
// started with; a callback that finds it changed stops without touching what
// it held. The context holds the setup context and the base for the length
// of the call, so what a callback holds is never freed under it, and it
// hands out neither once they changed. The window, the window list, the
// main window and the waits come from WindowSurroundings, the part the
// windows below the application object use alone.
//
//     int CB_Example(GwCore* widget, GwEvent*, GwUD) {
//         WindowCallContext call(widget);
//         if (call.Base() == nullptr) return 1;
//         call.Base()->WriteValueDouble(550, 1.0, 0);
//         if (!call.Wait(300)) return 1;  // closed, replaced or uncoupled
//         call.Window()->set_title("done");
//         return 1;
//     }
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "app/services/window_surroundings.h"

class DeviceSetupContext;
class GwCore;
class Main;
class ParaBase;

class WindowCallContext : public WindowSurroundings {
public:
    // The world of a callback of `widget`: the widget's window (its frame),
    // the setup context that window carries (none for a window without one),
    // the base (the setup context's, else the active device's) and the
    // active device as they are now.
    explicit WindowCallContext(GwCore* widget);
    // The same for a command that works on the active device's setup
    // context rather than its window's (a command of the main window): the
    // setup context is the one the program made for the active device.
    struct ActiveDevicesSetup {};
    WindowCallContext(GwCore* widget, ActiveDevicesSetup);
    WindowCallContext(const WindowCallContext&) = delete;
    WindowCallContext& operator=(const WindowCallContext&) = delete;

    // The window's setup context; null when it has none or once its owner
    // retired it.
    DeviceSetupContext* Setup() const;
    // The same as a shared owner, for what lives on after the call (a
    // recorder on the context's base); empty when Setup() is null.
    std::shared_ptr<DeviceSetupContext> SetupRef() const { return Setup() != nullptr ? setup_ : nullptr; }
    // The device's parameter base: the setup context's when the window has
    // one, else the active device's. Null when there is none, or once it is
    // no longer the one the callback started with.
    ParaBase* Base() const;
    // The active device's parameter base as it was when the context was
    // made; null once another one is active or none is.
    ParaBase* ActiveBase() const { return ActiveDeviceUnchanged() ? activeBase_.get() : nullptr; }
    // The application object (null where the program has not made it).
    Main* GetMain() const;

    // Whether the window, the setup context, the base and the active device
    // are all still what they were when the context was made.
    bool Unchanged() const override;
    bool SetupUnchanged() const;
    bool BaseUnchanged() const;
    bool ActiveDeviceUnchanged() const;

    // The waits (Wait() and PumpEvents() as well) run the events that come
    // meanwhile and return Unchanged() afterwards.
    // Shows a box (a call of the message box functions); its answer, or none
    // when the world changed while it was open.
    template <typename Box>
    std::optional<bool> Ask(Box&& box) {
        const bool answer = std::forward<Box>(box)();
        if (!Unchanged()) return std::nullopt;
        return answer;
    }
    // A device access (which may let the user interface process events while
    // it waits for the drive): its result, or none when the world changed.
    template <typename Access>
    std::optional<std::invoke_result_t<Access>> Transfer(Access&& access) {
        auto result = std::forward<Access>(access)();
        if (!Unchanged()) return std::nullopt;
        return result;
    }

private:
    std::shared_ptr<DeviceSetupContext> setup_;
    std::shared_ptr<ParaBase> activeBase_;
    Main* main_ = nullptr;
    int activation_ = 0;
    int activeAddress_ = -1;
};
