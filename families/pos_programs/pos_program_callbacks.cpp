/*
 * Two callback tables, each pairing a name with its handler wrapped by WithCallContext: one for
 * the main window's editor dialog and one for the data-set copies.
 */
#include "families/pos_programs/pos_program_callbacks.h"

#include "app/main/window_call_dispatch.h"
#include "families/pos_programs/pos_program_editor_dialog.h"
#include "families/pos_programs/ruvex_data_set_copy.h"

const GwFuncDesc* PosProgramMainWindowCallbacks() {
    // Static, so the returned pointer stays valid after the call; the null pair ends the table for
    // whoever walks it.
    static const GwFuncDesc kCallbacks[] = {
        {"PosModEditorDialogCB", WithCallContext<PosModEditorDialogCB>},
        {nullptr, nullptr},
    };
    return kCallbacks;
}

const GwFuncDesc* PosProgramRuvexCallbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"CB_DoCopyFileData2Device", WithCallContext<CB_DoCopyFileData2Device>},
        {"CB_DoCopyDevice2File", WithCallContext<CB_DoCopyDevice2File>},
        {nullptr, nullptr},
    };
    return kCallbacks;
}
