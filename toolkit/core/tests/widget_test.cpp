// Widget behaviour the program relies on: handles after destruction, typed
// input rules, toggles, lists, combos, sliders, pictures, geometry.
#include <gtest/gtest.h>

#include "toolkit/core/gw_button.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/core/gw_frame.h"
#include "toolkit/core/gw_multi_list.h"
#include "toolkit/core/gw_picture.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_slider.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/core/gw_toggle_list.h"
#include "toolkit/core/gw_widget_store.h"
#include "toolkit/core/tests/toolkit_fixture.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace toolkit_test {
namespace {

// Fixture for every test here: SetUp loads the MainWindow resource as a top-level window (null
// parent), shows it, and only then clears the call log, so a test's checks on calls see only what
// its own steps caused.
class Widgets : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        main_ = GwRcMgr::load(nullptr, "MainWindow", 1);
        main_->show();
        Calls().clear();
    }
    // Set by SetUp; the tests reach each named widget through child() on it, so a widget they
    // destroy or rename changes what later lookups on main_ return within that test.
    GwCore* main_ = nullptr;
};

// Shared log for the plain callbacks Note and NoteRow; it is a global that outlives each test, so
// every test that reads it clears it before binding them.
std::vector<std::string> g_events;

// Logs "<name> <callback type name> <value>", for example "Number activate 0", and returns 1 so
// the action goes on; the tests below use a return of 0 to refuse a key or a close.
int Note(GwCore* w, GwEvent* ev, GwUD) {
    g_events.push_back(w->name() + " " + GwCallbackTypeName(ev->type) + " " + std::to_string(ev->value));
    return 1;
}

TEST_F(Widgets, DestroyedWidgetsStayQueryableAndInvalid) {
    GwCore* container = main_->child("MainContainer");
    GwCore* state = main_->child("State1");
    g_events.clear();
    container->set_callback(GwCB_DESTROY, Note);
    state->set_callback(GwCB_DESTROY, Note);
    container->destroy();
    // Destroying the container fires its own destroy callback first and then its child's, each
    // once, with value 0.
    EXPECT_EQ(g_events, (std::vector<std::string>{"MainContainer destroy 0", "State1 destroy 0"}));
    EXPECT_FALSE(GwRcMgr::is_valid_child(container));
    EXPECT_FALSE(GwRcMgr::is_valid_child(state));
    EXPECT_TRUE(GwRcMgr::is_valid_child(main_));
    // The destroyed child is gone from lookups by name, even though main_ itself stays valid.
    EXPECT_EQ(main_->child("State1"), nullptr);
    // A stale handle reads as an empty, invisible widget that still has its name.
    EXPECT_EQ(state->name(), "State1");
    EXPECT_FALSE(state->is_visible());
    // Calls on a stale handle are accepted and do nothing: the text set and show leave it
    // invisible, and the second destroy adds no third event.
    state->set_text("ignored");
    state->show();
    state->destroy();
    EXPECT_EQ(g_events.size(), 2u) << "destroy runs once";

    int on_stack = 0;
    // A pointer that never came from the toolkit, here one into the stack, must read as invalid
    // rather than be treated as a widget.
    EXPECT_FALSE(GwRcMgr::is_valid_child(reinterpret_cast<GwCore*>(&on_stack))) << "foreign pointers are invalid";
    EXPECT_FALSE(GwRcMgr::is_valid_child(nullptr));
}

TEST_F(Widgets, StaleHandlesNeverSeeANewWidgetAtTheirAddress) {
    GwCore* old = GwRcMgr::load(nullptr, "Settings", 1);
    old->destroy();
    // Many windows later the old handle must still read as invalid.
    for (int i = 0; i < 200; ++i) GwRcMgr::load(nullptr, "Settings", 1)->destroy();
    // These fifty windows stay alive together, so each has its own address, and none may be the
    // destroyed window's pointer after the two hundred load and destroy rounds before them.
    for (int i = 0; i < 50; ++i) {
        GwCore* fresh = GwRcMgr::load(nullptr, "Settings", 1);
        EXPECT_NE(fresh, old);
    }
    EXPECT_FALSE(GwRcMgr::is_valid_child(old));
}

