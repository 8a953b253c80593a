// The callbacks of the plot window "PlotTool" and its grid dialog.
#include "scope/plot/plot_window.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "app/services/app_files.h"
#include "app/services/empty_callback.h"
#include "app/services/message_box.h"
#include "app/services/plot_tool_setting.h"
#include "app/services/window_handler.h"
#include "app/services/window_surroundings.h"
#include "parameters/values/text_helpers.h"
#include "platform/files/paths.h"
#include "platform/system/program_start.h"
#include "scope/plot/plot_state.h"
#include "scope/plot/zoom_dialog.h"
#include "toolkit/base/gw_path.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_file_selector.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/draw/gw_drawing.h"

namespace {

// Selector filter for both open and save, set on every selector by ChoosePlotFile.
constexpr char kPlotFilter[] = "Plot files (*.dat)|*.dat|";
constexpr char kOpenTitle[] = "Datei öffnen";
constexpr char kSaveTitle[] = "Sichern als";
// Message numbers handed to the message helpers.
constexpr int kQuestionOverwrite = 42;
constexpr int kErrorFileMissing = 2800;
constexpr int kInfoNoView = 2801;
constexpr int kErrorFormat = 2802;
constexpr int kErrorNoMemory = 2803;
// The grid that both grid callbacks compare against when choosing the axis mode.
constexpr int kDefaultDivisions = 10;

// A plot file chosen in the selector, the directory remembered; empty when
// the user cancelled, or when the caller's window closed while the selector
// was open (what the caller would go on with is gone).
std::string ChoosePlotFile(const WindowSurroundings& call, const char* title, int mode) {
    PlotWindowState& state = PlotState();
    // The first selector starts in the user data directory; later ones start where the last kept
    // choice was.
    if (state.LastDirectory.empty()) state.LastDirectory = GetUserDataDir();
    GwFileSelector chooser(call.Owner());
    if (title != nullptr) chooser.set_title(title);
    chooser.set_filter(kPlotFilter);
    chooser.set_directory(state.LastDirectory);
    chooser.set_mode(mode);
    const bool chosen = chooser.go();
    // The selector is modal; a cancel, or a caller's window changed meanwhile, returns empty
    // without remembering the directory.
    if (!chosen || !call.Unchanged()) return "";
    state.LastDirectory = chooser.directory();
    return chooser.selection();
}

enum class LoadOutcome { kLoaded, kMissing, kFormat, kNoMemory };

// On success the new plot replaces *out; on failure *out is untouched and the plot's Missing flag
// tells a missing file from a bad format. An allocation failure anywhere inside gives kNoMemory.
LoadOutcome LoadPlot(const std::string& path, std::unique_ptr<PlotData>* out) {
    try {
        auto plot = std::make_unique<PlotData>();
        if (plot->Load(path)) {
            *out = std::move(plot);
            return LoadOutcome::kLoaded;
        }
        return plot->Missing ? LoadOutcome::kMissing : LoadOutcome::kFormat;
    } catch (const std::bad_alloc&) {
        return LoadOutcome::kNoMemory;
    }
}

std::string ReplaceExtension(const std::string& path, const char* extension) {
    std::string base = path;
    // CutFileExtension works on the buffer in place; resizing to strlen keeps only the text before
    // the first terminator in it, so run1.txt with .dat would give run1.dat and an empty extension
    // the bare base.
    CutFileExtension(base.data());
    base.resize(std::strlen(base.c_str()));
    return base + extension;
}

// Copies one file of the pair; false with a box naming both paths and the
// system's reason.
bool CopyPlotFile(const std::string& source, const std::string& target, GwCore* parent) {
    std::string reason;
    // A CopyTextFile result of 1 is success; any other result fills the reason shown to the user.
    if (CopyTextFile(source.c_str(), target.c_str(), &reason) == 1) return true;
    const std::string text = "Cannot copy \"" + source + "\" to \"" + target + "\": " + reason;
    ShowErrorTextBox(text.c_str(), parent);
    return false;
}

int DivisionsFromText(const std::string& text, int current) {
    // Empty text keeps the current value; any other text goes through atoi, and results below 1 (a
    // non-number gives 0) become 1, e.g. -5 gives 1 and 12 gives 12, so label steps never divide
    // by zero.
    if (text.empty()) return current;
    const int value = std::atoi(text.c_str());
    return value < 1 ? 1 : value;
}

void ShowDivisions(GwCore* dialog) {
    const PlotView* view = GetPlotView();
    if (dialog == nullptr || view == nullptr) return;
    if (GwCore* y = dialog->child("PWGridSizeY")) y->set_text(std::to_string(view->YDivisions));
    if (GwCore* x = dialog->child("PWGridSizeX")) x->set_text(std::to_string(view->XDivisions));
}

void DestroyMainChild(const WindowSurroundings& call, const char* name) {
    GwCore* main = call.GetMainWindow();
    // Nothing happens when the main window or the named child is gone.
    if (GwCore* window = main != nullptr ? main->child(name) : nullptr) window->destroy();
}

GwCore* CallerFrame(GwCore* widget) { return widget != nullptr ? widget->frame() : nullptr; }

}  // namespace

