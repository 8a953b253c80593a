// The reader of a window's setup-context slot, for the call context (which
// hands window code the setup context as its view alone) and the tests.
// Window code does not include it: the door check refuses it there.
#pragma once

#include <memory>

#include "families/setup_contexts/setup_context.h"

// The context `window` carries: null when it carries none, once the window
// is destroyed, or once the context was destroyed. A retired context is
// still handed out (its holder asks IsRetired()).
std::shared_ptr<DeviceSetupContext> SetupContextOf(const GwCore* window);
