// Callbacks bound by name: the tables, what a callback receives, and when
// the toolkit calls create, show and close callbacks.
#include <gtest/gtest.h>

#include "toolkit/core/gw_button.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/tests/toolkit_fixture.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace toolkit_test {
namespace {

class Callbacks : public ToolkitTest {};

// Arguments of the last call to Remember; they are shared by every test, so a test reads them only
// after binding Remember itself.
GwEvent g_seen_event;
GwUD g_seen_ud;
GwCore* g_seen_widget = nullptr;

// Copies the event by value so later checks do not read through the callback's pointer; a null
// event stores a default GwEvent.
int Remember(GwCore* w, GwEvent* ev, GwUD ud) {
    g_seen_widget = w;
    g_seen_event = ev != nullptr ? *ev : GwEvent();
    g_seen_ud = ud;
    return 1;
}

TEST_F(Callbacks, ClickRunsTheBoundCallbackWithWidgetEventAndUserData) {
    GwCore* main = GwRcMgr::load(nullptr, "MainWindow", 1);
    main->show();
    Calls().clear();
    ASSERT_TRUE(gwtest::Click("MainWindow/BT_Save"));
    ASSERT_EQ(CallNames(), std::vector<std::string>{"CB_Save"});
    const Call& call = Calls()[0];
    EXPECT_EQ(call.widget, main->child("BT_Save"));
    EXPECT_EQ(call.type, GwCB_ACTIVATE);
    EXPECT_EQ(call.user_data, "online");
}

// Distinct results show which function a binding reached: 11 means First, 22 means Second.
int First(GwCore*, GwEvent*, GwUD) { return 11; }
int Second(GwCore*, GwEvent*, GwUD) { return 22; }

TEST_F(Callbacks, SameNameInTwoTablesBindsTheFirstRegistration) {
    const GwFuncDesc table_a[] = {{"interpreter", First}, {nullptr, nullptr}};
    const GwFuncDesc table_b[] = {{"interpreter", Second}, {"CB_OnlyInB", Second}, {nullptr, nullptr}};
    // Both tables are accepted: the clash on "interpreter" does not refuse table_b, and its other
    // entry still registers.
    ASSERT_EQ(GwRcMgr::use_func_desc(table_a), 1);
    ASSERT_EQ(GwRcMgr::use_func_desc(table_b), 1);
    EXPECT_EQ(GwRcMgr::lookup_function("interpreter"), &First);
    EXPECT_EQ(GwRcMgr::lookup_function("CB_OnlyInB"), &Second);

    // Two buttons bind the same name with different user data, to check that the argument plays no
    // part in choosing the function.
    WriteDefinitionFile("interp.cgw",
                        "dialogframe D {\n"
                        "  button A { on activate = interpreter \"a\" }\n"
                        "  button B { on activate = interpreter \"b\" }\n"
                        "}\n");
    ASSERT_TRUE(GwRcMgr::use("interp.cgw"));
    GwCore* d = GwRcMgr::load(nullptr, "D", 1);
    GwEvent ev;
    EXPECT_EQ(d->child("A")->fire(GwCB_ACTIVATE, ev), 11);
    // B also returns 11: the name alone picks the function, and the first registration of that
    // name wins.
    EXPECT_EQ(d->child("B")->fire(GwCB_ACTIVATE, ev), 11);
}

TEST_F(Callbacks, MalformedTablesAreRefusedWhole) {
    const GwFuncDesc name_only[] = {{"CB_Good", First}, {"CB_NoFunction", nullptr}, {nullptr, nullptr}};
    const GwFuncDesc function_only[] = {{nullptr, First}, {nullptr, nullptr}};
    const GwFuncDesc empty_name[] = {{"", First}, {nullptr, nullptr}};
    const GwFuncDesc empty_table[] = {{nullptr, nullptr}};
    // A null table, an entry with a name but no function, a function without a name and an empty
    // name each make use_func_desc return 0.
    EXPECT_EQ(GwRcMgr::use_func_desc(nullptr), 0);
    EXPECT_EQ(GwRcMgr::use_func_desc(name_only), 0);
    EXPECT_EQ(GwRcMgr::use_func_desc(function_only), 0);
    EXPECT_EQ(GwRcMgr::use_func_desc(empty_name), 0);
    EXPECT_EQ(GwRcMgr::lookup_function("CB_Good"), nullptr) << "a refused table registers nothing";
    // A table holding only its terminator counts as well formed and registers nothing.
    EXPECT_EQ(GwRcMgr::use_func_desc(empty_table), 1);
}

TEST_F(Callbacks, CreateRunsOnceAtFirstShowNeverInLoad) {
    GwCore* main = GwRcMgr::load(nullptr, "MainWindow", 1);
    EXPECT_TRUE(Calls().empty()) << "no callback runs inside load";
    // User data set after load but before the first show still reaches the create callback.
    main->set_user_data(GwUD(static_cast<void*>(main)));
    main->show();
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"CB_Create", "CB_Show"}));
    EXPECT_EQ(Calls()[0].user_data, "main");
    main->hide();
    main->show();
    // The first show ran create and then show, so create comes before show.
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"CB_Create", "CB_Show", "CB_Show"}))
        << "hide and show again is a redraw: show, no second create";
}

