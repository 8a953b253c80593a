// The device control panels on a virtual drive: the take-over and its
// protections, the keys by device state, the operations on the control word
// and the reference, and the shut-down that writes the saved values back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/main/main_access.h"
#include "app/services/user_level.h"
#include "bus/serial/tarn_bus.h"
#include "devicewin/control_panels/device_control.h"
#include "devicewin/control_panels/ruvex_control_testing.h"
#include "devicewin/control_panels/tests/device_control_fixture.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_write_lock.h"
#include "platform/system/token_source.h"
#include "sim/drive_faults.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {

// The panel's state after a refused read of 403 (error message 1; the state
// without an online device) and for a device of no known kind (255).
void ExpectStatesWithoutAKnownDevice(DeviceControlTest& test, DeviceControl& panel, uint8_t noDevice,
                                     uint8_t unknownKind) {
    Main* main = GetMain();
    // The fault refuses one read of parameter 403, whose telegram code is 20000 plus the number
    // (20403). The refused read should make UpdateDeviceState fall back to the panel's no-device
    // value and raise exactly one message box.
    test.Drive().AddFault(sim::DriveFault::Nak(sim::kStatusInvalidValue).For("20403"));
    // MarkBoxes sets the point from which NewBoxes counts, so boxes from the panel's opening are
    // not counted.
    test.MarkBoxes();
    // The no-device value differs by panel: the callers pass 13 for Marlo, 12 for Ruvex and 10 for
    // Pesco.
    EXPECT_EQ(Keys(panel).UpdateDeviceState(), noDevice);
    ASSERT_EQ(test.NewBoxes().size(), 1u);
    // Message 1 shows the bus's own error text.
    EXPECT_EQ(test.NewBoxes()[0].text, "Device canceled last telegram!");
    TarnBus* bus = main->GetSerialBus();
    // The record is copied by value before the device is registered again, so its type number and
    // version survive for the restore at the end. This requires a device to be registered at
    // kAddress.
    const BusDeviceRecord record = *bus->GetDevice(maintest::kAddress);
    // The same address is registered again under type number 7000 with the old version. The state
    // read then returns the unknown-kind value that the caller passes (14, 13 or 11).
    bus->AddDevice(maintest::kAddress, 7000, record.version);
    EXPECT_EQ(Keys(panel).UpdateDeviceState(), unknownKind);
    // Puts back the original type number so that the rest of the test, and the panel's closing,
    // see the Marlo, Ruvex or Pesco drive again.
    bus->AddDevice(maintest::kAddress, record.typeNumber, record.version);
}

TEST_F(DeviceControlTest, MarloTakeOverForcesItsTableAndHoldsTheWriteLock) {
    // Clearing the capture first makes Writes and Heard list only the telegrams of the take-over.
    Drive().ClearCapture();
    auto panel = OpenPanel<Marlo_Control>();
    ASSERT_TRUE(panel->Opened);
    const std::vector<std::string> writes = Writes();
    // Telegram values are hexadecimal. 41200000 is the IEEE-754 single-precision bit pattern of
    // 10.0f, so parameter 84 is set to 10 before anything else.
    EXPECT_EQ(writes.front(), "20084=41200000");
    // Both order and count are checked, and 300 and 15 each appear twice. Between 84 and the
    // trailing writes lie the forced table entries, in the order that the loop below checks.
    EXPECT_EQ(Numbers(writes), (std::vector<int>{84, 150, 152, 280, 281, 260, 300, 510, 320, 597, 300, 15, 15}));
    // Index 4 is the write of 281, which is forced to 3.
    EXPECT_EQ(writes[4], "20281=3");
    EXPECT_EQ(writes[9], "20597=1");
    // Each forced value is written right after its old value was read.
    const std::vector<std::string> heard = Heard();
    // For each forced entry, the first telegram that starts with "W 20nnn" is found; rfind with
    // position 0 is a prefix test.
    for (int number : {150, 152, 280, 281, 260, 300, 510, 320, 597}) {
        const std::string code = std::to_string(20000 + number);
        auto write = std::find_if(
            heard.begin(), heard.end(), [&](const std::string& t) { return t.rfind("W " + code, 0) == 0; });
        // The write must not be the first telegram, so that write - 1 below is a valid iterator.
        ASSERT_NE(write, heard.begin());
        // The telegram just before each forced write is the read of that same parameter, which is
        // where the old value for the restore is taken.
        EXPECT_EQ(*(write - 1), "R " + code) << number;
    }
    ParaBase* base = GetMain()->ActiveParaBase();
    // While the panel holds the write lock, writing the protected entry 150 through the parameter
    // base gives 12 instead of kParaOk. Parameter 406, which is not among the forced entries,
    // stays writable.
    EXPECT_EQ(base->WriteValueU8(150, 1), 12);
    EXPECT_EQ(base->WriteValueU16(406, 1), kParaOk);
}

