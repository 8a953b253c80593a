// What the program says at the end of a job on the run command's drives is
// true when it appears: the exit with manual control running names the drive
// and stops it before its note shows. The drives are the run command's
// (their tables and behaviour), on the in-memory line and the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/mainwindow/docking_manager.h"
#include "app/mainwindow/net_list.h"
#include "app/notes/risk_note.h"
#include "app/services/window_handler.h"
#include "app/shell/program_exit.h"
#include "app/shell/tests/shell_fixture.h"
#include "platform/base/format.h"
#include "sim/drive_model.h"
#include "sim/drive_table.h"
#include "sim/run_drives.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_multi_list.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/testdriver/gw_test_driver.h"
#include "toolkit/testdriver/gw_test_driver_kinds.h"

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

// Under the note that the drive is stopped now, every window of the drive
// shows it stopped: the reference pane's actual speed and the network list's
// state, and manual control's keys (Stop and Halt no longer usable) and
// actual value while it is still up, were read again after the drive read
// back stopped. Both ways out: the
// program's exit and the window's own close. The drive ramps down slowly,
// as one with a load does: the note waits for its standstill, not for the
// state that says it is stopping, and every window of the drive, the second
// drive's reference pane (which reads one value a tick) among them, shows
// what the drive reads then: one reading, no speed from before.
TEST_P(ExitWithManualControlTest, UnderTheNoteEveryWindowOfTheDriveShowsItStopped) {
    // The main window's panes, as the program docks them.
    SetDockingManager(std::make_unique<DockingManager>(frame_));
    // The exit last: it closes the network list as well.
    for (const bool exit : {false, true}) {
        SCOPED_TRACE(exit ? "exit" : "window closed");
        const int address = GetParam();
        sim::VirtualDrive& drive = UseRunDrive(address);
        // 500 1/min ramp down in two seconds.
        constexpr float kSlowDeceleration = 250.0f;
        uint32_t deceleration = 0;
        std::memcpy(&deceleration, &kSlowDeceleration, sizeof deceleration);
        drive.Table().Find(396)->value = deceleration;
        if (netlist::Window() == nullptr) ASSERT_TRUE(gwtest::ChooseMenuItem(frame_->child("M_NetList")));
        GwRef<> window = StartManualControl(drive);
        ASSERT_TRUE(window);
        ASSERT_TRUE(gwtest::Replace(window->child("RefVal"), "500"));
        ASSERT_TRUE(gwtest::PressKey(window->child("RefVal"), GwKEY_RETURN));
        gwtest::Advance(3000);
        ASSERT_NE(netlist::Window(), nullptr);
        GwRef<GwMultiList> list(dynamic_cast<GwMultiList*>(netlist::Window()->child("DeviceList")));
        ASSERT_TRUE(list);
        const bool servo = address == kServo;
        GwRef<> pane(frame_->child(servo ? "Ruvex_Reference" : "Pesco_Reference"));
        GwRef<> statePane(frame_->child(servo ? "Ruvex_State" : "Wenzo_State"));
        ASSERT_TRUE(pane);
        ASSERT_TRUE(statePane);
        const auto paneValue = [&](const char* group) {
            GwCore* g = pane ? pane->child(group) : nullptr;
            return g != nullptr && g->child("value") != nullptr ? g->child("value")->text() : std::string();
        };
        const auto listedState = [&] {
            for (int row = 0; list && row < list->row_count(); ++row) {
                if (std::atoi(list->cell(row, 0).c_str()) == address) return list->cell(row, 3);
            }
            return std::string();
        };
        const std::string running = main_->GetDeviceStateText(address);
        ASSERT_EQ(listedState(), running);
        // The second drive's pane reads one value a tick: it has shown the
        // running drive's speed within a round of its values.
        for (int tick = 0; tick < 20 && std::atof(paneValue("nist").c_str()) < 100.0; ++tick) gwtest::Advance(1000);
        ASSERT_GT(std::atof(paneValue("nist").c_str()), 100.0) << paneValue("nist");
        const std::string runningActual = window->child("ActValText")->text();
        struct {
            bool seen = false;
            bool windowUp = false;
            bool driveEnabled = true;
            std::string state, listed, shown, nref, nact, actual;
            bool stop = true, halt = true;
        } atNote;
        gwtest::AnswerBox(GwRESULT_OK, [&](const GwBoxRecord& box) {
            if (box.text != "The drive is still enabled. It is stopped now!") return;
            atNote.seen = true;
            atNote.driveEnabled = Enabled(drive);
            atNote.state = main_->GetDeviceStateText(address);
            atNote.listed = listedState();
            atNote.shown = statePane ? statePane->child("state")->text() : std::string();
            atNote.nref = paneValue("nsoll");
            atNote.nact = paneValue("nist");
            atNote.windowUp = window && window->is_visible();
            if (!atNote.windowUp) return;
            atNote.actual = window->child("ActValText")->text();
            atNote.stop = window->child("Stop")->is_enabled();
            atNote.halt = window->child("Halt")->is_enabled();
        });
        if (exit) {
            TheWindowHandler().CloseAllOnExit();
        } else {
            ASSERT_TRUE(gwtest::Close(window.get()));
        }
        gwtest::Advance(3000);
        ASSERT_TRUE(atNote.seen);
        // What the note says is so: the drive stands.
        EXPECT_FALSE(atNote.driveEnabled);
        EXPECT_NE(atNote.state, running);
        EXPECT_NE(atNote.state, "Stopping");
        // The list and the state pane show the state the drive reads then.
        EXPECT_EQ(atNote.listed, atNote.state);
        EXPECT_EQ(atNote.shown, atNote.state);
        // The reference pane shows the standing drive, reference and speed.
        EXPECT_EQ(atNote.nact, "0.00");
        EXPECT_EQ(atNote.nref, "0.00");
        if (!exit) EXPECT_TRUE(atNote.windowUp);
        if (atNote.windowUp) {
            EXPECT_NE(atNote.actual, runningActual);
            // The panel and the pane show one reading.
            EXPECT_EQ(std::atof(atNote.actual.c_str()), std::atof(atNote.nact.c_str())) << atNote.actual;
            EXPECT_FALSE(atNote.stop);
            EXPECT_FALSE(atNote.halt);
        }
        EXPECT_FALSE(Enabled(drive));
        main_->UncoupleAllDevices();
        drives_.clear();
    }
    SetDockingManager(nullptr);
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

// A family-4 drive of type 4012 (the motor drive's table) in the servo
// drive's place, as the run command equips it; its motor-data window open
// from the setup window.
class MotorCalcTest : public DriveJobWordsTest {
protected:
    sim::VirtualDrive& UseMotorDrive() {
        std::string error;
        auto table = sim::DriveTable::Load(sim::StockFixturePath("ruvex_motor_drive.tbl"), &error);
        EXPECT_TRUE(table.has_value()) << error;
        sim::VirtualDrive& drive = AddDrive(kServo, table.value_or(sim::DriveTable{}));
        sim::EquipRunServo(drive);
        OpenSerialBus();
        frame_->child("MD_Edit")->enable();
        EXPECT_TRUE(main_->SetActiveDevice(kServo));
        gwtest::Advance(3000);
        GwRef<> setup(Listed("4_200_SetupMain"));
        EXPECT_TRUE(setup);
        if (setup) EXPECT_TRUE(gwtest::Click(setup->frame_child("MotorData")));
        motorData_ = GwRef<>(Listed("4_200_Motordata"));
        EXPECT_TRUE(motorData_);
        NewBoxes();
        return drive;
    }
    static float Value(sim::VirtualDrive& drive, int number) {
        float value = 0.0f;
        const uint32_t bits = drive.Table().Find(number)->value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    static uint32_t Bits(float value) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }

    GwRef<> motorData_;
};

// Calculate ends with a word: the controller settings the drive computed
// from the rated data in the window, as the drive holds them, and the
// window still open on the drive's values; a drive that never ends its
// calculation is named a time-out.
TEST_F(MotorCalcTest, TheCalculationEndsWithWhatTheDriveComputedOrATimeOut) {
    sim::VirtualDrive& drive = UseMotorDrive();
    ASSERT_TRUE(motorData_);
    // A rated current typed in is taken over by the calculation.
    ASSERT_TRUE(gwtest::Replace(motorData_->frame_child("_PN_158"), "5\n"));
    ASSERT_TRUE(gwtest::Click(motorData_->frame_child("Calc")));
    gwtest::Advance(5000);
    EXPECT_FLOAT_EQ(Value(drive, 158), 5.0f);
    EXPECT_EQ(drive.Table().Find(163)->value, 0u);
    // 400 V / (2 x 5 A), 1000 / 50 Hz, 4 kW x 1000 / 1450 1/min, 60000 / 1450.
    const float expected[] = {40.0f, 20.0f, 2.76f, 41.38f};
    const int numbers[] = {280, 281, 289, 290};
    std::string values[4];
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(Value(drive, numbers[i]), expected[i], 0.005f) << numbers[i];
        values[i] = platform::Format("%g", static_cast<double>(Value(drive, numbers[i])));
    }
    EXPECT_EQ(NewBoxes(),
              (std::vector<std::string>{"info: The motor data calculation is finished. The drive now holds the current "
                                        "controller gain 280 = " +
                                        values[0] + " and reset time 281 = " + values[1] +
                                        ", the speed controller gain 289 = " + values[2] +
                                        " and reset time 290 = " + values[3] + "!"}));
    ASSERT_TRUE(motorData_ && motorData_->is_visible());
    EXPECT_EQ(gwtest::Text(motorData_->frame_child("_PN_158")).rfind("5", 0), 0u);

    // The drive keeps calculating: the wait ends with the time-out's word.
    drive.Table().ScriptCommand(163, 2, {sim::ReadStep::Forever(2)});
    ASSERT_TRUE(gwtest::Click(motorData_->frame_child("Calc")));
    gwtest::Advance(25000);
    EXPECT_EQ(NewBoxes(), (std::vector<std::string>{"error: Time-out: the drive did not answer in time!"}));
    EXPECT_TRUE(motorData_ && motorData_->is_visible());
}

