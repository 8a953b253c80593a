// The signature watch on "MainContainer": its interval, a changed drive
// found again, and the refusal at user level 6.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/main/main_object.h"
#include "app/mainwindow/main_window.h"
#include "app/mainwindow/signature_watch.h"
#include "app/mainwindow/tests/main_window_fixture.h"
#include "app/services/program_flags.h"
#include "app/services/user_level.h"
#include "bus/serial/tarn_bus.h"
#include "parameters/parabase/para_base.h"
#include "platform/base/format.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace {

using maintest::FloatBits;
using maintest::kAddress;
using mainwindowtest::MainWindowTest;

// Fixture for the watch tests: one simulated drive at kAddress, an open serial bus with that
// address active, and the "MainContainer" child whose timer drives the watch.
class SignatureWatchTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Stops when the base fixture has already failed fatally, so no drive is added to a
        // half-built window.
        if (HasFatalFailure()) return;
        AddDrive(kAddress);
        OpenSerialBus();
        ActivateAt(kAddress);
        // Cleared after each activation, here and in the tests that reactivate, so every watch
        // tick starts with the flag false.
        BusTransferFlag = false;
        // Looked up once and reused: every test starts the watch by starting this child's timer at
        // kSignatureWatchStartMs.
        container_ = Child("MainContainer");
    }
    // The drive reports another firmware version from now on.
    void ChangeVersion() {
        // Entries 90 and 92 of the simulated table both get the float 1.35. The changed-drive test
        // later expects GetFirmwareVersion() to read 1.35 and sets both entries back to 1.3.
        for (int number : {90, 92}) drives_.at(kAddress)->Table().Find(number)->value = FloatBits(1.35f);
    }
    // Null until SetUp finds the child.
    GwCore* container_ = nullptr;
};

// Checks the interval the watch picks after its first tick at each baud rate: 9600 gives 3000 ms,
// while 19200 and 38400 give 1500 ms. The timer keeps running, the address stays active and no box
// is shown.
TEST_F(SignatureWatchTest, IntervalFollowsTheBaudRate) {
    struct Case {
        int32_t baud;
        uint32_t interval;
    };
    for (const Case& c : {Case{9600, 3000}, Case{19200, 1500}, Case{38400, 1500}}) {
        SCOPED_TRACE(c.baud);
        // The fixture already runs at 9600. For the other rates, both the simulated drive and the
        // bus are switched, the device is registered again with type kTypeNumber and firmware 1.3,
        // and the address is reactivated.
        if (c.baud != 9600) {
            drives_.at(kAddress)->SetBaud(c.baud);
            ASSERT_TRUE(main_->OpenTarnBus(c.baud, 1, true));
            main_->GetSerialBus()->AddDevice(kAddress, maintest::kTypeNumber, 1.3f);
            RebuildDeviceList();
            ActivateAt(kAddress);
            BusTransferFlag = false;
        }
        // Starting the timer at the start interval and advancing exactly that long fires one tick.
        // The interval read back afterwards is the one the watch chose.
        container_->start_timer(kSignatureWatchStartMs);
        gwtest::Advance(kSignatureWatchStartMs);
        EXPECT_EQ(container_->timer_interval(), c.interval);
        EXPECT_TRUE(container_->is_timer_running());
        EXPECT_EQ(main_->GetActiveAddress(), kAddress);
    }
    // No round may leave a message box, so an unchanged drive is watched silently at every rate.
    EXPECT_TRUE(gwtest::Boxes().empty());
}

