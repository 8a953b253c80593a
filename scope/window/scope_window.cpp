// The oscilloscope window's state, its creation, show and end, the link its
// engine's parameter base reports progress through, the plot-tool page and
// the callbacks by name.
#include "scope/window/scope_window.h"

#include "app/main/main_object.h"
#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/device_error.h"
#include "app/services/message_box.h"
#include "app/services/plot_tool_setting.h"
#include "app/services/window_handler.h"
#include "platform/base/reset_hooks.h"
#include "scope/recorder/scope_parameters.h"
#include "scope/window/scope_window_parts.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_slider.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/core/gw_types.h"

namespace {

// The toggles of the plot-tool page, named as [Options] "PlotTool" names the
// tools, in the order the first one on is stored.
constexpr const char* kPlotToolToggles[] = {"extern", "intern", "ScopeWizard"};
constexpr char kExternalToolField[] = "ExternalTool";
// What acts on the recorder, not offered on a drive that has none.
constexpr ScopeWidget kRecorderControls[] = {
    kSpecialPage, kUserTriggerButton, kAutoScopeButton, kAutoScopeStopButton, kScopeSetupButton};

ScopeWindowState& State() {
    static ScopeWindowState state;
    return state;
}

const platform::ResetHook kResetScopeWindow([] { State() = ScopeWindowState(); });

class WindowLink : public ScopeWindowLink {
public:
    bool HasEngine() override { return ScopeWindowOpen(); }
    bool IsStopRequested() override { return State().StopRequested; }
    void SetSlider(float percent) override {
        if (auto* slider = dynamic_cast<GwSlider*>(ScopeChild(kSlider))) slider->set_value(percent);
    }
    void ResetSlider() override {
        if (auto* slider = dynamic_cast<GwSlider*>(ScopeChild(kSlider))) slider->reset();
    }
};

GwCore* OpenWindow() { return State().Closed ? nullptr : State().Window.get(); }

GwCore* FrameOf(GwCore* widget) { return widget != nullptr ? widget->frame() : nullptr; }

// Makes the engine anew on a copy of the active base; it reports over the
// caller's window and works in the call's world without the window: it
// reaches the drive while that is still the active device, also after the
// window closed (the recording loop stops the recorder, the close writes
// the trigger mode back), and nothing once it is not.
void MakeEngine(const ParaBase& active, const WindowCallContext& call) {
    ScopeWindowState& state = State();
    state.Engine.reset();
    state.Base.reset();
    state.Base = std::make_shared<ScopeBase>(active, &TheScopeWindowLink());
    state.Engine = std::make_unique<ScopeRecorder>(call.GateIn(call.World().WithoutWindow()).On(state.Base), "");
    ++state.EngineSerial;
}

}  // namespace

ScopeWindowState& ScopeState() { return State(); }

ScopeWindowView ScopeWindowNow() {
    const ScopeWindowState& state = State();
    return {state.RecordingBusy,
            state.StopRequested,
            state.Repeat,
            state.RestorePending,
            state.SerialMode,
            state.EngineSerial,
            state.RecordingFolder,
            state.Base,
            state.Engine.get()};
}

ScopeWindowLink& TheScopeWindowLink() {
    static WindowLink link;
    return link;
}

void ShowScopePlotPage() {
    GwCore* window = OpenWindow();
    if (window == nullptr) return;
    const std::string tool = GetPlotTool();
    for (const char* name : kPlotToolToggles) {
        if (auto* toggle = window->child<GwToggle>(name)) toggle->set_checked(tool == name);
    }
    if (GwCore* field = window->child(kExternalToolField)) field->set_text(GetExternalPlotTool());
}

void StoreScopePlotPage() {
    GwCore* window = OpenWindow();
    if (window == nullptr) return;
    for (const char* name : kPlotToolToggles) {
        auto* toggle = window->child<GwToggle>(name);
        if (toggle != nullptr && toggle->is_checked()) {
            SetPlotTool(name);
            break;
        }
    }
    if (GwCore* field = window->child(kExternalToolField)) SetExternalPlotTool(field->text());
}

