#include "families/motor_setup/ruvex_encoder_functions.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/device_error.h"
#include "app/services/message_box.h"
#include "app/services/user_level.h"
#include "devicewin/window_frame/device_window_frame.h"
#include "devicewin/window_frame/take_over.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"
#include "parameters/values/dstring.h"
#include "platform/base/format.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_item_list.h"
#include "toolkit/core/gw_toggle.h"

namespace {

using EncoderToggles = std::array<GwToggle*, 3>;
using SimulationLists = std::array<GwItemList*, 4>;

// The widgets of these names below `widget` (or below its frame), typed;
// false when one is missing.
template <typename T, size_t N>
bool FindAll(GwCore* widget, bool fromFrame, const char* const (&names)[N], std::array<T*, N>& found) {
    for (size_t i = 0; i < N; ++i) {
        found[i] = fromFrame ? widget->frame_child<T>(names[i]) : widget->child<T>(names[i]);
        if (found[i] == nullptr) return false;
    }
    return true;
}

bool FindToggles(GwCore* widget, bool fromFrame, EncoderToggles& toggles) {
    return FindAll(widget, fromFrame, kEncoderFunctionNames, toggles);
}

bool FindLists(GwCore* widget, bool fromFrame, SimulationLists& lists) {
    return FindAll(widget, fromFrame, kSimulationListNames, lists);
}

// The text read by the read rule; none once the call's world changed (a
// failed read gives what it left, as it always did).
std::optional<std::string> ReadText(WindowDevice& device, int number) {
    dstring text;
    if (device.ReadString(number, text).Changed()) return std::nullopt;
    return std::string(text.Text());
}

// Bits 0-1 choose the item of the first list, bits 2, 3 and 4 item 1 or 0 of
// the others.
void SelectSimulationBits(const SimulationLists& lists, int bits) {
    lists[0]->select(bits & 3);
    for (int i = 1; i < 4; ++i) lists[i]->select((bits >> (i + 1)) & 1);
}

// A list without a selection counts as its first item, so that no field
// spills into the bits of its neighbours.
int ComposeSimulationBits(const SimulationLists& lists) {
    const int weights[] = {1, 4, 8, 16};
    int bits = 0;
    for (int i = 0; i < 4; ++i) bits += std::max(0, lists[i]->first_selected()) * weights[i];
    return bits;
}

// Writes the simulation's bit field from the window's lists; nothing when a
// list is missing or the drive has no such parameter. False once the call's
// world changed (then no box either).
bool WriteSimulationBits(WindowCallContext& call, GwCore* widget) {
    SimulationLists lists;
    if (!FindLists(widget, true, lists)) return true;
    WindowDevice device = call.Device();
    const DeviceResult<bool> present =
        device.Access([](const ParaBase& base) { return base.IsPresent(kEncoderSimulationParameter); });
    if (present.Changed()) return false;
    if (!*present) return true;
    const DeviceResult<int> stored = device.Store(kEncoderSimulationParameter, ComposeSimulationBits(lists));
    if (stored.Changed()) return false;
    if (!stored.Ok()) return device.DeviceError(kParaBaseErrorMessage, widget->frame()) != Answer::kChanged;
    return true;
}

}  // namespace

int CB4_Mot_ShowEncoderFunc(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (call.Setup() == nullptr) return 1;
    WindowDevice device = call.Device();
    if (GwCore* commutation = widget->child(kCommutationName)) {
        const DeviceResult<bool> present =
            device.Access([](const ParaBase& base) { return base.IsPresent(kCommutationParameter); });
        if (present.Changed()) return 1;
        commutation->set_considered(*present && GetUserLevel() >= kCommutationUserLevel);
    }
    // The reads let events run: a changed world leaves the toggles alone.
    const std::optional<std::string> function = ReadText(device, kEncoderFunctionParameter);
    if (!function) return 1;
    const std::optional<std::string> type = ReadText(device, kEncoderTypeParameter);
    if (!type) return 1;
    EncoderToggles toggles;
    if (!FindToggles(widget, false, toggles)) return 1;
    const size_t chosen = *function == "OFF" ? 0 : *type == "RES" ? 1 : 2;
    for (size_t i = 0; i < toggles.size(); ++i) toggles[i]->set_checked(i == chosen);
    return 1;
}

int CB4_Mot_CallEnc(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD) {
    EncoderToggles toggles;
    if (call.Setup() == nullptr || !FindToggles(widget, true, toggles)) return 1;
    const auto chosen = std::find_if(toggles.begin(), toggles.end(), [](GwToggle* t) { return t->is_checked(); });
    if (chosen == toggles.end()) return 1;
    const size_t function = static_cast<size_t>(chosen - toggles.begin());
    CB_CallDeviceWindow(call, widget, event, GwUD(kEncoderWindows[function]));
    // What the drive makes of these texts is not reported here; a changed
    // world (the new window's reads let events run) gets none of them.
    WindowDevice device = call.Device();
    if (function == 0) {
        static_cast<void>(device.StoreString(kEncoderFunctionParameter, dstring("OFF")));
        return 1;
    }
    if (device.StoreString(kEncoderOptionParameter, dstring("R")).Changed()) return 1;
    static_cast<void>(device.StoreString(kEncoderTypeParameter, dstring(function == 1 ? "RES" : "OFF")));
    return 1;
}

int CB4_ShowEncSim(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    SimulationLists lists;
    if (call.Setup() == nullptr || !FindLists(widget, false, lists)) return 1;
    WindowDevice device = call.Device();
    const DeviceResult<bool> present =
        device.Access([](const ParaBase& base) { return base.IsPresent(kEncoderSimulationParameter); });
    if (present.Changed()) return 1;
    if (!*present) {
        for (GwItemList* list : lists) list->set_sensitive(false);
        return 1;
    }
    const DeviceResult<double> value = device.ReadDouble(kEncoderSimulationParameter);
    if (value.Changed()) return 1;
    if (!value.Ok()) {
        static_cast<void>(device.DeviceError(kParaBaseErrorMessage, widget->frame()));
        return 1;
    }
    SelectSimulationBits(lists, static_cast<int>(*value));
    return 1;
}

int CB4_DvFctOK_EncSim(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (call.Setup() == nullptr || !WriteSimulationBits(call, widget)) return 1;
    return CB_DvFctOK(call, widget, event, userData);
}

int CB4_DvFctTakeIt_EncSim(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (call.Setup() == nullptr || !WriteSimulationBits(call, widget)) return 1;
    return CB_DvFctTakeIt(call, widget, event, userData);
}

int CB_ShowResolutionOfEncoderSim(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (call.Setup() == nullptr) return 1;
    WindowDevice device = call.Device();
    const int number = kSimulatedResolutionParameter;
    const DeviceResult<int> read = device.Exchange(
        [&](DeviceSession& session) { return session.IsOnline() ? session.ReadBusParameter(number) : kParaOk; });
    if (!read.Ok()) return 1;
    // The format comes from the window's definition: filled only when it
    // takes exactly the one text.
    const DeviceResult<platform::FormatResult> text = device.Exchange([&](DeviceSession& session) {
        return platform::FormatChecked(widget->aux_text(),
                                       {platform::FormatArg(session.LookUp().FormatStoredValue(number, 0, false))});
    });
    if (!text.Changed() && text.Value().ok) widget->set_text(text.Value().text.c_str());
    return 1;
}
