// The cogging-torque teach and the anticogging switch of a Ruvex drive on the
// virtual clock: what the drive hears, the progress the timer shows, the
// boxes at the end, and the switch's wait for the drive.
#include "families/motor_setup/ruvex_cogging_teach.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main/window_call_dispatch.h"
#include "app/services/program_flags.h"
#include "app/services/window_handler.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "sim/drive_faults.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_func_desc.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_slider.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {
namespace ruvex_cogging_teach_test {

using sim::ReadStep;

// Puts a drive state into bit 12 and above of parameter 403, so State(3) is 3 << 12 = 0x3000. The
// tests script 403 with State(2) for a standing drive and State(3) for a running one.
constexpr uint32_t State(int state) { return static_cast<uint32_t>(state) << 12; }

// SetUp registers this table, so the window's "on timer" line finds ShowTeachingProgress by name.
// The null pair ends the table.
const GwFuncDesc kTeachCallbacks[] = {
    {"CB_4_200_ShowTeachingProgress", WithCallContext<CB_4_200_ShowTeachingProgress>},
    {nullptr, nullptr},
};

// The widget names here must match every W("...") lookup below. TeachButton carries the 500 ms
// timer whose ticks move TeachProgress.
constexpr char kControlWindow[] =
    "button TeachButton { on timer = CB_4_200_ShowTeachingProgress }\n label TeachText { visible = no }\n"
    " slider TeachProgress { }\n toggle AntiCoging { }\n toggle AntiCogingState { }\n button Interrupt { }";

class CoggingTeachTest : public DeviceWindowTest {
public:
    // Adds 918, 919 and 921 as FLOAT32 parameters with a range of 0 to 100. Writes to them are
    // heard as "W 20919=...", with the value in float bits, so 3F800000 is 1.0f and 40000000 is
    // 2.0f.
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = maintest::ActivationTable(4120, 34);
        for (int number : {918, 919, 921}) {
            sim::DriveParameter* p = table.PutFullRange(number, ("T" + std::to_string(number)).c_str(), "FLOAT32", 0);
            p->minimum = maintest::FloatBits(0.0f);
            p->maximum = maintest::FloatBits(100.0f);
        }
        table.Find(918)->value = maintest::FloatBits(2.0f);
        // The drive starts out standing. Tests that need another answer script the reads of 403.
        table.Find(403)->value = State(2);
        return table;
    }
    // The base SetUp runs first, and the callback table is registered after it.
    void SetUp() override {
        DeviceWindowTest::SetUp();
        GwRcMgr::use_func_desc(kTeachCallbacks);
    }
    // Clears captures and marks the boxes shown so far, so each later check sees only what the
    // tested callback caused and not the window's opening.
    void Open() {
        OpenWindow(kControlWindow, MakeContext(true));
        ClearCaptures();
        MarkBoxes();
    }
    // Keeps only the write telegrams, in the order heard. Reads are dropped.
    std::vector<std::string> Writes() {
        std::vector<std::string> writes;
        for (const std::string& t : Heard()) {
            if (t.rfind("W ", 0) == 0) writes.push_back(t);
        }
        return writes;
    }
    double Progress() { return dynamic_cast<GwSlider*>(W("TeachProgress"))->value(); }
    bool On(const char* name) { return dynamic_cast<GwToggle*>(W(name))->is_checked(); }
};

TEST_F(CoggingTeachTest, ATeachRunShowsItsProgressAndEndsOnTime) {
    // One standing read, then running. The single standing read gives exactly one start question
    // before the run begins.
    Drive().Table().ScriptReads(403, {ReadStep::ForReads(State(2), 1), ReadStep::Forever(State(3))});
    Open();
    gwtest::SetDefaultBoxAnswer(GwRESULT_YES, "question");
    EXPECT_EQ(WithCallContext<CB_4_200_TeachCogingTorque>(W("TeachButton"), nullptr, GwUD()), 1);
    // 921 is cleared before 919 := 1.0 starts the teach.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"W 20921=0", "W 20919=3F800000"}));
    EXPECT_TRUE(W("TeachText")->is_visible());
    EXPECT_EQ(W("TeachButton")->timer_interval(), 500u);
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].text, "Start the detection?");
    MarkBoxes();
    Drive().ClearCapture();
    // Each 500 ms tick adds 10 to the slider, so tick 9 shows 90. None of the nine ticks writes to
    // the drive.
    for (int tick = 1; tick <= 9; ++tick) {
        gwtest::Advance(500);
        EXPECT_NEAR(Progress(), tick * 10.0, 1e-9) << tick;
    }
    EXPECT_TRUE(Writes().empty());
    // The tenth tick, at 5 s, stops the run with 919 := 0, shows the finish box over the device
    // window, and resets the slider, the text and the timer.
    gwtest::Advance(500);
    EXPECT_EQ(Writes(), (std::vector<std::string>{"W 20919=0"}));
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].kind, "info");
    EXPECT_EQ(NewBoxes()[0].text, "The detection is finished!");
    EXPECT_EQ(NewBoxes()[0].parent, "MainWindow.DevWin");
    EXPECT_EQ(Progress(), 0.0);
    EXPECT_FALSE(W("TeachText")->is_visible());
    EXPECT_FALSE(W("TeachButton")->is_timer_running());
    // Puts the default box answer back to OK after the "question" override.
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
}

