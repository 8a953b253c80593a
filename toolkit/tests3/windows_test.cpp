// What the program's windows do through the test driver: keys on any
// widget, help, moving widgets to another parent, opening menus, tree
// popups and clicks, maximising and centring on the virtual screen, the
// stacking order, and scrolled containers. Each table holds the refusals too.
#include <gtest/gtest.h>

#include "platform/base/log_sink.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_application.h"
#include "toolkit/core/gw_frame.h"
#include "toolkit/core/gw_item_list.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_screen.h"
#include "toolkit/core/gw_scrolled_container.h"
#include "toolkit/testdriver/gw_test_driver_kinds.h"
#include "toolkit/tests3/spine_fixture.h"
#include "toolkit/tree/gw_tree.h"

namespace spine_test {
namespace {

using Lines = std::vector<std::string>;

// Adds to the shared fixture a way to collect the driver's refusal messages, so that a table case
// can expect a refusal by its count or its text instead of the refusal failing the test.
class Windows : public SpineTest {
protected:
    // Driver refusals as lines instead of test failures.
    void CaptureFailures() {
        // The reporter captures this fixture object, so it is used only within the test that
        // installed it; the messages arrive in the order the driver reports them.
        gwtest::SetFailureReporter([this](const std::string& m) { failures.push_back(m); });
    }
    // Cases that count refusals per case clear this themselves before they act.
    Lines failures;
};

// Each case presses one key on one target and checks two things: whether PressKey reports the key
// as taken, and which notes the bindings wrote, in order. A widget's own key binding comes first,
// then its kind's handling. For F1 on Field, for example, the notes are the key note and then the
// help note.
TEST_F(Windows, KeysReachAnyWidgetBindingFirstThenTheKind) {
    // target names a child of Main, or the frame itself when it is empty; check, when set,
    // inspects Main after the key.
    struct Case {
        const char* target;
        int key;
        bool taken;
        Lines notes;
        std::function<void(GwCore* main)> check;
    };
    // The notes show the key codes as numbers: 'a' is 97, F1 is 4208, Return is 13 and Escape is
    // 27. State takes F1 through its help without any key note, but a plain 'x' is neither taken
    // nor noted.
    const Case cases[] = {
        {"Field", 'a', true, {"Field key key=97"}, [](GwCore* m) { EXPECT_EQ(m->child("Field")->text(), "a"); }},
        {"Locked", 'a', false, {"Locked key key=97"}, [](GwCore* m) { EXPECT_EQ(m->child("Locked")->text(), ""); }},
        {"Locked", GwKEY_F1, false, {"Locked key key=4208"}, nullptr},
        {"Field", GwKEY_F1, true, {"Field key key=4208", "Field help key=4208"}, nullptr},
        {"State", GwKEY_F1, true, {"State help key=4208"}, nullptr},
        {"State", 'x', false, {}, nullptr},
        {"Rows", GwKEY_RETURN, true, {"Rows key key=13", "Rows activate row=1"}, nullptr},
        {"", GwKEY_RETURN, true, {"OK activate"}, nullptr},
        // A focused button takes Return itself; a field without an activate
        // binding hands it to the default button once it confirmed.
        {"Apply", GwKEY_RETURN, true, {"Apply activate"}, nullptr},
        {"Field", GwKEY_RETURN, true, {"Field key key=13", "OK activate"}, nullptr},
        // Escape closes dialogs, not the application's frame.
        {"Rows", GwKEY_ESCAPE, false, {"Rows key key=27"}, [](GwCore* m) { EXPECT_TRUE(m->is_visible()); }},
        {"", GwKEY_ESCAPE, false, {}, [](GwCore* m) { EXPECT_TRUE(m->is_visible()); }},
    };
    // Main is shown for each case and destroyed at the end of it, so the text typed into Field or
    // a moved focus in one case does not carry into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " key " + std::to_string(c.key));
        GwCore* main = Show("Main");
        // With row 1 selected, the Return case on Rows has a row to report in "Rows activate
        // row=1".
        static_cast<GwItemList*>(main->child("Rows"))->select(1);
        // An empty target sends the key to the frame, where Return reaches the default button ("OK
        // activate") and Escape does nothing, because this frame is not a dialog.
        GwCore* target = c.target[0] != '\0' ? main->child(c.target) : main;
        EXPECT_EQ(gwtest::PressKey(target, c.key), c.taken);
        EXPECT_EQ(Notes(), c.notes);
        if (c.check) c.check(main);
        main->destroy();
    }
}

// Return should end Confirm with GwRESULT_YES and Escape should end it with GwRESULT_CANCEL.
TEST_F(Windows, ReturnAndEscapeEndAModalDialog) {
    struct Case {
        int key;
        int result;
    };
    // A fresh Confirm is loaded for each key, since go() ends the modal run of the one before.
    for (const Case& c : {Case{GwKEY_RETURN, GwRESULT_YES}, Case{GwKEY_ESCAPE, GwRESULT_CANCEL}}) {
        SCOPED_TRACE(c.key);
        GwCore* dialog = GwRcMgr::load(nullptr, "Confirm", 1);
        // The script only presses the key and sets no result, so the dialog's run must end from
        // the key alone; c is captured by reference, which holds because go() returns within this
        // iteration.
        gwtest::ScriptModal("Confirm", [&](GwCore* w) { EXPECT_TRUE(gwtest::PressKey(w->child("Question"), c.key)); });
        EXPECT_EQ(dialog->go(), c.result);
    }
}

// The first text comes from the definition. Each show_help_text records one "help text" effect
// carrying the text shown at that moment, while set_help_text alone records nothing, so two shows
// give exactly two effects.
TEST_F(Windows, HelpTextComesFromTheDefinitionAndItsDisplayIsRecorded) {
    GwCore* state = Show("Main")->child("State");
    EXPECT_EQ(state->help_text(), "Shows the drive state");
    state->show_help_text();
    state->set_help_text("Drive state");
    state->show_help_text();
    Lines shown;
    // An effect names its widget by the dotted identifier, for example "Main.State".
    for (const GwEffect& e : gwtest::Effects("help text")) shown.push_back(e.widget + ": " + e.value);
    EXPECT_EQ(shown, (Lines{"Main.State: Shows the drive state", "Main.State: Drive state"}));
}

// The cases run in order against shared widgets, so each one starts where the previous one left
// things. The first case makes child "Main.Child", and the fifth case counts on that.
TEST_F(Windows, SetParentRefusesCyclesAndDeadWidgets) {
    GwCore* main = Show("Main");
    // Two separate loads of the same definition; the second copy is destroyed at once, so the
    // cases can use a dead widget both as the one being moved and as a parent.
    GwCore* child = GwRcMgr::load(nullptr, "Child", 1);
    GwCore* gone = GwRcMgr::load(nullptr, "Child", 1);
    gone->destroy();
    struct Case {
        GwCore* widget;
        GwCore* parent;
        bool moved;
        const char* identifier;
    };
    const Case cases[] = {
        {child, main, true, "Main.Child"},
        {main->child("State"), main->child("Row0"), true, "Main.Params.Row0.State"},
        {main, main, false, "Main"},
        {main, main->child("Name1"), false, "Main"},
        {child, gone, false, "Main.Child"},
        {gone, main, false, "Child"},
        {child, nullptr, true, "Child"},
    };
    // Refused moves return false and leave the identifier as it was, so the expected identifier
    // also tells where the widget now is.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(c.widget->set_parent(c.parent), c.moved);
        EXPECT_EQ(c.widget->identifier(), c.identifier);
    }
    // A path lookup follows the move: State is found under Row0, not under Main directly.
    EXPECT_EQ(gwtest::Find("Main/Row0/State"), main->child("State"));
}

