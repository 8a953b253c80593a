/*
 * Binds CB_CallPlcProgrammEditor by name, run with its call context, in a table ended by a null
 * pair.
 */
#include "plchost/plc_host_callbacks.h"

#include "app/main/window_call_dispatch.h"
#include "plchost/plc_editor_host.h"

const GwFuncDesc* PlcHostPlcOpenerCallbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"CB_CallPlcProgrammEditor", WithCallContext<CB_CallPlcProgrammEditor>},
        {nullptr, nullptr},
    };
    return kCallbacks;
}
