/*
 * Name-to-function tables for the setup windows of the Pesco, Ruvex and Marlo families, their
 * firmware-200 variants and the Pesco extras. Each function builds its array once as a
 * function-local static and returns a pointer to its first entry, which stays valid for the
 * program's life. Callbacks that take a WindowCallContext are wrapped with WithCallContext. Those
 * with the plain widget signature, such as the brand callbacks and CB_ShowActValues, are entered
 * directly.
 */
#include "families/setup_windows/setup_window_callbacks.h"

#include "app/main/window_call_dispatch.h"
#include "families/setup_windows/brand_callbacks.h"
#include "families/setup_windows/marlo_aop1.h"
#include "families/setup_windows/node_actions.h"
#include "families/setup_windows/pesco_setup_callbacks.h"
#include "families/setup_windows/pesco_setup_extras.h"
#include "families/setup_windows/run_mode_descriptions.h"
#include "families/setup_windows/ruvex_side_windows.h"
#include "families/setup_windows/setup_main_window.h"

// Here the brand callbacks are bound under names carrying family 5, so the same functions answer
// to "CB_5_..." names here and to "CB_..." names in the Marlo tables.
const GwFuncDesc* SetupWindowPescoCallbacks() {
    // Built on the first call; every later call returns the same array.
    static const GwFuncDesc kCallbacks[] = {
        {"Create_CB_5_SetupMain", WithCallContext<Create_CB_5_SetupMain>},
        {"Show_CB_5_SetupMain", WithCallContext<Show_CB_5_SetupMain>},
        {"CB_5_BrandInstRMode", CB_BrandInstRMode},
        {"CB_5_BrandDravoDialog", CB_BrandDravoDialog},
        {"CB_5_BrandShowHollin", CB_BrandShowHollin},
        {"CB_5_PORTA_Changed", WithCallContext<CB_5_PORTA_Changed>},
        {"CB_DvFctTakeItPST", WithCallContext<CB_DvFctTakeItPST>},
        {"CB_5_ShowRunMode", WithCallContext<CB_5_ShowRunMode>},
        {"CB_5_SelectRunMode", WithCallContext<CB_5_SelectRunMode>},
        {"CB_5_SelectAndEnableIf", WithCallContext<CB_5_SelectAndEnableIf>},
        {"CB_5_CallNodeAktion", WithCallContext<CB_5_CallNodeAktion>},
        {"CB_5_SetNodeAktion", WithCallContext<CB_5_SetNodeAktion>},
        {"CB_5_ShowNodeAktion", WithCallContext<CB_5_ShowNodeAktion>},
        {nullptr, nullptr},
    };
    return kCallbacks;
}

// The only table with the program editor, CPU-load, reset and bus-system callbacks of the Ruvex
// side windows, and the node action callbacks without a family number.
const GwFuncDesc* SetupWindowRuvexCallbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"Create_CB_4_SetupMain", WithCallContext<Create_CB_4_SetupMain>},
        {"Show_CB_4_SetupMain", WithCallContext<Show_CB_4_SetupMain>},
        {"CB_4_ShowRunMode", WithCallContext<CB_4_ShowRunMode>},
        {"CB_4_SelectRunMode", WithCallContext<CB_4_SelectRunMode>},
        {"CB_CallNodeAktion", WithCallContext<CB_CallNodeAktion>},
        {"CB_ShowNodeActionTable", WithCallContext<CB_ShowNodeActionTable>},
        {"CB_SetNodeAktion", WithCallContext<CB_SetNodeAktion>},
        {"CB_ShowNodeAktion", WithCallContext<CB_ShowNodeAktion>},
        {"CB_4_CallProgramEditor", WithCallContext<CB_4_CallProgramEditor>},
        {"CB_Timer_CPU_LOAD", WithCallContext<CB_Timer_CPU_LOAD>},
        {"CB_4_ResetCPULoad", WithCallContext<CB_4_ResetCPULoad>},
        {"CB_4_ResetError", WithCallContext<CB_4_ResetError>},
        {"CB_DvFctShowBusSystemRuvex", WithCallContext<CB_DvFctShowBusSystemRuvex>},
        {"CB_ShowActValues", CB_ShowActValues},
        {"CB4_ShowPRESEL", WithCallContext<CB4_ShowPRESEL>},
        {nullptr, nullptr},
    };
    return kCallbacks;
}

