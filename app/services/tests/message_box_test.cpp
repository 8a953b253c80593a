// Message boxes: texts, captions, answers, log lines, re-entrance.
#include "app/services/message_box.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/services/program_flags.h"
#include "app/services/tests/services_fixture.h"
#include "platform/system/clock.h"
#include "platform/system/event_pump.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_interaction.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace {

// Message file text the fixture writes and opens for each test. The doubled backslash in MN_00021
// puts a literal backslash and n into the file, and the error box below shows that pair as a blank
// followed by a line feed.
constexpr const char* kMessages =
    "[Main-Messages]\n"
    "MN_00001=Bus error\n"
    "MN_00002=No bus\n"
    "MN_00005=Device error\n"
    "MN_00006=No device\n"
    "MN_00010=File error\n"
    "MN_00020=Go on\n"
    "MN_00021=Two\\nlines\n"
    "[Titles]\n"
    "ErrorBanner=Error\n"
    "WarningBanner=Warning\n"
    "InfoBanner=Information\n"
    "QuestionBanner=Question\n"
    "QuitText=Quit\n";

class MessageBoxTest : public ServicesTest {
protected:
    // The order matters: the main window is made last, and per the fixture, boxes are only enabled
    // once it exists.
    void SetUp() override {
        ServicesTest::SetUp();
        OpenFiles(kMessages);
        UseShippedDefinitions();
        main = MakeMainWindow();
    }
    // Each box's parent identifier is compared with this window's.
    GwCore* main = nullptr;
};

// Answers every box by running the test's action first, as a timer callback
// would during a real box.
class ActingUser : public GwInteraction {
public:
    // The answer is read before the action runs. An action that changes it therefore affects only
    // the boxes it opens itself, not the box being answered now.
    int AnswerBox(const GwBoxRecord& box) override {
        seen.push_back(box);
        const int result = answer;
        if (action) {
            // The action is moved out before it runs. The nested-box test expects the warning that
            // the action opens to come back here without the action running a second time.
            auto run = std::move(action);
            run();
        }
        return result;
    }
    // Modal windows end at once with cancel, so nothing waits for input.
    void RunModal(GwCore* window) override { window->end_modal(GwRESULT_CANCEL); }
    bool ChooseFile(const GwFileRequest&, std::string*) override { return false; }

    std::function<void()> action;
    int answer = GwRESULT_OK;
    std::vector<GwBoxRecord> seen;
};

TEST_F(MessageBoxTest, QuestionAnswersFollowTheResultCodes) {
    // Pairs of a box result code and the answer ShowQuestionMessage must return: 7 and 2 give
    // false, while 6, 8, 9 and 10 give true.
    const std::pair<int, bool> cases[] = {{7, false}, {2, false}, {6, true}, {8, true}, {9, true}, {10, true}};
    for (auto [code, answer] : cases) {
        // Hands the test driver the result code for the next box.
        gwtest::AnswerBox(code);
        EXPECT_EQ(ShowQuestionMessage(20), answer) << code;
    }
    // Six requests make six boxes, and all share message 20, so only the first box is inspected.
    ASSERT_EQ(gwtest::Boxes().size(), 6u);
    const GwBoxRecord& box = gwtest::Boxes().front();
    EXPECT_EQ(box.kind, "question");
    EXPECT_EQ(box.window, "x_QuestionBox");
    EXPECT_EQ(box.caption, "Question");
    // MN_00020 reads "Go on"; a question box appends "?".
    EXPECT_EQ(box.text, "Go on?");
    EXPECT_EQ(box.parent, main->identifier());
    const std::string log = ProgramLog();
    // The box's log entry is tab-indented and names the parent, the caption and the text in that
    // order.
    EXPECT_NE(log.find("\tMainWindow-> Question -> Go on?\n"), std::string::npos);
    // Both answers are logged: 0 after a negative code and 1 after a positive one.
    EXPECT_NE(log.find("ShowQuestionMessage answer = 0\n"), std::string::npos);
    EXPECT_NE(log.find("ShowQuestionMessage answer = 1\n"), std::string::npos);
}