// Runs twice, once after the fixture's search and once after ScanNet. A firmware change behind the
// active address must be logged, announced in one info box, found again by the same kind of
// search, and reactivated exactly once with the new version.
TEST_F(SignatureWatchTest, ChangedDriveIsFoundAgainAndActivated) {
    for (bool scan : {false, true}) {
        SCOPED_TRACE(scan);
        // Every box is answered OK, so the info box does not wait for input.
        gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
        if (scan) {
            // The second round searches with ScanNet first, so LastSearchWasScan later shows which
            // kind of search the watch repeated.
            main_->ScanNet();
            RebuildDeviceList();
            ActivateAt(kAddress);
            BusTransferFlag = false;
        }
        ChangeVersion();
        // Drains the log and records the box and activation counts, so only what this tick adds is
        // checked.
        NewLogText();
        const size_t boxes = gwtest::Boxes().size();
        const int activations = main_->GetActivationCount();
        container_->start_timer(kSignatureWatchStartMs);
        gwtest::Advance(kSignatureWatchStartMs);
        const std::string log = NewLogText();
        EXPECT_NE(log.find("CB_CheckDeviceSignature: Signature change detected"), std::string::npos);
        ASSERT_EQ(gwtest::Boxes().size(), boxes + 1);
        EXPECT_EQ(gwtest::Boxes()[boxes].kind, "info");
        EXPECT_EQ(gwtest::Boxes()[boxes].text,
                  "The device behind the active address has changed. The devices are searched again!");
        // The watch repeats the kind of search that found the drives before.
        EXPECT_EQ(main_->LastSearchWasScan(), scan);
        EXPECT_EQ(main_->GetActiveAddress(), kAddress);
        EXPECT_EQ(main_->GetActivationCount(), activations + 1);
        // 1.35 is the value ChangeVersion wrote into entries 90 and 92.
        EXPECT_FLOAT_EQ(main_->GetFirmwareVersion(), 1.35f);
        // Version back for the next round.
        for (int number : {90, 92}) drives_.at(kAddress)->Table().Find(number)->value = FloatBits(1.3f);
        // The FIRMDATA files named for type 4120 firmware 1.35 are removed, so the next round
        // finds none left from this one.
        RemoveTreeFile("FIRMDATA/4120_001.35D");
        RemoveTreeFile("FIRMDATA/4120_001.35X");
        RemoveTreeFile("FIRMDATA/4120_001.35T");
    }
}