TEST_F(CoggingTeachTest, InterruptingOrClosingEndsTheRunWithoutParent) {
    // 919 = 1.0 lets the drive read as teaching, so the interrupt has a run to stop. Its box goes
    // to MainWindow rather than the device window.
    Drive().Table().Find(919)->value = maintest::FloatBits(1.0f);
    Open();
    EXPECT_EQ(WithCallContext<CB_4_200_InterruptTeachFunction>(W("Interrupt"), nullptr, GwUD()), 1);
    EXPECT_EQ(Writes(), (std::vector<std::string>{"W 20919=0"}));
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].text, "The detection was interrupted!");
    EXPECT_EQ(NewBoxes()[0].parent, "MainWindow");
    // A drive that ended the run itself hears no write and shows no box.
    Drive().ClearCapture();
    MarkBoxes();
    EXPECT_EQ(WithCallContext<CB_4_200_InterruptTeachFunction>(W("Interrupt"), nullptr, GwUD()), 1);
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(NewBoxes().empty());
}

TEST_F(CoggingTeachTest, ARefusedTickEndsTheRunAsInterrupted) {
    // The drive reads as running throughout. The run is cut short by the busy guard, not by the
    // drive state.
    Drive().Table().ScriptReads(403, {ReadStep::Forever(State(3))});
    Drive().Table().Find(919)->value = maintest::FloatBits(1.0f);
    Open();
    // The timer is started by hand because no teach call is made here.
    W("TeachButton")->start_timer(kTeachTickMs);
    // A device action that no poll may read through keeps the tick away.
    {
        DeviceBusyGuard busy;
        EXPECT_EQ(WithCallContext<CB_4_200_ShowTeachingProgress>(W("TeachButton"), nullptr, GwUD()), 1);
    }
    EXPECT_EQ(Writes(), (std::vector<std::string>{"W 20919=0"}));
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].text, "The detection was interrupted!");
    EXPECT_EQ(NewBoxes()[0].parent, "MainWindow");
    EXPECT_FALSE(W("TeachButton")->is_timer_running());
    EXPECT_EQ(Progress(), 0.0);
}

// The GwRef lets the window be checked after the close. Once closed it may be gone or only hidden,
// and either one passes.
TEST_F(CoggingTeachTest, ClosingTheWindowEndsTheRunAndClosesIt) {
    Drive().Table().Find(919)->value = maintest::FloatBits(1.0f);
    Open();
    GwRef<> window(window_);
    // The window is registered with the handler so that the close has to remove it. IndexOf then
    // returns -1.
    TheWindowHandler().Add(window_, 1);
    EXPECT_EQ(WithCallContext<CB_4_200_CloseControlWindow>(W("TeachButton"), nullptr, GwUD()), 1);
    EXPECT_EQ(Writes(), (std::vector<std::string>{"W 20919=0"}));
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].kind, "info");
    EXPECT_EQ(NewBoxes()[0].text, "The detection was interrupted!");
    EXPECT_EQ(NewBoxes()[0].parent, "MainWindow");
    EXPECT_TRUE(window.get() == nullptr || !window->is_shown());
    EXPECT_EQ(TheWindowHandler().IndexOf(window_), -1);
}

TEST_F(CoggingTeachTest, AStandingDriveIsAskedAgain) {
    // Standing through two answers, running at the third look.
    Drive().Table().ScriptReads(403, {ReadStep::ForReads(State(2), 2), ReadStep::Forever(State(3))});
    Open();
    gwtest::SetDefaultBoxAnswer(GwRESULT_YES, "question");
    EXPECT_EQ(WithCallContext<CB_4_200_TeachCogingTorque>(W("TeachButton"), nullptr, GwUD()), 1);
    std::vector<std::string> boxes;
    for (const GwBoxRecord& box : NewBoxes()) boxes.push_back(box.text);
    // Each standing answer to 403 brings one more start question. Here two standing reads give two
    // questions before the same two writes start the run.
    EXPECT_EQ(boxes, (std::vector<std::string>(2, "Start the detection?")));
    EXPECT_EQ(Writes(), (std::vector<std::string>{"W 20921=0", "W 20919=3F800000"}));
    EXPECT_TRUE(W("TeachButton")->is_timer_running());
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
}

