// The start and close callbacks of the identification window on the virtual
// drive: who may start, a run found active, the operating mode and the
// recorder around a run, the family's parameters, and the answers at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main/window_call_dispatch.h"
#include "app/notes/risk_note.h"
#include "app/services/window_handler.h"
#include "motor/ident/ident_callbacks.h"
#include "motor/ident/ident_parameters.h"
#include "motor/ident/tests/ident_fixture.h"
#include "platform/base/format.h"
#include "sim/drive_capture.h"
#include "sim/drive_faults.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace identtest {
namespace {
namespace ident_start_test {

// Answer codes queued with gwtest::AnswerBox, one per box in the order the boxes appear. kYes and
// kNo answer the questions and warnings, and kQuit answers the error boxes that offer it.
constexpr int kYes = 6;
constexpr int kNo = 7;
constexpr int kQuit = 2;

// The recorder's settings written back after a run, in this order.
std::vector<std::string> RecorderRestore() {
    // Each entry is a write telegram's text as the capture records it. Tests compare this list
    // with the tail of Writes(), so the order here is the order in which a run writes the settings
    // back. One test also removes index 1 (20064) by position, so reordering would break it.
    return {"W 20066=1",
            "W 20064=C",
            "W 20065=1",
            "W 20067=190",
            "W 20020=20",
            "W 20021=0",
            "W 20022=20",
            "W 20023=1",
            "W 20024=20",
            "W 20025=2",
            "W 20026=20",
            "W 20027=0",
            "W 20060=1"};
}

// Adds no state to IdentTest. Each TEST_F gets a fresh fixture, but the calls inside one test
// share the same virtual drive.
class StartTest : public IdentTest {};

// Three starts run in sequence on one drive. A refused note returns 1 before any telegram. An open
// control window asks first, and No returns 1 without writing. Yes removes that window and lets
// the run go ahead until the motor type ends it.
TEST_F(StartTest, OnlyAnAcceptedNoteAndClosedControlWindowsLetARunStart) {
    // A refused risk note: nothing read.
    Open(kIdentWindowBody, true, false);
    // Answer 0 on the tuning risk note refuses it, so Start stops before reading anything from the
    // drive.
    gwtest::AnswerModal(0, kRiskNoteTuning);
    EXPECT_EQ(Start(), 1);
    EXPECT_EQ(Heard(), std::vector<std::string>{});

    // An open control window asks 148; "No" ends with nothing written.
    ListedOnlineWindow("DeviceControl");
    Open();
    gwtest::AnswerBox(kNo);
    EXPECT_EQ(Start(), 1);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"question: Manual control windows are open. Close them?"});
    EXPECT_EQ(Writes(), std::vector<std::string>{});

    // "Yes" closes it and goes on: a motor of type 2 ends the run at once.
    SetValue(153, 2.0f);
    Open();
    gwtest::AnswerBox(kYes);
    // Return 0 marks a run that started and then failed, as in
    // AFailedRunIsReportedAndTheModeWrittenOnceMore. Every refusal here, and the completed run,
    // return 1.
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{"question: Manual control windows are open. Close them?",
                                        "error: Unknown motor type!",
                                        "info: The identification failed!"}));
    // After Yes, the control window is gone from the window handler, not merely hidden.
    EXPECT_EQ(TheWindowHandler().FindByName("DeviceControl"), nullptr);
    // 260 is read exactly once, so the mode is fetched before the motor type check ends the run.
    EXPECT_EQ(Count(Heard(), R(260)), 1u);
}

