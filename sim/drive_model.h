// The behaviour of a family-4 servo drive behind its parameter table: the
// device state machine driven by the control word (551), the error reset
// (74) and the enable input, and a motor with its load in torque, speed and
// position control (300), so that references move the actual speed, current
// and position, the I/O lamps (495) and analogue inputs (416, 417) follow,
// and over-speed, following error or a fault set by hand stop the drive in
// its fault state until it is reset. It runs on the drive's clock
// (platform::TheClock(): real in the run command, virtual in tests), brought
// up to date before every telegram.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "sim/drive_table.h"

namespace sim {

class DriveRecorder;

// Device states, in bits 12 to 15 of 403 (family 4: 0 initialising, 1 not
// ready, 2 ready, 3 switched on and standing (also while halted), 4 running,
// 6 positioning (a hand-mode motion), 7 stopping, 9 fault reaction).
enum class DriveState : uint32_t {
    kInitialising = 0,
    kNotReady = 1,  // enable input off, or just reset
    kReady = 2,
    kSwitchedOn = 3,  // power stage on, brake opening
    kRunning = 4,
    kHolding = 6,   // halt: standing under control
    kStopping = 7,  // ramping down to standstill
    kFault = 9,     // fault reaction; 403 bit 0 and the error in 95
};
// Its position in a profile's codes.
inline constexpr int kDriveStates = 8;

// The parameters the model reads and writes.
inline constexpr int kModelErrorResetParameter = 74;
inline constexpr int kModelCurrentParameter = 75;
inline constexpr int kModelTorqueParameter = 76;
inline constexpr int kModelSpeedParameter = 77;
inline constexpr int kModelFollowingErrorParameter = 79;
inline constexpr int kModelErrorParameter = 95;
inline constexpr int kModelReferenceParameter = 284;
inline constexpr int kModelControlTypeParameter = 300;
inline constexpr int kModelActualParameter = 400;
inline constexpr int kModelSpeedReferenceParameter = 406;
inline constexpr int kModelCurrentReferenceParameter = 407;
inline constexpr int kModelAnalogueInput0Parameter = 416;
inline constexpr int kModelAnalogueInput1Parameter = 417;
inline constexpr int kModelIoStateParameter = 495;
inline constexpr int kModelPositionParameter = 754;
inline constexpr int kModelPositionReferenceParameter = 755;
inline constexpr int kModelPositionDifferenceParameter = 756;

// The save command: 1 written to 150 stores the data set; 132 reads 1 while
// the drive stores it, then both read 0.
inline constexpr int kModelSaveParameter = 150;
inline constexpr int kModelSaveStateParameter = 132;
inline constexpr uint64_t kModelSaveUs = 500000;

// Control word bits.
inline constexpr uint32_t kControlEnable = 0x01;
inline constexpr uint32_t kControlHalt = 0x04;
inline constexpr uint32_t kControlErrorReset = 0x80;

// Status bits of 403 besides the state.
inline constexpr uint32_t kStateErrorBit = 0x0001;

// Hand mode of a family-4 drive: motion commands as texts in 751 ("%+R"
// enters hand mode, "%-R" leaves it; "GO V+300" / "GO V-300" jog at 300
// 1/min until "STOP B"; "GOA<way>V<speed>" and "GOR<way>V<speed>" run to an
// absolute or relative way in increments; "GO 0" runs the homing). Motion
// commands are refused outside hand mode and while the power stage is off.
inline constexpr int kModelHandCommandParameter = 751;
inline constexpr int kModelHomingSpeedParameter = 713;
inline constexpr int kModelHighJogSpeedParameter = 715;
inline constexpr int kModelLowJogSpeedParameter = 716;
inline constexpr int kModelHomeOffsetParameter = 710;
inline constexpr int kModelReferenceSourceParameter = 280;

// Family 5 positions through its control word 231 (bit 0 enables the drive
// as bit 0 of 551 does, bit 2 stops the motion) and its positioning control
// word 236, in hand mode (280 at 7 or 12): a rising bit 0 starts the homing;
// a rising bit 1 starts a position run to 234 (with bit 3; bit 4 relative)
// or the table entry 272[bits 8 to 11]; bit 12 with an index starts that
// entry at once; bit 6 jogs plus, bit 7 minus, both at once at the high
// speed in the direction of the first; bit 5 selects the high speed (715,
// else 716). 237 and 232 show the positioning and drive status.
inline constexpr int kPescoControlWordParameter = 231;
inline constexpr int kPescoDriveStatusParameter = 232;
inline constexpr int kPescoTargetParameter = 234;
inline constexpr int kPescoPositioningControlParameter = 236;
inline constexpr int kPescoPositioningStatusParameter = 237;
inline constexpr int kPescoPositionTableParameter = 272;

// Error numbers in the low byte of 95.
inline constexpr uint8_t kErrorFollowing = 8;
inline constexpr uint8_t kErrorOverSpeed = 15;
inline constexpr uint8_t kErrorUser = 16;

// Increments of one motor revolution in 754 to 756 and 79.
inline constexpr double kIncrementsPerRevolution = 65536.0;

// Control types in 300.
enum class ControlType { kFrequency = 0, kTorque = 1, kSpeed = 2, kPosition = 3 };

// Variable indices of the recordable signals (16-bit and 32-bit kinds).
inline constexpr int kSignalSpeedReference = 0;  // 1/min
inline constexpr int kSignalSpeed = 1;           // 1/min
inline constexpr int kSignalCurrent = 2;         // 0.01 A
inline constexpr int kSignalTorque = 3;          // 0.01 Nm
inline constexpr int kSignalPosition = 4;        // increments (32 bits: whole; 16 bits: low half)
inline constexpr int kSignalFollowingError = 5;  // increments
inline constexpr int kSignalCount = 6;

// How a family shows the model: the numbers of its states and where they
// stand, its error bit, its I/O lamps and its actual values. The default is
// a family-4 servo drive.
struct DriveModelProfile {
    // The state in bits 12 to 15 of 403 (families 3 and 4), else the low 16
    // bits.
    bool state_in_high_nibble = true;
    // By DriveState, in the order of its declaration. A halted drive stands
    // switched on: its keys are the Stop alone, as while it switches on.
    uint32_t codes[8] = {0, 1, 2, 3, 4, 3, 7, 9};
    // The state while a hand-mode motion runs (family 4: "Positioning").
    uint32_t positioning_code = 6;
    // Hand mode by command texts (family 4) or by the positioning control
    // word (family 5).
    bool hand_commands = true;
    bool positioning_control_word = false;
    // The status parameter with the error bit (403 itself on family 4).
    int status_parameter = kDriveStateParameter;
    uint32_t error_bit = kStateErrorBit;
    int io_parameter = kModelIoStateParameter;
    std::vector<int> input_functions = {210, 211, 212, 213, 224};
    int first_input_lamp = 1;
    std::vector<int> output_functions = {240, 241, 242, 247};
    int first_output_lamp = 6;
    int analogue_lamp = 10;  // bit of isa0; isa1 the next
    int current_parameter = kModelCurrentParameter;
    int torque_parameter = kModelTorqueParameter;
    // The speed limit 813 is in percent of the rated speed 157.
    bool speed_limit_in_percent = false;
};

// Family 5: states 0 initialising, 1 not ready, 3 ready, 4 switched on, 5
// running, 6 holding, 7 stopping, 8 fault; error bit 3 of 410; lamps in 419;
// current 408, torque 14.
DriveModelProfile PescoModelProfile();

class DriveModel {
public:
    // The model works on `table`, which must outlive it; it starts at the
    // clock's present time with the enable input on.
    explicit DriveModel(DriveTable& table, DriveModelProfile profile = DriveModelProfile());

