// The controller test signal of a Ruvex drive against a virtual drive on the
// virtual clock: the readiness check by the state the drive reports, and the
// current amplitude proposed from the motor current.
#include "families/motor_setup/ruvex_test_signal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "families/motor_setup/ruvex_test_signal_testing.h"
#include "platform/system/clock.h"
#include "sim/drive_faults.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {
namespace ruvex_test_signal_test {

using sim::ReadStep;

// Places a state number at bit 12 of the value the virtual drive keeps in parameter 403, so
// State(5) is 5 << 12 = 0x5000; the tests script state reads with these values.
constexpr uint32_t State(int state) { return static_cast<uint32_t>(state) << 12; }

// Each test builds its own drive table through MakeTable, opens the page with Open and then reads
// what the drive heard since that opening through Timed.
class TestSignalTest : public DeviceWindowTest {
public:
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = DeviceWindowTable();
        table.version = 2252;
        for (int number : {15, 120}) {
            // Parameter 15 is named CMD15, the name the refused-write error box repeats; both
            // parameters are floats limited to 0 to 100.
            sim::DriveParameter* p = table.PutFullRange(number, number == 15 ? "CMD15" : "TSTCMD", "FLOAT32", 0);
            p->minimum = maintest::FloatBits(0.0f);
            p->maximum = maintest::FloatBits(100.0f);
        }
        // The motor current of 3.0 is what the amplitude proposals start from: the proposal tests
        // expect 2.4, four fifths of it.
        sim::DriveParameter* current = table.PutFullRange(kMotorCurrentParameter, "IMOT", "FLOAT32", 0);
        current->minimum = maintest::FloatBits(0.0f);
        current->maximum = maintest::FloatBits(1000.0f);
        current->value = maintest::FloatBits(3.0f);
        // State 2 is the state the readiness cases treat as ready at once: one read, no box, no
        // command.
        table.Find(403)->value = State(2);
        return table;
    }
    void Open(const std::string& body, bool online = true) {
        // Captures and box marks are cleared only after the window is open, so telegrams and boxes
        // from the opening are never counted; start_ is taken last for the same reason.
        OpenWindow(body, MakeContext(online));
        ClearCaptures();
        MarkBoxes();
        start_ = platform::TheClock().NowUs();
    }
    // The state reads and drive commands heard, with their time in ms from
    // the opening.
    std::vector<std::pair<std::string, uint64_t>> Timed() {
        std::vector<std::pair<std::string, uint64_t>> out;
        for (const sim::HeardTelegram& t : Drive().Capture().Telegrams()) {
            // Only state reads (20403) and writes of command parameter 15 (20015) are kept; every
            // other telegram is skipped.
            if (t.text.find("20403") == std::string::npos && t.text.find("20015") == std::string::npos) continue;
            // Microseconds are truncated to whole milliseconds: a telegram 2 500 900 µs after the
            // opening reports 2500.
            out.push_back({t.text, (t.time_us - start_) / 1000});
        }
        return out;
    }
    uint64_t start_ = 0;
};

// A Test button to run callbacks from and the edit field the amplitude proposal writes into.
constexpr char kPage[] = "button Test { }\n edit CurrentAmplitude { }";

// The readiness check as a callback of `widget` runs it, on its call context.
bool PrepareAsTheTestButton(GwCore* widget) {
    // The call context is built from the widget, as the dispatcher would for a callback of that
    // button.
    WindowCallContext call(widget);
    return PrepareDriveForTest(call, widget);
}

