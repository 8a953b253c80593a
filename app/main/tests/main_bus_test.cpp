// Opening and closing the serial bus, uncoupling devices, device search and
// network scan, and the device state texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/main/tests/main_fixture.h"
#include "app/services/app_files.h"
#include "app/services/program_flags.h"
#include "app/services/window_handler.h"
#include "bus/serial/tarn_bus.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/profile/gw_profile.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace {

using maintest::ActivationTable;
using maintest::MainTest;

// Adds to the MainTest fixture a reader for a window's autostart entry and a table without the
// alias parameter.
class MainBusTest : public MainTest {
protected:
    // Gives the autostart value from the Pos_<name> section of the main profile, or -1 when the
    // section or the key is missing.
    static int Autostart(const char* name) {
        GwProfile* profile = MainProfile();
        if (!profile->select_section((std::string("Pos_") + name).c_str())) return -1;
        return profile->read_int("autostart", -1);
    }
    // A drive whose parameter 130 is no alias.
    static sim::DriveTable TableWithoutAlias() {
        sim::DriveTable table = ActivationTable();
        // With this name changed, tests that use this table see the device logged as 3-Ruvex4120.
        table.Find(130)->name = "TEXT";
        return table;
    }
};

// Opening with make-active true makes the serial bus the active one, named RS232 at 9600 Baud, and
// refreshes the bus display once; closing clears both pointers, and a second close with no bus
// changes nothing.
TEST_F(MainBusTest, SerialBusOnTheInMemoryPort) {
    // Arguments: baud rate 9600, port 1, make active.
    ASSERT_TRUE(main_->OpenTarnBus(9600, 1, true));
    ASSERT_NE(main_->GetSerialBus(), nullptr);
    EXPECT_EQ(main_->GetActiveBus(), main_->GetSerialBus());
    EXPECT_STREQ(main_->GetActiveBus()->GetName().Text(), "RS232");
    EXPECT_STREQ(main_->GetActiveBus()->GetSettingsText().Text(), "9600 Baud");
    EXPECT_FALSE(ModalFlag);
    EXPECT_EQ(display_.Count("RefreshBusDisplay"), 1u);

    // Reopened with make-active false it stays active: the old one was.
    ASSERT_TRUE(main_->OpenTarnBus(9600, 1, false));
    EXPECT_EQ(main_->GetActiveBus(), main_->GetSerialBus());
    EXPECT_FALSE(ModalFlag);

    main_->CloseTarnBus();
    EXPECT_EQ(main_->GetSerialBus(), nullptr);
    EXPECT_EQ(main_->GetActiveBus(), nullptr);
    EXPECT_FALSE(ModalFlag);
    main_->CloseTarnBus();
    EXPECT_FALSE(ModalFlag);
}

// A failed open on port 2 also drops the serial bus already open on port 1, so the warning reports
// that no bus is open.
TEST_F(MainBusTest, PortThatCannotBeOpenedLeavesNoSerialBus) {
    ASSERT_TRUE(main_->OpenTarnBus(9600, 1, true));
    gwtest::AnswerBox(GwRESULT_OK);
    EXPECT_FALSE(main_->OpenTarnBus(9600, 2, true));
    EXPECT_EQ(main_->GetSerialBus(), nullptr);
    EXPECT_EQ(main_->GetActiveBus(), nullptr);
    EXPECT_FALSE(ModalFlag);
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_EQ(gwtest::Boxes()[0].kind, "warning");
    // No bus is active any more, so message 1 says so.
    EXPECT_EQ(gwtest::Boxes()[0].text, "No bus is open. Open a bus in the options first!");
}

