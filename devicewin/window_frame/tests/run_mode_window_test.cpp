// The run-mode dependent widgets, the window of the active run mode and the
// installation of a run mode on the virtual drive, with its one-second waits
// on the virtual clock.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/main/main_object.h"
#include "app/main/window_call_dispatch.h"
#include "app/notes/risk_note.h"
#include "app/services/program_flags.h"
#include "app/services/services_hooks.h"
#include "app/services/window_handler.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "devicewin/window_frame/device_save.h"
#include "devicewin/window_frame/run_mode_window.h"
#include "families/setup_contexts/setup_context_slot.h"
#include "parameters/parabase/para_types.h"
#include "platform/system/clock.h"
#include "sim/drive_faults.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_frame.h"
#include "toolkit/core/gw_func_desc.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {

// Run mode 3 has setup page 7; the others none.
const int32_t kSetupPages[] = {0, 0, 0, 7};

// Lets a test decide whether the device counts as running by setting `Running`, without touching
// the drive's status word.
class StatusContext : public TestContext {
public:
    using TestContext::TestContext;
    bool CheckStatusWordBit() override { return Running; }
    bool Running = false;
};

// The ticks of a widget's timer, by virtual time.
std::vector<uint32_t>& TickTimes() {
    // A static list that outlives each test, so SetUp clears it.
    static std::vector<uint32_t> times;
    return times;
}
// Timer callback that records the virtual millisecond tick of each call. Comparing these ticks
// with telegram times shows whether timers ran during the installation's waits.
int RecordTick(GwCore*, GwEvent*, GwUD) {
    TickTimes().push_back(platform::GetTickCount());
    return 1;
}
// A null-terminated table. Registering it lets `on timer = RecordTick` in the resource text
// resolve to the function above.
const GwFuncDesc kTickCallbacks[] = {{"RecordTick", RecordTick}, {nullptr, nullptr}};

class RunModeTest : public DeviceWindowTest {
public:
    // Loads the frames that the run-mode code opens by name: the page windows 4_RunMode7 and
    // 4_RunMode0, plus 4_AOP_Page and 4_Setup_7.
    void SetUp() override {
        DeviceWindowTest::SetUp();
        TickTimes().clear();
        GwRcMgr::use_func_desc(kTickCallbacks);
        ASSERT_TRUE(
            GwRcMgr::use_text("dialogframe 4_RunMode7 { }\ndialogframe 4_RunMode0 { }\n"
                              "dialogframe 4_AOP_Page { }\ndialogframe 4_Setup_7 { }\n",
                              "runmode.cgw"));
    }
    // A setup window of family 4, whose "Setup" opens "4_Setup_<page>".
    GwCore* OpenSetupWindow(const std::string& body, DeviceSetupContext* context) {
        EXPECT_TRUE(
            GwRcMgr::use_text("dialogframe 4_SetupMain {\n rect = 0, 0, 600, 400\n" + body + "\n}\n", "setupmain.cgw"));
        window_ = GwRcMgr::load(mainWindow_, "4_SetupMain", 1);
        EXPECT_NE(window_, nullptr);
        if (window_ == nullptr) return nullptr;
        AttachSetupContext(window_, context);
        window_->show();
        return window_;
    }
    // Every context shares kSetupPages, which has four entries, so modes 0–3 have table entries
    // and larger modes fall outside the table. contexts_ owns the context, so the raw pointer
    // stays valid for the whole test.
    StatusContext* Context(bool online) {
        auto context = std::make_unique<StatusContext>(nullptr, *main_->ActiveParaBase(), online);
        context->SetupPageTable = kSetupPages;
        context->SetupPageTableLength = static_cast<int32_t>(std::size(kSetupPages));
        StatusContext* raw = context.get();
        contexts_.push_back(std::move(context));
        return raw;
    }
    // Online reads of the run-mode parameter then return `mode`.
    void ReportRunMode(uint32_t mode) { Drive().Table().Find(kRunModeParameter)->value = mode; }
    std::vector<std::string> Listed() {
        std::vector<std::string> names;
        WindowHandler& windows = TheWindowHandler();
        for (GwCore* w = windows.First(); w != nullptr; w = windows.Next()) names.push_back(w->name());
        return names;
    }
    bool IsListed(const std::string& name) {
        for (const std::string& n : Listed()) {
            if (n == name) return true;
        }
        return false;
    }
};

