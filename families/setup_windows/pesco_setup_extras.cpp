/*
 * Callbacks of the Pesco setup windows that read drive values through the call context's device
 * and then show, hide, toggle or open widgets and windows. Most return 1 early when the widget is
 * null, the setup context is missing or a device result reports Changed, so nothing acts on a
 * state that moved during a read. The helpers find widgets among the calling widget's parent's
 * children, so the inertia callbacks need the field, its partner and the "yes"/"no" toggles under
 * one parent. CB5_ShowInertia sets the switch from the stored value; the two toggle callbacks then
 * act only while their own toggle is checked.
 */
#include "families/setup_windows/pesco_setup_extras.h"

#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/main/level_gates.h"
#include "app/main/main_object.h"
#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/notes/risk_note.h"
#include "app/services/message_box.h"
#include "app/services/window_handler.h"
#include "devicewin/control_panels/manual_control_window.h"
#include "devicewin/widget_binding/widget_changes.h"
#include "devicewin/widget_binding/widget_name.h"
#include "devicewin/widget_binding/widget_take.h"
#include "devicewin/window_frame/device_window_frame.h"
#include "families/setup_contexts/pesco_setup_context.h"
#include "families/setup_contexts/setup_page_tables.h"
#include "parameters/parabase/para_base.h"
#include "parameters/values/dstring.h"
#include "platform/system/program_start.h"
#include "toolkit/base/gw_string.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/core/gw_ud.h"

namespace {

// Hand-mode table entry that opens the generic manual control instead of a numbered "5_AOC_"
// window.
constexpr int kGenericHandMode = 0;

// Searches the parent's children, not the widget's own; a parent-less widget or an empty name
// gives null, so a missing user-data word makes callers do nothing.
GwCore* Sibling(const GwCore* widget, const std::string& name) {
    GwCore* parent = widget->parent();
    return parent != nullptr && !name.empty() ? parent->child(name) : nullptr;
}

// Accepts null so a Sibling lookup can be passed straight in; visibility goes through
// set_considered, not show or hide.
void SetVisible(GwCore* widget, bool visible) {
    if (widget != nullptr) widget->set_considered(visible);
}

// A sibling that is missing or is not a GwToggle is left alone.
void SetToggle(const GwCore* widget, const char* name, bool on) {
    if (auto* toggle = dynamic_cast<GwToggle*>(Sibling(widget, name))) toggle->set_checked(on);
}

// The names of the switch's user data, split at blanks.
std::vector<std::string> SwitchNames(const GwUD& userData) {
    std::vector<std::string> names;
    std::istringstream words(userData.string());
    for (std::string word; words >> word;) names.push_back(word);
    // Pads with empty strings or drops extra words, so names[0] and names[1] always exist; for
    // user data "A" the second name is empty and its Sibling lookup gives null.
    names.resize(2);
    return names;
}

// The switch acts only while its own toggle is on.
bool IsSwitchedOn(const GwCore* widget) {
    // A null widget or one that is not a toggle counts as off.
    const auto* toggle = dynamic_cast<const GwToggle*>(widget);
    return toggle != nullptr && toggle->is_checked();
}

}  // namespace

int CB5_CallHandMode(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (widget == nullptr) return 1;
    GwCore* frame = widget->frame();
    // Manual mode needs its level before the drive is read or a note shown.
    if (RefusedForLevel("CB5_CallHandMode", frame)) return 1;
    const SetupView context = call.Setup();
    if (context == nullptr) {
        frame->destroy();
        return 1;
    }
    // The run mode chooses the table entry; Changed ends quietly with 1, a failed read shows the
    // device error and returns 0.
    const DeviceResult<double> read = call.Device().ReadDouble(context->RunModeParameter);
    if (read.Changed()) return 1;
    if (!read.Ok()) {
        if (ProgramView* main = call.Program()) main->ShowActiveDeviceError(kParaBaseErrorMessage, frame);
        return 0;
    }
    const double mode = *read;
    // The hand-mode windows by run mode are the family-5 context's table.
    const int32_t length = call.Setup().Is<PescoSetupContext>() ? static_cast<int32_t>(std::size(kPescoHandModes)) : 0;
    // A mode below 0 has no entry either.
    if (!(mode >= 0.0 && mode < length)) return 0;
    // The comparison also rejects NaN; a fractional mode is truncated, e.g. 2.7 with a table of 4
    // entries uses index 2.
    const int32_t entry = kPescoHandModes[static_cast<int>(mode)];
    // Entry 0 skips both the open-window lookup and the risk note.
    if (entry == kGenericHandMode) return WithActiveDevicesContext<CB_CallDeviceControl>(widget, event, userData);
    const std::string name = kHandModeWindowPrefix + std::to_string(entry);
    // A window of that name already open is focused, with no risk note and no second copy.
    if (GwCore* listed = call.Windows().FindByName(name.c_str())) {
        listed->set_focus();
        return 1;
    }
    if (call.Question([frame] { return ShowRiskNoteManualMode(frame); }) != Answer::kYes) return 1;
    // E.g. entry 3 opens "5_AOC_3"; only a "yes" to the risk note gets here.
    return CB_CallDeviceWindow(call, widget, event, GwUD(name));
}

int CB_ShowCalcCharacteristic(GwCore*, GwEvent*, GwUD) {
    // Any nonzero result shows the error text with the viewer's name appended; the callback
    // returns 1 either way.
    if (platform::StartProgram(kCharacteristicViewer, {kCharacteristicViewer, kCharacteristicFile}, false) != 0) {
        std::string text(kExternalProcessError);
        text += kCharacteristicViewer;
        ShowErrorTextBox(text.c_str());
    }
    return 1;
}

