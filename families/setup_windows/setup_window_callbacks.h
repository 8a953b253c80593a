// The callbacks of this folder's windows, bound by name: the lists that the
// program's callback tables join (app/shell/callback_tables.cpp). Each ends
// with the {nullptr, nullptr} entry.
#pragma once

#include "toolkit/core/gw_func_desc.h"

// Entries for the device windows of the Pesco family.
const GwFuncDesc* SetupWindowPescoCallbacks();
// Entries for the device windows of the Ruvex family.
const GwFuncDesc* SetupWindowRuvexCallbacks();
// Entries for the Ruvex windows of firmware variant 200.
const GwFuncDesc* SetupWindowRuvexV200Callbacks();
// Entries for the Marlo windows of firmware variant 200.
const GwFuncDesc* SetupWindowMarloV200Callbacks();
// Entries for the device windows of the Marlo family.
const GwFuncDesc* SetupWindowMarloCallbacks();
// Entries for the motor and control extras of the Pesco setup windows.
const GwFuncDesc* SetupWindowPescoExtrasCallbacks();