TEST_F(DeviceControlTest, MarloLimitsAndStartReference) {
    auto panel = OpenPanel<Marlo_Control>();
    ASSERT_TRUE(panel->Opened);
    // Each case gives the values stored in parameters 650, 303, 306, 305, 307, 301 and 302, the
    // telegram code whose write is refused once (or none), the expected RefMax (RefMin is its
    // negative) and the expected StartRef.
    struct Case {
        float p650, p303, p306, p305, p307, p301, p302;
        const char* refused;
        double limit, start;
    } cases[] = {
        {1.0f, 3000, 2500, 100, 100, 5, 3, nullptr, 2500, 3},
        {2.0f, 3000, 2500, 1000, 1200, 5, 3, nullptr, 1000, 3},
        {1.0f, 3000, 2500, 100, 100, 5, 3, "20305", 1600, 3},
        {1.0f, 3000, 2500, 100, 100, 5, 3, "20302", 2500, 0},
    };
    for (const Case& c : cases) {
        // The comma operator chains the calls; every parameter is set on each pass, so no case
        // inherits values from the one before.
        SetFloat(650, c.p650), SetFloat(303, c.p303), SetFloat(306, c.p306), SetFloat(305, c.p305);
        SetFloat(307, c.p307), SetFloat(301, c.p301), SetFloat(302, c.p302);
        // The refusal covers only the next telegram with that code, so the next case is not
        // affected.
        if (c.refused != nullptr) Drive().AddFault(sim::DriveFault::Nak(sim::kStatusInvalidValue).For(c.refused));
        // SetCtrlType(0) recomputes the limits and the start reference. It still reports success
        // when one write is refused. Examples: with 650 at 2 the limit follows 305 (1000), not 306
        // (2500); a refused 20302 turns the start reference from 3 into 0.
        EXPECT_TRUE(Keys(*panel).SetCtrlType(0));
        EXPECT_EQ(panel->RefMax, c.limit) << c.p650;
        EXPECT_EQ(panel->RefMin, -c.limit) << c.p650;
        EXPECT_EQ(panel->StartRef, c.start) << c.p650;
    }
}

// The condition parameters 211 to 213 and 222 present, each 0 (outside M).
// A type of its own: the program keeps a type's parameter list.
class MarloConditionTest : public DeviceControlTest {
public:
    // Starts from the plain Marlo table and adds the four condition parameters as full-range
    // USIGN8 entries with value 0.
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = MarloTable(3101);
        for (int n : {211, 212, 213, 222}) table.PutFullRange(n, "C", "USIGN8", 0);
        return table;
    }
};

TEST_F(MarloConditionTest, ConditionsDecideWhichEntriesAreSavedAndForced) {
    struct Case {
        int number;
        uint32_t value;
        std::vector<int> forced;  // condition-bound entries written
    } cases[] = {
        {222, 2, {222}},
        {222, 4, {}},
        {211, 15, {211, 212, 213}},
        {211, 4, {}},
    };
    for (const Case& c : cases) {
        // Only the case's own condition parameter gets a value and the others are reset to 0, so
        // each opening depends on that one value alone.
        for (int n : {211, 212, 213, 222}) Table().Find(n)->value = n == c.number ? c.value : 0;
        Drive().ClearCapture();
        auto panel = OpenPanel<Marlo_Control>();
        ASSERT_TRUE(panel->Opened) << c.number;
        std::vector<int> forced;
        // Numbers from 210 to 223 are the condition-bound entries. For example, 222 at 2 forces
        // 222, 222 at 4 forces none, and 211 at 15 forces 211, 212 and 213 together.
        for (int n : Numbers(Writes())) {
            if (n >= 210 && n <= 223) forced.push_back(n);
        }
        EXPECT_EQ(forced, c.forced) << c.number << " " << c.value;
        // All four condition parameters are protected by the lock whether or not their entries
        // were written.
        for (int n : {211, 212, 213, 222}) EXPECT_TRUE(TheParaWriteLock().IsProtected(n)) << n;
        // Closing the panel writes back and frees the lock before the next case opens a new panel.
        panel.reset();
    }
}

TEST_F(MarloConditionTest, AConditionReadThatFailsKeepsThePanelClosed) {
    // With kForever every read of 222 is refused, so no retry can get past it.
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusInvalidValue).For("20222").Times(sim::kForever));
    MarkBoxes();
    auto panel = OpenPanel<Marlo_Control>();
    // The take-over gives up, and exactly one box of kind "error" reports it.
    EXPECT_FALSE(panel->Opened);
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].kind, "error");
}

