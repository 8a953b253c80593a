// Bit windows of the shipped definitions: which opens for which type, how
// the opening names and heads it, its failures, and taking a bit over.
#include <gtest/gtest.h>

#include <string>

#include "app/main/window_call_dispatch.h"
#include "app/services/window_handler.h"
#include "app/services/window_surroundings.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "devicewin/parameter_widgets/bit_windows.h"
#include "devicewin/window_frame/device_window_callbacks.h"
#include "families/setup_contexts/setup_context_slot.h"
#include "parameters/parabase/para_exchange.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {

// Element 3 holds 5, binary 101, so its bits 0 and 2 are set.
constexpr int kField = kWordField;  // element 3 = 0x0005
constexpr int kDouble = 421;        // "DWRD" USIGN32

class BitWindowTest : public DeviceWindowTest {
public:
    // Adds the word field's elements {0, 0, 0, 5} and a 32-bit parameter to the shared table.
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = DeviceWindowTable();
        PutWordField(table, {0, 0, 0, 5});
        table.PutFullRange(kDouble, "DWRD", "USIGN32", 0);
        return table;
    }
    // A device window with a caller button, on a fresh online context.
    GwCore* Caller() { return OpenCase(true, "button Caller { }", "Caller"); }
    // Each Caller opens a fresh context, so the last one belongs to the latest caller.
    TestContext* Context() { return contexts_.back().get(); }
    // The bit windows of element k of n on the last context, opened for the
    // caller.
    void OpenEdit(GwCore* caller, int n, int k) {
        const WindowSurroundings call(caller);
        // The bit window reads its values through an exchange over the context's parameter base.
        ParaExchange io(*Context()->Base);
        OpenBitEditWindow(call, caller, io, Context(), n, k);
    }
    void OpenState(GwCore* caller, int n, int k) {
        const WindowSurroundings call(caller);
        ParaExchange io(*Context()->Base);
        OpenBitStateWindow(call, caller, io, Context(), n, k);
    }
    // Listed windows of that name.
    int Listed(const std::string& name) {
        // Counts the listed windows of that name by walking the window handler's list from First
        // through Next.
        int count = 0;
        WindowHandler& windows = TheWindowHandler();
        for (GwCore* w = windows.First(); w != nullptr; w = windows.Next()) count += w->name() == name ? 1 : 0;
        return count;
    }
};

// The width of the parameter's type picks the window and its number of toggles: byte 8, word 16,
// 32-bit 32; the speed parameter's type opens none.
TEST_F(BitWindowTest, TheTypeChoosesTheWindow) {
    struct Case {
        int parameter;
        const char* edit;  // empty: none opens
        const char* state;
        int bits;
    };
    const Case cases[] = {
        {kRadio, "5_BitEdit_Byte", "5_BitState_Byte", 8},
        {kBits, "5_BitEdit_Word", "5_BitState_Word", 16},
        {kDouble, "5_BitEdit_DWord", "5_BitState_DWord", 32},
        {kSpeed, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        GwCore* caller = Caller();
        const int listed = TheWindowHandler().Count();
        OpenEdit(caller, c.parameter, 0);
        OpenState(caller, c.parameter, 0);
        // Neither opening shows a box, whatever the type.
        EXPECT_TRUE(NewBoxes().empty());
        if (c.bits == 0) {
            // Nothing was added to the window list for a type without bit windows.
            EXPECT_EQ(TheWindowHandler().Count(), listed);
            continue;
        }
        for (const char* name : {c.edit, c.state}) {
            GwCore* window = TheWindowHandler().FindByName(name);
            ASSERT_NE(window, nullptr) << name;
            EXPECT_EQ(SetupContextOf(window).get(), Context());
            EXPECT_TRUE(window->is_shown());
            // Both windows are modal, tied to the caller's context and listed as online windows.
            EXPECT_EQ(window->modality(), 1);
            EXPECT_EQ(window->close_mode(), 2);
            EXPECT_TRUE(TheWindowHandler().IsOnlineWindow(window));
            // The toggle container is named _PN_ plus the parameter; its toggles are named by bit
            // number, and the last one's text joins number, name, element 0 and bit, as in Bit 15
            // for a word.
            GwCore* bits = window->first_control()->child(1);
            EXPECT_EQ(bits->name(), "_PN_" + std::to_string(c.parameter));
            EXPECT_EQ(bits->child_count(), c.bits);
            const std::string last = std::to_string(c.bits - 1);
            EXPECT_EQ(bits->child(last)->text(),
                      std::to_string(c.parameter) + "-" + Drive().Table().Find(c.parameter)->name + "[0] Bit " + last);
        }
    }
}

// With element 3 the title comes from the parameter, the intro shows the element after the number,
// and each toggle's text shows it after the name.
TEST_F(BitWindowTest, AnElementNamesHeadsAndTitlesTheWindow) {
    GwCore* caller = Caller();
    OpenEdit(caller, kField, 3);
    GwCore* window = TheWindowHandler().FindByName("5_BitEdit_Word");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title(), "Field of words");
    EXPECT_EQ(window->child("ParaIntro")->text(), "420[3]-FLD  ") << "the name as the base gives it";
    GwCore* bits = window->first_control()->child(1);
    EXPECT_EQ(bits->name(), "_PN_420[3]");
    EXPECT_EQ(bits->child("0")->text(), "420-FLD[3] Bit 0");
    EXPECT_EQ(bits->child("15")->text(), "420-FLD[3] Bit 15");
    // The toggles show element 3, not element 0: its 5 sets bits 0 and 2.
    EXPECT_TRUE(dynamic_cast<GwToggle*>(bits->child("0"))->is_checked()) << "element 3 shown";
    EXPECT_TRUE(dynamic_cast<GwToggle*>(bits->child("2"))->is_checked());
    EXPECT_FALSE(dynamic_cast<GwToggle*>(bits->child("1"))->is_checked());
}

