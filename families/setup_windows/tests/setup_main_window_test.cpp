// The setup main windows of families 3, 4 and 5 on a virtual drive: the
// context each window makes, its title and offline marks, the save button's
// label across windows, the show callbacks' setup enable, keypad label and
// compact layout, and the offline file buttons of family 4.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main/editor_context.h"
#include "app/main/main_object.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/app_files.h"
#include "app/services/program_flags.h"
#include "app/services/window_handler.h"
#include "bus/base/basic_bus.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "devicewin/window_frame/device_window_callbacks.h"
#include "devicewin/window_frame/device_window_frame.h"
#include "devicewin/window_frame/run_mode_window.h"
#include "devicewin/window_frame/set_para_wait.h"
#include "families/setup_contexts/marlo_setup_context.h"
#include "families/setup_contexts/pesco_setup_context.h"
#include "families/setup_contexts/plc_context.h"
#include "families/setup_contexts/ruvex_setup_context.h"
#include "families/setup_contexts/setup_context_slot.h"
#include "families/setup_windows/setup_main_window.h"
#include "families/setup_windows/tests/shipped_definitions.h"
#include "parameters/parabase/on_off_base.h"
#include "sim/drive_faults.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_func_desc.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/profile/gw_profile.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {

// One setup main window per family with the parts its callbacks use.
std::string SetupMainDefinition(int family, const std::string& titleFormat) {
    // The family number names the window "<n>_SetupMain" and its create and show callbacks, so
    // each definition binds only to its own family's callbacks. Client's aux_text carries the
    // title format, and the four container rects are the full layout that the compact layout test
    // checks against.
    const std::string n = std::to_string(family);
    return "dialogframe " + n + "_SetupMain {\n rect = 0, 0, 600, 500\n on create = Create_CB_" + n +
           "_SetupMain\n on show = Show_CB_" + n + "_SetupMain\n" +
           " container Client { rect = 0, 0, 300, 400; aux_text = \"" + titleFormat +
           "\" }\n"
           " label OfflineState { text = \"Offline\" }\n"
           " button BT_Save { text = \"Save to device\" }\n"
           " button BT_Dravo { text = \"Keypad\" }\n"
           " button Setup { text = \"Setup\" }\n"
           " button PosModHandMode { }\n button PosModProgramEditor { }\n button PosModDataEditor { }\n"
           " container ContFunc { rect = 0, 100, 200, 50 }\n"
           " container ContVal { rect = 0, 160, 200, 30 }\n"
           " container ContSave { rect = 0, 300, 100, 20 }\n}\n";
}

// Every per-family loop and Define walk these three, so each definition text holds one window for
// each family.
constexpr int kFamilies[] = {3, 4, 5};

