// Making a device active: the base from the device, the cache or the cache
// cache file, the signature, the refusals, and the signature check.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/main/tests/main_fixture.h"
#include "app/services/app_files.h"
#include "app/services/program_flags.h"
#include "app/services/user_level.h"
#include "app/services/window_handler.h"
#include "bus/serial/tarn_bus.h"
#include "families/setup_contexts/ruvex_setup_context.h"
#include "sim/drive_faults.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_frame.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/profile/gw_profile.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace {

using maintest::ActivationTable;
using maintest::FloatBits;
using maintest::kAddress;
using maintest::MainTest;

// Adds helpers to MainTest that read the simulated drive's table and the requests captured on the
// bus, which the tests below compare with what an activation should send.
class ActivationTest : public MainTest {
protected:
    // Gives the table of the simulated drive at that address, kAddress by default; map at() throws
    // std::out_of_range when no drive was added there.
    sim::DriveTable& Drive(int address = kAddress) { return drives_.at(address)->Table(); }
    // True when any captured request starts with the prefix, since rfind at position 0 can only
    // match there; with no requests captured it is false.
    bool HeardAny(const std::string& prefix) {
        const std::vector<std::string> requests = Requests();
        return std::any_of(
            requests.begin(), requests.end(), [&](const std::string& r) { return r.rfind(prefix, 0) == 0; });
    }
    // The requests after the last description or value-text read: what
    // follows the whole-table read.
    std::vector<std::string> AfterTableRead() {
        const std::vector<std::string> requests = Requests();
        // Searches from the end, so the last description or value-text read is found; when there
        // is none, last equals rend, its base() is begin(), and every request is returned.
        auto last = std::find_if(requests.rbegin(), requests.rend(), [](const std::string& r) {
            return r.rfind("R30", 0) == 0 || r.rfind("R61", 0) == 0;
        });
        // A reverse iterator's base() points one past its element: for requests {R301, R20165,
        // W20088} with R301 found, the result is {R20165, W20088}.
        return {last.base(), requests.end()};
    }
};

TEST_F(ActivationTest, FirstActivationBuildsTheBaseFromTheDeviceAndCachesIt) {
    // Parameter 88 starts at 1 so that the W20088 write at the end shows up as its value being
    // back at 0.
    AddDrive(kAddress).Table().Find(88)->value = 1;
    OpenSerialBus();
    // Drops the traffic from opening the bus, so Requests holds only this activation's requests.
    ClearCaptures();
    // The transfer flag must be set beforehand, or finding it false afterwards would prove nothing
    // about the activation clearing it.
    ASSERT_TRUE(BusTransferFlag);
    EXPECT_TRUE(main_->SetActiveDevice(kAddress));
    // A first activation that reads the base from the device shows no message box.
    EXPECT_TRUE(gwtest::Boxes().empty());
    EXPECT_NE(ProgramLog().find("Reading the parameter base from the device ..."), std::string::npos);
    // All three cache files, D, X and T, are written from the base just read.
    for (const char* extension : {"D", "X", "T"}) {
        EXPECT_TRUE(std::filesystem::exists(CachePath(extension))) << extension;
    }
    // The D file's size is checked exactly, so any change to what goes into it fails here.
    EXPECT_EQ(std::filesystem::file_size(CachePath("D")), 64000u);

    EXPECT_TRUE(HeardAny("R30"));  // the descriptions
    // The signature, the setup context's firmware line, the run mode, and
    // the power-on flag cleared.
    const std::vector<std::string> after = {"R20165", "R20092", "R20091", "R20127", "R20092", "R20151", "W20088"};
    // Order matters here: parameter 92 appears twice, and any missing, extra or moved request
    // fails the comparison.
    EXPECT_EQ(AfterTableRead(), after);
    // The write of 20088 left the drive's power-on parameter at 0.
    EXPECT_EQ(Drive().Find(88)->value, 0u);

    // The activation chose the Ruvex setup context for this drive.
    EXPECT_NE(dynamic_cast<RuvexSetupContext*>(main_->GetSetupContext()), nullptr);
    // These values come from the signature and firmware reads in the list above.
    EXPECT_EQ(main_->GetStoredRunMode(), 2);
    EXPECT_EQ(main_->GetUdsacValue(), 77);
    EXPECT_FLOAT_EQ(main_->GetFirmwareVersion(), 1.3f);
    EXPECT_EQ(main_->GetFirmwareRevision(), 4120);
    EXPECT_STREQ(main_->GetSerialNumber().Text(), "SN-0042");
    // For type 4120 the CAN array subindex offset ends at 0; the next test shows type 5120 giving
    // 1.
    EXPECT_EQ(CanArraySubindexOffset, 0);
    EXPECT_FALSE(BusTransferFlag);
    EXPECT_EQ(main_->GetActivationCount(), 1);
    EXPECT_EQ(main_->GetActiveAddress(), kAddress);
    // The active base is the same object the cache holds for this address, compared by pointer.
    EXPECT_EQ(main_->ActiveParaBase(), main_->GetCachedParaBase(kAddress));
    EXPECT_TRUE(main_->HasOnlineDevice());
    // Each of these display calls happens exactly once per activation.
    for (const char* call : {"RefreshActiveDeviceViews", "UpdateMainTitle", "ReopenAutostartWindows"}) {
        EXPECT_EQ(display_.Count(call), 1u) << call;
    }
}

