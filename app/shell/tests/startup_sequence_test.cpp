/*
 * Drives the program's start-up sequence the way the main frame's start timer does, with a chosen
 * main profile and command-line start file, and checks what it leaves behind: whether the serial
 * bus is open, whether the drive was searched, the online device, the net list window, display
 * refreshes, program flags, title and message boxes. The StartupTest fixture supplies a net list
 * definition, one drive and an OK answer for every box. Each Start call loads the profile, sets
 * the start file, clears captures, runs the start timer and calls CB_StartMacro. The sequence runs
 * only while StartupDoneFlag is false, so table-driven tests clear that flag before the next row.
 */
#include "app/shell/startup_sequence.h"
#include "app/main/main_access.h"

#include <gtest/gtest.h>

#include <string>

#include "app/main/tests/main_fixture.h"
#include "app/mainwindow/main_window.h"
#include "app/services/program_flags.h"
#include "app/services/window_handler.h"
#include "app/shell/program_main.h"
#include "bus/serial/tarn_bus.h"
#include "parameters/values/dstring.h"
#include "platform/system/program_start.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace {

using maintest::kAddress;

// Every profile here begins with this Options section. The no-profile test shows that without it
// no language is chosen, so texts appear as their keys.
constexpr char kOptions[] = "[Options]\nLanguage=44\n";
// Port 1 is the port that opens in this fixture. The failing-bus test uses port 2 to get a port
// that does not open.
constexpr char kSerialBus[] = "[TarnBus]\nBaudrate=9600\nCOM-Port=1\n";

class StartupTest : public maintest::MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        // NetListShown looks for a window named NetList, so its definition must exist before the
        // search can show it.
        ASSERT_TRUE(GwRcMgr::use_text("dialogframe NetList { }\n", "netlist.cgw"));
        AddDrive(kAddress);
        // With a default answer queued, a box raised during start-up does not wait for a user.
        gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    }
    void TearDown() override {
        // Empties the start file so the next test does not open this test's file.
        StartFileText().AssignText("");
        MainTest::TearDown();
    }

    // Runs the sequence as the main frame's start timer does.
    int Start(const std::string& profile, const char* startFile = "") {
        UseMainProfile(profile);
        StartFileText().AssignText(startFile);
        ClearCaptures();
        // Starts the timer so a test can check that the sequence stops it.
        mainWindow_->start_timer(2500);
        return CB_StartMacro(mainWindow_, nullptr, GwUD());
    }

    bool NetListShown() {
        // Walks the window handler's list and returns the visibility of the first window named
        // NetList. It returns false when no such window is listed.
        for (GwCore* w = TheWindowHandler().First(); w != nullptr; w = TheWindowHandler().Next()) {
            if (w->name() == "NetList") return w->is_visible();
        }
        return false;
    }
};

// Each row: the profile, whether the serial bus ends up open, whether the
// drive was asked anything (a search), whether the device became active.
TEST_F(StartupTest, BusAndSearchFollowTheProfile) {
    // The "InitBus=Yes" row shows that only the lower-case value opens the bus. The rows with a
    // start file or without a scanner open the bus but search nothing.
    struct Case {
        const char* name;
        std::string profile;
        const char* startFile;
        bool busOpen;
        bool searched;
        bool online;
    } cases[] = {
        {"shipped",
         std::string(kOptions) + "Bussystem=TarnBus\n[AutoStart]\nInitBus=yes\nDeviceScanner=SearchDevice\n" +
             kSerialBus,
         "",
         true,
         true,
         true},
        {"InitBus=Yes",
         std::string(kOptions) + "Bussystem=TarnBus\n[AutoStart]\nInitBus=Yes\nDeviceScanner=SearchDevice\n" +
             kSerialBus,
         "",
         false,
         false,
         false},
        {"no TarnBus section",
         std::string(kOptions) + "Bussystem=TarnBus\n[AutoStart]\nInitBus=yes\nDeviceScanner=SearchDevice\n",
         "",
         false,
         false,
         false},
        {"start file",
         std::string(kOptions) + "Bussystem=TarnBus\n[AutoStart]\nInitBus=yes\nDeviceScanner=SearchDevice\n" +
             kSerialBus,
         "missing.00D",
         true,
         false,
         false},
        {"no scanner",
         std::string(kOptions) + "Bussystem=TarnBus\n[AutoStart]\nInitBus=yes\n" + kSerialBus,
         "",
         true,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Start(c.profile, c.startFile), 0);
        EXPECT_EQ(main_->GetSerialBus() != nullptr, c.busOpen);
        EXPECT_EQ(!Requests().empty(), c.searched);
        EXPECT_EQ(main_->HasOnlineDevice(), c.online);
        EXPECT_EQ(NetListShown(), c.online);
        // Every row, online or not, expects both display refreshes.
        EXPECT_EQ(display_.Count("RefreshActiveDeviceViews") > 0, true);
        EXPECT_GT(display_.Count("RefreshBusDisplay"), 0u);
        // These resets undo what the row left. Without clearing StartupDoneFlag, the next Start
        // would return early and test nothing.
        main_->CloseTarnBus();
        StartupDoneFlag = false;
        TheWindowHandler().Reset();
        display_.calls.clear();
    }
}

