// The window a scaling window's messages stand over.
#pragma once

#include "toolkit/core/gw_core.h"

// The frame of `widget`; none for no widget.
inline GwCore* ScalingFrameOf(GwCore* widget) { return widget != nullptr ? widget->frame() : nullptr; }