TEST_F(DeviceControlTest, ShutDownStopsTheDriveAndWritesTheSavedValuesBack) {
    // State 2 lets the take-over proceed without the question that a running drive gets.
    SetState(2);
    Table().control_word.rules = {{0, 2}};
    // The handshake answers busy twice before it is done, which gives the three reads of 80
    // checked below (two busy and one final).
    Table().handshake.busy_polls = 2;
    auto panel = OpenPanel<Marlo_Control>();
    ASSERT_TRUE(panel->Opened);
    // The drive is running when the panel closes, so the shut-down must stop it first: that is the
    // two writes of 551 at the head of the list.
    SetState(3);
    Drive().ClearCapture();
    MarkBoxes();
    panel.reset();
    // After the stop come 84 and 80, then the forced entries in the reverse of the take-over's
    // order (597 back to 150), then 80 again and 15 twice.
    EXPECT_EQ(Numbers(Writes()),
              (std::vector<int>{551, 551, 84, 80, 597, 320, 510, 300, 260, 281, 280, 152, 150, 80, 15, 15}));
    const std::vector<std::string> writes = Writes();
    ASSERT_EQ(writes.size(), 16u);
    // Index 2 is 84, written back to 0; index 4 restores 597 to 7; index 7 restores 300 to 0.
    EXPECT_EQ(writes[2], "20084=0");
    EXPECT_EQ(writes[4], "20597=7");
    EXPECT_EQ(writes[7], "20300=0");
    // The handshake is polled once a second until the drive has taken the set.
    std::vector<uint64_t> polls;
    // Collects the capture time, in microseconds, of every read of the handshake parameter 80.
    for (const sim::HeardTelegram& t : Drive().Capture().Telegrams()) {
        if (t.text == "R 20080") polls.push_back(t.time_us);
    }
    ASSERT_EQ(polls.size(), 3u);
    // Gaps of at least 1000000 us, i.e. one second between polls.
    EXPECT_GE(polls[1] - polls[0], 1000000u);
    EXPECT_GE(polls[2] - polls[1], 1000000u);
    EXPECT_FALSE(TheParaWriteLock().IsHeld());
    // With the lock released, entry 150 is writable again.
    EXPECT_EQ(GetMain()->ActiveParaBase()->WriteValueU8(150, 1), kParaOk);
}

TEST_F(DeviceControlTest, ARefusedOrLateRestoreIsShownAndCommitsNothing) {
    // Parameter 7 is added to the table so the restore can name it in its error message.
    Table().PutFullRange(7, "SEVENP", "USIGN8", 0);
    struct Case {
        int busyPolls;
        uint32_t result;
        const char* text;
    } cases[] = {
        {0, 7, "New value of parameter 7-"},
        {sim::kHandshakeBusyForever, 0, "Timeout during data transmission of parameterbase to device"},
    };
    for (const Case& c : cases) {
        auto panel = OpenPanel<Marlo_Control>();
        ASSERT_TRUE(panel->Opened);
        // The handshake is set after the opening, so only the shut-down's restore sees the
        // immediate result 7 or the handshake that never stops being busy.
        Table().handshake.busy_polls = c.busyPolls;
        Table().handshake.result = c.result;
        Drive().ClearCapture();
        MarkBoxes();
        panel.reset();
        // A successful shut-down ends with two writes of 15 (see the list above). Here the last
        // write is something else, so nothing is committed.
        EXPECT_NE(Numbers(Writes()).back(), 15) << c.text;
        ASSERT_EQ(NewBoxes().size(), 1u) << c.text;
        EXPECT_EQ(NewBoxes()[0].kind, "error");
        EXPECT_TRUE(BoxSays(NewBoxes(), c.text)) << NewBoxes()[0].text;
        EXPECT_FALSE(TheParaWriteLock().IsHeld());
    }
}

TEST_F(DeviceControlTest, AFailedTakeOverPutsBackWhatItForced) {
    // Every write of 260 is refused, so the take-over fails after forcing the entries that come
    // before 260.
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusInvalidValue).For("20260").Times(sim::kForever));
    Drive().ClearCapture();
    auto panel = OpenPanel<Marlo_Control>();
    EXPECT_FALSE(panel->Opened);
    // The refused write of 260 is not taken, so it is not in the capture.
    EXPECT_EQ(Numbers(Writes()), (std::vector<int>{84, 150, 152, 280, 281, 80, 281, 280, 152, 150, 80, 84}));
    // Index 6 writes 281 back to its old value 7, undoing the forced 3.
    EXPECT_EQ(Writes()[6], "20281=7");
    EXPECT_EQ(Writes().back(), "20084=0");
    Drive().ClearCapture();
    panel.reset();
    // A panel that never opened has nothing to restore when it is destroyed, and it holds no lock.
    EXPECT_TRUE(Writes().empty());
    EXPECT_FALSE(TheParaWriteLock().IsHeld());
}

