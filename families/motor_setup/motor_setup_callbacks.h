// The callbacks of this folder's windows, bound by name: the lists that the
// program's callback tables join (app/shell/callback_tables.cpp). Each ends
// with the {nullptr, nullptr} entry.
#pragma once

#include "toolkit/core/gw_func_desc.h"

// Entries for the device windows of the Pesco family.
const GwFuncDesc* MotorSetupPescoCallbacks();
// Entries for the device windows of the Ruvex family.
const GwFuncDesc* MotorSetupRuvexCallbacks();
// Entries for the Ruvex controller windows.
const GwFuncDesc* MotorSetupRuvexControllerCallbacks();
// Entries for the Ruvex windows of firmware variant 200.
const GwFuncDesc* MotorSetupRuvexV200Callbacks();
// Entries for the Marlo windows of firmware variant 200.
const GwFuncDesc* MotorSetupMarloV200Callbacks();
// Entries for the device windows of the Marlo family.
const GwFuncDesc* MotorSetupMarloCallbacks();
// Entries for the Ruvex motor window of firmware variant 700.
const GwFuncDesc* MotorSetupRuvexV700MotorCallbacks();
// Entries for the Ruvex encoder window of firmware variant 700.
const GwFuncDesc* MotorSetupRuvexV700EncoderCallbacks();
// Entries for the Ruvex encoder simulation window of firmware variant 700.
const GwFuncDesc* MotorSetupRuvexV700EncoderSimCallbacks();
// Entries for the motor and control extras of the Pesco setup windows.
const GwFuncDesc* MotorSetupPescoExtrasCallbacks();
