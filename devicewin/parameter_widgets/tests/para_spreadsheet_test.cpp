// Parameter spreadsheets, the value button and the error-analysis button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main/window_call_dispatch.h"
#include "app/services/user_level.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "devicewin/parameter_widgets/error_analysis.h"
#include "devicewin/parameter_widgets/para_spreadsheet.h"
#include "parameters/values/dstring.h"
#include "toolkit/core/gw_event.h"
#include "toolkit/spreadsheet/gw_spreadsheet.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {

// Checks the parameter-spreadsheet callbacks, the value button and the error-analysis button
// against a simulated drive. SheetTest adds a 16-element array, a unit text, an error-reset
// parameter and an error structure to the device-window table. OpenSheet opens a window with one
// spreadsheet and keeps its context, so ValueText formats the index column exactly as the sheet
// should. CB_CreatParaSpreadSheet sizes the rows from the parameter number in the user data;
// CB_ShowParaSpreadSheet, called through Show with a user event, fills them from a given first
// index. ErrorAnalyseTest adds a context with a settable status bit and tells whether the reset
// was written.
constexpr int kArray16 = 44;          // "ARR16" USIGN16 array of 16, element i holds 10 i
constexpr int kUnitText = 45;         // "UTXT" STRING "rpm"
constexpr int kErrorReset = 74;       // "ERRST" USIGN8
constexpr int kErrorStructure = 120;  // "ERROR" ERR_STRUC, 0

// The first column is left for the index; the others bind to parameters 44 and 34. In the headers,
// %U_45 becomes the bracketed unit of parameter 45, giving Speed [rpm].
constexpr char kSheet[] =
    "spreadsheet ParaSpreadSheet1 { rect = 0, 0, 400, 300; rows = 3; columns = 3\n"
    " column_ids = \"\", \"_PN_44\", \"_PN_34\"\n aux_text = \"Index|Speed%U_45|Locked\" }\n";

class SheetTest : public DeviceWindowTest {
public:
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = DeviceWindowTable();
        sim::DriveParameter* array = table.PutFullRange(kArray16, "ARR16", "USIGN16", 0);
        array->minimum = 0;
        array->maximum = 1000;
        array->flags |= sim::kFlagArray;
        for (uint32_t i = 0; i < 16; ++i) array->elements.push_back(10 * i);
        // The unit text that the %U_45 header marker pulls in.
        table.PutFullRange(kUnitText, "UTXT", "STRING", 0)->text = "rpm";
        table.PutFullRange(kErrorReset, "ERRST", "USIGN8", 0);
        table.PutFullRange(kErrorStructure, "ERROR", "ERR_STRUC", 0);
        return table;
    }
    GwSpreadSheet* OpenSheet(bool online, const std::string& body = kSheet) {
        // Keeps the context, so ValueText formats with the same context the sheet uses.
        OpenWindow(body, context_ = MakeContext(online));
        return dynamic_cast<GwSpreadSheet*>(W("ParaSpreadSheet1"));
    }
    // Marks the event as a user event; the user data is the first index to show, or -1 for
    // scrolling mode.
    static int Show(GwSpreadSheet* sheet, const char* first) {
        GwEvent event;
        event.type = GwCB_USER;
        return WithCallContext<CB_ShowParaSpreadSheet>(sheet, &event, GwUD(first));
    }
    std::string ValueText(int n, int value) {
        dstring text;
        context_->GetValueText(text, n, value);
        return text.Text();
    }
    TestContext* context_ = nullptr;
};

TEST_F(SheetTest, TheRowCountFollowsTheArrayOrTheValue) {
    GwSpreadSheet* sheet = OpenSheet(true);
    EXPECT_EQ(WithCallContext<CB_CreatParaSpreadSheet>(sheet, nullptr, GwUD("44")), 1);
    // 16 elements plus the header row make 17 rows; the resource's 3 columns stay.
    EXPECT_EQ(sheet->row_count(), 17);
    EXPECT_EQ(sheet->column_count(), 3);
    // Here the row count follows the parameter's value: 5 rows plus the header give 6.
    WithCallContext<CB_CreatParaSpreadSheet>(sheet, nullptr, GwUD("20"));  // LIST holds 5
    EXPECT_EQ(sheet->row_count(), 6);
    EXPECT_EQ(sheet->column_count(), 3);
}