TEST_F(DeviceControlTest, ShutDownWithoutTheDriveEndsOnANegativeAnswer) {
    auto panel = OpenPanel<Marlo_Control>();
    ASSERT_TRUE(panel->Opened);
    // From here on the drive never answers any telegram.
    Drive().AddFault(sim::DriveFault::Silence().Times(sim::kForever));
    Drive().ClearCapture();
    MarkBoxes();
    // The boxes are answered in order: first the bus error of the state read, then the second box
    // with 2.
    gwtest::AnswerBox(GwRESULT_OK);  // the bus error of the state read
    gwtest::AnswerBox(2);
    panel.reset();
    // No write reaches the drive, yet the lock is still given back.
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(BoxSays(NewBoxes(), "No connection to the drive"));
    EXPECT_FALSE(TheParaWriteLock().IsHeld());
}

TEST_F(DeviceControlTest, RefusalsOpenNothing) {
    // Token 5 stands for another window holding the lock, so the panel must refuse to open.
    TheParaWriteLock().Acquire(5);
    MarkBoxes();
    auto locked = OpenPanel<Marlo_Control>();
    EXPECT_FALSE(locked->Opened);
    EXPECT_TRUE(BoxSays(NewBoxes(), "The parameters are locked by another window"));
    locked.reset();
    // Release with token 5 succeeds, which shows the refused panel neither took the lock nor freed
    // it.
    EXPECT_TRUE(TheParaWriteLock().Release(5));

    // A running drive is refused with the offer to stop it; No writes
    // nothing.
    SetState(3);
    Drive().ClearCapture();
    MarkBoxes();
    gwtest::AnswerBox(GwRESULT_NO);
    auto running = OpenPanel<Marlo_Control>();
    EXPECT_FALSE(running->Opened);
    EXPECT_TRUE(Writes().empty());
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].kind, "question");
}

TEST_F(DeviceControlTest, EachPanelOwnsTheLockWithItsOwnToken) {
    std::vector<int32_t> draws{0, 77, 91};
    size_t next = 0;
    // The token source returns the draws in turn. next is captured by reference, so each call
    // advances it.
    platform::SetTokenSource([&] { return draws[next++]; });
    auto first = OpenPanel<Marlo_Control>();
    // The first panel owns the lock with 77, not with the first draw 0; the second panel gets 91.
    EXPECT_EQ(first->OwnerToken, 77);
    // While a panel holds the lock, an acquire with another token fails.
    EXPECT_FALSE(TheParaWriteLock().Acquire(78));
    first.reset();
    auto second = OpenPanel<Marlo_Control>();
    EXPECT_EQ(second->OwnerToken, 91);
    EXPECT_FALSE(TheParaWriteLock().Acquire(78));
    second.reset();
    EXPECT_FALSE(TheParaWriteLock().IsHeld());
}

TEST_F(DeviceControlTest, MarloKeysFollowTheDeviceState) {
    auto panel = OpenPanel<Marlo_Control>();
    ASSERT_TRUE(panel->Opened);
    struct Case {
        uint32_t state;
        double refMin;
        // The flags are in the order Start, Stop, Reverse, Halt, ErrorReset, matching the checks
        // below.
        ControlKeys keys;
    } cases[] = {
        {2, -1, {true, false, false, false, false}},
        {3, -1, {false, true, false, false, false}},
        {4, -1, {false, true, true, true, false}},
        {4, 0.0, {false, true, false, true, false}},
        {9, -1, {false, false, false, false, true}},
        {12, -1, {false, true, false, false, false}},
        {14, -1, {false, false, false, false, false}},
        {15, -1, {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SetState(c.state);
        // RefMin decides Reverse: in state 4 a negative lower limit (-1) enables it, and 0
        // disables it while Halt stays on.
        panel->RefMin = c.refMin;
        // UpdateDeviceState returns the state read from the drive; for example 9 enables only
        // error reset, and 14 and 15 enable no key.
        EXPECT_EQ(Keys(*panel).UpdateDeviceState(), c.state);
        EXPECT_EQ(panel->IsStartEnabled(), c.keys.Start) << c.state;
        EXPECT_EQ(panel->IsStopEnabled(), c.keys.Stop) << c.state;
        EXPECT_EQ(panel->IsReverseEnabled(), c.keys.Reverse) << c.state << " " << c.refMin;
        EXPECT_EQ(Keys(*panel).IsHaltEnabled(), c.keys.Halt) << c.state;
        EXPECT_EQ(panel->IsErrorResetEnabled(), c.keys.ErrorReset) << c.state;
    }
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusInvalidValue).For("20403"));
    MarkBoxes();
    // A refused read of 403 gives 13, the Marlo value for no online device, and one message box.
    EXPECT_EQ(Keys(*panel).UpdateDeviceState(), 13);
    EXPECT_EQ(NewBoxes().size(), 1u);
    // Leaves the drive in the ready state it was opened in before the panel closes at the end of
    // the test.
    SetState(2);
}

