/*
 * Builds the test world for the application object. SetUp loads the window definitions and
 * registers the fixture's callback table. It shows a main window and points the application at the
 * recording display and at the in-memory serial line on COM1. It then writes two run-time tree
 * files and creates the application object, and TearDown undoes these steps, putting back each
 * file it overwrote. Virtual drives live in drives_, keyed by bus address: AddDrive only attaches
 * one to the line, while OpenSerialBus and CoupleDrive also register drives with the serial bus as
 * found devices. Activate then makes the drive at kAddress active and clears every request
 * capture, and tree files go through WriteTreeFile so TearDown can restore them.
 */
#include "app/main/tests/main_fixture.h"

#include <algorithm>
#include <cstring>

#include "app/main/app_main_callbacks.h"
#include "app/main/main_access.h"
#include "app/main/user_levels.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/activity_message.h"
#include "app/services/program_flags.h"
#include "app/services/services_hooks.h"
#include "app/services/window_handler.h"
#include "bus/serial/striowin.h"
#include "bus/serial/tarn_bus.h"
#include "platform/system/serial_port.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_frame.h"
#include "toolkit/core/gw_func_desc.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_widget_store.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace maintest {

namespace {

// The application object's own callbacks and the info window's video.
const GwFuncDesc* FixtureCallbacks() {
    // Built once and kept for the whole process, so the pointer handed to the resource manager
    // stays valid across tests. Order: the info-window video callback, then every general
    // callback, then a null entry that ends the table.
    static const std::vector<GwFuncDesc> table = [] {
        std::vector<GwFuncDesc> entries = {{"CB_Info_StartVideo", CB_Info_StartVideo}};
        // Copies the general entries up to, but not including, their null-name terminator; the
        // terminator pushed next ends the combined table.
        for (const GwFuncDesc* e = AppMainGeneralCallbacks(); e->name != nullptr; ++e) entries.push_back(*e);
        entries.push_back({nullptr, nullptr});
        return entries;
    }();
    return table.data();
}

}  // namespace

// Counts exact matches among the recorded call names, so two FillDeviceList calls give 2 and an
// unknown name gives 0.
size_t RecordingDisplay::Count(const std::string& call) const {
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
}

