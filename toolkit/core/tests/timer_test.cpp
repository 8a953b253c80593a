// Widget timers on the virtual clock: periods, order, stopping, and which
// waits run them.
#include <gtest/gtest.h>

#include "platform/system/clock.h"
#include "platform/system/event_pump.h"
#include "toolkit/core/gw_frame.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_timers.h"
#include "toolkit/core/tests/toolkit_fixture.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace toolkit_test {
namespace {

class Timers : public ToolkitTest {};

// Holds one "name@time" entry per callback run; each test clears it first.
std::vector<std::string> g_fired;

int Fired(GwCore* w, GwEvent* ev, GwUD) {
    EXPECT_EQ(ev->type, GwCB_TIMER);
    // Tags the entry with the tick count less a fixed offset, so expected entries such as "B@200"
    // read as time counted from that offset.
    g_fired.push_back(w->name() + "@" + std::to_string(platform::GetTickCount() - 0x10000));
    return 1;
}

GwCore* TimedWidget(const std::string& name, GwCore* parent = nullptr) {
    GwCore* w = new GwContainer(name, parent);
    w->set_callback(GwCB_TIMER, Fired);
    return w;
}

TEST_F(Timers, HalfSecondTimerFiresTwiceInOneSecondAndNeverWithoutTime) {
    GwCore* main = GwRcMgr::load(nullptr, "MainWindow", 1);
    main->show();
    Calls().clear();
    // Starting the timer runs nothing; only Advance moves the virtual clock, so pumping with no
    // time passed gives no tick.
    main->start_timer(500);
    GwProcessPendingEvents();
    EXPECT_TRUE(Calls().empty()) << "no time passed, no tick";

    gwtest::Advance(1000);
    // Advancing 1000 with a period of 500 gives ticks at 500 and 1000, two calls of the window's
    // CB_Tick.
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"CB_Tick", "CB_Tick"}));
    EXPECT_EQ(Calls()[0].widget, main);

    main->stop_timer();
    gwtest::Advance(5000);
    EXPECT_EQ(Calls().size(), 2u) << "a stopped timer stays quiet";
    EXPECT_EQ(gwtest::Effects("timer start").size(), 1u);
    EXPECT_EQ(gwtest::Effects("timer start")[0].value, "500");
}

TEST_F(Timers, DueTimersRunInDueTimeOrder) {
    g_fired.clear();
    TimedWidget("A")->start_timer(300);
    TimedWidget("B")->start_timer(200);
    TimedWidget("C")->start_timer(500);
    gwtest::Advance(600);
    // B (200) fires at 200, 400 and 600, A (300) at 300 and 600, and C (500) at 500. At 600 A and
    // B are both due, and the expected order puts A first.
    EXPECT_EQ(g_fired, (std::vector<std::string>{"B@200", "A@300", "B@400", "C@500", "A@600", "B@600"}));
}

TEST_F(Timers, RestartReplacesThePeriod) {
    g_fired.clear();
    GwCore* w = TimedWidget("W");
    w->start_timer(500);
    gwtest::Advance(400);
    // The restart at 400 drops the 500 period, so ticks come at 500 and 600; 700 lies beyond the
    // 650 reached.
    w->start_timer(100);
    gwtest::Advance(250);
    EXPECT_EQ(g_fired, (std::vector<std::string>{"W@500", "W@600"}));
    EXPECT_EQ(w->timer_interval(), 100u);
}

TEST_F(Timers, BusyWaitRunsNoTimerAndALatePumpRunsItOnce) {
    g_fired.clear();
    GwCore* w = TimedWidget("W");
    w->start_timer(100);
    // Time moves by 350 but nothing is pumped, so nothing fires. The next pump fires once, at 350,
    // rather than three times, and the next tick counts from there to 450.
    platform::BusyWait(350);
    EXPECT_TRUE(g_fired.empty());
    GwProcessPendingEvents();
    EXPECT_EQ(g_fired, (std::vector<std::string>{"W@350"}));
    gwtest::Advance(100);
    EXPECT_EQ(g_fired, (std::vector<std::string>{"W@350", "W@450"})) << "the period counts on from the late tick";
}

