// The PLC state and event windows of the Pesco device windows on the virtual
// clock: the activity indicators, the load and last error, the choice of the
// PLC window, and the event selection read from and stored into the drive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main/main_object.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/window_handler.h"
#include "bus/serial/tarn_bus.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"
#include "plchost/plc_state_windows.h"
#include "plchost/tests/plc_host_fixture.h"
#include "sim/drive_faults.h"
#include "testsupport/world_change_cases.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_picture.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_slider.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace plchosttest {
namespace {

using Texts = std::vector<std::string>;

// Fixture for the PLC state and event windows: each window comes from pesco.cgw on a fresh
// context, and the helpers read its indicators, its combo boxes and the event-mask telegrams.
class PlcStateTest : public PlcHostTest {
protected:
    // A window of pesco.cgw shown with a new context of the active device.
    GwCore* OpenPesco(const char* name, bool online = true) {
        // A failed load is reported and the helper returns null instead of attaching a context to
        // nothing.
        GwCore* window = GwRcMgr::load(mainWindow_, name, 1);
        EXPECT_NE(window, nullptr) << name;
        if (window == nullptr) return nullptr;
        AttachSetupContext(window, MakeContext(online));
        window->show();
        // window_ is replaced so Indicator and Combo act on the newest window.
        window_ = window;
        return window;
    }
    // An indicator's state is the name of the bitmap its picture shows, such as "P0".
    std::string Indicator(const char* name) { return window_->child<GwPicture>(name)->bitmap(); }
    // The requests heard since the capture was cleared, of the event masks.
    Texts MaskTraffic() {
        Texts texts;
        // A telegram such as "W 704960000001=0020" has its parameter number at offset 4, after the
        // kind letter, a space and "70", so only the four mask numbers match.
        for (const std::string& text : Drive().Capture().TelegramTexts())
            for (const char* number : {"496", "497", "556", "557"})
                if (text.find(number) == 4) texts.push_back(text);
        return texts;
    }
    // Combo boxes are named by their decimal index, 0 to 31, inside the "Events" child.
    GwCombo* Combo(int i) { return window_->child("Events")->child<GwCombo>(std::to_string(i)); }
    // Changes the drive's table directly, before a window reads it.
    void SetMask(int number, int element, uint32_t value) { Drive().Table().Find(number)->elements[element] = value; }
};

TEST_F(PlcStateTest, IndicatorsAlternateWhileTheirEventProgramRuns) {
    OpenPesco("5_NewPLC_Main");
    // Only event program 0 runs, so EP1 is expected to stay on P0.
    Drive().Table().plc.running[0] = true;
    // A second of virtual time passes before each tick so the running counter has moved between
    // reads.
    gwtest::Advance(1000);
    Texts ep0;
    Texts ep1;
    for (int tick = 0; tick < 3; ++tick) {
        WithCallContext<CB_1_PlcActiveStateTimer>(W("EP0"), nullptr, GwUD());
        ep0.push_back(Indicator("EP0"));
        ep1.push_back(Indicator("EP1"));
        gwtest::Advance(1000);
    }
    // A running program flips its indicator between P1 and P2 on each tick.
    EXPECT_EQ(ep0, (Texts{"P1", "P2", "P1"}));
    EXPECT_EQ(ep1, (Texts{"P0", "P0", "P0"}));
    Drive().Table().plc.running[0] = false;
    gwtest::Advance(1000);
    WithCallContext<CB_1_PlcActiveStateTimer>(W("EP0"), nullptr, GwUD());
    WithCallContext<CB_1_PlcActiveStateTimer>(W("EP0"), nullptr, GwUD());
    EXPECT_EQ(Indicator("EP0"), "P0") << "a counter that stopped";
    // At the fixture's baud rate the tick restarts its timer every 4000 ms; PlcStateFastBusTest
    // expects 1000 ms at 38400.
    EXPECT_EQ(W("EP0")->timer_interval(), 4000u);
    EXPECT_TRUE(W("EP0")->is_timer_running());
}

TEST_F(PlcStateTest, TicksWithoutDeviceOrRefusedByTheGuardDoNothing) {
    OpenPesco("5_NewPLC_Main");
    Drive().Table().Find(sim::kPlcErrorParameter)->value = 0x01020003;
    // Detaching the context leaves the window without a device: both callbacks must send nothing
    // and leave the error field empty.
    AttachSetupContext(window_, nullptr);
    WithCallContext<CB_1_PlcActiveStateTimer>(W("EP0"), nullptr, GwUD());
    WithCallContext<CB_NewPlcErrorDiagnose>(W("PLCERR_ID"), nullptr, GwUD());
    EXPECT_TRUE(Drive().Capture().TelegramTexts().empty());
    EXPECT_EQ(gwtest::Text(W("PLCERR_ID")), "");

    OpenPesco("5_NewPLC_Main");
    // A hidden window that has a device is refused the same way.
    window_->hide();
    ClearCaptures();
    WithCallContext<CB_NewPlcErrorDiagnose>(W("PLCERR_ID"), nullptr, GwUD());
    WithCallContext<CB_1_PlcActiveStateTimer>(W("EP0"), nullptr, GwUD());
    EXPECT_TRUE(Drive().Capture().TelegramTexts().empty());
    EXPECT_EQ(gwtest::Text(W("PLCERR_ID")), "");
}

TEST_F(PlcStateTest, ErrorWordIsShownAsItsThreeFields) {
    struct Case {
        uint32_t word;
        Texts fields;
    };
    // The word splits into its top byte, next byte and low 16 bits: 0x8012FFFF gives 0x80 = 128,
    // 0x12 = 18 and 0xFFFF = 65535.
    const Case cases[] = {
        {0x01020003, {"1", "2", "3"}},
        {0xFF000001, {"255", "0", "1"}},
        {0x8012FFFF, {"128", "18", "65535"}},
    };
    OpenPesco("5_NewPLC_Main");
    for (const Case& c : cases) {
        Drive().Table().Find(sim::kPlcErrorParameter)->value = c.word;
        WithCallContext<CB_NewPlcErrorDiagnose>(W("PLCERR_ID"), nullptr, GwUD());
        EXPECT_EQ((Texts{gwtest::Text(W("PLCERR_ID")), gwtest::Text(W("PLCERR_P")), gwtest::Text(W("PLCERR_N"))}),
                  c.fields)
            << std::hex << c.word;
    }
    // The error callback's timer restarts every 2000 ms at this baud rate.
    EXPECT_EQ(W("PLCERR_ID")->timer_interval(), 2000u);
}

TEST_F(PlcStateTest, LoadIsShownFromElement13) {
    OpenPesco("5_NewPLC_Main");
    // The slider shows element 13 of the load parameter alone.
    Drive().Table().Find(sim::kPlcLoadParameter)->elements[13] = 57;
    WithCallContext<CB_DvFctNewPlcTimerObject>(W("AvrLoad"), nullptr, GwUD());
    EXPECT_DOUBLE_EQ(window_->child<GwSlider>("AvrLoad")->value(), 57.0);
}

// A value the drive does not give leaves what the window showed: no error
// word of 0, no load of 0.
TEST_F(PlcStateTest, AReadTheDriveRefusesLeavesTheShownValues) {
    OpenPesco("5_NewPLC_Main");
    Drive().Table().Find(sim::kPlcErrorParameter)->value = 0x01020003;
    Drive().Table().Find(sim::kPlcLoadParameter)->elements[13] = 57;
    // Both values are first read while the drive answers, so there is something to keep.
    WithCallContext<CB_NewPlcErrorDiagnose>(W("PLCERR_ID"), nullptr, GwUD());
    WithCallContext<CB_DvFctNewPlcTimerObject>(W("AvrLoad"), nullptr, GwUD());
    // Every later read of the error word is refused for good.
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For("20469").Times(sim::kForever));
    // Element 13 of the load, read alone.
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For("701700001301").Times(sim::kForever));
    // Any box the refused reads raise is answered with OK so the callbacks return.
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    WithCallContext<CB_NewPlcErrorDiagnose>(W("PLCERR_ID"), nullptr, GwUD());
    WithCallContext<CB_DvFctNewPlcTimerObject>(W("AvrLoad"), nullptr, GwUD());
    EXPECT_EQ((Texts{gwtest::Text(W("PLCERR_ID")), gwtest::Text(W("PLCERR_P")), gwtest::Text(W("PLCERR_N"))}),
              (Texts{"1", "2", "3"}))
        << ::testing::PrintToString(Drive().Capture().TelegramTexts());
    EXPECT_DOUBLE_EQ(window_->child<GwSlider>("AvrLoad")->value(), 57.0);
}

