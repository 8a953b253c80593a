#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main/editor_context.h"
#include "bus/serial/striowin.h"
#include "bus/serial/tarn_bus.h"
#include "paratools/editor/parameter_editor_state.h"
#include "paratools/editor/tests/editor_fixture.h"
#include "testsupport/world_change_cases.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_multi_list.h"
#include "toolkit/core/gw_widget_store.h"
#include "toolkit/testdriver/gw_test_driver.h"
#include "toolkit/testdriver/gw_test_driver_kinds.h"

namespace editortest {
namespace {

class ListTimerTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        OpenEditor(kEditorModeOnline);
        ASSERT_TRUE(gwtest::SelectTreeEntry("ParameterEditor/GroupTree", "Root"));
        ClearCaptures();
    }
};

TEST_F(ListTimerTest, ReadsOneVisibleRowPerTickAtTheBusRate) {
    EXPECT_EQ(List()->timer_interval(), 500u);
    List()->set_first_visible(RowOf(kByteParameter));
    List()->set_visible_count(2);
    NextListRow = static_cast<uint16_t>(RowOf(kByteParameter));
    drives_.at(maintest::kAddress)->Table().Find(kByteParameter)->value = 77;
    gwtest::Advance(499);
    EXPECT_TRUE(Requests().empty());
    gwtest::Advance(1);
    EXPECT_EQ(Requests().size(), 1u);
    EXPECT_EQ(List()->timer_interval(), 400u);
    EXPECT_EQ(List()->cell(RowOf(kByteParameter), 4), "77");
    gwtest::Advance(400);
    EXPECT_EQ(Requests().size(), 2u);
    // Past the visible rows the index starts over and the tick reads nothing.
    gwtest::Advance(400);
    EXPECT_EQ(Requests().size(), 2u);
    EXPECT_EQ(NextListRow, RowOf(kByteParameter));
    EXPECT_EQ(Requests(), (std::vector<std::string>{"R20100", "R20101"}));
}

TEST_F(ListTimerTest, ExpandedArrayIsReadAsOneRunOfVisibleElements) {
    ASSERT_TRUE(gwtest::Toggle("ParameterEditor/MN_ExpandFields"));
    const int first = RowOf(kArrayParameter, 2);
    List()->set_first_visible(first);
    List()->set_visible_count(4);
    NextListRow = static_cast<uint16_t>(first);
    drives_.at(maintest::kAddress)->Table().Find(kArrayParameter)->elements[4] = 444;
    ClearCaptures();
    gwtest::Advance(500);
    EXPECT_EQ(Requests().size(), 1u);
    EXPECT_EQ(NextListRow, first + 4);
    EXPECT_EQ(List()->cell(RowOf(kArrayParameter, 4), 4), "444");
    // Parameter 103 from element 2, four elements.
    EXPECT_EQ(Requests(), std::vector<std::string>{"R701030000204"});
}

// The line goes silent while the editor polls its rows: one box in a
// minute, none after OK until the drive answered, and the rows show values
// again once it answers, without opening the editor again.
TEST_F(ListTimerTest, ASilentDriveGivesOneBoxAndTheRowsComeBackWhenItAnswers) {
    List()->set_first_visible(RowOf(kByteParameter));
    List()->set_visible_count(2);
    NextListRow = static_cast<uint16_t>(RowOf(kByteParameter));
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK, "error");
    const size_t boxesBefore = gwtest::Boxes().size();
    sim::VirtualDrive& drive = *drives_.at(maintest::kAddress);
    drive.Detach();
    gwtest::Advance(60000);
    ASSERT_EQ(gwtest::Boxes().size(), boxesBefore + 1);
    EXPECT_EQ(gwtest::Boxes().back().kind, "error");
    EXPECT_NE(gwtest::Boxes().back().text.find("No acknowlege of device"), std::string::npos)
        << gwtest::Boxes().back().text;
    gwtest::Advance(60000);
    EXPECT_EQ(gwtest::Boxes().size(), boxesBefore + 1);

    drive.Table().Find(kByteParameter)->value = 55;
    drive.AttachTo(line_);
    gwtest::Advance(5000);
    EXPECT_EQ(List()->cell(RowOf(kByteParameter), 4), "55");
    EXPECT_EQ(gwtest::Boxes().size(), boxesBefore + 1);
}

// The list's tick reads a row on a line slow enough to let events run while
// the user changes the editor's world: the editor closed, the devices
// uncoupled, another device made active. The tick ends with its read: no
// box, nothing of the closed editor touched, no further read or write.
class ListTimerWaitTest : public ListTimerTest, public ::testing::WithParamInterface<worldchange::Change> {
protected:
    static constexpr int kOtherAddress = 5;
    void SetUp() override {
        EditorTest::SetUp();
        if (HasFatalFailure()) return;
        CoupleDrive(kOtherAddress, Table());
        ASSERT_TRUE(main_->SetActiveDevice(maintest::kAddress));
        OpenEditor(kEditorModeOnline);
        ASSERT_TRUE(gwtest::SelectTreeEntry("ParameterEditor/GroupTree", "Root"));
        List()->stop_timer();
        ClearCaptures();
    }
};

TEST_P(ListTimerWaitTest, AChangeDuringTheRowsReadEndsTheTickWithoutABox) {
    List()->set_first_visible(RowOf(kByteParameter));
    List()->set_visible_count(2);
    NextListRow = static_cast<uint16_t>(RowOf(kByteParameter));
    // At 1200 baud the line waits 2.6 s for a reply's first byte and lets
    // events run after each second.
    ASSERT_EQ(iInitSerio(1, 1200, 7, 1, 'e'), kSerioOk);
    drives_.at(maintest::kAddress)->SetReplyDelayUs(1'500'000);
    size_t boxesAtChange = 0;
    size_t requestsAtChange = 0;
    bool changed = false;
    gwtest::At(1200, [&] {
        ChangeWorld(GetParam(), kOtherAddress, [this] { gwtest::Close(editor_); });
        boxesAtChange = gwtest::Boxes().size();
        requestsAtChange = Requests().size();
        changed = true;
    });
    gwtest::Fire("ParameterEditor/ParaList", "timer");
    drives_.at(maintest::kAddress)->SetReplyDelayUs(sim::kDefaultReplyDelayUs);
    ASSERT_TRUE(changed) << "the change came during the read";
    EXPECT_EQ(gwtest::Boxes().size(), boxesAtChange) << BoxTexts().back();
    EXPECT_EQ(Requests().size(), requestsAtChange) << ::testing::PrintToString(Requests());
    if (GetParam() == worldchange::Change::kCloseWindow) {
        EXPECT_EQ(GetParameterEditor(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryChange, ListTimerWaitTest, ::testing::ValuesIn(worldchange::kChangesWithoutSetup),
                         worldchange::ChangeCaseName);

}  // namespace
}  // namespace editortest
