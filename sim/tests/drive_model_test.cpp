#include "sim/drive_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/system/clock.h"
#include "sim/drive_recorder.h"
#include "sim/telegram_engine.h"
#include "sim/tests/telegram_test_support.h"

namespace {
namespace drive_model_test {

using namespace simtest;

// A servo motor: 1.0 Nm/A, 10 A, 3000 1/min at most, 2.0 kg cm2; ramps of
// 30000 1/min per second; terminals as the run drive has them (is00 ENPO,
// is04 HOME; os00 READY, os01 ERROR, os02 BRAKE, os03 INPOS).
constexpr char kTable[] = R"(
drive type=4120 version=26 status=0
param 20  SCCF0 USIGN8 hex
param 21  SCVR0 USIGN16
param 22  SCCF1 USIGN8 hex
param 23  SCVR1 USIGN16
param 24  SCCF2 USIGN8 hex
param 26  SCCF3 USIGN8 hex
param 60  SCDIV USIGN16
param 62  SCLEN USIGN16 value=400
param 65  SCTMD INT16 min=-1 max=9 value=1
param 67  SCPRE FIXPT16 value=200
param 68  SCCTL USIGN16 max=3
param 14  TQ5   FLOAT32 readonly
param 74  ERRES USIGN8 max=1
param 75  IACT  FLOAT32 readonly
param 76  TQACT FLOAT32 readonly
param 77  NACT  FLOAT32 readonly
param 79  FLWER INT32 readonly
param 95  ERROR ERR_STRUC readonly
param 157 MOSNM FLOAT32 value=0x453B8000
param 160 MOJNM FLOAT32 value=0x40000000
param 210 IS00F USIGN8 value=1
param 211 IS01F USIGN8 value=2
param 212 IS02F USIGN8 value=3
param 213 IS03F USIGN8 value=5
param 224 IS04F USIGN8 value=8
param 240 OS00F USIGN8 value=1
param 241 OS01F USIGN8 value=3
param 242 OS02F USIGN8 value=5
param 247 OS03F USIGN8 value=6
param 284 REFPC FLOAT32
param 300 CTYPE USIGN8 value=2 max=3
param 350 TBASE FLOAT32 value=0x3A83126F
param 390 ILIM  FLOAT32 value=0x41200000
param 395 ACCMX FLOAT32 value=0x46EA6000
param 396 DECMX FLOAT32 value=0x46EA6000
param 400 REFAC FLOAT32 readonly
param 403 STAT  USIGN16 value=0 settles=0x2000 after=1 readonly
param 406 NREF  FLOAT32 readonly
param 407 IQREF FLOAT32 readonly
param 408 IMOT  FLOAT32 readonly
param 410 STAT5 USIGN16 readonly
param 416 AI0V  FLOAT32 readonly
param 417 AI1V  FLOAT32 readonly
param 419 IO5   USIGN16 readonly
param 495 IOSTA USIGN16 readonly
param 551 ERCTL USIGN16
param 708 INPOS USIGN16 value=100
param 709 FLWMX INT32 value=65536
param 754 POSAC INT32 readonly
param 755 POSRF INT32 readonly
param 756 POSDF INT32 readonly
param 813 SPMAX FLOAT32 value=0x453B8000
param 844 MONPP USIGN8 value=4
param 852 MOMNM FLOAT32 value=0x40A00000
param 853 MOIMX FLOAT32 value=0x41400000
param 854 MOKT  FLOAT32 value=0x3F800000
param 231 CTRL5 USIGN16
param 232 DSTA5 USIGN16 readonly
param 234 PTARG INT32
param 236 PCTL5 USIGN16
param 237 PSTA5 USIGN16 readonly
param 272 PTTAB INT32 elements=4 values=0,65536,131072,-65536
param 280 REFSR USIGN8 max=12
param 706 SWLP  INT32 value=100000000
param 707 SWLN  INT32 value=-100000000
param 710 HOMOF INT32 value=1000
param 713 HOMSP FLOAT32 value=0x43960000
param 715 JOGHS FLOAT32 value=0x447A0000
param 716 JOGLS FLOAT32 value=0x42C80000
param 751 PCMD  STRING
)";

// Speeds of the table: homing 300 1/min, jog 1000 (high) and 100 (low).
constexpr double kHomingRpm = 300.0;
constexpr double kHighJogRpm = 1000.0;
constexpr double kLowJogRpm = 100.0;
constexpr int32_t kHomeOffset = 1000;

constexpr uint32_t kLampEnable = 0x001;
constexpr uint32_t kLampHome = 0x020;  // is04
constexpr uint32_t kLampReady = 0x040;
constexpr uint32_t kLampError = 0x080;
constexpr uint32_t kLampBrake = 0x100;
constexpr uint32_t kLampInPosition = 0x200;

uint32_t Bits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

class DriveModelTest : public ::testing::Test {
protected:
    DriveModelTest() : table_(Table()), engine_(table_, 1), recorder_(table_) { UseProfile({}); }

