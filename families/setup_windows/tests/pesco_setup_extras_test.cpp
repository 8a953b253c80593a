// The small functions of the Pesco setup windows on a virtual drive: the
// hand-mode button over the control mode, the characteristic viewer, the
// inertia field and its switch, the voltage-frequency window, the start-up
// current and the field-control page.
#include "families/setup_windows/pesco_setup_extras.h"
#include "families/setup_contexts/setup_context_slot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main/window_call_dispatch.h"
#include "app/notes/risk_note.h"
#include "app/services/window_handler.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "families/setup_contexts/pesco_setup_context.h"
#include "platform/system/program_start.h"
#include "sim/drive_faults.h"
#include "testsupport/test_env.h"
#include "testsupport/world_change_cases.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_func_desc.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_recorder.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {

// The motor inertia (shown in _PN_160) and the load inertia that the shipped motor-data window
// binds as _PN_817.
constexpr int kInertia = 160;
constexpr int kLoadInertia = 817;

// Frames opened by name: the hand-mode window and the voltage-frequency window with its VFCON
// variant. Control mode text "VFCON" (value 1) picks the variant.
constexpr char kWindows[] =
    "dialogframe 5_AOC_1 { rect = 0, 0, 200, 200 }\n"
    "dialogframe VfcWin { rect = 0, 0, 200, 200 }\n"
    "dialogframe VfcWin_VFCON { rect = 0, 0, 200, 200 }\n";

constexpr char kBody[] =
    "button Hand { }\n edit _PN_160 { }\n label InertiaNote { }\n toggle yes { }\n toggle no { }\n"
    " edit Startup { }\n container TAB_FieldControl { }";

class PescoExtrasTest : public DeviceWindowTest {
public:
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = DeviceWindowTable();
        // A signed control mode, so that a mode below 0 can be read.
        sim::DriveParameter* mode = table.PutFullRange(kRunModeParameter, "MODE", "INT16", 12);
        mode->minimum = static_cast<uint32_t>(-100);
        mode->maximum = 100;
        sim::DriveParameter* control = table.PutFullRange(kControlModeTextParameter, "CTRL", "USIGN8", 0);
        control->flags |= sim::kFlagValueTexts;
        control->value_texts = {{0, "SPEED"}, {1, "VFCON"}};
        control->maximum = 1;
        table.PutFullRange(kInertia, "INERT", "USIGN16", 5)->maximum = 1000;
        table.PutFullRange(kLoadInertia, "LINRT", "USIGN16", 0)->maximum = 1000;
        // The start-up current factors: 10 at 150 % gives the 15 the tests expect.
        table.PutFullRange(kStartupCurrentBase, "NCURR", "USIGN16", 10)->maximum = 1000;
        table.PutFullRange(kStartupCurrentPercent, "SCURR", "USIGN16", 150)->maximum = 1000;
        return table;
    }
    void SetUp() override {
        DeviceWindowTest::SetUp();
        ASSERT_TRUE(GwRcMgr::use_text(kWindows, "extras.cgw"));
    }
    void TearDown() override {
        // The Pesco context, built on the main window's para base, is dropped before the fixture's
        // own teardown.
        pesco_.reset();
        DeviceWindowTest::TearDown();
    }
    // The setup window on a Pesco context of the active drive.
    void OpenPesco(bool online = true) {
        pesco_ = std::make_shared<PescoSetupContext>(nullptr, *main_->ActiveParaBase(), online);
        OpenWindow(kBody, pesco_.get());
        // Captures and box marks are reset after opening, so only the callback's own reads, writes
        // and boxes are counted.
        ClearCaptures();
        MarkBoxes();
    }
    // A negative value is stored in its 32-bit two's-complement form, which the signed MODE
    // parameter reads back as below 0.
    void SetDrive(int number, int32_t value) { Drive().Table().Find(number)->value = static_cast<uint32_t>(value); }
    GwToggle* Toggle(const char* name) { return dynamic_cast<GwToggle*>(W(name)); }
    static GwCore* Listed(const char* name) { return TheWindowHandler().FindByName(name); }

    std::shared_ptr<PescoSetupContext> pesco_;
};

