#include "devicewin/control_panels/manual_control_window.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/main/level_gates.h"
#include "app/main/main_access.h"
#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/notes/risk_note.h"
#include "app/services/message_box.h"
#include "app/services/services_hooks.h"
#include "app/services/window_handler.h"
#include "devicewin/control_panels/device_control.h"
#include "devicewin/control_panels/manual_control_window_testing.h"
#include "devicewin/services/device_control_windows.h"
#include "devicewin/services/poll_timer.h"
#include "devicewin/state_windows/device_state_windows.h"
#include "devicewin/widget_binding/widget_take.h"
#include "platform/base/reset_hooks.h"
#include "platform/system/clock.h"
#include "scope/rounding/significant_digits.h"
#include "toolkit/base/gw_string.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/core/gw_multi_list.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_slider.h"

namespace {

ManualControlState& State() {
    static ManualControlState state;
    return state;
}

constexpr int kIncompleteWindowMessage = 22;
constexpr int kNoPanelForFamilyMessage = 33;
constexpr int kStillEnabledMessage = 56;
constexpr int kErrorStateMessage = 73;
constexpr int kNotStartedMessage = 2910;
constexpr char kActValTextName[] = "ActValText";
constexpr uint32_t kFirstPeriodMs = 500;
constexpr double kNudgeBase = 685.0;
constexpr int kShownDigits = 4;
constexpr int kSliderEventsPerTick = 3;

platform::ResetHook manualControlReset([] { State() = {}; });

// Values are shown to four significant digits, a remainder above half a
// step rounded up.
double Shown(double value) { return RoundToSignificantDigits(value, kShownDigits, true); }

std::string Text(double value) { return GwString::FromDouble(value).str(); }

bool IsWhole(double x) { return std::isfinite(x) && x == std::floor(x); }

double Sign(double x) { return x > 0.0 ? 1.0 : x < 0.0 ? -1.0 : 0.0; }

GwSlider* Slider(const GwRef<>& widget) { return dynamic_cast<GwSlider*>(widget.get()); }
GwEdit* Edit(const GwRef<>& widget) { return dynamic_cast<GwEdit*>(widget.get()); }

void SetText(const GwRef<>& widget, const std::string& text) {
    if (GwCore* w = widget) w->set_text(text);
}

void StopTimerOf(const GwRef<>& widget) {
    if (GwCore* w = widget) w->stop_timer();
}

// The panel of the open window (or of `window`, one being destroyed, which
// its reference no longer names); empty once it was shut down.
std::shared_ptr<DeviceControl> HeldPanel(GwCore* window = nullptr) {
    if (window == nullptr) window = State().Window;
    if (window == nullptr) return nullptr;
    const std::shared_ptr<ManualControlPart> part = window->part<ManualControlPart>();
    return part != nullptr ? part->Panel : nullptr;
}

// The list of control types: a list or a combo box.
void FillList(GwCore* list, DeviceControl& panel, WindowDevice& device) {
    const auto name = [&](int i) {
        const DeviceResult<std::string> text = panel.GetCtrlTypeName(device, i);
        return text.Ok() ? *text : std::string();
    };
    if (auto* rows = dynamic_cast<GwMultiList*>(list)) {
        rows->clear();
        for (int i = 0; i < panel.GetCtrlTypeCount(); ++i) rows->add_row(name(i));
    } else if (auto* combo = dynamic_cast<GwCombo*>(list)) {
        combo->clear();
        for (int i = 0; i < panel.GetCtrlTypeCount(); ++i) combo->append(name(i));
    }
}

void SelectListItem(GwCore* list, int index) {
    if (auto* items = dynamic_cast<GwItemList*>(list)) items->select(index);
}

int FirstSelected(GwCore* list) {
    auto* items = dynamic_cast<GwItemList*>(list);
    return items != nullptr ? items->first_selected() : -1;
}

std::string UnitOf(DeviceControl& panel, WindowDevice& device) {
    const DeviceResult<std::string> unit = panel.GetActValUnit(device);
    return unit.Ok() ? *unit : std::string();
}

// The reference slider and the actual-value gauge from the panel's limits
// and start reference.
void SetUpSliders(ManualControlState& state, DeviceControl& panel, WindowDevice& device) {
    double minimum = panel.RefMin;
    double maximum = panel.RefMax;
    // Limits that are a whole multiple or part of 685 are pulled towards zero
    // by one unit of the minimum's fourth digit. A minimum of 0 has neither
    // quotient nor logarithm and is left as it is.
    if (minimum != 0.0 && (IsWhole(minimum / kNudgeBase) || IsWhole(kNudgeBase / minimum))) {
        const double step = std::pow(10.0, std::floor(std::log10(std::fabs(minimum)) - 3.0));
        minimum -= step * Sign(minimum);
        maximum -= step * Sign(maximum);
    }
    minimum = Shown(minimum);
    maximum = Shown(maximum);
    if (GwSlider* slider = Slider(state.RefValSlider)) {
        slider->set_start(minimum);
        slider->set_end(maximum);
        slider->set_increment((maximum - minimum) * 0.5);
        slider->set_value(panel.StartRef);
    }
    SetText(state.ActValUnit, UnitOf(panel, device));
    if (GwSlider* gauge = Slider(state.ActVal)) {
        gauge->set_start(panel.RefMin > 0.0 ? panel.RefMin : 0.0);
        gauge->set_end(std::max(panel.RefMin, panel.RefMax));
        gauge->set_value(Shown(panel.StartRef));
    }
    SetText(state.ActValText, Text(Shown(panel.StartRef)));
}

// "RefVal" carries the unit as suffix and the reference as text; hidden
// meanwhile, so that it is drawn once with both.
void ShowReferenceWithUnit(ManualControlState& state, DeviceControl& panel, WindowDevice& device) {
    GwEdit* edit = Edit(state.RefVal);
    if (edit == nullptr) return;
    const std::string unit = UnitOf(panel, device);
    const DeviceResult<double> reference = panel.GetRefVal(device);
    if (reference.Changed()) return;
    edit->hide();
    edit->set_suffix(unit);
    edit->set_text(Text(reference.Ok() ? *reference : 0.0));
    edit->show();
}

// Sends the slider's value and shows what the drive took.
void SendSliderValue(WindowCallContext& call, GwCore* widget) {
    auto* slider = dynamic_cast<GwSlider*>(widget);
    const std::shared_ptr<DeviceControl> panel = HeldPanel();
    if (slider == nullptr || panel == nullptr) return;
    WindowDevice device = panel->DeviceIn(call);
    if (panel->SetRefVal(device, Shown(slider->value())).Changed()) return;
    const DeviceResult<double> reference = panel->GetRefVal(device);
    if (reference.Changed()) return;
    ManualControlState& state = State();
    SetText(state.RefVal, Text(Shown(reference.Ok() ? *reference : 0.0)));
    if (GwCore* edit = state.RefVal) edit->set_focus();
}

// Takes the typed reference: only a text that is wholly a decimal number
// ("," read as "."), held within the panel's limits. Any other text is
// replaced by the reference the drive holds. False once the world changed.
bool TakeTypedReference(WindowCallContext& call, GwCore* edit) {
    const std::shared_ptr<DeviceControl> panel = HeldPanel();
    if (edit == nullptr || panel == nullptr) return true;
    WindowDevice device = panel->DeviceIn(call);
    const std::string text = edit->text();
    if (text.empty()) return true;
    const auto held = [&] {
        const DeviceResult<double> reference = panel->GetRefVal(device);
        return reference.Ok()        ? std::optional<double>(Shown(*reference))
               : reference.Changed() ? std::nullopt
                                     : std::optional<double>(0.0);
    };
    double value = 0.0;
    if (!ParseDecimalText(text, &value)) {
        const std::optional<double> shown = held();
        if (!shown) return false;
        edit->set_text(Text(*shown));
        return true;
    }
    value = std::clamp(value, std::min(panel->RefMin, panel->RefMax), std::max(panel->RefMin, panel->RefMax));
    if (panel->SetRefVal(device, value).Changed()) return false;
    const std::optional<double> shown = held();
    if (!shown) return false;
    if (GwRcMgr::is_valid_child(edit)) edit->set_text(Text(*shown));
    GwSlider* slider = Slider(State().RefValSlider);
    if (slider != nullptr && slider->value() != value) slider->set_value(*shown);
    return true;
}

uint64_t NowMs() { return platform::TheClock().NowUs() / 1000; }

// The actual value beside the gauge, signed: the gauge shows its size only.
void ShowActualValue(ManualControlState& state, double actual) {
    if (GwSlider* gauge = Slider(state.ActVal)) gauge->set_value(Shown(std::fabs(actual)));
    SetText(state.ActValText, Text(Shown(actual)));
}

// A start the drive has not taken in time is said with the state it stays
// in, once; a drive that took it ends the wait.
void CheckStartTaken(const WindowCallContext& call, ManualControlState& state, DeviceControl& panel) {
    if (!state.StartPending) return;
    if (panel.IsStopEnabled()) {
        state.StartPending = false;
        return;
    }
    if (NowMs() - state.StartGivenMs < kManualControlStartWaitMs) return;
    state.StartPending = false;
    ProgramView* main = call.Program();
    const std::string stateText = main != nullptr ? main->GetDeviceStateText(main->GetActiveAddress()) : std::string();
    if (!call.Unchanged()) return;
    ShowInfoMessageWith(kNotStartedMessage, {stateText}, state.Window);
}

// Stops the window's timers and hides it; its hide closes it for good.
void StopAndHide(ManualControlState& state, GwCore* caller) {
    if (caller != nullptr) caller->stop_timer();
    StopTimerOf(state.Window);
    StopTimerOf(state.ActVal);
    if (GwCore* window = state.Window) window->hide();
}

// Steps shared by both timers: the panel when the tick goes on, with its
// timer restarted by the baud rate; empty when the tick must end here.
std::shared_ptr<DeviceControl> BeginTick(const WindowCallContext& call, GwCore* widget, ManualControlState& state) {
    if (widget == nullptr) return nullptr;
    std::shared_ptr<DeviceControl> panel = HeldPanel();
    if (panel == nullptr) {
        widget->stop_timer();
        return nullptr;
    }
    if (panel->CloseRequest) {
        panel->CloseRequest = false;
        StopAndHide(state, widget);
        return nullptr;
    }
    ProgramView* main = call.Program();
    if (main == nullptr || !main->CheckTimerIntegrity(widget, true)) return nullptr;
    widget->stop_timer();
    PollTimer{kManualControlPollMaximumMs, kManualControlPollAt9600Ms, kManualControlPollMinimumMs, widget}.Restart();
    return panel;
}

// Enables or disables a key to match; a key that matches is not touched.
void MatchKey(const GwRef<>& key, bool enabled) {
    GwCore* w = key;
    if (w != nullptr && w->is_enabled() != enabled) w->set_sensitive(enabled);
}

// Says that the drive was still enabled while the window is still up, once:
// a box after the window has gone is about nothing the user can see. The
// drive is enabled where its Stop or Halt key is usable in the state it
// reports now; a usable Start key means it stands switched off, which is
// nothing to warn about. The note says the drive is stopped now, so it comes
// only after the stop was written and the drive read back stopped; a drive
// that does not stop is left to the shut-down, which says so.
void TellStillEnabled(WindowCallContext& call, GwCore* window) {
    ManualControlState& state = State();
    const std::shared_ptr<DeviceControl> panel = HeldPanel(window);
    if (panel == nullptr || state.StillEnabledTold) return;
    WindowDevice device = panel->DeviceIn(call);
    if (!panel->UpdateDeviceState(device).Ok()) return;
    const DeviceResult<bool> halting = panel->IsHaltEnabled(device);
    if (!halting.Ok()) return;
    if (!panel->IsStopEnabled() && !*halting) return;
    state.StillEnabledTold = true;
    const bool stopped = panel->StopAndReadBack(call);
    if (HeldPanel(window) != panel || !stopped) return;
    // Every window of the drive shows it stopped while the note is up: this
    // one's keys (from the state just read back) and actual value, then the
    // panes and the network list.
    const DeviceResult<bool> halt = panel->IsHaltEnabled(device);
    if (!halt.Ok()) return;
    MatchKey(state.Start, panel->IsStartEnabled());
    MatchKey(state.Stop, panel->IsStopEnabled());
    MatchKey(state.Reverse, panel->IsReverseEnabled());
    MatchKey(state.Halt, *halt);
    const DeviceResult<double> actual = panel->GetActVal(device);
    if (HeldPanel(window) != panel || !actual.Ok()) return;
    ShowActualValue(state, *actual);
    if (Main* main = GetMain()) ReadActiveDeviceWindowsAgain(*main, state.Window);
    if (HeldPanel(window) != panel || !call.Unchanged()) return;
    ShowInfoMessage(kStillEnabledMessage, window);
}

int CloseRequested(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (widget != nullptr && widget == State().Window.get()) TellStillEnabled(call, widget);
    return 1;
}

// A key's operation on the panel, on the drive it took over as this call
// reaches it. The operation holds the panel: a box in it may outlast the
// window.
template <typename Operation>
int RunOnPanel(WindowCallContext& call, Operation&& operation) {
    if (const std::shared_ptr<DeviceControl> panel = HeldPanel()) {
        WindowDevice device = panel->DeviceIn(call);
        if (device.Present()) operation(*panel, device);
    }
    return 1;
}

}  // namespace

