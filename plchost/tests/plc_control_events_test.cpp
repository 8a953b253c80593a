// The host's answers to the control's events, fired by the recording control
// through the events the host registered: the program into and out of the
// device and the archive, the control's cancel and its project name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/main/main_object.h"
#include "app/services/app_files.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"
#include "parameters/values/dstring.h"
#include "platform/com/com_variant.h"
#include "plceditor/interface/sindel_ids.h"
#include "plchost/plc_control_events.h"
#include "plchost/plc_editor_host.h"
#include "plchost/plc_host_state.h"
#include "plchost/plc_word_file.h"
#include "plchost/tests/plc_host_fixture.h"
#include "sim/drive_faults.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_recorder.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace plchosttest {
namespace {

using platform::VariantFromBool;
using platform::VariantFromString;
using Texts = std::vector<std::string>;

// Concatenates count formatted words counting up from first; Words(0x3000, 768) ends with 0x3000 +
// 767.
std::string Words(uint32_t first, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += FormatPlcWord(first + static_cast<uint32_t>(i));
    return text;
}

// Each test starts with the editor opened from the device window and with empty call, capture and
// box records, so later checks see only what the test itself caused.
class PlcEventsTest : public PlcHostTest {
protected:
    void SetUp() override {
        PlcHostTest::SetUp();
        OpenFromDeviceWindow();
        ClearEditorCalls();
        ClearCaptures();
        MarkBoxes();
    }
    // The drive's requests that concern the PLC's load: the run switch, the
    // load state and the first block write of each program parameter.
    Texts LoadTraffic() {
        Texts texts;
        for (const std::string& text : Drive().Capture().TelegramTexts()) {
            // Requests are matched by prefix; a 706 write is kept only when its characters 7 to
            // 11, counting from 0, are "00000", and then cut to its first seven characters, such
            // as "W 70600".
            if (text.rfind("W 20450", 0) == 0 || text.rfind("R 20452", 0) == 0) texts.push_back(text);
            if (text.rfind("W 706", 0) == 0 && text.substr(7, 5) == "00000") texts.push_back(text.substr(0, 7));
        }
        return texts;
    }
    // Hands the host the name of the out file, which each test fills with WritePlcOut beforehand.
    void FireToDevice() { FireEditorEvent(sindel::kPlcFileToDevice, {VariantFromString(kPlcOutFile)}); }
    // A data set file of the active device in the user data folder.
    std::string MakeArchive(const std::string& name) {
        // Works on a copy so the active base stays as it was; the write must succeed or the test
        // fails here.
        ParaBase copy(*main_->ActiveParaBase());
        const std::string path = "..\\userdata\\" + name;
        copy.InitFile(path.c_str());
        EXPECT_EQ(copy.WriteFileBase(), 0);
        return path;
    }
};

TEST_F(PlcEventsTest, ProgramIntoTheDeviceStartsOnlyWhenLoaded) {
    WritePlcOut(Words(0x3000, 768));
    FireToDevice();
    // The run switch is cleared, the three program parameters are written, the load state is read,
    // then the switch is set again; 768 words fill exactly three parameters, since the last lands
    // at the end of Program(2).
    EXPECT_EQ(LoadTraffic(), (Texts{"W 20450=0", "W 70600", "W 70601", "W 70602", "R 20452", "W 20450=1"}));
    EXPECT_EQ(Program(2).elements.back(), 0x3000u + 767u);
    EXPECT_TRUE(NewBoxTexts().empty());
    EXPECT_TRUE(std::filesystem::exists(CachePath("X"))) << "the device's file set is written again";

    ClearCaptures();
    // Only the simulated load state after the load differs in this second run.
    Drive().Table().plc.load_state_after_load = 1;
    FireToDevice();
    EXPECT_EQ(LoadTraffic(), (Texts{"W 20450=0", "W 70600", "W 70601", "W 70602", "R 20452"})) << "450 stays 0";
}

TEST_F(PlcEventsTest, FailedLoadNeverStartsTheProgram) {
    WritePlcOut(Words(0x3000, 768));
    // A permanent refusal of one telegram stops the load inside the second parameter: no load
    // state read and no restart follow, and one box reports the transmission error.
    Drive().AddFault(sim::DriveFault::Nak(0x0080).For("706010000012").Times(sim::kForever));
    FireToDevice();
    EXPECT_EQ(LoadTraffic(), (Texts{"W 20450=0", "W 70600", "W 70601"}));
    ASSERT_EQ(NewBoxTexts().size(), 1u);
    EXPECT_EQ(NewBoxTexts()[0].substr(0, 29), "error: RS232 transmission err");
}

TEST_F(PlcEventsTest, ProgramIntoTheDeviceIsRefusedBeforeAnythingIsWritten) {
    WritePlcOut(Words(0x3000, 768));
    // An empty file name is refused without any request to the drive.
    FireEditorEvent(sindel::kPlcFileToDevice, {VariantFromString("")});
    EXPECT_TRUE(LoadTraffic().empty());

    Drive().Table().Find(403)->value = 0x3000;  // running
    // With the device running, the load is refused before anything is written.
    FireToDevice();
    EXPECT_TRUE(LoadTraffic().empty());
    EXPECT_EQ(NewBoxTexts(), Texts{"info: The active device is running. Stop it first!"});

    MarkBoxes();
    *main_->ActiveParaBase()->GetEntry(468) = ParameterEntry{};
    // With the base's entry 468 emptied, the base counts as holding no PLC project, and again
    // nothing is sent.
    FireToDevice();
    EXPECT_TRUE(LoadTraffic().empty());
    EXPECT_EQ(NewBoxTexts(), Texts{"error: The device holds no PLC project!"});
}

TEST_F(PlcEventsTest, ProgramFromTheDeviceAnswersTheFileName) {
    // Program(1)'s first word lands at byte 2560: at ten bytes a word that is word 256, after all
    // of Program(0).
    for (int i = 0; i < sim::kPlcProgramWords; ++i) Program(1).elements[i] = 0xB000 + i;
    EXPECT_EQ(FireEditorPathEvent(sindel::kPlcFileFromDevice), kPlcInFile);
    EXPECT_EQ(PlcInBytes().substr(2560, 10), "0000B000\r\n");

    MarkBoxes();
    *main_->ActiveParaBase()->GetEntry(468) = ParameterEntry{};
    // Without a project the answer is a single space with one box, unlike the empty answer a
    // failed read gives below.
    EXPECT_EQ(FireEditorPathEvent(sindel::kPlcFileFromDevice), " ");
    EXPECT_EQ(NewBoxTexts(), Texts{"error: The device holds no PLC project!"});
}

TEST_F(PlcEventsTest, FailedReadFromTheDeviceAnswersNoFile) {
    // A permanent refusal of one read telegram makes the export fail, so no file name is answered.
    Drive().AddFault(sim::DriveFault::Nak(0x0008).For("706000000099").Times(sim::kForever));
    EXPECT_EQ(FireEditorPathEvent(sindel::kPlcFileFromDevice), "") << "a failed export";
}

TEST_F(PlcEventsTest, ProjectNameGoesToTheDeviceOrIsKeptOffline) {
    // The reload flag is cleared before each update, so the check sees that this update set it.
    FirmwareTextsReloadRequest = false;
    FireEditorEvent(sindel::kPlcUpDateProjName, {VariantFromString("Conveyor"), VariantFromBool(true)});
    EXPECT_EQ(Drive().Table().Find(468)->text, "Conveyor");
    EXPECT_TRUE(FirmwareTextsReloadRequest);
    // An online name goes to the drive's entry 468 and leaves the offline name empty.
    EXPECT_EQ(PlcOfflineProjectName(), "");

    FirmwareTextsReloadRequest = false;
    FireEditorEvent(sindel::kPlcUpDateProjName, {VariantFromString("Sorter"), VariantFromBool(false)});
    EXPECT_EQ(PlcOfflineProjectName(), "Sorter");
    // An offline name is kept by the host and leaves the drive's name as it was.
    EXPECT_EQ(Drive().Table().Find(468)->text, "Conveyor");
    EXPECT_TRUE(FirmwareTextsReloadRequest);

    // Without For, the fault refuses every telegram, so the online update ends in one error box.
    Drive().AddFault(sim::DriveFault::Nak(0x0080).Times(sim::kForever));
    FireEditorEvent(sindel::kPlcUpDateProjName, {VariantFromString("Mixer"), VariantFromBool(true)});
    ASSERT_EQ(NewBoxTexts().size(), 1u);
    EXPECT_EQ(NewBoxTexts()[0].substr(0, 7), "error: ");
}

TEST_F(PlcEventsTest, ProgramIntoTheArchiveTakesTheOfflineProjectName) {
    const std::string archive = MakeArchive("Line.00D");
    WritePlcOut(Words(0x4000, 300));
    FireEditorEvent(sindel::kPlcUpDateProjName, {VariantFromString("Sorter"), VariantFromBool(false)});
    // The file answer is queued before the event, since the chooser is asked during it.
    gwtest::AnswerFile(archive);
    FireEditorEvent(sindel::kPlcFileToArchiv, {VariantFromString(kPlcOutFile)});
    const GwFileRequest& request = GwRecorder::FileRequests().back();
    EXPECT_EQ(request.id, "id");
    EXPECT_EQ(request.title, "Geräteeinstellung wählen");
    EXPECT_EQ(request.filter, "Geräteeinstellung (*.00d)|*.00d");
    EXPECT_EQ(request.directory, GetUserDataDir());
    EXPECT_TRUE(NewBoxTexts().empty());

    ParaBase stored;
    stored.InitFile(archive.c_str());
    ASSERT_EQ(stored.ReadFileBase(), 0);
    dstring name;
    stored.GetValueString(468, name);
    EXPECT_STREQ(name.Text(), "Sorter");
    uint32_t word = 0;
    // Word 299 of the 300 lands in element 43 of parameter kPlcProgramFirstParameter + 1, so the
    // parameter before took 256 words; the archive also got the offline name set above.
    stored.GetValueU32(sim::kPlcProgramFirstParameter + 1, &word, 43);
    EXPECT_EQ(word, 0x4000u + 299u);
    EXPECT_TRUE(Program(0).elements[0] == 0) << "the device is not touched";

    MarkBoxes();
    // An archive that does not exist ends in one error box.
    gwtest::AnswerFile("..\\userdata\\Missing.00D");
    FireEditorEvent(sindel::kPlcFileToArchiv, {VariantFromString(kPlcOutFile)});
    ASSERT_EQ(NewBoxTexts().size(), 1u);
    EXPECT_EQ(NewBoxTexts()[0].substr(0, 7), "error: ");
}

TEST_F(PlcEventsTest, ArchiveChooserStartsInTheFileBasesFolder) {
    const std::string archive = MakeArchive("Press.00D");
    // An offline device window whose base is tied to the archive file; the editor opened from it
    // makes the chooser start at that file.
    OpenDeviceWindow(false);
    contexts_.back()->Base->InitFile(archive.c_str());
    gwtest::Click(W("Editor"));
    // The cancel is queued for the chooser that the next event opens.
    gwtest::CancelFile();
    FireEditorEvent(sindel::kPlcFileToArchiv, {VariantFromString(kPlcOutFile)});
    const GwFileRequest& request = GwRecorder::FileRequests().back();
    EXPECT_EQ(request.directory, "..\\userdata\\");
    EXPECT_EQ(request.preset, "Press.00D");
}

TEST_F(PlcEventsTest, ProgramFromTheArchiveAnswersTheFileName) {
    ParaBase copy(*main_->ActiveParaBase());
    for (int i = 0; i < sim::kPlcProgramWords; ++i) copy.SetValueU32(sim::kPlcProgramFirstParameter, 0xC000 + i, i);
    std::filesystem::create_directories(testsupport::RuntimePath("userdata/sub"));
    copy.InitFile("..\\userdata\\sub\\Old.00D");
    ASSERT_EQ(copy.WriteFileBase(), 0);

    // Before any choice, the chooser starts in the user data folder.
    gwtest::CancelFile();
    EXPECT_EQ(FireEditorPathEvent(sindel::kPlcFileFromArchiv), " ") << "cancel leaves the answer";
    EXPECT_EQ(GwRecorder::FileRequests().back().directory, GetUserDataDir());

    gwtest::AnswerFile("..\\userdata\\sub\\Old.00D");
    // Choosing the archive writes its program into the in file, word 0 of the first program
    // parameter first.
    EXPECT_EQ(FireEditorPathEvent(sindel::kPlcFileFromArchiv), kPlcInFile);
    EXPECT_EQ(PlcInBytes().substr(0, 10), "0000C000\r\n");

    gwtest::CancelFile();
    FireEditorPathEvent(sindel::kPlcFileFromArchiv);
    EXPECT_EQ(GwRecorder::FileRequests().back().directory, "..\\userdata\\sub\\") << "the folder of the last choice";
}

}  // namespace
}  // namespace plchosttest

