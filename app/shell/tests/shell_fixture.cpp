/*
 * Builds the shell's test fixtures on the application object's set-up: SetUp registers every
 * callback table, loads and shows "MainWindow" as the main window, and stops its timers and the
 * container's. The helpers then act on that window and on the window handler's list. They copy and
 * edit drive file sets, collect message boxes incrementally, and drive the user identification
 * dialog. ShippedDefinitionsTest also loads the shipped definition files and, after the base
 * tear-down, deletes the firmware files named after each drive's table.
 */
#include "app/shell/tests/shell_fixture.h"

#include "app/services/services_hooks.h"
#include "app/services/user_level.h"
#include "app/services/window_handler.h"
#include "app/shell/callback_tables.h"
#include "app/shell/program_main.h"
#include "app/shell/window_callbacks.h"
#include "parameters/parabase/para_base.h"
#include "platform/base/format.h"
#include "sim/drive_table.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace shelltest {

void ShellTest::SetUp() {
    MainTest::SetUp();
    InstallAutostartWindowsReopener();
    // A zero from use_func_desc fails set-up at the first table that could not be registered.
    for (const GwFuncDesc* table : CallbackTables()) ASSERT_NE(GwRcMgr::use_func_desc(table), 0);
    frame_ = GwRcMgr::load(nullptr, "MainWindow", 1);
    ASSERT_NE(frame_, nullptr);
    frame_->show();
    // Showing the frame must make it the program's main window, which the helpers later rely on.
    ASSERT_EQ(GetMainWindow(), frame_);
    frame_->stop_timer();
    if (GwCore* container = frame_->child("MainContainer")) container->stop_timer();
    // Every activation reopens the setup window while its entry is enabled;
    // the tests that want it enable it.
    frame_->child("MD_Edit")->disable();
}

GwCore* ShellTest::Listed(const std::string& name) {
    // Walks the handler's list in order and returns the first window whose name matches.
    for (GwCore* w = TheWindowHandler().First(); w != nullptr; w = TheWindowHandler().Next()) {
        if (w->name() == name) return w;
    }
    return nullptr;
}

void ShellTest::Define(const std::string& text) { ASSERT_TRUE(GwRcMgr::use_text(text, "fixture.cgw")); }

void ShellTest::MakeFileSet(const std::string& stem) {
    // Activates only when no parameter base is active, so the cache files exist before they are
    // read.
    if (main_->ActiveParaBase() == nullptr) Activate();
    for (const char* letter : {"D", "X", "T"}) {
        // Stem "a" yields "userdata/a.00D", "userdata/a.00X" and "userdata/a.00T".
        WriteTreeFile("userdata/" + stem + ".00" + letter, testsupport::ReadFile(CachePath(letter)));
    }
}

void ShellTest::MakeFileSetOfType(const std::string& stem, uint16_t type) {
    MakeFileSet(stem);
    ParaBase base;
    base.InitFile(("..\\userdata\\" + stem + ".00D").c_str());
    ASSERT_EQ(base.ReadFileBase(), 0);
    // Each step must return 0, otherwise the test stops before the file is rewritten.
    ASSERT_EQ(base.SetValueU16(91, type), 0);
    ASSERT_EQ(base.WriteFileBase(), 0);
}

std::vector<std::string> ShellTest::NewBoxes() {
    std::vector<std::string> texts;
    const auto& boxes = gwtest::Boxes();
    // With boxesSeen_ at 3 and five boxes recorded, this returns the last two and sets boxesSeen_
    // to 5.
    for (size_t i = boxesSeen_; i < boxes.size(); ++i) texts.push_back(boxes[i].kind + ": " + boxes[i].text);
    boxesSeen_ = boxes.size();
    return texts;
}

void ShellTest::Identify(int level) {
    ASSERT_TRUE(gwtest::Click(frame_->child("M_IdentUser")));
    ASSERT_TRUE(gwtest::Click("IdentUser/E" + std::to_string(level)));
    // The password field is filled only when the chosen level shows it.
    if (gwtest::IsVisible("IdentUser/Password")) ASSERT_TRUE(gwtest::Replace("IdentUser/Password", "48302"));
    ASSERT_TRUE(gwtest::Click("IdentUser/OK"));
    ASSERT_EQ(GetUserLevel(), level);
    ASSERT_EQ(gwtest::Find("IdentUser"), nullptr);
}

void ShippedDefinitionsTest::SetUp() {
    ShellTest::SetUp();
    for (const std::string& file : DefinitionFiles()) {
        ASSERT_TRUE(GwRcMgr::use(testsupport::RuntimePath("bin/" + file).c_str())) << file;
    }
}

void ShippedDefinitionsTest::TearDown() {
    TheWindowHandler().CloseAllOnExit();
    std::vector<std::string> stems;
    for (auto& [address, drive] : drives_) {
        // Type 7 with version 26 gives "FIRMDATA/7_001.30", since 26 / 20.0 is 1.30 printed as
        // "%06.2f".
        stems.push_back(platform::Format(
            "FIRMDATA/%u_%06.2f", drive->Table().type_number, static_cast<double>(drive->Table().version) / 20.0));
    }
    // The stems come from drives_ before the base tear-down runs, and the files are removed only
    // after it.
    ShellTest::TearDown();
    for (const std::string& stem : stems) {
        for (const char* extension : {"D", "X", "T"}) RemoveTreeFile(stem + extension);
    }
}

}  // namespace shelltest
