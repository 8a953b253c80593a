// The controller set-up's callbacks that wait, while the user changes their
// world at their first wait: the encoder-offset detection and the
// auto-tuning (the readiness check's wait) and the rated-point calculation
// (its activity wait). Each stops there: nothing more is read from or
// written to either drive, no box follows, nothing freed is used.
#include <gtest/gtest.h>

#include "app/main/window_call_dispatch.h"
#include "app/notes/risk_note.h"
#include "families/motor_setup/tests/world_change_waits.h"
#include "motor/tuning/drive_runs.h"
#include "motor/tuning/rated_point.h"
#include "motor/tuning/tests/tuning_fixture.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace tuningtest {
namespace {
namespace tuning_waits_test {

constexpr const char* kCallbacks[] = {"EncoderOffset", "AutoTuning", "RatedPoint"};

constexpr char kRunWindow[] =
    " on show = CB_DvFctShowStandard\n edit _PN_155 { }\n button Go { }\n button BT_TakeIt { }";
constexpr char kMotorDataWindow[] =
    "edit _PN_155 { }\n edit _PN_158 { }\n edit _PN_154 { }\n edit _PN_157 { }\n button Calc { }";

using TuningWaitsTest = motorwaits::WorldChangeDuringWait<TuningTest>;

TEST_P(TuningWaitsTest, AChangeAtTheFirstWaitStopsTheCallbackWithoutAnAccessOrABox) {
    Drive().Table().motor_ident.enabled = true;
    SetState(3);
    switch (GetParam().callback) {
        case 0:
        case 1:
            OpenWindow(kRunWindow, MakeContext(true));
            gwtest::AnswerModal(kRiskNoteConfirmed, kRiskNoteTuning);
            break;
        case 2:
            Define(kRatedPointWindowName, " edit _PN_840 { }");
            OpenWindow(kMotorDataWindow, MakeContext(true));
            W("_PN_155")->set_text("100");
            W("_PN_158")->set_text("16");
            W("_PN_154")->set_text("1");
            W("_PN_157")->set_text("500");
            break;
    }
    GwCore* button = W(GetParam().callback == 2 ? "Calc" : "Go");
    ChangeAtFirstWait(contexts_.back().get());
    switch (GetParam().callback) {
        case 0:
            EXPECT_EQ(WithCallContext<CB2_DetectEncoderOffset>(button, nullptr, GwUD()), 1);
            break;
        case 1:
            EXPECT_EQ(WithCallContext<CB_1_200_StartAutoTuning>(button, nullptr, GwUD()), 1);
            break;
        case 2:
            EXPECT_EQ(WithCallContext<CB5_CalcRatedPoint>(button, nullptr, GwUD()), 1);
            break;
    }
    ExpectStoppedAtTheChange();
}

INSTANTIATE_TEST_SUITE_P(EveryCallbackAndChange, TuningWaitsTest, ::testing::ValuesIn(motorwaits::EveryWaitCase(3)),
                         [](const auto& info) { return motorwaits::WaitCaseName(kCallbacks, info); });

}  // namespace tuning_waits_test
}  // namespace
}  // namespace tuningtest