TEST_F(PlcStateTest, PlcWindowFollowsTheVersionParameter) {
    OpenDeviceWindow(true);
    // With entry 527 on the window's base the chosen PLC window is 5_NewPLC_Main; after it is
    // emptied on a second window's base, 5_PLC_Main.
    WithCallContext<CB_CallPlcWindow>(window_, nullptr, GwUD());
    EXPECT_NE(TheWindowHandler().FindByName("5_NewPLC_Main"), nullptr);
    OpenDeviceWindow(true);
    *contexts_.back()->Base->GetEntry(527) = ParameterEntry{};
    WithCallContext<CB_CallPlcWindow>(window_, nullptr, GwUD());
    EXPECT_NE(TheWindowHandler().FindByName("5_PLC_Main"), nullptr);
}

TEST_F(PlcStateTest, EventSelectionIsReadAtTheProgramsElement) {
    // Element 1 of each mask holds the selection: 496 and 556 give combos 0 to 15 by bit, 497 and
    // 557 combos 16 to 31, and a combo's index is its bit in 496 or 497 plus twice its bit in 556
    // or 557; 0x0021 and 0x0020 put combo 5 at 1 + 2 = 3, and 0x8000 in 557 puts combo 31 at 2.
    SetMask(496, 1, 0x0021);
    SetMask(497, 1, 0x0001);
    SetMask(556, 1, 0x0020);
    SetMask(557, 1, 0x8000);
    OpenPesco("5_PLC_Events1");
    std::vector<int> shown;
    for (int i = 0; i < 32; ++i) shown.push_back(Combo(i)->selected_index());
    std::vector<int> expected(32, 0);
    expected[0] = 1;
    expected[5] = 3;
    expected[16] = 1;
    expected[31] = 2;
    EXPECT_EQ(shown, expected);
    const Texts reads = MaskTraffic();
    ASSERT_EQ(reads.size(), 4u);
    // Each of the four reads addresses element 1 alone, written like the element 13 read in the
    // refused-read test.
    for (const std::string& read : reads) EXPECT_EQ(read.substr(read.size() - 7), "0000101") << read;
}

