// The oscilloscope window's three timers: the channel display, one live value
// per tick, and the start, stop and read buttons of the page "Special".
#include "app/main/window_call_context.h"
#include "devicewin/state_windows/state_window_support.h"
#include "scope/window/scope_window_parts.h"
#include "toolkit/core/gw_core.h"

namespace {

// The channel display and the Special page poll with the same record; the live-value tick has its
// own.
constexpr PollRecord kChannelPoll{100000, 1500, 700};
constexpr PollRecord kActualValuePoll{100000, 10000, 4000};
constexpr PollRecord kSpecialPagePoll{100000, 1500, 700};
constexpr bool kNeedsDevice = true;

// ButtonsShowRunning caches what the buttons show (1 running, 0 stopped, -1 unknown), so a tick
// whose state is unchanged touches no widget.
void ShowRecorderButtons(bool running) {
    ScopeWindowState& state = ScopeState();
    if (state.ButtonsShowRunning == static_cast<int>(running)) return;
    state.ButtonsShowRunning = running ? 1 : 0;
    SetScopeEnabled(kScopeStartButton, !running);
    SetScopeEnabled(kScopeReadButton, !running);
    SetScopeEnabled(kScopeStopButton, running);
}

void UpdateRecorderButtons(const WindowCallContext& call) {
    ScopeRecorder* engine = ScopeEngine(call);
    if (engine == nullptr) return;
    const bool running = engine->IsRunning();
    // The buttons change only if the call's engine is still there after the read.
    if (ScopeEngine(call) != nullptr) ShowRecorderButtons(running);
}

}  // namespace

int CB_Scope_UpdateAct(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return PollTick(call, widget, kNeedsDevice, kChannelPoll, [&call](ProgramView&) {
        // Each tick redraws the channels only while the window is open and no engine error is
        // pending, or the one found was shown and cleared.
        if (ScopeWindowOpen() && CheckScopeEngineError(call)) ShowScopeChannels(call);
    });
}

int CB_Scope_StartActValTimer(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    ShowScopeChannels(call);
    if (GwCore* timer = ScopeChild(kChActTimer)) timer->start_timer(kScopeFirstTickMs);
    return 1;
}

int CB_ActUpdate(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return PollTick(call, widget, kNeedsDevice, kActualValuePoll, [&call](ProgramView&) {
        if (!ScopeWindowOpen() || !CheckScopeEngineError(call)) return;
        ScopeWindowState& state = ScopeState();
        const int channel = state.ActualChannel;
        // One channel per tick, round robin: the last channel is followed by 0, so each is
        // refreshed once every kScopeChannelCount ticks.
        state.ActualChannel = (channel + 1) % kScopeChannelCount;
        ShowScopeActualValue(call, channel);
    });
}

int CB_ShowSpecialPage(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    // -1 matches neither running state, so the following update always sets all three buttons.
    ScopeState().ButtonsShowRunning = -1;
    if (GwCore* page = ScopeChild(kSpecialPage)) page->start_timer(kScopeFirstTickMs);
    UpdateRecorderButtons(call);
    return 1;
}

int CB_TimerSpecialPage(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return PollTick(call, widget, kNeedsDevice, kSpecialPagePoll, [&call](ProgramView&) {
        if (ScopeWindowOpen() && CheckScopeEngineError(call)) UpdateRecorderButtons(call);
    });
}
