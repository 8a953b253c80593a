// The identification unit's motors and its answers to the command parameter.
#include "sim/motor_ident_unit.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "sim/drive_table.h"

namespace sim {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr uint8_t kRecordedSampleBytes = 64;

}  // namespace

double SimMotor::MagnetisingAt(double im) const { return im <= knee ? lh : lh * knee / im; }

// Solves L = Lh(Im(L)) with 200 bisection steps between 0 and lh, far more halvings than a double
// can tell apart. Im(L) is the share of the stator current that flows through the magnetising
// branch rather than the rotor branch.
double SimMotor::MagnetisingFor(double current, double omega) const {
    // Im falls as Lh grows while Lh(Im) falls as Im grows, so L - Lh(Im(L))
    // rises with L: its zero lies between 0 and lh.
    auto im = [&](double l) {
        // The current divider between two parallel branches: the magnetising branch carries the
        // current times |rotor branch| over |sum of both branches|.
        return current * std::abs(std::complex<double>(rr, omega * ls)) /
               std::abs(std::complex<double>(rr, omega * (ls + l)));
    };
    double low = 0.0, high = lh;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (low + high);
        // Below the root L - Lh(Im(L)) is negative, so the root lies above mid.
        if (mid - MagnetisingAt(im(mid)) < 0.0) {
            low = mid;
        } else {
            high = mid;
        }
    }
    return 0.5 * (low + high);
}

std::complex<double> SimMotor::Impedance(double current, double omega) const {
    const std::complex<double> j(0.0, 1.0);
    // A motor that is not an induction motor is a plain winding: rs in series with ls.
    if (!induction) return rs + j * omega * ls;
    const double l = MagnetisingFor(current, omega);
    const std::complex<double> rotor = rr + j * omega * ls;
    // Stator resistance and leakage in series with the magnetising branch j omega l, which sits in
    // parallel with the rotor branch; the parallel pair is written as product over sum.
    return rs + j * omega * ls + j * omega * l * rotor / (rr + j * omega * (ls + l));
}

// Returns all zeros when no measurement has started, before its start, when the current or timing
// parameter is missing or has fewer than three elements, and once the duration in the timing
// parameter's element 2 has passed.
TestSignalValues TestSignalAt(const DriveTable& table, uint64_t time_us) {
    TestSignalValues values;
    const MotorIdentUnit& unit = table.motor_ident;
    const DriveParameter* current = table.Find(kMotorIdentCurrentParameter);
    const DriveParameter* timing = table.Find(kMotorIdentTimingParameter);
    if (!unit.signal_start_us || time_us < *unit.signal_start_us || current == nullptr || timing == nullptr ||
        current->elements.size() < 3 || timing->elements.size() < 3) {
        return values;
    }
    const double seconds = static_cast<double>(time_us - *unit.signal_start_us) * 1e-6;
    if (seconds > std::bit_cast<float>(timing->elements[2])) return values;
    const double amplitude = std::bit_cast<float>(current->elements[2]);
    const DriveParameter* gainParameter = table.Find(800);
    const double gain = gainParameter != nullptr ? std::bit_cast<float>(gainParameter->value) : 0.0;
    const double r = unit.motor.rs;
    // For an induction motor the signal sees both leakages in series, 2 ls.
    const double l = unit.motor.induction ? 2.0 * unit.motor.ls : unit.motor.ls;
    // Written negated so that a NaN gain or inductance also gives zeros.
    if (!(gain > 0.0) || !(l > 0.0)) return values;
    values.current_reference = amplitude;
    // A first-order rise toward amplitude * gain / (gain + r) with time constant l / (gain + r).
    // Gain 12.5, r 1, amplitude 2 and an induction motor with ls 0.01 settle at about 1.85 A with
    // a time constant of about 1.5 ms.
    values.current = amplitude * gain / (gain + r) * (1.0 - std::exp(-seconds * (gain + r) / l));
    // The proportional controller's output: the gain times the error still left.
    values.voltage_reference = gain * (amplitude - values.current);
    return values;
}

