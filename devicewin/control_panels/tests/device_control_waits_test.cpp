// The device control panel's own waits while the user changes the world under
// them: the take-over's event pump and its error box, the restore's pump and
// its wait for the drive's handshake, the shut-down's wait for the drive to
// stop and its error box, and its read of the handshake on a line slow
// enough to let events run while it waits for the reply. For each change (the window the call came from
// closed, the active device's setup context made again, the devices
// uncoupled, another device made active) the panel stops at the end of the
// wait and writes nothing more, neither to its drive nor to the other one;
// the write lock is given back all the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/main/main_object.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/user_level.h"
#include "app/services/window_handler.h"
#include "devicewin/control_panels/manual_control_window.h"
#include "devicewin/control_panels/tests/device_control_fixture.h"
#include "parameters/parabase/para_write_lock.h"
#include "sim/drive_faults.h"
#include "testsupport/world_change_cases.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {

using maintest::FloatBits;
using worldchange::Change;

constexpr int kSecondDriveAddress = 5;
constexpr char kPanelWindow[] = "DeviceControl";

// Where the change comes: the take-over (from the main window's command)
// and the shut-down (from the manual control window's closing).
enum class Point {
    kTakeOverPump,
    kTakeOverBox,
    kRestorePump,
    kRestoreWait,
    kStoppingWait,
    kShutDownBox,
    kHandshakeSlowRead
};

bool IsShutDown(Point point) { return point != Point::kTakeOverPump && point != Point::kTakeOverBox; }

struct PanelCase {
    Point point;
    Change change;
};

// The shut-down runs because its window closes: closing it again during the
// shut-down is no change.
std::vector<PanelCase> EveryPanelCase() {
    std::vector<PanelCase> cases;
    for (Point point : {Point::kTakeOverPump,
                        Point::kTakeOverBox,
                        Point::kRestorePump,
                        Point::kRestoreWait,
                        Point::kStoppingWait,
                        Point::kShutDownBox,
                        Point::kHandshakeSlowRead}) {
        for (Change change : {Change::kCloseWindow, Change::kSetupAgain, Change::kUncouple, Change::kOtherDevice}) {
            if (IsShutDown(point) && change == Change::kCloseWindow) continue;
            cases.push_back({point, change});
        }
    }
    return cases;
}

std::string PanelCaseName(const ::testing::TestParamInfo<PanelCase>& info) {
    const char* points[] = {"TakeOverPump",
                            "TakeOverBox",
                            "RestorePump",
                            "RestoreWait",
                            "StoppingWait",
                            "ShutDownBox",
                            "HandshakeSlowRead"};
    const char* changes[] = {"WindowClosed", "SetupMadeAgain", "Uncoupled", "OtherDeviceActive"};
    return std::string(points[static_cast<int>(info.param.point)]) + "_" + changes[static_cast<int>(info.param.change)];
}