// The active drive replaced behind the same port while the line was dead (an
// adapter plugged into another drive, a cable moved to the next axis at the
// same address): once the line is back nothing is read from or written to
// the new drive as the old one's; the watch says the change, closes what
// showed the old drive, finds the drives again and activates the new one.
TEST_F(SignatureWatchTest, ADriveReplacedBehindTheSamePortIsIdentifiedBeforeAnyValueAndTheChangeIsSaid) {
    // Two replacements that must both count as a change: a drive of the same type whose serial
    // number (entry 127) differs, and a drive of type 4012.
    const struct {
        const char* name;
        uint16_t type;
        const char* serialNumber;
    } cases[] = {
        {"a drive of the same type with another serial number", maintest::kTypeNumber, "SN-0099"},
        {"a drive of another type", 4012, "SN-0042"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
        ParaBase* base = main_->ActiveParaBase();
        ASSERT_NE(base, nullptr);
        // The line is cut and a read through the old base fails before the drive is swapped.
        line_.SetDisconnected(true);
        uint16_t mode = 0;
        EXPECT_NE(base->ReadValueU16(kRunModeReadParameter, &mode), kParaOk);
        // The old simulated drive is dropped. The new one at the same address gets its serial
        // number and run mode 4, so a later read of 4 can only come from the new drive.
        drives_.erase(kAddress);
        sim::DriveTable table = maintest::ActivationTable(c.type);
        table.Find(127)->text = c.serialNumber;
        table.Find(kRunModeReadParameter)->value = 4;
        AddDrive(kAddress, std::move(table));
        line_.Replug();

        // After Replug but before any tick, the old base must neither read from nor write to the
        // new drive. The write of 5 is refused and the drive keeps 4.
        EXPECT_NE(base->ReadValueU16(kRunModeReadParameter, &mode), kParaOk);
        EXPECT_NE(base->WriteValueU16(kRunModeReadParameter, 5), kParaOk);
        EXPECT_EQ(drives_.at(kAddress)->Table().Find(kRunModeReadParameter)->value, 4u);
        // None of the requests recorded for the address may contain the text 151.
        for (const std::string& request : Requests(kAddress)) {
            EXPECT_EQ(request.find("151"), std::string::npos) << request;
        }

        NewLogText();
        const size_t boxes = gwtest::Boxes().size();
        // One tick must then log the change, show one info box, and activate the new drive at the
        // same address with its own type and serial number.
        container_->start_timer(kSignatureWatchStartMs);
        gwtest::Advance(kSignatureWatchStartMs);
        EXPECT_NE(NewLogText().find("CB_CheckDeviceSignature: Signature change detected"), std::string::npos);
        ASSERT_EQ(gwtest::Boxes().size(), boxes + 1);
        EXPECT_EQ(gwtest::Boxes()[boxes].kind, "info");
        EXPECT_EQ(gwtest::Boxes()[boxes].text,
                  "The device behind the active address has changed. The devices are searched again!");
        EXPECT_EQ(main_->GetActiveAddress(), kAddress);
        ASSERT_NE(main_->GetSerialBus()->GetDevice(kAddress), nullptr);
        EXPECT_EQ(main_->GetSerialBus()->GetDevice(kAddress)->typeNumber, c.type);
        EXPECT_EQ(main_->GetSerialNumber().View(), c.serialNumber);
        ASSERT_NE(main_->ActiveParaBase(), nullptr);
        // The new active base reads the new drive's run mode, 4.
        EXPECT_EQ(main_->ActiveParaBase()->ReadValueU16(kRunModeReadParameter, &mode), kParaOk);
        EXPECT_EQ(mode, 4);
        // Format puts in the case's type, for example FIRMDATA/4012_001.30D for the second case.
        RemoveTreeFile(platform::Format("FIRMDATA/%u_001.30D", unsigned{c.type}));
        RemoveTreeFile(platform::Format("FIRMDATA/%u_001.30X", unsigned{c.type}));
        RemoveTreeFile(platform::Format("FIRMDATA/%u_001.30T", unsigned{c.type}));
    }
}

// The same drive back behind the port (the adapter plugged in again) is
// known by its signature and goes on as before, without a word.
TEST_F(SignatureWatchTest, TheSameDriveBackBehindThePortGoesOnWithoutAWord) {
    // The same drive back behind the port: the old base reads run mode 2 and writes 3 through. A
    // tick afterwards shows no box and makes no new activation.
    ParaBase* base = main_->ActiveParaBase();
    ASSERT_NE(base, nullptr);
    line_.SetDisconnected(true);
    uint16_t mode = 0;
    EXPECT_NE(base->ReadValueU16(kRunModeReadParameter, &mode), kParaOk);
    line_.Replug();
    ASSERT_EQ(base->ReadValueU16(kRunModeReadParameter, &mode), kParaOk);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(base->WriteValueU16(kRunModeReadParameter, 3), kParaOk);
    EXPECT_EQ(drives_.at(kAddress)->Table().Find(kRunModeReadParameter)->value, 3u);
    // Puts the table back to 2, so the drive is unchanged when the watch ticks.
    drives_.at(kAddress)->Table().Find(kRunModeReadParameter)->value = 2;
    const int activations = main_->GetActivationCount();
    container_->start_timer(kSignatureWatchStartMs);
    gwtest::Advance(kSignatureWatchStartMs);
    // gtest streams the message only when the check fails, so Boxes()[0] is read only when a box
    // exists.
    EXPECT_TRUE(gwtest::Boxes().empty()) << gwtest::Boxes()[0].text;
    EXPECT_EQ(main_->GetActiveAddress(), kAddress);
    EXPECT_EQ(main_->GetActivationCount(), activations);
}

// The line dies and comes back with another drive behind another address
// than the active one: the change is that address's. The watch says nothing
// of the active address (its drive answers as before), keeps it active with
// its windows, and finds the new drive behind the other address again.
TEST_F(SignatureWatchTest, ADriveSwappedBehindAnotherAddressIsFoundAgainWithoutAWordOfTheActiveOne) {
    // A second drive at address 2 is coupled with the standard table, then replaced by a type 4012
    // drive while the line is down.
    constexpr int kOther = 2;
    constexpr uint16_t kOtherType = 4012;
    CoupleDrive(kOther, maintest::ActivationTable());
    ParaBase* base = main_->ActiveParaBase();
    ASSERT_NE(base, nullptr);
    line_.SetDisconnected(true);
    uint16_t mode = 0;
    EXPECT_NE(base->ReadValueU16(kRunModeReadParameter, &mode), kParaOk);
    drives_.erase(kOther);
    AddDrive(kOther, maintest::ActivationTable(kOtherType));
    line_.Replug();
    // The active drive answers as before once the line is back.
    ASSERT_EQ(base->ReadValueU16(kRunModeReadParameter, &mode), kParaOk);
    // The network list's read of the other drive finds the swap.
    EXPECT_EQ(main_->GetSerialBus()->ReadDeviceState(kOther), kDeviceStateReadFailed);
    // Reading address 2's state has marked its record kChanged before the watch runs.
    ASSERT_EQ(main_->GetSerialBus()->GetDevice(kOther)->behind, DeviceBehindAddress::kChanged);

    NewLogText();
    const int activations = main_->GetActivationCount();
    // The tick must say nothing about the active address and keep its base and activation count.
    // It must register the new type at address 2 with a readable state and list it in
    // FoundDevices.
    container_->start_timer(kSignatureWatchStartMs);
    gwtest::Advance(kSignatureWatchStartMs);
    EXPECT_TRUE(gwtest::Boxes().empty()) << gwtest::Boxes()[0].text;
    const std::string log = NewLogText();
    EXPECT_EQ(log.find("Signature change detected"), std::string::npos) << log;
    EXPECT_NE(log.find("Another device behind device address 2"), std::string::npos) << log;
    EXPECT_EQ(main_->GetActiveAddress(), kAddress);
    EXPECT_EQ(main_->ActiveParaBase(), base);
    EXPECT_EQ(main_->GetActivationCount(), activations);
    const BusDeviceRecord* other = main_->GetSerialBus()->GetDevice(kOther);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->typeNumber, kOtherType);
    EXPECT_EQ(other->behind, DeviceBehindAddress::kRegistered);
    EXPECT_NE(main_->GetSerialBus()->ReadDeviceState(kOther), kDeviceStateReadFailed);
    EXPECT_NE(std::find(main_->FoundDevices().begin(), main_->FoundDevices().end(), kOther),
              main_->FoundDevices().end());
    // Handling the other address's change keeps the watch running.
    EXPECT_TRUE(container_->is_timer_running());
}

