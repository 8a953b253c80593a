/*
 * Publishes a table with one control-panel callback, run in the active devices' context and ended
 * by a null pair.
 */
#include "devicewin/control_panels/control_panel_callbacks.h"

#include "app/main/window_call_dispatch.h"
#include "devicewin/control_panels/manual_control_window.h"

const GwFuncDesc* ControlPanelMainWindowCallbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"CB_CallDeviceControl", WithActiveDevicesContext<CB_CallDeviceControl>},
        {nullptr, nullptr},
    };
    return kCallbacks;
}
