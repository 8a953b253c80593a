// The motor pages of a Ruvex drive against the motor fixture drive on the
// virtual clock: the motor-data windows chosen by the motor kind, the
// motor-kind containers of firmware 7.00, the identification button, the
// motor-data calculation and the encoder offset detection.
#include "families/motor_setup/ruvex_motor_functions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main/window_call_dispatch.h"
#include "app/notes/risk_note.h"
#include "app/services/program_flags.h"
#include "app/services/user_level.h"
#include "app/services/window_handler.h"
#include "devicewin/window_frame/device_window_frame.h"
#include "families/motor_setup/tests/ruvex_motor_fixture.h"
#include "platform/system/clock.h"
#include "sim/drive_faults.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {
namespace ruvex_motor_functions_test {

// The window the callbacks are fired from: one button, named Open, which OpenCase returns.
constexpr char kCaller[] = "button Open { }";

// Kind 1 opens the synchronous motor-data window, while 0 and 2 open the general one. When the
// read of the kind is refused, the callback returns 0, opens neither window and shows one error
// box over the device window.
TEST_F(RuvexMotorTest, TheMotorKindChoosesTheMotorDataWindow) {
    struct Case {
        uint32_t kind;
        bool fail;
        const char* opened;
        int result;
    } cases[] = {
        {1, false, kSynchronousMotorDataWindow, 1},
        {0, false, kMotorDataWindow, 1},
        {2, false, kMotorDataWindow, 1},
        {1, true, nullptr, 0},
    };
    for (const Case& c : cases) {
        // Adding 10 for the failing case keeps its trace apart from the kind-1 case that succeeds:
        // 1 + 10 = 11.
        SCOPED_TRACE(c.kind + 10 * c.fail);
        Drive().Table().Find(kMotorKindParameter)->value = c.kind;
        GwCore* open = OpenCase(true, kCaller, "Open");
        // The fault is added after OpenCase, so opening the caller window does not meet it; only
        // the callback's read of 20153 does.
        if (c.fail) Drive().AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For("20153"));
        EXPECT_EQ(WithCallContext<CB_4_200_CallMotorData>(open, nullptr, GwUD()), c.result);
        for (const char* name : {kMotorDataWindow, kSynchronousMotorDataWindow}) {
            const bool expected = c.opened != nullptr && std::string(name) == c.opened;
            EXPECT_EQ(TheWindowHandler().FindByName(name) != nullptr, expected) << name;
        }
        if (c.fail) {
            ASSERT_EQ(NewBoxes().size(), 1u);
            EXPECT_EQ(NewBoxes()[0].kind, "error");
            EXPECT_EQ(NewBoxes()[0].parent, "MainWindow.DevWin");
        } else {
            EXPECT_TRUE(NewBoxes().empty());
        }
        CloseListed();
        window_->destroy();
    }
}

TEST_F(RuvexMotorTest, TheTypedMotorDataFollowTheChosenKind) {
    // Without the group's item 1 the window is broken.
    GwCore* next = OpenCase(true, "radiogroup _PN_153 { radio 0 { } }\n button Next { }", "Next");
    // The failing call writes nothing before it reports, so the group is checked before any
    // telegram is sent.
    EXPECT_EQ(WithCallContext<CB_4_200_CallTypedMotorData>(next, nullptr, GwUD()), 0);
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].kind, "error");
    EXPECT_EQ(NewBoxes()[0].text, kTypedMotorDataError);
    EXPECT_EQ(NewBoxes()[0].parent, "MainWindow");
    EXPECT_TRUE(Writes().empty());
    window_->destroy();

    // The first step opened from the setup window: the second step opens
    // over the setup window and the first is taken over and closed.
    for (bool synchronous : {true, false}) {
        SCOPED_TRACE(synchronous);
        GwCore* open = OpenCase(true, kCaller, "Open");
        // The drive's kind is 0 in both cases, yet item 1 still leads to the synchronous window.
        // The choice follows the toggles of the first step, not the drive parameter.
        Drive().Table().Find(kMotorKindParameter)->value = 0;
        WithCallContext<CB_CallDeviceWindow>(open, nullptr, GwUD("4_200_FirstCom1"));
        GwCore* first = TheWindowHandler().FindByName("4_200_FirstCom1");
        ASSERT_NE(first, nullptr);
        GwRef<> firstRef(first);
        // Exactly one item is checked, and item "1" selects the synchronous typed window.
        first->child<GwToggle>("0")->set_checked(!synchronous);
        first->child<GwToggle>("1")->set_checked(synchronous);
        Drive().ClearCapture();
        EXPECT_EQ(WithCallContext<CB_4_200_CallTypedMotorData>(first->child("Next"), nullptr, GwUD()), 1);
        GwCore* second =
            TheWindowHandler().FindByName(synchronous ? kSynchronousTypedMotorDataWindow : kTypedMotorDataWindow);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->parent(), window_);
        EXPECT_EQ(TheWindowHandler().FindByName(synchronous ? kTypedMotorDataWindow : kSynchronousTypedMotorDataWindow),
                  nullptr);
        // Taken over and closed.
        EXPECT_TRUE(firstRef.get() == nullptr || !firstRef->is_shown());
        EXPECT_TRUE(NewBoxes().empty());
        CloseListed();
        window_->destroy();
    }
}

