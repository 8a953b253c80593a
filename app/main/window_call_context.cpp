/*
 * Captures, when a widget callback starts, a CallWorld of its window, setup context and active
 * device (main object, activation count, address and base), so that later checks can tell whether
 * any of them changed. WindowCallContext builds that snapshot and gives out bases, setup views and
 * DeviceGates only while the relevant part is unchanged. WindowDevice wraps reads, writes and
 * error dialogs: each finds the live base, runs under a DeviceCallerScope, then checks again and
 * returns a changed-world result if anything moved during the call. DeviceSession forwards
 * transfers to its ParaBase and passes each result code through Count.
 */
#include "app/main/window_call_context.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/main/app_context.h"
#include "app/main/device_state_read.h"
#include "app/main/main_access.h"
#include "app/services/device_error.h"
#include "app/services/message_box.h"
#include "bus/base/basic_bus.h"
#include "families/setup_contexts/setup_context.h"
#include "families/setup_contexts/setup_context_slot.h"
#include "parameters/parabase/para_base.h"
#include "parameters/values/dstring.h"
#include "toolkit/core/gw_core.h"

// The world's checks: the context's own answer from these.

bool CallWorld::SetupUnchanged() const {
    // A call that began without a setup context has none to lose; one that had a context needs it
    // still alive and not retired.
    if (!hadSetup_) return true;
    const std::shared_ptr<DeviceSetupContext> setup = setup_.lock();
    return setup != nullptr && !setup->IsRetired();
}

bool CallWorld::ActiveDeviceUnchanged() const {
    // A world that does not watch the device never reports it as changed.
    if (!watchesDevice_) return true;
    Main* main = ::GetMain();
    // A replaced main object counts as a change; when there is still no main object, nothing else
    // is compared.
    if (main != main_) return false;
    if (main == nullptr) return true;
    // A new activation counts as a change even when the same address became active again.
    if (main->GetActivationCount() != activation_ || main->GetActiveAddress() != activeAddress_) return false;
    // A base freed since is changed, even when none is active now.
    const std::shared_ptr<ParaBase> base = activeBase_.lock();
    if (hadActiveBase_ && base == nullptr) return false;
    // The current active base must be the very object that was captured; both null passes when no
    // base was active then or now.
    return main->ActiveParaBaseRef() == base;
}

// The window must still be open on top of every other check.
bool CallWorld::Unchanged() const { return WindowOpen() && UnchangedBesidesWindow(); }

bool CallWorld::UnchangedBesidesWindow() const {
    if (!SetupUnchanged()) return false;
    // A window on a file's copy does not depend on the device.
    if (const std::shared_ptr<DeviceSetupContext> setup = Setup();
        setup != nullptr && setup->Base != nullptr && !setup->Base->IsOnline()) {
        return true;
    }
    return ActiveDeviceUnchanged();
}

// A copy whose window reference is cleared and marked as never present; the setup and device
// fields are kept.
CallWorld CallWorld::WithoutWindow() const {
    CallWorld world = *this;
    world.window_.reset();
    world.hadWindow_ = false;
    return world;
}

// Returns nullptr instead of a retired context, so callers test only one condition.
std::shared_ptr<DeviceSetupContext> CallWorld::Setup() const {
    std::shared_ptr<DeviceSetupContext> setup = setup_.lock();
    return setup != nullptr && !setup->IsRetired() ? setup : nullptr;
}

// Everything is captured at construction, so the checks compare against the moment the callback
// began; without a main object, the device fields keep their defaults.
WindowCallContext::WindowCallContext(GwCore* widget) : WindowSurroundings(widget), caller_(RunningCaller()) {
    setup_ = SetupContextOf(Window());
    main_ = ::GetMain();
    world_.window_ = WindowRef();
    world_.hadWindow_ = Window() != nullptr;
    world_.setup_ = setup_;
    world_.hadSetup_ = setup_ != nullptr;
    world_.watchesDevice_ = true;
    world_.main_ = main_;
    if (main_ != nullptr) {
        activeBase_ = main_->ActiveParaBaseRef();
        world_.activeBase_ = activeBase_;
        world_.hadActiveBase_ = activeBase_ != nullptr;
        world_.activation_ = main_->GetActivationCount();
        world_.activeAddress_ = main_->GetActiveAddress();
    }
}