// Only opens that the user could make succeed. A disabled menu, or one in a hidden frame, is
// refused with one reported failure and no notes.
TEST_F(Windows, OpeningAMenuRunsItsCreateOnceAndItsShowEveryTime) {
    GwCore* main = Show("Main");
    GwCore* popup = GwRcMgr::load(nullptr, "DevicePopup", 1);
    CaptureFailures();
    struct Case {
        const char* what;
        std::function<void()> before;
        gwtest::Target menu;
        bool opened;
        Lines notes;
    };
    // Opening the same popup twice writes "DevicePopup show" both times, with no further note.
    const Case cases[] = {
        // The menu bar's menus were made with their frame.
        {"first open", nullptr, "Main/Window", true, {"Window show"}},
        {"a hidden popup", nullptr, popup, true, {"DevicePopup show"}},
        {"again", nullptr, popup, true, {"DevicePopup show"}},
        {"disabled", [main] { main->child("Window")->disable(); }, "Main/Window", false, {}},
        {"in a hidden frame",
         [main] {
             main->child("Window")->enable();
             main->hide();
         },
         "Main/Window",
         false,
         {}},
    };
    // before runs first and its change stays for the cases that follow, which is why the last case
    // enables Window again: that leaves the hidden frame as the only reason for the refusal.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.before) c.before();
        // Notes and failures are cleared per case, so the counts checked below belong to this case
        // only.
        Notes().clear();
        failures.clear();
        EXPECT_EQ(gwtest::OpenMenu(c.menu), c.opened);
        EXPECT_EQ(Notes(), c.notes);
        // A refused open gives exactly one driver report; a successful one gives none.
        EXPECT_EQ(failures.size(), c.opened ? 0u : 1u);
    }
    // Only the three successful opens are recorded as "menu open" effects.
    EXPECT_EQ(gwtest::Effects("menu open").size(), 3u);
}

// Builds an entry whose id is the given text, with an optional popup. A tree takes the entry
// through set_entries or add_entry; an entry never added stays the caller's to delete.
GwTreeEntry* PopupEntry(const char* id, GwCore* popup) {
    auto* e = new GwTreeEntry(GwUD(), id, 1);
    e->set_id(id);
    e->set_popup(popup);
    return e;
}