TEST_F(RuvexMotorTest, TheFirmware700MotorWindowShowsTheContainerOfItsKind) {
    Drive().Table().Find(kMotorKindParameter)->value = 1;
    GwCore* open = OpenCase(true, kCaller, "Open");
    // The firmware-7.00 drive finds its own window under the setup button's name.
    contexts_.back()->Base->SetValueDouble(92, 700.0);
    WithCallContext<CB_CallDeviceWindow>(open, nullptr, GwUD("4_Motordata"));
    GwCore* motor = TheWindowHandler().FindByName("4_700_Motordata");
    ASSERT_NE(motor, nullptr);
    GwCore* group = motor->child("_PN_153");
    ASSERT_NE(group, nullptr);
    auto* asynchronous = group->child<GwToggle>("0");
    auto* synchronous = group->child<GwToggle>("1");
    ASSERT_NE(asynchronous, nullptr);
    ASSERT_NE(synchronous, nullptr);
    struct Case {
        bool itemOne;
        bool asmShown;
        bool psmShown;
    } cases[] = {{true, false, true}, {false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemOne);
        asynchronous->set_checked(!c.itemOne);
        synchronous->set_checked(c.itemOne);
        EXPECT_EQ(WithCallContext<CB_4_700_DvFctShowToggleContainerMotor>(group, nullptr, GwUD()), 1);
        EXPECT_EQ(motor->child("ASM")->is_visible(), c.asmShown);
        EXPECT_EQ(motor->child("PSM")->is_visible(), c.psmShown);
        // The change takes the items from the frame's group whatever calls it.
        asynchronous->set_checked(c.itemOne);
        synchronous->set_checked(!c.itemOne);
        EXPECT_EQ(WithCallContext<CB_4_700_DvFctParaChangeMOT>(synchronous, nullptr, GwUD()), 1);
        EXPECT_EQ(motor->child("ASM")->is_visible(), !c.asmShown);
        EXPECT_EQ(motor->child("PSM")->is_visible(), !c.psmShown);
    }
    EXPECT_TRUE(NewBoxes().empty());
}

// On the full drive, only level 6 of levels 5 and 6 shows the identification button.
TEST_F(RuvexMotorTest, TheIdentificationButtonIsForLevelSixWithTheDrivesIdentification) {
    for (int level : {5, 6}) {
        SCOPED_TRACE(level);
        SetUserLevel(static_cast<uint16_t>(level));
        GwCore* ident = OpenCase(true, "button Ident { }", "Ident");
        EXPECT_EQ(WithCallContext<CB4_ShowMotorIdentfication>(ident, nullptr, GwUD()), 1);
        EXPECT_EQ(ident->is_visible(), level == 6);
        window_->destroy();
    }
}