TEST_F(BitWindowTest, OpeningAgainLeavesOneListedWindow) {
    GwCore* caller = Caller();
    OpenEdit(caller, kBits, 0);
    GwRef<> first(TheWindowHandler().FindByName("5_BitEdit_Word"));
    ASSERT_NE(first.get(), nullptr);
    const int listed = TheWindowHandler().Count();
    // Each opening replaces the window before it: the first is closed, and after 60 more the list
    // has the same count and one window of that name.
    for (int i = 0; i < 60; ++i) OpenEdit(caller, kBits, 0);
    EXPECT_EQ(first.get(), nullptr) << "the first window was closed";
    EXPECT_EQ(TheWindowHandler().Count(), listed);
    EXPECT_EQ(Listed("5_BitEdit_Word"), 1);
}

TEST_F(BitWindowTest, ABrokenDefinitionIsReportedAndNothingOpens) {
    // This word edit window has a single toggle and no ParaIntro; opening it ends in one error box
    // and no listed window.
    EXPECT_TRUE(
        GwRcMgr::use_text("dialogframe 5_BitEdit_Word { container Area { label X { }\n"
                          " container Bits { toggle 0 { } } } }\n",
                          "broken.cgw"));
    GwCore* caller = Caller();
    const int listed = TheWindowHandler().Count();
    OpenEdit(caller, kBits, 0);
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].kind, "error");
    EXPECT_EQ(NewBoxes()[0].text, "Error in construction of bit state window 5_BitEdit_Word");
    EXPECT_EQ(TheWindowHandler().Count(), listed);
    // The frame built from the broken definition is not left among the test window's children.
    for (GwCore* child : window_->children()) EXPECT_NE(child->name(), "5_BitEdit_Word") << "destroyed";
}

TEST_F(BitWindowTest, AMissingDefinitionIsReported) {
    // Only the test's own definitions from here on.
    GwRcMgr::reset();
    GwRcMgr::use_func_desc(DeviceWindowCallbacks());
    GwCore* caller = Caller();
    OpenEdit(caller, kBits, 0);
    // Without the box definitions the error shows in the toolkit's own box.
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].text, "Unable to open window 5_BitEdit_Word");
    EXPECT_EQ(TheWindowHandler().FindByName("5_BitEdit_Word"), nullptr);
}

// Only bit 2 changes: the stored 0x8006 is the old value 0x8002 with 0x4 added, so bits 15 and 1
// stayed.
TEST_F(BitWindowTest, ATakenOverBitChangesOnlyThatBit) {
    GwCore* caller = Caller();
    OpenEdit(caller, kBits, 0);
    GwCore* window = TheWindowHandler().FindByName("5_BitEdit_Word");
    ASSERT_NE(window, nullptr);
    GwCore* bit2 = window->child("2");
    EXPECT_FALSE(dynamic_cast<GwToggle*>(bit2)->is_checked());
    ASSERT_TRUE(gwtest::Toggle(bit2));
    // Clearing the capture leaves only the take's exchange in Heard for the failure message.
    Drive().ClearCapture();
    ASSERT_TRUE(gwtest::Click(window->child("BT_TakeIt")));
    EXPECT_EQ(Drive().Table().Find(kBits)->value, 0x8006u) << ::testing::PrintToString(Heard());
}

TEST_F(BitWindowTest, AnotherBitWindowReplacesTheCallersWindow) {
    GwCore* caller = Caller();
    GwRef<> own(window_);
    // A bare parameter without an element opens nothing and keeps the caller's window; the call
    // returns 1.
    EXPECT_EQ(WithCallContext<CB_CallOtherBitEditWindow>(caller, nullptr, GwUD("420")), 1);
    EXPECT_NE(own.get(), nullptr);
    EXPECT_EQ(TheWindowHandler().FindByName("5_BitEdit_Word"), nullptr);

    // With an element the caller's window is destroyed and 0 returned, and the new window binds
    // element 3.
    EXPECT_EQ(WithCallContext<CB_CallOtherBitEditWindow>(caller, nullptr, GwUD("420 3")), 0);
    EXPECT_EQ(own.get(), nullptr) << "the caller's window is destroyed";
    GwCore* opened = TheWindowHandler().FindByName("5_BitEdit_Word");
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(opened->child("_PN_420[3]"), nullptr);
    EXPECT_TRUE(opened->is_shown());
}

}  // namespace
}  // namespace devicewintest
