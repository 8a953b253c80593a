// What a user does with the run command's drives where the program moves
// them: manual positioning of both positioning families (enter hand mode,
// switch the drive on, home it, leave), and manual control. Whatever the
// program switched on, it switches off again, and its boxes say only what is
// so. The drives are the run command's (their tables and behaviour), on the
// in-memory line and the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/main/main_access.h"
#include "app/main/window_call_dispatch.h"
#include "app/notes/risk_note.h"
#include "app/services/app_files.h"
#include "app/services/window_handler.h"
#include "app/shell/data_set_callbacks.h"
#include "app/shell/program_main.h"
#include "app/shell/tests/shell_fixture.h"
#include "platform/base/format.h"
#include "sim/drive_model.h"
#include "sim/drive_table.h"
#include "sim/run_drives.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_recorder.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace shelltest {
namespace {

constexpr int kServo = sim::kRunServoAddress;
constexpr int kSecond = sim::kRunSecondAddress;

class HandModeTest : public ShippedDefinitionsTest {
protected:
    void SetUp() override {
        ShippedDefinitionsTest::SetUp();
        if (HasFatalFailure()) return;
        gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    }

    // The active drive switched on through its parameter base (as another
    // window does) and running; the boxes so far are seen.
    void SwitchOnElsewhere(sim::VirtualDrive& drive) {
        ParaBase* base = main_->ActiveParaBaseRef().get();
        ASSERT_NE(base, nullptr);
        ASSERT_EQ(base->WriteValueDouble(551, 0.0), 0);
        ASSERT_EQ(base->WriteValueDouble(551, 1.0), 0);
        gwtest::Advance(500);
        ASSERT_TRUE(Enabled(drive));
        NewBoxes();
    }

    // The run command's drive at its address, made the active device; its
    // setup window is open once the drive has come up.
    sim::VirtualDrive& UseRunDrive(int address) {
        std::string error;
        const char* file = address == kServo ? "run_drive.tbl" : "run_drive_2.tbl";
        auto table = sim::DriveTable::Load(sim::StockFixturePath(file), &error);
        EXPECT_TRUE(table.has_value()) << error;
        sim::VirtualDrive& drive = AddDrive(address, table.value_or(sim::DriveTable{}));
        if (address == kServo)
            sim::EquipRunServo(drive);
        else
            sim::EquipRunSecond(drive);
        OpenSerialBus();
        frame_->child("MD_Edit")->enable();
        EXPECT_TRUE(main_->SetActiveDevice(address));
        gwtest::Advance(3000);
        setup_ = GwRef<>(Listed(address == kServo ? "4_SetupMain" : "5_SetupMain"));
        EXPECT_TRUE(setup_);
        NewBoxes();
        return drive;
    }

    // The drive's state as it reports it now, and whether its power stage is
    // on.
    static sim::DriveState StateOf(sim::VirtualDrive& drive) {
        sim::DriveState state = sim::DriveState::kInitialising;
        drive.ChangeModel([&](sim::DriveModel& model) {
            model.Update();
            state = model.State();
        });
        return state;
    }
    static bool Enabled(sim::VirtualDrive& drive) {
        const sim::DriveState state = StateOf(drive);
        return state == sim::DriveState::kSwitchedOn || state == sim::DriveState::kRunning ||
               state == sim::DriveState::kHolding || state == sim::DriveState::kStopping;
    }
    static uint32_t Value(sim::VirtualDrive& drive, int number) { return drive.Table().Find(number)->value; }
    // The drive's actual position, increments.
    static double Position(sim::VirtualDrive& drive) {
        double revolutions = 0.0;
        drive.ChangeModel([&](sim::DriveModel& model) {
            model.Update();
            revolutions = model.PositionRevolutions();
        });
        return revolutions * sim::kIncrementsPerRevolution;
    }

    // Opens the manual positioning window from the setup window's key.
    GwCore* OpenManualPositioning(const char* window) {
        EXPECT_TRUE(gwtest::Click(setup_->frame_child("PosModHandMode")));
        gwtest::Advance(200);
        return Listed(window);
    }

    // Boxes of a kind since the last look.
    std::vector<std::string> BoxesOfKind(const std::string& kind) {
        std::vector<std::string> found;
        for (const std::string& box : NewBoxes())
            if (box.rfind(kind, 0) == 0) found.push_back(box);
        return found;
    }