// One box each: what it is made of (the bus, a base, the active device's
// base, a long text, a missing definition, a parent gone) and how it shows.
// The cases run in turn on the same fixture: each arranges what it needs on
// top of the ones before it.
TEST_F(MessageBoxTest, EachBoxShowsItsKindCaptionAndText) {
    // Cases that queue no answer of their own get OK.
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    // Error texts per fake base. FakeBase(4) carries 600 characters to show the cut, and
    // FakeBase(2) doubles as the working base for the file-error case with message 10.
    hooks.baseErrors[FakeBase(1)] = "Data of parameter 5-SBAUD is invalid";
    hooks.baseErrors[FakeBase(2)] = "Cannot read file \"x.00D\"";
    hooks.baseErrors[FakeBase(3)] = "active base text";
    hooks.baseErrors[FakeBase(4)] = std::string(600, 'x');
    hooks.workingBase = FakeBase(2);
    // Set by the arrange step of the parent-gone case and read by its show step; both lambdas
    // capture it by reference.
    GwCore* gone = nullptr;
    // Default member initializers let a case give fewer values: it then keeps parentIsMain false,
    // answer -1 (no answer queued) and result unset (return value not checked).
    const struct {
        const char* name;
        std::function<void()> arrange;
        std::function<bool()> show;
        // Empty where the case does not look at it.
        std::string kind, caption, text;
        bool parentIsMain = false;
        // The box's answer and the request's result, where the case sets them.
        int answer = -1;
        std::optional<bool> result = std::nullopt;
    } cases[] = {
        {"error with two lines", {}, [] { return ShowErrorMessage(21); }, "error", "Error", "Two \nlines!"},
        {"warning without a text", {}, [] { return ShowWarningMessage(99); }, "warning", "Warning", "MN_00099!"},
        {"info", {}, [] { return ShowInfoMessage(20); }, "info", "Information", "Go on!"},
        {"ready error text", {}, [] { return ShowErrorText("ready text"); }, "", "", "ready text"},
        {"ready question text", {}, [] { return ShowQuestionText("asked"); }, "", "", "asked"},
        {"bus error without a bus", {}, [] { return ShowErrorMessage(1); }, "", "Error", "No bus!"},
        {"bus error of the bus",
         [this] {
             // A named bus turns message 1 from the "No bus" text into a caption of MN_00001 plus
             // the bus name, with the bus's own error text. This state stays for every later case.
             hooks.busName = "RS232";
             hooks.busError = "No acknowlege of device";
         },
         [] { return ShowErrorMessage(1); },
         "",
         "Bus error RS232",
         "No acknowlege of device!"},
        {"device error of a base",
         {},
         [] { return ShowErrorMessageFor(5, FakeBase(1)); },
         "",
         "Device error",
         "Data of parameter 5-SBAUD is invalid!"},
        {"device error without a base",
         {},
         [] { return ShowErrorMessageFor(5, nullptr); },
         "",
         "Device error",
         "No device!"},
        {"file error of the working base",
         {},
         [] { return ShowWarningMessage(10); },
         "",
         "File error",
         "Cannot read file \"x.00D\"!"},
        {"numbered box without a base takes the active device's",
         [this] { hooks.activeBase = FakeBase(3); },
         [] { return ShowQuestionMessage(5); },
         "",
         "",
         "active base text?"},
        {"long base text is cut so the ending still fits",
         {},
         [] { return ShowErrorMessageFor(5, FakeBase(4)); },
         "",
         "",
         std::string(510, 'x') + "!"},
        {"long ready text is cut",
         {},
         [] { return ShowErrorText(std::string(600, 'y').c_str()); },
         "",
         "",
         std::string(511, 'y')},
        {"a parent gone falls back to the main window",
         [this, &gone] {
             // A window loaded under main and destroyed at once, so the pointer handed to
             // ShowInfoText names a parent that no longer exists.
             gone = GwRcMgr::load(main, "NonAnimatedStateMessage");
             ASSERT_NE(gone, nullptr);
             gone->destroy();
         },
         [&gone] {
             // The request's own result is not compared, because this case leaves result unset.
             ShowInfoText("x", gone);
             return true;
         },
         "",
         "",
         "x",
         true},
        // Last: it drops the shipped definitions.
        {"a missing definition falls back to the toolkit's box",
         [] { GwRcMgr::reset(); },
         [] { return ShowWarningMessage(20); },
         "message",
         "Warning",
         "Go on!",
         false,
         GwRESULT_CANCEL,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // arrange runs before the answer is queued and before the box count is taken, so boxes it
        // might open are not counted.
        if (c.arrange) c.arrange();
        if (c.answer >= 0) gwtest::AnswerBox(c.answer);
        const size_t before = gwtest::Boxes().size();
        const bool result = c.show();
        if (c.result) {
            EXPECT_EQ(result, *c.result);
        }
        // Each request must add exactly one box. ASSERT ends the test here, so back() below never
        // reads an entry of an earlier case.
        ASSERT_EQ(gwtest::Boxes().size(), before + 1);
        const GwBoxRecord& box = gwtest::Boxes().back();
        // An empty expected kind or caption skips that comparison. The text is always compared,
        // and the parent only where parentIsMain is set.
        if (!c.kind.empty()) {
            EXPECT_EQ(box.kind, c.kind);
        }
        if (!c.caption.empty()) {
            EXPECT_EQ(box.caption, c.caption);
        }
        EXPECT_EQ(box.text, c.text);
        if (c.parentIsMain) {
            EXPECT_EQ(box.parent, main->identifier());
        }
    }
    // Error and warning boxes log their answers; an info box logs none.
    const std::string log = ProgramLog();
    // Answer 1 comes from the default OK answer.
    EXPECT_NE(log.find("ShowErrorMessage answer = 1\n"), std::string::npos);
    EXPECT_NE(log.find("ShowWarningMessage answer = 1\n"), std::string::npos);
    // An info box logs no line at all.
    EXPECT_EQ(log.find("ShowInfoMessage"), std::string::npos);
}

TEST_F(MessageBoxTest, BeforeTheMainWindowEveryRequestIsTrueWithoutABox) {
    // A shared flag. With it down, every request below returns true and shows nothing.
    MessageBoxesEnabled = false;
    // Logged under ShowErrorMessage, as the log check below expects.
    EXPECT_TRUE(ShowErrorMessageFor(20, nullptr));
    EXPECT_TRUE(ShowWarningMessage(20));
    EXPECT_TRUE(ShowQuestionMessage(20));
    EXPECT_TRUE(ShowInfoMessage(20));
    EXPECT_TRUE(ShowErrorText("x"));
    EXPECT_TRUE(gwtest::Boxes().empty());
    const std::string log = ProgramLog();
    EXPECT_NE(log.find("ShowErrorMessage answer = 1\n"), std::string::npos);
    EXPECT_NE(log.find("ShowWarningMessage answer = 1\n"), std::string::npos);
    EXPECT_NE(log.find("ShowQuestionMessage answer = 1\n"), std::string::npos);
    // "-> " occurs only in a box entry, so its absence shows that no box was logged.
    EXPECT_EQ(log.find("-> "), std::string::npos);  // no box entry
}

TEST_F(MessageBoxTest, NestedErrorRequestsReturnAtOnceWhileOtherKindsNest) {
    ActingUser user;
    // ActingUser replaces the test driver for this test; it is removed again before the checks.
    GwSetInteraction(&user);
    bool forAnswer = true, plainAnswer = false, textAnswer = false, warningAnswer = false;
    bool openDuringBox = false, busyDuringBox = false;
    // Runs while the outer error box is open.
    user.action = [&] {
        // True only if all three open indicators are raised during the box.
        openDuringBox = IsMessageBoxOpen() && MessageBoxOpenFlag && ErrorBoxFlag;
        // The flag is cleared before the box opens, so true here means the box raised it.
        busyDuringBox = BusTransferFlag;
        // Nested error requests show no box: ShowErrorMessageFor returns false, while
        // ShowErrorMessage and ShowErrorText return true.
        forAnswer = ShowErrorMessageFor(20, nullptr);
        plainAnswer = ShowErrorMessage(20);
        textAnswer = ShowErrorText("second");
        // Only the nested warning gets NO, because the outer box's OK was already read.
        user.answer = GwRESULT_NO;
        // Warnings do nest: one is shown, and its NO makes the request false.
        warningAnswer = ShowWarningMessage(20);
    };
    BusTransferFlag = false;
    EXPECT_TRUE(ShowErrorMessage(21));
    // Restores the test driver for later tests.
    GwSetInteraction(nullptr);

    EXPECT_FALSE(forAnswer);
    EXPECT_TRUE(plainAnswer);
    EXPECT_TRUE(textAnswer);
    EXPECT_FALSE(warningAnswer);
    EXPECT_TRUE(openDuringBox);
    EXPECT_TRUE(busyDuringBox);
    ASSERT_EQ(user.seen.size(), 2u);  // the error box and the nested warning
    EXPECT_EQ(user.seen[0].kind, "error");
    EXPECT_EQ(user.seen[1].kind, "warning");
    // Once the outer box closes, both open indicators are down again.
    EXPECT_FALSE(IsMessageBoxOpen());
    EXPECT_FALSE(MessageBoxOpenFlag);
    EXPECT_FALSE(BusTransferFlag);  // lowered by the box that raised it
}

// A timer whose work is guarded by the modal flag, as the program's timer
// guard reads it.
int g_ticksDone = 0;
// Globals because the callback is a plain function; the test resets them before use.
int g_ticksRefused = 0;
int GuardedTick(GwCore*, GwEvent*, GwUD) {
    // The modal flag alone decides: a tick is refused while a box holds the flag and done
    // otherwise.
    if (ModalFlag) {
        ++g_ticksRefused;
    } else {
        ++g_ticksDone;
    }
    return 1;
}

TEST_F(MessageBoxTest, GuardedTimerTickIsRefusedThroughTheModalFlagWhileABoxIsOpen) {
    g_ticksDone = g_ticksRefused = 0;
    main->set_callback(GwCB_TIMER, GuardedTick);
    // Period of 100 ms on the main window.
    main->start_timer(100);
    ActingUser user;
    GwSetInteraction(&user);
    bool modalDuringBox = false;
    user.action = [&] {
        modalDuringBox = ModalFlag;
        // Advancing 150 ms while the box is open passes one period. Pumping delivers that tick
        // while ModalFlag is set, so it is refused.
        platform::TheVirtualClock()->AdvanceMs(150);
        platform::PumpEvents();
    };
    ShowQuestionMessage(20);
    GwSetInteraction(nullptr);
    EXPECT_TRUE(modalDuringBox);
    EXPECT_EQ(g_ticksRefused, 1);
    EXPECT_EQ(g_ticksDone, 0);
    // The box lowers the flag it raised once it closes.
    EXPECT_FALSE(ModalFlag);

    // Another 100 ms after the box passes a further period, and with the flag down that tick is
    // done.
    platform::TheVirtualClock()->AdvanceMs(100);
    platform::PumpEvents();
    EXPECT_EQ(g_ticksDone, 1);
    main->stop_timer();

    // A box opened while a bus is being opened leaves the flag to its owner.
    ModalFlag = true;
    gwtest::AnswerBox(GwRESULT_OK);
    ShowInfoMessage(20);
    EXPECT_TRUE(ModalFlag);
    // ModalFlag is global, so it is cleared to let later tests start with it down.
    ModalFlag = false;
}

TEST_F(MessageBoxTest, BusTransferFlagRaisedByOthersStaysSet) {
    gwtest::AnswerBox(GwRESULT_OK);
    // Raised before the box, so the box is not its owner and leaves it set. In the nested test, by
    // contrast, the box raised the flag and lowered it again.
    BusTransferFlag = true;
    ShowInfoMessage(20);
    EXPECT_TRUE(BusTransferFlag);
}

TEST_F(MessageBoxTest, ErrorBoxQuitIsANegativeAnswerLabelledFromTheMessageFile) {
    // For an error box, cancel gives false and code 8 gives true.
    const std::pair<int, bool> answers[] = {{GwRESULT_CANCEL, false}, {8, true}};
    for (auto [code, answer] : answers) {
        gwtest::AnswerBox(code);
        EXPECT_EQ(ShowErrorMessage(5), answer) << code;
    }
    // The message file's label, else the definition's own.
    const std::pair<const char*, const char*> labels[] = {{"[Titles]\nQuitText=Abort\n", "Abort"},
                                                          {"[Titles]\nErrorBanner=Error\n", "Quit"}};
    for (auto [messages, expected] : labels) {
        OpenFiles(messages);
        std::string label;
        // The callback runs while the box is up, so it reads the Quit button's label from the live
        // window.
        gwtest::AnswerBox(GwRESULT_CANCEL, [&](const GwBoxRecord&) { label = gwtest::Text("x_ErrorBox/Quit"); });
        EXPECT_FALSE(ShowErrorMessage(5));
        EXPECT_EQ(label, expected);
    }
}

// The warnings whose Yes and No decide whether a job goes on, with the
// shipped message texts: each ends with the question its buttons answer;
// the text before it stays as it was.
class AskingWarningTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // Loads the shipped message file from the run-time tree, so the cases check real texts.
        OpenFiles(testsupport::ReadFile(testsupport::RuntimePath("LANGUAGE/044/TORVAN.MSG")));
        UseShippedDefinitions();
        MakeMainWindow();
        // Every box answers Yes unless told otherwise, so each ask below must return true.
        gwtest::SetDefaultBoxAnswer(GwRESULT_YES);
    }
};

