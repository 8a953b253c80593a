// The docking work area: the container that replaces "WorkArea", the frames
// made from the template windows with their "View" toggles, and the layout
// kept in the main profile.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/mainwindow/tests/main_window_fixture.h"
#include "app/services/app_files.h"
#include "app/services/program_flags.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_frame.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/docking/gw_docking.h"
#include "toolkit/menus/gw_menu_item.h"
#include "toolkit/profile/gw_profile.h"
#include "toolkit/testdriver/gw_test_driver.h"
#include "toolkit/testdriver/gw_test_driver_kinds.h"

namespace {

using mainwindowtest::MainWindowTest;

// The fixture adds its own pane templates and a fresh DockingManager for each test. Its helpers
// find frames by name among frame_'s children, and find toggles in the "View" menu by "Ti" plus
// the frame name. Both return nullptr when the child is missing or has another type, so tests can
// assert that something is absent.
class DockingTest : public MainWindowTest {
protected:
    // Two panes of the test's own: the program ships none to make at
    // start-up.
    void SetUp() override {
        // The base SetUp runs first so that frame_ exists before the manager is built on it.
        MainWindowTest::SetUp();
        // NetPane's user_data "splitter" gives its frame a splitter. Each title becomes both the
        // frame caption and the toggle text. The inner rect's width (240) becomes the frame's
        // width.
        ASSERT_TRUE(GwRcMgr::use_text(R"(widget DockingTemplates {
    container Panes {
        container NetPane {
            title = "Network"
            user_data = "splitter"
            container NetListPane { rect = 0, 0, 240, 300 }
        }
        container OutputPane {
            title = "Messages"
            container MessagePane { rect = 0, 0, 400, 120 }
        }
    }
}
)",
                                      "docking_panes.cgw"));
        // The stored manager is replaced later in one test to act as the next start of the
        // program.
        docking_ = SetDockingManager(std::make_unique<DockingManager>(frame_));
    }
    GwDockingFrame* Frame(const std::string& name) { return dynamic_cast<GwDockingFrame*>(frame_->child(name)); }
    GwToggleItem* Toggle(const std::string& frameName) {
        return dynamic_cast<GwToggleItem*>(Child("View")->child("Ti" + frameName));
    }
    GwProfile& Profile() { return *MainProfile(); }
    // The loop starts at 1, so section 0 is never listed.
    std::vector<std::string> SectionNames() {
        std::vector<std::string> names;
        for (int i = 1; i < Profile().section_count(); ++i) names.push_back(Profile().section_name(i));
        return names;
    }
};

// The container takes over WorkArea's name and place in frame_. The existing "NormalerContainer"
// is moved under it and keeps its rect, background and lack of border.
TEST_F(DockingTest, ContainerReplacesTheWorkAreaWithTheEmptyContainerInIt) {
    GwDockingContainer* container = docking_->Container();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->name(), "WorkArea");
    EXPECT_EQ(frame_->child("WorkArea"), container);
    EXPECT_FALSE(container->border());
    auto* normal = dynamic_cast<GwContainer*>(container->child("NormalerContainer"));
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->parent(), container);
    EXPECT_EQ(normal->rect(), (GwRect{10, 10, 20, 20}));
    EXPECT_EQ(normal->background(), "#808080");
    EXPECT_FALSE(normal->border());
}

TEST_F(DockingTest, FirstStartShowsEveryPaneOnlyWithoutUserState) {
    // Both flag values run on one fixture. Each pass destroys its frames and toggles, so the
    // second CreateDockingFrames makes new ones instead of meeting the first pass's.
    for (bool userState : {false, true}) {
        SCOPED_TRACE(userState);
        UserStateFlag = userState;
        docking_->CreateDockingFrames();
        for (const char* name : {"NetListPane", "MessagePane"}) {
            GwDockingFrame* frame = Frame(name);
            ASSERT_NE(frame, nullptr) << name;
            // With no saved sections, the user-state run starts every frame hidden with its toggle
            // at 0. The toggle itself is still shown, so the pane can be opened from the menu.
            EXPECT_EQ(frame->is_shown(), !userState) << name;
            ASSERT_NE(Toggle(name), nullptr) << name;
            EXPECT_EQ(Toggle(name)->value(), userState ? 0 : 1) << name;
            EXPECT_TRUE(Toggle(name)->is_shown()) << name;
            frame->destroy();
            Toggle(name)->destroy();
        }
        EXPECT_EQ(Frame("NetListPane"), nullptr);
    }
    // UserStateFlag is global, so it is reset before the next test runs.
    UserStateFlag = false;
}