// The cases run in order on one tree. A refused popup changes nothing, not even the selection:
// after "popup destroyed" and "no popup", drive is still selected. A successful popup or click
// selects the entry first.
TEST_F(Windows, TreeEntriesTakePopupsAndClicksAsTheUserGivesThem) {
    GwCore* main = Show("Main");
    auto* tree = main->child<GwTree>("Devices");
    GwCore* popup = GwRcMgr::load(nullptr, "DevicePopup", 1);
    GwCore* dead_popup = GwRcMgr::load(nullptr, "DevicePopup", 1);
    GwTreeEntry* root = PopupEntry("net", nullptr);
    tree->set_entries(root);
    tree->add_entry(root, PopupEntry("drive", popup));
    tree->add_entry(root, PopupEntry("scope", dead_popup));
    // The root is expanded while all three entries still exist.
    tree->expand_entry(root, true);
    // The popup is destroyed after its entry took it, so "scope" keeps a popup that is no longer
    // alive; opening it is refused as "refused a popup on \"scope\"".
    dead_popup->destroy();
    CaptureFailures();
    struct Case {
        const char* what;
        std::function<bool()> act;
        bool done;
        Lines notes;
        const char* selected;
    };
    const Case cases[] = {
        {"popup",
         [&] { return gwtest::OpenEntryPopup(tree, "drive"); },
         true,
         {"Devices select entry=drive", "DevicePopup show"},
         "drive"},
        {"popup destroyed", [&] { return gwtest::OpenEntryPopup(tree, "scope"); }, false, {}, "drive"},
        {"no popup", [&] { return gwtest::OpenEntryPopup(tree, "net"); }, false, {}, "drive"},
        {"click",
         [&] { return gwtest::ClickTreeEntry(tree, "net"); },
         true,
         {"Devices select entry=net", "Devices mouse entry=net state=1"},
         "net"},
        {"popup on a deleted entry",
         [&] {
             // Child 0 is "drive", the first entry added; once it is deleted, the lookup by id
             // fails with "has no entry" instead of a refusal of the popup.
             tree->delete_entry(root->child(0));
             return gwtest::OpenEntryPopup(tree, "drive");
         },
         false,
         {},
         "net"},
        {"double click",
         [&] { return gwtest::ClickTreeEntry(tree, "scope", GwMOUSE_BUTTON1 | GwMOUSE_DOUBLE); },
         true,
         {"Devices select entry=scope", "Devices mouse entry=scope state=513", "Devices activate entry=scope"},
         "scope"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Notes().clear();
        EXPECT_EQ(c.act(), c.done);
        EXPECT_EQ(Notes(), c.notes);
        // Every case leaves some entry selected, so a null here would make the id check below
        // meaningless.
        ASSERT_NE(tree->selected_entry(), nullptr);
        EXPECT_EQ(tree->selected_entry()->id(), c.selected);
    }
    // state=1 in the click note is GwMOUSE_BUTTON1 alone, and state=513 adds GwMOUSE_DOUBLE; only
    // the double click adds the activate note.
    EXPECT_EQ(failures,
              (Lines{"\"Main.Devices\" refused a popup on \"scope\"",
                     "\"Main.Devices\" refused a popup on \"net\"",
                     "\"Main.Devices\" has no entry \"drive\""}));
    // An entry that belongs to no tree cannot open a popup, even when it has a live one.
    GwTreeEntry* loose = PopupEntry("loose", popup);
    EXPECT_FALSE(tree->user_context_menu(loose));  // an entry of no tree
    delete loose;
}

// Every step acts on the same Child, whose normal rectangle is 10,20 200 x 100. Centring puts it
// at (1280 - 200) / 2 = 540 and (1024 - 100) / 2 = 462; on 800 x 600 it goes to 300,250. The
// smaller screen stays in effect for the steps after it.
TEST_F(Windows, FramesMaximiseRestoreAndCentreOnTheVirtualScreen) {
    GwCore* child = Show("Child");
    EXPECT_EQ(GwScreenSize(), (GwDimension{1280, 1024}));
    struct Step {
        const char* what;
        std::function<void()> act;
        GwRect rect;
        int state;
        Lines notes;
    };
    // clang-format off
    const Step steps[] = {
        {"maximise", [&] { child->maximize(); }, {0, 0, 1280, 1024}, GwSTATE_MAXIMIZED, {"Child resize"}},
        {"restore", [&] { child->restore(); }, {10, 20, 200, 100}, GwSTATE_NORMAL, {"Child resize"}},
        {"restore a normal frame", [&] { child->restore(); }, {10, 20, 200, 100}, GwSTATE_NORMAL, {}},
        {"centre", [&] { child->center(); }, {540, 462, 200, 100}, GwSTATE_NORMAL, {"Child resize"}},
        {"centre on a smaller screen", [&] { GwSetScreenSize({800, 600}); child->center(); }, {300, 250, 200, 100},
         GwSTATE_NORMAL, {"Child resize"}},
        {"minimise", [&] { child->minimize(); }, {300, 250, 200, 100}, GwSTATE_MINIMIZED, {}},
        {"restore a minimised frame", [&] { child->restore(); }, {300, 250, 200, 100}, GwSTATE_NORMAL, {"Child show"}},
        {"maximise, minimise, restore", [&] { child->maximize(); child->minimize(); child->restore(); },
         {300, 250, 200, 100}, GwSTATE_NORMAL, {"Child resize", "Child resize", "Child show"}},
    };
    // clang-format on
    for (const Step& s : steps) {
        // Restoring a frame that is already normal writes no note. Minimising keeps the rectangle
        // and writes no note, and restoring from minimised writes a show note, not a resize note.
        SCOPED_TRACE(s.what);
        Notes().clear();
        s.act();
        EXPECT_EQ(child->rect(), s.rect);
        EXPECT_EQ(child->frame_state(), s.state);
        EXPECT_EQ(Notes(), s.notes);
    }
    // An owned frame centres on its owner: 100 + (400 - 200) / 2 = 200 across and 100 + (300 -
    // 100) / 2 = 200 down.
    GwCore* owned = GwRcMgr::load(Show("Main"), "Child", 1);
    owned->center();  // on its owner, Main at 100,100 400 x 300
    EXPECT_EQ(owned->rect(), (GwRect{200, 200, 200, 100}));
}

// Sized's first control fills the window, so it is the client area, and the window and the client
// area always keep the same size. Sizing either one resizes both, and only the client writes a
// note.
TEST_F(Windows, AClientAreaKeepsTheWindowsSizeWhicheverOfThemIsResized) {
    GwCore* sized = Show("Sized");
    GwCore* client = sized->child("Client");
    ASSERT_EQ(sized->client_area(), client);
    // A first control that does not fill its window, and a window without
    // one, have no client area.
    EXPECT_EQ(Show("Main")->client_area(), nullptr);
    // Neither Main nor Child has a client area.
    EXPECT_EQ(Show("Child")->client_area(), nullptr);
    // window is the frame's whole rectangle and client its expected size; the client always stays
    // at 0,0.
    struct Step {
        const char* what;
        std::function<void()> act;
        GwRect window;
        GwDimension client;
        Lines notes;
    };
    // clang-format off
    const Step steps[] = {
        {"the window manager", [&] { EXPECT_TRUE(gwtest::ResizeWindow(sized, {420, 310})); },
         {50, 60, 420, 310}, {420, 310}, {"Client resize"}},
        {"the same size again", [&] { EXPECT_TRUE(gwtest::ResizeWindow(sized, {420, 310})); },
         {50, 60, 420, 310}, {420, 310}, {}},
        {"the program sizes the client area", [&] { client->set_dimension({350, 250}); },
         {50, 60, 350, 250}, {350, 250}, {"Client resize"}},
        {"maximise", [&] { sized->maximize(); }, {0, 0, 1280, 1024}, {1280, 1024}, {"Client resize"}},
        {"restore", [&] { sized->restore(); }, {50, 60, 350, 250}, {350, 250}, {"Client resize"}},
        {"a move", [&] { sized->move(5, 6); }, {5, 6, 350, 250}, {350, 250}, {}},
    };
    // clang-format on
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Notes().clear();
        s.act();
        // Restoring after maximise returns to 350 x 250, the size just before it, not to the
        // definition's 300 x 200.
        EXPECT_EQ(sized->rect(), s.window);
        EXPECT_EQ(client->dimension(), s.client);
        EXPECT_EQ(client->position(), (GwPosition{0, 0}));
        EXPECT_EQ(Notes(), s.notes);
    }
    // None of the steps touched the definition rectangle; only the live rectangle followed them.
    EXPECT_EQ(sized->least_usable_size(), (GwDimension{150, 100}));
    EXPECT_EQ(sized->definition_rect(), (GwRect{50, 60, 300, 200}));

    // Only a live frame is resized by the window manager.
    CaptureFailures();
    // Only this driver call reports a refusal; the direct GwUserResizeWindow on the destroyed
    // frame returns false without a report, so the count stays at 1.
    EXPECT_FALSE(gwtest::ResizeWindow(client, {10, 10}));
    sized->destroy();
    EXPECT_FALSE(GwUserResizeWindow(sized, {10, 10}));
    EXPECT_EQ(failures.size(), 1u);
}

