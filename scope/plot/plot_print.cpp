// Printing of the plot: the orientation dialog, the system print dialog and
// one page of the plot alone.
#include <string>

#include "app/services/message_box.h"
#include "app/services/window_surroundings.h"
#include "scope/plot/plot_state.h"
#include "scope/plot/plot_view.h"
#include "scope/plot/print_dialog.h"
#include "toolkit/draw/gw_printer.h"

void PlotView::Print(GwCore* drawing, const WindowSurroundings& call) {
    GwPrinterContext printer(drawing);
    (new PrintDialog(call.GetMainWindow(), this))->go();
    if (GwCore* main = call.GetMainWindow(); GwCore* dialog = main != nullptr ? main->child("Print") : nullptr) {
        dialog->destroy();
    }
    // Each dialog lets events through: the window may close (and its view
    // with it) while one is open. Only the address is compared here.
    const auto stillShown = [&] { return call.Unchanged() && GetPlotView() == this && GetPlotData() != nullptr; };
    if (!stillShown() || !printer.print_dialog() || !stillShown()) return;
    // The page the user chose: the file and the spooler's job turn with it.
    printer.set_landscape(Portrait != 1 && Landscape == 1);
    Printing = true;
    // A printer lost on the way leaves page and document open: ending them
    // would report a print that never came out.
    std::string failure;
    if (printer.start_document("Torvan") && printer.start_page()) {
        Layout(&printer);
        DrawCurves(&printer);
        if (printer.end_page() && !printer.end_document()) failure = printer.last_error();
    }
    Printing = false;
    if (!failure.empty()) {
        ShowErrorTextBox(failure.c_str());
        if (!stillShown()) return;
    }
    RedrawPlotWindow(call);
}
