/*
 * Exercises the shell's window callbacks: the parameter editor online or on an offline copy, the
 * setup window, the manual-mode tool, the information window, user identification, the
 * position-table editor on a file or from the Ruvex setup button, the window menu, the Extras menu
 * and autostart reopening of windows. The tests share the ShellTest fixture. Windows are defined
 * from text with Define, found in the window handler with Listed, and the boxes raised since the
 * last check are read with NewBoxes. The StateBetweenTests pair depends on run order: the first
 * test leaves editor, print wizard and compare state behind, and the second expects all of it
 * reset at its start.
 */
#include "app/shell/window_callbacks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/main/app_context.h"
#include "app/main/editor_context.h"
#include "app/main/main_display.h"
#include "app/main/window_call_dispatch.h"
#include "app/mainwindow/docking_manager.h"
#include "app/services/app_files.h"
#include "app/services/user_level.h"
#include "app/services/window_handler.h"
#include "app/shell/data_set_callbacks.h"
#include "app/shell/tests/shell_fixture.h"
#include "bus/can/can_open_tarn.h"
#include "bus/serial/tarn_bus.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "parameters/parabase/para_base.h"
#include "paratools/compare/compare_window.h"
#include "paratools/compare/para_compare_base.h"
#include "paratools/editor/parameter_editor_state.h"
#include "paratools/editor/postab_editor.h"
#include "paratools/print/print_wizard.h"
#include "scope/recorder/scope_parameters.h"
#include "sim/can_bus.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/core/gw_types.h"
#include "toolkit/profile/gw_profile.h"
#include "toolkit/testdriver/gw_test_driver.h"
#include "toolkit/testdriver/gw_test_driver_kinds.h"