// Each case renames parameters 165, 127 and 88: under the exact names UDSAC, XS_NR and PWRON they
// are read or cleared, under the shortened names they are skipped; the case's type also decides
// the CAN array subindex offset.
TEST_F(ActivationTest, SignatureParametersAreReadOnlyUnderTheirNames) {
    struct Case {
        const char* udsacName;
        const char* serialName;
        const char* powerOnName;
        bool readsUdsac;
        bool readsSerial;
        bool clearsPowerOn;
        uint32_t type;
        uint8_t offset;  // CanArraySubindexOffset afterwards
    } cases[] = {
        {"UDSAC", "XS_NR", "PWRON", true, true, true, 4120, 0},
        {"UDSA", "SNR", "PWRO", false, false, false, 5120, 1},
    };
    for (const Case& c : cases) {
        sim::DriveTable table = ActivationTable(c.type);
        table.Find(165)->name = c.udsacName;
        table.Find(127)->name = c.serialName;
        table.Find(88)->name = c.powerOnName;
        AddDrive(kAddress, table);
        // An empty type description for family 5 lets the 5120 case activate instead of being
        // refused for having no type description.
        WriteTreeFile("bin/Type5.xdl", "");
        OpenSerialBus();
        ClearCaptures();
        // Set to the other value first, so the check at the end proves the activation set the
        // offset.
        CanArraySubindexOffset = c.offset == 0 ? 1 : 0;
        ASSERT_TRUE(main_->SetActiveDevice(kAddress)) << c.udsacName;
        const std::vector<std::string> after = AfterTableRead();
        // Counted after the whole-table read: 1 when the name matched, 0 when it did not.
        EXPECT_EQ(std::count(after.begin(), after.end(), "R20165"), c.readsUdsac ? 1 : 0) << c.udsacName;
        EXPECT_EQ(std::count(after.begin(), after.end(), "R20127"), c.readsSerial ? 1 : 0) << c.serialName;
        EXPECT_EQ(std::count(after.begin(), after.end(), "W20088"), c.clearsPowerOn ? 1 : 0) << c.powerOnName;
        EXPECT_EQ(CanArraySubindexOffset, c.offset) << c.type;
        // Closes the bus before the next case, which adds a drive with another table.
        main_->CloseTarnBus();
        // Removes the cache files written by the 5120 case so they do not stay in the runtime
        // tree.
        std::filesystem::remove(testsupport::RuntimePath("FIRMDATA/5120_001.30D"));
        std::filesystem::remove(testsupport::RuntimePath("FIRMDATA/5120_001.30X"));
        std::filesystem::remove(testsupport::RuntimePath("FIRMDATA/5120_001.30T"));
    }
}