// A port that another program holds is named as such (no setting of this
// program would open it), asking whether to try again: No leaves no bus,
// Yes opens the port once the other program let it go.
TEST_F(MainBusTest, APortHeldByAnotherProgramIsNamed) {
    // Holds the host port the way another program would, before the application tries to open it.
    std::string error;
    std::unique_ptr<platform::SerialPort> other = line_.OpenHostPort(&error);
    ASSERT_NE(other, nullptr) << error;
    const std::string asked = "COM1 is in use by another program!\nTry to open the port again?";
    gwtest::AnswerBox(GwRESULT_NO);
    EXPECT_FALSE(main_->OpenTarnBus(9600, 1, true));
    EXPECT_EQ(main_->GetSerialBus(), nullptr);
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_EQ(gwtest::Boxes()[0].kind, "warning");
    EXPECT_EQ(gwtest::Boxes()[0].text, asked);

    // Yes while the port is still held asks again; the second Yes comes
    // after the other program closed it.
    gwtest::AnswerBox(GwRESULT_YES);
    // The callback runs when this answer is used and releases the port, so the retry that follows
    // succeeds.
    gwtest::AnswerBox(GwRESULT_YES, [&other](const GwBoxRecord&) { other.reset(); });
    EXPECT_TRUE(main_->OpenTarnBus(9600, 1, true));
    ASSERT_NE(main_->GetSerialBus(), nullptr);
    EXPECT_EQ(main_->GetActiveBus(), main_->GetSerialBus());
    // One box per attempt: the No, the Yes while the port was held, and the Yes after its release.
    ASSERT_EQ(gwtest::Boxes().size(), 3u);
    EXPECT_EQ(gwtest::Boxes()[1].text, asked);
    EXPECT_EQ(gwtest::Boxes()[2].text, asked);
    EXPECT_EQ(gwtest::UnusedAnswers(), 0);
    EXPECT_FALSE(ModalFlag);
}

// Opening a bus uncouples the device cached before, logging it and clearing its base and the
// active address.
TEST_F(MainBusTest, OpeningABusUncouplesEveryCachedDevice) {
    AddDrive(maintest::kAddress, TableWithoutAlias());
    Activate();
    ASSERT_TRUE(main_->OpenTarnBus(9600, 1, true));
    EXPECT_NE(ProgramLog().find("Uncoupling Device 3-Ruvex4120"), std::string::npos) << ProgramLog();
    EXPECT_EQ(main_->GetCachedParaBase(maintest::kAddress), nullptr);
    EXPECT_EQ(main_->GetActiveAddress(), -1);
}

// Closing the active bus closes the online windows and marks them autostart 1; the bus display is
// refreshed once by the open and once by the close.
TEST_F(MainBusTest, ClosingTheActiveBusClosesTheOnlineWindowsForReopening) {
    OpenSerialBus();
    ListedOnlineWindow("Tool");
    main_->CloseTarnBus();
    EXPECT_EQ(TheWindowHandler().Count(), 0);
    EXPECT_EQ(Autostart("Tool"), 1);
    EXPECT_EQ(display_.Count("RefreshBusDisplay"), 2u);
}

// Uncoupling the active device clears it, drops it from the bus and redraws in this exact order;
// an address with a drive but no cached base is dropped from the bus without a log line.
TEST_F(MainBusTest, UncouplingTheActiveDeviceAndAnAddressWithoutBase) {
    AddDrive(maintest::kAddress, TableWithoutAlias());
    AddDrive(7, TableWithoutAlias());
    Activate();
    display_.calls.clear();
    main_->UncoupleDevice(maintest::kAddress);
    EXPECT_NE(ProgramLog().find("Uncoupling Device 3-Ruvex4120"), std::string::npos);
    EXPECT_EQ(main_->GetActiveAddress(), -1);
    EXPECT_EQ(main_->ActiveParaBase(), nullptr);
    EXPECT_EQ(main_->GetActiveBus()->GetDevice(maintest::kAddress), nullptr);
    const std::vector<std::string> calls = {"ClearActiveDeviceFields",
                                            "FillDeviceMenus",
                                            "FillDeviceList",
                                            "RefreshActiveDeviceViews",
                                            "UpdateMainTitle",
                                            "SaveDockingLayout"};
    // The calls are compared in order, not just counted.
    EXPECT_EQ(display_.calls, calls);

    ASSERT_EQ(main_->GetCachedParaBase(7), nullptr);
    main_->UncoupleDevice(7);
    EXPECT_EQ(main_->GetActiveBus()->GetDevice(7), nullptr);
    // Once both are uncoupled, the first found-devices slot holds -1.
    EXPECT_EQ(main_->FoundDevices()[0], -1);
    EXPECT_EQ(ProgramLog().find("Uncoupling Device 7"), std::string::npos);
}