TEST_F(PescoExtrasTest, HandModeOpensTheWindowOfTheControlMode) {
    struct Case {
        const char* what;
        int32_t mode;
        int note;  // the risk note's answer, 0: not asked
        const char* noteOwner;
        int result;
        bool aoc;  // "5_AOC_1" listed afterwards
    };
    // Modes 12 and 20 ask the risk note over DevWin and open 5_AOC_1 only when it is confirmed.
    // Mode 11 gets the generic manual control's note over MainWindow. Modes 24 and -1 return 0
    // without a note.
    const Case cases[] = {
        {"mode 12 confirmed", 12, kRiskNoteConfirmed, "DevWin", 1, true},
        {"mode 20 confirmed", 20, kRiskNoteConfirmed, "DevWin", 1, true},
        {"mode 12 declined", 12, 2, "DevWin", 1, false},
        // The generic manual control asks its own note over the main window.
        {"mode 11", 11, 2, "MainWindow", 1, false},
        {"mode 24 beyond the table", 24, 0, "", 0, false},
        {"mode below 0", -1, 0, "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetDrive(kRunModeParameter, c.mode);
        OpenPesco();
        std::string noteOwner;
        if (c.note != 0) {
            gwtest::ScriptModal(
                kRiskNoteManualMode,
                [&noteOwner](GwCore* note) { noteOwner = note->parent() != nullptr ? note->parent()->name() : "-"; },
                c.note);
        }
        EXPECT_EQ(WithCallContext<CB5_CallHandMode>(W("Hand"), nullptr, GwUD()), c.result);
        // Every scripted modal answer must have been used, so a note that was expected but never
        // asked fails here.
        EXPECT_EQ(gwtest::UnusedAnswers(), 0);
        EXPECT_EQ(noteOwner, c.noteOwner);
        GwCore* aoc = Listed("5_AOC_1");
        EXPECT_EQ(aoc != nullptr, c.aoc);
        EXPECT_EQ(Listed("DeviceControl"), nullptr);
        EXPECT_TRUE(NewBoxes().empty());
        if (aoc != nullptr) {
            EXPECT_EQ(SetupContextOf(aoc).get(), pesco_.get());
            // Pressed again, the listed window gets the focus without a note.
            W("Hand")->set_focus();
            EXPECT_EQ(WithCallContext<CB5_CallHandMode>(W("Hand"), nullptr, GwUD()), 1);
            EXPECT_TRUE(aoc->has_focus() || GwCore::focus_widget() == aoc->first_control());
            EXPECT_EQ(Listed("5_AOC_1"), aoc);
            TheWindowHandler().Close(aoc);
        }
        window_->destroy();
    }
}

TEST_F(PescoExtrasTest, HandModeWithoutModeOrContext) {
    SetDrive(kRunModeParameter, 12);
    // A failed read of parameter 151 makes the callback return 0 with one "Device access error"
    // box over DevWin, and no window opens.
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For("20151").Times(sim::kForever));
    OpenPesco();
    EXPECT_EQ(WithCallContext<CB5_CallHandMode>(W("Hand"), nullptr, GwUD()), 0);
    const std::vector<GwBoxRecord> boxes = NewBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Device access error");
    EXPECT_EQ(boxes[0].parent, "MainWindow.DevWin");
    EXPECT_EQ(Listed("5_AOC_1"), nullptr);

    // Without a setup context, the callback returns 1 and the bare window is destroyed.
    GwCore* bare = OpenWindow(kBody, nullptr);
    EXPECT_EQ(WithCallContext<CB5_CallHandMode>(W("Hand"), nullptr, GwUD()), 1);
    EXPECT_FALSE(GwRcMgr::is_valid_child(bare));
}

TEST_F(PescoExtrasTest, CharacteristicViewerStartsWithoutWaiting) {
    MarkBoxes();
    EXPECT_EQ(CB_ShowCalcCharacteristic(nullptr, nullptr, GwUD()), 1);
    // The viewer starts with the data file as its argument and without waiting (false). A handler
    // returning -1 turns into an error box naming the program.
    const platform::ProgramStart start{"Quenta.exe", {"Quenta.exe", "..\\TMP\\CalcFlux-Torque.dat"}, false};
    EXPECT_EQ(platform::RecordedProgramStarts(), std::vector<platform::ProgramStart>{start});
    EXPECT_TRUE(NewBoxes().empty());

    platform::SetProgramStartHandler([](const platform::ProgramStart&) { return -1; });
    MarkBoxes();
    CB_ShowCalcCharacteristic(nullptr, nullptr, GwUD());
    const std::vector<GwBoxRecord> boxes = NewBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, "error");
    EXPECT_EQ(boxes[0].text, "Error while calling external process Quenta.exe");
    // Asked for without a parent; the box service puts it over the main
    // window.
    EXPECT_EQ(boxes[0].parent, "MainWindow");
}