TEST_F(DeviceControlTest, MarloOperationsOnTheControlWordAndTheReference) {
    auto panel = OpenPanel<Marlo_Control>();
    ASSERT_TRUE(panel->Opened);
    // The reference 284 holds 12.5 for Halt and Reverse to act on.
    SetFloat(284, 12.5f);
    struct Case {
        const char* name;
        // A pointer to a PanelKeys member function lets one loop drive all four operations.
        bool (PanelKeys::*operation)();
        std::vector<std::string> heard;
    } cases[] = {
        {"Start", &PanelKeys::Start, {"R 20551", "W 20551=15"}},
        {"Stop", &PanelKeys::Stop, {"R 20551", "W 20551=0"}},
        {"Halt", &PanelKeys::Halt, {"R 20551", "W 20551=15", "W 20284=0"}},
        {"ErrorReset", &PanelKeys::ErrorReset, {"R 20551", "W 20551=10", "W 20551=90", "R 20551", "W 20551=0"}},
    };
    for (const Case& c : cases) {
        // The control word is reset to 0x10 before each operation so that every case starts from
        // the same value. Values in telegrams are hexadecimal.
        Table().Find(551)->value = 0x10;
        Drive().ClearCapture();
        // A fresh PanelKeys is made for each case over the same open panel.
        PanelKeys keys(*panel);
        EXPECT_TRUE((keys.*c.operation)()) << c.name;
        EXPECT_EQ(Heard(), c.heard) << c.name;
    }
    SetFloat(284, 12.5f);
    Drive().ClearCapture();
    EXPECT_TRUE(Keys(*panel).Reverse());
    // Reverse reads the reference and writes its negation: C1480000 is the IEEE-754 pattern of
    // -12.5f (41480000 with the sign bit set).
    EXPECT_EQ(Heard(), (std::vector<std::string>{"R 20284", "W 20284=C1480000"}));
    SetFloat(400, 33.0f);
    // The actual value comes from parameter 400 and is shown in Hz.
    EXPECT_EQ(Keys(*panel).GetActVal(), 33.0);
    EXPECT_EQ(Keys(*panel).GetActValUnit(), "Hz");
}

class RuvexControlTest : public DeviceControlTest {
public:
    // The fixture builds its drive with this type number, so every test here opens a Ruvex drive.
    RuvexControlTest() { typeNumber_ = 4100; }
    // Firmware 92 and 981 are set before the panel opens, since the test checks the variant right
    // after opening.
    std::unique_ptr<Ruvex_Control> Make(float firmware, float flag981) {
        SetFloat(92, firmware);
        SetFloat(981, flag981);
        return OpenPanel<Ruvex_Control>();
    }
};

TEST_F(RuvexControlTest, TheFirmwareLineDecidesTheScalingOfTheReference) {
    auto panel = Make(600.0f, 1.0f);
    ASSERT_TRUE(panel->Opened);
    EXPECT_EQ(RuvexControlVariantForTesting(), 1);
    // Parameter 300 at 0 selects the control type whose reference is scaled.
    Table().Find(300)->value = 0;
    Drive().ClearCapture();
    EXPECT_TRUE(Keys(*panel).SetRefVal(10.0));
    // With variant 1 a reference of 10 is written as 600 (10 x 60); 44160000 is the IEEE-754
    // pattern of 600.0f.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"20284=44160000"}));  // 600.0
    // GetRefVal gives back the unscaled 10.
    EXPECT_EQ(Keys(*panel).GetRefVal(), 10.0);
    panel.reset();
    // A drive of another line does not inherit the scaling.
    auto next = Make(500.0f, 1.0f);
    ASSERT_TRUE(next->Opened);
    // The variant is chosen again at each opening; firmware 500 gives variant 0 and the reference
    // goes out unscaled.
    EXPECT_EQ(RuvexControlVariantForTesting(), 0);
    Table().Find(300)->value = 0;
    Drive().ClearCapture();
    EXPECT_TRUE(Keys(*next).SetRefVal(10.0));
    EXPECT_EQ(Writes(), (std::vector<std::string>{"20284=41200000"}));  // 10.0
}

TEST_F(RuvexControlTest, AtTheBasicLevelTheTypesStartAtOne) {
    auto panel = Make(500.0f, 0.0f);
    ASSERT_TRUE(panel->Opened);
    // With 981 at 0 at the basic level the panel offers three control types.
    EXPECT_EQ(panel->GetCtrlTypeCount(), 3);
    Drive().ClearCapture();
    Keys(*panel).SetCtrlType(0);
    // Control type 0 is written as 300=1, so the basic level's type indices are offset by one.
    EXPECT_EQ(Writes().front(), "20300=1");
}