// After delegating, the setup context is swapped for main's and the world's setup fields are set
// again, so the checks follow the swapped context.
WindowCallContext::WindowCallContext(GwCore* widget, ActiveDevicesSetup) : WindowCallContext(widget) {
    if (main_ != nullptr) setup_ = main_->SetupContextRef();
    world_.setup_ = setup_;
    world_.hadSetup_ = setup_ != nullptr;
}

// Prints the cause and aborts. The temporary string built for a failed code lives until the end of
// the full expression, so its c_str stays valid during fprintf.
[[noreturn]] void DeviceResultWithoutValue(bool changed, int code) {
    std::fprintf(
        stderr,
        "DeviceResult: the value of a %s was read\n",
        changed ? "result whose world changed" : ("failed access (code " + std::to_string(code) + ")").c_str());
    std::abort();
}

// Holds the context as a raw pointer; it does not keep the context alive.
SetupView::SetupView(DeviceSetupContext* context) : context_(context), layout_(context) {}

void SetupView::GetValueText(dstring& out, int number, int32_t value) const {
    context_->GetValueText(out, number, value);
}

FirmwareTexts* SetupView::Texts() const { return context_->Texts(); }

void SetupView::AttachTo(GwCore* window) const { AttachSetupContext(window, context_); }

// A raw pointer only while the captured setup context is alive and not retired.
DeviceSetupContext* WindowCallContext::SetupContext() const { return SetupUnchanged() ? setup_.get() : nullptr; }

SetupView WindowCallContext::Setup() const {
    DeviceSetupContext* setup = SetupContext();
    return setup != nullptr ? SetupView(setup) : SetupView();
}

// A captured setup context's base takes precedence over the active device's.
ParaBase* WindowCallContext::Base() const {
    if (!BaseUnchanged()) return nullptr;
    if (setup_ != nullptr) return setup_->Base.get();
    return activeBase_.get();
}

DeviceGate WindowCallContext::SetupGateIn(const CallWorld& world) const {
    std::shared_ptr<DeviceSetupContext> setup = SetupRef();
    std::shared_ptr<ParaBase> base;
    // The aliasing constructor shares ownership with the setup context while pointing at its base,
    // so the base stays reachable as long as the gate holds it.
    if (setup != nullptr && setup->Base != nullptr) base = std::shared_ptr<ParaBase>(setup, setup->Base.get());
    return GateIn(world).On(std::move(base));
}

bool WindowCallContext::ActiveDeviceOnBusOf(const ParaBase& other) const {
    const ParaBase* active = ActiveBase();
    // Same bus means the same bus object, compared by pointer.
    return active != nullptr && active->GetBus() == other.GetBus();
}

ProgramView* WindowCallContext::Program() const { return ::Program(); }

DeviceGate WindowCallContext::GateIn(const CallWorld& world) const {
    std::shared_ptr<ParaBase> base;
    // With a setup context, the gate gets its base only while that context is usable; without one,
    // it gets the active base only while the device is unchanged; otherwise the gate holds no
    // base.
    if (setup_ != nullptr) {
        if (Setup() != nullptr && setup_->Base != nullptr) base = std::shared_ptr<ParaBase>(setup_, setup_->Base.get());
    } else if (ActiveDeviceUnchanged()) {
        base = activeBase_;
    }
    // Boxes stand over the call's window while it is open, also in a world
    // that leaves the window out.
    return DeviceGate(std::move(base), std::make_shared<WorldSurroundings>(Window(), world), caller_);
}

DeviceGate WindowCallContext::ActiveDeviceGateIn(const CallWorld& world) const {
    // Ignores any setup context and holds the active base only while the device is unchanged.
    return DeviceGate(
        ActiveDeviceUnchanged() ? activeBase_ : nullptr, std::make_shared<WorldSurroundings>(Window(), world), caller_);
}

bool WindowCallContext::SetupUnchanged() const { return world_.SetupUnchanged(); }

bool WindowCallContext::BaseUnchanged() const {
    // With a setup context, only that context's state matters.
    if (setup_ != nullptr) return SetupUnchanged();
    // Without a setup context the base is the active device's.
    return ActiveDeviceUnchanged();
}

bool WindowCallContext::ActiveDeviceUnchanged() const { return world_.ActiveDeviceUnchanged(); }

bool WindowCallContext::Unchanged() const { return world_.Unchanged(); }

// The device handle: the base the callback started with, while unchanged.

WindowDevice::WindowDevice(const WindowCallContext& call, const CallWorld& other)
    : call_(&call), forOther_(true), otherSetup_(other.Setup()), other_(other) {}