// Mode 3 maps to page 7 and enables Setup. Mode 2 maps to page 0 and leaves it disabled. Of these
// cases, only mode 14, past the four-entry table, shows PosModHandMode. In each case the listed
// windows other than Bystander must be unregistered.
TEST_F(RunModeTest, TheSelectionFollowsTheRunMode) {
    struct Case {
        const char* what;
        int mode;
        bool online;
        bool setup;
        bool hand;
    };
    const Case cases[] = {
        {"mode with a setup page", 3, true, true, false},
        {"mode without one", 2, true, false, false},
        {"beyond the table", 14, true, false, true},
        {"below positioning", 11, true, false, false},
        {"above positioning", 17, true, false, false},
        {"negative", -1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // These four are the windows the selection is expected to drop from the handler's list.
        // Bystander shows that unrelated windows stay listed.
        for (const char* name : {"4_AOP_Page", "DeviceControl", "4_AOC_Jog", "PosModEditor"}) ListedOnlineWindow(name);
        ListedOnlineWindow("Bystander");
        StatusContext* context = Context(c.online);
        if (c.online) {
            ReportRunMode(static_cast<uint32_t>(c.mode));
        } else {
            // A signed run-mode parameter, as a file set may hold.
            ParameterEntry* e = context->Base->GetEntry(kRunModeParameter);
            e->type = kTypeInt16;
            e->value = c.mode;
        }
        OpenSetupWindow("button Setup { enabled = no }\npicture PosModHandMode { }", context);
        // Setup starts in the opposite of the expected state, so each assertion proves that the
        // call set it.
        W("Setup")->set_sensitive(!c.setup);
        ShowRunModeSelection(window_, WindowCallContext(window_).Setup());
        EXPECT_EQ(W("Setup")->is_enabled(), c.setup);
        EXPECT_EQ(W("PosModHandMode")->is_shown(), c.hand);
        EXPECT_EQ(Listed(), (std::vector<std::string>{"Bystander"}));
        // The handler is reset and the window destroyed, so the next case starts from an empty
        // list.
        TheWindowHandler().Reset();
        window_->destroy();
    }
}

// The drive never answers reads of 20151, so the read fails with an error box. The Setup button
// and the hand picture keep their prior states.
TEST_F(RunModeTest, AFailedReadChangesNothingElse) {
    StatusContext* context = Context(true);
    OpenWindow("button Setup { }\npicture PosModHandMode { visible = yes }", context);
    Drive().AddFault(sim::DriveFault::Silence().For("20151").Times(sim::kForever));
    MarkBoxes();
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    ShowRunModeSelection(window_, WindowCallContext(window_).Setup());
    ASSERT_FALSE(NewBoxes().empty());
    EXPECT_EQ(NewBoxes()[0].kind, "error");
    EXPECT_TRUE(W("Setup")->is_enabled());
    EXPECT_TRUE(W("PosModHandMode")->is_shown());
}

// The user data "4_RunMode" is completed by the setup page of the reported mode. Mode 3 opens
// 4_RunMode7; mode 5, outside the table, opens 4_RunMode0. A second call must destroy the first
// window and open a new one.
TEST_F(RunModeTest, TheRunModeWindowOpensFreshByItsSetupPage) {
    struct Case {
        int mode;
        const char* window;
    };
    for (const Case& c : {Case{3, "4_RunMode7"}, Case{5, "4_RunMode0"}}) {
        SCOPED_TRACE(c.window);
        StatusContext* context = Context(true);
        ReportRunMode(static_cast<uint32_t>(c.mode));
        OpenWindow("button Call { }", context);
        GwCore* first = nullptr;
        for (int call = 0; call < 2; ++call) {
            EXPECT_EQ(WithCallContext<CB_CallRunMode>(W("Call"), nullptr, GwUD("4_RunMode")), 1);
            GwCore* opened = TheWindowHandler().FindByName(c.window);
            ASSERT_NE(opened, nullptr);
            EXPECT_EQ(opened->title(), std::to_string(c.mode));
            EXPECT_EQ(SetupContextOf(opened).get(), context);
            EXPECT_EQ(opened->parent(), window_);
            EXPECT_TRUE(opened->is_visible());
            if (call == 0) {
                first = opened;
            } else {
                EXPECT_FALSE(GwRcMgr::is_valid_child(first));
            }
        }
        TheWindowHandler().Reset();
        window_->destroy();
    }
}

class InstallTest : public RunModeTest {
public:
    // The setup window with the application list showing the device's
    // value, and a polling widget whose ticks are recorded.
    StatusContext* OpenSetup(int selected, bool online = true) {
        StatusContext* context = Context(online);
        EXPECT_TRUE(GwRcMgr::use_text("dialogframe 4_SetupMain { button Setup { enabled = no } }\n", "setup.cgw"));
        setup_ = GwRcMgr::load(mainWindow_, "4_SetupMain", 1);
        AttachSetupContext(setup_, context);
        setup_->show();
        context->Window = setup_;
        OpenWindow(
            "combo _PN_152 { items = \"None\", \"Speed\", \"Torque\", \"Position\" }\n"
            "button Install { }\nlabel Poll { on timer = RecordTick }",
            context);
        dynamic_cast<GwCombo*>(W("_PN_152"))->select(selected);
        W("Poll")->start_timer(100);
        Drive().ClearCapture();
        MarkBoxes();
        return context;
    }
    // Stops after the first "W 20150" write, the save, so later traffic does not affect the
    // comparison.
    std::vector<std::string> HeardUpToSave() {
        std::vector<std::string> heard;
        for (const std::string& t : Heard()) {
            heard.push_back(t);
            if (t.rfind("W 20150", 0) == 0) break;
        }
        return heard;
    }
    // Yes to the question, and the risk note confirmed.
    static void Confirm() {
        gwtest::AnswerBox(GwRESULT_YES);
        gwtest::AnswerModal(kRiskNoteConfirmed, kRiskNoteAdjustmentChanged);
    }
    // The bool from the prefix test adds 0 or 1 to the count.
    size_t WritesOf(const std::string& code) {
        size_t n = 0;
        for (const std::string& t : Heard()) n += t.rfind("W " + code, 0) == 0;
        return n;
    }
    GwCore* setup_ = nullptr;
};

// With reads_before = 1, the first read after the write does not report the new mode. The
// installation therefore writes the selection again and reads again before saving with "W
// 20150=1".
TEST_F(InstallTest, TheDriveTakesTheRunModeAtTheSecondRead) {
    Drive().Table().run_mode.enabled = true;
    Drive().Table().run_mode.reads_before = 1;
    for (const char* name : {"DeviceControl", "4_AOP_Page"}) ListedOnlineWindow(name);
    StatusContext* context = OpenSetup(3);
    context->Modified = true;
    // The main window's signature watch, which the save asks to check.
    auto* watch = new GwContainer(kMainContainerName, mainWindow_);
    watch->show();
    // The flag must be clear beforehand, so that its clear state at the end shows the installation
    // restored it.
    ASSERT_FALSE(BusTransferFlag);
    // Discards earlier log text, so the next call returns only the installation's lines.
    NewLogText();
    Confirm();
    EXPECT_EQ(WithCallContext<CB_InstallRunMode>(W("Install"), nullptr, GwUD()), 0);

    ASSERT_FALSE(NewBoxes().empty());
    EXPECT_EQ(NewBoxes()[0].kind, "question");
    EXPECT_NE(NewBoxes()[0].text.find("Change the setting to Position"), std::string::npos);
    EXPECT_NE(NewLogText().find("IgnoreNextRunModeChange adjusted"), std::string::npos);
    EXPECT_FALSE(IsListed("DeviceControl"));
    EXPECT_FALSE(IsListed("4_AOP_Page"));
    const std::vector<std::string> expected = {"W 20152=3", "R 20151", "W 20152=3", "R 20151", "W 20150=1"};
    ASSERT_EQ(HeardUpToSave(), expected);
    const std::vector<sim::HeardTelegram> telegrams = Drive().Capture().Telegrams();
    // Each read follows its write by the second's wait.
    for (size_t i : {1u, 3u}) {
        const uint64_t gap = telegrams[i].time_us - telegrams[i - 1].time_us;
        EXPECT_GE(gap, 1000000u);
        EXPECT_LT(gap, 1100000u);
    }
    for (uint32_t tick : TickTimes()) {
        // Ticks are in milliseconds and telegram times in microseconds, hence ×1000. No timer tick
        // may fall strictly between the first write and the save.
        EXPECT_FALSE(tick * 1000ull > telegrams[0].time_us && tick * 1000ull < telegrams[4].time_us) << tick;
    }
    EXPECT_EQ(main_->GetStoredRunMode(), 3);
    EXPECT_FALSE(context->Modified);
    EXPECT_FALSE(window_->is_visible());
    EXPECT_TRUE(setup_->child("Setup")->is_enabled());
    EXPECT_EQ(dynamic_cast<GwCombo*>(W("_PN_152"))->first_selected(), 3);
    // The save ran while the installation held the transfer flag: the watch
    // took its tick for a guarded one and did not start its timer.
    EXPECT_FALSE(watch->is_timer_running());
    EXPECT_FALSE(BusTransferFlag);
    EXPECT_FALSE(ActivityWindowOpen);
}

TEST_F(InstallTest, NothingIsWrittenWithoutATargetOrAgainstTheUser) {
    struct Case {
        const char* what;
        int selected;
        bool running;
        std::function<void()> answer;
        int result;
        const char* box;  // the first box's kind, null for none
    };
    // Selection 0 returns 1 with no box. A running device gets an info box and returns 1. Refusing
    // either the question or the risk note returns 0. None of these cases writes the selection or
    // saves.
    const Case cases[] = {
        {"first entry", 0, false, nullptr, 1, nullptr},
        {"device running", 3, true, nullptr, 1, "info"},
        {"answered no", 3, false, [] { gwtest::AnswerBox(GwRESULT_NO); }, 0, "question"},
        {"risk note refused",
         3,
         false,
         [] {
             gwtest::AnswerBox(GwRESULT_YES);
             gwtest::AnswerModal(GwRESULT_CANCEL, kRiskNoteAdjustmentChanged);
         },
         0,
         "question"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StatusContext* context = OpenSetup(c.selected);
        context->Running = c.running;
        // Only the running case shows the info box, so only that case queues an OK for it.
        if (c.running) gwtest::AnswerBox(GwRESULT_OK);
        if (c.answer) c.answer();
        EXPECT_EQ(WithCallContext<CB_InstallRunMode>(W("Install"), nullptr, GwUD()), c.result);
        EXPECT_EQ(WritesOf("20152"), 0u);
        EXPECT_EQ(WritesOf("20150"), 0u);
        if (c.box == nullptr) {
            EXPECT_TRUE(NewBoxes().empty());
        } else {
            ASSERT_FALSE(NewBoxes().empty());
            EXPECT_EQ(NewBoxes()[0].kind, c.box);
        }
        if (c.result == 0) {
            // The list shows the device's value again.
            EXPECT_EQ(dynamic_cast<GwCombo*>(W("_PN_152"))->first_selected(), 2);
        }
        EXPECT_TRUE(window_->is_visible());
        window_->destroy();
        setup_->destroy();
    }
}

// The question lets events run. A change the user makes meanwhile (the
// window closed, its setup context retired by a setup window made again, the
// devices uncoupled) ends the installation after the answer: nothing is
// written and no freed widget or context is touched.
TEST_F(InstallTest, AChangeDuringTheQuestionEndsTheInstallationUnwritten) {
    // Each change is made from inside the question's answer callback, while the installation is
    // waiting on the question.
    enum class Change { kWindowClosed, kSetupAgain, kUncoupled };
    // The uncoupling comes last: it ends the device.
    for (Change change : {Change::kWindowClosed, Change::kSetupAgain, Change::kUncoupled}) {
        SCOPED_TRACE(static_cast<int>(change));
        StatusContext* context = OpenSetup(3);
        // A GwRef follows window_, so the cleanup can tell whether the window is gone and destroys
        // it only if it still exists.
        const GwRef<> window(window_);
        gwtest::AnswerBox(GwRESULT_YES, [&](const GwBoxRecord&) {
            switch (change) {
                case Change::kWindowClosed:
                    DestroyAndFree(window_);
                    break;
                case Change::kSetupAgain:
                    context->Retire();
                    break;
                case Change::kUncoupled:
                    main_->UncoupleAllDevices();
                    break;
            }
        });
        // The installation ends with 1 after the answer. The question stays the only box: no error
        // box follows.
        EXPECT_EQ(WithCallContext<CB_InstallRunMode>(W("Install"), nullptr, GwUD()), 1);
        EXPECT_EQ(WritesOf("20152"), 0u);
        EXPECT_EQ(WritesOf("20150"), 0u);
        ASSERT_EQ(NewBoxes().size(), 1u);
        EXPECT_EQ(NewBoxes()[0].kind, "question");
        if (window != nullptr) window->destroy();
        setup_->destroy();
    }
}

// The drive refuses the selection. After the confirmed question, the device error appears as the
// second box, parented to the main window. Nothing is saved and the device window stays open.
TEST_F(InstallTest, ARefusedSelectionStopsWithTheDeviceError) {
    OpenSetup(3);
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusInvalidValue).For("20152").Times(sim::kForever));
    Confirm();
    gwtest::AnswerBox(GwRESULT_OK);
    EXPECT_EQ(WithCallContext<CB_InstallRunMode>(W("Install"), nullptr, GwUD()), 1);
    ASSERT_EQ(NewBoxes().size(), 2u);
    EXPECT_EQ(NewBoxes()[1].kind, "error");
    EXPECT_EQ(NewBoxes()[1].parent, GetMainWindow()->identifier());
    EXPECT_EQ(WritesOf("20150"), 0u);
    EXPECT_TRUE(window_->is_visible());
}