// Children follow the edges their anchors name when their window is
// resized, by the window manager, the program or a maximise, and come back
// to the same place when it shrinks again; a widget without anchors stays.
TEST_F(Windows, AnchoredChildrenFollowTheirWindowsEdges) {
    // The definition is 400 x 300. Each anchored edge keeps its distance to the matching window
    // edge: Close stays 100 from the right and 32 from the bottom, so at 600 x 450 it sits at
    // 500,418. Title stretches to w - 300, and an anchor named "middle" leaves the label in place
    // like no anchor at all.
    ASSERT_TRUE(GwRcMgr::use_text(R"(dialogframe Anchored {
    rect = 10, 10, 400, 300
    drawing Picture { rect = 0, 0, 400, 260; anchor = fill }
    button Close { rect = 300, 268, 90, 26; anchor = right, bottom }
    label Note { rect = 10, 270, 100, 20; anchor = left, bottom }
    label Title { rect = 10, 4, 100, 20; anchor = left, top, right }
    label Stays { rect = 150, 270, 40, 20 }
    label Unknown { rect = 200, 270, 40, 20; anchor = middle }
}
)",
                                  "anchored.cgw"));
    // The steps run in order on one window. The last step goes back to 400 x 300, where every
    // child must be exactly at its definition rectangle, which shows that resizing to and fro
    // leaves no drift.
    GwCore* window = Show("Anchored");
    struct Step {
        const char* what;
        std::function<void()> act;
        GwDimension size;
    };
    const Step steps[] = {
        {"the window manager",
         [&] {
             EXPECT_TRUE(gwtest::ResizeWindow(window, {600, 450}));
         },
         {600, 450}},
        {"the program",
         [&] {
             window->set_dimension({300, 200});
         },
         {300, 200}},
        {"maximise", [&] { window->maximize(); }, {1280, 1024}},
        {"restore", [&] { window->restore(); }, {300, 200}},
        {"back to the first size",
         [&] {
             window->set_dimension({400, 300});
         },
         {400, 300}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        // The expected rectangles below are the definition's distances worked out for the current
        // size.
        const int w = s.size.width;
        const int h = s.size.height;
        EXPECT_EQ(window->dimension(), s.size);
        EXPECT_EQ(window->child("Picture")->rect(), (GwRect{0, 0, w, h - 40}));
        EXPECT_EQ(window->child("Close")->rect(), (GwRect{w - 100, h - 32, 90, 26}));
        EXPECT_EQ(window->child("Note")->rect(), (GwRect{10, h - 30, 100, 20}));
        EXPECT_EQ(window->child("Title")->rect(), (GwRect{10, 4, w - 300, 20}));
        EXPECT_EQ(window->child("Stays")->rect(), (GwRect{150, 270, 40, 20}));
        EXPECT_EQ(window->child("Unknown")->rect(), (GwRect{200, 270, 40, 20}));
    }
}