TEST_F(CoggingTeachTest, AFailedReadInTheCompensationsWaitEndsIt) {
    // 919 := 2 goes through, the read after it is refused.
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For("20919").After(1).Times(sim::kForever));
    Open();
    dynamic_cast<GwToggle*>(W("AntiCoging"))->set_checked(true);
    EXPECT_EQ(WithCallContext<CB_4_200_ActivateAnticoging>(W("AntiCoging"), nullptr, GwUD()), 1);
    EXPECT_EQ(Writes(), (std::vector<std::string>{"W 20919=40000000"}));
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].kind, "error");
    EXPECT_EQ(NewBoxes()[0].parent, "MainWindow.DevWin");
    // The failed wait clears both toggles, and 921 is never written, so it keeps its 0.
    EXPECT_FALSE(On("AntiCoging"));
    EXPECT_FALSE(On("AntiCogingState"));
    EXPECT_EQ(Drive().Table().Find(921)->value, 0u);
}

TEST_F(CoggingTeachTest, NoToTheStartQuestionStartsNothing) {
    Drive().Table().ScriptReads(403, {ReadStep::Forever(State(3))});
    Open();
    // Queued answers are used in order: yes to the question about a running drive, then no to the
    // next box.
    gwtest::AnswerBox(GwRESULT_YES);  // running: go on
    gwtest::AnswerBox(GwRESULT_NO);   // 151
    // Running at the first look, standing after it. With the no answer, nothing is written and no
    // timer starts.
    Drive().Table().ScriptReads(403, {ReadStep::ForReads(State(3), 1), ReadStep::Forever(State(2))});
    EXPECT_EQ(WithCallContext<CB_4_200_TeachCogingTorque>(W("TeachButton"), nullptr, GwUD()), 1);
    EXPECT_TRUE(Writes().empty());
    EXPECT_FALSE(W("TeachButton")->is_timer_running());
}

TEST_F(CoggingTeachTest, TheCompensationWaitsForTheDrive) {
    // Each case scripts the reads of 919 that follow the write 919 := 2. It then gives the writes,
    // the two toggle states and the box texts expected from switching compensation on.
    struct Case {
        const char* name;
        std::vector<ReadStep> command;  // reads of 919 after 919 := 2
        bool fail;                      // the reads of 919 are refused
        std::vector<std::string> writes;
        bool stateOn;
        bool switchOn;
        std::vector<std::string> boxes;
    } cases[] = {
        {"ready after 3 s",
         {ReadStep::ForReads(0x40000000, 2), ReadStep::Forever(0)},
         false,
         {"W 20919=40000000", "W 20921=3F800000"},
         true,
         true,
         {}},
        {"never ready",
         {ReadStep::Forever(0x40000000)},
         false,
         {"W 20919=40000000"},
         false,
         false,
         {"Time-out of the encoder offset detection!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In "ready after 3 s", 919 still reads 2.0 twice and then 0, and only then is 921 := 1.0
        // written. In "never ready", 919 keeps 2.0, the wait times out, and 921 is not written.
        Drive().Table().ScriptCommand(919, 0x40000000, c.command);
        Open();
        dynamic_cast<GwToggle*>(W("AntiCoging"))->set_checked(true);
        EXPECT_EQ(WithCallContext<CB_4_200_ActivateAnticoging>(W("AntiCoging"), nullptr, GwUD()), 1);
        EXPECT_EQ(Writes(), c.writes);
        EXPECT_EQ(On("AntiCogingState"), c.stateOn);
        EXPECT_EQ(On("AntiCoging"), c.switchOn);
        std::vector<std::string> boxes;
        for (const GwBoxRecord& box : NewBoxes()) boxes.push_back(box.text);
        EXPECT_EQ(boxes, c.boxes);
        // The window is destroyed so the next Open builds a fresh one with unchecked toggles.
        window_->destroy();
    }
    // Off: 921 := 0.
    Open();
    // In the fresh window AntiCoging is unchecked, so the switch turns compensation off with the
    // single write 921 := 0.
    EXPECT_EQ(WithCallContext<CB_4_200_ActivateAnticoging>(W("AntiCoging"), nullptr, GwUD()), 1);
    EXPECT_EQ(Writes(), (std::vector<std::string>{"W 20921=0"}));
    // Shown on when the drive compensates.
    Drive().Table().Find(921)->value = maintest::FloatBits(1.0f);
    // ShowAnticoging sets the switch from 921 alone, so 921 = 1.0 checks it without any write.
    EXPECT_EQ(WithCallContext<CB_4_200_ShowAnticoging>(W("AntiCoging"), nullptr, GwUD()), 1);
    EXPECT_TRUE(On("AntiCoging"));
}

}  // namespace ruvex_cogging_teach_test
}  // namespace
}  // namespace devicewintest
