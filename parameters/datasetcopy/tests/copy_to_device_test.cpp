// The copy of a data set from a file into the device: the first step's checks
// and chooser, and the telegrams the drive hears in the second step.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/notes/risk_note.h"
#include "app/services/app_files.h"
#include "app/services/program_flags.h"
#include "parameters/datasetcopy/copy_steps.h"
#include "parameters/datasetcopy/dataset_copy.h"
#include "parameters/datasetcopy/tests/copy_fixture.h"
#include "parameters/parabase/para_base.h"
#include "parameters/values/dstring.h"
#include "platform/files/paths.h"
#include "sim/drive_faults.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_recorder.h"
#include "toolkit/core/gw_types.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace {

using copytest::kMarloType;

constexpr char kPumpFile[] = "..\\userdata\\pump.00D";

class CopyToDeviceTest : public copytest::CopyTest {
protected:
    // The first step with `path` chosen and the risk note confirmed.
    void OpenScriptWindow(const std::string& path = kPumpFile) {
        // The answers are queued before the run because RunCopyFileData2Device consumes them
        // during this call. The call is expected to return 1 even when the copy ends early, as in
        // the missing-file test that also uses this helper.
        gwtest::AnswerFile(path);
        gwtest::AnswerModal(kRiskNoteConfirmed, kRiskNoteAdjustmentChanged);
        EXPECT_EQ(RunCopyFileData2Device(Caller(), nullptr, GwUD()), 1);
    }
    // The pump file: the device's set with 120 := 2 and the script "Line 2";
    // the device code 91 as given (0: the device's own).
    // The word that ends a copy of the pump file that the drive took whole.
    static std::string DoneWord() {
        // The path comes from ChosenDFilePath(false) through ShownPath, not from kPumpFile, so the
        // expected word follows whatever path the chooser returned.
        return "info: The copy of " + platform::ShownPath(datasetcopy::ChosenDFilePath(false)) +
               " into the device is done.";
    }
    // The class-check tests pass non-zero codes: 4120 is refused against kMarloType, and 5120
    // passes into a drive built from CopyTable(1120).
    void WritePumpFile(uint16_t deviceCode = 0) {
        WriteFileSet("pump.00D", [deviceCode](ParaBase& file) {
            file.GetEntry(120)->value = 2;
            // A failing ASSERT_EQ inside the lambda returns from the lambda only, not from the
            // test.
            ASSERT_EQ(file.SetValueString(kScriptParameter, dstring("Line 2")), 0);
            if (deviceCode != 0) file.GetEntry(kDeviceCodeParameter)->value = deviceCode;
        });
    }
    static std::vector<std::string> ScriptWindowItems() {
        // A missing or non-combo child gives a null pointer and so an empty vector. The comparison
        // in the test then fails instead of crashing.
        auto* list = dynamic_cast<GwCombo*>(gwtest::Get(std::string(kCopyDataToDeviceWindow) + "/Group"));
        std::vector<std::string> items;
        for (int i = 0; list != nullptr && i < list->count(); ++i) items.push_back(list->item_text(i));
        return items;
    }
};

// The running check comes before the chooser, so no file request is recorded, and the call still
// returns 1.
TEST_F(CopyToDeviceTest, RunningDriveIsToldToStopFirst) {
    ActivateDrive();
    // This is set after ActivateDrive, so it overrides the value the fixture table gave parameter
    // 403.
    Drive().Table().Find(403)->value = 0x3000;  // state 3: running
    EXPECT_EQ(RunCopyFileData2Device(Caller(), nullptr, GwUD()), 1);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"info: The active device is running. Stop it first!"});
    EXPECT_TRUE(GwRecorder::FileRequests().empty());
}