void RestoreScopeTriggerMode() {
    ScopeWindowState& state = State();
    if (!state.RestorePending || state.Engine == nullptr) return;
    state.RestorePending = false;
    state.Engine->SetTriggerMode(state.SavedTriggerMode);
}

bool CheckScopeEngineError(const WindowCallContext& call) {
    ScopeWindowState& state = State();
    if (state.Engine == nullptr || !state.Engine->HasError()) return true;
    // The error of a drive that is no longer the call's is not told.
    if (!call.Unchanged()) return false;
    const GwRef<> window = OpenWindow();
    if (!ShowDeviceError(kScopeDeviceErrorMessage, state.Base.get(), window.get())) {
        if (window.get() != nullptr && !State().Closed && call.Unchanged()) window->destroy();
        return false;
    }
    // The box ran events: the window may have closed, made a new engine or
    // the call's world changed.
    if (!call.Unchanged()) return false;
    if (state.Engine != nullptr) state.Engine->ClearError();
    return ScopeWindowOpen();
}

int CB_CreateScope(GwCore* widget, GwEvent*, GwUD) {
    GwCore::set_global_cursor(GwCURSOR_WAIT);
    GwCore* window = FrameOf(widget);
    ScopeWindowState& state = State();
    state.Window = window;
    state.Closed = window == nullptr;
    for (int i = 0; i < kScopeWidgetCount; ++i) {
        GwCore* child = window != nullptr ? window->child(kScopeWidgetNames[i]) : nullptr;
        state.Widgets[i] = child;
        if (child == nullptr) {
            ShowErrorMessage(kScopeWindowMissingMessage, window);
            break;
        }
    }
    return 1;
}

int CB_ShowScope(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    GwCore* window = call.Window();
    GwCore::set_global_cursor(GwCURSOR_ARROW);
    WindowDevice active = call.ActiveDevice();
    ScopeWindowState& state = State();
    if (!active.Present()) {
        // An engine of an earlier show may reach a bus that is gone.
        state.Engine.reset();
        state.Base.reset();
        ShowInfoMessage(kScopeNoDeviceMessage, window);
        return 1;
    }
    state.Window = window;
    state.Closed = false;
    const DeviceResult<bool> recorder =
        active.Access([](const ParaBase& base) { return base.IsPresent(kScopeControlParameter); });
    if (recorder.Changed()) return 1;
    if (!recorder.Value()) {
        // A drive without a recorder: said once. Without an engine the
        // window's timers read nothing, so no error box follows on every
        // tick, nor between the user's close and the window's end.
        state.Engine.reset();
        state.Base.reset();
        for (ScopeWidget control : kRecorderControls) SetScopeEnabled(control, false);
        ShowInfoMessage(kScopeNoRecorderMessage, window);
        return 1;
    }
    // Loading the variable list may have shown a box: the window may have
    // closed meanwhile, or the devices changed under the engine.
    if (active.Exchange([&call](DeviceSession& session) { MakeEngine(session.LookUp(), call); }).Changed() ||
        state.Engine == nullptr)
        return 1;
    const int serial = state.EngineSerial;
    ScopeRecorder& engine = *state.Engine;

    const bool running = engine.IsRunning();
    // A failed read showed a box, and the user may have closed the window
    // or changed the devices meanwhile (or shown it again, which made a new
    // engine): the show ends there, as at an engine error, and the old drive
    // hears nothing more.
    if (!call.Unchanged() || state.EngineSerial != serial) return 0;
    SetScopeText(kStateField, running ? ScopeStateText("ScopeActive") : std::string());
    SetScopeVisible(kSlider, false);
    SetScopeEnabled(kUserTriggerButton, false);
    SetScopeEnabled(kAutoScopeButton, true);
    SetScopeEnabled(kAutoScopeStopButton, false);
    if (engine.HasError()) {
        ShowDeviceError(kScopeDeviceErrorMessage, state.Base.get(), call.Window());
        return 0;
    }

    ShowScopeTrigger(call);
    ShowScopeTimes(call);
    if (!call.Unchanged()) return 0;
    SetScopeReadOnly(kTmBaseVal, true);
    SetScopeReadOnly(kFlashTmVal, false);
    SetScopeChecked(kFlashTmFix, true);
    if (ScopeRecorder* current = ScopeEngine(call)) {
        const double recordTime = current->GetRecordTime();
        if (ScopeEngine(call) != nullptr) SetScopeText(kFlashTmVal, ScopeNumberText(ScopeRound(recordTime)));
    }
    if (!call.Unchanged()) return 0;
    state.StopRequested = false;
    if (GwCore* open = OpenWindow()) open->start_timer(kScopeFirstTickMs);
    ShowScopePlotPage();
    return 1;
}