// At level 6 the button still hides on the bare drive, so showing it needs both the level and the
// drive's parameter.
TEST_F(RuvexBareMotorTest, WithoutTheDrivesIdentificationTheButtonHides) {
    SetUserLevel(6);
    GwCore* ident = OpenCase(true, "button Ident { }", "Ident");
    EXPECT_EQ(WithCallContext<CB4_ShowMotorIdentfication>(ident, nullptr, GwUD()), 1);
    EXPECT_FALSE(ident->is_visible());
}

TEST_F(RuvexMotorTest, TheMotorCalculationWaitsForTheDrive) {
    constexpr char kPage[] = "button Calc { }\n edit _PN_158 { }";
    const std::string activity = "Preparing the detection ...";
    // The drive calculates for 3 s.
    Drive().Table().ScriptCommandReturn(kMotorCalcParameter, 2, 3'000'000);
    GwCore* calc = OpenCase(true, kPage, "Calc");
    W("_PN_158")->set_text("");
    // What the drive calculated.
    Drive().Table().Find(158)->value = 0x41480000;  // 12.5
    Drive().ClearCapture();
    // This is the start of the measurement; TimedOf gives each telegram's time in ms relative to
    // it.
    const uint64_t start = platform::TheClock().NowUs();
    bool openDuringTheWait = false;
    // At 3.5 s the last poll (between 3.0 and 3.2 s) has passed, but the 1000 ms before closing
    // have not. The activity window must therefore still be open at that moment.
    gwtest::At(3500, [&] { openDuringTheWait = ActivityWindowOpen; });
    EXPECT_EQ(WithCallContext<CB_4_200_StartMotorCalc>(calc, nullptr, GwUD()), 1);
    EXPECT_TRUE(openDuringTheWait);
    EXPECT_FALSE(ActivityWindowOpen);
    EXPECT_TRUE(ShownTexts().count(activity) != 0);
    const std::vector<Timed> calcs = TimedOf("20163", start);
    ASSERT_GE(calcs.size(), 3u);
    EXPECT_EQ(calcs.front().text, "W 20163=2");
    // Polled back to back until the 0 at 3 s, then closed 1000 ms later.
    EXPECT_LT(calcs.back().ms, 3200u);
    EXPECT_GE(calcs.back().ms, 3000u);
    EXPECT_GE(calcs.size(), 20u);
    // The word at the end names the controller settings as the drive holds
    // them (the table's, which this drive does not recompute).
    const auto boxes = NewBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "The motor data calculation is finished. The drive now holds the current controller gain 280 = 10 and "
              "reset time 281 = 20, the speed controller gain 289 = 30 and reset time 290 = 40!");
    // The calculation ends with its result in the window.
    EXPECT_EQ(W("_PN_158")->text().rfind("12.5", 0), 0u) << W("_PN_158")->text();
    window_->destroy();

    // A drive that keeps calculating: the polling ends after 19 s.
    Drive().Table().Find(kMotorCalcParameter)->value = 0;
    // Every read keeps answering 2, so the wait can only end by time-out. The last poll falls
    // between 19.0 and 19.2 s, and a time-out box follows.
    Drive().Table().ScriptCommand(kMotorCalcParameter, 2, {sim::ReadStep::Forever(2)});
    calc = OpenCase(true, kPage, "Calc");
    Drive().ClearCapture();
    const uint64_t hung = platform::TheClock().NowUs();
    EXPECT_EQ(WithCallContext<CB_4_200_StartMotorCalc>(calc, nullptr, GwUD()), 1);
    const std::vector<Timed> polls = TimedOf("20163", hung);
    ASSERT_FALSE(polls.empty());
    EXPECT_GE(polls.back().ms, 19000u);
    EXPECT_LT(polls.back().ms, 19200u);
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].text, "Time-out: the drive did not answer in time!");
    EXPECT_FALSE(ActivityWindowOpen);
    window_->destroy();

    // On a file base the table gets the command and nothing waits for it.
    calc = OpenCase(false, kPage, "Calc");
    Drive().ClearCapture();
    EXPECT_EQ(WithCallContext<CB_4_200_StartMotorCalc>(calc, nullptr, GwUD()), 1);
    EXPECT_TRUE(Heard().empty());
    // The base read returns 0 here and yields 2, the same command number the online part wrote to
    // the drive.
    double stored = 0.0;
    EXPECT_EQ(contexts_.back()->Base->GetValueDouble(kMotorCalcParameter, &stored), 0);
    EXPECT_EQ(stored, 2.0);
    EXPECT_TRUE(NewBoxes().empty());
}