int CBPlotActivate(GwCore* widget, GwEvent*, GwUD) {
    WindowSurroundings call(widget);
    const std::string path = ChoosePlotFile(call, kOpenTitle, GwFILESELECTOR_OPEN);
    if (path.empty()) return 1;
    const std::string tool = GetPlotToolToUse();
    // Any tool but intern gets the file: a zero result from StartProgram ends here, any other
    // result shows an error and falls back to the internal plot unless the caller's window changed
    // during the box.
    if (tool != "intern") {
        if (platform::StartProgram(tool, {tool, path}, false) == 0) return 1;
        const std::string text = "Cannot start \"" + tool + " " + path + "\"!";
        ShowErrorTextBox(text.c_str(), call.Window());
        if (!call.Unchanged()) return 1;
    }
    PlotWindowState& state = PlotState();
    // The file is recorded before loading and the old plot is dropped first, so a failed load
    // leaves no plot at all.
    state.UserFile = true;
    state.CurrentFile = path;
    state.Plot.reset();
    switch (LoadPlot(path, &state.Plot)) {
        case LoadOutcome::kNoMemory:
            ShowErrorMessage(kErrorNoMemory);
            return 1;
        case LoadOutcome::kMissing:
            ShowErrorMessage(kErrorFileMissing);
            return 1;
        case LoadOutcome::kFormat:
            ShowErrorMessage(kErrorFormat);
            return 1;
        case LoadOutcome::kLoaded:
            break;
    }
    GwCore* window = FindPlotWindow(call);
    // A window already in the caller's list just shows the new plot; without a view there is
    // nothing to draw it on.
    if (window != nullptr && call.Windows().IndexOf(window) >= 0) {
        if (GetPlotView() == nullptr) {
            ShowInfoMessage(kInfoNoView);
        } else {
            RedrawPlotWindow(call);
        }
        return 1;
    }
    // Otherwise the window is loaded from resources under the main window, added to the list and
    // shown.
    if ((window = GwRcMgr::load(call.GetMainWindow(), "PlotTool", 1)) != nullptr) {
        call.Windows().Add(window, 1);
        window->show();
    }
    return 1;
}

int CBPlotOpen(GwCore* widget, GwEvent*, GwUD) {
    WindowSurroundings call(widget);
    const std::string path = ChoosePlotFile(call, nullptr, GwFILESELECTOR_OPEN);
    if (path.empty()) return 1;
    PlotWindowState& state = PlotState();
    // The file is remembered even without a loaded plot, in which case nothing is loaded.
    state.UserFile = true;
    state.CurrentFile = path;
    if (state.Plot == nullptr) return 1;
    // Loaded into a local first, so a failed load keeps the plot already shown.
    std::unique_ptr<PlotData> plot;
    switch (LoadPlot(path, &plot)) {
        case LoadOutcome::kNoMemory:
            ShowInfoMessage(kErrorNoMemory);
            return 1;
        case LoadOutcome::kMissing:
            ShowErrorMessage(kErrorFileMissing);
            return 1;
        case LoadOutcome::kFormat:
            // The format error is shown over the plot window.
            ShowErrorMessage(kErrorFormat, FindPlotWindow(call));
            return 1;
        case LoadOutcome::kLoaded:
            break;
    }
    state.Plot = std::move(plot);
    if (GetPlotView() == nullptr) {
        ShowInfoMessage(kInfoNoView);
    } else {
        RedrawPlotWindow(call);
    }
    return 1;
}