TEST_F(PlcStateTest, EventSelectionIsStoredInOrder) {
    struct Case {
        int index;  // of combo "5"
        Texts writes;
    };
    // Index 3 sets bit 5 in both 496 and 556, giving 0x0020 in each; index 2 sets it in 556 only;
    // 497 and 557 stay 0 because every other combo is at 0.
    const Case cases[] = {
        {3, {"W 704960000001=0020", "W 704970000001=0000", "W 705560000001=0020", "W 705570000001=0000"}},
        {2, {"W 704960000001=0000", "W 704970000001=0000", "W 705560000001=0020", "W 705570000001=0000"}},
    };
    for (const Case& c : cases) {
        OpenPesco("5_PLC_Events0");
        // Every combo but number 5 is at 0, so only bit 5 can appear in the writes.
        for (int i = 0; i < 32; ++i) Combo(i)->select_item(i == 5 ? c.index : 0);
        window_->child("Events")->child("7")->destroy();  // a number without a combo box counts as 0
        ClearCaptures();
        // The writes are expected in the order 496, 497, 556, 557, each at element 1.
        WithCallContext<CB_NewPlcEP0_TakeIt>(W("Take"), nullptr, GwUD());
        Texts writes;
        for (const std::string& text : MaskTraffic())
            if (text[0] == 'W') writes.push_back(text);
        EXPECT_EQ(writes, c.writes);
        // Each case opens a fresh window, so the previous one is destroyed.
        window_->destroy();
    }
}
TEST_F(PlcStateTest, OfflineSelectionGoesIntoTheBaseOnly) {
    OpenPesco("5_PLC_Events1", false);
    // Offline, index 3 on combo 5 goes into the base alone: bit 5 is 32 in element 1 of both 496
    // and 556.
    for (int i = 0; i < 32; ++i) Combo(i)->select_item(i == 5 ? 3 : 0);
    ClearCaptures();
    WithCallContext<CB_NewPlcEP1_TakeIt>(W("Take"), nullptr, GwUD());
    EXPECT_TRUE(MaskTraffic().empty());
    ParaBase* base = contexts_.back()->Base.get();
    double a = 0;
    double b = 0;
    base->GetValueDouble(496, &a, 1);
    base->GetValueDouble(556, &b, 1);
    EXPECT_EQ(a, 32.0);
    EXPECT_EQ(b, 32.0);
}

