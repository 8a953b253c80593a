// The device window frame's callbacks while the user changes their world
// during their first wait: the parameter set's poll (a timed wait), the
// take-over's commit of the edit being typed (an event pump) and the save
// question when a setup window is hidden (a box). For each change (the
// window closed, its setup context retired, the devices uncoupled, another
// device made active) the callback stops: nothing more is written to either
// drive, no box follows, and nothing it held is used after it was freed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main/main_object.h"
#include "app/main/window_call_dispatch.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "devicewin/widget_binding/widget_changes.h"
#include "devicewin/window_frame/device_save.h"
#include "devicewin/window_frame/set_para_wait.h"
#include "devicewin/window_frame/take_over.h"
#include "parameters/parabase/para_base.h"
#include "sim/drive_faults.h"
#include "testsupport/world_change_cases.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {

using worldchange::Change;

constexpr int kOtherAddress = 5;

constexpr char kFrameWindow[] =
    "formatedit Speed_PN_12 { text = \"9\" }\n"
    "button BT_TakeIt { }\n"
    "button BT_Save { }\n"
    "button Go { aux_text = \"Busy;Timed out;Done\" }\n";

enum class Callback { kSetParaWaitPoll, kTakeItCommit, kHideSaveQuestion };

using FrameCase = worldchange::CallbackCase<Callback>;

std::vector<FrameCase> EveryFrameCase() {
    return worldchange::EveryCallbackCase(
        {Callback::kSetParaWaitPoll, Callback::kTakeItCommit, Callback::kHideSaveQuestion});
}

std::string FrameCaseName(const ::testing::TestParamInfo<FrameCase>& info) {
    const char* callbacks[] = {"SetParaWaitPoll", "TakeItCommit", "HideSaveQuestion"};
    const char* changes[] = {"WindowClosed", "SetupRetired", "Uncoupled", "OtherDeviceActive"};
    return std::string(callbacks[static_cast<int>(info.param.callback)]) + "_" +
           changes[static_cast<int>(info.param.change)];
}

class WindowFrameWaitsTest : public DeviceWindowTest, public ::testing::WithParamInterface<FrameCase> {
protected:
    void SetUp() override {
        DeviceWindowTest::SetUp();
        AddKnownDrive(kOtherAddress);
        context_ = MakeContext(true);
        OpenWindow(kFrameWindow, context_);
        Drive().ClearCapture();
        drives_.at(kOtherAddress)->ClearCapture();
        MarkBoxes();
    }

    void MakeChange() { ApplyWorldChange(GetParam().change, context_, kOtherAddress, GwRESULT_OK); }

    TestContext* context_ = nullptr;
};

TEST_P(WindowFrameWaitsTest, AChangeDuringTheFirstWaitStopsTheCallbackWithoutAWriteOrABox) {
    const FrameCase c = GetParam();
    switch (c.callback) {
        case Callback::kSetParaWaitPoll:
            // The write goes out, then the poll waits 300 ms before it reads.
            gwtest::At(100, [this] { MakeChange(); });
            EXPECT_EQ(WithCallContext<CB_SetParaWait>(W("Go"), nullptr, GwUD("550 1 WAIT GE 3 5000 1")), 1);
            break;
        case Callback::kTakeItCommit:
            SetWidgetChanged(W("Speed_PN_12"), true);
            gwtest::At(0, [this] { MakeChange(); });
            EXPECT_EQ(WithCallContext<CB_DvFctTakeIt>(W("BT_TakeIt"), nullptr, GwUD()), 1);
            break;
        case Callback::kHideSaveQuestion:
            context_->Modified = true;
            gwtest::AnswerBox(GwRESULT_YES, [this](const GwBoxRecord&) { MakeChange(); });
            EXPECT_EQ(WithCallContext<Hide_CB_SetupMain>(window_, nullptr, GwUD()), 1);
            break;
    }
    ASSERT_TRUE(changed_);
    EXPECT_EQ(HeardAfterChange(), std::vector<std::string>{});
    // The box the change came in is recorded once it closed; none follows.
    const size_t waitBox = c.callback == Callback::kHideSaveQuestion ? 1 : 0;
    EXPECT_EQ(NewBoxes().size(), boxesAtChange_ + waitBox);
}