int CBPlotSaveAs(GwCore* widget, GwEvent*, GwUD) {
    WindowSurroundings call(widget);
    const std::string chosen = ChoosePlotFile(call, kSaveTitle, GwFILESELECTOR_SAVE);
    if (chosen.empty()) return 1;
    // The target always ends in .dat, whatever extension the user typed.
    const std::string target = ReplaceExtension(chosen, ".dat");
    if (platform::FileExists(target)) {
        // A window closed while the question was open has nothing to save.
        const bool overwrite = ShowQuestionMessage(kQuestionOverwrite);
        if (!overwrite || !call.Unchanged()) return 1;
    }
    PlotWindowState& state = PlotState();
    // The source is the user's file as .dat, otherwise the scratch pair that GwMakepath builds
    // from ..\\TMP, Scope and dat.
    const std::string source =
        state.UserFile ? ReplaceExtension(state.CurrentFile, ".dat") : GwMakepath("", "..\\TMP", "Scope", "dat").str();
    // Saving onto the source itself, compared without case, does nothing.
    if (ComparePathNoCase(source.c_str(), target.c_str()) == 0) return 1;
    // A plot whose copy failed keeps its old path: it was not saved.
    if (!CopyPlotFile(source, target, call.Window())) return 1;
    // Each pair holds a .dat and a .sdc file; both must copy before the plot's path changes.
    if (!CopyPlotFile(ReplaceExtension(source, ".sdc"), ReplaceExtension(target, ".sdc"), call.Window())) return 1;
    // Stored without extension; TitleLine adds .dat back.
    if (state.Plot != nullptr) state.Plot->Path = ReplaceExtension(target, "");
    ShowPlotFileInTitle(call);
    return 1;
}

int CBPlotCreate(GwCore*, GwEvent*, GwUD) {
    PlotWindowState& state = PlotState();
    // Only one view exists; a second create keeps the first and says so.
    if (state.View != nullptr) {
        ShowInfoText("Plot != NULL");
        return 1;
    }
    state.View = std::make_unique<PlotView>();
    return 1;
}

int CBPlotShow(GwCore* widget, GwEvent*, GwUD) {
    auto* drawing = dynamic_cast<GwDrawing*>(widget);
    // Lays out and draws the axes when a view and a drawing exist; the title and saved placement
    // follow in any case.
    if (PlotView* view = GetPlotView(); view != nullptr && drawing != nullptr) view->Redraw(drawing->device_context());
    WindowSurroundings call(widget);
    ShowPlotFileInTitle(call);
    GwCore* window = call.Window();
    if (const WindowPlacement* placement = GetSavedWindowPlacement(window)) {
        window->move(placement->x, placement->y);
    }
    return 1;
}

int CBPlotExpose(GwCore* widget, GwEvent*, GwUD) {
    auto* drawing = dynamic_cast<GwDrawing*>(widget);
    PlotView* view = GetPlotView();
    if (view == nullptr || drawing == nullptr) return 1;
    // Layout rebuilds the curves with the current right-axis map, so it must run before
    // DrawCurves.
    view->Layout(drawing->device_context());
    view->DrawCurves(drawing->device_context());
    return 1;
}

int CBPlotWindowHelp(GwCore* widget, GwEvent*, GwUD) {
    if (widget != nullptr) widget->show_help_text();
    return 0;
}

int CBPlotPrint(GwCore* widget, GwEvent*, GwUD) {
    WindowSurroundings call(widget);
    // Printing needs both a view and a loaded plot.
    if (PlotView* view = GetPlotView(); view != nullptr && GetPlotData() != nullptr) view->Print(widget, call);
    return 0;
}

int CBScopeZoom(GwCore* widget, GwEvent*, GwUD) {
    WindowSurroundings call(widget);
    PlotData* plot = GetPlotData();
    PlotView* view = GetPlotView();
    if (plot == nullptr || view == nullptr) return 1;
    (new Zoom(call.GetMainWindow(), plot, view))->go();
    DestroyMainChild(call, "Zoom");
    return 1;
}

int CBScopeHide(GwCore* widget, GwEvent*, GwUD) {
    WindowSurroundings call(widget);
    GwCore* window = FindPlotWindow(call);
    // A second hide finds no window and changes nothing.
    if (window == nullptr) {
        ShowInfoText("Hide mehrfach aufgerufen!!");
        return 1;
    }
    PlotWindowState& state = PlotState();
    // View and plot go first, so the getters return null before the window is removed from the
    // list and destroyed.
    state.View.reset();
    state.Plot.reset();
    call.Windows().DeleteWindow(window);
    window->destroy();
    return 1;
}