WindowDevice::WindowDevice(const WindowCallContext& call, const DeviceGate& gate)
    : call_(&call), active_(true), gate_(std::make_shared<const DeviceGate>(gate)) {}

// There are three modes: beyond the window, only the world apart from the window counts; with a
// gate, both the call and the gate must be unchanged; otherwise the call, plus the other world for
// a handle on another window.
bool WindowDevice::Live() const {
    if (beyondWindow_) return call_->World().UnchangedBesidesWindow();
    if (gate_ != nullptr) return call_->Unchanged() && gate_->Unchanged();
    return call_->Unchanged() && (!forOther_ || other_.Unchanged());
}

ParaBase* WindowDevice::LiveBase() const {
    if (!Live()) return nullptr;
    if (gate_ != nullptr) return gate_->Held().get();
    // A handle on another window's setup context reaches only that one.
    if (forOther_) return otherSetup_ != nullptr ? otherSetup_->Base.get() : nullptr;
    // An active-device handle ignores the window's setup context.
    return active_ ? call_->ActiveBase() : call_->Base();
}

DeviceSetupContext* WindowDevice::LiveSetup() const {
    // Gate and active-device handles never route through a setup context.
    if (gate_ != nullptr) return nullptr;
    if (forOther_) return otherSetup_.get();
    return active_ ? nullptr : call_->SetupContext();
}

bool WindowDevice::Present() const { return LiveBase() != nullptr; }

bool WindowDevice::IsOnline() const {
    ParaBase* base = LiveBase();
    return base != nullptr && base->IsOnline();
}

int WindowDevice::Kind() const {
    ParaBase* base = LiveBase();
    return base != nullptr ? base->GetDeviceKind() : -1;
}

DeviceResult<double> WindowDevice::ReadDouble(int number, int element) {
    ParaBase* base = LiveBase();
    if (base == nullptr) return DeviceResult<double>::ChangedWorld();
    const DeviceCallerScope caller(*base, call_->Caller(), Watch());
    double value = 0.0;
    int code = 0;
    // Only element 0 goes through the setup context; other elements read the base directly, from
    // the device when it is online and from the table otherwise.
    if (DeviceSetupContext* setup = LiveSetup(); setup != nullptr && element == 0) {
        code = setup->ReadDouble(number, &value);
    } else {
        code = base->IsOnline() ? base->ReadValueDouble(number, &value, element)
                                : base->GetValueDouble(number, &value, element);
    }
    // Live is checked again after the read; if anything changed meanwhile, the code and value are
    // dropped and a changed-world result is returned.
    if (!Live()) return DeviceResult<double>::ChangedWorld();
    return DeviceResult<double>(code, value);
}

DeviceResult<uint8_t> WindowDevice::ReadU8(int number, int element) {
    ParaBase* base = LiveBase();
    if (base == nullptr) return DeviceResult<uint8_t>::ChangedWorld();
    const DeviceCallerScope caller(*base, call_->Caller(), Watch());
    uint8_t value = 0;
    // Never routes through the setup context, even when one is live.
    const int code =
        base->IsOnline() ? base->ReadValueU8(number, &value, element) : base->GetValueU8(number, &value, element);
    if (!Live()) return DeviceResult<uint8_t>::ChangedWorld();
    return DeviceResult<uint8_t>(code, value);
}

DeviceResult<int> WindowDevice::ReadString(int number, dstring& out) {
    ParaBase* base = LiveBase();
    if (base == nullptr) return DeviceResult<int>::ChangedWorld();
    const DeviceCallerScope caller(*base, call_->Caller(), Watch());
    const int code = base->IsOnline() ? base->ReadValueString(number, out) : base->GetValueString(number, out);
    if (!Live()) return DeviceResult<int>::ChangedWorld();
    // The result's value is the code itself.
    return DeviceResult<int>(code, code);
}

DeviceResult<int> WindowDevice::Store(int number, double value, int element) {
    ParaBase* base = LiveBase();
    if (base == nullptr) return DeviceResult<int>::ChangedWorld();
    const DeviceCallerScope caller(*base, call_->Caller(), Watch());
    int code = 0;
    // Unlike ReadDouble, every element goes through a live setup context.
    if (DeviceSetupContext* setup = LiveSetup(); setup != nullptr) {
        code = setup->StoreDouble(number, value, element);
    } else {
        code = base->IsOnline() ? base->WriteValueDouble(number, value, element)
                                : base->SetValueDouble(number, value, element);
    }
    if (!Live()) return DeviceResult<int>::ChangedWorld();
    return DeviceResult<int>(code, code);
}