INSTANTIATE_TEST_SUITE_P(EveryCallbackAndChange, WindowFrameWaitsTest, ::testing::ValuesIn(EveryFrameCase()),
                         FrameCaseName);

// A refused write's error box answered with Cancel ends the parameter set:
// no wait for the drive follows and no box says it timed out.
TEST_F(DeviceWindowTest, ACancelledWriteErrorEndsTheParameterSet) {
    TestContext* context = MakeContext(true);
    OpenWindow(kFrameWindow, context);
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusInvalidValue).For("20550").Times(sim::kForever));
    Drive().ClearCapture();
    MarkBoxes();
    gwtest::AnswerBox(GwRESULT_CANCEL);
    EXPECT_EQ(WithCallContext<CB_SetParaWait>(W("Go"), nullptr, GwUD("550 1 WAIT GE 3 5000 1")), 1);
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].kind, "error");
    for (const std::string& t : Heard()) EXPECT_NE(t, "R 20550");
}

// Whom a device access is for travels with the access: a callback run
// inside a slow serial reply (the line lets events run while it waits) does
// not turn a poll's access into the user's act, nor the user's act into a
// poll's. What follows the slow read shows it: the read of a parameter the
// drive lacks, the box for its failure (the user's act gets one, a poll
// none), and a second read of it (a poll does not ask again for what its
// window found missing, the user's act does).
struct CallerCase {
    const char* what;
    bool poll;  // the outer callback is a timer's; the one run inside it the other kind
    size_t boxes;
    size_t absentReads;
};

class CallerKindTest : public DeviceWindowTest, public ::testing::WithParamInterface<CallerCase> {
public:
    // At 1200 baud the line waits 2.6 s for a reply's first byte and lets
    // events run after each second.
    CallerKindTest() { baud_ = 1200; }
};

TEST_P(CallerKindTest, ACallbackRunInsideASlowReplyDoesNotChangeWhomTheAccessIsFor) {
    const CallerCase c = GetParam();
    OpenWindow("label Value { }\nbutton Go { }", MakeContext(true));
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For("20020").Times(sim::kForever));
    GwCore* outer = W(c.poll ? "Value" : "Go");
    GwCore* inner = W(c.poll ? "Go" : "Value");
    bool innerRan = false;
    size_t boxesBefore = 0;
    inner->bind(c.poll ? GwCB_ACTIVATE : GwCB_TIMER, [&](GwCore*, GwEvent*) {
        innerRan = true;
        return 1;
    });
    outer->bind(c.poll ? GwCB_TIMER : GwCB_ACTIVATE, [&](GwCore* widget, GwEvent*) {
        WindowCallContext call(widget);
        WindowDevice device = call.Device();
        Drive().SetReplyDelayUs(1'500'000);
        gwtest::At(500, [&] { gwtest::Fire(inner, c.poll ? "activate" : "timer"); });
        const DeviceResult<double> slow = device.ReadDouble(kRunModeReadParameter);
        Drive().SetReplyDelayUs(sim::kDefaultReplyDelayUs);
        EXPECT_TRUE(slow.Ok());
        EXPECT_TRUE(innerRan);
        ClearCaptures();
        boxesBefore = NewBoxes().size();
        EXPECT_FALSE(device.ReadDouble(kList).Ok());
        gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
        EXPECT_NE(device.DeviceError(5, call.Window()), Answer::kChanged);
        EXPECT_FALSE(device.ReadDouble(kList).Ok());
        return 1;
    });
    MarkBoxes();
    gwtest::Fire(outer, c.poll ? "timer" : "activate");
    EXPECT_EQ(NewBoxes().size() - boxesBefore, c.boxes);
    EXPECT_EQ(Count(Heard(), "R 20020"), c.absentReads) << ::testing::PrintToString(Heard());
    window_->destroy();
}

INSTANTIATE_TEST_SUITE_P(EachKind, CallerKindTest,
                         ::testing::Values(CallerCase{"PollWithAClickInside", true, 0, 1},
                                           CallerCase{"ClickWithATimerInside", false, 1, 2}),
                         [](const ::testing::TestParamInfo<CallerCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace devicewintest