class SetupMainTest : public DeviceWindowTest {
public:
    // The type number goes both into the table and into parameter 91. Parameter 92 gets 205.5 as
    // float bits, which is the value the setup page tests overwrite as the drive's version.
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = DeviceWindowTable();
        table.type_number = 3012;
        table.Find(91)->value = 3012;
        table.Find(92)->value = FloatBits(205.5f);
        sim::DriveParameter* mode = table.PutFullRange(kRunModeParameter, "MODE", "INT16", 2);
        // The minimum is stored as the bit pattern of -1, so the drive accepts a run mode of -1.
        // That is the out-of-table case of the setup enable test. The maximum of 30 still admits
        // 21 and 26.
        mode->minimum = static_cast<uint32_t>(-1);
        mode->maximum = 30;
        return table;
    }
    void SetUp() override {
        // The order matters: the callbacks are registered before the windows that name them are
        // defined. The editor context then points at the active parameter base. The device gets
        // type text "X3" and no alias, so the online title is built from the type text.
        DeviceWindowTest::SetUp();
        GwRcMgr::use_func_desc(kSetupMainCallbacks);
        Define("Setup %s");
        TheParameterEditorContext().Base = main_->ActiveParaBaseRef();
        BusDeviceRecord* record = main_->GetActiveBus()->GetDevice(maintest::kAddress);
        record->typeText = "X3";
        record->alias.Clear();
    }
    void Define(const std::string& titleFormat) {
        std::string text;
        for (int family : kFamilies) text += SetupMainDefinition(family, titleFormat);
        // A failed ASSERT here only leaves Define. A later call replaces the earlier definitions
        // of the same names, which the title test relies on.
        ASSERT_TRUE(GwRcMgr::use_text(text, "setupmain.cgw"));
    }
    // Loads the family's window with the opener's user data and shows it.
    GwCore* Open(int family, const char* userData) {
        // The loaded window is kept in window_ so that tests chaining calls on the result can
        // still destroy it. EXPECT is used because ASSERT cannot return a pointer. The caller gets
        // null to assert on.
        const std::string name = std::to_string(family) + "_SetupMain";
        window_ = GwRcMgr::load(mainWindow_, name.c_str(), 1);
        EXPECT_NE(window_, nullptr);
        if (window_ == nullptr) return nullptr;
        // The user data is set before show, so the callbacks run on show can tell whether the
        // window was opened online.
        window_->set_user_data(GwUD(userData));
        window_->show();
        return window_;
    }
    // Hands back the raw context held by the window's slot without taking a share of its
    // ownership.
    static DeviceSetupContext* ContextOf(GwCore* window) { return SetupContextOf(window).get(); }
    static uint32_t FloatBits(float f) { return maintest::FloatBits(f); }
    // This changes only the simulated drive, so a window sees the new mode when its show callback
    // reads it again. A negative mode is written as its unsigned bit pattern.
    void SetRunMode(int mode) { Drive().Table().Find(kRunModeParameter)->value = static_cast<uint32_t>(mode); }
};

TEST_F(SetupMainTest, CreateMakesTheFamilysContextMarkedOnlineOrOffline) {
    for (int family : kFamilies) {
        // Only the exact lowercase "online" opens online. "Online" and the empty string must both
        // be treated as offline.
        for (const char* userData : {"online", "offline", "Online", ""}) {
            SCOPED_TRACE(std::to_string(family) + " " + userData);
            GwCore* window = Open(family, userData);
            ASSERT_NE(window, nullptr);
            const bool online = std::string(userData) == "online";
            DeviceSetupContext* context = ContextOf(window);
            ASSERT_NE(context, nullptr);
            // The window's context must also be the one the family's setup main state holds, so
            // later windows and callbacks find the same object.
            EXPECT_EQ(context, TheSetupMainState(family)->Context.get());
            EXPECT_EQ(context->Base->IsOnline(), online);
            // Family 3 makes a Marlo context, 4 a Ruvex context and 5 a Pesco context.
            const bool ofClass = family == 3   ? dynamic_cast<MarloSetupContext*>(context) != nullptr
                                 : family == 4 ? dynamic_cast<RuvexSetupContext*>(context) != nullptr
                                               : dynamic_cast<PescoSetupContext*>(context) != nullptr;
            EXPECT_TRUE(ofClass);
            // Online, the "Setup %s" format is filled from the device, giving "Setup 3-X3".
            // Offline, it takes the data set's file path.
            const std::string expected =
                online ? "Setup 3-X3" : std::string("Setup ") + main_->ActiveParaBase()->GetPath(kDFilePath);
            EXPECT_EQ(window->title(), expected);
            EXPECT_EQ(window->child("OfflineState")->is_visible(), !online);
            window->destroy();
        }
    }
}

TEST_F(SetupMainTest, TitleNamesTheAliasAndAnEmptyFormatGivesNoTitle) {
    // An alias takes the place of the type text in the title.
    main_->GetActiveBus()->GetDevice(maintest::kAddress)->alias = "Press 7";
    EXPECT_EQ(Open(4, "online")->title(), "Setup Press 7");
    window_->destroy();
    // With an empty format no title is written, online or offline.
    Define("");
    EXPECT_EQ(Open(4, "online")->title(), "");
    window_->destroy();
    EXPECT_EQ(Open(3, "offline")->title(), "");
}

