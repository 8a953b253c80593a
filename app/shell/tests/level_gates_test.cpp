// The user level holds in every place that offers a gated act: the main
// window's menus and tools, the setup window's buttons, the acts themselves
// and the windows they opened, from the moment the level changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main/level_gates.h"
#include "app/main/user_levels.h"
#include "app/mainwindow/docking_manager.h"
#include "app/mainwindow/main_window_display.h"
#include "app/services/user_level.h"
#include "app/services/window_handler.h"
#include "app/shell/tests/shell_fixture.h"
#include "sim/drive_table.h"
#include "sim/run_drives.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/docking/gw_docking.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace shelltest {
namespace {

const char* const kLevelNames[] = {"", "Operator", "Service", "Commissioning", "Expert", "Developer", "Administrator"};

std::string Refusal(int needed, int now) {
    return std::string("info: This needs the user level ") + kLevelNames[needed] + ". The level is " +
           kLevelNames[now] + " now!";
}

class LevelGateTest : public ShippedDefinitionsTest {
protected:
    // A family-3 drive, active on the serial bus, with its setup window open
    // (the identification reopens it after each change of the level).
    void SetUp() override {
        ShippedDefinitionsTest::SetUp();
        std::string error;
        auto table = sim::DriveTable::Load(sim::StockFixturePath("marlo_drive.tbl"), &error);
        ASSERT_TRUE(table.has_value()) << error;
        AddDrive(maintest::kAddress, *table);
        OpenSerialBus();
        gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
        gwtest::SetDefaultModalResult(0);
        frame_->child("MD_Edit")->enable();
        ASSERT_TRUE(main_->SetActiveDevice(maintest::kAddress));
        ASSERT_NE(SetupWindow(), nullptr);
        NewBoxes();
    }

    static GwCore* SetupWindow() { return Listed("3_SetupMain"); }

