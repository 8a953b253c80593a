// The switch of the active device to the run command's family-5 drive on the
// line at 115200 baud, on the virtual clock: what the first switch asks of
// the drive, how long it takes, and the progress it shows while it lasts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/shell/tests/shell_fixture.h"
#include "platform/system/clock.h"
#include "sim/drive_table.h"
#include "sim/run_drives.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_slider.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace shelltest {
namespace {

constexpr int kServo = sim::kRunServoAddress;
constexpr int kSecond = sim::kRunSecondAddress;
constexpr int32_t kBaud = 115200;

class DeviceSwitchTest : public ShippedDefinitionsTest {
protected:
    void SetUp() override {
        ShippedDefinitionsTest::SetUp();
        if (HasFatalFailure()) return;
        gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
        for (int address : {kServo, kSecond}) {
            std::string error;
            auto table = sim::DriveTable::Load(
                sim::StockFixturePath(address == kServo ? "run_drive.tbl" : "run_drive_2.tbl"), &error);
            ASSERT_TRUE(table.has_value()) << error;
            sim::VirtualDrive& drive = AddDrive(address, *table);
            address == kServo ? sim::EquipRunServo(drive) : sim::EquipRunSecond(drive);
            drive.SetBaud(kBaud);
        }
        OpenSerialBus(kBaud);
        ASSERT_TRUE(main_->SetActiveDevice(kServo));
        gwtest::Advance(3000);
        NewBoxes();
        ClearCaptures();
    }
};

// The activity window shown now ("" when none) and its text.
std::string ShownActivity() {
    for (const char* name : {"AnimatedStateMessage", "NonAnimatedStateMessage"}) {
        GwCore* window = gwtest::Find(name);
        if (window != nullptr && window->is_visible())
            return name + std::string(": ") + gwtest::Text(window->child("Message"));
    }
    return "";
}

// The first switch reads the drive's table and takes longer than a second:
// its activity window and the main window's progress indicator show while
// it runs, and are gone when it has ended.
TEST_F(DeviceSwitchTest, TheFirstSwitchShowsItsProgress) {
    std::vector<std::string> shown;
    std::vector<double> indicator;
    for (uint32_t at : {1100u, 4000u, 8000u}) {
        gwtest::At(at, [&] {
            shown.push_back(ShownActivity());
            indicator.push_back(main_->GetProgressIndicator()->value());
        });
    }
    const uint64_t start = platform::TheClock().NowUs();
    ASSERT_TRUE(main_->SetActiveDevice(kSecond));
    EXPECT_GT(platform::TheClock().NowUs() - start, 1000000u);
    ASSERT_EQ(shown.size(), 3u);
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i].substr(shown[i].find(':')), ": Reading the parameter base from the device ...");
        EXPECT_GT(indicator[i], 0.0);
    }
    EXPECT_EQ(ShownActivity(), "");
    EXPECT_EQ(main_->GetActiveAddress(), kSecond);
}

// The value texts of the table are asked index by index: the drive's index
// register is written once for each index, not once for each text.
TEST_F(DeviceSwitchTest, TheFirstSwitchWritesEachValueTextIndexOnce) {
    ASSERT_TRUE(main_->SetActiveDevice(kSecond));
    std::vector<std::string> pass;
    size_t texts = 0;
    for (const sim::HeardTelegram& t : drives_.at(kSecond)->Capture().Telegrams()) {
        if (t.address != kSecond) continue;
        if (t.text.rfind("R 30", 0) == 0) pass.clear(), texts = 0;
        if (t.text.rfind("W 20108=", 0) == 0) pass.push_back(t.text);
        if (t.text.rfind("R 61", 0) == 0) ++texts;
    }
    EXPECT_GT(texts, 500u);
    std::vector<std::string> once = pass;
    std::sort(once.begin(), once.end());
    once.erase(std::unique(once.begin(), once.end()), once.end());
    EXPECT_EQ(pass.size(), once.size());
    EXPECT_LT(pass.size(), 60u);
}

}  // namespace
}  // namespace shelltest