int CB5_ShowInertia(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD userData) {
    if (widget == nullptr) return 1;
    if (call.Setup() == nullptr) return 1;
    WindowDevice device = call.Device();
    // The parameter number comes from the widget's own name; 0 means the name names no parameter
    // and nothing changes.
    const DeviceResult<int> parameter =
        device.Exchange([widget](DeviceSession& session) { return ParameterFromWidgetName(session, widget->name()); });
    if (parameter.Changed() || *parameter == 0) return 1;
    const std::string& partner = userData.string();
    // A failed read shows the field as 0.
    const DeviceResult<double> read = device.ReadDouble(*parameter);
    if (read.Changed()) return 1;
    const double value = read.Ok() ? read.Value() : 0.0;
    if (value == 0.0) {
        // Value 0 hides the field itself with hide(), while the partner's visibility goes through
        // set_considered; a nonzero value does not show the field again.
        widget->hide();
        SetVisible(Sibling(widget, partner), true);
        SetToggle(widget, kInertiaYesName, false);
        SetToggle(widget, kInertiaNoName, true);
    } else {
        SetVisible(Sibling(widget, partner), false);
        SetToggle(widget, kInertiaNoName, false);
        SetToggle(widget, kInertiaYesName, true);
    }
    return 1;
}

int CB5_ValShowInertia(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD userData) {
    if (widget == nullptr) return 1;
    if (call.Setup() == nullptr || !IsSwitchedOn(widget)) return 1;
    const std::vector<std::string> names = SwitchNames(userData);
    // Blank user data leaves every widget unchanged.
    if (names[0].empty()) return 1;
    SetVisible(Sibling(widget, names[0]), true);
    SetVisible(Sibling(widget, names[1]), false);
    return 1;
}

int CB5_ValHideInertia(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD userData) {
    if (widget == nullptr) return 1;
    if (call.Setup() == nullptr || !IsSwitchedOn(widget)) return 1;
    const std::vector<std::string> names = SwitchNames(userData);
    if (names[0].empty()) return 1;
    if (GwCore* field = Sibling(widget, names[0])) {
        field->set_text("0");
        // Marking the field changed makes the take below write the "0" into its parameter; if the
        // take reports Changed, the field stays visible and the second sibling is not shown.
        SetWidgetChanged(field, true);
        const DeviceResult<int> taken =
            call.Device().Exchange([field](DeviceSession& session) { return TakeWidgetValue(session, field, false); });
        if (taken.Changed()) return 1;
        field->hide();
    }
    // Runs also when the first sibling is missing, so the partner is shown without any write.
    SetVisible(Sibling(widget, names[1]), true);
    return 1;
}

int CB5_CallVfcDeviceWindow(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (widget == nullptr) return 1;
    if (call.Setup() == nullptr) return 1;
    std::string name = userData.string();
    if (!name.empty()) {
        dstring mode;
        const DeviceResult<int> read = call.Device().ReadString(kControlModeTextParameter, mode);
        if (read.Changed()) return 1;
        // Only a readable mode exactly equal to "VFCON" adds the suffix, e.g. "Motor" becomes
        // "Motor_VFCON"; a failed read opens the plain name, and empty user data skips the read.
        if (read.Ok() && std::string(mode.Text()) == kVfcControlModeText) name += kVfcWindowSuffix;
    }
    return CB_CallDeviceWindow(call, widget, event, GwUD(name));
}

int Pesco5_ShowCalcStartupCurrent(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (widget == nullptr) return 1;
    if (call.Setup() == nullptr) return 1;
    WindowDevice device = call.Device();
    // A failed read counts as 0.
    const DeviceResult<double> percent = device.ReadDouble(kStartupCurrentPercent);
    if (percent.Changed()) return 1;
    const DeviceResult<double> base = device.ReadDouble(kStartupCurrentBase);
    if (base.Changed()) return 1;
    // E.g. base 20 and percent 150 show 20 x 150 x 0.01 = 30; either read failing makes the
    // product 0.
    const double shown = (base.Ok() ? base.Value() : 0.0) * (percent.Ok() ? percent.Value() : 0.0) * 0.01;
    widget->set_text(GwString::FromDouble(shown).c_str());
    return 1;
}

int CB_ShowFieldContol(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (widget == nullptr) return 1;
    if (call.Setup() == nullptr) return 1;
    GwCore* page = widget->frame_child(kFieldControlPageName);
    if (page == nullptr) return 1;
    WindowDevice device = call.Device();
    const int kind = device.Kind();
    // Kind -1 stops without touching the page.
    if (kind == -1) return 1;
    if (kind != 5 && kind != 6) {
        page->set_considered(false);
        return 1;
    }
    const DeviceResult<int> read = device.Exchange([](DeviceSession& session) -> int {
        // Offline counts as success, so the stored value below decides; online, the bus value is
        // read first.
        if (!session.IsOnline()) return kParaOk;
        return session.ReadBusParameter(kFieldControlMotorKindParameter);
    });
    // A failed bus read, or one that reports Changed, leaves the page as it was.
    if (!read.Ok()) return 1;
    const DeviceResult<std::optional<double>> motorKind =
        device.Exchange([](DeviceSession& session) -> std::optional<double> {
            double value = 0.0;
            if (session.LookUp().GetValueDouble(kFieldControlMotorKindParameter, &value) != kParaOk)
                return std::nullopt;
            return value;
        });
    if (motorKind.Changed()) return 1;
    // A value missing from the stored table leaves the page unchanged; 0 makes it considered, any
    // other value removes it.
    if (*motorKind) page->set_considered(**motorKind == 0.0);
    return 1;
}