const ManualControlState& ManualControlStateForTesting() { return State(); }

std::shared_ptr<DeviceControl> ManualControlPanelForTesting() { return HeldPanel(); }

int CTRL_CreateControl(WindowCallContext&, GwCore* widget, GwEvent*, GwUD) {
    ManualControlState& state = State();
    state.Window = widget;
    if (widget == nullptr) return 1;
    widget->set_callback(GwCB_CLOSE, WithCallContext<CloseRequested>);
    GwRef<>* const keys[] = {&state.Start,
                             &state.Stop,
                             &state.Reverse,
                             &state.Halt,
                             &state.ErrorReset,
                             &state.CtrlType,
                             &state.RefVal,
                             &state.RefValSlider,
                             &state.ActValUnit,
                             &state.ActVal};
    const char* const names[] = {
        "Start", "Stop", "Reverse", "Halt", "ErrorReset", "CtrlType", "RefVal", "RefValSlider", "ActValUnit", "ActVal"};
    for (GwRef<>* key : keys) key->reset();
    state.ActValText = widget->child(kActValTextName);
    for (size_t i = 0; i < std::size(names); ++i) {
        GwCore* child = widget->child(names[i]);
        if (child == nullptr) {
            ShowErrorMessage(kIncompleteWindowMessage, widget);
            break;
        }
        *keys[i] = child;
    }
    return 1;
}