// Once Calculate ended with the values the drive computed, "Take over" is
// usable and takes them into the set the user stores; a calculation whose
// values could not be read leaves it grey.
TEST_F(RuvexMotorTest, TakeOverIsUsableOnceTheCalculationEndedWithValues) {
    constexpr char kPage[] = "button Calc { }\n edit _PN_158 { }\n button BT_TakeIt { on activate = CB_DvFctTakeIt }";
    for (const bool readable : {true, false}) {
        SCOPED_TRACE(readable ? "values read" : "values not read");
        Drive().Table().ScriptCommandReturn(kMotorCalcParameter, 2, 1'000'000);
        GwCore* calc = OpenCase(true, kPage, "Calc");
        // Refusing 20290 makes the read of the speed controller's reset time fail. That alone
        // switches the final message to its other wording and leaves Take over grey.
        if (!readable)
            Drive().AddFault(sim::DriveFault::Nak(sim::kStatusInvalidValue).For("20290").Times(sim::kForever));
        ASSERT_EQ(WithCallContext<CB_4_200_StartMotorCalc>(calc, nullptr, GwUD()), 1);
        const auto boxes = NewBoxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text.rfind(readable ? "The motor data calculation is finished. The drive now holds"
                                                   : "The motor data calculation is finished. The controller settings",
                                          0),
                  0u)
            << boxes.back().text;
        EXPECT_EQ(gwtest::IsEnabled("DevWin/BT_TakeIt"), readable);
        if (readable) {
            // Modified is cleared first, so the click alone has to set it.
            contexts_.back()->Modified = false;
            ASSERT_TRUE(gwtest::Click("DevWin/BT_TakeIt"));
            EXPECT_TRUE(contexts_.back()->Modified);
        }
        // Faults and the calculation parameter are reset so that the second case starts from the
        // same drive.
        Drive().ClearFaults();
        Drive().Table().Find(kMotorCalcParameter)->value = 0;
        window_->destroy();
    }
}

// OpenDetection opens the detection window the way the setup window would, then clears the capture
// and marks the boxes. Each case therefore sees only what Start did.
class EncoderOffsetTest : public RuvexMotorTest {
public:
    GwCore* OpenDetection(bool online = true) {
        GwCore* open = OpenCase(online, kCaller, "Open");
        WithCallContext<CB_CallDeviceWindow>(open, nullptr, GwUD("4_200_EncoderOffset"));
        GwCore* detection = TheWindowHandler().FindByName("4_200_EncoderOffset");
        EXPECT_NE(detection, nullptr);
        Drive().ClearCapture();
        MarkBoxes();
        return detection;
    }
};

