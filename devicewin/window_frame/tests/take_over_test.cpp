// Taking a window's changed widgets over into the virtual drive, saving the
// device or its file set, and the question when a setup window is hidden.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/main/main_access.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/program_flags.h"
#include "app/services/services_hooks.h"
#include "app/services/window_handler.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "devicewin/widget_binding/widget_changes.h"
#include "devicewin/window_frame/device_save.h"
#include "devicewin/window_frame/take_over.h"
#include "platform/system/clock.h"
#include "sim/drive_faults.h"
#include "toolkit/core/gw_frame.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {

// Five edits in walk order, each with a text the drive accepts, and the
// take-over button.
constexpr char kFiveEdits[] =
    "formatedit A_PN_12 { text = \"7\" }\n"
    "formatedit B_PN_14 { text = \"8\" }\n"
    "formatedit C_PN_28 { text = \"9\" }\n"
    "formatedit D_PN_20 { text = \"3\" }\n"
    "formatedit E_PN_36 { text = \"4\" }\n"
    "button BT_TakeIt { }\n"
    "button BT_Save { }\n";
// The edit names in the walk order of kFiveEdits; MarkAll flags each one so the take-over finds
// all five changed.
const char* const kEditNames[] = {"A_PN_12", "B_PN_14", "C_PN_28", "D_PN_20", "E_PN_36"};

// Adds helpers that filter the drive's heard telegrams by prefix ("W " for writes, "R " for
// reads), and one event object that every callback call receives.
class TakeOverTest : public DeviceWindowTest {
public:
    // Flags all five edits; tests that want only some of them changed call SetWidgetChanged
    // themselves.
    void MarkAll() {
        for (const char* name : kEditNames) SetWidgetChanged(W(name), true);
    }
    // The codes of the writes the drive heard ("20012").
    std::vector<std::string> WrittenCodes() {
        std::vector<std::string> codes;
        for (const std::string& t : Heard()) {
            // The code lies between the "W " prefix and the '=': for "W 20012=7", substr starts at
            // 2 and takes find('=') - 2 = 5 characters, giving "20012".
            if (t.rfind("W ", 0) == 0) codes.push_back(t.substr(2, t.find('=') - 2));
        }
        return codes;
    }
    size_t Reads() {
        size_t n = 0;
        // rfind with position 0 is a prefix test, and the bool adds 0 or 1 to the count.
        for (const std::string& t : Heard()) n += t.rfind("R ", 0) == 0;
        return n;
    }
    GwEvent event_;
};

// With the third edit's code refused on every try, the walk writes the first two, tries the third
// and stops there.
TEST_F(TakeOverTest, TheWalkStopsAtTheFirstRefusedWidget) {
    TestContext* context = MakeContext(true);
    OpenWindow(kFiveEdits, context);
    MarkAll();
    // Every write of 20028 gets the invalid-value NAK, so the third edit in walk order fails
    // however often it is retried.
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusInvalidValue).For("20028").Times(sim::kForever));
    // Clearing here keeps the window's opening reads out of WrittenCodes, so only the callback's
    // telegrams count.
    Drive().ClearCapture();
    // MarkBoxes sets the point from which NewBoxes lists message boxes, and the queued OK answers
    // the expected error box.
    MarkBoxes();
    gwtest::AnswerBox(GwRESULT_OK);
    EXPECT_EQ(WithCallContext<CB_DvFctTakeIt>(W("BT_TakeIt"), &event_, GwUD()), 1);
    // The list holds the two accepted codes and the refused one; D_PN_20 and E_PN_36 are never
    // sent.
    EXPECT_EQ(WrittenCodes(), (std::vector<std::string>{"20012", "20014", "20028"}));
    // The accepted writes stay in the drive: 7 from the first edit and 8 under parameter 14.
    EXPECT_EQ(Drive().Table().Find(kSpeed)->value, 7u);
    EXPECT_EQ(Drive().Table().Find(14)->value, 8u);
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].kind, "error");
    // The error box contains the base's error text as the main object renders it.
    EXPECT_NE(NewBoxes()[0].text.find(GetMain()->ParaBaseErrorText(context->Base.get())), std::string::npos);
    // After the failure the button stays enabled, the refused edit and those after it keep their
    // changed flags, Modified stays false and the window stays open.
    EXPECT_TRUE(W("BT_TakeIt")->is_enabled());
    for (const char* name : {"C_PN_28", "D_PN_20", "E_PN_36"}) EXPECT_TRUE(IsWidgetChanged(W(name))) << name;
    EXPECT_FALSE(context->Modified);
    EXPECT_TRUE(window_->is_visible());
}