TEST_F(Widgets, DisconnectedFrameIsNoLongerFoundOrValid) {
    GwCore* box = GwRcMgr::load(main_, "Settings", 1);
    ASSERT_EQ(main_->child("Settings"), box);
    // Disconnecting takes the frame out of main_'s children and out of the valid set at once, yet
    // the test still calls hide and destroy on the pointer afterwards.
    GwRcMgr::disconnect_frame(box);
    EXPECT_EQ(main_->child("Settings"), nullptr);
    EXPECT_FALSE(GwRcMgr::is_valid_child(box));
    box->hide();
    box->destroy();
}

TEST_F(Widgets, RenamingRebindsAndClearedIdsAreNotFound) {
    GwCore* number = main_->child("Number");
    // After a rename, lookup finds the widget only under the new name; the old name returns null.
    number->set_name("_PN_750[3]");
    EXPECT_EQ(main_->child("Number"), nullptr);
    EXPECT_EQ(main_->child("_PN_750[3]"), number);
    // Clearing the id removes the widget from lookup by its current name too.
    number->clear_id();
    EXPECT_EQ(main_->child("_PN_750[3]"), nullptr);
}

// One row of the typing table: the format settings for the edit, the keys typed into it once
// emptied, and the text it must then hold.
struct TypingCase {
    int format_type;
    const char* format;
    const char* pattern;
    int length;
    int precision;
    const char* typed;
    const char* text;
};

TEST_F(Widgets, TypedInputFollowsTheFormat) {
    // In the masked rows typed letters come out upper case and the pattern's trailing H follows
    // them, so "00ff1" with format "XXXX~" and pattern "~~~~H" reads "00FF1H"; the text row of
    // length 4 keeps "MODE" of "MODE X".
    const TypingCase cases[] = {
        {GwFORMAT_INTEGER, "", "", 5, -1, "-12a3", "-12a3"},
        {GwFORMAT_INTEGER, "", "", 3, -1, "12345", "12345"},
        {GwFORMAT_INTEGER, "", "", 0, -1, "1-2", "1-2"},
        {GwFORMAT_DECIMAL, "", "", 8, 2, "-3.14159", "-3.14159"},
        {GwFORMAT_DECIMAL, "", "", 8, 2, "0,42", "0,42"},
        {GwFORMAT_DECIMAL, "", "", 8, 2, "1e2", "1e2"},
        {GwFORMAT_DECIMAL, "", "", 8, 2, "1.2.3", "1.2.3"},
        {GwFORMAT_DECIMAL, "", "", 0, 0, "7.5", "7.5"},
        {GwFORMAT_MASKED, "XX~", "~~H", 3, -1, "1fgH", "1FGH"},
        {GwFORMAT_MASKED, "XX~", "~~H", 3, -1, "0,42", "0,42H"},
        {GwFORMAT_MASKED, "XXXX~", "~~~~H", 5, -1, "00ff1", "00FF1H"},
        {GwFORMAT_MASKED, "XXXXXXXX~", "~~~~~~~~H", 9, -1, "DEADBEEF", "DEADBEEFH"},
        {GwFORMAT_TEXT, "", "", 4, -1, "MODE X", "MODE"},
    };
    // Every row reuses the same Hex edit, so each row sets all five format properties and empties
    // the text before typing; a row that skipped one would inherit the previous row's value.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " as format type " + std::to_string(c.format_type));
        auto* edit = dynamic_cast<GwEdit*>(main_->child("Hex"));
        edit->set_format_type(c.format_type);
        edit->set_format(c.format);
        edit->set_pattern(c.pattern);
        edit->set_length(c.length);
        edit->set_precision(c.precision);
        edit->set_text("");
        gwtest::Type(edit, c.typed);
        EXPECT_EQ(edit->text(), c.text);
    }
}