// Fills the window from the panel: the control types, the limits, the start
// reference sent to the drive; false once the world changed.
bool ShowPanel(WindowCallContext& call, GwCore* list) {
    ManualControlState& state = State();
    const std::shared_ptr<DeviceControl> panel = HeldPanel();
    if (panel == nullptr) return false;
    WindowDevice device = panel->DeviceIn(call);
    if (list != nullptr) {
        FillList(list, *panel, device);
        const DeviceResult<uint8_t> type = panel->GetCtrlType(device);
        // The read of the control type may have shown a box.
        if (type.Changed()) return false;
        SelectListItem(list, type.Ok() ? *type : 0);
    }
    SetUpSliders(state, *panel, device);
    if (panel->SetRefVal(device, panel->StartRef).Changed()) return false;
    ShowReferenceWithUnit(state, *panel, device);
    return call.Unchanged();
}

int CTRL_ShowControl(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    ManualControlState& state = State();
    if (widget == nullptr || HeldPanel() == nullptr) return 1;
    state.StillEnabledTold = false;
    state.StartPending = false;
    if (!ShowPanel(call, state.CtrlType)) return 1;
    widget->start_timer(kFirstPeriodMs);
    if (GwCore* gauge = state.ActVal) gauge->start_timer(kFirstPeriodMs);
    widget->set_focus();
    return 1;
}