// There are three runs, and each records one file request: a chosen file whose risk note is
// refused, a cancelled to-device choice, and a cancelled to-file choice.
TEST_F(CopyToDeviceTest, ChooserStartsInTheFolderOfItsDirectionAndRemembersIt) {
    ActivateDrive();
    gwtest::AnswerFile("..\\TMP\\pump.00D");
    gwtest::AnswerModal(2, kRiskNoteAdjustmentChanged);  // the risk note refused
    RunCopyFileData2Device(Caller(), nullptr, GwUD());
    gwtest::CancelFile();  // ends before the risk note
    RunCopyFileData2Device(Caller(), nullptr, GwUD());
    gwtest::CancelFile();
    RunCopyDevice2File(Caller(), nullptr, GwUD());

    const std::vector<GwFileRequest>& requests = GwRecorder::FileRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].id, "id");
    EXPECT_EQ(requests[0].title, "Choose parameter file");
    EXPECT_EQ(requests[0].filter, "Parameter files (*.00d)|*.00d|All files (*.*)|*|");
    EXPECT_EQ(requests[0].parent, Caller()->identifier());
    struct Expected {
        int mode;
        std::string directory;
    };
    // The first to-device request starts in the user data folder. The second starts in the folder
    // of the file chosen before, even though its risk note was refused. The to-file request keeps
    // its own folder, and mode is 1 toward the device and 0 toward the file.
    const Expected expected[] = {{1, GetUserDataDir()}, {1, "..\\TMP\\"}, {0, GetUserDataDir()}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(requests[i].mode, expected[i].mode) << i;
        EXPECT_EQ(requests[i].directory, expected[i].directory) << i;
    }
    // The remembered folder is the directory part of the chosen path, with its trailing backslash
    // kept.
    EXPECT_EQ(RememberedCopyFolder(CopyDirection::kToDevice), "..\\TMP\\");
    EXPECT_EQ(ChosenCopyPath(), "..\\TMP\\pump.00D");
    // No answer is left over, so the refusing answer to the risk note was consumed and the note
    // was shown.
    EXPECT_EQ(gwtest::UnusedAnswers(), 0);
    EXPECT_EQ(gwtest::Find(kCopyDataToDeviceWindow), nullptr);
    EXPECT_TRUE(BoxTexts().empty()) << ::testing::PrintToString(BoxTexts());
}

// The check runs after the file loads and before the script window opens. Its warning builds both
// names through GetDeviceTypeName.
TEST_F(CopyToDeviceTest, FileOfAnotherDeviceClassIsRefusedNamingBothTypes) {
    ActivateDrive();
    WritePumpFile(4120);
    OpenScriptWindow();
    const std::string fileType = GetDeviceTypeName(4120);
    const std::string deviceType = GetDeviceTypeName(kMarloType);
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"warning: The file belongs to device type " + fileType +
                                       ", the device is of type " + deviceType});
    EXPECT_EQ(gwtest::Find(kCopyDataToDeviceWindow), nullptr);
}

TEST_F(CopyToDeviceTest, KindsFiveToSevenPassTheClassCheck) {
    // A kind-5 file into a kind-6 drive is accepted with no box.
    ActivateDrive(copytest::CopyTable(1120));  // kind 6
    WritePumpFile(5120);                       // kind 5
    OpenScriptWindow();
    EXPECT_TRUE(BoxTexts().empty()) << ::testing::PrintToString(BoxTexts());
    EXPECT_TRUE(gwtest::IsVisible(kCopyDataToDeviceWindow));
}

// A path that names no file gives one error box quoting the path, and no script window.
TEST_F(CopyToDeviceTest, FileThatDoesNotLoadEndsAfterError5) {
    ActivateDrive();
    OpenScriptWindow("..\\userdata\\missing.00D");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"error: Cannot open file \"..\\userdata\\missing.00D\"!"});
    EXPECT_EQ(gwtest::Find(kCopyDataToDeviceWindow), nullptr);
}

TEST_F(CopyToDeviceTest, ScriptWindowShowsTheFilesScriptAndItsGroups) {
    ActivateDrive();
    WritePumpFile();
    // The upper-case path still finds the pump.00D that was written, with no error box.
    OpenScriptWindow("..\\userdata\\PUMP.00D");
    ASSERT_TRUE(gwtest::IsVisible(kCopyDataToDeviceWindow));
    EXPECT_EQ(gwtest::Text(std::string(kCopyDataToDeviceWindow) + "/Script"), "Line 2");
    // "Alle" comes first and stands for every group; the others name the groups the set holds, by
    // number and name.
    EXPECT_EQ(ScriptWindowItems(), (std::vector<std::string>{"Alle", "1 (Motor)", "3 (Limits)"}));
    EXPECT_TRUE(BoxTexts().empty()) << ::testing::PrintToString(BoxTexts());
}

// --- the second step, on the telegrams the drive heard ---