namespace {

using shelltest::ShellTest;

// The "[device]" part of this title is dropped for an online editor, which gives "Parameters "
// with its trailing space.
constexpr char kEditorDefinition[] = "dialogframe ParameterEditor { title = \"Parameters [device]\" }\n";

class WindowCallbackTest : public ShellTest {};

// The two tests run in this order: the second finds what the first left.
class StateBetweenTestsTest : public ShellTest {};

// Opens the parameter editor and the print wizard, and sets the compare level to 6. The next test
// then shows that each of these is back at its default.
TEST_F(StateBetweenTestsTest, ParameterEditorPrintWizardAndCompareWindowOpenTogether) {
    Activate();
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    EXPECT_EQ(CB_CallParameterEditor(nullptr, nullptr, GwUD("online")), 1);
    ASSERT_NE(Listed("ParameterEditor"), nullptr);
    EXPECT_NE(GetParameterEditor(), nullptr);
    EXPECT_NE(TheParameterEditorContext().Base.lock(), nullptr);

    EXPECT_EQ(WithCallContext<CB_PrintADevPara>(nullptr, nullptr, GwUD()), 1);
    ASSERT_NE(Listed("PrintPara0"), nullptr);
    EXPECT_NE(ThePrintWizard().base.Lock(), nullptr);

    // The compare window is loaded and listed by hand. Its options dialog is then used to set
    // Level6.
    GwCore* compare = GwRcMgr::load(frame_, kCompareWindow);
    ASSERT_NE(compare, nullptr);
    TheWindowHandler().Add(compare, 0);
    compare->show();
    ASSERT_TRUE(gwtest::Click("ParaCompare/Options"));
    dynamic_cast<GwToggle*>(gwtest::Get("CompareOptions/Level6"))->set_checked(true);
    ASSERT_TRUE(gwtest::Click("CompareOptions/OK"));
    EXPECT_EQ(TheCompareBase().Options.Level, 6);
}

// Every check here undoes one thing the previous test set or opened, so the fixture must reset
// each of them between tests.
TEST_F(StateBetweenTestsTest, TheNextTestFindsEveryOneOfTheirStatesAtItsStart) {
    EXPECT_EQ(GetParameterEditor(), nullptr);
    EXPECT_EQ(GetPosTabEditor(), nullptr);
    EXPECT_EQ(TheParameterEditorContext().Base.lock(), nullptr);
    EXPECT_EQ(TheParameterEditorContext().Mode, kEditorModeOnline);
    EXPECT_EQ(NextListRow, 0);

    const PrintWizardState& wizard = ThePrintWizard();
    EXPECT_EQ(wizard.base.Lock(), nullptr);
    EXPECT_EQ(wizard.offered.Lock(), nullptr);
    EXPECT_EQ(wizard.settings, nullptr);
    EXPECT_EQ(wizard.printJob, nullptr);
    EXPECT_TRUE(wizard.properties.empty());
    EXPECT_TRUE(wizard.rememberedDirectory.empty());

    // The level must equal that of default-constructed CompareOptions, not the 6 set before.
    EXPECT_EQ(TheCompareBase().Options.Level, CompareOptions{}.Level);
    EXPECT_FALSE(TheCompareBase().TableLoaded);

    EXPECT_EQ(App().GetDockingManager(), nullptr);
    EXPECT_EQ(TheWindowHandler().Count(), 0);
}

TEST_F(WindowCallbackTest, ParameterEditorOpensOnlineOrOnAnOfflineCopyAndNothingForOtherUserData) {
    Activate();
    TheWindowHandler().CloseAllOnExit();
    Define(kEditorDefinition);

    // User data is matched case-sensitively: "Online" returns 1 but opens nothing.
    EXPECT_EQ(CB_CallParameterEditor(nullptr, nullptr, GwUD("Online")), 1);
    EXPECT_EQ(Listed("ParameterEditor"), nullptr);

    EXPECT_EQ(CB_CallParameterEditor(nullptr, nullptr, GwUD("online")), 1);
    GwCore* editor = Listed("ParameterEditor");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(TheParameterEditorContext().Mode, kEditorModeOnline);
    // The online editor works on the active device's parameter base itself, not on a copy.
    EXPECT_EQ(TheParameterEditorContext().Base.lock().get(), main_->ActiveParaBase());
    EXPECT_TRUE(TheWindowHandler().IsOnlineWindow(editor));
    EXPECT_EQ(editor->document_option(), 1);
    EXPECT_EQ(editor->title(), "Parameters ");
    EXPECT_EQ(editor->user_data().string(), "online");
    EXPECT_TRUE(editor->is_visible());

    // Before the offline call the own base holds no table. Afterwards, entry 91 reads back as the
    // drive's type number, which proves the base was copied.
    EXPECT_FALSE(main_->OwnParaBase().TableLoaded);
    EXPECT_EQ(CB_CallParameterEditor(nullptr, nullptr, GwUD("offline")), 1);
    editor = Listed("ParameterEditor");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(TheParameterEditorContext().Mode, kEditorModeOffline);
    EXPECT_EQ(editor->user_data().string(), "offline");
    uint16_t type = 0;
    EXPECT_EQ(main_->OwnParaBase().GetValueU16(91, &type), 0);
    EXPECT_EQ(type, maintest::kTypeNumber);
    // The offline editor takes the place of the online one, so only one window is listed.
    EXPECT_EQ(TheWindowHandler().Count(), 1);
    EXPECT_TRUE(NewBoxes().empty());
}

TEST_F(WindowCallbackTest, OfflineCopyWithoutAnActiveDeviceCopiesNothing) {
    Define(kEditorDefinition);
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    EXPECT_EQ(CB_CallParameterEditor(nullptr, nullptr, GwUD("offline")), 1);
    // Without an active device the callback only raises an info box. The mode is not switched to
    // offline and no table is copied.
    EXPECT_EQ(NewBoxes(), std::vector<std::string>{"info: No device is online!"});
    EXPECT_EQ(Listed("ParameterEditor"), nullptr);
    EXPECT_FALSE(main_->OwnParaBase().TableLoaded);
    EXPECT_NE(TheParameterEditorContext().Mode, kEditorModeOffline);
}

TEST_F(WindowCallbackTest, SetupMainOnlineOpensTheFamilyWindowRaisesItOrFallsBackToTheEditor) {
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    // With no device online the callback returns 0 after the info box.
    EXPECT_EQ(OpenSetupMainOnline(), 0);
    EXPECT_EQ(NewBoxes(), std::vector<std::string>{"info: No device is online!"});

    Activate();
    TheWindowHandler().CloseAllOnExit();
    Define(kEditorDefinition);
    // While no 4_SetupMain definition exists, the callback falls back to the online parameter
    // editor.
    EXPECT_EQ(OpenSetupMainOnline(), 1);
    GwCore* editor = Listed("ParameterEditor");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->user_data().string(), "online");
    EXPECT_EQ(TheParameterEditorContext().Mode, kEditorModeOnline);
    EXPECT_TRUE(TheWindowHandler().IsOnlineWindow(editor));

