/*
 * Callbacks of the scaling setup windows: they show and write the SCDSC value through a field and
 * slider, show the SCJ value as yes/no toggles, open the NA windows and run the NA2 check. Every
 * device access goes through the call's WindowDevice, and a result reporting a changed world ends
 * the callback without a box. CB_CallNA1 records the calling frame in a process-wide state.
 * CB_NA2_TakeAndCheck re-shows that frame after its stores and forgets it once both factors are
 * large enough; the reset hook clears the state.
 */
#include "families/units_scaling/ruvex_scaling_windows.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/activity_message.h"
#include "app/services/message_box.h"
#include "app/services/message_text.h"
#include "app/services/wait.h"
#include "app/services/window_handler.h"
#include "devicewin/widget_binding/widget_changes.h"
#include "devicewin/widget_binding/widget_name.h"
#include "devicewin/widget_binding/widget_take.h"
#include "devicewin/window_frame/device_window_frame.h"
#include "devicewin/window_frame/take_over.h"
#include "families/setup_contexts/setup_context.h"
#include "families/units_scaling/ratio_scaling.h"
#include "families/units_scaling/ruvex_scaling_windows_testing.h"
#include "families/units_scaling/scaling_frame.h"
#include "parameters/parabase/para_base.h"
#include "parameters/values/dstring.h"
#include "platform/base/format.h"
#include "platform/base/number_text.h"
#include "platform/base/reset_hooks.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_slider.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/core/gw_ud.h"

namespace {

// One state is shared by all windows; the reset hook below replaces it with a default one.
RuvexNaState& State() {
    static RuvexNaState state;
    return state;
}

constexpr int kDeviationMessage = 111;
constexpr int kFineVelocityFactorMessage = 112;
constexpr int kFinePositionFactorMessage = 113;
constexpr int kInvalidUnitKindMessage = 118;
// A deviation from ApproximateRatio beyond this percentage, of either sign, raises the warning.
constexpr double kDeviationLimitPercent = 1e-6;
constexpr double kSmallestFactor = 1.52587890625e-05;  // 2^-16

const platform::ResetHook kResetRuvexNaState([] { State() = RuvexNaState{}; });

// The remembered NA1 caller while the window list still holds it; a caller
// that is gone is forgotten.
GwCore* ListedNa1Caller(const WindowSurroundings& call) {
    RuvexNaState& state = State();
    GwCore* caller = state.Na1Caller.get();
    if (caller == nullptr || call.Windows().IndexOf(caller) < 0) {
        state.Na1Caller.reset();
        return nullptr;
    }
    return caller;
}

}  // namespace

const RuvexNaState& RuvexNaStateForTesting() { return State(); }

// Replaces the remembered caller as CB_CallNA1 would.
void RememberNaCallerForTesting(GwCore* caller) { State().Na1Caller = GwRef<>(caller); }

// Fills the field with the formatted value and the slider with its range and value, then disables
// the start key; CB4_NewScdscSliderValue enables it again. A failed read shows the parameter-base
// error against the scaling frame. Returns 1 on every path.
int CB4_Show_SCDSC(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (call.Setup() == nullptr) return 1;
    GwCore* field = widget->frame_child(kScdscFieldName);
    auto* slider = widget->frame_child<GwSlider>(kScdscSliderName);
    if (field == nullptr || slider == nullptr) return 1;
    WindowDevice device = call.Device();
    const DeviceResult<double> value = device.ReadDouble(kScdscParameter);
    if (value.Changed()) return 1;
    if (!value.Ok()) {
        (void)device.ErrorMessage(kParaBaseErrorMessage, ScalingFrameOf(widget));
        return 1;
    }
    const DeviceResult<bool> shown = device.Exchange([&](DeviceSession& session) {
        field->set_text(session.LookUp().FormatValue(kScdscParameter, *value));
        slider->set_start(session.LookUp().GetMinimum(kScdscParameter));
        slider->set_end(session.LookUp().GetMaximum(kScdscParameter));
    });
    if (shown.Changed()) return 1;
    slider->set_value(*value);
    if (GwCore* start = widget->frame_child(kStartSetupName)) start->disable();
    return 1;
}

// A slider copies its value into the field in the parameter's format, and the field itself needs
// no copy. Any other widget leaves the start key as it is.
int CB4_NewScdscSliderValue(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (call.Setup() == nullptr) return 1;
    if (auto* slider = dynamic_cast<GwSlider*>(widget)) {
        if (GwCore* field = ScalingFrameOf(widget)->frame_child(kScdscFieldName)) {
            const DeviceResult<bool> shown = call.Device().Exchange([&](DeviceSession& session) {
                field->set_text(session.LookUp().FormatValue(kScdscParameter, slider->value()));
            });
            if (shown.Changed()) return 1;
        }
    } else if (widget->name() != kScdscFieldName) {
        return 1;
    }
    // A value typed into the field is written by the start key as well; the
    // field keeps what was typed.
    if (GwCore* start = ScalingFrameOf(widget)->frame_child(kStartSetupName)) start->enable();
    return 1;
}