TEST_F(PescoExtrasTest, InertiaFieldFollowsItsValue) {
    struct Case {
        int32_t value;
        bool field;  // the field and its partner: exactly one is shown
        bool yes;
    };
    // Inertia 0 hides the field, shows its note and checks "no". Inertia 5 shows the field and
    // checks "yes". Each case starts from the opposite state.
    for (const Case c : {Case{0, false, false}, Case{5, true, true}}) {
        SCOPED_TRACE(c.value);
        SetDrive(kInertia, c.value);
        OpenPesco();
        // Start from the opposite state.
        Toggle("yes")->set_checked(!c.yes);
        Toggle("no")->set_checked(c.yes);
        W("InertiaNote")->set_considered(c.field);
        EXPECT_EQ(WithCallContext<CB5_ShowInertia>(W("_PN_160"), nullptr, GwUD("InertiaNote")), 1);
        EXPECT_EQ(W("_PN_160")->is_shown(), c.field);
        EXPECT_EQ(W("InertiaNote")->is_shown(), !c.field);
        EXPECT_EQ(Toggle("yes")->is_checked(), c.yes);
        EXPECT_EQ(Toggle("no")->is_checked(), !c.yes);
        window_->destroy();
    }
    // An unbound widget is left alone.
    OpenPesco();
    Toggle("yes")->set_checked(false);
    // Startup is not bound to a parameter, so the callback leaves the toggles as they are.
    WithCallContext<CB5_ShowInertia>(W("Startup"), nullptr, GwUD("InertiaNote"));
    EXPECT_FALSE(Toggle("yes")->is_checked());
}

TEST_F(PescoExtrasTest, InertiaSwitchActsOnlyWhileItsToggleIsOn) {
    SetDrive(kInertia, 5);
    OpenPesco();
    W("_PN_160")->set_text("5");
    W("InertiaNote")->hide();

    // "no" off: nothing happens.
    Toggle("no")->set_checked(false);
    // The user data lists the field, then its partner. While "no" is unchecked, nothing is set,
    // hidden or written.
    EXPECT_EQ(WithCallContext<CB5_ValHideInertia>(W("no"), nullptr, GwUD("_PN_160 InertiaNote")), 1);
    EXPECT_EQ(W("_PN_160")->text(), "5");
    EXPECT_TRUE(W("_PN_160")->is_shown());
    EXPECT_TRUE(Heard().empty());

    // "no" on: the field becomes 0, written to its parameter, and hides.
    Toggle("no")->set_checked(true);
    // With "no" checked, the field is set to 0, written at once (drive value 0, "W 20160" heard)
    // and hidden, and the partner is shown.
    WithCallContext<CB5_ValHideInertia>(W("no"), nullptr, GwUD("_PN_160 InertiaNote"));
    EXPECT_EQ(W("_PN_160")->text(), "0");
    EXPECT_FALSE(W("_PN_160")->is_shown());
    EXPECT_TRUE(W("InertiaNote")->is_shown());
    EXPECT_EQ(Drive().Table().Find(kInertia)->value, 0u);
    bool written = false;
    for (const std::string& heard : Heard()) written = written || heard.rfind("W 20160", 0) == 0;
    EXPECT_TRUE(written);

    // "yes" on shows the field again and hides its partner; off, nothing.
    Toggle("yes")->set_checked(false);
    // "yes" acts only while checked. It then shows the field and hides the partner.
    WithCallContext<CB5_ValShowInertia>(W("yes"), nullptr, GwUD("_PN_160 InertiaNote"));
    EXPECT_FALSE(W("_PN_160")->is_shown());
    Toggle("yes")->set_checked(true);
    EXPECT_EQ(WithCallContext<CB5_ValShowInertia>(W("yes"), nullptr, GwUD("_PN_160 InertiaNote")), 1);
    EXPECT_TRUE(W("_PN_160")->is_shown());
    EXPECT_FALSE(W("InertiaNote")->is_shown());
    // An empty name list does nothing.
    WithCallContext<CB5_ValHideInertia>(W("no"), nullptr, GwUD(""));
    EXPECT_TRUE(W("_PN_160")->is_shown());
}