struct DeviceCopyCase {
    // This is the test's name, taken by the instantiation's name lambda.
    const char* name;
    // When true, CopyTable builds a drive with a PLC project. The copy then writes 20450=0 before
    // the set and reads 20452 after the script.
    bool plcProject;
    // When true, the SaveIt box is toggled, and "W 20150=1" follows the script write.
    bool saveIt;
    // In the cases below, 2 leads to "W 20450=1" after the read of 20452, and 0 leads to nothing
    // more.
    uint32_t plcState;  // what 452 reads
    // These are the telegrams heard, in order, from the Copy click on.
    std::vector<std::string> telegrams;
};

// This is the set write shared by successful copies. 20080 is written FFFFFFFF before the values
// and FFFFFFFE after them, then read back, then 20015 is written. The values are those of 120, 121
// and 123, as the group-3 copy below, which sends 123 alone, shows.
const std::vector<std::string> kDataSetWrite = {
    "W 20080=FFFFFFFF",
    "W 20120=2",
    "W 20121=0",
    "W 20123=5DC",
    "W 20080=FFFFFFFE",
    "R 20080",
    "W 20015=1",
};

// Concatenates the parts in the order given.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

class DeviceCopyTest : public CopyToDeviceTest, public ::testing::WithParamInterface<DeviceCopyCase> {};

TEST_P(DeviceCopyTest, WritesTheSetTheScriptAndTheStoreAroundAStoppedPlc) {
    const DeviceCopyCase& c = GetParam();
    ActivateDrive(copytest::CopyTable(kMarloType, c.plcProject));
    // Set after activation, so the read of 20452 answers this value.
    Drive().Table().Find(kPlcStateParameter)->value = c.plcState;
    WritePumpFile();
    OpenScriptWindow();
    if (c.saveIt) gwtest::Toggle(std::string(kCopyDataToDeviceWindow) + "/SaveIt");
    // Drops the first step's telegrams and boxes, so only what the Copy click causes is compared.
    ClearCaptures();
    gwtest::Click(std::string(kCopyDataToDeviceWindow) + "/Copy");
    EXPECT_EQ(Heard(), c.telegrams);
    ASSERT_FALSE(ActivityTexts().empty());
    EXPECT_EQ(ActivityTexts().back(), "Writing the data set to the device ...");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{DoneWord()});
    EXPECT_EQ(gwtest::Find(kCopyDataToDeviceWindow), nullptr);
    // The flag is up while the copy talks to the drive, as StoppedCopyTest observes, and must be
    // down once it ends.
    EXPECT_FALSE(BusTransferFlag);
}

// With no PLC project, 20452 is never read, so the plcState of 2 in the NoPlc cases has no effect.
// The store telegram appears exactly when the case is saved.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceCopyTest,
    ::testing::Values(
        DeviceCopyCase{"PlcRunningAndSaved",
                       true,
                       true,
                       2,
                       Join({{"W 20450=0"}, kDataSetWrite, {"W 20089=Line 2", "W 20150=1", "R 20452", "W 20450=1"}})},
        DeviceCopyCase{
            "PlcStoppedNotSaved", true, false, 0, Join({{"W 20450=0"}, kDataSetWrite, {"W 20089=Line 2", "R 20452"}})},
        DeviceCopyCase{"NoPlcSaved", false, true, 2, Join({kDataSetWrite, {"W 20089=Line 2", "W 20150=1"}})},
        DeviceCopyCase{"NoPlcNotSaved", false, false, 2, Join({kDataSetWrite, {"W 20089=Line 2"}})}),
    [](const ::testing::TestParamInfo<DeviceCopyCase>& info) { return std::string(info.param.name); });

// Index 0 unticks "Alle" and index 2 picks group 3, so only 123 is written. The edited script text
// is sent instead of the file's.
TEST_F(CopyToDeviceTest, OnlyTheChosenGroupGoesToTheDevice) {
    ActivateDrive();
    WritePumpFile();
    OpenScriptWindow();
    const std::string group = std::string(kCopyDataToDeviceWindow) + "/Group";
    gwtest::Select(group, 0);  // "Alle" off
    gwtest::Select(group, 2);  // group 3
    gwtest::Replace(std::string(kCopyDataToDeviceWindow) + "/Script", "Line 3");
    ClearCaptures();
    gwtest::Click(std::string(kCopyDataToDeviceWindow) + "/Copy");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{DoneWord()});
    EXPECT_EQ(Heard(),
              (std::vector<std::string>{
                  "W 20080=FFFFFFFF", "W 20123=5DC", "W 20080=FFFFFFFE", "R 20080", "W 20015=1", "W 20089=Line 3"}));
}