// A window shrinks only as far as its children stay whole: a child that
// stays keeps its right and bottom edges inside, one that moves with the far
// edge stops at the neighbour beside it, one that stretches gives up half
// its size (a container: what its own children give up), a container that
// stays only its empty rest. A window where nothing follows a resize
// says so, and so does one whose client area is a control.
TEST_F(Windows, AWindowShrinksOnlyAsFarAsItsChildrenStayWhole) {
    // In each direction, the least usable size is the window's size minus the smallest amount any
    // child can give up. For Moving, Close gives 300 - 210 = 90 across and Apply gives 260 - 220 =
    // 40 down, so the result is 400 - 90 by 300 - 40, that is 310 x 260.
    ASSERT_TRUE(GwRcMgr::use_text(R"(dialogframe Fixed {
    rect = 10, 10, 400, 300
    label Caption { rect = 10, 10, 370, 20 }
    button Close { rect = 300, 260, 90, 26 }
}
dialogframe Moving {
    rect = 10, 10, 400, 300
    label Caption { rect = 10, 10, 200, 20 }
    button Close { rect = 300, 12, 90, 26; anchor = right, top }
    button Apply { rect = 10, 260, 90, 26; anchor = left, bottom }
    label Name { rect = 10, 200, 60, 20 }
}
dialogframe Stretching {
    rect = 10, 10, 400, 300
    drawing Picture { rect = 0, 0, 400, 240; anchor = fill }
    container Row {
        rect = 0, 250, 400, 40
        anchor = left, right, bottom
        button Help { rect = 10, 4, 80, 26 }
        button Close { rect = 300, 4, 90, 26; anchor = right, top }
    }
    container Empty { rect = 0, 250, 390, 40 }
}
dialogframe Text {
    rect = 10, 10, 400, 300
    text Report { rect = 0, 0, 400, 300 }
}
)",
                                  "shrinking.cgw"));
    struct Case {
        const char* window;
        GwDimension least;
        bool follows;
    };
    // Fixed follows no resize, so it only keeps its children's right and bottom edges inside. For
    // Stretching, across is min(200, 210) = 200 and down is 300 - 120 = 180.
    const Case cases[] = {
        // Caption ends at 380, Close at 390 x 286.
        {"Fixed", {390, 286}, false},
        // Close moves left to Caption's end (210), Apply up to Name's (220).
        {"Moving", {310, 260}, true},
        // Picture gives half (200 across, 120 down); Row's Close moves up to
        // its Help (210 across), the empty container nothing.
        {"Stretching", {200, 180}, true},
        {"Text", {200, 150}, true},
    };
    // Text's Report fills the whole window, so it stretches and gives up half of 400 x 300.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        GwCore* window = Show(c.window);
        EXPECT_EQ(window->least_usable_size(), c.least);
        EXPECT_EQ(window->follows_resize(), c.follows);
    }
}

// A frame smaller than what it holds (none given at all, or built in code)
// grows at its show to hold it with the margin and its title; one without
// a place is centred; one large enough keeps its rectangle, shown again too.
TEST_F(Windows, AFrameComesUpAsLargeAsItsContent) {
    // NoSize has no rectangle, so its size comes from its children's far edges (Cancel ends at 330
    // across and 326 down) plus the margin, and it is centred. TooSmall grows to hold Far, which
    // ends at 150 + 26 = 176; the invisible 900-wide label is not counted.
    ASSERT_TRUE(GwRcMgr::use_text(R"(dialogframe NoSize {
    title = "Zoom"
    edit Factor { rect = 10, 10, 200, 24 }
    button Cancel { rect = 240, 300, 90, 26 }
}
dialogframe TooSmall {
    rect = 30, 40, 100, 100
    button Far { rect = 10, 150, 90, 26 }
    label Hidden { rect = 10, 10, 900, 20; visible = no }
}
dialogframe LargeEnough {
    title = "A title"
    rect = 30, 40, 400, 300
    drawing Client { rect = 0, 0, 400, 300; anchor = fill }
}
)",
                                  "content.cgw"));
    struct Case {
        const char* name;
        GwRect rect;
    };
    // kGwFrameMargin is the margin the expected rectangles add to the content's far edges.
    const int m = kGwFrameMargin;
    const Case cases[] = {
        {"NoSize", {(1280 - 338) / 2, (1024 - (326 + m)) / 2, 330 + m, 326 + m}},
        {"TooSmall", {30, 40, kGwTitleButtonsWidth, 176 + m}},
        {"LargeEnough", {30, 40, 400, 300}},
    };
    // Hiding and showing again must keep the rectangle that the first show chose, not grow it a
    // second time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GwCore* frame = Show(c.name);
        EXPECT_EQ(frame->rect(), c.rect);
        frame->hide();
        frame->show();
        EXPECT_EQ(frame->rect(), c.rect) << "shown again";
    }
    // This frame has no children, so its width comes from its 40-character title: 40 character
    // widths plus the title buttons.
    auto* built = new GwDialogFrame("Built", nullptr, false, std::string(40, 'T'));
    built->show();
    EXPECT_EQ(built->width(), 40 * GwCHAR_WIDTH_UNITS + kGwTitleButtonsWidth);
}

