// The device-window frame: opening a window for the caller's device (with
// its redirection), refreshing a window or one control, the poll timers on
// the virtual clock, and the small window functions.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/main/window_call_dispatch.h"
#include "app/services/program_flags.h"
#include "app/services/window_handler.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "devicewin/widget_binding/widget_changes.h"
#include "devicewin/window_frame/device_window_frame.h"
#include "families/setup_contexts/setup_context_slot.h"
#include "sim/drive_faults.h"
#include "toolkit/core/gw_func_desc.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_timers.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {

// What the fixture windows' callbacks saw.
struct CallCounts {
    // Counts of the fixture callbacks' calls; SetUp resets them, because the static outlives each
    // test.
    int Show = 0;
    int Hide = 0;
    int User = 0;
};
CallCounts& Counts() {
    static CallCounts counts;
    return counts;
}

// The comma operator counts first and then returns 1 to the toolkit.
int CountShow(GwCore*, GwEvent*, GwUD) { return ++Counts().Show, 1; }
int CountHide(GwCore*, GwEvent*, GwUD) { return ++Counts().Hide, 1; }
int CountUser(GwCore*, GwEvent* event, GwUD) {
    // Only user events whose two user values are both zero are counted; the refresh test expects
    // exactly one such event once pending events are processed.
    if (event != nullptr && event->user1 == 0 && event->user2 == 0) ++Counts().User;
    return 1;
}

// The table ends with a null entry, and SetUp registers it so that window definitions can name
// "CountShow" and the other callbacks in "on show" and similar lines.
const GwFuncDesc kCountingCallbacks[] = {
    {"CountShow", CountShow},
    {"CountHide", CountHide},
    {"CountUser", CountUser},
    {nullptr, nullptr},
};

class FrameTest : public DeviceWindowTest {
public:
    void SetUp() override {
        DeviceWindowTest::SetUp();
        Counts() = CallCounts{};
        GwRcMgr::use_func_desc(kCountingCallbacks);
    }
    // Live widgets of that name below the main window.
    int Count(const std::string& name) {
        int n = 0;
        // The walk recurses through all children, so widgets nested in containers or dialog frames
        // count too, while dead widgets do not.
        std::function<void(GwCore*)> walk = [&](GwCore* w) {
            for (GwCore* child : w->children()) {
                if (child->is_alive() && child->name() == name) ++n;
                walk(child);
            }
        };
        walk(mainWindow_);
        return n;
    }
    static void Define(const std::string& text) { ASSERT_TRUE(GwRcMgr::use_text(text, "frame.cgw")); }
};

// For both an online and an offline context, the window opens as the caller's child with the
// caller's setup context, modality 1, close mode 2 and the matching online flag.
TEST_F(FrameTest, OpensTheVariantForTheCallersDevice) {
    for (bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        TestContext* context = MakeContext(online);
        Define("dialogframe 4_DlgX { label Real_PN_28 { } }\n");
        GwCore* caller = OpenWindow("button Open { }", context);
        EXPECT_EQ(WithCallContext<CB_CallDeviceWindow>(W("Open"), nullptr, GwUD("4_DlgX")), 1);
        GwCore* window = TheWindowHandler().FindByName("4_DlgX");
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->parent(), caller);
        EXPECT_EQ(SetupContextOf(window).get(), context);
        EXPECT_EQ(window->modality(), 1);
        EXPECT_EQ(window->close_mode(), 2);
        EXPECT_TRUE(window->is_visible());
        EXPECT_EQ(TheWindowHandler().IsOnlineWindow(window), online);

        W("Open")->set_focus();
        // A second call from the focused caller does not make a second window; instead it gives
        // the existing window the focus.
        EXPECT_EQ(WithCallContext<CB_CallDeviceWindow>(W("Open"), nullptr, GwUD("4_DlgX")), 1);
        EXPECT_EQ(Count("4_DlgX"), 1);
        EXPECT_TRUE(window->has_focus());
        TheWindowHandler().Close(window);
        caller->destroy();
    }
}