TEST_F(StartTest, ARunFoundActiveIsStoppedOnlyWithTheUsersConsent) {
    // Each case sets the command (120), the state (832) and the first-time flag, and queues the
    // answers. It also lists the boxes and writes expected when Start refuses. With result 0 the
    // checks are passed, and the type-2 motor fails the run instead.
    struct Case {
        const char* name;
        float command;
        float state;
        bool firstTime;
        std::vector<int> answers;
        int result;
        std::vector<std::string> boxes;
        std::vector<std::string> writesBefore260;
    } cases[] = {
        {"command 0, state 2: no run", 0.0f, 2.0f, true, {}, 0, {}, {}},
        {"command 0, state 1: warning, No",
         0.0f,
         1.0f,
         true,
         {kNo},
         1,
         {"warning: The drive is running. Stop it before the identification!\nStop the drive now?"},
         {}},
        {"command 2, state 1: warning, Yes, then error, Quit",
         2.0f,
         1.0f,
         true,
         {kYes, kQuit},
         1,
         {"warning: The drive is running. Stop it before the identification!\nStop the drive now?",
          "error: The drive is running. The identification cannot start!"},
         {W(120, 0.0f)}},
        {"not the first time: error, Quit",
         0.0f,
         1.0f,
         false,
         {kQuit},
         1,
         {"error: The drive is running. The identification cannot start!"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetValue(153, 2.0f);  // a run that starts ends at once
        SetValue(120, c.command);
        SetValue(832, c.state);
        SetIdentStopFirstTimeForTest(c.firstTime);
        Open();
        for (int answer : c.answers) gwtest::AnswerBox(answer);
        const int result = Start();
        EXPECT_EQ(result, c.result);
        std::vector<std::string> boxes = BoxTexts();
        if (c.result == 0) {
            EXPECT_EQ(boxes,
                      (std::vector<std::string>{"error: Unknown motor type!", "info: The identification failed!"}));
        } else {
            EXPECT_EQ(boxes, c.boxes);
            // For a refusal, writesBefore260 is the complete write list, because the mode write of
            // 260 is never reached; a read count of 0 for 260 confirms this. In the Yes case the
            // only write is the stop, 120=0. The drive's state stays 1 afterwards, so the error
            // box follows.
            EXPECT_EQ(Writes(), c.writesBefore260);
            EXPECT_EQ(Count(Heard(), R(260)), 0u);
        }
        // Only a stop clears the first-time flag.
        EXPECT_EQ(IdentStopFirstTime(), c.firstTime && c.writesBefore260.empty());
    }
}

// Trace: Yes writes 120=0. The re-check of 120 and 832 comes at least 500000 us (0.5 s) later on
// the drive's clock. State 832 is still 1, so the error box is shown and Quit returns 1.
TEST_F(StartTest, TheStopOfAnActiveRunWaitsBeforeAskingAgain) {
    SetValue(153, 2.0f);
    SetValue(120, 2.0f);
    SetValue(832, 1.0f);
    Open();
    gwtest::AnswerBox(kYes);
    gwtest::AnswerBox(kQuit);
    EXPECT_EQ(Start(), 1);
    std::vector<uint64_t> times;
    std::vector<std::string> texts;
    for (const sim::HeardTelegram& t : Drive().Capture().Telegrams()) {
        texts.push_back(t.text);
        times.push_back(t.time_us);
    }
    // Exactly five telegrams: the command and state reads, the stop write, then the same two reads
    // again. The refusal comes before any telegram for 260.
    EXPECT_EQ(texts, (std::vector<std::string>{R(120), R(832), W(120, 0.0f), R(120), R(832)}));
    ASSERT_EQ(times.size(), 5u);
    // times[2] is the stop write and times[3] is the next read of 120.
    EXPECT_GE(times[3] - times[2], 500000u);
    EXPECT_FALSE(IdentStopFirstTime());
}

TEST_F(StartTest, TheModeAndTheRecorderAreKeptAroundARun) {
    UseSynchronousMotor();
    Open();
    gwtest::AnswerBox(kYes);  // store the results
    EXPECT_EQ(Start(), 1);
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{kStoreQuestionBox, "info: The parameters were saved in the device!"}));
    const std::vector<std::string> writes = Writes();
    ASSERT_FALSE(writes.empty());
    // 260 read and set to 3 before the first write of the identification.
    const std::vector<std::string> heard = Heard();
    // The mode is read, set to 3, and only then is the first identification command 120=1 written.
    EXPECT_TRUE(InOrder(heard, {R(260), W(260, 3.0f), W(120, 1.0f)}));
    // Setting the mode to 3 is the very first write of the whole run.
    EXPECT_EQ(writes.front(), W(260, 3.0f));
    // Afterwards 5 again, the recorder's settings, then the save.
    std::vector<std::string> tail = {W(260, 5.0f)};
    for (const std::string& t : RecorderRestore()) tail.push_back(t);
    tail.push_back("W 20150=1");
    ASSERT_GE(writes.size(), tail.size());
    // The last 15 writes must be 260=5, the 13 recorder settings, then the save 20150=1, with no
    // other write in between.
    EXPECT_EQ(std::vector<std::string>(writes.end() - static_cast<long>(tail.size()), writes.end()), tail);
    // Value reads what the virtual drive now holds, so the mode really ends at 5.
    EXPECT_EQ(Value(260), 5.0f);

    // "No" to storing: 1, no save, and the word that the values stay in the
    // drive until it is switched off.
    Open();
    gwtest::AnswerBox(kNo);
    // GwRESULT_OK closes the info box that says the values are kept only until the drive is
    // switched off.
    gwtest::AnswerBox(GwRESULT_OK);
    EXPECT_EQ(Start(), 1);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kStoreQuestionBox, kKeptUntilOffBox}));
    ASSERT_FALSE(Writes().empty());
    EXPECT_EQ(Count(Writes(), "W 20150=1"), 0u);
    // Without the save, the run's last write is the final recorder entry.
    EXPECT_EQ(Writes().back(), "W 20060=1");
}