// Making an address active again when its base is cached reuses that base: no file or bus base
// read, only R20 reads and the W20088 write; switching to another address closes the online
// windows and marks them for autostart.
TEST_F(ActivationTest, CachedBaseIsTakenAgainWithoutFilesOrDescriptions) {
    Activate();
    AddDrive(7);
    // Registers address 7 on the bus as well, so there is a second device to switch to at the end.
    main_->GetActiveBus()->AddDevice(7, 4120, 1.3f);
    GwCore* window = ListedOnlineWindow("DeviceView");
    // Discards the log so far; the next NewLogText returns only what the reactivation logged.
    NewLogText();
    EXPECT_TRUE(main_->SetActiveDevice(kAddress));
    const std::string log = NewLogText();
    EXPECT_EQ(log.find("ParaBase->ReadFileBase"), std::string::npos);
    EXPECT_EQ(log.find("ParaBase->ReadBusBase"), std::string::npos);
    for (const std::string& r : Requests()) {
        // Every request is either a read with prefix R20 or the power-on clear W20088.
        EXPECT_TRUE(r.rfind("R20", 0) == 0 || r == "W20088") << r;
    }
    for (const char* r : {"R20165", "R20092", "R20091", "R20127"}) EXPECT_TRUE(HeardAny(r)) << r;
    // The online window stays open and first in the handler when the same address is made active
    // again.
    EXPECT_EQ(TheWindowHandler().IndexOf(window), 0);
    EXPECT_EQ(main_->GetActivationCount(), 2);

    // Another address closes the online windows, to be reopened.
    EXPECT_TRUE(main_->SetActiveDevice(7));
    // Switching to address 7 closes every window in the handler.
    EXPECT_EQ(TheWindowHandler().Count(), 0);
    GwProfile* profile = MainProfile();
    ASSERT_TRUE(profile->select_section("Pos_DeviceView"));
    // The closed DeviceView window's Pos_ section records autostart 1 so it is reopened.
    EXPECT_EQ(profile->read_int("autostart"), 1);
}

// A cache written with parameter 115 at 0x1234 meets a drive that now reports 0x4321: below user
// level 6 it is rebuilt without asking, at level 6 a question decides, and No keeps the cache and
// logs that the difference was ignored.
TEST_F(ActivationTest, CacheFileCompatibleIncompatibleOrWithoutDescription) {
    struct Case {
        const char* what;
        uint16_t level;
        std::optional<int> question;  // the answer to question 28, when asked
        bool changeChecksum;
        bool rebuilt;
        bool logsIgnored;
    } cases[] = {
        {"compatible", 4, std::nullopt, false, false, false},
        {"incompatible below level 6", 5, std::nullopt, true, true, false},
        {"incompatible kept at level 6", 6, GwRESULT_NO, true, false, true},
        {"incompatible rebuilt at level 6", 6, GwRESULT_YES, true, true, false},
    };
    AddDrive(kAddress);
    for (const Case& c : cases) {
        // Reset on every round, since an earlier case left 0x4321 in the drive.
        Drive().Find(115)->value = 0x1234;
        Activate();  // writes the cache as the drive is now
        // Uncouples and re-adds the device, so the next SetActiveDevice does not find it already
        // active.
        main_->UncoupleDevice(kAddress);
        main_->GetActiveBus()->AddDevice(kAddress, 4120, 1.3f);
        if (c.changeChecksum) Drive().Find(115)->value = 0x4321;
        SetUserLevel(c.level);
        // The answer is queued before the call so the question box takes it when shown.
        if (c.question) gwtest::AnswerBox(*c.question);
        ClearCaptures();
        NewLogText();
        const size_t boxesBefore = gwtest::Boxes().size();
        // The D file's time is moved back an hour, so a rewrite is seen as newer even when it
        // happens within the file system's timestamp resolution.
        const auto written = std::filesystem::last_write_time(CachePath("D"));
        std::filesystem::last_write_time(CachePath("D"), written - std::chrono::hours(1));
        EXPECT_TRUE(main_->SetActiveDevice(kAddress)) << c.what;
        EXPECT_EQ(HeardAny("R30"), c.rebuilt) << c.what;
        // The time is later than the backdated one only when the cache was written again.
        EXPECT_EQ(std::filesystem::last_write_time(CachePath("D")) > written - std::chrono::hours(1), c.rebuilt)
            << c.what;
        EXPECT_EQ(NewLogText().find("SetActiveDevice: Incompatible base cache (differences in CSXOR, CSADD) ignored "
                                    "in userlevel 6") != std::string::npos,
                  c.logsIgnored)
            << c.what;
        // Exactly one box, the question, is added when the case answers one.
        EXPECT_EQ(gwtest::Boxes().size() - boxesBefore, c.question ? 1u : 0u) << c.what;
        if (c.question) {
            EXPECT_EQ(gwtest::Boxes().back().kind, "question");
        }
        // No queued answer is left over to leak into the next case.
        EXPECT_EQ(gwtest::UnusedAnswers(), 0) << c.what;
        // Each case gets a fresh bus.
        main_->CloseTarnBus();
        OpenSerialBus();
    }
}