TEST_F(PlcStateTest, FailedStoreReportsAndKeepsTheWindowOpen) {
    OpenPesco("5_PLC_Events0");
    Combo(5)->select_item(3);
    // Only the second write, of 497, is refused, on every attempt.
    Drive().AddFault(sim::DriveFault::Nak(0x0080).For("704970000001").Times(sim::kForever));
    ClearCaptures();
    WithCallContext<CB_NewPlcEP0_FctOK>(W("OK"), nullptr, GwUD());
    Texts writes;
    for (const std::string& text : MaskTraffic())
        if (text[0] == 'W' && (writes.empty() || writes.back() != text)) writes.push_back(text);
    EXPECT_EQ(writes, (Texts{"W 704960000001=0020", "W 704970000001=0000"})) << "no write after the failed one";
    ASSERT_EQ(NewBoxTexts().size(), 1u);
    EXPECT_EQ(NewBoxTexts()[0].substr(0, 7), "error: ");
    // The window survives the failed store: it stays a valid child and visible.
    EXPECT_TRUE(GwRcMgr::is_valid_child(window_));
    EXPECT_TRUE(window_->is_visible());
}

class PlcStateFastBusTest : public PlcStateTest {
public:
    // The same fixture on a 38400 baud line, where both timers are expected to restart every 1000
    // ms.
    PlcStateFastBusTest() { baud_ = 38400; }
};

TEST_F(PlcStateFastBusTest, TimersRestartFasterOnAFasterBus) {
    OpenPesco("5_NewPLC_Main");
    WithCallContext<CB_1_PlcActiveStateTimer>(W("EP0"), nullptr, GwUD());
    WithCallContext<CB_NewPlcErrorDiagnose>(W("PLCERR_ID"), nullptr, GwUD());
    EXPECT_EQ(W("EP0")->timer_interval(), 1000u);
    EXPECT_EQ(W("PLCERR_ID")->timer_interval(), 1000u);
}

// The event selection's writes on a line slow enough that it lets events run
// while it waits for a reply, and the user changes the window's world
// meanwhile: the window closed, the devices uncoupled, another device made
// active. Nothing more is written after the change, and the take-over does
// not go on with a window that went (the sanitizer run frees it).
class PlcEventStoreWaitTest : public PlcStateTest, public ::testing::WithParamInterface<worldchange::Case> {
public:
    // A second drive at this address is coupled in SetUp so the change to another device has a
    // device to go to.
    static constexpr int kOtherAddress = 5;
    // At 1200 baud a reply takes long enough for events, and the scheduled change, to run while
    // the callback waits.
    PlcEventStoreWaitTest() { baud_ = 1200; }
    void SetUp() override {
        PlcStateTest::SetUp();
        // Coupling is skipped when the base set-up already failed fatally.
        if (HasFatalFailure()) return;
        CoupleDrive(kOtherAddress, MakeTable());
    }
    void TearDown() override {
        // Closes whatever windows the change or the test left before the base fixture tears down.
        TheWindowHandler().CloseAll();
        PlcStateTest::TearDown();
    }
    void MakeChange() {
        const Texts heard = MaskTraffic();
        // The last mask telegram heard before the change, empty when none was heard yet.
        lastHeardAtChange_ = heard.empty() ? std::string() : heard.back();
        // The closing change destroys the test's window and clears window_, so the test can tell
        // afterwards that the window is gone.
        ChangeWorld(GetParam().change, kOtherAddress, [this] {
            window_->destroy();
            window_ = nullptr;
        });
        // Snapshots at the moment of change, compared with the final traffic to show that nothing
        // followed.
        trafficAtChange_ = MaskTraffic();
        heardAtChange_ = Drive().Capture().TelegramTexts();
        changed_ = true;
    }

