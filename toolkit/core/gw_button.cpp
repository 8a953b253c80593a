/*
 * Turns user actions into callbacks. click fires the activate binding, then may end the window's
 * modal run with the result code and close the window. press and release fire the button binding,
 * or failing that the activate one, with a down or up code.
 */
#include "toolkit/core/gw_button.h"

#include "toolkit/core/gw_definition.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_widget_store.h"

bool GwPushButton::click() {
    if (!is_alive() || !is_sensitive() || !is_visible()) return false;
    GwDispatchGuard guard;  // the callback may destroy the button's window
    GwEvent ev;
    fire(GwCB_ACTIVATE, ev);
    // This runs before the close, so the modal result is this button's code. Each step rechecks
    // is_alive because the activate callback may have destroyed the button.
    if (is_alive() && result_code_ >= 0) end_modal(result_code_);
    if (is_alive() && closes_window_) close();
    return true;
}

bool GwPushButton::KindKey(int key) {
    if (key == GwKEY_RETURN) return click();
    return GwCore::KindKey(key);
}

bool GwPushButton::Pushed(int code) {
    if (!is_alive() || !is_sensitive() || !is_visible()) return false;
    // A key held down has the focus, as under the user's finger: a window
    // that watches its held key by the focus sees it held.
    if (code == GwBUTTON_DOWN && !has_focus()) {
        GwRef<> self(this);
        set_focus();
        // Focus callbacks may destroy the button; the press then counts as handled without firing
        // anything.
        if (self.get() == nullptr || !is_alive()) return true;
    }
    GwEvent ev;
    ev.reason = code;
    if (has_binding(GwCB_BUTTON)) {
        fire(GwCB_BUTTON, ev);
    } else {
        fire(GwCB_ACTIVATE, ev);
    }
    return true;
}

bool GwPushButton::press() { return Pushed(GwBUTTON_DOWN); }

bool GwPushButton::release() { return Pushed(GwBUTTON_UP); }

void GwPushButton::apply_definition(const GwDefinition& def, int language) {
    GwCore::apply_definition(def, language);
    result_code_ = def.number("result", language, -1);
    closes_window_ = def.flag("closes", language, false);
}

void GwPushButton::copy_state_to(GwCore* copy) const {
    GwCore::copy_state_to(copy);
    if (auto* b = dynamic_cast<GwPushButton*>(copy)) {
        b->result_code_ = result_code_;
        b->closes_window_ = closes_window_;
    }
}
