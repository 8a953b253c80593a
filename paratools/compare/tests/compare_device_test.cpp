// The compare window and a text print with a device online through the
// application object, on the virtual drive.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>

#include "app/main/tests/main_fixture.h"
#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/app_files.h"
#include "app/services/window_handler.h"
#include "bus/serial/striowin.h"
#include "bus/serial/tarn_bus.h"
#include "parameters/values/dstring.h"
#include "paratools/compare/compare_window.h"
#include "paratools/compare/para_compare_base.h"
#include "paratools/print/print_wizard.h"
#include "sim/drive_table.h"
#include "testsupport/test_env.h"
#include "testsupport/world_change_cases.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_func_desc.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/core/gw_widget_store.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace {

// Only the callbacks these tests use, from the compare window and the print page, with
// CB_CompareOk and CB0_StartPrint wrapped as in the program's table.
const GwFuncDesc kCallbacks[] = {
    {"CB_ShowCompare", CB_ShowCompare},
    {"CB_CompareOk", WithCallContext<CB_CompareOk>},
    {"CB_HideCompare", CB_HideCompare},
    {"CB0_CreatePrintPara0", CB0_CreatePrintPara0},
    {"CB0_ShowPrintPara0", CB0_ShowPrintPara0},
    {"CB0_SetAscii", CB0_SetAscii},
    {"CB0_StartPrint", WithCallContext<CB0_StartPrint>},
    {nullptr, nullptr},
};

// Adds one simulated drive at maintest::kAddress and activates it, after the callback table is
// registered.
class DeviceCompareTest : public maintest::MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        ASSERT_NE(GwRcMgr::use_func_desc(kCallbacks), 0);
        AddDrive(maintest::kAddress);
        Activate();
    }
};

TEST_F(DeviceCompareTest, TheDeviceSideReadsTheDeviceAndComparesWithItsDefaults) {
    ASSERT_TRUE(main_->HasOnlineDevice());
    GwCore* window = GwRcMgr::load(mainWindow_, kCompareWindow);
    ASSERT_NE(window, nullptr);
    window->show();
    // With a device online CB_ShowCompare checks the device side and hides File1's field.
    EXPECT_TRUE(dynamic_cast<GwToggle*>(gwtest::Get("ParaCompare/Toggle1_Device"))->is_checked());
    EXPECT_FALSE(gwtest::IsVisible("ParaCompare/ContFile1"));
    gwtest::Click("ParaCompare/Toggle2_DeviceDefault");
    // Cleared after setup, so Requests holds only what the OK click sent.
    ClearCaptures();
    gwtest::Click("ParaCompare/OK");
    EXPECT_FALSE(Requests().empty()) << "the data set is read from the device";
    const std::string report = testsupport::ReadFile(testsupport::RuntimePath("TMP/compare.txt"));
    const std::string type = GetDeviceTypeName(maintest::kTypeNumber);
    // The set lines and the differences header as WriteReport puts them, with the same type name
    // on both sides.
    EXPECT_NE(report.find("\nSet 1:\t\tDevice " + type + ", firmware 1.3\nSet 2:\t\tDefault values of " + type +
                          ", firmware 1.3\n\nDifferences:\n-------------\n"),
              std::string::npos)
        << report;
    // A complete report opens the result window and shows no box.
    EXPECT_NE(TheWindowHandler().FindByName(kCompareResultWindow), nullptr);
    EXPECT_TRUE(BoxTexts().empty()) << ::testing::PrintToString(BoxTexts());
}

