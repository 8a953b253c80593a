// The call context of a window's callback: for each kind of wait (a timed
// wait, an event pump, a box, a device read slow enough that the serial line
// lets events run), each change the user can make meanwhile (closing the
// window, making its setup context again, uncoupling the devices, making
// another device active) is reported after the wait, and what changed is no
// longer handed out, while the objects the callback held stay alive.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "app/main/device_state_read.h"
#include "app/main/tests/main_fixture.h"
#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/device_error.h"
#include "app/services/message_box.h"
#include "bus/base/basic_bus.h"
#include "bus/serial/striowin.h"
#include "families/setup_contexts/setup_context.h"
#include "families/setup_contexts/setup_context_factory.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_exchange.h"
#include "testsupport/world_change_cases.h"
#include "toolkit/core/gw_button.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_frame.h"
#include "toolkit/core/gw_widget_store.h"
#include "toolkit/testdriver/gw_test_driver.h"

// What a kept world holds, as the call context itself reads it.
class CallWorldPeer {
public:
    static std::shared_ptr<DeviceSetupContext> Setup(const CallWorld& world) { return world.Setup(); }
};

namespace maintest {
namespace {

constexpr int kOtherAddress = 5;

// The base a handle lends to an access; null when it lends none (no device,
// or the world changed).
const ParaBase* LentBase(WindowDevice device) {
    const DeviceResult<const ParaBase*> lent = device.Access([](const ParaBase& base) { return &base; });
    return lent.Ok() ? lent.Value() : nullptr;
}

// A window on a file's copy of the active device (a setup context offline,
// held by `held`), shown over `parent`.
GwCore* OpenFileCopyWindow(Main& main, GwCore* parent, std::shared_ptr<DeviceSetupContext>& held) {
    held = CreateSetupContextForFamily(4, nullptr, *main.ActiveParaBase(), false);
    auto* window = new GwDialogFrame("FileWindow", parent);
    AttachSetupContext(window, held);
    window->show();
    return window;
}

using worldchange::Case;
using worldchange::Change;
using worldchange::WaitKind;

class WindowCallContextTest : public MainTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        MainTest::SetUp();
        AddDrive(kAddress);
        AddDrive(kOtherAddress);
        Activate();
        // At 1200 baud the line waits 2.6 s for a reply's first byte and
        // lets events run after each second.
        if (GetParam().wait == WaitKind::kSlowRead) {
            ASSERT_EQ(iInitSerio(1, 1200, 7, 1, 'e'), kSerioOk);
        }
        ASSERT_NE(main_->GetSetupContext(), nullptr);
        window_ = new GwDialogFrame("SideWindow", mainWindow_);
        AttachSetupContext(window_, main_->GetSetupContext());
        window_->show();
        button_ = new GwPushButton("Go", window_);
    }