    // Brings the motor, the state and the parameters it shows up to the
    // drive's clock.
    void Update();
    // The table took a write of `number`.
    void Written(int number);
    // A text for `number`: false when the drive refuses it (a motion command
    // outside hand mode or with the power stage off); a command it takes
    // starts at once.
    bool TakeText(int number, const std::string& text);

    // The power-stage enable input (ENPO): off stops the drive and keeps it
    // not ready.
    void SetEnableInput(bool on);
    // A fault raised by hand (the drive shows error `code` until reset).
    void RaiseFault(uint8_t code = kErrorUser);
    // A load torque against the motor, Nm.
    void SetLoadTorque(double nm) { load_torque_ = nm; }
    // The digital inputs is00 to is04 (bits 0 to 4) besides the enable
    // input, and the analogue inputs' voltages when no reference drives them.
    void SetInputs(uint32_t bits) { inputs_ = bits; }

    DriveState State() const { return state_; }
    bool InHandMode() const { return hand_mode_; }
    bool HandMotionActive() const { return motion_ != HandMotion::kNone; }
    bool Referenced() const { return referenced_; }
    double SpeedRpm() const { return omega_ * kRpmPerRadS; }
    double PositionRevolutions() const { return position_; }
    // A recorded signal at `time_us` of the drive's clock (the value the
    // model had then; the earliest kept value before that).
    int32_t SignalAt(int signal, uint64_t time_us) const;
    // Gives the recorder the model's signals as its variables 0 to 5.
    void FeedRecorder(DriveRecorder& recorder);

private:
    enum class HandMotion { kNone, kJog, kPosition, kHoming, kStopping };
    struct Snapshot {
        uint64_t time_us = 0;
        int32_t values[kSignalCount] = {};
    };
    static constexpr double kRpmPerRadS = 60.0 / 6.283185307179586;

