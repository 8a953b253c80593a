// The device a call reaches beyond its own length. What a callback makes to
// run on after it (the oscilloscope's recorder, an identification run, a
// test signal's recorder, a PLC transfer) reaches the drive only through
// this gate, which holds
// - the base, shared for the gate's life (a recording or a run outlives the
//   call that started it, and its base is not freed under it);
// - the call's world, as a WindowSurroundings whose Unchanged() answers for
//   it and whose window owns the boxes while it is open;
// - whom its accesses are for (the call's kind and widget), which each
//   access carries to the base.
// A gate is made from a call's world (WindowCallContext::Gate() and its
// kin; below the application object, from the WorldSurroundings it was
// handed); a gate without a world counts as changed. An access passes only
// while the world is unchanged and counts for nothing once the world
// changed during it: then nothing more reaches the drive and no failure
// shows a box.
#pragma once

#include <memory>
#include <utility>

#include "app/services/device_caller.h"
#include "app/services/window_surroundings.h"

class GwCore;
class IdentAccess;
class ParaBase;
class ParameterFreeze;
class PlcBaseRef;
class ScopeRecorder;
class WindowDevice;

class DeviceGate {
public:
    DeviceGate(std::shared_ptr<ParaBase> base, std::shared_ptr<const WindowSurroundings> world, DeviceCaller caller)
        : base_(std::move(base)), world_(std::move(world)), caller_(std::move(caller)) {}

    // Whether the call's world is still the one the gate was made in.
    bool Unchanged() const { return world_ != nullptr && world_->Unchanged(); }
    // There is a base and the world is unchanged.
    bool Present() const { return base_ != nullptr && Unchanged(); }
    // The base held, for what reads its table rather than the drive (a
    // stored value, the recorder's variable list); null without one. Lent
    // read-only: a write goes through Pass(), which asks the world first.
    std::shared_ptr<const ParaBase> BaseRef() const { return base_; }
    // The world's window while it is open; null otherwise or without one.
    GwCore* Window() const { return world_ != nullptr ? world_->Window() : nullptr; }
    const DeviceCaller& Caller() const { return caller_; }
    // The same world and caller on another base (the active device's beside
    // a setup context's, say): its accesses stop on the same changes.
    DeviceGate On(std::shared_ptr<ParaBase> base) const { return DeviceGate(std::move(base), world_, caller_); }
    // The same world and caller on the base `other` holds (a drive a panel
    // took over in an earlier call).
    DeviceGate On(const DeviceGate& other) const { return DeviceGate(other.base_, world_, caller_); }

    // Runs `access` with the base while the world is unchanged, the call's
    // caller carried by the base meanwhile: true when it ran and the world
    // is still unchanged afterwards (then what it did counts, and a failure
    // may be shown); false, without running it once the world changed.
    template <typename Fn>
    [[nodiscard]] bool Pass(Fn&& access) const {
        if (!Present()) return false;
        const DeviceCallerScope caller(*base_, caller_, Watch());
        std::forward<Fn>(access)(*base_);
        return Unchanged();
    }

private:
    // The writable base, for what keeps it for a run and asks the gate
    // itself before each access: the handle, the recorder, the PLC host's
    // reference, a run's parameter freeze and the identification run's access.
    friend class WindowDevice;
    friend class ScopeRecorder;
    friend class PlcBaseRef;
    friend class ParameterFreeze;
    friend class IdentAccess;
    const std::shared_ptr<ParaBase>& Held() const { return base_; }
    // Unchanged() as the world each exchange of an access asks first.
    AccessWorld Watch() const {
        return {[](const void* gate) { return static_cast<const DeviceGate*>(gate)->Unchanged(); }, this};
    }
    std::shared_ptr<ParaBase> base_;
    std::shared_ptr<const WindowSurroundings> world_;
    DeviceCaller caller_;
};
