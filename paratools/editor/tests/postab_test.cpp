/*
 * Tests the position-table editor window against a simulated drive. It covers the window's four
 * sheets, the cell check, device-mode cell writes, file mode with its changed mark, storing a
 * file's tables into the drive, saving the tables to a file, the ways of closing and the cyclic
 * reading. PosTabTest loads the window from resources; when given a path, it passes the path as
 * user data before showing the window. It also writes file sets of the active base with parameter
 * 91 set, and TearDown removes them. Tests queue box and file answers before they edit cells or
 * fire menu actions, then check requests, drive elements, boxes and the window's state.
 * PosTabWaitTest changes the world in the middle of a store, once for each change case without
 * setup.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/services/program_flags.h"
#include "bus/serial/striowin.h"
#include "bus/serial/tarn_bus.h"
#include "parameters/parabase/para_base.h"
#include "paratools/editor/postab_editor.h"
#include "paratools/editor/tests/editor_fixture.h"
#include "testsupport/test_env.h"
#include "testsupport/world_change_cases.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_recorder.h"
#include "toolkit/core/gw_widget_store.h"
#include "toolkit/spreadsheet/gw_spreadsheet.h"
#include "toolkit/testdriver/gw_test_driver.h"
#include "toolkit/testdriver/gw_test_driver_kinds.h"

namespace editortest {
namespace {

class PosTabTest : public EditorTest {
protected:
    void TearDown() override {
        // Every file a test wrote is removed before the base teardown runs.
        for (const std::string& path : files_) std::filesystem::remove(path);
        EditorTest::TearDown();
    }
    GwCore* Open(const std::string& path = "") {
        // Each call loads a new window, so tests that open several times hold only the latest in
        // window_.
        window_ = GwRcMgr::load(mainWindow_, "PosTabEditor", 1);
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_NE(window_, nullptr);
        // Without a path the window works on the active device; the path is set before show() so
        // it is in place when the window appears.
        if (!path.empty()) window_->set_user_data(GwUD(path.c_str()));
        window_->show();
        return window_;
    }
    // A file set of the active device's base with parameter 91 := code.
    std::string WriteFileSet(const std::string& name, uint16_t code) {
        // A local base built from the active one gets code in parameter 91 and is written as the
        // .01D set at path.
        ParaBase base(*main_->ActiveParaBase());
        EXPECT_EQ(base.SetValueU16(91, code), 0);
        const std::string path = testsupport::RuntimePath("userdata/" + name + ".01D").string();
        base.InitFile(path.c_str());
        EXPECT_EQ(base.WriteFileBase(), 0);
        // InitFile is given only the D path, but all three extensions are recorded so TearDown
        // removes the whole set.
        for (const char* ext : {"D", "X", "T"}) {
            files_.push_back(testsupport::RuntimePath("userdata/" + name + ".01" + ext).string());
        }
        return path;
    }
    GwSpreadSheet* Sheet(const char* name) {
        // dynamic_cast gives null when the named widget is not a spreadsheet.
        return dynamic_cast<GwSpreadSheet*>(gwtest::Get(std::string("PosTabEditor/") + name));
    }
    // The same precondition as the store tests: the number must be in the drive's table at
    // kAddress.
    const sim::DriveParameter& Drive(int number) { return *drives_.at(maintest::kAddress)->Table().Find(number); }

    GwCore* window_ = nullptr;
    std::vector<std::string> files_;
};

TEST_F(PosTabTest, SheetsShowTitlesDescriptionsAndValues) {
    Open();
    GwSpreadSheet* variables = Sheet("Variablen");
    // Row 0 is the title row and column 0 holds the names, so the four variables H00 to H03 fill
    // rows 1 to 4.
    ASSERT_EQ(variables->row_count(), 5);
    EXPECT_EQ(variables->contents(0, 1), "Variables");
    EXPECT_EQ(variables->contents(0, 0), "");
    EXPECT_EQ(variables->contents(1, 0), "H00");
    EXPECT_EQ(variables->contents(4, 0), "H03");
    EXPECT_EQ(variables->contents(2, 1), "2");
    GwSpreadSheet* table = Sheet("Tabelle");
    EXPECT_EQ(table->contents(1, 0), "T00");
    EXPECT_EQ(table->contents(5, 0), "T04");
    EXPECT_EQ(Sheet("Merker")->contents(1, 0), "M00");
    EXPECT_EQ(Sheet("Zaehler")->contents(2, 0), "C01");
    EXPECT_EQ(variables->column_width(0), 30);
    // The description column takes the sheet width minus 48; a 300-wide sheet gives 252.
    EXPECT_EQ(variables->column_width(1), variables->width() - 48);
    EXPECT_EQ(gwtest::Text("PosTabEditor/StatOffline"), "Online: changes go to the device at once");
    EXPECT_EQ(gwtest::Text("PosTabEditor/StatCycle"), "Cyclic update");
}

TEST_F(PosTabTest, CellCheck) {
    struct Case {
        int number;
        const char* text;
        bool valid;
    };
    // For 729, fractions, negatives, empty text, values above 100 and trailing characters are
    // refused, while a leading plus, 1e1 and surrounding blanks pass. For 728, -3 is accepted and
    // -1001 refused.
    const Case cases[] = {
        {729, "12", true},
        {729, "12.5", false},
        {729, "-3", false},
        {728, "-3", true},
        {728, "-1001", false},
        {729, "", false},
        {729, "101", false},
        {729, "100", true},
        {729, "+", false},
        {728, "-", false},
        {728, "1-2", false},
        {729, "+7", true},
        {729, "1e1", true},
        {729, "12abc", false},
        {729, "0,42", false},
        {729, " 12 ", true},
    };
    ParaBase* base = main_->ActiveParaBase();
    for (const Case& c : cases)
        EXPECT_EQ(IsValidPosTabCell(*base, c.number, c.text), c.valid) << c.number << " " << c.text;
}

TEST_F(PosTabTest, DeviceModeWritesAConfirmedCell) {
    Open();
    ClearCaptures();
    // Row 2 of Markers is element 1 of parameter 729, because row 0 is the title row. In device
    // mode the confirmed 55 is written at once.
    ASSERT_TRUE(gwtest::EditCell("PosTabEditor/Merker", 2, 1, "55"));
    EXPECT_EQ(Drive(729).elements[1], 55u);
    EXPECT_EQ(gwtest::Text("PosTabEditor/StatChanged"), "Parameters changed");
    // A refused text keeps the editor open and writes nothing.
    ClearCaptures();
    // EditCell returns false for refused text; nothing is sent, and element 2 keeps its 7.
    EXPECT_FALSE(gwtest::EditCell("PosTabEditor/Merker", 3, 1, "1-2"));
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(Drive(729).elements[2], 7u);
}

TEST_F(PosTabTest, FileOfAnotherDeviceClassIsRefused) {
    // A file set with 3120 in parameter 91 is refused with one box and the window stays hidden,
    // while the accepted sets use 4120.
    const std::string path = WriteFileSet("marlo", 3120);
    gwtest::AnswerBox(GwRESULT_OK);
    Open(path);
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_EQ(gwtest::Boxes()[0].text, "This window works only with devices of class 4!");
    EXPECT_FALSE(window_->is_shown());
}

TEST_F(PosTabTest, DeviceModeWithoutActiveDeviceShowsInfo6) {
    // With no device coupled, the device-mode window shows one info box and does not appear.
    main_->UncoupleAllDevices();
    gwtest::AnswerBox(GwRESULT_OK);
    Open();
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_EQ(gwtest::Boxes()[0].kind, "info");
    EXPECT_FALSE(window_->is_shown());
}

TEST_F(PosTabTest, FileModeChangeMarksTheWindowAndClosingAsks) {
    Open(WriteFileSet("ruvex", 4120));
    EXPECT_EQ(gwtest::Text("PosTabEditor/StatOffline"), "Parameter file");
    ClearCaptures();
    // In file mode an edited cell sends nothing and only marks the window as changed.
    ASSERT_TRUE(gwtest::EditCell("PosTabEditor/Variablen", 1, 1, "-7"));
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(gwtest::Text("PosTabEditor/StatChanged"), "Parameters changed");
    // No to the store question still closes the window and clears the editor.
    gwtest::AnswerBox(GwRESULT_NO);
    EXPECT_TRUE(gwtest::Close(window_));
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_EQ(gwtest::Boxes()[0].text, "The parameters were changed. Store the changes?");
    EXPECT_EQ(GetPosTabEditor(), nullptr);
}

TEST_F(PosTabTest, FileTablesGoToTheDriveThenAreMadeActive) {
    Open(WriteFileSet("ruvex", 4120));
    // Row 2 of Zaehler is element 1 of parameter 730.
    ASSERT_TRUE(gwtest::EditCell("PosTabEditor/Zaehler", 2, 1, "66"));
    ClearCaptures();
    gwtest::Fire("PosTabEditor/M_SaveDevice", "activate");
    EXPECT_EQ(Drive(730).elements[1], 66u);
    const std::vector<std::string> requests = Requests();
    ASSERT_FALSE(requests.empty());
    // W20150 comes last, so 150 is set to 1 only after every table write has gone to the drive.
    EXPECT_EQ(requests.back(), "W20150");
    EXPECT_EQ(Drive(150).value, 1u);
    EXPECT_TRUE(gwtest::Boxes().empty());
}

TEST_F(PosTabTest, FileTablesNeedAnOnlineDevice) {
    Open(WriteFileSet("ruvex", 4120));
    // The devices are uncoupled after opening, so the file loads but the store finds no online
    // device.
    main_->UncoupleAllDevices();
    ClearCaptures();
    gwtest::AnswerBox(GwRESULT_OK);
    gwtest::Fire("PosTabEditor/M_SaveDevice", "activate");
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_EQ(gwtest::Boxes()[0].kind, "warning");
    EXPECT_TRUE(Requests().empty());
}

TEST_F(PosTabTest, FailedStoreOnCloseKeepsTheWindowAndCancelledSaveCloses) {
    // With 150 read-only, the final write of the store fails.
    drives_.at(maintest::kAddress)->Table().Find(150)->read_only = true;
    Open();
    ASSERT_TRUE(gwtest::EditCell("PosTabEditor/Merker", 1, 1, "9"));
    gwtest::AnswerBox(GwRESULT_YES);  // store the changes
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK, "error");
    // Yes to the store, then the failure's error box answered OK by default, make Close return
    // false, and the window stays shown and marked.
    EXPECT_FALSE(gwtest::Close(window_));
    ASSERT_NE(GetPosTabEditor(), nullptr);
    EXPECT_TRUE(GetPosTabEditor()->Changed);
    EXPECT_TRUE(window_->is_shown());
}

// Escape in a cell in edit, Escape on its field, the title bar's x: each
// ends the cell first (a value taken and written, anything else refused
// with a word) and asks the store question when something changed, then
// the window is gone with its timer.
TEST_F(PosTabTest, EveryWayOfClosingEndsTheCellInEditAndAsksToStore) {
    enum class Way { kEscapeInCell, kEscapeKey, kTitleBarX };
    // Row 3 of Markers is the cell that receives the typed text in every case.
    const std::string kInvalid = "error: Invalid value for Markers in row 3";
    const std::string kStore = "question: The parameters were changed. Store the changes?";
    const struct {
        const char* what;
        Way way;
        const char* changedBefore;  // typed into T01 and confirmed first, or null
        const char* typed;          // into M02, left in edit
        std::vector<std::string> boxes;
    } cases[] = {
        {"Escape in the cell", Way::kEscapeInCell, "12000", "abc", {kInvalid, kStore}},
        {"Escape key", Way::kEscapeKey, "12001", "33", {kStore}},
        {"x", Way::kTitleBarX, "12002", "abc", {kInvalid, kStore}},
        {"x, a value typed alone", Way::kTitleBarX, nullptr, "34", {kStore}},
        {"Escape in the cell, nothing changed", Way::kEscapeInCell, nullptr, "abc", {kInvalid}},
    };
    // Each case opens a new window; the previous case's window was already closed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // 150 is reset so each case's check on it reflects only that case's store.
        drives_.at(maintest::kAddress)->Table().Find(150)->value = 0;
        Open();
        if (c.changedBefore != nullptr) {
            ASSERT_TRUE(gwtest::EditCell("PosTabEditor/Tabelle", 2, 1, c.changedBefore));
            EXPECT_EQ(Drive(727).elements[1], std::stoul(c.changedBefore));
        }
        const uint32_t m02 = Drive(729).elements[2];
        // Every typed text except abc is a number the cell accepts.
        const bool taken = std::string(c.typed) != "abc";
        const size_t before = gwtest::Boxes().size();
        // Answers are queued in box order: OK for the invalid-value error, Yes for the store
        // question.
        for (const std::string& box : c.boxes) gwtest::AnswerBox(box == kInvalid ? GwRESULT_OK : GwRESULT_YES);
        switch (c.way) {
            case Way::kEscapeInCell:
                EXPECT_TRUE(gwtest::CancelCell("PosTabEditor/Merker", 3, 1, c.typed));
                break;
            case Way::kEscapeKey:
                ASSERT_TRUE(gwtest::TypeInCell("PosTabEditor/Merker", 3, 1, c.typed));
                // Escape goes to the sheet's cell editor widget, not the sheet.
                gwtest::PressKey(static_cast<GwCore*>(Sheet("Merker")->editor()), GwKEY_ESCAPE);
                break;
            case Way::kTitleBarX:
                ASSERT_TRUE(gwtest::TypeInCell("PosTabEditor/Merker", 3, 1, c.typed));
                EXPECT_TRUE(gwtest::Close(window_));
                break;
        }
        std::vector<std::string> shown;
        for (size_t i = before; i < gwtest::Boxes().size(); ++i)
            shown.push_back(gwtest::Boxes()[i].kind + ": " + gwtest::Boxes()[i].text);
        EXPECT_EQ(shown, c.boxes);
        EXPECT_EQ(GetPosTabEditor(), nullptr);
        // The window itself has been destroyed, not only hidden.
        EXPECT_FALSE(GwRcMgr::is_valid_child(window_));
        EXPECT_EQ(Drive(729).elements[2], taken ? std::stoul(c.typed) : m02);
        // Stored when the question was asked and answered Yes.
        EXPECT_EQ(Drive(150).value, c.boxes.back() == kStore ? 1u : 0u);
        // The first call drops earlier log text, so the second holds only what the next 3 s log;
        // no emergency stop there shows the timer left with the window.
        NewLogText();
        gwtest::Advance(3000);
        EXPECT_EQ(NewLogText().find("Emergency timer stop"), std::string::npos);
    }
}

TEST_F(PosTabTest, CancelledFileSelectorCountsAsSaved) {
    Open(WriteFileSet("ruvex", 4120));
    ASSERT_TRUE(gwtest::EditCell("PosTabEditor/Merker", 1, 1, "9"));
    // Yes to store the file's changes, then a cancelled file selector: the close still completes
    // and the editor is gone.
    gwtest::AnswerBox(GwRESULT_YES);
    gwtest::CancelFile();
    EXPECT_TRUE(gwtest::Close(window_));
    EXPECT_EQ(GetPosTabEditor(), nullptr);
}

TEST_F(PosTabTest, RefusedTableValueStopsTheStore) {
    // With 729 read-only, a Markers write fails during a store of all sheets.
    drives_.at(maintest::kAddress)->Table().Find(729)->read_only = true;
    Open();
    ASSERT_TRUE(gwtest::ChooseMenuItem("PosTabEditor/M_OptCycle"));  // cyclic update off: the store takes all sheets
    ClearCaptures();
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    gwtest::Fire("PosTabEditor/M_SaveDevice", "activate");
    // The store stops at the refused table, so 150 is never written and the window stays marked,
    // with one box.
    for (const std::string& r : Requests()) EXPECT_NE(r, "W20150");
    EXPECT_EQ(Drive(150).value, 0u);
    EXPECT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_TRUE(GetPosTabEditor()->Changed);
}

TEST_F(PosTabTest, InvalidCellAtStoreNamesParameterAndRow) {
    Open(WriteFileSet("ruvex", 4120));
    // set_contents bypasses the cell check, so the bad text is only found at store time, named
    // with the sheet title and row 2.
    Sheet("Merker")->set_contents(2, 1, "x");
    gwtest::AnswerBox(GwRESULT_OK);
    gwtest::Fire("PosTabEditor/M_SaveDevice", "activate");
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_EQ(gwtest::Boxes()[0].text, "Invalid value for Markers in row 2");
    EXPECT_EQ(Drive(150).value, 0u);
}

TEST_F(PosTabTest, SavedFileHoldsOnlyTheTables) {
    Open();
    const std::string path = testsupport::RuntimePath("userdata/tables.01D").string();
    for (const char* ext : {"D", "X", "T"})
        files_.push_back(testsupport::RuntimePath(std::string("userdata/tables.01") + ext).string());
    gwtest::AnswerFile(path);
    gwtest::Fire("PosTabEditor/M_SaveFile", "activate");
    ASSERT_FALSE(GwRecorder::FileRequests().empty());
    EXPECT_EQ(GwRecorder::FileRequests()[0].filter, "Parameter files|*.01D|All files|*|");
    // Reloading the written set shows which parameters it carries: scanning 0 to 999 finds a
    // nonzero transfer only for the four table parameters.
    ParaBase saved{dstring(path.c_str())};
    ASSERT_EQ(saved.TableLoaded, 1);
    std::vector<int> used;
    for (int n = 0; n < 1000; ++n) {
        const ParameterEntry* e = saved.GetEntry(n);
        if (e != nullptr && e->transfer != 0) used.push_back(n);
    }
    EXPECT_EQ(used, (std::vector<int>{727, 728, 729, 730}));
}

TEST_F(PosTabTest, CyclicUpdateReadsOneSheetPerTickInTurn) {
    Open();
    ClearCaptures();
    GwCore* container = gwtest::Get("PosTabEditor/SheetCont");
    // The first tick comes after 500 ms; after it the interval becomes 1000 ms.
    EXPECT_EQ(container->timer_interval(), 500u);
    // Each tick reads the visible elements of one sheet: 728, 729, 730, 727.
    const std::vector<std::string> reads = {
        "R707280000004", "R707290000003", "R707300000002", "R707270000005", "R707280000004"};
    gwtest::Advance(499);
    EXPECT_TRUE(Requests().empty());
    gwtest::Advance(1);
    EXPECT_EQ(container->timer_interval(), 1000u);
    // Four more 1000 ms ticks give the reads after the first.
    for (size_t i = 1; i < reads.size(); ++i) gwtest::Advance(1000);
    EXPECT_EQ(Requests(), reads);
}

// A file's tables stored into the drive on a line slow enough to let events
// run, while the user changes the store's world during its first write: the
// editor closed (its question answered No), the devices uncoupled, another
// device made active. The store ends there: no further write reaches a drive
// (not the save either), no box follows, nothing of the closed editor is
// touched.
class PosTabWaitTest : public PosTabTest, public ::testing::WithParamInterface<worldchange::Change> {
protected:
    static constexpr int kOtherAddress = 5;
    void SetUp() override {
        PosTabTest::SetUp();
        if (HasFatalFailure()) return;
        CoupleDrive(kOtherAddress, Table());
        ASSERT_TRUE(main_->SetActiveDevice(maintest::kAddress));
    }
};

TEST_P(PosTabWaitTest, AChangeDuringTheStoreEndsItWithoutAWriteOrABox) {
    Open(WriteFileSet("ruvex", 4120));
    // Row 2 of Zaehler is changed so the store has a table to write.
    ASSERT_TRUE(gwtest::EditCell("PosTabEditor/Zaehler", 2, 1, "66"));
    // At 1200 baud the line waits 2.6 s for a reply's first byte and lets
    // events run after each second.
    ASSERT_EQ(iInitSerio(1, 1200, 7, 1, 'e'), kSerioOk);
    // Captures are cleared after the line setup, so the request counts start from the store.
    ClearCaptures();
    drives_.at(maintest::kAddress)->SetReplyDelayUs(1'500'000);
    std::map<int, size_t> requestsAtChange;
    size_t boxesAtChange = 0;
    bool changed = false;
    // At 1200 ms the store is waiting on its first write's reply, and the change is made there.
    gwtest::At(1200, [&] {
        ChangeWorld(GetParam(), kOtherAddress, [this] {
            gwtest::AnswerBox(GwRESULT_NO);  // closing: store the changes? No
            gwtest::Close(window_);
        });
        for (int address : {maintest::kAddress, kOtherAddress}) requestsAtChange[address] = Requests(address).size();
        boxesAtChange = gwtest::Boxes().size();
        changed = true;
    });
    gwtest::Fire("PosTabEditor/M_SaveDevice", "activate");
    drives_.at(maintest::kAddress)->SetReplyDelayUs(sim::kDefaultReplyDelayUs);
    ASSERT_TRUE(changed) << "the change came during the store";
    for (int address : {maintest::kAddress, kOtherAddress}) {
        const std::vector<std::string> r = Requests(address);
        // rfind("W", 0) is 0 only for a request that starts with W, so every request after the
        // change must be a read.
        for (size_t i = requestsAtChange[address]; i < r.size(); ++i) EXPECT_NE(r[i].rfind("W", 0), 0u) << r[i];
    }
    EXPECT_EQ(gwtest::Boxes().size(), boxesAtChange);
    // 150 stays 0: the write that makes the tables active never came.
    EXPECT_EQ(Drive(150).value, 0u);
    if (GetParam() == worldchange::Change::kCloseWindow) {
        EXPECT_EQ(GetPosTabEditor(), nullptr);
    }
}

// One instance for each change in kChangesWithoutSetup, named by ChangeCaseName.
INSTANTIATE_TEST_SUITE_P(EveryChange, PosTabWaitTest, ::testing::ValuesIn(worldchange::kChangesWithoutSetup),
                         worldchange::ChangeCaseName);

}  // namespace
}  // namespace editortest
