/*
 * Tests of the parameter editor's single value dialog "ParaEdit" and its field dialog "ParaField":
 * how a row opens them, which value widget and format each parameter type gets, which labels are
 * shown, and what OK, Return and Cancel do to the editor's base, the simulated drive and the list
 * row. Each test opens the editor in one mode through OpenAll and then acts through gwtest as a
 * user would. Online mode writes reach the drive table that DriveValue reads, while File mode only
 * marks the change. The expectations rest on the values EditorTable gives, such as 3 for the byte
 * parameter and 0x12 for the hexadecimal word.
 */
#include <gtest/gtest.h>

#include "app/main/editor_context.h"
#include "parameters/parabase/para_base.h"
#include "paratools/editor/para_dialogs.h"
#include "paratools/editor/parameter_editor_state.h"
#include "paratools/editor/tests/editor_fixture.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/core/gw_multi_list.h"
#include "toolkit/testdriver/gw_test_driver.h"
#include "toolkit/testdriver/gw_test_driver_kinds.h"

namespace editortest {
namespace {

// Fixture adding dialog helpers to EditorTest: open the editor with the root group, open a row's
// dialog, and read the value field, the edited base and the drive's value.
class DialogTest : public EditorTest {
protected:
    void OpenAll(int mode) {
        OpenEditor(mode);
        // The root entry of the group tree is selected before any row is looked up by RowOf.
        ASSERT_TRUE(gwtest::SelectTreeEntry("ParameterEditor/GroupTree", "Root"));
    }
    // Return on the row of the parameter.
    void OpenRow(int number, int element = 0) {
        // RowOf matches column 0 against the number and column 2 against the element, and gives -1
        // when no row matches; the assertion then names the number.
        const int row = RowOf(number, element);
        ASSERT_GE(row, 0) << number;
        // Only this row stays selected, so Return opens its dialog alone.
        List()->deselect_all();
        List()->select(row);
        ASSERT_TRUE(gwtest::PressKey("ParameterEditor/ParaList", GwKEY_RETURN));
    }
    GwEdit* Val() { return dynamic_cast<GwEdit*>(gwtest::Get("ParaEdit/Val")); }
    // The base the editor state holds, read back to check what OK stored.
    ParaBase* Edited() { return GetParameterEditor()->Base.get(); }
    // The raw 32-bit value the simulated drive at the test address holds; at() throws when no
    // drive was coupled there.
    uint32_t DriveValue(int number) { return drives_.at(maintest::kAddress)->Table().Find(number)->value; }
};

TEST_F(DialogTest, ReturnAndDoubleClickOpenTheDialogOfTheRow) {
    OpenAll(kEditorModeOnline);
    OpenRow(kByteParameter);
    ASSERT_TRUE(gwtest::IsVisible("ParaEdit"));
    EXPECT_EQ(gwtest::Text("ParaEdit/Number"), "100");
    EXPECT_EQ(gwtest::Text("ParaEdit/Name"), "MODE1");
    gwtest::Click("ParaEdit/Cancel");
    EXPECT_EQ(gwtest::Find("ParaEdit"), nullptr);

    List()->deselect_all();
    // A double click opens the row's dialog just as Return does.
    ASSERT_TRUE(gwtest::DoubleClick("ParameterEditor/ParaList", RowOf(kSignedParameter)));
    ASSERT_TRUE(gwtest::IsVisible("ParaEdit"));
    EXPECT_EQ(gwtest::Text("ParaEdit/Number"), "101");
    gwtest::Click("ParaEdit/Cancel");

    // The list selects several rows: a double click opens the row it landed
    // on, not the first selected one.
    List()->deselect_all();
    List()->select(RowOf(kByteParameter));
    ASSERT_TRUE(gwtest::DoubleClick("ParameterEditor/ParaList", RowOf(kSignedParameter)));
    EXPECT_EQ(gwtest::Text("ParaEdit/Number"), "101");
    gwtest::Click("ParaEdit/Cancel");

    // An array shown as one row opens the field dialog.
    List()->deselect_all();
    ASSERT_TRUE(gwtest::DoubleClick("ParameterEditor/ParaList", RowOf(kArrayParameter)));
    EXPECT_TRUE(gwtest::IsVisible("ParaField"));
    EXPECT_EQ(gwtest::Find("ParaEdit"), nullptr);
    gwtest::Click("ParaField/Close");
    EXPECT_EQ(gwtest::Find("ParaField"), nullptr);

    // With expanded fields an element row opens the single dialog.
    ASSERT_TRUE(gwtest::Toggle("ParameterEditor/MN_ExpandFields"));
    OpenRow(kArrayParameter, 3);
    // The number label of an element row shows the element in brackets after the parameter's
    // number.
    EXPECT_EQ(gwtest::Text("ParaEdit/Number"), "103 [3]");
}

TEST_F(DialogTest, ValueWidgetFollowsTheType) {
    // One expected dialog per parameter: the value widget shown, and the format type, format,
    // pattern, length and precision of the field; -1 skips a check.
    struct Case {
        int number;
        const char* widget;  // the one shown, "" for none
        int formatType;
        const char* format;
        const char* pattern;
        int length;
        int precision;
    };
    // The length of each hexadecimal field equals the character count of its format: "XX~" gives
    // 3, "XXXX~" gives 5, "XXXXXXXX~" gives 9.
    const Case cases[] = {
        {200, "Val", 4, "XX~", "~~H", 3, -1},
        {kHexParameter, "Val", 4, "XXXX~", "~~~~H", 5, -1},
        {201, "Val", 4, "XXXX~", "~~~~H", 5, -1},
        {202, "Val", 4, "XXXXXXXX~", "~~~~~~~~H", 9, -1},
        {203, "Val", 3, "", "", 6, 2},
        {204, "Val", 2, "", "", 4, -1},
        {205, "Val", 2, "", "", 6, -1},
        {kSignedParameter, "Val", 2, "", "", 4, -1},
        {206, "Val", 3, "", "", 46, 41},
        {207, "Val", 3, "", "", 46, 42},
        {208, "Val", 1, "", "", -1, -1},
        {214, "Val", 2, "", "", 5, -1},
        {209, "ValString", -1, "", "", 48, -1},
        {210, "ValText", -1, "", "", -1, -1},
        // Types without a value widget, given to parameters of the list.
        {211, "", -1, "", "", -1, -1},
        {212, "", -1, "", "", -1, -1},
        {213, "", -1, "", "", -1, -1},
    };
    // The retyped ones in File mode, where opening reads no description.
    OpenAll(kEditorModeFile);
    // Cases 211, 212 and 213 are each opened as parameter 213, with its entry's type set first to
    // the letter paired here.
    const std::pair<int, char> retyped[] = {{211, '0'}, {212, '1'}, {213, '3'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        int number = c.number;
        for (auto [fake, type] : retyped) {
            if (fake == c.number) {
                number = 213;
                // The type is set in the base the editor holds before the row is opened, so the
                // dialog builds its widgets for the new type.
                Edited()->GetEntry(213)->type = type;
            }
        }
        OpenRow(number);
        ASSERT_NE(gwtest::Find("ParaEdit"), nullptr);
        // At most one of the three value widgets is shown; for the last three cases none is.
        for (const char* w : {"Val", "ValText", "ValString"}) {
            EXPECT_EQ(gwtest::Get(std::string("ParaEdit/") + w)->is_shown(), std::string(w) == c.widget) << w;
        }
        // Format settings are read from "ValString" only when that widget is expected, and
        // otherwise from "Val", whose format and pattern must then be empty.
        GwEdit* field = dynamic_cast<GwEdit*>(
            gwtest::Get(std::string("ParaEdit/") + (std::string(c.widget) == "ValString" ? "ValString" : "Val")));
        if (c.formatType >= 0) {
            EXPECT_EQ(field->format_type(), c.formatType);
        }
        EXPECT_EQ(field->format(), c.format);
        EXPECT_EQ(field->pattern(), c.pattern);
        if (c.length >= 0) {
            EXPECT_EQ(field->length(), c.length);
        }
        if (c.precision >= 0) {
            EXPECT_EQ(field->precision(), c.precision);
        }
        // Cancel closes the dialog before the next case opens another row.
        gwtest::Click("ParaEdit/Cancel");
    }
}

TEST_F(DialogTest, LabelsShowNumberLevelsKindAndValueTexts) {
    OpenAll(kEditorModeOnline);
    struct Case {
        int number;
        const char* art;
        const char* readLevel;
        const char* writeLevel;
    };
    // The kind label follows the parameter's kind letter in the table: the default and '1' show
    // "flüchtig", '2' shows "nicht flüchtig", and '7' shows "unbekannt"; the locked parameter
    // shows its write level 15.
    for (const Case& c : {Case{kByteParameter, "flüchtig", "0", "0"},
                          Case{kUncheckedParameter, "flüchtig", "0", "0"},
                          Case{214, "nicht flüchtig", "0", "0"},
                          Case{213, "unbekannt", "0", "0"},
                          Case{kLockedParameter, "flüchtig", "0", "15"}}) {
        SCOPED_TRACE(c.number);
        OpenRow(c.number);
        EXPECT_EQ(gwtest::Text("ParaEdit/Art"), c.art);
        EXPECT_EQ(gwtest::Text("ParaEdit/ReadLevel"), c.readLevel);
        EXPECT_EQ(gwtest::Text("ParaEdit/WriteLevel"), c.writeLevel);
        gwtest::Click("ParaEdit/Cancel");
    }
    // Parameter 210 has six value texts and the value 2, so the combo lists six items with index 2
    // selected.
    OpenRow(210);
    auto* items = dynamic_cast<GwCombo*>(gwtest::Get("ParaEdit/ValText"));
    EXPECT_EQ(items->count(), 6);
    EXPECT_EQ(items->first_selected(), 2);
}

TEST_F(DialogTest, OkStoresWritesAndUpdatesTheRow) {
    OpenAll(kEditorModeOnline);
    OpenRow(kHexParameter);
    // The hexadecimal value is typed with its trailing H.
    gwtest::Replace("ParaEdit/Val", "1A2FH");
    gwtest::Click("ParaEdit/OK");
    EXPECT_EQ(gwtest::Find("ParaEdit"), nullptr);
    uint16_t value = 0;
    Edited()->GetValueU16(kHexParameter, &value);
    EXPECT_EQ(value, 0x1A2F);
    EXPECT_EQ(DriveValue(kHexParameter), 0x1A2Fu);
    // Column 4 of the row shows the new value in the hexadecimal form, H included.
    EXPECT_EQ(List()->cell(RowOf(kHexParameter), 4), "1A2FH");
    EXPECT_TRUE(gwtest::Boxes().empty()) << BoxTexts()[0];
}

// Return in the value's one-line field takes the value as OK does: the
// dialog closes and the value is in the base and the drive; a value that is
// refused keeps the dialog open as OK does.
TEST_F(DialogTest, ReturnInTheValueFieldTakesTheValueAsOkDoes) {
    OpenAll(kEditorModeOnline);
    OpenRow(kHexParameter);
    gwtest::Replace("ParaEdit/Val", "1A2FH");
    ASSERT_TRUE(gwtest::PressKey("ParaEdit/Val", GwKEY_RETURN));
    EXPECT_EQ(gwtest::Find("ParaEdit"), nullptr) << "Return answered as OK";
    EXPECT_EQ(DriveValue(kHexParameter), 0x1A2Fu);
    EXPECT_EQ(List()->cell(RowOf(kHexParameter), 4), "1A2FH");

    OpenRow(kHexParameter);
    // The suffix H alone holds no digit, so Return takes nothing and no box appears.
    gwtest::Replace("ParaEdit/Val", "H");
    gwtest::PressKey("ParaEdit/Val", GwKEY_RETURN);
    ASSERT_NE(gwtest::Find("ParaEdit"), nullptr) << "an incomplete value is not taken";
    EXPECT_EQ(DriveValue(kHexParameter), 0x1A2Fu);
    gwtest::Click("ParaEdit/Cancel");
    EXPECT_TRUE(gwtest::Boxes().empty());
}

// The keys as the user types them, Return included: a decimal comma is the
// point, whatever the desktop writes.
TEST_F(DialogTest, ADecimalCommaTypedIsThePoint) {
    OpenAll(kEditorModeOnline);
    OpenRow(207);
    // The newline in the replaced text is Return, so the dialog answers as OK without a separate
    // key press.
    ASSERT_TRUE(gwtest::Replace("ParaEdit/Val", "0,42\n"));
    EXPECT_EQ(gwtest::Find("ParaEdit"), nullptr) << "Return answered as OK";
    // FloatBits gives the raw bits a FLOAT32 has in the drive.
    EXPECT_EQ(DriveValue(207), maintest::FloatBits(0.42f));
    float value = 0.0f;
    Edited()->GetValueFloat(207, &value);
    EXPECT_EQ(value, 0.42f);
    EXPECT_TRUE(gwtest::Boxes().empty());
}

// Every kind of value field reads the whole text typed: a number is taken
// (a comma as the point), a text that is not a number beeps and keeps the
// dialog, a number past a limit says so; no key is dropped to make another
// number of what is left.
TEST_F(DialogTest, EveryValueFieldReadsTheWholeTextTyped) {
    // kTaken: the value is in the drive and the dialog closed; kBeep: one beep and the dialog
    // kept; kWord: one error box and the dialog kept.
    enum Outcome { kTaken, kBeep, kWord };
    struct Case {
        int number;
        const char* typed;  // "" is the field emptied
        Outcome outcome;
        uint32_t raw;  // in the drive once taken
    };
    // The raw Q16 value of 0.42: 0.42 * 65536 = 27525.12, cut by the cast to 27525.
    const uint32_t q16 = static_cast<uint32_t>(0.42 * 65536);
    // Worked raw values: FIXPT16 100 becomes 2000 and Q16 100 becomes 100 * 65536; a whole-number
    // field beeps on a point or comma but takes 1e2 as 100; the byte-wide hexadecimal field reads
    // 1e as 0x1E, while 1e2, 12abc and 100 read as hexadecimal lie above 0xFF and give the box.
    const Case cases[] = {
        {207, "0,42", kTaken, maintest::FloatBits(0.42f)},
        {207, "1e2", kTaken, maintest::FloatBits(100.0f)},
        {207, "0.42", kTaken, maintest::FloatBits(0.42f)},
        {207, "12abc", kBeep, 0},
        {207, "", kBeep, 0},
        {207, "301", kWord, 0},
        {203, "0,42", kTaken, 8},  // FIXPT16 holds twentieths, cut toward zero
        {203, "1e2", kTaken, 2000},
        {203, "0.42", kTaken, 8},
        {203, "12abc", kBeep, 0},
        {203, "", kBeep, 0},
        {203, "101", kWord, 0},
        {206, "0,42", kTaken, q16},
        {206, "1e2", kTaken, 100 * 65536},
        {206, "0.42", kTaken, q16},
        {206, "12abc", kBeep, 0},
        {206, "", kBeep, 0},
        {206, "1001", kWord, 0},
        {205, "0,42", kBeep, 0},  // a whole number's field
        {205, "0.42", kBeep, 0},
        {205, "1e2", kTaken, 100},
        {205, "12abc", kBeep, 0},
        {205, "", kBeep, 0},
        {205, "123457", kWord, 0},
        {214, "0,42", kBeep, 0},
        {214, "0.42", kBeep, 0},
        {214, "1e2", kTaken, 100},
        {214, "12abc", kBeep, 0},
        {214, "", kBeep, 0},
        {214, "600000", kWord, 0},  // longer than the field is wide
        {200, "0,42", kBeep, 0},    // hexadecimal
        {200, "0.42", kBeep, 0},
        {200, "1e", kTaken, 0x1E},
        {200, "1e2", kWord, 0},
        {200, "12abc", kWord, 0},
        {200, "", kBeep, 0},
        {200, "100", kWord, 0},
    };
    OpenAll(kEditorModeOnline);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " " + c.typed);
        // The drive's value before the case is what a refused value must leave.
        const uint32_t before = DriveValue(c.number);
        OpenRow(c.number);
        // Backspace over the whole text empties the field.
        ASSERT_TRUE(gwtest::Replace("ParaEdit/Val", *c.typed != '\0' ? c.typed : "\b"));
        // Beeps and boxes are counted before Return, so each case checks only the effects of its
        // own key.
        const size_t beeps = gwtest::Effects("beep").size();
        const size_t boxes = gwtest::Boxes().size();
        // The answer to the expected error box is set before Return raises it.
        if (c.outcome == kWord) gwtest::AnswerBox(GwRESULT_OK);
        ASSERT_TRUE(gwtest::PressKey("ParaEdit/Val", GwKEY_RETURN));
        EXPECT_EQ(gwtest::Effects("beep").size() - beeps, c.outcome == kBeep ? 1u : 0u);
        ASSERT_EQ(gwtest::Boxes().size() - boxes, c.outcome == kWord ? 1u : 0u);
        if (c.outcome == kWord) {
            EXPECT_EQ(gwtest::Boxes().back().kind, "error");
        }
        // A refused value leaves the drive unchanged.
        EXPECT_EQ(DriveValue(c.number), c.outcome == kTaken ? c.raw : before);
        if (c.outcome == kTaken) {
            EXPECT_EQ(gwtest::Find("ParaEdit"), nullptr);
        } else {
            ASSERT_NE(gwtest::Find("ParaEdit"), nullptr);
            // Cancel closes the kept dialog so the next case opens a fresh one.
            gwtest::Click("ParaEdit/Cancel");
        }
    }
}

TEST_F(DialogTest, IncompleteOrRefusedInputKeepsTheDialogOpen) {
    OpenAll(kEditorModeOnline);
    OpenRow(kByteParameter);
    // Texts that hold no number yet, an empty field, a sign, a point or both, are refused silently
    // and the drive keeps 3.
    for (const char* text : {"", "-", ".", "-."}) {
        SCOPED_TRACE(text);
        gwtest::Replace("ParaEdit/Val", text);
        gwtest::Click("ParaEdit/OK");
        ASSERT_NE(gwtest::Find("ParaEdit"), nullptr);
        EXPECT_EQ(DriveValue(kByteParameter), 3u);
    }
    EXPECT_TRUE(gwtest::Boxes().empty());
    // 300 lies above the byte parameter's maximum 200, so OK gives an error box and the field
    // keeps the typed text.
    gwtest::Replace("ParaEdit/Val", "300");
    gwtest::AnswerBox(GwRESULT_OK);
    gwtest::Click("ParaEdit/OK");
    ASSERT_NE(gwtest::Find("ParaEdit"), nullptr);
    EXPECT_EQ(gwtest::Text("ParaEdit/Val"), "300");
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_EQ(gwtest::Boxes()[0].kind, "error");
    EXPECT_EQ(DriveValue(kByteParameter), 3u);
    gwtest::Click("ParaEdit/Cancel");

    OpenRow(kHexParameter);
    // A lone H is refused for the hexadecimal word as well, which keeps its 0x12.
    gwtest::Replace("ParaEdit/Val", "H");
    gwtest::Click("ParaEdit/OK");
    ASSERT_NE(gwtest::Find("ParaEdit"), nullptr);
    EXPECT_EQ(DriveValue(kHexParameter), 0x12u);
}

TEST_F(DialogTest, FileModeMarksTheChangeAndSendsNothing) {
    OpenAll(kEditorModeFile);
    // Captures are cleared after the editor opened, so an empty request list shows that OK sent
    // nothing.
    ClearCaptures();
    OpenRow(kByteParameter);
    gwtest::Replace("ParaEdit/Val", "42");
    gwtest::Click("ParaEdit/OK");
    EXPECT_EQ(gwtest::Find("ParaEdit"), nullptr);
    // In File mode OK only stores the value, sets Changed and shows the changed state.
    EXPECT_EQ(gwtest::Text("ParameterEditor/State_Changed"), "Parameters changed");
    EXPECT_TRUE(GetParameterEditor()->Changed);
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(List()->cell(RowOf(kByteParameter), 4), "42");
}

TEST_F(DialogTest, WithoutWriteRightOkOnlyCloses) {
    OpenAll(kEditorModeOnline);
    // Write level 15 lies above the user level 4 that SetUp sets, so the value field and the
    // default button are disabled.
    OpenRow(kLockedParameter);
    EXPECT_FALSE(gwtest::IsEnabled("ParaEdit/Val"));
    EXPECT_FALSE(gwtest::IsEnabled("ParaEdit/DefButton"));
    // OK on a parameter without write right closes the dialog and the drive keeps 4.
    gwtest::Click("ParaEdit/OK");
    EXPECT_EQ(gwtest::Find("ParaEdit"), nullptr);
    EXPECT_EQ(DriveValue(kLockedParameter), 4u);
}

TEST_F(DialogTest, ListTimerPausesWhileTheDialogIsOpen) {
    OpenAll(kEditorModeOnline);
    EXPECT_TRUE(List()->is_timer_running());
    OpenRow(kByteParameter);
    // The list's poll timer stops while the dialog is open and runs again at 500 ms after Cancel.
    EXPECT_FALSE(List()->is_timer_running());
    gwtest::Click("ParaEdit/Cancel");
    EXPECT_TRUE(List()->is_timer_running());
    EXPECT_EQ(List()->timer_interval(), 500u);
}

TEST_F(DialogTest, FieldDialogListsElementsAndEditsOne) {
    OpenAll(kEditorModeOnline);
    List()->deselect_all();
    ASSERT_TRUE(gwtest::DoubleClick("ParameterEditor/ParaList", RowOf(kArrayParameter)));
    auto* data = dynamic_cast<GwMultiList*>(gwtest::Get("ParaField/FieldData"));
    ASSERT_EQ(data->row_count(), 8);
    // Each field row reads index, an empty column and the element value; the eight elements hold
    // 10 to 17.
    EXPECT_EQ(data->row_text(0), "0| |10");
    EXPECT_EQ(data->row_text(7), "7| |17");
    EXPECT_EQ(gwtest::Text("ParaField/FieldSize"), "8");
    EXPECT_EQ(gwtest::Text("ParaField/FieldName"), "Array");
    EXPECT_EQ(data->timer_interval(), 500u);
    // After the first poll of 500 ms the field list's interval is 1500 ms.
    gwtest::Advance(500);
    EXPECT_EQ(data->timer_interval(), 1500u);

    data->deselect_all();
    data->select(3);
    gwtest::Click("ParaField/Edit");
    ASSERT_NE(gwtest::Find("ParaEdit"), nullptr);
    EXPECT_EQ(gwtest::Text("ParaEdit/Number"), "103 [3]");
    // The field list's timer pauses while the single dialog is open and runs again after OK, which
    // also updates row 3.
    EXPECT_FALSE(data->is_timer_running());
    gwtest::Replace("ParaEdit/Val", "99");
    gwtest::Click("ParaEdit/OK");
    EXPECT_EQ(data->row_text(3), "3| |99");
    EXPECT_EQ(drives_.at(maintest::kAddress)->Table().Find(kArrayParameter)->elements[3], 99u);
    EXPECT_TRUE(data->is_timer_running());
}

}  // namespace
}  // namespace editortest
