/*
 * Turns a linear motor's data sheet, typed into twelve fields of a motor window, into rotary drive
 * values and writes them as text into the window's "_PN_<n>" fields. CalcLinDrive runs the same
 * path for both families: find every input and output widget, parse and check the inputs, derive
 * speed, back-EMF and inertia once, compute each row, read the device parameters, then format and
 * fill the fields inside one device exchange. A LinearFamily table decides which fields are
 * filled, by which formula, which extra parameters are read and whether the control type is reset.
 * Every check comes before the first field is written.
 */
#include "families/motor_setup/linear_drive.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/main/window_call_context.h"
#include "app/services/message_box.h"
#include "devicewin/widget_binding/widget_changes.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"
#include "platform/base/number_text.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_core.h"

namespace {

// Message numbers and the two parameters whose fields ResetControlType uses; 430 is also a row of
// both families' tables.
constexpr int kMissingWidgetMessage = 22;
constexpr int kEmptyInputMessage = 154;
constexpr int kControlTypeParameter = 430;
constexpr int kControlTypeSourceParameter = 431;

// Positions in Inputs; the order must match kLinearInputNames, because CalcLinDrive stores the
// text of field i at index i.
enum InputIndex {
    kMagnetPitch,
    kMaxSpeed,
    kContCurrent,
    kContForce,
    kMaxCurrent,
    kMaxForce,
    kWeightCoil,
    kBackEmf,
    kResistancePerPhase,
    kInductancePerPhase,
    kPeriodEncoder,
    kOneMagnetPitch,
};
using Inputs = std::array<double, kLinearInputCount>;

// The inputs that divide in the formulas; 0 there would put infinite or
// undefined values into fields that a take-over writes to the drive.
constexpr InputIndex kDivisors[] = {kMagnetPitch, kOneMagnetPitch, kPeriodEncoder, kMaxSpeed};

// What the formulas derive from the inputs before the rows.
struct Derived {
    double Speed = 0.0;    // N, revolutions per minute
    double BackEmf = 0.0;  // K, rotary back-EMF constant
    double Inertia = 0.0;  // J
    double Sqrt2 = 0.0;
};

// Example: MaxSpeed 2, MagnetPitch 20, OneMagnetPitch 1, BackEmf 40 and WeightCoil 2 give Speed =
// 2*1000/(20*1)*60 = 6000, BackEmf = 40/(50*2π) ≈ 0.127, omega = 6000*0.1047 ≈ 628.3, ratio ≈
// 0.00318 and Inertia ≈ 2.03e-5. Callers must have rejected zero divisors before this runs.
Derived Derive(const Inputs& in) {
    constexpr double kTwoPi = 6.283185307179586;
    constexpr double kRadiansPerSecondPerRpm = 0.10471975511965977;
    Derived d;
    d.Speed = in[kMaxSpeed] * 1000.0 / (in[kMagnetPitch] * in[kOneMagnetPitch]) * 60.0;
    d.BackEmf = in[kBackEmf] / ((1000.0 / in[kMagnetPitch]) * kTwoPi);
    // The constant is 2π/60, so omega is the rotary speed in rad/s; a zero MaxSpeed would make
    // omega zero and ratio 0/0.
    const double omega = d.Speed * kRadiansPerSecondPerRpm;
    const double ratio = in[kMaxSpeed] / omega;
    d.Inertia = ratio * ratio * in[kWeightCoil];
    d.Sqrt2 = std::sqrt(2.0);
    return d;
}

// One filled field: Parameter names both the "_PN_<n>" widget and the parameter whose format the
// value takes; Value computes the number from the inputs and the derived values.
struct OutputRow {
    int Parameter;
    double (*Value)(const Inputs& in, const Derived& d);
};

double Speed(const Inputs&, const Derived& d) { return d.Speed; }
double ContCurrent(const Inputs& in, const Derived&) { return in[kContCurrent]; }
// Both peaks scale a current by √2, the pole-pair input and the rotary back-EMF constant; Ruvex
// writes this one to 852 and 803, Pesco to 852 only.
double PeakOfContCurrent(const Inputs& in, const Derived& d) {
    return d.Sqrt2 * in[kContCurrent] * in[kOneMagnetPitch] * d.BackEmf;
}
double PeakOfMaxCurrent(const Inputs& in, const Derived& d) {
    return d.Sqrt2 * in[kMaxCurrent] * in[kOneMagnetPitch] * d.BackEmf;
}
double Inertia(const Inputs&, const Derived& d) { return d.Inertia; }
double TwiceInertia(const Inputs&, const Derived& d) { return 2.0 * d.Inertia; }
double BackEmf(const Inputs&, const Derived& d) { return d.BackEmf; }
double Resistance(const Inputs& in, const Derived&) { return in[kResistancePerPhase]; }
double Inductance(const Inputs& in, const Derived&) { return in[kInductancePerPhase] * 0.001; }
// With MagnetPitch 20, OneMagnetPitch 1 and PeriodEncoder 20 this gives 20*1*1000/20 = 1000.
double EncoderLines(const Inputs& in, const Derived&) {
    return in[kMagnetPitch] * in[kOneMagnetPitch] * 1000.0 / in[kPeriodEncoder];
}
double PolePairs(const Inputs& in, const Derived&) { return in[kOneMagnetPitch]; }
double Zero(const Inputs&, const Derived&) { return 0.0; }
double Four(const Inputs&, const Derived&) { return 4.0; }
double Hundred(const Inputs&, const Derived&) { return 100.0; }
double Sqrt2TimesHundred(const Inputs&, const Derived& d) { return d.Sqrt2 * 100.0; }

struct LinearFamily {
    std::vector<OutputRow> Shown;
    // Read before the calculation with the shown rows, not shown.
    std::vector<int> AlsoRead;
    // Whether a changed "_PN_431" resets the selection of "_PN_430".
    bool ResetsControlType;
};

// Ruvex fills fifteen fields, three of them with the same Speed and 430 with 0, reads 802 among
// its extra parameters and resets the control type afterwards.
const LinearFamily& Ruvex() {
    static const LinearFamily family{{{813, Speed},
                                      {157, Speed},
                                      {856, Speed},
                                      {158, ContCurrent},
                                      {852, PeakOfContCurrent},
                                      {853, PeakOfMaxCurrent},
                                      {803, PeakOfContCurrent},
                                      {160, Inertia},
                                      {817, TwiceInertia},
                                      {840, BackEmf},
                                      {842, Resistance},
                                      {851, Inductance},
                                      {432, EncoderLines},
                                      {kControlTypeParameter, Zero},
                                      {844, PolePairs}},
                                     {153, 155, 154, 156, 800, 802},
                                     true};
    return family;
}

// Pesco fills thirteen fields, with constants for 813, 803 and 430 and its inductance in 841,
// reads 801 instead of 802 and leaves the control type selection alone.
const LinearFamily& Pesco() {
    static const LinearFamily family{{{813, Hundred},
                                      {157, Speed},
                                      {158, ContCurrent},
                                      {852, PeakOfContCurrent},
                                      {803, Sqrt2TimesHundred},
                                      {160, Inertia},
                                      {817, TwiceInertia},
                                      {840, BackEmf},
                                      {842, Resistance},
                                      {841, Inductance},
                                      {432, EncoderLines},
                                      {kControlTypeParameter, Four},
                                      {844, PolePairs}},
                                     {153, 155, 154, 156, 800, 801},
                                     false};
    return family;
}

// For example FieldName(430) is "_PN_430", the widget name of that parameter's field.
std::string FieldName(int parameter) { return "_PN_" + std::to_string(parameter); }

// A decimal text with a comma taken for the point; false for a text that is
// not wholly a number.
bool ParseInput(const std::string& text, double* value) { return platform::ParseDecimalText(text, value); }

// Brings every parameter of the family's table up to date by the read rule;
// a failed read is reported and the next one goes on. The reads let events
// run: false, with no further read and no box, once the call's world changed.
bool ReadParameters(const LinearFamily& family, WindowCallContext& call, GwCore* frame) {
    WindowDevice device = call.Device();
    // The lambda answers false only when the world changed, during the read itself or while the
    // error box stood; a failed read whose box gives any other answer lets the loops go on.
    auto read = [&](int parameter) {
        const DeviceResult<double> value = device.ReadDouble(parameter);
        if (value.Changed()) return false;
        if (!value.Ok() && device.ErrorMessage(kParaBaseErrorMessage, frame) == Answer::kChanged) return false;
        return true;
    };
    // Shown rows first, then AlsoRead, each in table order; the first changed world ends both
    // loops.
    for (const OutputRow& row : family.Shown) {
        if (!read(row.Parameter)) return false;
    }
    for (int parameter : family.AlsoRead) {
        if (!read(parameter)) return false;
    }
    return true;
}

// Acts only when both fields exist and the source field carries the changed mark; the target goes
// back to its first item if it is a combo or an item list, and any other widget type is left as it
// is.
void ResetControlType(GwCore* frame) {
    GwCore* source = frame->child(FieldName(kControlTypeSourceParameter));
    GwCore* target = frame->child(FieldName(kControlTypeParameter));
    if (source == nullptr || target == nullptr || !IsWidgetChanged(source)) return;
    if (auto* combo = dynamic_cast<GwCombo*>(target)) {
        combo->select_item(0);
    } else if (auto* list = dynamic_cast<GwItemList*>(target)) {
        list->select(0);
    }
}

// Always returns 1. Widgets are looked up, inputs parsed and results checked before any device
// read, so a bad input causes no device traffic, and fields are written only after every check
// passed.
int CalcLinDrive(const LinearFamily& family, WindowCallContext& call, GwCore* widget) {
    if (widget == nullptr || call.Setup() == nullptr) return 1;
    GwCore* frame = widget->frame();
    std::array<GwCore*, kLinearInputCount> inputs{};
    for (int i = 0; i < kLinearInputCount; ++i) {
        inputs[i] = frame->child(kLinearInputNames[i]);
        if (inputs[i] == nullptr) {
            ShowErrorMessage(kMissingWidgetMessage, frame);
            return 1;
        }
    }
    // outputs[i] belongs to family.Shown[i], as results[i] does below; the exchange relies on this
    // pairing.
    std::vector<GwCore*> outputs;
    for (const OutputRow& row : family.Shown) {
        outputs.push_back(frame->child(FieldName(row.Parameter)));
        if (outputs.back() == nullptr) {
            ShowErrorMessage(kMissingWidgetMessage, frame);
            return 1;
        }
    }
    Inputs values{};
    for (int i = 0; i < kLinearInputCount; ++i) {
        // An empty field gets message 154; a non-empty one that does not parse only beeps on that
        // field, without a box.
        if (inputs[i]->text().empty()) {
            ShowErrorMessage(kEmptyInputMessage, frame);
            return 1;
        }
        if (!ParseInput(inputs[i]->text(), &values[i])) {
            inputs[i]->beep();
            return 1;
        }
    }
    // Only these four are checked: they divide in Derive and EncoderLines, and MaxSpeed because
    // omega is zero with it.
    for (InputIndex divisor : kDivisors) {
        if (values[divisor] == 0.0) {
            ShowErrorMessage(kEmptyInputMessage, frame);
            return 1;
        }
    }
    const Derived derived = Derive(values);
    std::vector<double> results;
    for (const OutputRow& row : family.Shown) {
        results.push_back(row.Value(values, derived));
        // An input such as "inf" would carry an unusable value into the
        // fields as a zero divisor would.
        if (!std::isfinite(results.back())) {
            ShowErrorMessage(kEmptyInputMessage, frame);
            return 1;
        }
    }
    // A window closed during the reads is not filled.
    if (!ReadParameters(family, call, frame)) return 1;
    // Formatting goes through the session's lookup per parameter, so each value appears as that
    // parameter's field shows it; every filled field is marked changed for the take-over.
    const DeviceResult<bool> shown = call.Device().Exchange([&](DeviceSession& session) {
        for (size_t i = 0; i < outputs.size(); ++i) {
            outputs[i]->set_text(session.LookUp().FormatDoubleValue(family.Shown[i].Parameter, results[i], false));
            SetWidgetChanged(outputs[i], true);
        }
    });
    // A world that changed during the exchange skips the control-type reset.
    if (shown.Changed()) return 1;
    // Runs after the fields are filled, so its selection of item 0 comes last.
    if (family.ResetsControlType) ResetControlType(frame);
    return 1;
}

}  // namespace

// Family 4 uses the Ruvex table; CB5 below uses Pesco.
int CB4_CalcLinDrive(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return CalcLinDrive(Ruvex(), call, widget);
}

int CB5_CalcLinDrive(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return CalcLinDrive(Pesco(), call, widget);
}