TEST_F(RuvexControlTest, AboveTheBasicLevelTypeZeroAndTheSavedSpeedLimits) {
    SetUserLevel(5);
    Drive().ClearCapture();
    auto panel = Make(600.0f, 0.0f);
    ASSERT_TRUE(panel->Opened);
    const std::vector<int> numbers = Numbers(Writes());
    auto at = std::find(numbers.begin(), numbers.end(), 365);
    ASSERT_NE(at, numbers.end());
    // At level 5 the write right after 365 is of parameter 1.
    EXPECT_EQ(*(at + 1), 1);
    EXPECT_EQ(panel->GetCtrlTypeCount(), 4);
    SetFloat(844, 3000.0f);
    SetFloat(856, 120.0f);
    EXPECT_TRUE(Keys(*panel).SetCtrlType(0));
    // With 844 at 3000 and 856 at 120, control type 0 gives limits of ±360000 (6000 x 60).
    EXPECT_NEAR(panel->RefMax, 6000.0 * 60.0, 1e-6);
    EXPECT_NEAR(panel->RefMin, -6000.0 * 60.0, 1e-6);
    panel.reset();
    SetFloat(92, 200.0f);
    auto second = OpenPanel<Ruvex_Control>();
    ASSERT_TRUE(second->Opened);
    // Firmware 200 at reopening gives variant 2.
    EXPECT_EQ(RuvexControlVariantForTesting(), 2);
    SetFloat(960, 0.0f);
    // With 960 at 0, control type 2 is refused on this variant.
    EXPECT_FALSE(Keys(*second).SetCtrlType(2));
}

TEST_F(RuvexControlTest, AMarloPanelLeavesARuvexDriveAlone) {
    Drive().ClearCapture();
    MarkBoxes();
    auto panel = OpenPanel<Marlo_Control>();
    // The Marlo panel refuses a Ruvex drive without writing anything and without any box.
    EXPECT_FALSE(panel->Opened);
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(NewBoxes().empty());
}

TEST_F(RuvexControlTest, StatesKeysAndActualValues) {
    auto panel = Make(500.0f, 0.0f);
    ASSERT_TRUE(panel->Opened);
    struct Case {
        uint32_t state;
        bool stop, ctrlType;
    } cases[] = {{3, true, false},
                 {4, true, false},
                 {6, true, false},
                 {11, true, false},
                 {12, true, true},
                 {13, true, true},
                 {2, false, true}};
    for (const Case& c : cases) {
        SetState(c.state);
        Keys(*panel).UpdateDeviceState();
        EXPECT_EQ(panel->IsStopEnabled(), c.stop) << c.state;
        EXPECT_EQ(Keys(*panel).IsCtrlTypeEnabled(), c.ctrlType) << c.state;
    }
    // Halt only with a control type other than 0 (300 holds 2: type 1 at
    // the basic level).
    SetState(4);
    Keys(*panel).UpdateDeviceState();
    EXPECT_TRUE(Keys(*panel).IsHaltEnabled());
    // 300 at 1 is control type 0 at the basic level, which turns Halt off.
    Table().Find(300)->value = 1;
    EXPECT_FALSE(Keys(*panel).IsHaltEnabled());
    // Leaving the error state resets the error bit and stops the drive.
    SetState(9);
    Keys(*panel).UpdateDeviceState();
    SetState(1);
    // Entering state 9 first and then leaving it with the control word at 0x95 triggers the exit
    // path.
    Table().Find(551)->value = 0x95;
    Drive().ClearCapture();
    EXPECT_EQ(Keys(*panel).UpdateDeviceState(), 1);
    // Starting from 0x95 the panel writes 0x15 (0x95 without bit 0x80), then 0x95 again, then 0.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"20551=15", "20551=95", "20551=0"}));
    // Type 0 shows 844 x 77 / 60 from the stored 300 and 844.
    SetFloat(844, 3000.0f);
    SetFloat(77, 2.0f);
    ParaBase* base = GetMain()->ActiveParaBase();
    // The actual value uses the stored 844, so it is written to the parameter base as well as to
    // the drive.
    base->WriteValueDouble(844, 3000.0);
    // The lock is released with the panel's token because 300 is protected, and the write of 300
    // below would otherwise be refused. With 844 at 3000 and 77 at 2 the shown value is 3000 x 2 /
    // 60 = 100.
    TheParaWriteLock().Release(panel->OwnerToken);
    ASSERT_EQ(base->WriteValueU8(300, 0), kParaOk);
    EXPECT_DOUBLE_EQ(Keys(*panel).GetActVal(), 100.0);
    EXPECT_EQ(Keys(*panel).GetActValUnit(), "Hz");
}

class PescoControlTest : public DeviceControlTest {
public:
    PescoControlTest() { typeNumber_ = 5100; }
};

