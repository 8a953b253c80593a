/*
 * Tests the parameter editor's list, group tree and search mask against the fixture's virtual
 * drive. Each test opens the editor through the fixture, either on the active device's base or on
 * a copy kept in ownBase_, drives its widgets by path through the test driver and reads the list
 * back. The list is read either as row strings (cells joined by '|', the icon name last) or as
 * parameter numbers. Tests that loop over cases must destroy or close the editor before the next
 * open, because the editor state is looked up globally through GetParameterEditor. Search stands
 * in for the search mask and is shared by the search and group tree tests.
 */
#include <gtest/gtest.h>

#include "app/main/editor_context.h"
#include "app/services/user_level.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"
#include "paratools/editor/parameter_editor.h"
#include "paratools/editor/parameter_editor_state.h"
#include "paratools/editor/tests/editor_fixture.h"
#include "toolkit/core/gw_multi_list.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/testdriver/gw_test_driver.h"
#include "toolkit/testdriver/gw_test_driver_kinds.h"
#include "toolkit/tree/gw_tree.h"

namespace editortest {
namespace {

using Numbers_t = std::vector<int>;

// One parameter's whole row per case: the collapsed array gets the folder icon foldc, the locked
// and kind '1' parameters get their own icons, the hex word shows its value as "0012H" with the
// name padded to five characters, and user levels 4 and 6 give the same row.
TEST_F(EditorTest, RowsAndIconsFollowKindArrayAndWriteLevel) {
    struct Case {
        int number;
        uint16_t level;
        std::string row;
    };
    const Case cases[] = {
        {kByteParameter, 4, "100|MODE1|0|Mode one|3||pt_epara"},
        {kUncheckedParameter, 4, "102|SPEED|0|Speed|9||pt_ipara"},
        {kUncheckedParameter, 6, "102|SPEED|0|Speed|9||pt_ipara"},
        {kArrayParameter, 4, "103|ARRAY|0|Array|10||foldc"},
        {kLockedParameter, 4, "104|LOCKD|0|Locked|4||pt_nepar"},
        {kLockedParameter, 6, "104|LOCKD|0|Locked|4||pt_nepar"},
        {kHexParameter, 4, "105|HEXW |0|Hex word|0012H||pt_epara"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Set before the editor opens, so this case's list is built at that level.
        SetUserLevel(c.level);
        OpenEditor(kEditorModeOnline);
        ASSERT_TRUE(gwtest::SelectTreeEntry("ParameterEditor/GroupTree", "Root"));
        const int row = RowOf(c.number);
        ASSERT_GE(row, 0);
        EXPECT_EQ(List()->row_text(row), c.row);
        // Column 6 holds the icon name, as the last cell of each expected row shows.
        EXPECT_EQ(List()->picture_column(), 6);
        // Destroying the window and resetting the editor state lets the next case open a new
        // editor instead of meeting this one.
        editor_->destroy();
        ResetParameterEditorState();
    }
}

TEST_F(EditorTest, ExpandFieldsGivesOneUnsortedRowPerElement) {
    OpenEditor(kEditorModeOnline);
    ASSERT_TRUE(gwtest::SelectTreeEntry("ParameterEditor/GroupTree", "Root"));
    // Expanding splits array 103 into its eight elements: elements 0 to 7 show values 10 to 17,
    // only element 0 carries the description, and the folder icon becomes pt_epara.
    ASSERT_TRUE(gwtest::Toggle("ParameterEditor/MN_ExpandFields"));
    std::vector<std::string> arrayRows;
    for (const std::string& row : Rows()) {
        if (row.rfind("103|", 0) == 0) arrayRows.push_back(row);
    }
    EXPECT_EQ(arrayRows,
              (std::vector<std::string>{"103|ARRAY|0|Array|10||pt_epara",
                                        "103|ARRAY|1||11||pt_epara",
                                        "103|ARRAY|2||12||pt_epara",
                                        "103|ARRAY|3||13||pt_epara",
                                        "103|ARRAY|4||14||pt_epara",
                                        "103|ARRAY|5||15||pt_epara",
                                        "103|ARRAY|6||16||pt_epara",
                                        "103|ARRAY|7||17||pt_epara"}));
    // Sorting type 0 on columns 0 to 6 keeps the expanded rows in element order.
    for (int c = 0; c < 7; ++c) EXPECT_EQ(List()->sorting_type(c), 0) << c;
}

TEST_F(EditorTest, ExpandedElementsTakeTheirNamesFromTheSetupContext) {
    // A Marlo copy: its setup context names the PLC flag operands.
    ownBase_ = std::make_unique<ParaBase>(*main_->ActiveParaBase());
    // The asserts in these tests take a return value of 0 from SetValueU16 as success.
    ASSERT_EQ(ownBase_->SetValueU16(91, 3120), 0);
    OpenEditorOn(ownBase_, kEditorModeOffline);
    ASSERT_TRUE(gwtest::SelectTreeEntry("ParameterEditor/GroupTree", "Root"));
    ASSERT_TRUE(gwtest::Toggle("ParameterEditor/MN_ExpandFields"));
    ASSERT_GE(RowOf(460, 2), 0);
    // Element names come from the copy's setup context: element 0 gets the description plus " ->
    // H000", while element 2 gets only " -> H002".
    EXPECT_EQ(List()->row_text(RowOf(460, 0)), "460|PLCH |0|Flags -> H000|0||pt_epara");
    EXPECT_EQ(List()->row_text(RowOf(460, 2)), "460|PLCH |2| -> H002|0||pt_epara");
    // The plain number is no name.
    EXPECT_EQ(List()->row_text(RowOf(kArrayParameter, 1)), "103|ARRAY|1||11||pt_epara");
}

TEST_F(EditorTest, GroupsBeyondTheRecordTableAreLeftOut) {
    ownBase_ = std::make_unique<ParaBase>(*main_->ActiveParaBase());
    // Raising parameter 8's maximum to 200 makes GroupCount exceed kMaxKeypadGroupRecords, and
    // parameter 101 is moved into group 130.
    ownBase_->GetEntry(8)->maximum = 200;  // group names up to 200, then the extra groups
    ownBase_->GetEntry(kSignedParameter)->KPGroup = 130;
    OpenEditorOn(ownBase_, kEditorModeFile);
    ParameterEditorState* s = GetParameterEditor();
    ASSERT_NE(s, nullptr);
    EXPECT_GT(s->GroupCount, kMaxKeypadGroupRecords);
    // Groups up to the table's last record are numbered by their index.
    EXPECT_EQ(s->Groups[kMaxKeypadGroupRecords - 1].GroupNumber, kMaxKeypadGroupRecords - 1);
    const std::vector<std::string> rows = gwtest::TreeRows("ParameterEditor/GroupTree");
    // The root opens on its groups.
    EXPECT_GT(rows.size(), 1u);
    // No tree row may name group 130.
    for (const std::string& row : rows) {
        EXPECT_EQ(row.find("130"), std::string::npos) << row;
    }
}

// A default-constructed ParaBase has no data set: the list is empty and the tree holds only Root.
TEST_F(EditorTest, BaseWithoutDataSetGivesEmptyListAndBareTree) {
    ownBase_ = std::make_unique<ParaBase>();
    OpenEditorOn(ownBase_, kEditorModeFile);
    EXPECT_TRUE(Rows().empty());
    const std::vector<std::string> tree = gwtest::TreeRows("ParameterEditor/GroupTree");
    ASSERT_EQ(tree.size(), 1u);
    ASSERT_NE(gwtest::FindTreeEntry("ParameterEditor/GroupTree", "Root"), nullptr);
    // Return on the empty list opens nothing.
    gwtest::PressKey("ParameterEditor/ParaList", GwKEY_RETURN);
    // Return on the empty list must open neither the edit dialog nor the field dialog.
    EXPECT_EQ(gwtest::Find("ParaEdit"), nullptr);
    EXPECT_EQ(gwtest::Find("ParaField"), nullptr);
}

TEST_F(EditorTest, ModesSetButtonsCyclicUpdateAndModeText) {
    struct Case {
        int mode;
        uint16_t deviceCode;  // of the edited copy; 0 keeps the drive's
        bool cyclic;
        bool storeDevice;
        bool save;
        const char* modeText;
    };
    // Online uses the main setup context with cyclic update and shows no store or save buttons.
    // Offline with device code 3120 or 9120 shows StoreDevice, while offline with the drive's own
    // code does not. File mode with 3120 shows only the save buttons.
    const Case cases[] = {
        {kEditorModeOnline, 0, true, false, false, "Online: changes go to the device at once"},
        {kEditorModeOffline, 3120, false, true, true, "Offline copy of the device parameters"},
        {kEditorModeOffline, 9120, false, true, true, "Offline copy of the device parameters"},
        {kEditorModeOffline, 0, false, false, true, "Offline copy of the device parameters"},
        {kEditorModeFile, 3120, false, false, true, "Parameter file"},
    };
    for (const Case& c : cases) {
        // Keeps the cases apart as long as device codes stay below 10000.
        SCOPED_TRACE(c.mode * 10000 + c.deviceCode);
        if (c.mode == kEditorModeOnline) {
            OpenEditor(c.mode);
        } else {
            ownBase_ = std::make_unique<ParaBase>(*main_->ActiveParaBase());
            if (c.deviceCode != 0) {
                ASSERT_EQ(ownBase_->SetValueU16(91, c.deviceCode), 0);
            }
            // Outside online mode the editor builds a context of its own, which works on a copy of
            // ownBase_ (checked below).
            OpenEditorOn(ownBase_, c.mode);
        }
        EXPECT_EQ(gwtest::Text("ParameterEditor/State_Online"), c.modeText);
        EXPECT_EQ(dynamic_cast<GwToggle*>(gwtest::Get("ParameterEditor/ParaUpdate"))->value(), c.cyclic ? 1 : 0);
        EXPECT_EQ(gwtest::Get("ParameterEditor/StoreDevice")->is_shown(), c.storeDevice);
        EXPECT_EQ(gwtest::Get("ParameterEditor/Save")->is_shown(), c.save);
        EXPECT_EQ(gwtest::Get("ParameterEditor/SaveAsDevice")->is_shown(), c.save);
        EXPECT_EQ(List()->is_timer_running(), c.cyclic);
        ParameterEditorState* s = GetParameterEditor();
        ASSERT_NE(s, nullptr);
        if (c.mode == kEditorModeOnline) {
            EXPECT_EQ(s->Context.get(), main_->GetSetupContext());
            EXPECT_EQ(s->Base.get(), main_->GetSetupContext()->Base.get());
        } else {
            ASSERT_NE(s->Context, nullptr);
            EXPECT_EQ(s->Context, s->OwnContext);
            EXPECT_NE(s->Base, ownBase_);  // the context's own copy
        }
        // Closing asks a question; the default No answers it so Close completes, and afterwards no
        // editor state may remain.
        gwtest::SetDefaultBoxAnswer(GwRESULT_NO, "question");
        ASSERT_TRUE(gwtest::Close(editor_));
        EXPECT_EQ(GetParameterEditor(), nullptr);
    }
}

TEST_F(EditorTest, KindWithoutSetupContextEditsTheGivenBase) {
    // Device code 8120 gives the editor no setup context, so it edits ownBase_ itself rather than
    // a context's copy as in the offline cases above.
    ownBase_ = std::make_unique<ParaBase>(*main_->ActiveParaBase());
    ASSERT_EQ(ownBase_->SetValueU16(91, 8120), 0);
    OpenEditorOn(ownBase_, kEditorModeFile);
    ASSERT_NE(GetParameterEditor(), nullptr);
    EXPECT_EQ(GetParameterEditor()->Context, nullptr);
    EXPECT_EQ(GetParameterEditor()->Base, ownBase_);
}

// Acts in the search mask: opens it, sets the named criteria and confirms or
// cancels.
struct SearchInput {
    // 0 or 1 sets the check box to that value.
    int isName = -1;  // -1 leaves the check box as it is
    std::string name;
    int isNumber = -1;
    std::string number;
    bool ok = true;
};

void Search(const SearchInput& in) {
    ASSERT_TRUE(gwtest::ChooseMenuItem("ParameterEditor/Search"));
    auto set = [](const char* path, int value) {
        if (value < 0) return;
        auto* toggle = dynamic_cast<GwToggle*>(gwtest::Get(path));
        // Toggled only when it differs, so the box ends at the wanted value whatever it showed
        // before.
        if (toggle->value() != value) gwtest::Toggle(path);
    };
    set("ParaSearch/IsName", in.isName);
    // The text is replaced only when its check box is named, so a criterion left at -1 keeps its
    // last input.
    if (in.isName >= 0) gwtest::Replace("ParaSearch/Name", in.name);
    set("ParaSearch/IsNumber", in.isNumber);
    if (in.isNumber >= 0) gwtest::Replace("ParaSearch/Number", in.number);
    gwtest::Click(in.ok ? "ParaSearch/OK" : "ParaSearch/Cancel");
}

TEST_F(EditorTest, SelectionAndSearchStepsGiveTheirLists) {
    OpenEditor(kEditorModeOnline);
    ASSERT_TRUE(gwtest::SelectTreeEntry("ParameterEditor/GroupTree", "REG"));
    // Group REG lists 101 to 103; Root lists all 40 parameters of the drive.
    EXPECT_EQ(Numbers(), (Numbers_t{101, 102, 103}));
    ASSERT_TRUE(gwtest::SelectTreeEntry("ParameterEditor/GroupTree", "Root"));
    const Numbers_t all = Numbers();
    EXPECT_EQ(all.size(), 40u);  // every parameter of the drive
    ASSERT_TRUE(gwtest::SelectTreeEntry("ParameterEditor/GroupTree", "REG"));
    // A search after a keypad group lists only its own result.
    Search({.isName = 1, .name = "mod", .isNumber = -1, .number = ""});
    // The name search "mod" replaces the group's list with its own result and sets the group
    // label.
    EXPECT_EQ(Numbers(), (Numbers_t{100, 101, 151}));
    EXPECT_EQ(gwtest::Text("ParameterEditor/ParaGroup"), "Suchmaske");
    // A second search adds its result.
    Search({.isName = 0, .name = "", .isNumber = 1, .number = "104"});
    // A search by number 104 adds its hit to the previous result rather than replacing it.
    EXPECT_EQ(Numbers(), (Numbers_t{100, 101, 104, 151}));
    // Cancel keeps criteria and list.
    Search({.isName = 1, .name = "ARR", .isNumber = -1, .number = "", .ok = false});
    EXPECT_EQ(Numbers(), (Numbers_t{100, 101, 104, 151}));
    // Reopened, the mask shows the inputs and check boxes confirmed last.
    ASSERT_TRUE(gwtest::ChooseMenuItem("ParameterEditor/Search"));
    // The cancelled "ARR" is not kept; the number 104 confirmed last is.
    EXPECT_EQ(gwtest::Text("ParaSearch/Number"), "104");
    EXPECT_EQ(dynamic_cast<GwToggle*>(gwtest::Get("ParaSearch/IsNumber"))->value(), 1);
    gwtest::Click("ParaSearch/Cancel");
}

// Keyboard only: the highlight moved in the group tree shows its group as a
// click on it does; Return or Space on it shows it again after a search.
TEST_F(EditorTest, KeysInTheGroupTreeShowTheHighlightedGroup) {
    OpenEditor(kEditorModeOnline);
    const std::string treePath = "ParameterEditor/GroupTree";
    auto* tree = dynamic_cast<GwTree*>(gwtest::Get(treePath));
    ASSERT_NE(tree, nullptr);
    const std::vector<GwTreeRow> rows = tree->rows();
    ASSERT_GE(rows.size(), 3u);
    // What a click on each row lists.
    std::vector<Numbers_t> clicked;
    for (const GwTreeRow& row : rows) {
        ASSERT_TRUE(gwtest::SelectTreeEntry(treePath, row.entry->id()));
        clicked.push_back(Numbers());
    }
    // Rows 0 and 1 must list differently, or the key checks could pass without the list changing.
    ASSERT_NE(clicked[1], clicked[0]);

    ASSERT_TRUE(gwtest::SelectTreeEntry(treePath, rows.front().entry->id()));
    for (size_t i = 1; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].entry->id());
        // Down moves the highlight one row, and the list follows as it does on a click.
        ASSERT_TRUE(gwtest::PressKey(treePath, GwKEY_DOWN));
        EXPECT_EQ(tree->selected_entry(), rows[i].entry);
        EXPECT_EQ(Numbers(), clicked[i]);
    }
    // Down on the last row stays there.
    ASSERT_TRUE(gwtest::PressKey(treePath, GwKEY_DOWN));
    EXPECT_EQ(tree->selected_entry(), rows.back().entry);
    ASSERT_TRUE(gwtest::PressKey(treePath, GwKEY_UP));
    // Up from the last row gives the previous row's list.
    EXPECT_EQ(Numbers(), clicked[rows.size() - 2]);
    ASSERT_TRUE(gwtest::PressKey(treePath, GwKEY_HOME));
    EXPECT_EQ(Numbers(), clicked[0]);
    ASSERT_TRUE(gwtest::PressKey(treePath, GwKEY_END));
    EXPECT_EQ(Numbers(), clicked.back());

