/*
 * Returns three name-to-function tables, each binding the name "CB_CloseDeviceWindow" to
 * CB_CloseDeviceWindow. A null pair ends each table. The tables are function-local statics, so the
 * pointers returned stay valid for the whole program run.
 */
#include "devicewin/services/device_window_services_callbacks.h"

#include "devicewin/services/device_window.h"

const GwFuncDesc* DeviceWindowServicesPescoCallbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"CB_CloseDeviceWindow", CB_CloseDeviceWindow},
        {nullptr, nullptr},
    };
    return kCallbacks;
}

const GwFuncDesc* DeviceWindowServicesGenericDeviceCallbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"CB_CloseDeviceWindow", CB_CloseDeviceWindow},
        {nullptr, nullptr},
    };
    return kCallbacks;
}

const GwFuncDesc* DeviceWindowServicesRuvexCallbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"CB_CloseDeviceWindow", CB_CloseDeviceWindow},
        {nullptr, nullptr},
    };
    return kCallbacks;
}