int CBScopeGridSize(GwCore* widget, GwEvent*, GwUD) {
    WindowSurroundings call(widget);
    GwCore* dialog = GwRcMgr::load(call.GetMainWindow(), "PWGridSize", 1);
    if (dialog == nullptr) return 0;
    // The plot window stays disabled while the modal dialog runs.
    if (GwCore* window = FindPlotWindow(call)) window->disable();
    dialog->go();
    // Either window may have gone while the dialog ran.
    if (GwCore* window = FindPlotWindow(call)) window->enable();
    DestroyMainChild(call, "PWGridSize");
    return 0;
}

int CBGridShow(GwCore* widget, GwEvent*, GwUD) {
    ShowDivisions(CallerFrame(widget));
    return 1;
}

int CBGridOK(GwCore* widget, GwEvent*, GwUD) {
    WindowSurroundings call(widget);
    GwCore* dialog = call.Window();
    PlotView* view = GetPlotView();
    if (dialog == nullptr || view == nullptr) return 1;
    // A missing field keeps its value.
    GwCore* x = dialog->child("PWGridSizeX");
    GwCore* y = dialog->child("PWGridSizeY");
    view->XDivisions = DivisionsFromText(x != nullptr ? x->text() : "", view->XDivisions);
    view->YDivisions = DivisionsFromText(y != nullptr ? y->text() : "", view->YDivisions);
    // Whether the grid is the default 10 x 10 decides the new axis mode through AxisModeAfterGrid.
    const bool defaultGrid = view->XDivisions == kDefaultDivisions && view->YDivisions == kDefaultDivisions;
    if (PlotData* plot = GetPlotData()) plot->Mode = AxisModeAfterGrid(plot->Mode, defaultGrid);
    dialog->end_modal(GwRESULT_OK);
    dialog->hide();
    // Freed so the redraw builds the curves for the new grid.
    view->FreeCurves();
    RedrawPlotWindow(call);
    return 1;
}

int CBGridDefault(GwCore* widget, GwEvent*, GwUD) {
    PlotView* view = GetPlotView();
    if (view == nullptr) return 1;
    // Resets both counts and refreshes the open dialog's fields without closing it.
    view->XDivisions = view->YDivisions = kDefaultDivisions;
    if (PlotData* plot = GetPlotData()) plot->Mode = AxisModeAfterGrid(plot->Mode, true);
    ShowDivisions(CallerFrame(widget));
    return 1;
}

int CloseCallerFrame(GwCore* widget, GwEvent*, GwUD) {
    if (GwCore* frame = CallerFrame(widget)) frame->close();
    return 1;
}

namespace {

// Maps resource callback names to functions, ended by a null pair; several names share
// CloseCallerFrame or EmptyCallback.
const GwFuncDesc kPlotWindowCallbacks[] = {
    {"CBPlotOpen", CBPlotOpen},
    {"CBPlotSaveAs", CBPlotSaveAs},
    {"CBPlotSaveAsYes", EmptyCallback},
    {"CBPlotSaveAsNo", EmptyCallback},
    {"CBPlotCreate", CBPlotCreate},
    {"CBPlotShow", CBPlotShow},
    {"CBPlotExpose", CBPlotExpose},
    {"CBPlotWindowHelp", CBPlotWindowHelp},
    {"CBPlotPrint", CBPlotPrint},
    {"CBScopeZoom", CBScopeZoom},
    {"CBScopeHide", CBScopeHide},
    {"CBScopeGridSize", CBScopeGridSize},
    {"CBGridShow", CBGridShow},
    {"CBGridOK", CBGridOK},
    {"CBGridDefault", CBGridDefault},
    {"CBGridEsc", CloseCallerFrame},
    {"CBScopeCancel", CloseCallerFrame},
    {"Cancel", CloseCallerFrame},
    {"CB_ExitBusMonitor", CloseCallerFrame},
    {"CBPlotDestroy", EmptyCallback},
    {"CBScopeLineColors", EmptyCallback},
    {"CBScopeLineStyles", EmptyCallback},
    {"CB_SelectVal", EmptyCallback},
    {"HelpContextFocusInCB", EmptyCallback},
    {"Zov_Create_Current", EmptyCallback},
    {"Zov_Create_Val", EmptyCallback},
    {nullptr, nullptr},
};

}  // namespace

// The table has static storage, so the pointer stays valid for the whole program.
const GwFuncDesc* PlotWindowCallbacks() { return kPlotWindowCallbacks; }