// At user level 6 the change warning is answered No. Both log lines appear and one warning box is
// shown. The device stays active and coupled with no new activation, and the timer keeps running.
TEST_F(SignatureWatchTest, RefusedWarningAtLevelSixKeepsTheDeviceCoupled) {
    SetUserLevel(6);
    ChangeVersion();
    NewLogText();
    const int activations = main_->GetActivationCount();
    // Queued before the tick, so the warning box gets No.
    gwtest::AnswerBox(GwRESULT_NO);
    container_->start_timer(kSignatureWatchStartMs);
    gwtest::Advance(kSignatureWatchStartMs);
    const std::string log = NewLogText();
    EXPECT_NE(log.find("CB_CheckDeviceSignature: Signature change detected"), std::string::npos);
    EXPECT_NE(log.find("CB_CheckDeviceSignature: Signature change ignored in user level 6"), std::string::npos);
    // Exactly one box since the fixture started: the warning.
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_EQ(gwtest::Boxes()[0].kind, "warning");
    EXPECT_EQ(main_->GetActiveAddress(), kAddress);
    EXPECT_TRUE(main_->HasOnlineDevice());
    EXPECT_EQ(main_->GetActivationCount(), activations);
    EXPECT_TRUE(container_->is_timer_running());
}

// With every device uncoupled, a tick sends nothing to the address and leaves the interval at the
// start value.
TEST_F(SignatureWatchTest, NoOnlineDeviceLeavesTheTimerAlone) {
    main_->UncoupleAllDevices();
    container_->start_timer(kSignatureWatchStartMs);
    // Captures are cleared after the timer starts, so only requests from the tick would count.
    ClearCaptures();
    gwtest::Advance(kSignatureWatchStartMs);
    EXPECT_EQ(container_->timer_interval(), kSignatureWatchStartMs);
    EXPECT_TRUE(Requests(kAddress).empty());
}

}  // namespace
