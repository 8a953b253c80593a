// Option buttons and the windows they open by the selected value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main/window_call_dispatch.h"
#include "app/services/window_handler.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "devicewin/parameter_widgets/option_windows.h"
#include "families/setup_contexts/setup_context_slot.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"

namespace devicewintest {
namespace {

// Checks the option-button callbacks. A button's enabled and shown state depends on whether a
// window resource exists for the value the option combo selects, and pressing the button opens
// that window. OptionTest adds parameter 412 with three value texts. OpenOptions loads the given
// window resources, opens a window holding the combo and the button, and selects CAN, so every
// evaluation starts from a known value. A window may be named by the prefix plus the value text,
// or listed in an index window's entries; the tests also check that evaluating leaves no window
// behind and that each press reopens the window.
constexpr int kOption = 412;  // "OPT" USIGN8 0..2, texts NONE CAN PROFI

constexpr char kIndexWindow[] =
    "dialogframe 4_OPT_ { container Entries { label CanFirst { text = \"CAN\" }\n"
    " label Profi { text = \"PROFI\" }\n label 4_OPT_CanLater { text = \"CAN\" } } }\n";
constexpr char kCanWindows[] = "dialogframe 4_OPT_CanLater { label Inside { } }\ndialogframe CanFirst { }\n";
constexpr char kIndexWithoutCan[] = "dialogframe 4_OPT_ { container Entries { label Profi { text = \"PROFI\" } } }\n";
constexpr char kNamedWindow[] = "dialogframe 4_OPT_CAN { label Inside { } }\n";

class OptionTest : public DeviceWindowTest {
public:
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = DeviceWindowTable();
        sim::DriveParameter* option = table.PutFullRange(kOption, "OPT", "USIGN8", 1);
        option->minimum = 0;
        option->maximum = 2;
        // The value texts map 0, 1 and 2 to NONE, CAN and PROFI, the names appended to the 4_OPT_
        // prefix in the window resources.
        option->flags |= sim::kFlagValueTexts;
        option->value_texts = {{0, "NONE"}, {1, "CAN"}, {2, "PROFI"}};
        return table;
    }
    // The device window with the option button (aux text as given) and its
    // combo selecting CAN, beside the option definitions.
    GwCore* OpenOptions(const std::vector<const char*>& definitions, const char* aux = "") {
        for (const char* text : definitions) {
            // Definitions are loaded before the window opens, so name lookups during evaluation
            // can find them.
            EXPECT_TRUE(GwRcMgr::use_text(text, "options.cgw"));
        }
        // The combo's user data is the same 4_OPT_ prefix that the tests pass to SetOptionState
        // and CB_CallOption.
        OpenWindow(std::string("combo _PN_412 { items = \"NONE\", \"CAN\", \"PROFI\"\n"
                               " on change = CB_DvFctParaChanged_SetOptionState; user_data = \"4_OPT_\" }\n"
                               "button 412 { aux_text = \"") +
                       aux + "\" }\n",
                   MakeContext(true));
        // Selects item 1, CAN, so the windows for CAN decide the button's state.
        dynamic_cast<GwCombo*>(W("_PN_412"))->select(1);
        return W("412");
    }
    // Windows of the main window of that name (listed or hidden).
    int WindowsNamed(const std::string& name) {
        int count = 0;
        for (GwCore* child : window_->children()) count += child->name() == name ? 1 : 0;
        return count;
    }
};

TEST_F(OptionTest, TheButtonIsActiveWhileAWindowExistsForTheValue) {
    struct Case {
        const char* name;
        std::vector<const char*> definitions;
        const char* aux;
        bool enabled;
        bool shown;
    };
    // With CAN selected, a window for PROFI alone leaves the button disabled but shown, and no
    // window with hide leaves it hidden but enabled. An index entry, or a window named for CAN,
    // enables it even when the index has no CAN entry.
    const Case cases[] = {
        {"neither", {"dialogframe 4_OPT_PROFI { }\n"}, "", false, true},
        {"neither, hidden", {}, "hide", true, false},
        {"index entry", {kIndexWindow, kCanWindows}, "", true, true},
        {"named window, the index without CAN", {kNamedWindow, kIndexWithoutCan}, "", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GwCore* button = OpenOptions(c.definitions, c.aux);
        EXPECT_EQ(WithCallContext<SetOptionState>(button, nullptr, GwUD("4_OPT_")), 1);
        EXPECT_EQ(button->is_enabled(), c.enabled);
        EXPECT_EQ(button->is_shown(), c.shown);
        // Whenever the button is disabled or hidden, calling CB_CallOption directly must still
        // open no window.
        if (!c.enabled || !c.shown) {
            const int listed = TheWindowHandler().Count();
            WithCallContext<CB_CallOption>(button, nullptr, GwUD("4_OPT_"));
            EXPECT_EQ(TheWindowHandler().Count(), listed) << "pressing it opens nothing";
        }
    }
}

TEST_F(OptionTest, ChangingTheComboReevaluatesTheButtonAtOnce) {
    GwCore* button = OpenOptions({kNamedWindow});
    auto* combo = dynamic_cast<GwCombo*>(W("_PN_412"));
    // Clears the capture, so the check at the end covers only what the combo changes cause.
    Drive().ClearCapture();
    // Selecting PROFI, for which only the CAN window exists, disables the button at once.
    combo->select(2);
    EXPECT_EQ(WithCallContext<CB_DvFctParaChanged_SetOptionState>(combo, nullptr, GwUD("4_OPT_")), 1);
    EXPECT_FALSE(button->is_enabled());
    combo->select(1);
    WithCallContext<CB_DvFctParaChanged_SetOptionState>(combo, nullptr, GwUD("4_OPT_"));
    EXPECT_TRUE(button->is_enabled());
    // No captured request may begin with W , which the test's message counts as a value taken
    // over.
    for (const std::string& t : Heard()) EXPECT_NE(t.rfind("W ", 0), 0u) << "nothing is taken over: " << t;
}

TEST_F(OptionTest, EvaluatingLeavesNoWindowBehind) {
    GwCore* button = OpenOptions({kIndexWindow, kCanWindows, kNamedWindow});
    // A hundred evaluations in a row must not leave any looked-up window created.
    for (int i = 0; i < 100; ++i) WithCallContext<SetOptionState>(button, nullptr, GwUD("4_OPT_"));
    EXPECT_TRUE(button->is_enabled());
    // Neither the index window nor either CAN window remains as a child after evaluation.
    EXPECT_EQ(WindowsNamed("4_OPT_"), 0);
    EXPECT_EQ(WindowsNamed("4_OPT_CAN"), 0);
    EXPECT_EQ(WindowsNamed("4_OPT_CanLater"), 0);
}

TEST_F(OptionTest, TheLaterIndexEntryOpensFreshOnEveryPress) {
    GwCore* button = OpenOptions({kIndexWindow, kCanWindows});
    // Only 4_OPT_CanLater opens, although the index lists CanFirst with the text CAN ahead of it.
    EXPECT_EQ(WithCallContext<CB_CallOption>(button, nullptr, GwUD("4_OPT_")), 1);
    // Held as a GwRef, so after the window closes get() returns null, which the check below relies
    // on.
    GwRef<> first(TheWindowHandler().FindByName("4_OPT_CanLater"));
    ASSERT_NE(first.get(), nullptr);
    EXPECT_EQ(TheWindowHandler().FindByName("CanFirst"), nullptr);
    // The window uses the device window's context and opens with modality 1 and close mode 2,
    // registered as an online window.
    EXPECT_EQ(SetupContextOf(first).get(), contexts_.back().get());
    EXPECT_EQ(first->modality(), 1);
    EXPECT_EQ(first->close_mode(), 2);
    EXPECT_TRUE(TheWindowHandler().IsOnlineWindow(first.get()));
    EXPECT_TRUE(first->is_shown());

    // A second press closes the first window and opens a new one under the same name.
    WithCallContext<CB_CallOption>(button, nullptr, GwUD("4_OPT_"));
    GwCore* second = TheWindowHandler().FindByName("4_OPT_CanLater");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first.get(), nullptr) << "the first window was closed";
    EXPECT_GE(TheWindowHandler().IndexOf(second), 0);
    // The press leaves no index window behind either.
    EXPECT_EQ(WindowsNamed("4_OPT_"), 0);
}

}  // namespace
}  // namespace devicewintest
