/*
 * Sets widgets of a device window to what the connected device offers and what the user may do.
 * CB_CheckParaID walks the children of the calling widget, keeps only those of its frame, and runs
 * CheckChild for each inside one device exchange, so the parameter base is looked up under that
 * session. CheckChild handles the disable and hide name markers first, then widgets bound to a
 * parameter by name: absent ones are unbound and disabled, and present ones get their write right
 * applied. The two offline callbacks set sensitivity from the setup context's online state, plus
 * the user level or manual mode on the serial bus.
 */
#include "devicewin/parameter_widgets/availability.h"

#include "app/main/main_object.h"
#include "app/main/user_levels.h"
#include "app/main/window_call_context.h"
#include "app/services/user_level.h"
#include "bus/serial/tarn_bus.h"
#include "devicewin/widget_binding/widget_name.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_exchange.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_ref.h"

namespace {

constexpr char kDisableMarker[] = "_P_DISABLE_";
constexpr char kHideMarker[] = "_P_HIDE_";

// rfind at position 0 matches only at the start, so "_P_HIDE_3" starts with the hide marker and
// "X_P_HIDE_3" does not.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

void Unbind(GwCore* child) {
    child->clear_id();
    child->disable();
}

bool IsScrolledList(const GwCore* widget) {
    return widget->is_class(GwMULTILIST_CLASS) || widget->is_class(GwSELECTIONLIST_CLASS);
}

// Writable combo boxes and scrolled lists still lose direct editing and get a white background;
// other writable widgets stay as they are. Without the write right, a sensitive editable widget or
// list loses editing and focus and gets the default background, and lists are also disabled.
// Toggles and containers are disabled whatever their state.
void ApplyWriteRight(const ParaBase* base, GwCore* child, int n) {
    if (base->IsWriteAllowed(n, GetUserLevel())) {
        if (child->is_class(GwCOMBO_CLASS) || IsScrolledList(child)) {
            child->set_editable(false);
            child->set_background("white");
        }
        return;
    }
    if (child->is_sensitive() && (IsScrolledList(child) || child->is_editable())) {
        child->set_editable(false);
        child->set_background("default");
        child->set_focusable(false);
        if (IsScrolledList(child)) child->disable();
    }
    if (child->is_class(GwTOGGLE_CLASS) || child->is_class(GwCONTAINER_CLASS)) child->disable();
}

// Whether the window has a setup context whose device is online.
bool IsOnlineBase(WindowCallContext& call) { return call.Setup() != nullptr && call.Device().IsOnline(); }

// What the walk over a window's widgets carries.
struct CheckWalk {
    WindowCallContext* Call;
    GwRef<> Frame;
};

void CheckChild(ParaExchange& io, GwCore* child) {
    const ParaBase* base = &io.LookUp();
    const std::string& name = child->name();
    // Example: "_P_DISABLE_12" makes the widget sensitive exactly while parameter 12 is present. A
    // marker followed by number 0 falls through to the ordinary binding lookup below.
    if (StartsWith(name, kDisableMarker)) {
        if (const int n = NumberAfterPrefix(name, kDisableMarker)) {
            child->set_sensitive(base->IsPresent(n));
            return;
        }
    }
    if (StartsWith(name, kHideMarker)) {
        if (const int n = NumberAfterPrefix(name, kHideMarker)) {
            if (base->IsPresent(n)) {
                child->show();
            } else {
                child->hide();
            }
            return;
        }
    }
    // 0 means the name binds no parameter, and the widget is left alone.
    const int n = ParameterFromWidgetName(io, name);
    if (n == 0) return;
    // An offset widget name is also unbound when the group of n has no namesake of it.
    if (!base->IsPresent(n) || (IsOffsetWidgetName(name) && !HasNamesakeInGroup(base, n))) {
        Unbind(child);
        return;
    }
    ApplyWriteRight(base, child, n);
}

}  // namespace

int CB_CheckParaID(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (call.Setup() == nullptr) return 1;
    CheckWalk walk{&call, widget->frame()};
    widget->walk_through_children(CheckParaIdChild, GwUD(static_cast<void*>(&walk)));
    return 1;
}

int CheckParaIdChild(GwCore* child, GwUD walkData) {
    const CheckWalk& walk = *static_cast<const CheckWalk*>(walkData.pointer());
    // Children that belong to a frame other than the calling widget's are left unchecked.
    if (child->frame() != walk.Frame.get()) return 1;
    const DeviceResult<bool> checked =
        walk.Call->Device().Exchange([child](DeviceSession& session) { CheckChild(session, child); });
    // Gives 0 when the exchange reports that the world changed, and 1 otherwise.
    return checked.Changed() ? 0 : 1;
}

int CB_DisableIfOffline(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    bool enabled = IsOnlineBase(call);
    // The aux text's leading number is the lowest user level: with aux text "3" and user level 2,
    // the widget is disabled even online.
    if (!widget->aux_text().empty()) enabled = enabled && GetUserLevel() >= LeadingNumber(widget->aux_text());
    widget->set_sensitive(enabled);
    return 1;
}

int CB_DisableIfOfflineAndCheckGlobalManualMode(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    ProgramView* main = call.Program();
    const bool serial = main != nullptr && main->SerialBusActive();
    // Sensitive only when all three hold: an online device with a setup context, manual mode
    // enabled, and an active serial bus in the program view.
    widget->set_sensitive(IsOnlineBase(call) && IsHandModeEnabled() && serial);
    return 1;
}
