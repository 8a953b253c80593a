/*
 * Backs App() with one function-local static that holds the context and the docking manager it
 * owns. The other accessors forward to the program-wide functions. A reset hook ends the docking
 * manager, so no manager outlives a reset.
 */
#include "app/main/app_context.h"

#include <utility>

#include "app/main/main_access.h"
#include "app/services/services_hooks.h"
#include "app/services/window_handler.h"
#include "platform/base/reset_hooks.h"

namespace {

struct AppContextState {
    AppContext Context;
    // The owner starts empty with a null deleter, and unique_ptr never calls the deleter while it
    // holds null.
    AppContext::DockingOwner Docking{nullptr, nullptr};
};

AppContextState& TheAppContextState() {
    static AppContextState state;
    return state;
}

platform::ResetHook AppContextResetHook([] { TheAppContextState().Docking.reset(); });

}  // namespace

AppContext& App() { return TheAppContextState().Context; }

ProgramView* AppContext::Program() const { return ::Program(); }

WindowHandler& AppContext::Windows() const { return TheWindowHandler(); }

GwCore* AppContext::GetMainWindow() const { return ::GetMainWindow(); }

DockingManager* AppContext::GetDockingManager() const { return TheAppContextState().Docking.get(); }

DockingManager* AppContext::SetDockingManager(DockingOwner manager) {
    TheAppContextState().Docking = std::move(manager);
    // The pointer is read after the move, so an empty owner yields null.
    return TheAppContextState().Docking.get();
}