// Copies the float's bytes into an integer without numeric conversion, so a FLOAT32 parameter can
// hold its raw bit pattern, not the value rounded to an integer.
uint32_t FloatBits(float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

sim::DriveTable ActivationTable(uint32_t typeNumber, uint32_t versionSteps) {
    sim::DriveTable table;
    table.type_number = typeNumber;
    table.version = versionSteps;
    // Versions count in twentieths: the default 26 steps gives 1.3, which the queries test later
    // reads back as the version tag "1_30".
    const float version = static_cast<float>(versionSteps) / 20.0f;
    table.PutFullRange(88, "PWRON", "USIGN8", 0);
    // Float limits as numbers: the whole range of bit patterns is no range.
    for (int number : {90, 92}) {
        sim::DriveParameter* p =
            table.PutFullRange(number, number == 90 ? "VERS2" : "VERS", "FLOAT32", FloatBits(version));
        p->minimum = FloatBits(-1e6f);
        p->maximum = FloatBits(1e6f);
    }
    table.PutFullRange(91, "TYPE", "USIGN16", typeNumber);
    table.PutFullRange(115, "CSXOR", "USIGN32", 0x1234);
    table.PutFullRange(116, "CSADD", "USIGN32", 0xABCD);
    // PutFullRange returns the stored parameter, so a string parameter gets its text set on it
    // directly while its numeric value stays 0.
    table.PutFullRange(127, "S_NR", "STRING", 0)->text = "SN-0042";
    table.PutFullRange(130, "NAME", "STRING", 0)->text = "Axis one";
    table.PutFullRange(151, "MODE", "USIGN16", 2);
    table.PutFullRange(165, "UDSAC", "USIGN16", 77);
    table.PutFullRange(403, "STATE", "USIGN16", 0);
    return table;
}

void MainTest::SetUp() {
    // A failed ASSERT in SetUp returns at once and skips the later steps; gtest still runs
    // TearDown afterwards.
    ASSERT_TRUE(GwRcMgr::use(testsupport::RuntimePath("bin/torvan.cgw").c_str()));
    ASSERT_NE(GwRcMgr::use_func_desc(FixtureCallbacks()), 0);
    mainWindow_ = new GwApplFrame("MainWindow");
    mainWindow_->show();
    SetMainWindow(mainWindow_);
    MessageBoxesEnabled = true;
    // Everything the application object asks of the main window lands in display_, where tests
    // count the calls.
    SetMainDisplay(&display_);
    // Opens of COM1 reach line_, where the drives attached by AddDrive answer.
    platform::SetSerialPortOpener(line_.Opener("COM1"));
    // Goes through WriteTreeFile, so TearDown removes the file or gives its earlier bytes back.
    WriteTreeFile("LANGUAGE/044/tarn_std.PIT", "[parameterdescription]\nP092=Firmware version\n");
    WriteTreeFile("bin/Type4.xdl", "");
    ASSERT_TRUE(CreateMainObject());
    main_ = GetMain();
}

void MainTest::TearDown() {
    // The application object goes first, before the profile, serial port and port opener it used
    // are put back.
    DestroyMainObject();
    // shippedProfile_ is filled only by UseMainProfile, so a profile the test never replaced is
    // left alone.
    if (!shippedProfile_.empty()) testsupport::WriteFile(testsupport::RuntimePath("bin/Torvan.ini"), shippedProfile_);
    CloseSerio(false);
    platform::SetSerialPortOpener(nullptr);
    RemoveCache();
    // Last written first, so a shipped file written over twice gets its own
    // bytes back.
    for (auto it = written_.rbegin(); it != written_.rend(); ++it) {
        // A recorded value means the file existed before and its old bytes go back; no value means
        // WriteTreeFile created it, so it is deleted.
        if (it->second) {
            testsupport::WriteFile(it->first, *it->second);
        } else {
            std::filesystem::remove(it->first);
        }
    }
}

sim::VirtualDrive& MainTest::AddDrive(int address, sim::DriveTable table) {
    // drives_ owns the drive, so a second AddDrive at the same address replaces the earlier drive
    // and frees it.
    auto drive = std::make_unique<sim::VirtualDrive>(std::move(table), address);
    drive->AttachTo(line_);
    // The reference is taken before the move, because drive is empty afterwards. The map keeps the
    // object where it is, so the reference stays good until the drive is replaced or the fixture
    // ends.
    sim::VirtualDrive& d = *drive;
    drives_[address] = std::move(drive);
    return d;
}

sim::VirtualDrive& MainTest::CoupleDrive(int address, sim::DriveTable table) {
    sim::VirtualDrive& drive = AddDrive(address, std::move(table));
    // Same twentieths as ActivationTable: 26 steps registers version 1.3.
    const float version = static_cast<float>(drive.Table().version) / 20.0f;
    // Registers the drive as found directly, without a bus search; the serial bus object is
    // dereferenced, so it has to exist.
    main_->GetSerialBus()->AddDevice(address, static_cast<uint16_t>(drive.Table().type_number), version);
    RebuildDeviceList();
    return drive;
}

void MainTest::FreeDestroyedFrames() {
    // The bound is inclusive, so kGwGraveyardLimit + 1 frames are made and destroyed, one more
    // than the limit.
    for (size_t i = 0; i <= kGwGraveyardLimit; ++i) (new GwCore(GwDIALOGFRAME_CLASS, "Later", nullptr))->destroy();
}

void MainTest::ChangeWorld(worldchange::Change change, int otherAddress, const std::function<void()>& closeWindow,
                           int otherDeviceAnswer) {
    switch (change) {
        case worldchange::Change::kCloseWindow:
            closeWindow();
            FreeDestroyedFrames();
            break;
        case worldchange::Change::kUncouple:
            main_->UncoupleAllDevices();
            break;
        case worldchange::Change::kOtherDevice:
            // The answer is set before the switch, so the retry boxes raised while changing the
            // active device receive it.
            gwtest::SetDefaultBoxAnswer(otherDeviceAnswer);
            main_->SetActiveDevice(otherAddress);
            break;
        case worldchange::Change::kSetupAgain:
            break;
    }
}

void MainTest::OpenSerialBus(int32_t baud) {
    // If the bus fails to open, the test fails and returns here, and no drive gets registered.
    ASSERT_TRUE(main_->OpenTarnBus(baud, 1, true));
    // Registers every drive added so far, in ascending address order because drives_ is a
    // std::map.
    for (auto& [address, drive] : drives_) {
        const float version = static_cast<float>(drive->Table().version) / 20.0f;
        main_->GetSerialBus()->AddDevice(address, static_cast<uint16_t>(drive->Table().type_number), version);
    }
    RebuildDeviceList();
}

void MainTest::Activate() {
    // Adds a default-table drive only when the test has not already placed its own at kAddress, so
    // a test can set a custom table before calling Activate.
    if (drives_.count(kAddress) == 0) AddDrive(kAddress);
    // Opens the bus only when none is active, so a second Activate keeps the open bus.
    if (main_->GetActiveBus() == nullptr) OpenSerialBus();
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    // On failure the message shows how many boxes were raised.
    ASSERT_TRUE(main_->SetActiveDevice(kAddress)) << gwtest::Boxes().size();
    // Clearing the captures leaves Requests() with only the traffic that follows activation.
    ClearCaptures();
}

// at() throws std::out_of_range for an address with no drive.
std::vector<std::string> MainTest::Requests(int address) { return drives_.at(address)->Capture().Requests(); }

void MainTest::ClearCaptures() {
    for (auto& [address, drive] : drives_) drive->ClearCapture();
}

void MainTest::WriteTreeFile(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path path = testsupport::RuntimePath(relative);
    std::optional<std::string> before;
    // Writing the same path twice in one test records the test's own bytes the second time, so
    // only the first record holds the shipped content.
    if (std::filesystem::exists(path)) before = testsupport::ReadFile(path);
    written_.emplace_back(path, std::move(before));
    testsupport::WriteFile(path, bytes);
}

void MainTest::RemoveTreeFile(const std::string& relative) {
    // Removal leaves no entry in written_, so TearDown does not bring the file back.
    std::filesystem::remove(testsupport::RuntimePath(relative));
}

void MainTest::UseMainProfile(const std::string& text) {
    const std::filesystem::path path = testsupport::RuntimePath("bin/Torvan.ini");
    // Only the first call keeps the shipped text, so several calls in one test still restore the
    // original.
    if (shippedProfile_.empty()) shippedProfile_ = testsupport::ReadFile(path);
    testsupport::WriteFile(path, text);
    // The object is made again at once so it reads the new profile, and main_ is fetched again to
    // point at it.
    ASSERT_TRUE(CreateMainObject());
    main_ = GetMain();
}

std::string MainTest::NewLogText() {
    const std::string log = ProgramLog();
    // Example: 100 bytes seen and 140 now returns the last 40. A log that did not grow returns
    // nothing, and logSeen_ still moves to the current size.
    const std::string added = log.size() > logSeen_ ? log.substr(logSeen_) : std::string();
    logSeen_ = log.size();
    return added;
}

std::string MainTest::ProgramLog() { return testsupport::ReadFile(testsupport::RuntimePath("TMP/DataLogger.txt")); }

std::vector<std::string> MainTest::BoxTexts() {
    std::vector<std::string> texts;
    for (const GwBoxRecord& box : gwtest::Boxes()) texts.push_back(box.kind + ": " + box.text);
    return texts;
}

GwCore* MainTest::ListedOnlineWindow(const char* name, GwCore* parent) {
    // Registers an empty dialog frame definition under the name, so the load below can find it.
    EXPECT_TRUE(GwRcMgr::use_text(std::string("dialogframe ") + name + " { }\n", "test.cgw"));
    GwCore* window = GwRcMgr::load(parent != nullptr ? parent : mainWindow_, name, 1);
    // With destroy on close, closing the window destroys its frame, which is what ChangeWorld's
    // kCloseWindow path follows with FreeDestroyedFrames.
    window->set_close_mode(GwCLOSE_DESTROY);
    window->show();
    // The handler is expected to answer 1 for the added window.
    EXPECT_EQ(TheWindowHandler().Add(window, 1), 1);
    return window;
}

void MainTest::RemoveCache() {
    // std::filesystem::remove returns false for a missing file, so any part of the set may already
    // be gone.
    for (const char* extension : {"D", "X", "T"}) std::filesystem::remove(CachePath(extension));
}

std::string MainTest::CachePath(const std::string& extension) {
    // For the default "D" this gives FIRMDATA/4120_001.30D under the run-time tree.
    return testsupport::RuntimePath("FIRMDATA/4120_001.30" + extension).string();
}

}  // namespace maintest
