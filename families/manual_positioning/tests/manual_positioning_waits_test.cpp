// The manual positioning windows' callbacks that wait (the edge waits of the
// Pesco keys, the leaving's waits for standstill of both families, the
// refusal's question), while the user changes their world at the first
// point they let events run: the window closed, its setup context retired,
// the devices uncoupled or another device made active. Each stops there:
// nothing more reaches either drive, no box follows, nothing freed is used,
// and a leaving Pesco window gives the parameter lock back, so the drive
// stays stoppable from any window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main/window_call_dispatch.h"
#include "app/notes/risk_note.h"
#include "app/services/window_handler.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "families/manual_positioning/manual_positioning_pesco.h"
#include "families/manual_positioning/manual_positioning_ruvex.h"
#include "families/manual_positioning/tests/pesco_hand_fixture.h"
#include "families/motor_setup/tests/world_change_waits.h"
#include "parameters/parabase/para_write_lock.h"
#include "platform/system/token_source.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_event.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {
namespace manual_positioning_waits_test {

constexpr int32_t kLockOwner = 4711;

class PescoWaitsFixture : public DeviceWindowTest {
public:
    sim::DriveTable MakeTable() override { return PescoHandTable(); }
    void SetUp() override {
        DeviceWindowTest::SetUp();
        platform::SetTokenSource([] { return kLockOwner; });
    }
    // The window in hand mode (when `handMode`), as its entering leaves it.
    void Open(bool handMode) {
        OpenWindow(
            "toggle TippLowSpeed { }\n toggle TippHighSpeed { }\n edit PositionWay { }\n"
            " toggle PositionAbsolut { }\n button TippPlus { }\n button Other { }\n edit Tidx { }",
            MakeContext(true));
        TheWindowHandler().Add(window_, 1);
        if (!handMode) return;
        HoldPescoHandLock(window_);
    }
};

constexpr const char* kPescoCallbacks[] = {
    "Leaving", "LeavingWithoutHandMode", "HighSpeedJog", "StartRef", "StartSet", "RunningRefusal", "EnteringAtTheNote"};

using PescoWaitsTest = motorwaits::WorldChangeDuringWait<PescoWaitsFixture>;

TEST_P(PescoWaitsTest, AChangeAtTheFirstWaitStopsTheCallbackWithoutAWriteOrABox) {
    const int callback = GetParam().callback;
    Open(callback != 1 && callback != 5 && callback != 6);
    // A running drive the window switched on (231) and that does not stop.
    Drive().Table().Find(231)->value = 0x5;
    Drive().Table().Find(403)->value = callback <= 1 || callback == 5 ? 6 : 2;
    GwCore* other = W("Other");
    GwRef<> window(window_);
    TestContext* context = contexts_.back().get();
    if (callback == 6) {
        // The risk note is the entering's first wait: confirmed after the
        // change, nothing is written and no lock is taken.
        Drive().Table().Find(231)->value = 0;
        Drive().ClearCapture();
        drives_.at(kOtherAddress)->ClearCapture();
        MarkBoxes();
        gwtest::ScriptModal(
            kRiskNoteManualMode, [this, context](GwCore*) { MakeChange(context); }, kRiskNoteConfirmed);
    } else if (callback == 5) {
        // The refusal's question is its wait: the change comes while it is
        // open, and Yes to the offered stop must then stop nothing, least of
        // all the drive active now.
        Drive().ClearCapture();
        drives_.at(kOtherAddress)->ClearCapture();
        MarkBoxes();
        gwtest::AnswerBox(GwRESULT_YES, [this, context](const GwBoxRecord&) { MakeChange(context); });
    } else {
        ChangeAtFirstWait(context);
    }
    switch (callback) {
        case 0:
        case 1:
            EXPECT_EQ(WithCallContext<CB_5_PosHand_ResetHandMode>(other, nullptr, GwUD()), 1);
            break;
        case 2: {
            dynamic_cast<GwToggle*>(W("TippHighSpeed"))->set_checked(true);
            GwEvent down;
            down.type = GwCB_BUTTON;
            down.reason = GwBUTTON_DOWN;
            down.widget = W("TippPlus");
            WithCallContext<CB_5_PosHand_TippPlus>(W("TippPlus"), &down, GwUD());
            break;
        }
        case 3:
            EXPECT_EQ(WithCallContext<CB_5_PosHand_StartRef>(other, nullptr, GwUD()), 1);
            break;
        case 4:
            W("Tidx")->set_text("1");
            EXPECT_EQ(WithCallContext<CB_5_PosHand_StartSet>(other, nullptr, GwUD()), 1);
            break;
        case 5:
        case 6:
            EXPECT_EQ(WithCallContext<CB_5_PosHand_SetHandMode>(other, nullptr, GwUD()), 1);
            break;
    }
    if (callback == 5) {
        // The question is the one box; nothing follows it.
        EXPECT_EQ(HeardAfterChange(), std::vector<std::string>{});
        EXPECT_EQ(NewBoxes().size(), 1u);
    } else {
        ExpectStoppedAtTheChange();
    }
    // Whatever ended the leaving or the entering, no window holds the lock
    // any more; a window that stays in hand mode gives it back as it ends.
    if (callback == 0 || callback == 6) {
        EXPECT_FALSE(TheParaWriteLock().IsHeld());
    }
    if (window.get() != nullptr) window->destroy();
    EXPECT_FALSE(TheParaWriteLock().IsHeld());
}

INSTANTIATE_TEST_SUITE_P(EveryCallbackAndChange, PescoWaitsTest, ::testing::ValuesIn(motorwaits::EveryWaitCase(7)),
                         [](const auto& info) { return motorwaits::WaitCaseName(kPescoCallbacks, info); });

constexpr uint32_t RuvexState(int state) { return static_cast<uint32_t>(state) << 12; }

class RuvexWaitsFixture : public DeviceWindowTest {
public:
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = DeviceWindowTable();
        table.version = 2345;
        table.type_number = 4012;
        table.Find(91)->value = 4012;
        table.PutFullRange(kRuvexCommandParameter, "CMDTX", "STRING", 0);
        table.PutFullRange(kRuvexControlWord, "CTRLW", "USIGN16", 0);
        for (int n : {280, 260, 757, 771}) table.PutFullRange(n, "U8", "USIGN8", 0);
        table.PutFullRange(kRuvexHighJogSpeed, "VHIGH", "INT32", 3000);
        table.PutFullRange(kRuvexLowJogSpeed, "VLOW", "INT32", 300);
        table.Find(403)->value = RuvexState(2);
        return table;
    }
    void Open(bool handMode) {
        OpenWindow(
            "toggle TippLowSpeed { }\n toggle TippHighSpeed { }\n toggle TippUserSpeed { }\n edit UserSpeed { }\n"
            " button Other { }",
            MakeContext(true));
        TheWindowHandler().Add(window_, 1);
        dynamic_cast<GwToggle*>(W("TippLowSpeed"))->set_checked(true);
        if (!handMode) return;
        gwtest::AnswerModal(kRiskNoteConfirmed, kRiskNoteManualMode);
        WithCallContext<CB_4_PosHand_SetHandMode>(W("Other"), nullptr, GwUD());
        ASSERT_TRUE(RuvexHandMode::Of(window_)->InHandMode());
    }
};

