// The run command's drives put together from their tables and the pieces of
// the virtual drive.
#include "sim/run_drives.h"

#include <cmath>
#include <cstdio>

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

// A drive of another family or line in the servo drive's place (a table
// given to the run command) carries out what its windows start as such a
// drive does: a family-3 drive identifies its motor (163, its progress in
// 167), a family-4 drive of the firmware-200 line calculates its motor data
// (2 written to 163 reads 0 again when done) and detects its encoder offset
// (the texts "ECOID" and "ECOFF" written to 120, which reads 0 again).
void EquipOtherLine(DriveTable& table) {
    if (table.type_number / 1000 == 3) {
        table.identification.enabled = true;
        return;
    }
    if (table.type_number / 1000 != 4) return;
    if (table.Find(kRunMotorCalcParameter) != nullptr) {
        table.ScriptCommandReturn(kRunMotorCalcParameter, kRunMotorCalcStart, kRunMotorCalcUs);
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
    table.ScriptCommandReturn(kRunAutoTuningParameter, 1, kRunAutoTuningUs);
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