    void UseProfile(sim::DriveModelProfile profile) {
        model_.emplace(table_, std::move(profile));
        engine_.SetModel(&*model_);
    }

    static sim::DriveTable Table() {
        std::string error;
        auto table = sim::DriveTable::Parse(kTable, "model", &error);
        EXPECT_TRUE(table.has_value()) << error;
        return table.value_or(sim::DriveTable{});
    }
    std::string Feed(const std::string& bytes) {
        std::string out;
        for (char c : bytes) out += Text(engine_.Receive(static_cast<uint8_t>(c)));
        return out;
    }
    uint32_t ReadRaw(int number) {
        char code[8];
        std::snprintf(code, sizeof code, "20%03d", number);
        const std::string reply = Feed(ReadRequest(1, code));
        EXPECT_GE(reply.size(), 4u);
        if (reply.size() < 4) return 0;
        const std::string body = reply.substr(2, reply.size() - 4);
        return static_cast<uint32_t>(std::stoul(body.substr(body.find('=') + 1), nullptr, 16));
    }
    double ReadFloat(int number) {
        const uint32_t bits = ReadRaw(number);
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    int32_t ReadInt(int number) { return static_cast<int32_t>(ReadRaw(number)); }
    uint32_t State() { return ReadRaw(403) >> 12 & 0xF; }
    uint32_t Lamps() { return ReadRaw(495); }
    bool Write(int number, uint32_t raw) {
        char body[32];
        std::snprintf(body, sizeof body, "20%03d=%X", number, raw);
        return Feed(WriteRequest(1, body)) == std::string{AddressChar(1), kAck};
    }
    bool WriteFloat(int number, float value) { return Write(number, Bits(value)); }
    // A command text into 751: true when the drive took it.
    bool Command(const std::string& text) {
        return Feed(WriteRequest(1, "20751=" + text)) == std::string{AddressChar(1), kAck};
    }
    // The size of the speed `settle_ms` into a run, once the speed loop has
    // settled after the ramp, and the largest size seen until `ms`; sampled
    // every 5 ms.
    struct RunSpeed {
        double settled = 0.0;
        double most = 0.0;
    };
    RunSpeed SpeedOfRun(uint64_t settle_ms, uint64_t ms) {
        RunSpeed seen;
        for (uint64_t t = 5; t <= ms; t += 5) {
            Advance(5);
            const double speed = std::fabs(ReadFloat(77));
            if (t == settle_ms) seen.settled = speed;
            seen.most = std::max(seen.most, speed);
        }
        return seen;
    }
    // A run at `rpm`: settled there, never far above it.
    void ExpectRunAt(const RunSpeed& seen, double rpm) {
        EXPECT_NEAR(seen.settled, rpm, rpm * 0.02);
        EXPECT_LT(seen.most, rpm * 1.25);
    }
    static void Advance(uint64_t ms) { platform::TheVirtualClock()->AdvanceUs(ms * 1000); }
    // Ready to switch on, with a speed reference.
    void Ready(float reference) {
        Advance(400);
        ASSERT_EQ(State(), 2u);
        ASSERT_TRUE(WriteFloat(284, reference));
    }
    void Start() {
        ASSERT_TRUE(Write(551, 0));
        ASSERT_TRUE(Write(551, 1));
    }

    sim::DriveTable table_;
    sim::TelegramEngine engine_;
    std::optional<sim::DriveModel> model_;
    sim::DriveRecorder recorder_;
};

TEST_F(DriveModelTest, InitialisesThenIsReadyWithItsLampsLit) {
    EXPECT_EQ(State(), 0u);
    EXPECT_EQ(ReadRaw(403) & 1u, 0u);
    Advance(400);
    EXPECT_EQ(State(), 2u);
    EXPECT_EQ(Lamps() & (kLampEnable | kLampReady | kLampBrake | kLampError), kLampEnable | kLampReady);
    // Standing at position 0: the home cam is under the switch.
    EXPECT_NE(Lamps() & kLampHome, 0u);
}

TEST_F(DriveModelTest, StartRunsAtTheSpeedReferenceWithinTheRampTime) {
    Ready(1500.0f);
    Start();
    EXPECT_EQ(State(), 3u);
    Advance(30);
    EXPECT_EQ(State(), 4u);  // running
    EXPECT_NE(Lamps() & kLampBrake, 0u);
    // 1500 1/min at 30000 1/min per second: 50 ms of ramp, then settled.
    Advance(20);
    const double halfway = ReadFloat(77);
    EXPECT_GT(halfway, 100.0);
    EXPECT_LT(halfway, 1400.0);
    Advance(150);
    EXPECT_NEAR(ReadFloat(77), 1500.0, 15.0);
    EXPECT_NEAR(ReadFloat(406), 1500.0, 0.5);
    EXPECT_NEAR(ReadFloat(400), 1500.0, 15.0);  // speed control shows the speed
    // At constant speed only friction takes current.
    EXPECT_LT(ReadFloat(75), 0.5);
    EXPECT_GT(ReadFloat(416), 4.0);  // the reference's voltage
    const int32_t position = ReadInt(754);
    Advance(1000);
    // 25 revolutions in a second.
    EXPECT_NEAR((ReadInt(754) - position) / sim::kIncrementsPerRevolution, 25.0, 0.3);
}

TEST_F(DriveModelTest, ReverseHaltAndStop) {
    Ready(1000.0f);
    Start();
    Advance(300);
    ASSERT_NEAR(ReadFloat(77), 1000.0, 10.0);

    // Reverse: the reference changes sign and the motor follows through 0.
    ASSERT_TRUE(WriteFloat(284, -1000.0f));
    Advance(40);
    EXPECT_LT(std::fabs(ReadFloat(77)), 900.0);
    Advance(300);
    EXPECT_NEAR(ReadFloat(77), -1000.0, 10.0);
    EXPECT_EQ(State(), 4u);

    // Halt: standing under control whatever the reference says.
    ASSERT_TRUE(Write(551, 5));
    EXPECT_EQ(State(), 3u);  // halted: switched on, standing
    Advance(300);
    EXPECT_NEAR(ReadFloat(77), 0.0, 1.0);
    EXPECT_EQ(State(), 3u);
    EXPECT_NE(Lamps() & kLampBrake, 0u);

    // Back to running, then stop: it ramps down and is ready again.
    Start();
    Advance(300);
    EXPECT_NEAR(ReadFloat(77), -1000.0, 10.0);
    ASSERT_TRUE(Write(551, 0));
    EXPECT_EQ(State(), 7u);
    Advance(300);
    EXPECT_EQ(State(), 2u);
    EXPECT_EQ(ReadFloat(77), 0.0);
    EXPECT_EQ(ReadFloat(75), 0.0);
    EXPECT_EQ(Lamps() & kLampBrake, 0u);
}

TEST_F(DriveModelTest, PositionControlReachesTheTargetInPosition) {
    ASSERT_TRUE(Write(300, 3));
    Ready(5.0f);  // revolutions
    Start();
    Advance(100);
    EXPECT_EQ(Lamps() & kLampInPosition, 0u);
    EXPECT_GT(ReadInt(755), 0);
    Advance(2000);
    EXPECT_NEAR(ReadFloat(400), 5.0, 0.002);
    EXPECT_NEAR(ReadInt(754), 5 * 65536, 100);
    EXPECT_NE(Lamps() & kLampInPosition, 0u);
    EXPECT_EQ(State(), 4u);
}

struct FaultCase {
    const char* name;
    int control_type;
    float reference;
    double load;     // Nm
    bool by_hand;    // raised by RaiseFault
    uint32_t error;  // low byte of 95
};

class DriveModelFaultTest : public DriveModelTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(DriveModelFaultTest, FaultStopsTheDriveUntilReset) {
    const FaultCase& c = GetParam();
    ASSERT_TRUE(Write(300, static_cast<uint32_t>(c.control_type)));
    Ready(c.reference);
    model_->SetLoadTorque(c.load);
    Start();
    Advance(500);
    if (c.by_hand) model_->RaiseFault();
    Advance(10);
    EXPECT_EQ(State(), 9u);
    EXPECT_EQ(ReadRaw(403) & 1u, 1u);
    EXPECT_EQ(ReadRaw(95) & 0xFF, c.error);
    EXPECT_NE(Lamps() & kLampError, 0u);
    EXPECT_EQ(Lamps() & kLampBrake, 0u);
    // The power stage is off: no current, the motor coasts to a standstill.
    EXPECT_EQ(ReadFloat(407), 0.0);
    Advance(20000);
    EXPECT_EQ(ReadFloat(77), 0.0);
    // The start keys do nothing in the fault state.
    Start();
    EXPECT_EQ(State(), 9u);