TEST_F(AskingWarningTest, EachWarningEndsWithTheQuestionItsButtonsAnswer) {
    hooks.baseErrors[FakeBase(1)] = "New Value for parameter 390-ILIM (20 A) is out of valid range";
    hooks.baseErrors[FakeBase(2)] = "Timeout during data transmission of parameterbase to device";
    hooks.baseErrors[FakeBase(3)] = "Parameter 89-SCRPT may not be written in user level 1";
    const struct {
        const char* name;
        std::function<bool()> show;
        const char* caption;
        const char* text;
    } cases[] = {
        {"value out of range, written again",
         [] { return AskWarningMessageFor(5, FakeBase(1), kWriteDeviceAgainQuestion); },
         "Device access error",
         "New Value for parameter 390-ILIM (20 A) is out of valid range!\nWrite the parameters into the device again?"},
        {"time-out, read again",
         [] { return AskWarningMessageFor(5, FakeBase(2), kReadBaseAgainQuestion); },
         "Device access error",
         "Timeout during data transmission of parameterbase to device!\nRead the parameters from the device again?"},
        {"user level, written again",
         [] { return AskWarningMessageFor(5, FakeBase(3), kWriteDeviceAgainQuestion); },
         "Device access error",
         "Parameter 89-SCRPT may not be written in user level 1!\nWrite the parameters into the device again?"},
        {"cache file written again",
         [] { return AskWarningMessageFor(5, FakeBase(2), kWriteCacheAgainQuestion); },
         "Device access error",
         "Timeout during data transmission of parameterbase to device!\nWrite the parameter file again?"},
        {"device changed",
         [] { return AskWarningMessage(39, kSearchAgainQuestion); },
         "Warning",
         "The device behind the active address has changed. The devices are searched again!\nSearch the devices "
         "again?"},
        {"drive running before the identification",
         [] { return AskWarningMessage(125, kStopDriveNowQuestion); },
         "Warning",
         "The drive is running. Stop it before the identification!\nStop the drive now?"},
        {"not ready for the identification",
         [] { return AskWarningMessage(82, kReadStateAgainQuestion); },
         "Warning",
         "The drive is not ready for the identification!\nRead the drive's state again?"},
        {"text that ends with the question's words",
         [] { return AskWarningMessage(142, kUncoupleNowQuestion); },
         "Warning",
         "A window holds the parameter lock. Uncouple all devices now?"},
        {"numbered text that says Continue",
         [] { return AskWarningMessage(150, kContinueQuestion); },
         "Warning",
         "The active device is running. Continue?"},
        {"ready text",
         [] { return AskWarningText("The drive is not ready\nCorrect it and confirm", kReadStateAgainQuestion); },
         "Warning",
         "The drive is not ready\nCorrect it and confirm\nRead the drive's state again?"},
        {"ready text that asks already",
         [] { return AskWarningText("Store the data set?", kContinueQuestion); },
         "Warning",
         "Store the data set?"},
        {"ready text that says the question",
         [] { return AskWarningText("Go on. Continue!", kContinueQuestion); },
         "Warning",
         "Go on. Continue?"},
    };
    // A numbered text gets "!" and a line feed before the question. A ready text gets only the
    // line feed. A text that already ends with "?" stays as it is, and one ending in the
    // question's words just takes "?".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = gwtest::Boxes().size();
        EXPECT_TRUE(c.show());
        ASSERT_EQ(gwtest::Boxes().size(), before + 1);
        const GwBoxRecord& box = gwtest::Boxes().back();
        EXPECT_EQ(box.kind, "warning");
        EXPECT_EQ(box.caption, c.caption);
        EXPECT_EQ(box.text, c.text);
    }
    // The answer is the user's as before: No ends the job.
    gwtest::SetDefaultBoxAnswer(GwRESULT_NO);
    EXPECT_FALSE(AskWarningMessageFor(5, FakeBase(1), kWriteDeviceAgainQuestion));
    EXPECT_NE(ProgramLog().find("ShowWarningMessage answer = 0\n"), std::string::npos);
}