TEST_F(TakeOverTest, AcceptedWidgetsAreWrittenInWalkOrderAndTheWindowReadAgain) {
    // The first pass marks all five edits, the second none: both passes expect the read-back, the
    // disabled button and Modified, but only the first expects writes.
    for (bool anyChanged : {true, false}) {
        SCOPED_TRACE(anyChanged ? "five changed" : "none changed");
        TestContext* context = MakeContext(true);
        OpenWindow(kFiveEdits, context);
        if (anyChanged) MarkAll();
        Drive().ClearCapture();
        EXPECT_EQ(WithCallContext<CB_DvFctTakeIt>(W("BT_TakeIt"), &event_, GwUD()), 1);
        // The expected order follows kFiveEdits, not the numbers: 20028 comes before 20020.
        const std::vector<std::string> expected = {"20012", "20014", "20028", "20020", "20036"};
        EXPECT_EQ(WrittenCodes(), anyChanged ? expected : std::vector<std::string>{});
        EXPECT_GE(Reads(), 5u);
        // The last telegram must be a read, so the window is read again only after every write.
        EXPECT_EQ(Heard().back().rfind("R ", 0), 0u);
        EXPECT_FALSE(W("BT_TakeIt")->is_enabled());
        EXPECT_TRUE(context->Modified);
        // Destroyed so that the next pass opens a fresh window.
        window_->destroy();
    }
}

// Offline (MakeContext(false)), OK takes the edits over into the base instead of the drive, then
// hides the window.
TEST_F(TakeOverTest, OkTakesOverAndHides) {
    TestContext* context = MakeContext(false);
    OpenWindow(kFiveEdits, context);
    MarkAll();
    EXPECT_EQ(WithCallContext<CB_DvFctOK>(W("BT_TakeIt"), &event_, GwUD()), 1);
    EXPECT_TRUE(context->Modified);
    EXPECT_FALSE(window_->is_visible());
    double v = 0.0;
    // GetValueDouble returns 0 on success; the first edit's text "7" comes back as 7.0 under
    // kSpeed.
    EXPECT_EQ(context->Base->GetValueDouble(kSpeed, &v, 0), 0);
    EXPECT_EQ(v, 7.0);
}

// Only the widgets inside the dialog frame are taken over; Out_PN_12, which sits outside it, keeps
// its changed flag.
TEST_F(TakeOverTest, TakeItForControlTakesOnlyTheDialogsWidgets) {
    TestContext* context = MakeContext(true);
    OpenWindow(
        "formatedit Out_PN_12 { text = \"7\" }\n"
        "dialogframe Dlg { formatedit In_PN_14 { text = \"8\" }\n button BT_TakeIt { } }\n",
        context);
    GwCore* dialog = W("Dlg");
    // Gives the dialog the window's setup context, so TakeItForControl, called on the dialog,
    // reaches the base.
    AttachSetupContext(dialog, context);
    SetWidgetChanged(W("Out_PN_12"), true);
    SetWidgetChanged(dialog->child("In_PN_14"), true);
    Drive().ClearCapture();
    EXPECT_EQ(WithCallContext<TakeItForControl>(dialog, &event_, GwUD()), 1);
    EXPECT_EQ(WrittenCodes(), (std::vector<std::string>{"20014"}));
    EXPECT_TRUE(IsWidgetChanged(W("Out_PN_12")));
    EXPECT_TRUE(context->Modified);
}

// Two control windows are listed as open online; OK with the run mode ignored logs the adjustment,
// closes both, hides the window and sets Modified.
TEST_F(TakeOverTest, OkIgnoringTheRunModeClosesTheControlWindowsOnline) {
    ListedOnlineWindow("DeviceControl");
    ListedOnlineWindow("4_AOC_Jog");
    TestContext* context = MakeContext(true);
    OpenWindow(kFiveEdits, context);
    // Moves the log mark, so the next NewLogText returns only what the callback logs.
    NewLogText();
    EXPECT_EQ(WithCallContext<CB_DvFctOK_IgnoreRm>(W("BT_TakeIt"), &event_, GwUD()), 1);
    EXPECT_NE(NewLogText().find("IgnoreNextRunModeChange adjusted"), std::string::npos);
    EXPECT_EQ(TheWindowHandler().FindByName("DeviceControl"), nullptr);
    EXPECT_EQ(TheWindowHandler().FindByName("4_AOC_Jog"), nullptr);
    EXPECT_FALSE(window_->is_visible());
    EXPECT_TRUE(context->Modified);
}

