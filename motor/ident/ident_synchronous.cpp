// The permanent-magnet motor's identification (the stator impedance at a low
// frequency and at the rated frequency) and the final controller setting
// that both procedures end with.
#include <array>
#include <cmath>
#include <optional>

#include "app/services/activity_message.h"
#include "motor/datalogger/data_logger.h"
#include "motor/ident/ident_access.h"
#include "motor/ident/ident_parameters.h"
#include "motor/ident/ident_procedures.h"
#include "motor/ident/ident_report.h"
#include "motor/ident/ident_step.h"
#include "motor/numerics/controller_settings.h"
#include "parameters/parabase/on_off_base.h"

namespace {

// The low test frequency, Hz; the impedance measured there is used as the stator resistance as it
// stands.
constexpr double kLowFrequency = 0.5;
// Excitation time at the low frequency, s: two periods at 0.5 Hz.
constexpr double kLowFrequencyDuration = 4.0;
// A resistance (Ohm) or reactance at or below this counts as not measured, and zeros are written
// instead.
constexpr double kSmallestStatorValue = 0.000001;
// Passed to CalcSpeedAndPositionController; kSpeedFilterMs is both passed there as the filter time
// and written as ECTF.
constexpr double kStiffnessFactor = 3.5;
constexpr double kSpeedFilterMs = 1.0;
// The run's steps as its progress window counts them: the drive's first
// step, the two impedance measurements and the final setting.
constexpr double kProgressSteps = 4.0;

// The magnitude of the impedance the last step measured.
// A measured value that is no number (the drive was given 0 instead) is
// reported as one that could not be determined.
void LogMeasured(DataLogger& log, const char* label, double value, const char* unit) {
    if (std::isfinite(value)) {
        LogLine(log, "%s = %g %s", label, value, unit);
    } else {
        LogLine(log, "%s konnte nicht ermittelt werden", label);
    }
}

// The magnitude ratio |U| / |I|. Example: voltage 3 + j4 and current 0 + j2 give sqrt(25 / 4) =
// 2.5 Ohm. A current of zero makes the quotient divide by zero.
bool MeasuredImpedance(IdentAccess& access, double* z) {
    std::array<double, 4> e{};
    if (!ReadIdentResponse(access, &e)) return false;
    *z = std::sqrt((e[1] * e[1] + e[0] * e[0]) / (e[3] * e[3] + e[2] * e[2]));
    return true;
}

// Runs in order: rated data read and checked, the input report, the drive's first step, the two
// impedance steps, the stator and flux results, then the final controller setting and the
// completion mark. Any false return ends the run at once.
bool RunSynchronous(IdentAccess& access, DataLogger& log, bool ratedTorqueGiven) {
    auto write = [&](int role, double value, const char* name, int element = 0, bool withBox = true) {
        return WriteChecked(access, log, role, value, name, element, withBox);
    };
    WriteIdentStartBox(log, "|                         Synchronmotor                        |");
    RatedMotorData r;
    // The rated voltage is only checked and reported; no calculation below uses it.
    if (!access.Read(kIdentRatedVoltage, &r.voltage)) return false;
    if (!(r.voltage > 0.0)) return RatedValueInvalid(log, "MOVNM", r.voltage);
    if (!ReadRatedPowerAndPolePairs(access, log, ratedTorqueGiven, &r) || !ReadRatedCurrent(access, log, &r))
        return false;

    log.PutLine("Eingabe:   Motorart                     CFMOT = SM");
    LogLine(log, "Eingabe:   Nennleistung                 MOPNM = %g W", r.power);
    LogLine(log, "Eingabe:   Nenndrehzahl                 MOSNM = %g /min", r.speed);
    LogLine(log, "Berechnet: Nennmoment                   MOMNM = %g Nm", r.torque);
    LogLine(log, "Eingabe:   Nennfrequenz                 MOFN  = %g Hz", r.frequency);
    LogLine(log, "Berechnet: Polpaarzahl                  MONPP = %g", r.polePairs);
    LogLine(log, "Eingabe:   Nennspannung                 MOVNM = %g V", r.voltage);
    LogLine(log, "Eingabe:   Nennstrom                    MOCNM = %g V", r.ratedCurrent);
    log.PutLine("");
    log.PutLine("");

    // The run takes its steps' time in the drive: the window says what it
    // does and how far it is, and goes with the run, whatever its end.
    ProgressMessage progress(kIdentRunActivity, kProgressSteps);
    progress.ShowMessage(kIdentFirstStepActivity);
    if (!RunFirstStep(access)) return false;
    // Progress counts 1 after the first step, 2 and 3 after the impedance steps, and
    // kProgressSteps at the end.
    progress.SetValue(1.0);
    if (!ReportPreliminaryController(access,
                                     log,
                                     "           Stromregler Verstärkung      CCG   = %g V/A",
                                     "           Stromregler Nachstellzeit    CCTLG = %g ms")) {
        return false;
    }

    // The resistance from the impedance at a low frequency.
    if (!WriteExcitationLevels(access, log, r.peakCurrent) ||
        !write(kIdentExcitationFrequency, kLowFrequency, "Frequenz") ||
        !write(kIdentExcitationTiming, kLowFrequencyDuration, "Zeit", 2)) {
        return false;
    }
    // rs receives the whole impedance magnitude at 0.5 Hz and is used directly as the stator
    // resistance.
    double rs = 0.0, z = 0.0;
    if (!RunIdentStep(kIdentMeasureCommand, access) || !MeasuredImpedance(access, &rs)) return false;
    progress.SetValue(2.0);
    progress.ShowMessage(kIdentSweepActivity);

    // The inductance from the impedance at the rated frequency.
    double frequency = 0.0;
    // The frequency is read from the device again. It was checked to be above zero when the rated
    // data were read, which keeps ExcitationDuration and the division below finite; at 50 Hz the
    // excitation lasts 3 s.
    if (!access.Read(kIdentRatedFrequency, &frequency)) return false;
    if (!write(kIdentExcitationTiming, ExcitationDuration(frequency), "Zeit", 2) ||
        !write(kIdentExcitationFrequency, frequency, "Frequenz")) {
        return false;
    }
    if (!RunIdentStep(kIdentMeasureCommand, access) || !MeasuredImpedance(access, &z)) return false;
    progress.SetValue(3.0);
    progress.ShowMessage(kIdentOperatingPointActivity);
    // The reactance comes from Z² = R² + X², and Ls = X / (2π f). Example: Z = 5 and Rs = 3 Ohm at
    // 50 Hz give X = 4 Ohm and Ls = 4 / 50 × 0.159 = 0.0127 H. A Z below Rs makes X NaN.
    const double x = std::sqrt(z * z - rs * rs);
    const double ls = x / frequency * kOneOverTwoPi;

    // When either value is too small or X is NaN, zeros are written, and statorValid also keeps
    // SetFinalControllerSettings from setting the current controller. Both writes are quiet.
    const bool statorValid = rs > kSmallestStatorValue && x > kSmallestStatorValue;
    if (!write(kIdentLeakage, statorValid ? ls : 0.0, "MOL_S", 0, false) ||
        !write(kIdentStatorResistance, statorValid ? rs : 0.0, "MOR_S", 0, false)) {
        return false;
    }
    log.PutLine("Messung der Stator-Parameter");
    // The computed values are logged even when zeros were written; only a NaN is reported as not
    // determined.
    LogMeasured(log, "Gemessen:  Induktivität                 MOL_S", ls, "H");
    LogMeasured(log, "Gemessen:  Widerstand                   MOR_S", rs, "Ohm");
    log.PutLine("");
    log.PutLine("");

    // Flux from rated torque and current: 2 / (√2 × p × 3) × T / I. Example: p = 2, T = 10 Nm and
    // I = 5 A give 2 / 8.485 × 2 = 0.471 Vs.
    const double flux = 2.0 / (std::sqrt(2.0) * r.polePairs * 3.0) * r.torque / r.ratedCurrent;
    if (!write(kIdentOperatingFlux, flux, "MOFNM", 0, false)) return false;
    LogLine(log, "Berechnet: Fluss                        MOFNM = %g Vs", flux);
    log.PutLine("");
    log.PutLine("");

    if (!SetFinalControllerSettings(access, statorValid, &log)) return false;
    if (!ReportFinalSettings(access, log)) return false;
    log.PutLine("");
    log.PutLine("");
    // Written last and quietly, so the mark is set only when every result and setting before it
    // reached the device.
    if (!access.WriteQuiet(kIdentCompleteMark, 1.0)) return false;
    progress.SetValue(kProgressSteps);
    return true;
}

}  // namespace

