#include "devicewin/window_frame/device_context.h"

#include "families/setup_contexts/setup_context.h"
#include "toolkit/core/gw_core.h"

DeviceSetupContext* DeviceContextOf(const GwCore* widget) {
    // The context's owner keeps it alive; the pointer is used within the
    // caller's event.
    return SetupContextOf(widget != nullptr ? widget->frame() : nullptr).get();
}
