// The window a menu or button callback's boxes and choosers stand over.
#pragma once

#include "app/services/services_hooks.h"
#include "toolkit/core/gw_core.h"

// The frame of the widget that called, or the main window when the widget is
// unknown or stands in no frame.
inline GwCore* FrameOrMainWindow(GwCore* widget) {
    return widget != nullptr && widget->frame() != nullptr ? widget->frame() : GetMainWindow();
}