// A long text is cut so that its question still shows whole; a message file
// without the question asks nothing rather than show its key.
TEST_F(AskingWarningTest, ALongTextKeepsItsQuestionAndAMissingQuestionShowsNoKey) {
    // The question "\nContinue?" is 10 characters, so 501 of the 600 w's are kept, for 511 in all.
    AskWarningText(std::string(600, 'w').c_str(), kContinueQuestion);
    hooks.baseErrors[FakeBase(1)] = std::string(600, 'x');
    // The 44-character question leaves 467 x's, again 511 characters in all.
    AskWarningMessageFor(5, FakeBase(1), kWriteDeviceAgainQuestion);
    // Question 2999 has no text in the file. The box shows message 150 with "!" alone, as a plain
    // warning would.
    AskWarningMessage(150, 2999);
    ASSERT_EQ(gwtest::Boxes().size(), 3u);
    EXPECT_EQ(gwtest::Boxes()[0].text, std::string(511 - 10, 'w') + "\nContinue?");
    const std::string question = "\nWrite the parameters into the device again?";
    EXPECT_EQ(gwtest::Boxes()[1].text, std::string(511 - question.size(), 'x') + question);
    EXPECT_EQ(gwtest::Boxes()[2].text, "The active device is running. Continue!");
}

}  // namespace