TEST_F(SheetTest, FromIndex4TheRowsShowElements4To15AndTheRestStaysEmpty) {
    // Level 3 lets the array column be edited but stays below what column 2's parameter needs.
    SetUserLevel(3);
    for (bool online : {true, false}) {
        SCOPED_TRACE(online);
        GwSpreadSheet* sheet = OpenSheet(online);
        WithCallContext<CB_CreatParaSpreadSheet>(sheet, nullptr, GwUD("44"));
        EXPECT_EQ(Show(sheet, "4"), 1);
        // From index 4, row r shows element r + 3, so rows 1 to 12 hold elements 4 to 15, with
        // values 40 to 150.
        for (int row = 1; row <= 12; ++row) {
            EXPECT_EQ(sheet->row_id(row), std::to_string(row + 3));
            EXPECT_EQ(sheet->contents(row, 0), ValueText(kArray16, row + 3));
            EXPECT_EQ(sheet->contents(row, 1), std::to_string(10 * (row + 3)));
        }
        // Rows 13 to 16 lie past the last element and must be blank.
        for (int row = 13; row <= 16; ++row) {
            EXPECT_EQ(sheet->row_id(row), "");
            EXPECT_EQ(sheet->contents(row, 1), "");
        }
        EXPECT_EQ(sheet->contents(0, 0), "Index");
        EXPECT_EQ(sheet->contents(0, 1), "Speed [rpm]");
        EXPECT_EQ(sheet->contents(0, 2), "Locked");
        EXPECT_TRUE(sheet->is_cell_editable(1, 1));
        EXPECT_FALSE(sheet->is_cell_selectable(1, 2)) << "LOCKD needs level 15 to write";
        EXPECT_FALSE(sheet->is_cell_editable(1, 2));
        // Neither the header cell nor the index column may be written.
        EXPECT_FALSE(sheet->is_cell_selectable(0, 1));
        EXPECT_FALSE(sheet->is_cell_editable(1, 0));
    }
}

TEST_F(SheetTest, AnAbsentColumnStaysEmptyAndAnEditKeepsTheWidths) {
    GwSpreadSheet* sheet = OpenSheet(false,
                                     "spreadsheet ParaSpreadSheet1 { rect = 0, 0, 400, 300; rows = 3; columns = 3\n"
                                     " column_ids = \"\", \"_PN_44\", \"_PN_77\" }\n");
    // Widths set by hand must survive a refill while a user edit is in progress.
    sheet->set_column_width(0, 50);
    sheet->set_column_width(1, 60);
    sheet->set_column_width(2, 70);
    // Starts an edit in cell 1,1, so the next Show runs during it.
    ASSERT_TRUE(sheet->user_edit(1, 1));
    Show(sheet, "0");
    EXPECT_EQ(sheet->column_width(0), 50);
    // Parameter 77 is the absent column: its cells stay empty but remain editable.
    EXPECT_EQ(sheet->contents(1, 2), "");
    EXPECT_TRUE(sheet->is_cell_editable(1, 2));
    sheet->user_cancel();
    Show(sheet, "0");
    // Once the edit is cancelled, the refill fits column 0 to the space the others leave: 400 - 60
    // - 70 - 18 = 252.
    EXPECT_EQ(sheet->column_width(0), 400 - 60 - 70 - 18);
}