    Define("dialogframe 4_SetupMain { title = \"Setup\" }\n");
    EXPECT_EQ(OpenSetupMainOnline(), 1);
    GwCore* setup = Listed("4_SetupMain");
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->user_data().string(), "online");
    EXPECT_EQ(setup->document_option(), 1);
    EXPECT_TRUE(TheWindowHandler().IsOnlineWindow(setup));
    const int listed = TheWindowHandler().Count();
    // A second call raises the listed setup window: it is the same window and the count does not
    // change.
    EXPECT_EQ(OpenSetupMainOnline(), 1);
    EXPECT_EQ(Listed("4_SetupMain"), setup);
    EXPECT_EQ(TheWindowHandler().Count(), listed);
    EXPECT_TRUE(NewBoxes().empty());
}

// The manual-mode tool asks the risk note before it takes a drive over.
TEST_F(WindowCallbackTest, TheManualModeToolCallsTheDeviceControl) {
    Activate();
    SetUserLevel(4);
    GwCore* tool = frame_->child("TD_Ctrl");
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->callback_name(GwCB_ACTIVATE), "CB_CallDeviceControl");
    // Queues answer 2 for the risk note. Zero unused answers shows that the note was asked, and
    // with that answer no DeviceControl window is listed.
    gwtest::AnswerModal(2, "RiskNote_ManualMode");
    ASSERT_TRUE(gwtest::ChooseMenuItem(tool));
    EXPECT_EQ(gwtest::UnusedAnswers(), 0);
    EXPECT_EQ(Listed("DeviceControl"), nullptr);
}

TEST_F(WindowCallbackTest, InformationWindowShowsTheLabelTitleAndVersion) {
    EXPECT_EQ(CB_ShowProgramInfo(nullptr, nullptr, GwUD()), 1);
    EXPECT_EQ(gwtest::Text("Information/Title"), "Torvan");
    EXPECT_EQ(gwtest::Text("Information/Version"), "Version 0.1");
}

// Without the definitions nothing can be loaded.
TEST(WindowCallbackWithoutDefinitions, IdentUserReturns0WhenItCannotBeLoaded) {
    // Runs without the fixture, so no definitions are loaded and the callback returns 0.
    EXPECT_EQ(CB_IdentUser(nullptr, nullptr, GwUD()), 0);
}

TEST_F(WindowCallbackTest, PosTabFileEditorOpensFilesOfDeviceKind4Only) {
    MakeFileSet("Table");
    // Other is made with type 3120, which the callback rejects with the class-4 box.
    MakeFileSetOfType("Other", 3120);
    TheWindowHandler().CloseAllOnExit();
    Define("dialogframe PosTabEditor { title = \"Table [none]\" }\n");
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);

    gwtest::CancelFile();
    // Cancelling the file dialog returns 0. A chosen file returns 1 whether or not the editor
    // opens.
    EXPECT_EQ(CB_CallPosTabFileEditor(nullptr, nullptr, GwUD()), 0);
    gwtest::AnswerFile("..\\userdata\\Other.00D");
    EXPECT_EQ(CB_CallPosTabFileEditor(nullptr, nullptr, GwUD()), 1);
    EXPECT_EQ(NewBoxes(), std::vector<std::string>{"error: This window works only with devices of class 4!"});
    EXPECT_EQ(Listed("PosTabEditor"), nullptr);

    gwtest::AnswerFile("..\\userdata\\Table.00D");
    EXPECT_EQ(CB_CallPosTabFileEditor(nullptr, nullptr, GwUD()), 1);
    GwCore* editor = Listed("PosTabEditor");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->user_data().string(), "..\\userdata\\Table.00D");
    EXPECT_FALSE(TheWindowHandler().IsOnlineWindow(editor));
    EXPECT_EQ(editor->title(), "Table  [..\\userdata\\Table.00D]");

    const std::vector<GwFileRequest>& requests = GwRecorder::FileRequests();
    // The three requests are the cancelled one, the Other one and the Table one. The third starts
    // in the directory of the second choice, preset to its file name.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].filter, "Parameter files|*.00D|All files|*|");
    EXPECT_EQ(requests[0].title, "Choose parameter file");
    EXPECT_EQ(requests[0].directory, GetUserDataDir());
    EXPECT_EQ(requests[2].directory, "..\\userdata\\");
    EXPECT_EQ(requests[2].preset, "Other.00D");
}