class SaveTest : public TakeOverTest {};

TEST_F(SaveTest, OnlineSaveLogsAndStoresTheDataSet) {
    // The titled pass expects the title in quotes in the log; the untitled pass expects the line
    // to end right after the opening quote.
    for (bool titled : {true, false}) {
        TestContext* context = MakeContext(true);
        OpenWindow(kFiveEdits, context);
        if (titled) window_->set_title("Title");
        context->Modified = true;
        // The signature watch of the main window.
        auto* watch = new GwContainer(kMainContainerName, mainWindow_);
        watch->show();
        NewLogText();
        Drive().ClearCapture();
        MarkBoxes();
        EXPECT_EQ(WithCallContext<CB_SaveDevice>(W("BT_Save"), &event_, GwUD()), 1);
        // The user is told.
        const std::vector<GwBoxRecord> boxes = NewBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, "info");
        EXPECT_EQ(boxes[0].text, "The parameters were saved in the device!");
        const std::string log = NewLogText();
        if (titled) {
            EXPECT_NE(log.find("Save device data activated in window -> \"Title\"\n"), std::string::npos) << log;
        } else {
            EXPECT_NE(log.find("Save device data activated in window -> \"\n"), std::string::npos) << log;
        }
        // An online save sends the single write of 20150 and none of the edits.
        EXPECT_EQ(WrittenCodes(), (std::vector<std::string>{"20150"}));
        // A successful online save clears Modified.
        EXPECT_FALSE(context->Modified);
        // The signature watch ran and set its next tick.
        EXPECT_TRUE(watch->is_timer_running());
        watch->destroy();
        window_->destroy();
    }
}

TEST_F(SaveTest, OpenControlWindowsAreAskedAboutFirst) {
    // NO leaves the control window open, writes nothing and keeps Modified; the window is then
    // closed here, so the YES pass starts after listing it again. YES closes it and saves.
    for (int answer : {GwRESULT_NO, GwRESULT_YES}) {
        ListedOnlineWindow("DeviceControl");
        TestContext* context = MakeContext(true);
        OpenWindow(kFiveEdits, context);
        context->Modified = true;
        Drive().ClearCapture();
        MarkBoxes();
        gwtest::AnswerBox(answer);
        WithCallContext<CB_SaveDevice>(W("BT_Save"), &event_, GwUD());
        ASSERT_FALSE(NewBoxes().empty());
        EXPECT_EQ(NewBoxes()[0].kind, "question");
        EXPECT_NE(NewBoxes()[0].text.find("The manual control window is open"), std::string::npos);
        if (answer == GwRESULT_NO) {
            EXPECT_TRUE(WrittenCodes().empty());
            EXPECT_NE(TheWindowHandler().FindByName("DeviceControl"), nullptr);
            EXPECT_TRUE(context->Modified);
            TheWindowHandler().CloseByName("DeviceControl");
        } else {
            EXPECT_EQ(WrittenCodes(), (std::vector<std::string>{"20150"}));
            EXPECT_EQ(TheWindowHandler().FindByName("DeviceControl"), nullptr);
            EXPECT_FALSE(context->Modified);
        }
        window_->destroy();
    }
}

TEST_F(SaveTest, RefusedSaveKeepsTheModifiedFlag) {
    TestContext* context = MakeContext(true);
    OpenWindow(kFiveEdits, context);
    context->Modified = true;
    // The write of 20150 is refused every time, so the save fails with one error box and Modified
    // stays set.
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusInvalidValue).For("20150").Times(sim::kForever));
    MarkBoxes();
    gwtest::AnswerBox(GwRESULT_OK);
    WithCallContext<CB_SaveDevice>(W("BT_Save"), &event_, GwUD());
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].kind, "error");
    EXPECT_TRUE(context->Modified);
}