// A screen's line edit hands over its whole text after each edit.
TEST_F(Widgets, WholeTextsFromAnEditorFollowTheFormat) {
    // One whole-text edit: the format to apply, the text before, the text the editor hands over,
    // whether user_edit takes it, and the text and cursor expected afterwards.
    struct Case {
        int format_type;
        const char* format;
        const char* pattern;
        int length;
        const char* before;
        const char* edited;
        bool taken;
        const char* text;
        int cursor;
    };
    const Case cases[] = {
        {GwFORMAT_MASKED, "XX~", "~~H", 3, "", "1", true, "1H", 0},
        {GwFORMAT_MASKED, "XX~", "~~H", 3, "1H", "1gH", true, "1GH", 2},
        {GwFORMAT_MASKED, "XX~", "~~H", 3, "1H", "1fH", true, "1FH", 2},
        {GwFORMAT_MASKED, "XX~", "~~H", 3, "1FH", "1F2H", true, "1F2H", 3},
        {GwFORMAT_INTEGER, "", "", 4, "12", "1a2", true, "1a2", 2},
        {GwFORMAT_INTEGER, "", "", 4, "12", "12345", true, "12345", 4},
        {GwFORMAT_INTEGER, "", "", 4, "12", "-12", true, "-12", 2},
        {GwFORMAT_TEXT, "", "", 4, "MODE", "MODEX", false, "MODE", 4},
        {GwFORMAT_TEXT, "", "", 0, "caret", "cart", true, "cart", 3},
    };
    auto* edit = dynamic_cast<GwEdit*>(main_->child("Hex"));
    int changes = 0;
    // Counts change callbacks; the counter is reset before each row so each row sees only its own
    // edit.
    edit->bind(GwCB_CHANGE, [&changes](GwCore*, GwEvent*) {
        ++changes;
        return 1;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.edited);
        edit->set_format_type(c.format_type);
        edit->set_format(c.format);
        edit->set_pattern(c.pattern);
        edit->set_length(c.length);
        edit->set_text(c.before);
        // The beep count is read before the edit so the check below measures only the beeps this
        // one edit caused.
        const size_t beeps = gwtest::Effects("beep").size();
        changes = 0;
        // The cursor passed is the edited text's last index, 2 for "1gH" and 0 for "1", and every
        // accepted row expects the cursor back at that same number.
        EXPECT_EQ(edit->user_edit(c.edited, static_cast<int>(std::string(c.edited).size()) - 1), c.taken);
        EXPECT_EQ(edit->text(), c.text);
        EXPECT_EQ(changes, c.taken ? 1 : 0);
        // An accepted edit gives one change callback and no beep; a refused one gives one beep, no
        // change, and leaves the text as before, as "MODEX" stays "MODE".
        EXPECT_EQ(gwtest::Effects("beep").size() - beeps, c.taken ? 0u : 1u);
        if (c.taken) {
            EXPECT_EQ(edit->cursor_position(), c.cursor);
        }
    }
    edit->set_read_only(true);
    // A read-only edit refuses any whole-text edit from the user.
    EXPECT_FALSE(edit->user_edit("AB", 2));
}

TEST_F(Widgets, ProgramSetTextIsStoredAsGiven) {
    auto* edit = dynamic_cast<GwEdit*>(main_->child("Hex"));
    // A text set by the program is stored unchanged, and the Hex edit's length 5 and format
    // "XXXX~" stay as they were.
    edit->set_text("not hex at all");
    EXPECT_EQ(edit->text(), "not hex at all");
    EXPECT_EQ(edit->length(), 5);
    EXPECT_EQ(edit->format(), "XXXX~");
}

