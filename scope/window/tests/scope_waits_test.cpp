// Callbacks of the oscilloscope window whose recorder accesses wait on a
// slow line (the line lets events run while the drive has not answered)
// while the user changes their world: the window closed, the devices
// uncoupled, another device made active. Each stops at the end of that
// access: the drive hears nothing more, no box follows and nothing that
// went is touched (the sanitizer run frees what went). The window has no
// setup context, so there is none to make again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/main/main_object.h"
#include "app/main/window_call_dispatch.h"
#include "bus/serial/tarn_bus.h"
#include "scope/window/scope_window.h"
#include "scope/window/tests/scope_window_fixture.h"
#include "testsupport/world_change_cases.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/core/gw_types.h"
#include "toolkit/core/gw_widget_store.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace scopewintest {
namespace {

using Strings = std::vector<std::string>;
using worldchange::Change;

constexpr int kOtherAddress = 5;
constexpr uint32_t kSlowReplyUs = 1'500'000;
// The change comes while the first slow access waits for its reply.
constexpr uint32_t kChangeAtMs = 1200;

// The callbacks, each with the access that waits first: the manual trigger
// (the look whether the recorder runs, then stop, mode and start), the
// interval (its write, then the fixed time's), a channel switched on (its
// write, then the fixed time's), the trigger channel (its write, then the
// level's reads) and the read of a stopped recorder (the look, then the
// read, the stop and the plot).
enum class ScopeCallback { kUserTrigger, kTimeBase, kChannelActive, kTriggerChannel, kReadRecorder };
constexpr ScopeCallback kCallbacks[] = {ScopeCallback::kUserTrigger,
                                        ScopeCallback::kTimeBase,
                                        ScopeCallback::kChannelActive,
                                        ScopeCallback::kTriggerChannel,
                                        ScopeCallback::kReadRecorder};
// What each writes first when nothing changes.
const char* const kFirstWrites[] = {"W 20068=0", "W 20060=", "W 20024=", "W 20066=1", "W 20110=2"};
// Telegrams of each callback's later steps, which a closed window must not
// see: the automatic mode and the start; the level's read; the stop after
// the read. (The interval and the channel write the divider again in their
// later step, as in the first one.)
const std::vector<std::vector<std::string>> kLaterSteps = {
    {"W 20065=", "W 20068=1"}, {}, {}, {"R 20064"}, {"W 20068=0"}};

using ScopeCase = worldchange::CallbackCase<ScopeCallback>;

std::vector<ScopeCase> ScopeCases() {
    std::vector<ScopeCase> cases;
    for (ScopeCallback callback : kCallbacks) {
        for (Change change : {Change::kCloseWindow, Change::kUncouple, Change::kOtherDevice})
            cases.push_back({callback, change});
    }
    return cases;
}

std::string ScopeCaseName(const ::testing::TestParamInfo<ScopeCase>& info) {
    const char* callbacks[] = {"UserTrigger", "TimeBase", "ChannelActive", "TriggerChannel", "ReadRecorder"};
    const char* changes[] = {"WindowClosed", "SetupMadeAgain", "Uncoupled", "OtherDeviceActive"};
    return std::string(callbacks[static_cast<int>(info.param.callback)]) + "_" +
           changes[static_cast<int>(info.param.change)];
}

class ScopeWaitTest : public ScopeWindowTest, public ::testing::WithParamInterface<ScopeCase> {
protected:
    void SetUp() override {
        ScopeWindowTest::SetUp();
        if (HasFatalFailure()) return;
        sim::VirtualDrive& other = AddDrive(kOtherAddress);
        // At 1200 baud the line waits 2.6 s for a reply's first byte and
        // lets events run after each second.
        ActivateAt(1200);
        other.SetBaud(1200);
        main_->GetSerialBus()->AddDevice(
            kOtherAddress, static_cast<uint16_t>(other.Table().type_number), other.Table().version / 20.0f);
        RebuildDeviceList();
        ASSERT_TRUE(main_->SetActiveDevice(maintest::kAddress));
        OnDrive(65).value = 2;  // a rising edge, which never comes
        ASSERT_NE(OpenScope(), nullptr);
        ClearCaptures();
        MarkBoxes();
    }

