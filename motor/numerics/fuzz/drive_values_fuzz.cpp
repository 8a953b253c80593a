// Fuzz target of the calculations of the identification and the controller
// set-up fed with what a drive may answer: the first input byte picks the
// calculation, then each value it takes is a byte choosing 0, -0, the
// largest or smallest float a drive sends, or a float from the next four
// bytes (any pattern, so infinities and NaN too).
//
// Whatever the values, a calculation gives no result or a finite one; one
// whose divisor is 0 gives none; the set-up's gains stay within their
// limits; the excitation frequency never falls below its lowest; the
// inertia estimate holds its rated power within its range.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "motor/numerics/controller_settings.h"
#include "motor/numerics/inductance_fit.h"
#include "motor/numerics/magnetising.h"
#include "motor/numerics/operating_point.h"
#include "testsupport/fuzz_input.h"

namespace {

// Aborting makes the fuzzer report the current input as a crash, so each Require below turns a
// broken property into a finding that carries the input that caused it.
void Require(bool condition) {
    if (!condition) std::abort();
}

// Fails for NaN and for both infinities, so every Finite check below rejects all three.
bool Finite(double v) { return std::isfinite(v); }

// Takes one selector byte, plus four more in the default case; the selector modulo 6 picks the
// case, so selector 10 gives the same value as 4, minus the largest float, and selectors 5, 11, 17
// and so on read a raw float.
double DriveValue(testsupport::FuzzInput& in) {
    switch (in.Next() % 6) {
        case 0:
            return 0.0;
        case 1:
            return -0.0;
        case 2:
            return std::numeric_limits<float>::max();
        case 3:
            // The smallest positive subnormal float; widening it to double keeps it exact and
            // positive.
            return std::numeric_limits<float>::denorm_min();
        case 4:
            return -std::numeric_limits<float>::max();
        default: {
            uint8_t bytes[4];
            for (uint8_t& b : bytes) b = in.Next();
            float f = 0.0f;
            // Copying the four bytes gives any bit pattern, including NaN and infinities, and the
            // widening on return keeps NaN a NaN and an infinity infinite.
            std::memcpy(&f, bytes, sizeof f);
            return f;
        }
    }
}

// Both calculations get the same three values, so a zero resistance must leave both without a
// result; only the set-up's gain is checked against an upper limit.
void CheckCurrentControllers(testsupport::FuzzInput& in) {
    const double inductance = DriveValue(in);
    const double resistance = DriveValue(in);
    const double period = DriveValue(in);
    const auto ident = CalcIdentCurrentController(inductance, resistance, period);
    const auto setup = CalcCurrentControllerSettings(inductance, resistance, period);
    // The comparison holds for 0.0 and -0.0 alike, so either zero selector triggers the check.
    if (resistance == 0.0) Require(!ident && !setup);
    if (ident) Require(Finite(ident->gain) && Finite(ident->resetTime));
    if (setup) {
        Require(Finite(setup->gain) && Finite(setup->resetTime));
        Require(setup->gain <= kMaxCurrentControllerGain);
    }
}

// The six values are drawn in argument order; a zero factor must give no result, and only a result
// that exists is checked for finite values and the position gain limit.
void CheckSpeedAndPosition(testsupport::FuzzInput& in) {
    const double factor = DriveValue(in);
    const double period = DriveValue(in);
    const double speedDelay = DriveValue(in);
    const double positionDelay = DriveValue(in);
    const double filterMs = DriveValue(in);
    const double inertia = DriveValue(in);
    const auto settings = CalcSpeedAndPositionController(factor, period, speedDelay, positionDelay, filterMs, inertia);
    if (factor == 0.0) Require(!settings);
    if (!settings) return;
    Require(Finite(settings->speedGain) && Finite(settings->speedResetTimeMs) && Finite(settings->positionGain));
    Require(settings->positionGain <= kMaxPositionGain);
}

void CheckInertia(testsupport::FuzzInput& in) {
    const double power = DriveValue(in);
    const double polePairs = DriveValue(in);
    // Non-finite values and pole-pair counts above a million in size are skipped, so the checks
    // below only see finite inputs.
    if (!Finite(power) || !Finite(polePairs) || std::fabs(polePairs) > 1e6) return;
    const double inertia = EstimateMotorInertia(power, polePairs);
    Require(Finite(inertia));
    // Only the rated power within its range counts, and from three pole
    // pairs on the estimate is that of the motor's power alone.
    const double held = std::clamp(power, static_cast<double>(0.1f), 90.0);
    Require(EstimateMotorInertia(held, polePairs) == inertia);
    // Any count of 3 or more, for example 7, must give the same result as exactly 3 at the same
    // power.
    if (polePairs >= 3.0) Require(EstimateMotorInertia(power, 3.0) == inertia);
}

// Seven values are drawn once in a fixed order and shared by four calculations, so one input
// exercises all of them with related values.
void CheckMagnetising(testsupport::FuzzInput& in) {
    const double omega = DriveValue(in);
    const double current = DriveValue(in);
    const double rr = DriveValue(in);
    const double lt = DriveValue(in);
    const double ls = DriveValue(in);
    const double x = DriveValue(in);
    const double id = DriveValue(in);

    const auto amplitude = MagnetisingCurrentAmplitude(omega, current, rr, lt, ls);
    if (amplitude) Require(Finite(*amplitude));
    // No amplitude is allowed when the rotor resistance is zero together with either the total
    // inductance or the frequency.
    if (rr == 0.0 && (lt == 0.0 || omega == 0.0)) Require(!amplitude);

    const auto lh = MagnetisingInductanceFromReactance(omega, rr, ls, x, lt);
    if (lh) Require(Finite(*lh));

    const auto frequency = LhExcitationFrequency(rr, ls, lt);
    // The lower bound must hold for every input that gives a result, negative or huge values
    // included.
    if (frequency) Require(Finite(*frequency) && *frequency >= kMinLhExcitationFrequency);

    const auto fromTotal = MagnetisingCurrentFromTotal(x, ls, id, current);
    if (fromTotal) Require(Finite(*fromTotal) && *fromTotal >= 0.0);
    // The sum is zero for two zeros and also when x is the largest float and ls is its negative.
    if (x + ls == 0.0) Require(!fromTotal);
}

// Fills the eight fields in this order, each drawing one selector byte and maybe four more.
OperatingPointInput PointInput(testsupport::FuzzInput& in) {
    OperatingPointInput input;
    input.voltage = DriveValue(in);
    input.peakCurrent = DriveValue(in);
    input.speed = DriveValue(in);
    input.torque = DriveValue(in);
    input.polePairs = DriveValue(in);
    input.leakageInductance = DriveValue(in);
    input.statorResistance = DriveValue(in);
    input.rotorResistance = DriveValue(in);
    return input;
}

void CheckOperatingPoints(testsupport::FuzzInput& in) {
    const OperatingPointInput input = PointInput(in);
    ExpInductanceModel model;
    model.A = DriveValue(in);
    model.B = DriveValue(in);
    model.C = DriveValue(in);
    model.c1 = DriveValue(in);
    model.c2 = DriveValue(in);
    const auto fromModel = OperatingPointFromExpModel(input, model);
    // A zero peak current makes the starting flux-producing current zero, which the voltage
    // calculation answers with no result.
    if (input.peakCurrent == 0.0) Require(!fromModel);
    if (fromModel) Require(Finite(fromModel->flux) && Finite(fromModel->inductance));

    // Starts with every coefficient zero, then draws one value per element in order.
    Polynomial4 coefficients{};
    for (double& c : coefficients) c = DriveValue(in);
    const auto fromPolynomial = OperatingPointFromPolynomial(input, coefficients);
    // The product of pole pairs and speed is the divisor of the start flux, so either being zero
    // must give no result.
    if (input.polePairs == 0.0 || input.speed == 0.0) Require(!fromPolynomial);
    if (fromPolynomial) Require(Finite(fromPolynomial->flux) && Finite(fromPolynomial->inductance));
}

void CheckFit(testsupport::FuzzInput& in) {
    // Between 0 and 5 points, each drawing three values; the value drawn in the call below comes
    // after all points.
    const size_t count = in.Next() % 6;
    std::vector<double> x, l, w;
    for (size_t i = 0; i < count; ++i) {
        x.push_back(DriveValue(in));
        l.push_back(DriveValue(in));
        w.push_back(DriveValue(in));
    }
    const auto fit = FitExponentialInductance(x, l, w, DriveValue(in));
    // An empty point set must never give a fit.
    if (count == 0) Require(!fit);
    if (fit) Require(Finite(fit->A) && Finite(fit->B) && Finite(fit->C) && Finite(fit->c1) && Finite(fit->c2));
}

}  // namespace

// Empty input does nothing; otherwise the first byte picks the check (9 % 6 = 3 picks the
// magnetising one) and only the remaining bytes feed the values.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    testsupport::FuzzInput in(data + 1, size - 1);
    switch (data[0] % 6) {
        case 0:
            CheckCurrentControllers(in);
            break;
        case 1:
            CheckSpeedAndPosition(in);
            break;
        case 2:
            CheckInertia(in);
            break;
        case 3:
            CheckMagnetising(in);
            break;
        case 4:
            CheckOperatingPoints(in);
            break;
        default:
            CheckFit(in);
            break;
    }
    return 0;
}