TEST_F(Widgets, RefusedKeysBeepAndLimitsHold) {
    auto* number = dynamic_cast<GwEdit*>(main_->child("Number"));
    EXPECT_TRUE(gwtest::Type(number, "123"));
    // Number takes three characters, so the fourth key is refused and makes the one beep counted
    // below.
    EXPECT_FALSE(gwtest::Type(number, "4")) << "max length 3";
    EXPECT_EQ(number->text(), "123");
    EXPECT_EQ(gwtest::Effects("beep").size(), 1u);
    // The backspace removes the 3, which leaves room for the 9.
    EXPECT_TRUE(gwtest::Type(number, "\b9"));
    EXPECT_EQ(number->text(), "129");
    // Replace swaps the whole text, so the length limit does not refuse it.
    EXPECT_TRUE(gwtest::Replace(number, "7"));
    EXPECT_EQ(number->text(), "7");
}

// Key callback that returns 0 for a digit, which refuses that key, and 1 for any other key.
int RefuseDigits(GwCore*, GwEvent* ev, GwUD) { return ev->key >= '0' && ev->key <= '9' ? 0 : 1; }

TEST_F(Widgets, KeyCallbackMayRefuseInputAndReturnActivates) {
    auto* number = dynamic_cast<GwEdit*>(main_->child("Number"));
    number->set_callback(GwCB_KEY, RefuseDigits);
    g_events.clear();
    number->set_callback(GwCB_ACTIVATE, Note);
    EXPECT_FALSE(gwtest::Type(number, "5"));
    // The letters pass the key callback, and the newline is not inserted but fires activate once,
    // with value 0.
    EXPECT_TRUE(gwtest::Type(number, "ab\n"));
    EXPECT_EQ(number->text(), "ab");
    EXPECT_EQ(g_events, std::vector<std::string>{"Number activate 0"});
}

TEST_F(Widgets, PasswordFieldsShowStarsToTheUser) {
    auto* number = dynamic_cast<GwEdit*>(main_->child("Number"));
    number->set_password(true);
    number->set_text("4711");
    // text() returns the real value, while the last shown text is one star per character, four
    // here.
    EXPECT_EQ(number->text(), "4711");
    EXPECT_EQ(gwtest::Effects("text").back().value, "****");
}

TEST_F(Widgets, RadiosKeepOneOnAndOnlyUserClicksFireChanges) {
    auto* sort = dynamic_cast<GwRadioGroup*>(main_->child("Sort"));
    g_events.clear();
    sort->item(0)->set_callback(GwCB_CHANGE, Note);
    sort->item(1)->set_callback(GwCB_CHANGE, Note);
    // A program set moves the selection to item 1 and turns item 0 off without firing either
    // change callback.
    sort->set_item(1, true);
    EXPECT_EQ(sort->selected_item(), 1);
    EXPECT_FALSE(sort->item_value(0));
    EXPECT_TRUE(g_events.empty()) << "a program set fires nothing";
    ASSERT_TRUE(gwtest::Select(sort, 0));
    EXPECT_EQ(sort->selected_item(), 0);
    // A user selection fires change on the item that turns off (value 0) before the one that turns
    // on (value 1); the items log under the names "1" and "0".
    EXPECT_EQ(g_events, (std::vector<std::string>{"1 change 0", "0 change 1"}));
}

TEST_F(Widgets, CheckBoxClickFlipsAndReportsTheNewValue) {
    auto* check = new GwToggle("Changed", main_->child("MainContainer"), GwCHECK_CLASS);
    check->show();
    g_events.clear();
    check->set_callback(GwCB_CHANGE, Note);
    EXPECT_TRUE(gwtest::Toggle(check));
    EXPECT_TRUE(gwtest::Toggle(check));
    // The box starts unchecked, so the first click reports 1 and the second reports 0.
    EXPECT_EQ(g_events, (std::vector<std::string>{"Changed change 1", "Changed change 0"}));
}

// Fill callback run per row: ev->row is the row index; it sets the text "Property <row>" and
// checks even rows, casting the row to GwToggle.
int FillRow(GwCore* row, GwEvent* ev, GwUD) {
    row->set_text("Property " + std::to_string(ev->row));
    static_cast<GwToggle*>(row)->set_checked(ev->row % 2 == 0);
    return 1;
}