// Takes the window's values first and stops if that failed or the world changed. The field's text,
// not the slider, is what gets written.
int CB4_WriteScdsc(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (call.Setup() == nullptr) return 1;
    if (TakeItForControl(call, widget, event, userData) == 0 || !call.Unchanged()) return 1;
    // Held across the wait: a window closed, a setup window made again or
    // another device meanwhile writes nothing.
    const GwRef<> self(widget);
    const GwRef<> frame(ScalingFrameOf(widget));
    auto* slider = frame->frame_child<GwSlider>(kScdscSliderName);
    GwCore* field = frame->frame_child(kScdscFieldName);
    if (slider == nullptr || field == nullptr || field->text().empty()) return 1;
    double value = 0.0;
    // Unparseable text beeps and writes nothing; an empty field was already skipped without a
    // beep.
    if (!platform::ParseDecimalText(field->text(), &value)) {
        field->beep();
        return 1;
    }
    slider->set_value(value);
    ActivMessage activity(kScdscActivityMessage);
    // The activity message is held while waiting, and a failed wait stores nothing.
    if (!call.Wait(kScdscWriteWaitMs)) return 1;
    WindowDevice device = call.Device();
    const DeviceResult<int> stored = device.Store(kScdscParameter, value);
    if (stored.Changed()) return 1;
    if (!stored.Ok()) {
        (void)device.ErrorMessage(kParaBaseErrorMessage, frame);
        return 1;
    }
    // After a successful store, an open control window redraws through its standard show and its
    // result is returned. Otherwise the calling widget is disabled, if it still exists.
    if (GwCore* profi = call.Windows().FindByName(kControlProfiWindowName)) {
        return WithCallContext<CB_DvFctShowStandard>(profi, event, userData);
    }
    if (self) self->disable();
    return 1;
}

// The widget's name must map to a non-zero parameter before anything is read. A non-zero value
// checks yes; zero hides the widget and checks no.
int CB4_ShowSCJ(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (call.Setup() == nullptr) return 1;
    WindowDevice device = call.Device();
    const DeviceResult<int> parameter =
        device.Exchange([widget](DeviceSession& session) { return ParameterFromWidgetName(session, widget->name()); });
    if (parameter.Changed() || *parameter == 0) return 1;
    const DeviceResult<double> read = device.ReadDouble(kScjParameter);
    if (read.Changed()) return 1;
    if (!read.Ok()) {
        (void)device.DeviceError(kParaBaseErrorMessage, ScalingFrameOf(widget));
        return 1;
    }
    const double value = *read;
    auto* yes = widget->frame_child<GwToggle>(kScjYesName);
    auto* no = widget->frame_child<GwToggle>(kScjNoName);
    const bool entered = value != 0.0;
    if (!entered) widget->hide();
    if (yes != nullptr) yes->set_checked(entered);
    if (no != nullptr) no->set_checked(!entered);
    return 1;
}

// Shows the field while yes is checked and hides it otherwise; nothing is written.
int CB4_Control_Moment_yes(GwCore* widget, GwEvent*, GwUD) {
    auto* toggle = dynamic_cast<GwToggle*>(widget);
    GwCore* field = widget != nullptr ? widget->frame_child(kScjFieldName) : nullptr;
    if (toggle == nullptr || field == nullptr) return 1;
    if (toggle->is_checked()) {
        field->show();
    } else {
        field->hide();
    }
    return 1;
}

// Checking no sets the field to 0, marks it changed and, when a setup is open, takes the value
// into the device before hiding the field. Unchecking no shows the field.
int CB4_Control_Moment_no(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    auto* toggle = dynamic_cast<GwToggle*>(widget);
    GwCore* field = widget != nullptr ? widget->frame_child(kScjFieldName) : nullptr;
    if (toggle == nullptr || field == nullptr) return 1;
    if (!toggle->is_checked()) {
        field->show();
        return 1;
    }
    field->set_text("0");
    SetWidgetChanged(field, true);
    if (call.Setup() != nullptr) {
        const DeviceResult<int> taken =
            call.Device().Exchange([field](DeviceSession& session) { return TakeWidgetValue(session, field, false); });
        if (taken.Changed()) return 1;
    }
    field->hide();
    return 1;
}