int CB_ScopeDestroy(GwCore* widget, GwEvent*, GwUD) {
    WindowSurroundings call(widget);
    ScopeWindowState& state = State();
    state.Repeat = false;
    state.StopRequested = true;
    if (state.Engine != nullptr && !state.Closed) {
        RestoreScopeTriggerMode();
        StoreScopePlotPage();
    }
    GwCore* window = state.Window.get();
    if (window == nullptr) window = FrameOf(widget);
    state.Closed = true;
    if (GwCore* chooser = state.Chooser.get()) {
        call.Windows().DeleteWindow(chooser);
        chooser->destroy();
    }
    state.Chooser.reset();
    if (window != nullptr) {
        call.Windows().DeleteWindow(window);
        window->destroy();
    }
    return 1;
}

const GwFuncDesc* ScopeWindowCallbacks() {
    static const GwFuncDesc table[] = {
        {"CB_CreateScope", CB_CreateScope},
        {"CB_ShowScope", WithCallContext<CB_ShowScope>},
        {"CB_ScopeDestroy", CB_ScopeDestroy},
        {"CB_Scope_UpdateAct", WithCallContext<CB_Scope_UpdateAct>},
        {"CB_Scope_StartActValTimer", WithCallContext<CB_Scope_StartActValTimer>},
        {"CB_ActUpdate", WithCallContext<CB_ActUpdate>},
        {"CB_ShowSpecialPage", WithCallContext<CB_ShowSpecialPage>},
        {"CB_TimerSpecialPage", WithCallContext<CB_TimerSpecialPage>},
        {"CB_Scope_UpdateTrigger", WithCallContext<CB_Scope_UpdateTrigger>},
        {"CB_Scope_UpdateTime", WithCallContext<CB_Scope_UpdateTime>},
        {"CB_TrigChan", WithCallContext<CB_TrigChan>},
        {"CB_TrigLevel", WithCallContext<CB_TrigLevel>},
        {"CB_SetTrigMode", WithCallContext<CB_SetTrigMode>},
        {"CB_PreTrigVal", WithCallContext<CB_PreTrigVal>},
        {"CB_TmBaseVal", WithCallContext<CB_TmBaseVal>},
        {"CB_FlashTmVal", WithCallContext<CB_FlashTmVal>},
        {"CB_SetFlashTmEditable", WithCallContext<CB_SetFlashTmEditable>},
        {"CB_ChActiv", WithCallContext<CB_ChActiv>},
        {"CB_ChVal", WithCallContext<CB_ChVal>},
        {"CB_CreateScopeVariableList", CB_CreateScopeVariableList},
        {"CB_ShowScopeVariableList", CB_ShowScopeVariableList},
        {"CB_ScopeListDefault", CB_ScopeListDefault},
        {"CB_StartDeviceScope", WithCallContext<CB_StartDeviceScope>},
        {"CB_StopDeviceScope", WithCallContext<CB_StopDeviceScope>},
        {"CB_ReadDeviceScope", WithCallContext<CB_ReadDeviceScope>},
        {"CB_UserTrigger", WithCallContext<CB_UserTrigger>},
        {"CB_ScopeStartSerialOverwrite", WithCallContext<CB_ScopeStartSerialOverwrite>},
        {"CB_ScopeSetSerial", CB_ScopeSetSerial},
        {"CB_ScopeStopSerial", CB_ScopeStopSerial},
        {"CB_ScopeSetupWrite", WithCallContext<CB_ScopeSetupWrite>},
        {"CB_ScopeSetupRead", WithCallContext<CB_ScopeSetupRead>},
        {nullptr, nullptr},
    };
    return table;
}
