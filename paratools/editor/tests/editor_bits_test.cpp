// The single dialog's bit buttons: the selected parameter's bit windows.
#include <gtest/gtest.h>

#include "app/main/editor_context.h"
#include "app/services/window_handler.h"
#include "families/setup_contexts/setup_context.h"
#include "families/setup_contexts/setup_context_slot.h"
#include "paratools/editor/para_dialogs.h"
#include "paratools/editor/parameter_editor_state.h"
#include "paratools/editor/tests/editor_fixture.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_multi_list.h"
#include "toolkit/testdriver/gw_test_driver.h"
#include "toolkit/testdriver/gw_test_driver_kinds.h"

namespace editortest {
namespace {

// Fixture of the bit-window tests: each test starts from the offline editor, and the hexadecimal
// word's single dialog is opened by Return on its row.
class EditorBitsTest : public EditorTest {
protected:
    // The editor on a copy of the device's base, whose family context the
    // editor makes, with the dialog of the hexadecimal word open.
    void OpenHexWord() {
        OpenEditor(kEditorModeOffline);
        ASSERT_TRUE(gwtest::SelectTreeEntry("ParameterEditor/GroupTree", "Root"));
        // RowOf gives -1 when no row holds the parameter, so the assertion stops before a negative
        // row is selected.
        const int row = RowOf(kHexParameter);
        ASSERT_GE(row, 0);
        List()->deselect_all();
        List()->select(row);
        // Return acts on the one selected row; both bit buttons must then be visible on the dialog
        // of a hexadecimal word.
        ASSERT_TRUE(gwtest::PressKey("ParameterEditor/ParaList", GwKEY_RETURN));
        ASSERT_TRUE(gwtest::IsVisible("ParaEdit/BitView"));
        ASSERT_TRUE(gwtest::IsVisible("ParaEdit/BitEdit"));
        // The tests compare every bit window's context against this one, so it must exist before
        // any button is clicked.
        ASSERT_NE(GetParameterEditor()->Context, nullptr);
    }
};

TEST_F(EditorBitsTest, BitViewOpensTheStateWindowWithTheEditorsContext) {
    OpenHexWord();
    GwCore* dialog = gwtest::Get("ParaEdit");
    // Bit View is expected to open a window owned by the dialog, sharing the editor's context,
    // while the dialog stays open.
    ASSERT_TRUE(gwtest::Click("ParaEdit/BitView"));
    GwCore* window = TheWindowHandler().FindByName("5_BitState_Word");
    ASSERT_NE(window, nullptr);
    void* context = GetParameterEditor()->Context.get();
    EXPECT_EQ(SetupContextOf(window).get(), context);
    EXPECT_EQ(SetupContextOf(dialog).get(), context);
    EXPECT_EQ(window->owner(), dialog);
    // The second child of the window's first control carries the name of the parameter shown, here
    // the hexadecimal word's "_PN_105".
    EXPECT_EQ(window->first_control()->child(1)->name(), "_PN_105");
    EXPECT_TRUE(gwtest::IsVisible("ParaEdit")) << "the dialog stays";
}

TEST_F(EditorBitsTest, BitEditOpensOnTheListedEditorAndHidesTheDialog) {
    OpenHexWord();
    // While the editor is not in the window handler's list, Bit Edit opens no window at all.
    ASSERT_TRUE(gwtest::Click("ParaEdit/BitEdit"));
    EXPECT_EQ(TheWindowHandler().FindByName("5_BitEdit_Word"), nullptr) << "neither window listed";

    // Add is expected to return 1 for the editor added with 0, after which Bit Edit opens on the
    // editor.
    ASSERT_EQ(TheWindowHandler().Add(editor_, 0), 1);
    ASSERT_TRUE(gwtest::Click("ParaEdit/BitEdit"));
    GwCore* window = TheWindowHandler().FindByName("5_BitEdit_Word");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->owner(), editor_);
    EXPECT_EQ(SetupContextOf(window).get(), GetParameterEditor()->Context.get());
    // Find returning null shows the dialog no longer exists.
    EXPECT_EQ(gwtest::Find("ParaEdit"), nullptr) << "hidden, and so closed";
}

TEST_F(EditorBitsTest, BitEditPrefersTheListedFieldWindow) {
    OpenEditor(kEditorModeOffline);
    ASSERT_TRUE(gwtest::SelectTreeEntry("ParameterEditor/GroupTree", "Root"));
    ASSERT_EQ(TheWindowHandler().Add(editor_, 0), 1);
    List()->deselect_all();
    // A double click on the array's row opens the field dialog, whose element 3 is then edited in
    // the single dialog.
    ASSERT_TRUE(gwtest::DoubleClick("ParameterEditor/ParaList", RowOf(kArrayParameter)));
    auto* data = dynamic_cast<GwMultiList*>(gwtest::Get("ParaField/FieldData"));
    data->deselect_all();
    data->select(3);
    ASSERT_TRUE(gwtest::Click("ParaField/Edit"));
    ASSERT_NE(gwtest::Find("ParaEdit"), nullptr);
    // The callback is called directly, with a null event and an empty user datum, and returns 1.
    EXPECT_EQ(CB_CallBitEdit(gwtest::Get("ParaEdit/BitEdit"), nullptr, GwUD()), 1);
    GwCore* window = TheWindowHandler().FindByName("5_BitEdit_Word");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->owner(), gwtest::Get("ParaField"));
    // The element index in brackets shows the window edits element 3 of the array, and its owner
    // is the field dialog rather than the editor.
    EXPECT_EQ(window->first_control()->child(1)->name(), "_PN_103[3]");
}

}  // namespace
}  // namespace editortest
