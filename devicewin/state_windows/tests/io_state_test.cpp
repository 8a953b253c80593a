// The I/O state windows on virtual drives: lamps, voltages and the extension
// module on the window's tick, tooltips and function texts on the function
// tick, the view switch, and what each model does differently.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "app/main/main_object.h"
#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "bus/base/parameter_entry.h"
#include "bus/serial/tarn_bus.h"
#include "devicewin/fixtures/io_state_fixture.h"
#include "devicewin/state_windows/io_state_windows.h"
#include "devicewin/state_windows/state_window_support.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_write_lock.h"
#include "sim/virtual_drive.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_frame.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace iostatetest {
namespace {

// The version check within a call of the window's own.
bool TalinIsVersion200(GwCore* window) {
    // The context lives until this function returns, so Talin_IsVersion200 runs as inside a call
    // made for this window; the version test below uses it to ask outside any tick.
    WindowCallContext call(window);
    return Talin_IsVersion200(call);
}

// A window's report within a tick of its own.
bool ReportInTick(int code, GwCore* window) {
    // The context and the report name the same window, so two reports through this helper with one
    // window count toward one episode unless the device has been coupled anew.
    WindowCallContext call(window);
    return ReportWindowError(call, code, window);
}

using Callback = int (*)(GwCore*, GwEvent*, GwUD);

// Counts resize events: the GwUD carries a pointer to the test's int, and each resize the window
// raises adds one to it, so the tests can compare the count before and after a tick to see whether
// a relayout happened.
int CountResize(GwCore*, GwEvent*, GwUD counter) {
    ++*static_cast<int*>(counter.pointer());
    return 1;
}

// Adds three helpers to StateWindowTest: a tick runner, the foreground colour of a named child,
// and the active device's parameter base taken from the main object.
class IoStateTest : public StateWindowTest {
public:
    // Runs a tick as the timer would: the widget's timer is running.
    int Tick(Callback tick, GwCore* widget) {
        // With a null widget no tick runs and 0 comes back, so a missing widget shows up as failed
        // expectations rather than as a call through null.
        if (widget == nullptr) return 0;
        // Starting the timer at 500 first lets the tests tell an interval the tick sets for
        // itself, such as 1500 or 8000, from the one set here.
        widget->start_timer(500);
        return tick(widget, nullptr, GwUD());
    }
    std::string Colour(const char* name) { return W(name)->foreground(); }
    ParaBase& Base() { return *main_->ActiveParaBase(); }
};

// Order matters: entry n is the lamp for bit n of parameter 495, as EachStatusBitColoursItsLamp
// checks; for example, the value 1u << 6 lights "os00" alone.
const char* const kRuvexLamps[] = {
    "enpo", "is00", "is01", "is02", "is03", "is04", "os00", "os01", "os02", "os03", "isa0", "isa1"};

TEST_F(IoStateTest, RuvexCreationRunsTheShowAndStartsBothTimers) {
    // The table edit is made before the window exists, so the first show already sees 578 at 4 and
    // ends with the group ie1xx enabled.
    Connect(kRuvexType, [](sim::DriveTable& t) { t.Find(578)->value = 4; });
    window_ = Docked("Ruvex_IO_State");
    ASSERT_NE(window_, nullptr);
    EXPECT_TRUE(window_->is_visible());
    EXPECT_EQ(W("fct")->text(), "IO");
    EXPECT_TRUE(window_->is_timer_running());
    EXPECT_EQ(window_->timer_interval(), 500u);
    EXPECT_TRUE(W("enpo")->is_timer_running());
    EXPECT_EQ(W("enpo")->timer_interval(), 500u);
    // Only the two slot reads are kept from what went over the line; the last four must be the
    // pair twice, with 20579 before 20578 each time.
    const std::vector<std::string> heard = Heard();
    std::vector<std::string> slots;
    for (const std::string& t : heard) {
        if (t == "R 20579" || t == "R 20578") slots.push_back(t);
    }
    // The base's own reading comes first; then the show runs from the
    // creation and once more as the window is shown.
    ASSERT_GE(slots.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(slots.end() - 4, slots.end()),
              (std::vector<std::string>{"R 20579", "R 20578", "R 20579", "R 20578"}));
    EXPECT_TRUE(W("ie1xx")->is_enabled());
}

TEST_F(IoStateTest, EachStatusBitColoursItsLamp) {
    Connect(kRuvexType);
    QuietWindow("Ruvex_IO_State");
    // For each value all twelve lamps are checked: exactly one is green and the rest are gray,
    // with a tick in between to apply the new value of 495.
    for (int bit = -1; bit < 12; ++bit) {
        SCOPED_TRACE(bit);
        // -1: only bit 0 set, the power-stage enable.
        P(495)->value = bit < 0 ? 0x0001 : (1u << bit);
        Tick(WithCallContext<Ruvex_Timer_IOState>, window_);
        for (int lamp = 0; lamp < 12; ++lamp) {
            const bool lit = bit < 0 ? lamp == 0 : lamp == bit;
            EXPECT_EQ(Colour(kRuvexLamps[lamp]), lit ? "green" : "gray") << kRuvexLamps[lamp];
        }
    }
}

// The analogue inputs are read on the second and fourth ticks: the first tick reads neither 416
// nor 417 and leaves isa0_v alone, and the second shows 1.25V and 2.50V. After SetFloat(416, 0.5f)
// the third tick skips the read again, and the fourth shows 0.50V, with two decimals and a V.
TEST_F(IoStateTest, AnalogueInputsAreReadOnEverySecondTick) {
    Connect(kRuvexType);
    QuietWindow("Ruvex_IO_State");
    const std::string before = W("isa0_v")->text();
    Tick(WithCallContext<Ruvex_Timer_IOState>, window_);
    std::vector<std::string> heard = Heard();
    EXPECT_FALSE(Read(heard, 416));
    EXPECT_FALSE(Read(heard, 417));
    EXPECT_EQ(W("isa0_v")->text(), before);
    Tick(WithCallContext<Ruvex_Timer_IOState>, window_);
    EXPECT_EQ(W("isa0_v")->text(), "1.25V");
    EXPECT_EQ(W("isa1_v")->text(), "2.50V");
    // The result is dropped so that the checks after the next ticks see only their own reads.
    Heard();
    SetFloat(416, 0.5f);
    Tick(WithCallContext<Ruvex_Timer_IOState>, window_);
    EXPECT_FALSE(Read(Heard(), 416));
    Tick(WithCallContext<Ruvex_Timer_IOState>, window_);
    EXPECT_TRUE(Read(Heard(), 416));
    EXPECT_EQ(W("isa0_v")->text(), "0.50V");
}

TEST_F(IoStateTest, TheExtensionModuleLightsItsLampsFromParameter583) {
    Connect(kRuvexType, [](sim::DriveTable& t) {
        t.Find(579)->value = 0;
        t.Find(578)->value = 4;
        t.Find(583)->value = 0x0A05;  // inputs 0 and 2, outputs 1 and 3
    });
    QuietWindow("Ruvex_IO_State");
    Tick(WithCallContext<Ruvex_Timer_IOState>, window_);
    for (const char* group : {"ie1xx", "ie2xx", "oe1xx"}) EXPECT_TRUE(W(group)->is_enabled()) << group;
    // 0x0A05 splits into 0x05 in the low byte, bits 0 and 2 for ie00 and ie02, and 0x0A in the
    // high byte, bits 9 and 11 for oe01 and oe03, so the output lamps begin at bit 8.
    const char* lit[] = {"ie00", "ie02", "oe01", "oe03"};
    const char* dark[] = {"ie01", "ie03", "ie04", "ie05", "ie06", "ie07", "oe00", "oe02"};
    for (const char* name : lit) EXPECT_EQ(Colour(name), "green") << name;
    for (const char* name : dark) EXPECT_EQ(Colour(name), "gray") << name;
}

TEST_F(IoStateTest, WithoutAModuleTheFirstTickLaysTheWindowOutOnce) {
    Connect(kRuvexType);
    QuietWindow("Ruvex_IO_State");
    int resizes = 0;
    // resizes lives on the stack for the whole test, so the pointer in the GwUD stays good for
    // every tick below.
    window_->set_callback(GwCB_RESIZE, CountResize, GwUD(static_cast<void*>(&resizes)));
    const GwRect rect = window_->rect();
    Tick(WithCallContext<Ruvex_Timer_IOState>, window_);
    EXPECT_EQ(resizes, 2);  // its own position, then its own dimension
    // The two resize events leave the rectangle exactly as it was.
    EXPECT_EQ(window_->rect(), rect);
    for (const char* group : {"ie1xx", "ie2xx", "oe1xx"}) EXPECT_FALSE(W(group)->is_enabled()) << group;
    // Enabling the group by hand checks that a later tick disables it again, but without a new
    // relayout: the count stays at 2 and 583 is never read.
    W("ie1xx")->enable();
    Tick(WithCallContext<Ruvex_Timer_IOState>, window_);
    EXPECT_EQ(resizes, 2);
    EXPECT_FALSE(W("ie1xx")->is_enabled());
    EXPECT_FALSE(Read(Heard(), 583));
}

TEST_F(IoStateTest, AModuleFoundFirstMeansNoRelayoutInThatRun) {
    // With 579 at 4 the first tick finds a module; after 579 drops to 0 the next tick disables the
    // groups, yet counts no resize.
    Connect(kRuvexType, [](sim::DriveTable& t) { t.Find(579)->value = 4; });
    QuietWindow("Ruvex_IO_State");
    int resizes = 0;
    window_->set_callback(GwCB_RESIZE, CountResize, GwUD(static_cast<void*>(&resizes)));
    Tick(WithCallContext<Ruvex_Timer_IOState>, window_);
    P(579)->value = 0;
    Tick(WithCallContext<Ruvex_Timer_IOState>, window_);
    EXPECT_FALSE(W("ie1xx")->is_enabled());
    // Closing and opening the window again does not bring the mark back.
    Ruvex_Hide_IOState(window_, nullptr, GwUD());
    WithCallContext<Ruvex_Show_IOState>(window_, nullptr, GwUD());
    QuietWindow("Ruvex_IO_State");
    Tick(WithCallContext<Ruvex_Timer_IOState>, window_);
    // No resize was counted across both runs, so the module found in the first run still
    // suppresses the relayout after a hide and a show.
    EXPECT_EQ(resizes, 0);
}

TEST_F(IoStateTest, TheIoTickFollowsTheBaudRate) {
    struct Case {
        int32_t baud;
        uint32_t interval;
    };
    // Worked pair: 9600 baud gives 1500 ms and 38400 gives 800 ms for the window's own timer,
    // replacing the 500 that Tick set.
    for (const Case& c : {Case{9600, 1500}, Case{38400, 800}}) {
        SCOPED_TRACE(c.baud);
        Connect(kRuvexType, {}, c.baud);
        QuietWindow("Ruvex_IO_State");
        Tick(WithCallContext<Ruvex_Timer_IOState>, window_);
        EXPECT_TRUE(window_->is_timer_running());
        EXPECT_EQ(window_->timer_interval(), c.interval);
        // Uncoupling ends each case, so the next Connect starts with no device coupled.
        main_->UncoupleAllDevices();
    }
}

TEST_F(IoStateTest, RuvexReadsEveryFunctionAndShowsTipsAndTexts) {
    // Parameter 211 holds kLongTextValue, whose text is expected as "LONGTEXT" on is01 after the
    // tick.
    Connect(kRuvexType, [](sim::DriveTable& t) { t.Find(211)->value = kLongTextValue; });
    QuietWindow("Ruvex_IO_State");
    GwCore* enpo = W("enpo");
    W("is02")->set_text("ON   ");
    Tick(WithCallContext<Ruvex_Timer_fct>, enpo);
    const std::vector<std::string> heard = Heard();
    int reads = 0;
    // Each of the 23 numbers must be read in this single Ruvex function tick; Read gives a bool,
    // which is summed as 0 or 1.
    for (int number : {180, 181, 210, 211, 212, 213, 224, 214, 215, 216, 217, 218,
                       219, 220, 221, 240, 241, 242, 247, 243, 244, 245, 246}) {
        reads += Read(heard, number);
    }
    EXPECT_EQ(reads, 23);
    EXPECT_EQ(enpo->timer_interval(), 8000u);
    // The tip is built from the padded name and the dispatched value text of 210; the next line
    // pins the same string literally, as "Enable".
    EXPECT_EQ(W("is00")->tip_text(), std::string("IS00  = ") + Base().GetDispatchedValueText(210));
    EXPECT_EQ(W("is00")->tip_text(), "IS00  = Enable");
    EXPECT_EQ(W("is00")->text(), "ON   ");
    EXPECT_EQ(W("is01")->text(), "LONGTEXT");
    EXPECT_EQ(W("oe03")->text(), "ON   ");
    EXPECT_EQ(W("oe03")->tip_text(), "OE03  = ON");
}

TEST_F(IoStateTest, UnchangedFunctionTextsAreNotWrittenAgain) {
    Connect(kRuvexType);
    QuietWindow("Ruvex_IO_State");
    Tick(WithCallContext<Ruvex_Timer_fct>, W("enpo"));
    // Effects("text") grows with each text write, so equal counts after a second tick show that a
    // text already on a widget is not set again.
    const size_t before = gwtest::Effects("text").size();
    Tick(WithCallContext<Ruvex_Timer_fct>, W("enpo"));
    EXPECT_EQ(gwtest::Effects("text").size(), before);
}

TEST_F(IoStateTest, FunctionTimersRestartWithTheirWeights) {
    struct Case {
        uint16_t type;
        const char* window;
        Callback tick;
        int32_t baud;
        uint32_t interval;
    };
    // The function timer's new interval per row: Ruvex 8000 at 9600 and 4000 at 38400, Marlo 8000,
    // Pesco 2000 and 1000, and Wenzo 300 at 115200.
    const Case cases[] = {
        {kRuvexType, "Ruvex_IO_State", WithCallContext<Ruvex_Timer_fct>, 9600, 8000},
        {kRuvexType, "Ruvex_IO_State", WithCallContext<Ruvex_Timer_fct>, 38400, 4000},
        {kMarloType, "Marlo_IO_State", WithCallContext<Marlo_Timer_fct>, 9600, 8000},
        {kPescoType, "Pesco_IO_State", WithCallContext<Pesco_Timer_fct>, 9600, 2000},
        {kPescoType, "Pesco_IO_State", WithCallContext<Pesco_Timer_fct>, 38400, 1000},
        {kWenzoType, "Wenzo_IO_State", WithCallContext<Wenzo_Timer_fct>, 115200, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + std::to_string(c.baud));
        Connect(c.type, {}, c.baud);
        QuietWindow(c.window);
        // The function tick runs on the enpo lamp, whose timer carries the function cycle
        // separately from the window's timer.
        Tick(c.tick, W("enpo"));
        EXPECT_EQ(W("enpo")->timer_interval(), c.interval);
        main_->UncoupleAllDevices();
    }
}

// Pesco reads one function per tick, 180 on the first. Refusing 181 raises one box, leaves isa1's
// tip empty and keeps the timer at 2000, and the next tick asks for 181 again, so a refused entry
// does not move the cycle on.
TEST_F(IoStateTest, PescoReadsOneEntryPerTickAndRetriesARefusedOne) {
    Connect(kPescoType);
    QuietWindow("Pesco_IO_State");
    GwCore* enpo = W("enpo");
    Tick(WithCallContext<Pesco_Timer_fct>, enpo);
    std::vector<std::string> heard = Heard();
    EXPECT_TRUE(Read(heard, 180));
    EXPECT_FALSE(Read(heard, 181));
    EXPECT_EQ(W("isa1")->tip_text(), "");
    RefuseReadsOf(181);
    Tick(WithCallContext<Pesco_Timer_fct>, enpo);
    EXPECT_EQ(NewBoxes().size(), 1u);
    EXPECT_TRUE(enpo->is_timer_running());
    EXPECT_EQ(enpo->timer_interval(), 2000u);
    EXPECT_EQ(W("isa1")->tip_text(), "");
    Heard();
    Tick(WithCallContext<Pesco_Timer_fct>, enpo);
    EXPECT_TRUE(Read(Heard(), 181));
    EXPECT_EQ(W("isa1")->tip_text(), "ISA1  = ON");
    // With 180 and 181 done, these 20 ticks cover the rest; the tick after them reads 180 again,
    // so a Pesco cycle is 22 entries, as pass() below relies on.
    for (int tick = 2; tick < 22; ++tick) Tick(WithCallContext<Pesco_Timer_fct>, enpo);
    // The stored run mode 'A' picks the run-mode texts.
    EXPECT_EQ(W("is00")->tip_text(), "ISD00 = Enable in A");
    EXPECT_EQ(W("oe03")->tip_text(), "OED03 = ON");
    Tick(WithCallContext<Pesco_Timer_fct>, enpo);
    EXPECT_TRUE(Read(Heard(), 180));
}

// A control panel holds input functions forced off for its run (the write
// lock protecting them, the drive and the stored value at 0): their captions
// and tips stay those of the functions set, no tick reads them, and once the
// panel gives them back the pane follows the drive again.
TEST_F(IoStateTest, FunctionsAControlPanelHoldsKeepTheirCaptionsUntilItGivesThemBack) {
    constexpr int32_t kPanel = 77;
    Connect(kPescoType);
    QuietWindow("Pesco_IO_State");
    GwCore* enpo = W("enpo");
    // One pass is 22 ticks, one full Pesco cycle, so each entry that is not held gets its read.
    auto pass = [&] {
        for (int tick = 0; tick < 22; ++tick) Tick(WithCallContext<Pesco_Timer_fct>, enpo);
    };
    pass();
    const std::string caption = W("is00")->text();
    const std::string tip = W("is00")->tip_text();
    // Before the panel acts, the caption must not start with "OFF", so the later "OFF  " can only
    // come from reading 210 after the release.
    ASSERT_NE(caption.rfind("OFF", 0), 0u) << caption;
    ParaWriteLock& lock = TheParaWriteLock();
    ASSERT_TRUE(lock.Acquire(kPanel));
    // Protection covers 210 to 213 and 180 and 181; 214 stays free, as the control that is still
    // read during the hold.
    for (int number : {210, 211, 212, 213, 180, 181}) ASSERT_TRUE(lock.Protect(kPanel, number));
    P(210)->value = 0;
    // The write of 0 to 210 goes through only after AllowNextWrite, and the drive's own value was
    // set to 0 just before, so both agree.
    ASSERT_TRUE(lock.AllowNextWrite(kPanel));
    ASSERT_EQ(Base().WriteValueDouble(210, 0.0), 0);
    Heard();
    pass();
    EXPECT_EQ(W("is00")->text(), caption);
    EXPECT_EQ(W("is00")->tip_text(), tip);
    const std::vector<std::string> heard = Heard();
    for (int number : {210, 211, 212, 213, 180, 181}) EXPECT_FALSE(Read(heard, number)) << number;
    EXPECT_TRUE(Read(heard, 214));
    // After Release the next pass reads 210 again, and the caption follows the drive's 0 as "OFF
    // ".
    ASSERT_TRUE(lock.Release(kPanel));
    pass();
    EXPECT_TRUE(Read(Heard(), 210));
    EXPECT_EQ(W("is00")->text(), "OFF  ");
}

TEST_F(IoStateTest, MarloReadsTheRunModeAndTakesARefusedOneAsNone) {
    Connect(kMarloType);
    QuietWindow("Marlo_IO_State");
    Tick(WithCallContext<Marlo_Timer_fct>, W("enpo"));
    EXPECT_TRUE(Read(Heard(), 151));
    EXPECT_EQ(W("is00")->tip_text(), "ISD00 = Enable in A");
    // A refused read of 151 raises no box, and the tip loses its " in A" suffix because the run
    // mode is then taken as none.
    RefuseReadsOf(151);
    Tick(WithCallContext<Marlo_Timer_fct>, W("enpo"));
    EXPECT_TRUE(NewBoxes().empty());
    EXPECT_EQ(W("is00")->tip_text(), "ISD00 = Enable");
}

TEST_F(IoStateTest, TalinEndsTheTickAtTheShieldInputAndWenzoGoesOn) {
    struct Case {
        uint16_t type;
        const char* window;
        Callback tick;
        size_t shieldIndex;
        bool textsWritten;
    };
    // shieldIndex is the number of ticks before the one that reaches the shield input: 9 for
    // Talin, 5 for Wenzo. On that tick nothing is heard; Talin leaves isa0 as "x" while Wenzo
    // writes "ON   ", and both keep isdsh's text, its empty tip and the running timer.
    for (const Case& c : {Case{kTalinType, "Talin_IO_State", WithCallContext<Talin_Timer_fct>, 9, false},
                          Case{kWenzoType, "Wenzo_IO_State", WithCallContext<Wenzo_Timer_fct>, 5, true}}) {
        SCOPED_TRACE(c.window);
        Connect(c.type);
        QuietWindow(c.window);
        GwCore* enpo = W("enpo");
        for (size_t i = 0; i < c.shieldIndex; ++i) Tick(c.tick, enpo);
        W("isa0")->set_text("x");
        W("isdsh")->set_text("ISDSH");
        Heard();
        Tick(c.tick, enpo);
        EXPECT_TRUE(Heard().empty());
        EXPECT_EQ(W("isa0")->text(), c.textsWritten ? "ON   " : "x");
        EXPECT_EQ(W("isdsh")->text(), "ISDSH");
        EXPECT_EQ(W("isdsh")->tip_text(), "");
        EXPECT_TRUE(enpo->is_timer_running());
        main_->UncoupleAllDevices();
    }
}

TEST_F(IoStateTest, WenzoShowsAfterReadingEveryTerminalOnce) {
    Connect(kWenzoType);
    QuietWindow("Wenzo_IO_State");
    W("fct")->set_text("x");
    // Wenzo's show reads all nine listed numbers in one call, sets the switch to "IO" and starts
    // both timers at 500.
    WithCallContext<Wenzo_Show_IOState>(window_, nullptr, GwUD());
    const std::vector<std::string> heard = Heard();
    for (int number : {180, 181, 210, 211, 212, 240, 251, 250, 252}) EXPECT_TRUE(Read(heard, number)) << number;
    EXPECT_EQ(W("fct")->text(), "IO");
    EXPECT_EQ(W("os05")->text(), "ON   ");
    EXPECT_EQ(W("isa0")->tip_text(), "ISA00 = ON");
    EXPECT_EQ(window_->timer_interval(), 500u);
    EXPECT_EQ(W("enpo")->timer_interval(), 500u);
}

TEST_F(IoStateTest, TheViewSwitchShowsLabelsOrFunctions) {
    struct Case {
        uint16_t type;
        const char* window;
        Callback flip;
        const char* widget;
        const char* label;
    };
    // Per model, a widget and its label in the name view: "IS00 " for Ruvex, "ISD00" for Marlo,
    // and "ISA00" on Wenzo's isa0.
    for (const Case& c : {Case{kRuvexType, "Ruvex_IO_State", WithCallContext<Ruvex_Switch_IOStat>, "is00", "IS00 "},
                          Case{kMarloType, "Marlo_IO_State", WithCallContext<Marlo_Switch_IOStat>, "is00", "ISD00"},
                          Case{kWenzoType, "Wenzo_IO_State", WithCallContext<Wenzo_Switch_IOStat>, "isa0", "ISA00"}}) {
        SCOPED_TRACE(c.window);
        Connect(c.type);
        QuietWindow(c.window);
        GwCore* fct = W("fct");
        c.flip(fct, nullptr, GwUD());
        EXPECT_EQ(fct->text(), "Fct");
        EXPECT_EQ(W(c.widget)->text(), c.label);
        Heard();
        // Flipping back to functions reads from the drive at once, using the button as the timer
        // widget, so its timer is stopped before the next case.
        c.flip(fct, nullptr, GwUD());
        EXPECT_EQ(fct->text(), "IO");
        EXPECT_FALSE(Heard().empty());
        EXPECT_TRUE(fct->is_timer_running());  // the button stood as the timer widget
        fct->stop_timer();
        main_->UncoupleAllDevices();
    }
}

TEST_F(IoStateTest, TheViewOutlivesTheWindowAndOfflineLabelsStay) {
    Connect(kRuvexType);
    QuietWindow("Ruvex_IO_State");
    WithCallContext<Ruvex_Switch_IOStat>(W("fct"), nullptr, GwUD());
    // Hiding stops the window's timer but keeps the name view, so the show after it still has
    // "Fct" on the switch.
    Ruvex_Hide_IOState(window_, nullptr, GwUD());
    EXPECT_FALSE(window_->is_timer_running());
    WithCallContext<Ruvex_Show_IOState>(window_, nullptr, GwUD());
    EXPECT_EQ(W("fct")->text(), "Fct");
    QuietWindow("Ruvex_IO_State");
    Tick(WithCallContext<Ruvex_Timer_fct>, W("enpo"));
    EXPECT_EQ(W("is00")->text(), "IS00 ");  // the name view writes no functions

    // While offline the switch still flips to "IO", but the labels stay until an online function
    // tick writes "ON   ".
    SetActiveOnline(false);
    WithCallContext<Ruvex_Switch_IOStat>(W("fct"), nullptr, GwUD());
    EXPECT_EQ(W("fct")->text(), "IO");
    EXPECT_EQ(W("is00")->text(), "IS00 ");
    SetActiveOnline(true);
    Tick(WithCallContext<Ruvex_Timer_fct>, W("enpo"));
    EXPECT_EQ(W("is00")->text(), "ON   ");
}

TEST_F(IoStateTest, WithoutAnOnlineDeviceNothingChanges) {
    Connect(kMarloType);
    QuietWindow("Marlo_IO_State");
    SetActiveOnline(false);
    // The sum of text and foreground writes is taken before three rounds of both ticks; while
    // offline, neither tick may add to it or send anything.
    const size_t effects = gwtest::Effects("text").size() + gwtest::Effects("foreground").size();
    for (int i = 0; i < 3; ++i) {
        Tick(WithCallContext<Marlo_Timer_IOState>, window_);
        Tick(WithCallContext<Marlo_Timer_fct>, W("enpo"));
    }
    EXPECT_EQ(gwtest::Effects("text").size() + gwtest::Effects("foreground").size(), effects);
    EXPECT_TRUE(Heard().empty());
    SetActiveOnline(true);
}

TEST_F(IoStateTest, AnalogueOutputShowsBlanksWithoutAValidParameter) {
    struct Case {
        uint16_t type;
        const char* window;
        Callback tick;
        const char* entry;  // "valid", "absent" or "not valid"
        const char* shown;
    };
    // "absent" sets the entry's number to 0, and "not valid" clears its valid flag; the entry is
    // changed only after the window is quiet.
    const Case cases[] = {
        {kMarloType, "Marlo_IO_State", WithCallContext<Marlo_Timer_IOState>, "valid", "-3.50V"},
        {kMarloType, "Marlo_IO_State", WithCallContext<Marlo_Timer_IOState>, "absent", "     "},
        {kPescoType, "Pesco_IO_State", WithCallContext<Pesco_Timer_IOState>, "not valid", "     "},
        {kPescoType, "Pesco_IO_State", WithCallContext<Pesco_Timer_IOState>, "valid", "-3.50V"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.entry);
        Connect(c.type);
        QuietWindow(c.window);
        ParameterEntry* entry = Base().GetEntry(420);
        if (std::string(c.entry) == "absent") entry->number = 0;
        if (std::string(c.entry) == "not valid") entry->valid = 0;
        W("osa0_v")->set_text("x");
        // The first tick leaves osa0_v as "x"; the second shows -3.50V for a valid entry or five
        // blanks otherwise, and reads 420 only when the entry is valid.
        Tick(c.tick, window_);
        EXPECT_EQ(W("osa0_v")->text(), "x");
        Tick(c.tick, window_);
        EXPECT_EQ(W("osa0_v")->text(), c.shown);
        EXPECT_EQ(Read(Heard(), 420), std::string(c.entry) == "valid");
        main_->UncoupleAllDevices();
    }
}

TEST_F(IoStateTest, PescoAndTalinCountOnlySlot579AtOne) {
    struct Case {
        uint16_t type;
        const char* window;
        Callback tick;
        uint32_t slot579;
        uint32_t slot578;
        bool present;
    };
    // Pesco and Talin count a module present for 579 at 1 with 578 at 0, but not for 4/4; Marlo
    // gives 1/4 present and 1/0 not. Presence both enables oe1xx and reads 583.
    const Case cases[] = {
        {kPescoType, "Pesco_IO_State", WithCallContext<Pesco_Timer_IOState>, 1, 0, true},
        {kPescoType, "Pesco_IO_State", WithCallContext<Pesco_Timer_IOState>, 4, 4, false},
        {kTalinType, "Talin_IO_State", WithCallContext<Talin_Timer_IOState>, 1, 0, true},
        {kMarloType, "Marlo_IO_State", WithCallContext<Marlo_Timer_IOState>, 1, 4, true},
        {kMarloType, "Marlo_IO_State", WithCallContext<Marlo_Timer_IOState>, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + std::to_string(c.slot579) + "/" + std::to_string(c.slot578));
        Connect(c.type, [&c](sim::DriveTable& t) {
            t.Find(579)->value = c.slot579;
            t.Find(578)->value = c.slot578;
        });
        QuietWindow(c.window);
        Tick(c.tick, window_);
        EXPECT_EQ(W("oe1xx")->is_enabled(), c.present);
        EXPECT_EQ(Read(Heard(), 583), c.present);
        main_->UncoupleAllDevices();
    }
}

TEST_F(IoStateTest, ATalinOfVersion200HidesTheGroups) {
    Connect(kTalinType, [](sim::DriveTable& t) { t.Find(579)->value = 1; });
    QuietWindow("Talin_IO_State");
    // 205.3 counts as version 200 while 210.0 does not; a refused read of 92 also gives false,
    // without a box.
    SetFloat(92, 205.3f);
    EXPECT_TRUE(TalinIsVersion200(window_));
    WithCallContext<Talin_Show_IOState>(window_, nullptr, GwUD());
    QuietWindow("Talin_IO_State");
    EXPECT_FALSE(W("isdsh")->is_shown());
    for (const char* group : {"ie1xx", "ie2xx", "oe1xx"}) EXPECT_FALSE(W(group)->is_shown()) << group;
    // Showing the group by hand and ticking hides it again, and the tick does not read 583.
    W("oe1xx")->show();
    Tick(WithCallContext<Talin_Timer_IOState>, window_);
    EXPECT_FALSE(W("oe1xx")->is_shown());
    EXPECT_FALSE(Read(Heard(), 583));

    SetFloat(92, 210.0f);
    EXPECT_FALSE(TalinIsVersion200(window_));
    RefuseReadsOf(92);
    EXPECT_FALSE(TalinIsVersion200(window_));
    EXPECT_TRUE(NewBoxes().empty());
}

TEST_F(IoStateTest, ARefusedReadShowsError5AndTheTimerGoesOn) {
    Connect(kRuvexType);
    QuietWindow("Ruvex_IO_State");
    // With bits 0 and 1 set, the refused read leaves is00 gray on that tick and raises one box,
    // while the window timer goes on at 1500.
    P(495)->value = 0x0003;
    RefuseReadsOf(495);
    Tick(WithCallContext<Ruvex_Timer_IOState>, window_);
    EXPECT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(Colour("is00"), "gray");
    EXPECT_TRUE(window_->is_timer_running());
    EXPECT_EQ(window_->timer_interval(), 1500u);
    // The tick count did not move: the next good tick is the first.
    Heard();
    // This tick is the first good one, so it does not read 416, and is00 turns green from 0x0003.
    Tick(WithCallContext<Ruvex_Timer_IOState>, window_);
    EXPECT_FALSE(Read(Heard(), 416));
    EXPECT_EQ(Colour("is00"), "green");

    // A refused 579 during the show raises one box and skips 578, yet both timers still start.
    RefuseReadsOf(579);
    WithCallContext<Ruvex_Show_IOState>(window_, nullptr, GwUD());
    EXPECT_EQ(NewBoxes().size(), 1u);
    EXPECT_TRUE(window_->is_timer_running());
    EXPECT_TRUE(W("enpo")->is_timer_running());
    EXPECT_FALSE(Read(Heard(), 578));
}

// On a line that died (an adapter pulled, the drive's far end gone) the
// window shows no lamp lit from before, the extension module's neither.
TEST_F(IoStateTest, OnADeadLineNoLampStaysLit) {
    Connect(kRuvexType, [](sim::DriveTable& t) {
        t.Find(579)->value = 0;
        t.Find(578)->value = 4;
        t.Find(583)->value = 0x0FFF;
    });
    QuietWindow("Ruvex_IO_State");
    // 0x0FFF sets all twelve bits of 495 and of 583, so all 24 lamps are green before the line
    // dies.
    P(495)->value = 0x0FFF;
    Tick(WithCallContext<Ruvex_Timer_IOState>, window_);
    std::vector<std::string> lamps(std::begin(kRuvexLamps), std::end(kRuvexLamps));
    for (const char* name : {"ie00", "ie01", "ie02", "ie03", "ie04", "ie05", "ie06", "ie07"}) lamps.push_back(name);
    for (const char* name : {"oe00", "oe01", "oe02", "oe03"}) lamps.push_back(name);
    for (const std::string& name : lamps) EXPECT_EQ(Colour(name.c_str()), "green") << name;

    // The box raised for the dead line is answered OK; exactly one box comes up, and every one of
    // the 24 lamps turns gray.
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    line_.SetDisconnected(true);
    NewBoxes();
    Tick(WithCallContext<Ruvex_Timer_IOState>, window_);
    EXPECT_EQ(NewBoxes().size(), 1u);
    for (const std::string& name : lamps) EXPECT_EQ(Colour(name.c_str()), "gray") << name;
    EXPECT_TRUE(window_->is_timer_running());
}

// A docked window polls on every tick: a parameter the drive does not have
// is absent (no box, no read on the line), and an error of a parameter it
// has is reported once, not once per tick.
TEST_F(IoStateTest, AnAbsentParameterShowsNoBoxAndIsNotRead) {
    // Removing 495 from the drive's table makes it absent rather than failing: six ticks raise no
    // box and never ask for it.
    Connect(kRuvexType, [](sim::DriveTable& table) { table.Remove(495); });
    QuietWindow("Ruvex_IO_State");
    NewBoxes();
    Heard();
    for (int tick = 0; tick < 6; ++tick) Tick(WithCallContext<Ruvex_Timer_IOState>, window_);
    EXPECT_EQ(NewBoxes(), std::vector<std::string>());
    EXPECT_FALSE(Read(Heard(), 495));
    EXPECT_TRUE(window_->is_timer_running());
}

TEST_F(IoStateTest, AnErrorOnEveryTickIsReportedOncePerWindow) {
    Connect(kRuvexType);
    QuietWindow("Ruvex_IO_State");
    NewBoxes();
    // Six refusals of 495 over six ticks give one box for the window; the seventh tick reads the
    // parameter, and enpo turns green.
    RefuseReadsOf(495, 6);
    for (int tick = 0; tick < 6; ++tick) Tick(WithCallContext<Ruvex_Timer_IOState>, window_);
    EXPECT_EQ(NewBoxes().size(), 1u);
    EXPECT_TRUE(window_->is_timer_running());
    // Read again, the parameter shows its value.
    Tick(WithCallContext<Ruvex_Timer_IOState>, window_);
    EXPECT_EQ(Colour("enpo"), "green");
}

// The once-per-window rule knows the device by its base's owner, not by the
// base's address: the drive uncoupled and made active again has a new base,
// and its error in a window that stayed open is a new episode, also where the
// new base takes the freed one's memory (as the allocator of a release build
// tends to do).
TEST_F(IoStateTest, AnErrorIsReportedAgainOnceTheDeviceIsCoupledAnew) {
    // The same failure with the same text on both bases.
    const auto failWithText = [this] {
        // snprintf, bounded by kMessageBufferSize, puts the same text into the active base's
        // buffer, so both episodes fail alike.
        std::snprintf(main_->ActiveParaBase()->MessageBuffer, kMessageBufferSize, "%s", "Bus error");
    };
    Connect(kRuvexType);
    // A separate dialog frame serves as the reporting window; the reports both before and after
    // the new coupling name it.
    GwCore* window = new GwDialogFrame("SideWindow", frame_);
    window->show();
    NewBoxes();
    failWithText();
    EXPECT_TRUE(ReportInTick(kParaBusError, window));
    EXPECT_TRUE(ReportInTick(kParaBusError, window));
    ASSERT_EQ(NewBoxes().size(), 1u);
    const void* oldBase = main_->ActiveParaBase();

    main_->UncoupleAllDevices();
    const sim::DriveTable& t = drives_[maintest::kAddress]->Table();
    main_->GetSerialBus()->AddDevice(
        maintest::kAddress, static_cast<uint16_t>(t.type_number), static_cast<float>(t.version) / 20.0f);
    RebuildDeviceList();
    ASSERT_TRUE(main_->SetActiveDevice(maintest::kAddress));
    // The trace records whether this run reused the old address, without any expectation depending
    // on it.
    SCOPED_TRACE(main_->ActiveParaBase() == oldBase ? "the new base took the old one's memory" : "a base elsewhere");
    NewBoxes();
    failWithText();
    EXPECT_TRUE(ReportInTick(kParaBusError, window));
    EXPECT_EQ(NewBoxes().size(), 1u);
    // A second report against the new base belongs to the same episode, so no box comes up.
    EXPECT_TRUE(ReportInTick(kParaBusError, window));
    EXPECT_EQ(NewBoxes().size(), 0u);
}

TEST_F(IoStateTest, AMissingWidgetEndsTheWindowWithMessage7) {
    // The container holds only the label isa0, and its create handler is Marlo_Create_IOState.
    GwRcMgr::use_text(
        "dialogframe IoBroken { container Marlo_IO_State { on create = Marlo_Create_IOState; label isa0 { } } }\n",
        "broken.cgw");
    Connect(kMarloType);
    NewBoxes();
    GwCore* frame = GwRcMgr::load(frame_, "IoBroken", 1);
    ASSERT_NE(frame, nullptr);
    frame->show();
    // Showing the frame runs the create, which raises one box and leaves the frame with no
    // Marlo_IO_State child.
    EXPECT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(frame->child("Marlo_IO_State"), nullptr);
}

}  // namespace
}  // namespace iostatetest
