// The current-controller test signal on a Pesco drive with a recorder: the
// run end to end as the drive heard it, and its other ends.
#include "motor/tuning/current_test_signal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/main/window_call_dispatch.h"
#include "app/notes/risk_note.h"
#include "app/services/program_flags.h"
#include "app/services/user_level.h"
#include "app/services/window_handler.h"
#include "devicewin/widget_binding/widget_changes.h"
#include "families/drive_runs/parameter_freeze.h"
#include "families/motor_setup/tests/test_signal_expectations.h"
#include "families/setup_contexts/setup_context_ref.h"
#include "motor/tuning/drive_runs.h"
#include "motor/tuning/tests/tuning_fixture.h"
#include "parameters/parabase/para_write_lock.h"
#include "platform/system/clock.h"
#include "sim/drive_faults.h"
#include "sim/motor_ident_unit.h"
#include "sim/run_drives.h"
#include "testsupport/test_env.h"
#include "testsupport/world_change_cases.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace tuningtest {
namespace {

using sim::ReadStep;

// Window layout for every test in this file: the four widgets W() looks up by name, namely the
// edit _PN_818, the amplitude edit, the Test button and BT_TakeIt.
constexpr char kSetupWindow[] = "edit _PN_818 { }\n edit CurrentAmplitude { }\n button Test { }\n button BT_TakeIt { }";
// Writes the run must send, in this order, before the signal starts; kThaw lists the writes sent
// after it. The last write differs between the two lists (20284 here, 20260 in kThaw), so the
// lists do not mirror each other, and the run-drive test checks 284 on its own.
const std::vector<std::string> kFreeze = {"W 20280=0", "W 20281=0", "W 20289=0", "W 20290=0", "W 20284=0"};
const std::vector<std::string> kThaw = {"W 20280=A", "W 20281=14", "W 20289=1E", "W 20290=28", "W 20260=5"};
// Files whose joint presence Exported() takes as proof that the recording was exported; SetUp
// deletes them so each test sees only its own run.
const char* const kExportFiles[] = {"TMP/Scope.SDC", "TMP/Scope.DAT", "TMP/Scope.HEX"};

// Formats the bits as uppercase hex with no prefix and no leading zeros, the form the captured
// telegram texts use; for example 0x40000000 gives "40000000" and 10 gives "A". Eight digits plus
// the terminator fit in the 16-byte buffer.
std::string Hex(uint32_t bits) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", bits);
    return text;
}

class TestSignalTest : public TuningTest {
public:
    void SetUp() override {
        TuningTest::SetUp();
        // Removing a file that is not there is not an error, so this also works on a clean runtime
        // directory.
        for (const char* file : kExportFiles) std::filesystem::remove(testsupport::RuntimePath(file));
        std::filesystem::remove(testsupport::RuntimePath("TMP/CB4_CtrlTestSignal.scs"));
    }
    // The window with the amplitude proposed from 158 = 10 A, then typed.
    void Open(const std::string& amplitude) {
        // Parameter 158 must be set before the show callback runs, because the callback reads it
        // to build its proposal. The proposal it shows is 8.000000, not 10.
        Drive().Table().Find(158)->value = F(10.0f);
        OpenWindow(kSetupWindow, MakeContext(true));
        EXPECT_EQ(WithCallContext<CB_Show2CurrentAmplitude>(W("CurrentAmplitude"), nullptr, GwUD()), 1);
        EXPECT_EQ(W("CurrentAmplitude")->text(), "8.000000");
        // The typed text replaces the proposal; ItsOtherEnds passes "" here to cover an empty
        // amplitude.
        W("CurrentAmplitude")->set_text(amplitude);
        // Clearing captures and marking boxes after the window opens means Heard() and NewBoxes()
        // hold only what the Test press causes.
        ClearCaptures();
        MarkBoxes();
    }
    std::vector<std::string> BoxTexts() {
        std::vector<std::string> texts;
        // Joins kind and text as "kind: text", the form that the expected box lists use.
        for (const GwBoxRecord& box : NewBoxes()) texts.push_back(box.kind + ": " + box.text);
        return texts;
    }
    // Snapshot taken before a run; comparing it with a snapshot taken after proves the run put the
    // recorder back as it was.
    std::vector<uint32_t> RecorderSettings() { return testsignaltest::RecorderSettings(Drive().Table()); }
    // True only when all three export files exist; a single missing file gives false.
    bool Exported() {
        for (const char* file : kExportFiles) {
            if (!std::filesystem::exists(testsupport::RuntimePath(file))) return false;
        }
        return true;
    }
};