// When the description file the cached base needs has been removed, activation shows this error
// text and reads no descriptions from the bus.
TEST_F(ActivationTest, CacheWithoutItsDescriptionShowsError14) {
    Activate();
    main_->UncoupleDevice(kAddress);
    main_->GetActiveBus()->AddDevice(kAddress, 4120, 1.3f);
    RemoveTreeFile("LANGUAGE/044/tarn_std.PIT");
    // Any box shown is answered with Cancel.
    gwtest::SetDefaultBoxAnswer(GwRESULT_CANCEL);
    main_->SetActiveDevice(kAddress);
    ASSERT_FALSE(gwtest::Boxes().empty());
    EXPECT_EQ(gwtest::Boxes()[0].kind, "error");
    EXPECT_EQ(gwtest::Boxes()[0].text,
              "The parameter description of the stored parameter base is missing. \nRead the parameter base from "
              "the device again!");
    EXPECT_FALSE(HeardAny("R30"));
}

// Refused activations leave the transfer flag set and the polling widget's timer running: a
// missing type description, addresses without a record or off the bus, and a failed device read
// that the user gives up on.
TEST_F(ActivationTest, RefusalsLeaveTheGuardClosed) {
    AddDrive(kAddress);
    OpenSerialBus();
    // A frame with a running 1000 timer, to see whether a refusal stops it.
    GwCore* widget = new GwApplFrame("Poller");
    widget->show();
    widget->start_timer(1000);

    // No type description.
    RemoveTreeFile("bin/Type4.xdl");
    gwtest::AnswerBox(GwRESULT_OK);
    // Without bin/Type4.xdl the device is refused after one warning.
    EXPECT_FALSE(main_->SetActiveDevice(kAddress));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"warning: There is no type description for this device type!"});
    EXPECT_TRUE(BusTransferFlag);
    EXPECT_FALSE(main_->CheckTimerIntegrity(widget, false));
    EXPECT_TRUE(widget->is_timer_running());
    // Nor is there one for an address without a record or outside the bus.
    WriteTreeFile("bin/Type4.xdl", "");
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    EXPECT_FALSE(main_->SetActiveDevice(12));
    EXPECT_FALSE(main_->SetActiveDevice(31));
    EXPECT_FALSE(main_->SetActiveDevice(-1));
    // The three further refusals add three boxes to the first one.
    EXPECT_EQ(gwtest::Boxes().size(), 4u);
    EXPECT_EQ(gwtest::Boxes().back().text, "There is no type description for this device type!");

    // The device read fails and the user gives up.
    RemoveTreeFile("LANGUAGE/044/tarn_std.PIT");
    gwtest::AnswerBox(GwRESULT_NO);
    EXPECT_FALSE(main_->SetActiveDevice(kAddress));
    EXPECT_EQ(gwtest::Boxes().back().kind, "warning");
    EXPECT_EQ(gwtest::Boxes().back().caption, "Device access error");
    // After giving up, nothing is cached or made active for the address.
    EXPECT_EQ(main_->GetCachedParaBase(kAddress), nullptr);
    EXPECT_EQ(main_->ActiveParaBase(), nullptr);
    EXPECT_TRUE(BusTransferFlag);
    widget->destroy();
}

// When the drive refuses reads of parameter 92 ten times, activation fails with an error box, yet
// the cached base stays.
TEST_F(ActivationTest, FailedSignatureReadKeepsTheBase) {
    Activate();
    main_->UncoupleDevice(kAddress);
    main_->GetActiveBus()->AddDevice(kAddress, 4120, 1.3f);
    drives_.at(kAddress)->AddFault(sim::DriveFault::Nak(0x0020).For("20092").Times(10));
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    EXPECT_FALSE(main_->SetActiveDevice(kAddress));
    ASSERT_FALSE(gwtest::Boxes().empty());
    EXPECT_EQ(gwtest::Boxes()[0].kind, "error");
    EXPECT_EQ(gwtest::Boxes()[0].caption, "Device access error");
    EXPECT_NE(main_->GetCachedParaBase(kAddress), nullptr);
    EXPECT_TRUE(BusTransferFlag);
}