    // "Window/child": a child of the main window or of a listed window.
    GwCore* Place(const std::string& path) const {
        const size_t slash = path.find('/');
        const std::string owner = path.substr(0, slash);
        GwCore* window = owner == "MainWindow" ? frame_ : Listed(owner);
        return window != nullptr ? window->child(path.substr(slash + 1)) : nullptr;
    }
};

struct Gate {
    const char* place;  // the widget offering the act
    int level;
};

// Every place of a gated act, with the level it needs.
const Gate kGates[] = {
    {"MainWindow/MD_Scope", 2},      {"MainWindow/TD_Scope", 2},    {"MainWindow/TD_Edit", 2},
    {"MainWindow/ParaEdit", 2},      {"MainWindow/TD_PPrn", 2},     {"MainWindow/M_PrintDevPara", 2},
    {"MainWindow/TB_Dv2Fi", 2},      {"3_SetupMain/CopyToFile", 2}, {"MainWindow/CompareDeviceWithFile", 3},
    {"MainWindow/M_ParaCompare", 3}, {"MainWindow/TB_Fi2Dv", 4},    {"3_SetupMain/CopyToDevice", 4},
    {"MainWindow/TD_Ctrl", 4},       {"MainWindow/MD_Reset", 4},    {"MainWindow/LoadFirmware", 4},
    {"MainWindow/MF_Part", 4},       {"MainWindow/TF_Part", 4},     {"MainWindow/M_SioMonitor", 5},
    {"MainWindow/SioMonitor", 5},    {"MainWindow/Debug", 6},       {"MainWindow/RunModeDefaults", 6},
};

TEST_F(LevelGateTest, EveryPlaceOfAGatedActFollowsTheLevelAndTheActRefusesBelowIt) {
    for (int level = 1; level <= 6; ++level) {
        Identify(level);
        ASSERT_NE(SetupWindow(), nullptr) << "level " << level;
        NewBoxes();
        for (const Gate& gate : kGates) {
            SCOPED_TRACE(std::string(gate.place) + " at level " + std::to_string(level));
            ASSERT_NE(Place(gate.place), nullptr);
            EXPECT_EQ(gwtest::IsEnabled(Place(gate.place)), level >= gate.level);
            if (level != gate.level - 1) continue;
            // The act itself, reached past its disabled place (a key, a
            // stale binding): refused with a word, and nothing else happens.
            const int listed = TheWindowHandler().Count();
            ClearCaptures();
            gwtest::Fire(Place(gate.place), "activate");
            EXPECT_EQ(NewBoxes(), std::vector<std::string>{Refusal(gate.level, level)});
            EXPECT_EQ(TheWindowHandler().Count(), listed);
            EXPECT_EQ(Requests(), std::vector<std::string>());
        }
    }
}

TEST_F(LevelGateTest, TheTableCoversEveryGatedActOfTheShippedPlaces) {
    // Each act of the table is offered somewhere, and the tools' own level
    // (their user data) is the act's.
    for (const ActLevel& act : ActLevels()) {
        // The hand-mode windows are offered by the setup windows of their
        // own families (the hand mode tests open them at each level).
        if (std::string(act.callback) == "CB_CallDeviceWindow" || std::string(act.callback) == "CB5_CallHandMode")
            continue;
        bool offered = false;
        for (const Gate& gate : kGates) {
            GwCore* place = Place(gate.place);
            if (place == nullptr || LevelOfWidget(place) != act.level) continue;
            if (place->callback_name(GwCB_ACTIVATE) == act.callback) offered = true;
        }
        EXPECT_TRUE(offered) << act.callback;
    }
    for (const Gate& gate : kGates) {
        GwCore* place = Place(gate.place);
        ASSERT_NE(place, nullptr) << gate.place;
        EXPECT_EQ(LevelOfWidget(place), gate.level) << gate.place;
        if (!place->user_data().string().empty()) EXPECT_EQ(place->user_data().integer(), gate.level) << gate.place;
    }
}

TEST_F(LevelGateTest, FileToDeviceAtOperatorIsRefusedBeforeAnyChooserNoteOrWrite) {
    Identify(1);
    ASSERT_NE(SetupWindow(), nullptr);
    NewBoxes();
    ClearCaptures();
    // An unscripted file chooser or risk note would fail the test.
    gwtest::SetDefaultModalResult(-1);
    gwtest::Fire(Place("3_SetupMain/CopyToDevice"), "activate");
    EXPECT_EQ(NewBoxes(), std::vector<std::string>{Refusal(4, 1)});
    EXPECT_EQ(Requests(), std::vector<std::string>());
}

// The gate gives back only what it took: a button its window's own rule
// disabled (a setup window on a file offers no manual positioning) stays
// disabled at a level that reaches its act.
TEST_F(LevelGateTest, TheGateEnablesOnlyWhatItDisabled) {
    GwCore* setup = SetupWindow();
    GwCore* own = setup->frame_child("CopyToFile");
    GwCore* gated = setup->frame_child("CopyToDevice");
    own->disable();
    ApplyLevelGates(setup);
    EXPECT_FALSE(own->is_enabled());
    EXPECT_TRUE(gated->is_enabled());
    SetUserLevel(1);
    ApplyLevelGates(setup);
    EXPECT_FALSE(own->is_enabled());
    EXPECT_FALSE(gated->is_enabled());
    SetUserLevel(4);
    ApplyLevelGates(setup);
    EXPECT_FALSE(own->is_enabled());
    EXPECT_TRUE(gated->is_enabled());
}

TEST_F(LevelGateTest, AWindowOpenedAboveTheLevelClosesWhenTheLevelDrops) {
    struct Case {
        const char* opener;
        const char* window;
        int from;
        int to;
    };
    const Case cases[] = {
        {"MainWindow/Debug", "DebugDevice", 6, 4},
        {"MainWindow/Debug", "DebugDevice", 6, 5},
        {"MainWindow/MD_Scope", "DigitalScope", 2, 1},
        {"MainWindow/M_SioMonitor", "SioMonitor", 5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window + std::string(" ") + std::to_string(c.from) + " -> " + std::to_string(c.to));
        TheWindowHandler().CloseAllOnExit();
        Identify(c.from);
        ASSERT_TRUE(gwtest::Click(Place(c.opener)));
        ASSERT_NE(Listed(c.window), nullptr);
        Identify(c.to);
        EXPECT_EQ(Listed(c.window), nullptr);
        // Closed, not only taken off the list (the Extras menu has an entry
        // of the serial monitor's name).
        GwCore* left = gwtest::Find(c.window);
        EXPECT_TRUE(left == nullptr || left->frame() != left || !left->is_visible());
    }
}

TEST_F(LevelGateTest, TheMenusShowTheNewLevelsEntriesAtOnce) {
    // Read right after OK, without opening a menu.
    struct Case {
        int level;
        bool partialBase;  // Tools > Partial parameter base shown
        bool debug;        // Extras > Debug shown
        bool firmware;     // Extras > Load firmware shown
    };
    const Case cases[] = {{6, true, true, true},
                          {1, false, false, false},
                          {4, true, false, true},
                          {6, true, true, true},
                          {3, false, false, false}};
    for (const Case& c : cases) {
        Identify(c.level);
        EXPECT_EQ(frame_->child("MF_Part")->is_shown(), c.partialBase) << c.level;
        EXPECT_EQ(frame_->child("Debug")->is_shown(), c.debug) << c.level;
        EXPECT_EQ(frame_->child("LoadFirmware")->is_shown(), c.firmware) << c.level;
    }
}

TEST_F(LevelGateTest, TheDockedPanesKeepTheirValuesWhileTheWrongCodeBoxIsUp) {
    DockingManager* docking = SetDockingManager(std::make_unique<DockingManager>(frame_));
    ASSERT_NE(docking, nullptr);
    // The state panes of the active drive's family.
    UpdateActiveDeviceDisplay();
    Identify(4);
    // The panes of the drive's family, as the level change left them.
    std::vector<GwRef<>> panes;
    for (const char* name : {"Marlo_State", "Marlo_IO_State"}) {
        if (GwCore* pane = docking->Container()->child(name)) panes.emplace_back(pane);
    }
    ASSERT_FALSE(panes.empty());
    ASSERT_TRUE(gwtest::Click(Place("MainWindow/M_IdentUser")));
    ASSERT_TRUE(gwtest::Click("IdentUser/E6"));
    ASSERT_TRUE(gwtest::Replace("IdentUser/Password", "1"));
    bool kept = false;
    gwtest::AnswerBox(GwRESULT_OK, [&](const GwBoxRecord&) {
        kept = true;
        for (const GwRef<>& pane : panes) kept = kept && pane && pane->is_visible();
    });
    ASSERT_TRUE(gwtest::Click("IdentUser/OK"));
    EXPECT_TRUE(kept);
    EXPECT_EQ(GetUserLevel(), 1);
    SetDockingManager(nullptr);
}

// The setup windows of families 3 to 5 on the run command's drives, with
// the user level at each button: what a button's job writes, and the write
// levels the drive's description gives those parameters, decide whether the
// level may do it.
struct Writing {
    const char* button;
    std::vector<int> parameters;  // what its job writes
};
struct Family {
    const char* table;
    int address;
    const char* window;
    std::vector<Writing> writing;
    // The buttons that write no parameter, or whose level is the program's
    // own table (manual modes, the data-set copies).
    std::vector<const char*> others;
};

class WriteLevelGateTest : public ShippedDefinitionsTest {
protected:
    void SetUp() override {
        ShippedDefinitionsTest::SetUp();
        gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
        gwtest::SetDefaultModalResult(0);
    }

