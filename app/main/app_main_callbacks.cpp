/*
 * Gives the identification dialog's callbacks as a name-to-function table that ends with a null
 * pair. The entries wrapped in WithCallContext are the handlers that take a WindowCallContext.
 */
#include "app/main/app_main_callbacks.h"

#include "app/main/user_levels.h"
#include "app/main/window_call_dispatch.h"

const GwFuncDesc* AppMainGeneralCallbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"Ident_Show", WithCallContext<Ident_Show>},
        {"Ident_SetEbene", Ident_SetEbene},
        {"CB_IdentOk", WithCallContext<CB_IdentOk>},
        {"CB_ShowIdent", CB_ShowIdent},
        {"CB_SetPassword", CB_SetPassword},
        {"CB_EnableGlobalHandMode", CB_EnableGlobalHandMode},
        {"CB_GetUserLevelTextById", CB_GetUserLevelTextById},
        {nullptr, nullptr},
    };
    return kCallbacks;
}
