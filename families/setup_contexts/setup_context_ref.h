// Weak references to a setup context and to its parameter base, for what
// outlives the call that found them (a state kept between callbacks): they
// expire when the context is destroyed. A holder also asks IsRetired()
// before it uses the context.
#pragma once

#include <memory>

#include "families/setup_contexts/setup_context.h"

inline std::weak_ptr<DeviceSetupContext> WeakContextRef(DeviceSetupContext& context) {
    return std::shared_ptr<DeviceSetupContext>(context.LifeToken().lock(), &context);
}

inline std::weak_ptr<OnOffBase> WeakBaseRef(DeviceSetupContext& context) {
    return std::shared_ptr<OnOffBase>(context.LifeToken().lock(), context.Base.get());
}