TEST_F(PescoControlTest, ControlTypesGiveTheirUnitsAndLimits) {
    auto panel = OpenPanel<Pesco_Control>();
    ASSERT_TRUE(panel->Opened);
    // The comma operator chains the five calls that fill the parameters the control types read.
    SetFloat(803, 200.0f), SetFloat(852, 50.0f), SetFloat(813, 3000.0f), SetFloat(157, 10.0f), SetFloat(400, 42.0f);
    EXPECT_TRUE(Keys(*panel).SetCtrlType(1));
    EXPECT_EQ(Keys(*panel).GetActValUnit(), "Nm");
    // Each control type changes both the unit and the limits.
    EXPECT_DOUBLE_EQ(panel->RefMax, 100.0);
    EXPECT_TRUE(Keys(*panel).SetCtrlType(2));
    EXPECT_EQ(Keys(*panel).GetActValUnit(), "1/min");
    EXPECT_DOUBLE_EQ(panel->RefMin, -300.0);
    EXPECT_TRUE(Keys(*panel).SetCtrlType(3));
    EXPECT_EQ(Keys(*panel).GetActValUnit(), "inc");
    // Control type 3 has a fixed limit of 65535.9 and takes its start reference from 400 (42).
    EXPECT_EQ(panel->RefMax, 65535.9);
    EXPECT_EQ(panel->StartRef, 42.0);
    // There is no control type 4, so the call fails.
    EXPECT_FALSE(Keys(*panel).SetCtrlType(4));
}

TEST_F(PescoControlTest, OperationsOnTheControlWord) {
    auto panel = OpenPanel<Pesco_Control>();
    ASSERT_TRUE(panel->Opened);
    struct Case {
        const char* name;
        bool (PanelKeys::*operation)();
        std::vector<std::string> writes;
    } cases[] = {
        {"Start", &PanelKeys::Start, {"20551=11"}},
        {"Stop", &PanelKeys::Stop, {"20551=10"}},
        {"Halt", &PanelKeys::Halt, {"20284=0"}},
        {"ErrorReset", &PanelKeys::ErrorReset, {"20074=3F800000"}},
    };
    for (const Case& c : cases) {
        // Stop starts from 0x11 and writes 0x10; Start starts from 0x10 and writes 0x11.
        Table().Find(551)->value = c.writes[0] == "20551=10" ? 0x11 : 0x10;
        Drive().ClearCapture();
        PanelKeys keys(*panel);
        EXPECT_TRUE((keys.*c.operation)()) << c.name;
        // Halt writes only the reference 0. Error reset writes 3F800000, the IEEE-754 pattern of
        // 1.0f, to 74 and leaves the control word alone.
        EXPECT_EQ(Writes(), c.writes) << c.name;
    }
}

TEST_F(DeviceControlTest, MarloStatesWithoutAKnownDevice) {
    auto panel = OpenPanel<Marlo_Control>();
    ASSERT_TRUE(panel->Opened);
    // The Marlo panel's values for no device and for an unknown kind.
    ExpectStatesWithoutAKnownDevice(*this, *panel, 13, 14);
}

TEST_F(RuvexControlTest, RuvexStatesWithoutAKnownDevice) {
    auto panel = Make(500.0f, 0.0f);
    ASSERT_TRUE(panel->Opened);
    // The Ruvex panel's values, each one lower than the Marlo panel's.
    ExpectStatesWithoutAKnownDevice(*this, *panel, 12, 13);
}

TEST_F(PescoControlTest, PescoStatesWithoutAKnownDevice) {
    auto panel = OpenPanel<Pesco_Control>();
    ASSERT_TRUE(panel->Opened);
    // The Pesco panel's values.
    ExpectStatesWithoutAKnownDevice(*this, *panel, 10, 11);
}

// The unit by the stored control type, the firmware line and the name of 981.
TEST_F(RuvexControlTest, TheActualValueUnitFollowsTheStoredControlType) {
    struct Case {
        float firmware;
        uint32_t type;
        const char* unit;
    } cases[] = {
        {500.0f, 0, "Hz"},
        {500.0f, 1, "Nm"},
        {500.0f, 2, "1/min"},
        {200.0f, 2, "m/s"},
        {500.0f, 3, "r"},
    };
    for (const Case& c : cases) {
        // Each case opens a new panel with its own firmware, so the firmware line is read again
        // each time.
        auto panel = Make(c.firmware, 0.0f);
        ASSERT_TRUE(panel->Opened) << c.unit;
        // The new type is put in the drive and then read into the parameter base, because the unit
        // comes from the stored 300.
        Table().Find(300)->value = c.type;
        uint8_t stored = 0;
        ASSERT_EQ(GetMain()->ActiveParaBase()->ReadValueU8(300, &stored), kParaOk);
        // Firmware 200 shows type 2 in m/s, while firmware 500 shows it in 1/min.
        EXPECT_EQ(Keys(*panel).GetActValUnit(), c.unit) << c.firmware << " " << c.type;
    }
}