// A Marlo drive ready to start (state 2) with one condition parameter, and a
// second drive on the line; the command comes from a button of a window.
class PanelWaitTest : public DeviceControlTest, public ::testing::WithParamInterface<PanelCase> {
public:
    PanelWaitTest() {
        typeNumber_ = 3103;
        // At 1200 baud the line waits 2.6 s for a reply's first byte and lets
        // events run after each second.
        if (GetParam().point == Point::kHandshakeSlowRead) baud_ = 1200;
    }
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = MarloTable(typeNumber_);
        table.PutFullRange(222, "C", "USIGN8", 0);
        for (int n : {303, 306}) table.Find(n)->value = FloatBits(1600.0f);
        table.Find(kState)->value = 2u << 12;
        return table;
    }
    void SetUp() override {
        DeviceControlTest::SetUp();
        if (HasFatalFailure()) return;
        // No risk note above level 4.
        SetUserLevel(5);
        AddKnownDrive(kSecondDriveAddress);
        command_ = OpenWindow("button Go { }\n", nullptr);
        ASSERT_NE(command_, nullptr);
    }
    void TearDown() override {
        TheWindowHandler().CloseAll();
        DeviceControlTest::TearDown();
    }

    // Runs `action` at the first event pump after the drive was written
    // `text`.
    void WhenHeard(const std::string& text, std::function<void()> action) {
        gwtest::At(1, [this, text, action] {
            const std::vector<std::string> heard = WritesTo(maintest::kAddress);
            if (std::find(heard.begin(), heard.end(), text) != heard.end()) {
                action();
            } else {
                WhenHeard(text, action);
            }
        });
    }

    // The writes that went to the address ("W 20084=0"); every drive on
    // the line hears them all.
    std::vector<std::string> WritesTo(int address) {
        std::vector<std::string> writes;
        for (const sim::HeardTelegram& t : Drive().Capture().Telegrams()) {
            if (t.address == address && t.text.rfind("W ", 0) == 0) writes.push_back(t.text);
        }
        return writes;
    }

    void MakeChange() {
        const std::vector<sim::HeardTelegram> heard = Drive().Capture().Telegrams();
        lastHeardAtChange_ = heard.empty() ? std::string() : heard.back().text;
        if (makeChange_) {
            switch (GetParam().change) {
                case Change::kCloseWindow:
                    DestroyAndFree(command_);
                    break;
                case Change::kSetupAgain:
                    main_->CreateSetupContext();
                    break;
                case Change::kUncouple:
                    main_->UncoupleAllDevices();
                    break;
                case Change::kOtherDevice:
                    // Inside a serial exchange the line refuses another one,
                    // so the activation fails; the user cancels its retries.
                    if (GetParam().point == Point::kHandshakeSlowRead) gwtest::SetDefaultBoxAnswer(GwRESULT_CANCEL);
                    main_->SetActiveDevice(kSecondDriveAddress);
                    break;
            }
        }
        writesAtChange_ = WritesTo(maintest::kAddress);
        otherWritesAtChange_ = WritesTo(kSecondDriveAddress);
        changed_ = true;
    }

    // The panel's call with the change made during the point's wait.
    void RunWithChange() {
        const auto change = [this] { MakeChange(); };
        const auto changeInBox = [this](const GwBoxRecord&) { MakeChange(); };
        const Point point = GetParam().point;
        if (point == Point::kTakeOverPump) WhenHeard("W 20084=41200000", change);
        if (point == Point::kTakeOverBox) {
            Drive().AddFault(sim::DriveFault::Nak(sim::kStatusInvalidValue).For("20222"));
            gwtest::AnswerBox(GwRESULT_OK, changeInBox);
        }
        Drive().ClearCapture();
        WithActiveDevicesContext<CB_CallDeviceControl>(W("Go"), nullptr, GwUD());
        if (!IsShutDown(point)) return;

        GwCore* window = TheWindowHandler().FindByName(kPanelWindow);
        ASSERT_NE(window, nullptr);
        switch (point) {
            case Point::kRestorePump:
                WhenHeard("W 20084=0", change);
                break;
            case Point::kRestoreWait:
                Table().handshake.busy_polls = 3;
                WhenHeard("W 20080=FFFFFFFE", change);
                break;
            case Point::kStoppingWait:
                // Running; the stop takes a pass of the stopping loop.
                SetState(3);
                Table().control_word.rules = {{0, 2}};
                WhenHeard("W 20551=0", change);
                break;
            case Point::kHandshakeSlowRead:
                // The replies slow down in the first wait for the handshake,
                // so the change comes while its read waits for the reply.
                WhenHeard("W 20080=FFFFFFFE", [this, change] {
                    Drive().SetReplyDelayUs(1'500'000);
                    gwtest::At(1200, change);
                });
                break;
            case Point::kShutDownBox:
                Drive().AddFault(sim::DriveFault::Nak(sim::kStatusInvalidValue).For("20551"));
                // The closing window first says that the drive is still
                // enabled; the refused stop's box comes in the shut-down.
                gwtest::AnswerBox(GwRESULT_OK);
                gwtest::AnswerBox(GwRESULT_OK, changeInBox);
                break;
            default:
                break;
        }
        Drive().ClearCapture();
        TheWindowHandler().Close(window);
    }

    GwCore* command_ = nullptr;
    bool makeChange_ = true;
    bool changed_ = false;
    std::vector<std::string> writesAtChange_;
    std::vector<std::string> otherWritesAtChange_;
    std::string lastHeardAtChange_;
};

TEST_P(PanelWaitTest, ThePanelStopsAfterAChangeDuringItsWait) {
    RunWithChange();
    ASSERT_TRUE(changed_) << "the change came during the wait";
    // The slow read's change comes while the drive has the look at the
    // handshake and not yet answered it.
    if (GetParam().point == Point::kHandshakeSlowRead) {
        EXPECT_EQ(lastHeardAtChange_, "R 20080");
    }
    EXPECT_EQ(WritesTo(maintest::kAddress), writesAtChange_) << "nothing written to the drive after the change";
    EXPECT_EQ(WritesTo(kSecondDriveAddress), otherWritesAtChange_) << "nothing written to the other drive";
    // A take-over that was stopped opens no window; either way the panel
    // is gone and the lock free.
    EXPECT_EQ(TheWindowHandler().FindByName(kPanelWindow), nullptr);
    EXPECT_FALSE(TheParaWriteLock().IsHeld());
}

INSTANTIATE_TEST_SUITE_P(EveryWaitAndChange, PanelWaitTest, ::testing::ValuesIn(EveryPanelCase()), PanelCaseName);

// Without a change the panel goes on writing after each of these waits: the
// cases above are no empty runs.
class PanelWaitBaselineTest : public PanelWaitTest {};

TEST_P(PanelWaitBaselineTest, WithoutAChangeThePanelWritesOn) {
    makeChange_ = false;
    RunWithChange();
    ASSERT_TRUE(changed_);
    EXPECT_GT(WritesTo(maintest::kAddress).size(), writesAtChange_.size());
}

INSTANTIATE_TEST_SUITE_P(EveryWait, PanelWaitBaselineTest,
                         ::testing::Values(PanelCase{Point::kTakeOverPump, Change::kUncouple},
                                           PanelCase{Point::kTakeOverBox, Change::kUncouple},
                                           PanelCase{Point::kRestorePump, Change::kUncouple},
                                           PanelCase{Point::kRestoreWait, Change::kUncouple},
                                           PanelCase{Point::kStoppingWait, Change::kUncouple},
                                           PanelCase{Point::kShutDownBox, Change::kUncouple},
                                           PanelCase{Point::kHandshakeSlowRead, Change::kUncouple}),
                         [](const ::testing::TestParamInfo<PanelCase>& info) {
                             return PanelCaseName(info).substr(0, PanelCaseName(info).find('_'));
                         });

}  // namespace
}  // namespace devicewintest