    void MakeChange(Change change) {
        switch (change) {
            case Change::kCloseWindow:
                window_->destroy();
                // Later windows push the closed one's memory out of the
                // toolkit's graveyard: a kept pointer would read freed memory.
                for (size_t i = 0; i <= kGwGraveyardLimit; ++i) (new GwDialogFrame("Later", nullptr))->destroy();
                break;
            case Change::kSetupAgain:
                main_->CreateSetupContext();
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
    }

    // Runs the wait with the change made while it runs; the wait's verdict.
    bool WaitWithChange(WindowCallContext& call, const Case& c) {
        const auto change = [this, c] { MakeChange(c.change); };
        switch (c.wait) {
            case WaitKind::kTimed:
                gwtest::At(100, change);
                return call.Wait(300);
            case WaitKind::kPump:
                gwtest::At(0, change);
                return call.PumpEvents();
            case WaitKind::kBox: {
                gwtest::AnswerBox(GwRESULT_OK, [&](const GwBoxRecord&) { change(); });
                return call.Confirm([] {
                    ShowInfoTextBox("Busy");
                    return true;
                }) != Answer::kChanged;
            }
            case WaitKind::kSlowRead: {
                drives_.at(kAddress)->SetReplyDelayUs(1'500'000);
                gwtest::At(1200, change);
                const DeviceResult<int> read = call.Device().Exchange([](DeviceSession& session) {
                    double value = 0.0;
                    return session.ReadValueDouble(kRunModeReadParameter, &value);
                });
                drives_.at(kAddress)->SetReplyDelayUs(sim::kDefaultReplyDelayUs);
                return !read.Changed();
            }
        }
        return true;
    }

    GwCore* window_ = nullptr;
    GwCore* button_ = nullptr;
};

TEST_P(WindowCallContextTest, AChangeDuringTheWaitIsReportedAndWhatChangedIsNoLongerHandedOut) {
    const Case c = GetParam();
    WindowCallContext call(button_);
    ASSERT_EQ(call.Window(), window_);
    ASSERT_EQ(CallWorldPeer::Setup(call.World()).get(), main_->GetSetupContext());
    ASSERT_NE(LentBase(call.Device()), nullptr);
    EXPECT_EQ(LentBase(call.Device()), main_->GetSetupContext()->Base.get());
    ASSERT_TRUE(call.Unchanged());
    DeviceSetupContext* held = CallWorldPeer::Setup(call.World()).get();

    EXPECT_FALSE(WaitWithChange(call, c));
    EXPECT_FALSE(call.Unchanged());
    switch (c.change) {
        case Change::kCloseWindow:
            EXPECT_EQ(call.Window(), nullptr);
            EXPECT_FALSE(call.WindowOpen());
            EXPECT_TRUE(call.SetupUnchanged());
            break;
        case Change::kSetupAgain:
            EXPECT_NE(call.Window(), nullptr);
            EXPECT_EQ(call.Setup(), nullptr);
            EXPECT_EQ(LentBase(call.Device()), nullptr);
            // Retired, not freed: the callback still holds it.
            EXPECT_TRUE(held->IsRetired());
            EXPECT_NE(main_->GetSetupContext(), held);
            break;
        case Change::kUncouple:
        case Change::kOtherDevice:
            EXPECT_FALSE(call.ActiveDeviceUnchanged());
            break;
    }
}

// Once the world changed, the device handle refuses every access: nothing is
// read or written on any drive, no box is shown, and each result says so.
TEST_P(WindowCallContextTest, AfterAChangeTheDeviceHandleNeitherReadsNorWritesNorShowsABox) {
    const Case c = GetParam();
    WindowCallContext call(button_);
    WindowDevice device = call.Device();
    ASSERT_TRUE(device.Present());
    const double mode = 1.0;

    EXPECT_FALSE(WaitWithChange(call, c));
    for (auto& [address, drive] : drives_) drive->ClearCapture();
    const size_t boxes = gwtest::Boxes().size();

    EXPECT_FALSE(device.Present());
    EXPECT_TRUE(device.ReadDouble(kRunModeReadParameter).Changed());
    EXPECT_TRUE(device.Store(kRunModeReadParameter, mode).Changed());
    EXPECT_TRUE(device.Write(kRunModeReadParameter, mode).Changed());
    EXPECT_TRUE(device.ReadU8(kRunModeReadParameter).Changed());
    bool ran = false;
    EXPECT_TRUE(device
                    .Access([&](const ParaBase&) {
                        ran = true;
                        return 0;
                    })
                    .Changed());
    EXPECT_TRUE(device
                    .Exchange([&](DeviceSession&) {
                        ran = true;
                        return 0;
                    })
                    .Changed());
    EXPECT_FALSE(ran);
    EXPECT_EQ(device.DeviceError(5), Answer::kChanged);
    EXPECT_EQ(device.ErrorMessage(5), Answer::kChanged);
    EXPECT_EQ(call.Question([] { return ShowQuestionTextBox("Go on?"); }), Answer::kChanged);
    EXPECT_EQ(gwtest::Boxes().size(), boxes);
    for (auto& [address, drive] : drives_) EXPECT_TRUE(drive->Capture().TelegramTexts().empty()) << address;
}

// A change during a wait inside an exchange (a box, a pump, a timed wait, a
// slow reply the function itself lets run) stops what the function sends
// afterwards through the session it was lent: its write and its read, and
// those of a helper it gives the session to, reach no drive, the boxes for
// their failures are not shown, and the exchange says the world changed.
TEST_P(WindowCallContextTest, AfterAChangeInsideAnExchangeTheLentBaseSendsNothing) {
    const Case c = GetParam();
    WindowCallContext call(button_);
    WindowDevice device = call.Device();
    ASSERT_TRUE(device.Present());
    size_t boxes = 0;
    const DeviceResult<bool> exchanged = device.Exchange([&](DeviceSession& session) {
        EXPECT_FALSE(WaitWithChange(call, c));
        for (auto& [address, drive] : drives_) drive->ClearCapture();
        boxes = gwtest::Boxes().size();
        static_cast<void>(session.WriteValueDouble(kRunModeReadParameter, 1.0));
        double value = 0.0;
        static_cast<void>(session.ReadValueDouble(kRunModeReadParameter, &value));
        ParaExchange& helper = session;
        static_cast<void>(helper.StoreDouble(kRunModeReadParameter, 2.0));
        static_cast<void>(helper.ReadBusParameter(kRunModeReadParameter, 0, 1));
        static_cast<void>(ShowDeviceError(5, &session.LookUp(), nullptr));
        static_cast<void>(ShowErrorMessageFor(5, &session.LookUp(), nullptr));
    });
    EXPECT_TRUE(exchanged.Changed());
    EXPECT_EQ(gwtest::Boxes().size(), boxes);
    for (auto& [address, drive] : drives_) EXPECT_TRUE(drive->Capture().TelegramTexts().empty()) << address;
}

// A change during the handle's own bus access (the slow line lets events run
// while it waits for the reply) is reported by that access.
using HandleReadTest = WindowCallContextTest;

TEST_P(HandleReadTest, AChangeDuringTheHandlesReadIsReportedByTheRead) {
    const Case c = GetParam();
    WindowCallContext call(button_);
    WindowDevice device = call.Device();
    drives_.at(kAddress)->SetReplyDelayUs(1'500'000);
    gwtest::At(1200, [this, c] { MakeChange(c.change); });
    const DeviceResult<double> read = device.ReadDouble(kRunModeReadParameter);
    drives_.at(kAddress)->SetReplyDelayUs(sim::kDefaultReplyDelayUs);
    EXPECT_TRUE(read.Changed());
    EXPECT_FALSE(read.Ok());
}

INSTANTIATE_TEST_SUITE_P(EveryWaitAndChange, WindowCallContextTest, ::testing::ValuesIn(worldchange::EveryCase()),
                         worldchange::CaseName);

std::vector<Case> SlowReadCases() {
    std::vector<Case> cases;
    for (const Case& c : worldchange::EveryCase()) {
        if (c.wait == WaitKind::kSlowRead) cases.push_back(c);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryChange, HandleReadTest, ::testing::ValuesIn(SlowReadCases()), worldchange::CaseName);

// What runs on after a callback (a print across the wizard's pages, a take
// aimed at the window that built the motor tree, a restore after the window
// closed) keeps the call's world: once the call ended, each change is
// reported as the call itself would have reported it, the world without its
// window ignores only the closing, and the kept world keeps nothing alive.
using KeptWorldTest = WindowCallContextTest;

TEST_P(KeptWorldTest, AWorldKeptBeyondTheCallReportsEachChangeAndHoldsNothing) {
    const Case c = GetParam();
    CallWorld world;
    {
        WindowCallContext call(button_);
        world = call.World();
    }
    std::weak_ptr<DeviceSetupContext> setup = main_->SetupContextRef();
    ASSERT_TRUE(world.Unchanged());
    ASSERT_EQ(CallWorldPeer::Setup(world), setup.lock());
    ASSERT_TRUE(world.WithoutWindow().Unchanged());

    MakeChange(c.change);
    EXPECT_FALSE(world.Unchanged());
    EXPECT_EQ(world.WithoutWindow().Unchanged(), c.change == Change::kCloseWindow);
    EXPECT_EQ(world.WindowOpen(), c.change != Change::kCloseWindow);
    if (c.change == Change::kSetupAgain) {
        // Retired by its owner and held by no one: freed, and the world
        // neither kept it alive nor hands it out.
        EXPECT_TRUE(setup.expired());
        EXPECT_EQ(CallWorldPeer::Setup(world), nullptr);
        EXPECT_FALSE(world.SetupUnchanged());
    }
    if (c.change == Change::kUncouple || c.change == Change::kOtherDevice) {
        EXPECT_FALSE(world.ActiveDeviceUnchanged());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryChange, KeptWorldTest,
                         ::testing::Values(Case{WaitKind::kTimed, Change::kCloseWindow},
                                           Case{WaitKind::kTimed, Change::kSetupAgain},
                                           Case{WaitKind::kTimed, Change::kUncouple},
                                           Case{WaitKind::kTimed, Change::kOtherDevice}),
                         worldchange::CaseName);

// A handle on another window's setup context (the motor take's target):
// made in a later call of another window from the world kept by the first
// window's call, it fails its access once either world changed, here the
// target's during the handle's own slow read; then nothing more is read or
// written and no box is shown.
using OtherSetupHandleTest = WindowCallContextTest;

TEST_P(OtherSetupHandleTest, AChangeOfTheTargetsWorldDuringTheReadEndsEveryAccess) {
    const Case c = GetParam();
    CallWorld target;
    {
        WindowCallContext tree(button_);
        target = tree.World();
    }
    GwRef<> takeWindow(new GwDialogFrame("TakeWindow", mainWindow_));
    takeWindow->show();
    GwCore* take = new GwPushButton("Take", takeWindow);
    WindowCallContext call(take);
    WindowDevice device = call.DeviceOf(target);
    ASSERT_TRUE(device.Present());
    ASSERT_TRUE(device.IsOnline());

    drives_.at(kAddress)->SetReplyDelayUs(1'500'000);
    gwtest::At(1200, [this, c] { MakeChange(c.change); });
    const DeviceResult<double> read = device.ReadDouble(kRunModeReadParameter);
    drives_.at(kAddress)->SetReplyDelayUs(sim::kDefaultReplyDelayUs);
    EXPECT_TRUE(read.Changed());

    for (auto& [address, drive] : drives_) drive->ClearCapture();
    const size_t boxes = gwtest::Boxes().size();
    EXPECT_FALSE(device.Present());
    EXPECT_TRUE(device.Store(kRunModeReadParameter, 1.0).Changed());
    EXPECT_TRUE(device.Write(kRunModeReadParameter, 1.0).Changed());
    bool ran = false;
    EXPECT_TRUE(device
                    .Access([&](const ParaBase&) {
                        ran = true;
                        return 0;
                    })
                    .Changed());
    EXPECT_TRUE(device
                    .Exchange([&](DeviceSession&) {
                        ran = true;
                        return 0;
                    })
                    .Changed());
    EXPECT_FALSE(ran);
    EXPECT_EQ(device.ErrorMessage(5), Answer::kChanged);
    EXPECT_EQ(gwtest::Boxes().size(), boxes);
    for (auto& [address, drive] : drives_) EXPECT_TRUE(drive->Capture().TelegramTexts().empty()) << address;
    if (takeWindow != nullptr) takeWindow->destroy();
}

INSTANTIATE_TEST_SUITE_P(EveryChange, OtherSetupHandleTest, ::testing::ValuesIn(SlowReadCases()),
                         worldchange::CaseName);

// Unchanged, the handle reaches the target's setup context (its base, by
// its rule); a kept world without a setup context, or one from no call,
// gives no device at all rather than this window's.
TEST_F(MainTest, AHandleOnAnotherWindowsSetupContextReachesThatContextOnly) {
    Activate();
    GwRef<> device(new GwDialogFrame("DeviceWindow", mainWindow_));
    AttachSetupContext(device, main_->GetSetupContext());
    device->show();
    GwRef<> plain(new GwDialogFrame("PlainWindow", mainWindow_));
    plain->show();
    CallWorld withSetup;
    CallWorld withoutSetup;
    {
        WindowCallContext tree(device);
        withSetup = tree.World();
        WindowCallContext other(plain);
        withoutSetup = other.World();
    }
    GwRef<> takeWindow(new GwDialogFrame("TakeWindow", mainWindow_));
    takeWindow->show();
    WindowCallContext call(takeWindow);
    WindowDevice target = call.DeviceOf(withSetup);
    ASSERT_TRUE(target.Present());
    const DeviceResult<int> seen =
        target.Access([this](const ParaBase& b) { return &b == main_->GetSetupContext()->Base.get() ? 1 : 0; });
    EXPECT_TRUE(seen.Ok());
    EXPECT_EQ(*seen, 1);
    const DeviceResult<double> mode = target.ReadDouble(kRunModeReadParameter);
    EXPECT_TRUE(mode.Ok());
    EXPECT_TRUE(target.Store(kRunModeReadParameter, *mode).Ok());
    EXPECT_FALSE(call.DeviceOf(withoutSetup).Present());
    EXPECT_FALSE(call.DeviceOf(CallWorld()).Present());
    // This call's own world counts as well: its window closed, no access.
    takeWindow->destroy();
    EXPECT_FALSE(target.Present());
    for (GwRef<>* w : {&device, &plain})
        if (*w != nullptr) (*w)->destroy();
}

// Nothing changes: every wait reports the world unchanged and hands out the
// same objects afterwards.
TEST_F(MainTest, AWaitWithoutAChangeKeepsTheWorld) {
    Activate();
    auto* window = new GwDialogFrame("SideWindow", mainWindow_);
    window->show();
    WindowCallContext call(window);
    const ParaBase* base = LentBase(call.Device());
    EXPECT_EQ(base, main_->ActiveParaBase());
    EXPECT_EQ(call.Setup(), nullptr);
    EXPECT_TRUE(call.Wait(200));
    EXPECT_TRUE(call.PumpEvents());
    gwtest::AnswerBox(GwRESULT_OK);
    EXPECT_EQ(call.Confirm([] { return ShowQuestionTextBox("Go on?"); }), Answer::kYes);
    const DeviceResult<int> bus =
        call.Device().Exchange([](DeviceSession& session) { return session.ReadBusParameter(kRunModeReadParameter); });
    ASSERT_TRUE(bus.Ok());
    EXPECT_EQ(bus.Value(), 0);
    EXPECT_EQ(call.Question([] { return ShowQuestionTextBox("Go on?"); }), Answer::kYes);
    gwtest::AnswerBox(GwRESULT_NO);
    EXPECT_EQ(call.Question([] { return ShowQuestionTextBox("Go on?"); }), Answer::kNo);
    WindowDevice device = call.Device();
    EXPECT_TRUE(device.Present());
    const DeviceResult<double> mode = device.ReadDouble(kRunModeReadParameter);
    EXPECT_TRUE(mode.Ok());
    EXPECT_TRUE(device.Store(kRunModeReadParameter, *mode).Ok());
    const DeviceResult<int> seen = device.Access([base](const ParaBase& b) { return &b == base ? 1 : 0; });
    EXPECT_EQ(*seen, 1);
    EXPECT_EQ(LentBase(call.Device()), base);
    EXPECT_EQ(call.Window(), window);
    EXPECT_EQ(call.Program(), static_cast<ProgramView*>(main_));
    EXPECT_EQ(call.GetMainWindow(), mainWindow_);
    window->destroy();
}

// An exchange's result has the code of the transfers the session made, as
// a Write's has: Ok() means the world held and they succeeded. The first
// failed transfer counts, a helper's code given to Took() counts as the
// session's own, and an exchange that made no transfer is Ok() with its
// value.
TEST_F(MainTest, AnExchangesResultHasTheCodeOfItsTransfers) {
    static_assert(!std::is_copy_constructible_v<DeviceSession> && !std::is_move_constructible_v<DeviceSession>);
    Activate();
    auto* window = new GwDialogFrame("SideWindow", mainWindow_);
    window->show();
    WindowCallContext call(window);
    WindowDevice device = call.Device();
    constexpr int kAbsentParameter = 4999;
    double value = 0.0;

    const DeviceResult<int> read =
        device.Exchange([&](DeviceSession& session) { return session.ReadValueDouble(kRunModeReadParameter, &value); });
    EXPECT_TRUE(read.Ok());
    EXPECT_EQ(read.Code(), 0);

    const DeviceResult<int> absent =
        device.Exchange([&](DeviceSession& session) { return session.ReadValueDouble(kAbsentParameter, &value); });
    EXPECT_FALSE(absent.Changed());
    EXPECT_FALSE(absent.Ok());
    EXPECT_NE(absent.Code(), 0);

    // A value returned beside a failed transfer is no value of the drive's:
    // the result carries the failure's code.
    const DeviceResult<double> mixed = device.Exchange([&](DeviceSession& session) {
        double first = 0.0;
        static_cast<void>(session.ReadValueDouble(kRunModeReadParameter, &first));
        static_cast<void>(session.ReadValueDouble(kAbsentParameter, &value));
        static_cast<void>(session.ReadValueDouble(kRunModeReadParameter, &value));
        return first;
    });
    EXPECT_FALSE(mixed.Changed());
    EXPECT_FALSE(mixed.Ok());
    EXPECT_EQ(mixed.Code(), absent.Code());

    const DeviceResult<int> took = device.Exchange([](DeviceSession& session) {
        static_cast<void>(session.Took(0));
        static_cast<void>(session.Took(7));
        return session.Took(9);
    });
    EXPECT_EQ(took.Code(), 7);

    const DeviceResult<std::string> lookedUp =
        device.Exchange([](DeviceSession& session) { return std::string(session.LookUp().GetPath(kDFilePath)); });
    ASSERT_TRUE(lookedUp.Ok());
    EXPECT_EQ(*lookedUp, main_->ActiveParaBase()->GetPath(kDFilePath));
    EXPECT_TRUE(BoxTexts().empty());
    window->destroy();
}

// The state a window's handle reads of a file's copy asks no bus and shows
// no box: it fails with code 1 and reads as "no device", while the active
// device beside it answers through its bus.
TEST_F(MainTest, TheStateReadOfAWindowOnAFilesCopyAsksNoBus) {
    Activate();
    std::shared_ptr<DeviceSetupContext> offline;
    GwCore* window = OpenFileCopyWindow(*main_, mainWindow_, offline);
    WindowCallContext call(window);
    ClearCaptures();
    const DeviceResult<uint16_t> state = call.Device().DeviceState();
    EXPECT_FALSE(state.Changed());
    EXPECT_FALSE(state.Ok());
    EXPECT_EQ(state.Code(), 1);
    EXPECT_EQ(ReadCallDeviceState(call), kDeviceStateNoDevice);
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(BoxTexts().empty());
    const DeviceResult<uint16_t> active = call.ActiveDevice().DeviceState();
    EXPECT_TRUE(active.Ok());
    EXPECT_FALSE(Requests().empty());
    window->destroy();
}

// A window on a file's copy does not depend on the device: uncoupling
// leaves its world as it was.
TEST_F(MainTest, AnOfflineWindowOutlivesTheUncoupling) {
    Activate();
    std::shared_ptr<DeviceSetupContext> offline;
    GwCore* window = OpenFileCopyWindow(*main_, mainWindow_, offline);
    WindowCallContext call(window);
    gwtest::At(50, [this] { main_->UncoupleAllDevices(); });
    EXPECT_TRUE(call.Wait(100));
    EXPECT_EQ(LentBase(call.Device()), offline->Base.get());
    EXPECT_FALSE(call.ActiveDeviceUnchanged());
    window->destroy();
}

// The owner lets go of the context while a callback of its window holds it:
// the window closes and the setup context is made again during the wait.
// The callback sees both changes and may still read what it held (nothing
// was freed); once the call ends, the old context is gone, every weak
// reference to it has expired, and a window made afterwards carries the new
// one only.
TEST_F(MainTest, AContextLetGoDuringACallbackLivesUntilTheCallEnds) {
    Activate();
    GwRef<> window(new GwDialogFrame("SideWindow", mainWindow_));
    AttachSetupContext(window, main_->GetSetupContext());
    window->show();
    std::weak_ptr<DeviceSetupContext> weak;
    std::weak_ptr<OnOffBase> weakBase;
    {
        WindowCallContext call(window);
        DeviceSetupContext* held = CallWorldPeer::Setup(call.World()).get();
        ASSERT_NE(held, nullptr);
        weak = held->WeakRef();
        weakBase = held->WeakBase();
        gwtest::At(50, [this, &window] {
            window->destroy();
            main_->CreateSetupContext();
            for (size_t i = 0; i <= kGwGraveyardLimit; ++i) (new GwDialogFrame("Later", nullptr))->destroy();
        });
        EXPECT_FALSE(call.Wait(100));
        EXPECT_FALSE(call.WindowOpen());
        EXPECT_FALSE(call.SetupUnchanged());
        EXPECT_EQ(call.Setup(), nullptr);
        EXPECT_EQ(LentBase(call.Device()), nullptr);
        EXPECT_FALSE(call.Device().Present());
        EXPECT_FALSE(weak.expired());
        EXPECT_TRUE(held->IsRetired());
        EXPECT_TRUE(held->Base->IsOnline());
        EXPECT_NE(main_->GetSetupContext(), held);
    }
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(weakBase.expired());

    GwRef<> next(new GwDialogFrame("SideWindow", mainWindow_));
    AttachSetupContext(next, main_->GetSetupContext());
    WindowCallContext call(next);
    EXPECT_EQ(CallWorldPeer::Setup(call.World()).get(), main_->GetSetupContext());
    EXPECT_TRUE(call.Unchanged());
    next->destroy();
}

// What a dispatched callback saw of its context and its arguments.
struct Seen {
    GwCore* window = nullptr;
    DeviceSetupContext* setup = nullptr;
    GwCore* widget = nullptr;
    std::string userData;
    bool unchanged = false;
};
Seen& LastSeen() {
    static Seen seen;
    return seen;
}
int Probe(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD userData) {
    LastSeen() = {call.Window(), CallWorldPeer::Setup(call.World()).get(), widget, userData.string(), call.Unchanged()};
    return 7;
}

// The dispatch makes the callback's context for the widget's window (or,
// for a command of the active device, with the program's setup context),
// and hands the widget, the user data and the callback's result through.
TEST_F(MainTest, TheDispatchMakesTheContextOfTheWidgetsWindow) {
    Activate();
    std::shared_ptr<DeviceSetupContext> own = CreateSetupContextForFamily(4, nullptr, *main_->ActiveParaBase(), false);
    auto* window = new GwDialogFrame("FileWindow", mainWindow_);
    AttachSetupContext(window, own);
    window->show();
    GwCore* button = new GwPushButton("Go", window);
    const struct {
        GwCallback dispatch;
        DeviceSetupContext* setup;
    } cases[] = {{WithCallContext<Probe>, own.get()}, {WithActiveDevicesContext<Probe>, main_->GetSetupContext()}};
    for (const auto& c : cases) {
        LastSeen() = {};
        EXPECT_EQ(c.dispatch(button, nullptr, GwUD("data")), 7);
        EXPECT_EQ(LastSeen().window, window);
        EXPECT_EQ(LastSeen().setup, c.setup);
        EXPECT_EQ(LastSeen().widget, button);
        EXPECT_EQ(LastSeen().userData, "data");
        EXPECT_TRUE(LastSeen().unchanged);
    }
    window->destroy();
}

// A window's user data may point at something other than a setup context
// (a panel, a parameter base): the call then finds no setup context and
// works on the active device's base, instead of taking the pointer for one.
TEST_F(MainTest, AWindowCarryingAnotherPointerHasNoSetupContext) {
    Activate();
    auto* window = new GwDialogFrame("BaseWindow", mainWindow_);
    window->set_user_data(GwUD(static_cast<void*>(main_->ActiveParaBase())));
    window->show();
    WindowCallContext call(window);
    EXPECT_EQ(call.Setup(), nullptr);
    EXPECT_EQ(LentBase(call.Device()), main_->ActiveParaBase());
    EXPECT_TRUE(call.Unchanged());
    window->destroy();
}

// A transfer made on a base the window holds answers as a Write does: Ok()
// is the transfer's success and Code() its code; a world changed during it
// reports Changed(), and none runs after that.
TEST_F(MainTest, ATransfersResultHasItsCode) {
    Activate();
    auto* window = new GwDialogFrame("SideWindow", mainWindow_);
    window->show();
    WindowCallContext call(window);
    ParaBase* base = main_->ActiveParaBase();
    constexpr int kAbsentParameter = 4999;
    double value = 0.0;

    const DeviceResult<int> read = call.Transfer([&] { return base->ReadValueDouble(kRunModeReadParameter, &value); });
    EXPECT_TRUE(read.Ok());
    const DeviceResult<int> absent = call.Transfer([&] { return base->ReadValueDouble(kAbsentParameter, &value); });
    EXPECT_FALSE(absent.Changed());
    EXPECT_FALSE(absent.Ok());
    EXPECT_NE(absent.Code(), 0);

    const DeviceResult<int> uncoupled = call.Transfer([this] {
        main_->UncoupleAllDevices();
        return 0;
    });
    EXPECT_TRUE(uncoupled.Changed());
    EXPECT_FALSE(uncoupled.Ok());
    bool ran = false;
    const DeviceResult<int> after = call.Transfer([&] {
        ran = true;
        return 0;
    });
    EXPECT_TRUE(after.Changed());
    EXPECT_FALSE(ran);
    EXPECT_TRUE(BoxTexts().empty());
    window->destroy();
}

}  // namespace
}  // namespace maintest