// A "No" to warning 5 after a failed set, or a set refused before anything
// was sent, ends the copy: no script, no store, no PLC restart.
struct StopCase {
    const char* name;
    bool plcProject;
    bool refusedClass;  // a file of kind 5 into a drive of kind 6, question 160 answered "No"
    // These are the telegrams heard after ClearCaptures, up to the answered box.
    std::vector<std::string> telegrams;
    // This is the only box expected.
    std::string box;
};

class StoppedCopyTest : public CopyToDeviceTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StoppedCopyTest, NothingFollowsTheSet) {
    const StopCase& c = GetParam();
    // The refused class pairs a drive from CopyTable(1120) with a file claiming 5120. The other
    // cases keep the default type so the class check passes.
    sim::DriveTable table = copytest::CopyTable(c.refusedClass ? 1120 : kMarloType, c.plcProject);
    // The resulting box names 120-MODE as out of range.
    if (!c.refusedClass) table.handshake.result = 120;  // the drive refuses the set
    ActivateDrive(table);
    WritePumpFile(c.refusedClass ? 5120 : 0);
    OpenScriptWindow();
    // SaveIt is on, so a store telegram would show if the copy went on past the "No".
    gwtest::Toggle(std::string(kCopyDataToDeviceWindow) + "/SaveIt");
    ClearCaptures();
    bool flagWhileAsked = false;
    // The callback runs while the box is open, so it sees whether the flag is up during the
    // question.
    gwtest::AnswerBox(GwRESULT_NO, [&](const GwBoxRecord&) { flagWhileAsked = BusTransferFlag; });
    gwtest::Click(std::string(kCopyDataToDeviceWindow) + "/Copy");
    EXPECT_EQ(Heard(), c.telegrams);
    ASSERT_EQ(BoxTexts().size(), 1u) << ::testing::PrintToString(BoxTexts());
    EXPECT_EQ(BoxTexts()[0], c.box);
    EXPECT_TRUE(flagWhileAsked);
    EXPECT_FALSE(BusTransferFlag);
}

// This matches kDataSetWrite without the final 20015 write. The refusal is seen at the read of
// 20080.
const std::vector<std::string> kRefusedSetWrite = {
    "W 20080=FFFFFFFF",
    "W 20120=2",
    "W 20121=0",
    "W 20123=5DC",
    "W 20080=FFFFFFFE",
    "R 20080",
};
constexpr char kRefusedSetBox[] =
    "warning: New value of parameter 120-MODE  is out of valid range!\nWrite the parameters into the device again?";
constexpr char kOtherClassBox[] = "question: The file belongs to another device class. Load it anyway?";

