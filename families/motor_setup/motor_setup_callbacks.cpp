/*
 * Ten functions each hand out a fixed table that pairs a callback name with the function bound
 * under that name, for the Pesco, Ruvex and Marlo windows of this folder. Each table is a
 * function-local static array. It is built on the first call and kept for the program's life, so
 * the returned pointer stays valid and every call returns the same array. Readers walk an array up
 * to its null name, so a new entry goes before that terminator. One callback may sit in several
 * tables, which lets a window loaded with any of them find it.
 */
#include "families/motor_setup/motor_setup_callbacks.h"

#include "app/main/window_call_dispatch.h"
#include "families/motor_setup/linear_drive.h"
#include "families/motor_setup/marlo_control_windows.h"
#include "families/motor_setup/marlo_identification.h"
#include "families/motor_setup/motor_database.h"
#include "families/motor_setup/ruvex_cogging_teach.h"
#include "families/motor_setup/ruvex_encoder_functions.h"
#include "families/motor_setup/ruvex_motor_functions.h"
#include "families/motor_setup/ruvex_test_signal.h"

// Binds the M5_ and CB_5_ motor database callbacks of motor_database.h. The Ruvex list binds their
// M4_ and CB_4_ twins.
const GwFuncDesc* MotorSetupPescoCallbacks() {
    // The string is what a window's name is matched against, so it must stay equal to the name the
    // window uses even when the C++ function is renamed.
    static const GwFuncDesc kCallbacks[] = {
        {"M5_ShowMotorTree", WithCallContext<M5_ShowMotorTree>},
        {"M5_SetNewDir", WithCallContext<M5_SetNewDir>},
        {"M5_ShowMotorProperties", WithCallContext<M5_ShowMotorProperties>},
        {"CB_5_TakeMotor", WithCallContext<CB_5_TakeMotor>},
        {nullptr, nullptr},
    };
    return kCallbacks;
}

// Besides the M4_ and CB_4_ database callbacks, this list repeats the test signal, linear drive,
// identification, encoder and encoder simulation entries that the controller and variant 700 lists
// also hold. A window loaded with this list alone therefore finds them all.
const GwFuncDesc* MotorSetupRuvexCallbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"M4_ShowMotorTree", WithCallContext<M4_ShowMotorTree>},
        {"M4_SetNewDir", WithCallContext<M4_SetNewDir>},
        {"M4_ShowMotorProperties", WithCallContext<M4_ShowMotorProperties>},
        {"CB_4_TakeMotor", WithCallContext<CB_4_TakeMotor>},
        {"CB4_Show4CurrentAmplitude", WithCallContext<CB4_Show4CurrentAmplitude>},
        {"CB4_CtrlTestSignal", WithCallContext<CB4_CtrlTestSignal>},
        {"CB4_CalcLinDrive", WithCallContext<CB4_CalcLinDrive>},
        {"CB4_ShowMotorIdentfication", WithCallContext<CB4_ShowMotorIdentfication>},
        {"CB4_Mot_ShowEncoderFunc", WithCallContext<CB4_Mot_ShowEncoderFunc>},
        {"CB4_Mot_CallEnc", WithCallContext<CB4_Mot_CallEnc>},
        {"CB4_ShowEncSim", WithCallContext<CB4_ShowEncSim>},
        {"CB4_DvFctOK_EncSim", WithCallContext<CB4_DvFctOK_EncSim>},
        {"CB4_DvFctTakeIt_EncSim", WithCallContext<CB4_DvFctTakeIt_EncSim>},
        {"CB_ShowResolutionOfEncoderSim", WithCallContext<CB_ShowResolutionOfEncoderSim>},
        {nullptr, nullptr},
    };
    return kCallbacks;
}

// Shares CB4_Show4CurrentAmplitude and CB4_CtrlTestSignal with the Ruvex list. It adds the variant
// 200 test signal and the cogging teach, progress, interrupt, close and compensation callbacks of
// ruvex_cogging_teach.cpp.
const GwFuncDesc* MotorSetupRuvexControllerCallbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"CB_ShowCurrentAmplitude", WithCallContext<CB_ShowCurrentAmplitude>},
        {"CB4_Show4CurrentAmplitude", WithCallContext<CB4_Show4CurrentAmplitude>},
        {"CB4_CtrlTestSignal", WithCallContext<CB4_CtrlTestSignal>},
        {"CB_4_200_CtrlTestSignal", WithCallContext<CB_4_200_CtrlTestSignal>},
        {"CB_4_200_TeachCogingTorque", WithCallContext<CB_4_200_TeachCogingTorque>},
        {"CB_4_200_ShowTeachingProgress", WithCallContext<CB_4_200_ShowTeachingProgress>},
        {"CB_4_200_InterruptTeachFunction", WithCallContext<CB_4_200_InterruptTeachFunction>},
        {"CB_4_200_CloseControlWindow", WithCallContext<CB_4_200_CloseControlWindow>},
        {"CB_4_200_ShowAnticoging", WithCallContext<CB_4_200_ShowAnticoging>},
        {"CB_4_200_ActivateAnticoging", WithCallContext<CB_4_200_ActivateAnticoging>},
        {nullptr, nullptr},
    };
    return kCallbacks;
}

