#include "plchost/plc_state_windows.h"

#include <string>

#include "app/main/main_object.h"
#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "devicewin/services/poll_timer.h"
#include "devicewin/widget_binding/widget_display.h"
#include "devicewin/window_frame/device_window_frame.h"
#include "devicewin/window_frame/take_over.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"
#include "platform/base/reset_hooks.h"
#include "plchost/plc_editor_host.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_picture.h"
#include "toolkit/core/gw_slider.h"

namespace {

// The last counters read and the alternation of each event program's
// indicator.
struct PlcActivityState {
    uint32_t LastCounters[2] = {0, 0};
    uint32_t Alternations[2] = {0, 0};
};

PlcActivityState& ThePlcActivityState() {
    static PlcActivityState state;
    return state;
}

platform::ResetHook PlcStateWindowsResetHook([] { ThePlcActivityState() = PlcActivityState(); });

constexpr const char* kIndicators[2] = {"EP0", "EP1"};
constexpr const char* kIdle = "P0";
constexpr const char* kPhases[2] = {"P1", "P2"};

// Whether a timer tick may work now: not without the window's setup context
// (its device) or while the guard refuses.
bool TickMayWork(WindowCallContext& call, GwCore* widget) {
    ProgramView* main = call.Program();
    if (call.Setup() == nullptr || main == nullptr || !call.Device().Present()) return false;
    return main->CheckTimerIntegrity(widget, true);
}

void SetText(GwCore* frame, const char* name, const std::string& text) {
    if (GwCore* child = frame->child(name)) child->set_text(text);
}

// A poll timer's tick: nothing without a device object or while the guard
// refuses; else the timer stops, `work` runs on the window's device, and the
// timer restarts with the record's interval on every way out.
int PolledTick(WindowCallContext& call, GwCore* widget, const uint32_t (&record)[3],
               void (*work)(WindowCallContext& call)) {
    if (!TickMayWork(call, widget)) return 1;
    PollTimer timer{record[0], record[1], record[2], GwRef<>(widget)};
    widget->stop_timer();
    PollTimerRestartAtEnd restart(timer);
    work(call);
    return 1;
}

// The indicators: idle while a counter stands, else the two phases in turn.
// The reads let events run: a window closed or a world changed meanwhile
// shows nothing, nor does a read the drive did not answer (a counter of 0
// would show as a phase).
void ShowActivity(WindowCallContext& call) {
    PlcActivityState& state = ThePlcActivityState();
    WindowDevice device = call.Device();
    uint32_t counters[2] = {};
    for (int p = 0; p < 2; ++p) {
        const DeviceResult<int> read = device.Exchange(
            [&](DeviceSession& session) { return session.ReadValueU32(kPlcActivityParameter, &counters[p], p); });
        if (!read.Ok()) return;
    }
    GwCore* frame = call.Window();
    if (frame == nullptr) return;
    for (int p = 0; p < 2; ++p) {
        const char* shown = kIdle;
        if (counters[p] != state.LastCounters[p]) shown = kPhases[state.Alternations[p]++ % 2];
        if (auto* indicator = frame->child<GwPicture>(kIndicators[p])) indicator->set_bitmap(shown);
        state.LastCounters[p] = counters[p];
    }
}

// The error word's identifier, program and number; a word the drive did not
// give leaves the fields as they were.
void ShowError(WindowCallContext& call) {
    double value = 0.0;
    const DeviceResult<int> read = call.Device().Exchange(
        [&](DeviceSession& session) { return session.Took(ReadShownValue(session, kPlcErrorWordParameter, &value)); });
    if (!read.Ok()) return;
    GwCore* frame = call.Window();
    if (frame == nullptr) return;
    const uint32_t word = BitsOfValue(value);
    SetText(frame, "PLCERR_ID", std::to_string(word >> 24 & 0xFF));
    SetText(frame, "PLCERR_P", std::to_string(word >> 16 & 0xFF));
    SetText(frame, "PLCERR_N", std::to_string(word & 0xFFFF));
}

// Masks A and B of event program p; false at the first failed read and once
// the call's world changed during one.
bool ReadMasks(WindowCallContext& call, int p, uint32_t* maskA, uint32_t* maskB) {
    WindowDevice device = call.Device();
    double values[4] = {};
    const int numbers[4] = {kEventMaskALow, kEventMaskAHigh, kEventMaskBLow, kEventMaskBHigh};
    for (int i = 0; i < 4; ++i) {
        const DeviceResult<int> code = device.Exchange(
            [&](DeviceSession& session) { return session.Took(ReadShownValue(session, numbers[i], &values[i], p)); });
        if (!code.Ok()) return false;
    }
    *maskA = BitsOfValue(values[1]) << 16 | (BitsOfValue(values[0]) & 0xFFFF);
    *maskB = BitsOfValue(values[3]) << 16 | (BitsOfValue(values[2]) & 0xFFFF);
    return true;
}

GwCombo* EventCombo(GwCore* frame, int event) {
    GwCore* events = frame->child(kEventContainer);
    return events != nullptr ? events->child<GwCombo>(std::to_string(event)) : nullptr;
}

void ShowEvents(WindowCallContext& call, int p) {
    if (call.Setup() == nullptr || call.Window() == nullptr) return;
    uint32_t maskA = 0;
    uint32_t maskB = 0;
    if (!ReadMasks(call, p, &maskA, &maskB)) return;
    for (int i = 0; i < kEventCount; ++i)
        if (GwCombo* combo = EventCombo(call.Window(), i))
            combo->select_item(static_cast<int>((maskA >> i & 1) + 2 * (maskB >> i & 1)));
}

// Stores the selection of event program p: the four mask halves in order,
// to the device when the base is online, else into the base. False after
// device error 5 at the first failed access, and once the call's world
// changed during a write: nothing more is written then.
bool StoreEvents(WindowCallContext& call, GwCore* widget, int p) {
    if (!call.Unchanged()) return false;
    if (call.Setup() == nullptr || widget->frame() == nullptr) return true;
    uint32_t maskA = 0;
    uint32_t maskB = 0;
    for (int i = 0; i < kEventCount; ++i) {
        GwCombo* combo = EventCombo(widget->frame(), i);
        const int index = combo != nullptr ? combo->selected_index() : 0;
        if (index < 0) continue;
        if (index & 1) maskA |= 1u << i;
        if (index & 2) maskB |= 1u << i;
    }
    WindowDevice device = call.Device();
    const std::pair<int, uint32_t> writes[4] = {{kEventMaskALow, maskA & 0xFFFF},
                                                {kEventMaskAHigh, maskA >> 16},
                                                {kEventMaskBLow, maskB & 0xFFFF},
                                                {kEventMaskBHigh, maskB >> 16}};
    for (const auto& write : writes) {
        const int number = write.first;
        const double v = static_cast<double>(write.second);
        const DeviceResult<int> code =
            device.Exchange([&](DeviceSession& session) { return session.StoreDouble(number, v, p); });
        if (code.Changed()) return false;
        const DeviceResult<bool> reported = device.Exchange([&](DeviceSession& session) {
            return ReportDeviceAccessError(code.Code(), call.Window(), &session.LookUp());
        });
        if (reported.Changed() || *reported) return false;
    }
    return true;
}

int TakeEvents(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData, int p) {
    if (!StoreEvents(call, widget, p)) return 1;
    ShowEvents(call, p);
    // The reads let events run: the take-over is for the window as it was.
    if (!call.Unchanged()) return 1;
    return CB_DvFctTakeIt(call, widget, event, userData);
}

int EventsOK(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData, int p) {
    // A selection that was not stored keeps its window open.
    if (!StoreEvents(call, widget, p)) return 1;
    return CB_DvFctOK(call, widget, event, userData);
}

}  // namespace