// The refused-class cases send no set. With a PLC project, the PLC stop still goes out before the
// question, and no restart follows.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoppedCopyTest,
    ::testing::Values(StopCase{"FailedSetNoPlc", false, false, kRefusedSetWrite, kRefusedSetBox},
                      StopCase{
                          "FailedSetWithPlc", true, false, Join({{"W 20450=0"}, kRefusedSetWrite}), kRefusedSetBox},
                      StopCase{"RefusedClassNoPlc", false, true, {}, kOtherClassBox},
                      StopCase{"RefusedClassWithPlc", true, true, {"W 20450=0"}, kOtherClassBox}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// A set that stops part way asks one question: why it stopped, what the
// drive holds now and whether to write the set again. Its "No" ends the
// copy without another box, no script, no store.
TEST_F(CopyToDeviceTest, ASetThatStopsPartWayAsksOnce) {
    ActivateDrive();
    WritePumpFile();
    OpenScriptWindow();
    gwtest::Toggle(std::string(kCopyDataToDeviceWindow) + "/SaveIt");
    // The drive falls silent at 123, after 120 and 121 were written, which is why the device holds
    // a partly written set.
    Drive().AddFault(sim::DriveFault::Silence().For("20123").Times(sim::kForever));
    ClearCaptures();
    // A second question, were there one, gets the same answer.
    gwtest::SetDefaultBoxAnswer(GwRESULT_NO);
    gwtest::Click(std::string(kCopyDataToDeviceWindow) + "/Copy");
    const std::vector<std::string> boxes = BoxTexts();
    ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
    // The single box is checked by its prefix, by a part naming what the device holds, and by its
    // final question.
    EXPECT_EQ(boxes[0].rfind("warning: RS232 transmission error in parameter 123-", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find("!\nThe device now holds a partly written data set: parameter 123-"), std::string::npos)
        << boxes[0];
    // 26 is the length of "\nWrite the data set again?". substr would throw if the box were
    // shorter.
    EXPECT_EQ(boxes[0].substr(boxes[0].size() - 26), "\nWrite the data set again?") << boxes[0];
    // Neither the store nor any script write may be heard after the failed set.
    for (const std::string& heard : Heard()) {
        EXPECT_NE(heard, "W 20150=1");
        EXPECT_EQ(heard.rfind("W 20089=", 0), std::string::npos) << heard;
    }
}

TEST_F(CopyToDeviceTest, FailedScriptWriteShowsTheDevicesErrorText) {
    ActivateDrive();
    WritePumpFile();
    OpenScriptWindow();
    gwtest::Toggle(std::string(kCopyDataToDeviceWindow) + "/SaveIt");
    // The device's NAK text is shown in the box as "Invalid writeaccess to parameter!".
    Drive().AddFault(sim::DriveFault::Nak(0x40).For("20089").Times(sim::kForever));
    ClearCaptures();
    // A "Yes" tries the script write once more; the queued "No" then ends the copy. So the box
    // appears twice and the script is sent twice.
    gwtest::AnswerBox(GwRESULT_YES);  // once more
    gwtest::AnswerBox(GwRESULT_NO);
    gwtest::Click(std::string(kCopyDataToDeviceWindow) + "/Copy");
    const std::string box =
        "warning: RS232 transmission error in parameter 89-SCRPT: \nInvalid writeaccess to parameter!\nWrite the "
        "parameters into the "
        "device again?";
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{box, box}));
    const std::vector<std::string> heard = Heard();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "W 20089=Line 2"), 2);
    // After the second "No", no telegram follows the last one heard.
    EXPECT_EQ(heard.back(), "R 00085") << "nothing after the second try";
}

// The warning after a failed script write waits for the user. When the
// window the copy was started from is closed or the devices are uncoupled
// meanwhile, a "Yes" writes nothing more: the copy ends as after a "No",
// without a second try and without the store.
enum class CopyChange { kCallerClosed, kUncoupled };

// Parameterized over the two changes that can happen while the retry question is open.
class ChangedCopyTest : public CopyToDeviceTest, public ::testing::WithParamInterface<CopyChange> {};

TEST_P(ChangedCopyTest, AChangeDuringTheRetryQuestionEndsTheCopy) {
    ActivateDrive();
    WritePumpFile();
    OpenScriptWindow();
    gwtest::Toggle(std::string(kCopyDataToDeviceWindow) + "/SaveIt");
    // The NAK hits only the first script write, so a retry that were sent would succeed and be
    // heard.
    Drive().AddFault(sim::DriveFault::Nak(0x40).For("20089").Times(1));
    ClearCaptures();
    size_t heardAtChange = 0;
    // The change is made inside the box callback, so it happens while the question waits.
    // heardAtChange marks where the telegrams after it begin.
    gwtest::AnswerBox(GwRESULT_YES, [&](const GwBoxRecord&) {
        if (GetParam() == CopyChange::kCallerClosed) {
            Caller()->destroy();
        } else {
            main_->UncoupleAllDevices();
        }
        heardAtChange = Heard().size();
    });
    gwtest::Click(std::string(kCopyDataToDeviceWindow) + "/Copy");
    ASSERT_EQ(BoxTexts().size(), 1u) << ::testing::PrintToString(BoxTexts());
    const std::vector<std::string> heard = Heard();
    ASSERT_GT(heardAtChange, 0u);
    // Telegrams heard after the change may be reads, but none may be a write.
    for (size_t i = heardAtChange; i < heard.size(); ++i) {
        EXPECT_NE(heard[i].rfind("W ", 0), 0u) << "written after the change: " << heard[i];
    }
    // Only the first, refused script write was sent, and no store followed.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "W 20089=Line 2"), 1);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "W 20150=1"), 0);
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedCopyTest, ::testing::Values(CopyChange::kCallerClosed, CopyChange::kUncoupled),
                         [](const ::testing::TestParamInfo<CopyChange>& info) {
                             // Gives each case a readable test name.
                             return std::string(info.param == CopyChange::kCallerClosed ? "CallerClosed" : "Uncoupled");
                         });

}  // namespace