// A listed window of that name is closed first, so the new one replaces it. The new window is
// loaded under the frame's parent, tied to the setup, made modal and listed with 1 when the device
// is online. Returns false when the setup, frame, device or resource is absent.
bool OpenNAWindow(WindowCallContext& call, GwCore* widget, const std::string& name) {
    const SetupView context = call.Setup();
    GwCore* frame = ScalingFrameOf(widget);
    WindowDevice device = call.Device();
    if (context == nullptr || frame == nullptr || !device.Present()) return false;
    WindowHandler& windows = call.Windows();
    if (GwCore* listed = windows.FindByName(name.c_str())) windows.Close(listed);
    GwCore* window = GwRcMgr::load(frame->parent(), name.c_str());
    if (window == nullptr) return false;
    context.AttachTo(window);
    window->set_modality(1);
    window->set_close_mode(2);
    windows.Add(window, device.IsOnline() ? 1 : 0);
    window->show();
    return true;
}

int CB_CallNA1(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (call.Setup() == nullptr) return 1;
    // Recorded before the open so CB_NA2_TakeAndCheck can re-show this frame; whether the window
    // opened is not checked.
    State().Na1Caller = ScalingFrameOf(widget);
    OpenNAWindow(call, widget, kNaMainWindowName);
    return CB_DvFctTakeIt(call, widget, event, userData);
}

int CB_CallNA1AndCloseThis(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (call.Setup() == nullptr) return 1;
    // Held as a GwRef so the hide happens only if the frame still exists after the take-over.
    GwRef<> frame = ScalingFrameOf(widget);
    OpenNAWindow(call, widget, kNaMainWindowName);
    CB_DvFctTakeIt(call, widget, event, userData);
    if (frame) frame->hide();
    return 1;
}

int CB_CallNA2(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (call.Setup() == nullptr) return 1;
    GwRef<> frame = ScalingFrameOf(widget);
    CB_DvFctTakeIt(call, widget, event, userData);
    // The take-over lets events run: a window closed or a device changed
    // meanwhile opens nothing.
    if (!frame || !call.Unchanged()) return 1;
    // The unit kind's stored text names the window: the prefix plus that text.
    const DeviceResult<std::string> kind = call.Device().Exchange([](DeviceSession& session) {
        return std::string(session.LookUp().FormatStoredValue(kNaUnitKindParameter, 0, false));
    });
    if (kind.Changed()) return 1;
    // Without a window for the unit kind the calling window stays, so the
    // user is not left with nothing.
    if (!OpenNAWindow(call, frame, kNaWindowPrefix + *kind)) {
        ShowErrorMessage(kWindowMissingMessage, frame);
        return 1;
    }
    if (frame) frame->hide();
    return 1;
}

namespace {

// The stored values an NA2 check works with.
struct NaInputs {
    double UnitKind = 0;       // 819
    double NumeratorMode = 0;  // 827
    double Length = 0;         // 829
    double LengthDivisor = 0;  // 855
    double Denominator = 0;    // 826
    double Numerator = 0;      // 825
    double LengthFactor = 0;   // 858
    double PositionUnit = 0;   // 823
    double VelocityUnit = 0;   // 824
    double Revolutions = 0;    // 828
    double WithLength = 0;     // 763
};

// The readers' results are not checked; a field starts at 0.
NaInputs StoredNaInputs(const ParaBase& base) {
    NaInputs in;
    const std::pair<int, double*> fields[] = {
        {819, &in.UnitKind},
        {827, &in.NumeratorMode},
        {829, &in.Length},
        {855, &in.LengthDivisor},
        {826, &in.Denominator},
        {825, &in.Numerator},
        {858, &in.LengthFactor},
        {823, &in.PositionUnit},
        {824, &in.VelocityUnit},
        {828, &in.Revolutions},
        {763, &in.WithLength},
    };
    for (auto [number, out] : fields) base.GetValueDouble(number, out);
    return in;
}

// Refuses zero, negatives, infinities and NaN, so a mode-2 division by a zero 855 is refused here.
bool IsPositiveNumber(double v) { return std::isfinite(v) && v > 0.0; }

// The deviation warning: main message 111 as the format of one double.
void ShowDeviationWarning(double deviation, GwCore* parent) {
    char format[kMessageTextSize] = {};
    // The key is "MN_00111" in the "Main-Messages" section.
    const std::string key = platform::Format("MN_%05d", kDeviationMessage);
    GetMessageText(format, "Main-Messages", key.c_str(), kMessageTextSize);
    ShowWarningText(platform::FormatChecked(format, {platform::FormatArg(deviation)}).text.c_str(), parent);
}

}  // namespace

