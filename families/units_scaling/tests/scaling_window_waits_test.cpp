// The scaling windows' callbacks while the user changes their world during
// their first wait: the factor check and its OK (the take-over's commit of
// the edit being typed, an event pump), the NA2 call (the same pump) and the
// slider's write (a timed wait). For each change (the window closed, its
// setup context retired, the devices uncoupled, another device made active)
// the callback stops: nothing more is written to either drive, no box
// follows, and nothing it held is used after it was freed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main/main_object.h"
#include "app/main/window_call_dispatch.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "devicewin/widget_binding/widget_changes.h"
#include "families/units_scaling/copen_norm_windows.h"
#include "families/units_scaling/ruvex_scaling_windows.h"
#include "testsupport/world_change_cases.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace scalingwaits {
namespace {

using worldchange::Change;

constexpr int kOtherAddress = 5;

constexpr char kScalingWindow[] =
    "formatedit Speed_PN_12 { text = \"9\" }\n"
    "edit scdsc { text = \"12\" }\n"
    "slider scdsc_slider { }\n"
    "button Go { }\n";

enum class Callback { kNormCheck, kNormOk, kCallNa2, kScdscWrite };

using ScalingCase = worldchange::CallbackCase<Callback>;

std::vector<ScalingCase> EveryScalingCase() {
    return worldchange::EveryCallbackCase(
        {Callback::kNormCheck, Callback::kNormOk, Callback::kCallNa2, Callback::kScdscWrite});
}

std::string ScalingCaseName(const ::testing::TestParamInfo<ScalingCase>& info) {
    const char* callbacks[] = {"NormCheckCommit", "NormOkCommit", "CallNa2Commit", "ScdscWriteWait"};
    const char* changes[] = {"WindowClosed", "SetupRetired", "Uncoupled", "OtherDeviceActive"};
    return std::string(callbacks[static_cast<int>(info.param.callback)]) + "_" +
           changes[static_cast<int>(info.param.change)];
}

class ScalingWindowWaitsTest : public DeviceWindowTest, public ::testing::WithParamInterface<ScalingCase> {
protected:
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = DeviceWindowTable();
        // The unit kind names the NA2 window ("4_NA_Linear", not defined
        // here: without a change the call reports it missing).
        sim::DriveParameter* kind = table.PutFullRange(kNaUnitKindParameter, "UKIND", "USIGN8", 1);
        kind->maximum = 9;
        kind->flags |= sim::kFlagValueTexts;
        kind->value_texts = {{0, "Motor"}, {1, "Linear"}};
        sim::DriveParameter* scdsc = table.PutFullRange(kScdscParameter, "SCDSC", "INT32Q16", 10 * 65536);
        scdsc->minimum = 2 * 65536;
        scdsc->maximum = 50 * 65536;
        return table;
    }

    void SetUp() override {
        DeviceWindowTest::SetUp();
        if (HasFatalFailure()) return;
        AddKnownDrive(kOtherAddress);
        context_ = MakeContext(true);
        OpenWindow(kScalingWindow, context_);
        Drive().ClearCapture();
        drives_.at(kOtherAddress)->ClearCapture();
        MarkBoxes();
    }

    void MakeChange() {
        if (makeChange_) ApplyWorldChange(GetParam().change, context_, kOtherAddress, GwRESULT_OK);
    }

    // Runs the case's callback with the change made during its first wait.
    void Run() {
        const auto change = [this] { MakeChange(); };
        switch (GetParam().callback) {
            case Callback::kNormCheck:
                SetWidgetChanged(W("Speed_PN_12"), true);
                gwtest::At(0, change);
                EXPECT_EQ(WithCallContext<CB_TakeAndCheckNorm>(W("Go"), nullptr, GwUD()), 1);
                break;
            case Callback::kNormOk:
                SetWidgetChanged(W("Speed_PN_12"), true);
                gwtest::At(0, change);
                EXPECT_EQ(WithCallContext<CB_OkAndCheckNorm>(W("Go"), nullptr, GwUD()), 1);
                break;
            case Callback::kCallNa2:
                SetWidgetChanged(W("Speed_PN_12"), true);
                gwtest::At(0, change);
                EXPECT_EQ(WithCallContext<CB_CallNA2>(W("Go"), nullptr, GwUD()), 1);
                break;
            case Callback::kScdscWrite:
                // The take-over pumps at once; the change comes during the
                // wait before the write.
                gwtest::At(kScdscWriteWaitMs / 5, change);
                EXPECT_EQ(WithCallContext<CB4_WriteScdsc>(W("Go"), nullptr, GwUD()), 1);
                break;
        }
    }

    TestContext* context_ = nullptr;
    bool makeChange_ = true;
};

TEST_P(ScalingWindowWaitsTest, AChangeDuringTheFirstWaitStopsTheCallbackWithoutAWriteOrABox) {
    Run();
    ASSERT_TRUE(changed_) << "the change came during the wait";
    EXPECT_EQ(WritesAfterChange(), std::vector<std::string>{});
    EXPECT_EQ(NewBoxes().size(), boxesAtChange_) << "no box after the change";
}

INSTANTIATE_TEST_SUITE_P(EveryCallbackAndChange, ScalingWindowWaitsTest, ::testing::ValuesIn(EveryScalingCase()),
                         ScalingCaseName);

// Without a change the same callbacks go on past their wait and write (the
// typed speed taken over, or the slider's value): the cases above are no
// empty runs.
class ScalingWindowBaselineTest : public ScalingWindowWaitsTest {};

TEST_P(ScalingWindowBaselineTest, WithoutAChangeTheCallbackWrites) {
    makeChange_ = false;
    Run();
    const std::string expected = GetParam().callback == Callback::kScdscWrite ? "W 20046=" : "W 20012=";
    size_t found = 0;
    for (const std::string& w : WritesSince(0)) found += w.rfind(expected, 0) == 0 ? 1 : 0;
    EXPECT_EQ(found, 1u) << expected;
}

INSTANTIATE_TEST_SUITE_P(EveryCallback, ScalingWindowBaselineTest,
                         ::testing::Values(ScalingCase{Callback::kNormCheck, Change::kCloseWindow},
                                           ScalingCase{Callback::kNormOk, Change::kCloseWindow},
                                           ScalingCase{Callback::kCallNa2, Change::kCloseWindow},
                                           ScalingCase{Callback::kScdscWrite, Change::kCloseWindow}),
                         ScalingCaseName);

}  // namespace
}  // namespace scalingwaits
}  // namespace devicewintest
