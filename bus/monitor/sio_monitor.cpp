// The serial monitor: the serial bus's telegram statistics by result code,
// the exchanges per second and the monitor time.
#include <cstdint>
#include <string>

#include "app/main/main_access.h"
#include "app/services/message_box.h"
#include "app/services/window_handler.h"
#include "bus/monitor/bus_monitors.h"
#include "bus/monitor/max_rate_measurement.h"
#include "bus/monitor/monitor_fields.h"
#include "bus/serial/tarn_telegram.h"
#include "platform/base/format.h"
#include "platform/base/reset_hooks.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_types.h"

namespace {

// Timer period; each tick measures the time actually elapsed since the last one rather than
// assuming this value.
constexpr uint32_t kSioMonitorIntervalMs = 1000;

// Window is remembered at creation so that exit and destroy can reach it. LastTick and
// LastSucceeded are the baseline each tick's rate is measured from, and AccumulatedMs is the total
// monitor time.
struct SioMonitorState {
    GwRef<> Window;
    uint32_t LastTick = 0;
    double AccumulatedMs = 0.0;
    uint32_t LastSucceeded = 0;  // TelegramStatistics[0] at the last update
};

SioMonitorState& State() {
    static SioMonitorState state;
    return state;
}

// Puts back the default state: no remembered window and every count and time at zero.
platform::ResetHook ResetState([] { State() = SioMonitorState(); });

// Time and statistics start now.
void RestartStatistics() {
    // The counters are cleared together with the LastSucceeded baseline, so the next rate counts
    // from zero rather than against a stale baseline.
    ClearTelegramStatistics();
    State().AccumulatedMs = 0.0;
    State().LastSucceeded = 0;
    State().LastTick = monitor::NowTick();
}

GwCore* RememberedWindow() { return State().Window; }

}  // namespace

int CB_CreateSioMonitor(GwCore* widget, GwEvent*, GwUD) {
    State().Window = monitor::WindowOf(widget);
    // Error fields 1 up are blank until the first tick writes them.
    for (int code = 1; code < kTelegramStatisticsCount; ++code)
        monitor::SetFieldText(State().Window, platform::Format("Error%d", code), "");
    RestartStatistics();
    return 1;
}

int CB_ShowSioMonitor(GwCore* widget, GwEvent*, GwUD) {
    GwCore* window = monitor::WindowOf(widget);
    if (GwCore* timer = window != nullptr ? window->child("Monitor") : nullptr)
        timer->start_timer(kSioMonitorIntervalMs);
    // The menu that opened the window set the wait cursor.
    GwCore::set_global_cursor(GwCURSOR_ARROW);
    return 1;
}

int CB_TimerSioMonitor(GwCore* widget, GwEvent*, GwUD) {
    Main* main = GetMain();
    if (main == nullptr || !main->CheckTimerIntegrity(widget, false)) return 1;
    const uint32_t interval = widget->timer_interval();
    widget->stop_timer();
    GwCore* window = monitor::WindowOf(widget);
    uint32_t failures = 0;
    // Code 0 holds the successful telegrams, so only the codes above 0 are summed as failures.
    for (int code = 0; code < kTelegramStatisticsCount; ++code) {
        const uint32_t count = TelegramStatistics[static_cast<size_t>(code)];
        monitor::SetFieldText(window, platform::Format("Error%d", code), platform::Format("%ld", count));
        if (code > 0) failures += count;
    }
    monitor::SetFieldText(window, "ErrorAll", platform::Format("%ld", failures));

    const uint32_t now = monitor::NowTick();
    // Unsigned subtraction keeps the elapsed time right even if the tick counter wraps.
    const uint32_t elapsedMs = now - State().LastTick;
    State().AccumulatedMs += elapsedMs;
    monitor::SetFieldText(
        window, "Time", platform::Format("%ld", static_cast<int64_t>(State().AccumulatedMs / 1000.0)));
    const uint32_t succeeded = TelegramStatistics[0];
    // Successes since the last tick per second of elapsed time; for example, 20 new successes over
    // 2000 ms show 10.00.
    const double rate = monitor::PerSecond(monitor::CountSince(succeeded, State().LastSucceeded), elapsedMs);
    monitor::SetFieldText(window, "BusTax", platform::Format("%0.2lf", rate));
    State().LastSucceeded = succeeded;
    State().LastTick = now;
    // Restarted with the interval read before stopping, so the period is kept.
    widget->start_timer(interval);
    return 1;
}

int CB_ReInitSioStatistic(GwCore*, GwEvent*, GwUD) {
    RestartStatistics();
    return 1;
}

// The result is only shown in a message box; unlike the bus monitor, it is not kept as a maximum.
int CB_StartMaxTest(GwCore* widget, GwEvent*, GwUD) {
    Main* main = GetMain();
    const double rate = MeasureMaximumRate(main != nullptr ? main->ActiveParaBase() : nullptr);
    const std::string text =
        "Die momentane Buskapazität liegt bei " + platform::Format("%0.2lf", rate) + " Telegramme/s.";
    ShowInfoText(text.c_str(), monitor::WindowOf(widget));
    return 1;
}

int CB_ExitSioMonitor(GwCore* widget, GwEvent*, GwUD) {
    // Prefers the window remembered at creation and falls back to the window of the calling
    // widget.
    GwCore* window = RememberedWindow();
    if (window == nullptr) window = monitor::WindowOf(widget);
    if (window != nullptr) window->close();
    return 1;
}

int CB_DestroySioMonitor(GwCore* widget, GwEvent*, GwUD) {
    GwCore* window = RememberedWindow();
    if (window == nullptr) window = monitor::WindowOf(widget);
    if (window != nullptr) TheWindowHandler().DeleteWindow(window);
    // The reference is cleared so that a later exit does not reach the deleted window.
    State().Window = nullptr;
    return 1;
}