TEST_F(TestSignalTest, TheSignalRunsFrozenUnderTheRecorderAndItsRecordingIsPlotted) {
    const std::vector<uint32_t> before = RecorderSettings();
    Drive().Table().ScriptReads(832, {ReadStep::ForReads(F(1.0f), 2), ReadStep::Forever(F(2.0f))});
    Open("10");
    W("_PN_818")->set_text("2");
    SetWidgetChanged(W("_PN_818"), true);
    // Queued before the press so the risk-note modal is answered with a confirmation when the run
    // opens it.
    gwtest::AnswerModal(kRiskNoteConfirmed, kRiskNoteTuning);
    bool activityAt2500 = false;
    gwtest::At(2500, [&] { activityAt2500 = ActivityWindowOpen; });
    // The callback returns 1 in every test here, including refusals and failures, so the outcome
    // is judged only by the telegrams, boxes and files.
    EXPECT_EQ(WithCallContext<CB_2_CtrlTestSignal>(W("Test"), nullptr, GwUD()), 1);

    const std::vector<std::string> heard = Heard();
    // Expected order: freeze, the 818 write, the two readiness reads, the recorder setup, the
    // signal, three rounds each reading 20120 and then 20832, and finally the thaw.
    std::vector<std::string> expected = kFreeze;
    expected.push_back("W 20818=" + Hex(F(2.0f)));
    expected.insert(expected.end(), {"R 20403", "R 20410"});
    expected.insert(expected.end(), testsignaltest::kRecorderSetUp.begin(), testsignaltest::kRecorderSetUp.end());
    expected.insert(expected.end(), testsignaltest::kSignal.begin(), testsignaltest::kSignal.end());
    for (int round = 0; round < 3; ++round) {
        expected.push_back("R 20120");
        expected.push_back("R 20832");
    }
    expected.insert(expected.end(), kThaw.begin(), kThaw.end());
    EXPECT_TRUE(InOrder(heard, expected));
    EXPECT_EQ(Count(heard, "R 20832"), 3u);
    // The state is read a second apart.
    std::vector<uint64_t> polls;
    // Timestamps come from the drive's capture on the virtual clock, so a gap of 1,000,000 us
    // means one simulated second between polls.
    for (const sim::HeardTelegram& t : Drive().Capture().Telegrams()) {
        if (t.text == "R 20832") polls.push_back(t.time_us);
    }
    ASSERT_EQ(polls.size(), 3u);
    EXPECT_GE(polls[1] - polls[0], 1000000u);
    EXPECT_GE(polls[2] - polls[1], 1000000u);
    EXPECT_TRUE(activityAt2500);
    EXPECT_FALSE(ActivityWindowOpen);
    EXPECT_NE(NewLogText().find("Waiting for the drive ..."), std::string::npos);
    EXPECT_TRUE(Exported());
    EXPECT_TRUE(std::filesystem::exists(testsupport::RuntimePath("TMP/CB4_CtrlTestSignal.scs")));
    // A successful run opens the plot tool on the exported recording.
    GwCore* plot = TheWindowHandler().FindByName("PlotTool");
    ASSERT_NE(plot, nullptr);
    EXPECT_TRUE(plot->is_shown());
    // A success shows no message box at all.
    EXPECT_TRUE(NewBoxes().empty());
    EXPECT_EQ(RecorderSettings(), before);
    // The write lock must be released and the window enabled again, or later runs and user input
    // would stay blocked.
    EXPECT_FALSE(TheParaWriteLock().IsHeld());
    EXPECT_TRUE(window_->is_enabled());
}