// On the 1280 x 1024 screen, the table holds a frame as reachable when its overlap with the screen
// reaches 40 in each direction, or the frame's whole size when that is smaller. For example, x =
// 1240 overlaps by 40 and counts, x = 1241 overlaps by 39 and does not, and the 10 x 10 frame at
// 1270,1014 counts because all of it is inside.
TEST_F(Windows, AFrameIsOnTheScreenWhenEnoughOfItCanBeReached) {
    struct Case {
        GwRect rect;
        bool on;
    };
    const Case cases[] = {
        {{0, 0, 300, 200}, true},
        {{1240, 984, 300, 200}, true},
        {{1241, 100, 300, 200}, false},
        {{100, 985, 300, 200}, false},
        {{-260, -160, 300, 200}, true},
        {{-261, 100, 300, 200}, false},
        {{1270, 1014, 10, 10}, true},
        {{1280, 0, 10, 10}, false},
        {{5000, 5000, 300, 200}, false},
        {{-32000, -32000, 160, 24}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rect.x) + "," + std::to_string(c.rect.y));
        EXPECT_EQ(GwOnScreen(c.rect), c.on);
    }
}

// Every character typed writes a change note. A confirm comes once per typed entry, whether it
// ends by Return or by the focus leaving; leaving again with nothing new typed confirms nothing.
// Return alone confirms every time, and a text set by the program writes neither kind of note.
TEST_F(Windows, AnEntryIsConfirmedOnceByReturnOrByLeavingTheField) {
    struct Case {
        const char* what;
        std::function<void(GwCore* window)> act;
        Lines notes;
    };
    // clang-format off
    const Case cases[] = {
        {"typed, then Return, then away", [](GwCore* w) {
             w->child("Alias")->set_focus();
             gwtest::Type(w->child("Alias"), "ab\n");
             w->child("Other")->set_focus();
         }, {"Alias change", "Alias change", "Alias confirm"}},
        {"typed, then away twice", [](GwCore* w) {
             w->child("Alias")->set_focus();
             gwtest::Type(w->child("Alias"), "ab");
             w->child("Other")->set_focus();
             w->child("Alias")->set_focus();
             w->child("Other")->set_focus();
         }, {"Alias change", "Alias change", "Alias confirm"}},
        {"typed, then to another program", [](GwCore* w) {
             gwtest::Type(w->child("Alias"), "a");
             EXPECT_TRUE(gwtest::LeaveField(w->child("Alias")));
             EXPECT_TRUE(gwtest::LeaveField(w->child("Alias")));
         }, {"Alias change", "Alias confirm"}},
        {"Return confirms also without typing", [](GwCore* w) {
             gwtest::PressKey(w->child("Alias"), GwKEY_RETURN);
             gwtest::PressKey(w->child("Alias"), GwKEY_RETURN);
         }, {"Alias confirm", "Alias confirm"}},
        {"a text the program sets is no entry", [](GwCore* w) {
             w->child("Alias")->set_focus();
             w->child("Alias")->set_text("set");
             w->child("Other")->set_focus();
         }, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Each case shows Sized and destroys it at the end, so a confirm still pending from one
        // case cannot show up in the next.
        SCOPED_TRACE(c.what);
        GwCore* window = Show("Sized");
        Notes().clear();
        c.act(window);
        Lines notes;
        // Only notes that start with "Alias " are compared; rfind(..., 0) == 0 is a prefix test,
        // so Other's focus notes are left out.
        for (const std::string& n : Notes())
            if (n.rfind("Alias ", 0) == 0) notes.push_back(n);
        EXPECT_EQ(notes, c.notes);
        window->destroy();
    }
}

// Only Ticker's timer writes a note here, so the window's own timer is checked through
// is_timer_running instead.
TEST_F(Windows, ClosingAWindowStopsTheTimersInsideIt) {
    GwCore* window = Show("Sized");
    GwCore* ticker = window->child("Ticker");
    ticker->start_timer(100);
    window->start_timer(100);
    gwtest::Advance(100);
    EXPECT_EQ(Notes(), (Lines{"Ticker timer"}));

    // Closing the window stops the timers of both the window and its children; after that, 500 ms
    // of advancing fires nothing.
    ASSERT_TRUE(gwtest::Close(window));
    EXPECT_FALSE(window->is_shown());
    EXPECT_FALSE(ticker->is_timer_running());
    EXPECT_FALSE(window->is_timer_running());
    Notes().clear();
    gwtest::Advance(500);
    EXPECT_EQ(Notes(), Lines{});

    // A refused close leaves the window and its timers running.
    window->show();
    // A close callback that returns 0 refuses the close, so Close returns false and Ticker's new
    // timer keeps running.
    window->set_callback(GwCB_CLOSE, [](GwCore*, GwEvent*, GwUD) { return 0; });
    ticker->start_timer(100);
    EXPECT_FALSE(gwtest::Close(window));
    EXPECT_TRUE(ticker->is_timer_running());
}

// names lists every top-level window from GwStackingOrder, hidden ones included, with the topmost
// last, followed by the active window. Focus inside Main moves Main to the top and makes it
// active. Raising the hidden Other puts it on top without making it active, and hiding the active
// Child passes the activation to Main.
TEST_F(Windows, ShowingFocusingAndRaisingOrderTheTopLevelWindows) {
    GwCore* main = Show("Main");
    GwCore* child = Show("Child");
    GwCore* other = GwRcMgr::load(nullptr, "Child", 1);
    other->set_name("Other");
    auto names = [] {
        std::string out;
        for (GwCore* w : GwStackingOrder()) out += (out.empty() ? "" : " ") + w->name();
        return out + " / " + (GwActiveWindow() != nullptr ? GwActiveWindow()->name() : "-");
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* order;
    };
    // clang-format off
    const Step steps[] = {
        {"two shown", [] {}, "Main Child / Child"},
        {"focus in Main", [&] { main->child("Field")->set_focus(); }, "Child Main / Main"},
        {"raise", [&] { child->raise(); }, "Main Child / Child"},
        {"raise a hidden frame", [&] { other->raise(); }, "Main Child Other / Child"},
        {"hide the top", [&] { child->hide(); }, "Main Child Other / Main"},
        {"destroy", [&] { child->destroy(); other->destroy(); }, "Main / Main"},
    };
    // clang-format on
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(names(), s.order);
    }
}