int CTRL_CloseControl(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    ManualControlState& state = State();
    GwCore* window = state.Window;
    if (window != nullptr && window->is_visible()) TellStillEnabled(call, window);
    window = state.Window;
    if (window != nullptr && window->is_visible()) window->hide();
    return 1;
}

int CTRL_DestroyControl(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    ManualControlState& state = State();
    GwCore* window = state.Window.get() != nullptr ? state.Window.get() : widget;
    if (state.Window.get() == nullptr) state.Window = window;
    TellStillEnabled(call, window);
    StopTimerOf(state.Window);
    StopTimerOf(state.ActVal);
    // Taken from the part before its shut-down runs: the shut-down lets
    // events through.
    std::shared_ptr<DeviceControl> panel;
    if (window != nullptr) {
        if (const std::shared_ptr<ManualControlPart> part = window->part<ManualControlPart>()) {
            panel = std::move(part->Panel);
        }
    }
    if (panel != nullptr) panel->Close(call);
    call.Windows().DeleteWindow(window);
    return 1;
}

int CTRL_TimerUpdateKeys(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    ManualControlState& state = State();
    state.SliderThrottle = true;
    const std::shared_ptr<DeviceControl> held = BeginTick(call, widget, state);
    if (held == nullptr) return 1;
    DeviceControl& panel = *held;
    WindowDevice device = panel.DeviceIn(call);
    // A box of the state read lets events through; the window may be gone.
    if (!panel.UpdateDeviceState(device).Ok() || HeldPanel() != held) return 1;
    MatchKey(state.Start, panel.IsStartEnabled());
    MatchKey(state.Stop, panel.IsStopEnabled());
    MatchKey(state.Reverse, panel.IsReverseEnabled());
    const DeviceResult<bool> halting = panel.IsHaltEnabled(device);
    if (halting.Changed() || HeldPanel() != held) return 1;
    MatchKey(state.Halt, halting.Ok() && *halting);
    if (GwCore* reset = state.ErrorReset) {
        const bool resetUsable = panel.IsErrorResetEnabled();
        if (resetUsable && !reset->is_enabled()) {
            // The drive has fallen into its error state: it is stopped and
            // the window closes.
            const bool unchanged = call.Confirm([&] {
                ShowInfoMessage(kErrorStateMessage, state.Window);
                return true;
            }) != Answer::kChanged;
            // A window closed meanwhile has had its shut-down, which stops
            // the drive.
            if (!call.WindowOpen()) return 1;
            if (unchanged && HeldPanel() == held) (void)held->Stop(device);
            StopAndHide(state, widget);
            return 1;
        }
        if (!resetUsable && reset->is_enabled()) reset->set_sensitive(false);
    }
    const DeviceResult<bool> typeUsable = panel.IsCtrlTypeEnabled(device);
    if (typeUsable.Changed() || HeldPanel() != held) return 1;
    MatchKey(state.CtrlType, typeUsable.Ok() && *typeUsable);
    CheckStartTaken(call, state, panel);
    return 1;
}

