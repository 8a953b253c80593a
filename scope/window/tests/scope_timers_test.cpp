// The oscilloscope window's timers: their periods by the bus rate, the live
// values in turn, the start, stop and read buttons, refused ticks and the
// engine's error flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/services/program_flags.h"
#include "scope/window/scope_window.h"
#include "scope/window/tests/scope_window_fixture.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_recorder.h"
#include "toolkit/core/gw_types.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace scopewintest {
namespace {

using Strings = std::vector<std::string>;

// The reads of the live-value parameters 70 to 73, in order.
Strings LiveValueReads(const Strings& heard) {
    Strings reads;
    for (const std::string& text : heard) {
        // Keeps each read whose text starts with "R 2007", which covers parameters 70 to 73 and
        // drops every other read, keeping their order.
        if (text.rfind("R 2007", 0) == 0) reads.push_back(text);
    }
    return reads;
}

// The texts the live-value fields got, "ChAct<n>=<text>".
Strings LiveValueTexts() {
    Strings texts;
    for (const GwEffect& effect : gwtest::Effects("text")) {
        // Only a widget path ending in ".ChAct" plus exactly one character counts: 6 for ".ChAct"
        // and 1 for the digit make the 7, so "w.ChAct2" is kept while "w.ChAct" and "w.ChAct12"
        // are not; substr(at + 1) drops the dot.
        const size_t at = effect.widget.rfind(".ChAct");
        if (at != std::string::npos && effect.widget.size() == at + 7)
            texts.push_back(effect.widget.substr(at + 1) + "=" + effect.value);
    }
    return texts;
}

class ScopeTimersTest : public ScopeWindowTest {};

TEST_F(ScopeTimersTest, EachTimerRestartsByItsRecordAtTheBusRate) {
    struct Case {
        int32_t baud;
        uint32_t channels, liveValue, specialPage;
    };
    // Per bus rate, the intervals expected for the window's channel timer, the live-value timer
    // and the special page's timer; they shrink as the rate rises.
    const Case cases[] = {{9600, 1500, 10000, 1500}, {19200, 750, 5000, 750}, {38400, 700, 4000, 700}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baud);
        ActivateAt(c.baud);
        ASSERT_NE(OpenScope(), nullptr);
        // Each timer is fired once first, so that its tick has restarted it before its interval is
        // compared.
        gwtest::Fire(window_, "timer");
        gwtest::Fire(Child("ChAct"), "timer");
        gwtest::Fire(Child("Special"), "timer");
        EXPECT_EQ(window_->timer_interval(), c.channels);
        EXPECT_EQ(Child("ChAct")->timer_interval(), c.liveValue);
        EXPECT_EQ(Child("Special")->timer_interval(), c.specialPage);
        EXPECT_TRUE(window_->is_timer_running());
        window_->destroy();
    }
}

TEST_F(ScopeTimersTest, TheLiveValueTimerShowsOneChannelAfterTheOther) {
    // Channels 0 to 3 record "Speed", "Current", "Position" and "Speed";
    // each variable's signal is its own constant.
    OnDrive(24).value = 0x40;
    OnDrive(27).value = 0;
    Recorder().SetSignal(1, 0, [](size_t) { return 100u; });
    Recorder().SetSignal(1, 1, [](size_t) { return 0x300u; });
    Recorder().SetSignal(2, 0, [](size_t) { return 0x70000u; });
    ASSERT_NE(OpenScope(), nullptr);
    ClearCaptures();
    GwRecorder::Clear();
    // Five ticks over four channels: the fifth wraps back to channel 0, as the expected reads
    // show.
    for (int tick = 0; tick < 5; ++tick) gwtest::Fire(Child("ChAct"), "timer");
    EXPECT_EQ(LiveValueReads(Heard()), (Strings{"R 20070", "R 20071", "R 20072", "R 20073", "R 20070"}));
    // "Current" has 8 fraction bits and factor 2, in Nm by control type 1.
    EXPECT_EQ(LiveValueTexts(),
              (Strings{"ChAct0=100 1/min", "ChAct1=6 Nm", "ChAct2=7 Incr", "ChAct3=100 1/min", "ChAct0=100 1/min"}));
}