bool IdentifySynchronousMotor(IdentAccess& access, bool ratedTorqueGiven) {
    // The log is opened on kIdentLogPath for this run only.
    DataLogger log(kIdentLogPath);
    return RunSynchronous(access, log, ratedTorqueGiven);
}

// Reads all eight inputs first, so any failed read ends the call before anything is written. The
// current controller's writes then come before the speed and position writes. A non-finite value
// or a routine without result ends the call, with a log line only when log is given.
bool SetFinalControllerSettings(IdentAccess& access, bool setCurrentController, DataLogger* log) {
    auto noNumber = [&](const char* what) {
        if (log != nullptr) NoResult(*log, what);
        return false;
    };
    auto write = [&](int role, double value, const char* name) {
        if (!std::isfinite(value)) return noNumber(name);
        return access.Write(role, value);
    };
    double type = 0.0, lm = 0.0, ls = 0.0, rs = 0.0, rr = 0.0, ts = 0.0, speedDelay = 0.0, positionDelay = 0.0;
    const std::pair<int, double*> reads[] = {
        {kIdentMotorType, &type},
        {kIdentFinalMagnetising, &lm},
        {kIdentLeakage, &ls},
        {kIdentStatorResistance, &rs},
        {kIdentRotorResistance, &rr},
        {kIdentSamplingPeriod, &ts},
        {kIdentSpeedLoopDelay, &speedDelay},
        {kIdentPositionLoopDelay, &positionDelay},
    };
    for (const auto& [role, out] : reads) {
        if (!access.Read(role, out)) return false;
    }
    const int motorType = static_cast<int>(type);
    // Motor types other than 0 and 1 skip the current controller but still get speed and position
    // settings.
    if (setCurrentController && (motorType == kAsynchronousMotor || motorType == kSynchronousMotor)) {
        double l = ls, r = rs;
        if (motorType == kAsynchronousMotor) {
            // The asynchronous motor's controller sees lt − lm²/lt and rs + rr·lm²/lt². Example:
            // lm = 0.1 H, ls = 0.01 H, rr = 1 Ohm and rs = 2 Ohm give l = 0.11 − 0.0909 = 0.0191 H
            // and r = 0.01 / 0.0121 + 2 = 2.83 Ohm.
            const double lt = lm + ls;
            l = lt - lm * lm / lt;
            r = lm * lm * rr / (lt * lt) + rs;
        }
        const std::optional<CurrentControllerSettings> cc = CalcIdentCurrentController(l, r, ts);
        if (!cc) return noNumber("CalcIdentCurrentController");
        if (!write(kIdentCurrentGain, cc->gain, "CCG") ||
            !write(kIdentCurrentResetTime, cc->resetTime * 1000.0, "CCTLG")) {
            return false;
        }
    }
    double inertia = 0.0, polePairs = 0.0, power = 0.0, total = 0.0;
    if (!access.Read(kIdentMotorInertia, &inertia) || !access.Read(kIdentPolePairs, &polePairs) ||
        !access.Read(kIdentRatedPower, &power) || !access.Read(kIdentTotalInertia, &total)) {
        return false;
    }
    // Estimates are used for the calculation only.
    if (inertia == 0.0) inertia = EstimateMotorInertia(power, polePairs);
    // A total inertia of zero is taken as twice the motor inertia, whether that was read or
    // estimated.
    if (total == 0.0) total = 2.0 * inertia;
    const std::optional<SpeedPositionSettings> sp =
        CalcSpeedAndPositionController(kStiffnessFactor, ts, speedDelay, positionDelay, kSpeedFilterMs, total);
    if (!sp) return noNumber("CalcSpeedAndPositionController");
    // Four writes in order, stopping at the first failure; the earlier ones stay in the device.
    return write(kIdentSpeedFilter, kSpeedFilterMs, "ECTF") && write(kIdentSpeedGain, sp->speedGain, "SCG") &&
           write(kIdentSpeedResetTime, sp->speedResetTimeMs, "SCTLG") &&
           write(kIdentPositionGain, sp->positionGain, "PCG");
}