// The label "Deversion_Dialog" in "4_DlgR" names the window to open through its aux text; "4_DlgR"
// itself never remains alive.
TEST_F(FrameTest, RedirectionOpensTheNamedWindowAndLeavesNothingBehind) {
    Define("dialogframe 4_DlgR { label Deversion_Dialog { aux_text = \"4_Other\" } }\ndialogframe 4_Other { }\n");
    GwCore* caller = OpenWindow("button Open { }", MakeContext(true));
    EXPECT_EQ(WithCallContext<CB_CallDeviceWindow>(W("Open"), nullptr, GwUD("4_DlgR")), 1);
    GwCore* other = TheWindowHandler().FindByName("4_Other");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->parent(), caller);
    EXPECT_EQ(Count("4_DlgR"), 0);

    // Calling again reuses "4_Other", so the window handler still holds exactly one window.
    EXPECT_EQ(WithCallContext<CB_CallDeviceWindow>(W("Open"), nullptr, GwUD("4_DlgR")), 1);
    EXPECT_EQ(Count("4_Other"), 1);
    EXPECT_EQ(Count("4_DlgR"), 0);
    EXPECT_EQ(TheWindowHandler().Count(), 1);
}

// Each case must leave the window handler empty: one has no setup context, one has empty user
// data, and one names a window that is not defined.
TEST_F(FrameTest, NothingOpensWithoutContextNameOrVariant) {
    Define("dialogframe 4_DlgX { }\n");
    struct Case {
        const char* what;
        bool context;
        GwUD userData;
    } cases[] = {
        {"no context", false, GwUD("4_DlgX")},
        {"no user data", true, GwUD()},
        {"no variant", true, GwUD("4_None")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenWindow("button Open { }", c.context ? MakeContext(true) : nullptr);
        EXPECT_EQ(WithCallContext<CB_CallDeviceWindow>(W("Open"), nullptr, c.userData), 1);
        EXPECT_EQ(TheWindowHandler().Count(), 0);
        EXPECT_EQ(Count("4_DlgX"), 0);
        // The calling window is destroyed so that each case starts from a fresh window.
        window_->destroy();
    }
}

TEST_F(FrameTest, RefreshShowsTheWindowsBoundWidgets) {
    OpenWindow(
        "label 7_PN_35 { }\n"
        "container Box { label Real_PN_28 { } }\n"
        "label 4_PN_28 { on show = CountShow }\n"
        "spreadsheet ParaSpreadSheet1 { on user = CountUser }\n"
        "label Foo { }\n"
        "button BT_TakeIt { }\n"
        "dialogframe Inner { label Inside_PN_35 { } }",
        MakeContext(true));
    const int shows = Counts().Show;
    Drive().ClearCapture();
    // The refresh is called from a plain label and still covers the whole window, including the
    // nested "Real_PN_28" inside "Box".
    EXPECT_EQ(WithCallContext<CB_DvFctShowStandard>(W("Foo"), nullptr, GwUD()), 1);
    EXPECT_EQ(W("7_PN_35")->text(), "Speed mode");
    EXPECT_EQ(W("Real_PN_28")->text(), "12.339996");
    // "4_PN_28" keeps an empty text, yet its on-show callback still runs exactly once.
    EXPECT_EQ(W("4_PN_28")->text(), "");
    EXPECT_EQ(Counts().Show, shows + 1);
    // The widget inside the inner dialog frame is not refreshed, because that frame is not part of
    // the walk.
    EXPECT_EQ(W("Inside_PN_35")->text(), "");
    EXPECT_FALSE(W("BT_TakeIt")->is_enabled());
    // Exactly two reads reach the drive, one for each refreshed parameter and in widget order;
    // neither "4_PN_28" nor the inner frame's widget is read.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"R 20035", "R 20028"}));
    for (const char* name : {"Foo", "Box", "7_PN_35"}) {
        GwCallback help = W(name)->lookup_callback(GwCB_HELP);
        ASSERT_NE(help, nullptr) << name;
        // The refresh installs a help callback on these widgets that returns 0.
        EXPECT_EQ(help(W(name), nullptr, GwUD()), 0);
    }
    EXPECT_EQ(Counts().User, 0);
    // The user event reaches the spreadsheet only when pending events are processed, not during
    // the refresh itself.
    GwProcessPendingEvents();
    EXPECT_EQ(Counts().User, 1);
}

TEST_F(FrameTest, RefreshStopsAtTheFirstFailedShow) {
    OpenWindow("label Foo { }\nradiogroup Wide_PN_27 { }\nlabel Mode_PN_35 { }", MakeContext(false));
    EXPECT_EQ(WithCallContext<CB_DvFctShowStandard>(W("Foo"), nullptr, GwUD()), 1);
    // The walk stops at the radiogroup whose show fails, so the label after it keeps its empty
    // text.
    EXPECT_EQ(W("Mode_PN_35")->text(), "");
}

TEST_F(FrameTest, ObjectRefreshShowsOnlyTheWidgetsBelowIt) {
    OpenWindow("label Foo { }\ncontainer Box { label In_PN_35 { } }\nlabel Out_PN_35 { }", MakeContext(false));
    // The refresh of one object covers only the widgets below "Box"; "Out_PN_35" stays empty.
    EXPECT_EQ(WithCallContext<CB_DvFctShowObject>(W("Box"), nullptr, GwUD()), 1);
    EXPECT_EQ(W("In_PN_35")->text(), "Speed mode");
    EXPECT_EQ(W("Out_PN_35")->text(), "");
}

TEST_F(FrameTest, InitTimerStartsOnlineAndStopsOffline) {
    for (bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        GwCore* window = OpenWindow("label Mode_PN_35 { }", MakeContext(online));
        // The running 3000 ms timer shows that the offline init stops a timer that is already
        // running.
        window->start_timer(3000);
        EXPECT_EQ(WithCallContext<CB_DvFctInitTimerStandard>(window, nullptr, GwUD()), 1);
        EXPECT_EQ(window->is_timer_running(), online);
        if (online) {
            EXPECT_EQ(window->timer_interval(), 500u);
        }
        // Online or offline, the init also refreshes the window once.
        EXPECT_EQ(W("Mode_PN_35")->text(), "Speed mode");
        window->destroy();
    }
}

class PollTest : public FrameTest {
public:
    // The baud is set in the constructor because it runs before SetUp, which builds the fixture
    // with it.
    PollTest() { baud_ = 19200; }
};

TEST_F(PollTest, TickRefreshesAndRestartsWithTheBusInterval) {
    GwCore* window = OpenWindow("on timer = CB_DvFctTimerStandard\nlabel Mode_PN_35 { }", MakeContext(true));
    ASSERT_EQ(WithCallContext<CB_DvFctInitTimerStandard>(window, nullptr, GwUD()), 1);
    Drive().Table().Find(kModeText)->value = 2;
    Drive().ClearCapture();
    // The first tick comes after the 500 ms init interval; it reads once, shows value 2 as
    // "Torque" and restarts the timer with 2000 ms at 19200 baud.
    gwtest::Advance(500);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"R 20035"}));
    EXPECT_EQ(W("Mode_PN_35")->text(), "Torque");
    EXPECT_TRUE(window->is_timer_running());
    EXPECT_EQ(window->timer_interval(), 2000u);

    // A read that fails for good, and the user uncouples: the walk stops,
    // the timer still starts again.
    Drive().AddFault(sim::DriveFault::Silence().For("20035").Times(sim::kForever));
    gwtest::AnswerBox(GwRESULT_CANCEL);
    gwtest::AnswerBox(GwRESULT_YES);
    window->start_timer(700);
    gwtest::Advance(700);
    // No unused answers means that both queued boxes were shown: the cancelled read error and then
    // the yes.
    EXPECT_EQ(gwtest::UnusedAnswers(), 0);
    EXPECT_TRUE(window->is_timer_running());
    EXPECT_EQ(window->timer_interval(), 2000u);
}