TEST_F(ScopeTimersTest, ConsecutiveLiveValuesFollowTheDrivesClock) {
    // The value is the drive's row modulo 30000, so two reads taken with clock time between them
    // differ.
    Recorder().SetSignal(1, 0, [](size_t row) { return static_cast<uint32_t>(row % 30000); });
    ASSERT_NE(OpenScope(), nullptr);
    GwRecorder::Clear();
    gwtest::Fire(Child("ChAct"), "timer");
    gwtest::Advance(20000);
    // After the first tick showed channel 0, these three show channels 1 to 3 and the next tick
    // reaches channel 0 again, giving a second value for it.
    for (int tick = 0; tick < 3; ++tick) gwtest::Fire(Child("ChAct"), "timer");
    gwtest::Fire(Child("ChAct"), "timer");
    Strings channel0;
    for (const std::string& text : LiveValueTexts())
        if (text.rfind("ChAct0=", 0) == 0) channel0.push_back(text);
    ASSERT_GE(channel0.size(), 2u);
    EXPECT_NE(channel0[0], channel0[1]);
}

TEST_F(ScopeTimersTest, TheSpecialPageEnablesTheButtonsByTheRecorder) {
    ASSERT_NE(OpenScope(), nullptr);
    EXPECT_TRUE(Child("BT_ScopeStart")->is_enabled());
    EXPECT_TRUE(Child("BT_ScopeRead")->is_enabled());
    EXPECT_FALSE(Child("BT_ScopeStop")->is_enabled());
    // A running recorder turns Start and Read off and Stop on at the special page's next tick;
    // setting it back to 0 reverses this.
    OnDrive(68).value = 1;
    gwtest::Fire(Child("Special"), "timer");
    EXPECT_FALSE(Child("BT_ScopeStart")->is_enabled());
    EXPECT_FALSE(Child("BT_ScopeRead")->is_enabled());
    EXPECT_TRUE(Child("BT_ScopeStop")->is_enabled());
    OnDrive(68).value = 0;
    gwtest::Fire(Child("Special"), "timer");
    EXPECT_TRUE(Child("BT_ScopeStart")->is_enabled());
    EXPECT_TRUE(Child("BT_ScopeRead")->is_enabled());
    EXPECT_FALSE(Child("BT_ScopeStop")->is_enabled());
}

TEST_F(ScopeTimersTest, ARefusedTickDoesNothing) {
    ASSERT_NE(OpenScope(), nullptr);
    // A hidden window's ticks are refused, so no timer reads the drive, sets a live value or opens
    // a box.
    window_->hide();
    ClearCaptures();
    GwRecorder::Clear();
    for (const char* timer : {"", "ChAct", "Special"}) {
        // The empty name stands for the window's own timer.
        GwCore* widget = *timer == '\0' ? window_ : Child(timer);
        gwtest::Fire(widget, "timer");
    }
    EXPECT_EQ(Heard(), Strings{});
    EXPECT_EQ(LiveValueTexts(), Strings{});
    EXPECT_TRUE(gwtest::Boxes().empty());
}

TEST_F(ScopeTimersTest, AnEngineErrorIsShownByTheNextTickWhichMayCloseTheWindow) {
    struct Case {
        const char* name;
        std::vector<int> answers;
        bool closes;
    };
    const Case cases[] = {
        {"ok", {GwRESULT_OK}, false},
        {"quit, then keep the devices", {GwRESULT_CANCEL, GwRESULT_NO}, false},
        {"quit, then uncouple", {GwRESULT_CANCEL, GwRESULT_YES}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both flags are reset before each case and after the loop, because the uncoupling answer
        // in the last case leaves them set.
        DevicesUncoupled = false;
        UncouplingPending = false;
        ASSERT_NE(OpenScope(), nullptr);
        // The first tick's read of channel 0's configuration fails (the drive
        // does not answer it): error 5, and the flag stays set.
        Drive().AddFault(sim::DriveFault::Silence().For("20020").Times(3));
        MarkBoxes();
        gwtest::Fire(window_, "timer");
        ASSERT_EQ(NewBoxes().size(), 1u);
        ASSERT_TRUE(ScopeWindowNow().Engine->HasError());
        const std::string error5 = NewBoxes()[0];

        MarkBoxes();
        // The queued answers go to the boxes in order: the error box again, then, after Cancel,
        // the question of uncoupling, where Yes closes the window.
        for (int answer : c.answers) gwtest::AnswerBox(answer);
        gwtest::Fire(window_, "timer");
        const Strings boxes = NewBoxes();
        ASSERT_GE(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], error5);
        // One box is expected for each queued answer, so no further box follows the last one.
        EXPECT_EQ(boxes.size(), c.answers.size());
        EXPECT_EQ(window_->is_alive(), !c.closes);
        if (!c.closes) {
            EXPECT_FALSE(ScopeWindowNow().Engine->HasError());
            // Only a window still open is destroyed; the next case opens a fresh one.
            window_->destroy();
        }
    }
    DevicesUncoupled = false;
    UncouplingPending = false;
}

}  // namespace
}  // namespace scopewintest
