// Each dialog of the editor acts on the parameter it shows and the device it
// was opened on: a second dialog, or the same device made active again while
// one is open, never sends a value to a parameter nobody chose.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/main/editor_context.h"
#include "paratools/editor/tests/editor_fixture.h"
#include "toolkit/core/gw_multi_list.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_widget_store.h"
#include "toolkit/testdriver/gw_test_driver.h"
#include "toolkit/testdriver/gw_test_driver_kinds.h"

namespace editortest {
namespace {

void CollectFrames(GwCore* widget, const std::string& name, std::vector<GwRef<>>& found) {
    if (widget->is_alive() && widget->name() == name) found.emplace_back(widget);
    for (GwCore* child : widget->children()) CollectFrames(child, name, found);
}

// Every live frame of that name, in the order the toolkit holds them.
std::vector<GwRef<>> FramesNamed(const std::string& name) {
    std::vector<GwRef<>> found;
    for (GwCore* top : GwWidgetStore::Get().toplevel) CollectFrames(top, name, found);
    return found;
}

class DialogOwnerTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        OpenEditor(kEditorModeOnline);
        ASSERT_TRUE(gwtest::SelectTreeEntry("ParameterEditor/GroupTree", "Root"));
    }
    // The row's dialog, opened by a double click on the row.
    void OpenRow(int number, int element = 0) {
        List()->deselect_all();
        ASSERT_TRUE(gwtest::DoubleClick("ParameterEditor/ParaList", RowOf(number, element)));
    }
    // The open value dialog whose number reads `shown` ("100", "103 [3]").
    static GwRef<> ValueDialog(const std::string& shown) {
        for (const GwRef<>& dialog : FramesNamed("ParaEdit")) {
            if (dialog->child("Number")->text() == shown) return dialog;
        }
        return nullptr;
    }
    // Types `text` into the dialog's value field and presses its OK.
    static void TypeAndOk(const GwRef<>& dialog, const std::string& text) {
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(gwtest::Replace(dialog->child("Val"), text));
        ASSERT_TRUE(gwtest::Click(dialog->child("OK")));
    }
    // The writes the drive heard since its capture was cleared.
    std::vector<std::string> Writes(int address = maintest::kAddress) {
        std::vector<std::string> writes;
        for (const std::string& t : drives_.at(address)->Capture().TelegramTexts())
            if (t.rfind("W", 0) == 0) writes.push_back(t);
        return writes;
    }
    uint32_t DriveValue(int number, int address = maintest::kAddress) {
        return drives_.at(address)->Table().Find(number)->value;
    }
    // What the user does that makes the same device active again (the
    // toolbar's device box, a double click in the device list), then a
    // click in the editor's group tree.
    void ChooseTheSameDeviceAgain() {
        ASSERT_TRUE(main_->SetActiveDevice(maintest::kAddress));
        FreeDestroyedFrames();
        ASSERT_TRUE(gwtest::SelectTreeEntry("ParameterEditor/GroupTree", "Root"));
    }
};

TEST_F(DialogOwnerTest, TheSameDeviceMadeActiveAgainLeavesAnOpenDialogWritingItsParameter) {
    OpenRow(kByteParameter);
    const GwRef<> dialog = ValueDialog("100");
    ASSERT_NE(dialog, nullptr);
    ChooseTheSameDeviceAgain();
    ClearCaptures();
    TypeAndOk(dialog, "42");
    EXPECT_EQ(dialog, nullptr) << "the dialog closes after its write";
    EXPECT_EQ(DriveValue(kByteParameter), 42u);
    EXPECT_EQ(Writes(), std::vector<std::string>{"W 20100=2A"});
    EXPECT_EQ(List()->cell(RowOf(kByteParameter), 4), "42");
    EXPECT_TRUE(gwtest::Boxes().empty()) << BoxTexts()[0];
}

