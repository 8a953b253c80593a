// Weak references to a setup context and to its parameter base, for what
// outlives the call that found them (a state kept between callbacks): they
// expire when the context is destroyed, and a locked one keeps the whole
// context alive. A holder also asks IsRetired() before it uses the context.
#pragma once

#include <memory>

#include "families/setup_contexts/setup_context.h"

inline std::weak_ptr<DeviceSetupContext> WeakContextRef(DeviceSetupContext& context) { return context.WeakRef(); }

inline std::weak_ptr<OnOffBase> WeakBaseRef(DeviceSetupContext& context) { return context.WeakBase(); }
