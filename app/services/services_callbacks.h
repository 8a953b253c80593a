// The callbacks of this folder's windows, bound by name: the lists that the
// program's callback tables join (app/shell/callback_tables.cpp). Each ends
// with the {nullptr, nullptr} entry.
#pragma once

#include "toolkit/core/gw_func_desc.h"

// Entries for the dialogs, option windows and the network list.
const GwFuncDesc* ServicesGeneralCallbacks();