// Each case scripts the state reads and the answer to every question, then checks readiness, the
// number of state reads, the stop commands and the question texts.
TEST_F(TestSignalTest, ReadinessFollowsTheStateTheDriveReports) {
    const std::string notReady = "The drive is not ready. Try again?";
    const std::string running = "The drive is running. Continue?";
    struct Case {
        const char* name;
        std::vector<ReadStep> states;
        int answer;  // every question
        bool ready;
        int stateReads;
        std::vector<std::string> boxes;
        std::vector<std::string> commands;  // writes of 15
    } cases[] = {
        {"2", {ReadStep::Forever(State(2))}, GwRESULT_YES, true, 1, {}, {}},
        {"0 on 9 reads",
         {ReadStep::ForReads(State(0), 9), ReadStep::Forever(State(2))},
         GwRESULT_YES,
         true,
         10,
         std::vector<std::string>(9, notReady),
         {}},
        {"0 on 10 reads",
         {ReadStep::ForReads(State(0), 10), ReadStep::Forever(State(2))},
         GwRESULT_YES,
         false,
         11,
         std::vector<std::string>(10, notReady),
         {}},
        {"0 answered no", {ReadStep::Forever(State(0))}, GwRESULT_NO, false, 1, {notReady}, {}},
        {"1 then 2",
         {ReadStep::ForReads(State(1), 1), ReadStep::Forever(State(2))},
         GwRESULT_YES,
         true,
         2,
         {notReady},
         {}},
        {"10 then 2",
         {ReadStep::ForReads(State(10), 1), ReadStep::Forever(State(2))},
         GwRESULT_YES,
         true,
         2,
         {notReady},
         {}},
        {"5 then 2",
         {ReadStep::ForReads(State(5), 1), ReadStep::Forever(State(2))},
         GwRESULT_YES,
         true,
         2,
         {},
         {"W 20015=3F800000"}},
        {"7 then 2",
         {ReadStep::ForReads(State(7), 1), ReadStep::Forever(State(2))},
         GwRESULT_YES,
         true,
         2,
         {},
         {"W 20015=3F800000"}},
        {"8", {ReadStep::Forever(State(8))}, GwRESULT_YES, false, 1, {}, {}},
        {"9", {ReadStep::Forever(State(9))}, GwRESULT_YES, false, 1, {}, {}},
        // Running: yes looks again, as the user stops the drive; no ends.
        {"3 then 2",
         {ReadStep::ForReads(State(3), 1), ReadStep::Forever(State(2))},
         GwRESULT_YES,
         true,
         2,
         {running},
         {}},
        {"4", {ReadStep::Forever(State(4))}, GwRESULT_NO, false, 1, {running}, {}},
        {"6 then 2",
         {ReadStep::ForReads(State(6), 2), ReadStep::Forever(State(2))},
         GwRESULT_YES,
         true,
         3,
         {running, running},
         {}},
        {"11 forever",
         {ReadStep::Forever(State(11))},
         GwRESULT_YES,
         false,
         11,
         std::vector<std::string>(11, running),
         {}},
        {"12", {ReadStep::Forever(State(12))}, GwRESULT_YES, false, 1, {}, {}},
    };
    // Each case opens a fresh window, and its scripted reads replace those of the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drive().Table().ScriptReads(403, c.states);
        Open(kPage);
        // The answer applies to every question box, so "0 on 9 reads" answers nine not-ready
        // questions with yes and is ready at the tenth read, while "0 on 10 reads" ends not ready
        // after eleven reads.
        gwtest::SetDefaultBoxAnswer(c.answer, "question");
        EXPECT_EQ(PrepareAsTheTestButton(W("Test")), c.ready);
        int reads = 0;
        std::vector<std::string> commands;
        for (const auto& [text, at] : Timed()) {
            if (text == "R 20403") ++reads;
            if (text.rfind("W 20015", 0) == 0) commands.push_back(text);
        }
        EXPECT_EQ(reads, c.stateReads);
        EXPECT_EQ(commands, c.commands);
        std::vector<std::string> texts;
        std::vector<GwBoxRecord> boxes = NewBoxes();
        // A drive still running at the last look is named once.
        if (std::string(c.name) == "11 forever") {
            ASSERT_FALSE(boxes.empty());
            EXPECT_EQ(boxes.back().kind, "error");
            EXPECT_EQ(boxes.back().text, "The drive is running. Stop it first!");
            boxes.pop_back();
        }
        for (const GwBoxRecord& box : boxes) {
            texts.push_back(box.text);
            EXPECT_EQ(box.kind, "question");
        }
        EXPECT_EQ(texts, c.boxes);
        window_->destroy();
    }
    // The default answer goes back to OK so later tests do not inherit the yes or no of the last
    // case.
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
}

