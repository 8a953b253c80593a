/*
 * Tests CB_CanExitTorvel, the callback that asks before the program ends. Each test scripts the
 * modal "ExitTorvel" question and answers it by one of its ways. Cancelling returns 0 and leaves
 * the profile, main and its windows as they were. Confirming returns 1, ends main, closes the
 * listed windows and writes the placement, the bus rate and the aliases to bin/Torvan.ini as the
 * profile's options ask. The fixture registers the callback tables and sizes the main window and
 * its work area, and PrepareRun builds the bus state that the save then writes.
 */
#include "app/shell/program_exit.h"
#include "app/main/main_access.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/main/tests/main_fixture.h"
#include "app/services/window_handler.h"
#include "app/shell/callback_tables.h"
#include "bus/serial/tarn_bus.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_frame.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_types.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace {

// Every profile a test writes starts with these lines; the test's options follow them.
constexpr char kProfileStart[] = "[Options]\nLanguage=44\n";

class ExitTest : public maintest::MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        for (const GwFuncDesc* table : CallbackTables()) ASSERT_NE(GwRcMgr::use_func_desc(table), 0);
        // The saved placement takes its size from this area and its position from the main window:
        // Pos=30,40 and Dim=640,400, not 800,600.
        auto* area = new GwContainer("WorkArea", mainWindow_);
        area->set_rect({0, 0, 640, 400});
        mainWindow_->set_rect({30, 40, 800, 600});
    }

    // The profile's lines, without their carriage returns.
    static std::string Profile() {
        std::string text = testsupport::ReadFile(testsupport::RuntimePath("bin/Torvan.ini"));
        // Removing carriage returns lets the checks search for "\n"-separated lines whatever the
        // file's line endings.
        std::erase(text, '\r');
        return text;
    }

    // Opens the serial bus with records at 0 and 30 (aliases "Left" and
    // none) and a listed window.
    void PrepareRun(const std::string& options) {
        UseMainProfile(std::string(kProfileStart) + options);
        ASSERT_TRUE(main_->OpenTarnBus(19200, 1, true));
        // Records sit at 0 and 30 only, so the aliases section lists Device00 and Device30 and
        // never Device01; only 0 gets an alias, so Device30 is saved empty.
        main_->GetSerialBus()->AddDevice(0, 4120, 1.3f);
        main_->GetSerialBus()->AddDevice(30, 4120, 1.3f);
        main_->GetSerialBus()->GetDevice(0)->alias.AssignText("Left");
        // Kept so the tests can check whether the listed window survives the answer.
        tool_ = ListedOnlineWindow("DeviceTool");
    }

    GwCore* tool_ = nullptr;
};

// The question shows both its answers; closing it, Escape, or its Cancel
// button keeps the program as it was.
TEST_F(ExitTest, CancellingChangesNothing) {
    PrepareRun("SaveBusConf=yes\n");
    for (const char* how : {"close", "Escape", "Cancel"}) {
        SCOPED_TRACE(how);
        // Minimized first, so the check on stateSeen shows the main window was not minimized while
        // the question was up.
        mainWindow_->minimize();
        const std::string before = Profile();
        int stateSeen = -1;
        std::string text, button, cancel;
        gwtest::ScriptModal("ExitTorvel", [&](GwCore* window) {
            stateSeen = mainWindow_->frame_state();
            text = gwtest::Text(window->child("Text"));
            button = gwtest::Text(window->child("Button"));
            GwCore* cancelButton = window->child("Cancel");
            // A missing or hidden Cancel button leaves the text empty, which fails the check
            // below.
            cancel = cancelButton != nullptr && cancelButton->is_visible() ? gwtest::Text(cancelButton) : "";
            if (std::string(how) == "close") {
                window->close();
            } else if (std::string(how) == "Escape") {
                gwtest::PressKey(window, GwKEY_ESCAPE);
            } else {
                gwtest::Click(cancelButton);
            }
        });
        EXPECT_EQ(CB_CanExitTorvel(mainWindow_, nullptr, GwUD()), 0);
        EXPECT_NE(stateSeen, GwSTATE_MINIMIZED);
        EXPECT_EQ(text, "Do you really want to close the program?");
        EXPECT_EQ(button, "Close");
        EXPECT_EQ(cancel, "Cancel");
        EXPECT_NE(GetMain(), nullptr);
        EXPECT_TRUE(mainWindow_->is_visible());
        EXPECT_TRUE(tool_->is_visible());
        EXPECT_EQ(Profile(), before);
        // After each way of cancelling, the question is no longer found as an existing window.
        EXPECT_FALSE(GwRcMgr::exists("ExitTorvel") && gwtest::Find("ExitTorvel") != nullptr);
    }
}