// Params holds 10 items in 3 visible rows, so the first visible item ranges from 0 to 7. row(i)
// gives a row widget only for indexes that are shown.
TEST_F(Windows, AScrolledContainerMovesItsFirstItemAsTheUserScrolls) {
    GwCore* main = Show("Main");
    auto* params = main->child<GwScrolledContainer>("Params");
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->item_count(), 10);
    EXPECT_EQ(params->visible_count(), 3);
    EXPECT_EQ(params->row(1), main->child("Row1"));
    EXPECT_EQ(params->row(3), nullptr);
    EXPECT_EQ(params->row(-1), nullptr);
    CaptureFailures();
    struct Step {
        const char* what;
        std::function<bool()> act;
        bool done;
        int first;
        Lines notes;
    };
    // clang-format off
    const Step steps[] = {
        {"scroll", [] { return gwtest::Scroll("Main/Params", 4); }, true, 4, {"Params scroll value=4"}},
        {"to where it is", [] { return gwtest::Scroll("Main/Params", 4); }, true, 4, {}},
        {"past the end", [] { return gwtest::Scroll("Main/Params", 9); }, true, 7, {"Params scroll value=7"}},
        {"before the start", [] { return gwtest::Scroll("Main/Params", -1); }, true, 0, {"Params scroll value=0"}},
        {"by the program", [&] { params->set_first_visible(2); return true; }, true, 2, {}},
        {"fewer items", [&] { params->set_item_count(4); return true; }, true, 1, {}},
        {"disabled", [&] { params->disable(); return gwtest::Scroll(params, 0); }, false, 1, {}},
    };
    // clang-format on
    for (const Step& s : steps) {
        // Scrolling past either end is clamped, so 9 becomes 7 and -1 becomes 0, and each is still
        // noted. Scrolling to the current place writes nothing. Changes made by the program are
        // never noted, and cutting the items to 4 moves the first one to 4 - 3 = 1.
        SCOPED_TRACE(s.what);
        Notes().clear();
        EXPECT_EQ(s.act(), s.done);
        EXPECT_EQ(params->first_visible(), s.first);
        EXPECT_EQ(Notes(), s.notes);
    }
    // Only the scroll on the disabled container was refused and reported.
    EXPECT_EQ(failures, (Lines{"\"Main.Params\" refused scrolling"}));
    // A definition that promises more rows than it holds.
    params->set_visible_count(4);
    EXPECT_EQ(params->visible_count(), 4);
    // With 4 items in 4 rows, nothing is left to scroll, so the first item goes back to 0.
    EXPECT_EQ(params->first_visible(), 0);  // 4 items, 4 rows
    EXPECT_EQ(params->row(2), main->child("Row2"));
    // Four rows are promised, but index 3 still has no row widget.
    EXPECT_EQ(params->row(3), nullptr);
}