int CTRL_TimerUpdateActVal(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    ManualControlState& state = State();
    const std::shared_ptr<DeviceControl> panel = BeginTick(call, widget, state);
    if (panel == nullptr) return 1;
    WindowDevice device = panel->DeviceIn(call);
    const DeviceResult<double> actual = panel->GetActVal(device);
    if (actual.Changed()) return 1;
    ShowActualValue(state, actual.Ok() ? *actual : 0.0);
    return 1;
}

int CTRL_SetCtrlType(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    const std::shared_ptr<DeviceControl> panel = HeldPanel();
    if (panel == nullptr || widget == nullptr) return 1;
    WindowDevice device = panel->DeviceIn(call);
    const int index = FirstSelected(widget);
    // Its boxes let events run: the window and its panel may be gone.
    if (index >= 0 && panel->SetCtrlType(device, static_cast<uint8_t>(index)).Changed()) return 1;
    // The list shows what the drive took, also after a refusal.
    const DeviceResult<uint8_t> type = panel->GetCtrlType(device);
    if (type.Changed()) return 1;
    SelectListItem(widget, type.Ok() ? *type : 0);
    ManualControlState& state = State();
    SetUpSliders(state, *panel, device);
    if (panel->SetRefVal(device, panel->StartRef).Changed()) return 1;
    const DeviceResult<double> reference = panel->GetRefVal(device);
    if (reference.Changed()) return 1;
    SetText(state.RefVal, Text(reference.Ok() ? *reference : 0.0));
    ShowReferenceWithUnit(state, *panel, device);
    return 1;
}