TEST_F(SheetTest, ARefusedReadShowsError5OnceForItsColumn) {
    GwSpreadSheet* sheet = OpenSheet(true,
                                     "spreadsheet ParaSpreadSheet1 { rows = 3; columns = 3\n"
                                     " column_ids = \"\", \"_PN_44\", \"_PN_37\" }\n");
    // Both column reads are refused every time, so each column can raise its own error.
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For("700440000016").Times(sim::kForever));
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For("700370000005").Times(sim::kForever));
    MarkBoxes();
    Show(sheet, "0");
    // One error per refused column, so two boxes in all.
    ASSERT_EQ(NewBoxes().size(), 2u) << ::testing::PrintToString(Heard());
    EXPECT_EQ(NewBoxes()[0].kind, "error");

    // The user uncouples at the first: the second column is not read.
    sheet = OpenSheet(true,
                      "spreadsheet ParaSpreadSheet1 { rows = 3; columns = 3\n"
                      " column_ids = \"\", \"_PN_44\", \"_PN_37\" }\n");
    MarkBoxes();
    // Two answers are queued for the two boxes expected; after them, the second column must not be
    // requested.
    gwtest::AnswerBox(GwRESULT_CANCEL);
    gwtest::AnswerBox(GwRESULT_YES);
    Drive().ClearCapture();
    Show(sheet, "0");
    // No captured request may contain the text used above for the second column's fault.
    for (const std::string& t : Heard()) EXPECT_EQ(t.find("70037"), std::string::npos) << t;
    EXPECT_EQ(NewBoxes().size(), 2u);
}

TEST_F(SheetTest, ScrollingModeReadsOnlyTheRowsInView) {
    GwSpreadSheet* sheet = OpenSheet(true);
    WithCallContext<CB_CreatParaSpreadSheet>(sheet, nullptr, GwUD("44"));
    // Five rows in view from row 10; Show with -1 reads only those rows.
    sheet->set_visible_rows(5);
    sheet->set_first_visible_row(10);
    Drive().ClearCapture();
    Show(sheet, "-1");
    std::vector<std::string> arrayReads;
    for (const std::string& t : Heard()) {
        if (t.find("70044") != std::string::npos) arrayReads.push_back(t);
    }
    // Elements 9 to 13.
    EXPECT_EQ(arrayReads, (std::vector<std::string>{"R 700440000905"}));
    // Row 1 still shows index 0, so row r holds element r - 1, and rows 10 to 14 need one read of
    // elements 9 to 13.
    EXPECT_EQ(sheet->row_id(1), "0");
}

TEST_F(SheetTest, FittingAndTheValueButton) {
    GwSpreadSheet* sheet = OpenSheet(true);
    sheet->set_column_width(0, 50);
    sheet->set_column_width(2, 70);
    // Column 1 takes the width the others leave: 400 - 50 - 70 - 18 = 262.
    FitSpreadSheetColumn(sheet, 1);
    EXPECT_EQ(sheet->column_width(1), 400 - 50 - 70 - 18);
    sheet->set_column_width(0, 311);
    // With column 0 at 311, only 400 - 311 - 70 - 18 = 1 pixel would be left, so the width stays
    // 262.
    FitSpreadSheetColumn(sheet, 1);
    EXPECT_EQ(sheet->column_width(1), 400 - 50 - 70 - 18) << "1 pixel would be left: unchanged";

    OpenWindow("button 550 { }", MakeContext(true));
    // The user data 12 reaches the drive parameter read back as kCommand.
    EXPECT_EQ(WithCallContext<CB_SetParaValue>(W("550"), nullptr, GwUD("12")), 1);
    EXPECT_EQ(Drive().Table().Find(kCommand)->value, 12u);
}

// The value button's store that the drive refuses shows error 5; one it
// takes shows nothing.
TEST_F(SheetTest, ARefusedValueButtonStoreShowsError5) {
    OpenWindow("button 550 { }", MakeContext(true));
    MarkBoxes();
    EXPECT_EQ(WithCallContext<CB_SetParaValue>(W("550"), nullptr, GwUD("12")), 1);
    EXPECT_TRUE(NewBoxes().empty());
    // From here on every store is refused.
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For("20550").Times(sim::kForever));
    EXPECT_EQ(WithCallContext<CB_SetParaValue>(W("550"), nullptr, GwUD("13")), 1);
    ASSERT_EQ(NewBoxes().size(), 1u) << ::testing::PrintToString(Heard());
    EXPECT_EQ(NewBoxes()[0].kind, "error");
}