constexpr const char* kRuvexCallbacks[] = {"Leaving", "LeavingWithoutHandMode", "EnteringAtTheNote"};

using RuvexWaitsTest = motorwaits::WorldChangeDuringWait<RuvexWaitsFixture>;

TEST_P(RuvexWaitsTest, AChangeAtTheFirstWaitStopsTheCallbackWithoutAWriteOrABox) {
    const int callback = GetParam().callback;
    Open(callback == 0);
    TestContext* context = contexts_.back().get();
    if (callback == 2) {
        // The risk note is the entering's first wait: confirmed after the
        // change, nothing is written.
        GwRef<> window(window_);
        Drive().ClearCapture();
        drives_.at(kOtherAddress)->ClearCapture();
        MarkBoxes();
        gwtest::ScriptModal(
            kRiskNoteManualMode, [this, context](GwCore*) { MakeChange(context); }, kRiskNoteConfirmed);
        EXPECT_EQ(WithCallContext<CB_4_PosHand_SetHandMode>(W("Other"), nullptr, GwUD()), 1);
        ExpectStoppedAtTheChange();
        if (window.get() != nullptr) EXPECT_FALSE(RuvexHandMode::Of(window.get())->InHandMode());
        return;
    }
    // A drive that runs and does not stop.
    Drive().Table().Find(403)->value = RuvexState(3);
    ChangeAtFirstWait(context);
    EXPECT_EQ(WithCallContext<CB_4_PosHand_ResetHandMode>(W("Other"), nullptr, GwUD()), 1);
    ExpectStoppedAtTheChange();
}

INSTANTIATE_TEST_SUITE_P(EveryCallbackAndChange, RuvexWaitsTest, ::testing::ValuesIn(motorwaits::EveryWaitCase(3)),
                         [](const auto& info) { return motorwaits::WaitCaseName(kRuvexCallbacks, info); });

}  // namespace manual_positioning_waits_test
}  // namespace
}  // namespace devicewintest
