/*
 * Runs the five I/O state windows through shared functions, each driven by a model table. Create
 * checks the window's widgets; Show sets the "fct" text, starts the window and "enpo" timers and
 * sets the extension groups. The I/O tick lights lamps from a status word, reads the voltages on
 * every second tick and reads the extension module. The function tick reads the terminals'
 * function parameters into texts and tooltips. Each model's view and counters live in a per-run
 * record, found by the model's address and cleared by a reset hook.
 */
#include "devicewin/state_windows/io_state_windows.h"

#include <cstdio>
#include <string>
#include <utility>

#include "app/main/main_object.h"
#include "app/main/window_call_context.h"
#include "app/services/message_box.h"
#include "bus/base/device_parameters.h"
#include "bus/base/parameter_entry.h"
#include "devicewin/services/poll_timer.h"
#include "devicewin/state_windows/io_state_tables.h"
#include "devicewin/state_windows/state_window_support.h"
#include "devicewin/window_frame/device_window_frame.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_exchange.h"
#include "parameters/parabase/para_write_lock.h"
#include "platform/base/reset_hooks.h"
#include "toolkit/core/gw_core.h"

namespace {

// What a model's window keeps for the whole program run: its view and
// counters outlive closing and reopening the window.
struct IoStateRecord {
    bool NameView = false;  // terminals show their labels, "fct" reads "Fct"
    // Counts successful status reads; the analogue values are read on even counts, and wrapping
    // past the uint32 maximum keeps the alternation.
    uint32_t TickCount = 0;
    // Starts true and is cleared when a tick finds the module or has relaid the window once
    // without it; only the reset hook sets it again, so a reopened window is not relaid a second
    // time.
    bool RelayoutPending = true;
    // The next terminal for models that read one entry per tick; it may pass the end, and the pass
    // then wraps it to 0.
    size_t FunctionIndex = 0;
};

struct IoStateRecords {
    IoStateRecord Ruvex;
    IoStateRecord Marlo;
    IoStateRecord Pesco;
    IoStateRecord Talin;
    IoStateRecord Wenzo;
};

IoStateRecords& TheIoStateRecords() {
    static IoStateRecords records;
    return records;
}

// Restores every record to function view, zero counts and a pending relayout whenever the
// platform's reset hooks run.
const platform::ResetHook kResetIoStateRecords([] { TheIoStateRecords() = IoStateRecords{}; });

// Matches by address, so only the five global tables are told apart; any other table falls through
// to Wenzo's record.
IoStateRecord& RecordOf(const IoStateModel& model) {
    IoStateRecords& records = TheIoStateRecords();
    if (&model == &kRuvexIoState) return records.Ruvex;
    if (&model == &kMarloIoState) return records.Marlo;
    if (&model == &kPescoIoState) return records.Pesco;
    if (&model == &kTalinIoState) return records.Talin;
    return records.Wenzo;
}

constexpr char kGreen[] = "green";
constexpr char kGray[] = "gray";
// Shown in "osa0_v" when the device has no analogue output parameter.
constexpr char kNoVoltage[] = "     ";
constexpr char kNameViewButtonText[] = "Fct";
constexpr char kFunctionViewButtonText[] = "IO";
constexpr const char* kExtensionGroups[] = {"ie1xx", "ie2xx", "oe1xx"};

// The model's window at or above the widget (the window itself, "enpo" or
// "fct" inside it); null when the widget is not in one.
GwCore* WindowOf(const IoStateModel& model, GwCore* widget) {
    // Walks up the parents, so a timer on a child such as "enpo" or "fct" finds its window; a dead
    // widget with the right name is skipped.
    for (GwCore* w = widget; w != nullptr; w = w->parent()) {
        if (w->is_alive() && w->name() == model.WindowName) return w;
    }
    return nullptr;
}

GwCore* Child(GwCore* window, const char* name) { return window != nullptr ? window->child(name) : nullptr; }

void SetText(GwCore* window, const char* name, const std::string& text) {
    if (GwCore* w = Child(window, name)) w->set_text(text);
}

void SetLamp(GwCore* window, const char* name, bool on) {
    if (GwCore* w = Child(window, name)) w->set_foreground(on ? kGreen : kGray);
}

// Every lamp of the window put out, those of the extension module too.
void LampsOff(const IoStateModel& model, GwCore* window) {
    for (const IoLamp& lamp : model.Lamps) SetLamp(window, lamp.Widget, false);
    // The extension lamps ie00 to ie07 and oe00 to oe03 are put out by name for every model; where
    // those children are missing, nothing happens.
    for (int i = 0; i < 8; ++i) SetLamp(window, ("ie0" + std::to_string(i)).c_str(), false);
    for (int i = 0; i < 4; ++i) SetLamp(window, ("oe0" + std::to_string(i)).c_str(), false);
}

void ForGroups(GwCore* window, void (GwCore::*action)()) {
    for (const char* group : kExtensionGroups) {
        if (GwCore* w = Child(window, group)) (w->*action)();
    }
}

// A read of the active device through the call's handle, a failed one shown
// as device error 5 of the active device; true when there was one or the
// world changed (the caller stops either way).
template <typename Access>
bool Failed(WindowCallContext& call, GwCore* widget, Access&& access) {
    return AccessFailed(call, widget, std::forward<Access>(access));
}

// Two decimals and a trailing V, as 3.14159 giving "3.14V".
std::string Voltage(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%0.2fV", static_cast<double>(value));
    return text;
}

enum class Module { Absent, Present, Failed };

// Reads each slot in turn and stops at the first failed read; Ruvex with 579 reading 0 and 578
// reading 4 gives Present, and an empty slot list gives Absent without reading.
Module ReadModule(const IoStateModel& model, WindowCallContext& call, GwCore* widget) {
    bool present = false;
    for (int slot : model.SlotParameters) {
        uint16_t code = 0;
        if (Failed(call, widget, [slot, &code](DeviceSession& session) { return session.ReadValueU16(slot, &code); }))
            return Module::Failed;
        present = present || code == model.ModuleCode;
    }
    return present ? Module::Present : Module::Absent;
}

// The analogue values of every second tick; false after a failed read.
bool ShowAnalogueValues(const IoStateModel& model, WindowCallContext& call, GwCore* window) {
    const std::pair<int, const char*> inputs[] = {{kAnalogueInput0Parameter, "isa0_v"},
                                                  {kAnalogueInput1Parameter, "isa1_v"}};
    for (const auto& [parameter, name] : inputs) {
        float value = 0.0f;
        const int number = parameter;
        if (Failed(call, window, [number, &value](DeviceSession& session) {
                return session.ReadValueFloat(number, &value);
            }))
            return false;
        SetText(window, name, Voltage(value));
    }
    if (!model.HasAnalogueOutput) return true;
    // Checked only in the stored parameter table, without a bus read: the output exists when its
    // entry has a nonzero number and valid flag.
    const DeviceResult<bool> hasOutput = call.ActiveDevice().Access([](const ParaBase& base) {
        const ParameterEntry* entry = base.GetEntry(kAnalogueOutputParameter);
        return entry != nullptr && entry->number != 0 && entry->valid != 0;
    });
    if (hasOutput.Changed()) return false;
    if (!*hasOutput) {
        SetText(window, "osa0_v", kNoVoltage);
        return true;
    }
    float value = 0.0f;
    if (Failed(call, window, [&value](DeviceSession& session) {
            return session.ReadValueFloat(kAnalogueOutputParameter, &value);
        }))
        return false;
    SetText(window, "osa0_v", Voltage(value));
    return true;
}

void ShowExtensionModule(const IoStateModel& model, WindowCallContext& call, GwCore* window) {
    const Module module = ReadModule(model, call, window);
    if (module == Module::Failed) return;
    // Talin_IsVersion200 makes its own device read, so the world is checked again before the
    // groups are touched.
    if (model.HidesGroupsOnVersion200 && Talin_IsVersion200(call)) {
        if (!call.Unchanged()) return;
        ForGroups(window, &GwCore::hide);
        return;
    }
    IoStateRecord& record = RecordOf(model);
    // With the module present, parameter 583 drives the lamps, bits 0 to 7 for ie00 to ie07 and
    // bits 8 to 11 for oe00 to oe03: 0x0105 lights ie00, ie02 and oe00.
    if (module == Module::Present) {
        ForGroups(window, &GwCore::enable);
        record.RelayoutPending = false;
        uint16_t bits = 0;
        if (Failed(call, window, [&bits](DeviceSession& session) {
                return session.ReadValueU16(kExtensionModuleParameter, &bits);
            }))
            return;
        for (int i = 0; i < 8; ++i) SetLamp(window, ("ie0" + std::to_string(i)).c_str(), (bits >> i) & 1U);
        for (int i = 0; i < 4; ++i) SetLamp(window, ("oe0" + std::to_string(i)).c_str(), (bits >> (8 + i)) & 1U);
        return;
    }
    // Without the module the groups are disabled on each tick, but the window is relaid only once
    // per record.
    ForGroups(window, &GwCore::disable);
    if (record.RelayoutPending) {
        // Giving the window its own place and size again lays it out anew
        // without the empty groups.
        window->set_position(window->position());
        window->set_dimension(window->dimension());
        record.RelayoutPending = false;
    }
}

// Stops the timer, and the guard restarts it on every later return, even with no device or a
// changed world; failing the integrity check returns before this and leaves the timer stopped.
int IoTick(const IoStateModel& model, WindowCallContext& call, GwCore* widget) {
    ProgramView* main = call.Program();
    if (main == nullptr || widget == nullptr || !main->CheckTimerIntegrity(widget, true)) return 1;
    PollTimer timer{kDeviceWindowPollMaximumMs, model.IoTick.IntervalAt9600Ms, model.IoTick.MinimumMs, widget};
    widget->stop_timer();
    PollTimerRestartAtEnd restart(timer);
    if (!call.ActiveDevice().Present()) return 1;
    uint16_t status = 0;
    const DeviceResult<int> code = call.ActiveDevice().Exchange(
        [&](DeviceSession& session) { return session.ReadValueU16(model.StatusParameter, &status); });
    if (code.Changed()) return 1;
    if (!code.Ok()) {
        // A lamp lit from before would tell of a drive that no longer
        // answers; put out before the report, whose box may end the window.
        LampsOff(model, widget);
        static_cast<void>(ReportWindowError(call, code.Code(), widget));
        return 1;
    }
    // Each lamp takes its bit of the status word, green when set and gray otherwise.
    for (const IoLamp& lamp : model.Lamps) SetLamp(widget, lamp.Widget, (status >> lamp.Bit) & 1U);
    IoStateRecord& record = RecordOf(model);
    // Counted only after a good status read; a failed analogue read ends the tick before the
    // extension module is read.
    ++record.TickCount;
    if (record.TickCount % 2 == 0 && !ShowAnalogueValues(model, call, widget)) return 1;
    if (!model.SlotParameters.empty()) ShowExtensionModule(model, call, widget);
    return 1;
}

// None gives 0 without a read; ReadFromDevice reads over the bus, Stored takes the lookup table's
// value; a failed read also gives 0.
uint8_t RunModeOption(const IoStateModel& model, ParaExchange& io) {
    uint8_t option = 0;
    int code = 0;
    switch (model.RunModeOption) {
        case IoRunModeOption::None:
            return 0;
        case IoRunModeOption::ReadFromDevice:
            code = io.ReadValueU8(kRunModeParameter, &option);
            break;
        case IoRunModeOption::Stored:
            code = io.LookUp().GetValueU8(kRunModeParameter, &option);
            break;
    }
    return code == 0 ? option : 0;
}

// The tip is the label, " = " and the dispatched value text, for example "ISA0 = " followed by
// that text; models with a run-mode option use the Ex form with it.
void SetTooltip(const IoStateModel& model, const ParaBase& base, GwCore* window, const IoTerminal& terminal,
                uint8_t option) {
    GwCore* w = Child(window, terminal.Widget);
    if (w == nullptr) return;
    const char* text = model.RunModeOption == IoRunModeOption::None
                           ? base.GetDispatchedValueText(terminal.Parameter, 0)
                           : base.GetDispatchedValueTextEx(terminal.Parameter, static_cast<char>(option), 0);
    w->set_tip_text(std::string(terminal.Label) + " = " + (text != nullptr ? text : ""));
}

// A function a control panel holds forced for its run is not the terminal's
// function: its caption and tip stay as the user set them, and it is read
// again once the panel gives it back.
bool HeldByPanel(int parameter) { return TheParaWriteLock().IsHeld() && TheParaWriteLock().IsProtected(parameter); }

// Writes each stored function value left-aligned in five characters, "ab" becoming "ab   ";
// skipped in name view and for terminals without parameter, held by a panel or without a widget.
void ShowFunctionTexts(const IoStateModel& model, const ParaBase& base, GwCore* window) {
    if (RecordOf(model).NameView) return;
    for (const IoTerminal& terminal : model.Terminals) {
        if (terminal.Parameter == 0 || HeldByPanel(terminal.Parameter)) continue;
        GwCore* w = Child(window, terminal.Widget);
        if (w == nullptr) continue;
        const char* value = base.FormatStoredValue(terminal.Parameter, 0, false);
        char text[256];
        std::snprintf(text, sizeof text, "%-5s", value != nullptr ? value : "");
        // Written only when it differs, so unchanged texts do not flicker.
        if (w->text() != text) w->set_text(text);
    }
}

// Reads and shows the function parameters; the caller has handled the
// timer. Stops once the world changed.
void FunctionPass(const IoStateModel& model, WindowCallContext& call, GwCore* widget) {
    GwCore* window = WindowOf(model, widget);
    WindowDevice device = call.ActiveDevice();
    const auto option = [&] {
        return device.Exchange([&](DeviceSession& session) { return RunModeOption(model, session); });
    };
    // Reads all parameters first, then the option once, and sets every tooltip and text in one
    // exchange; a failed read stops before any text changes.
    if (model.ReadsAllFunctions) {
        for (const IoTerminal& terminal : model.Terminals) {
            if (terminal.Parameter == 0 || HeldByPanel(terminal.Parameter)) continue;
            const int parameter = terminal.Parameter;
            if (Failed(
                    call, widget, [parameter](DeviceSession& session) { return session.ReadBusParameter(parameter); }))
                return;
        }
        const DeviceResult<uint8_t> chosen = option();
        if (chosen.Changed()) return;
        static_cast<void>(device.Exchange([&](DeviceSession& session) {
            for (const IoTerminal& terminal : model.Terminals) {
                if (terminal.Parameter != 0 && !HeldByPanel(terminal.Parameter))
                    SetTooltip(model, session.LookUp(), window, terminal, *chosen);
            }
            ShowFunctionTexts(model, session.LookUp(), window);
        }));
        return;
    }
    IoStateRecord& record = RecordOf(model);
    if (record.FunctionIndex >= model.Terminals.size()) record.FunctionIndex = 0;
    const IoTerminal& terminal = model.Terminals[record.FunctionIndex];
    // A held terminal is stepped over without being read and without refreshing anything this
    // tick.
    if (terminal.Parameter != 0 && HeldByPanel(terminal.Parameter)) {
        ++record.FunctionIndex;
        return;
    }
    // An entry without parameter only advances the index; models that do not stop there also
    // refresh the texts.
    if (terminal.Parameter == 0) {
        ++record.FunctionIndex;
        if (!model.StopsAtEntryWithoutParameter)
            static_cast<void>(
                device.Exchange([&](DeviceSession& session) { ShowFunctionTexts(model, session.LookUp(), window); }));
        return;
    }
    // A failed read or a changed world returns before the index moves, so the same terminal is
    // tried on the next tick.
    const int parameter = terminal.Parameter;
    if (Failed(call, widget, [parameter](DeviceSession& session) { return session.ReadBusParameter(parameter); }))
        return;
    const DeviceResult<uint8_t> chosen = option();
    if (chosen.Changed()) return;
    if (device.Exchange([&](DeviceSession& session) { SetTooltip(model, session.LookUp(), window, terminal, *chosen); })
            .Changed())
        return;
    ++record.FunctionIndex;
    static_cast<void>(
        device.Exchange([&](DeviceSession& session) { ShowFunctionTexts(model, session.LookUp(), window); }));
}

// One tick of the function texts within the caller's call.
int FunctionTickIn(const IoStateModel& model, WindowCallContext& call, GwCore* widget) {
    // Ruvex, which reads every function in one pass, restarts its timer before the pass so the
    // interval counts from the tick's start; the other models restart through the guard after the
    // pass, early returns included.
    ProgramView* main = call.Program();
    if (main == nullptr || widget == nullptr || !main->CheckTimerIntegrity(widget, true)) return 1;
    PollTimer timer{
        kDeviceWindowPollMaximumMs, model.FunctionTick.IntervalAt9600Ms, model.FunctionTick.MinimumMs, widget};
    widget->stop_timer();
    const bool present = call.ActiveDevice().Present();
    if (model.RestartsFunctionTimerFirst) {
        timer.Restart();
        if (present) FunctionPass(model, call, widget);
        return 1;
    }
    PollTimerRestartAtEnd restart(timer);
    if (present) FunctionPass(model, call, widget);
    return 1;
}

int FunctionTick(const IoStateModel& model, WindowCallContext& call, GwCore* widget) {
    return FunctionTickIn(model, call, widget);
}

int Show(const IoStateModel& model, WindowCallContext& call, GwCore* window, GwEvent* event, GwUD userData);

// Any missing widget from the list shows the missing-window message and destroys the window; only
// Ruvex goes on to Show from here.
int Create(const IoStateModel& model, WindowCallContext& call, GwCore* window, GwEvent* event, GwUD userData) {
    if (window == nullptr) return 1;
    for (const char* name : model.Widgets) {
        if (window->child(name) == nullptr) {
            ShowErrorMessage(kWindowMissingMessage, nullptr);
            window->destroy();
            return 1;
        }
    }
    if (&model == &kRuvexIoState) return Show(model, call, window, event, userData);
    return 1;
}

// In function view, models with FunctionTicksBeforeShow first run that many passes (Wenzo ten, one
// per terminal) and stop if the world changes; start_timer then sets the first poll period.
int Show(const IoStateModel& model, WindowCallContext& call, GwCore* window, GwEvent*, GwUD) {
    if (window == nullptr) return 1;
    if (RecordOf(model).NameView) {
        SetText(window, "fct", kNameViewButtonText);
    } else {
        for (int i = 0; i < model.FunctionTicksBeforeShow; ++i) {
            FunctionTickIn(model, call, window);
            if (!call.Unchanged()) return 1;
        }
        SetText(window, "fct", kFunctionViewButtonText);
    }
    window->start_timer(kFirstPollPeriodMs);
    if (GwCore* enpo = Child(window, "enpo")) enpo->start_timer(kFirstPollPeriodMs);
    if (model.SlotParameters.empty()) return 1;
    if (call.Program() == nullptr || !call.ActiveDevice().Present()) return 1;
    const Module module = ReadModule(model, call, window);
    if (module == Module::Failed) return 1;
    // On Talin 2.00 "isdsh" is hidden along with the groups, while the I/O tick later hides only
    // the groups.
    if (model.HidesGroupsOnVersion200 && Talin_IsVersion200(call)) {
        if (!call.Unchanged()) return 1;
        if (GwCore* w = Child(window, "isdsh")) w->hide();
        ForGroups(window, &GwCore::hide);
        return 1;
    }
    ForGroups(window, module == Module::Present ? &GwCore::enable : &GwCore::disable);
    return 1;
}

// Stops both timers that Show starts; the record stays, so a reopened window returns in the same
// view.
int Hide(GwCore* window) {
    if (window == nullptr) return 1;
    window->stop_timer();
    if (GwCore* enpo = Child(window, "enpo")) enpo->stop_timer();
    return 1;
}

// The view flag is per model, not per window. Name view writes each terminal's label into its
// widget; back in function view, a function tick on the button at once replaces the labels with
// function texts.
int Switch(const IoStateModel& model, WindowCallContext& call, GwCore* button) {
    IoStateRecord& record = RecordOf(model);
    record.NameView = !record.NameView;
    GwCore* window = WindowOf(model, button);
    if (record.NameView) {
        SetText(window, "fct", kNameViewButtonText);
        for (const IoTerminal& terminal : model.Terminals) SetText(window, terminal.Widget, terminal.Label);
        return 1;
    }
    SetText(window, "fct", kFunctionViewButtonText);
    return FunctionTickIn(model, call, button);
}

}  // namespace