// A context whose alternative status bit the test sets.
class ResetContext : public TestContext {
public:
    using TestContext::TestContext;
    // Returns the public Bit, which OpenButton sets before any callback runs.
    bool CheckStatusWordBitAlt() override { return Bit; }
    bool Bit = true;
};

class ErrorAnalyseTest : public SheetTest {
public:
    // The button "120" on a context with the status bit as given.
    GwCore* OpenButton(bool online, bool bit) {
        // contexts_ owns the context, so it lives for the rest of the test.
        contexts_.push_back(std::make_unique<ResetContext>(nullptr, *main_->ActiveParaBase(), online));
        static_cast<ResetContext*>(contexts_.back().get())->Bit = bit;
        // Button 45 sits on the same window, so a parameter of another type can be tried later.
        OpenWindow("button 120 { }\nbutton 45 { }", contexts_.back().get());
        // From here, Heard and NewBoxes cover only the callback under test.
        Drive().ClearCapture();
        MarkBoxes();
        return W("120");
    }
    bool ResetWritten() {
        for (const std::string& t : Heard()) {
            // A reset counts as written when any captured request starts with this prefix.
            if (t.rfind("W 20074", 0) == 0) return true;
        }
        return false;
    }
};

TEST_F(ErrorAnalyseTest, NoErrorShowsInfo85) {
    // The error structure still holds the table's 0, so an info box appears and nothing is reset.
    EXPECT_EQ(WithCallContext<CB_CallErrorAnalyse>(OpenButton(true, true), nullptr, GwUD("ack")), 1);
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].kind, "info");
    EXPECT_FALSE(ResetWritten());
}

TEST_F(ErrorAnalyseTest, AConfirmedNoteResetsTheErrorOnlyWhenAllowed) {
    // A non-zero error structure, so every case below raises a box.
    Drive().Table().Find(kErrorStructure)->value = 0x0203;
    struct Case {
        const char* userData;
        bool online;
        bool bit;
        int answer;
        bool reset;
    };
    // A reset needs ack user data, an online context, the status bit set and a Yes answer; each
    // later row drops one of these.
    const Case cases[] = {
        {"ack", true, true, GwRESULT_YES, true},
        {"ack", true, false, GwRESULT_YES, false},
        {"ack", true, true, GwRESULT_NO, false},
        {"info", true, true, GwRESULT_YES, false},
        {"ack", false, true, GwRESULT_YES, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.userData) + (c.online ? " online" : " offline") + (c.bit ? " bit" : ""));
        GwCore* button = OpenButton(c.online, c.bit);
        // Offline, the value is read from the context's base rather than the drive, so it is set
        // there.
        if (!c.online) contexts_.back()->Base->SetRawValue(kErrorStructure, 0x0203);
        gwtest::AnswerBox(c.answer);
        EXPECT_EQ(WithCallContext<CB_CallErrorAnalyse>(button, nullptr, GwUD(c.userData)), 1);
        EXPECT_EQ(NewBoxes().size(), 1u);
        EXPECT_EQ(ResetWritten(), c.reset);
        EXPECT_EQ(Drive().Table().Find(kErrorReset)->value, c.reset ? 1u : 0u);
        // Clears the reset parameter again, so the next case starts from 0.
        Drive().Table().Find(kErrorReset)->value = 0;
    }
    // A parameter of another type does nothing.
    OpenButton(true, true);
    // Parameter 45 is a STRING, not the error structure, so no box appears and no request is sent.
    EXPECT_EQ(WithCallContext<CB_CallErrorAnalyse>(W("45"), nullptr, GwUD("ack")), 1);
    EXPECT_TRUE(NewBoxes().empty());
    EXPECT_TRUE(Heard().empty());
}

}  // namespace
}  // namespace devicewintest
