/*
 * Keeps one process-wide copy of motor data read from the drive and recomputes speed and position
 * controller settings from it whenever the stiffness field, its slider or the filter field
 * changes. CB2_NewCtrlAdjustData replaces the kept data and reads it, and CB5_RefreshCtrlPara
 * reads again and recalculates. The stiffness callbacks keep field and slider in step before each
 * recalculation. Results go only to the shown fields until CB2_TakeCalculatedCtrlData copies them
 * into the parameter fields and passes on to the take-over callback. The data holds a weak
 * reference to its setup context's parameter base, so reading stops once that base is gone, and a
 * reset hook clears the data.
 */
#include "motor/tuning/controller_adjust.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/message_box.h"
#include "devicewin/parameter_widgets/conditions.h"
#include "devicewin/services/device_window.h"
#include "devicewin/widget_binding/widget_changes.h"
#include "devicewin/window_frame/device_window_frame.h"
#include "devicewin/window_frame/parameter_properties.h"
#include "devicewin/window_frame/take_over.h"
#include "families/setup_contexts/setup_context.h"
#include "families/setup_contexts/setup_context_ref.h"
#include "motor/numerics/controller_settings.h"
#include "parameters/parabase/para_base.h"
#include "platform/base/number_text.h"
#include "platform/base/reset_hooks.h"
#include "toolkit/base/gw_string.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_slider.h"

namespace {

// Factor a = 6 - 0.025 x stiffness.
constexpr double kFactorAtZeroStiffness = 6.0;
// With stiffness 100 the factor is about 6 - 2.5 = 3.5; larger stiffness gives a smaller factor,
// down to zero and below.
constexpr double kFactorPerStiffness = 0.025;
// The total inertia of a drive that gives none: twice the motor's.
constexpr double kTotalPerMotorInertia = 2.0;

// An empty optional tells "never read" apart from data read as all zeros.
struct ControllerAdjustState {
    std::optional<ControllerAdjustData> Data;
};

ControllerAdjustState& State() {
    static ControllerAdjustState state;
    return state;
}

// Replaces the state with an empty one, so KeptControllerAdjustData gives null again until the
// next set-up window reads.
const platform::ResetHook kResetAdjustState([] { State() = ControllerAdjustState{}; });

// Reads the six values into `data` in their order; the first failure shows
// error 5 and leaves the rest as they are. A value the drive does not have
// is no failure: the stiffness it would be calculated with is disabled. A
// read lets events run: once the call's window, setup context or device
// changed, the reading ends (false) without a box.
bool ReadAdjustValues(ControllerAdjustData& data, WindowCallContext& call) {
    // Each entry pairs a parameter number with the field it fills; the array order is the read
    // order, so a failure leaves the earlier fields filled and the later ones untouched.
    struct Read {
        int number;
        double* into;
    } const reads[] = {
        {kRatedPowerParameter, &data.RatedPower},
        {kPolePairsParameter, &data.PolePairs},
        {kMotorInertiaParameter, &data.MotorInertia},
        {kTotalInertiaParameter, &data.TotalInertia},
        {kSpeedLoopDelayParameter, &data.SpeedLoopDelay},
        {kPositionLoopDelayParameter, &data.PositionLoopDelay},
    };
    // Once the base has expired, nothing is read and no box is shown.
    if (data.Base.expired()) return false;
    WindowDevice device = call.Device();
    bool complete = true;
    for (const Read& read : reads) {
        const DeviceResult<double> value = device.ReadDouble(read.number);
        // Checked before the result code, so a read during which the context changed ends silently
        // even if it also failed.
        if (value.Changed()) return false;
        // A missing parameter leaves its field as it was, which is 0 right after the data was
        // replaced.
        if (value.Code() == kParaNoParameter) {
            complete = false;
            continue;
        }
        if (!value.Ok()) {
            static_cast<void>(device.ErrorMessage(kParaBaseErrorMessage, call.Window()));
            return false;
        }
        *read.into = *value;
    }
    // Disabling needs a window; each of the three widgets is disabled only if it exists.
    if (GwCore* parent = call.Window(); !complete && parent != nullptr) {
        for (const char* name : {kStiffnessFieldName, kStiffnessSliderName, kTakeCalculatedName}) {
            if (GwCore* w = parent->frame_child(name)) w->disable();
        }
    }
    // True also when some values were missing; false only for an expired base, a changed context
    // or a read error.
    return true;
}

}  // namespace

