/*
 * Hands the window toolkit two name-to-callback tables for the copy windows' second-step buttons.
 * Both hold the same two entries and end with a null pair. Being function-local statics, the
 * tables stay valid for the whole program.
 */
#include "parameters/datasetcopy/dataset_copy_callbacks.h"

#include "parameters/datasetcopy/dataset_copy.h"

const GwFuncDesc* DataSetCopyMarloCallbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"CB3_DoCopyFileData2Device", CB3_DoCopyFileData2Device},
        {"CB3_DoCopyDevice2File", CB3_DoCopyDevice2File},
        {nullptr, nullptr},
    };
    return kCallbacks;
}

const GwFuncDesc* DataSetCopyMarloDeviceCallbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"CB3_DoCopyFileData2Device", CB3_DoCopyFileData2Device},
        {"CB3_DoCopyDevice2File", CB3_DoCopyDevice2File},
        {nullptr, nullptr},
    };
    return kCallbacks;
}