// Each row: the two options and what the profile then holds.
TEST_F(ExitTest, ConfirmingSavesPlacementBusAndAliasesThenEndsMain) {
    struct Case {
        const char* options;
        bool baud;
        bool aliases;
    } cases[] = {
        {"SaveBusConf=yes\nSaveAliasName=yes\n", true, true},
        {"SaveBusConf=Yes\nSaveAliasName=Yes\n", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        PrepareRun(c.options);
        // A running timer lets the test check that confirming stops it.
        mainWindow_->start_timer(500);
        gwtest::ScriptModal("ExitTorvel", [](GwCore* window) { gwtest::Click(window->child("Button")); });
        EXPECT_EQ(CB_CanExitTorvel(mainWindow_, nullptr, GwUD()), 1);
        EXPECT_EQ(GetMain(), nullptr);
        EXPECT_FALSE(mainWindow_->is_visible());
        EXPECT_FALSE(mainWindow_->is_timer_running());
        EXPECT_FALSE(GwRcMgr::is_valid_child(tool_));
        EXPECT_EQ(TheWindowHandler().Count(), 0);
        const std::string profile = Profile();
        EXPECT_NE(profile.find("[Pos_MainWindow]\nPos=30,40\nDim=640,400\n"), std::string::npos) << profile;
        EXPECT_EQ(profile.find("[TarnBus]\nBaudrate=19200\n") != std::string::npos, c.baud) << profile;
        EXPECT_EQ(profile.find("[AliasNames]\nDevice00=Left\nDevice30=\n") != std::string::npos, c.aliases) << profile;
        EXPECT_EQ(profile.find("Device01"), std::string::npos);
        // The listed window is marked to open again with the next device.
        EXPECT_NE(profile.find("[Pos_DeviceTool]\n"), std::string::npos) << profile;
        // The search starts at the DeviceTool section's header, so it matches only an autostart
        // line at or after that section.
        EXPECT_NE(profile.find("autostart=1\n", profile.find("[Pos_DeviceTool]")), std::string::npos) << profile;
        // The exit hid the main window; the next row needs it shown again.
        mainWindow_->show();
    }
}

// A search that found the drive at another rate than the user's leaves the
// line there while the program runs; the profile keeps the user's rate.
TEST_F(ExitTest, TheProfileKeepsTheUsersRateWhereASearchFoundAnother) {
    UseMainProfile(std::string(kProfileStart) + "SaveBusConf=yes\n");
    AddDrive(maintest::kAddress);
    // The drive answers only at 9600, so the search moves the line from 115200 to 9600, while the
    // profile keeps 115200.
    drives_.at(maintest::kAddress)->SetBaud(9600);
    ASSERT_TRUE(main_->OpenTarnBus(115200, 1, true));
    main_->SearchDevice();
    ASSERT_EQ(main_->GetSerialBus()->GetBaudRate(), 9600u);
    gwtest::ScriptModal("ExitTorvel", [](GwCore* window) { gwtest::Click(window->child("Button")); });
    EXPECT_EQ(CB_CanExitTorvel(mainWindow_, nullptr, GwUD()), 1);
    const std::string profile = Profile();
    EXPECT_NE(profile.find("[TarnBus]\nBaudrate=115200\n"), std::string::npos) << profile;
}

// Keyboard only: the question's default button is its Close, which Return
// answers as a click does.
TEST_F(ExitTest, ReturnInTheQuestionAnswersAsItsDefaultCloseButton) {
    PrepareRun("SaveBusConf=yes\n");
    std::string defaultButton;
    gwtest::ScriptModal("ExitTorvel", [&](GwCore* window) {
        GwCore* button = window->default_button();
        defaultButton = button != nullptr ? gwtest::Text(button) : "none";
        gwtest::PressKey(window, GwKEY_RETURN);
    });
    EXPECT_EQ(CB_CanExitTorvel(mainWindow_, nullptr, GwUD()), 1);
    EXPECT_EQ(defaultButton, "Close");
    EXPECT_EQ(GetMain(), nullptr);
    mainWindow_->show();
}

TEST_F(ExitTest, AFailedSaveIsLoggedWithTheFileAndTheReason) {
    PrepareRun("SaveBusConf=yes\n");
    const std::filesystem::path file = testsupport::RuntimePath("bin/Torvan.ini");
    std::filesystem::remove(file);
    // A directory in place of the file makes the save fail with a reason the log must carry.
    std::filesystem::create_directory(file);
    NewLogText();
    gwtest::ScriptModal("ExitTorvel", [](GwCore* window) { gwtest::Click(window->child("Button")); });
    EXPECT_EQ(CB_CanExitTorvel(mainWindow_, nullptr, GwUD()), 1);
    EXPECT_NE(NewLogText().find("\tExit: cannot save \"Torvan.ini\". Cause: "), std::string::npos);
    std::filesystem::remove(file);
    // The file is restored so the following tests find a profile.
    testsupport::WriteFile(file, "[Options]\nLanguage=44\n");
}

// The user made "Torvan.ini" read-only: the exit leaves it as it is, bytes
// and mode, whoever runs the program (the superuser too, whom the system
// would let write it), and the log says once that the settings were not
// saved, and why.
TEST_F(ExitTest, AReadOnlySettingsFileIsLeftAsItIs) {
    PrepareRun("SaveBusConf=yes\nSaveAliasName=yes\n");
    const std::filesystem::path file = testsupport::RuntimePath("bin/Torvan.ini");
    const std::string before = testsupport::ReadFile(file);
    // Read bits for owner, group and others and no write bit; the mode must be the same after the
    // exit.
    constexpr auto kReadOnly =
        std::filesystem::perms::owner_read | std::filesystem::perms::group_read | std::filesystem::perms::others_read;
    std::filesystem::permissions(file, kReadOnly);
    NewLogText();
    gwtest::ScriptModal("ExitTorvel", [](GwCore* window) { gwtest::Click(window->child("Button")); });
    EXPECT_EQ(CB_CanExitTorvel(mainWindow_, nullptr, GwUD()), 1);
    EXPECT_EQ(GetMain(), nullptr);
    const std::string log = NewLogText();
    EXPECT_EQ(testsupport::ReadFile(file), before);
    EXPECT_EQ(std::filesystem::status(file).permissions(), kReadOnly);
    const std::string said = "\tExit: cannot save \"Torvan.ini\". Cause: Permission denied";
    EXPECT_NE(log.find(said), std::string::npos) << log;
    // The first and last match are the same position, so the message was logged exactly once.
    EXPECT_EQ(log.find(said), log.rfind(said)) << log;
    EXPECT_TRUE(gwtest::Boxes().empty());
    // No file named "Torvan.ini." followed by a suffix may be left beside the profile.
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        EXPECT_EQ(entry.path().filename().string().rfind("Torvan.ini.", 0), std::string::npos) << entry.path();
    }
    // Write permission is given back so the following tests can write the profile.
    std::filesystem::permissions(file, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    mainWindow_->show();
}

TEST_F(ExitTest, WithoutAMainProfileNothingIsWrittenAndMainStillEnds) {
    UseMainProfile(kProfileStart);
    RemoveTreeFile("bin/Torvan.ini");
    ASSERT_TRUE(CreateMainObject());
    ASSERT_TRUE(GetMain()->OpenTarnBus(19200, 1, true));
    gwtest::ScriptModal("ExitTorvel", [](GwCore* window) { gwtest::Click(window->child("Button")); });
    EXPECT_EQ(CB_CanExitTorvel(mainWindow_, nullptr, GwUD()), 1);
    EXPECT_EQ(GetMain(), nullptr);
    // Without a profile at the start, the exit creates none.
    EXPECT_FALSE(std::filesystem::exists(testsupport::RuntimePath("bin/Torvan.ini")));
    EXPECT_FALSE(mainWindow_->is_visible());
}

}  // namespace