    void MakeChange() {
        switch (GetParam().change) {
            case Change::kCloseWindow:
                gwtest::Close(window_);
                for (size_t i = 0; i <= kGwGraveyardLimit; ++i)
                    (new GwCore(GwDIALOGFRAME_CLASS, "Later", nullptr))->destroy();
                window_ = nullptr;
                break;
            case Change::kUncouple:
                main_->UncoupleAllDevices();
                break;
            case Change::kOtherDevice:
                // Inside a serial exchange the line refuses another one, so
                // the activation fails; the user cancels its retry boxes.
                gwtest::SetDefaultBoxAnswer(GwRESULT_CANCEL);
                main_->SetActiveDevice(kOtherAddress);
                break;
            case Change::kSetupAgain:
                break;
        }
        heardAtChange_ = Heard().size();
        MarkBoxes();
        changed_ = true;
    }

    // Runs the callback with the change made during its first slow access
    // (none with `change` false).
    void Run(bool change) {
        GwCore* widget = nullptr;
        GwUD data;
        switch (GetParam().callback) {
            case ScopeCallback::kUserTrigger:
                OnDrive(68).value = 1;  // recording, not triggered
                widget = Child("BT_UserTrigger");
                break;
            case ScopeCallback::kTimeBase:
                Child("TmBaseVal")->set_text("0.5");
                widget = Child("TmBaseVal");
                break;
            case ScopeCallback::kChannelActive:
                dynamic_cast<GwToggle*>(Child("ChActiv2"))->set_checked(true);
                widget = Child("ChActiv2");
                data = GwUD(2);
                break;
            case ScopeCallback::kTriggerChannel:
                dynamic_cast<GwToggle*>(Child("TrigCh1"))->set_checked(true);
                widget = Child("TrigCh1");
                data = GwUD(1);
                break;
            case ScopeCallback::kReadRecorder:
                OnDrive(68).value = 0;  // stopped
                widget = Child("BT_ScopeRead");
                break;
        }
        ASSERT_NE(widget, nullptr);
        ClearCaptures();
        MarkBoxes();
        Drive().SetReplyDelayUs(kSlowReplyUs);
        if (change) gwtest::At(kChangeAtMs, [this] { MakeChange(); });
        switch (GetParam().callback) {
            case ScopeCallback::kUserTrigger:
                WithCallContext<CB_UserTrigger>(widget, nullptr, data);
                break;
            case ScopeCallback::kTimeBase:
                WithCallContext<CB_TmBaseVal>(widget, nullptr, data);
                break;
            case ScopeCallback::kChannelActive:
                WithCallContext<CB_ChActiv>(widget, nullptr, data);
                break;
            case ScopeCallback::kTriggerChannel:
                WithCallContext<CB_TrigChan>(widget, nullptr, data);
                break;
            case ScopeCallback::kReadRecorder:
                WithCallContext<CB_ReadDeviceScope>(widget, nullptr, data);
                break;
        }
        Drive().SetReplyDelayUs(sim::kDefaultReplyDelayUs);
    }

    bool changed_ = false;
    size_t heardAtChange_ = 0;
};

// A change of the device ends every write at once, also inside the engine's
// operation in flight. A closed window leaves the recorder's engine its
// drive (the loop's stop and the close's restore need it): the operation in
// flight ends on it, but no later step of the callback runs.
TEST_P(ScopeWaitTest, TheCallbackStopsAfterAChangeDuringItsAccess) {
    Run(true);
    ASSERT_TRUE(changed_) << "the change came during the access";
    const Strings heard = Heard();
    const Strings after(heard.begin() + static_cast<std::ptrdiff_t>(std::min(heardAtChange_, heard.size())),
                        heard.end());
    if (GetParam().change == Change::kCloseWindow) {
        for (const std::string& later : kLaterSteps[static_cast<size_t>(GetParam().callback)]) {
            for (const std::string& telegram : after) EXPECT_NE(telegram.rfind(later, 0), 0u) << telegram;
        }
    } else {
        for (const std::string& telegram : after) EXPECT_NE(telegram.rfind("W ", 0), 0u) << telegram;
    }
    EXPECT_TRUE(NewBoxes().empty()) << ::testing::PrintToString(NewBoxes());
    EXPECT_TRUE(plotServer_->commands.empty());
}

INSTANTIATE_TEST_SUITE_P(EveryCallbackAndChange, ScopeWaitTest, ::testing::ValuesIn(ScopeCases()), ScopeCaseName);

// Without a change the same callbacks reach the drive: the cases above are
// no empty runs.
using ScopeBaselineTest = ScopeWaitTest;

TEST_P(ScopeBaselineTest, WithoutAChangeTheCallbackWrites) {
    Run(false);
    const std::string first = kFirstWrites[static_cast<int>(GetParam().callback)];
    const Strings writes = Writes();
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.front().rfind(first, 0), 0u) << ::testing::PrintToString(writes);
}