    GwRef<> setup_;
};

bool Contains(const std::vector<std::string>& boxes, const std::string& text) {
    return std::any_of(
        boxes.begin(), boxes.end(), [&](const std::string& box) { return box.find(text) != std::string::npos; });
}

// Family 4: hand mode takes its values, the drive is switched on and homed at
// its homing speed, and Close leaves it switched off with the saved values
// back.
TEST_F(HandModeTest, Family4HandModeHomesAndLeavesTheDriveSwitchedOff) {
    sim::VirtualDrive& drive = UseRunDrive(kServo);
    const uint32_t saved280 = Value(drive, 280);
    const uint32_t saved260 = Value(drive, 260);
    ASSERT_NE(saved280, 9u);
    gwtest::AnswerModal(kRiskNoteConfirmed, kRiskNoteManualMode);
    GwRef<> window(OpenManualPositioning("4_PosHand"));
    ASSERT_TRUE(window);
    EXPECT_EQ(BoxesOfKind("error"), std::vector<std::string>());
    EXPECT_EQ(Value(drive, 280), 9u);
    EXPECT_EQ(Value(drive, 260), 3u);
    EXPECT_EQ(drive.Table().Find(751)->text, "%+R");

    ASSERT_TRUE(gwtest::Click(window->frame_child("DeviceStart")));
    gwtest::Advance(1500);
    ASSERT_EQ(StateOf(drive), sim::DriveState::kRunning);
    ASSERT_TRUE(gwtest::Click(window->frame_child("StartRef")));
    gwtest::Advance(3000);
    bool referenced = false;
    drive.ChangeModel([&](sim::DriveModel& model) { referenced = model.Referenced(); });
    EXPECT_TRUE(referenced);
    EXPECT_TRUE(Enabled(drive));

    ASSERT_TRUE(gwtest::Click(window->frame_child("Cancel")));
    gwtest::Advance(1000);
    EXPECT_FALSE(window);
    EXPECT_FALSE(Enabled(drive));
    EXPECT_EQ(Value(drive, 280), saved280);
    EXPECT_EQ(Value(drive, 260), saved260);
    EXPECT_EQ(drive.Table().Find(751)->text, "%-R");
    EXPECT_EQ(BoxesOfKind("error"), std::vector<std::string>());
}

// Family 4: the drive jogs while "Jog +" is held (its watchdog sees the
// held key) and stops when it is released; "Start" runs it by the way.
TEST_F(HandModeTest, Family4JogsWhileTheKeyIsHeldAndRunsToTheWay) {
    sim::VirtualDrive& drive = UseRunDrive(kServo);
    gwtest::AnswerModal(kRiskNoteConfirmed, kRiskNoteManualMode);
    GwRef<> window(OpenManualPositioning("4_PosHand"));
    ASSERT_TRUE(window);
    ASSERT_TRUE(gwtest::Click(window->frame_child("DeviceStart")));
    gwtest::Advance(1500);
    ASSERT_EQ(StateOf(drive), sim::DriveState::kRunning);

    const double start = Position(drive);
    ASSERT_TRUE(gwtest::PressButton(window->frame_child("TippPlus")));
    gwtest::Advance(1500);
    ASSERT_TRUE(gwtest::ReleaseButton(window->frame_child("TippPlus")));
    gwtest::Advance(500);
    const double jogged = Position(drive);
    // 1.5 s at the low jog speed of the table (716: 100 1/min).
    EXPECT_NEAR(jogged - start, 2.5 * sim::kIncrementsPerRevolution, 0.2 * sim::kIncrementsPerRevolution);
    gwtest::Advance(1000);
    EXPECT_NEAR(Position(drive), jogged, 100.0);

    ASSERT_TRUE(gwtest::Replace(window->frame_child("PositionWay"), "655360"));
    ASSERT_TRUE(gwtest::Click(window->frame_child("PositionStart")));
    gwtest::Advance(10000);
    EXPECT_NEAR(Position(drive), jogged + 655360.0, 200.0);
    EXPECT_EQ(BoxesOfKind("error"), std::vector<std::string>());

    ASSERT_TRUE(gwtest::Click(window->frame_child("Cancel")));
    gwtest::Advance(1000);
    EXPECT_FALSE(window);
    EXPECT_FALSE(Enabled(drive));
}

// Family 5: the window opens without an error box (its state LEDs read 237
// and 232), homes through its positioning control word, and Close leaves
// the drive switched off with 280, 281 and 260 back.
TEST_F(HandModeTest, Family5HandModeOpensHomesAndLeavesTheDriveSwitchedOff) {
    sim::VirtualDrive& drive = UseRunDrive(kSecond);
    const uint32_t saved[] = {Value(drive, 280), Value(drive, 281), Value(drive, 260)};
    gwtest::AnswerModal(kRiskNoteConfirmed, kRiskNoteManualMode);
    GwRef<> window(OpenManualPositioning("5_PosHand"));
    ASSERT_TRUE(window);
    gwtest::Advance(5000);
    EXPECT_EQ(BoxesOfKind("error"), std::vector<std::string>());
    EXPECT_EQ(Value(drive, 280), 7u);

    ASSERT_TRUE(gwtest::Click(window->frame_child("ControlStart")));
    gwtest::Advance(1000);
    ASSERT_EQ(StateOf(drive), sim::DriveState::kRunning);
    ASSERT_TRUE(gwtest::Click(window->frame_child("ModeRef")));
    ASSERT_TRUE(gwtest::Click(window->frame_child("StartRef")));
    gwtest::Advance(3000);
    EXPECT_NE(Value(drive, sim::kPescoPositioningStatusParameter) & 0x1u, 0u);
    // The LED of the referenced drive is lit.
    EXPECT_TRUE(gwtest::IsEnabled(window->frame_child("RefDef")));

    ASSERT_TRUE(gwtest::Click(window->frame_child("Cancel")));
    gwtest::Advance(2000);
    EXPECT_FALSE(window);
    EXPECT_FALSE(Enabled(drive));
    EXPECT_EQ(Value(drive, 280), saved[0]);
    EXPECT_EQ(Value(drive, 281), saved[1]);
    EXPECT_EQ(Value(drive, 260), saved[2]);
    EXPECT_EQ(BoxesOfKind("error"), std::vector<std::string>());
}

// Family 5: the manual-mode risk note comes before the entering writes
// anything; declined, the drive is left as it was and the window closes.
TEST_F(HandModeTest, Family5HandModeWritesNothingBeforeTheConfirmedNote) {
    sim::VirtualDrive& drive = UseRunDrive(kSecond);
    constexpr int kHandValues[] = {280, 281, 260};
    const uint32_t saved[] = {Value(drive, 280), Value(drive, 281), Value(drive, 260)};
    uint32_t atTheNote[] = {0, 0, 0};
    bool noteShown = false;
    gwtest::ScriptModal(
        kRiskNoteManualMode,
        [&](GwCore*) {
            noteShown = true;
            for (int i = 0; i < 3; ++i) atTheNote[i] = Value(drive, kHandValues[i]);
        },
        GwRESULT_CANCEL);
    EXPECT_TRUE(gwtest::Click(setup_->frame_child("PosModHandMode")));
    gwtest::Advance(2000);
    EXPECT_TRUE(noteShown);
    EXPECT_EQ(Listed("5_PosHand"), nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(atTheNote[i], saved[i]) << i;
        EXPECT_EQ(Value(drive, kHandValues[i]), saved[i]) << i;
    }
}

// Manual positioning (and family 5's manual control) is an Expert act. At
// Operator the setup window's keys are grey, and the act reached past them (a
// key, a stale binding) names the level it needs before any risk note, window
// or write; the window itself, shown some other way, closes with the same
// word before its note.
struct BelowLevelCase {
    const char* name;
    int address;
    const char* setup;
    const char* window;
    const char* otherKey;  // the setup window's other key of hand mode
};

class HandModeBelowLevelTest : public HandModeTest, public ::testing::WithParamInterface<BelowLevelCase> {
protected:
    // The drive's writes heard since its capture was cleared.
    std::vector<std::string> Writes(int address) {
        std::vector<std::string> writes;
        for (const std::string& request : Requests(address))
            if (request.rfind('W', 0) == 0) writes.push_back(request);
        return writes;
    }
};

TEST_P(HandModeBelowLevelTest, ManualPositioningAtOperatorIsRefusedBeforeTheNoteWithoutAWrite) {
    const BelowLevelCase& c = GetParam();
    UseRunDrive(c.address);
    Identify(1);
    gwtest::Advance(3000);
    // The identification reopened the setup window at the new level.
    GwRef<> setup(Listed(c.setup));
    ASSERT_TRUE(setup);
    const std::string refusal = "info: This needs the user level Expert. The level is Operator now!";
    bool noteShown = false;
    gwtest::ScriptModal(
        kRiskNoteManualMode, [&](GwCore*) { noteShown = true; }, GwRESULT_CANCEL);
    for (const char* name : {"PosModHandMode", c.otherKey}) {
        if (name == nullptr) continue;
        SCOPED_TRACE(name);
        GwCore* key = setup->frame_child(name);
        ASSERT_NE(key, nullptr);
        EXPECT_FALSE(gwtest::IsEnabled(key));
        NewBoxes();
        ClearCaptures();
        const int listed = TheWindowHandler().Count();
        gwtest::Fire(key, "activate");
        gwtest::Advance(2000);
        EXPECT_EQ(NewBoxes(), std::vector<std::string>{refusal});
        EXPECT_FALSE(noteShown);
        EXPECT_EQ(TheWindowHandler().Count(), listed);
        EXPECT_EQ(gwtest::Find(c.window), nullptr);
        EXPECT_EQ(Writes(c.address), std::vector<std::string>());
    }

    // The window made and shown past the opener (as a restored window is).
    ClearCaptures();
    GwRef<> window(GwRcMgr::load(setup.get(), c.window, 1));
    ASSERT_TRUE(window);
    window->show();
    gwtest::Advance(2000);
    EXPECT_EQ(NewBoxes(), std::vector<std::string>{refusal});
    EXPECT_FALSE(noteShown);
    EXPECT_FALSE(window && window->is_visible());
    EXPECT_EQ(Writes(c.address), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Families, HandModeBelowLevelTest,
                         ::testing::Values(BelowLevelCase{"Family4", kServo, "4_SetupMain", "4_PosHand", nullptr},
                                           BelowLevelCase{"Family5", kSecond, "5_SetupMain", "5_PosHand", "HandMode"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Family 4's File to device starts at the path chosen last: after level
// changes (each reopening the setup window) its chooser opens in that file's
// folder with the file's name preset, never "in" the file itself.
TEST_F(HandModeTest, Family4FileToDeviceChooserOpensInTheFolderOfTheLastChoiceAfterLevelChanges) {
    UseRunDrive(kServo);
    const std::string folder = GetUserDataDir() + "\\";
    gwtest::AnswerFile(folder + "drive.01d");
    // Nothing is copied: the note after the choice is declined.
    gwtest::AnswerModal(GwRESULT_CANCEL, kRiskNoteAdjustmentChanged);
    ASSERT_TRUE(gwtest::Click(setup_->frame_child("CopyToDevice")));
    gwtest::Advance(500);
    TheWindowHandler().CloseAllOnExit();
    for (int level : {1, 6, 4}) Identify(level);
    gwtest::Advance(3000);
    setup_ = GwRef<>(Listed("4_SetupMain"));
    ASSERT_TRUE(setup_);
    ASSERT_TRUE(gwtest::IsEnabled(setup_->frame_child("CopyToDevice")));
    gwtest::CancelFile();
    ASSERT_TRUE(gwtest::Click(setup_->frame_child("CopyToDevice")));

    const std::vector<GwFileRequest>& requests = GwRecorder::FileRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].title, "Choose parameter file");
    EXPECT_EQ(requests[0].directory, GetUserDataDir());
    EXPECT_EQ(requests[0].preset, "");
    EXPECT_EQ(requests[1].title, "Choose parameter file");
    EXPECT_EQ(requests[1].directory, folder);
    EXPECT_EQ(requests[1].preset, "drive.01d");
}

// Closing the main window while a manual positioning window is in hand mode,
// a positioning run under way, leaves hand mode as the window's own Close
// does before the program ends: the drive switched off, the saved values
// back.
struct ExitCase {
    const char* name;
    int address;
    const char* window;
    const char* start;  // the window's key that switches the drive on
};

class MainWindowCloseInHandModeTest : public HandModeTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(MainWindowCloseInHandModeTest, LeavesHandModeAsTheWindowsCloseDoes) {
    const ExitCase& c = GetParam();
    sim::VirtualDrive& drive = UseRunDrive(c.address);
    const uint32_t saved280 = Value(drive, 280);
    const uint32_t saved260 = Value(drive, 260);
    gwtest::AnswerModal(kRiskNoteConfirmed, kRiskNoteManualMode);
    GwRef<> window(OpenManualPositioning(c.window));
    ASSERT_TRUE(window);
    gwtest::Advance(1000);
    ASSERT_NE(Value(drive, 280), saved280);
    ASSERT_TRUE(gwtest::Click(window->frame_child(c.start)));
    gwtest::Advance(1500);
    ASSERT_EQ(StateOf(drive), sim::DriveState::kRunning);
    if (c.address == kSecond) ASSERT_TRUE(gwtest::Click(window->frame_child("ModePos")));
    ASSERT_TRUE(gwtest::Replace(window->frame_child("PositionWay"), "65536000"));
    ASSERT_TRUE(gwtest::Click(window->frame_child("PositionStart")));
    gwtest::Advance(1000);
    const double moving = Position(drive);
    gwtest::Advance(500);
    ASSERT_GT(Position(drive), moving + 100.0);

    gwtest::ScriptModal("ExitTorvel", [](GwCore* exit) { gwtest::Click(exit->child("Button")); });
    ASSERT_TRUE(gwtest::Close(frame_));
    gwtest::Advance(5000);
    EXPECT_EQ(GetMain(), nullptr);
    EXPECT_FALSE(window);
    EXPECT_FALSE(Enabled(drive));
    EXPECT_EQ(Value(drive, 280), saved280);
    EXPECT_EQ(Value(drive, 260), saved260);
    if (c.address == kServo) {
        EXPECT_EQ(drive.Table().Find(751)->text, "%-R");
    }
}

INSTANTIATE_TEST_SUITE_P(Families, MainWindowCloseInHandModeTest,
                         ::testing::Values(ExitCase{"Family4", kServo, "4_PosHand", "DeviceStart"},
                                           ExitCase{"Family5", kSecond, "5_PosHand", "ControlStart"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A drive left running (here switched on by another window) refuses manual
// control, and the refusal offers to stop it: Yes stops the drive.
TEST_F(HandModeTest, RefusedManualControlOffersTheStopAndTheDriveStops) {
    sim::VirtualDrive& drive = UseRunDrive(kServo);
    ASSERT_NO_FATAL_FAILURE(SwitchOnElsewhere(drive));

    gwtest::AnswerModal(kRiskNoteConfirmed, kRiskNoteManualMode);
    gwtest::AnswerBox(GwRESULT_YES);
    ASSERT_TRUE(gwtest::Click(frame_->child("TD_Ctrl")));
    const std::vector<std::string> questions = BoxesOfKind("question");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(Contains(questions, "Stop the drive now")) << questions[0];
    gwtest::Advance(1000);
    EXPECT_FALSE(Enabled(drive));
    EXPECT_EQ(Listed("DeviceControl"), nullptr);
}

// File > Device reset refuses a running drive and offers its stop: Yes
// stops the drive, and nothing is reset.
TEST_F(HandModeTest, RefusedDeviceResetOffersTheStopAndTheDriveStops) {
    sim::VirtualDrive& drive = UseRunDrive(kServo);
    ASSERT_NO_FATAL_FAILURE(SwitchOnElsewhere(drive));

    gwtest::AnswerBox(GwRESULT_YES);
    WithCallContext<CB_ResetDeviceParaSet>(frame_, nullptr, GwUD());
    const std::vector<std::string> questions = BoxesOfKind("question");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(Contains(questions, "The device is running. Stop it first")) << questions[0];
    EXPECT_TRUE(Contains(questions, "Stop the drive now")) << questions[0];
    gwtest::Advance(1000);
    EXPECT_FALSE(Enabled(drive));
    EXPECT_TRUE(main_->HasOnlineDevice());
}

struct NoteCase {
    const char* name;
    bool start;
    bool stop;
    bool told;  // "still enabled" said at the close
};

class ManualControlNoteTest : public HandModeTest, public ::testing::WithParamInterface<NoteCase> {};

// Closing manual control says "still enabled" only of a drive that is.
TEST_P(ManualControlNoteTest, TheStillEnabledNoteOnlyForAnEnabledDrive) {
    const NoteCase& c = GetParam();
    sim::VirtualDrive& drive = UseRunDrive(kServo);
    gwtest::AnswerModal(kRiskNoteConfirmed, kRiskNoteManualMode);
    ASSERT_TRUE(gwtest::Click(frame_->child("TD_Ctrl")));
    GwRef<> window(Listed("DeviceControl"));
    ASSERT_TRUE(window);
    gwtest::Advance(2000);
    if (c.start) {
        ASSERT_TRUE(gwtest::Click(window->child("Start")));
        gwtest::Advance(2000);
        ASSERT_TRUE(Enabled(drive));
    }
    if (c.stop) {
        ASSERT_TRUE(gwtest::Click(window->child("Stop")));
        gwtest::Advance(500);
    }
    NewBoxes();
    ASSERT_TRUE(gwtest::Close(window.get()));
    gwtest::Advance(3000);
    EXPECT_EQ(Contains(NewBoxes(), "still enabled"), c.told);
    EXPECT_FALSE(window);
    EXPECT_FALSE(Enabled(drive));
}

INSTANTIATE_TEST_SUITE_P(Closes, ManualControlNoteTest,
                         ::testing::Values(NoteCase{"WithoutStart", false, false, false},
                                           NoteCase{"AfterStop", true, true, false},
                                           NoteCase{"WhileRunning", true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the state pane, the network list and manual control's keys say of a
// drive in each condition: the text and the keys tell the same story (a
// turning drive reads "Running" and offers Stop, Reverse and Halt; a drive
// that stands switched on or halted offers the Stop alone; a fault closes
// manual control with its note). The second drive's
// Halt sets its reference to 0: it still runs, at standstill.
enum class Condition { kStanding, kTurning, kHalted, kFault };

struct StateCase {
    const char* name;
    int address;
    Condition condition;
    const char* text;  // the state text
    const char* keys;  // Start, Stop, Reverse, Halt, ErrorReset; "" when manual control closed
};

class DriveStateKeysTest : public HandModeTest, public ::testing::WithParamInterface<StateCase> {
protected:
    static std::string Keys(GwCore* window) {
        std::string keys;
        for (const char* name : {"Start", "Stop", "Reverse", "Halt", "ErrorReset"})
            keys += window->child(name) != nullptr && window->child(name)->is_enabled() ? '1' : '0';
        return keys;
    }
};

TEST_P(DriveStateKeysTest, TheStateTextAndTheKeysAgree) {
    const StateCase& c = GetParam();
    sim::VirtualDrive& drive = UseRunDrive(c.address);
    gwtest::AnswerModal(kRiskNoteConfirmed, kRiskNoteManualMode);
    ASSERT_TRUE(gwtest::Click(frame_->child("TD_Ctrl")));
    GwRef<> window(Listed("DeviceControl"));
    ASSERT_TRUE(window);
    gwtest::Advance(2000);
    ParaBase* base = main_->ActiveParaBaseRef().get();
    ASSERT_NE(base, nullptr);
    if (c.condition == Condition::kStanding) {
        ASSERT_EQ(base->WriteValueDouble(551, 5.0), 0);
    } else {
        ASSERT_EQ(base->WriteValueDouble(284, 500.0), 0);
        ASSERT_TRUE(gwtest::Click(window->child("Start")));
        gwtest::Advance(1000);
    }
    switch (c.condition) {
        case Condition::kHalted:
            ASSERT_TRUE(gwtest::Click(window->child("Halt")));
            break;
        case Condition::kFault:
            drive.ChangeModel([](sim::DriveModel& model) { model.RaiseFault(); });
            break;
        default:
            break;
    }
    NewBoxes();
    gwtest::Advance(3000);
    // The state pane and the network list both show the device's state text.
    EXPECT_EQ(main_->GetDeviceStateText(c.address), c.text);
    if (*c.keys == '\0') {
        EXPECT_FALSE(window);
        EXPECT_FALSE(BoxesOfKind("info").empty());
    } else {
        ASSERT_TRUE(window);
        EXPECT_EQ(Keys(window.get()), c.keys);
        ASSERT_TRUE(gwtest::Close(window.get()));
    }
    gwtest::Advance(3000);
}

INSTANTIATE_TEST_SUITE_P(
    Drives, DriveStateKeysTest,
    ::testing::Values(StateCase{"ServoStandingSwitchedOn", kServo, Condition::kStanding, "Switched on", "01000"},
                      StateCase{"ServoTurning", kServo, Condition::kTurning, "Running", "01110"},
                      StateCase{"ServoHalted", kServo, Condition::kHalted, "Switched on", "01000"},
                      StateCase{"ServoFault", kServo, Condition::kFault, "Fault reaction", ""},
                      StateCase{"SecondTurning", kSecond, Condition::kTurning, "Running", "01110"},
                      StateCase{"SecondHalted", kSecond, Condition::kHalted, "Running", "01110"},
                      StateCase{"SecondFault", kSecond, Condition::kFault, "Error", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shelltest
