#include "app/main/window_call_context.h"

#include "app/main/app_context.h"
#include "app/main/main_object.h"
#include "app/services/device_error.h"
#include "app/services/message_box.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"
#include "parameters/values/dstring.h"
#include "toolkit/core/gw_core.h"

WindowCallContext::WindowCallContext(GwCore* widget) : WindowSurroundings(widget) {
    setup_ = SetupContextOf(Window());
    main_ = App().GetMain();
    if (main_ != nullptr) {
        activeBase_ = main_->ActiveParaBaseRef();
        activation_ = main_->GetActivationCount();
        activeAddress_ = main_->GetActiveAddress();
    }
}

WindowCallContext::WindowCallContext(GwCore* widget, ActiveDevicesSetup) : WindowCallContext(widget) {
    if (main_ != nullptr) setup_ = main_->SetupContextRef();
}

DeviceSetupContext* WindowCallContext::Setup() const { return SetupUnchanged() ? setup_.get() : nullptr; }

ParaBase* WindowCallContext::Base() const {
    if (!BaseUnchanged()) return nullptr;
    if (setup_ != nullptr) return setup_->Base.get();
    return activeBase_.get();
}

std::shared_ptr<OnOffBase> WindowCallContext::SetupBaseRef() const {
    std::shared_ptr<DeviceSetupContext> setup = SetupRef();
    if (setup == nullptr || setup->Base == nullptr) return nullptr;
    return std::shared_ptr<OnOffBase>(setup, setup->Base.get());
}

Main* WindowCallContext::GetMain() const { return App().GetMain(); }

bool WindowCallContext::SetupUnchanged() const { return setup_ == nullptr || !setup_->IsRetired(); }

bool WindowCallContext::BaseUnchanged() const {
    if (setup_ != nullptr) return SetupUnchanged();
    // Without a setup context the base is the active device's.
    return ActiveDeviceUnchanged();
}

bool WindowCallContext::ActiveDeviceUnchanged() const {
    Main* main = App().GetMain();
    if (main != main_) return false;
    if (main == nullptr) return true;
    return main->GetActivationCount() == activation_ && main->GetActiveAddress() == activeAddress_ &&
           main->ActiveParaBaseRef() == activeBase_;
}

bool WindowCallContext::Unchanged() const {
    if (!WindowOpen() || !SetupUnchanged()) return false;
    // A window on a file's copy does not depend on the device.
    if (setup_ != nullptr && setup_->Base != nullptr && !setup_->Base->IsOnline()) return true;
    return ActiveDeviceUnchanged();
}

// The device handle: the base the callback started with, while unchanged.

ParaBase* WindowDevice::LiveBase() const {
    if (!call_->Unchanged()) return nullptr;
    return active_ ? call_->ActiveBase() : call_->Base();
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
    double value = 0.0;
    int code = 0;
    if (DeviceSetupContext* setup = call_->Setup(); setup != nullptr && !active_ && element == 0) {
        code = setup->ReadDouble(number, &value);
    } else {
        code = base->IsOnline() ? base->ReadValueDouble(number, &value, element)
                                : base->GetValueDouble(number, &value, element);
    }
    if (!call_->Unchanged()) return DeviceResult<double>::ChangedWorld();
    return DeviceResult<double>(code, value);
}

DeviceResult<uint8_t> WindowDevice::ReadU8(int number, int element) {
    ParaBase* base = LiveBase();
    if (base == nullptr) return DeviceResult<uint8_t>::ChangedWorld();
    uint8_t value = 0;
    const int code =
        base->IsOnline() ? base->ReadValueU8(number, &value, element) : base->GetValueU8(number, &value, element);
    if (!call_->Unchanged()) return DeviceResult<uint8_t>::ChangedWorld();
    return DeviceResult<uint8_t>(code, value);
}

DeviceResult<int> WindowDevice::ReadString(int number, dstring& out) {
    ParaBase* base = LiveBase();
    if (base == nullptr) return DeviceResult<int>::ChangedWorld();
    const int code = base->IsOnline() ? base->ReadValueString(number, out) : base->GetValueString(number, out);
    if (!call_->Unchanged()) return DeviceResult<int>::ChangedWorld();
    return DeviceResult<int>(code, code);
}

DeviceResult<int> WindowDevice::Store(int number, double value, int element) {
    ParaBase* base = LiveBase();
    if (base == nullptr) return DeviceResult<int>::ChangedWorld();
    int code = 0;
    if (DeviceSetupContext* setup = call_->Setup(); setup != nullptr && !active_) {
        code = setup->StoreDouble(number, value, element);
    } else {
        code = base->IsOnline() ? base->WriteValueDouble(number, value, element)
                                : base->SetValueDouble(number, value, element);
    }
    if (!call_->Unchanged()) return DeviceResult<int>::ChangedWorld();
    return DeviceResult<int>(code, code);
}

DeviceResult<int> WindowDevice::StoreString(int number, const dstring& text, int element) {
    ParaBase* base = LiveBase();
    if (base == nullptr) return DeviceResult<int>::ChangedWorld();
    const int code =
        base->IsOnline() ? base->WriteValueString(number, text, element) : base->SetValueString(number, text, element);
    if (!call_->Unchanged()) return DeviceResult<int>::ChangedWorld();
    return DeviceResult<int>(code, code);
}

DeviceResult<int> WindowDevice::Write(int number, double value, int element) {
    ParaBase* base = LiveBase();
    if (base == nullptr) return DeviceResult<int>::ChangedWorld();
    const int code = base->WriteValueDouble(number, value, element);
    if (!call_->Unchanged()) return DeviceResult<int>::ChangedWorld();
    return DeviceResult<int>(code, code);
}

Answer WindowDevice::DeviceError(int number, GwCore* parent) {
    ParaBase* base = LiveBase();
    if (base == nullptr) return Answer::kChanged;
    return call_->Confirm([&] { return ShowDeviceError(number, base, parent); });
}

Answer WindowDevice::ErrorMessage(int number, GwCore* parent) {
    ParaBase* base = LiveBase();
    if (base == nullptr) return Answer::kChanged;
    return call_->Confirm([&] { return ShowErrorMessageFor(number, base, parent); });
}