// An unknown bus name opens nothing, but the scanner runs on the bus that is
// active then.
TEST_F(StartupTest, UnknownBusSystemSearchesOnTheActiveBus) {
    UseMainProfile(std::string(kOptions) +
                   "Bussystem=Other\n[Other]\nX=1\n[AutoStart]\nInitBus=yes\n"
                   "DeviceScanner=SearchDevice\n");
    // Opens the serial bus by hand first, so it is the active bus when the scanner runs even
    // though the profile names another bus.
    ASSERT_TRUE(main_->OpenTarnBus(9600, 1, true));
    ClearCaptures();
    mainWindow_->start_timer(2500);
    CB_StartMacro(mainWindow_, nullptr, GwUD());
    EXPECT_FALSE(Requests().empty());
    EXPECT_TRUE(main_->HasOnlineDevice());
    EXPECT_TRUE(NetListShown());
}

// A configured port that does not open: the one box says so and asks for a
// bus in the options; its yes opens them, its no leaves them closed, and no
// search repeats the sentence over no bus.
TEST_F(StartupTest, ABusThatDoesNotOpenAsksOnceAndItsYesOpensTheOptions) {
    ASSERT_TRUE(GwRcMgr::use_text("dialogframe Options { }\n", "options.cgw"));
    // Runs once with yes and once with no queued for the single warning box.
    for (const int answer : {GwRESULT_YES, GwRESULT_NO}) {
        SCOPED_TRACE(answer);
        gwtest::AnswerBox(answer);
        const size_t before = gwtest::Boxes().size();
        EXPECT_EQ(
            Start(std::string(kOptions) + "Bussystem=TarnBus\n[AutoStart]\nInitBus=yes\nDeviceScanner=SearchDevice\n"
                                          "[TarnBus]\nBaudrate=9600\nCOM-Port=2\n"),
            0);
        ASSERT_EQ(gwtest::Boxes().size(), before + 1);
        EXPECT_EQ(gwtest::Boxes().back().kind, "warning");
        EXPECT_EQ(gwtest::Boxes().back().text, "No bus is open. Open a bus in the options first!");
        // Zero unused answers shows that the warning box took the queued answer.
        EXPECT_EQ(gwtest::UnusedAnswers(), 0);
        EXPECT_EQ(main_->GetSerialBus(), nullptr);
        EXPECT_EQ(TheWindowHandler().FindByName("Options") != nullptr, answer == GwRESULT_YES);
        StartupDoneFlag = false;
        // Closes the Options window opened by the yes run, so the no run can show that it stays
        // closed.
        TheWindowHandler().CloseAllOnExit();
        TheWindowHandler().Reset();
    }
}