DeviceResult<int> WindowDevice::StoreString(int number, const dstring& text, int element) {
    ParaBase* base = LiveBase();
    if (base == nullptr) return DeviceResult<int>::ChangedWorld();
    const DeviceCallerScope caller(*base, call_->Caller(), Watch());
    const int code =
        base->IsOnline() ? base->WriteValueString(number, text, element) : base->SetValueString(number, text, element);
    if (!Live()) return DeviceResult<int>::ChangedWorld();
    return DeviceResult<int>(code, code);
}

DeviceResult<int> WindowDevice::Write(int number, double value, int element) {
    ParaBase* base = LiveBase();
    if (base == nullptr) return DeviceResult<int>::ChangedWorld();
    const DeviceCallerScope caller(*base, call_->Caller(), Watch());
    // Always writes to the device, even when the base is offline.
    const int code = base->WriteValueDouble(number, value, element);
    if (!Live()) return DeviceResult<int>::ChangedWorld();
    return DeviceResult<int>(code, code);
}

DeviceResult<bool> WindowDevice::SetupRead(bool (*read)(DeviceSetupContext&)) {
    ParaBase* base = LiveBase();
    if (base == nullptr) return DeviceResult<bool>::ChangedWorld();
    DeviceSetupContext* setup = LiveSetup();
    // Code -1 with false when there is no setup context; this is distinct from a changed world.
    if (setup == nullptr) return DeviceResult<bool>(-1, false);
    const DeviceCallerScope caller(*base, call_->Caller(), Watch());
    const bool bit = read(*setup);
    if (!Live()) return DeviceResult<bool>::ChangedWorld();
    return DeviceResult<bool>(0, bit);
}

DeviceResult<bool> WindowDevice::StatusWordBit() {
    return SetupRead([](DeviceSetupContext& setup) { return setup.CheckStatusWordBit(); });
}

DeviceResult<bool> WindowDevice::StatusWordBitAlt() {
    return SetupRead([](DeviceSetupContext& setup) { return setup.CheckStatusWordBitAlt(); });
}

DeviceResult<bool> WindowDevice::ModeSelection() {
    return SetupRead([](DeviceSetupContext& setup) { return setup.CheckModeSelection(); });
}

DeviceResult<bool> WindowDevice::ModeSelectionAlt() {
    return SetupRead([](DeviceSetupContext& setup) { return setup.CheckModeSelectionAlt(); });
}

DeviceResult<bool> WindowDevice::ReloadTexts() {
    return SetupRead([](DeviceSetupContext& setup) {
        setup.ReloadFirmwareTexts();
        // Always reports true once the texts are reloaded.
        return true;
    });
}

DeviceResult<uint16_t> WindowDevice::DeviceState() {
    ParaBase* base = LiveBase();
    if (base == nullptr) return DeviceResult<uint16_t>::ChangedWorld();
    const DeviceCallerScope caller(*base, call_->Caller(), Watch());
    // Stays the no-device state when ReadDriveState leaves it unset.
    uint16_t state = kDeviceStateNoDevice;
    const int code = ReadDriveState(*base, &state);
    if (!Live()) return DeviceResult<uint16_t>::ChangedWorld();
    return DeviceResult<uint16_t>(code, state);
}

DeviceResult<uint16_t> WindowDevice::LastBusError() {
    // Opens no caller scope and does not check again afterwards; without a bus, the error is 0.
    ParaBase* base = LiveBase();
    if (base == nullptr) return DeviceResult<uint16_t>::ChangedWorld();
    const DataBus* bus = base->GetBus();
    return DeviceResult<uint16_t>(0, bus != nullptr ? bus->GetLastError() : 0);
}

Answer WindowDevice::DeviceError(int number, GwCore* parent) {
    ParaBase* base = LiveBase();
    if (base == nullptr) return Answer::kChanged;
    const DeviceCallerScope caller(*base, call_->Caller(), Watch());
    // true from the dialog gives kYes and false gives kCancel, but a world that changed while the
    // dialog was open gives kChanged.
    const bool go = ShowDeviceError(number, base, parent);
    if (!Live()) return Answer::kChanged;
    return go ? Answer::kYes : Answer::kCancel;
}