    // Left on a group goes to the root that holds it; Left again closes the
    // root, Right opens it and goes down to its first group.
    ASSERT_TRUE(gwtest::PressKey(treePath, GwKEY_LEFT));
    EXPECT_EQ(tree->selected_entry(), rows.front().entry);
    EXPECT_EQ(Numbers(), clicked[0]);
    ASSERT_TRUE(gwtest::PressKey(treePath, GwKEY_LEFT));
    // The collapsed root leaves only itself in the tree.
    EXPECT_EQ(tree->rows().size(), 1u);
    ASSERT_TRUE(gwtest::PressKey(treePath, GwKEY_RIGHT));
    EXPECT_EQ(tree->rows().size(), rows.size());
    ASSERT_TRUE(gwtest::PressKey(treePath, GwKEY_RIGHT));
    // Right on the open root moves to rows[1], its first group.
    EXPECT_EQ(Numbers(), clicked[1]);

    // A search lists its own result; the keys on the highlight list the
    // group again.
    for (int key : {GwKEY_RETURN, static_cast<int>(' ')}) {
        Search({.isName = 1, .name = "mod", .isNumber = -1, .number = ""});
        ASSERT_NE(Numbers(), clicked[1]);
        ASSERT_TRUE(gwtest::PressKey(treePath, key));
        EXPECT_EQ(Numbers(), clicked[1]) << key;
    }
}

TEST_F(EditorTest, EmptyNumberSetsNoCriterionAndInputIsLimited) {
    OpenEditor(kEditorModeOnline);
    // A checked but empty number criterion finds nothing, and the list stays empty.
    Search({.isName = -1, .name = "", .isNumber = 1, .number = ""});
    EXPECT_TRUE(Numbers().empty());
    ASSERT_TRUE(gwtest::ChooseMenuItem("ParameterEditor/Search"));
    gwtest::Replace("ParaSearch/Name", "ARRAYX");
    // The name input holds at most five characters, so "ARRAYX" keeps "ARRAY".
    EXPECT_EQ(gwtest::Text("ParaSearch/Name"), "ARRAY");
    gwtest::Replace("ParaSearch/Number", "1034");
    // The number input holds at most three digits, so "1034" keeps "103".
    EXPECT_EQ(gwtest::Text("ParaSearch/Number"), "103");
    gwtest::Click("ParaSearch/Cancel");
}

TEST_F(EditorTest, OnlyEditableListsWhatTheLevelMayWrite) {
    OpenEditor(kEditorModeOnline);
    ASSERT_TRUE(gwtest::SelectTreeEntry("ParameterEditor/GroupTree", "Root"));
    EXPECT_GE(RowOf(kLockedParameter), 0);
    // The toggle drops the locked parameter 104 at the current level, while the writable 100 stays
    // in the list.
    ASSERT_TRUE(gwtest::Toggle("ParameterEditor/OnlyEditablePara"));
    EXPECT_EQ(RowOf(kLockedParameter), -1);
    EXPECT_GE(RowOf(kByteParameter), 0);
    EXPECT_EQ(gwtest::Text("ParameterEditor/State_OnlyEditable"), "Only editable parameters");
}

}  // namespace
}  // namespace editortest
