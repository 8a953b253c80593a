/*
 * Marks a parameter widget as changed by setting its user type to kChangedMark, or clears the mark
 * by setting an empty type. Only marking also enables the take-over button in the widget's own
 * frame.
 */
#include "devicewin/widget_binding/widget_changes.h"

#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"

void SetWidgetChanged(GwCore* widget, bool changed) {
    // Widgets that the resource manager does not count as a valid child are left unmarked.
    if (widget == nullptr || !GwRcMgr::is_valid_child(widget)) return;
    widget->set_user_type(changed ? kChangedMark : "");
    if (changed) EnableTakeOverButton(widget, true);
}

bool IsWidgetChanged(const GwCore* widget) { return widget != nullptr && widget->user_type() == kChangedMark; }

void EnableTakeOverButton(GwCore* widget, bool enable) {
    if (widget == nullptr) return;
    GwCore* button = widget->frame_child(kTakeOverButtonName);
    // A button of a dialog inside the window belongs to that dialog.
    if (button == nullptr || button->frame() != widget->frame()) return;
    if (enable) {
        button->enable();
    } else {
        button->disable();
    }
}