// The pointer is to the kept data in the state, so it changes or becomes dangling when the data is
// replaced or reset.
const ControllerAdjustData* KeptControllerAdjustData() {
    const std::optional<ControllerAdjustData>& data = State().Data;
    return data ? &*data : nullptr;
}

void RecalcSpeedController(WindowCallContext& call, GwCore* window) {
    const std::optional<ControllerAdjustData>& data = State().Data;
    // Without data or setup context nothing is computed and no message appears.
    if (window == nullptr || call.Setup() == nullptr || !data) return;
    GwCore* frame = window->frame();
    GwCore* filter = frame->frame_child(kFilterFieldName);
    GwCore* speedGain = frame->frame_child(kSpeedGainShownName);
    GwCore* speedReset = frame->frame_child(kSpeedResetShownName);
    GwCore* positionGain = frame->frame_child(kPositionGainShownName);
    GwCore* stiffness = frame->frame_child(kStiffnessFieldName);
    // All five widgets must exist; if one is missing, a message is shown and no field changes.
    if (filter == nullptr || speedGain == nullptr || speedReset == nullptr || positionGain == nullptr ||
        stiffness == nullptr) {
        ShowErrorMessage(kWindowMissingMessage, frame);
        return;
    }
    // Empty fields are left silently; text that does not parse makes the field beep and stops the
    // recalculation.
    if (stiffness->text().empty() || filter->text().empty()) return;
    double s = 0.0;
    double filterMs = 0.0;
    if (!platform::ParseDecimalText(stiffness->text(), &s)) return stiffness->beep();
    if (!platform::ParseDecimalText(filter->text(), &filterMs)) return filter->beep();
    // A zero motor inertia falls back to the estimate from rated power and pole pairs; a zero
    // total inertia falls back to twice the motor's, so 0.01 gives 0.02.
    const double motorInertia =
        data->MotorInertia != 0.0 ? data->MotorInertia : EstimateMotorInertia(data->RatedPower, data->PolePairs);
    const double totalInertia = data->TotalInertia != 0.0 ? data->TotalInertia : kTotalPerMotorInertia * motorInertia;
    const double factor = kFactorAtZeroStiffness - kFactorPerStiffness * s;
    // The speed-loop delay stands in for the sampling period.
    const std::optional<SpeedPositionSettings> settings = CalcSpeedAndPositionController(
        factor, data->SpeedLoopDelay, data->SpeedLoopDelay, data->PositionLoopDelay, filterMs, totalInertia);
    if (!settings) return;
    // Formatting reads nothing from the drive.
    const DeviceResult<bool> shown = call.Device().Exchange([&](DeviceSession& session) {
        speedGain->set_text(session.LookUp().FormatDoubleValue(kSpeedGainParameter, settings->speedGain, false));
        speedReset->set_text(
            session.LookUp().FormatDoubleValue(kSpeedResetTimeParameter, settings->speedResetTimeMs, false));
        positionGain->set_text(
            session.LookUp().FormatDoubleValue(kPositionGainParameter, settings->positionGain, false));
    });
    // If the context changed during the exchange, the take-over button keeps its state.
    if (shown.Changed()) return;
    // Enabled only after a successful calculation; taking the values over disables it again.
    if (GwCore* take = frame->frame_child(kTakeCalculatedName)) take->enable();
}

int CB2_NewCtrlAdjustData(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    const SetupView context = call.Setup();
    if (context == nullptr) return 1;
    std::optional<ControllerAdjustData>& data = State().Data;
    // Earlier data is dropped before the read, so a failed or partial read leaves zeros in the
    // fields it did not reach.
    data.emplace();
    data->Base = call.SetupGate().BaseRef();
    ReadAdjustValues(*data, call);
    // The user-level enabling runs only when the reads left the call's window, context and device
    // unchanged.
    if (call.Unchanged()) CheckGlobalUserLevel_Enable(widget, event, userData);
    return 1;
}

