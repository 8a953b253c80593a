// The run command's drives put together from their tables and the pieces of
// the virtual drive.
#include "sim/run_drives.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "sim/drive_plc.h"
#include "sim/drive_recorder.h"
#include "sim/motor_ident_unit.h"

namespace sim {

namespace {

void Equip(VirtualDrive& drive, DriveModelProfile profile) {
    DriveTable& table = drive.Table();
    // Restore after manual control and the end of a data-set download: the
    // drive checks the set for one poll, then reports it taken.
    table.handshake.enabled = true;
    table.handshake.busy_polls = 1;
    table.handshake.result = 0;
    drive.AddModel(std::move(profile));
    drive.AddRecorder();
}

std::vector<std::string> ProgramA() {
    return {"; Pick and place: out to the tray and back",
            "N010 SPEED 1500",
            "N020 GOA 12000",
            "N030 WAIT INPOS",
            "N040 OUT 1",
            "N050 GOA 0",
            "N060 WAIT INPOS",
            "N070 OUT 0",
            "N080 END"};
}

std::vector<std::string> ProgramB() {
    return {"; Homing, then ten steps of a quarter turn",
            "N010 HOME",
            "N020 SET R1 10",
            "N030 GOR 16384",
            "N040 WAIT INPOS",
            "N050 DEC R1",
            "N060 JNZ R1 N030",
            "N070 END"};
}

}  // namespace

std::vector<RecorderVariable> RunDriveCatalogue() {
    struct Signal {
        const char* name;
        const char* unit;
        float factor;
    };
    // In the order of the model's signals (kSignalSpeedReference ...).
    const Signal signals[kSignalCount] = {{"SpeedReference", "1/min", 1.0f},
                                          {"Speed", "1/min", 1.0f},
                                          {"Current", "A", 0.01f},
                                          {"Torque", "Nm", 0.01f},
                                          {"Position", "incr", 1.0f},
                                          {"FollowingError", "incr", 1.0f}};
    std::vector<RecorderVariable> variables;
    for (int kind = 1; kind <= 2; ++kind) {
        for (const Signal& signal : signals) {
            RecorderVariable variable;
            variable.name = std::string(signal.name) + (kind == 2 ? "32" : "16");
            variable.unit = signal.unit;
            variable.factor = signal.factor;
            variable.kind = static_cast<uint32_t>(kind);
            variables.push_back(variable);
        }
        if (kind != 1) continue;
        // The current controller's test signal (kTestSignalFirstVariable on).
        for (const Signal& signal :
             {Signal{"isd.Soll", "A", 0.01f}, {"isd.Ist", "A", 0.01f}, {"usd.Soll", "V", 0.01f}}) {
            RecorderVariable variable;
            variable.name = signal.name;
            variable.unit = signal.unit;
            variable.factor = signal.factor;
            variable.kind = 1;
            variables.push_back(variable);
        }
    }
    return variables;
}

std::string VariableListLine(const RecorderVariable& variable) {
    char line[160];
    std::snprintf(line,
                  sizeof line,
                  "%s, %s, %u, %f, %u, %u\n",
                  variable.name.c_str(),
                  variable.unit.c_str(),
                  variable.fraction_bits,
                  static_cast<double>(variable.factor),
                  variable.kind,
                  variable.level);
    return line;
}

namespace {

// The test signal's reference, current and voltage as the recorder's
// variables after the model's signals, in 0.01 A and 0.01 V.
void FeedTestSignal(VirtualDrive& drive) {
    const DriveTable& table = drive.Table();
    DriveRecorder& recorder = drive.AddRecorder();
    auto raw = [](double value) { return static_cast<uint32_t>(static_cast<int32_t>(std::lround(value * 100.0))); };
    recorder.SetTimedSignal(1, kTestSignalFirstVariable, [&table, raw](uint64_t time_us) {
        return raw(TestSignalAt(table, time_us).current_reference) & 0xFFFFu;
    });
    recorder.SetTimedSignal(1, kTestSignalFirstVariable + 1, [&table, raw](uint64_t time_us) {
        return raw(TestSignalAt(table, time_us).current) & 0xFFFFu;
    });
    recorder.SetTimedSignal(1, kTestSignalFirstVariable + 2, [&table, raw](uint64_t time_us) {
        return raw(TestSignalAt(table, time_us).voltage_reference) & 0xFFFFu;
    });
}

float FloatOf(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint32_t BitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// What the firmware-200 line's motor-data calculation sets from the rated
// data (154 power kW, 155 voltage V, 156 frequency Hz, 157 speed 1/min, 158
// current A): the current controller's gain 280 and reset time 281 and the
// speed controller's gain 289 and reset time 290, each kept inside its
// limits. Nothing without all rated data or with a zero among them.
std::vector<std::pair<int, uint32_t>> MotorCalcResults(const DriveTable& table) {
    double rated[5];
    for (int i = 0; i < 5; ++i) {
        const DriveParameter* p = table.Find(kRunMotorRatedFirst + i);
        if (p == nullptr || p->type == nullptr || !p->type->is_float || FloatOf(p->value) <= 0.0f) return {};
        rated[i] = FloatOf(p->value);
    }
    const double power = rated[0], voltage = rated[1], frequency = rated[2], speed = rated[3], current = rated[4];
    const std::pair<int, double> computed[] = {
        {kRunMotorCalcResults[0], std::round(voltage / (2.0 * current) * 100.0) / 100.0},
        {kRunMotorCalcResults[1], std::round(1000.0 / frequency * 100.0) / 100.0},
        {kRunMotorCalcResults[2], std::round(power * 1000.0 / speed * 100.0) / 100.0},
        {kRunMotorCalcResults[3], std::round(60000.0 / speed * 100.0) / 100.0},
    };
    std::vector<std::pair<int, uint32_t>> results;
    for (const auto& [number, value] : computed) {
        const DriveParameter* p = table.Find(number);
        if (p == nullptr || p->type == nullptr || !p->type->is_float) continue;
        const double limited =
            std::clamp(value, static_cast<double>(FloatOf(p->minimum)), static_cast<double>(FloatOf(p->maximum)));
        results.emplace_back(number, BitsOf(static_cast<float>(limited)));
    }
    return results;
}

// What the second drive's auto-tuning sets from its motor and load (841
// stator inductance H, 842 stator resistance Ohm, 817 inertia kg m^2, 304
// the controller's cycle in ms): the current controller's gain 800 and lag
// time 802 and the speed controller's gain 810 and lag time 812, for a
// current loop of twice the cycle and a speed loop of 50 Hz, each kept inside
// its limits.
std::vector<std::pair<int, uint32_t>> AutoTuningResults(const DriveTable& table) {
    auto value = [&table](int number) {
        const DriveParameter* p = table.Find(number);
        return p != nullptr && p->type != nullptr && p->type->is_float ? FloatOf(p->value) : 0.0f;
    };
    const double inductance = value(841), resistance = value(842), inertia = value(817), cycle_ms = value(304);
    if (inductance <= 0.0 || resistance <= 0.0 || inertia <= 0.0 || cycle_ms <= 0.0) return {};
    constexpr double kSpeedLoopHz = 50.0;
    const double omega = 2.0 * 3.141592653589793 * kSpeedLoopHz;
    const std::pair<int, double> computed[] = {
        {kRunAutoTuningResults[0], inductance / (2.0 * cycle_ms / 1000.0)},
        {kRunAutoTuningResults[1], inductance / resistance * 1000.0},
        {kRunAutoTuningResults[2], inertia * omega},
        {kRunAutoTuningResults[3], 4.0 / omega * 1000.0},
    };
    std::vector<std::pair<int, uint32_t>> results;
    for (const auto& [number, raw] : computed) {
        const DriveParameter* p = table.Find(number);
        if (p == nullptr || p->type == nullptr || !p->type->is_float) continue;
        const double rounded = std::round(raw * 1000.0) / 1000.0;
        const double limited =
            std::clamp(rounded, static_cast<double>(FloatOf(p->minimum)), static_cast<double>(FloatOf(p->maximum)));
        results.emplace_back(number, BitsOf(static_cast<float>(limited)));
    }
    return results;
}

// A drive of another family or line in the servo drive's place (a table
// given to the run command) carries out what its windows start as such a
// drive does: a family-3 drive identifies its motor (163, its progress in
// 167), a family-4 drive of the firmware-200 line calculates its motor data
// (2 written to 163 reads 0 again when done, with the controller settings
// it computed from the rated data) and detects its encoder offset
// (the texts "ECOID" and "ECOFF" written to 120, which reads 0 again).
void EquipOtherLine(DriveTable& table) {
    if (table.type_number / 1000 == 3) {
        table.identification.enabled = true;
        return;
    }
    if (table.type_number / 1000 != 4) return;
    if (table.Find(kRunMotorCalcParameter) != nullptr) {
        table.ScriptCommandResults(kRunMotorCalcParameter, kRunMotorCalcStart, kRunMotorCalcUs, MotorCalcResults);
    }
    if (const DriveParameter* command = table.Find(kMotorIdentCommandParameter)) {
        for (const auto& [value, text] : command->value_texts) {
            if (text == "ECOID" || text == "ECOFF") {
                table.ScriptCommandReturn(
                    kMotorIdentCommandParameter, static_cast<uint32_t>(value), kRunEncoderOffsetUs);
            }
        }
    }
}

}  // namespace

void EquipRunServo(VirtualDrive& drive) {
    Equip(drive, DriveModelProfile());
    drive.AddRecorder().SetCatalogue(RunDriveCatalogue());
    DriveTable& table = drive.Table();
    table.pos_programs.enabled = true;
    table.pos_programs.programs[kRunProgramA] = ProgramA();
    table.pos_programs.programs[kRunProgramB] = ProgramB();
    // Read with nothing to send (as the parameter base reads every
    // parameter), the channel answers an empty text.
    table.pos_programs.idle_reply = std::string();
    // An induction motor at the terminals for the identification the PC
    // computes; the drive's current controller reset time is 802.
    table.motor_ident.enabled = true;
    table.motor_ident.reset_time_parameter = 802;
    table.motor_ident.motor = SimMotor{};
    table.motor_ident.first_step_us = 1500000;
    FeedTestSignal(drive);
    EquipOtherLine(table);
}

BootDriveSetup RunServoBootSetup() {
    BootDriveSetup setup;
    setup.wake_up = 1;
    return setup;
}

void EquipRunSecond(VirtualDrive& drive) {
    AddPlc(drive.Table());
    Equip(drive, PescoModelProfile());
    // The servo drive answers the point-to-point address; a search there
    // finds it alone, a scan of the addresses finds both.
    drive.SetPointToPoint(false);
    // The permanent-magnet motor of its motor data (153 = 1) at the
    // terminals, with the winding its table names (842 1.9 Ohm, 841
    // 12.8 mH), for the identification the PC computes and the current
    // controller's test signal; the current controller's reset time of
    // this family is 801.
    DriveTable& table = drive.Table();
    table.motor_ident.enabled = true;
    table.motor_ident.reset_time_parameter = 801;
    table.motor_ident.motor = SimMotor{};
    table.motor_ident.motor.induction = false;
    table.motor_ident.motor.rs = 1.9;
    table.motor_ident.motor.ls = 0.0128;
    table.motor_ident.first_step_us = 1500000;
    drive.AddRecorder().SetCatalogue(RunDriveCatalogue());
    FeedTestSignal(drive);
    // The controller's auto-tuning: 1 written to 896 runs it, and the drive
    // shows 0 again when it has set the controllers.
    table.ScriptCommandResults(kRunAutoTuningParameter, 1, kRunAutoTuningUs, AutoTuningResults);
}

bool MakeRunDrives(const std::string& servo_table, const std::string& second_table, RunDrives* drives,
                   std::string* error) {
    std::optional<DriveTable> servo = DriveTable::Load(servo_table, error);
    if (!servo) return false;
    std::optional<DriveTable> second = DriveTable::Load(second_table, error);
    if (!second) return false;
    drives->servo = std::make_unique<VirtualDrive>(std::move(*servo), kRunServoAddress, kRunDriveBaud);
    drives->second = std::make_unique<VirtualDrive>(std::move(*second), kRunSecondAddress, kRunDriveBaud);
    EquipRunServo(*drives->servo);
    EquipRunSecond(*drives->second);
    return true;
}

bool AddRunFurtherDrive(const std::string& table, int address, RunDrives* drives, std::string* error) {
    // 0 is the point-to-point address and 31 the one every drive executes
    // without an answer.
    constexpr int kFirstAddress = 1;
    constexpr int kLastAddress = 30;
    if (address < kFirstAddress || address > kLastAddress) {
        *error = "address " + std::to_string(address) + " is not a drive's address";
        return false;
    }
    std::vector<const VirtualDrive*> present{drives->servo.get(), drives->second.get()};
    for (const auto& drive : drives->further) present.push_back(drive.get());
    for (const VirtualDrive* drive : present) {
        if (drive != nullptr && drive->Address() == address) {
            *error = "address " + std::to_string(address) + " is taken";
            return false;
        }
    }
    std::optional<DriveTable> loaded = DriveTable::Load(table, error);
    if (!loaded) return false;
    auto drive = std::make_unique<VirtualDrive>(std::move(*loaded), address, kRunDriveBaud);
    drive->SetPointToPoint(false);
    EquipOtherLine(drive->Table());
    drives->further.push_back(std::move(drive));
    return true;
}

}  // namespace sim