TEST_F(SetupMainTest, SaveLabelGoesOfflineAndComesBackOnline) {
    // Offline, the save button shows "Save" instead of the label from the definition.
    GwCore* offline = Open(3, "offline");
    EXPECT_EQ(offline->child("BT_Save")->label(), "Save");
    offline->destroy();
    // A second offline window keeps the label it had first, not message 89.
    Open(3, "offline")->destroy();
    // After the offline windows are gone, the state's saved label is the definition's text again.
    // An online window therefore shows "Save to device".
    EXPECT_EQ(TheSetupMainState(3)->SaveLabel, "Save to device");
    EXPECT_EQ(Open(3, "online")->child("BT_Save")->label(), "Save to device");
}

TEST_F(SetupMainTest, SecondWindowReplacesTheContextAndClosesItsSideWindows) {
    GwCore* first = Open(3, "online");
    DeviceSetupContext* firstContext = ContextOf(first);
    // The side window is attached to the first context and registered with the window handler.
    // Opening a new setup window must close it.
    ASSERT_TRUE(GwRcMgr::use_text("dialogframe 3_Side { close_mode = 2 }\n", "side.cgw"));
    GwCore* side = GwRcMgr::load(mainWindow_, "3_Side", 1);
    AttachSetupContext(side, firstContext);
    TheWindowHandler().Add(side, 1);
    side->show();
    // The GwRef watches the side window, so its destruction can be checked without touching a
    // dangling pointer.
    GwRef<> sideRef(side);
    first->destroy();

    GwCore* second = Open(3, "offline");
    DeviceSetupContext* secondContext = ContextOf(second);
    ASSERT_NE(secondContext, nullptr);
    // The new offline context takes over the global PLC parameter base.
    EXPECT_EQ(PlcParaBase.get(), secondContext->Base.get());
    EXPECT_EQ(sideRef.get(), nullptr);
    EXPECT_EQ(TheWindowHandler().FindByName("3_Side"), nullptr);
}

// A side window's callback waits for the drive while the user changes the
// world under it: the callback stops at the end of its wait without reading
// or writing again and without touching the old context, which making the
// setup window again retired (its memory is kept only while the callback
// holds it).
TEST_F(SetupMainTest, ASideWindowsWaitStopsWhenItsWorldChanges) {
    enum class Change { kSetupAgain, kSideClosed, kUncoupled };
    // Each change is tried from a fresh setup window. CloseAll at the end of each pass clears the
    // side windows left by that pass.
    for (Change change : {Change::kSetupAgain, Change::kSideClosed, Change::kUncoupled}) {
        // The uncoupling comes last: it ends the device.
        SCOPED_TRACE(static_cast<int>(change));
        GwCore* setup = Open(3, "online");
        ASSERT_TRUE(GwRcMgr::use_text(
            "dialogframe 3_Side { close_mode = 2\n button Go { aux_text = \"Busy;Timed out;Done\" } }\n", "side.cgw"));
        GwCore* side = GwRcMgr::load(mainWindow_, "3_Side", 1);
        AttachSetupContext(side, ContextOf(setup));
        TheWindowHandler().Add(side, 1);
        side->show();
        // The capture and box marks start fresh, so only this wait's reads and message boxes are
        // counted.
        Drive().ClearCapture();
        MarkBoxes();
        size_t readsAtChange = 0;
        // The scheduled action runs while the callback below is waiting. The read count at that
        // moment is the baseline that no later read may raise.
        gwtest::At(1000, [&] {
            readsAtChange = Count(Heard(), "R 20550");
            if (change == Change::kSetupAgain) {
                Open(3, "online");
            } else if (change == Change::kSideClosed) {
                DestroyAndFree(side);
            } else {
                main_->UncoupleAllDevices();
            }
        });
        // WithCallContext runs the callback as if the Go button had fired it. It must still return
        // 1 after its world changed.
        EXPECT_EQ(WithCallContext<CB_SetParaWait>(side->child("Go"), nullptr, GwUD("550 1 WAIT GE 3 5000 1")), 1);
        EXPECT_GE(readsAtChange, 1u);
        EXPECT_EQ(Count(Heard(), "R 20550"), readsAtChange) << "no look after the change";
        // Stopping early must raise no message box and leave no activity window open.
        EXPECT_TRUE(NewBoxes().empty());
        EXPECT_FALSE(ActivityWindowOpen);
        TheWindowHandler().CloseAll();
    }
}