// With no bus, search and scan each give the no-bus info box; on an open bus where no drive
// answers, search gives an info box and scan an error box, each showing the bus's error text with
// an exclamation mark.
TEST_F(MainBusTest, SearchAndScanWithoutBusOrDevice) {
    BusTransferFlag = false;
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    main_->SearchDevice();
    main_->ScanNet();
    ASSERT_TRUE(main_->OpenTarnBus(9600, 1, true));
    main_->SearchDevice();
    // Read right after each call, so each box is compared with the error text of its own call.
    const std::string searchError = main_->GetSerialBus()->GetErrorText();
    EXPECT_FALSE(main_->LastSearchWasScan());
    main_->ScanNet();
    const std::string scanError = main_->GetSerialBus()->GetErrorText();
    EXPECT_TRUE(main_->LastSearchWasScan());
    const std::vector<std::string> expected = {
        "info: No bus is open. Open a bus in the options first!",
        "info: No bus is open. Open a bus in the options first!",
        "info: " + searchError + "!",
        "error: " + scanError + "!",
    };
    EXPECT_EQ(BoxTexts(), expected);
    // The search box's caption names the bus.
    EXPECT_EQ(gwtest::Boxes()[2].caption, "Communication error on bus RS232");
    EXPECT_FALSE(BusTransferFlag);
}

// A scan finds both drives, lists them by address followed by -1, and gives each its type text and
// alias without showing any box.
TEST_F(MainBusTest, ScanFillsTheFoundDevicesWithTypeTextsAndAliases) {
    AddDrive(17, ActivationTable(5012, 40));
    AddDrive(maintest::kAddress);
    GwProfile* profile = MainProfile();
    ASSERT_TRUE(profile->select_section("AliasNames", true));
    // Only address 17 gets a profile alias.
    profile->write("Device17", "Lift");
    ASSERT_TRUE(main_->OpenTarnBus(9600, 1, true));
    main_->ScanNet();
    EXPECT_TRUE(gwtest::Boxes().empty());
    const std::array<int32_t, kBusDeviceSlots>& found = main_->FoundDevices();
    // Address 3 comes first even though the drive at 17 was added before it.
    EXPECT_EQ(found[0], 3);
    EXPECT_EQ(found[1], 17);
    EXPECT_EQ(found[2], -1);
    const BusDeviceRecord* three = main_->GetActiveBus()->GetDevice(3);
    const BusDeviceRecord* seventeen = main_->GetActiveBus()->GetDevice(17);
    ASSERT_NE(three, nullptr);
    ASSERT_NE(seventeen, nullptr);
    EXPECT_STREQ(three->typeText.Text(), "Ruvex4120");
    EXPECT_STREQ(seventeen->typeText.Text(), "Pesco5012");
    // Address 3 has no AliasNames entry, so its alias Axis one does not come from that section.
    EXPECT_STREQ(three->alias.Text(), "Axis one");
    EXPECT_STREQ(seventeen->alias.Text(), "Lift");
    EXPECT_STREQ(main_->GetDeviceLabel(3), "Axis one");
    EXPECT_EQ(display_.Count("FillDeviceMenus"), 1u);
}

// The state text depends on the device type together with parameter 403; a device with no drive,
// one of unknown type, or one off the bus gets a fixed text.
TEST_F(MainBusTest, DeviceStateTexts) {
    struct Drive {
        int address;
        uint32_t type;
        uint32_t state;  // parameter 403
    } drives[] = {{3, 4120, 0x4000}, {4, 3012, 0x4000}, {5, 5001, 5}, {6, 1001, 8}, {7, 2001, 1}, {8, 9001, 0x5000}};
    for (const Drive& d : drives) {
        sim::DriveTable table = ActivationTable(d.type, 20);
        table.Find(403)->value = d.state;
        AddDrive(d.address, table);
    }
    OpenSerialBus();
    main_->GetActiveBus()->AddDevice(9, 4001, 1.0f);   // no drive answers there
    main_->GetActiveBus()->AddDevice(10, 6001, 1.0f);  // a type of no known kind
    struct Case {
        int address;
        const char* expected;
    } cases[] = {
        {3, "Running"},
        {4, "Running"},
        {5, "Running"},
        {6, "Error"},
        {7, "Not ready"},
        {8, "Stopped"},
        {9, "Bus error"},
        {10, "Unknown device"},
        {11, "Not active"},
    };
    // Address 11 has neither a drive nor a bus record.
    for (const Case& c : cases) EXPECT_EQ(main_->GetDeviceStateText(c.address), c.expected) << c.address;
    main_->CloseTarnBus();
    // With the bus closed, even a running drive reads Not active.
    EXPECT_EQ(main_->GetDeviceStateText(3), "Not active");
}

}  // namespace