Answer WindowDevice::ErrorMessage(int number, GwCore* parent) {
    ParaBase* base = LiveBase();
    if (base == nullptr) return Answer::kChanged;
    const DeviceCallerScope caller(*base, call_->Caller(), Watch());
    const bool go = ShowErrorMessageFor(number, base, parent);
    if (!Live()) return Answer::kChanged;
    return go ? Answer::kYes : Answer::kCancel;
}

// The session an exchange lends: each transfer counts its code.

int DeviceSession::ReadValueDouble(int number, double* out, int element) {
    // The base's code passes through Count, and what Count returns is the result.
    return Count(base_.ReadValueDouble(number, out, element));
}

int DeviceSession::ReadValueFloat(int number, float* out, int element) {
    return Count(base_.ReadValueFloat(number, out, element));
}

int DeviceSession::ReadValueU8(int number, uint8_t* out, int element) {
    return Count(base_.ReadValueU8(number, out, element));
}

int DeviceSession::ReadValueU16(int number, uint16_t* out, int element) {
    return Count(base_.ReadValueU16(number, out, element));
}

int DeviceSession::ReadValueU32(int number, uint32_t* out, int element) {
    return Count(base_.ReadValueU32(number, out, element));
}

int DeviceSession::ReadValueString(int number, dstring& out, int element) {
    return Count(base_.ReadValueString(number, out, element));
}

int DeviceSession::WriteValueDouble(int number, double value, int element) {
    return Count(base_.WriteValueDouble(number, value, element));
}

int DeviceSession::WriteValueU8(int number, uint8_t value, int element) {
    return Count(base_.WriteValueU8(number, value, element));
}

int DeviceSession::WriteValueU16(int number, uint16_t value, int element) {
    return Count(base_.WriteValueU16(number, value, element));
}

int DeviceSession::WriteValueU32(int number, uint32_t value, int element) {
    return Count(base_.WriteValueU32(number, value, element));
}

int DeviceSession::WriteValueString(int number, const dstring& text, int element) {
    return Count(base_.WriteValueString(number, text, element));
}

int DeviceSession::ReadRawValue(int number, int32_t* out, int element) {
    return Count(base_.ReadRawValue(number, out, element));
}

int DeviceSession::ReadBusParameter(int number) {
    // Reads every element, from 0 up to the parameter's value count.
    return Count(base_.ReadBusParameter(number, 0, base_.GetValueCount(number)));
}

int DeviceSession::WriteBusParameter(int number, int first, int count) {
    return Count(base_.WriteBusParameter(number, first, count));
}

int DeviceSession::ReadBusData(bool selectedOnly) { return Count(base_.ReadBusData(selectedOnly)); }

int DeviceSession::WriteBusData(const ParaBase& source, DataSetSource from) {
    return Count(base_.WriteBusData(source, from));
}

int DeviceSession::WriteFileBase() { return Count(base_.WriteFileBase()); }

// Comes from the helpers and is not counted.
const char* DeviceSession::BitText(int number, int bit, int extra) { return helpers_.BitText(number, bit, extra); }

int DeviceSession::SetValueDouble(int number, double value, int element) {
    return Count(base_.SetValueDouble(number, value, element));
}

int DeviceSession::SetDefaultValue(int number) { return Count(base_.SetDefaultValue(number)); }

// Only changes a path, so there is no code to count.
void DeviceSession::SetPath(int which, const char* path) { base_.SetPath(which, path); }

void DeviceSession::InitFile(const char* path) { base_.InitFile(path); }

int DeviceSession::CopyListedFromFile(const char* path, bool markBOnly) {
    return Count(base_.CopyListedFromFile(path, markBOnly));
}

int DeviceSession::WriteListedToDevice(bool markBOnly) { return Count(base_.WriteListedToDevice(markBOnly)); }

int DeviceSession::ReadOrGetDouble(int number, double* out, int element) {
    // Online reads from the device, offline from the table, and either code is counted.
    return Count(base_.IsOnline() ? base_.ReadValueDouble(number, out, element)
                                  : base_.GetValueDouble(number, out, element));
}

int DeviceSession::StoreDouble(int number, double value, int element) {
    // Online writes to the device, offline sets the table value.
    return Count(base_.IsOnline() ? base_.WriteValueDouble(number, value, element)
                                  : base_.SetValueDouble(number, value, element));
}

bool DeviceSession::IsOnline() const { return base_.IsOnline(); }

void DeviceSession::MarkNothingWritten() {
    // Sets the base's write flags directly, without a transfer or a count.
    base_.NothingWritten = 1;
    base_.WriteStoppedAt = 0;
}