// A field whose parameter the drive lacks (it refuses to read it) is found
// absent by the first tick: disabled, no box, not read again by the
// window's polls, while the field after it is still refreshed.
TEST_F(PollTest, AFieldTheDriveLacksIsReadOnceAndDisabledWithoutABox) {
    GwCore* window =
        OpenWindow("on timer = CB_DvFctTimerStandard\nlabel Mode_PN_35 { }\nlabel Real_PN_28 { }", MakeContext(true));
    ASSERT_EQ(WithCallContext<CB_DvFctInitTimerStandard>(window, nullptr, GwUD()), 1);
    Drive().Table().Remove(kModeText);
    MarkBoxes();
    Drive().ClearCapture();
    // The text is cleared so that the check at the end proves the field was refreshed again after
    // the lacking field was found.
    W("Real_PN_28")->set_text("");
    gwtest::Advance(60000);
    size_t lacking = 0;
    size_t present = 0;
    for (const std::string& t : Heard()) {
        lacking += t == "R 20035";
        present += t == "R 20028";
    }
    EXPECT_EQ(lacking, 1u);
    // More than 20 reads of 20028 over 60 s show that the polls went on after the lacking field
    // was dropped.
    EXPECT_GT(present, 20u);
    EXPECT_TRUE(NewBoxes().empty());
    EXPECT_FALSE(W("Mode_PN_35")->is_enabled());
    EXPECT_TRUE(W("Real_PN_28")->is_enabled());
    EXPECT_EQ(W("Real_PN_28")->text(), "12.339996");
    EXPECT_TRUE(window->is_timer_running());
}

