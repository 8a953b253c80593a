#include "paratools/print/device_link.h"

#include <utility>

#include "app/main/main_object.h"
#include "app/services/services_hooks.h"
#include "parameters/parabase/para_base.h"

ParaBase* ToolsActiveBase() {
    ServicesHooks* hooks = GetServicesHooks();
    return hooks != nullptr ? hooks->ActiveParaBase() : nullptr;
}

bool ToolsHaveOnlineDevice() {
    ServicesHooks* hooks = GetServicesHooks();
    return hooks != nullptr && hooks->HasOnlineDevice();
}

std::string ToolsDeviceLabel() {
    ProgramView* main = Program();
    return main != nullptr ? main->GetActiveDeviceLabel() : "";
}

PrintBaseRef::PrintBaseRef(const std::shared_ptr<ParaBase>& base, CallWorld world)
    : base_(base), device_(base != nullptr && base->GetBus() != nullptr), world_(std::move(world)) {}

std::shared_ptr<ParaBase> PrintBaseRef::Lock() const {
    std::shared_ptr<ParaBase> base = base_.lock();
    // Another device made active leaves the old one's base in the cache, but
    // the print's header would name the new device.
    if (base != nullptr && device_ && !world_.Unchanged()) return nullptr;
    return base;
}