TEST(PosTabTitleTest, TheTitleNamesTheFile) {
    const struct {
        const char* title;
        const char* want;
    } cases[] = {
        {"Position tables [device]", "Position tables [p.01d]"},
        {"Tables", "Tables [p.01d]"},
        {"[device]", " [p.01d]"},
        {"", " [p.01d]"},
    };
    // The bracket part is replaced, or " [file]" is appended when there is none. An empty title
    // therefore becomes " [p.01d]".
    for (const auto& c : cases) EXPECT_EQ(TitleForFile(c.title, "p.01d"), c.want) << c.title;
}

// The Ruvex setup window's position-table button: online the editor of the
// device, on a parameter file the editor on the table file beside it.
class RuvexPosTabTest : public ShellTest {
protected:
    // Builds a Ruvex setup window on a context whose base names axis.00D as its parameter file,
    // and returns its Tables button.
    GwCore* SetupWindow(bool online) {
        Activate();
        // Shared, as the program owns its contexts: the call context holds it.
        context_ = std::make_shared<devicewintest::TestContext>(nullptr, *main_->ActiveParaBase(), online);
        context_->Base->SetPath(kDFilePath, "..\\userdata\\axis.00D");
        Define("dialogframe RuvexSetup { button Tables { } }\n");
        GwCore* window = GwRcMgr::load(frame_, "RuvexSetup", 1);
        AttachSetupContext(window, context_.get());
        window->show();
        return window->child("Tables");
    }
    std::shared_ptr<devicewintest::TestContext> context_;
};

TEST_F(RuvexPosTabTest, OnAFileTheEditorWorksOnTheTableFileModally) {
    GwCore* button = SetupWindow(false);
    TheWindowHandler().CloseAllOnExit();
    // The table file of a class-4 device, which the editor reads.
    ParaBase table;
    // Writes the table file beside axis.00D as a copy of the active base, with entry 91 set to
    // 4120.
    table.InitFile("..\\userdata\\axis.01d");
    ASSERT_EQ(table.CopyBase(*main_->ActiveParaBase()), 0);
    table.GetEntry(91)->value = 4120;
    ASSERT_EQ(table.WriteFileBase(), 0);
    // A listed editor is closed first.
    GwCore* earlier = GwRcMgr::load(frame_, "PosTabEditor", 1);
    TheWindowHandler().Add(earlier, 1);
    earlier->show();
    const GwRef<> earlierRef(earlier);
    EXPECT_EQ(WithCallContext<CB_4_CallPosTabFileEditor>(button, nullptr, GwUD()), 1);
    // The GwRef to the earlier editor reads null, so that editor was closed before the new one
    // opened.
    EXPECT_EQ(earlierRef.get(), nullptr);
    GwCore* editor = Listed("PosTabEditor");
    EXPECT_TRUE(NewBoxes().empty());
    ASSERT_NE(editor, nullptr);
    // The editor works on the table file in file mode.
    ASSERT_NE(GetPosTabEditor(), nullptr);
    EXPECT_TRUE(GetPosTabEditor()->FileMode);
    EXPECT_EQ(GetPosTabEditor()->FilePath, "..\\userdata\\axis.01d");
    EXPECT_EQ(editor->title(), "Position tables [..\\userdata\\axis.01d]");
    // In file mode the editor opens modally, owned by the button's frame.
    EXPECT_EQ(editor->modality(), 1);
    EXPECT_EQ(editor->owner(), button->frame());
    EXPECT_FALSE(TheWindowHandler().IsOnlineWindow(editor));
    EXPECT_EQ(GwCore::global_cursor(), GwCURSOR_ARROW);
    // Removes the files written for axis.01, so later tests do not find them.
    for (const char* extension : {"D", "T", "X"}) {
        std::filesystem::remove(testsupport::RuntimePath(std::string("userdata/axis.01") + extension));
    }
}

TEST_F(RuvexPosTabTest, OnlineTheDeviceEditorOpens) {
    GwCore* button = SetupWindow(true);
    TheWindowHandler().CloseAllOnExit();
    EXPECT_EQ(WithCallContext<CB_4_CallPosTabFileEditor>(button, nullptr, GwUD()), 1);
    GwCore* editor = Listed("PosTabEditor");
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(TheWindowHandler().IsOnlineWindow(editor));
    EXPECT_EQ(editor->title(), "Position tables ");
}

