// The device menus with one item per found drive, choosing and uncoupling
// through them, the questions before online work ends, and the data-set
// copies between two drives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/main/main_object.h"
#include "app/main/window_call_context.h"
#include "app/mainwindow/device_menus.h"
#include "app/mainwindow/tests/main_window_fixture.h"
#include "app/services/app_files.h"
#include "app/services/program_flags.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/testdriver/gw_test_driver.h"
#include "toolkit/testdriver/gw_test_driver_kinds.h"

namespace {

using maintest::ActivationTable;
using maintest::kAddress;
using mainwindowtest::MainWindowTest;

constexpr int kOther = 17;
const char* const kMenus[] = {"M_LoadFromOther", "M_Store2Other", "M_ChooseDevice", "M_KillDevice"};

// A drive with a small data set (parameters 120 and 123 in SC groups) and
// the download handshake.
sim::DriveTable DataSetTable(uint32_t speed, uint16_t typeNumber = maintest::kTypeNumber,
                             uint32_t versionSteps = maintest::kVersionSteps) {
    sim::DriveTable table = ActivationTable(typeNumber, versionSteps);
    table.PutFullRange(15, "DLEND", "USIGN8", 0)->maximum = 1;
    sim::DriveParameter* handshake = table.PutFullRange(80, "DLHS", "INT16", 0);
    handshake->minimum = static_cast<uint32_t>(-32768);
    handshake->maximum = 0x7FFF;
    table.PutFullRange(120, "MODE", "USIGN8", 1)->sc_group = 1;
    sim::DriveParameter* p = table.PutFullRange(123, "SPEED", "INT32", speed);
    p->sc_group = 2;
    table.handshake.enabled = true;
    return table;
}

class DeviceMenusTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure()) return;
        AddDrive(kAddress, DataSetTable(1500));
        AddDrive(kOther, DataSetTable(3000));
        drives_.at(kOther)->Table().Find(130)->text = "Axis two";
        OpenSerialBus();
    }
    // The cache of another version a test's twin drive had written when its
    // base was read goes with the test: no later test takes it for its drive's.
    void TearDown() override {
        for (const char* extension : {"D", "X", "T"}) RemoveTreeFile(std::string("FIRMDATA/4120_001.35") + extension);
        MainWindowTest::TearDown();
    }
    GwCore* Item(const char* menu, const char* item) { return Child(menu)->child(item); }
    sim::DriveTable& Drive(int address) { return drives_.at(address)->Table(); }
    std::vector<std::string> ActivityTexts() {
        std::vector<std::string> texts;
        for (const GwEffect& e : gwtest::Effects("text")) {
            if (e.value.find(" ...") != std::string::npos) texts.push_back(e.value);
        }
        return texts;
    }
};