// The drive never takes the mode. There are ten writes of 20152: the selection plus one after each
// of nine tries. This matches at least 9000 virtual ms of one-second waits. The error box appears
// while the activity window is still open. Modified stays set, and the transfer flag ends clear.
TEST_F(InstallTest, ADriveThatNeverFollowsIsReportedAndNotSaved) {
    Drive().Table().run_mode.enabled = true;
    Drive().Table().run_mode.reads_before = sim::kRunModeNeverFollows;
    BusTransferFlag = false;
    StatusContext* context = OpenSetup(3);
    context->Modified = true;
    Confirm();
    std::string activity;
    gwtest::AnswerBox(GwRESULT_OK, [&](const GwBoxRecord&) { activity = ActivityWindowOpen ? "open" : "closed"; });
    const uint32_t start = platform::GetTickCount();
    EXPECT_EQ(WithCallContext<CB_InstallRunMode>(W("Install"), nullptr, GwUD()), 0);
    EXPECT_GE(platform::GetTickCount() - start, 9000u);
    ASSERT_EQ(NewBoxes().size(), 2u);
    EXPECT_EQ(NewBoxes()[1].kind, "error");
    EXPECT_EQ(NewBoxes()[1].text, "Fehler bei beim Umschalten auf Betriebsart \"Position\"");
    EXPECT_EQ(activity, "open");
    EXPECT_EQ(WritesOf("20152"), 10u);  // the selection and one after each try
    EXPECT_EQ(WritesOf("20150"), 0u);
    EXPECT_TRUE(context->Modified);
    EXPECT_FALSE(window_->is_visible());
    EXPECT_FALSE(BusTransferFlag);
}

// When the flag is already set before the installation, it is left set, and the run mode is still
// stored.
TEST_F(InstallTest, TheTransferFlagSetBeforeStaysSet) {
    Drive().Table().run_mode.enabled = true;
    OpenSetup(3);
    BusTransferFlag = true;
    Confirm();
    EXPECT_EQ(WithCallContext<CB_InstallRunMode>(W("Install"), nullptr, GwUD()), 0);
    EXPECT_TRUE(BusTransferFlag);
    EXPECT_EQ(main_->GetStoredRunMode(), 3);
}

}  // namespace
}  // namespace devicewintest
