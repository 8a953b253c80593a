// Menus built from definitions and at run time, toggle items, toolbar tools,
// popups and the tab book, as the program's main window uses them.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/docking/gw_tab_book.h"
#include "toolkit/kindstest/kinds_fixture.h"
#include "toolkit/menus/gw_menu_item.h"
#include "toolkit/testdriver/gw_test_driver_kinds.h"

namespace kinds_test {
namespace {

// The user-data addresses the callbacks received, in choice order; SetUp clears it so each test
// starts empty.
std::vector<int> g_chosen;

// The GwUD holds the bus address the item was created for, so the vector shows which item ran.
int CB_ChooseDevice(GwCore*, GwEvent*, GwUD address) {
    g_chosen.push_back(static_cast<int>(address.integer()));
    return 1;
}

class Menus : public KindsTest {
protected:
    // The base fixture's SetUp runs first and provides main_, the loaded main window.
    void SetUp() override {
        KindsTest::SetUp();
        g_chosen.clear();
    }
};

// Items made at run time start hidden, so each is shown before it can be chosen. "%02d" names them
// "03" and "17", which are the path components used below.
TEST_F(Menus, RuntimeItemsRunTheirCallbackWithTheirBusAddress) {
    GwCore* menu = main_->child("M_ChooseDevice");
    ASSERT_NE(menu, nullptr);
    for (int address : {3, 17}) {
        // Eight bytes hold two digits and the terminator for these addresses.
        char name[8];
        std::snprintf(name, sizeof name, "%02d", address);
        auto* item = new GwMenuItem(name, menu, "Device " + std::to_string(address));
        item->set_activate_callback(CB_ChooseDevice, GwUD(address));
        item->show();
    }
    ASSERT_EQ(menu->child_count(), 2);
    EXPECT_EQ(menu->child(0)->name(), "03");
    EXPECT_EQ(menu->child(1)->text(), "Device 17");

    // They are chosen as 17 then 3, so the recorded order follows the choices, not the order of
    // creation.
    EXPECT_TRUE(gwtest::ChooseMenuItem("MainWindow/M_ChooseDevice/17"));
    EXPECT_TRUE(gwtest::ChooseMenuItem("MainWindow/M_ChooseDevice/03"));
    EXPECT_EQ(g_chosen, (std::vector<int>{17, 3}));

    // A disabled item, a disabled menu and a destroyed item run nothing.
    auto* item03 = dynamic_cast<GwMenuItem*>(menu->child("03"));
    item03->disable();
    // The test driver reports a non-fatal failure containing "refused being chosen" when an item
    // cannot be chosen; the macro expects exactly that failure.
    EXPECT_NONFATAL_FAILURE(gwtest::ChooseMenuItem(item03), "refused being chosen");
    item03->enable();
    // The item itself is enabled again, yet choosing must fail while its menu is disabled.
    menu->disable();
    EXPECT_FALSE(item03->choose());
    menu->enable();
    // Destroying the item removes it from the menu without running any callback, so g_chosen is
    // unchanged.
    menu->child("17")->destroy();
    EXPECT_EQ(menu->child("17"), nullptr);
    EXPECT_EQ(menu->child_count(), 1);
    EXPECT_EQ(g_chosen, (std::vector<int>{17, 3}));
}

// Each refusal comes from a different condition of can_be_chosen: a hidden item, a separator and
// an item hidden by the definition.
TEST_F(Menus, ItemsThatCannotBeChosen) {
    GwCore* view = main_->child("View");
    // A fresh item stays hidden and without text until the program shows it.
    auto* fresh = new GwMenuItem("TiPane", view);
    EXPECT_FALSE(fresh->is_shown());
    EXPECT_EQ(fresh->text(), "");
    fresh->set_activate_callback(CB_ChooseDevice, GwUD(1));
    // The constructor hides the item, and is_visible is false, so choose refuses even with a
    // callback set.
    EXPECT_FALSE(fresh->choose());
    // The separator of the definition (empty name) is never chosen.
    auto* separator = dynamic_cast<GwMenuItem*>(view->child(1));
    ASSERT_NE(separator, nullptr);
    EXPECT_TRUE(separator->is_separator());
    EXPECT_FALSE(separator->choose());
    // An item the definition hides.
    EXPECT_FALSE(dynamic_cast<GwMenuItem*>(main_->child("Hidden"))->choose());
    EXPECT_TRUE(g_chosen.empty());
    // None of the refused choices fired a callback, so no note was recorded.
    EXPECT_TRUE(Notes().empty());

    // The defined item fires the definition's callback, which writes "CB_Note <name> <event>
    // <text>".
    EXPECT_TRUE(gwtest::ChooseMenuItem("MainWindow/SioMonitor"));
    EXPECT_EQ(Notes(), (std::vector<std::string>{"CB_Note SioMonitor activate monitor"}));
}

// The definition's checked = yes makes the value 1. Choosing flips it to 0 and fires change with
// value 0. set_value(1) fires nothing, and the next choice flips it to 0 again, so both notes say
// value=0.
TEST_F(Menus, ToggleItemValueFromUserAndProgram) {
    auto* defined = dynamic_cast<GwToggleItem*>(main_->child("TiNetList"));
    ASSERT_NE(defined, nullptr);
    EXPECT_EQ(defined->value(), 1) << "checked = yes";
    EXPECT_TRUE(gwtest::ChooseMenuItem(defined));
    EXPECT_EQ(defined->value(), 0);
    defined->set_value(1);  // the program: no callback
    EXPECT_TRUE(gwtest::ChooseMenuItem(defined));
    EXPECT_EQ(Notes(),
              (std::vector<std::string>{"CB_Note TiNetList change  value=0", "CB_Note TiNetList change  value=0"}));

    auto* made = new GwToggleItem("TiPane", main_->child("View"), "Pane");
    EXPECT_EQ(made->kind(), GwTOGGLEITEM_CLASS);
    EXPECT_TRUE(made->is_class(GwMENUITEM_CLASS));
    made->show();
    // set_value turns any nonzero value into 1.
    made->set_value(7);
    EXPECT_EQ(made->value(), 1);
}

// The tool keeps its definition's user data and tip. A disabled tool refuses, and text set by the
// program survives choosing.
TEST_F(Menus, ToolsKeepTheirUserDataAndFollowEnablement) {
    GwCore* tool = main_->child("TB_Bus")->child("TK_SeDev");
    ASSERT_NE(dynamic_cast<GwTool*>(tool), nullptr);
    EXPECT_EQ(tool->user_data().string(), "5");
    EXPECT_EQ(tool->tip_text(), "Search device");
    tool->disable();
    EXPECT_FALSE(dynamic_cast<GwTool*>(tool)->choose());
    tool->enable();
    tool->set_text("Level 4");
    EXPECT_TRUE(gwtest::ChooseMenuItem(tool));
    EXPECT_EQ(Notes(), (std::vector<std::string>{"CB_Note TK_SeDev activate search"}));
    EXPECT_EQ(gwtest::Text(tool), "Level 4");
}

// A loaded popup is hidden, so its items are not visible and refuse until it is shown.
TEST_F(Menus, PopupItemsOnlyWhileThePopupIsShown) {
    GwCore* popup = GwRcMgr::load(main_, "ParaPopup", 1);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->is_class(GwMENU_CLASS));
    auto* item = dynamic_cast<GwMenuItem*>(popup->child("DeleteFromUserGroup"));
    EXPECT_FALSE(item->choose()) << "loaded hidden";
    popup->show();
    // Choosing closes the popup through ClosePopupOf before the activate callback runs.
    EXPECT_TRUE(item->choose());
    EXPECT_EQ(Notes(), (std::vector<std::string>{"CB_Note DeleteFromUserGroup activate "}));
}

// A popup as the user meets it: opening it shows its items (their show
// bindings run), choosing one closes it before the item's callback runs, and
// it stands on its own, whether its owner window is shown or not.
TEST_F(Menus, APopupsItemsCanBeChosenWhileItIsOpen) {
    GwCore* popup = GwRcMgr::load(main_, "ParaPopup", 1);
    ASSERT_NE(popup, nullptr);
    auto* item = dynamic_cast<GwMenuItem*>(popup->child("DeleteFromUserGroup"));
    ASSERT_NE(item, nullptr);
    auto* mark = new GwToggleItem("Mark", popup, "Mark");
    mark->show();
    // The show binding records when the item becomes visible, which happens when the popup opens.
    item->bind(GwCB_SHOW, [](GwCore*, GwEvent*) {
        Notes().push_back("item shown");
        return 1;
    });
    // Records whether the popup was already closed when the change callback ran.
    mark->bind(GwCB_CHANGE, [popup](GwCore*, GwEvent*) {
        Notes().push_back(std::string("mark changed, popup ") + (popup->is_shown() ? "open" : "closed"));
        return 1;
    });
    // Each step runs an action, then checks its result, whether the popup is shown, whether the
    // item's visibility follows the popup, and the notes of that step alone.
    struct Step {
        const char* what;
        std::function<bool()> act;
        bool done;
        bool open_after;
        std::vector<std::string> notes;
    };
    // "opened once more" records no note, so opening an open popup runs no show callback again.
    const Step steps[] = {
        {"loaded hidden", [&] { return item->choose(); }, false, false, {}},
        {"opened", [&] { return gwtest::OpenMenu(popup); }, true, true, {"item shown"}},
        {"opened once more", [&] { return gwtest::OpenMenu(popup); }, true, true, {}},
        {"an item chosen",
         [&] { return gwtest::ChooseMenuItem(item); },
         true,
         false,
         {"CB_Note DeleteFromUserGroup activate "}},
        {"closed by that choice", [&] { return item->choose(); }, false, false, {}},
        {"its window hidden, opened",
         [&] {
             // Hiding the owner window does not stop the popup from opening.
             main_->hide();
             return gwtest::OpenMenu(popup);
         },
         true,
         true,
         {"item shown"}},
        {"a toggle item chosen",
         [&] { return gwtest::ChooseMenuItem(mark); },
         true,
         false,
         {"mark changed, popup closed"}},
        {"closed by the user",
         [&] {
             // The program hides the popup, standing in for the user closing it. The notes from
             // opening are cleared, so the step expects no notes and both choices refused.
             gwtest::OpenMenu(popup);
             popup->hide();
             Notes().clear();
             return mark->choose() || item->choose();
         },
         false,
         false,
         {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Notes().clear();
        EXPECT_EQ(step.act(), step.done);
        EXPECT_EQ(popup->is_shown(), step.open_after);
        EXPECT_EQ(item->is_visible(), step.open_after);
        EXPECT_EQ(Notes(), step.notes);
    }
    // The one accepted choice of the mark turned it on; the refused choice left it unchanged.
    EXPECT_EQ(mark->value(), 1);
}

// Leveling is left out by the definition, so activate_first_page picks General.
TEST_F(Menus, TabBookIncludesPagesAndActivatesTheFirst) {
    auto* book = dynamic_cast<GwTabBook*>(main_->child("Book"));
    ASSERT_NE(book, nullptr);
    GwCore* general = book->child("General");
    GwCore* leveling = book->child("Leveling");
    EXPECT_FALSE(book->is_page_included(leveling));
    EXPECT_TRUE(book->activate_first_page());
    EXPECT_EQ(book->active_page(), general);

    EXPECT_TRUE(book->include_page(leveling, true));
    // Leaving out the active General moves activation to the first included page, Leveling.
    EXPECT_TRUE(book->include_page(general, false));
    EXPECT_EQ(book->active_page(), leveling) << "leaving out the active page activates the first included";
    EXPECT_FALSE(book->include_page(main_->child("MenuBar"), true)) << "not a page of the book";
    // With every page left out, nothing is active and activate_first_page fails.
    book->include_page(leveling, false);
    book->include_page(book->child("Expert"), false);
    EXPECT_EQ(book->active_page(), nullptr);
    EXPECT_FALSE(book->activate_first_page());
}

// A user click is refused on a left-out page, on a widget that is not a page and on a disabled
// book.
TEST_F(Menus, ClickingATabActivatesOnlyAnIncludedPage) {
    auto* book = dynamic_cast<GwTabBook*>(main_->child("Book"));
    ASSERT_NE(book, nullptr);
    std::vector<int> selected;
    book->bind(GwCB_SELECT, [&](GwCore*, GwEvent* ev) {
        selected.push_back(ev->value);
        return 1;
    });
    book->activate_first_page();
    EXPECT_FALSE(book->user_select_page(book->child("Leveling"))) << "left out";
    EXPECT_FALSE(book->user_select_page(main_->child("MenuBar"))) << "not a page";
    EXPECT_TRUE(book->user_select_page(book->child("Expert")));
    EXPECT_EQ(book->active_page(), book->child("Expert"));
    // With General 0, Leveling 1 and Expert 2, the select event reports 2 even though Leveling is
    // left out.
    EXPECT_EQ(selected, (std::vector<int>{2})) << "the index counts the pages, included or not";
    book->disable();
    EXPECT_FALSE(book->user_select_page(book->child("General")));
    // The refused click on the disabled book leaves Expert active.
    EXPECT_EQ(book->active_page(), book->child("Expert"));
}

}  // namespace
}  // namespace kinds_test