// Three runs against the same fixture, each in its own window: a ready drive, a drive stopped by
// command, and a drive that stops late.
TEST_F(TestSignalTest, ReadinessWaitsLetTheDriveSettle) {
    // Ready: half a second after the read.
    Open(kPage);
    EXPECT_TRUE(PrepareAsTheTestButton(W("Test")));
    // Even a drive ready at the first read costs at least 500 ms of virtual time.
    EXPECT_GE((platform::TheClock().NowUs() - start_) / 1000, 500u);
    window_->destroy();

    // A stopped drive is read again 2500 ms after the stop command.
    Drive().Table().ScriptReads(403, {ReadStep::ForReads(State(5), 1), ReadStep::Forever(State(2))});
    Open(kPage);
    EXPECT_TRUE(PrepareAsTheTestButton(W("Test")));
    const auto timed = Timed();
    ASSERT_EQ(timed.size(), 3u);
    EXPECT_EQ(timed[1].first, "W 20015=3F800000");
    EXPECT_EQ(timed[2].first, "R 20403");
    EXPECT_GE(timed[2].second - timed[1].second, 2500u);
    // The re-read after a stop command falls between 2500 and 2600 ms after it, so the wait is
    // bounded on both sides.
    EXPECT_LT(timed[2].second - timed[1].second, 2600u);
    window_->destroy();

    // A drive that stops by itself 3 s after the command is still in state 7
    // at the first look: it is told again and found stopped at the next.
    Drive().Table().ScriptReads(403, {});
    Drive().Table().Find(403)->value = State(7);
    Drive().Table().stop.enabled = true;
    Drive().Table().stop.after_us = 3'000'000;
    Open(kPage);
    EXPECT_TRUE(PrepareAsTheTestButton(W("Test")));
    std::vector<std::string> heard;
    for (const auto& [text, at] : Timed()) heard.push_back(text);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"R 20403", "W 20015=3F800000", "R 20403", "W 20015=3F800000", "R 20403"}));
    // The table counts both stop commands it received.
    EXPECT_EQ(Drive().Table().stop.stops, 2);
    EXPECT_TRUE(NewBoxes().empty());
}

TEST_F(TestSignalTest, AStateThatCannotBeHadOrAStopThatIsRefusedIsNotReady) {
    // A refused read of the state makes the drive not ready without any box.
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusInvalidValue).For("20403"));
    Open(kPage);
    EXPECT_FALSE(PrepareAsTheTestButton(W("Test")));
    EXPECT_TRUE(NewBoxes().empty());
    window_->destroy();

    Drive().Table().ScriptReads(403, {ReadStep::Forever(State(5))});
    // With parameter 15 read-only the stop command is refused: the check ends after its single
    // state read and shows one transmission error box.
    Drive().Table().Find(15)->read_only = true;
    Open(kPage);
    EXPECT_FALSE(PrepareAsTheTestButton(W("Test")));
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].kind, "error");
    EXPECT_EQ(NewBoxes()[0].text,
              "RS232 transmission error in parameter 15-CMD15: \nInvalid writeaccess to parameter!");
    int reads = 0;
    for (const auto& [text, at] : Timed()) reads += text == "R 20403" ? 1 : 0;
    EXPECT_EQ(reads, 1);
}

TEST_F(TestSignalTest, TheAmplitudeIsProposedFromTheMotorCurrent) {
    Open("button Test { }\n edit CurrentAmplitude { }");
    // The two proposal callbacks format differently: this one writes "2.4", the other below writes
    // "2.400000".
    EXPECT_EQ(WithCallContext<CB_ShowCurrentAmplitude>(W("Test"), nullptr, GwUD()), 1);
    EXPECT_EQ(W("CurrentAmplitude")->text(), "2.4");
    window_->destroy();

    Open("container Cont {\n edit CurrentAmplitude { }\n }");
    EXPECT_EQ(WithCallContext<CB4_Show4CurrentAmplitude>(W("Cont"), nullptr, GwUD()), 1);
    EXPECT_EQ(W("CurrentAmplitude")->text(), "2.400000");
    // The second proposal keeps the motor current it read, 3.0, for later use.
    EXPECT_EQ(MotorCurrentForTesting(), 3.0);
}

TEST_F(TestSignalTest, AMotorCurrentThatCannotBeReadIsShown) {
    Open("container Cont {\n edit CurrentAmplitude { }\n }");
    // The fault is added after the window opened, so it hits only the callback's read of 20158:
    // the field is left empty and one error box appears.
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusInvalidValue).For("20158"));
    EXPECT_EQ(WithCallContext<CB4_Show4CurrentAmplitude>(W("Cont"), nullptr, GwUD()), 1);
    EXPECT_EQ(W("CurrentAmplitude")->text(), "");
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].kind, "error");
}

}  // namespace ruvex_test_signal_test
}  // namespace
}  // namespace devicewintest