TEST_F(RuvexPosTabTest, AMissingDefinitionShowsError7WithoutParent) {
    GwCore* button = SetupWindow(false);
    // Dropping all definitions makes loading fail. The wait cursor set next shows that the
    // callback restores the arrow even on failure.
    GwRcMgr::reset();
    GwCore::set_global_cursor(GwCURSOR_WAIT);
    EXPECT_EQ(WithCallContext<CB_4_CallPosTabFileEditor>(button, nullptr, GwUD()), 1);
    EXPECT_EQ(GwCore::global_cursor(), GwCURSOR_ARROW);
    ASSERT_FALSE(gwtest::Boxes().empty());
    EXPECT_EQ(gwtest::Boxes().back().text, "A window or one of its elements could not be loaded!");
    // No parent given: the box stands over the main window.
    EXPECT_EQ(gwtest::Boxes().back().parent, "MainWindow");
}

TEST_F(WindowCallbackTest, WindowMenuListsTheOpenWindowsOnceAndRaisesTheChosenOne) {
    GwCore* menu = frame_->child("M_Window");
    ASSERT_NE(menu, nullptr);
    // Before any window is listed there is no M_Alpha item, and CloseAll is disabled.
    ASSERT_TRUE(gwtest::OpenMenu(menu));
    EXPECT_EQ(menu->child("M_Alpha"), nullptr);
    EXPECT_FALSE(gwtest::IsEnabled(menu->child("M_CloseAll")));

    Define("dialogframe Alpha { title = \"First window\" }\ndialogframe Beta { }\n");
    GwCore* alpha = GwRcMgr::load(frame_, "Alpha", 1);
    GwCore* beta = GwRcMgr::load(frame_, "Beta", 1);
    for (GwCore* w : {alpha, beta}) {
        w->show();
        TheWindowHandler().Add(w, 0);
    }
    ASSERT_TRUE(gwtest::OpenMenu(menu));
    // The menu is opened twice to show that its items are not duplicated: there are still four.
    ASSERT_TRUE(gwtest::OpenMenu(menu));
    int items = 0;
    for (GwCore* child : menu->children()) items += child->is_alive() && child->name().rfind("M_", 0) == 0;
    EXPECT_EQ(items, 4);  // "M_CloseAll", "M_NetList" and one per window
    EXPECT_TRUE(gwtest::IsEnabled(menu->child("M_CloseAll")));
    EXPECT_EQ(gwtest::Text(menu->child("M_Alpha")), "First window");
    ASSERT_NE(menu->child("M_Beta"), nullptr);

    beta->minimize();
    // Clicking Beta's item moves its frame state away from 2, the value checked after minimize.
    EXPECT_TRUE(gwtest::Click(menu->child("M_Beta")));
    EXPECT_NE(beta->frame_state(), 2);
}