// A write of 4 (identify) or 5 (check) to 120 starts a run, gated by drive state 403 and the risk
// note. State(2) = 2 << 12 = 8192 lets it run. State(8) = 32768 does not, and no risk note is
// asked. A declined note writes nothing.
TEST_F(EncoderOffsetTest, TheDetectionRunsUntilTheDriveEndsIt) {
    const std::string activity = "Detecting the encoder offset ...";
    const std::string timeout = "Time-out of the encoder offset detection!";
    enum End { kNone, kRedrawn, kTimeout, kReadFailed, kWriteRefused };
    struct Case {
        const char* name;
        bool identify;                       // "ECOID" on, else "ECOFF"
        uint32_t state;                      // 403
        int riskAnswer;                      // 0: no risk note expected
        std::vector<sim::ReadStep> command;  // reads of 120 after the write
        std::vector<std::string> writes;
        int reads;  // of 120
        End end;
    } cases[] = {
        {"identify, done after 4 s",
         true,
         State(2),
         kRiskNoteConfirmed,
         {sim::ReadStep::Until(4, 4'000'000), sim::ReadStep::Forever(0)},
         {"W 20120=4"},
         4,
         kRedrawn},
        {"check, done after 4 s",
         false,
         State(2),
         kRiskNoteConfirmed,
         {sim::ReadStep::Until(5, 4'000'000), sim::ReadStep::Forever(0)},
         {"W 20120=5"},
         4,
         kRedrawn},
        {"never done", true, State(2), kRiskNoteConfirmed, {sim::ReadStep::Forever(4)}, {"W 20120=4"}, 19, kTimeout},
        {"failed read", true, State(2), kRiskNoteConfirmed, {}, {"W 20120=4"}, 1, kReadFailed},
        {"refused write", true, State(2), kRiskNoteConfirmed, {}, {"W 20120=4"}, 0, kWriteRefused},
        {"not ready", true, State(8), 0, {}, {}, 0, kNone},
        {"risk note declined", true, State(2), GwRESULT_CANCEL, {}, {}, 0, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drive().Table().Find(kDriveState)->value = c.state;
        Drive().Table().Find(120)->value = 0;
        // Every field the cases vary is set on each pass, so read_only from the refused-write case
        // does not carry into the next case.
        Drive().Table().Find(120)->read_only = c.end == kWriteRefused;
        // Both commands are scripted, so whichever toggle is checked, the drive answers from
        // c.command.
        for (uint32_t written : {4u, 5u}) Drive().Table().ScriptCommand(120, written, c.command);
        GwCore* detection = OpenDetection();
        ASSERT_NE(detection, nullptr);
        detection->child<GwToggle>("ECOID")->set_checked(c.identify);
        detection->child<GwToggle>("ECOFF")->set_checked(!c.identify);
        // Answers are queued only where a risk note is expected. UnusedAnswers at the end shows
        // that each queued answer was used.
        if (c.riskAnswer != 0) gwtest::AnswerModal(c.riskAnswer, kRiskNoteTuning);
        if (c.end == kReadFailed) {
            // The write goes through, the reads after it are refused.
            Drive().AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For("20120").After(1).Times(sim::kForever));
        }
        const bool ran = c.end == kRedrawn || c.end == kTimeout || c.end == kReadFailed;
        // Only a run waits, so only then does the user look in between.
        bool activityOpen = false;
        if (ran) gwtest::At(1500, [&] { activityOpen = ActivityWindowOpen; });
        MarkTexts();
        const size_t shownBefore = EffectCount("show", detection);
        EXPECT_EQ(WithCallContext<CB_4_200_StartEncoderOffsetDetection>(detection->child("Start"), nullptr, GwUD()), 1);
        EXPECT_EQ(Writes(), c.writes);
        int reads = 0;
        // Reads are counted from the telegrams: 4 in the 4 s run, 19 before the time-out, 1 when
        // the first read is refused, and 0 when the write is refused or no run starts.
        for (const std::string& t : Heard()) reads += t == "R 20120";
        EXPECT_EQ(reads, c.reads);
        EXPECT_EQ(activityOpen, ran);
        EXPECT_EQ(ShownTexts().count(activity) != 0, ran);
        EXPECT_FALSE(ActivityWindowOpen);
        // Only a run the drive ends shows the detection window again. Its show effects are
        // compared with the count taken before Start.
        EXPECT_EQ(EffectCount("show", detection) > shownBefore, c.end == kRedrawn);
        const std::vector<GwBoxRecord> boxes = NewBoxes();
        if (c.end == kRedrawn || c.end == kNone) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].kind, "error");
            // Only the time-out's text is fixed here. The read failure's box sits over the
            // detection window, and the others sit over the main window.
            if (c.end == kTimeout) {
                EXPECT_EQ(boxes[0].text, timeout);
            }
            // A refused write is the active device's, over the main window.
            EXPECT_EQ(boxes[0].parent,
                      c.end == kWriteRefused ? "MainWindow"
                      : c.end == kReadFailed ? "MainWindow.DevWin.4_200_EncoderOffset"
                                             : "MainWindow");
        }
        EXPECT_EQ(gwtest::UnusedAnswers(), 0);
        Drive().ClearFaults();
        CloseListed();
        window_->destroy();
    }
}

