// What the program says at the end of a job on the run command's drives is
// true when it appears: the exit with manual control running names the drive
// and stops it before its note shows. The drives are the run command's
// (their tables and behaviour), on the in-memory line and the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/notes/risk_note.h"
#include "app/services/window_handler.h"
#include "app/shell/program_exit.h"
#include "app/shell/tests/shell_fixture.h"
#include "sim/drive_model.h"
#include "sim/drive_table.h"
#include "sim/run_drives.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace shelltest {
namespace {

constexpr int kServo = sim::kRunServoAddress;
constexpr int kSecond = sim::kRunSecondAddress;

class DriveJobWordsTest : public ShippedDefinitionsTest {
protected:
    void SetUp() override {
        ShippedDefinitionsTest::SetUp();
        if (HasFatalFailure()) return;
        gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    }

    // The run command's drive at its address, made the active device once it
    // has come up.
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
        NewBoxes();
        return drive;
    }

    static bool Enabled(sim::VirtualDrive& drive) {
        sim::DriveState state = sim::DriveState::kInitialising;
        drive.ChangeModel([&](sim::DriveModel& model) {
            model.Update();
            state = model.State();
        });
        return state == sim::DriveState::kSwitchedOn || state == sim::DriveState::kRunning ||
               state == sim::DriveState::kHolding || state == sim::DriveState::kStopping;
    }

    // Manual control opened after its note and the drive started at its
    // reference.
    GwRef<> StartManualControl(sim::VirtualDrive& drive) {
        gwtest::AnswerModal(kRiskNoteConfirmed, kRiskNoteManualMode);
        EXPECT_TRUE(gwtest::Click(frame_->child("TD_Ctrl")));
        GwRef<> window(Listed("DeviceControl"));
        EXPECT_TRUE(window);
        if (!window) return window;
        gwtest::Advance(2000);
        EXPECT_TRUE(gwtest::Click(window->child("Start")));
        gwtest::Advance(2000);
        EXPECT_TRUE(Enabled(drive));
        NewBoxes();
        return window;
    }
};

// The exit question names the drive manual control runs, with its state;
// without a running drive it is the label's question alone.
class ExitWithManualControlTest : public DriveJobWordsTest, public ::testing::WithParamInterface<int> {};

TEST_P(ExitWithManualControlTest, TheExitQuestionNamesTheDriveManualControlRuns) {
    {
        const int address = GetParam();
        sim::VirtualDrive& drive = UseRunDrive(address);
        GwRef<> window = StartManualControl(drive);
        ASSERT_TRUE(window);
        const std::string expected = std::string("Do you really want to close the program?\n") +
                                     "Manual control runs the drive " + main_->GetActiveDeviceLabel() + " (" +
                                     main_->GetDeviceStateText(address) + "). The program stops it before it ends.";
        std::string asked;
        gwtest::ScriptModal("ExitTorvel", [&](GwCore* exit) {
            asked = gwtest::Text(exit->child("Text"));
            gwtest::Click(exit->child("Cancel"));
        });
        EXPECT_EQ(CB_CanExitTorvel(frame_, nullptr, GwUD()), 0);
        EXPECT_EQ(asked, expected);
        EXPECT_TRUE(Enabled(drive));
        // Stopped by its key, the drive is no longer named.
        ASSERT_TRUE(gwtest::Click(window->child("Stop")));
        gwtest::Advance(2000);
        gwtest::ScriptModal("ExitTorvel", [&](GwCore* exit) {
            asked = gwtest::Text(exit->child("Text"));
            gwtest::Click(exit->child("Cancel"));
        });
        EXPECT_EQ(CB_CanExitTorvel(frame_, nullptr, GwUD()), 0);
        EXPECT_EQ(asked, "Do you really want to close the program?");
        ASSERT_TRUE(gwtest::Close(window.get()));
        gwtest::Advance(3000);
    }
}

// The exit closes manual control on a running drive: the note that it is
// stopped comes after the stop was written and the drive reads back
// stopped (the state the panes show then is no longer the running one).
TEST_P(ExitWithManualControlTest, TheExitStopsTheDriveBeforeItsNoteShows) {
    {
        const int address = GetParam();
        sim::VirtualDrive& drive = UseRunDrive(address);
        GwRef<> window = StartManualControl(drive);
        ASSERT_TRUE(window);
        const std::string running = main_->GetDeviceStateText(address);
        bool noted = false;
        bool enabledAtNote = true;
        std::string stateAtNote;
        gwtest::AnswerBox(GwRESULT_OK, [&](const GwBoxRecord& box) {
            noted = box.text == "The drive is still enabled. It is stopped now!";
            enabledAtNote = Enabled(drive);
            stateAtNote = main_->GetDeviceStateText(address);
        });
        TheWindowHandler().CloseAllOnExit();
        gwtest::Advance(3000);
        EXPECT_TRUE(noted);
        EXPECT_FALSE(enabledAtNote);
        EXPECT_NE(stateAtNote, running);
        EXPECT_FALSE(window);
        EXPECT_FALSE(Enabled(drive));
    }
}

