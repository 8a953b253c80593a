// The run command's drives put together from their tables and the pieces of
// the virtual drive.
#include "sim/run_drives.h"

#include <cstdio>

#include "sim/drive_plc.h"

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

}  // namespace sim
