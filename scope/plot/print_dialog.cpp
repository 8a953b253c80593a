/*
 * Builds the modal orientation dialog of plot printing and carries the choice back into the plot
 * view. PrintDialog creates one PrintContainer. Its OnCreate lays out a captioned group with two
 * radio toggles, a label, and Take and Cancel buttons, then calls OnCreateHandler to check the
 * toggle that matches the view's flags. OnCreateHandler and Take first fetch the shown view again
 * through Refresh. Take writes the chosen orientation into the Portrait and Landscape flags and
 * ends the modal with OK, while Cancel ends it with CANCEL; both then hide the frame.
 */
#include "scope/plot/print_dialog.h"

#include "scope/plot/main_message.h"
#include "scope/plot/plot_state.h"
#include "scope/plot/plot_view.h"
#include "toolkit/core/gw_button.h"
#include "toolkit/core/gw_label.h"
#include "toolkit/core/gw_toggle.h"

namespace {

// Message numbers handed to MainMessageCaption, one for the text of each control built in
// OnCreate.
enum : int {
    kTakeCaption = 2720,
    kCancelCaption = 2721,
    kFormatCaption = 2722,
    kPortraitCaption = 2723,
    kLandscapeCaption = 2724,
    kLabelCaption = 2725,
};

// Looks a toggle up by the widget name given in OnCreate; the handlers reach both toggles only
// this way, so a renamed control must be renamed here too.
GwToggle* Toggle(GwCore* container, const char* name) { return container->child<GwToggle>(name); }

}  // namespace

// The 260 by 160 area holds every control rect set in OnCreate: the group spans x 10 to 250, and
// the buttons end at y 150.
PrintContainer::PrintContainer(GwCore* parent, PlotView* view)
    : GwContainer("PrintMainContainer", parent, GwRect{0, 0, 260, 160}), view_(view) {}

void PrintContainer::OnCreate() {
    auto* group = new GwContainer("PDFormat", this, GwRect{10, 10, 240, 80});
    group->set_text(MainMessageCaption(kFormatCaption));
    // One page orientation or the other: radio buttons, so a click on one
    // switches the other off and the take finds the one the user chose.
    auto* portrait = new GwToggle("PDPortraitToggle", group);
    portrait->set_indicator_type(GwINDICATOR_RADIO);
    portrait->set_text(MainMessageCaption(kPortraitCaption));
    portrait->set_rect({10, 20, 220, 20});
    auto* landscape = new GwToggle("PDLandscapeToggle", group);
    landscape->set_indicator_type(GwINDICATOR_RADIO);
    landscape->set_text(MainMessageCaption(kLandscapeCaption));
    landscape->set_rect({10, 45, 220, 20});
    auto* label = new GwLabel("PDLabel", this);
    label->set_text(MainMessageCaption(kLabelCaption));
    label->set_rect({10, 95, 240, 20});
    auto* take = new GwPushButton("PDTake", this);
    take->set_text(MainMessageCaption(kTakeCaption));
    take->set_rect({10, 125, 110, 25});
    // The lambda holds the container's this pointer, and the button's callback returns whatever
    // Take returns.
    take->bind(GwCB_ACTIVATE, [this](GwCore*, GwEvent*) { return Take(); });
    auto* cancel = new GwPushButton("PDCancel", this);
    cancel->set_text(MainMessageCaption(kCancelCaption));
    cancel->set_rect({140, 125, 110, 25});
    cancel->bind(GwCB_ACTIVATE, [this](GwCore*, GwEvent*) { return Cancel(); });
    // Runs only after both toggles exist, because it finds them by name.
    OnCreateHandler();
}

int PrintContainer::OnCreateHandler() {
    if (!Refresh()) return 1;
    // Portrait is tested first, so if both flags are 1 only the portrait toggle is checked; if
    // neither flag is 1, no toggle starts checked.
    if (view_->Portrait == 1) {
        Toggle(this, "PDPortraitToggle")->set_checked(true);
    } else if (view_->Landscape == 1) {
        Toggle(this, "PDLandscapeToggle")->set_checked(true);
    }
    return 1;
}

int PrintContainer::Take() {
    // With no view shown any more, taking the choice falls back to closing as Cancel does.
    if (!Refresh()) return Cancel();
    // If neither toggle is on, both flags keep their values, and the dialog still ends with OK.
    if (Toggle(this, "PDPortraitToggle")->value() == 1) {
        view_->Portrait = 1;
        view_->Landscape = 0;
    } else if (Toggle(this, "PDLandscapeToggle")->value() == 1) {
        view_->Portrait = 0;
        view_->Landscape = 1;
    }
    frame()->end_modal(GwRESULT_OK);
    frame()->hide();
    return 1;
}

// The plot window may close while the dialog is open, and its view with
// it; the choice goes to the view shown now, and without one the dialog
// closes.
bool PrintContainer::Refresh() {
    view_ = GetPlotView();
    return view_ != nullptr;
}

int PrintContainer::Cancel() {
    frame()->end_modal(GwRESULT_CANCEL);
    frame()->hide();
    return 1;
}

// The container gets this frame as its parent and is not kept in a member here.
PrintDialog::PrintDialog(GwCore* parent, PlotView* view) : GwDialogFrame("Print", parent, true, "Print") {
    new PrintContainer(this, view);
}