// Shares the family-4 create and show callbacks with the Ruvex table but binds the firmware-200
// run-mode and "Hollin" callbacks instead of the side-window ones.
const GwFuncDesc* SetupWindowRuvexV200Callbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"Create_CB_4_SetupMain", WithCallContext<Create_CB_4_SetupMain>},
        {"Show_CB_4_SetupMain", WithCallContext<Show_CB_4_SetupMain>},
        {"CB_4_200_ShowRunMode", WithCallContext<CB_4_200_ShowRunMode>},
        {"CB_4_200_SelectRunMode", WithCallContext<CB_4_200_SelectRunMode>},
        {"CB_4_200_ShowHollin", WithCallContext<CB_4_200_ShowHollin>},
        {nullptr, nullptr},
    };
    return kCallbacks;
}

// The Marlo table's eight entries plus the two AOP1 callbacks.
const GwFuncDesc* SetupWindowMarloV200Callbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"Create_CB_3_SetupMain", WithCallContext<Create_CB_3_SetupMain>},
        {"Show_CB_3_SetupMain", WithCallContext<Show_CB_3_SetupMain>},
        {"CB_BrandInstRMode", CB_BrandInstRMode},
        {"CB_BrandDravoDialog", CB_BrandDravoDialog},
        {"CB_BrandShowHollin", CB_BrandShowHollin},
        {"CB_3_ShowRunMode", WithCallContext<CB_3_ShowRunMode>},
        {"CB_3_SelectRunMode", WithCallContext<CB_3_SelectRunMode>},
        {"CB_3_ShowHollin", WithCallContext<CB_3_ShowHollin>},
        {"CB_3_200_DvFctShow_AOP1", WithCallContext<CB_3_200_DvFctShow_AOP1>},
        {"CB_3_200_DvFctTakeItWVA_AOP1", WithCallContext<CB_3_200_DvFctTakeItWVA_AOP1>},
        {nullptr, nullptr},
    };
    return kCallbacks;
}

// The family-3 entries shared with the firmware-200 table, without the AOP1 ones.
const GwFuncDesc* SetupWindowMarloCallbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"Create_CB_3_SetupMain", WithCallContext<Create_CB_3_SetupMain>},
        {"Show_CB_3_SetupMain", WithCallContext<Show_CB_3_SetupMain>},
        {"CB_BrandInstRMode", CB_BrandInstRMode},
        {"CB_BrandDravoDialog", CB_BrandDravoDialog},
        {"CB_BrandShowHollin", CB_BrandShowHollin},
        {"CB_3_ShowRunMode", WithCallContext<CB_3_ShowRunMode>},
        {"CB_3_SelectRunMode", WithCallContext<CB_3_SelectRunMode>},
        {"CB_3_ShowHollin", WithCallContext<CB_3_ShowHollin>},
        {nullptr, nullptr},
    };
    return kCallbacks;
}

// Binds no main-window create or show callback, only motor and control extras;
// CB_ShowCalcCharacteristic is its one unwrapped entry.
const GwFuncDesc* SetupWindowPescoExtrasCallbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"CB5_CallHandMode", WithCallContext<CB5_CallHandMode>},
        {"CB_ShowCalcCharacteristic", CB_ShowCalcCharacteristic},
        {"CB5_ShowInertia", WithCallContext<CB5_ShowInertia>},
        {"CB5_ValShowInertia", WithCallContext<CB5_ValShowInertia>},
        {"CB5_ValHideInertia", WithCallContext<CB5_ValHideInertia>},
        {"CB5_CallVfcDeviceWindow", WithCallContext<CB5_CallVfcDeviceWindow>},
        {"Pesco5_ShowCalcStartupCurrent", WithCallContext<Pesco5_ShowCalcStartupCurrent>},
        {"CB_ShowFieldContol", WithCallContext<CB_ShowFieldContol>},
        {nullptr, nullptr},
    };
    return kCallbacks;
}