TEST_F(SetupMainTest, ShowEnablesSetupByTheRunModesPage) {
    struct Case {
        float version;
        int runMode;
        bool enabled;
    };
    // The expected enablement is checked for family 3 only. Family 5 skips the 310 case and is
    // held only to SetupPageOf.
    const Case cases[] = {
        {205.0f, 5, true},
        {205.0f, 21, false},  // page 0 on the 200 line
        {205.0f, 26, false},
        {205.0f, -1, false},  // beyond the table either way
        {310.0f, 21, true},
    };
    // Every page's window is installed: what is left to decide is the page.
    std::string pages;
    // Installing pages 1 to 255 for both families takes the window's presence out of the test.
    for (int page = 1; page < 256; ++page) {
        for (const char* family : {"3", "5"})
            pages += "dialogframe " + std::string(family) + "_Setup_" + std::to_string(page) + " { }\n";
    }
    ASSERT_TRUE(GwRcMgr::use_text(pages, "pages.cgw"));
    for (int family : {3, 5}) {
        for (const Case& c : cases) {
            if (family == 5 && c.version == 310.0f) continue;
            SCOPED_TRACE(std::to_string(family) + " " + std::to_string(c.version) + " " + std::to_string(c.runMode));
            Drive().Table().Find(92)->value = FloatBits(c.version);
            double version = 0.0;
            // The version is read back through the parameter base, and the read must return 0,
            // before any window is opened.
            ASSERT_EQ(main_->ActiveParaBase()->ReadValueDouble(92, &version), 0);
            SetRunMode(c.runMode);
            GwCore* window = Open(family, "online");
            DeviceSetupContext* context = ContextOf(window);
            // Show must clear the context's modified flag. Hide and show repeat the show callback
            // on the same context.
            context->Modified = true;
            window->hide();
            window->show();
            EXPECT_FALSE(context->Modified);
            // SetupPageOf maps the run mode to a page. Page 0 means none, so the button is enabled
            // exactly when the page is nonzero.
            const int page = context->SetupPageOf(static_cast<int>(c.runMode));
            if (family == 3) {
                EXPECT_EQ(window->child("Setup")->is_enabled(), c.enabled);
            }
            EXPECT_EQ(window->child("Setup")->is_enabled(), page != 0);
            window->destroy();
        }
    }
}

TEST_F(SetupMainTest, FailedRunModeReadShowsError5AndLeavesTheWindow) {
    // Every read matching "20151" is refused by the drive from the start.
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For("20151").Times(sim::kForever));
    MarkBoxes();
    GwCore* window = Open(3, "online");
    const std::vector<GwBoxRecord> boxes = NewBoxes();
    // The failure raises exactly one box, owned by the window itself.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].parent, window->identifier());
    // Client keeps its defined rect, the keypad label stays as defined and no rects are recorded.
    // Together these show that the show callback stopped before layout and labels.
    EXPECT_EQ(window->child("Client")->rect(), (GwRect{0, 0, 300, 400}));
    EXPECT_EQ(window->child("BT_Dravo")->label(), "Keypad");
    EXPECT_FALSE(TheSetupMainState(3)->RectsRecorded);
}

