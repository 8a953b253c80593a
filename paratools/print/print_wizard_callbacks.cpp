/*
 * Publishes the print wizard's handlers by name: callers hand this table to GwRcMgr::use_func_desc
 * before loading a wizard window. Handlers that also take a WindowCallContext are listed through
 * WithCallContext. That gives every entry the one callback type the table stores.
 */
#include "app/main/window_call_dispatch.h"
#include "paratools/print/print_wizard.h"

namespace {

// Each string is the name the handler is looked up by, so renaming a handler means changing its
// entry here as well.
const GwFuncDesc kPrintWizardCallbacks[] = {
    {"CB0_CreatePrintPara0", CB0_CreatePrintPara0},
    {"CB0_ShowPrintPara0", CB0_ShowPrintPara0},
    {"CB0_NewFormat", CB0_NewFormat},
    {"CB0_SetPrinter", CB0_SetPrinter},
    {"CB0_SetExcel", CB0_SetExcel},
    {"CB0_SetAscii", CB0_SetAscii},
    {"CB0_IncludeComment", CB0_IncludeComment},
    {"CB0_SetComment", CB0_SetComment},
    {"CB0_StartAssi", CB0_StartAssi},
    {"CB0_StartPrint", WithCallContext<CB0_StartPrint>},
    {"CB0_ShowPrint", WithCallContext<CB0_ShowPrint>},
    {"CB1_CreatePrintPara1", CB1_CreatePrintPara1},
    {"CB1_ShowPrintPara1", CB1_ShowPrintPara1},
    {"CB1_SetRowProp", CB1_SetRowProp},
    {"CB1_SelectAll", CB1_SelectAll},
    {"CB1_SelectNone", CB1_SelectNone},
    {"CB1_SaveRowProp", CB1_SaveRowProp},
    {"CB1_Next", CB1_Next},
    {"CB1_ShowPrint", WithCallContext<CB1_ShowPrint>},
    {"CB2_CreatePrintPara2", CB2_CreatePrintPara2},
    {"CB2_SetRowGroup", CB2_SetRowGroup},
    {"CB2_SelectAll", CB2_SelectAll},
    {"CB2_SelectNone", CB2_SelectNone},
    {"CB2_SaveRowGroup", CB2_SaveRowGroup},
    {"CB2_Next", CB2_Next},
    {"CB2_ShowPrint", WithCallContext<CB2_ShowPrint>},
    {"CB2_Back", CB2_Back},
    {"CB3_CreatePrintPara3", CB3_CreatePrintPara3},
    {"CB3_Next", WithCallContext<CB3_Next>},
    {"CB3_Back", CB3_Back},
    {"CB3_ShowPrint", WithCallContext<CB3_ShowPrint>},
    {"CB4_Create", CB4_Create},
    {"CB4_Expose", CB4_Expose},
    {"CB4_Close", CB4_Close},
    {nullptr, nullptr},
};

}  // namespace

// Returns the static array itself, which lives for the whole program.
const GwFuncDesc* PrintWizardCallbacks() { return kPrintWizardCallbacks; }
