// The installed application hooks and the main window pointer.
#include "app/services/services_hooks.h"

#include "platform/base/reset_hooks.h"
#include "toolkit/core/gw_ref.h"

namespace {

struct ServicesHooksState {
    ServicesHooks* Hooks = nullptr;  // not owned
    GwRef<> MainWindow;
};

// A function-local static, so the state is built on first use, whatever order the statics of other
// files are initialised in.
ServicesHooksState& TheServicesHooksState() {
    static ServicesHooksState state;
    return state;
}

// Its lambda sets the hooks back to null and empties the main window reference by assigning a
// default-built state.
platform::ResetHook ServicesHooksResetHook([] { TheServicesHooksState() = ServicesHooksState(); });

}  // namespace

void SetServicesHooks(ServicesHooks* hooks) { TheServicesHooksState().Hooks = hooks; }

// Null until SetServicesHooks installs hooks, and again after the reset.
ServicesHooks* GetServicesHooks() { return TheServicesHooksState().Hooks; }

void SetMainWindow(GwCore* window) { TheServicesHooksState().MainWindow = window; }

GwCore* GetMainWindow() { return TheServicesHooksState().MainWindow; }