TEST_F(StartTest, AFailedRunIsReportedAndTheModeWrittenOnceMore) {
    UseSynchronousMotor();
    // The scripted fault makes the drive end a step with an error, which yields the two info boxes
    // and a return of 0.
    Unit().scripts.push_back({1, sim::MotorIdentFault::kFail});
    Open();
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{"info: The drive ended the step with an error!",
                                        "info: The identification failed!"}));
    const std::vector<std::string> writes = Writes();
    std::vector<std::string> tail = {W(260, 5.0f)};
    for (const std::string& t : RecorderRestore()) tail.push_back(t);
    // After a failure the tail is 260=5, the recorder settings, and 260=5 a second time. The
    // success path ends with the save instead.
    tail.push_back(W(260, 5.0f));
    ASSERT_GE(writes.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(writes.end() - static_cast<long>(tail.size()), writes.end()), tail);
}

TEST_F(StartTest, AWindowWithoutTheRatedTorqueToggleLeavesTheDriveAsItWas) {
    UseSynchronousMotor();
    // The window body holds only a Start button and no RatedTorque toggle, so loading fails.
    Open("button Start { }\n");
    EXPECT_EQ(Start(), 1);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"error: A window or one of its elements could not be loaded!"});
    EXPECT_EQ(Writes(), std::vector<std::string>{});
    // None of 260 or these recorder numbers is read, so the element check comes before every mode
    // and recorder access.
    for (int number : {260, 66, 64, 65, 67, 21, 60}) EXPECT_EQ(Count(Heard(), R(number)), 0u) << number;
}

TEST_F(StartTest, ARecorderSettingThatCouldNotBeReadIsNotWrittenBack) {
    UseSynchronousMotor();
    Open();
    // The trigger level's read is refused (the drive lacks it): the
    // recorder's box, then the question at the end; a drive that answered is
    // not offered for uncoupling.
    Drive().AddFault(sim::DriveFault::Nak(0x0004).For("20064"));
    // Answer 1 closes the transmission-error box. The run goes on, since the store question
    // follows.
    gwtest::AnswerBox(1);
    gwtest::AnswerBox(kNo);
    gwtest::AnswerBox(GwRESULT_OK);
    EXPECT_EQ(Start(), 1);
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{
                  "error: RS232 transmission error in parameter 64-TRLEV: \nDevice canceled last telegram!",
                  kStoreQuestionBox,
                  kKeptUntilOffBox}));
    std::vector<std::string> restore = RecorderRestore();
    // Index 1 is "W 20064=C". Its read failed, so there is no value to put back.
    restore.erase(restore.begin() + 1);  // 64
    const std::vector<std::string> writes = Writes();
    ASSERT_GE(writes.size(), restore.size());
    EXPECT_EQ(std::vector<std::string>(writes.end() - static_cast<long>(restore.size()), writes.end()), restore);
    // No 0 is written in place of the missing value either.
    EXPECT_EQ(Count(writes, "W 20064=0"), 0u);
}