TEST_F(PescoExtrasTest, VfcControlModeOpensItsOwnWindow) {
    for (auto [mode, opened] : {std::pair{1, "VfcWin_VFCON"}, std::pair{0, "VfcWin"}}) {
        SCOPED_TRACE(opened);
        SetDrive(kControlModeTextParameter, mode);
        OpenPesco();
        // The user data is the base frame name. Only the one read of parameter 300 is heard, and
        // it decides the frame: VFCON opens VfcWin_VFCON and SPEED opens VfcWin.
        EXPECT_EQ(WithCallContext<CB5_CallVfcDeviceWindow>(W("Hand"), nullptr, GwUD("VfcWin")), 1);
        EXPECT_NE(Listed(opened), nullptr);
        EXPECT_EQ(Listed(mode == 1 ? "VfcWin" : "VfcWin_VFCON"), nullptr);
        EXPECT_EQ(Heard(), std::vector<std::string>{"R 20300"});
        TheWindowHandler().Close(Listed(opened));
        window_->destroy();
    }
}

TEST_F(PescoExtrasTest, StartupCurrentIsTheProductOfItsFactors) {
    OpenPesco();
    EXPECT_EQ(WithCallContext<Pesco5_ShowCalcStartupCurrent>(W("Startup"), nullptr, GwUD()), 1);
    EXPECT_EQ(W("Startup")->text(), "15");
    // A failed read counts as 0 and is not reported.
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For("20603").Times(sim::kForever));
    // A failed read of 603 counts as 0, so the product shows 0 and no box appears.
    WithCallContext<Pesco5_ShowCalcStartupCurrent>(W("Startup"), nullptr, GwUD());
    EXPECT_EQ(W("Startup")->text(), "0");
    EXPECT_TRUE(NewBoxes().empty());
}

TEST_F(PescoExtrasTest, FieldControlPageForAsynchronousMotorsOfKindsFiveAndSix) {
    struct Case {
        uint16_t typeNumber;
        int32_t motorKind;
        bool considered;
    };
    // The page is shown for type numbers 5120 and 1120 with motor kind 0. It is hidden for motor
    // kind 1, or for type 2120.
    const Case cases[] = {
        {5120, 0, true},
        {1120, 0, true},
        {5120, 1, false},
        {2120, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeNumber);
        SetDrive(kFieldControlMotorKindParameter, c.motorKind);
        OpenPesco();
        ASSERT_EQ(pesco_->Base->SetValueU16(91, c.typeNumber), 0);
        W("TAB_FieldControl")->set_considered(!c.considered);
        EXPECT_EQ(WithCallContext<CB_ShowFieldContol>(W("Hand"), nullptr, GwUD()), 1);
        EXPECT_EQ(W("TAB_FieldControl")->is_shown(), c.considered);
        window_->destroy();
    }
    // A failed refresh of 153 leaves the page as it was.
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For("20153").Times(sim::kForever));
    for (bool shown : {false, true}) {
        OpenPesco();
        pesco_->Base->SetValueU16(91, 5120);
        W("TAB_FieldControl")->set_considered(shown);
        WithCallContext<CB_ShowFieldContol>(W("Hand"), nullptr, GwUD());
        EXPECT_EQ(W("TAB_FieldControl")->is_shown(), shown);
        window_->destroy();
    }
}

TEST_F(PescoExtrasTest, ShippedMotorDataWindow) {
    static const GwFuncDesc kExtras[] = {
        {"CB5_ShowInertia", WithCallContext<CB5_ShowInertia>},
        {"CB5_ValShowInertia", WithCallContext<CB5_ValShowInertia>},
        {"CB5_ValHideInertia", WithCallContext<CB5_ValHideInertia>},
        {"Pesco5_ShowCalcStartupCurrent", WithCallContext<Pesco5_ShowCalcStartupCurrent>},
        {"CB_ShowCalcCharacteristic", CB_ShowCalcCharacteristic},
        {"CB_ShowFieldContol", WithCallContext<CB_ShowFieldContol>},
        {nullptr, nullptr},
    };
    // Registers the callbacks the shipped 5_MotorData window binds. CB_ShowCalcCharacteristic
    // needs no context and is registered bare.
    GwRcMgr::use_func_desc(kExtras);
    ASSERT_TRUE(GwRcMgr::use(testsupport::RuntimePath("bin/pesco.cgw").c_str()));
    SetDrive(kLoadInertia, 0);
    pesco_ = std::make_shared<PescoSetupContext>(nullptr, *main_->ActiveParaBase(), true);
    ASSERT_EQ(pesco_->Base->SetValueU16(91, 5120), 0);
    GwCore* window = GwRcMgr::load(mainWindow_, "5_MotorData", 1);
    ASSERT_NE(window, nullptr);
    // Stored in window_ so that W() finds the loaded window's children.
    window_ = window;
    AttachSetupContext(window, pesco_.get());
    window->show();
    // On show, the window fills StartupCurrent as 15. With load inertia 0 it hides _PN_817, shows
    // InertiaZero, checks "no" and shows the field-control page for type 5120.
    EXPECT_EQ(W("StartupCurrent")->text(), "15");
    EXPECT_FALSE(W("_PN_817")->is_shown());
    EXPECT_TRUE(W("InertiaZero")->is_shown());
    EXPECT_TRUE(Toggle("no")->is_checked());
    EXPECT_TRUE(W("TAB_FieldControl")->is_visible());

    // "yes" brings the field back to enter a value (its check runs once, as
    // the window is made, so showing it does not hide it again); "no"
    // writes 0 and hides it.
    ASSERT_TRUE(gwtest::Click(W("yes")));
    EXPECT_TRUE(W("_PN_817")->is_shown());
    EXPECT_FALSE(W("InertiaZero")->is_shown());
    SetDrive(kLoadInertia, 9);
    // The drive value is set to 9 first, so the 0 found afterwards can only come from the "no"
    // click's write.
    ASSERT_TRUE(gwtest::Click(W("no")));
    EXPECT_FALSE(W("_PN_817")->is_shown());
    EXPECT_EQ(Drive().Table().Find(kLoadInertia)->value, 0u);

    ASSERT_TRUE(gwtest::Click(W("Characteristic")));
    // The Characteristic button starts the viewer once.
    EXPECT_EQ(platform::RecordedProgramStarts().size(), 1u);
}