    // The family's drive (its table changed by `change`), alone on the
    // line, active with its setup window open.
    sim::DriveTable& UseDrive(const Family& family, const std::function<void(sim::DriveTable&)>& change = {}) {
        std::string error;
        auto table = sim::DriveTable::Load(sim::StockFixturePath(family.table), &error);
        EXPECT_TRUE(table.has_value()) << error;
        if (table && change) change(*table);
        sim::VirtualDrive& drive = AddDrive(family.address, table.value_or(sim::DriveTable{}));
        OpenSerialBus();
        frame_->child("MD_Edit")->enable();
        EXPECT_TRUE(main_->SetActiveDevice(family.address));
        gwtest::Advance(3000);
        EXPECT_NE(Listed(family.window), nullptr);
        NewBoxes();
        return drive.Table();
    }

    // The lowest level whose write right covers one of the parameters, as
    // the drive describes them: its write level, and at least Service but
    // for the two parameters Operator may write.
    static int LowestLevel(const sim::DriveTable& table, const Writing& writing) {
        int lowest = 0;
        for (int number : writing.parameters) {
            const sim::DriveParameter* p = table.Find(number);
            if (p == nullptr) continue;
            const bool operators = p->name == "MODE" || p->name == "PWRON";
            const int level = std::max<int>(p->write_level, operators ? 1 : 2);
            lowest = lowest == 0 ? level : std::min(lowest, level);
        }
        return lowest;
    }

