// The Marlo control windows chosen by the control type (parameter 300) and
// the leveling page of the firmware-200 tab book, on a virtual drive.
#include "families/motor_setup/marlo_control_windows.h"
#include "families/setup_contexts/setup_context_slot.h"

#include <gtest/gtest.h>

#include <string>

#include "app/main/window_call_dispatch.h"
#include "app/services/window_handler.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "devicewin/window_frame/change_callbacks.h"
#include "sim/drive_faults.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/docking/gw_tab_book.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {
namespace marlo_control_windows_test {

// There is one window per value text of the control type. Each window's name is the button's
// prefix followed by that text.
constexpr char kControlWindows[] =
    "dialogframe 3_Ctrl_VFC { label Info { } }\n"
    "dialogframe 3_Ctrl_FOR { label Info { } }\n"
    "dialogframe 3_Ctrl_SFC { label Info { } }\n";

// Only the Ctrl button carries the "3_Ctrl_" prefix in its user data; Bare has none.
constexpr char kPage[] =
    "button Ctrl { user_data = \"3_Ctrl_\" }\n button Bare { }\n combo _PN_300 { }\n"
    " tabbook Book {\n tabpage TAB_General { }\n tabpage TAB_Leveling { }\n tabpage TAB_Other { }\n }";

class MarloControlTest : public DeviceWindowTest {
public:
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = DeviceWindowTable();
        // A firmware of its own, so that no other test's cached descriptions
        // of the type stand in for this drive's.
        table.version = 2223;
        table.type_number = 3012;
        table.Find(91)->value = 3012;
        // The values 0, 1 and 2 carry the texts VFC, FOR and SFC, which name the window to open.
        sim::DriveParameter* control = table.PutFullRange(kControlTypeParameter, "CTRL", "USIGN8", 0);
        control->maximum = 2;
        control->flags |= sim::kFlagValueTexts;
        control->value_texts = {{0, "VFC"}, {1, "FOR"}, {2, "SFC"}};
        return table;
    }
    void SetUp() override {
        DeviceWindowTest::SetUp();
        // The three control windows are loaded from text, so the callbacks can find them by name.
        ASSERT_TRUE(GwRcMgr::use_text(kControlWindows, "controls.cgw"));
    }
    // This writes straight into the virtual drive's table and sends no request.
    void SetControl(uint32_t type) { Drive().Table().Find(kControlTypeParameter)->value = type; }
    GwTabBook* Book() { return dynamic_cast<GwTabBook*>(W("Book")); }
};

TEST_F(MarloControlTest, OpensTheWindowOfThePresentControlType) {
    OpenWindow(kPage, MakeContext(true));
    SetControl(1);
    ClearCaptures();
    EXPECT_EQ(WithCallContext<CB_CallCtrlWindow>(W("Ctrl"), nullptr, GwUD()), 1);
    // The first request is a read of the control type from the drive.
    EXPECT_EQ(Heard().front(), "R 20300");
    GwCore* control = TheWindowHandler().FindByName("3_Ctrl_FOR");
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->is_visible());
    EXPECT_EQ(control->modality(), 1);
    EXPECT_EQ(control->close_mode(), 2);
    // The control window shares the context of the calling window.
    EXPECT_EQ(SetupContextOf(control).get(), contexts_.back().get());
    EXPECT_TRUE(TheWindowHandler().IsOnlineWindow(control));

    // Opened again while it shows, the same window stays.
    WithCallContext<CB_CallCtrlWindow>(W("Ctrl"), nullptr, GwUD());
    EXPECT_EQ(TheWindowHandler().FindByName("3_Ctrl_FOR"), control);
    EXPECT_TRUE(control->is_visible());
    // Listed but hidden, it is closed once the new one is loaded, and the
    // new one is listed.
    control->hide();
    // The reference may become null if the old window is destroyed rather than only hidden.
    GwRef<> first(control);
    WithCallContext<CB_CallCtrlWindow>(W("Ctrl"), nullptr, GwUD());
    EXPECT_TRUE(first.get() == nullptr || !first->is_visible());
    // The hidden window is no longer listed by the window handler.
    EXPECT_EQ(TheWindowHandler().IndexOf(control), -1);
    GwCore* second = TheWindowHandler().FindByName("3_Ctrl_FOR");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, control);
    EXPECT_TRUE(second->is_visible());
}