TEST_F(Widgets, ToggleListRowsComeFromTheFillCallback) {
    auto* list = new GwToggleList("PropList", main_);
    list->set_callback(GwCB_FILL, FillRow);
    // Growing to three rows fills rows 0 to 2, so row 2 reads "Property 2", row 0 is on and row 1
    // is off.
    list->set_row_count(3);
    ASSERT_EQ(list->row_count(), 3);
    EXPECT_EQ(list->item_text(2), "Property 2");
    EXPECT_TRUE(list->item_on(0));
    EXPECT_FALSE(list->item_on(1));
    list->set_row_count(1);
    EXPECT_EQ(list->row_count(), 1);
    // Shrinking to one row removes row 1, so asking for it returns null.
    EXPECT_EQ(list->row(1), nullptr);
    list->enable_item(0, false);
    EXPECT_FALSE(list->item_enabled(0));
}

TEST_F(Widgets, ListCellsSelectionAndOutOfRange) {
    auto* list = dynamic_cast<GwMultiList*>(main_->child("Devices"));
    EXPECT_EQ(list->first_selected(), -1);
    list->add_row("3|Ruvex 4120");
    list->add_row("12|Pesco");
    EXPECT_EQ(list->row_count(), 2);
    // Cells split the row text at "|", so column 1 of "12|Pesco" is "Pesco".
    EXPECT_EQ(list->cell(1, 1), "Pesco");
    // A size of four yields at most three characters, leaving one byte for a terminator.
    EXPECT_EQ(list->cell(1, 1, 4), "Pes") << "as into a buffer of four bytes";
    // A row or column past the end reads as an empty string.
    EXPECT_EQ(list->cell(2, 0), "");
    EXPECT_EQ(list->cell(0, 2), "") << "beyond the columns";
    // Setting a cell past the last column or past the last row is ignored; row 0 is unchanged
    // after both.
    list->set_cell(0, 5, "x");
    list->set_cell(9, 0, "x");
    EXPECT_EQ(list->row_text(0), "3|Ruvex 4120");
    list->set_cell(0, 1, "Ruvex");
    // Setting a cell rebuilds the row text with the same separator.
    EXPECT_EQ(list->row_text(0), "3|Ruvex");
    ASSERT_TRUE(gwtest::Select(list, 1));
    EXPECT_EQ(list->first_selected(), 1);
    list->delete_row(0);
    // Deleting row 0 moves the selected row from index 1 to 0, and the selection follows it.
    EXPECT_EQ(list->first_selected(), 0);
    list->clear();
    EXPECT_EQ(list->first_selected(), -1);
}

TEST_F(Widgets, SortedListKeepsInsertionIndexes) {
    auto* list = dynamic_cast<GwMultiList*>(main_->child("Devices"));
    list->add_row("12|b");
    list->add_row("3|a");
    list->add_row("100|c");
    // Column 0 sorts as numbers: 3, 12, 100, where text order would put "100" before "12".
    list->set_sort_column(0);  // numeric
    EXPECT_EQ(list->row_text(0), "3|a");
    EXPECT_EQ(list->row_text(2), "100|c");
    // The row now first, "3|a", was the second one added, so its insertion index is 1.
    EXPECT_EQ(list->row_insertion_index(0), 1);
    list->add_row("7|d");
    // A row added while sorted takes its sorted place, between 3 and 12.
    EXPECT_EQ(list->row_text(1), "7|d");
    list->set_sorting_type(0, GwSORT_NONE);
    // With no sorting, rows go back to the order they were added in.
    EXPECT_EQ(list->row_text(0), "12|b") << "unsorted is insertion order";
}

// Logs the callback with its row and click count, for example "Devices activate row 1 clicks 2".
int NoteRow(GwCore* w, GwEvent* ev, GwUD) {
    g_events.push_back(w->name() + " " + GwCallbackTypeName(ev->type) + " row " + std::to_string(ev->row) + " clicks " +
                       std::to_string(ev->click_count));
    return 1;
}

