// Side windows of a setup window whose callbacks wait while the user changes
// the world under them: for each kind of wait (a timed wait, an event pump, a
// question box, a serial read slow enough that the line lets events run) and
// each change (the side window closed, the family's setup window opened
// again, the devices uncoupled, another device made active) the callback
// stops at the end of its wait, writes nothing more to the drive and touches
// nothing that went (the sanitizer run frees what went).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main/editor_context.h"
#include "app/main/main_object.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/window_handler.h"
#include "bus/base/basic_bus.h"
#include "bus/serial/tarn_bus.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "devicewin/widget_binding/widget_changes.h"
#include "devicewin/window_frame/take_over.h"
#include "families/motor_setup/ruvex_cogging_teach.h"
#include "families/motor_setup/ruvex_motor_functions.h"
#include "families/setup_contexts/setup_context.h"
#include "families/setup_windows/setup_main_window.h"
#include "families/setup_windows/tests/shipped_definitions.h"
#include "testsupport/world_change_cases.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_func_desc.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {

using sim::ReadStep;

constexpr int kOtherAddress = 5;
constexpr int kFamily = 3;

using worldchange::Case;
using worldchange::Change;
using worldchange::EveryCase;
using worldchange::WaitKind;

// The side window: the anticogging switch (a timed wait, then a read, then a
// write), an edit taken over (the pump that commits typing, then the
// writes) and the encoder offset's exit (the question, then the save).
constexpr char kSideWindow[] =
    "dialogframe 3_Side { close_mode = 2\n"
    " toggle AntiCoging { }\n toggle AntiCogingState { }\n"
    " formatedit A_PN_12 { text = \"7\" }\n button BT_TakeIt { }\n"
    " button Exit { }\n}\n";

constexpr char kSetupMain[] =
    "dialogframe 3_SetupMain {\n rect = 0, 0, 600, 500\n on create = Create_CB_3_SetupMain\n"
    " container Client { rect = 0, 0, 300, 400; aux_text = \"Setup %s\" }\n"
    " button BT_Save { text = \"Save to device\" }\n}\n";

