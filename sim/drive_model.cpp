// A servo drive's state machine, controllers and mechanics, simple enough to
// stay stable at a fixed step and close enough that a commissioning window
// sees what it expects: ramps, a speed loop that settles in tens of
// milliseconds, a position profile with a following error, a motor that
// coasts when the power stage is off.
#include "sim/drive_model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/system/clock.h"
#include "sim/drive_recorder.h"

namespace sim {

namespace {

// One model step is 250 us, or 0.00025 s as kStep.
constexpr uint64_t kStepUs = 250;
constexpr double kStep = kStepUs * 1e-6;
// Every fourth step is remembered for the recorder: one row a millisecond.
constexpr int kStepsPerSnapshot = 4;
// At one snapshot each millisecond, 60000 snapshots cover the last minute.
constexpr size_t kHistoryLength = 60000;  // one minute
// Longer gaps (a drive nobody asked for a while) are not stepped through:
// everything has settled long before.
constexpr uint64_t kLongestStepped = 10000000;

// Timed states: Initialising lasts 300 ms, NotReady waits 100 ms with the enable input on, and
// SwitchedOn lasts 20 ms before Running.
constexpr uint64_t kInitialisingUs = 300000;
constexpr uint64_t kResetUs = 100000;
constexpr uint64_t kSwitchOnUs = 20000;

constexpr double kTwoPi = 6.283185307179586;
constexpr double kCurrentTimeConstant = 0.0005;  // s
// A speed loop bandwidth of 40 Hz, in rad/s (about 251.3).
constexpr double kSpeedBandwidth = kTwoPi * 40.0;
// The position error adds to the speed reference: a lag of 0.1 revolution adds 2 rev/s, which is
// 120 rpm.
constexpr double kPositionGain = 20.0;  // 1/s
// Below 1 rpm a stop counts as finished; standstill and in-position checks use ten times this, 10
// rpm.
constexpr double kStandstillRpm = 1.0;
// A speed above 1.2 times SpeedLimit trips the overspeed fault.
constexpr double kOverSpeedFactor = 1.2;

// Value functions of the I/O terminals (the texts of 210 to 224 and 240 to
// 247).
constexpr int kInputEnable = 1;
constexpr int kInputHome = 8;
constexpr int kOutputReady = 1;
constexpr int kOutputRun = 2;
constexpr int kOutputError = 3;
constexpr int kOutputBrake = 5;
constexpr int kOutputInPosition = 6;
constexpr int kOutputLimit = 7;
// Bit 0 of the lamp word follows the enable input.
constexpr uint32_t kEnableLamp = 0x1;
// The analogue inputs span plus or minus 10 V; a lamp lights at 1 V or more.
constexpr double kAnalogueFullScale = 10.0;  // V
constexpr double kAnalogueLampVolts = 1.0;
// The home cam is active within 0.05 revolution of each whole revolution.
constexpr double kHomeCamRevolutions = 0.05;

// memcpy reinterprets the stored bits without breaking aliasing rules.
float FloatOfBits(uint32_t bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint32_t BitsOfFloat(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Rounds half away from zero and clamps to the int32 range: 3e9 gives 2147483647 and -2.5 gives
// -3.
int32_t Saturated(double value) {
    return static_cast<int32_t>(std::clamp(std::llround(value), -2147483647LL - 1, 2147483647LL));
}

// Moves by at most step without passing the target: from 0 toward 5 by 2 gives 2, and from 4 it
// gives 5.
double Toward(double value, double target, double step) {
    if (value < target) return std::min(target, value + step);
    return std::max(target, value - step);
}

// The index into profile codes; the order here must match the order of that array.
int StateIndex(DriveState state) {
    switch (state) {
        case DriveState::kInitialising:
            return 0;
        case DriveState::kNotReady:
            return 1;
        case DriveState::kReady:
            return 2;
        case DriveState::kSwitchedOn:
            return 3;
        case DriveState::kRunning:
            return 4;
        case DriveState::kHolding:
            return 5;
        case DriveState::kStopping:
            return 6;
        case DriveState::kFault:
            return 7;
    }
    return 0;
}

}  // namespace

// Codes in StateIndex order: Initialising 0, NotReady 1, Ready 3, SwitchedOn 4, Running 5, Holding
// 6, Stopping 7, Fault 8. The state code goes into the low 16 bits. Input lamps take bits 1 to 4,
// output lamps bits 5 to 7, and the analogue lamps bits 8 and 9.
DriveModelProfile PescoModelProfile() {
    DriveModelProfile profile;
    profile.state_in_high_nibble = false;
    // Running is 5: the family's key tables give the stop key there.
    const uint32_t codes[kDriveStates] = {0, 1, 3, 4, 5, 6, 7, 8};
    std::copy(std::begin(codes), std::end(codes), profile.codes);
    profile.positioning_code = 5;
    profile.hand_commands = false;
    profile.positioning_control_word = true;
    profile.status_parameter = 410;
    profile.error_bit = 0x0008;
    profile.io_parameter = 419;
    profile.input_functions = {210, 211, 212, 213};
    profile.first_input_lamp = 1;
    profile.output_functions = {240, 241, 242};
    profile.first_output_lamp = 5;
    profile.analogue_lamp = 8;
    profile.current_parameter = 408;
    profile.torque_parameter = 14;
    profile.speed_limit_in_percent = true;
    return profile;
}

// While any hand motion runs, Running shows positioning_code instead of its own code.
uint32_t DriveModel::StateCode(DriveState state) const {
    if (state == DriveState::kRunning && motion_ != HandMotion::kNone) return profile_.positioning_code;
    return profile_.codes[StateIndex(state)];
}

// The second control word's enable bit counts only when the profile uses that word.
bool DriveModel::Enabled() const {
    return (control_word_ & kControlEnable) != 0 ||
           (profile_.positioning_control_word && (pesco_control_ & kControlEnable) != 0);
}

bool DriveModel::HandModeOn() const { return hand_mode_; }

// The sign of speed is dropped and it is at least 1; the direction comes from the target alone.
void DriveModel::StartHandMotion(HandMotion motion, double target, double speed) {
    motion_ = motion;
    hand_target_ = target;
    hand_speed_ = std::max(1.0, std::fabs(speed));
}

// Braking distance is v squared over 2a. Example: at 600 rpm (10 rev/s) with 30000 rpm/s (500
// rev/s2), the target lands 0.1 revolution beyond position_ref_. Motion stays Stopping until runTo
// reaches that target.
void DriveModel::StopHandMotion() {
    if (motion_ == HandMotion::kNone) return;
    // The target moves to where the profile comes to rest on its ramp.
    const double deceleration = std::max(1.0, Read(396, 30000.0)) / 60.0;  // 1/s2
    const double speed = speed_target_ / 60.0;                             // 1/s
    hand_target_ = position_ref_ + std::copysign(speed * speed / (2.0 * deceleration), speed);
    motion_ = HandMotion::kStopping;
}

namespace {

constexpr double kFarRevolutions = 1.0e6;  // a jog's target: it runs until stopped

// The number after `prefix` at the start of `text` (and the rest behind it).
bool NumberAfter(const std::string& text, const std::string& prefix, double* value, std::string* rest) {
    if (text.rfind(prefix, 0) != 0 || text.size() == prefix.size()) return false;
    const char* begin = text.c_str() + prefix.size();
    char* end = nullptr;
    *value = std::strtod(begin, &end);
    if (end == begin) return false;
    *rest = end;
    return true;
}

// The next home cam below the position: the cam sits at every whole
// revolution.
double HomeCamBelow(double position) { return std::floor(position - kHomeCamRevolutions); }

}  // namespace

// Text for other parameters, or in a profile without hand commands, is accepted with no effect.
// "%+R" and "%-R" switch hand mode on or off, cancel any motion and hold the present reference.
// Motion commands need hand mode and Running.
bool DriveModel::TakeText(int number, const std::string& text) {
    if (!profile_.hand_commands || number != kModelHandCommandParameter) return true;
    if (text == "%+R" || text == "%-R") {
        hand_mode_ = text == "%+R";
        motion_ = HandMotion::kNone;
        hand_target_ = position_ref_;
        return true;
    }
    if (text == "STOP B") {
        StopHandMotion();
        return true;
    }
    const bool movable = hand_mode_ && state_ == DriveState::kRunning;
    double value = 0.0;
    std::string rest;
    if (text == "GO 0") {
        if (!movable) return false;
        StartHandMotion(HandMotion::kHoming, HomeCamBelow(position_ref_), Read(kModelHomingSpeedParameter, 300.0));
        return true;
    }
    for (const char* prefix : {"GO V+", "GO V-"}) {
        if (!NumberAfter(text, prefix, &value, &rest)) continue;
        // A jog needs a positive speed and nothing after it; the fifth character of the prefix
        // gives the direction.
        if (!movable || !rest.empty() || value <= 0.0) return false;
        jog_direction_ = prefix[4] == '+' ? 1.0 : -1.0;
        StartHandMotion(HandMotion::kJog, position_ref_ + jog_direction_ * kFarRevolutions, value);
        return true;
    }
    for (const char* prefix : {"GOA", "GOR"}) {
        if (!NumberAfter(text, prefix, &value, &rest)) continue;
        double speed = 0.0;
        std::string end;
        // GOA and GOR need "V" and a positive speed behind the distance. The distance in
        // increments is divided by kIncrementsPerRevolution; GOA is absolute, and GOR is relative
        // to position_ref_.
        if (!movable || !NumberAfter(rest, "V", &speed, &end) || !end.empty() || speed <= 0.0) return false;
        const double way = value / kIncrementsPerRevolution;
        StartHandMotion(HandMotion::kPosition, prefix[2] == 'R' ? position_ref_ + way : way, speed);
        return true;
    }
    // A motion command the drive cannot read is refused; program lines and
    // the channel's own commands are not motion.
    return text.rfind("GO", 0) != 0;
}

// Only bits rising since before start a motion: bit 0 homes, bit 12 runs a table entry, and bit 1
// runs either the target parameter (when bit 3 is set) or a table entry. Bit 4 makes the target
// relative and bit 5 uses the high speed. Bits 8 to 11 choose the entry. Bits 6 and 7 jog and act
// on any change.
void DriveModel::FollowPositioningWord(uint32_t before) {
    const uint32_t now = positioning_word_;
    const uint32_t rising = now & ~before;
    const bool movable = hand_mode_ && state_ == DriveState::kRunning;
    const uint32_t index = (now >> 8) & 0xFu;
    auto startEntry = [&] {
        const DriveParameter* table = table_.Find(kPescoPositionTableParameter);
        double target = position_ref_;
        // A missing table or an index past its end leaves the target at position_ref_, so the
        // motion ends where it starts. Signed elements are reinterpreted as int32.
        if (table != nullptr && table->IsArray() && index < table->elements.size()) {
            const uint32_t raw = table->elements[index];
            target = (table->type->is_signed ? static_cast<int32_t>(raw) : static_cast<double>(raw)) /
                     kIncrementsPerRevolution;
        }
        table_index_ = index;
        StartHandMotion(HandMotion::kPosition, target, Read(kModelLowJogSpeedParameter, 100.0));
    };
    if ((rising & 0x1u) != 0 && movable)
        StartHandMotion(HandMotion::kHoming, HomeCamBelow(position_ref_), Read(kModelHomingSpeedParameter, 300.0));
    if ((rising & 0x2u) != 0 && movable) {
        if ((now & 0x8u) != 0) {
            const double way = Read(kPescoTargetParameter, 0.0) / kIncrementsPerRevolution;
            const int speed = (now & 0x20u) != 0 ? kModelHighJogSpeedParameter : kModelLowJogSpeedParameter;
            StartHandMotion(HandMotion::kPosition, (now & 0x10u) != 0 ? position_ref_ + way : way, Read(speed, 100.0));
        } else {
            startEntry();
        }
    }
    if ((rising & 0x1000u) != 0 && movable) startEntry();
    const uint32_t jog = now & 0xC0u;
    const uint32_t jogBefore = before & 0xC0u;
    if (jog == jogBefore) return;
    // Clearing both jog bits stops only a jog; any other motion goes on.
    if (jog == 0) {
        if (motion_ == HandMotion::kJog) StopHandMotion();
        return;
    }
    if (!movable) return;
    // Both bits: the high speed, in the direction of the bit set first.
    double direction = jog == 0x40u ? 1.0 : -1.0;
    if (jog == 0xC0u) direction = jogBefore == 0x80u ? -1.0 : jogBefore == 0x40u ? 1.0 : jog_direction_;
    // A zero stored direction becomes positive.
    if (direction == 0.0) direction = 1.0;
    jog_direction_ = direction;
    const double speed = Read(jog == 0xC0u ? kModelHighJogSpeedParameter : kModelLowJogSpeedParameter, 100.0);
    StartHandMotion(HandMotion::kJog, position_ref_ + direction * kFarRevolutions, speed);
}

// Status bits: 0 referenced, 2 motion running, 3 at the hand target within parameter 708, 5 and 6
// below 707 or above 706, 7 difference over half of 709, 8 to 11 the table index. The drive word
// sets bit 4 with power on, 5 under 10 rpm and 6 for the halt bit.
void DriveModel::ShowPositioningStatus() {
    if (!profile_.positioning_control_word) return;
    const double difference = (position_ref_ - position_) * kIncrementsPerRevolution;
    const double position = position_ * kIncrementsPerRevolution;
    uint32_t status = 0;
    if (referenced_) status |= 0x1u;
    if (motion_ != HandMotion::kNone) status |= 0x4u;
    if (hand_mode_ && PowerOn() && motion_ == HandMotion::kNone &&
        std::fabs(hand_target_ - position_) * kIncrementsPerRevolution < Read(708, 100.0))
        status |= 0x8u;
    if (position < Read(707, -2147483648.0)) status |= 0x20u;
    if (position > Read(706, 2147483647.0)) status |= 0x40u;
    if (std::fabs(difference) > Read(709, 65536.0) / 2.0) status |= 0x80u;
    status |= (table_index_ & 0xFu) << 8;
    ShowRaw(kPescoPositioningStatusParameter, status);
    uint32_t drive = 0;
    if (PowerOn()) drive |= 0x10u;
    if (std::fabs(SpeedRpm()) < kStandstillRpm * 10.0) drive |= 0x20u;
    if ((pesco_control_ & kControlHalt) != 0) drive |= 0x40u;
    ShowRaw(kPescoDriveStatusParameter, drive);
}

// In percent mode, parameter 813 scales parameter 157: 50 with 3000 gives 1500 rpm. The result is
// at least 1.
double DriveModel::SpeedLimit() const {
    const double limit = Read(813, 3000.0);
    return std::max(1.0, profile_.speed_limit_in_percent ? limit * Read(157, 3000.0) / 100.0 : limit);
}

// Clearing the settling flag stops the table from overwriting the state word the model now writes.
// The first snapshot gives SignalAt a history from the start.
DriveModel::DriveModel(DriveTable& table, DriveModelProfile profile) : table_(table), profile_(std::move(profile)) {
    now_us_ = platform::TheClock().NowUs();
    state_since_us_ = now_us_;
    state_ = DriveState::kInitialising;
    // The state word is the model's from now on.
    if (DriveParameter* p = table_.Find(kDriveStateParameter)) p->settling.pending = false;
    if (DriveParameter* p = table_.Find(kControlWordParameter)) control_word_ = p->value;
    Remember(now_us_);
    ShowState();
    ShowValues();
}

// Missing, array and string parameters give the fallback. Signed raw 0xFFFFFFFF reads as -1,
// unsigned as 4294967295.
double DriveModel::Read(int number, double fallback) const {
    const DriveParameter* p = table_.Find(number);
    if (p == nullptr || p->IsArray() || p->type->is_string) return fallback;
    if (p->type->is_float) return FloatOfBits(p->value);
    if (p->type->is_signed) return static_cast<int32_t>(p->value);
    return p->value;
}

// Integer parameters get the rounded, saturated value; a negative one is stored as its
// two's-complement bits.
void DriveModel::Show(int number, double value) {
    DriveParameter* p = table_.Find(number);
    if (p == nullptr || p->IsArray() || p->type->is_string) return;
    if (p->type->is_float) {
        p->value = BitsOfFloat(static_cast<float>(value));
    } else {
        p->value = static_cast<uint32_t>(Saturated(value));
    }
}

// The bits are written whatever the parameter's type.
void DriveModel::ShowRaw(int number, uint32_t raw) {
    if (DriveParameter* p = table_.Find(number)) p->value = raw;
}

bool DriveModel::PowerOn() const {
    return state_ == DriveState::kRunning || state_ == DriveState::kHolding || state_ == DriveState::kStopping;
}

// Steps are needed while a timer runs (Initialising, SwitchedOn, NotReady with the enable input
// on) or while any speed or current is left.
bool DriveModel::Moving() const {
    return PowerOn() || state_ == DriveState::kSwitchedOn || state_ == DriveState::kInitialising ||
           (state_ == DriveState::kNotReady && enable_input_) || omega_ != 0.0 || current_ != 0.0;
}

void DriveModel::Update() {
    Advance(platform::TheClock().NowUs());
    ShowState();
    ShowValues();
}

// Time advances only in whole steps, and a remainder under 250 us waits for the next call.
// Example: from 1000 to 1600 takes two steps and leaves now_us_ at 1500. A gap over 10 s steps
// only its last 10 s, and that skipped span leaves no snapshots.
void DriveModel::Advance(uint64_t now_us) {
    if (now_us <= now_us_) return;
    if (now_us - now_us_ > kLongestStepped) now_us_ = now_us - kLongestStepped;
    int steps = 0;
    while (now_us_ + kStepUs <= now_us) {
        if (!Moving()) {
            // Nothing changes at rest: the clock jumps.
            now_us_ = now_us;
            Remember(now_us_);
            return;
        }
        Step(kStep);
        now_us_ += kStepUs;
        if (++steps % kStepsPerSnapshot == 0) Remember(now_us_);
    }
}

// Runs after the table has stored a new value for number. The error reset acts only on the rising
// edge of its bit. The halt bit in the second control word also stops any hand motion.
void DriveModel::Written(int number) {
    const DriveParameter* p = table_.Find(number);
    if (p == nullptr) return;
    if (number == kControlWordParameter) {
        const uint32_t before = control_word_;
        control_word_ = p->value;
        if ((before & kControlErrorReset) == 0 && (control_word_ & kControlErrorReset) != 0) Reset();
        FollowControlWord();
    } else if (profile_.positioning_control_word && number == kPescoControlWordParameter) {
        pesco_control_ = p->value;
        if ((pesco_control_ & kControlHalt) != 0) StopHandMotion();
        FollowControlWord();
    } else if (profile_.positioning_control_word && number == kPescoPositioningControlParameter) {
        const uint32_t before = positioning_word_;
        positioning_word_ = p->value;
        FollowPositioningWord(before);
    } else if (profile_.positioning_control_word && number == kModelReferenceSourceParameter) {
        // Hand mode is the reference source of jog and table (7) or of
        // positioning and homing (12).
        const bool on = p->value == 7 || p->value == 12;
        if (on != hand_mode_) {
            hand_mode_ = on;
            motion_ = HandMotion::kNone;
            hand_target_ = position_ref_;
        }
    } else if (number == kModelErrorResetParameter && p->value != 0) {
        ShowRaw(number, 0);
        Reset();
    } else if (number == kModelSaveParameter && p->value != 0) {
        // The save state shows 1 now; both it and the save parameter return to 0 after
        // kModelSaveUs through the table's schedule.
        ShowRaw(kModelSaveStateParameter, 1);
        table_.ScheduleValue(kModelSaveStateParameter, 0, now_us_ + kModelSaveUs);
        table_.ScheduleValue(kModelSaveParameter, 0, now_us_ + kModelSaveUs);
    } else if (number == kModelReferenceParameter || number == kModelControlTypeParameter) {
        // A new position target starts its profile from where the last one
        // stands; a new control type takes over from the present motion.
        if (number == kModelControlTypeParameter) {
            // The new control type starts from the present position and speed, so it takes over
            // with no jump.
            position_ref_ = position_;
            speed_ref_ = SpeedRpm();
        }
    }
    ShowState();
    ShowValues();
}

void DriveModel::SetEnableInput(bool on) {
    // Update first, so time up to the change runs with the old input. Losing the input while
    // powered goes straight to NotReady, and the motor then coasts.
    Update();
    enable_input_ = on;
    if (!on && (PowerOn() || state_ == DriveState::kSwitchedOn || state_ == DriveState::kReady)) {
        state_ = DriveState::kNotReady;
        state_since_us_ = now_us_;
    }
    ShowState();
    ShowValues();
}

void DriveModel::RaiseFault(uint8_t code) {
    Update();
    // While already in Fault, the first error code stays; state and values are still shown.
    EnterFault(code);
    ShowState();
    ShowValues();
}

void DriveModel::EnterFault(uint8_t code) {
    if (state_ == DriveState::kFault) return;
    error_ = code;
    state_ = DriveState::kFault;
    state_since_us_ = now_us_;
}

// Leaves Fault only for NotReady; Ready follows 100 ms later if the enable input is on.
void DriveModel::Reset() {
    if (state_ != DriveState::kFault) return;
    error_ = 0;
    state_ = DriveState::kNotReady;
    state_since_us_ = now_us_;
}

// Ready goes to SwitchedOn only with enable and the enable input both on, taking the present
// motion as its references. Disabling a powered state goes to Stopping, which Step ends; the halt
// bit gives Holding. Other states ignore the control word.
void DriveModel::FollowControlWord() {
    const bool enable = Enabled();
    const bool halt = (control_word_ & kControlHalt) != 0;
    switch (state_) {
        case DriveState::kReady:
            if (enable && enable_input_) {
                state_ = DriveState::kSwitchedOn;
                state_since_us_ = now_us_;
                position_ref_ = position_;
                speed_ref_ = SpeedRpm();
                hand_target_ = position_;
                motion_ = HandMotion::kNone;
            }
            break;
        case DriveState::kSwitchedOn:
            if (!enable) {
                state_ = DriveState::kReady;
                state_since_us_ = now_us_;
            }
            break;
        case DriveState::kRunning:
        case DriveState::kHolding:
        case DriveState::kStopping:
            if (!enable) {
                state_ = DriveState::kStopping;
            } else {
                state_ = halt ? DriveState::kHolding : DriveState::kRunning;
            }
            break;
        default:
            break;
    }
}

// Order within a step: timed transitions, then references and current control, then mechanics,
// then the end of Stopping, then trips.
void DriveModel::Step(double dt) {
    // States that pass by time.
    const uint64_t in_state = now_us_ - state_since_us_;
    switch (state_) {
        case DriveState::kInitialising:
            if (in_state >= kInitialisingUs) {
                state_ = enable_input_ ? DriveState::kReady : DriveState::kNotReady;
                state_since_us_ = now_us_;
            }
            break;
        case DriveState::kNotReady:
            if (enable_input_ && in_state >= kResetUs) {
                state_ = DriveState::kReady;
                state_since_us_ = now_us_;
                FollowControlWord();
            }
            break;
        case DriveState::kSwitchedOn:
            if (in_state >= kSwitchOnUs) {
                state_ = DriveState::kRunning;
                state_since_us_ = now_us_;
                FollowControlWord();
            }
            break;
        default:
            break;
    }

    // Parameter 160 times 1e-4, doubled: 2.9 gives 5.8e-4 kg m2.
    const double inertia = std::max(1e-6, Read(160, 2.9) * 1e-4 * 2.0);  // motor and an equal load, kg m2
    const double kt = std::max(0.01, Read(854, 1.0));
    double imax = Read(853, 10.0);
    // Parameter 390 lowers the current limit only when it is positive.
    if (const double limit = Read(390, 0.0); limit > 0.0) imax = std::min(imax, limit);
    imax = std::max(0.1, imax);
    const double speed_max = SpeedLimit();
    const double acceleration = std::max(1.0, Read(395, 30000.0));
    const double deceleration = std::max(1.0, Read(396, 30000.0));
    const double rated_torque = std::max(0.01, Read(852, 1.0));
    const double rated_omega = std::max(1.0, Read(157, 3000.0)) / kRpmPerRadS;
    // Viscous friction takes 2% of rated torque at rated speed; Coulomb friction is a flat 1%.
    const double viscous = 0.02 * rated_torque / rated_omega;
    const double coulomb = 0.01 * rated_torque;
    const int pairs = std::max(1, static_cast<int>(Read(844, 1.0)));
    const auto type = static_cast<ControlType>(static_cast<int>(Read(kModelControlTypeParameter, 2.0)));
    const double reference = Read(kModelReferenceParameter, 0.0);

    if (PowerOn()) {
        if (state_ == DriveState::kRunning && type == ControlType::kTorque) {
            // Torque mode sets the current directly; the speed and position references follow the
            // motion, and the integral is preset so a change of mode does not jump.
            current_ref_ = std::clamp(reference / kt, -imax, imax);
            speed_ref_ = SpeedRpm();
            position_ref_ = position_;
            speed_integral_ = current_ref_;
        } else {
            // The profile runs to the target at the highest speed (at most
            // `cap`) from which it can still brake in time; true once there.
            const auto runTo = [&](double target, double cap) {
                const double distance = target - position_ref_;
                const double braking = std::sqrt(2.0 * deceleration / 60.0 * std::fabs(distance)) * 60.0;
                const double profile = std::copysign(std::min(cap, braking), distance);
                speed_target_ = Toward(speed_target_, profile, acceleration * dt);
                bool there = false;
                // Once the next step would reach or pass the target, the reference snaps onto it.
                if (std::fabs(distance) <= std::fabs(speed_target_) / 60.0 * dt || distance == 0.0) {
                    position_ref_ = target;
                    speed_target_ = 0.0;
                    there = true;
                } else {
                    position_ref_ += speed_target_ / 60.0 * dt;
                }
                // The profile speed plus a correction for the position lag, allowed 10% above the
                // limit.
                speed_ref_ = speed_target_ + kPositionGain * (position_ref_ - position_) * 60.0;
                speed_ref_ = std::clamp(speed_ref_, -speed_max * 1.1, speed_max * 1.1);
                return there;
            };
            if (state_ == DriveState::kRunning && HandModeOn()) {
                // Hand mode: the drive holds where its last motion ended.
                const bool there =
                    runTo(hand_target_, std::min(speed_max, hand_speed_ > 0.0 ? hand_speed_ : speed_max));
                if (there && motion_ == HandMotion::kHoming) {
                    // The reference point: the position becomes the home offset.
                    const double shift =
                        Read(kModelHomeOffsetParameter, 0.0) / kIncrementsPerRevolution - position_ref_;
                    position_ += shift;
                    position_ref_ += shift;
                    hand_target_ = position_ref_;
                    referenced_ = true;
                }
                if (there) motion_ = HandMotion::kNone;
            } else if (state_ == DriveState::kRunning && type == ControlType::kPosition) {
                runTo(reference, speed_max);
            } else {
                double target = 0.0;
                if (state_ == DriveState::kRunning) {
                    // Frequency times 60 over pole pairs: 50 with 2 pairs gives 1500 rpm. Holding
                    // and Stopping ramp to 0.
                    target = type == ControlType::kFrequency ? reference * 60.0 / pairs : reference;
                    target = std::clamp(target, -speed_max, speed_max);
                }
                // Acceleration applies only while the speed grows in the same direction; slowing
                // down and crossing zero use deceleration.
                const bool faster = std::fabs(target) > std::fabs(speed_ref_) && target * speed_ref_ >= 0.0;
                speed_ref_ = Toward(speed_ref_, target, (faster ? acceleration : deceleration) * dt);
                speed_target_ = speed_ref_;
                position_ref_ = position_;
                hand_target_ = position_;
                motion_ = HandMotion::kNone;
            }
            // PI gains from inertia and bandwidth; the integral is clamped to the current limit so
            // it cannot wind up.
            const double kp = inertia * kSpeedBandwidth / kt;
            const double ki = kp * kSpeedBandwidth / 4.0;
            const double error = (speed_ref_ - SpeedRpm()) / kRpmPerRadS;
            speed_integral_ = std::clamp(speed_integral_ + ki * error * dt, -imax, imax);
            current_ref_ = std::clamp(kp * error + speed_integral_, -imax, imax);
        }
    } else {
        // Without power every reference follows the actual motion, so switching on starts from
        // there.
        current_ref_ = 0.0;
        speed_integral_ = 0.0;
        speed_ref_ = 0.0;
        speed_target_ = 0.0;
        position_ref_ = position_;
        hand_target_ = position_;
        motion_ = HandMotion::kNone;
    }

    // A first-order lag: with a 0.25 ms step and a 0.5 ms constant, the current covers half the
    // remaining gap each step.
    current_ += (current_ref_ - current_) * std::min(1.0, dt / kCurrentTimeConstant);
    if (!PowerOn() && std::fabs(current_) < 1e-3) current_ = 0.0;
    // The brake holds a load while the power stage is off.
    const double load = PowerOn() ? load_torque_ : 0.0;
    double torque = kt * current_ - viscous * omega_ - load;
    if (omega_ != 0.0) {
        torque -= std::copysign(coulomb, omega_);
    } else if (std::fabs(torque) <= coulomb) {
        torque = 0.0;
    } else {
        torque -= std::copysign(coulomb, torque);
    }
    const double before = omega_;
    omega_ += torque / inertia * dt;
    // Friction stops the motor; it does not turn it the other way.
    if (!PowerOn() && before != 0.0 && before * omega_ <= 0.0) omega_ = 0.0;
    position_ += omega_ / kTwoPi * dt;

    // Stopping ends below 1 rpm once the speed reference has ramped to 0.
    if (state_ == DriveState::kStopping && std::fabs(SpeedRpm()) < kStandstillRpm && speed_ref_ == 0.0) {
        state_ = enable_input_ ? DriveState::kReady : DriveState::kNotReady;
        state_since_us_ = now_us_;
        omega_ = 0.0;
    }
    // Checked after the motion of each step: overspeed above 1.2 times the limit, and, while
    // powered, a following error above parameter 709 increments.
    if (state_ != DriveState::kFault) {
        if (std::fabs(SpeedRpm()) > kOverSpeedFactor * speed_max) {
            EnterFault(kErrorOverSpeed);
        } else if (PowerOn() && std::fabs(position_ref_ - position_) * kIncrementsPerRevolution > Read(709, 65536.0)) {
            EnterFault(kErrorFollowing);
        }
    }
}

void DriveModel::ShowState() {
    if (DriveParameter* state = table_.Find(kDriveStateParameter)) {
        const uint32_t code = StateCode(state_);
        // Only the state field changes: bits 12 to 15 or the low 16 bits. The error bit is set
        // only in Fault.
        state->value = profile_.state_in_high_nibble ? (state->value & ~0xF000u) | (code << 12)
                                                     : (state->value & ~0xFFFFu) | (code & 0xFFFFu);
    }
    if (DriveParameter* status = table_.Find(profile_.status_parameter)) {
        status->value &= ~profile_.error_bit;
        if (state_ == DriveState::kFault) status->value |= profile_.error_bit;
    }
    ShowRaw(kModelErrorParameter, error_);
}

void DriveModel::ShowValues() {
    const double kt = std::max(0.01, Read(854, 1.0));
    const double speed_max = SpeedLimit();
    double imax = std::max(0.1, Read(853, 10.0));
    if (const double limit = Read(390, 0.0); limit > 0.0) imax = std::min(imax, limit);
    const int pairs = std::max(1, static_cast<int>(Read(844, 1.0)));
    const double speed = SpeedRpm();
    Show(kModelSpeedParameter, speed);
    Show(kModelSpeedReferenceParameter, speed_ref_);
    Show(profile_.current_parameter, std::fabs(current_));
    Show(kModelCurrentReferenceParameter, current_ref_);
    Show(profile_.torque_parameter, kt * current_);
    const double difference = (position_ref_ - position_) * kIncrementsPerRevolution;
    Show(kModelPositionParameter, position_ * kIncrementsPerRevolution);
    Show(kModelPositionReferenceParameter, position_ref_ * kIncrementsPerRevolution);
    Show(kModelPositionDifferenceParameter, difference);
    Show(kModelFollowingErrorParameter, difference);
    // Any other control type value shows no actual value.
    switch (static_cast<ControlType>(static_cast<int>(Read(kModelControlTypeParameter, 2.0)))) {
        case ControlType::kFrequency:
            Show(kModelActualParameter, speed * pairs / 60.0);
            break;
        case ControlType::kTorque:
            Show(kModelActualParameter, kt * current_);
            break;
        case ControlType::kSpeed:
            Show(kModelActualParameter, speed);
            break;
        case ControlType::kPosition:
            Show(kModelActualParameter, position_);
            break;
    }
    // The analogue inputs carry the speed reference and the current, as a
    // potentiometer and a load cell on the test bench would.
    const double ai0 = std::clamp(speed_ref_ / speed_max * kAnalogueFullScale, -kAnalogueFullScale, kAnalogueFullScale);
    const double ai1 = std::fabs(current_) / imax * kAnalogueFullScale;
    Show(kModelAnalogueInput0Parameter, ai0);
    Show(kModelAnalogueInput1Parameter, ai1);

    // In hand mode, in-position is measured against the hand target.
    const double reference = HandModeOn() ? hand_target_ : Read(kModelReferenceParameter, 0.0);
    const bool inPosition = PowerOn() &&
                            std::fabs(reference - position_) * kIncrementsPerRevolution < Read(708, 100.0) &&
                            std::fabs(speed) < kStandstillRpm * 10.0;
    uint32_t lamps = enable_input_ ? kEnableLamp : 0;
    for (size_t i = 0; i < profile_.input_functions.size(); ++i) {
        // Each input lamp comes from its inputs_ bit, unless its function is enable (following the
        // enable input) or home (also lit on the cam).
        bool on = (inputs_ >> i & 1u) != 0;
        const int function = static_cast<int>(Read(profile_.input_functions[i], 0.0));
        if (function == kInputEnable) on = enable_input_;
        if (function == kInputHome) {
            const double offset = position_ - std::round(position_);
            on = on || std::fabs(offset) < kHomeCamRevolutions;
        }
        if (on) lamps |= 1u << (profile_.first_input_lamp + i);
    }
    for (size_t i = 0; i < profile_.output_functions.size(); ++i) {
        bool on = false;
        switch (static_cast<int>(Read(profile_.output_functions[i], 0.0))) {
            case kOutputReady:
                on = state_ == DriveState::kReady || PowerOn() || state_ == DriveState::kSwitchedOn;
                break;
            case kOutputRun:
                on = state_ == DriveState::kRunning || state_ == DriveState::kHolding;
                break;
            case kOutputError:
                on = state_ == DriveState::kFault;
                break;
            case kOutputBrake:
                on = PowerOn();
                break;
            case kOutputInPosition:
                on = inPosition;
                break;
            case kOutputLimit:
                // Lit at 99.9% of the current limit, so a clamped reference counts despite
                // rounding.
                on = PowerOn() && std::fabs(current_ref_) >= imax * 0.999;
                break;
            default:
                break;
        }
        if (on) lamps |= 1u << (profile_.first_output_lamp + i);
    }
    if (std::fabs(ai0) >= kAnalogueLampVolts) lamps |= 1u << profile_.analogue_lamp;
    if (std::fabs(ai1) >= kAnalogueLampVolts) lamps |= 1u << (profile_.analogue_lamp + 1);
    ShowRaw(profile_.io_parameter, lamps);
    ShowPositioningStatus();
}

// Current and torque are stored times 100, positions in increments; the oldest snapshots are
// dropped past kHistoryLength.
void DriveModel::Remember(uint64_t time_us) {
    const double kt = std::max(0.01, Read(854, 1.0));
    Snapshot snapshot;
    snapshot.time_us = time_us;
    snapshot.values[kSignalSpeedReference] = Saturated(speed_ref_);
    snapshot.values[kSignalSpeed] = Saturated(SpeedRpm());
    snapshot.values[kSignalCurrent] = Saturated(current_ * 100.0);
    snapshot.values[kSignalTorque] = Saturated(kt * current_ * 100.0);
    snapshot.values[kSignalPosition] = Saturated(position_ * kIncrementsPerRevolution);
    snapshot.values[kSignalFollowingError] = Saturated((position_ref_ - position_) * kIncrementsPerRevolution);
    history_.push_back(snapshot);
    while (history_.size() > kHistoryLength) history_.pop_front();
}

// A signal out of range, or an empty history, gives 0. A time before the first snapshot gives the
// first snapshot's values.
int32_t DriveModel::SignalAt(int signal, uint64_t time_us) const {
    if (signal < 0 || signal >= kSignalCount || history_.empty()) return 0;
    // The last snapshot at or before the time.
    auto it = std::upper_bound(
        history_.begin(), history_.end(), time_us, [](uint64_t t, const Snapshot& s) { return t < s.time_us; });
    if (it != history_.begin()) --it;
    return it->values[signal];
}

// Both signal sets capture this, so the model must outlive the recorder's use of them; the set
// given 1 keeps the low 16 bits, so -1 reads as 0xFFFF.
void DriveModel::FeedRecorder(DriveRecorder& recorder) {
    for (int signal = 0; signal < kSignalCount; ++signal) {
        recorder.SetTimedSignal(1, signal, [this, signal](uint64_t time_us) {
            return static_cast<uint32_t>(SignalAt(signal, time_us)) & 0xFFFFu;
        });
        recorder.SetTimedSignal(
            2, signal, [this, signal](uint64_t time_us) { return static_cast<uint32_t>(SignalAt(signal, time_us)); });
    }
}

}  // namespace sim
