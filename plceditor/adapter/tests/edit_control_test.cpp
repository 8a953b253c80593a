/*
 * Runs Google Test checks on the editor's adapters. An `EditControl` in a shown dialog frame is
 * driven by the test driver's typing and key presses, and its change notifications and forwarded
 * keys are collected. Other tests answer message boxes with queued results and check the recorded
 * kind, window and text, and they check the layout of a loaded box. A last test checks that the
 * private profile's reads and writes match the file on disk.
 */
#include "plceditor/adapter/edit_control.h"

#include <gtest/gtest.h>

#include <vector>

#include "plceditor/adapter/list_box.h"
#include "plceditor/adapter/message_box.h"
#include "plceditor/adapter/private_profile.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_frame.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace sindel {
namespace {

// Each test gets a fresh frame and control; notifications and forwarded keys are collected in
// order.
class EditControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame_ = new GwDialogFrame("Window", nullptr);
        edit_ = new EditControl("Edit", frame_);
        edit_->SetNotify([this](EditNotification n) { notes_.push_back(n); });
        edit_->SetKeyHandler([this](int key) { keys_.push_back(key); });
        frame_->show();
    }
    void TearDown() override { frame_->destroy(); }

    GwCore* frame_ = nullptr;
    EditControl* edit_ = nullptr;
    std::vector<EditNotification> notes_;
    std::vector<int> keys_;
};

// Four changes in all: 'c', Return, Backspace and 'd' each send one `kChange`.
TEST_F(EditControlTest, TypedKeysEditTheTextAndNotifyEachChange) {
    edit_->set_text("ab");
    EXPECT_TRUE(notes_.empty());  // the program's text is no change notification
    edit_->SetSel(2, 2);
    EXPECT_TRUE(gwtest::Type(edit_, "c\n"));
    // The typed "\n" goes in as "\r\n".
    EXPECT_EQ(edit_->text(), "abc\r\n");
    gwtest::PressKey(edit_, GwKEY_BACKSPACE);  // the line end goes as one
    EXPECT_TRUE(gwtest::Type(edit_, "d"));
    // The field reached by its path shows the same text as the buffer.
    EXPECT_EQ(gwtest::Text("Window/Edit"), "abcd");
    EXPECT_EQ(notes_.size(), 4u);
    edit_->SetSel(1, 1);
    EXPECT_TRUE(gwtest::PressKey(edit_, GwKEY_DELETE));
    EXPECT_EQ(edit_->text(), "acd");
    edit_->SetSel(1, 2);  // typing replaces a selection
    gwtest::Type(edit_, "XY");
    EXPECT_EQ(edit_->text(), "aXYd");
    // After "XY" replaces "c", the caret sits after 'Y', at 3.
    EXPECT_EQ(edit_->Buffer().SelStart(), 3);

    // The first Ctrl+Z restores "acd"; the second undoes that undo.
    gwtest::PressKey(edit_, CtrlKey('Z'));
    EXPECT_EQ(edit_->text(), "acd");
    gwtest::PressKey(edit_, CtrlKey('Z'));
    EXPECT_EQ(edit_->text(), "aXYd");

    // Cutting "aX" leaves "Yd", and pasting twice at the caret inserts "aX" twice.
    edit_->SetSel(0, 2);
    gwtest::PressKey(edit_, CtrlKey('X'));
    EXPECT_EQ(edit_->text(), "Yd");
    EXPECT_EQ(EditControl::Clipboard(), "aX");
    gwtest::PressKey(edit_, CtrlKey('V'));
    gwtest::PressKey(edit_, CtrlKey('V'));
    EXPECT_EQ(edit_->text(), "aXaXYd");

    // Replacing the whole field as a user does.
    gwtest::Replace(edit_, "Z");
    // Replacing the whole field takes the all-selected path.
    EXPECT_EQ(edit_->text(), "Z");

    EXPECT_TRUE(keys_.empty());
    // Escape and Ctrl+S are not handled by the control, so both reach the key handler, in order.
    gwtest::PressKey(edit_, GwKEY_ESCAPE);
    gwtest::PressKey(edit_, CtrlKey('S'));
    EXPECT_EQ(keys_, (std::vector<int>{GwKEY_ESCAPE, CtrlKey('S')}));
}

// A screen moves the caret on its own (a click on another line, Ctrl+Home,
// Up): the next keys edit there, never at the end of the text.
TEST_F(EditControlTest, KeysGoWhereTheUserPutTheCaret) {
    struct Case {
        int caret;
        const char* typed;
        const char* text;
    };
    // Caret 7 is just past "VAR A\r\n", and caret 12 is before the second "A", so the Return
    // splits "LOAD A".
    const Case cases[] = {
        {7, "X", "VAR A\r\nXLOAD A\r\nEND"},  // the start of the second line
        {0, "Y", "YVAR A\r\nLOAD A\r\nEND"},  // Ctrl+Home
        {12, "\n", "VAR A\r\nLOAD \r\nA\r\nEND"},
    };
    for (const Case& c : cases) {
        edit_->set_text("VAR A\r\nLOAD A\r\nEND");
        edit_->set_cursor_position(c.caret);
        EXPECT_TRUE(gwtest::Type(edit_, c.typed)) << c.caret;
        EXPECT_EQ(edit_->text(), c.text) << c.caret;
    }
    edit_->set_text("ab\r\ncd");
    // Caret 4 is just past "\r\n", so the buffer removes the pair as one.
    edit_->set_cursor_position(4);
    gwtest::PressKey(edit_, GwKEY_BACKSPACE);
    EXPECT_EQ(edit_->text(), "abcd") << "Backspace at a line start joins the lines";
}