TEST_F(PollTest, RefusedTickReadsNothingAndLeavesTheTimer) {
    GwCore* window = OpenWindow("on timer = CB_DvFctTimerStandard\nlabel Mode_PN_35 { }", MakeContext(true));
    ASSERT_EQ(WithCallContext<CB_DvFctInitTimerStandard>(window, nullptr, GwUD()), 1);
    // ModalFlag makes the tick refuse to run; it is reset at the end because it is global and
    // would affect later tests.
    ModalFlag = true;
    Drive().ClearCapture();
    gwtest::Advance(500);
    EXPECT_TRUE(Heard().empty());
    EXPECT_TRUE(window->is_timer_running());
    // A refused tick keeps the 500 ms init interval instead of the bus interval.
    EXPECT_EQ(window->timer_interval(), 500u);
    ModalFlag = false;
}

TEST_F(FrameTest, ObjectTickRefreshesItsControl) {
    OpenWindow("container Box { on timer = CB_DvFctTimerObject\n label In_PN_35 { } }\nlabel Out_PN_35 { }",
               MakeContext(true));
    ASSERT_EQ(WithCallContext<CB_DvFctInitTimerObject>(W("Box"), nullptr, GwUD()), 1);
    // The text is cleared so that only the tick can fill it again.
    W("In_PN_35")->set_text("");
    gwtest::Advance(500);
    EXPECT_EQ(W("In_PN_35")->text(), "Speed mode");
    EXPECT_EQ(W("Out_PN_35")->text(), "");
    // 9600 baud: the weight itself.
    EXPECT_EQ(W("Box")->timer_interval(), 4000u);
}

TEST_F(FrameTest, StopAllTimerStopsTheCallersSubtree) {
    OpenWindow("container Box { label A { }\n container Deep { label B { } } }\nlabel C { }", MakeContext(false));
    for (const char* name : {"Box", "A", "Deep", "B", "C"}) W(name)->start_timer(1000);
    // The call stops timers on "Box" and every widget below it, however deep, while its sibling
    // "C" keeps running.
    EXPECT_EQ(CB_StopAllTimer(W("Box"), nullptr, GwUD()), 1);
    for (const char* name : {"Box", "A", "Deep", "B"}) EXPECT_FALSE(W(name)->is_timer_running()) << name;
    EXPECT_TRUE(W("C")->is_timer_running());
}

