/*
 * Builds the table that maps the tuning windows' callback names to the functions the toolkit
 * calls. Most entries wrap their function in WithCallContext, CB2_TakeCalculatedCtrlData goes in
 * directly, and a pair of nulls ends the table.
 */
#include "motor/tuning/tuning_callbacks.h"

#include "app/main/window_call_dispatch.h"
#include "motor/tuning/controller_adjust.h"
#include "motor/tuning/current_test_signal.h"
#include "motor/tuning/drive_runs.h"
#include "motor/tuning/rated_point.h"

const GwFuncDesc* MotorTuningCallbacks() {
    // Being static, the array outlives the call, so the returned pointer stays usable for the
    // whole program.
    static const GwFuncDesc kCallbacks[] = {
        {"CB5_CalcRatedPoint", WithCallContext<CB5_CalcRatedPoint>},
        {"CB2_NewCtrlAdjustData", WithCallContext<CB2_NewCtrlAdjustData>},
        {"CB5_RefreshCtrlPara", WithCallContext<CB5_RefreshCtrlPara>},
        {"CB2_NewScdscSliderValue", WithCallContext<CB2_NewScdscSliderValue>},
        {"CB2_NewScdscValue", WithCallContext<CB2_NewScdscValue>},
        {"CB5_NewEctfValue", WithCallContext<CB5_NewEctfValue>},
        {"CB2_TakeCalculatedCtrlData", CB2_TakeCalculatedCtrlData},
        {"CB_Show2CurrentAmplitude", WithCallContext<CB_Show2CurrentAmplitude>},
        {"CB_2_CtrlTestSignal", WithCallContext<CB_2_CtrlTestSignal>},
        {"CB2_CallTypedMotorData", WithCallContext<CB2_CallTypedMotorData>},
        {"CB2_DetectEncoderOffset", WithCallContext<CB2_DetectEncoderOffset>},
        {"CB_1_200_StartAutoTuning", WithCallContext<CB_1_200_StartAutoTuning>},
        {"CB_1_200_DefaultAutoTuningAdjustment", WithCallContext<CB_1_200_DefaultAutoTuningAdjustment>},
        {nullptr, nullptr},
    };
    return kCallbacks;
}
