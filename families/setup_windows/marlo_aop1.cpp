/*
 * Fills the AOP1 window's scaled fields from three drive parameters and shows the window again
 * after a take-over. The show reads numerator, denominator and factor one after another. If any
 * read reports a changed window or device, it returns before touching a field. Each value is
 * parsed from its "_PN_97<i>" text and written into the matching "_FM_97<i>". The take-over shows
 * again and marks the context only when TakeOverFrame returns true.
 */
#include "families/setup_windows/marlo_aop1.h"

#include <cstdlib>
#include <string>

#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "devicewin/window_frame/device_window_frame.h"
#include "devicewin/window_frame/take_over.h"
#include "families/setup_contexts/setup_context.h"
#include "platform/base/format.h"
#include "toolkit/core/gw_core.h"

namespace {

// The shown value with a decimal comma read as a point (the first two).
double ShownNumber(std::string text) {
    // Only the first two commas become points: "1,5" reads as 1.5, and text without a leading
    // number reads as 0.
    int commas = 0;
    for (char& c : text) {
        if (c == ',' && commas < 2) {
            c = '.';
            ++commas;
        }
    }
    return std::strtod(text.c_str(), nullptr);
}

}  // namespace

int CB_3_200_DvFctShow_AOP1(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    CB_DvFctShowStandard(call, widget, event, userData);
    if (call.Setup() == nullptr) return 1;
    WindowDevice device = call.Device();
    // Each factor is read whether the one before was or not.
    const DeviceResult<double> a = device.ReadDouble(kAop1Numerator);
    if (a.Changed()) return 1;
    const DeviceResult<double> b = device.ReadDouble(kAop1Denominator);
    if (b.Changed()) return 1;
    const DeviceResult<double> c = device.ReadDouble(kAop1Factor);
    if (c.Changed()) return 1;
    const bool scaled = a.Ok() && b.Ok() && c.Ok() && *b != 0.0;
    GwCore* frame = widget->frame();
    for (int i = 1; i <= kAop1Values; ++i) {
        GwCore* field = frame->frame_child(platform::Format("_FM_97%d", i));
        GwCore* value = frame->frame_child(platform::Format("_PN_97%d", i));
        if (field == nullptr || value == nullptr) continue;
        if (!scaled) {
            field->set_text(kAop1Unknown);
            continue;
        }
        const double x = ShownNumber(value->text());
        // With 960 = 120, 961 = 2, 844 = 3 and a shown 10, the field gets 10 * 120 / 2 * 3 / 60 =
        // 30.
        field->set_text(platform::Format("%lf", x * *a / *b * *c * (1.0 / 60.0)));
    }
    return 1;
}

int CB_3_200_DvFctTakeItWVA_AOP1(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (call.Setup() == nullptr) return 1;
    GwCore* window = widget->frame();
    if (!TakeOverFrame(call, window, window)) return 1;
    CB_3_200_DvFctShow_AOP1(call, window, event, userData);
    // The show reads the drive: a context retired meanwhile is not marked.
    if (const SetupView context = call.Setup()) context->Modified = true;
    return 1;
}
