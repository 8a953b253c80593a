/*
 * Supplies the toolkit with two tables that map the callback names used in window resources to
 * functions: one for the main window and its device menus, one for the network list and general
 * windows. Each table ends with an all-null entry. Both tables are function-local statics, so the
 * returned pointers stay valid for the whole run. CB_SioMonitor appears in both tables, and
 * CB_StoreToOtherDevice is reached through WithCallContext rather than directly.
 */
#include "app/mainwindow/main_window_callbacks.h"

#include "app/main/window_call_dispatch.h"
#include "app/mainwindow/device_menus.h"
#include "app/mainwindow/main_window.h"
#include "app/mainwindow/net_list.h"
#include "app/mainwindow/signature_watch.h"

const GwFuncDesc* MainWindowCallbacks() {
    // The final {nullptr, nullptr} entry marks the end of the table; the toolkit receives only the
    // pointer, not a count.
    static const GwFuncDesc kCallbacks[] = {
        {"MainWindow_create", MainWindow_create},
        {"MainWindow_resize", MainWindow_resize},
        {"StateLine_resize", StateLine_resize},
        {"MainWindow_show", MainWindow_show},
        {"CB_SearchDevice", CB_SearchDevice},
        {"CB_ScanNetwork", CB_ScanNetwork},
        {"CB_SetActiveDevice", CB_SetActiveDevice},
        {"CB_KillAllDevices", CB_KillAllDevices},
        {"CB_LoadFromOtherDevice", CB_LoadFromOtherDevice},
        {"CB_StoreToOtherDevice", WithCallContext<CB_StoreToOtherDevice>},
        {"CB_ChooseDevice", CB_ChooseDevice},
        {"CB_KillDevice", CB_KillDevice},
        {"CB_CheckDeviceSignature", CB_CheckDeviceSignature},
        {"CB_SioMonitor", CB_SioMonitor},
        {nullptr, nullptr},
    };
    return kCallbacks;
}

const GwFuncDesc* MainWindowGeneralCallbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"NetList_show", NetList_show},
        {"CB_UpdateDeviceState", CB_UpdateDeviceState},
        {"DeviceList_Default", DeviceList_Default},
        {"CB_SetAliasName", CB_SetAliasName},
        {"CB_CloseNetList", CB_CloseNetList},
        {"CB_Netlist_Key", CB_Netlist_Key},
        {"CB_SioMonitor", CB_SioMonitor},
        {"CB_CreateTextViewer", CB_CreateTextViewer},
        {nullptr, nullptr},
    };
    return kCallbacks;
}
