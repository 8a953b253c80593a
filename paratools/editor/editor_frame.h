// The window an editor callback's dialogs stand over.
#pragma once

#include "toolkit/core/gw_core.h"

// The frame of `widget`, or the widget itself when it is a window of its own.
inline GwCore* FrameOrWidget(GwCore* widget) { return widget->frame() != nullptr ? widget->frame() : widget; }