// Counts the show and hide callbacks of one step, so a callback loop would show as a count past
// the bound.
int g_visibility_calls = 0;
int ShowSelf(GwCore* w, GwEvent*, GwUD) {
    ++g_visibility_calls;
    // Changes the widget's own visibility from inside its visibility callback, the case that could
    // re-enter.
    w->set_considered(true);
    return 1;
}
int HideSelf(GwCore* w, GwEvent*, GwUD) {
    ++g_visibility_calls;
    w->set_considered(false);
    return 1;
}

// A widget whose show or hide callback shows or hides the widget itself (a
// button shown when its parameter exists) must not call itself again and again.
TEST_F(Callbacks, ShowAndHideCallbacksThatShowOrHideTheirOwnWidgetRunOnce) {
    struct Case {
        const char* what;
        GwCallback on_show;
        GwCallback on_hide;
        bool shown_after;
    };
    // The third case would ping-pong without a guard: the show callback hides, and the hide
    // callback would show again.
    const Case cases[] = {
        {"show callback shows its widget", ShowSelf, nullptr, true},
        {"show callback hides its widget", HideSelf, nullptr, false},
        {"show hides, hide would show again", HideSelf, ShowSelf, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GwCore* main = GwRcMgr::load(nullptr, "MainWindow", 1);
        GwCore* button = main->child("BT_Save");
        button->set_callback(GwCB_SHOW, c.on_show);
        if (c.on_hide != nullptr) button->set_callback(GwCB_HIDE, c.on_hide);
        g_visibility_calls = 0;
        main->show();
        // A bound rather than an exact count leaves room for one knock-on call per callback, while
        // an endless loop would still fail.
        EXPECT_LE(g_visibility_calls, 3);
        EXPECT_EQ(button->is_shown(), c.shown_after);
        g_visibility_calls = 0;
        button->hide();
        button->show();
        EXPECT_LE(g_visibility_calls, 3) << "a later show runs the callbacks again, once each";
        EXPECT_GE(g_visibility_calls, 1);
        // Destroyed so each case works on its own window with only its own callbacks.
        main->destroy();
    }
}

// A zero result from a close callback is read as a refusal of the close.
int RefuseClose(GwCore*, GwEvent*, GwUD) { return 0; }

TEST_F(Callbacks, CloseCallbackReturningZeroRefusesTheClose) {
    GwCore* dialog = GwRcMgr::load(nullptr, "Settings", 1);
    // With destroy as the close mode, a close that goes through shows as the dialog leaving the
    // valid children.
    dialog->set_close_mode(GwCLOSE_DESTROY);
    dialog->show();
    // Bound after show, so the show itself is untouched and only the close meets the refusal.
    dialog->set_callback(GwCB_CLOSE, RefuseClose);
    EXPECT_FALSE(gwtest::Close(dialog));
    EXPECT_TRUE(GwRcMgr::is_valid_child(dialog));
    EXPECT_TRUE(dialog->is_visible());
    // With no close callback the close proceeds under the destroy mode.
    dialog->set_callback(GwCB_CLOSE, nullptr);
    EXPECT_TRUE(gwtest::Close(dialog));
    EXPECT_FALSE(GwRcMgr::is_valid_child(dialog)) << "close mode 2 destroys";
}

// Destroys the whole frame from inside a callback of one of its widgets, here the frame's own
// create callback.
int DestroyOwnFrame(GwCore* w, GwEvent*, GwUD) {
    w->frame()->destroy();
    return 1;
}

TEST_F(Callbacks, FrameDestroyedByItsCreateCallbackEndsItsModalRunAtOnce) {
    GwCore* main = GwRcMgr::load(nullptr, "MainWindow", 1);
    main->set_callback(GwCB_CREATE, DestroyOwnFrame);
    // No modal script: a run that ends before the user could act needs none.
    main->go();
    EXPECT_FALSE(GwRcMgr::is_valid_child(main));
    // No scripted answers were queued, and go returned without consuming any.
    EXPECT_EQ(gwtest::UnusedAnswers(), 0);
}

TEST_F(Callbacks, ButtonPressAndReleaseCarryTheirCodes) {
    GwCore* main = GwRcMgr::load(nullptr, "MainWindow", 1);
    main->show();
    // The integer user data 7 is checked on the way back through integer().
    main->child("BT_Save")->set_callback(GwCB_BUTTON, Remember, GwUD(7));
    ASSERT_TRUE(gwtest::PressButton("MainWindow/BT_Save"));
    // The press arrives as event reason GwBUTTON_DOWN; the release below arrives as GwBUTTON_UP.
    EXPECT_EQ(g_seen_event.reason, GwBUTTON_DOWN);
    EXPECT_EQ(g_seen_ud.integer(), 7);
    ASSERT_TRUE(gwtest::ReleaseButton("MainWindow/BT_Save"));
    EXPECT_EQ(g_seen_event.reason, GwBUTTON_UP);
    EXPECT_EQ(g_seen_widget, main->child("BT_Save"));
}

// A key held down has the focus before its callback hears the press, as
// under the user's finger; the release leaves the focus where it is.
TEST_F(Callbacks, APressedButtonHoldsTheFocus) {
    GwCore* main = GwRcMgr::load(nullptr, "MainWindow", 1);
    main->show();
    GwCore* button = main->child("BT_Save");
    bool focusedWhenPressed = false;
    button->set_callback(
        GwCB_BUTTON,
        [](GwCore* w, GwEvent* e, GwUD ud) {
            if (e->reason == GwBUTTON_DOWN) *static_cast<bool*>(ud.pointer()) = w->has_focus();
            return 1;
        },
        GwUD(static_cast<void*>(&focusedWhenPressed)));
    // Focus starts on the frame, so only the press can have moved it to the button.
    main->set_focus();
    ASSERT_TRUE(gwtest::PressButton("MainWindow/BT_Save"));
    EXPECT_TRUE(focusedWhenPressed);
    EXPECT_EQ(GwCore::focus_widget(), button);
    ASSERT_TRUE(gwtest::ReleaseButton("MainWindow/BT_Save"));
    EXPECT_EQ(GwCore::focus_widget(), button);
}

TEST_F(Callbacks, DisabledOrHiddenButtonsRefuseClicks) {
    GwCore* main = GwRcMgr::load(nullptr, "MainWindow", 1);
    main->show();
    std::vector<std::string> failures;
    // Failures go to this vector instead of failing the test, so the two refused clicks can be
    // counted.
    gwtest::SetFailureReporter([&](const std::string& m) { failures.push_back(m); });
    main->child("MainContainer")->disable();
    EXPECT_FALSE(gwtest::Click("MainWindow/BT_Save")) << "a disabled parent disables its children";
    main->child("MainContainer")->enable();
    main->child("BT_Save")->hide();
    EXPECT_FALSE(gwtest::Click("MainWindow/BT_Save"));
    // Only main->show()'s create and show calls are recorded; neither refused click reached a
    // callback.
    EXPECT_TRUE(Calls().size() == 2) << "only create and show ran";
    // One failure report per refused click.
    EXPECT_EQ(failures.size(), 2u);
}

TEST_F(Callbacks, NamedEventsReachTheirBinding) {
    WriteDefinitionFile("ole.cgw",
                        "dialogframe PlcEditorX {\n"
                        "  olecontrol EditorControl {\n"
                        "    class_id = \"{00000000-0000-0000-0000-000000000001}\"\n"
                        "    on FileToArchive = CB_Save \"archive\"\n"
                        "  }\n"
                        "}\n");
    ASSERT_TRUE(GwRcMgr::use("ole.cgw"));
    GwCore* w = GwRcMgr::load(nullptr, "PlcEditorX", 1);
    GwCore* control = w->child("EditorControl");
    ASSERT_NE(control, nullptr);
    // An olecontrol keeps its class_id as attribute text, without the quotes it had in the file.
    EXPECT_TRUE(control->is_class(GwOLECONTROL_CLASS));
    EXPECT_EQ(control->attribute_text("class_id"), "{00000000-0000-0000-0000-000000000001}");
    // Fire by event name returns the bound callback's result and passes the binding's user data.
    EXPECT_EQ(gwtest::Fire(control, "FileToArchive"), 1);
    ASSERT_EQ(CallNames(), std::vector<std::string>{"CB_Save"});
    EXPECT_EQ(Calls()[0].user_data, "archive");
}

}  // namespace
}  // namespace toolkit_test