TEST_F(SetupMainTest, KeypadLabelComesFromTheOptions) {
    GwProfile* profile = MainProfile();
    ASSERT_NE(profile, nullptr);
    profile->select_section("Options", true);
    // The "Dravo" key of the "Options" section overrides the keypad button's label.
    profile->write("Dravo", "Keypad KX");
    EXPECT_EQ(Open(5, "online")->child("BT_Dravo")->label(), "Keypad KX");
    window_->destroy();
    // The path is kept so the cleared profile can be reloaded, leaving the options unchanged for
    // later tests.
    const std::string path = profile->path();
    profile->clear();
    EXPECT_EQ(Open(3, "online")->child("BT_Dravo")->label(), "Keypad");
    profile->load(path.c_str());
}

// The keypad button opens "<family>_Dravo": without that window it is not
// offered, and its tip says why.
TEST_F(SetupMainTest, KeypadIsOfferedOnlyWithItsWindow) {
    for (bool installed : {false, true}) {
        if (installed) {
            // The keypad windows defined here stay defined for the rest of the test, so the second
            // pass sees all three.
            ASSERT_TRUE(GwRcMgr::use_text("dialogframe 3_Dravo { }\ndialogframe 4_Dravo { }\ndialogframe 5_Dravo { }\n",
                                          "keypad.cgw"));
        }
        for (int family : kFamilies) {
            SCOPED_TRACE(std::to_string(family) + (installed ? " installed" : " not installed"));
            GwCore* window = Open(family, "online");
            GwCore* keypad = window->child("BT_Dravo");
            EXPECT_EQ(keypad->is_enabled(), installed);
            EXPECT_EQ(keypad->tip_text(), installed ? "" : kNoKeypadWindowTip);
            window->destroy();
        }
    }
}

// "Setup" opens the run mode's setup page, "<family>_Setup_<page>" or its
// variant for the drive's firmware line: without that window it is not
// offered, and its tip says why; a run mode without a page needs no tip.
TEST_F(SetupMainTest, SetupIsOfferedOnlyWithItsPage) {
    // Page 5 of family 3, 3 of family 4 and 205 of family 5 on the 200 line.
    SetRunMode(5);
    // Each case starts with its page window missing or just defined. Definitions from earlier
    // cases stay in place.
    struct Case {
        int family;
        const char* installed;  // the window defined before the case, or null
    };
    const Case cases[] = {
        {3, nullptr},
        {4, nullptr},
        {5, nullptr},
        {3, "3_200_Setup_5"},
        {4, "4_Setup_3"},
        {5, "5_Setup_205"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.family) + " " + (c.installed != nullptr ? c.installed : "not installed"));
        if (c.installed != nullptr) {
            ASSERT_TRUE(GwRcMgr::use_text(std::string("dialogframe ") + c.installed + " { }\n", "page.cgw"));
        }
        GwRef<> window(Open(c.family, "online"));
        // The GwRef holds the window only while it lives, so the check catches a failed load.
        ASSERT_TRUE(window);
        GwCore* setup = window->child("Setup");
        EXPECT_EQ(setup->is_enabled(), c.installed != nullptr);
        EXPECT_EQ(setup->tip_text(), c.installed != nullptr ? "" : kNoSetupPageWindowTip);
        if (c.installed != nullptr) {
            // A run mode without a page, shown again: not offered, no tip.
            SetRunMode(0);
            window->hide();
            window->show();
            EXPECT_FALSE(setup->is_enabled());
            EXPECT_EQ(setup->tip_text(), "");
            SetRunMode(5);
        }
        window->destroy();
    }
}