TEST_F(TestSignalTest, ItsOtherEnds) {
    struct Case {
        const char* name;
        const char* amplitude;
        int riskAnswer;
        // states feeds parameter 832. never lists prefixes that no heard telegram may start with.
        // polls is the exact number of R 20832 reads.
        std::vector<ReadStep> states;  // of 832
        std::vector<std::string> inOrder;
        std::vector<std::string> never;
        std::vector<std::string> boxes;
        // With "W " and "R " both forbidden, a refused risk note sends nothing, not even the
        // freeze.
        size_t polls;
    } const cases[] = {
        {"risk note refused", "10", GwRESULT_CANCEL, {ReadStep::Forever(F(2.0f))}, {}, {"W ", "R "}, {}, 0},
        {"empty amplitude",
         "",
         kRiskNoteConfirmed,
         {ReadStep::Forever(F(2.0f))},
         {"W 20068=1", "W 700420000001=00000000", "W 700420000101=40000000", "W 20068=0"},
         {"W 700420000201", "W 70043", "W 20120"},
         {},
         0},
        {"state 3",
         "10",
         kRiskNoteConfirmed,
         {ReadStep::ForReads(F(1.0f), 1), ReadStep::Forever(F(3.0f))},
         {"W 20120=40000000", "R 20832", "R 20832"},
         {},
         {"error: Time-out of the encoder offset detection!"},
         2},
        {"nine rounds",
         "10",
         kRiskNoteConfirmed,
         {ReadStep::Forever(F(1.0f))},
         {"W 20120=40000000", "R 20832", "W 20068=0"},
         {},
         {"error: Time-out: the drive did not answer in time!"},
         9},
    };
    // Each case opens its own window and is destroyed at the end of the loop, so no widget state
    // carries over to the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> before = RecorderSettings();
        Drive().Table().ScriptReads(832, c.states);
        Open(c.amplitude);
        gwtest::AnswerModal(c.riskAnswer, kRiskNoteTuning);
        EXPECT_EQ(WithCallContext<CB_2_CtrlTestSignal>(W("Test"), nullptr, GwUD()), 1);
        const std::vector<std::string> heard = Heard();
        std::vector<std::string> expected = c.inOrder;
        // Freeze and thaw bracket the telegrams only when the risk note was confirmed; a refusal
        // sends neither.
        if (c.riskAnswer == kRiskNoteConfirmed) {
            expected.insert(expected.begin(), kFreeze.begin(), kFreeze.end());
            expected.insert(expected.end(), kThaw.begin(), kThaw.end());
        }
        EXPECT_TRUE(InOrder(heard, expected));
        for (const std::string& t : heard) {
            // rfind(n, 0) returns 0 only when t starts with n, so each check fails on any telegram
            // that begins with a forbidden prefix.
            for (const std::string& n : c.never) EXPECT_NE(t.rfind(n, 0), 0u) << t;
        }
        // In the state-3 case the reads go 1 then 3, giving 2 polls and the encoder-offset box. In
        // the nine-rounds case state 1 never changes, giving 9 polls before the time-out box.
        EXPECT_EQ(Count(heard, "R 20832"), c.polls);
        EXPECT_EQ(BoxTexts(), c.boxes);
        // None of these endings produces an export.
        EXPECT_FALSE(Exported());
        EXPECT_EQ(RecorderSettings(), before);
        EXPECT_FALSE(TheParaWriteLock().IsHeld());
        EXPECT_FALSE(ActivityWindowOpen);
        EXPECT_TRUE(window_->is_enabled());
        window_->destroy();
    }
}