// 981 named "UNTAC" gives its own display text as the unit of type 2.
class RuvexUnitParameterTest : public RuvexControlTest {
public:
    // A type number of its own, so this table with 981 is kept apart from the plain Ruvex table.
    RuvexUnitParameterTest() { typeNumber_ = 4101; }
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = MarloTable(typeNumber_);
        sim::DriveParameter* unit = table.PutFullRange(981, "UNTAC", "USIGN8", 1);
        unit->flags |= sim::kFlagValueTexts;
        // Value 1 of 981 has the display text "mm/s", and that text becomes the unit.
        unit->value_texts = {{0, "1/min"}, {1, "mm/s"}};
        table.Find(300)->value = 2;
        return table;
    }
};

TEST_F(RuvexUnitParameterTest, TypeTwoShowsTheUnitOf981) {
    SetFloat(92, 500.0f);
    auto panel = OpenPanel<Ruvex_Control>();
    ASSERT_TRUE(panel->Opened);
    Table().Find(300)->value = 2;
    uint8_t stored = 0;
    ASSERT_EQ(GetMain()->ActiveParaBase()->ReadValueU8(300, &stored), kParaOk);
    uint8_t unit = 0;
    // 981 is read into the parameter base so the panel finds its value there.
    ASSERT_EQ(GetMain()->ActiveParaBase()->ReadValueU8(981, &unit), kParaOk);
    EXPECT_EQ(Keys(*panel).GetActValUnit(), "mm/s");
}

TEST_F(PescoControlTest, TheActualValueFollowsTheDrivesControlType) {
    auto panel = OpenPanel<Pesco_Control>();
    ASSERT_TRUE(panel->Opened);
    // Distinct values in 14 and 77 show which one the actual value was read from.
    SetFloat(14, 11.0f);
    SetFloat(77, 22.0f);
    struct Case {
        uint32_t type;
        const char* read;  // the parameter read after 300, if any
        double actual;
    } cases[] = {
        {0, "R 20077", 22.0},
        {1, "R 20014", 11.0},
        {2, "R 20077", 22.0},
        {3, nullptr, 0.0},
    };
    for (const Case& c : cases) {
        // The type is set only in the drive; every call reads 300 first, as the expected telegrams
        // show.
        Table().Find(300)->value = c.type;
        Drive().ClearCapture();
        EXPECT_EQ(Keys(*panel).GetActVal(), c.actual) << c.type;
        // Types 0 and 2 read 77, type 1 reads 14, and type 3 reads nothing more and gives 0.
        std::vector<std::string> expected{"R 20300"};
        if (c.read != nullptr) expected.push_back(c.read);
        EXPECT_EQ(Heard(), expected) << c.type;
    }
}

// The condition parameters 222 and 180 present on a Pesco or Ruvex drive.
class ConditionDriveTest : public DeviceControlTest {
public:
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = MarloTable(typeNumber_);
        // Both condition parameters start at 0 in the plain table for the fixture's type number.
        for (int n : {222, 180}) table.PutFullRange(n, "C", "USIGN8", 0);
        return table;
    }
    // The condition-bound entries the take-over wrote with the condition
    // parameter at `value`; each entry is protected either way.
    template <typename Panel>
    std::vector<int> ForcedWith(int number, uint32_t value) {
        // Only the given condition parameter changes before this opening; a panel from an earlier
        // call must already be closed.
        Table().Find(number)->value = value;
        Drive().ClearCapture();
        auto panel = OpenPanel<Panel>();
        EXPECT_TRUE(panel->Opened) << number;
        // The condition parameter is protected whether or not its entry is forced.
        EXPECT_TRUE(TheParaWriteLock().IsProtected(number)) << number;
        std::vector<int> forced;
        for (int n : Numbers(Writes())) {
            // Only writes of the condition parameter itself are counted.
            if (n == number) forced.push_back(n);
        }
        return forced;
    }
};

class PescoConditionTest : public ConditionDriveTest {
public:
    // The type number puts these tests on a Pesco drive.
    PescoConditionTest() { typeNumber_ = 5103; }
};

class RuvexConditionTest : public ConditionDriveTest {
public:
    // The type number puts these tests on a Ruvex drive.
    RuvexConditionTest() { typeNumber_ = 4103; }
};

TEST_F(PescoConditionTest, TheRangeOneToSevenMakesAnEntryActive) {
    // On a Pesco drive, 222 at 7 makes the entry active and 8 does not.
    EXPECT_EQ(ForcedWith<Pesco_Control>(222, 7), (std::vector<int>{222}));
    EXPECT_TRUE(ForcedWith<Pesco_Control>(222, 8).empty());
}

TEST_F(RuvexConditionTest, OnlyFortySixMakesTheEntryOf180Active) {
    // The Ruvex panel needs its firmware line set before the take-over.
    SetFloat(92, 500.0f);
    // The entry of 180 is active at 46 but not at 45.
    EXPECT_EQ(ForcedWith<Ruvex_Control>(180, 46), (std::vector<int>{180}));
    EXPECT_TRUE(ForcedWith<Ruvex_Control>(180, 45).empty());
}

}  // namespace
}  // namespace devicewintest
