/*
 * Tests what the editor keeps in the main profile: user groups in the Group sections, the list it
 * shows in PCHOOSE_LIST_4000 and column widths in PCHOOSE_ColumnSizes, along with the list popup
 * that fills the groups. ProfileSection saves the profile and returns one section as text with
 * CRLF line ends, so each expectation compares exact text. Restore tests write the profile before
 * OpenEditor, and write tests close the editor first.
 */
#include <gtest/gtest.h>

#include "app/main/editor_context.h"
#include "app/services/app_files.h"
#include "paratools/editor/parameter_editor_state.h"
#include "paratools/editor/tests/editor_fixture.h"
#include "toolkit/core/gw_multi_list.h"
#include "toolkit/profile/gw_profile.h"
#include "toolkit/testdriver/gw_test_driver.h"
#include "toolkit/testdriver/gw_test_driver_kinds.h"

namespace editortest {
namespace {

// Leaves exactly one row selected; the popup items act on the selection.
void SelectOnly(GwMultiList* list, int row) {
    list->deselect_all();
    list->select(row);
}

void ChoosePopupItem(const char* item) {
    // A mouse event on the list opens the popup before its item is chosen.
    gwtest::Fire("ParameterEditor/ParaList", "mouse");
    ASSERT_TRUE(gwtest::ChooseMenuItem(std::string("ParaPopup/") + item));
}

// The list's popup belongs to the second mouse button: the first button's
// double click opens the parameter's dialog and no popup over it, while a
// right click on a row selects it, opens the popup and its items act on it.
TEST_F(EditorTest, TheListsPopupOpensOnTheSecondButtonOnly) {
    OpenEditor(kEditorModeOnline);
    ASSERT_TRUE(gwtest::SelectTreeEntry("ParameterEditor/GroupTree", "Root"));
    const int row = RowOf(kGroupedParameter);
    GwEvent doubleClick;
    doubleClick.row = row;
    doubleClick.button = 1;
    doubleClick.click_count = 2;
    doubleClick.state = GwMOUSE_BUTTON1 | GwMOUSE_DOUBLE;
    // A double click with the first button must not open the popup.
    gwtest::Fire("ParameterEditor/ParaList", "mouse", doubleClick);
    EXPECT_EQ(gwtest::Find("ParaPopup"), nullptr);

    // Row 0 is selected first, so the check below shows that the right click itself selected the
    // grouped row.
    SelectOnly(List(), 0);
    ASSERT_TRUE(List()->user_context_click(row, 40, 60));
    EXPECT_EQ(List()->selected_rows(), std::vector<int>{row});
    EXPECT_TRUE(gwtest::IsVisible("ParaPopup"));
    ASSERT_TRUE(gwtest::ChooseMenuItem("ParaPopup/SetGroup1"));
    // The key and the value are both the parameter number.
    EXPECT_EQ(ProfileSection("Group1_4000"), "[Group1_4000]\r\n123=123\r\n");
    EXPECT_FALSE(gwtest::IsVisible("ParaPopup"));
}

TEST_F(EditorTest, UserGroupsLiveInTheMainProfile) {
    OpenEditor(kEditorModeOnline);
    ASSERT_TRUE(gwtest::SelectTreeEntry("ParameterEditor/GroupTree", "Root"));
    gwtest::Fire("ParameterEditor/ParaList", "mouse");
    // While the list shows no user group, the delete item is disabled.
    EXPECT_FALSE(gwtest::IsEnabled("ParaPopup/DeleteFromUserGroup"));
    SelectOnly(List(), RowOf(kGroupedParameter));
    ChoosePopupItem("SetGroup2");
    EXPECT_EQ(ProfileSection("Group2_4000"), "[Group2_4000]\r\n123=123\r\n");

    ChoosePopupItem("ShowGroup2");
    EXPECT_EQ(Numbers(), std::vector<int>{kGroupedParameter});
    // Showing a user group stores Type=User and its GroupID as the current list.
    EXPECT_EQ(ProfileSection("PCHOOSE_LIST_4000"), "[PCHOOSE_LIST_4000]\r\nType=User\r\nGroupID=2\r\n");
    gwtest::Fire("ParameterEditor/ParaList", "mouse");
    EXPECT_TRUE(gwtest::IsEnabled("ParaPopup/DeleteFromUserGroup"));

    SelectOnly(List(), 0);
    // Row 0 is the group's only row, 123.
    ChoosePopupItem("DeleteFromUserGroup");
    // Deleting writes 123=0 rather than removing the key, and the group's list empties.
    EXPECT_EQ(ProfileSection("Group2_4000"), "[Group2_4000]\r\n123=0\r\n");
    EXPECT_TRUE(Numbers().empty());
}

TEST_F(EditorTest, SearchListIsStoredAndNamed) {
    OpenEditor(kEditorModeOnline);
    ASSERT_TRUE(gwtest::ChooseMenuItem("ParameterEditor/Search"));
    gwtest::Toggle("ParaSearch/IsName");
    gwtest::Replace("ParaSearch/Name", "mod");
    gwtest::Click("ParaSearch/OK");
    // A search result is stored as Type=SearchMask with one key per found number.
    EXPECT_EQ(ProfileSection("PCHOOSE_LIST_4000"),
              "[PCHOOSE_LIST_4000]\r\nType=SearchMask\r\n100=100\r\n101=101\r\n151=151\r\n");
    EXPECT_EQ(gwtest::Text("ParameterEditor/ParaGroup"), "Suchmaske");
}

TEST_F(EditorTest, StoredListIsRestoredUnlessItsGroupIsGone) {
    GwProfile* profile = MainProfile();
    profile->select_section("PCHOOSE_LIST_4000", true);
    profile->clear_section();
    profile->write("Type", "Menu");
    profile->write("KeyPadGroup", "1");
    profile->write("ActID", "1");
    OpenEditor(kEditorModeOnline);
    // The stored menu list with keypad group 1 and ActID 1 is restored as the list 101 to 103.
    EXPECT_EQ(Numbers(), (std::vector<int>{101, 102, 103}));
    const int groupCount = GetParameterEditor()->GroupCount;
    gwtest::SetDefaultBoxAnswer(GwRESULT_NO, "question");
    gwtest::Close(editor_);

    profile->select_section("PCHOOSE_LIST_4000", true);
    profile->clear_section();
    profile->write("Type", "Menu");
    profile->write("KeyPadGroup", "1");
    // ActID equal to GroupCount points one past the last group, so the editor falls back to group
    // index 0 and keypad group 0, and 101 is not listed.
    profile->write_int("ActID", groupCount);
    OpenEditor(kEditorModeOnline);
    EXPECT_EQ(GetParameterEditor()->GroupIndex, 0);
    EXPECT_EQ(GetParameterEditor()->KeypadGroup, 0);
    EXPECT_EQ(RowOf(kSignedParameter), -1);
}

TEST_F(EditorTest, ColumnWidthsAreWrittenOnCloseAndOnlyPositiveOnesApplied) {
    GwProfile* profile = MainProfile();
    profile->select_section("PCHOOSE_ColumnSizes", true);
    profile->write("0", "-5");
    profile->write("1", "0");
    profile->write("3", "177");
    OpenEditor(kEditorModeOnline);
    // Width -5 for column 0 and width 0 for column 1 are ignored, so their defaults 40 and 60
    // stay.
    EXPECT_EQ(List()->column_width(0), 40);
    EXPECT_EQ(List()->column_width(1), 60);
    EXPECT_EQ(List()->column_width(3), 177);
    List()->set_column_width(4, 111);
    ASSERT_TRUE(gwtest::Close(editor_));
    // On close, all seven widths are written: the keys already in the section keep their order (0,
    // 1, 3), and the others follow (2, 4, 5, 6).
    EXPECT_EQ(ProfileSection("PCHOOSE_ColumnSizes"),
              "[PCHOOSE_ColumnSizes]\r\n0=40\r\n1=60\r\n3=177\r\n2=30\r\n4=111\r\n5=50\r\n6=20\r\n");
}

}  // namespace
}  // namespace editortest
