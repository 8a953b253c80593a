/*
 * Builds the name-to-callback table of the compare and options windows that CompareCallbacks hands
 * out. CB_CompareOk is wrapped in WithCallContext, which lets a callback that takes a
 * WindowCallContext first stand in the table like the others.
 */
#include "app/main/window_call_dispatch.h"
#include "paratools/compare/compare_window.h"

namespace {

// Three names share CB_HideCompareOptions, and the null pair ends the table.
const GwFuncDesc kCompareCallbacks[] = {
    {"CB_ShowCompare", CB_ShowCompare},
    {"CB_SearchParaBase", CB_SearchParaBase},
    {"CB_SearchFile", CB_SearchFile},
    {"CB_SearchEditor", CB_SearchEditor},
    {"CB_CompareOk", WithCallContext<CB_CompareOk>},
    {"CB_HideCompare", CB_HideCompare},
    {"CB_ShowCompareOptions", CB_ShowCompareOptions},
    {"CB_SetCompareOptions", CB_SetCompareOptions},
    {"CB_ResetCompareOptions", CB_ResetCompareOptions},
    {"CB_HideCompareOptions", CB_HideCompareOptions},
    {"CB_HideValText", CB_HideCompareOptions},
    {"CB_DestroyBusMonitor", CB_HideCompareOptions},
    {nullptr, nullptr},
};

}  // namespace

const GwFuncDesc* CompareCallbacks() { return kCompareCallbacks; }
