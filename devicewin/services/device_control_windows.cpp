/*
 * Collects the windows in the window handler's list whose name is "DeviceControl" or contains
 * "_AOC_", both to report whether any is open and to close them.
 */
#include "devicewin/services/device_control_windows.h"

#include <string>
#include <vector>

#include "app/services/window_handler.h"
#include "toolkit/core/gw_core.h"

namespace {

std::vector<GwCore*> ListedControlWindows() {
    std::vector<GwCore*> found;
    WindowHandler& handler = TheWindowHandler();
    for (GwCore* w = handler.First(); w != nullptr; w = handler.Next()) {
        const std::string& name = w->name();
        if (name == kDeviceControlWindow || name.find(kDeviceControlNamePart) != std::string::npos) {
            found.push_back(w);
        }
    }
    return found;
}

}  // namespace

bool IsDeviceControlOpen(const ParaBase*) { return !ListedControlWindows().empty(); }

void CloseDeviceControlWindows(const ParaBase*) {
    // The list is gathered before any close, so no window is closed while the handler's First/Next
    // walk is running.
    for (GwCore* window : ListedControlWindows()) TheWindowHandler().Close(window);
}