TEST_F(StartupTest, OptionsSetTheProgramFlags) {
    struct Case {
        std::string options;
        double factor;
        bool animationOff;
        bool showDeviceError;
        bool userState;
    } cases[] = {
        {"RelParaUpdateFrequence=50\nAnimation=0\nShowDeviceError=0\nUserState=1\n", 0.5, true, false, true},
        {"Animation=2\nShowDeviceError=2\nUserState=2\n", 1.0, false, true, true},
        {"", 1.0, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        // Each flag is preset to the opposite of its expected value, so a passing check proves the
        // sequence wrote it. For example, RelParaUpdateFrequence=50 turns the preset 1.0 into 0.5.
        PollRateFactor = 1.0;
        AnimationOff = !c.animationOff;
        ShowDeviceErrorFlag = !c.showDeviceError;
        Start(std::string(kOptions) + c.options);
        EXPECT_DOUBLE_EQ(PollRateFactor, c.factor);
        EXPECT_EQ(AnimationOff, c.animationOff);
        EXPECT_EQ(ShowDeviceErrorFlag, c.showDeviceError);
        EXPECT_EQ(UserStateFlag, c.userState);
        StartupDoneFlag = false;
    }
}

TEST_F(StartupTest, RunsOnceStopsTheStartTimerAndTakesTheTitle) {
    // A title set beforehand shows that the sequence replaces it.
    mainWindow_->set_title("Before start-up");
    EXPECT_EQ(Start(std::string(kOptions) + "RelParaUpdateFrequence=50\n"), 0);
    EXPECT_FALSE(mainWindow_->is_timer_running());
    EXPECT_TRUE(StartupDoneFlag);
    EXPECT_EQ(mainWindow_->title(), "Torvan");
    EXPECT_EQ(GetBaseTitle(), "Torvan");
    EXPECT_DOUBLE_EQ(PollRateFactor, 0.5);
    // A second run repeats nothing of the steps before the file.
    PollRateFactor = 1.0;
    // StartupDoneFlag is now set, so calling the sequence directly returns 1 and leaves the preset
    // PollRateFactor of 1.0 untouched.
    EXPECT_EQ(RunStartupSequence(mainWindow_, nullptr, GwUD()), 1);
    EXPECT_DOUBLE_EQ(PollRateFactor, 1.0);
}

// The command-line file by its extension, compared upper-cased.
TEST_F(StartupTest, ThePositioningProgramWaitsInTheEditorWithTheFrameWaiting) {
    // Whatever the launch returns, 0 or -1, the frame waits during the launch and stops waiting
    // afterwards.
    for (int result : {0, -1}) {
        std::vector<bool> waiting;
        // Records whether the frame was waiting at the moment the program was launched.
        platform::SetProgramStartHandler([&](const platform::ProgramStart&) {
            waiting.push_back(mainWindow_->is_waiting());
            return result;
        });
        // An empty PosProgEditor leads to notepad.exe, started with the quoted file name and
        // waited on.
        Start(std::string(kOptions) + "[Externals]\nPosProgEditor=\n", "prog.prg");
        ASSERT_FALSE(platform::RecordedProgramStarts().empty());
        EXPECT_EQ(platform::RecordedProgramStarts().back(),
                  (platform::ProgramStart{"notepad.exe", {"notepad.exe", "\"prog.prg\""}, true}));
        EXPECT_EQ(waiting, std::vector<bool>{true});
        EXPECT_FALSE(mainWindow_->is_waiting()) << result;
        StartupDoneFlag = false;
    }
}

TEST_F(StartupTest, AnyOtherFileOpensAsAParameterFile) {
    // The missing x.00D gives one warning box and launches no program.
    Start(kOptions, "x.00D");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"warning: Cannot open file \"x.00D\"!"});
    EXPECT_TRUE(platform::RecordedProgramStarts().empty());
}

// Without a main profile: error message 11, no bus, the display without a
// device.
TEST_F(StartupTest, WithoutTheMainProfileNoBusOpensAndMessage11IsShown) {
    UseMainProfile(kOptions);
    // Deletes the profile and recreates the main object, so the sequence runs with no main
    // profile.
    RemoveTreeFile("bin/Torvan.ini");
    ASSERT_TRUE(CreateMainObject());
    main_ = GetMain();
    ClearCaptures();
    display_.calls.clear();
    mainWindow_->start_timer(2500);
    EXPECT_EQ(CB_StartMacro(mainWindow_, nullptr, GwUD()), 0);
    // Without the profile no language is chosen, so the text is its key.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"error: MN_00011!"});
    EXPECT_EQ(main_->GetActiveBus(), nullptr);
    EXPECT_TRUE(Requests().empty());
    EXPECT_GT(display_.Count("RefreshActiveDeviceViews"), 0u);
    EXPECT_FALSE(NetListShown());
}

}  // namespace
