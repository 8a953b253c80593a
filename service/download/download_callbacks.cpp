/*
 * Registers the main window's firmware-download callback by name through WithCallContext; the null
 * pair ends the table.
 */
#include "service/download/download_callbacks.h"

#include "app/main/window_call_dispatch.h"
#include "service/download/firmware_download.h"

const GwFuncDesc* FirmwareDownloadMainWindowCallbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"CB_LoadFirmwareBrenta", WithCallContext<CB_LoadFirmwareBrenta>},
        {nullptr, nullptr},
    };
    return kCallbacks;
}
