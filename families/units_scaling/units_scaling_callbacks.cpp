/*
 * Maps callback names to handler functions in three tables. Each table is a static array of name
 * and function pairs, closed by an entry whose name and function are both null. It is built on the
 * first call and lasts for the whole program, so the returned pointer stays valid. Most handlers
 * are wrapped in WithCallContext<>. CB_ChangeDeviceWindow and CB4_Control_Moment_yes are entered
 * as they stand.
 */
#include "families/units_scaling/units_scaling_callbacks.h"

#include "app/main/window_call_dispatch.h"
#include "families/units_scaling/copen_norm_windows.h"
#include "families/units_scaling/ruvex_scaling_windows.h"

const GwFuncDesc* UnitsScalingPescoCallbacks() {
    // Built once on the first call; later calls return the same array rather than a new one.
    static const GwFuncDesc kCallbacks[] = {
        {"CB_ShowNorm1", WithCallContext<CB_ShowNorm1>},
        {"CB_CopenUnitShow", WithCallContext<CB_CopenUnitShow>},
        {"CB_CopenUnitSelect", WithCallContext<CB_CopenUnitSelect>},
        {"CB_CopenIndexShow", WithCallContext<CB_CopenIndexShow>},
        {"CB_CopenIndexSelect", WithCallContext<CB_CopenIndexSelect>},
        {"CB_CopenIndexSelect_Velocity", WithCallContext<CB_CopenIndexSelect_Velocity>},
        {"CB_CopenTakeIt", WithCallContext<CB_CopenTakeIt>},
        {"CB_CopenOK_AndChangeDeviceWindow", WithCallContext<CB_CopenOK_AndChangeDeviceWindow>},
        {"CB_ChangeDeviceWindow", CB_ChangeDeviceWindow},
        {"CB_TakeAndCheckNorm", WithCallContext<CB_TakeAndCheckNorm>},
        {"CB_OkAndCheckNorm", WithCallContext<CB_OkAndCheckNorm>},
        {nullptr, nullptr},
    };
    return kCallbacks;
}

const GwFuncDesc* UnitsScalingRuvexCallbacks() {
    // Same layout as the table above: one pair per callback, ended by the null pair.
    static const GwFuncDesc kCallbacks[] = {
        {"CB4_Show_SCDSC", WithCallContext<CB4_Show_SCDSC>},
        {"CB4_NewScdscSliderValue", WithCallContext<CB4_NewScdscSliderValue>},
        {"CB4_WriteScdsc", WithCallContext<CB4_WriteScdsc>},
        {"CB4_ShowSCJ", WithCallContext<CB4_ShowSCJ>},
        {"CB4_Control_Moment_yes", CB4_Control_Moment_yes},
        {"CB4_Control_Moment_no", WithCallContext<CB4_Control_Moment_no>},
        {"CB_CallNA1", WithCallContext<CB_CallNA1>},
        {"CB_CallNA1AndCloseThis", WithCallContext<CB_CallNA1AndCloseThis>},
        {"CB_CallNA2", WithCallContext<CB_CallNA2>},
        {"CB_NA2_TakeAndCheck", WithCallContext<CB_NA2_TakeAndCheck>},
        {nullptr, nullptr},
    };
    return kCallbacks;
}

const GwFuncDesc* UnitsScalingPescoTuningCallbacks() {
    // A table with a single callback still needs its closing null pair.
    static const GwFuncDesc kCallbacks[] = {
        {"CB_1_200_ShowCalcTREFvalue", WithCallContext<CB_1_200_ShowCalcTREFvalue>},
        {nullptr, nullptr},
    };
    return kCallbacks;
}