// The user closes the window while the signal runs: the watch ends without a
// further look and without touching the window, whose memory is freed; the
// recorder is stopped and the frozen parameters are written back.
TEST_F(TestSignalTest, AWindowClosedDuringTheSignalEndsTheWatchAndRestoresTheDrive) {
    const std::vector<uint32_t> before = RecorderSettings();
    // The state stays at 1 for ever, so the run would keep polling; only the close can end it.
    Drive().Table().ScriptReads(832, {ReadStep::Forever(F(1.0f))});
    Open("10");
    gwtest::AnswerModal(kRiskNoteConfirmed, kRiskNoteTuning);
    size_t heardAtClose = 0;
    // The count is taken before the window is freed, so every telegram after that index was sent
    // after the close.
    gwtest::At(3500, [&] {
        heardAtClose = Heard().size();
        DestroyAndFree(window_);
    });
    EXPECT_EQ(WithCallContext<CB_2_CtrlTestSignal>(W("Test"), nullptr, GwUD()), 1);
    const std::vector<std::string> heard = Heard();
    ASSERT_GT(heardAtClose, 0u);
    ASSERT_LE(heardAtClose, heard.size());
    // after holds only the telegrams sent once the window was gone.
    const std::vector<std::string> after(heard.begin() + static_cast<std::ptrdiff_t>(heardAtClose), heard.end());
    EXPECT_GE(Count(heard, "R 20832"), 1u);
    EXPECT_EQ(Count(after, "R 20832"), 0u) << "no look after the close";
    // After the close the run must still send W 20068=0 and then the whole thaw, in that order.
    std::vector<std::string> cleanup = {"W 20068=0"};
    cleanup.insert(cleanup.end(), kThaw.begin(), kThaw.end());
    EXPECT_TRUE(InOrder(after, cleanup));
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(RecorderSettings(), before);
    EXPECT_FALSE(TheParaWriteLock().IsHeld());
    EXPECT_FALSE(ActivityWindowOpen);
    EXPECT_FALSE(Exported());
}

// The drive's own identification unit runs the signal for 43[2] = 1 s and
// reports 2, or 3 when the step fails.
TEST_F(TestSignalTest, TheDriveEndsTheSignalAfterItsDuration) {
    // With the simulated identification unit enabled, the drive itself ends the signal instead of
    // following scripted state reads.
    Drive().Table().motor_ident.enabled = true;
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "fails" : "ends");
        // Only the second pass adds a failing script; the first pass runs without any failure.
        if (fails) Drive().Table().motor_ident.scripts.push_back({1, sim::MotorIdentFault::kFail});
        Open("10");
        gwtest::AnswerModal(kRiskNoteConfirmed, kRiskNoteTuning);
        EXPECT_EQ(WithCallContext<CB_2_CtrlTestSignal>(W("Test"), nullptr, GwUD()), 1);
        // A single state read suffices, because the drive has already reported an end by the time
        // the run looks.
        std::vector<std::string> expected = {"W 20120=40000000", "R 20120", "R 20832"};
        expected.insert(expected.end(), kThaw.begin(), kThaw.end());
        EXPECT_TRUE(InOrder(Heard(), expected));
        EXPECT_EQ(Count(Heard(), "R 20832"), 1u);
        // The export exists only when the step succeeded; a failed step leaves no files.
        EXPECT_EQ(Exported(), !fails);
        EXPECT_EQ(BoxTexts(),
                  fails ? std::vector<std::string>{"error: Time-out of the encoder offset detection!"}
                        : std::vector<std::string>{});
        window_->destroy();
        for (const char* file : kExportFiles) std::filesystem::remove(testsupport::RuntimePath(file));
    }
    // The unit records one step command per run, so two passes give two entries of 2.0.
    EXPECT_EQ(Drive().Table().motor_ident.step_commands, (std::vector<double>{2.0, 2.0}));
}

TEST_F(TestSignalTest, AFailedExportEndsWithError144) {
    // With state 2 from the first read, the signal ends at once and the run goes straight to
    // reading the recording.
    Drive().Table().ScriptReads(832, {ReadStep::Forever(F(2.0f))});
    Open("10");
    // The recording cannot be read: the drive does not answer the sample
    // block request.
    Drive().AddFault(sim::DriveFault::Nak(0x0004).For("60002").Times(sim::kForever));
    gwtest::AnswerModal(kRiskNoteConfirmed, kRiskNoteTuning);
    EXPECT_EQ(WithCallContext<CB_2_CtrlTestSignal>(W("Test"), nullptr, GwUD()), 1);
    const std::vector<std::string> heard = Heard();
    // Even when the export fails, the run sends W 20068=0 and the thaw after its single poll.
    std::vector<std::string> expected = {"W 20120=40000000", "R 20832", "W 20068=0"};
    expected.insert(expected.end(), kThaw.begin(), kThaw.end());
    EXPECT_TRUE(InOrder(heard, expected));
    const std::vector<std::string> boxes = BoxTexts();
    ASSERT_FALSE(boxes.empty());
    // Only the last box is checked, because an export failure may show other boxes before it.
    EXPECT_EQ(boxes.back(), "error: Time-out of the encoder offset detection!");
    // No plot window opens without a recording.
    EXPECT_EQ(TheWindowHandler().FindByName("PlotTool"), nullptr);
    EXPECT_FALSE(TheParaWriteLock().IsHeld());
}