// The take-over, the boxes and each store let events run: once the window
// closed, its setup window was opened again, the devices were uncoupled or
// another device became active, nothing more is stored.
int CB_NA2_TakeAndCheck(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (call.Setup() == nullptr) return 1;
    GwRef<> frame = ScalingFrameOf(widget);
    CB_DvFctTakeIt(call, widget, event, userData);
    if (!call.Unchanged()) return 1;
    WindowDevice device = call.Device();
    const DeviceResult<NaInputs> stored =
        device.Exchange([](DeviceSession& session) { return StoredNaInputs(session.LookUp()); });
    if (stored.Changed()) return 1;
    const NaInputs in = *stored;

    double numerator = in.Numerator;
    const int mode = static_cast<int>(in.NumeratorMode);
    // Mode 0 uses 825 as stored, mode 1 scales the revolutions by 65536, and mode 2 also
    // multiplies by length over divisor. The double comparison catches fractional modes such as
    // 0.5, which the cast would turn into 0.
    if (mode == 1) {
        numerator = in.Revolutions * 65536;
    } else if (mode == 2) {
        numerator = in.Revolutions * in.Length * 65536 / in.LengthDivisor;
    } else if (mode != 0 || in.NumeratorMode != 0.0) {
        ShowErrorMessage(kInvalidUnitKindMessage, frame);
        return 1;
    }
    if (!IsPositiveNumber(numerator) || !IsPositiveNumber(in.Denominator)) {
        ShowErrorMessage(kInvalidUnitKindMessage, frame);
        return 1;
    }
    // 764 divides by 855 as the second numerator mode does: a zero there is
    // refused the same way, before anything is written.
    if (in.WithLength != 0.0 && in.LengthDivisor == 0.0) {
        ShowErrorMessage(kInvalidUnitKindMessage, frame);
        return 1;
    }

    int z = 0;
    int m = 0;
    // Example: mode 1, 828 = 2 and 826 = 3 give 131072/3 ≈ 43690.67. Only g=1 fits, so z=43691 and
    // m=1 with about 7.6e-4 % deviation, and the warning shows.
    const double deviation = ApproximateRatio(numerator, in.Denominator, &z, &m);
    if (std::fabs(deviation) > kDeviationLimitPercent) ShowDeviationWarning(deviation, frame);
    // Only reported; the check goes on.
    if (z > kLargestRatioTerm || m > kLargestRatioTerm) {
        ShowErrorText("Internal error in procedure CB_NA2_TakeAndCheck!", frame);
    }
    // The boxes let events run, so the world is checked again before any store.
    if (!call.Unchanged()) return 1;

    // True when the call ends here: a failed store (reported) or a world
    // that changed while it waited.
    auto storeFailed = [&](const DeviceResult<int>& result) {
        if (result.Changed()) return true;
        if (result.Ok()) return false;
        (void)device.DeviceError(kParaBaseErrorMessage, frame);
        return true;
    };
    // Copies the display texts of 819, 823 and 824 into 766, 767 and 768, in that order; the first
    // failure stops before z and m are written.
    for (auto [target, source] : {std::pair{766, 819}, std::pair{767, 823}, std::pair{768, 824}}) {
        const DeviceResult<std::string> text = device.Exchange([source = source](DeviceSession& session) {
            return std::string(session.LookUp().GetDispatchedValueText(source, 0));
        });
        if (text.Changed()) return 1;
        if (storeFailed(device.StoreString(target, dstring(text.Value().c_str())))) return 1;
    }
    // The || skips 701 when 700 failed.
    if (storeFailed(device.Store(700, z)) || storeFailed(device.Store(701, m))) return 1;

    // The factors use the integer z/m, not the exact ratio. A selection error is shown by its
    // message number after 700 and 701 were already stored.
    const ScalingFactorResult factors = ScalingFactorsFor(
        static_cast<int>(in.UnitKind), static_cast<int>(in.PositionUnit), static_cast<int>(in.VelocityUnit), z, m);
    if (factors.Error != ScalingSelectionError::None) {
        ShowErrorMessage(static_cast<int>(factors.Error), frame);
        return 1;
    }
    if (storeFailed(device.Store(711, factors.Factors.Position)) ||
        storeFailed(device.Store(712, factors.Factors.Velocity))) {
        return 1;
    }
    // 764 is written only when 763 is set. Example: 829 = 10, 855 = 4 and 858 = 2 store 5.
    if (in.WithLength != 0.0 && storeFailed(device.Store(764, in.Length / in.LengthDivisor * in.LengthFactor))) {
        return 1;
    }
    // The NA1 window that opened this chain, if still listed, is hidden and shown again after the
    // stores.
    if (GwCore* caller = ListedNa1Caller(call)) {
        caller->hide();
        caller->show();
    }
    // The factor too fine is told, not asked: the check ends either way and
    // the window stays for a new choice, so the note has OK alone.
    if (factors.Factors.Velocity < kSmallestFactor) {
        ShowInfoMessage(kFineVelocityFactorMessage, frame);
    } else if (factors.Factors.Position < kSmallestFactor) {
        ShowInfoMessage(kFinePositionFactorMessage, frame);
    } else {
        State().Na1Caller.reset();
        if (frame) frame->hide();
    }
    return 1;
}
