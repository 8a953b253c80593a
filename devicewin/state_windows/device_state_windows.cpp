/*
 * Drives the state windows of the Ruvex, Marlo, Pesco and Wenzo models from one table of per-model
 * settings, with each model's Create, Show, Timer and Hide entry points passing its
 * StateWindowModel to shared helpers. Create records the window in a program-wide list and finds
 * its widgets. Show reads the Wenzo feature word and then starts polling. Each tick's Poll reads
 * the link voltage where it is shown and the status word, then sets the state text and either the
 * error lamp or the no-error view. The list of made windows lets ShowActiveDeviceStateNow refresh
 * every shown one at once, and ReadActiveDeviceWindowsAgain widens that to the device's other
 * polling windows and the network list.
 */
#include "devicewin/state_windows/device_state_windows.h"

#include <vector>

#include "app/main/window_call_context.h"
#include "app/mainwindow/net_list.h"
#include "app/services/device_error.h"
#include "devicewin/state_windows/device_value_windows.h"
#include "devicewin/state_windows/state_window_support.h"
#include "parameters/parabase/para_base.h"
#include "platform/base/format.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_timers.h"

namespace {

constexpr int kLinkVoltageParameter = 405;
constexpr int kWenzoFeatureParameter = 412;
constexpr uint16_t kWenzoFeatureShownBit = 0x0080;
constexpr uint16_t kWenzoFeatureEnabledBit = 0x1000;

// Per-model settings: NeedsDevice is handed to PollTick on each tick, ShowsLinkVoltage adds the
// "uzk" field read from parameter 405, and HasFeatureField adds the "SH" field, which parameter
// 412 shows or hides and the status word enables. No model below sets both field flags, and Create
// checks ShowsLinkVoltage first.
struct StateWindowModel {
    ErrorLampRule Rule;
    bool NeedsDevice = true;
    bool ShowsLinkVoltage = false;  // "uzk"
    bool HasFeatureField = false;   // "SH"
};

// Only Ruvex polls with NeedsDevice false, only Marlo shows the link voltage and only Wenzo has
// the feature field.
constexpr StateWindowModel kRuvex{{StateModel::kRuvex, 403, false, 0x0003, 0x0001, 0x0400, false, false}, false};
constexpr StateWindowModel kMarlo{{StateModel::kMarlo, 403, false, 0x0003, 0x0001, 0x0400, false, false}, true, true};
constexpr StateWindowModel kPesco{{StateModel::kPesco, 410, true, 0x0008, 0x0008, 0x0010, true, false}, true};
constexpr StateWindowModel kWenzo{
    {StateModel::kWenzo, 410, false, 0x0008, 0x0008, 0x0010, true, false}, true, false, true};

// The state windows made so far; a destroyed one is dropped at the next use.
std::vector<GwRef<>>& MadeWindows() {
    static std::vector<GwRef<>> windows;
    return windows;
}

// Dead entries are pruned before each append, so the list holds at most the live windows plus ones
// destroyed since. The widget check's result is returned, though every model's Create entry point
// drops it.
bool Create(GwCore* window, const StateWindowModel& model) {
    std::erase_if(MadeWindows(), [](const GwRef<>& made) { return made.get() == nullptr; });
    MadeWindows().emplace_back(window);
    if (model.ShowsLinkVoltage) return FindWindowWidgets(window, {"error", "eres", "uzk", "state"});
    if (model.HasFeatureField) return FindWindowWidgets(window, {"error", "eres", "SH", "state"});
    return FindWindowWidgets(window, {"error", "eres", "state"});
}

// The offline look: reset key disabled, lamp gray, error and state texts empty, and for the
// feature field its text colour back to black.
void ShowOffline(GwCore* window, const StateWindowModel& model) {
    SetChildEnabled(window, "eres", false);
    if (GwCore* lamp = window->child("error")) lamp->set_background("gray");
    SetChildText(window, "error", "");
    SetChildText(window, "state", "");
    if (model.HasFeatureField) {
        if (GwCore* feature = window->child("SH")) feature->set_foreground("black");
    }
}

void Poll(GwCore* window, const StateWindowModel& model, WindowCallContext& call, ProgramView& main) {
    if (!main.HasOnlineDevice() || !call.ActiveDevice().Present()) {
        ShowOffline(window, model);
        return;
    }
    if (model.ShowsLinkVoltage) {
        double voltage = 0.0;
        // A failed voltage read ends this poll before the status word is read, so lamp and state
        // keep their last look.
        if (AccessFailed(call, window, [&voltage](DeviceSession& session) {
                return session.ReadValueDouble(kLinkVoltageParameter, &voltage);
            }))
            return;
        // Example: 563.7 read from parameter 405 shows as "564".
        SetChildText(window, "uzk", platform::Format("%.0lf", voltage));
    }
    uint16_t status = 0;
    // Without a status word nothing further changes on this poll.
    if (!ReadStatusWord(model.Rule, call, window, &status)) return;
    ShowDeviceStateText(main, window);
    // Any bit of the rule's error mask set in the status word goes to the lamp; when that call
    // fails the feature field is left as it was.
    if ((status & model.Rule.ErrorBits) != 0) {
        if (!ShowErrorLamp(model.Rule, status, call, window)) return;
    } else {
        ShowNoError(model.Rule.Model, window);
    }
    // The error note may have run events; the window may be gone.
    if (model.HasFeatureField && IsLiveWidget(window)) {
        // Example: status 0x1000 enables "SH", 0x0FFF disables it.
        SetChildEnabled(window, "SH", (status & kWenzoFeatureEnabledBit) != 0);
    }
}

// Only a feature-field model reads parameter 412 here, and only with a program and a device
// present: bit 0x0080 shows or hides "SH" for this showing, e.g. 0x0081 shows it. A failed read
// returns before the reset key is disabled and before the first poll is started.
int Show(WindowCallContext& call, GwCore* window, const StateWindowModel& model) {
    if (model.HasFeatureField && call.Program() != nullptr && call.ActiveDevice().Present()) {
        uint16_t features = 0;
        if (AccessFailed(call, window, [&features](DeviceSession& session) {
                return session.ReadValueU16(kWenzoFeatureParameter, &features);
            }))
            return 1;
        if (GwCore* feature = window->child("SH")) {
            (features & kWenzoFeatureShownBit) != 0 ? feature->show() : feature->hide();
        }
    }
    // The reset key starts each showing disabled.
    SetChildEnabled(window, "eres", false);
    StartFirstPoll(window);
    return 1;
}

int Tick(WindowCallContext& call, GwCore* window, const StateWindowModel& model) {
    return PollTick(call, window, model.NeedsDevice, kStateWindowPoll, [&](WindowCallContext& call, ProgramView& main) {
        Poll(window, model, call, main);
    });
}

// Stops the poll and clears what ClearNoteRefused keeps for this model.
int Hide(GwCore* window, const StateWindowModel& model) {
    StopTimer(window);
    ClearNoteRefused(model.Rule.Model);
    return 1;
}

}  // namespace