TEST_F(TestSignalTest, ALockHeldElsewhereGivesError140AndNothingElse) {
    Open("10");
    // Taking a second freeze on the same context after Open holds the parameter lock, so the run
    // finds it already taken.
    ParameterFreeze other(WeakBaseRef(*contexts_.back()), nullptr);
    ASSERT_TRUE(other.Active());
    ClearCaptures();
    gwtest::AnswerModal(kRiskNoteConfirmed, kRiskNoteTuning);
    EXPECT_EQ(WithCallContext<CB_2_CtrlTestSignal>(W("Test"), nullptr, GwUD()), 1);
    // A lock held elsewhere stops the run before it sends a single telegram, freeze included.
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"error: The parameters are locked by another window!"});
}

// The run command's family-5 drive as the run command equips it: the
// signal runs in its identification unit, its recorder records the
// variables the window asks for, and the frozen gains come back.
class RunDriveTestSignalTest : public TestSignalTest {
public:
    // Loads the stock table file. On a load error the test fails with the error text but still
    // returns the base table, so SetUp can finish.
    sim::DriveTable MakeTable() override {
        std::string error;
        std::optional<sim::DriveTable> table = sim::DriveTable::Load(sim::StockFixturePath("run_drive_2.tbl"), &error);
        EXPECT_TRUE(table.has_value()) << error;
        if (!table) return TuningTest::MakeTable();
        return std::move(*table);
    }
    void SetUp() override {
        TestSignalTest::SetUp();
        // Equipping happens after the base SetUp, on the drive that SetUp created.
        sim::EquipRunSecond(Drive());
        // Past its start-up: ready, as the user finds it.
        gwtest::Advance(1000);
    }
    // Raw 32-bit value of a parameter in the drive table; the number must exist in the table,
    // since Find's result is used without a check.
    uint32_t Raw(int number) { return Drive().Table().Find(number)->value; }
};

TEST_F(RunDriveTestSignalTest, TheSignalRunsAndItsRecordingIsPlottedWithTheGainsBack) {
    const std::vector<uint32_t> frozen = {Raw(280), Raw(281), Raw(289), Raw(290), Raw(284), Raw(260)};
    OpenWindow(kSetupWindow, MakeContext(true));
    EXPECT_EQ(WithCallContext<CB_Show2CurrentAmplitude>(W("CurrentAmplitude"), nullptr, GwUD()), 1);
    W("CurrentAmplitude")->set_text("3");
    ClearCaptures();
    MarkBoxes();
    gwtest::AnswerModal(kRiskNoteConfirmed, kRiskNoteTuning);
    EXPECT_EQ(WithCallContext<CB_2_CtrlTestSignal>(W("Test"), nullptr, GwUD()), 1);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
    // The drive ran the signal: the amplitude reached it and it started.
    EXPECT_EQ(Drive().Table().motor_ident.step_commands, std::vector<double>{2.0});
    EXPECT_EQ(DriveValue(42, 2), 3.0f);
    // The recording reached the plot, with the current's reference step in it.
    EXPECT_TRUE(Exported());
    GwCore* plot = TheWindowHandler().FindByName("PlotTool");
    ASSERT_NE(plot, nullptr);
    EXPECT_TRUE(plot->is_shown());
    // The recording file must name the reference and actual current and the voltage reference,
    // which shows the recorder recorded what the window asked for.
    const std::string data = testsupport::ReadFile(testsupport::RuntimePath("TMP/Scope.SDC"));
    for (const char* name : {"isd.Soll", "isd.Ist", "usd.Soll"}) {
        EXPECT_NE(data.find(name), std::string::npos) << name;
    }
    // What the freeze set to 0 (284 but for its own value) is back.
    EXPECT_EQ((std::vector<uint32_t>{Raw(280), Raw(281), Raw(289), Raw(290), Raw(260)}),
              (std::vector<uint32_t>{frozen[0], frozen[1], frozen[2], frozen[3], frozen[5]}));
    EXPECT_FALSE(TheParaWriteLock().IsHeld());
    EXPECT_TRUE(window_->is_enabled());
}

