#include "app/main/window_call_context.h"

#include "app/main/app_context.h"
#include "app/main/main_object.h"
#include "families/setup_contexts/setup_context.h"
#include "families/setup_contexts/setup_context_registry.h"
#include "toolkit/core/gw_core.h"

namespace {

// The setup context a device window carries in its user data; none for a
// window whose user data points at something else (a panel, a base).
DeviceSetupContext* ContextOfWindow(const GwCore* window) {
    if (window == nullptr || !window->user_data().is_pointer()) return nullptr;
    if (!IsLiveSetupContext(window->user_data().pointer())) return nullptr;
    return window->user_data().pointer_as<DeviceSetupContext>();
}

}  // namespace

WindowCallContext::WindowCallContext(GwCore* widget) : WindowSurroundings(widget) {
    if (DeviceSetupContext* context = ContextOfWindow(Window())) {
        // A context no owner shares (a test's own) gives no hold: the window
        // is then treated as having none rather than holding it unguarded.
        setup_ = context->weak_from_this().lock();
    }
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
