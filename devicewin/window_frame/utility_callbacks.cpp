/*
 * Callbacks that device windows bind by name. The two that touch the device do nothing when the
 * call has no setup context, read through the call's WindowDevice, and leave the widget untouched
 * when a read or its error box reports that the world changed. A read that fails otherwise shows
 * device error 5 over the widget's frame. The other two work only on the widget's own text.
 */
#include "devicewin/window_frame/utility_callbacks.h"

#include <cstdint>
#include <optional>

#include "app/main/window_call_context.h"
#include "app/services/app_files.h"
#include "app/services/device_error.h"
#include "app/services/message_box.h"
#include "app/services/user_level.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"
#include "platform/system/program_start.h"
#include "toolkit/core/gw_core.h"

namespace {

// Whether the motor identification is offered; none (no change to the
// widget) once the world changed during the read.
std::optional<bool> MotorIdentOffered(WindowCallContext& call, GwCore* widget) {
    // Three answers: true or false set the widget's sensitivity, and nullopt leaves it as it was.
    WindowDevice device = call.Device();
    // Offline, a device that is present disables the widget; an absent one leaves it unchanged.
    if (!device.IsOnline()) return device.Present() ? std::optional<bool>(false) : std::nullopt;
    // Only kind 6 depends on parameter 153; every other online kind offers the identification.
    if (device.Kind() != kIdentModeDeviceKind) return true;
    const DeviceResult<uint8_t> read = device.ReadU8(kMotorIdentParameter);
    if (read.Changed()) return std::nullopt;
    if (!read.Ok()) {
        // The error box may let events run; when the world changed meanwhile, the widget is not
        // touched.
        if (device.DeviceError(kParaBaseErrorMessage, widget->frame()) == Answer::kChanged) return std::nullopt;
        return false;
    }
    const uint8_t mode = *read;
    // At user level 4, mode 0 gives 4 >= 4 and enables the widget, while mode 1 gives 4 >= 5 and
    // disables it; any other mode disables it.
    if (mode == 0) return GetUserLevel() >= kIdentModeZeroLevel;
    if (mode == 1) return GetUserLevel() >= kIdentModeOneLevel;
    return false;
}

}  // namespace

int CB_ShowMotorIdent(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (call.Setup() == nullptr) return 1;
    const std::optional<bool> offered = MotorIdentOffered(call, widget);
    if (offered) widget->set_sensitive(*offered);
    return 1;
}

int CB_OverlenContent2Tooltip(GwCore* widget, GwEvent*, GwUD) {
    if (widget == nullptr) return 1;
    const std::string text = widget->text();
    // An empty tip is set when the text fits, so a tip from an earlier, longer text does not stay.
    widget->set_tip_text(widget->text_width(text) > widget->width() ? text : std::string());
    return 1;
}

int CB_CallExplorer(GwCore* widget, GwEvent*, GwUD) {
    if (widget != nullptr) platform::OpenWithDesktop(widget->text());
    return 1;
}

int CB_SetDeviceNameAsText(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (call.Setup() == nullptr) return 1;
    WindowDevice device = call.Device();
    const DeviceResult<double> type = device.ReadDouble(kDeviceTypeParameter);
    if (type.Changed()) return 1;
    if (!type.Ok()) {
        (void)device.DeviceError(kParaBaseErrorMessage, widget->frame());
        return 1;
    }
    widget->set_text(GetDeviceTypeName(static_cast<unsigned>(*type)));
    return 1;
}