TEST_F(WindowCallbackTest, ExtrasMenuFollowsLevelDeviceAndBus) {
    AddDrive(maintest::kAddress);
    // A second drive at address 4 with type 9100, used for the rows where that device is online.
    AddDrive(4, maintest::ActivationTable(9100));
    OpenSerialBus();
    GwCore* menu = frame_->child("Extras");
    ASSERT_NE(menu, nullptr);
    // Shown and enabled: LoadFirmware shown, enabled; Debug and
    // RunModeDefaults shown; ParaEdit shown; MF_Part shown; SioMonitor
    // enabled.
    enum Bus { kSerial, kCan, kNone };
    struct Case {
        int address;  // -1: no device online
        int level;
        Bus bus;
        const char* expected;
    };
    // Each sign pair reads shown then enabled for LF, and one sign for each of the others. For
    // example, {-1, 6, kCan} gives "LF:+-": LoadFirmware is shown but disabled.
    const Case cases[] = {
        {maintest::kAddress, 3, kSerial, "LF:-- DB:- PE:+ MF:- SM:-"},
        {maintest::kAddress, 4, kSerial, "LF:++ DB:- PE:+ MF:+ SM:-"},
        {maintest::kAddress, 5, kSerial, "LF:++ DB:- PE:+ MF:+ SM:+"},
        {maintest::kAddress, 6, kSerial, "LF:++ DB:+ PE:+ MF:+ SM:+"},
        {4, 6, kSerial, "LF:-- DB:+ PE:+ MF:+ SM:+"},
        {4, 4, kSerial, "LF:-- DB:- PE:+ MF:+ SM:-"},
        {-1, 6, kSerial, "LF:++ DB:- PE:- MF:+ SM:+"},
        {-1, 3, kSerial, "LF:-- DB:- PE:- MF:- SM:-"},
        {-1, 6, kCan, "LF:+- DB:- PE:- MF:+ SM:-"},
        {-1, 3, kCan, "LF:-- DB:- PE:- MF:- SM:-"},
        {-1, 6, kNone, "LF:+- DB:- PE:- MF:+ SM:-"},
        {-1, 4, kNone, "LF:+- DB:- PE:- MF:+ SM:-"},
    };
    // Registers the virtual CAN adapter before any row opens a CAN bus.
    sim::RegisterVirtualCanAdapter();
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    for (const Case& c : cases) {
        main_->UncoupleAllDevices();
        // The serial bus is never reopened, so all serial rows must come before the CAN and no-bus
        // rows.
        if (c.bus != kSerial && main_->GetSerialBus() != nullptr) main_->CloseTarnBus();
        if (c.bus == kCan && main_->GetCanBus() == nullptr) {
            ASSERT_TRUE(main_->OpenCanBus(3, kHardwareUsb, 0, 0, true));
        }
        if (c.bus == kNone && main_->GetCanBus() != nullptr) main_->CloseCanBus();
        if (c.address >= 0) {
            // Uncoupling dropped the bus's records of the drives.
            for (auto& [address, drive] : drives_) {
                main_->GetSerialBus()->AddDevice(address, static_cast<uint16_t>(drive->Table().type_number), 1.3f);
            }
            ASSERT_TRUE(main_->SetActiveDevice(c.address)) << ::testing::PrintToString(NewBoxes());
        }
        SetUserLevel(static_cast<uint16_t>(c.level));
        ASSERT_TRUE(gwtest::OpenMenu(menu));
        auto sign = [](bool on) { return on ? "+" : "-"; };
        auto in = [&](const char* name) { return menu->child(name); };
        const std::string seen =
            std::string("LF:") + sign(in("LoadFirmware")->is_shown()) + sign(in("LoadFirmware")->is_enabled()) +
            " DB:" + sign(in("Debug")->is_shown()) + " PE:" + sign(in("ParaEdit")->is_shown()) +
            " MF:" + sign(frame_->child("MF_Part")->is_shown()) + " SM:" + sign(in("SioMonitor")->is_enabled());
        EXPECT_EQ(seen, c.expected) << "address " << c.address << " level " << c.level << " bus " << c.bus;
        // In every row, RunModeDefaults is shown exactly when Debug is.
        EXPECT_EQ(in("RunModeDefaults")->is_shown(), in("Debug")->is_shown());
    }
}

TEST_F(WindowCallbackTest, ReopeningOpensEachMarkedWindowWhoseEntryIsEnabled) {
    // A class-4 drive with a recorder has every window that reopens.
    sim::DriveTable table = maintest::ActivationTable();
    // The recorder parameter makes DigitalScope one of the windows this drive can have.
    table.PutFullRange(kScopeControlParameter, "SCCTL", "USIGN8", 0);
    AddDrive(maintest::kAddress, std::move(table));
    Activate();
    // The level of every window of the table.
    SetUserLevel(6);
    TheWindowHandler().CloseAllOnExit();
    Define(
        "dialogframe BusMonitor { }\ndialogframe DebugDevice { }\ndialogframe DigitalScope { }\n"
        "dialogframe 4_SetupMain { }\ndialogframe PosTabEditor { title = \"Table\" }\n");
    struct Case {
        const char* entry;
        const char* section;  // null: no profile check
        const char* window;
    };
    const Case cases[] = {
        {"MK_Bdiag", "Pos_SioMonitor", "BusMonitor"},
        {"Debug", "Pos_DebugDevice", "DebugDevice"},
        {"MD_Scope", "Pos_DigitalScope", "DigitalScope"},
        {"MD_Edit", nullptr, "4_SetupMain"},
        {"AllPOS_PosTabEditor", "Pos_PosTabEditor", "PosTabEditor"},
    };
    GwProfile* profile = MainProfile();
    ASSERT_NE(profile, nullptr);
    for (const Case& row : cases) {
        // enabled, marked -> opens; disabled, marked -> no; enabled, not
        // marked -> no (the row without a section opens when enabled).
        for (int variant = 0; variant < 3; ++variant) {
            TheWindowHandler().CloseAllOnExit();
            // Disabling every entry first means only this row's window can reopen, so the count is
            // 0 or 1.
            for (const Case& other : cases) frame_->child(other.entry)->disable();
            const bool enabled = variant != 1;
            const bool marked = variant != 2;
            if (enabled) frame_->child(row.entry)->enable();
            if (row.section != nullptr) {
                ASSERT_TRUE(profile->select_section(row.section, true));
                profile->write_int("autostart", marked ? 1 : 0);
            }
            ReopenAutostartWindows();
            // The 4_SetupMain row has no profile section, so it reopens whenever its entry is
            // enabled.
            const bool expected = enabled && (marked || row.section == nullptr);
            EXPECT_EQ(Listed(row.window) != nullptr, expected) << row.entry << " variant " << variant;
            EXPECT_EQ(TheWindowHandler().Count(), expected ? 1 : 0) << row.entry << " variant " << variant;
        }
    }
    EXPECT_TRUE(NewBoxes().empty());

    // An activation reopens them.
    TheWindowHandler().CloseAllOnExit();
    frame_->child("MD_Edit")->enable();
    // Re-coupling and activating the drive should reopen 4_SetupMain through its enabled entry.
    main_->UncoupleAllDevices();
    main_->GetSerialBus()->AddDevice(maintest::kAddress, maintest::kTypeNumber, 1.3f);
    ASSERT_TRUE(main_->SetActiveDevice(maintest::kAddress));
    EXPECT_NE(Listed("4_SetupMain"), nullptr);
}