// The hand-mode button's risk note lets events run; the user closes the
// window, opens the setup window again, uncouples the devices or makes
// another device active meanwhile. Confirmed afterwards, the note opens no
// window and nothing follows: no box, no write.
class HandModeWorldChangeTest : public PescoExtrasTest, public ::testing::WithParamInterface<worldchange::Change> {
public:
    // A second known drive, used by the change that makes another device active.
    static constexpr int kOtherAddress = 5;
    void SetUp() override {
        PescoExtrasTest::SetUp();
        // If the base SetUp failed fatally, the second drive is not added.
        if (HasFatalFailure()) return;
        AddKnownDrive(kOtherAddress);
    }
    // Only the write captures, which start with "W ".
    std::vector<std::string> Writes() {
        std::vector<std::string> writes;
        for (const std::string& t : Heard()) {
            if (t.rfind("W ", 0) == 0) writes.push_back(t);
        }
        return writes;
    }
    // Runs inside the risk note's modal callback. It records the writes and boxes at that moment,
    // so the test can show that nothing was added after the note was confirmed.
    void MakeChange() {
        switch (GetParam()) {
            case worldchange::Change::kCloseWindow:
                DestroyAndFree(window_);
                break;
            case worldchange::Change::kSetupAgain:
                pesco_->Retire();
                break;
            case worldchange::Change::kUncouple:
                main_->UncoupleAllDevices();
                break;
            case worldchange::Change::kOtherDevice:
                // Switching the active device can raise a box. The default answer lets the switch
                // go through without a script.
                gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
                main_->SetActiveDevice(kOtherAddress);
                break;
        }
        writesAtChange_ = Writes();
        boxesAtChange_ = NewBoxes().size();
        changed_ = true;
    }

    bool changed_ = false;
    std::vector<std::string> writesAtChange_;
    size_t boxesAtChange_ = 0;
};

TEST_P(HandModeWorldChangeTest, AChangeWhileTheRiskNoteIsOpenOpensNothing) {
    SetDrive(kRunModeParameter, 12);
    OpenPesco();
    gwtest::ScriptModal(
        kRiskNoteManualMode, [this](GwCore*) { MakeChange(); }, kRiskNoteConfirmed);
    EXPECT_EQ(WithCallContext<CB5_CallHandMode>(W("Hand"), nullptr, GwUD()), 1);
    ASSERT_TRUE(changed_) << "the change came while the note was open";
    EXPECT_EQ(Listed("5_AOC_1"), nullptr);
    EXPECT_EQ(Writes(), writesAtChange_);
    EXPECT_EQ(NewBoxes().size(), boxesAtChange_);
}

// The names are indexed by the enum's integer value, so their order must match the enumerators'
// values 0 to 3.
std::string ChangeName(const ::testing::TestParamInfo<worldchange::Change>& info) {
    const char* names[] = {"WindowClosed", "SetupRetired", "Uncoupled", "OtherDeviceActive"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EveryChange, HandModeWorldChangeTest,
                         ::testing::Values(worldchange::Change::kCloseWindow, worldchange::Change::kSetupAgain,
                                           worldchange::Change::kUncouple, worldchange::Change::kOtherDevice),
                         ChangeName);

}  // namespace
}  // namespace devicewintest