TEST_F(DialogOwnerTest, TwoDialogsEachWriteTheirOwnParameterWithTheirOwnText) {
    OpenRow(kByteParameter);
    OpenRow(kSignedParameter);
    const GwRef<> beneath = ValueDialog("100");
    const GwRef<> above = ValueDialog("101");
    ASSERT_NE(beneath, nullptr);
    ASSERT_NE(above, nullptr);
    ClearCaptures();

    beneath->raise();
    TypeAndOk(beneath, "2");
    EXPECT_EQ(Writes(), std::vector<std::string>{"W 20100=2"});
    EXPECT_EQ(beneath, nullptr);
    ASSERT_NE(above, nullptr) << "the other dialog stays";
    EXPECT_EQ(above->child("Val")->text(), "5");

    TypeAndOk(above, "-7");
    EXPECT_EQ(Writes(), (std::vector<std::string>{"W 20100=2", "W 20101=FFFFFFF9"}));
    EXPECT_EQ(above, nullptr);
    EXPECT_EQ(DriveValue(kByteParameter), 2u);
    EXPECT_EQ(static_cast<int32_t>(DriveValue(kSignedParameter)), -7);
    EXPECT_TRUE(gwtest::Boxes().empty()) << BoxTexts()[0];
}

TEST_F(DialogOwnerTest, OpeningAParameterAgainRaisesItsDialog) {
    OpenRow(kByteParameter);
    const GwRef<> first = ValueDialog("100");
    ASSERT_NE(first, nullptr);
    OpenRow(kSignedParameter);
    OpenRow(kByteParameter);
    OpenRow(kByteParameter);
    EXPECT_EQ(FramesNamed("ParaEdit").size(), 2u);
    EXPECT_EQ(ValueDialog("100"), first.get());
    // An element of an array shown by element has its own dialog.
    ASSERT_TRUE(gwtest::Toggle("ParameterEditor/MN_ExpandFields"));
    OpenRow(kArrayParameter, 3);
    OpenRow(kArrayParameter, 4);
    OpenRow(kArrayParameter, 3);
    EXPECT_EQ(FramesNamed("ParaEdit").size(), 4u);
}

TEST_F(DialogOwnerTest, TheFieldDialogsElementIsWrittenAfterTheSameDeviceIsMadeActiveAgain) {
    OpenRow(kArrayParameter);
    auto* data = dynamic_cast<GwMultiList*>(gwtest::Get("ParaField/FieldData"));
    ASSERT_NE(data, nullptr);
    data->deselect_all();
    data->select(3);
    ASSERT_TRUE(gwtest::Click("ParaField/Edit"));
    ASSERT_TRUE(gwtest::Click("ParaField/Edit"));
    ASSERT_EQ(FramesNamed("ParaEdit").size(), 1u) << "one dialog per element";
    const GwRef<> dialog = ValueDialog("103 [3]");
    ChooseTheSameDeviceAgain();
    ClearCaptures();
    TypeAndOk(dialog, "99");
    EXPECT_EQ(drives_.at(maintest::kAddress)->Table().Find(kArrayParameter)->elements[3], 99u);
    // Element 3 of parameter 103 alone, as a field's element is written.
    EXPECT_EQ(Writes(), std::vector<std::string>{"W 701030000301=0063"});
    auto* shown = dynamic_cast<GwMultiList*>(gwtest::Get("ParaField/FieldData"));
    EXPECT_EQ(shown->row_text(3), "3| |99");
    EXPECT_TRUE(gwtest::Boxes().empty()) << BoxTexts()[0];
}

// The editor follows the device the user made active; a dialog opened on the
// device before writes to neither and says so.
TEST_F(DialogOwnerTest, ADialogOfADeviceNoLongerActiveWritesNothingAndSaysSo) {
    constexpr int kOther = 5;
    CoupleDrive(kOther, EditorTable());
    OpenRow(kByteParameter);
    const GwRef<> dialog = ValueDialog("100");
    ASSERT_TRUE(main_->SetActiveDevice(kOther));
    ASSERT_NE(dialog, nullptr);
    ClearCaptures();
    gwtest::AnswerBox(GwRESULT_OK);
    TypeAndOk(dialog, "42");
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_EQ(gwtest::Boxes()[0].kind, "error");
    EXPECT_EQ(gwtest::Boxes()[0].text,
              "The value was not written: the device this dialog was opened on is no longer the active device!");
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(Writes(kOther).empty());
    EXPECT_EQ(DriveValue(kByteParameter), 3u);
    EXPECT_EQ(DriveValue(kByteParameter, kOther), 3u);
    EXPECT_EQ(dialog, nullptr);
}

}  // namespace
}  // namespace editortest