    void CheckFamily(const Family& family, const std::vector<int>& levels) {
        const sim::DriveTable& table = UseDrive(family);
        GwCore* setup = Listed(family.window);
        ASSERT_NE(setup, nullptr);
        // Every button of the window is looked at: one added later is put
        // in one list or the other.
        std::vector<std::string> named;
        for (const Writing& w : family.writing) named.emplace_back(w.button);
        for (const char* other : family.others) named.emplace_back(other);
        std::function<void(GwCore*)> walk = [&](GwCore* widget) {
            if (widget->is_class(GwPUSHBUTTON_CLASS)) {
                EXPECT_NE(std::find(named.begin(), named.end(), widget->name()), named.end()) << widget->name();
            }
            for (GwCore* child : widget->children()) walk(child);
        };
        walk(setup);
        for (int level : levels) {
            Identify(level);
            setup = Listed(family.window);
            ASSERT_NE(setup, nullptr) << "level " << level;
            NewBoxes();
            for (const Writing& w : family.writing) {
                SCOPED_TRACE(std::string(w.button) + " at level " + std::to_string(level));
                GwCore* button = setup->frame_child(w.button);
                ASSERT_NE(button, nullptr);
                const int lowest = LowestLevel(table, w);
                ASSERT_NE(lowest, 0) << "the drive has none of its parameters";
                EXPECT_EQ(button->is_enabled(), level >= lowest);
                if (level >= lowest) continue;
                // Reached past its grey place (a key, a stale binding): the
                // act says which level it needs before it asks, opens or
                // writes anything.
                const int listed = TheWindowHandler().Count();
                ClearCaptures();
                gwtest::Fire(button, "activate");
                EXPECT_EQ(NewBoxes(), std::vector<std::string>{Refusal(lowest, level)});
                EXPECT_EQ(TheWindowHandler().Count(), listed);
                EXPECT_EQ(Requests(family.address), std::vector<std::string>());
            }
        }
    }
};

const Family kFamily3 = {
    "marlo_drive.tbl",
    3,
    "3_SetupMain",
    {{"ControlSettings", {300}},
     {"AOP1", {971, 972, 973, 974, 975, 976, 977}},
     {"InstallRunMode", {152}},
     {"BT_Save", {150}},
     {"Ident", {163}}},
    {"hollin", "Setup", "BT_Dravo", "More", "Help", "Close", "CtrlWindow", "CopyToDevice", "CopyToFile"},
};

const Family kFamily4 = {
    "run_drive.tbl",
    sim::kRunServoAddress,
    "4_SetupMain",
    {{"Motor", {153, 154, 158}},
     {"Encoder", {886, 431, 450, 451}},
     {"EncoderSim", {889}},
     {"PosModProgramEditor", {751}},
     {"PosModDataEditor", {727, 728, 729, 730}},
     {"ResetError", {74}},
     {"ResetCPULoad", {173}},
     {"ActValues", {74}},
     {"Controller", {817}},
     {"CurrentCtrl", {42, 43, 120}},
     {"NodeActions", {747, 748, 749, 750}},
     {"SpeedCtrl", {473, 810, 812, 818}},
     {"InstallRunMode", {152}},
     {"BT_Save", {150}}},
    {"PosModHandMode", "CopyToDevice", "CopyToFile", "BusSystem", "Setup", "BT_Dravo", "Help", "Close"},
};

const Family kFamily5 = {
    "run_drive_2.tbl",
    sim::kRunSecondAddress,
    "5_SetupMain",
    {{"NodeActions", {747, 748, 749, 750}},
     {"Units", {780, 781, 782, 783, 784, 785, 792, 793, 796}},
     {"MotorData", {154, 155, 157, 158, 817}},
     {"Controller", {473, 810, 812, 818}},
     {"MotorDatabase", {153, 154, 155, 156, 157, 158}},
     {"AutoTuning", {895, 896}},
     {"PortA", {308, 773, 774, 775}},
     {"InstallRunMode", {152}},
     {"BT_Save", {150}}},
    {"Setup", "BT_Dravo", "PosModHandMode", "More", "HandMode", "CopyToDevice", "CopyToFile", "Help", "Close"},
};

TEST_F(WriteLevelGateTest, FamilyThreeSetupButtonsFollowTheirWrites) { CheckFamily(kFamily3, {1, 4}); }
TEST_F(WriteLevelGateTest, FamilyFourSetupButtonsFollowTheirWrites) { CheckFamily(kFamily4, {1, 3, 4}); }
TEST_F(WriteLevelGateTest, FamilyFiveSetupButtonsFollowTheirWrites) { CheckFamily(kFamily5, {1, 3, 4}); }

// A window the level may open, with a command in it the level may not send
// (the drive gives the auto-tuning's start a higher write level than its
// setting): the command is grey from the window's start, and reached past
// it is refused before its risk note, with nothing written.
TEST_F(WriteLevelGateTest, ACommandAboveTheLevelIsGreyInItsOpenWindowAndRefusedBeforeItsRiskNote) {
    UseDrive(kFamily5, [](sim::DriveTable& table) { table.Find(896)->write_level = 5; });
    GwCore* setup = Listed(kFamily5.window);
    ASSERT_NE(setup, nullptr);
    NewBoxes();
    ASSERT_EQ(GetUserLevel(), 4);
    ASSERT_TRUE(gwtest::IsEnabled(setup->frame_child("AutoTuning")));
    ASSERT_TRUE(gwtest::Click(setup->frame_child("AutoTuning")));
    gwtest::Advance(200);
    GwCore* tuning = Listed("1_200_AdjustAutotuning");
    ASSERT_NE(tuning, nullptr);
    EXPECT_FALSE(gwtest::IsEnabled(tuning->frame_child("Start")));
    EXPECT_TRUE(gwtest::IsEnabled(tuning->frame_child("Defaults")));
    NewBoxes();
    ClearCaptures();
    // An unscripted risk note would fail the test.
    gwtest::SetDefaultModalResult(-1);
    gwtest::Fire(tuning->frame_child("Start"), "activate");
    EXPECT_EQ(NewBoxes(), std::vector<std::string>{Refusal(5, 4)});
    for (const std::string& request : Requests(kFamily5.address)) EXPECT_NE(request.rfind("W20896", 0), 0u) << request;
}

}  // namespace
}  // namespace shelltest