TEST_F(DockingTest, FramesTakeCaptionSplitterAndContentFromTheirTemplate) {
    docking_->CreateDockingFrames();
    GwDockingFrame* net = Frame("NetListPane");
    GwDockingFrame* messages = Frame("MessagePane");
    ASSERT_NE(net, nullptr);
    ASSERT_NE(messages, nullptr);
    EXPECT_TRUE(net->has_splitter());
    EXPECT_FALSE(messages->has_splitter());
    EXPECT_EQ(net->text(), "Network");
    EXPECT_EQ(Toggle("NetListPane")->text(), "Network");
    // With no saved placement, a frame is docked in the left region.
    EXPECT_EQ(net->parent(), docking_->Container()->region(GwDOCK_LEFT));
    EXPECT_EQ(net->rect().width, 240);

    GwCore* view = Child("View");
    ASSERT_GT(view->child_count(), 0);
    // CreateDockingFrames ends the View menu with one unnamed item, a separator. It adds only one
    // even though it makes two panes.
    GwCore* last = view->child(view->child_count() - 1);
    EXPECT_TRUE(last->name().empty());
    int separators = 0;
    for (GwCore* item : view->children()) separators += item->name().empty() ? 1 : 0;
    EXPECT_EQ(separators, 1);
}

TEST_F(DockingTest, TogglesFollowTheirFramesBothWays) {
    docking_->CreateDockingFrames();
    GwDockingFrame* net = Frame("NetListPane");
    // Closing hides the frame rather than destroying it, which is why net is still used
    // afterwards. The toggle follows it to 0.
    ASSERT_TRUE(gwtest::Close(net));
    EXPECT_FALSE(net->is_shown());
    EXPECT_EQ(Toggle("NetListPane")->value(), 0);

    // Each choice of the toggle flips both its value and the frame's shown state.
    ASSERT_TRUE(gwtest::ChooseMenuItem(Toggle("NetListPane")));
    EXPECT_TRUE(net->is_shown());
    EXPECT_EQ(Toggle("NetListPane")->value(), 1);
    ASSERT_TRUE(gwtest::ChooseMenuItem(Toggle("NetListPane")));
    EXPECT_FALSE(net->is_shown());
}

TEST_F(DockingTest, PaneWithoutCaptionGetsAnUnlabelledHiddenToggle) {
    ASSERT_TRUE(GwRcMgr::use_text(R"(widget DockingTemplates {
    container Panes {
        container Bare { container BarePane { rect = 0, 0, 50, 50 } }
    }
}
)",
                                  "panes.cgw"));
    // A local manager on the same frame_ makes frames from the newly loaded template. The toggle
    // is still made, so lookups work, but it is hidden and has no text.
    DockingManager manager(frame_);
    manager.CreateDockingFrames();
    ASSERT_NE(Frame("BarePane"), nullptr);
    GwToggleItem* toggle = Toggle("BarePane");
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->is_shown());
    EXPECT_TRUE(toggle->text().empty());
}

TEST_F(DockingTest, HiddenFrameSavesOnlyVisibleAndKeepsItsRectangles) {
    // The seeded section puts MessagePane in the right region (placement), makes it floating
    // (attached 0) and makes it visible.
    Profile().select_section("MessagePane", true);
    Profile().write_int("visible", 1);
    Profile().write_rectangle("attached_rect", 1, 2, 300, 400);
    Profile().write_rectangle("standalone_rect", 50, 60, 200, 100);
    Profile().write_int("alignment", 3);
    Profile().write_int("attached", 0);
    Profile().write_int("placement", GwDOCK_RIGHT);

    // The flag is set only around creation so that the saved state is read. NetListPane has no
    // section, so it starts hidden.
    UserStateFlag = true;
    docking_->CreateDockingFrames();
    UserStateFlag = false;
    GwDockingFrame* messages = Frame("MessagePane");
    ASSERT_NE(messages, nullptr);
    EXPECT_TRUE(messages->is_shown());
    EXPECT_FALSE(Frame("NetListPane")->is_shown());
    EXPECT_EQ(messages->parent(), docking_->Container()->region(GwDOCK_RIGHT));
    EXPECT_EQ(messages->attached_rect(), (GwRect{1, 2, 300, 400}));
    EXPECT_EQ(messages->standalone_rect(), (GwRect{50, 60, 200, 100}));
    EXPECT_EQ(messages->alignment(), 3);
    EXPECT_FALSE(messages->is_attached());

    // Saving a hidden frame writes visible=0 and leaves the rectangles already stored. NetListPane
    // was never shown and has no section, so it gets visible=0 and no rect keys.
    ASSERT_TRUE(gwtest::HideDockingFrame(messages));
    docking_->SaveLayout();
    ASSERT_TRUE(Profile().select_section("MessagePane"));
    EXPECT_EQ(Profile().read_int("visible", -1), 0);
    EXPECT_STREQ(Profile().read("attached_rect"), "1,2,300,400");
    EXPECT_STREQ(Profile().read("standalone_rect"), "50,60,200,100");
    ASSERT_TRUE(Profile().select_section("NetListPane"));
    EXPECT_EQ(Profile().read_int("visible", -1), 0);
    EXPECT_FALSE(Profile().key_exists("attached_rect"));
}