TEST_F(DeviceCompareTest, ATextPrintOfTheDeviceNamesItByItsLabel) {
    GwCore* page = GwRcMgr::load(mainWindow_, "PrintPara0");
    // The print is offered the shared reference of the active base, while the page's user data
    // carries the raw pointer.
    OfferPrintBase(main_->ActiveParaBaseRef(), WindowCallContext(nullptr).World());
    page->set_user_data(GwUD(static_cast<void*>(main_->ActiveParaBase())));
    page->show();
    gwtest::Click("PrintPara0/Ascii");
    // Queued before the click, as the answer to the file chooser that the print opens.
    gwtest::AnswerFile("..\\userdata\\device.txt");
    gwtest::Click("PrintPara0/Print");
    const std::string text = testsupport::ReadFile(testsupport::RuntimePath("userdata/device.txt"));
    EXPECT_NE(text.find("\nDevice:   " + std::string(main_->GetActiveDeviceLabel()) + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Serial number:   SN-0042"), std::string::npos) << text;
}

class RunDriveCompareTest : public maintest::MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        ASSERT_NE(GwRcMgr::use_func_desc(kCallbacks), 0);
        std::string error;
        std::optional<sim::DriveTable> table = sim::DriveTable::Load(sim::StockFixturePath("run_drive.tbl"), &error);
        ASSERT_TRUE(table.has_value()) << error;
        AddDrive(maintest::kAddress, std::move(*table));
        Activate();
    }
    // Removes the three files that the run file set writes.
    void TearDown() override {
        std::filesystem::remove(testsupport::RuntimePath("userdata/run.00D"));
        std::filesystem::remove(testsupport::RuntimePath("userdata/run.00X"));
        std::filesystem::remove(testsupport::RuntimePath("userdata/run.00T"));
        MainTest::TearDown();
    }
};

// The run command's servo drive saved into a file, then its speed gain
// changed: the compare of the device with the file, with the options as they
// come, lists the gain with the device's and the file's value.
TEST_F(RunDriveCompareTest, AChangedGainIsListedWithBothValues) {
    ParaBase fileSet;
    fileSet.InitFile("..\\userdata\\run.00D");
    // The file set is saved from the active base before the gain on the simulated drive changes,
    // so the file keeps the old value and the device has the new one.
    ASSERT_EQ(fileSet.CopyBase(*main_->ActiveParaBase()), 0) << fileSet.MessageBuffer;
    ASSERT_EQ(fileSet.WriteFileBase(), 0) << fileSet.MessageBuffer;
    drives_.at(maintest::kAddress)->Table().Find(810)->value = maintest::FloatBits(0.5f);

    GwCore* window = GwRcMgr::load(mainWindow_, kCompareWindow);
    ASSERT_NE(window, nullptr);
    window->show();
    // Only File2 is set; side 1 stays the device, as CB_ShowCompare chose it with a device online.
    gwtest::Replace("ParaCompare/File2", "..\\userdata\\run.00D");
    gwtest::Click("ParaCompare/OK");
    EXPECT_TRUE(BoxTexts().empty()) << ::testing::PrintToString(BoxTexts());
    const std::string report = testsupport::ReadFile(testsupport::RuntimePath("TMP/compare.txt"));
    // Everything from the dashes line on, or nothing when the dashes are missing.
    const std::string differences = report.substr(std::min(report.find("-------------\n"), report.size()));
    // Either decimal mark is accepted; set 1, the device, has 0.5 and set 2, the file, 0.35.
    const std::regex gain(R"(\n810-SCG +\t[^\n]*\t1 = 0[.,]5 *\t2 = 0[.,]35\n)");
    EXPECT_TRUE(std::regex_search(differences, gain)) << report;
    // Nothing else of the set differs.
    EXPECT_EQ(std::count(differences.begin(), differences.end(), '\n'), 2) << report;
}