TEST_F(SetupMainTest, CompactLayoutIsRecordedOnceForTheFamily) {
    // Compacting drops ContFunc's height from 50 to 0 and moves the rest up by 60, the gap from
    // ContFunc's top to ContVal's. ContVal goes from y 160 to 100, Client's height from 400 to
    // 340, and ContSave from y 300 to 240.
    const GwRect compact[] = {{0, 100, 200, 0}, {0, 0, 300, 340}, {0, 100, 200, 30}, {0, 240, 100, 20}};
    const GwRect full[] = {{0, 100, 200, 50}, {0, 0, 300, 400}, {0, 160, 200, 30}, {0, 300, 100, 20}};
    auto expectLayout = [](GwCore* window, const GwRect(&rects)[4]) {
        EXPECT_EQ(window->child("ContFunc")->rect(), rects[kContFuncRect]);
        EXPECT_EQ(window->child("Client")->rect(), rects[kFirstControlRect]);
        EXPECT_EQ(window->child("ContVal")->rect(), rects[kContValRect]);
        EXPECT_EQ(window->child("ContSave")->rect(), rects[kContSaveRect]);
    };
    GwCore* window = Open(3, "online");
    expectLayout(window, compact);
    // Showing again must not compact a second time. A second pass would shift everything up by
    // another 60.
    window->hide();
    window->show();
    expectLayout(window, compact);
    window->destroy();

    // A later window, even offline, is still compact. Its context keeps the full rects, recorded
    // once for the family.
    window = Open(3, "offline");
    expectLayout(window, compact);
    DeviceSetupContext* context = ContextOf(window);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(context->Rects[static_cast<size_t>(i)], full[i]);
    EXPECT_FALSE(context->Expanded);
    // CB_SwitchSize, run as if from ContSave, restores the full layout and marks the context
    // expanded.
    WithCallContext<CB_SwitchSize>(window->child("ContSave"), nullptr, GwUD());
    expectLayout(window, full);
    EXPECT_TRUE(context->Expanded);
}

class RuvexSetupMainTest : public SetupMainTest {
public:
    // The Ruvex fixture swaps in type number 4012 in both places, so the family 4 window sees a
    // drive of its own type.
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = DeviceWindowTable();
        table.type_number = 4012;
        table.Find(91)->value = 4012;
        return table;
    }
};

TEST_F(RuvexSetupMainTest, OfflineFileButtonsFollowTheFilesBesideTheDataSet) {
    // The files are empty: the buttons depend only on which files exist beside the data set.
    testsupport::WriteFile(testsupport::RuntimePath("userdata/x.00D"), "");
    testsupport::WriteFile(testsupport::RuntimePath("userdata/X.PRG"), "");
    // The offline base is a copy of the active one, pointed at x.00D, and becomes the editor
    // context's base before the window opens.
    auto file = std::make_shared<OnOffBase>(*main_->ActiveParaBase(), false);
    file->SetPath(kDFilePath, testsupport::RuntimePath("userdata/x.00D").string().c_str());
    TheParameterEditorContext().Base = file;
    GwCore* window = Open(4, "offline");
    // Offline, the hand mode button is disabled. The program editor is enabled because X.PRG
    // exists, and the data editor stays disabled until X.01D is written.
    EXPECT_FALSE(window->child("PosModHandMode")->is_enabled());
    EXPECT_TRUE(window->child("PosModProgramEditor")->is_enabled());
    EXPECT_FALSE(window->child("PosModDataEditor")->is_enabled());
    window->destroy();

    testsupport::WriteFile(testsupport::RuntimePath("userdata/X.01D"), "");
    window = Open(4, "offline");
    EXPECT_TRUE(window->child("PosModDataEditor")->is_enabled());
}

TEST_F(RuvexSetupMainTest, OnlineLeavesTheRunModeSelectionsButtons) {
    // Run mode 14 shows the hand mode button and mode 11 hides it.
    for (const auto& [mode, shown] : {std::pair{14, true}, std::pair{11, false}}) {
        SetRunMode(mode);
        GwCore* window = Open(4, "online");
        // Disabling by hand before the re-show checks that the online show changes only
        // visibility. The program editor stays disabled and the other buttons stay enabled.
        window->child("PosModProgramEditor")->disable();
        window->hide();
        window->show();
        EXPECT_EQ(window->child("PosModHandMode")->is_visible(), shown);
        EXPECT_TRUE(window->child("PosModHandMode")->is_enabled());
        EXPECT_FALSE(window->child("PosModProgramEditor")->is_enabled());
        EXPECT_TRUE(window->child("PosModDataEditor")->is_enabled());
        window->destroy();
    }
}

}  // namespace
}  // namespace devicewintest