TEST_F(MarloControlTest, OfflineTheTablesControlTypeNamesTheWindowAndNothingIsRead) {
    OpenWindow(kPage, MakeContext(false));
    // Offline, the base holds 2 while the drive holds 1, so the window that opens shows which
    // source was used.
    contexts_.back()->Base->SetValueDouble(kControlTypeParameter, 2);
    SetControl(1);
    ClearCaptures();
    WithCallContext<CB_CallCtrlWindow>(W("Ctrl"), nullptr, GwUD());
    EXPECT_TRUE(Heard().empty());
    GwCore* control = TheWindowHandler().FindByName("3_Ctrl_SFC");
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(TheWindowHandler().IsOnlineWindow(control));
    // Without a prefix nothing opens.
    WithCallContext<CB_CallCtrlWindow>(W("Bare"), nullptr, GwUD());
    EXPECT_EQ(TheWindowHandler().FindByName("3_Ctrl_VFC"), nullptr);
}

TEST_F(MarloControlTest, ChangingTheControlTypeClosesTheControlWindows) {
    OpenWindow(kPage, MakeContext(true));
    for (uint32_t type : {0u, 1u, 2u}) {
        SetControl(type);
        WithCallContext<CB_CallCtrlWindow>(W("Ctrl"), nullptr, GwUD());
    }
    for (const char* name : kControlWindowNames) ASSERT_NE(TheWindowHandler().FindByName(name), nullptr) << name;
    // The expected return value is the one the plain parameter-change callback gives.
    const int expected = WithCallContext<CB_DvFctParaChange>(W("_PN_300"), nullptr, GwUD());
    EXPECT_EQ(WithCallContext<CB_ChangeCtrl>(W("_PN_300"), nullptr, GwUD()), expected);
    // Changing the control type closes every control window that was open.
    for (const char* name : kControlWindowNames) EXPECT_EQ(TheWindowHandler().FindByName(name), nullptr) << name;
}

TEST_F(MarloControlTest, LevelingPageFollowsTheControlType) {
    OpenWindow(kPage, MakeContext(true));
    GwCore* leveling = W("TAB_Leveling");
    GwCore* other = W("TAB_Other");
    ASSERT_TRUE(Book()->is_page_included(leveling));
    // Already as it should be: the page the user chose stays active.
    SetControl(0);
    ASSERT_TRUE(Book()->user_select_page(other));
    // The leveling page is already included, so the page the user chose stays active.
    EXPECT_EQ(WithCallContext<CB3_200_ShowLeveling>(Book(), nullptr, GwUD()), 1);
    EXPECT_EQ(Book()->active_page(), other);
    // "FOR" has no leveling.
    SetControl(1);
    WithCallContext<CB3_200_ShowLeveling>(Book(), nullptr, GwUD());
    // Removing the leveling page makes the first page active.
    EXPECT_FALSE(Book()->is_page_included(leveling));
    EXPECT_EQ(Book()->active_page(), W("TAB_General"));
    ASSERT_TRUE(Book()->user_select_page(other));
    // With the type unchanged, a repeated call keeps the page the user chose.
    WithCallContext<CB3_200_ShowLeveling>(Book(), nullptr, GwUD());
    EXPECT_EQ(Book()->active_page(), other);
    // Back to "VFC": the page returns and the first page shows.
    SetControl(0);
    WithCallContext<CB3_200_ShowLeveling>(Book(), nullptr, GwUD());
    EXPECT_TRUE(Book()->is_page_included(leveling));
    EXPECT_EQ(Book()->active_page(), W("TAB_General"));
}

TEST_F(MarloControlTest, AFailedControlTypeReadShowsError5AndLeavesTheBook) {
    OpenWindow(kPage, MakeContext(true));
    SetControl(1);
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For("20300").Times(sim::kForever));
    MarkBoxes();
    WithCallContext<CB3_200_ShowLeveling>(Book(), nullptr, GwUD());
    ASSERT_EQ(NewBoxes().size(), 1u);
    // The failed read raises one error box. The book keeps the leveling page, even though the
    // drive holds FOR.
    EXPECT_EQ(NewBoxes()[0].kind, "error");
    EXPECT_TRUE(Book()->is_page_included(W("TAB_Leveling")));
}

}  // namespace marlo_control_windows_test
}  // namespace
}  // namespace devicewintest