bool Talin_IsVersion200(WindowCallContext& call) {
    double version = 0.0;
    const DeviceResult<int> read = call.ActiveDevice().Exchange(
        [&version](DeviceSession& session) { return session.ReadValueDouble(kFirmwareVersionParameter, &version); });
    if (!read.Ok()) return false;
    // Outside the int range it is no version 2.00 either.
    if (!(version > -2147483648.0 && version < 2147483648.0)) return false;
    // Truncates toward zero and drops the last digit, so 204.5 gives 204, then 200, which is true;
    // 199.9 gives 190 and -205 gives -200, both false.
    const int n = static_cast<int>(version);
    return n / 10 * 10 == 200;
}

// Defines one model's six entry points, each passing that model's table to the shared function;
// the Hide entry uses no model.
#define TORVAN_IO_STATE_DEFINITIONS(Model)                                                               \
    int Model##_Create_IOState(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) { \
        return Create(k##Model##IoState, call, widget, event, userData);                                 \
    }                                                                                                    \
    int Model##_Show_IOState(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {   \
        return Show(k##Model##IoState, call, widget, event, userData);                                   \
    }                                                                                                    \
    int Model##_Hide_IOState(GwCore* widget, GwEvent*, GwUD) { return Hide(widget); }                    \
    int Model##_Timer_IOState(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {                 \
        return IoTick(k##Model##IoState, call, widget);                                                  \
    }                                                                                                    \
    int Model##_Timer_fct(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {                     \
        return FunctionTick(k##Model##IoState, call, widget);                                            \
    }                                                                                                    \
    int Model##_Switch_IOStat(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {                 \
        return Switch(k##Model##IoState, call, widget);                                                  \
    }

TORVAN_IO_STATE_DEFINITIONS(Ruvex)
TORVAN_IO_STATE_DEFINITIONS(Marlo)
TORVAN_IO_STATE_DEFINITIONS(Pesco)
TORVAN_IO_STATE_DEFINITIONS(Talin)
TORVAN_IO_STATE_DEFINITIONS(Wenzo)

#undef TORVAN_IO_STATE_DEFINITIONS