// The drive's auto-tuning on the same drive, started by an expert: the
// drive takes the start and shows 0 again once it has tuned.
TEST_F(RunDriveTestSignalTest, AnExpertRunsTheAutoTuning) {
    // Level 4 is the user level this test runs the auto-tuning start at.
    SetUserLevel(4);
    OpenWindow(kSetupWindow, MakeContext(true));
    ClearCaptures();
    MarkBoxes();
    gwtest::AnswerModal(kRiskNoteConfirmed, kRiskNoteTuning);
    EXPECT_EQ(WithCallContext<CB_1_200_StartAutoTuning>(W("Test"), nullptr, GwUD()), 1);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
    // Exactly one start write goes out; 896 reading 0 afterwards shows the drive took the start
    // and finished tuning.
    EXPECT_EQ(Count(Heard(), "W 20896=1"), 1u);
    EXPECT_EQ(Raw(896), 0u);
}

// The user changes the run's world while the signal runs, the recorder
// recording: after the setup context was made again, the devices were
// uncoupled or another device was made active, the recorder reaches no
// drive (neither its stop nor its settings go out) and shows no box; the
// write lock is given back. (A closed window still gets its recorder back:
// see the test above.)
class TestSignalWorldTest : public TestSignalTest, public ::testing::WithParamInterface<worldchange::Change> {
public:
    // Address of the second known drive, used as the target of the kOtherDevice change.
    static constexpr int kOtherAddress = 5;
    void SetUp() override {
        TestSignalTest::SetUp();
        AddKnownDrive(kOtherAddress);
    }
};

TEST_P(TestSignalWorldTest, TheRecorderReachesNoDriveAfterTheChange) {
    // The state stays at 1, so the run is still polling at 3500 when the change comes.
    Drive().Table().ScriptReads(832, {ReadStep::Forever(F(1.0f))});
    Open("10");
    gwtest::AnswerModal(kRiskNoteConfirmed, kRiskNoteTuning);
    devicewintest::TestContext* context = contexts_.back().get();
    // Answers OK to any question the change asks, so the change is applied rather than cancelled.
    gwtest::At(3500, [&] { ApplyWorldChange(GetParam(), context, kOtherAddress, GwRESULT_OK); });
    EXPECT_EQ(WithCallContext<CB_2_CtrlTestSignal>(W("Test"), nullptr, GwUD()), 1);
    // changed_ confirms that the world change really took place before the checks that follow.
    ASSERT_TRUE(changed_);
    // After the change no telegram may touch the recorder, neither its stop nor a restore of its
    // settings.
    EXPECT_EQ(testsignaltest::RecorderAccesses(HeardAfterChange()), std::vector<std::string>{});
    // The frozen parameters' write-back after an uncoupling reports its own
    // failure; nothing else speaks after the change.
    if (GetParam() != worldchange::Change::kUncouple) EXPECT_EQ(BoxesAfterChange(), 0u) << NewBoxes().back().text;
    EXPECT_FALSE(TheParaWriteLock().IsHeld());
    window_->destroy();
}

// Runs the test once for each of the three changes; the close is covered by
// AWindowClosedDuringTheSignalEndsTheWatchAndRestoresTheDrive.
INSTANTIATE_TEST_SUITE_P(EveryChangeButTheClose, TestSignalWorldTest,
                         ::testing::Values(worldchange::Change::kSetupAgain, worldchange::Change::kUncouple,
                                           worldchange::Change::kOtherDevice),
                         worldchange::ChangeCaseName);

}  // namespace
}  // namespace tuningtest