int CB_1_PlcActiveStateTimer(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return PolledTick(call, widget, kPlcActivityPollMs, ShowActivity);
}

int CB_DvFctNewPlcTimerObject(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (call.Setup() != nullptr && widget->frame() != nullptr) {
        double load = 0.0;
        const DeviceResult<int> read = call.Device().Exchange([&](DeviceSession& session) {
            return session.Took(ReadShownValue(session, kPlcLoadParameter, &load, kPlcLoadElement));
        });
        // The read lets events run: the window may have gone meanwhile.
        if (read.Changed()) return 1;
        // A load the drive did not give leaves the gauge as it was.
        if (auto* gauge = widget->frame()->child<GwSlider>("AvrLoad"); gauge != nullptr && read.Ok())
            gauge->set_value(load);
    }
    return CB_DvFctTimerObject(call, widget, event, userData);
}

int CB_NewPlcErrorDiagnose(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return PolledTick(call, widget, kPlcErrorPollMs, ShowError);
}

int CB_CallPlcWindow(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD) {
    bool newPlc = false;
    if (call.Setup() != nullptr) {
        const DeviceResult<bool> present =
            call.Device().Access([](const ParaBase& base) { return base.IsPresent(kPlcVersionParameter) != 0; });
        if (present.Changed()) return 1;
        newPlc = *present;
    }
    return CB_CallDeviceWindow(call, widget, event, GwUD(newPlc ? kNewPlcMainWindow : kPlcMainWindow));
}