// With a limit of 3, inserting "cd" after "ab" keeps only "c". A key typed at the limit changes
// nothing and reports only `kMaxText`.
TEST_F(EditControlTest, LimitReachedIsNotifiedBeforeTheChange) {
    edit_->LimitText(3);
    edit_->set_text("ab");
    edit_->SetSel(2, 2);
    edit_->ReplaceSel("cd", true);
    EXPECT_EQ(edit_->text(), "abc");
    EXPECT_EQ(notes_, (std::vector<EditNotification>{EditNotification::kMaxText, EditNotification::kChange}));
    notes_.clear();
    EXPECT_FALSE(gwtest::Type(edit_, "x"));
    EXPECT_EQ(notes_, (std::vector<EditNotification>{EditNotification::kMaxText}));
    EXPECT_EQ(edit_->text(), "abc");
}

// Queued answers are used in order: the first box gets No, the second OK.
TEST(MessageBoxes, KindIsTheIconAndWindowTheButtonSet) {
    gwtest::AnswerBox(GwRESULT_NO);
    gwtest::AnswerBox(GwRESULT_OK);
    EXPECT_EQ(ShowMessageBox(nullptr, "Save?", "Sindel", BoxButtons::kYesNoCancel, BoxIcon::kQuestion), GwRESULT_NO);
    EXPECT_EQ(ShowMessageBox(nullptr, "Error at opening of\nx", "Sindel", BoxButtons::kOk, BoxIcon::kError),
              GwRESULT_OK);
    ASSERT_EQ(gwtest::Boxes().size(), 2u);
    EXPECT_EQ(gwtest::Boxes()[0].kind, "question");
    EXPECT_EQ(gwtest::Boxes()[0].window, "SindelBoxQuestionYesNoCancel");
    EXPECT_EQ(gwtest::Boxes()[0].text, "Save?");
    EXPECT_EQ(gwtest::Boxes()[1].kind, "error");
    EXPECT_EQ(gwtest::Boxes()[1].caption, "Sindel");
    EXPECT_EQ(gwtest::Boxes()[1].text, "Error at opening of\nx");
}

// A box is as large as its text, with its buttons side by side below it:
// none lies on another or on the text.
TEST(MessageBoxes, TextAboveButtonsInARow) {
    const std::string text = "The program has errors. Save it anyway?\r\nLine 12: unknown operand";
    gwtest::AnswerBox(GwRESULT_CANCEL);
    // The first box only creates the window definition; the box is then loaded again to be
    // measured directly.
    ShowMessageBox(nullptr, "x", "Sindel", BoxButtons::kYesNoCancel, BoxIcon::kQuestion);  // defines the window
    GwCore* box = GwRcMgr::load(nullptr, BoxWindowName(BoxButtons::kYesNoCancel, BoxIcon::kQuestion).c_str(), 1);
    ASSERT_NE(box, nullptr);
    LayOutMessageBox(box, text);
    const GwRect message = box->child("Message")->rect();
    // The lower bounds allow 6 pixels per character and 14 per line, below the layout's own sizes.
    EXPECT_GE(message.width, 40 * 6) << "the longer line fits";
    EXPECT_GE(message.height, 2 * 14);
    GwRect before{0, 0, 0, 0};
    for (const char* name : {"Yes", "No", "Cancel"}) {
        const GwRect b = box->child(name)->rect();
        EXPECT_GE(b.y, message.y + message.height) << name;
        EXPECT_GE(b.x, before.x + before.width) << name;
        EXPECT_EQ(b.y, box->child("Yes")->rect().y) << name;
        EXPECT_LE(b.x + b.width, box->rect().width) << name;
        EXPECT_LE(b.y + b.height, box->rect().height) << name;
        before = b;
    }
    box->destroy();
}

// The path ".\PlcEdit.ini" resolves to bin/PlcEdit.ini. Each write shows up in the file at once,
// in CRLF sections.
TEST(PrivateProfileCalls, EachWriteReachesTheFileAtOnce) {
    PrivateProfile profile(".\\PlcEdit.ini");
    EXPECT_EQ(profile.GetInt("Page", "Top", 10), 10);
    EXPECT_EQ(profile.GetString("Menu", "LastPath", "?"), "?");
    ASSERT_TRUE(profile.WriteInt("Page", "Top", 25));
    ASSERT_TRUE(profile.WriteString("Menu", "LastPath", "..\\userdata\\a.plc"));
    EXPECT_EQ(testsupport::ReadFile(testsupport::RuntimePath("bin/PlcEdit.ini")),
              "[Page]\r\nTop=25\r\n\r\n[Menu]\r\nLastPath=..\\userdata\\a.plc\r\n");
    EXPECT_EQ(PrivateProfile(".\\PlcEdit.ini").GetInt("Page", "Top", 10), 25);
    testsupport::WriteFile(testsupport::RuntimePath("bin/PlcEdit.ini"), "[CodeGenerator]\r\nVersion=abc\r\n");
    // A value that is not a number reads as 0, not as the default.
    EXPECT_EQ(profile.GetInt("CodeGenerator", "Version", 5), 0);
}

}  // namespace
}  // namespace sindel