TEST_F(SaveTest, OfflineSaveWritesTheFileSet) {
    TestContext* context = MakeContext(false);
    OpenWindow(kFiveEdits, context);
    context->Modified = true;
    const std::filesystem::path dir = std::filesystem::current_path() / "saved";
    std::filesystem::create_directories(dir);
    context->Base->InitFile((dir / "set.00D").string().c_str());
    Drive().ClearCapture();
    MarkBoxes();
    const uint32_t before = platform::GetTickCount();
    WithCallContext<CB_SaveDevice>(W("BT_Save"), &event_, GwUD());
    // The tick counts are unsigned, so the difference gives the elapsed time, which must be at
    // least kFileSaveShowMs.
    EXPECT_GE(platform::GetTickCount() - before, kFileSaveShowMs);
    EXPECT_TRUE(Heard().empty());
    // The word of success names the file written, as a path of this system.
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].kind, "info");
    EXPECT_EQ(NewBoxes()[0].text, "The parameters were saved in the file " + (dir / "set.00D").string() + "!");
    for (const char* name : {"set.00D", "set.00X", "set.00T"}) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    // Unlike the online save, the test expects a successful file save to leave Modified set.
    EXPECT_TRUE(context->Modified);

    // The "missing" directory is never created, so this save fails and shows the base's error
    // text.
    context->Base->InitFile((dir / "missing" / "set.00D").string().c_str());
    MarkBoxes();
    gwtest::AnswerBox(GwRESULT_OK);
    WithCallContext<CB_SaveDevice>(W("BT_Save"), &event_, GwUD());
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].kind, "error");
    EXPECT_NE(NewBoxes()[0].text.find(GetMain()->ParaBaseErrorText(context->Base.get())), std::string::npos);
}

TEST_F(SaveTest, HidingTheSetupWindowAsksWhetherToSave) {
    // Each row gives the mode, the Modified and UncouplingPending states, the answer to queue and
    // the expected question, whether a save follows, and whether the window has the save button.
    struct Case {
        const char* what;
        bool online;
        bool modified;
        bool pending;
        int answer;  // 0: no question expected
        const char* question;
        bool saved;
        bool saveButton;
    };
    // clang-format off
    const Case cases[] = {
        {"online, yes", true, true, false, GwRESULT_YES, "Store them in the device", true, true},
        {"online, no", true, true, false, GwRESULT_NO, "Store them in the device", false, true},
        {"offline, yes", false, true, false, GwRESULT_YES, "Store them in the file", true, true},
        {"offline, no", false, true, false, GwRESULT_NO, "Store them in the file", false, true},
        {"uncoupling pending", true, true, true, 0, nullptr, false, true},
        {"nothing changed", true, false, false, 0, nullptr, false, true},
        {"no save button", true, true, false, GwRESULT_YES, "Store them in the device", true, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestContext* context = MakeContext(c.online);
        // Without the save button the window holds only one edit; that row still expects the
        // question and the save.
        OpenWindow(c.saveButton ? kFiveEdits : "formatedit A_PN_12 { }", context);
        const std::filesystem::path file = std::filesystem::current_path() / "hide.00D";
        // Removes any file from an earlier row, so exists() reflects only this row's save.
        std::filesystem::remove(file);
        if (!c.online) context->Base->InitFile(file.string().c_str());
        context->Modified = c.modified;
        // UncouplingPending is global; it is reset right after the call so that later rows and
        // tests do not see it.
        UncouplingPending = c.pending;
        Drive().ClearCapture();
        MarkBoxes();
        // Rows with answer 0 expect no box, so nothing is queued for them.
        if (c.answer != 0) gwtest::AnswerBox(c.answer);
        EXPECT_EQ(WithCallContext<Hide_CB_SetupMain>(window_, &event_, GwUD()), 1);
        UncouplingPending = false;
        const std::vector<GwBoxRecord> boxes = NewBoxes();
        if (c.question == nullptr) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_FALSE(boxes.empty());
            EXPECT_NE(boxes[0].text.find(c.question), std::string::npos);
        }
        const bool written =
            c.online ? WrittenCodes() == std::vector<std::string>{"20150"} : std::filesystem::exists(file);
        EXPECT_EQ(written, c.saved);
        // Every row ends with Modified false, whether the answer was yes or no or no question was
        // asked.
        EXPECT_FALSE(context->Modified);
        window_->destroy();
    }
}

// One changed edit: the test expects its write 20012, then the save 20150, then the window hidden
// with Modified cleared.
TEST_F(SaveTest, TakeItSaveAndCloseDoesAllThree) {
    TestContext* context = MakeContext(true);
    OpenWindow(kFiveEdits, context);
    SetWidgetChanged(W("A_PN_12"), true);
    Drive().ClearCapture();
    EXPECT_EQ(WithCallContext<CB_TakeItSaveDeviceAndCloseWindow>(W("BT_TakeIt"), &event_, GwUD()), 1);
    EXPECT_EQ(WrittenCodes(), (std::vector<std::string>{"20012", "20150"}));
    EXPECT_FALSE(context->Modified);
    EXPECT_FALSE(window_->is_visible());
}

}  // namespace
}  // namespace devicewintest
