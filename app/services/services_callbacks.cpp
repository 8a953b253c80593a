#include "app/services/services_callbacks.h"

#include "app/services/activity_message.h"

const GwFuncDesc* ServicesGeneralCallbacks() {
    // Static, so the returned pointer stays valid after the call.
    static const GwFuncDesc kCallbacks[] = {
        {"CB_Info_StartVideo", CB_Info_StartVideo},
        {nullptr, nullptr},
    };
    return kCallbacks;
}
