/*
 * Pairs the name "CBPlotActivate" with its handler in a static table ended by a null pair.
 */
#include "scope/plot/plot_callbacks.h"

#include "scope/plot/plot_window.h"

const GwFuncDesc* PlotMainWindowCallbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"CBPlotActivate", CBPlotActivate},
        {nullptr, nullptr},
    };
    return kCallbacks;
}
