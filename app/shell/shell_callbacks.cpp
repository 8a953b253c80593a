/*
 * Builds the fixed tables that bind callback names, as window definitions write them, to the
 * shell's functions: one for the main window, one for each group of device windows and one for the
 * general dialogs. Each getter returns a function-local static array, so the pointer stays valid
 * for the whole run. Every array ends with a {nullptr, nullptr} entry, which readers stop at
 * because no length is returned. Functions that take a call context are wrapped in WithCallContext
 * or WithActiveDevicesContext, which give them the plain callback signature.
 */
#include "app/shell/shell_callbacks.h"

#include "app/main/window_call_dispatch.h"
#include "app/shell/data_set_callbacks.h"
#include "app/shell/help.h"
#include "app/shell/option_book.h"
#include "app/shell/option_settings.h"
#include "app/shell/program_exit.h"
#include "app/shell/run_mode_sets.h"
#include "app/shell/startup_sequence.h"
#include "app/shell/window_callbacks.h"

// The largest table. It is the only one here that uses WithActiveDevicesContext, for the run-mode
// set generation.
const GwFuncDesc* ShellMainWindowCallbacks() {
    // A name may stand in several tables, but always with the same function: the copy entries
    // below are wrapped the same way in every table. The table tests reject a name bound to two
    // different functions.
    static const GwFuncDesc kCallbacks[] = {
        {"CB_StartMacro", CB_StartMacro},
        {"CB_CallNetList", CB_CallNetList},
        {"CB_CanExitTorvel", CB_CanExitTorvel},
        {"CB_ShowHelp", CB_ShowHelp},
        {"HelpContentsCB", HelpContentsCB},
        {"TorvanHelpIndexCB", TorvanHelpIndexCB},
        {"CB_ShowOptionBook", CB_ShowOptionBook},
        {"CB_CallParameterEditor", CB_CallParameterEditor},
        {"CB_Call_RunModeEditor", CB_Call_RunModeEditor},
        {"CB_OpenParameterFile", CB_OpenParameterFile},
        {"CB_CallSioMonitor", CB_CallSioMonitor},
        {"CB_CallDebugWatch", CB_CallDebugWatch},
        {"CB_CallDigitalScope", CB_CallDigitalScope},
        {"CB_CallPosTabFileEditor", CB_CallPosTabFileEditor},
        {"CallPosTabEditor", CallPosTabEditor},
        {"CB_ShowProgramInfo", CB_ShowProgramInfo},
        {"CB_IdentUser", CB_IdentUser},
        {"CB_ShowExtras", CB_ShowExtras},
        {"CB_SetWindowList", CB_SetWindowList},
        {"CB_CloseAllWindows", CB_CloseAllWindows},
        {"CallChildWindow", CallChildWindow},
        {"CB_PrintParaFile", CB_PrintParaFile},
        {"CB_PrintADevPara", WithCallContext<CB_PrintADevPara>},
        {"CB_MakeParcialBase", CB_MakeParcialBase},
        {"CB_NewParameterArchiv", WithCallContext<CB_NewParameterArchiv>},
        {"CB_ResetDeviceParaSet", WithCallContext<CB_ResetDeviceParaSet>},
        {"CB_GenerateRunModeParaSets", WithActiveDevicesContext<CB_GenerateRunModeParaSets>},
        {"CB_CopyFileData2Device", WithCallContext<CB_CopyFileData2Device>},
        {"CB_CopyDevice2File", WithCallContext<CB_CopyDevice2File>},
        {nullptr, nullptr},
    };
    // The array is static, so the returned pointer never dangles. Callers must not free it.
    return kCallbacks;
}

// Holds help plus the two data-set copies, wrapped exactly as in the main window's table.
const GwFuncDesc* ShellPescoCallbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"CBDeviceHelp", WithCallContext<CBDeviceHelp>},
        {"CB_CopyFileData2Device", WithCallContext<CB_CopyFileData2Device>},
        {"CB_CopyDevice2File", WithCallContext<CB_CopyDevice2File>},
        {nullptr, nullptr},
    };
    return kCallbacks;
}

// Neither entry takes a call context, so both are bound directly.
const GwFuncDesc* ShellGenericDeviceCallbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"CB_ShowHelp", CB_ShowHelp},
        {"CBHelpButton", CBHelpButton},
        {nullptr, nullptr},
    };
    return kCallbacks;
}

// Same as the Pesco table with the position-table editor entry added, which also runs in a call
// context.
const GwFuncDesc* ShellRuvexCallbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"CBDeviceHelp", WithCallContext<CBDeviceHelp>},
        {"CB_4_CallPosTabFileEditor", WithCallContext<CB_4_CallPosTabFileEditor>},
        {"CB_CopyFileData2Device", WithCallContext<CB_CopyFileData2Device>},
        {"CB_CopyDevice2File", WithCallContext<CB_CopyDevice2File>},
        {nullptr, nullptr},
    };
    return kCallbacks;
}

// Device help is the only entry, so these windows bind no copy commands.
const GwFuncDesc* ShellRuvexV200Callbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"CBDeviceHelp", WithCallContext<CBDeviceHelp>},
        {nullptr, nullptr},
    };
    return kCallbacks;
}

// Holds the same single entry as the Ruvex variant-200 table.
const GwFuncDesc* ShellMarloV200Callbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"CBDeviceHelp", WithCallContext<CBDeviceHelp>},
        {nullptr, nullptr},
    };
    return kCallbacks;
}

// Holds the same entries as the Pesco table.
const GwFuncDesc* ShellMarloCallbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"CBDeviceHelp", WithCallContext<CBDeviceHelp>},
        {"CB_CopyFileData2Device", WithCallContext<CB_CopyFileData2Device>},
        {"CB_CopyDevice2File", WithCallContext<CB_CopyDevice2File>},
        {nullptr, nullptr},
    };
    return kCallbacks;
}

const GwFuncDesc* ShellGeneralCallbacks() {
    // Four names point to CB_CancelOption, so the cancel and close buttons of the option,
    // partial-base and debug windows all run that one handler. A new name for it must use this
    // same function.
    static const GwFuncDesc kCallbacks[] = {
        {"CB_ShowCloseTorvelText", CB_ShowCloseTorvelText},
        {"CB_ExitTorvel", CB_ExitTorvel},
        {"CB_ShowHelp", CB_ShowHelp},
        {"CB_NoHelp", CB_NoHelp},
        {"CBSetCursor", CBSetCursor},
        {"CBResetCursor", CBResetCursor},
        {"CB_CancelOption", CB_CancelOption},
        {"CB_CancelPartBase", CB_CancelOption},
        {"CB_CloseDebugOption", CB_CancelOption},
        {"CB_DebugCancel", CB_CancelOption},
        {"CB_ShowOption", CB_ShowOption},
        {"CB_SetOption", CB_SetOption},
        {"CB_SearchUserDir", CB_SearchUserDir},
        {"CB_CallNetList", CB_CallNetList},
        {"CB_ShowInformationWindow", CB_ShowInformationWindow},
        {nullptr, nullptr},
    };
    return kCallbacks;
}