TEST_F(DeviceCompareTest, TheDeviceSideNeverWritesIntoAFileSetComparedBefore) {
    ParaBase fileSet;
    fileSet.InitFile("..\\userdata\\one.00D");
    ASSERT_EQ(fileSet.CopyBase(*main_->ActiveParaBase()), 0) << fileSet.MessageBuffer;
    // String 127 of the file set gets a text that only the file holds, so any overwrite of the
    // strings file shows.
    ASSERT_NE(fileSet.GetTextObject(127), nullptr);
    *fileSet.GetTextObject(127) = dstring("FILE-7");
    ASSERT_EQ(fileSet.WriteFileBase(), 0) << fileSet.MessageBuffer;
    const std::string strings = testsupport::ReadFile(testsupport::RuntimePath("userdata/one.00X"));
    ASSERT_NE(strings.find("FILE-7"), std::string::npos);

    GwCore* window = GwRcMgr::load(mainWindow_, kCompareWindow);
    window->show();
    gwtest::Click("ParaCompare/Toggle1_File");
    gwtest::Replace("ParaCompare/File1", "..\\userdata\\one.00D");
    gwtest::Replace("ParaCompare/File2", "..\\userdata\\one.00D");
    // The first compare uses the file on both sides, so the compare base last pointed at one.00D;
    // the device compare after it must not write there.
    gwtest::Click("ParaCompare/OK");
    gwtest::Click("ParaCompare/Toggle1_Device");
    gwtest::Click("ParaCompare/OK");
    EXPECT_TRUE(BoxTexts().empty()) << ::testing::PrintToString(BoxTexts());
    // The strings file is byte for byte what the file set wrote.
    EXPECT_EQ(testsupport::ReadFile(testsupport::RuntimePath("userdata/one.00X")), strings);
}

// The compare with the device read on a line slow enough to let events run
// while the user changes its world: the compare window closed, the devices
// uncoupled, another device made active. The report ends there: no box, no
// report window, nothing of the closed window touched, nothing written to
// a drive.
class CompareWaitTest : public DeviceCompareTest, public ::testing::WithParamInterface<worldchange::Change> {
protected:
    static constexpr int kOtherAddress = 5;
    void SetUp() override {
        DeviceCompareTest::SetUp();
        if (HasFatalFailure()) return;
        // A second drive at another address, after which the first is made active again.
        CoupleDrive(kOtherAddress, maintest::ActivationTable());
        ASSERT_TRUE(main_->SetActiveDevice(maintest::kAddress));
    }
};

TEST_P(CompareWaitTest, AChangeDuringTheDevicesReadEndsTheReportWithoutABox) {
    GwRef<> window(GwRcMgr::load(mainWindow_, kCompareWindow));
    ASSERT_NE(window, nullptr);
    window->show();
    gwtest::Click("ParaCompare/Toggle2_DeviceDefault");
    // At 1200 baud the line waits 2.6 s for a reply's first byte and lets
    // events run after each second.
    ASSERT_EQ(iInitSerio(1, 1200, 7, 1, 'e'), kSerioOk);
    ClearCaptures();
    // Each reply from the first drive waits 1.5 s, long enough for events to run during the read.
    drives_.at(maintest::kAddress)->SetReplyDelayUs(1'500'000);
    size_t boxesAtChange = 0;
    bool changed = false;
    // Once the driver's clock reaches 1200 the world is changed during the read, and the boxes
    // shown until then are counted.
    gwtest::At(1200, [&] {
        // The lambda is how the change that closes the compare window destroys it.
        ChangeWorld(GetParam(), kOtherAddress, [&window] { window->destroy(); });
        boxesAtChange = gwtest::Boxes().size();
        changed = true;
    });
    // The wrapped callback is called directly, so the test itself waits through the read.
    WithCallContext<CB_CompareOk>(gwtest::Get("ParaCompare/OK"), nullptr, GwUD());
    // Restored before any assertion can end the test.
    drives_.at(maintest::kAddress)->SetReplyDelayUs(sim::kDefaultReplyDelayUs);
    ASSERT_TRUE(changed) << "the change came during the read";
    // No box appears after the change.
    EXPECT_EQ(gwtest::Boxes().size(), boxesAtChange) << BoxTexts().back();
    EXPECT_EQ(TheWindowHandler().FindByName(kCompareResultWindow), nullptr);
    for (const int address : {maintest::kAddress, kOtherAddress}) {
        // No request to either drive starts with W, so nothing was written.
        for (const std::string& request : Requests(address)) EXPECT_NE(request.rfind("W", 0), 0u) << request;
    }
    // Destroys the window only when the change left it standing.
    if (window != nullptr) window->destroy();
}

// One case per change in kChangesWithoutSetup, each named by ChangeCaseName.
INSTANTIATE_TEST_SUITE_P(EveryChange, CompareWaitTest, ::testing::ValuesIn(worldchange::kChangesWithoutSetup),
                         worldchange::ChangeCaseName);

}  // namespace
