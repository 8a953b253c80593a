// The callbacks of this folder's windows, bound by name: the lists that the
// program's callback tables join (app/shell/callback_tables.cpp). Each ends
// with the {nullptr, nullptr} entry.
#pragma once

#include "toolkit/core/gw_func_desc.h"

// Entries for the main window, its menus and its toolbar.
const GwFuncDesc* ShellMainWindowCallbacks();
// Entries for the device windows of the Pesco family.
const GwFuncDesc* ShellPescoCallbacks();
// Entries for the generic device windows.
const GwFuncDesc* ShellGenericDeviceCallbacks();
// Entries for the device windows of the Ruvex family.
const GwFuncDesc* ShellRuvexCallbacks();
// Entries for the Ruvex windows of firmware variant 200.
const GwFuncDesc* ShellRuvexV200Callbacks();
// Entries for the Marlo windows of firmware variant 200.
const GwFuncDesc* ShellMarloV200Callbacks();
// Entries for the device windows of the Marlo family.
const GwFuncDesc* ShellMarloCallbacks();
// Entries for the dialogs, option windows and the network list.
const GwFuncDesc* ShellGeneralCallbacks();