// Handles a write to the command parameter. It sets the state the drive shows now, and schedules
// on the drive's clock the later state and the command's return to 0. A write to any other
// parameter, or any write while the unit is off, does nothing.
void DriveTable::MoveMotorIdent(int number, uint32_t raw) {
    if (!motor_ident.enabled || number != kMotorIdentCommandParameter) return;
    DriveParameter* state = Find(kMotorIdentStateParameter);
    if (state == nullptr) return;
    const float command = std::bit_cast<float>(raw);
    // The drive clears the command when it has done it.
    auto end = [&](float endState, uint64_t after_us) {
        ScheduleValue(kMotorIdentStateParameter, std::bit_cast<uint32_t>(endState), now_us_ + after_us);
        ScheduleValue(kMotorIdentCommandParameter, std::bit_cast<uint32_t>(0.0f), now_us_ + after_us);
    };
    // Floats are compared exactly, so only exactly 1.0, 2.0, 3.0 or 4.0 acts. Any other command is
    // ignored and stays as written.
    if (command == 1.0f) {
        end(0.0f, motor_ident.reset_delay_us);
        return;
    }
    // The family is the thousands of the type number, so type 5020 gives 5. This branch takes 4.0
    // on every type whose thousands are not 4.
    if (command == 4.0f && type_number / 1000 != 4) {
        // The encoder-offset detection of families 5 to 7.
        ++motor_ident.encoder_offset_runs;
        state->value = std::bit_cast<uint32_t>(1.0f);
        end(motor_ident.encoder_offset_end, motor_ident.encoder_offset_us);
        return;
    }
    const bool firstStep = command == 3.0f || command == 4.0f;
    if (command != 2.0f && !firstStep) return;
    // The step is counted before any script is looked up, so a step that a script drops still uses
    // up its index.
    const int step = motor_ident.steps++;
    motor_ident.step_commands.push_back(command);
    state->value = std::bit_cast<uint32_t>(1.0f);
    uint64_t duration = motor_ident.first_step_us;
    if (firstStep) {
        // The gain is found by its number, 800, and the reset time by reset_time_parameter. Either
        // write is skipped when the table lacks that parameter.
        if (DriveParameter* gain = Find(800)) gain->value = std::bit_cast<uint32_t>(motor_ident.first_step_gain);
        if (DriveParameter* reset = Find(motor_ident.reset_time_parameter))
            reset->value = std::bit_cast<uint32_t>(motor_ident.first_step_reset_ms);
        // The recorder's buffer is refilled with the bytes 0 to 63, and reading starts again from
        // its start.
        samples.assign(kRecordedSampleBytes, 0);
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i);
        sample_position = 0;
    } else {
        // TestSignalAt times its signal from here, so the current curve starts again with each
        // measurement.
        motor_ident.signal_start_us = now_us_;
        const DriveParameter* current = Find(kMotorIdentCurrentParameter);
        const DriveParameter* timing = Find(kMotorIdentTimingParameter);
        const DriveParameter* frequency = Find(kMotorIdentFrequencyParameter);
        DriveParameter* response = Find(kMotorIdentResponseParameter);
        // Without any one of these four parameters, the step leaves the state at 1 and schedules
        // nothing.
        if (current == nullptr || timing == nullptr || frequency == nullptr || response == nullptr) return;
        // at() throws std::out_of_range when an array is too short. The response needs four
        // elements and the timing three.
        const double amplitude = std::bit_cast<float>(current->elements.at(0));
        const double hz = std::bit_cast<float>(frequency->IsArray() ? frequency->elements.at(0) : frequency->value);
        // The voltage is the motor's impedance at this amplitude and at 2 pi times the frequency,
        // multiplied by the amplitude. Its imaginary part goes to element 0 and its real part to
        // element 1.
        const std::complex<double> voltage = motor_ident.motor.Impedance(amplitude, kTwoPi * hz) * amplitude;
        response->elements.at(0) = std::bit_cast<uint32_t>(static_cast<float>(voltage.imag()));
        response->elements.at(1) = std::bit_cast<uint32_t>(static_cast<float>(voltage.real()));
        response->elements.at(2) = std::bit_cast<uint32_t>(0.0f);
        response->elements.at(3) = std::bit_cast<uint32_t>(static_cast<float>(amplitude));
        // Seconds become microseconds, rounded: 0.5 s gives 500000 us.
        duration = static_cast<uint64_t>(std::llround(std::bit_cast<float>(timing->elements.at(2)) * 1e6));
    }
    // Only the first script for this step is used, and it is then removed, so each script acts
    // once.
    const auto script = std::find_if(motor_ident.scripts.begin(),
                                     motor_ident.scripts.end(),
                                     [step](const MotorIdentScript& s) { return s.step == step; });
    if (script == motor_ident.scripts.end()) {
        end(2.0f, duration);
        return;
    }
    const MotorIdentFault fault = script->fault;
    motor_ident.scripts.erase(script);
    switch (fault) {
        case MotorIdentFault::kFail:
            end(3.0f, duration);
            break;
        // The state stays at 1 and the command keeps its value, because nothing is scheduled.
        case MotorIdentFault::kStayRunning:
            break;
        case MotorIdentFault::kDropOnce:
            // The drive forgets the command; the next one is counted afresh.
            end(0.0f, duration / 2);
            break;
    }
}

}  // namespace sim