// Holds CB_ShowCurrentAmplitude and CB_4_200_CtrlTestSignal, as the controller list does, plus the
// motor data calls and the start and exit of encoder offset detection.
const GwFuncDesc* MotorSetupRuvexV200Callbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"CB_ShowCurrentAmplitude", WithCallContext<CB_ShowCurrentAmplitude>},
        {"CB_4_200_CtrlTestSignal", WithCallContext<CB_4_200_CtrlTestSignal>},
        {"CB_4_200_CallMotorData", WithCallContext<CB_4_200_CallMotorData>},
        {"CB_4_200_StartMotorCalc", WithCallContext<CB_4_200_StartMotorCalc>},
        {"CB_4_200_CallTypedMotorData", WithCallContext<CB_4_200_CallTypedMotorData>},
        {"CB_4_200_StartEncoderOffsetDetection", WithCallContext<CB_4_200_StartEncoderOffsetDetection>},
        {"CB_4_200_ExitEncoderOffsetDetection", WithCallContext<CB_4_200_ExitEncoderOffsetDetection>},
        {nullptr, nullptr},
    };
    return kCallbacks;
}

// Holds the same seven entries as the Marlo list plus CB3_200_ShowLeveling, so a change to a
// shared entry must be made in both lists.
const GwFuncDesc* MotorSetupMarloV200Callbacks() {
    // CB_3_ShowIdent and CB_3_HideIdent are placed without the WithCallContext wrapper, so their
    // own signature must fit the entry as it stands.
    static const GwFuncDesc kCallbacks[] = {
        {"CB3_StartMotorIdent", WithCallContext<CB3_StartMotorIdent>},
        {"CB_3_ShowIdent", CB_3_ShowIdent},
        {"CB_3_HideIdent", CB_3_HideIdent},
        {"CB_3_StopIdent", WithCallContext<CB_3_StopIdent>},
        {"CB_3_CheckIdentProgress", WithCallContext<CB_3_CheckIdentProgress>},
        {"CB_CallCtrlWindow", WithCallContext<CB_CallCtrlWindow>},
        {"CB_ChangeCtrl", WithCallContext<CB_ChangeCtrl>},
        {"CB3_200_ShowLeveling", WithCallContext<CB3_200_ShowLeveling>},
        {nullptr, nullptr},
    };
    return kCallbacks;
}

const GwFuncDesc* MotorSetupMarloCallbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"CB3_StartMotorIdent", WithCallContext<CB3_StartMotorIdent>},
        {"CB_3_ShowIdent", CB_3_ShowIdent},
        {"CB_3_HideIdent", CB_3_HideIdent},
        {"CB_3_StopIdent", WithCallContext<CB_3_StopIdent>},
        {"CB_3_CheckIdentProgress", WithCallContext<CB_3_CheckIdentProgress>},
        {"CB_CallCtrlWindow", WithCallContext<CB_CallCtrlWindow>},
        {"CB_ChangeCtrl", WithCallContext<CB_ChangeCtrl>},
        {nullptr, nullptr},
    };
    return kCallbacks;
}

// This list and the two after it split the Ruvex list's identification, encoder and encoder
// simulation entries into one list per window. The motor list also adds the container toggle and
// parameter change callbacks.
const GwFuncDesc* MotorSetupRuvexV700MotorCallbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"CB_4_700_DvFctShowToggleContainerMotor", WithCallContext<CB_4_700_DvFctShowToggleContainerMotor>},
        {"CB_4_700_DvFctParaChangeMOT", WithCallContext<CB_4_700_DvFctParaChangeMOT>},
        {"CB4_ShowMotorIdentfication", WithCallContext<CB4_ShowMotorIdentfication>},
        {nullptr, nullptr},
    };
    return kCallbacks;
}

const GwFuncDesc* MotorSetupRuvexV700EncoderCallbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"CB4_Mot_ShowEncoderFunc", WithCallContext<CB4_Mot_ShowEncoderFunc>},
        {"CB4_Mot_CallEnc", WithCallContext<CB4_Mot_CallEnc>},
        {nullptr, nullptr},
    };
    return kCallbacks;
}

const GwFuncDesc* MotorSetupRuvexV700EncoderSimCallbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"CB4_ShowEncSim", WithCallContext<CB4_ShowEncSim>},
        {"CB4_DvFctOK_EncSim", WithCallContext<CB4_DvFctOK_EncSim>},
        {"CB4_DvFctTakeIt_EncSim", WithCallContext<CB4_DvFctTakeIt_EncSim>},
        {"CB_ShowResolutionOfEncoderSim", WithCallContext<CB_ShowResolutionOfEncoderSim>},
        {nullptr, nullptr},
    };
    return kCallbacks;
}

// Holds the single entry CB5_CalcLinDrive; the Ruvex list binds CB4_CalcLinDrive in its place.
const GwFuncDesc* MotorSetupPescoExtrasCallbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"CB5_CalcLinDrive", WithCallContext<CB5_CalcLinDrive>},
        {nullptr, nullptr},
    };
    return kCallbacks;
}