INSTANTIATE_TEST_SUITE_P(EveryCallback, ScopeBaselineTest,
                         ::testing::Values(ScopeCase{ScopeCallback::kUserTrigger, Change::kCloseWindow},
                                           ScopeCase{ScopeCallback::kTimeBase, Change::kCloseWindow},
                                           ScopeCase{ScopeCallback::kChannelActive, Change::kCloseWindow},
                                           ScopeCase{ScopeCallback::kTriggerChannel, Change::kCloseWindow},
                                           ScopeCase{ScopeCallback::kReadRecorder, Change::kCloseWindow}),
                         ScopeCaseName);

// "Record" reads the trigger mode it will write back before the loop
// starts; the drive uncoupled or another device made active during that
// read leaves the loop no engine. The loop then ends before its first
// start, writes nothing and says once that the recording was given up; a
// window closed meanwhile ends it as its stop does, without a word.
using RecordStartTest = ScopeWaitTest;

TEST_P(RecordStartTest, AChangeBeforeTheFirstStartEndsTheLoop) {
    ClearCaptures();
    MarkBoxes();
    Drive().SetReplyDelayUs(kSlowReplyUs);
    gwtest::At(kChangeAtMs, [this] { MakeChange(); });
    EXPECT_EQ(WithCallContext<CB_ScopeStartSerialOverwrite>(Child("BT_AutoScope"), nullptr, GwUD()), 0);
    Drive().SetReplyDelayUs(sim::kDefaultReplyDelayUs);
    ASSERT_TRUE(changed_) << "the change came during the read";
    const Strings heard = Heard();
    Strings writes;
    for (size_t i = std::min(heardAtChange_, heard.size()); i < heard.size(); ++i)
        if (heard[i].rfind("W ", 0) == 0) writes.push_back(heard[i]);
    const Strings boxes = NewBoxes();
    if (GetParam().change == Change::kCloseWindow) {
        // Ended as its stop ends it: the recorder stopped, the mode back.
        EXPECT_EQ(writes, (Strings{"W 20068=0", "W 20065=2"}));
        EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
    } else {
        EXPECT_TRUE(writes.empty()) << ::testing::PrintToString(writes);
        ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
        EXPECT_EQ(boxes[0].rfind("info: The recording was given up", 0), 0u) << boxes[0];
    }
    EXPECT_FALSE(ScopeWindowNow().RecordingBusy);
    EXPECT_TRUE(plotServer_->commands.empty());
}

std::string ChangeName(const ::testing::TestParamInfo<ScopeCase>& info) {
    const char* changes[] = {"WindowClosed", "SetupMadeAgain", "Uncoupled", "OtherDeviceActive"};
    return changes[static_cast<int>(info.param.change)];
}

INSTANTIATE_TEST_SUITE_P(EveryChange, RecordStartTest,
                         ::testing::Values(ScopeCase{ScopeCallback::kUserTrigger, Change::kCloseWindow},
                                           ScopeCase{ScopeCallback::kUserTrigger, Change::kUncouple},
                                           ScopeCase{ScopeCallback::kUserTrigger, Change::kOtherDevice}),
                         ChangeName);

}  // namespace
}  // namespace scopewintest