// The user closes the detection window while the drive runs: the wait ends
// without a further look and without touching the window, whose memory is
// freed.
TEST_F(EncoderOffsetTest, AWindowClosedDuringTheDetectionEndsTheWait) {
    Drive().Table().Find(kDriveState)->value = State(2);
    Drive().Table().Find(120)->value = 0;
    Drive().Table().ScriptCommand(120, 4u, {sim::ReadStep::Until(4, 4'000'000), sim::ReadStep::Forever(0)});
    GwCore* detection = OpenDetection();
    ASSERT_NE(detection, nullptr);
    detection->child<GwToggle>("ECOID")->set_checked(true);
    detection->child<GwToggle>("ECOFF")->set_checked(false);
    gwtest::AnswerModal(kRiskNoteConfirmed, kRiskNoteTuning);
    int readsAtClose = -1;
    // At 2.5 s, partway through the 4 s command, the reads so far are noted, and the window is
    // destroyed and freed from inside the wait.
    gwtest::At(2500, [&] {
        readsAtClose = static_cast<int>(Count(Heard(), "R 20120"));
        DestroyAndFree(detection);
    });
    // detection->child is resolved before the call, while the window still exists.
    EXPECT_EQ(WithCallContext<CB_4_200_StartEncoderOffsetDetection>(detection->child("Start"), nullptr, GwUD()), 1);
    EXPECT_EQ(Writes(), std::vector<std::string>{"W 20120=4"});
    EXPECT_GE(readsAtClose, 1);
    // An unchanged count proves that no read was made after the close.
    EXPECT_EQ(static_cast<int>(Count(Heard(), "R 20120")), readsAtClose) << "no look after the close";
    EXPECT_TRUE(NewBoxes().empty());
    EXPECT_FALSE(ActivityWindowOpen);
    CloseListed();
    window_->destroy();
}

// Exit asks whether to store the settings: in the device when online, or in the file when offline.
// Answering Yes online writes 150 = 1 and adds an info box after the question. The window is gone
// whatever the answer.
TEST_F(EncoderOffsetTest, LeavingOffersToStoreAndClosesEitherWay) {
    struct Case {
        bool online;
        int answer;
        const char* question;
        std::vector<std::string> writes;
    } cases[] = {
        {true, GwRESULT_YES, "The settings were changed. Store them in the device?", {"W 20150=1"}},
        {true, GwRESULT_NO, "The settings were changed. Store them in the device?", {}},
        {false, GwRESULT_NO, "The settings were changed. Store them in the file?", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.question) + std::to_string(c.answer));
        GwCore* detection = OpenDetection(c.online);
        ASSERT_NE(detection, nullptr);
        // The reference shows the window was freed, not merely hidden.
        GwRef<> ref(detection);
        gwtest::AnswerBox(c.answer);
        EXPECT_EQ(WithCallContext<CB_4_200_ExitEncoderOffsetDetection>(detection->child("Exit"), nullptr, GwUD()), 1);
        // A store in the device is said after the question.
        ASSERT_EQ(NewBoxes().size(), c.writes.empty() ? 1u : 2u);
        if (!c.writes.empty()) {
            EXPECT_EQ(NewBoxes()[1].kind, "info");
        }
        EXPECT_EQ(NewBoxes()[0].kind, "question");
        EXPECT_EQ(NewBoxes()[0].text, c.question);
        EXPECT_EQ(NewBoxes()[0].parent, "MainWindow");
        EXPECT_EQ(Writes(), c.writes);
        EXPECT_EQ(ref.get(), nullptr);
        EXPECT_EQ(TheWindowHandler().FindByName("4_200_EncoderOffset"), nullptr);
        window_->destroy();
    }
    // The window's close request asks the same.
    GwCore* detection = OpenDetection();
    ASSERT_NE(detection, nullptr);
    GwRef<> ref(detection);
    gwtest::AnswerBox(GwRESULT_NO);
    // A close request from the window reaches the same question and also frees the window;
    // answering No writes nothing.
    gwtest::Close(detection);
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].text, "The settings were changed. Store them in the device?");
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_TRUE(Writes().empty());
}

}  // namespace ruvex_motor_functions_test
}  // namespace
}  // namespace devicewintest
