/*
 * Decides whether an option button has a window behind it, and opens that window. ChoiceOf turns
 * the combo's selection into a value text and a stem. IndexEntryFor looks that text up in the
 * stem's index window, and DeviceWindowExists checks for a window named stem plus value text.
 * SetOptionStateIn combines these lookups into the button's state, while CB_CallOption loads and
 * shows the window that was found. Every device exchange is followed by a Changed() or Unchanged()
 * check, and the button or window is only touched while the world stayed unchanged.
 */
#include "devicewin/parameter_widgets/option_windows.h"

#include <string>
#include <vector>

#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/window_handler.h"
#include "devicewin/services/device_window.h"
#include "devicewin/widget_binding/widget_name.h"
#include "devicewin/window_frame/change_callbacks.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"

namespace {

// The button's selected value's text and the stem.
struct OptionChoice {
    // The formatted text of the selected value. It is matched against index entries, and it is the
    // suffix of a direct window name.
    std::string ValueText;
    // The user data string: the index window's name and the prefix of direct window names.
    std::string Stem;
};

// False when the button names no parameter, has no selection or stem, its
// window has no context, or the world changed.
bool ChoiceOf(WindowCallContext& call, GwCore* button, const GwUD& userData, OptionChoice* choice) {
    // A name whose leading number is 0 names no parameter.
    const int n = LeadingNumber(button->name());
    if (button->name().empty() || n == 0) return false;
    // The combo is found by prefixing the button's name, so button "42" looks for "_PN_42".
    auto* combo = button->frame_child<GwCombo>("_PN_" + button->name());
    if (combo == nullptr || combo->first_selected() < 0 || userData.string().empty()) return false;
    if (call.Setup() == nullptr) return false;
    const DeviceResult<std::string> text = call.Device().Exchange([&](DeviceSession& session) -> std::string {
        double minimum = 0.0;
        session.LookUp().GetMinimumAsDouble(n, &minimum);
        // The selection index is an offset from the parameter's minimum. With minimum 1 and
        // selection 2, the value 3 is formatted.
        return session.LookUp().FormatDoubleValue(n, minimum + combo->first_selected(), false);
    });
    if (text.Changed()) return false;
    choice->ValueText = *text;
    choice->Stem = userData.string();
    return true;
}

// The name of the last entry of the index window that offers the value
// text; empty without an index window or such an entry (or once the world
// changed). An index window loaded only to be read is destroyed again.
std::string IndexEntryFor(WindowCallContext& call, GwCore* button, const OptionChoice& choice) {
    const DeviceResult<GwCore*> loaded = call.Device().Exchange([&](DeviceSession& session) {
        return LoadDeviceWindowForVersion(button->frame(), choice.Stem, &session.LookUp());
    });
    if (loaded.Changed()) return std::string();
    GwCore* index = *loaded;
    if (index == nullptr) return std::string();
    // A window the handler already holds, or one already shown, counts as listed; only a window
    // loaded just for this lookup is not.
    const bool listed = call.Windows().IndexOf(index) >= 0 || index->is_shown();
    std::string found;
    if (GwCore* entries = index->first_control()) {
        for (GwCore* entry : entries->children()) {
            // There is no break, so with duplicate texts the last matching entry's name wins.
            if (entry->text() == choice.ValueText) found = entry->name();
        }
    }
    // Only a window loaded for reading is destroyed, so windows that are in use survive the
    // lookup.
    if (!listed) index->destroy();
    return found;
}

// Whether a device window of that name is there or can be made, without
// making it.
bool DeviceWindowExists(WindowCallContext& call, const std::string& name) {
    const DeviceResult<std::vector<std::string>> candidates =
        call.Device().Exchange([&](DeviceSession& session) { return DeviceWindowCandidates(name, &session.LookUp()); });
    if (candidates.Changed()) return false;
    for (const std::string& candidate : *candidates) {
        // An open window with a candidate name or a resource of that name is enough, and nothing
        // is loaded.
        if (call.Windows().FindByName(candidate.c_str()) != nullptr) return true;
        if (GwRcMgr::exists(candidate.c_str())) return true;
    }
    return false;
}

void SetButtonActive(GwCore* button, bool active) {
    // An aux text of "hide" selects show and hide; any other text selects enable and disable.
    const bool hides = button->aux_text() == "hide";
    if (active) {
        if (hides) {
            button->show();
        } else {
            button->enable();
        }
    } else {
        if (hides) {
            button->hide();
        } else {
            button->disable();
        }
    }
}

}  // namespace