int CB5_RefreshCtrlPara(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (widget == nullptr) return 1;
    std::optional<ControllerAdjustData>& data = State().Data;
    // A dialog without a setup context, or one outliving the data's, reads
    // nothing.
    if (!data || data->Base.expired() || call.Setup() == nullptr) return 1;
    GwCore* frame = widget->frame();
    // Reads into the existing data, so a value whose read failed keeps its previous value.
    ReadAdjustValues(*data, call);
    if (!call.Unchanged()) return 1;
    // Passes the parent of the dialog's frame, so the fields are searched in the set-up window,
    // not in this dialog; the dialog is then closed.
    RecalcSpeedController(call, frame->parent());
    CB_CloseDeviceWindow(widget, event, userData);
    return 1;
}

int CB2_NewScdscSliderValue(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    auto* slider = dynamic_cast<GwSlider*>(widget);
    if (slider == nullptr) return 1;
    if (GwCore* field = widget->frame_child(kStiffnessFieldName)) {
        // The field takes the slider's value as text, because the recalculation parses the
        // stiffness from the field.
        field->set_text(GwString::FromDouble(slider->value()).c_str());
    }
    RecalcSpeedController(call, widget->frame());
    return 1;
}

int CB2_NewScdscValue(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (widget == nullptr) return 1;
    GwCore* field = widget->frame_child(kStiffnessFieldName);
    auto* slider = widget->frame_child<GwSlider>(kStiffnessSliderName);
    if (field == nullptr || slider == nullptr || field->text().empty()) return 1;
    double value = 0.0;
    if (!platform::ParseDecimalText(field->text(), &value)) {
        field->beep();
        return 1;
    }
    // Out-of-range input is moved to the nearer end and written back: with a slider from 0 to 200,
    // 250 becomes 200.
    if (value > slider->end() || value < slider->start()) {
        value = value > slider->end() ? slider->end() : slider->start();
        field->set_text(GwString::FromDouble(value).c_str());
    }
    slider->set_value(value);
    RecalcSpeedController(call, widget->frame());
    return 1;
}

int CB5_NewEctfValue(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    // Recomputes before passing the event on to the parameter-properties callback.
    if (widget != nullptr) RecalcSpeedController(call, widget->frame());
    return CB_DvFctParaProperties(call, widget, event, userData);
}

int CB2_TakeCalculatedCtrlData(GwCore* widget, GwEvent* event, GwUD userData) {
    if (widget == nullptr) return 1;
    GwCore* frame = widget->frame();
    // Each pair is a shown result field and the parameter field it is copied into.
    const char* const pairs[][2] = {
        {kSpeedGainShownName, kSpeedGainFieldName},
        {kSpeedResetShownName, kSpeedResetFieldName},
        {kPositionGainShownName, kPositionGainFieldName},
    };
    for (const auto& pair : pairs) {
        // All six widgets are checked before any copy, so a missing one leaves every field
        // unchanged.
        if (frame->frame_child(pair[0]) == nullptr || frame->frame_child(pair[1]) == nullptr) {
            ShowErrorMessage(kWindowMissingMessage, frame);
            return 1;
        }
    }
    for (const auto& pair : pairs) {
        GwCore* field = frame->frame_child(pair[1]);
        field->set_text(frame->frame_child(pair[0])->text());
        // Each copied field is marked changed before the take-over callback runs.
        SetWidgetChanged(field, true);
    }
    // Stays disabled until the next successful recalculation enables it.
    if (GwCore* take = frame->frame_child(kTakeCalculatedName)) take->disable();
    WithCallContext<CB_DvFctTakeIt>(widget, event, userData);
    return 1;
}

int CB2_CallTypedMotorData(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (widget == nullptr) return 1;
    // Without a setup context the window just closes; otherwise its values are taken over, it is
    // hidden, and the motor identification window opens.
    if (call.Setup() == nullptr) {
        CB_CloseDeviceWindow(widget, event, userData);
        return 1;
    }
    CB_DvFctTakeIt(call, widget, event, userData);
    widget->frame()->hide();
    CB_CallDeviceWindow(call, widget, event, GwUD(kMotorIdentWindowName));
    return 1;
}
