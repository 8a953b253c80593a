/*
 * Keeps the one plot window state, its plot data and view, in a function-local static that a reset
 * hook sets back to defaults. Accessors hand it out; the window is found as the main window's
 * "PlotTool" child, and a redraw sets the title before drawing the view.
 */
#include "scope/plot/plot_state.h"

#include <string>

#include "app/services/window_surroundings.h"
#include "platform/base/reset_hooks.h"
#include "toolkit/draw/gw_drawing.h"

namespace {

PlotWindowState& State() {
    static PlotWindowState state;
    return state;
}

// Assigning a default state releases the held plot and view.
platform::ResetHook ResetState([] { State() = PlotWindowState{}; });

}  // namespace

PlotWindowState& PlotState() { return State(); }
PlotData* GetPlotData() { return State().Plot.get(); }
PlotView* GetPlotView() { return State().View.get(); }

GwCore* FindPlotWindow(const WindowSurroundings& call) {
    GwCore* main = call.GetMainWindow();
    GwCore* window = main != nullptr ? main->child("PlotTool") : nullptr;
    // A child that is not alive counts as no window.
    return window != nullptr && window->is_alive() ? window : nullptr;
}

GwDrawing* FindPlotDrawing(const WindowSurroundings& call) {
    GwCore* window = FindPlotWindow(call);
    return window != nullptr ? window->child<GwDrawing>(kPlotDrawingName) : nullptr;
}

void ShowPlotFileInTitle(const WindowSurroundings& call) {
    GwCore* window = FindPlotWindow(call);
    const PlotData* plot = GetPlotData();
    if (window == nullptr || plot == nullptr) return;
    const std::string path = plot->Path + ".dat";
    // Either separator ends the folder: a Path of "..\TMP\scope" shows "scope.dat".
    const size_t slash = path.find_last_of("/\\");
    window->set_title(std::string(kPlotWindowTitle) + " - " +
                      (slash == std::string::npos ? path : path.substr(slash + 1)));
}

void RedrawPlotWindow(const WindowSurroundings& call) {
    ShowPlotFileInTitle(call);
    PlotView* view = GetPlotView();
    GwDrawing* drawing = FindPlotDrawing(call);
    if (view == nullptr || drawing == nullptr) return;
    view->Redraw(drawing->device_context());
    drawing->invalidate();
}