// The family-3 drive of the run command beside the two, made the active
// device with its setup window open.
class Family3IdentificationTest : public DriveJobWordsTest {
protected:
    sim::VirtualDrive& UseFamily3Drive() {
        std::string error;
        auto table = sim::DriveTable::Load(sim::StockFixturePath("marlo_drive.tbl"), &error);
        EXPECT_TRUE(table.has_value()) << error;
        sim::VirtualDrive& drive = AddDrive(sim::kRunFamily3Address, table.value_or(sim::DriveTable{}));
        // It identifies its motor as the run command's family-3 drive does.
        drive.Table().identification.enabled = true;
        OpenSerialBus();
        frame_->child("MD_Edit")->enable();
        EXPECT_TRUE(main_->SetActiveDevice(sim::kRunFamily3Address));
        gwtest::Advance(3000);
        setup_ = GwRef<>(Listed("3_SetupMain"));
        EXPECT_TRUE(setup_);
        NewBoxes();
        return drive;
    }
    // The identification started from the setup window, the risk confirmed;
    // its progress window once it is up.
    GwRef<> StartIdentification(sim::VirtualDrive& drive) {
        gwtest::AnswerModal(kRiskNoteConfirmed, kRiskNoteTuning);
        EXPECT_TRUE(gwtest::Click(setup_->frame_child("Ident")));
        GwRef<> progress(gwtest::Find("3_IdentProgressWin"));
        if (!progress) progress = GwRef<>(gwtest::Find("3_IdentProgressWinNonAnimated"));
        EXPECT_TRUE(progress && progress->is_visible());
        gwtest::Advance(2500);
        EXPECT_TRUE(drive.Table().identification.running);
        drive.ClearCapture();
        NewBoxes();
        return progress;
    }
    static std::vector<std::string> IdentWrites(sim::VirtualDrive& drive) {
        std::vector<std::string> writes;
        for (const sim::HeardTelegram& t : drive.Capture().Telegrams()) {
            if (t.text.rfind("W 20163", 0) == 0) writes.push_back(t.text);
        }
        return writes;
    }

    GwRef<> setup_;
};

// Every way the user ends the progress window stops the drive's
// identification, and then, with no window over it, one note says so with
// what the drive reads back; the setup window stays open.
TEST_F(Family3IdentificationTest, EveryWayOutOfTheProgressWindowStopsTheIdentificationAndSaysSo) {
    sim::VirtualDrive& drive = UseFamily3Drive();
    for (const char* way : {"x", "Escape", "Stop"}) {
        SCOPED_TRACE(way);
        GwRef<> progress = StartIdentification(drive);
        ASSERT_TRUE(progress);
        bool coveredAtNote = true;
        bool stoppedAtNote = false;
        gwtest::AnswerBox(GwRESULT_OK, [&](const GwBoxRecord&) {
            coveredAtNote = progress && progress->is_visible();
            stoppedAtNote = !drive.Table().identification.running;
        });
        const std::string how = way;
        if (how == "x") {
            ASSERT_TRUE(gwtest::Close(progress.get()));
        } else if (how == "Escape") {
            ASSERT_TRUE(gwtest::PressKey(progress.get(), GwKEY_ESCAPE));
        } else {
            ASSERT_TRUE(gwtest::Click(progress->child("Stop")));
        }
        EXPECT_EQ(IdentWrites(drive), (std::vector<std::string>{"W 20163=0"}));
        EXPECT_FALSE(drive.Table().identification.running);
        const std::vector<std::string> boxes = NewBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind("info: The identification was stopped. The drive holds the identification command "
                                 "163 = 0 and the progress 167 = ",
                                 0),
                  0u)
            << boxes[0];
        EXPECT_FALSE(coveredAtNote);
        EXPECT_TRUE(stoppedAtNote);
        EXPECT_FALSE(progress && progress->is_visible());
        EXPECT_TRUE(setup_ && setup_->is_visible());
        gwtest::Advance(3000);
        EXPECT_TRUE(NewBoxes().empty());
    }
}

// The drive's own end: the progress window goes first, the note of the end
// stands over the setup window, which stays open, and its store writes the
// save parameter the drive has.
TEST_F(Family3IdentificationTest, TheFinishedIdentificationLeavesTheSetupWindowAndItsStoreWorks) {
    sim::VirtualDrive& drive = UseFamily3Drive();
    GwRef<> progress = StartIdentification(drive);
    ASSERT_TRUE(progress);
    bool coveredAtNote = true;
    gwtest::AnswerBox(GwRESULT_OK, [&](const GwBoxRecord&) { coveredAtNote = progress && progress->is_visible(); });
    gwtest::Advance(15000);
    EXPECT_EQ(NewBoxes(), (std::vector<std::string>{"info: The identification is finished!"}));
    EXPECT_FALSE(coveredAtNote);
    ASSERT_TRUE(setup_ && setup_->is_visible());
    drive.ClearCapture();
    ASSERT_TRUE(gwtest::Click(setup_->frame_child("BT_Save")));
    gwtest::Advance(1000);
    for (const std::string& box : NewBoxes()) EXPECT_EQ(box.rfind("error", 0), std::string::npos) << box;
    bool stored = false;
    for (const sim::HeardTelegram& t : drive.Capture().Telegrams()) stored = stored || t.text == "W 20150=1";
    EXPECT_TRUE(stored);
    EXPECT_TRUE(setup_ && setup_->is_visible());
}

INSTANTIATE_TEST_SUITE_P(RunDrives, ExitWithManualControlTest, ::testing::Values(kServo, kSecond),
                         [](const auto& info) { return info.param == kServo ? "Servo" : "Second"; });

}  // namespace
}  // namespace shelltest
