// The Ruvex motor page's callbacks that wait, while the user changes their
// world at their first wait: the motor calculation and the encoder-offset
// detection (its readiness check's wait). Each stops there: nothing more is
// read from or written to either drive, no box follows, nothing freed is
// used.
#include <gtest/gtest.h>

#include "app/main/window_call_dispatch.h"
#include "app/notes/risk_note.h"
#include "app/services/window_handler.h"
#include "devicewin/window_frame/device_window_frame.h"
#include "families/motor_setup/ruvex_motor_functions.h"
#include "families/motor_setup/tests/ruvex_motor_fixture.h"
#include "families/motor_setup/tests/world_change_waits.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {
namespace ruvex_motor_waits_test {

constexpr const char* kCallbacks[] = {"MotorCalc", "EncoderOffset"};

using RuvexMotorWaitsTest = motorwaits::WorldChangeDuringWait<RuvexMotorTest>;

TEST_P(RuvexMotorWaitsTest, AChangeAtTheFirstWaitStopsTheCallbackWithoutAnAccessOrABox) {
    Drive().Table().Find(kDriveState)->value = State(2);
    if (GetParam().callback == 0) {
        // The drive calculates for 3 s.
        Drive().Table().ScriptCommandReturn(kMotorCalcParameter, 2, 3'000'000);
        GwCore* calc = OpenCase(true, "button Calc { }\n edit _PN_158 { }", "Calc");
        ChangeAtFirstWait(contexts_.back().get());
        EXPECT_EQ(WithCallContext<CB_4_200_StartMotorCalc>(calc, nullptr, GwUD()), 1);
    } else {
        GwCore* open = OpenCase(true, "button Open { }", "Open");
        WithCallContext<CB_CallDeviceWindow>(open, nullptr, GwUD("4_200_EncoderOffset"));
        GwCore* detection = TheWindowHandler().FindByName("4_200_EncoderOffset");
        ASSERT_NE(detection, nullptr);
        detection->child<GwToggle>("ECOID")->set_checked(true);
        gwtest::AnswerModal(kRiskNoteConfirmed, kRiskNoteTuning);
        detection->child<GwToggle>("ECOFF")->set_checked(false);
        // The detection window is the one the change closes.
        window_ = detection;
        ChangeAtFirstWait(contexts_.back().get());
        EXPECT_EQ(WithCallContext<CB_4_200_StartEncoderOffsetDetection>(detection->child("Start"), nullptr, GwUD()), 1);
    }
    ExpectStoppedAtTheChange();
    CloseListed();
}

INSTANTIATE_TEST_SUITE_P(EveryCallbackAndChange, RuvexMotorWaitsTest, ::testing::ValuesIn(motorwaits::EveryWaitCase(2)),
                         [](const auto& info) { return motorwaits::WaitCaseName(kCallbacks, info); });

}  // namespace ruvex_motor_waits_test
}  // namespace
}  // namespace devicewintest