TEST_F(Timers, PumpWaitsRunTimersAsTheyFallDue) {
    g_fired.clear();
    TimedWidget("W")->start_timer(250);
    // What a wait that keeps the user interface alive does.
    platform::Deadline deadline(600);
    while (!deadline.Expired()) platform::PumpEvents();
    // The loop pumps until 600, so the 250 period fires at 250 and 500 only.
    EXPECT_EQ(g_fired, (std::vector<std::string>{"W@250", "W@500"}));
}

TEST_F(Timers, HiddenWidgetsKeepTheirTimerDestroyedOnesLoseIt) {
    g_fired.clear();
    GwCore* hidden = TimedWidget("Hidden");
    GwCore* gone = TimedWidget("Gone");
    hidden->start_timer(100);
    gone->start_timer(100);
    hidden->hide();
    gone->destroy();
    // The hidden widget still fires at 100, while the destroyed one never does.
    gwtest::Advance(100);
    EXPECT_EQ(g_fired, (std::vector<std::string>{"Hidden@100"}));
}

int StopsItself(GwCore* w, GwEvent* ev, GwUD ud) {
    // Stops the timer before logging, so a period of 2500 over 10000 gives a single entry.
    w->stop_timer();
    return Fired(w, ev, ud);
}

TEST_F(Timers, CallbackThatStopsItsTimerFiresOnce) {
    g_fired.clear();
    GwCore* w = new GwContainer("Once", nullptr);
    w->set_callback(GwCB_TIMER, StopsItself);
    w->start_timer(2500);
    gwtest::Advance(10000);
    EXPECT_EQ(g_fired, (std::vector<std::string>{"Once@2500"}));
    EXPECT_FALSE(w->is_timer_running());
}

int PostBack(GwCore* w, GwEvent* ev, GwUD) {
    g_fired.push_back(w->name() + " user " + std::to_string(ev->user1));
    return 1;
}

TEST_F(Timers, UserEventsRunFromThePumpNotWhenPosted) {
    g_fired.clear();
    GwCore* w = new GwContainer("Sheet", nullptr);
    w->set_callback(GwCB_USER, PostBack);
    w->post_user_event(3, 0);
    EXPECT_TRUE(g_fired.empty());
    // The posted event waits until this pump call runs it; posting alone ran nothing.
    w->peek_event();
    EXPECT_EQ(g_fired, (std::vector<std::string>{"Sheet user 3"}));
}

// What runs inside a timer's callback knows it is a timer's; an event the
// callback lets run (a click in a box it opened) is the click's while it
// runs, and the timer's again afterwards; outside every callback none.
TEST_F(Timers, TheRunningCallbackTypeIsTheInnermostCallbacks) {
    GwCore* frame = new GwApplFrame("Ticking");
    GwCore* button = new GwContainer("Pressed", frame);
    std::vector<GwCallbackType> seen;
    button->bind(GwCB_ACTIVATE, [&seen](GwCore*, GwEvent*) {
        seen.push_back(GwCore::running_callback_type());
        return 1;
    });
    frame->bind(GwCB_TIMER, [&seen, button](GwCore* self, GwEvent*) {
        seen.push_back(GwCore::running_callback_type());
        // The activate callback runs inside the timer callback, so it sees GwCB_ACTIVATE, and
        // afterwards the timer's type is seen again.
        gwtest::Fire(button, "activate");
        seen.push_back(GwCore::running_callback_type());
        // Stopping here keeps the later Advance to one timer run, so seen holds exactly three
        // entries.
        self->stop_timer();
        return 1;
    });
    frame->show();
    frame->start_timer(100);
    gwtest::Advance(100);
    EXPECT_EQ(seen, (std::vector<GwCallbackType>{GwCB_TIMER, GwCB_ACTIVATE, GwCB_TIMER}));
    EXPECT_EQ(GwCore::running_callback_type(), GwCB_NONE);
    // Fired by its name, a binding runs as the event the name stands for.
    seen.clear();
    // Firing by the name "timer" runs the bound callback with GwCB_TIMER as its running type.
    gwtest::Fire(frame, "timer");
    EXPECT_EQ(seen.front(), GwCB_TIMER);
    frame->destroy();
}

}  // namespace
}  // namespace toolkit_test