namespace {

void SetOptionStateIn(WindowCallContext& call, GwCore* button, const GwUD& userData) {
    OptionChoice choice;
    if (button == nullptr || !ChoiceOf(call, button, userData, &choice)) return;
    // An index entry settles it, and through the short circuit the direct window name stem + value
    // text is checked only when no entry is found.
    const bool active =
        !IndexEntryFor(call, button, choice).empty() || DeviceWindowExists(call, choice.Stem + choice.ValueText);
    // Both lookups may wait on the device, so the button is set only if the world stayed
    // unchanged.
    if (!call.Unchanged()) return;
    SetButtonActive(button, active);
}

}  // namespace

int SetOptionState(WindowCallContext& call, GwCore* button, GwEvent*, GwUD userData) {
    SetOptionStateIn(call, button, userData);
    return 1;
}

int CB_DvFctParaChanged_SetOptionState(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    {
        if (call.Setup() != nullptr) {
            const DeviceResult<int> n = call.Device().Exchange([widget](DeviceSession& session) {
                const int number = ParameterFromWidgetName(session, widget->name());
                // A parameter that is not present yields 0, and then no button is re-evaluated.
                return number != 0 && session.LookUp().IsPresent(number) ? number : 0;
            });
            if (n.Changed()) return 1;
            if (*n != 0) {
                // The button named by the parameter's number is re-evaluated, so parameter 42
                // selects button "42".
                if (GwCore* button = widget->frame_child(std::to_string(*n))) SetOptionStateIn(call, button, userData);
                if (!call.Unchanged()) return 1;
            }
        }
    }
    // The usual parameter-change handling runs after the button update, unless the world changed.
    return CB_DvFctParaChange(call, widget, event, userData);
}

int CB_CallOption(WindowCallContext& call, GwCore* button, GwEvent*, GwUD userData) {
    OptionChoice choice;
    if (button == nullptr || !ChoiceOf(call, button, userData, &choice)) return 1;
    std::string name = IndexEntryFor(call, button, choice);
    if (!call.Unchanged()) return 1;
    // Without an index entry the name falls back to stem + value text, so stem "Opt" with value
    // "CAN" gives "OptCAN".
    if (name.empty()) name = choice.Stem + choice.ValueText;
    WindowDevice device = call.Device();
    // The loader is kept in a lambda so the same load can run again after an earlier copy is
    // closed.
    const auto load = [&] {
        return device.Exchange([&](DeviceSession& session) {
            return LoadDeviceWindowForVersion(button->frame(), name, &session.LookUp());
        });
    };
    DeviceResult<GwCore*> loaded = load();
    if (loaded.Changed() || *loaded == nullptr) return 1;
    GwCore* window = *loaded;
    WindowHandler& windows = call.Windows();
    if (windows.IndexOf(window) >= 0) {
        // Closed and made anew, so that the option window always opens fresh.
        windows.Close(window);
        // A failed reload ends the callback without opening anything.
        loaded = load();
        if (loaded.Changed() || *loaded == nullptr) return 1;
        window = *loaded;
    }
    // The window gets the caller's setup context before it is registered and shown.
    call.Setup().AttachTo(window);
    window->set_modality(1);
    window->set_close_mode(2);
    // The registration flag is 1 while the device is online and 0 otherwise.
    windows.Add(window, device.IsOnline() ? 1 : 0);
    window->show();
    return 1;
}