// A window the program reopens on its own at a start or a device switch
// comes back only for a device that has what it shows, and so raises no box
// that it does not fit the device.
TEST_F(WindowCallbackTest, ReopeningLeavesOutTheWindowsTheDeviceCannotHave) {
    Activate();
    Define("dialogframe DigitalScope { }\ndialogframe PosTabEditor { title = \"Table\" }\n");
    GwProfile* profile = MainProfile();
    ASSERT_NE(profile, nullptr);
    struct Case {
        uint16_t type;
        bool recorder;
        std::vector<std::string> opened;
    } cases[] = {
        {4121, true, {"DigitalScope", "PosTabEditor"}},
        {4120, false, {"PosTabEditor"}},
        {5120, true, {"DigitalScope"}},
        {3120, false, {}},
    };
    // Each case couples a new drive at the next address, starting at 11.
    int address = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        sim::DriveTable table = maintest::ActivationTable(c.type);
        if (c.recorder) table.PutFullRange(kScopeControlParameter, "SCCTL", "USIGN8", 0);
        CoupleDrive(++address, std::move(table));
        // Drains the boxes raised by coupling, so the later check sees only boxes from reopening.
        NewBoxes();
        ASSERT_TRUE(main_->SetActiveDevice(address));
        TheWindowHandler().CloseAllOnExit();
        // Both entries are enabled and both sections are marked, so only the device decides what
        // reopens. 4121 and 4120 get the table editor, and the types with a recorder get the
        // scope.
        for (const char* entry : {"MD_Scope", "AllPOS_PosTabEditor"}) frame_->child(entry)->enable();
        for (const char* section : {"Pos_DigitalScope", "Pos_PosTabEditor"}) {
            ASSERT_TRUE(profile->select_section(section, true));
            profile->write_int("autostart", 1);
        }
        // What the start and every activation run.
        ReopenAutostartWindows();
        std::vector<std::string> opened;
        for (const char* name : {"DigitalScope", "PosTabEditor"}) {
            if (Listed(name) != nullptr) opened.push_back(name);
        }
        EXPECT_EQ(opened, c.opened);
        EXPECT_TRUE(NewBoxes().empty()) << ::testing::PrintToString(NewBoxes());
    }
    // The cached bases of these drives lack what other tests' drives of the
    // same types hold.
    std::error_code error;
    // Deletes the FIRMDATA files whose names start with these types, so later tests with drives of
    // the same types do not load these cached bases.
    for (const auto& entry : std::filesystem::directory_iterator(testsupport::RuntimePath("FIRMDATA"), error)) {
        const std::string name = entry.path().filename().string();
        for (const char* type : {"4121_", "5120_", "3120_"}) {
            if (name.rfind(type, 0) == 0) std::filesystem::remove(entry.path(), error);
        }
    }
}

}  // namespace
