/*
 * Adjusts a device window's widgets to the state of the drive. The callbacks show or hide note
 * widgets by name, set unit texts and suffixes, fill bit tooltips, and open the keypad and
 * bit-state windows. Each one first needs a setup context, then does its device work through
 * call.Device(), and returns 1 as soon as a DeviceResult reports Changed(), so no widget is
 * touched once the world has moved on. The two show callbacks end by handing over to
 * CB_DvFctShowStandard and return its result, while CB_BrandIO reads only the main profile.
 */
#include "devicewin/parameter_widgets/module_displays.h"

#include <memory>
#include <string>

#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/app_files.h"
#include "app/services/message_box.h"
#include "app/services/message_text.h"
#include "app/services/services_hooks.h"
#include "devicewin/parameter_widgets/bit_windows.h"
#include "devicewin/widget_binding/widget_display.h"
#include "devicewin/widget_binding/widget_name.h"
#include "devicewin/window_frame/device_window_frame.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"
#include "platform/base/format.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/profile/gw_profile.h"

namespace {

// A frame that has no child of that name is skipped, so a window without the note widget is left
// as it is.
void ShowFrameChild(GwCore* widget, const char* name, bool shown) {
    if (GwCore* child = widget->frame_child(name)) child->set_considered(shown);
}

std::string WithoutTrailingBlanks(std::string text) {
    // For an empty or all-blank text, find_last_not_of gives npos, and npos + 1 wraps to 0, so
    // everything is erased. For example, "UAPSP  " keeps index 0 to 4 and becomes "UAPSP".
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace

// Each mode check may wait on the device and change the world, so the callback stops before the
// next check and before the standard show.
int CB_DvFctShowIO(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    const SetupView context = call.Setup();
    if (context == nullptr) return 1;
    // The mode checks may ask the device.
    const DeviceResult<bool> noHollin = call.Device().ModeSelection();
    if (noHollin.Changed()) return 1;
    // The note widget is shown exactly while the check answers true.
    ShowFrameChild(widget, "NoHollin", *noHollin);
    const DeviceResult<bool> noQuarn = call.Device().ModeSelectionAlt();
    if (noQuarn.Changed()) return 1;
    ShowFrameChild(widget, "NoQuarn", *noQuarn);
    return CB_DvFctShowStandard(call, widget, event, userData);
}

int CB_DvFctShowBusSystem(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (call.Setup() == nullptr) return 1;
    WindowDevice device = call.Device();
    double slot1 = 0.0;
    double slot2 = 0.0;
    // The second slot is read only when the first read succeeded, so failed holds the first
    // nonzero code.
    const DeviceResult<int> read1 = device.Exchange(
        [&slot1](DeviceSession& session) { return session.Took(ReadShownValue(session, kOptionSlot1, &slot1)); });
    if (read1.Changed()) return 1;
    int failed = read1.Code();
    if (failed == 0) {
        const DeviceResult<int> read2 = device.Exchange(
            [&slot2](DeviceSession& session) { return session.Took(ReadShownValue(session, kOptionSlot2, &slot2)); });
        if (read2.Changed()) return 1;
        failed = read2.Code();
    }
    if (failed != 0) {
        // On a failed read the device error is reported, and unless that answer is kChanged the
        // whole window is hidden instead of showing notes based on unread slots.
        if (device.DeviceError(kParaBaseErrorMessage, call.GetMainWindow()) == Answer::kChanged) return 1;
        call.Window()->hide();
        return 1;
    }
    // Both slot values are truncated and compared with the module code. For example, slot1 = 2.0
    // and slot2 = 0.0 hide "NoCANopen" and show "NoCANtarn" and "NoProfibus".
    const auto fitted = [&](int module) { return TruncatedValue(slot1) == module || TruncatedValue(slot2) == module; };
    ShowFrameChild(widget, "NoCANtarn", !fitted(kModuleCanTarn));
    ShowFrameChild(widget, "NoCANopen", !fitted(kModuleCanOpen));
    ShowFrameChild(widget, "NoProfibus", !fitted(kModuleProfibus));
    return CB_DvFctShowStandard(call, widget, event, userData);
}

int CB_ShowUnit(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (call.Setup() == nullptr || widget->name().empty()) return 1;
    // The widget's name is read as the parameter number whose unit is fetched.
    const int n = LeadingNumber(widget->name());
    const DeviceResult<std::string> unit = call.Device().Exchange(
        [n](DeviceSession& session) { return std::string(session.LookUp().GetParameterUnit(n)); });
    if (unit.Changed()) return 1;
    // A unit of "Hz" gives the text "[Hz]".
    widget->set_text("[" + *unit + "]");
    return 1;
}

int CB_ShowUnitSuffix(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    auto* edit = dynamic_cast<GwEdit*>(widget);
    // Only format edits take a suffix; any other widget, or one with an empty name, is left
    // unchanged.
    if (call.Setup() == nullptr || edit == nullptr || !widget->is_class(GwFORMATEDIT_CLASS) || widget->name().empty())
        return 1;
    const DeviceResult<bool> shown = call.Device().Exchange([&](DeviceSession& session) {
        const int n = ParameterFromWidgetName(session, widget->name());
        if (n != 0) edit->set_suffix(session.LookUp().GetParameterUnit(n));
    });
    // The result is ignored on purpose, because no widget work follows that a changed world could
    // spoil.
    static_cast<void>(shown);
    return 1;
}

int CB_BrandIO(GwCore* widget, GwEvent*, GwUD) {
    GwProfile* profile = MainProfile();
    // Without a main profile or an "Options" section, no text is set.
    if (profile == nullptr || !profile->select_section("Options")) return 1;
    for (const char* key : {"DigitalHollin", "NoHollin"}) {
        // Each key's profile value goes into the frame child of the same name, and a missing child
        // is skipped.
        if (GwCore* target = widget->frame_child(key)) target->set_text(profile->read(key));
    }
    return 1;
}

int CB_CallDravoDeviceWindow(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    {
        if (call.Setup() == nullptr) return 1;
        const DeviceResult<bool> keypad = call.Device().Exchange([](DeviceSession& session) {
            // The keypad window is offered only when parameter kKeypadNameParameter exists and its
            // name, stripped of trailing blanks, equals kKeypadParameterName.
            return session.LookUp().IsPresent(kKeypadNameParameter) &&
                   WithoutTrailingBlanks(session.LookUp().GetParameterName(kKeypadNameParameter)) ==
                       kKeypadParameterName;
        });
        if (keypad.Changed()) return 1;
        if (!*keypad) {
            const dstring format = GetMessageString(kWindowNotAvailableMessage, kMainMessagesSection);
            // The message format gets the parameter number as its only argument, for example "13".
            const std::string text =
                platform::FormatChecked(format.Text(), {std::to_string(kKeypadNameParameter)}).text;
            ShowErrorText(text.c_str(), widget->frame());
            return 1;
        }
    }
    // The ordinary device window opener runs with the same arguments only after the keypad check
    // passed.
    return CB_CallDeviceWindow(call, widget, event, userData);
}

int CB_SetBitInfoTippText(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (call.Setup() == nullptr || widget->parent() == nullptr) return 1;
    const DeviceResult<bool> shown = call.Device().Exchange([widget](DeviceSession& session) {
        // The parent's name binds the parameter, and a parent that names none leaves the tooltip
        // unchanged.
        const std::string& parentName = widget->parent()->name();
        const int n = ParameterFromWidgetName(session, parentName);
        if (n == 0) return;
        const int element = FieldIndexFromWidgetName(parentName);
        // The widget's own name gives the bit number, and a negative field index from the parent's
        // name falls back to element 0.
        widget->set_tip_text(session.BitText(n, LeadingNumber(widget->name()), element < 0 ? 0 : element));
    });
    static_cast<void>(shown);
    return 1;
}

int CB_CallBitState(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD userData) {
    // The window opened carries the same setup context.
    const SetupView context = call.Setup();
    if (context == nullptr) return 1;
    int n = 0;
    int element = 0;
    const DeviceResult<bool> parsed = call.Device().Exchange(
        [&](DeviceSession& session) { return ParseBitTarget(session.LookUp(), userData.string(), &n, &element); });
    if (parsed.Changed() || !*parsed) return 1;
    const DeviceResult<bool> opened = call.Device().Exchange(
        [&](DeviceSession& session) { OpenBitStateWindow(call, widget, session, context, n, element); });
    static_cast<void>(opened);
    return 1;
}