int CTRL_SetRefVal(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    (void)TakeTypedReference(call, widget);
    return 1;
}

int CTRL_SetRefValSlider(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    ManualControlState& state = State();
    if (!state.SliderThrottle) return 1;
    if (++state.SliderEvents % kSliderEventsPerTick == 0) state.SliderThrottle = false;
    SendSliderValue(call, widget);
    return 1;
}

int CTRL_SetRefValSliderDirect(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    SendSliderValue(call, widget);
    return 1;
}

int CTRL_Start(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    if (!TakeTypedReference(call, State().RefVal)) return 1;
    return RunOnPanel(call, [](DeviceControl& panel, WindowDevice& device) {
        // The key tick judges whether the drive took it, counted from the
        // user's press.
        const uint64_t givenMs = NowMs();
        const DeviceResult<bool> started = panel.Start(device);
        if (!started.Ok() || !*started) return;
        ManualControlState& state = State();
        state.StartPending = true;
        state.StartGivenMs = givenMs;
    });
}

int CTRL_Stop(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    return RunOnPanel(call, [](DeviceControl& panel, WindowDevice& device) { (void)panel.Stop(device); });
}

int CTRL_Reverse(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    return RunOnPanel(call, [](DeviceControl& panel, WindowDevice& device) {
        if (panel.Reverse(device).Changed()) return;
        const DeviceResult<double> reference = panel.GetRefVal(device);
        if (reference.Changed()) return;
        const double shown = reference.Ok() ? *reference : 0.0;
        ManualControlState& state = State();
        SetText(state.RefVal, Text(shown));
        if (GwSlider* slider = Slider(state.RefValSlider)) slider->set_value(shown);
    });
}

int CTRL_Halt(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    return RunOnPanel(call, [](DeviceControl& panel, WindowDevice& device) { (void)panel.Halt(device); });
}

int CTRL_ErrorReset(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    return RunOnPanel(call, [](DeviceControl& panel, WindowDevice& device) { (void)panel.ErrorReset(device); });
}

int CB_CallDeviceControl(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    if (RefusedForLevel("CB_CallDeviceControl", call.GetMainWindow())) return 1;
    // The take-over works on the active device: its setup context made
    // again meanwhile stops it as well.
    WindowHandler& windows = call.Windows();
    if (GwCore* listed = windows.FindByName(kDeviceControlWindow)) {
        windows.Activate(listed);
        return 1;
    }
    GwCore* mainWindow = call.GetMainWindow();
    if (!ShowRiskNoteManualMode(mainWindow)) return 1;
    ProgramView* main = call.Program();
    std::unique_ptr<DeviceControl> panel;
    switch (main != nullptr ? main->GetActiveDeviceFamily() : 0) {
        case 3:
            panel = std::make_unique<Marlo_Control>(call);
            break;
        case 4:
            panel = std::make_unique<Ruvex_Control>(call);
            break;
        case 5:
        case 6:
        case 7:
            panel = std::make_unique<Pesco_Control>(call);
            break;
        default:
            ShowErrorMessage(kNoPanelForFamilyMessage, mainWindow);
            return 1;
    }
    // A panel that did not take the drive over is deleted at once; so is
    // one whose world changed meanwhile, and its shut-down then writes
    // nothing.
    if (!panel->Opened) return 1;
    GwCore* window = GwRcMgr::load(mainWindow, kDeviceControlWindow, 1);
    if (window == nullptr) return 1;
    panel->Window = window;
    window->make_part<ManualControlPart>(std::shared_ptr<DeviceControl>(std::move(panel)));
    windows.Add(window, 1);
    window->show();
    return 1;
}
