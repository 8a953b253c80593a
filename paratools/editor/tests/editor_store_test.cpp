/*
 * Drives the parameter editor's store paths against a simulated drive through the test driver. It
 * covers storing an edited data set into the device, storing device data, writing the set to
 * files, and the store questions asked on close. StoreTest opens an editor with one parameter
 * changed to 42. Each test then queues box, modal or file answers, fires the store action, and
 * checks the drive's requests, its values, the boxes shown and the editor's Changed mark.
 * PlcStoreTest adds PLC parameters to check the stop and start around the data set, and
 * StoreWaitTest changes the editor's world in the middle of a store, once for each change case
 * without setup.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/main/editor_context.h"
#include "app/notes/risk_note.h"
#include "app/services/program_flags.h"
#include "bus/serial/striowin.h"
#include "bus/serial/tarn_bus.h"
#include "parameters/parabase/para_base.h"
#include "paratools/editor/parameter_editor.h"
#include "paratools/editor/parameter_editor_state.h"
#include "paratools/editor/tests/editor_fixture.h"
#include "testsupport/test_env.h"
#include "testsupport/world_change_cases.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_multi_list.h"
#include "toolkit/core/gw_recorder.h"
#include "toolkit/core/gw_widget_store.h"
#include "toolkit/testdriver/gw_test_driver.h"
#include "toolkit/testdriver/gw_test_driver_kinds.h"

namespace editortest {
namespace {

// Its helpers read the requests captured since the last ClearCaptures and the values held by the
// simulated drive at maintest::kAddress.
class StoreTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // The adjustment-changed risk note is confirmed unless a test says no.
        gwtest::SetDefaultModalResult(kRiskNoteConfirmed);
    }
    // An Offline or File editor with MODE1 changed to 42 in the dialog.
    void OpenChanged(int mode) {
        OpenEditor(mode);
        // Selecting Root fills the parameter list, so RowOf(kByteParameter) names a shown row.
        ASSERT_TRUE(gwtest::SelectTreeEntry("ParameterEditor/GroupTree", "Root"));
        // Only kByteParameter stays selected, so Return opens the edit dialog on that parameter
        // alone.
        List()->deselect_all();
        List()->select(RowOf(kByteParameter));
        gwtest::PressKey("ParameterEditor/ParaList", GwKEY_RETURN);
        gwtest::Replace("ParaEdit/Val", "42");
        gwtest::Click("ParaEdit/OK");
        // An ASSERT here only leaves this helper, so a failed edit lets the calling test carry on.
        ASSERT_TRUE(GetParameterEditor()->Changed);
        // Clearing captures and the recorder leaves each test with only the requests and boxes of
        // its own store, not those made while opening and editing.
        ClearCaptures();
        GwRecorder::Clear();
    }
    // Searches a copy of the captured requests, so the position of the request doesn't matter.
    bool Sent(const std::string& request) {
        const std::vector<std::string> r = Requests();
        return std::find(r.begin(), r.end(), request) != r.end();
    }
    // std::find returns end when nothing matches, so a request that was never sent gives
    // Requests().size() rather than a valid position.
    size_t IndexOf(const std::string& request) {
        const std::vector<std::string> r = Requests();
        return static_cast<size_t>(std::find(r.begin(), r.end(), request) - r.begin());
    }
    void Store() { gwtest::Fire("ParameterEditor/StoreDevice", "activate"); }
    // at() throws when no drive is coupled at kAddress, and Find's result is dereferenced
    // directly, so the number must be in that drive's table.
    uint32_t DriveValue(int number) { return drives_.at(maintest::kAddress)->Table().Find(number)->value; }
    // The three files of the fresh set, which the test removes itself once it has checked them.
    std::vector<std::string> written_extra_;
};

// The running check passes and the risk note is confirmed by the SetUp default, so the drive gets
// 42 and the mark and its label clear.
TEST_F(StoreTest, OfflineStoreSendsTheDataSetAndClearsTheMark) {
    OpenChanged(kEditorModeOffline);
    Store();
    EXPECT_EQ(DriveValue(kByteParameter), 42u);
    EXPECT_FALSE(GetParameterEditor()->Changed);
    EXPECT_EQ(gwtest::Text("ParameterEditor/State_Changed"), "");
    // The streamed BoxTexts()[0] is only evaluated when the check fails, so it never indexes an
    // empty list.
    EXPECT_TRUE(gwtest::Boxes().empty()) << BoxTexts()[0];
}

TEST_F(StoreTest, NoDeviceRunningDeviceOrRefusedNoteSendNothing) {
    OpenChanged(kEditorModeOffline);
    drives_.at(maintest::kAddress)->Table().Find(403)->value = 3u << 12;  // running
    // The running info box needs one answer; after it the store ends and the drive keeps the
    // table's 3.
    gwtest::AnswerBox(GwRESULT_OK);
    Store();
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{"info: The active device is running. Stop it first!"});
    EXPECT_EQ(DriveValue(kByteParameter), 3u);
    // Clearing the running state lets the next store pass the check and reach the risk note.
    drives_.at(maintest::kAddress)->Table().Find(403)->value = 0;

    // With the note answered 2, only the running check's read is sent, so the note comes after
    // that check and before any write.
    gwtest::AnswerModal(2, kRiskNoteAdjustmentChanged);
    ClearCaptures();
    Store();
    EXPECT_EQ(Requests(), std::vector<std::string>{"R20403"});
    EXPECT_EQ(DriveValue(kByteParameter), 3u);

    // With no device coupled, the store warns before any request and leaves the edits marked.
    main_->UncoupleAllDevices();
    // The recorder is cleared so that Boxes() holds only this store's warning.
    GwRecorder::Clear();
    ClearCaptures();
    gwtest::AnswerBox(GwRESULT_OK);
    Store();
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_EQ(gwtest::Boxes()[0].kind, "warning");
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(GetParameterEditor()->Changed);
    EXPECT_EQ(gwtest::Text("ParameterEditor/State_Changed"), "Parameters changed");
}

TEST_F(StoreTest, RefusedDataSetKeepsTheChangedMark) {
    OpenChanged(kEditorModeOffline);
    // The drive refuses the download and names kByteParameter as the cause.
    drives_.at(maintest::kAddress)->Table().handshake.result = kByteParameter;
    gwtest::AnswerBox(GwRESULT_NO);  // no retry
    Store();
    // The single box is the warning that offers a retry; No ends the store with the mark kept.
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_EQ(gwtest::Boxes()[0].kind, "warning");
    EXPECT_TRUE(GetParameterEditor()->Changed);
    EXPECT_EQ(gwtest::Text("ParameterEditor/State_Changed"), "Parameters changed");
}

TEST_F(StoreTest, StoreDeviceDataWritesOnlyForKindsThreeAndEight) {
    // In online mode on the active base, the action sends no request.
    OpenEditor(kEditorModeOnline);
    ClearCaptures();
    gwtest::Fire("ParameterEditor/StoreDeviceData", "activate");
    EXPECT_TRUE(Requests().empty());
    gwtest::Close(editor_);
    // ownBase_ is built from the active base and gets 3120 in parameter 91; the editor then opens
    // on it offline, and the action writes 1 into parameter 150.
    ownBase_ = std::make_unique<ParaBase>(*main_->ActiveParaBase());
    ASSERT_EQ(ownBase_->SetValueU16(91, 3120), 0);
    OpenEditorOn(ownBase_, kEditorModeOffline);
    ClearCaptures();
    gwtest::Fire("ParameterEditor/StoreDeviceData", "activate");
    EXPECT_EQ(Requests(), std::vector<std::string>{"W20150"});
    EXPECT_EQ(DriveValue(150), 1u);
}

TEST_F(StoreTest, ClosingAsksToStoreAndAFailedStoreKeepsTheEditor) {
    OpenChanged(kEditorModeOffline);
    drives_.at(maintest::kAddress)->Table().handshake.result = kByteParameter;
    // The answers are used in order: Yes to the store question first, then No to the retry
    // warning.
    gwtest::AnswerBox(GwRESULT_YES);  // store the changes
    gwtest::AnswerBox(GwRESULT_NO);   // no retry
    // A failed store makes Close return false, so the editor survives with its edits.
    EXPECT_FALSE(gwtest::Close(editor_));
    ASSERT_NE(GetParameterEditor(), nullptr);
    EXPECT_TRUE(GetParameterEditor()->Changed);
    EXPECT_EQ(gwtest::Boxes()[0].kind, "question");
    EXPECT_EQ(gwtest::Boxes()[0].text, "The parameters were changed. Store the changes?");

    // With the handshake cleared, a second close answered Yes stores 42 and removes the editor.
    drives_.at(maintest::kAddress)->Table().handshake.result = 0;
    GwRecorder::Clear();
    gwtest::AnswerBox(GwRESULT_YES);
    EXPECT_TRUE(gwtest::Close(editor_));
    EXPECT_EQ(GetParameterEditor(), nullptr);
    EXPECT_EQ(DriveValue(kByteParameter), 42u);
}

TEST_F(StoreTest, FileModeClosingAsksQuestion45) {
    OpenChanged(kEditorModeFile);
    // In File mode the question names the base's file; No closes the editor without any request.
    gwtest::AnswerBox(GwRESULT_NO);
    EXPECT_TRUE(gwtest::Close(editor_));
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_EQ(gwtest::Boxes()[0].text, "The parameter base was changed. Store the changes in its file?");
    EXPECT_TRUE(Requests().empty());
}

TEST_F(StoreTest, StoreToFileAsksBeforeOverwritingAndWritesTheSet) {
    OpenEditor(kEditorModeOnline);
    const std::string existing = testsupport::RuntimePath("userdata/exist.00D").string();
    const std::string fresh = testsupport::RuntimePath("userdata/fresh.00D").string();
    // 64000 zero bytes make exist.00D present, so choosing it raises the overwrite question.
    WriteTreeFile("userdata/exist.00D", std::string(64000, '\0'));
    written_extra_ = {fresh,
                      testsupport::RuntimePath("userdata/fresh.00X").string(),
                      testsupport::RuntimePath("userdata/fresh.00T").string()};
    // The file answers and the box answer alternate: first the existing file, then No to
    // overwriting it, then the fresh name, whose set is written.
    gwtest::AnswerFile(existing);
    gwtest::AnswerBox(GwRESULT_NO);
    gwtest::AnswerFile(fresh);
    gwtest::Fire("ParameterEditor/SaveAsDevice", "activate");
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_EQ(gwtest::Boxes()[0].text, "The file set already exists. Overwrite it?");
    EXPECT_EQ(std::filesystem::file_size(fresh), 64000u);
    EXPECT_EQ(GwRecorder::FileRequests().at(0).title, "Store parameter file");
    EXPECT_EQ(GwRecorder::FileRequests().at(0).filter, "*.??D");
    // Online mode read the data set first.
    EXPECT_TRUE(Sent("R20100"));
    for (const std::string& path : written_extra_) std::filesystem::remove(path);
}

TEST_F(StoreTest, StoreToFileFirstAsksToCloseDeviceControl) {
    OpenEditor(kEditorModeOnline);
    // While the device control window is listed, No to closing it ends the save before a file
    // selector opens.
    ListedOnlineWindow("DeviceControl");
    gwtest::AnswerBox(GwRESULT_NO);
    gwtest::Fire("ParameterEditor/SaveAsDevice", "activate");
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_EQ(gwtest::Boxes()[0].text, "The device control window is open. Close it?");
    EXPECT_TRUE(GwRecorder::FileRequests().empty());
}

TEST_F(StoreTest, FailedFileWriteShowsWarning10) {
    OpenEditor(kEditorModeFile);
    // A path under a directory that doesn't exist makes the write fail; the single warning is
    // answered OK.
    gwtest::AnswerFile(testsupport::RuntimePath("no/such/dir/x.00D").string());
    gwtest::AnswerBox(GwRESULT_OK);
    gwtest::Fire("ParameterEditor/SaveAsDevice", "activate");
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_EQ(gwtest::Boxes()[0].kind, "warning");
}

// Adds the PLC parameters 468, 450 and 452 to the editor's drive table; 452 starts at plcState_.
class PlcStoreTest : public StoreTest {
protected:
    sim::DriveTable Table() override {
        sim::DriveTable table = EditorTable();
        table.PutFullRange(468, "PLCPJ", "USIGN16", 1);
        // Parameter 450 starts at 1.0 with a range of ±1e6, so the drive accepts the writes of 0.0
        // and 1.0.
        sim::DriveParameter* run = table.PutFullRange(450, "PLCRN", "FLOAT32", maintest::FloatBits(1.0f));
        run->minimum = maintest::FloatBits(-1e6f);
        run->maximum = maintest::FloatBits(1e6f);
        table.PutFullRange(452, "PLCST", "USIGN8", plcState_);
        return table;
    }
    // Subclasses set this in their constructor, so it is in place before setup asks for the table.
    uint32_t plcState_ = 2;
};

// The data set as the drive hears it: the download handshake around the
// changed value, the end of the download and its check.
const std::vector<std::string> kDataSet = {"W20080", "W20100", "W20080", "R20080", "R30015"};

// With state 2 the PLC is started again after the data set: 450 is written before and after the
// set, and the drive ends with 1.0.
TEST_F(PlcStoreTest, PlcIsStoppedAroundTheDataSetAndStartedWhenItWasStopped) {
    OpenChanged(kEditorModeOffline);
    Store();
    std::vector<std::string> expected = {"R20403", "W20450"};
    expected.insert(expected.end(), kDataSet.begin(), kDataSet.end());
    expected.insert(expected.end(), {"R20452", "W20450"});
    EXPECT_EQ(Requests(), expected);
    EXPECT_EQ(DriveValue(450), maintest::FloatBits(1.0f));
    EXPECT_FALSE(GetParameterEditor()->Changed);
}

class PlcRunningStoreTest : public PlcStoreTest {
protected:
    // State 1 is the case where the PLC did not stop.
    PlcRunningStoreTest() { plcState_ = 1; }
};

// With state 1 the requests end at the read of 452, and 450 keeps the 0.0 written before the data
// set.
TEST_F(PlcRunningStoreTest, PlcThatDidNotStopIsNotStartedAgain) {
    OpenChanged(kEditorModeOffline);
    Store();
    std::vector<std::string> expected = {"R20403", "W20450"};
    expected.insert(expected.end(), kDataSet.begin(), kDataSet.end());
    expected.push_back("R20452");
    EXPECT_EQ(Requests(), expected);
    EXPECT_EQ(DriveValue(450), maintest::FloatBits(0.0f));
}

// The store into the device while the user changes its world during its
// first wait (the look whether the drive runs, on a line slow enough to let
// events run): the editor closed (its question answered No), the devices
// uncoupled, another device made active. The store ends there: no write
// reaches a drive, no box follows, nothing of the closed editor is touched.
// The editor has no setup context of its own to be made again.
class StoreWaitTest : public StoreTest, public ::testing::WithParamInterface<worldchange::Change> {
protected:
    // Address of the second drive, which the change cases can make active.
    static constexpr int kOtherAddress = 5;
    void SetUp() override {
        StoreTest::SetUp();
        // An ASSERT in the base SetUp only ends that function, so this SetUp checks for it before
        // it goes on.
        if (HasFatalFailure()) return;
        CoupleDrive(kOtherAddress, Table());
        // Coupling a second drive may change the active device, so kAddress is made active again
        // for the store.
        ASSERT_TRUE(main_->SetActiveDevice(maintest::kAddress));
    }
    void MakeChange() {
        // The lambda is the close-window case; No to the store question lets the close go through.
        ChangeWorld(GetParam(), kOtherAddress, [this] {
            gwtest::AnswerBox(GwRESULT_NO);  // closing: store the changes? No
            gwtest::Close(editor_);
        });
        // Request counts per drive at the moment of change, so that later checks see only what
        // came after.
        for (int address : {maintest::kAddress, kOtherAddress}) requestsAtChange_[address] = Requests(address).size();
        boxesAtChange_ = gwtest::Boxes().size();
        changed_ = true;
    }
    // Collects each request after the change that starts with W, prefixed with its drive's
    // address, for example "5 W20100".
    std::vector<std::string> WritesAfterChange() {
        std::vector<std::string> writes;
        for (int address : {maintest::kAddress, kOtherAddress}) {
            const std::vector<std::string> r = Requests(address);
            for (size_t i = requestsAtChange_[address]; i < r.size(); ++i)
                if (r[i].rfind("W", 0) == 0) writes.push_back(std::to_string(address) + " " + r[i]);
        }
        return writes;
    }
    std::map<int, size_t> requestsAtChange_;
    size_t boxesAtChange_ = 0;
    bool changed_ = false;
};

TEST_P(StoreWaitTest, AChangeDuringTheStoreEndsItWithoutAWriteOrABox) {
    OpenChanged(kEditorModeOffline);
    // At 1200 baud the line waits 2.6 s for a reply's first byte and lets
    // events run after each second.
    ASSERT_EQ(iInitSerio(1, 1200, 7, 1, 'e'), kSerioOk);
    // A 1.5 s reply delay keeps the running check waiting long enough for the 1200 ms event to run
    // inside it.
    drives_.at(maintest::kAddress)->SetReplyDelayUs(1'500'000);
    gwtest::At(1200, [this] { MakeChange(); });
    Store();
    // The delay is put back so the traffic after the test runs at the default speed.
    drives_.at(maintest::kAddress)->SetReplyDelayUs(sim::kDefaultReplyDelayUs);
    ASSERT_TRUE(changed_) << "the change came during the store";
    EXPECT_TRUE(WritesAfterChange().empty()) << ::testing::PrintToString(WritesAfterChange());
    // Boxes raised by the change itself are counted at the change; any box after that fails here.
    EXPECT_EQ(gwtest::Boxes().size(), boxesAtChange_) << BoxTexts().back();
    // The table's 3 shows that no write of 42 reached the drive.
    EXPECT_EQ(DriveValue(kByteParameter), 3u);
    if (GetParam() == worldchange::Change::kCloseWindow) {
        EXPECT_EQ(GetParameterEditor(), nullptr);
    } else {
        // The edits stay marked: nothing was stored.
        ASSERT_NE(GetParameterEditor(), nullptr);
        EXPECT_TRUE(GetParameterEditor()->Changed);
    }
}

// One instance for each change in kChangesWithoutSetup, named by ChangeCaseName.
INSTANTIATE_TEST_SUITE_P(EveryChange, StoreWaitTest, ::testing::ValuesIn(worldchange::kChangesWithoutSetup),
                         worldchange::ChangeCaseName);

}  // namespace
}  // namespace editortest