    bool changed_ = false;
    std::string lastHeardAtChange_;
    Texts trafficAtChange_;
    Texts heardAtChange_;
};

TEST_P(PlcEventStoreWaitTest, NothingIsWrittenAfterAChangeDuringAWrite) {
    OpenPesco("5_PLC_Events0");
    Combo(5)->select_item(3);
    GwCore* take = W("Take");
    ClearCaptures();
    // Replies take 1.5 s while the change fires at 500 ms, so it lands while the first write waits
    // for its answer.
    Drive().SetReplyDelayUs(1'500'000);
    gwtest::At(500, [this] { MakeChange(); });
    WithCallContext<CB_NewPlcEP0_TakeIt>(take, nullptr, GwUD());
    // The default delay is restored so the fixture's later traffic runs at normal speed.
    Drive().SetReplyDelayUs(sim::kDefaultReplyDelayUs);
    ASSERT_TRUE(changed_) << "the change came during a write";
    // The first write, of 496, is the one in flight when the change comes.
    EXPECT_EQ(lastHeardAtChange_, "W 704960000001=0020");
    EXPECT_EQ(MaskTraffic(), trafficAtChange_) << "nothing sent after the change";
}

// The activity tick reads both event programs' counters before it shows
// them: after a change during the first read it reads no more and shows
// nothing.
TEST_P(PlcEventStoreWaitTest, TheActivityTickStopsAfterAChangeDuringARead) {
    OpenPesco("5_NewPLC_Main");
    // A running program: a tick that went through would show a phase.
    Drive().Table().plc.running[0] = true;
    gwtest::Advance(1000);
    GwCore* indicator = W("EP0");
    const std::string shown = Indicator("EP0");
    ClearCaptures();
    // The same timing puts the change inside the wait for the first counter read.
    Drive().SetReplyDelayUs(1'500'000);
    gwtest::At(500, [this] { MakeChange(); });
    WithCallContext<CB_1_PlcActiveStateTimer>(indicator, nullptr, GwUD());
    Drive().SetReplyDelayUs(sim::kDefaultReplyDelayUs);
    ASSERT_TRUE(changed_) << "the change came during a read";
    ASSERT_EQ(heardAtChange_.size(), 1u);
    // Only the first counter read, of 554, was sent when the change came.
    EXPECT_EQ(heardAtChange_[0].rfind("R 70554", 0), 0u) << heardAtChange_[0];
    EXPECT_EQ(Drive().Capture().TelegramTexts(), heardAtChange_) << "nothing sent after the change";
    // After the closing change window_ is null and no indicator is left to compare.
    if (window_ != nullptr) {
        EXPECT_EQ(Indicator("EP0"), shown) << "nothing shown for a read of a world that is gone";
    }
}

// The event windows are opened by a device window, with no setup window of
// their own to open again.
INSTANTIATE_TEST_SUITE_P(
    SlowWriteAndChange, PlcEventStoreWaitTest,
    ::testing::Values(worldchange::Case{worldchange::WaitKind::kSlowRead, worldchange::Change::kCloseWindow},
                      worldchange::Case{worldchange::WaitKind::kSlowRead, worldchange::Change::kUncouple},
                      worldchange::Case{worldchange::WaitKind::kSlowRead, worldchange::Change::kOtherDevice}),
    worldchange::CaseName);

}  // namespace
}  // namespace plchosttest