// The second drive's auto-tuning, started from its window after the note,
// ends with a word naming the controller settings the drive set, as it
// holds them, and the window shows the command back at rest.
TEST_F(DriveJobWordsTest, TheAutoTuningEndsWithTheSettingsTheDriveMade) {
    sim::VirtualDrive& drive = UseRunDrive(kSecond);
    GwRef<> setup(Listed("5_SetupMain"));
    ASSERT_TRUE(setup);
    ASSERT_TRUE(gwtest::Click(setup->frame_child("AutoTuning")));
    GwRef<> tuning(Listed("1_200_AdjustAutotuning"));
    ASSERT_TRUE(tuning);
    NewBoxes();
    auto value = [&drive](int number) {
        float read = 0.0f;
        const uint32_t bits = drive.Table().Find(number)->value;
        std::memcpy(&read, &bits, sizeof read);
        return read;
    };
    const float before[] = {value(800), value(802), value(810), value(812)};
    gwtest::AnswerModal(kRiskNoteConfirmed, kRiskNoteTuning);
    ASSERT_TRUE(gwtest::Click(tuning->frame_child("Start")));
    gwtest::Advance(3000);
    EXPECT_EQ(drive.Table().Find(896)->value, 0u);
    const int numbers[] = {800, 802, 810, 812};
    std::string values[4];
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(value(numbers[i]), before[i]) << numbers[i];
        values[i] = platform::Format("%g", static_cast<double>(value(numbers[i])));
    }
    EXPECT_EQ(NewBoxes(),
              (std::vector<std::string>{"info: The auto-tuning is finished. The drive now holds the "
                                        "current controller gain 800 = " +
                                        values[0] + " and lag time 802 = " + values[1] +
                                        ", the speed controller gain 810 = " + values[2] +
                                        " and lag time 812 = " + values[3] + "!"}));
    ASSERT_TRUE(tuning && tuning->is_visible());
    EXPECT_EQ(gwtest::Text(tuning->frame_child("_PN_896")), "Idle");
}

INSTANTIATE_TEST_SUITE_P(RunDrives, ExitWithManualControlTest, ::testing::Values(kServo, kSecond),
                         [](const auto& info) { return info.param == kServo ? "Servo" : "Second"; });

}  // namespace
}  // namespace shelltest