// A frame hidden at its first save has stored "visible" alone; shown again
// at the next start it stays docked where it was made, never floating.
TEST_F(DockingTest, AFrameSavedHiddenComesBackDocked) {
    docking_->CreateDockingFrames();
    ASSERT_TRUE(gwtest::HideDockingFrame(Frame("MessagePane")));
    docking_->SaveLayout();
    ASSERT_TRUE(Profile().select_section("MessagePane"));
    ASSERT_FALSE(Profile().key_exists("attached"));

    // The new manager acts as the next start. With the flag off every pane shows. Because
    // "attached" is absent, the frame docks on the left with its template rect.
    docking_ = SetDockingManager(std::make_unique<DockingManager>(frame_));
    docking_->CreateDockingFrames();
    GwDockingFrame* messages = Frame("MessagePane");
    ASSERT_NE(messages, nullptr);
    EXPECT_TRUE(messages->is_shown()) << "every pane shows without the user's state";
    EXPECT_TRUE(messages->is_attached());
    EXPECT_EQ(messages->parent(), docking_->Container()->region(GwDOCK_LEFT));
    EXPECT_EQ(messages->rect(), (GwRect{0, 0, 400, 120}));
}

TEST_F(DockingTest, VisibleFramesSaveTheirWholeLayoutRegionByRegion) {
    const GwDockingContainer* container = docking_->Container();
    struct Placed {
        const char* name;
        int region;
    };
    // Made in this order, saved by region: 8, 16, 1, 2.
    const Placed placed[] = {
        {"Bottom", GwDOCK_BOTTOM}, {"Top", GwDOCK_TOP}, {"Right", GwDOCK_RIGHT}, {"Left", GwDOCK_LEFT}};
    for (const Placed& p : placed) {
        // Every frame is made in the left region and then given its placement. SaveLayout orders
        // sections by placement, not by where a frame sits or when it was made. Each
        // attached_rect's x is its region value, so Top's rect saves as "1,0,80,90".
        auto* frame = new GwDockingFrame(container->region(GwDOCK_LEFT), p.name, GwRect{0, 0, 80, 90});
        frame->set_placement(p.region);
        frame->set_attached_rect({p.region, 0, 80, 90});
        frame->show();
    }
    // Counting from the earlier section total isolates the sections this save appended.
    const int before = Profile().section_count();
    docking_->SaveLayout();
    std::vector<std::string> added;
    for (int i = before; i < Profile().section_count(); ++i) added.push_back(Profile().section_name(i));
    EXPECT_EQ(added, (std::vector<std::string>{"Left", "Right", "Top", "Bottom"}));
    ASSERT_TRUE(Profile().select_section("Top"));
    EXPECT_EQ(Profile().read_int("visible"), 1);
    EXPECT_STREQ(Profile().read("attached_rect"), "1,0,80,90");
    EXPECT_EQ(Profile().read_int("attached"), 1);
    EXPECT_EQ(Profile().read_int("placement"), GwDOCK_TOP);
    // A visible frame saves every key, unlike the hidden frames above.
    EXPECT_TRUE(Profile().key_exists("standalone_rect"));
    EXPECT_TRUE(Profile().key_exists("alignment"));
}

TEST_F(DockingTest, StateFramesOpenByNameAndCloseWithTheirToggle) {
    UserStateFlag = true;
    // A frame opened by name is given a toggle whose caption is the name with the underscore
    // turned into a space: "Marlo_Set" becomes "Marlo Set". With user state on and show false, the
    // frame starts hidden. An unknown name returns false.
    EXPECT_TRUE(docking_->OpenDockingFrame("Marlo_Set", false));
    UserStateFlag = false;
    ASSERT_NE(Frame("Marlo_Set"), nullptr);
    EXPECT_FALSE(Frame("Marlo_Set")->is_shown());
    EXPECT_EQ(Toggle("Marlo_Set")->value(), 0);
    EXPECT_EQ(Toggle("Marlo_Set")->text(), "Marlo Set");

    EXPECT_TRUE(docking_->OpenDockingFrame("Zov_State", true));
    EXPECT_TRUE(Frame("Zov_State")->is_shown());
    EXPECT_EQ(Toggle("Zov_State")->value(), 1);
    EXPECT_FALSE(docking_->OpenDockingFrame("NoSuchPane", true));

    // CloseDockingFrame destroys both the frame and its toggle, unlike the Close at 121. The
    // second call, on a name that is already gone, checks that it returns without effect.
    docking_->CloseDockingFrame("Zov_State");
    EXPECT_EQ(Frame("Zov_State"), nullptr);
    EXPECT_EQ(Child("View")->child("TiZov_State"), nullptr);
    docking_->CloseDockingFrame("Zov_State");
}

}  // namespace