namespace plchosttest {
namespace {

// What the user may change while a transfer with the device waits (its
// activity window lets events run): the editor closed, the devices
// uncoupled, another device made active. The editor works on the active
// device, not on a setup context.
enum class Change { kCloseEditor, kUncouple, kOtherDevice };
// The two directions the parameterised test runs, each paired with every Change.
enum class Transfer { kIntoTheDevice, kFromTheDevice };

struct TransferCase {
    Transfer transfer;
    Change change;
};

// Indexes the arrays by enum value, so their order must follow the enums; {kIntoTheDevice,
// kUncouple} gives "IntoTheDevice_Uncoupled".
std::string TransferCaseName(const ::testing::TestParamInfo<TransferCase>& info) {
    const char* transfers[] = {"IntoTheDevice", "FromTheDevice"};
    const char* changes[] = {"EditorClosed", "Uncoupled", "OtherDeviceActive"};
    return std::string(transfers[static_cast<int>(info.param.transfer)]) + "_" +
           changes[static_cast<int>(info.param.change)];
}

// Bus address of the second known drive, the one kOtherDevice makes active.
constexpr int kOtherAddress = 5;

class TransferWorldTest : public PlcHostTest, public ::testing::WithParamInterface<TransferCase> {
protected:
    void SetUp() override {
        PlcHostTest::SetUp();
        AddKnownDrive(kOtherAddress);
        OpenFromDeviceWindow();
        ClearEditorCalls();
        ClearCaptures();
        MarkBoxes();
    }
    // Runs in the middle of the transfer; it records how much the drive had heard, so WritesSince
    // counts only writes after the change, and marks that the change happened.
    void MakeChange() {
        switch (GetParam().change) {
            case Change::kCloseEditor:
                DestroyAndFree(PlcEditorWindow());
                break;
            case Change::kUncouple:
                main_->UncoupleAllDevices();
                break;
            case Change::kOtherDevice:
                // Any box shown while switching is answered OK.
                gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
                main_->SetActiveDevice(kOtherAddress);
                break;
        }
        heardBefore_ = Heard().size();
        changed_ = true;
    }
    void FireToDevice() { FireEditorEvent(sindel::kPlcFileToDevice, {VariantFromString(kPlcOutFile)}); }
    size_t heardBefore_ = 0;
    bool changed_ = false;
};

// The transfer ends at the end of its wait: nothing more goes to the drive
// (no program word, no file set, no start of the program), no box speaks of
// the device, and a program read from the device is not handed on.
TEST_P(TransferWorldTest, TheTransferStopsWithoutAnotherWrite) {
    const TransferCase c = GetParam();
    // The change is scheduled to fire while the transfer waits, at 100 on the test driver's clock.
    gwtest::At(100, [this] { MakeChange(); });
    if (c.transfer == Transfer::kIntoTheDevice) {
        WritePlcOut(Words(0x3000, 768));
        FireToDevice();
    } else {
        // From the device, a transfer ended by the change answers an empty file name.
        EXPECT_EQ(FireEditorPathEvent(sindel::kPlcFileFromDevice), "");
    }
    // Fails when the transfer ended before the scheduled change ran, since the checks below would
    // then prove nothing.
    ASSERT_TRUE(changed_);
    EXPECT_EQ(WritesSince(heardBefore_), Texts{});
    // Other boxes are allowed; only one starting with "error:" fails.
    for (const std::string& box : NewBoxTexts()) EXPECT_EQ(box.rfind("error:", 0), std::string::npos) << box;
}

// Six cases, every transfer with every change, named for example
// EveryChange/TransferWorldTest.TheTransferStopsWithoutAnotherWrite/FromTheDevice_EditorClosed.
INSTANTIATE_TEST_SUITE_P(EveryChange, TransferWorldTest,
                         ::testing::Values(TransferCase{Transfer::kIntoTheDevice, Change::kCloseEditor},
                                           TransferCase{Transfer::kIntoTheDevice, Change::kUncouple},
                                           TransferCase{Transfer::kIntoTheDevice, Change::kOtherDevice},
                                           TransferCase{Transfer::kFromTheDevice, Change::kCloseEditor},
                                           TransferCase{Transfer::kFromTheDevice, Change::kUncouple},
                                           TransferCase{Transfer::kFromTheDevice, Change::kOtherDevice}),
                         TransferCaseName);

}  // namespace
}  // namespace plchosttest
