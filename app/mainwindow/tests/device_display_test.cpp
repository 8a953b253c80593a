// What the main window shows of the bus and the active device: title, device
// menus, tools with their level gates and the state frames of each family.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/main/main_display.h"
#include "app/main/user_levels.h"
#include "app/mainwindow/main_window_display.h"
#include "app/mainwindow/tests/main_window_fixture.h"
#include "app/services/program_flags.h"
#include "app/services/user_level.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/docking/gw_docking.h"

namespace {

using maintest::ActivationTable;
using mainwindowtest::MainWindowTest;

// Every state frame the tests look at, AutoMessage included, although no case expects it to be
// shown.
const char* const kStateFrames[] = {
    "MD_StateMachine", "DeviceState",         "Ruvex_PosMod_State", "Ruvex_Reference", "Ruvex_200_Reference",
    "Ruvex_IO_State",  "Ruvex_State",         "Marlo_Reference",    "Marlo_Set",       "Marlo_IO_State",
    "Marlo_State",     "Marlo_200_Reference", "Pesco_DriveSet",     "Pesco_State",     "Wenzo_State",
    "Pesco_Reference", "Pesco_IO_State",      "Wenzo_IO_State",     "Talin_IO_State",  "Zov_State",
    "Zov_Reference",   "Zov_Current",         "AutoMessage"};
// These menus are enabled only while a device is active.
const char* const kDeviceMenus[] = {
    "MN_ActiveDevice", "M_LoadFromOther", "M_Store2Other", "M_ChooseDevice", "M_KillDevice"};

class DeviceDisplayTest : public MainWindowTest {
protected:
    // A missing child or one that is not a GwDockingFrame counts as not shown, and the cast result
    // guards the is_shown call.
    std::set<std::string> ShownStateFrames() {
        std::set<std::string> shown;
        for (const char* name : kStateFrames) {
            GwCore* frame = frame_->child(name);
            if (dynamic_cast<GwDockingFrame*>(frame) != nullptr && frame->is_shown()) shown.insert(name);
        }
        return shown;
    }
    bool Enabled(const char* name) { return Child(name)->is_enabled(); }
};

TEST_F(DeviceDisplayTest, TitleMenusAndStateFramesFollowTheActiveDevice) {
    WriteTreeFile("bin/Type3.xdl", "");
    WriteTreeFile("bin/Type5.xdl", "");
    WriteTreeFile("bin/Type9.xdl", "");
    struct Case {
        int address;
        uint16_t type;
        uint32_t versionSteps;  // twentieths
        std::set<std::string> frames;
        std::string info;
    };
    // With versions in twentieths, 4100 is firmware 205, 4200 is 210 and 26 is 1.3.
    const Case cases[] = {
        // Firmware 205 is of the 2.0x line, 210 is not.
        {3, 3120, 4100, {"Marlo_200_Reference", "Marlo_IO_State", "Marlo_State"}, "2"},
        {4, 3120, 4200, {"Marlo_Reference", "Marlo_Set", "Marlo_IO_State", "Marlo_State"}, "2"},
        {5, 4120, 26, {"Ruvex_IO_State", "Ruvex_State", "Ruvex_PosMod_State", "Ruvex_Reference"}, "2"},
        // A drive of the 2.0x line has no positioning module to show.
        {8, 4012, 4100, {"Ruvex_IO_State", "Ruvex_State", "Ruvex_200_Reference"}, "2"},
        {6, 5012, 26, {"Wenzo_State", "Pesco_Reference", "Pesco_IO_State", "Pesco_DriveSet"}, "2"},
        {7, 9001, 26, {"Zov_State", "Zov_Reference", "Zov_Current"}, ""},
    };
    // All drives are added before the bus opens, so one open finds all six.
    for (const Case& c : cases) AddDrive(c.address, ActivationTable(c.type, c.versionSteps));
    OpenSerialBus();

    // Before any activation the title is the bare name, every device menu is disabled and no state
    // frame shows.
    UpdateActiveDeviceDisplay();
    EXPECT_EQ(frame_->title(), "Torvan");
    for (const char* menu : kDeviceMenus) EXPECT_FALSE(Enabled(menu)) << menu;
    EXPECT_TRUE(ShownStateFrames().empty());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // This call empties the log collected so far, so the search below sees only this
        // activation's text.
        NewLogText();
        ActivateAt(c.address);
        // All drives share their name: the address tells them apart.
        const std::string title = "Torvan - " + std::to_string(c.address) + "-Axis one - [" + c.info + "]";
        EXPECT_EQ(frame_->title(), title);
        EXPECT_NE(NewLogText().find("NewActivDevice: " + title), std::string::npos);
        for (const char* menu : kDeviceMenus) EXPECT_TRUE(Enabled(menu)) << menu;
        EXPECT_EQ(ShownStateFrames(), c.frames);
        EXPECT_TRUE(Enabled("TD_Scope"));
        // The family's own rule, before the level-dependent pass.
        SetUserLevel(4);
        ResetDeviceTools();
        EnableDeviceTools();
        // Type 9001 is the only case whose TD_Ctrl stays off at level 4, while every other family
        // enables it there.
        EXPECT_EQ(Enabled("TD_Ctrl"), c.type != 9001);
    }
    // Families 5 to 7 open the automatic messages without forcing them.
    ActivateAt(6);
    ASSERT_NE(dynamic_cast<GwDockingFrame*>(frame_->child("AutoMessage")), nullptr);
    EXPECT_FALSE(frame_->child("AutoMessage")->is_shown());