class SideWindowWaitTest : public DeviceWindowTest, public ::testing::WithParamInterface<Case> {
public:
    SideWindowWaitTest() {
        // At 1200 baud the line waits 2.6 s for a reply's first byte and lets
        // events run after each second.
        if (GetParam().wait == WaitKind::kSlowRead) baud_ = 1200;
    }
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = DeviceWindowTable();
        // A type of its own: the program keeps a type's parameter list for
        // the whole process, and this one has the teach parameters.
        table.type_number = 3077;
        table.Find(91)->value = 3077;
        table.Find(92)->value = maintest::FloatBits(205.5f);
        for (int number : {kTeachCommandParameter, kAntiCoggingParameter}) {
            sim::DriveParameter* p = table.PutFullRange(number, ("T" + std::to_string(number)).c_str(), "FLOAT32", 0);
            p->minimum = maintest::FloatBits(0.0f);
            p->maximum = maintest::FloatBits(100.0f);
        }
        // The drive is ready for the compensation at once.
        table.ScriptCommand(kTeachCommandParameter, maintest::FloatBits(2.0f), {ReadStep::Forever(0)});
        return table;
    }
    void SetUp() override {
        DeviceWindowTest::SetUp();
        if (HasFatalFailure()) return;
        GwRcMgr::use_func_desc(kSetupMainCallbacks);
        ASSERT_TRUE(GwRcMgr::use_text(std::string(kSetupMain) + kSideWindow, "side.cgw"));
        TheParameterEditorContext().Base = main_->ActiveParaBaseRef();
        // A second drive on the line, for the change of the active device.
        CoupleDrive(kOtherAddress, MakeTable());
        OpenSetupMain();
        side_ = GwRcMgr::load(mainWindow_, "3_Side", 1);
        ASSERT_NE(side_, nullptr);
        AttachSetupContext(side_, TheSetupMainState(kFamily)->Context.get());
        TheWindowHandler().Add(side_, 1);
        side_->show();
        window_ = side_;
        ClearCaptures();
        MarkBoxes();
    }
    void TearDown() override {
        TheWindowHandler().CloseAll();
        DeviceWindowTest::TearDown();
    }
    void OpenSetupMain() {
        GwCore* setup = GwRcMgr::load(mainWindow_, "3_SetupMain", 1);
        ASSERT_NE(setup, nullptr);
        setup->set_user_data(GwUD("online"));
        setup->show();
    }

    void MakeChange() {
        if (!makeChange_) return;
        const std::vector<std::string> heard = Heard();
        lastHeardAtChange_ = heard.empty() ? std::string() : heard.back();
        switch (GetParam().change) {
            case Change::kCloseWindow:
                DestroyAndFree(side_);
                break;
            case Change::kSetupAgain:
                // Closes the side window with the old context and retires it.
                OpenSetupMain();
                break;
            case Change::kUncouple:
                main_->UncoupleAllDevices();
                break;
            case Change::kOtherDevice:
                // Inside a serial exchange the line refuses another one, so
                // the activation fails; the user cancels its retry boxes.
                gwtest::SetDefaultBoxAnswer(GetParam().wait == WaitKind::kSlowRead ? GwRESULT_CANCEL : GwRESULT_OK);
                main_->SetActiveDevice(kOtherAddress);
                break;
        }
        writesAtChange_ = Writes();
        changed_ = true;
    }
    // The writes the callback's drive heard ("W 20921=3F800000").
    std::vector<std::string> Writes() {
        std::vector<std::string> writes;
        for (const std::string& t : Heard()) {
            if (t.rfind("W ", 0) == 0) writes.push_back(t);
        }
        return writes;
    }

    // Runs the wait kind's callback with the change made during its wait.
    void RunWithChange() {
        const auto change = [this] { MakeChange(); };
        switch (GetParam().wait) {
            case WaitKind::kTimed:
                // The switch writes 919 := 2 and waits a second before it
                // looks again.
                gwtest::At(500, change);
                dynamic_cast<GwToggle*>(W("AntiCoging"))->set_checked(true);
                WithCallContext<CB_4_200_ActivateAnticoging>(W("AntiCoging"), nullptr, GwUD());
                break;
            case WaitKind::kPump:
                gwtest::At(0, change);
                SetWidgetChanged(W("A_PN_12"), true);
                WithCallContext<CB_DvFctTakeIt>(W("BT_TakeIt"), &event_, GwUD());
                break;
            case WaitKind::kBox:
                gwtest::AnswerBox(GwRESULT_YES, [change](const GwBoxRecord&) { change(); });
                WithCallContext<CB_4_200_ExitEncoderOffsetDetection>(W("Exit"), nullptr, GwUD());
                break;
            case WaitKind::kSlowRead:
                // The replies slow down during the switch's timed wait, so
                // the change comes while the look at 919 waits for its reply.
                gwtest::At(600, [this, change] {
                    Drive().SetReplyDelayUs(1'500'000);
                    gwtest::At(1200, change);
                });
                dynamic_cast<GwToggle*>(W("AntiCoging"))->set_checked(true);
                WithCallContext<CB_4_200_ActivateAnticoging>(W("AntiCoging"), nullptr, GwUD());
                Drive().SetReplyDelayUs(sim::kDefaultReplyDelayUs);
                break;
        }
    }

    GwCore* side_ = nullptr;
    GwEvent event_;
    bool makeChange_ = true;
    bool changed_ = false;
    std::string lastHeardAtChange_;
    std::vector<std::string> writesAtChange_;
};

TEST_P(SideWindowWaitTest, TheCallbackStopsAfterAChangeDuringItsWait) {
    RunWithChange();
    ASSERT_TRUE(changed_) << "the change came during the wait";
    // The slow read's change comes while the drive has the look at 919 and
    // not yet answered it.
    if (GetParam().wait == WaitKind::kSlowRead) {
        EXPECT_EQ(lastHeardAtChange_, "R 20919");
    }
    EXPECT_EQ(Writes(), writesAtChange_) << "nothing written after the change";
}

INSTANTIATE_TEST_SUITE_P(EveryWaitAndChange, SideWindowWaitTest, ::testing::ValuesIn(EveryCase()),
                         worldchange::CaseName);

// Without a change the same callbacks do their work: the table's cases are
// no empty runs.
class SideWindowBaselineTest : public SideWindowWaitTest {};

TEST_P(SideWindowBaselineTest, WithoutAChangeTheCallbackWrites) {
    makeChange_ = false;
    RunWithChange();
    const char* expected[] = {"W 20921=3F800000", "W 20012=7", "W 20150=1", "W 20921=3F800000"};
    EXPECT_EQ(Count(Writes(), expected[static_cast<int>(GetParam().wait)]), 1u);
}

INSTANTIATE_TEST_SUITE_P(EveryWait, SideWindowBaselineTest,
                         ::testing::Values(Case{WaitKind::kTimed, Change::kCloseWindow},
                                           Case{WaitKind::kPump, Change::kCloseWindow},
                                           Case{WaitKind::kBox, Change::kCloseWindow},
                                           Case{WaitKind::kSlowRead, Change::kCloseWindow}),
                         worldchange::CaseName);

}  // namespace
}  // namespace devicewintest