TEST_F(StartTest, ClosingTheWindowStopsARunningIdentificationOnlyWhenAsked) {
    struct Case {
        float state;
        bool firstTime;
        std::vector<int> answers;
        std::vector<std::string> boxes;
        std::vector<std::string> writes;
    } cases[] = {
        {1.0f, true, {kNo}, {"question: The identification is running. Keep it running?"}, {W(120, 0.0f)}},
        {1.0f, true, {kYes}, {"question: The identification is running. Keep it running?"}, {}},
        {1.0f, false, {}, {}, {}},
        {2.0f, true, {}, {}, {}},
        {0.0f, true, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::Format("state %g, first %d", c.state, c.firstTime));
        SetValue(832, c.state);
        SetIdentStopFirstTimeForTest(c.firstTime);
        Open(kIdentWindowBody, true, false);
        for (int answer : c.answers) gwtest::AnswerBox(answer);
        // Calls the close callback with the window's Start element. It returns 1 in all five
        // cases, so the answer only decides whether the stop is written.
        EXPECT_EQ(WithCallContext<CB_CloseMotorIdent>(DeviceWindowTest::W("Start"), nullptr, GwUD()), 1);
        EXPECT_EQ(BoxTexts(), c.boxes);
        EXPECT_EQ(Writes(), c.writes);
        // The callback's first telegram is always the state read, whichever case follows.
        EXPECT_EQ(Heard().front(), R(832));
    }
}

TEST_F(StartTest, TheDefinitionsHoldTheIdentificationWindow) {
    // The callback table is registered before the definitions file is opened and the window loaded
    // from it.
    ASSERT_NE(GwRcMgr::use_func_desc(MotorIdentCallbacks()), 0);
    ASSERT_TRUE(GwRcMgr::use(testsupport::RuntimePath("bin/pesco.cgw").c_str()));
    GwCore* window = GwRcMgr::load(mainWindow_, "5_MotorIdent", 1);
    ASSERT_NE(window, nullptr);
    for (const char* name : {"_PN_153", "_PN_154", "_PN_155", "_PN_156", "_PN_157", "_PN_158", "_PN_160", "_PN_852"})
        EXPECT_NE(window->child(name), nullptr) << name;
    EXPECT_NE(window->child<GwToggle>("RatedTorque"), nullptr);
    // Checks the callback names bound to the elements and to the window's close, not only that the
    // elements exist.
    EXPECT_EQ(window->child("BT_TakeIt")->callback_name(GwCB_ACTIVATE), "CB_DvFctTakeIt");
    EXPECT_EQ(window->child("StartIdent")->callback_name(GwCB_ACTIVATE), "CB_5_IdentMotor");
    EXPECT_EQ(window->callback_name(GwCB_CLOSE), "CB_CloseMotorIdent");
}

// Passes a device type number to IdentTest, so the same start checks can run against other
// families.
template <uint16_t Type>
class OtherFamilyTest : public IdentTest {
public:
    OtherFamilyTest() : IdentTest(Type) {}
};
using FamilyThreeTest = OtherFamilyTest<3012>;
using FamilyEightTest = OtherFamilyTest<9012>;

TEST_F(FamilyThreeTest, StartsNothing) {
    Open();
    // For these family types, Start returns 1 without any telegram or box.
    EXPECT_EQ(Start(), 1);
    EXPECT_EQ(Heard(), std::vector<std::string>{});
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(FamilyEightTest, StartsNothing) {
    Open();
    EXPECT_EQ(Start(), 1);
    EXPECT_EQ(Heard(), std::vector<std::string>{});
    EXPECT_TRUE(BoxTexts().empty());
}

}  // namespace ident_start_test
}  // namespace
}  // namespace identtest
