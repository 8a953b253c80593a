/*
 * Implements the progress hooks of the program's own parameter base. ReportProgress moves the
 * application object's progress slider and ContinueProgress checks CancelRequested for a cancel;
 * both let the main window handle one round of pending events, so it keeps painting during long
 * operations.
 */
#include "app/main/parameterbase.h"

#include "app/main/main_access.h"
#include "app/main/pending_events.h"
#include "app/services/services_hooks.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_slider.h"

namespace {

constexpr int kProgressEvery = 4;
constexpr double kProgressMaximum = 999;
// Indexes from here on show as 0: the operation is about to end.
constexpr int kProgressEndIndex = 996;

}  // namespace

void parameterbase::ReportProgress(int index) {
    const auto shown = static_cast<uint16_t>(index);
    // Only every fourth index (after truncation to 16 bits) updates the slider and processes
    // events: index 8 does, indexes 9 to 11 return at once. From 996 up the slider shows 0.
    if (shown % kProgressEvery != 0) return;
    Main* main = GetMain();
    GwSlider* indicator = main != nullptr ? main->GetProgressIndicator() : nullptr;
    if (indicator != nullptr) {
        indicator->set_start(0);
        indicator->set_end(kProgressMaximum);
        indicator->set_value(shown < kProgressEndIndex ? shown : 0);
    }
    ProcessPendingEventsOnce();
}

bool parameterbase::ContinueProgress(float percent) {
    ProcessPendingEventsOnce();
    // A negative percent never cancels; otherwise a set CancelRequested is reset before the false,
    // so one request cancels one operation.
    if (percent < 0) return true;
    if (CancelRequested == 0) return true;
    CancelRequested = 0;
    return false;
}
