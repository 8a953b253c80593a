// The drives of the run command, as a user meets them: the servo drive
// (run_drive.tbl, family 4) at address 1 and a drive of family 5
// (run_drive_2.tbl) at address 2 on the same line, each with its behaviour
// (drive_model.h), its recorder recording that behaviour, the download and
// restore handshake of parameter 80 and the save command; the servo drive
// also with its variable catalogue, the identification unit (an induction
// motor), the positioning-program channel holding two programs, and the
// second drive with its PLC. Only the servo drive answers the
// point-to-point address 0.
#pragma once

#include <memory>
#include <string>

#include "sim/boot_drive.h"
#include "sim/virtual_drive.h"

namespace sim {

inline constexpr int kRunServoAddress = 1;
inline constexpr int kRunSecondAddress = 2;
inline constexpr int32_t kRunDriveBaud = 9600;

// The programs the servo drive holds, by number.
inline constexpr char kRunProgramA[] = "01";
inline constexpr char kRunProgramB[] = "02";

// The recordable variables of the servo drive, as its catalogue (121) shows
// them and as its variable list file lists them: kind 1 (16 bits) first,
// then kind 2 (32 bits), each kind in the order of the model's signals.
// Names hold no blanks: the list file separates its fields by blanks and
// commas. The installation's files FIRMDATA/4_001_30.MCW and 5_001_20.MCW
// (ui/) list them.
std::vector<RecorderVariable> RunDriveCatalogue();
// One line of a variable list file: name, unit, fraction bits, factor, width
// kind, level.
std::string VariableListLine(const RecorderVariable& variable);

struct RunDrives {
    std::unique_ptr<VirtualDrive> servo;
    std::unique_ptr<VirtualDrive> second;
};

// Loads both tables and equips the drives; false with the reason when a
// table cannot be read.
bool MakeRunDrives(const std::string& servo_table, const std::string& second_table, RunDrives* drives,
                   std::string* error);

// The servo drive's boot side behind the firmware download's switch: the
// loader of its device type waits for the download's wake-up ACK before it
// announces itself. After a download it runs its firmware again this long
// after the end record, with this version.
BootDriveSetup RunServoBootSetup();
inline constexpr uint64_t kRunServoRestartUs = 2000000;
inline constexpr float kRunServoFirmwareVersion = 1.30f;

// What MakeRunDrives adds to each drive, for a test that loads a table by
// itself.
void EquipRunServo(VirtualDrive& drive);
void EquipRunSecond(VirtualDrive& drive);

}  // namespace sim
