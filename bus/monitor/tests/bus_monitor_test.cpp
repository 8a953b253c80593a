/*
 * Tests the bus monitor window, and the caption layout of both monitors, on the fixture's
 * simulated serial drive and virtual clock. Each test activates a device or opens the bus, then
 * opens the window through OpenBusMonitor, which notes how many reads the four-second maximum-rate
 * test made. It then fires the Monitor timer or advances time and compares the field texts with
 * numbers derived from those reads. Captures are cleared before each step so that Requests and
 * RateTestReads see only that step's traffic. Some tests set the global BusRequestCounters
 * directly to feed the failure and rate fields.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/services/program_flags.h"
#include "bus/base/basic_bus.h"
#include "bus/monitor/bus_monitors.h"
#include "bus/monitor/tests/monitor_fixture.h"
#include "bus/serial/tarn_bus.h"
#include "platform/base/format.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_types.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace monitortest {
namespace {

class BusMonitorTest : public MonitorTest {
protected:
    // Opens the bus monitor and notes what its maximum-rate test measured.
    GwCore* OpenBusMonitor() {
        // Cleared first so RateTestReads counts only the test that opening the window runs.
        ClearCaptures();
        GwCore* window = OpenWindow(kBusMonitorWindow);
        testReads_ = RateTestReads();
        // The test lasts 4000 ms, so reads are divided by 4 seconds; for example, 100 reads give a
        // maximum of 25.00.
        maximumRate_ = static_cast<double>(testReads_) / 4.0;
        return window;
    }
    // One update of the bus monitor now, as its timer would run it.
    static int Update(GwCore* window) { return gwtest::Fire(window->child("Monitor"), "timer"); }

    size_t testReads_ = 0;
    double maximumRate_ = 0.0;
};

TEST_F(BusMonitorTest, ShowingItNamesTheSerialBusAndMeasuresItsMaximumRate) {
    Activate();
    // A count made before opening; its later value of 0 proves that opening cleared the
    // statistics.
    main_->GetSerialBus()->CountErrorCategory(3);
    const uint32_t start = Now();
    GwCore* window = OpenBusMonitor();
    GwCore* monitor = window->child("Monitor");
    EXPECT_TRUE(monitor->is_timer_running());
    EXPECT_EQ(monitor->timer_interval(), 2000u);
    EXPECT_EQ(Field(window, "BusName"), "RS232");
    EXPECT_EQ(Field(window, "BusBaud"), "9600 Baud");
    EXPECT_GT(testReads_, 0u);
    // Every captured request came from the rate test.
    EXPECT_EQ(Requests().size(), testReads_);
    EXPECT_GE(Now() - start, 4000u);
    EXPECT_EQ(Field(window, "MaxTel"), platform::Format("%0.2lf", maximumRate_));
    EXPECT_EQ(SliderValue(window, "LoadSlider"), 0.0);
    // The statistics were cleared before the test, which alone counted.
    EXPECT_EQ(main_->GetSerialBus()->GetCategoryCount(3), 0u);
    // The clear before the test zeroed the counter, so the successes equal the test's reads.
    EXPECT_EQ(BusRequestCounters.succeeded, static_cast<uint32_t>(testReads_));
    EXPECT_EQ(GwCore::global_cursor(), GwCURSOR_ARROW);
}

// The four-second test runs again only for another bus type or baud rate or
// after a device activation; each step below follows the one before.
TEST_F(BusMonitorTest, UpdatesMeasureAgainOnlyForANewActivationOrBaudRate) {
    Activate();
    GwCore* window = OpenBusMonitor();
    ASSERT_GT(maximumRate_, 0.0);
    // measured says whether the step should run a new test; maximum is the expected MaxTel text,
    // or empty to derive it from this step's reads.
    struct Step {
        const char* name;
        std::function<void()> change;
        bool measured;
        const char* baud;
        std::string maximum;
    };
    // clang-format off
    const std::vector<Step> steps = {
        {"unchanged", [] {}, false, "9600 Baud", platform::Format("%0.2lf", maximumRate_)},
        {"device activated again",
         [this] { ASSERT_TRUE(main_->SetActiveDevice(maintest::kAddress)); }, true, "9600 Baud",
         ""},
        // Reopening the bus uncouples the device: nothing to measure.
        {"other baud rate", [this] { ASSERT_TRUE(main_->OpenTarnBus(19200, 1, true)); }, true,
         "19200 Baud", "0.00"},
    };
    // clang-format on
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // One category-2 count per step: it shows "1" when no test ran and "0" when a test cleared
        // it.
        main_->GetSerialBus()->CountErrorCategory(2);
        step.change();
        ClearCaptures();
        EXPECT_EQ(Update(window), 1);
        const size_t reads = RateTestReads();
        // Reads appear only when a test ran and an online device was there to answer.
        EXPECT_EQ(reads > 0, step.measured && main_->HasOnlineDevice());
        EXPECT_EQ(Field(window, "BusBaud"), step.baud);
        // A measurement starts the bus's statistics afresh.
        EXPECT_EQ(Field(window, "Error2"), step.measured ? "0" : "1");
        const std::string maximum =
            step.maximum.empty() ? platform::Format("%0.2lf", static_cast<double>(reads) / 4.0) : step.maximum;
        EXPECT_EQ(Field(window, "MaxTel"), maximum);
    }
}

TEST_F(BusMonitorTest, UpdateShowsTheCategoriesTheRequestsTheRateAndTheLoad) {
    Activate();
    const uint32_t shown = Now();
    GwCore* window = OpenBusMonitor();
    TarnBus* bus = main_->GetSerialBus();
    EXPECT_EQ(Update(window), 1);
    const uint32_t first = Now();
    // Category n is counted n + 10 times, for example Error1 gets 11; category 0 is counted too
    // but has no field.
    for (int category = 0; category < kErrorCategoryCount; ++category) {
        for (int n = 0; n < category + 10; ++n) bus->CountErrorCategory(static_cast<uint32_t>(category));
    }
    // ErrorAll shows this global failure counter, not a sum of the categories.
    BusRequestCounters.failed = 7;
    // 20 reads over the 2000 ms interval give BusTax 10.00. OkAll adds them to the test's reads
    // because nothing cleared the counter after the test.
    ReadTypeNumber(20);
    AdvanceTo(first + 2000);
    for (int category = 1; category < kErrorCategoryCount; ++category)
        EXPECT_EQ(Field(window, platform::Format("Error%d", category)), std::to_string(category + 10)) << category;
    EXPECT_EQ(window->child("Error0"), nullptr);
    EXPECT_EQ(Field(window, "ErrorAll"), "7");
    EXPECT_EQ(Field(window, "OkAll"), std::to_string(testReads_ + 20));
    EXPECT_EQ(Field(window, "BusTax"), "10.00");
    // Time runs from the show, so the first update already added the interval that included the
    // four-second test.
    EXPECT_EQ(Field(window, "Time"), platform::Format("%0.2lf", (first + 2000 - shown) / 1000.0));
    EXPECT_DOUBLE_EQ(SliderValue(window, "LoadSlider"), 10.0 / maximumRate_ * 100.0);
}

TEST_F(BusMonitorTest, ReInitClearsTheBusStatisticsAndTheTime) {
    Activate();
    GwCore* window = OpenBusMonitor();
    TarnBus* bus = main_->GetSerialBus();
    ReadTypeNumber(3);
    bus->CountErrorCategory(4);
    BusRequestCounters.failed = 2;
    EXPECT_EQ(Update(window), 1);
    const uint32_t updated = Now();
    // ReInit zeros the category, success and failure counts and the time but keeps the last tick,
    // so 6 reads over 2000 ms give 3.00 and the time reads 2.00.
    EXPECT_EQ(gwtest::Fire(std::string(kBusMonitorWindow) + "/ReInit", "activate"), 1);
    EXPECT_EQ(bus->GetCategoryCount(4), 0u);
    EXPECT_EQ(BusRequestCounters.succeeded, 0u);
    EXPECT_EQ(BusRequestCounters.failed, 0u);
    ReadTypeNumber(6);
    AdvanceTo(updated + 2000);
    EXPECT_EQ(Field(window, "Error4"), "0");
    EXPECT_EQ(Field(window, "ErrorAll"), "0");
    EXPECT_EQ(Field(window, "OkAll"), "6");
    EXPECT_EQ(Field(window, "BusTax"), "3.00");
    EXPECT_EQ(Field(window, "Time"), "2.00");
}

// With no maximum measured there is no load: the slider stays at 0 while
// requests pass.
TEST_F(BusMonitorTest, WithoutAnOnlineDeviceTheMaximumAndTheLoadAreZero) {
    // A drive on an open bus but no activated device, so there is no online device and no rate
    // test traffic.
    AddDrive(maintest::kAddress);
    OpenSerialBus();
    BusTransferFlag = false;
    GwCore* window = OpenBusMonitor();
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(Field(window, "BusName"), "RS232");
    EXPECT_EQ(Field(window, "MaxTel"), "0.00");
    EXPECT_EQ(Update(window), 1);
    const uint32_t first = Now();
    // 8 successes over 2000 ms give 4.00, yet the load stays 0 because the maximum is 0.
    BusRequestCounters.succeeded += 8;
    AdvanceTo(first + 2000);
    EXPECT_EQ(Field(window, "BusTax"), "4.00");
    EXPECT_EQ(SliderValue(window, "LoadSlider"), 0.0);
}

TEST_F(BusMonitorTest, AnUpdateWithoutAnActiveBusEmptiesTheBusAndCounterFields) {
    Activate();
    GwCore* window = OpenBusMonitor();
    main_->GetSerialBus()->CountErrorCategory(1);
    ReadTypeNumber(4);
    EXPECT_EQ(Update(window), 1);
    ASSERT_EQ(Field(window, "Error1"), "1");
    main_->CloseTarnBus();
    ASSERT_EQ(main_->GetActiveBus(), nullptr);
    // The timer tick finds no active bus: the bus and counter fields are emptied and the rate test
    // runs with no device, so MaxTel shows 0.00; Time is still written.
    gwtest::Advance(2000);
    for (int category = 1; category < kErrorCategoryCount; ++category)
        EXPECT_EQ(Field(window, platform::Format("Error%d", category)), "") << category;
    for (const char* name : {"ErrorAll", "OkAll", "BusTax", "BusName", "BusBaud"})
        EXPECT_EQ(Field(window, name), "") << name;
    EXPECT_EQ(Field(window, "MaxTel"), "0.00");
    EXPECT_EQ(SliderValue(window, "LoadSlider"), 0.0);
    EXPECT_FALSE(Field(window, "Time").empty());
}

// The maximum is kept for the bus: opening the window again shows it without
// reading for another four seconds.
TEST_F(BusMonitorTest, AWindowOpenedAgainOnTheSameBusShowsTheKeptMaximum) {
    Activate();
    GwCore* window = OpenBusMonitor();
    const std::string maximum = Field(window, "MaxTel");
    window->destroy();
    // The same bus type, baud rate and activation count are still kept, so the fields come from
    // the kept state and no test runs.
    GwCore* again = OpenBusMonitor();
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(Field(again, "BusName"), "RS232");
    EXPECT_EQ(Field(again, "BusBaud"), "9600 Baud");
    EXPECT_EQ(Field(again, "MaxTel"), maximum);
    EXPECT_TRUE(again->child("Monitor")->is_timer_running());
}

TEST_F(BusMonitorTest, MaximumRateButtonMeasuresIntoMaxTel) {
    Activate();
    GwCore* window = OpenBusMonitor();
    ClearCaptures();
    EXPECT_EQ(gwtest::Fire(std::string(kBusMonitorWindow) + "/MaxTest", "activate"), 1);
    const size_t reads = RateTestReads();
    EXPECT_GT(reads, 0u);
    EXPECT_EQ(Field(window, "MaxTel"), platform::Format("%0.2lf", static_cast<double>(reads) / 4.0));
    // With the devices uncoupled, the test sends nothing and its maximum is 0.
    DevicesUncoupled = true;
    ClearCaptures();
    EXPECT_EQ(gwtest::Fire(std::string(kBusMonitorWindow) + "/MaxTest", "activate"), 1);
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(Field(window, "MaxTel"), "0.00");
}

// Both monitors name what each counter counts, and every caption fits the
// room left of its value, so no caption runs into the number it names.
TEST_F(BusMonitorTest, EveryCounterHasANameThatFitsBesideItsValue) {
    struct Case {
        const char* window;
        int first;
        int last;
        const char* genericPrefix;
        std::vector<std::string> others;
    };
    // The serial monitor shows codes 0 to 25 and the bus monitor categories 1 to 15. Each value
    // needs a caption named "L_" plus the value's name whose text does not begin with the generic
    // prefix.
    const Case cases[] = {
        {kSioMonitorWindow, 0, 25, "Code ", {"ErrorAll", "Time", "BusTax"}},
        {kBusMonitorWindow, 1, 15, "Category ", {"ErrorAll", "OkAll", "Time", "BusTax", "MaxTel", "BusName"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        GwCore* window = GwRcMgr::load(mainWindow_, c.window, 1);
        ASSERT_NE(window, nullptr);
        std::vector<std::string> values = c.others;
        for (int code = c.first; code <= c.last; ++code) values.push_back(platform::Format("Error%d", code));
        std::set<std::string> names;
        for (const std::string& value : values) {
            GwCore* field = window->child(value);
            GwCore* caption = window->child("L_" + value);
            ASSERT_NE(field, nullptr) << value;
            ASSERT_NE(caption, nullptr) << value;
            const std::string text = caption->text();
            EXPECT_FALSE(text.empty()) << value;
            EXPECT_NE(text.rfind(c.genericPrefix, 0), 0u) << value << ": " << text;
            if (value.rfind("Error", 0) == 0 && value != "ErrorAll") {
                // Captions of the numbered error fields must differ from one another; ErrorAll is
                // left out of this check.
                EXPECT_TRUE(names.insert(text).second) << value << " repeats " << text;
            }
            const GwRect label = caption->rect();
            const GwRect shown = field->rect();
            EXPECT_LE(caption->text_width(text), label.width) << value << ": " << text;
            // The vertical spans overlap when each starts above the other's end: a label at y 10
            // with height 20 and a field at y 25 with height 20 give 10 < 45 and 25 < 30, so they
            // share a row.
            const bool sameRow = label.y < shown.y + shown.height && shown.y < label.y + label.height;
            EXPECT_TRUE(sameRow) << value;
            // The caption must end at or before the value's left edge.
            EXPECT_LE(label.x + label.width, shown.x) << value;
        }
        window->destroy();
    }
}

// The bus monitor closes from its own button, as the serial monitor does.
// The program binds the button's name to the callback that closes the
// caller's frame (the callback tables' test holds every bound name); a
// stand-in of that callback does the same here.
int CloseCallerFrameStandIn(GwCore* widget, GwEvent*, GwUD) {
    // Closes the frame of the calling widget; with no widget or no frame it does nothing.
    if (GwCore* frame = widget != nullptr ? widget->frame() : nullptr) frame->close();
    return 1;
}

TEST_F(BusMonitorTest, TheBusMonitorHasACloseButton) {
    static const GwFuncDesc kClose[] = {{"CB_ExitBusMonitor", CloseCallerFrameStandIn}, {nullptr, nullptr}};
    ASSERT_NE(GwRcMgr::use_func_desc(kClose), 0);
    Activate();
    GwCore* window = OpenBusMonitor();
    ASSERT_NE(window, nullptr);
    // Checked after the click, when the reference either no longer holds the window or holds a
    // hidden one, and either counts as closed.
    GwRef<> kept(window);
    GwCore* close = window->child("Exit");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), "Close");
    EXPECT_EQ(close->callback_name(GwCB_ACTIVATE), "CB_ExitBusMonitor");
    gwtest::Click(close);
    EXPECT_TRUE(kept.get() == nullptr || !kept.get()->is_visible());
}

}  // namespace
}  // namespace monitortest