TEST_F(DeviceMenusTest, EachMenuHoldsOneLabelledItemPerDrive) {
    for (const char* menu : kMenus) {
        SCOPED_TRACE(menu);
        ASSERT_NE(Item(menu, "03"), nullptr);
        ASSERT_NE(Item(menu, "17"), nullptr);
        EXPECT_EQ(Item(menu, "03")->text(), "Axis one");
        EXPECT_EQ(Item(menu, "17")->text(), "Axis two");
        if (std::string(menu) != "M_Store2Other") EXPECT_TRUE(Item(menu, "17")->is_shown());
        // No base is cached before a drive was active; without an active
        // drive there is no twin to store a data set into.
        const bool copies = std::string(menu) == "M_LoadFromOther" || std::string(menu) == "M_Store2Other";
        EXPECT_EQ(Item(menu, "17")->is_enabled(), !copies);
    }
    EXPECT_FALSE(Item("M_Store2Other", "17")->is_shown());
    auto* list = dynamic_cast<GwCombo*>(Child("TB_DeviceList"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item_text(0), "Axis one");
    EXPECT_EQ(list->item_text(1), "Axis two");

    // The items change with the next rebuild.
    ActivateAt(kAddress);
    EXPECT_EQ(list->selected_index(), 0);
    RebuildDeviceList();
    EXPECT_TRUE(Item("M_LoadFromOther", "03")->is_enabled());
    EXPECT_FALSE(Item("M_LoadFromOther", "17")->is_enabled());

    // A rebuild replaces the items instead of adding to them.
    RebuildDeviceList();
    int items = 0;
    for (GwCore* child : Child("M_ChooseDevice")->children()) items += child->is_alive() ? 1 : 0;
    EXPECT_EQ(items, 2);
}

// Drives named alike by their tables are told apart by their address
// wherever the user chooses one or finds it in a title.
TEST_F(DeviceMenusTest, DrivesSharingANameAreToldApartByTheirAddress) {
    Drive(kOther).Find(130)->text = "Axis one";
    RebuildDeviceList();
    for (const char* menu : kMenus) {
        SCOPED_TRACE(menu);
        EXPECT_EQ(Item(menu, "03")->text(), "3-Axis one");
        EXPECT_EQ(Item(menu, "17")->text(), "17-Axis one");
    }
    auto* list = dynamic_cast<GwCombo*>(Child("TB_DeviceList"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item_text(0), "3-Axis one");
    EXPECT_EQ(list->item_text(1), "17-Axis one");
    ASSERT_TRUE(gwtest::ChooseMenuItem(Item("M_ChooseDevice", "17")));
    EXPECT_EQ(frame_->title(), "Torvan - 17-Axis one - [2]");

    // A name of its own stays as it is.
    Drive(kOther).Find(130)->text = "Axis two";
    RebuildDeviceList();
    EXPECT_EQ(Item("M_ChooseDevice", "03")->text(), "Axis one");
    EXPECT_EQ(Item("M_ChooseDevice", "17")->text(), "Axis two");
}

// A scan or search from the menu makes the drive worked on active again when
// it answers again, not the first one found.
TEST_F(DeviceMenusTest, ARescanKeepsTheActiveDriveWhenItAnswersAgain) {
    constexpr int kFifth = 5;
    CoupleDrive(kFifth, DataSetTable(2000));
    ActivateAt(kFifth);
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    CB_ScanNetwork(nullptr, nullptr, GwUD());
    EXPECT_TRUE(main_->LastSearchWasScan());
    EXPECT_EQ(main_->FoundDevices()[0], kAddress);
    EXPECT_EQ(main_->GetActiveAddress(), kFifth);

    // Gone from the line: the first found is made active.
    drives_.at(kFifth)->Detach();
    CB_ScanNetwork(nullptr, nullptr, GwUD());
    EXPECT_EQ(main_->GetActiveAddress(), kAddress);
    EXPECT_TRUE(gwtest::Boxes().empty()) << gwtest::Boxes()[0].text;
}

TEST_F(DeviceMenusTest, ChoosingAndTheToolbarListActivateTheirAddress) {
    ASSERT_TRUE(gwtest::ChooseMenuItem(Item("M_ChooseDevice", "17")));
    EXPECT_EQ(main_->GetActiveAddress(), kOther);
    EXPECT_EQ(frame_->title(), "Torvan - Axis two - [2]");

    auto* list = dynamic_cast<GwCombo*>(Child("TB_DeviceList"));
    ASSERT_TRUE(gwtest::Select(list, 0));
    EXPECT_EQ(main_->GetActiveAddress(), kAddress);
}

TEST_F(DeviceMenusTest, EndingOnlineWorkAsksOnlyWhileItIsGoingOn) {
    ActivateAt(kAddress);
    GwCore* online = ListedOnlineWindow("OnlineWork", frame_);
    gwtest::AnswerBox(GwRESULT_NO);
    ASSERT_TRUE(gwtest::ChooseMenuItem(Item("M_KillDevice", "03")));
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_EQ(gwtest::Boxes()[0].kind, "question");
    EXPECT_EQ(main_->GetActiveAddress(), kAddress);

    // Another drive goes without a question.
    const size_t boxes = gwtest::Boxes().size();
    ASSERT_TRUE(gwtest::ChooseMenuItem(Item("M_KillDevice", "17")));
    EXPECT_EQ(gwtest::Boxes().size(), boxes);
    EXPECT_EQ(main_->GetActiveBus()->GetDevice(kOther), nullptr);

    // Without an online window the active drive goes without a question too.
    online->destroy();
    ASSERT_TRUE(gwtest::ChooseMenuItem(Item("M_KillDevice", "03")));
    EXPECT_EQ(gwtest::Boxes().size(), boxes);
    EXPECT_EQ(main_->GetActiveAddress(), -1);
}

TEST_F(DeviceMenusTest, SearchAsksWithAnActiveDeviceAndScanOnlyWithOnlineWork) {
    ActivateAt(kAddress);
    gwtest::AnswerBox(GwRESULT_NO);
    CB_SearchDevice(nullptr, nullptr, GwUD());
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_NE(gwtest::Boxes()[0].text.find("This ends the online work with the active device. Continue?"),
              std::string::npos);
    EXPECT_EQ(main_->GetActiveAddress(), kAddress);
    EXPECT_TRUE(Requests(kAddress).empty());

    // Without an online window the scan runs at once and activates the first.
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    CB_ScanNetwork(nullptr, nullptr, GwUD());
    EXPECT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_TRUE(main_->LastSearchWasScan());
    EXPECT_EQ(main_->GetActiveAddress(), kAddress);

    ListedOnlineWindow("OnlineWork", frame_);
    gwtest::AnswerBox(GwRESULT_NO);
    CB_ScanNetwork(nullptr, nullptr, GwUD());
    EXPECT_EQ(gwtest::Boxes().size(), 2u);
    gwtest::AnswerBox(GwRESULT_NO);
    CB_KillAllDevices(nullptr, nullptr, GwUD());
    EXPECT_EQ(main_->GetActiveAddress(), kAddress);
    gwtest::AnswerBox(GwRESULT_YES);
    CB_KillAllDevices(nullptr, nullptr, GwUD());
    EXPECT_EQ(main_->GetActiveAddress(), -1);
}

TEST_F(DeviceMenusTest, LoadFromOtherCopiesTheOtherDrivesDataSetIntoTheActiveOne) {
    ActivateAt(kOther);
    ActivateAt(kAddress);
    RebuildDeviceList();
    ASSERT_TRUE(Item("M_LoadFromOther", "17")->is_enabled());
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    BusTransferFlag = false;
    ASSERT_TRUE(gwtest::ChooseMenuItem(Item("M_LoadFromOther", "17")));
    EXPECT_EQ(Drive(kAddress).Find(123)->value, 3000u);
    EXPECT_EQ(Drive(kOther).Find(123)->value, 3000u);
    const std::vector<std::string> activity = ActivityTexts();
    ASSERT_GE(activity.size(), 2u);
    EXPECT_EQ(activity[activity.size() - 2], "Reading the data set from the device ...");
    EXPECT_EQ(activity.back(), "Writing the data set to the device ...");
    EXPECT_TRUE(gwtest::Boxes().empty()) << gwtest::Boxes()[0].text;
}

// "Store data set to" offers the active drive's twins, the drives of its
// type and firmware line, by address, whether or not one of them was active
// before, and nothing else: not the active drive, not a drive of another type,
// not one of another firmware line. A twin never made active gets its base
// when the set is stored (here one of another version of the line, read from
// the drive); the set goes in without a word. A drive that is no twin is
// refused with both drives named, and nothing is written into it.
TEST_F(DeviceMenusTest, StoreToOtherOffersTheTwinsOfTheActiveDriveAlone) {
    constexpr int kTwin = 5;        // the same type, another version of the line
    constexpr int kOtherType = 9;   // a drive of another type of the class
    constexpr int kOtherLine = 21;  // the same type, a firmware of another line
    AddDrive(kTwin, DataSetTable(4500, maintest::kTypeNumber, maintest::kVersionSteps + 1));
    AddDrive(kOtherType, DataSetTable(4500, 4012));
    AddDrive(kOtherLine, DataSetTable(4500, maintest::kTypeNumber, 4100));  // 205
    OpenSerialBus();
    ActivateAt(kAddress);
    const std::vector<std::string> offered = [&] {
        std::vector<std::string> items;
        for (GwCore* item : Child("M_Store2Other")->children()) {
            if (item->is_shown() && item->is_enabled()) items.push_back(item->name());
        }
        return items;
    }();
    EXPECT_EQ(offered, (std::vector<std::string>{"05", "17"}));

    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    BusTransferFlag = false;
    for (const char* twin : {"05", "17"}) {
        SCOPED_TRACE(twin);
        ClearCaptures();
        ASSERT_TRUE(gwtest::ChooseMenuItem(Item("M_Store2Other", twin)));
        EXPECT_EQ(Drive(std::atoi(twin)).Find(123)->value, 1500u);
        EXPECT_TRUE(gwtest::Boxes().empty()) << gwtest::Boxes()[0].text;
        const std::vector<std::string> activity = ActivityTexts();
        ASSERT_GE(activity.size(), 2u);
        EXPECT_EQ(activity.back(), "Writing the data set to the device ...");
    }
    EXPECT_EQ(main_->GetActiveAddress(), kAddress);

    // The active drive's twins follow the active drive.
    ActivateAt(kOtherLine);
    for (const char* item : {"03", "05", "09", "17", "21"})
        EXPECT_FALSE(Item("M_Store2Other", item)->is_shown()) << item;
    ActivateAt(kAddress);

    for (const int other : {kOtherType, kOtherLine}) {
        SCOPED_TRACE(other);
        ClearCaptures();
        const size_t before = gwtest::Boxes().size();
        WindowCallContext call(frame_);
        CB_StoreToOtherDevice(call, frame_, nullptr, GwUD(other));
        ASSERT_EQ(gwtest::Boxes().size(), before + 1);
        // Each label and type name is copied before the next is asked for:
        // they share a buffer.
        const std::string activeLabel = main_->GetDistinctDeviceLabel(kAddress);
        const std::string otherLabel = main_->GetDistinctDeviceLabel(other);
        const std::string activeType = GetDeviceTypeName(maintest::kTypeNumber);
        const std::string otherType = GetDeviceTypeName(other == kOtherType ? 4012 : maintest::kTypeNumber);
        EXPECT_EQ(gwtest::Boxes().back().kind, "warning");
        EXPECT_EQ(gwtest::Boxes().back().text,
                  "The data set of drive " + activeLabel + " (" + activeType +
                      ", firmware 1.3) fits only drives of its type and firmware line: drive " + otherLabel + " is a " +
                      otherType + " with firmware " + (other == kOtherType ? "1.3" : "205") + "!");
        for (const std::string& request : Requests(other)) EXPECT_NE(request[0], 'W') << request;
        EXPECT_EQ(Drive(other).Find(123)->value, 4500u);
    }
}

// A twin of another version of the line whose parameter does not fit the
// active drive's set is refused before anything is written, in words of the
// two drives (no file is involved).
TEST_F(DeviceMenusTest, ATwinTheSetDoesNotFitIsRefusedInWordsOfTheDrives) {
    constexpr int kTwin = 5;
    sim::DriveTable twin = DataSetTable(4500, maintest::kTypeNumber, maintest::kVersionSteps + 1);
    sim::DriveParameter* speed = twin.PutFullRange(123, "SPEED", "USIGN16", 4500);
    speed->sc_group = 2;
    AddDrive(kTwin, twin);
    OpenSerialBus();
    ActivateAt(kAddress);
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    BusTransferFlag = false;
    const size_t before = gwtest::Boxes().size();
    ASSERT_TRUE(gwtest::ChooseMenuItem(Item("M_Store2Other", "05")));
    ASSERT_EQ(gwtest::Boxes().size(), before + 1);
    EXPECT_EQ(gwtest::Boxes().back().kind, "error");
    EXPECT_EQ(gwtest::Boxes().back().text,
              "Parameter 123-SPEED is of type INT32 in the drive at address 3, of type USIGN16 in the drive at address "
              "5!");
    // Nothing of the set went out: no download handshake, no value.
    for (const std::string& request : Requests(kTwin)) {
        EXPECT_NE(request.rfind("W20080", 0), 0u) << request;
        EXPECT_NE(request.rfind("W20123", 0), 0u) << request;
    }
    EXPECT_EQ(Drive(kTwin).Find(123)->value, 4500u);
}

TEST_F(DeviceMenusTest, StoreToOtherWritesNothingWhenTheActiveDriveCannotBeRead) {
    ActivateAt(kOther);
    ActivateAt(kAddress);
    RebuildDeviceList();
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    BusTransferFlag = false;
    ASSERT_TRUE(gwtest::ChooseMenuItem(Item("M_Store2Other", "17")));
    EXPECT_EQ(Drive(kOther).Find(123)->value, 1500u);

    Drive(kOther).Find(123)->value = 3000;
    drives_.at(kAddress)->Detach();
    ClearCaptures();
    ASSERT_TRUE(gwtest::ChooseMenuItem(Item("M_Store2Other", "17")));
    ASSERT_FALSE(gwtest::Boxes().empty());
    EXPECT_EQ(gwtest::Boxes().back().kind, "error");
    for (const std::string& request : Requests(kOther)) EXPECT_NE(request[0], 'W') << request;
    EXPECT_EQ(Drive(kOther).Find(123)->value, 3000u);
}

}  // namespace