    // Reset by the rising edge of bit 7 of the control word: not ready for a
    // moment, then ready (the control word's enable asks for a new start).
    ASSERT_TRUE(Write(551, 0));
    ASSERT_TRUE(Write(551, 0x80));
    EXPECT_EQ(State(), 1u);
    EXPECT_EQ(ReadRaw(95) & 0xFF, 0u);
    EXPECT_EQ(ReadRaw(403) & 1u, 0u);
    ASSERT_TRUE(Write(551, 0));
    Advance(200);
    EXPECT_EQ(State(), 2u);
    EXPECT_EQ(Lamps() & kLampError, 0u);
}

INSTANTIATE_TEST_SUITE_P(Faults, DriveModelFaultTest,
                         ::testing::Values(
                             // Torque control without a load runs away.
                             FaultCase{"OverSpeed", 1, 2.0f, 0.0, false, sim::kErrorOverSpeed},
                             // A load the current limit cannot hold pulls the
                             // motor behind the profile.
                             FaultCase{"FollowingError", 3, 50.0f, 15.0, false, sim::kErrorFollowing},
                             FaultCase{"ByHand", 2, 1000.0f, 0.0, true, sim::kErrorUser}),
                         [](const auto& info) { return std::string(info.param.name); });

// Family 5 shows the same drive in its own words: the state number in the
// low bits of 403, the error bit 3 of 410, the lamps in 419, the speed limit
// in percent of the rated speed.
TEST_F(DriveModelTest, PescoProfileShowsStatesErrorAndLampsWhereFamily5HasThem) {
    UseProfile(sim::PescoModelProfile());
    ASSERT_TRUE(WriteFloat(813, 50.0f));  // half of 3000 1/min
    Advance(400);
    EXPECT_EQ(ReadRaw(403), 3u);
    ASSERT_TRUE(WriteFloat(284, 3000.0f));
    ASSERT_TRUE(Write(551, 1));
    Advance(300);
    EXPECT_EQ(ReadRaw(403), 5u);
    EXPECT_NEAR(ReadFloat(77), 1500.0, 15.0);
    EXPECT_NE(ReadRaw(419) & 0x80, 0u);  // os02 BRAKE
    ASSERT_TRUE(Write(551, 5));
    EXPECT_EQ(ReadRaw(403), 6u);  // holding
    ASSERT_TRUE(Write(551, 0));
    EXPECT_EQ(ReadRaw(403), 7u);  // stopping
    model_->RaiseFault();
    EXPECT_EQ(ReadRaw(403), 8u);
    EXPECT_EQ(ReadRaw(410) & 0x8u, 0x8u);
    EXPECT_NE(ReadRaw(419) & 0x40, 0u);  // os01 ERROR
    ASSERT_TRUE(Write(74, 1));
    Advance(200);
    EXPECT_EQ(ReadRaw(403), 3u);
    EXPECT_EQ(ReadRaw(410) & 0x8u, 0u);
}

TEST_F(DriveModelTest, ErrorResetParameterClearsTheFault) {
    Ready(0.0f);
    model_->RaiseFault(sim::kErrorUser);
    ASSERT_EQ(State(), 9u);
    ASSERT_TRUE(Write(74, 1));
    EXPECT_EQ(ReadRaw(74), 0u);
    EXPECT_EQ(State(), 1u);
    Advance(200);
    EXPECT_EQ(State(), 2u);
}

TEST_F(DriveModelTest, EnableInputOffLeavesTheDriveNotReady) {
    Ready(1000.0f);
    Start();
    Advance(300);
    model_->SetEnableInput(false);
    EXPECT_EQ(State(), 1u);
    EXPECT_EQ(Lamps() & (kLampEnable | kLampReady), 0u);
    Advance(20000);
    EXPECT_EQ(ReadFloat(77), 0.0);
    Start();
    Advance(200);
    EXPECT_EQ(State(), 1u);
    model_->SetEnableInput(true);
    ASSERT_TRUE(Write(551, 0));
    Advance(200);
    EXPECT_EQ(State(), 2u);
}

TEST_F(DriveModelTest, RecorderRecordsTheSpeedStep) {
    model_->FeedRecorder(recorder_);
    engine_.SetRecorder(&recorder_);
    Ready(1500.0f);
    // Channel 0 the speed reference, channel 1 the speed, 16 bits each:
    // 100 rows of 2 ms (base time 1 ms, divider 1), 10 percent before the
    // trigger.
    ASSERT_TRUE(Write(20, 0x20));
    ASSERT_TRUE(Write(21, sim::kSignalSpeedReference));
    ASSERT_TRUE(Write(22, 0x20));
    ASSERT_TRUE(Write(23, sim::kSignalSpeed));
    ASSERT_TRUE(Write(60, 1));
    ASSERT_TRUE(Write(68, 1));
    Advance(10);
    Start();
    Advance(250);
    EXPECT_EQ(ReadRaw(68), 2u);  // done
    ASSERT_EQ(recorder_.GetState(), sim::DriveRecorder::State::kDone);
    ASSERT_EQ(recorder_.Rows(), 100u);
    // Before the start both stand at 0; at the end both are at 1500.
    EXPECT_EQ(recorder_.Sample(1, sim::kSignalSpeed, 0), 0u);
    EXPECT_EQ(recorder_.Sample(1, sim::kSignalSpeedReference, 99), 1500u);
    EXPECT_NEAR(static_cast<int16_t>(recorder_.Sample(1, sim::kSignalSpeed, 99)), 1500, 15);
    // The speed rises in between, never ahead of its ramped reference by much.
    const int mid = static_cast<int16_t>(recorder_.Sample(1, sim::kSignalSpeed, 20));
    EXPECT_GT(mid, 100);
    EXPECT_LT(mid, 1500);
}

// Hand mode of family 4: a jog runs at its speed while the key is held and
// stops at "STOP B"; the state says "Positioning" (6) meanwhile.
TEST_F(DriveModelTest, HandModeJogRunsWhileHeldAndStopsOnRelease) {
    ASSERT_TRUE(Write(300, 3));
    Ready(0.0f);
    Start();
    Advance(100);
    ASSERT_TRUE(Command("%+R"));
    ASSERT_TRUE(Command("GO V+300"));
    Advance(500);
    EXPECT_NEAR(ReadFloat(77), 300.0, 5.0);
    EXPECT_EQ(State(), 6u);
    const int32_t moving = ReadInt(754);
    Advance(1000);
    // Five revolutions in a second.
    EXPECT_NEAR((ReadInt(754) - moving) / sim::kIncrementsPerRevolution, 5.0, 0.05);
    ASSERT_TRUE(Command("STOP B"));
    Advance(300);
    EXPECT_NEAR(ReadFloat(77), 0.0, 1.0);
    EXPECT_EQ(State(), 4u);
    const int32_t stopped = ReadInt(754);
    Advance(1000);
    EXPECT_NEAR(ReadInt(754), stopped, 5);
    // The other way.
    ASSERT_TRUE(Command("GO V-100"));
    Advance(300);
    EXPECT_NEAR(ReadFloat(77), -100.0, 3.0);
    ASSERT_TRUE(Command("STOP B"));
    Advance(300);
    EXPECT_EQ(State(), 4u);
    EXPECT_LT(ReadInt(754), stopped);
}

struct PositionRunCase {
    const char* command;
    int32_t expected;  // increments, from a start at 65536
    double rpm;        // the speed the run holds on its way
};

class DriveModelPositionRunTest : public DriveModelTest, public ::testing::WithParamInterface<PositionRunCase> {};

TEST_P(DriveModelPositionRunTest, APositionRunReachesItsTarget) {
    const PositionRunCase& c = GetParam();
    ASSERT_TRUE(Write(300, 3));
    Ready(0.0f);
    Start();
    Advance(100);
    ASSERT_TRUE(Command("%+R"));
    ASSERT_TRUE(Command("GOA65536V1000"));
    Advance(1000);
    ASSERT_NEAR(ReadInt(754), 65536, 100);
    ASSERT_TRUE(Command(c.command));
    ExpectRunAt(SpeedOfRun(100, 2000), c.rpm);
    Advance(10000);
    EXPECT_NEAR(ReadInt(754), c.expected, 100);
    EXPECT_NEAR(ReadFloat(77), 0.0, 1.0);
    EXPECT_NE(Lamps() & kLampInPosition, 0u);
    EXPECT_EQ(State(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Runs, DriveModelPositionRunTest,
                         ::testing::Values(PositionRunCase{"GOR655360V600", 65536 + 655360, 600.0},
                                           PositionRunCase{"GOR-131072V100", 65536 - 131072, 100.0},
                                           PositionRunCase{"GOA-196608V1500", -196608, 1500.0}));

// "GO 0" runs to the home cam at the table's homing speed and takes the home
// offset as the position there.
TEST_F(DriveModelTest, HomingRunsAtTheTablesHomingSpeed) {
    ASSERT_TRUE(Write(300, 3));
    ASSERT_TRUE(WriteFloat(813, 3000.0f));
    Ready(0.0f);
    Start();
    Advance(100);
    ASSERT_TRUE(Command("%+R"));
    ASSERT_TRUE(Command("GOA229376V1000"));  // 3.5 revolutions
    Advance(2000);
    ASSERT_TRUE(Command("GO 0"));
    EXPECT_EQ(State(), 6u);
    // Half a revolution back to the cam at 3 revolutions: 0.1 s at 300 1/min.
    ExpectRunAt(SpeedOfRun(60, 500), kHomingRpm);
    Advance(500);
    EXPECT_EQ(State(), 4u);
    EXPECT_NEAR(ReadInt(754), kHomeOffset, 50);
    EXPECT_NEAR(ReadFloat(77), 0.0, 1.0);
}

struct RefusalCase {
    const char* name;
    bool hand_mode;
    bool started;
    const char* command;
    bool taken;
};

class DriveModelRefusalTest : public DriveModelTest, public ::testing::WithParamInterface<RefusalCase> {};

// A motion command needs hand mode and the power stage on; a stop and the
// texts of the program channel are always taken.
TEST_P(DriveModelRefusalTest, MotionNeedsHandModeAndPower) {
    const RefusalCase& c = GetParam();
    Ready(0.0f);
    if (c.started) Start();
    Advance(100);
    if (c.hand_mode) {
        ASSERT_TRUE(Command("%+R"));
    }
    EXPECT_EQ(Command(c.command), c.taken);
    Advance(200);
    EXPECT_NEAR(ReadFloat(77), 0.0, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Commands, DriveModelRefusalTest,
                         ::testing::Values(RefusalCase{"JogOutsideHandMode", false, true, "GO V+100", false},
                                           RefusalCase{"HomingPowerOff", true, false, "GO 0", false},
                                           RefusalCase{"PositionPowerOff", true, false, "GOR100V100", false},
                                           RefusalCase{"JogWithoutSpeed", true, true, "GO V+", false},
                                           RefusalCase{"PositionWithoutSpeed", true, true, "GOA100", false},
                                           RefusalCase{"StopAlways", false, false, "STOP B", true},
                                           RefusalCase{"ProgramLine", false, false, "N010 SPEED 1500", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Family 5 positions by the bits of 236 in hand mode (280 at 7 or 12), enabled
// through 231, and shows its positioning in 237 and its drive in 232.
TEST_F(DriveModelTest, PescoPositioningControlWordBits) {
    UseProfile(sim::PescoModelProfile());
    ASSERT_TRUE(Write(300, 3));
    ASSERT_TRUE(WriteFloat(813, 100.0f));
    Advance(400);
    ASSERT_EQ(ReadRaw(403), 3u);
    ASSERT_TRUE(Write(280, 7));
    ASSERT_TRUE(Write(231, 1));
    Advance(100);
    ASSERT_EQ(ReadRaw(403), 5u);
    EXPECT_EQ(ReadRaw(232) & 0x30u, 0x30u);  // output stage on, speed 0

    // Jog plus at the low speed, then both bits: the high speed, same way.
    ASSERT_TRUE(Write(236, 0x40));
    Advance(300);
    EXPECT_NEAR(ReadFloat(77), kLowJogRpm, 3.0);
    EXPECT_NE(ReadRaw(237) & 0x4u, 0u);  // a set is active
    ASSERT_TRUE(Write(236, 0xC0));
    Advance(300);
    EXPECT_NEAR(ReadFloat(77), kHighJogRpm, 10.0);
    ASSERT_TRUE(Write(236, 0));
    Advance(300);
    EXPECT_NEAR(ReadFloat(77), 0.0, 1.0);
    EXPECT_EQ(ReadRaw(237) & 0xCu, 0x8u);  // standing at its target

    // Homing: the rising edge of bit 0; the drive is referenced afterwards.
    EXPECT_EQ(ReadRaw(237) & 0x1u, 0u);
    ASSERT_TRUE(Write(236, 0));
    ASSERT_TRUE(Write(236, 1));
    ExpectRunAt(SpeedOfRun(60, 1000), kHomingRpm);
    EXPECT_NE(ReadRaw(237) & 0x1u, 0u);
    EXPECT_NEAR(ReadInt(754), kHomeOffset, 50);

    struct Run {
        const char* what;
        uint32_t word;   // 236 after the target
        int32_t target;  // 234
        int32_t expected;
        uint32_t index;  // shown in 237 bits 8 to 11
    };
    const Run runs[] = {
        {"absolute, low speed", 10, 131072, 131072, 0},
        {"relative, high speed", 26 + 32, -65536, 65536, 0},
        {"table entry 3", 0x0302, 0, -65536, 3},
        {"next entry 2", 0x1200, 0, 131072, 2},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.what);
        ASSERT_TRUE(Write(236, run.word & ~0x2u & ~0x1000u));
        ASSERT_TRUE(Write(234, static_cast<uint32_t>(run.target)));
        ASSERT_TRUE(Write(236, run.word));
        Advance(5000);
        EXPECT_NEAR(ReadInt(754), run.expected, 100);
        EXPECT_EQ(ReadRaw(237) >> 8 & 0xFu, run.index);
        EXPECT_NE(ReadRaw(237) & 0x8u, 0u);
        ASSERT_TRUE(Write(236, 0));
    }

    // Bit 2 of 231 stops a jog; clearing bit 0 switches the drive off.
    ASSERT_TRUE(Write(236, 0x80));
    Advance(300);
    ASSERT_NEAR(ReadFloat(77), -kLowJogRpm, 3.0);
    ASSERT_TRUE(Write(231, 5));
    Advance(300);
    EXPECT_NEAR(ReadFloat(77), 0.0, 1.0);
    EXPECT_NE(ReadRaw(232) & 0x40u, 0u);
    ASSERT_TRUE(Write(231, 0));
    Advance(300);
    EXPECT_EQ(ReadRaw(403), 3u);
    EXPECT_EQ(ReadRaw(232) & 0x10u, 0u);
}

}  // namespace drive_model_test
}  // namespace
