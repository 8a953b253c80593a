// The drives of the run command, as a user meets them: the servo drive
// (run_drive.tbl, family 4) at address 1 and a drive of family 5
// (run_drive_2.tbl) at address 2 on the same line, each with its behaviour
// (drive_model.h), its recorder recording that behaviour, the download and
// restore handshake of parameter 80 and the save command; the servo drive
// also with its variable catalogue, the identification unit (an induction
// motor), the positioning-program channel holding two programs, and the
// second drive with its PLC and its identification unit (a permanent-magnet
// motor). Only the servo drive answers the
// point-to-point address 0.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/boot_drive.h"
#include "sim/virtual_drive.h"

namespace sim {

inline constexpr int kRunServoAddress = 1;
inline constexpr int kRunSecondAddress = 2;
inline constexpr int32_t kRunDriveBaud = 9600;
// A family-4 drive of the firmware-200 line in the servo drive's place: its
// motor-data calculation (2 written to 163) and encoder offset detection
// take this long.
inline constexpr int kRunMotorCalcParameter = 163;
inline constexpr uint32_t kRunMotorCalcStart = 2;
inline constexpr uint64_t kRunMotorCalcUs = 2000000;
// The calculation reads the rated data 154 to 158 and sets the current and
// speed controllers' gains and reset times.
inline constexpr int kRunMotorRatedFirst = 154;
inline constexpr int kRunMotorCalcResults[] = {280, 281, 289, 290};
inline constexpr uint64_t kRunEncoderOffsetUs = 3000000;
// The second drive's auto-tuning command and how long a run takes.
inline constexpr int kRunAutoTuningParameter = 896;
inline constexpr uint64_t kRunAutoTuningUs = 3000000;
// The controller settings it sets: the current and speed controllers' gains
// and lag times.
inline constexpr int kRunAutoTuningResults[] = {800, 802, 810, 812};

// The programs the servo drive holds, by number.
inline constexpr char kRunProgramA[] = "01";
inline constexpr char kRunProgramB[] = "02";

// The recordable variables of the servo drive, as its catalogue (121) shows
// them and as its variable list file lists them: kind 1 (16 bits) first,
// then kind 2 (32 bits), each kind in the order of the model's signals, the
// 16-bit kind followed by the test signal's variables.
// Names hold no blanks: the list file separates its fields by blanks and
// commas. The installation's files FIRMDATA/4_001_30.MCW and 5_001_20.MCW
// (ui/) list them.
std::vector<RecorderVariable> RunDriveCatalogue();
// The 16-bit variables of the current controller's test signal follow the
// model's: "isd.Soll" (current reference), "isd.Ist" (current) and
// "usd.Soll" (voltage reference) from this index on.
inline constexpr int kTestSignalFirstVariable = 6;
// One line of a variable list file: name, unit, fraction bits, factor, width
// kind, level.
std::string VariableListLine(const RecorderVariable& variable);

struct RunDrives {
    std::unique_ptr<VirtualDrive> servo;
    std::unique_ptr<VirtualDrive> second;
    // Drives of other families on the same line (AddRunFurtherDrive).
    std::vector<std::unique_ptr<VirtualDrive>> further;
};

// Loads both tables and equips the drives; false with the reason when a
// table cannot be read.
bool MakeRunDrives(const std::string& servo_table, const std::string& second_table, RunDrives* drives,
                   std::string* error);

// A drive of a fixture table at a further address of the line, so that a
// scan finds a drive of one more family (a family-3 drive at address 3 for
// the screen check): it answers only its own address, not the
// point-to-point one, and carries out what its windows start as a drive of
// its family does (a family-3 drive identifies its motor). False with the
// reason when the table cannot be read or the address is taken or outside
// 1 to 30.
bool AddRunFurtherDrive(const std::string& table, int address, RunDrives* drives, std::string* error);
inline constexpr int kRunFamily3Address = 3;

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
