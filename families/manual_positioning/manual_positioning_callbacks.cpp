/*
 * Two registration tables map the binding names used by the window resources to their functions:
 * one for the Pesco family and one for the Ruvex family. Each table is a function-local static
 * array that ends in a {nullptr, nullptr} pair, so the returned pointer stays valid for the
 * program's life. Most entries wrap a context-taking callback in WithCallContext to get the
 * toolkit's plain signature. The rest are already plain functions that build their own context.
 */
#include "families/manual_positioning/manual_positioning_callbacks.h"

#include "app/main/window_call_dispatch.h"
#include "families/manual_positioning/manual_positioning.h"
#include "families/manual_positioning/manual_positioning_pesco.h"
#include "families/manual_positioning/manual_positioning_ruvex.h"

const GwFuncDesc* ManualPositioningPescoCallbacks() {
    // CB_5_PosHand_StopRef, CB_5_PosHand_StopSet and CB_5_PosHand_InitTimer are listed bare
    // because each already builds its own call context. StopRef and StopSet both end in
    // CB_5_PosHand_PositionStop, so all three stop names stop the motion the same way.
    static const GwFuncDesc kCallbacks[] = {
        {"CB_5_PosHand_SetHandMode", WithCallContext<CB_5_PosHand_SetHandMode>},
        {"CB_5_PosHand_ResetHandMode", WithCallContext<CB_5_PosHand_ResetHandMode>},
        {"CB_5_PosHand_ControlStart", WithCallContext<CB_5_PosHand_ControlStart>},
        {"CB_5_PosHand_ControlStop", WithCallContext<CB_5_PosHand_ControlStop>},
        {"CB_5_PosHand_TippPlus", WithCallContext<CB_5_PosHand_TippPlus>},
        {"CB_5_PosHand_TippMinus", WithCallContext<CB_5_PosHand_TippMinus>},
        {"CB5_LeaveTipp", WithCallContext<CB5_LeaveTipp>},
        {"CB_5_PosHand_SetWayUnit", WithCallContext<CB_5_PosHand_SetWayUnit>},
        {"CB_5_PosHand_PositionStart", WithCallContext<CB_5_PosHand_PositionStart>},
        {"CB_5_PosHand_PositionStop", WithCallContext<CB_5_PosHand_PositionStop>},
        {"CB_5_PosHand_StopRef", CB_5_PosHand_StopRef},
        {"CB_5_PosHand_StopSet", CB_5_PosHand_StopSet},
        {"CB_5_PosHand_StartRef", WithCallContext<CB_5_PosHand_StartRef>},
        {"CB_5_PosHand_RefTimer", WithCallContext<CB_5_PosHand_RefTimer>},
        {"CB_5_PosHand_TeachIn", WithCallContext<CB_5_PosHand_TeachIn>},
        {"CB_5_PosHand_StartNext", WithCallContext<CB_5_PosHand_StartNext>},
        {"CB_5_PosHand_StartSet", WithCallContext<CB_5_PosHand_StartSet>},
        {"CB_5_PosHand_ActivateTippMode", WithCallContext<CB_5_PosHand_ActivateTippMode>},
        {"CB_5_PosHand_ActivatePosMode", WithCallContext<CB_5_PosHand_ActivatePosMode>},
        {"CB_5_PosHand_ActivateRefMode", WithCallContext<CB_5_PosHand_ActivateRefMode>},
        {"CB_5_PosHand_ActivateTabMode", WithCallContext<CB_5_PosHand_ActivateTabMode>},
        {"CB_5_CheckControlState", WithCallContext<CB_5_CheckControlState>},
        {"CB_5_PosHand_ShowState", WithCallContext<CB_5_PosHand_ShowState>},
        {"CB_5_PosHand_InitTimer", CB_5_PosHand_InitTimer},
        {nullptr, nullptr},
    };
    // Only the pointer to the first entry is returned, so a reader finds the table's end by the
    // null name, not by a count.
    return kCallbacks;
}

const GwFuncDesc* ManualPositioningRuvexCallbacks() {
    // CB_4_PosHand_InitTimer is the same shared timer handler that the Pesco table reaches through
    // CB_5_PosHand_InitTimer, here wrapped directly. CB_StartTipWdgTimer is the one bare entry in
    // this table.
    static const GwFuncDesc kCallbacks[] = {
        {"CB_4_PosHand_SetHandMode", WithCallContext<CB_4_PosHand_SetHandMode>},
        {"CB_4_PosHand_ResetHandMode", WithCallContext<CB_4_PosHand_ResetHandMode>},
        {"CB_4_PosHand_TippPlus", WithCallContext<CB_4_PosHand_TippPlus>},
        {"CB_4_PosHand_TippMinus", WithCallContext<CB_4_PosHand_TippMinus>},
        {"CB_4_PosHand_PositionStart", WithCallContext<CB_4_PosHand_PositionStart>},
        {"CB_4_PosHand_PositionStop", WithCallContext<CB_4_PosHand_PositionStop>},
        {"CB_4_PosHand_StartRef", WithCallContext<CB_4_PosHand_StartRef>},
        {"CB_4_PosHand_SetCommand", WithCallContext<CB_4_PosHand_SetCommand>},
        {"CB_4_PosHand_SetWayUnit", WithCallContext<CB_4_PosHand_SetWayUnit>},
        {"CB_4_PosHand_SetSpeedUnit", WithCallContext<CB_4_PosHand_SetSpeedUnit>},
        {"CB_4_PosHand_ShowHighSpeed", WithCallContext<CB_4_PosHand_ShowHighSpeed>},
        {"CB_4_PosHand_ShowLowSpeed", WithCallContext<CB_4_PosHand_ShowLowSpeed>},
        {"CB_4_PosHand_ShowRefType", WithCallContext<CB_4_PosHand_ShowRefType>},
        {"CB_4_PosHand_DeviceStart", WithCallContext<CB_4_PosHand_DeviceStart>},
        {"CB_4_PosHand_DeviceStop", WithCallContext<CB_4_PosHand_DeviceStop>},
        {"CB_4_CheckControlState", WithCallContext<CB_4_CheckControlState>},
        {"CB_4_PosHand_InitTimer", WithCallContext<CB_4_PosHand_InitTimer>},
        {"CB_StartTipWdgTimer", CB_StartTipWdgTimer},
        {"CB_TimerTipWdg", WithCallContext<CB_TimerTipWdg>},
        {"CB_4_PosHand_ShowUserSpeed", WithCallContext<CB_4_PosHand_ShowUserSpeed>},
        {nullptr, nullptr},
    };
    return kCallbacks;
}