    double Read(int number, double fallback) const;
    void Show(int number, double value);
    void ShowRaw(int number, uint32_t raw);
    void Step(double dt);
    void Advance(uint64_t now_us);
    void FollowControlWord();
    void Reset();
    void EnterFault(uint8_t code);
    void ShowState();
    void ShowValues();
    void Remember(uint64_t time_us);
    bool PowerOn() const;
    bool Moving() const;

    uint32_t StateCode(DriveState state) const;
    void StartHandMotion(HandMotion motion, double target, double speed);
    void StopHandMotion();
    void FollowPositioningWord(uint32_t before);
    bool HandModeOn() const;
    void ShowPositioningStatus();
    bool Enabled() const;
    double SpeedLimit() const;

    DriveTable& table_;
    DriveModelProfile profile_;
    DriveState state_ = DriveState::kNotReady;
    uint64_t now_us_ = 0;
    uint64_t state_since_us_ = 0;
    uint32_t control_word_ = 0;
    bool enable_input_ = true;
    uint32_t inputs_ = 0;
    uint8_t error_ = 0;
    double load_torque_ = 0.0;
    // Motor and controllers.
    double omega_ = 0.0;           // rad/s
    double position_ = 0.0;        // revolutions
    double current_ = 0.0;         // A (torque-forming)
    double current_ref_ = 0.0;     // A
    double speed_ref_ = 0.0;       // ramped speed reference, 1/min
    double speed_target_ = 0.0;    // 1/min, before the ramp
    double position_ref_ = 0.0;    // revolutions
    double speed_integral_ = 0.0;  // A
    std::deque<Snapshot> history_;
    // Hand mode: the target the position profile runs to and its speed.
    bool hand_mode_ = false;
    HandMotion motion_ = HandMotion::kNone;
    double hand_target_ = 0.0;  // revolutions
    double hand_speed_ = 0.0;   // 1/min
    double jog_direction_ = 0.0;
    bool referenced_ = false;
    uint32_t pesco_control_ = 0;
    uint32_t positioning_word_ = 0;
    uint32_t table_index_ = 0;
};

}  // namespace sim