// Setting a face alone resets the size to kGwDefaultFontPoints instead of keeping the 12 points
// from the definition.
TEST_F(Windows, ResourcesForAScreen) {
    GwCore* state = Show("Main")->child("State");
    GwFontInfo font = state->font_info();
    EXPECT_EQ(font.face, "Courier");
    EXPECT_EQ(font.points, 12);
    state->set_font("Arial");
    EXPECT_EQ(state->font_info().face, "Arial");
    EXPECT_EQ(state->font_info().points, kGwDefaultFontPoints);
    EXPECT_EQ(GwRcMgr::bitmap_image("led_on"), "pictures/led_on.png");
    EXPECT_EQ(GwRcMgr::bitmap_image("LED_OFF"), "");
    ASSERT_TRUE(GwRcMgr::use_text("bitmaps {\n  Motor = 32, 32, \"motor.png\"\n  Abs = 8, 8, \"/img/abs.png\"\n}\n",
                                  "defs/extra.cgw"));
    // A relative image name is taken from the directory of the file that named it ("defs/"), while
    // an absolute one stays as written. A bitmap with an empty file name makes the whole text
    // refused.
    EXPECT_EQ(GwRcMgr::bitmap_image("Motor"), "defs/motor.png");
    EXPECT_EQ(GwRcMgr::bitmap_image("Abs"), "/img/abs.png");
    EXPECT_FALSE(GwRcMgr::use_text("bitmaps {\n  Bad = 8, 8, \"\"\n}\n", "bad.cgw"));
}

// A file used again takes what its text says now: the same text gives the
// same definitions, a changed one its own, and a broken one is refused, not
// answered by the last good parse.
TEST(StartUp, ADefinitionFileUsedAgainGivesWhatItsTextSaysNow) {
    const std::string path = "again/defs.cgw";
    // Each look loads the window, reads its message and destroys it again, so no window outlives
    // the definitions it was made from.
    const auto messageOf = [](const char* window) {
        GwCore* loaded = GwRcMgr::load(nullptr, window, 1);
        GwCore* message = loaded != nullptr ? loaded->child("Message") : nullptr;
        const std::string text = message != nullptr ? message->text() : "(none)";
        if (loaded != nullptr) loaded->destroy();
        return text;
    };
    const std::string first = "dialogframe Again { label Message { text = \"First\" } }\n";
    ASSERT_TRUE(GwRcMgr::use_text(first, path));
    EXPECT_EQ(messageOf("Again"), "First");
    GwRcMgr::reset();
    ASSERT_TRUE(GwRcMgr::use_text(first, path));
    EXPECT_EQ(messageOf("Again"), "First");
    GwRcMgr::reset();
    ASSERT_TRUE(GwRcMgr::use_text("dialogframe Again { label Message { text = \"Second\" } }\n", path));
    EXPECT_EQ(messageOf("Again"), "Second");
    GwRcMgr::reset();
    // The text is missing its last brace. After the reset, the refused text leaves no definition
    // at all, so the load finds nothing instead of "Second".
    EXPECT_FALSE(GwRcMgr::use_text("dialogframe Again { label Message { text = \"Third\" }\n", path));
    EXPECT_EQ(messageOf("Again"), "(none)");
    ASSERT_TRUE(GwRcMgr::use_text(first, path));
    EXPECT_EQ(messageOf("Again"), "First");
}

// Without a factory, the tree in Main's definition is made as a plain widget and logged with its
// file and line. The factory is restored right after the load, so only this Main lacks a real
// tree.
TEST_F(Windows, AKindWhoseLibraryIsNotLoadedIsLogged) {
    GwSetKindFactory(GwTREE_CLASS, nullptr);
    GwCore* main = GwRcMgr::load(nullptr, "Main", 1);
    GwSetKindFactory(GwTREE_CLASS, [](GwKind, const std::string& n, GwCore* p) -> GwCore* { return new GwTree(n, p); });
    // Devices exists only as a plain widget, so asking for it as a GwTree gives null.
    EXPECT_EQ(main->child<GwTree>("Devices"), nullptr);
    EXPECT_EQ(testsupport::LoggedLines(),
              (Lines{"GwRcMgr::load: \"Devices\" (spine.cgw line 27) is a tree but the toolkit's tree library is not "
                     "loaded; it is made as a plain widget"}));
}

// The environment value is read before any file has been used; a database entry from a file then
// takes precedence. The variable is removed before the reset, so the final check sees neither
// source.
TEST(StartUp, TheTestToolComesFromTheEnvironmentBeforeAnyFile) {
    ::setenv("TORVAN_TESTTOOL", "testtool_env", 1);
    const char* before = GwRcMgr::value("TestTool");
    std::string early = before != nullptr ? before : "(none)";
    ASSERT_TRUE(GwRcMgr::use_text("database {\n  TestTool = \"from_file\"\n}\n", "tool.cgw"));
    std::string later = GwRcMgr::value("TestTool");
    ::unsetenv("TORVAN_TESTTOOL");
    GwRcMgr::reset();
    EXPECT_EQ(early, "testtool_env");
    EXPECT_EQ(later, "from_file");
    EXPECT_EQ(GwRcMgr::value("TestTool"), nullptr);
}

TEST(StartUp, ATableHoldingTheInterpreterRegisters) {
    // The table ends with a null pair; "CB_Other" points to the same function under a second name.
    const GwFuncDesc table[] = {{"interpreter", interpreter}, {"CB_Other", interpreter}, {nullptr, nullptr}};
    ASSERT_EQ(GwRcMgr::use_func_desc(table), 1);
    // Looking up a registered name returns the function itself; called with no widget, no event
    // and empty user data, it returns 0.
    EXPECT_EQ(GwRcMgr::lookup_function("interpreter"), &interpreter);
    EXPECT_EQ(interpreter(nullptr, nullptr, GwUD()), 0);
}

}  // namespace
}  // namespace spine_test