TEST_F(FrameTest, SwitchSizeAlternatesFullAndReducedLayout) {
    TestContext* context = MakeContext(false);
    // The context's rects match the widgets' own rects, so the full layout equals the rects that
    // were defined.
    context->Rects[kContFuncRect] = {0, 100, 200, 50};
    context->Rects[kFirstControlRect] = {0, 0, 300, 400};
    context->Rects[kContValRect] = {0, 200, 200, 80};
    context->Rects[kContSaveRect] = {0, 300, 200, 40};
    OpenWindow(
        "container Main { rect = 0, 0, 300, 400 }\ncontainer ContFunc { rect = 0, 100, 200, 50 }\n"
        "container ContVal { rect = 0, 200, 200, 80 }\ncontainer ContSave { rect = 0, 300, 200, 40 }",
        context);
    auto rects = [&] {
        return std::vector<GwRect>{
            W("ContFunc")->rect(), W("Main")->rect(), W("ContVal")->rect(), W("ContSave")->rect()};
    };
    const std::vector<GwRect> full = {{0, 100, 200, 50}, {0, 0, 300, 400}, {0, 200, 200, 80}, {0, 300, 200, 40}};
    // In the reduced layout, "ContFunc" has height 0 and "Main" shrinks from 400 to 300 in height.
    // "ContVal" and "ContSave" each move up by 100, from y 200 to 100 and from 300 to 200.
    const std::vector<GwRect> reduced = {{0, 100, 200, 0}, {0, 0, 300, 300}, {0, 100, 200, 80}, {0, 200, 200, 40}};
    // A window whose show recorded no layout (it never folds) keeps its
    // places.
    EXPECT_EQ(WithCallContext<CB_SwitchSize>(W("ContVal"), nullptr, GwUD()), 1);
    EXPECT_EQ(rects(), full);
    EXPECT_FALSE(context->Expanded);

    context->LayoutRecorded = true;
    // The first switch with a recorded layout only sets Expanded, because the rects are already
    // full; the switches after it alternate between reduced and full.
    EXPECT_EQ(WithCallContext<CB_SwitchSize>(W("ContVal"), nullptr, GwUD()), 1);
    EXPECT_EQ(rects(), full);
    EXPECT_TRUE(context->Expanded);
    WithCallContext<CB_SwitchSize>(W("ContVal"), nullptr, GwUD());
    EXPECT_EQ(rects(), reduced);
    EXPECT_FALSE(context->Expanded);
    WithCallContext<CB_SwitchSize>(W("ContVal"), nullptr, GwUD());
    EXPECT_EQ(rects(), full);
}

TEST_F(FrameTest, FocusGoesToTheDefaultButton) {
    OpenWindow("default_button = BT_Ok\nlabel Foo { }\nbutton BT_Ok { }", MakeContext(false));
    W("Foo")->set_focus();
    // The focus moves from "Foo" to the button that the window names as "default_button".
    EXPECT_EQ(CB_SetFocusToDefault(W("Foo"), nullptr, GwUD()), 1);
    EXPECT_TRUE(W("BT_Ok")->has_focus());
}

TEST_F(FrameTest, CloseWithParentUpdateRedrawsTheParent) {
    Define("dialogframe 4_DlgX { dialogframe Helper { } }\n");
    GwCore* caller = OpenWindow("on show = CountShow\non hide = CountHide\nbutton Open { }", MakeContext(true));
    WithCallContext<CB_CallDeviceWindow>(W("Open"), nullptr, GwUD("4_DlgX"));
    GwCore* window = TheWindowHandler().FindByName("4_DlgX");
    ASSERT_NE(window, nullptr);
    GwCore* helper = window->child("Helper");
    const CallCounts before = Counts();
    // The call is given the device window itself; the parent is hidden and shown once each, and
    // the window is destroyed together with its child "Helper".
    EXPECT_EQ(CB_CloseDeviceWindow_Update_Parent(window, nullptr, GwUD()), 1);
    EXPECT_EQ(Counts().Hide, before.Hide + 1);
    EXPECT_EQ(Counts().Show, before.Show + 1);
    EXPECT_TRUE(caller->is_visible());
    EXPECT_FALSE(GwRcMgr::is_valid_child(window));
    EXPECT_FALSE(GwRcMgr::is_valid_child(helper));
    EXPECT_EQ(TheWindowHandler().Count(), 0);
}

}  // namespace
}  // namespace devicewintest
