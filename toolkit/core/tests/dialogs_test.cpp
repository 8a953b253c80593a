// A dialog built in code, as the plot's zoom and print dialogs are: a modal
// dialog frame holding a container whose OnCreate makes group containers,
// labels, formatted edits, push buttons and toggles with member handlers.
#include <gtest/gtest.h>

#include <deque>

#include "toolkit/core/gw_button.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/core/gw_frame.h"
#include "toolkit/core/gw_label.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/kindstest/kinds_fixture.h"
#include "toolkit/testdriver/gw_test_driver_kinds.h"

namespace kinds_test {
namespace {

class ZoomContainer : public GwContainer {
public:
    // Makes no children; the test checks that child_count is 0 and creates is 0 until the dialog
    // is first run.
    explicit ZoomContainer(GwCore* parent) : GwContainer("ZoomMainContainer", parent, GwRect{0, 0, 400, 384}) {
        set_border(false);
        set_shadow(false);
    }

    // Counts OnCreate runs; after two runs of the dialog the test expects 1, so the widgets are
    // built once and kept.
    int creates = 0;
    // Empty until Apply runs; then it holds "min..max portrait=N", for example "0.000000x..2.5
    // portrait=0".
    std::string taken;

protected:
    // Runs at the first go, not at construction. The edits and the caption sit inside the group,
    // yet child() on this container or on the frame still finds them by name.
    void OnCreate() override {
        ++creates;
        auto* group = new GwContainer("PWZoomXAxis", this, GwRect{10, 10, 380, 100});
        new GwLabel("Caption", group);
        group->child("Caption")->set_text("x axis");
        // Both edits start as "0.000000". Typing "x" appends to that text, which is why the test
        // reads back "0.000000x".
        for (const char* name : {"PWZxMin", "PWZxMax"}) {
            auto* edit = new GwFormatEdit(name, group);
            edit->set_format_type(GwFORMAT_DECIMAL);
            edit->set_text("0.000000");
        }
        // Starts checked; the one Toggle in the script flips it, so value() reads 0 in Apply.
        auto* portrait = new GwToggle("PDPortraitToggle", this, GwCHECK_CLASS);
        portrait->set_checked(true);
        // The name is also the lookup key, so the script finds this button as "&Ok", ampersand
        // included.
        Button("&Ok", &ZoomContainer::Apply);
        Button("Cancel", &ZoomContainer::Cancel);
    }

private:
    using Handler = int (ZoomContainer::*)();
    // Holds the container and the member to call; the button callback gets this record's address
    // as its user data.
    struct Binding {
        ZoomContainer* self;
        Handler handler;
    };

    // A push button whose click runs a member of this container.
    void Button(const char* name, Handler handler) {
        // A deque keeps references to earlier elements valid on push_back, so the address taken
        // from back() below stays good as more buttons are added.
        handlers_.push_back({this, handler});
        auto* button = new GwPushButton(name, this);
        button->set_callback(
            GwCB_ACTIVATE,
            [](GwCore*, GwEvent*, GwUD ud) {
                auto* b = ud.pointer_as<Binding>();
                // Calls the bound member on its container, and that member's int becomes the
                // callback's return value.
                return (b->self->*(b->handler))();
            },
            GwUD(static_cast<void*>(&handlers_.back())));
    }

    int Apply() {
        taken = child("PWZxMin")->text() + ".." + child("PWZxMax")->text() +
                " portrait=" + std::to_string(dynamic_cast<GwToggle*>(child("PDPortraitToggle"))->value());
        // Sets the OK result before hiding, so the pending go() returns GwRESULT_OK.
        frame()->end_modal(GwRESULT_OK);
        frame()->hide();
        return 1;
    }

    int Cancel() {
        // Closing ends the run, and the test expects go() to return GwRESULT_CANCEL.
        frame()->close();
        return 1;
    }

    std::deque<Binding> handlers_;
};

class Zoom : public GwDialogFrame {
public:
    // The container is made with the frame as parent, so destroying the frame takes the container
    // and its nested children with it.
    explicit Zoom(GwCore* main) : GwDialogFrame("Zoom", main, true), content(new ZoomContainer(this)) {}
    ZoomContainer* content;
};

class CodeBuiltDialogs : public KindsTest {};

TEST_F(CodeBuiltDialogs, OnCreateBuildsTheWidgetsAtTheFirstShow) {
    auto* zoom = new Zoom(main_);
    EXPECT_EQ(zoom->modality(), 1);
    EXPECT_EQ(zoom->content->creates, 0) << "nothing is built before the dialog shows";
    EXPECT_EQ(zoom->content->child_count(), 0);
    EXPECT_FALSE(zoom->content->border());

    gwtest::ScriptModal({"Zoom",
                         [](GwCore* w) {
                             EXPECT_TRUE(gwtest::Replace(w->child("PWZxMax"), "2.5"));
                             // Type returns true when the field took the text, and here it appends
                             // rather than replaces.
                             EXPECT_TRUE(gwtest::Type(w->child("PWZxMin"), "x")) << "kept for the field's reader";
                             EXPECT_TRUE(gwtest::Toggle(w->child("PDPortraitToggle")));
                             EXPECT_TRUE(gwtest::Click(w->child("&Ok")));
                         },
                         std::nullopt});
    EXPECT_EQ(zoom->go(), GwRESULT_OK);
    EXPECT_EQ(zoom->content->taken, "0.000000x..2.5 portrait=0");
    EXPECT_EQ(zoom->content->creates, 1);
    EXPECT_EQ(zoom->child("Caption")->text(), "x axis");

    gwtest::ScriptModal({"Zoom", [](GwCore* w) { gwtest::Click(w->child("Cancel")); }, std::nullopt});
    EXPECT_EQ(zoom->go(), GwRESULT_CANCEL);
    EXPECT_EQ(zoom->content->creates, 1) << "OnCreate runs once";

    // The edit's pointer is kept before destroy so the test can check that nested children are no
    // longer valid afterwards.
    GwCore* edit = zoom->child("PWZxMin");
    zoom->destroy();
    EXPECT_FALSE(GwRcMgr::is_valid_child(zoom->content));
    EXPECT_FALSE(GwRcMgr::is_valid_child(edit));
    EXPECT_EQ(main_->child("Zoom"), nullptr);
}

}  // namespace
}  // namespace kinds_test