    // Uncoupling brings back the state from before the first activation: bare title, disabled
    // menus, no state frames.
    main_->UncoupleAllDevices();
    EXPECT_EQ(frame_->title(), "Torvan");
    for (const char* menu : kDeviceMenus) EXPECT_FALSE(Enabled(menu)) << menu;
    EXPECT_TRUE(ShownStateFrames().empty());
}

TEST_F(DeviceDisplayTest, ToolsFollowTheirLevelGatesTheBusAndHandMode) {
    AddDrive(maintest::kAddress);
    OpenSerialBus();
    ActivateAt(maintest::kAddress);
    // With user data "5" the tool is expected off at level 4 and on from level 5.
    Child("CompareDeviceWithFile")->set_user_data(GwUD("5"));
    // Hand mode is off here, so TD_Ctrl is expected off at level 4 and on only once level 5 and
    // hand mode are both set.
    SetHandModeEnabled(false);

    SetUserLevel(4);
    UpdateLevelDependentTools();
    EXPECT_FALSE(Enabled("CompareDeviceWithFile"));
    EXPECT_TRUE(Enabled("TF_Part"));
    EXPECT_TRUE(Enabled("TK_ClAll"));
    EXPECT_TRUE(Enabled("Debug"));
    EXPECT_TRUE(Enabled("MD_Reset"));
    EXPECT_FALSE(Enabled("TD_Ctrl"));

    SetUserLevel(5);
    SetHandModeEnabled(true);
    UpdateLevelDependentTools();
    EXPECT_TRUE(Enabled("CompareDeviceWithFile"));
    EXPECT_TRUE(Enabled("TF_Part"));
    EXPECT_TRUE(Enabled("TD_Ctrl"));

    // At level 3 only the drive-to-file transfer remains and MD_Reset and TF_Part go off, while
    // TD_Scope stays on until level 1.
    SetUserLevel(3);
    UpdateLevelDependentTools();
    EXPECT_FALSE(Enabled("MD_Reset"));
    EXPECT_FALSE(Enabled("TF_Part"));
    EXPECT_TRUE(Enabled("TD_Scope"));
    EXPECT_FALSE(Enabled("TB_Fi2Dv"));
    EXPECT_TRUE(Enabled("TB_Dv2Fi"));
    SetUserLevel(1);
    UpdateLevelDependentTools();
    EXPECT_FALSE(Enabled("TD_Scope"));

    // Without an active device, even level 5 leaves every device tool disabled.
    main_->UncoupleAllDevices();
    SetUserLevel(5);
    UpdateLevelDependentTools();
    for (const char* tool : {"Debug", "TF_Part", "TD_Edit", "CompareDeviceWithFile", "TD_LdMot"}) {
        EXPECT_FALSE(Enabled(tool)) << tool;
    }
    // Hand mode is switched off again so that it does not carry over into later tests.
    SetHandModeEnabled(false);
}

TEST_F(DeviceDisplayTest, BusStateAndBusToolsFollowTheActiveBus) {
    const char* const busTools[] = {"TK_SeDev", "TK_ScNet", "TK_Bdiag", "TK_SwLst"};
    AddDrive(maintest::kAddress);
    OpenSerialBus();
    // The status text joins the bus kind and its speed, so a 9600 baud serial bus reads "RS232 :
    // 9600 Baud".
    EXPECT_EQ(Child("BusState")->text(), "RS232 : 9600 Baud");
    for (const char* tool : busTools) EXPECT_TRUE(Enabled(tool)) << tool;

    // Closing the bus empties the status text and disables the bus tools.
    main_->CloseTarnBus();
    EXPECT_EQ(Child("BusState")->text(), "");
    for (const char* tool : busTools) EXPECT_FALSE(Enabled(tool)) << tool;
}

TEST_F(DeviceDisplayTest, UserLevelTextGoesIntoTheToolbar) {
    ShowUserLevel();
    EXPECT_EQ(Child("TB_UserLevel")->text(), GetUserLevelText(GetUserLevel()));
    // The level text must not be empty, so that the equality above does not pass on two empty
    // strings.
    EXPECT_FALSE(Child("TB_UserLevel")->text().empty());
}

}  // namespace