// DeviceSignatureCheck returns 1 while the signature matches and the profile's
// DeviceSignatureFalseValue, here 7, when it changed; the steps run in order on one drive table,
// each building on the one before.
TEST_F(ActivationTest, SignatureCheckAgainstTheDrive) {
    UseMainProfile("[Options]\nLanguage=44\nDeviceSignatureFalseValue=7\n");
    Activate();
    NewLogText();
    sim::DriveTable& drive = Drive();
    struct Step {
        const char* what;
        std::function<void()> arrange;
        uint8_t expected;
        const char* logged;  // null: nothing logged
    };
    // clang-format off
    const Step steps[] = {
        {"unchanged", [] {}, 1, nullptr},
        {"revision", [&] { drive.Find(92)->value = FloatBits(1.35f); }, 7,
         "CheckDeviceSignature: Different revision detected"},
        {"power-on", [&] {
             // Restores the revision so that only the power-on flag differs.
             drive.Find(92)->value = FloatBits(1.3f);
             drive.Find(88)->value = 1;
             // With no transfer under way, the power-on report counts as a change.
             BusTransferFlag = false;
         },
         7, "DeviceSignatureCheck: PWRON message from Device\n"},
        {"power-on during a transfer", [&] {
             drive.Find(88)->value = 1;
             // During a transfer the same report is logged as ignored and the check returns 1.
             BusTransferFlag = true;
         },
         1, "DeviceSignatureCheck: PWRON message from Device ignored"},
        {"run mode", [&] {
             BusTransferFlag = false;
             // Run mode 5 differs from the stored mode, so the check reports a change.
             drive.Find(151)->value = 5;
         },
         7, "DeviceSignatureCheck: Runmode change detected\n"},
    };
    // clang-format on
    for (const Step& s : steps) {
        s.arrange();
        EXPECT_EQ(main_->DeviceSignatureCheck(), s.expected) << s.what;
        const std::string log = NewLogText();
        if (s.logged != nullptr) {
            EXPECT_NE(log.find(s.logged), std::string::npos) << s.what << "\n" << log;
        } else {
            // An unchanged signature logs nothing at all.
            EXPECT_EQ(log, "") << s.what;
        }
    }
    // The check wrote the power-on flag back to 0 in the drive.
    EXPECT_EQ(drive.Find(88)->value, 0u);
}

// After IgnoreNextRunModeChange, power-on reports return 1 while the program waits; the 20th
// report logs a timeout and ends the wait, and a real run mode change during the wait becomes the
// stored mode without counting as a change.
TEST_F(ActivationTest, AwaitedRunModeChange) {
    Activate();
    sim::DriveTable& drive = Drive();
    main_->IgnoreNextRunModeChange();
    EXPECT_NE(NewLogText().find("IgnoreNextRunModeChange adjusted"), std::string::npos);
    for (int report = 1; report <= 20; ++report) {
        // Each report sets the flag again in the drive.
        drive.Find(88)->value = 1;
        EXPECT_EQ(main_->DeviceSignatureCheck(), 1) << report;
        const bool timedOut =
            NewLogText().find("DeviceSignatureCheck: Timeout for awaited runmode change") != std::string::npos;
        // Only report 20 logs the timeout; reports 1 to 19 keep waiting.
        EXPECT_EQ(timedOut, report == 20) << report;
    }
    EXPECT_FALSE(main_->IsIgnoringRunModeChange());

    main_->IgnoreNextRunModeChange();
    drive.Find(88)->value = 1;
    drive.Find(151)->value = 9;
    // Cleared so that the count below covers only this check.
    display_.calls.clear();
    EXPECT_EQ(main_->DeviceSignatureCheck(), 1);
    EXPECT_NE(NewLogText().find("DeviceSignatureCheck: Runmode change detected and ignored"), std::string::npos);
    // The new run mode 9 is stored and the title is redrawn once.
    EXPECT_EQ(main_->GetStoredRunMode(), 9);
    EXPECT_EQ(display_.Count("UpdateMainTitle"), 1u);
    EXPECT_FALSE(main_->IsIgnoringRunModeChange());
}

// A pending uncoupling makes the check return 1, clear the pending flag and drop the active base
// without sending any request.
TEST_F(ActivationTest, PendingUncouplingEndsTheCheck) {
    Activate();
    UncouplingPending = true;
    ClearCaptures();
    EXPECT_EQ(main_->DeviceSignatureCheck(), 1);
    EXPECT_FALSE(UncouplingPending);
    EXPECT_EQ(main_->ActiveParaBase(), nullptr);
    EXPECT_TRUE(Requests().empty());
}

}  // namespace