// Each model has the same entry points, differing only in the table entry passed; the Create ones
// return 1 whatever the widget check gave.
int Ruvex_Create_State(GwCore* widget, GwEvent*, GwUD) {
    Create(widget, kRuvex);
    return 1;
}
int Ruvex_Show_State(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) { return Show(call, widget, kRuvex); }
int Ruvex_Timer_State(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) { return Tick(call, widget, kRuvex); }
int Ruvex_Hide_State(GwCore* widget, GwEvent*, GwUD) { return Hide(widget, kRuvex); }

int Marlo_Create_State(GwCore* widget, GwEvent*, GwUD) {
    Create(widget, kMarlo);
    return 1;
}
int Marlo_Show_State(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) { return Show(call, widget, kMarlo); }
int Marlo_Timer_State(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) { return Tick(call, widget, kMarlo); }
int Marlo_Hide_State(GwCore* widget, GwEvent*, GwUD) { return Hide(widget, kMarlo); }

int Pesco_Create_State(GwCore* widget, GwEvent*, GwUD) {
    Create(widget, kPesco);
    return 1;
}
int Pesco_Show_State(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) { return Show(call, widget, kPesco); }
int Pesco_Timer_State(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) { return Tick(call, widget, kPesco); }
int Pesco_Hide_State(GwCore* widget, GwEvent*, GwUD) { return Hide(widget, kPesco); }

int Wenzo_Create_State(GwCore* widget, GwEvent*, GwUD) {
    Create(widget, kWenzo);
    return 1;
}
int Wenzo_Show_State(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) { return Show(call, widget, kWenzo); }
int Wenzo_Timer_State(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) { return Tick(call, widget, kWenzo); }
int Wenzo_Hide_State(GwCore* widget, GwEvent*, GwUD) { return Hide(widget, kWenzo); }

int Ruvex_Eres(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    ResetActiveDeviceError(call, widget);
    return 1;
}

void ShowActiveDeviceStateNow(ProgramView& main) {
    // Dead entries go first so only live windows are copied.
    std::erase_if(MadeWindows(), [](const GwRef<>& made) { return made.get() == nullptr; });
    // Each read may let events run: the list is taken as it is now.
    const std::vector<GwRef<>> windows = MadeWindows();
    // A window made while the loop runs is not visited; one destroyed meanwhile reads as null and
    // is passed over, as is a hidden one.
    for (const GwRef<>& made : windows) {
        GwCore* window = made.get();
        if (window != nullptr && window->is_visible()) ShowDeviceStateText(main, window);
    }
}

namespace {

// True when `outer` is `widget` itself or one of its ancestors, found by walking the parent chain
// to the top; a null `widget` gives false.
bool IsInside(GwCore* widget, GwCore* outer) {
    for (GwCore* w = widget; w != nullptr; w = w->parent()) {
        if (w == outer) return true;
    }
    return false;
}

}  // namespace

// The state windows are refreshed first, then each visible poll of the active device's bus and
// address runs its timer at once, then the network list reads its states again; without an active
// parameter base only the state windows are refreshed.
void ReadActiveDeviceWindowsAgain(Main& main, GwCore* except) {
    ShowActiveDeviceStateNow(main);
    ParaBase* base = main.ActiveParaBase();
    if (base == nullptr) return;
    // Each poll may let events run: the list is taken as it is now, and a
    // poll gone meanwhile is passed over.
    const WholeValueReading whole;
    // While `whole` lives, value windows that read one entry per poll read all of them, so each
    // timer run here refreshes a whole pane; the scope ends with this function.
    for (const GwRef<>& poll : PollsReading(base->GetBus(), base->GetAddress())) {
        GwCore* widget = poll.get();
        // A null `except` skips no widget.
        if (widget == nullptr || !widget->is_visible() || (except != nullptr && IsInside(widget, except))) continue;
        GwTimerScheduler::RunNow(widget);
    }
    netlist::ReadDeviceStatesAgain();
}