namespace {

// The reads let events run: the standard show is for the window as it was.
int ShowEventsThenStandard(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData, int p) {
    ShowEvents(call, p);
    if (!call.Unchanged()) return 1;
    return CB_DvFctShowStandard(call, widget, event, userData);
}

}  // namespace

int CB_NewPLC_ShowEP0_Events(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    return ShowEventsThenStandard(call, widget, event, userData, 0);
}
int CB_NewPLC_ShowEP1_Events(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    return ShowEventsThenStandard(call, widget, event, userData, 1);
}
int CB_NewPlcEP0_TakeIt(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    return TakeEvents(call, widget, event, userData, 0);
}
int CB_NewPlcEP1_TakeIt(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    return TakeEvents(call, widget, event, userData, 1);
}
int CB_NewPlcEP0_FctOK(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    return EventsOK(call, widget, event, userData, 0);
}
int CB_NewPlcEP1_FctOK(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    return EventsOK(call, widget, event, userData, 1);
}

const GwFuncDesc* PlcStateCallbacks() {
    static const GwFuncDesc table[] = {
        {"CB_1_PlcActiveStateTimer", WithCallContext<CB_1_PlcActiveStateTimer>},
        {"CB_DvFctNewPlcTimerObject", WithCallContext<CB_DvFctNewPlcTimerObject>},
        {"CB_NewPlcErrorDiagnose", WithCallContext<CB_NewPlcErrorDiagnose>},
        {"CB_CallPlcWindow", WithCallContext<CB_CallPlcWindow>},
        {"CB_NewPLC_ShowEP0_Events", WithCallContext<CB_NewPLC_ShowEP0_Events>},
        {"CB_NewPLC_ShowEP1_Events", WithCallContext<CB_NewPLC_ShowEP1_Events>},
        {"CB_NewPlcEP0_TakeIt", WithCallContext<CB_NewPlcEP0_TakeIt>},
        {"CB_NewPlcEP1_TakeIt", WithCallContext<CB_NewPlcEP1_TakeIt>},
        {"CB_NewPlcEP0_FctOK", WithCallContext<CB_NewPlcEP0_FctOK>},
        {"CB_NewPlcEP1_FctOK", WithCallContext<CB_NewPlcEP1_FctOK>},
        {nullptr, nullptr},
    };
    return table;
}
