/*
 * Shows risk notes as modal windows loaded from a definition and reports whether the user
 * confirmed. Users above level 4 are never asked and count as confirmed. The tuning note can be
 * turned off per window: its checkbox callback marks the window's first child, and
 * ShowRiskNoteTuning skips the note while that mark is present. CB_CenterMessage centres a frame
 * over its owner, or over the main window when the frame has no owner.
 */
#include "app/notes/risk_note.h"

#include "app/services/services_hooks.h"
#include "app/services/user_level.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_toggle.h"

namespace {

constexpr int kHighestAskedLevel = 4;

}  // namespace

bool ShowRiskNote(const char* definition, GwCore* parent) {
    // Levels 5 and above return true without loading anything.
    if (GetUserLevel() > kHighestAskedLevel) return true;
    // Held across the note's modal run: a parent closed meanwhile takes the
    // note with it.
    const GwRef<> window(GwRcMgr::load(parent, definition, 1));
    // A definition that fails to load counts as not confirmed.
    if (!window) return false;
    const int result = window->go();
    // The reference is checked again because the modal run may end with the window already gone.
    if (window) window->destroy();
    return result == kRiskNoteConfirmed;
}

bool ShowRiskNoteAdjustmentChanged(GwCore* parent) { return ShowRiskNote(kRiskNoteAdjustmentChanged, parent); }

bool ShowRiskNoteManualMode(GwCore* parent) { return ShowRiskNote(kRiskNoteManualMode, parent); }

bool ShowRiskNoteTuning(GwCore* window) {
    GwCore* first = window != nullptr && GwRcMgr::is_valid_child(window) ? window->child(0) : nullptr;
    if (first != nullptr && first->aux_text() == kDontShowTuningNoteMark) return true;
    return ShowRiskNote(kRiskNoteTuning, window);
}

int CB_DontShowRiskNote_Tuning(GwCore* widget, GwEvent*, GwUD) {
    if (widget == nullptr) return 1;
    GwCore* owner = widget->frame()->owner();
    // No mark is set when the note has no owner or its owner is the main window.
    if (owner == nullptr || owner == GetMainWindow()) return 1;
    auto* box = dynamic_cast<GwToggle*>(widget);
    GwCore* first = owner->child(0);
    if (box != nullptr && box->is_checked() && first != nullptr) first->set_aux_text(kDontShowTuningNoteMark);
    return 1;
}

int CB_CenterMessage(GwCore* widget, GwEvent*, GwUD) {
    if (widget == nullptr) return 1;
    GwCore* frame = widget->frame();
    GwCore* owner = frame->owner();
    if (owner == nullptr) owner = GetMainWindow();
    if (owner == nullptr || !GwRcMgr::is_valid_child(owner)) return 1;
    const GwPosition at = owner->position();
    // Uses integer halves: an owner at x 100 that is 400 wide and a frame 200 wide put the frame
    // at x 200.
    frame->set_position(
        {at.x + owner->width() / 2 - frame->width() / 2, at.y + owner->height() / 2 - frame->height() / 2});
    return 1;
}