TEST_F(Widgets, DoubleClickSelectsAndActivatesTheRow) {
    auto* list = dynamic_cast<GwMultiList*>(main_->child("Devices"));
    list->add_row("1|a");
    list->add_row("2|b");
    g_events.clear();
    list->set_callback(GwCB_ACTIVATE, NoteRow);
    ASSERT_TRUE(gwtest::DoubleClick(list, 1));
    EXPECT_EQ(list->first_selected(), 1);
    // A double click both selects the row and fires one activate callback carrying a click count
    // of 2.
    EXPECT_EQ(g_events, std::vector<std::string>{"Devices activate row 1 clicks 2"});
}

// A click selects as in a desktop's lists: its row alone, Ctrl toggles its
// row in a list of several, Shift selects from the row clicked before; a
// list of one choice keeps one row whatever the keys. Each click is one
// select callback.
TEST_F(Widgets, AClickSelectsAsTheKeysHeldSay) {
    using Way = GwItemList::SelectWay;
    struct Click {
        int row;
        Way way;
    };
    struct Case {
        const char* what;
        bool multiple;
        std::vector<Click> clicks;
        std::vector<int> selected;
    };
    // In "Shift twice keeps the anchor", the plain click on 1 sets the anchor, Shift on 3 selects
    // 1 to 3, and Shift on 2 selects 1 to 2 from that same anchor, not from 3.
    const Case cases[] = {
        {"plain clicks", true, {{0, Way::kOnly}, {2, Way::kOnly}}, {2}},
        {"Ctrl adds", true, {{0, Way::kOnly}, {2, Way::kToggle}}, {0, 2}},
        {"Ctrl takes away", true, {{0, Way::kOnly}, {2, Way::kToggle}, {0, Way::kToggle}}, {2}},
        {"Shift from the row before", true, {{3, Way::kOnly}, {1, Way::kRange}}, {1, 2, 3}},
        {"Shift twice keeps the anchor", true, {{1, Way::kOnly}, {3, Way::kRange}, {2, Way::kRange}}, {1, 2}},
        {"Shift without a row before", true, {{2, Way::kRange}}, {2}},
        {"one choice, Ctrl", false, {{0, Way::kOnly}, {2, Way::kToggle}}, {2}},
        {"one choice, Shift", false, {{0, Way::kOnly}, {3, Way::kRange}}, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* list = dynamic_cast<GwMultiList*>(main_->child("Devices"));
        // Each case clears the shared list and refills the same four rows, so no selection or
        // anchor carries over from the case before.
        list->clear();
        for (const char* row : {"1|a", "2|b", "3|c", "4|d"}) list->add_row(row);
        list->set_multiple_selection(c.multiple);
        int selects = 0;
        list->bind(GwCB_SELECT, [&selects](GwCore*, GwEvent*) {
            ++selects;
            return 1;
        });
        for (const Click& click : c.clicks) EXPECT_TRUE(list->user_select(click.row, click.way));
        EXPECT_EQ(list->selected_rows(), c.selected);
        // Every click counts as one select callback, including a Ctrl click that only deselects.
        EXPECT_EQ(selects, static_cast<int>(c.clicks.size()));
    }
}

// A button that closes its window closes it as the title bar does: after
// its own callback, through the window's close callback, which may refuse,
// and by the window's close mode.
TEST_F(Widgets, AClosingButtonClosesItsWindowAsTheTitleBarDoes) {
    // One close: the window's close mode, whether its close callback refuses, and whether the
    // dialog should still exist and still be shown afterwards.
    struct Case {
        const char* what;
        int mode;
        bool refuse;
        bool alive;
        bool shown;
    };
    const Case cases[] = {
        {"destroys", GwCLOSE_DESTROY, false, false, false},
        {"hides", GwCLOSE_HIDE, false, true, false},
        {"refused", GwCLOSE_DESTROY, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* dialog = new GwDialogFrame("Properties", main_);
        dialog->set_close_mode(c.mode);
        auto* close = new GwPushButton("Close", dialog);
        close->set_closes_window(true);
        std::vector<std::string> order;
        close->bind(GwCB_ACTIVATE, [&order](GwCore*, GwEvent*) {
            order.push_back("activate");
            return 1;
        });
        dialog->bind(GwCB_CLOSE, [&order, &c](GwCore*, GwEvent*) {
            order.push_back("close");
            return c.refuse ? 0 : 1;
        });
        dialog->show();
        // Reads null once the dialog is destroyed, which lets the test check that without touching
        // the dialog's pointer.
        GwRef<> kept(dialog);
        EXPECT_TRUE(close->click());
        // In each case the button's own activate runs before the window's close callback, even
        // when the close is then refused.
        EXPECT_EQ(order, (std::vector<std::string>{"activate", "close"}));
        ASSERT_EQ(kept.get() != nullptr, c.alive);
        if (kept.get() == nullptr) continue;
        EXPECT_EQ(dialog->is_shown(), c.shown);
        // A surviving dialog is destroyed here so no dialog outlives its case.
        dialog->destroy();
    }
}

TEST_F(Widgets, ComboKeepsItsEditTextWhenRefilled) {
    auto* font = dynamic_cast<GwCombo*>(main_->child("Font"));
    ASSERT_TRUE(gwtest::SelectText(font, "10"));
    EXPECT_EQ(font->selection_text(), "10");
    EXPECT_EQ(font->text(), "10");
    // Deleting all items clears the selection to -1 but leaves the edit text "10" in place.
    font->delete_all();
    EXPECT_EQ(font->first_selected(), -1);
    EXPECT_EQ(font->text(), "10");
    font->append("14");
    font->insert("6", 0);
    // Inserting at 0 puts "6" before the appended "14", so "14" is found at index 1.
    EXPECT_EQ(font->item_text(0), "6");
    EXPECT_EQ(font->find("14"), 1);
    EXPECT_EQ(font->visible_items(), 12);
}

TEST_F(Widgets, SliderValuesStayInRangeAndGaugesRefuseMoves) {
    auto* speed = dynamic_cast<GwSlider*>(main_->child("Speed"));
    speed->set_value(5000);
    // Values outside the slider's range are clamped to its ends: 5000 becomes 3000 and -1 becomes
    // 0.
    EXPECT_EQ(speed->value(), 3000.0);
    speed->set_value(-1);
    EXPECT_EQ(speed->value(), 0.0);
    g_events.clear();
    speed->set_callback(GwCB_CHANGE, Note);
    EXPECT_TRUE(gwtest::MoveSlider(speed, 1500));
    // A user move fires change once; the earlier program sets ran before the callback was bound.
    EXPECT_EQ(g_events.size(), 1u);
    auto* gauge = new GwSlider("ActVal", main_, GwGAUGE_CLASS);
    gauge->show();
    std::vector<std::string> failures;
    gwtest::SetFailureReporter([&](const std::string& m) { failures.push_back(m); });
    // A gauge refuses a user move, and the refusal goes once to the failure reporter set just
    // before.
    EXPECT_FALSE(gwtest::MoveSlider(gauge, 10));
    EXPECT_EQ(failures.size(), 1u);
}

TEST_F(Widgets, UnknownBitmapLeavesThePictureEmpty) {
    auto* logo = dynamic_cast<GwPicture*>(main_->child("Logo"));
    EXPECT_EQ(logo->bitmap(), "LED_ON");
    // An unknown bitmap name returns false and leaves the picture empty rather than keeping
    // "LED_ON", with a size of 0 by 0.
    EXPECT_FALSE(logo->set_bitmap("LED_ERR"));
    EXPECT_EQ(logo->bitmap(), "");
    EXPECT_EQ(logo->bitmap_size(), (GwDimension{0, 0}));
    EXPECT_TRUE(logo->set_bitmap("3_APP_0.BMP"));
    // The picture takes the loaded bitmap's size, 120 by 80 here.
    logo->resize_to_bitmap();
    EXPECT_EQ(logo->dimension(), (GwDimension{120, 80}));
}

TEST_F(Widgets, EverySetOfGeometryIsARelayout) {
    GwCore* container = main_->child("MainContainer");
    g_events.clear();
    container->set_callback(GwCB_RESIZE, Note);
    container->set_rect(container->rect());
    container->set_dimension({400, 300});
    // Setting the same rect still counts as a resize, so two sets give two resize callbacks.
    EXPECT_EQ(g_events.size(), 2u);
    EXPECT_EQ(container->rect(), (GwRect{0, 0, 400, 300}));
    EXPECT_EQ(container->text_width("Ready"), 35);
}

TEST_F(Widgets, VisibilityAndEnablementAreIndependentAndInherited) {
    GwCore* container = main_->child("MainContainer");
    GwCore* state = main_->child("State1");
    container->hide();
    // Hiding the parent makes the child invisible while its own shown flag and enablement stay
    // set, so its state has only the enabled bit.
    EXPECT_FALSE(state->is_visible());
    EXPECT_TRUE(state->is_shown());
    EXPECT_TRUE(state->is_enabled());
    EXPECT_EQ(state->state(), GwSTATE_BIT_ENABLED);
    container->show();
    // Showing the parent again brings back the visible bit without any call on the child.
    EXPECT_EQ(state->state(), GwSTATE_BIT_ENABLED | GwSTATE_BIT_VISIBLE);
    GwCore* child_window = GwRcMgr::load(main_, "Settings", 1);
    main_->hide();
    child_window->show();
    // The child window was loaded with main_ as parent, yet hiding main_ does not keep it from
    // being visible.
    EXPECT_TRUE(child_window->is_visible()) << "a child window's visibility is its own";
}

// Walk callback that adds one to the int behind ud and returns 1 so the walk goes on.
int CountChildren(GwCore*, GwUD ud) {
    ++*ud.pointer_as<int>();
    return 1;
}

// Counts like CountChildren but returns 0 at a label, which ends the walk there.
int StopAtLabel(GwCore* w, GwUD ud) {
    ++*ud.pointer_as<int>();
    return w->is_class(GwLABEL_CLASS) ? 0 : 1;
}

TEST_F(Widgets, WalkVisitsDescendantsInOrderAndStopsOnZero) {
    int count = 0;
    EXPECT_EQ(main_->walk_through_children(CountChildren, GwUD(static_cast<void*>(&count))), 1);
    // The walk returns 1 after visiting every descendant, fifteen under MainWindow, in the order
    // that puts MainContainer before State1.
    EXPECT_EQ(count, 15);
    count = 0;
    EXPECT_EQ(main_->walk_through_children(StopAtLabel, GwUD(static_cast<void*>(&count))), 0);
    // A stopped walk returns 0, and the count includes the label that stopped it.
    EXPECT_EQ(count, 2) << "MainContainer, then State1 stops the walk";
}

TEST_F(Widgets, CopyMakesADeepCopyWithNamesAndBindings) {
    GwCore* target = new GwContainer("Target", main_);
    // The copy is placed under the target, and its children are new objects carrying the same
    // names, texts, activate callbacks and combo items.
    GwCore* copy = main_->child("MainContainer")->copy_to(target);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), target);
    EXPECT_EQ(copy->child("State1")->text(), "Ready");
    EXPECT_NE(copy->child("BT_Save"), main_->child("BT_Save"));
    EXPECT_NE(copy->child("BT_Save")->lookup_callback(GwCB_ACTIVATE), nullptr);
    EXPECT_EQ(dynamic_cast<GwCombo*>(copy->child("Font"))->count(), 3);
}

}  // namespace
}  // namespace toolkit_test
