// The drive models' state windows docked for the active device: their
// widgets, the error lamp by status word with the device error note and the
// error reset, the offline display and the poll rate.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/main/main_object.h"
#include "app/services/program_flags.h"
#include "devicewin/fixtures/state_window_fixture.h"
#include "devicewin/state_windows/device_state_windows.h"
#include "sim/run_drives.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/docking/gw_docking.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace statewintest {
namespace {

// Note text expected when the device's error text is empty (the kLeadingComma case below), in
// place of an explanation read from the language files.
constexpr char kNoteQuestion[] = "The device reports an error. Reset the error now?";

// Fixture for the state windows: the base fixture's drives and panes, plus error explanations for
// every model's class and two helpers for opening panes and counting reads.
class DeviceStateTest : public StateWindowTest {
protected:
    void SetUp() override {
        StateWindowTest::SetUp();
        // Explanations of the codes 2 and 5 for every model's class.
        for (const char* file : {"LANGUAGE/044/4000_ERR.TXT",
                                 "LANGUAGE/044/3000_ERR.TXT",
                                 "LANGUAGE/044/5000_ERR.TXT",
                                 "LANGUAGE/044/9000_ERR.TXT"}) {
            // Each file has sections E2 and E5 with entry 0, so a fixed fault (code 2) is
            // explained as "Explanation two" and an overcurrent (code 5) as "Explanation five"
            // whichever model reports it.
            WriteTreeFile(file, "[E2]\n0=Explanation two\n[E5]\n0=Explanation five\n");
        }
    }
    // Opens the pane of a model whose family does not dock it.
    void OpenPane(const char* name) {
        // MarkBoxes right after the open makes NewBoxes report only boxes raised from here on, so
        // the opening itself is checked to raise none.
        ASSERT_TRUE(docking_->OpenDockingFrame(name, true));
        MarkBoxes();
    }
    // Counts the read requests heard from the drive at this address for one parameter. The number
    // is zero-padded to three digits behind "R 20", e.g. 95 gives "95", one '0' is inserted, and
    // the request counted is "R 20095".
    int Reads(int address, int number) {
        int n = 0;
        for (const std::string& t : Heard(address))
            n += t == "R 20" + std::to_string(number).insert(0, 3 - std::to_string(number).size(), '0');
        return n;
    }
};

// Activating a family-four drive docks its state window shown and polling, with no box raised on
// the way.
TEST_F(DeviceStateTest, FamilyFourDocksItsStateWindowWithEveryWidget) {
    AddModel(kRuvexAddress);
    ActivateModel(kRuvexAddress);
    EXPECT_TRUE(NewBoxes().empty());
    auto* frame = dynamic_cast<GwDockingFrame*>(frame_->child("Ruvex_State"));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->is_shown());
    // These three widgets are the ones the window needs; the window is checked to have each of
    // them.
    for (const char* name : {"error", "eres", "state"}) EXPECT_NE(In("Ruvex_State", name), nullptr) << name;
    // The reset key stays disabled until a tick has seen an error.
    EXPECT_FALSE(In("Ruvex_State", "eres")->is_enabled());
    EXPECT_TRUE(Pane("Ruvex_State")->is_timer_running());
    // 500 is the interval the window starts with at show; later tests see the first tick restart
    // it at a rate chosen by the bus speed.
    EXPECT_EQ(Pane("Ruvex_State")->timer_interval(), 500u);
    // No family docks the Pesco window; it opens by name.
    EXPECT_EQ(frame_->child("Pesco_State"), nullptr);
    // OpenPane also marks the boxes, so the check below covers only the opening of the Pesco pane.
    OpenPane("Pesco_State");
    EXPECT_TRUE(NewBoxes().empty());
    EXPECT_TRUE(Pane("Pesco_State")->is_timer_running());
}

// A word about the drive's state that comes before the panes' next poll
// (the note that manual control stopped the drive) has them show the state
// read now.
TEST_F(DeviceStateTest, TheStateIsShownAtOnceWhenAWordAboutItComesBeforeThePoll) {
    sim::VirtualDrive& drive = AddModel(kRuvexAddress);
    ActivateModel(kRuvexAddress);
    // Lets the first polls run, so the shown text matches the drive before the state is changed.
    gwtest::Advance(1000);
    const std::string before = In("Ruvex_State", "state")->text();
    ASSERT_EQ(before, main_->GetDeviceStateText(kRuvexAddress));
    // Keeps the low 12 bits of the status word and sets the top four to 3, e.g. 0x0001 becomes
    // 0x3001; the assertion below proves the state text depends on those bits.
    drive.Table().Find(403)->value = (drive.Table().Find(403)->value & 0x0FFFu) | (3u << 12);
    const std::string now = main_->GetDeviceStateText(kRuvexAddress);
    ASSERT_NE(now, before);
    // Pushes the state to the panes at once; no timer is fired between this and the check.
    ShowActiveDeviceStateNow(*main_);
    EXPECT_EQ(In("Ruvex_State", "state")->text(), now);
}

// Each case drops one widget its create handler needs: eres for Ruvex, uzk for Marlo, error for
// Pesco, SH for Wenzo. The show must raise one box with the load-failure text and destroy the
// window.
TEST_F(DeviceStateTest, AWindowMissingAWidgetShowsErrorSevenAndIsDestroyed) {
    struct Case {
        const char* create;
        const char* body;
    };
    const Case cases[] = {
        {"Ruvex_Create_State", "label error { }\nlabel state { }"},
        {"Marlo_Create_State", "label error { }\nbutton eres { }\nlabel state { }"},
        {"Pesco_Create_State", "label eres { }\nlabel state { }"},
        {"Wenzo_Create_State", "label error { }\nbutton eres { }\nlabel state { }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.create);
        ASSERT_TRUE(GwRcMgr::use_text(
            std::string("dialogframe Lacking {\n on create = ") + c.create + "\n" + c.body + "\n}\n", "lacking.cgw"));
        GwCore* window = GwRcMgr::load(frame_, "Lacking", 1);
        ASSERT_NE(window, nullptr);
        MarkBoxes();
        // The answer is queued before the show, so the box the show raises is answered OK and the
        // test does not wait on it.
        gwtest::AnswerBox(GwRESULT_OK);
        window->show();
        ASSERT_EQ(NewBoxes().size(), 1u);
        EXPECT_EQ(NewBoxes()[0].text, "A window or one of its elements could not be loaded!");
        // The failed window is no longer a valid child: it was destroyed, not just left unfilled.
        EXPECT_FALSE(GwRcMgr::is_valid_child(window));
    }
}

// Model, status word and the error code's value against lamp, reset key,
// error text and the note offered (with its explanation, or the question).
TEST_F(DeviceStateTest, TheLampFollowsTheStatusWordOfEachModel) {
    // One tick's inputs and what it must show. statusParameter is 403 for Ruvex and Marlo and 410
    // for Pesco and Wenzo; reads95 says whether the tick reads the error code at parameter 95.
    struct Case {
        const char* pane;
        int address;
        int statusParameter;
        uint32_t status;
        uint32_t errorValue;
        const char* lamp;
        bool eres;
        const char* error;
        const char* note;  // "" none
        bool reads95;
    };
    // Cases run in order and share windows. For Ruvex, 0x0001 gives a red lamp and 0x0002 a yellow
    // one; 0x0400 added gives the fixed fault with code 2 and no read of 95. For Pesco and Wenzo,
    // 0x08 means the fixed fault and 0x10 alone is green.
    const Case cases[] = {
        {"Ruvex_State", kRuvexAddress, 403, 0x0001, kOvercurrent, "red", true, "Overcurrent", "Explanation five", true},
        {"Ruvex_State",
         kRuvexAddress,
         403,
         0x0002,
         kOvercurrent,
         "yellow",
         true,
         "Overcurrent",
         "Explanation five",
         true},
        {"Ruvex_State", kRuvexAddress, 403, 0x0401, kOvercurrent, "red", true, "Fixed fault", "Explanation two", false},
        {"Ruvex_State", kRuvexAddress, 403, 0x0000, kOvercurrent, "green", false, "", "", false},
        {"Ruvex_State", kRuvexAddress, 403, 0x0001, kLeadingComma, "red", true, "", kNoteQuestion, true},
        {"Marlo_State", kMarloAddress, 403, 0x0401, kOvercurrent, "red", true, "Fixed fault", "Explanation two", false},
        {"Marlo_State", kMarloAddress, 403, 0x0001, kOvercurrent, "red", true, "Overcurrent", "Explanation five", true},
        {"Pesco_State", kPescoAddress, 410, 0x18, kOvercurrent, "red", true, "Overcurrent", "Explanation five", true},
        {"Pesco_State", kPescoAddress, 410, 0x08, kOvercurrent, "red", true, "Fixed fault", "Explanation two", false},
        {"Pesco_State", kPescoAddress, 410, 0x10, kOvercurrent, "green", false, "", "", false},
        {"Wenzo_State", kWenzoAddress, 410, 0x0018, kOvercurrent, "red", true, "Overcurrent", "Explanation five", true},
        {"Wenzo_State", kWenzoAddress, 410, 0x1008, kOvercurrent, "red", true, "Fixed fault", "Explanation two", false},
        {"Wenzo_State", kWenzoAddress, 410, 0x0010, kOvercurrent, "green", false, "", "", false},
    };
    // All four models are added once; the loop only switches which one is active.
    for (int address : {kRuvexAddress, kMarloAddress, kWenzoAddress, kPescoAddress}) AddModel(address);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pane) + " " + std::to_string(c.status) + " " + std::to_string(c.errorValue));
        // Activation only when the case moves to another drive, so consecutive cases of one model
        // poll the same window and see what the case before left in it.
        if (main_->GetActiveAddress() != c.address) {
            ActivateModel(c.address);
            // The Pesco pane is docked by no family and must be opened by name after its drive is
            // activated.
            if (frame_->child(c.pane) == nullptr) OpenPane(c.pane);
        }
        Parameter(c.address, c.statusParameter).value = c.status;
        Parameter(c.address, 95).value = c.errorValue;
        // Parameter 74 is cleared before the tick, so a 1 afterwards can only come from this
        // tick's confirmed note.
        Parameter(c.address, 74).value = 0;
        // Drops the requests heard so far, so Reads(…, 95) sees only this tick's reads.
        ClearCaptures();
        MarkBoxes();
        // A YES is queued only when a note is expected; otherwise any box would go unanswered and
        // show up in the box check below.
        if (c.note[0] != '\0') gwtest::AnswerBox(GwRESULT_YES);
        gwtest::Fire(Pane(c.pane), "timer");
        EXPECT_EQ(In(c.pane, "error")->background(), c.lamp);
        EXPECT_EQ(In(c.pane, "eres")->is_enabled(), c.eres);
        EXPECT_EQ(In(c.pane, "error")->text(), c.error);
        EXPECT_EQ(Reads(c.address, 95) > 0, c.reads95);
        const std::vector<GwBoxRecord> boxes = NewBoxes();
        if (c.note[0] == '\0') {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(Parameter(c.address, 74).value, 0u);
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.note);
            EXPECT_EQ(Parameter(c.address, 74).value, 1u);  // the confirmed note resets the error
        }
        EXPECT_EQ(In(c.pane, "state")->text(), main_->GetDeviceStateText(c.address));
        if (std::string(c.pane) == "Wenzo_State") {
            // The Wenzo SH widget is enabled only by bit 0x1000 of the status word, e.g. 0x1008
            // enables it and 0x0018 does not.
            EXPECT_EQ(In(c.pane, "SH")->is_enabled(), (c.status & 0x1000) != 0);
        }
        if (std::string(c.pane) == "Marlo_State") {
            EXPECT_EQ(In(c.pane, "uzk")->text(), "565");
        }
    }
}

TEST_F(DeviceStateTest, ARefusedNoteComesBackOnlyAfterTheErrorClearedOrTheWindowHid) {
    AddModel(kRuvexAddress);
    ActivateModel(kRuvexAddress);
    // The window is kept across the hide and show below; it is the same object all the way
    // through.
    GwCore* window = Pane("Ruvex_State");
    Parameter(kRuvexAddress, 403).value = 0x0001;
    // One tick: answer 0 queues no answer, so a box raised then would be unanswered; the count of
    // boxes the tick raised is returned.
    auto tick = [&](int answer) {
        MarkBoxes();
        if (answer != 0) gwtest::AnswerBox(answer);
        gwtest::Fire(window, "timer");
        return NewBoxes().size();
    };
    EXPECT_EQ(tick(GwRESULT_YES), 1u);  // confirmed
    EXPECT_EQ(Parameter(kRuvexAddress, 74).value, 1u);
    // Cleared again so the refusal that follows can be told apart from the confirmation.
    Parameter(kRuvexAddress, 74).value = 0;
    EXPECT_EQ(tick(GwRESULT_NO), 1u);  // refused
    EXPECT_EQ(Parameter(kRuvexAddress, 74).value, 0u);
    // After a refusal the still-present error raises no note, but the lamp stays red.
    EXPECT_EQ(tick(0), 0u);
    EXPECT_EQ(In("Ruvex_State", "error")->background(), "red");
    Parameter(kRuvexAddress, 403).value = 0;
    // A tick with the error gone forgets the refusal, so the error coming back is offered again.
    EXPECT_EQ(tick(0), 0u);
    Parameter(kRuvexAddress, 403).value = 0x0001;
    EXPECT_EQ(tick(GwRESULT_NO), 1u);  // the error came back
    EXPECT_EQ(tick(0), 0u);
    frame_->child("Ruvex_State")->hide();
    // Hiding the frame stops the pane's timer.
    EXPECT_FALSE(window->is_timer_running());
    frame_->child("Ruvex_State")->show();
    // The show that follows offers the note again, although the error never cleared.
    EXPECT_EQ(tick(GwRESULT_NO), 1u);  // hiding cleared the refusal
}

// The note waits for the user; a device made active meanwhile is not the one
// that reported the error, and its error is not reset.
TEST_F(DeviceStateTest, AConfirmedNoteResetsNoOtherDeviceMadeActiveWhileItWasUp) {
    AddModel(kRuvexAddress);
    AddModel(kMarloAddress);
    ActivateModel(kRuvexAddress);
    GwCore* window = Pane("Ruvex_State");
    Parameter(kRuvexAddress, 403).value = 0x0001;
    MarkBoxes();
    // While the note is up, the answer callback makes the other drive active before YES is
    // returned.
    gwtest::AnswerBox(GwRESULT_YES, [&](const GwBoxRecord&) { ActivateModel(kMarloAddress); });
    gwtest::Fire(window, "timer");
    ASSERT_EQ(NewBoxes().size(), 1u);  // the note
    for (int address : {kRuvexAddress, kMarloAddress}) {
        // rfind with position 0 is a starts-with test: no write to parameter 74 may be heard from
        // either drive.
        for (const std::string& t : Heard(address)) EXPECT_NE(t.rfind("W 20074", 0), 0u) << address << " " << t;
    }
    EXPECT_EQ(Parameter(kMarloAddress, 74).value, 0u);
}

// The same note while the user changes the world otherwise: the devices
// uncoupled or the state window closed. Nothing is reset, no box follows the
// note, and the tick touches nothing it held.
class NoteChangeTest : public DeviceStateTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NoteChangeTest, ANoteAnsweredAfterTheWorldChangedResetsNothing) {
    // true closes the docked window while the note is up; false uncouples every device instead.
    const bool close = GetParam();
    AddModel(kRuvexAddress);
    ActivateModel(kRuvexAddress);
    GwCore* window = Pane("Ruvex_State");
    Parameter(kRuvexAddress, 403).value = 0x0001;
    MarkBoxes();
    gwtest::AnswerBox(GwRESULT_YES, [&](const GwBoxRecord&) {
        if (close) {
            // The user closes the docked window: its docking frame goes.
            window->frame()->destroy();
        } else {
            main_->UncoupleAllDevices();
        }
    });
    gwtest::Fire(window, "timer");
    // Exactly one box: nothing raised after the note by the tick that raised it.
    EXPECT_EQ(NewBoxes().size(), 1u);  // the note
    for (const std::string& t : Heard(kRuvexAddress)) EXPECT_NE(t.rfind("W 20074", 0), 0u) << t;
    EXPECT_EQ(Parameter(kRuvexAddress, 74).value, 0u);
}

// The name generator turns the bool into a readable suffix for each instance.
INSTANTIATE_TEST_SUITE_P(UncoupledOrClosed, NoteChangeTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "WindowClosed" : "Uncoupled");
                         });

TEST_F(DeviceStateTest, WithoutShowDeviceErrorNoNoteWhileLampAndTextFollow) {
    AddModel(kRuvexAddress);
    ActivateModel(kRuvexAddress);
    // The flag is global; it is set back to true right after the tick, so later tests run with
    // notes shown.
    ShowDeviceErrorFlag = false;
    Parameter(kRuvexAddress, 403).value = 0x0001;
    gwtest::Fire(Pane("Ruvex_State"), "timer");
    ShowDeviceErrorFlag = true;
    // The tick raised no box, but the lamp and the error text are still set.
    EXPECT_TRUE(NewBoxes().empty());
    EXPECT_EQ(In("Ruvex_State", "error")->background(), "red");
    EXPECT_EQ(In("Ruvex_State", "error")->text(), "Overcurrent");
}

TEST_F(DeviceStateTest, OfflineRuvexGreysItsLampWhileOtherModelsKeepTheirDisplay) {
    AddModel(kRuvexAddress);
    // Both windows are loaded under the main frame rather than docked, so uncoupling does not take
    // them away.
    ActivateModel(kRuvexAddress);
    // Windows of their own, so they outlive the device's frames.
    ASSERT_TRUE(GwRcMgr::use_text(
        "dialogframe OwnRuvex {\n on create = Ruvex_Create_State\n on show = Ruvex_Show_State\n"
        " on timer = Ruvex_Timer_State\n label error { }\n button eres { }\n label state { }\n}\n"
        "dialogframe OwnMarlo {\n on create = Marlo_Create_State\n on show = Marlo_Show_State\n"
        " on timer = Marlo_Timer_State\n label error { }\n button eres { }\n label uzk { }\n label state { }\n}\n",
        "own.cgw"));
    GwCore* ruvex = GwRcMgr::load(frame_, "OwnRuvex", 1);
    GwCore* marlo = GwRcMgr::load(frame_, "OwnMarlo", 1);
    ruvex->show();
    marlo->show();
    Parameter(kRuvexAddress, 403).value = 0x0001;
    // Any note the first ticks raise is refused, so the test never waits on a box and nothing is
    // reset.
    gwtest::SetDefaultBoxAnswer(GwRESULT_NO);
    gwtest::Fire(ruvex, "timer");
    gwtest::Fire(marlo, "timer");
    ASSERT_EQ(ruvex->child("error")->background(), "red");
    ASSERT_EQ(marlo->child("error")->text(), "Overcurrent");
    main_->UncoupleAllDevices();
    // Both timers are started at 500, so the 1500 checked below can only come from the offline
    // Ruvex tick.
    ruvex->start_timer(500);
    marlo->start_timer(500);
    gwtest::Fire(ruvex, "timer");
    gwtest::Fire(marlo, "timer");
    // Offline, Ruvex greys the lamp, empties both texts and disables the reset key; Marlo keeps
    // the display of its last online tick.
    EXPECT_EQ(ruvex->child("error")->background(), "gray");
    EXPECT_EQ(ruvex->child("error")->text(), "");
    EXPECT_EQ(ruvex->child("state")->text(), "");
    EXPECT_FALSE(ruvex->child("eres")->is_enabled());
    EXPECT_EQ(ruvex->timer_interval(), 1500u);
    EXPECT_EQ(marlo->child("error")->background(), "red");
    EXPECT_EQ(marlo->child("error")->text(), "Overcurrent");
    EXPECT_TRUE(marlo->child("eres")->is_enabled());
}

TEST_F(DeviceStateTest, TheTickRestartsByTheBusRateAndAFailedReadShowsErrorFive) {
    AddModel(kRuvexAddress);
    ActivateModel(kRuvexAddress);
    GwCore* window = Pane("Ruvex_State");
    // The first tick restarts the timer at 2000 on the fixture's default bus rate.
    gwtest::Fire(window, "timer");
    EXPECT_EQ(window->timer_interval(), 2000u);
    // The bus is closed before the rate changes; the fixture's rate and every drive are set to
    // 19200, so the drives still answer after the reactivation.
    main_->CloseTarnBus();
    baud_ = 19200;
    for (auto& [address, drive] : drives_) drive->SetBaud(19200);
    ActivateModel(kRuvexAddress);
    // The pane is fetched again after the reactivation; the old pointer is not used.
    window = Pane("Ruvex_State");
    gwtest::Fire(window, "timer");
    EXPECT_EQ(window->timer_interval(), 1000u);
    // The drive never answers a read of 403, so each status read fails.
    DriveAt(kRuvexAddress).AddFault(sim::DriveFault::Silence().For("20403").Times(sim::kForever));
    MarkBoxes();
    gwtest::SetDefaultBoxAnswer(GwRESULT_NO);
    gwtest::Fire(window, "timer");
    ASSERT_FALSE(NewBoxes().empty());
    EXPECT_EQ(NewBoxes()[0].kind, "error");
    // The error box names the parameter that could not be read.
    EXPECT_NE(NewBoxes()[0].text.find("parameter 403"), std::string::npos) << NewBoxes()[0].text;
    EXPECT_TRUE(window->is_timer_running());
    // After the failed read the timer still runs at the interval of the new bus rate.
    EXPECT_EQ(window->timer_interval(), 1000u);
}

}  // namespace
}  // namespace statewintest

namespace statewintest {
namespace {

TEST_F(DeviceStateTest, WenzoShowsItsFeatureFieldByTheDriveAndARefusedReadTouchesNothing) {
    AddModel(kWenzoAddress);
    // Bit 0x80 of 412 is read at show time: set shows the SH field, clear hides it.
    Parameter(kWenzoAddress, 412).value = 0x0080;
    ActivateModel(kWenzoAddress);
    GwCore* frame = frame_->child("Wenzo_State");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(In("Wenzo_State", "SH")->is_shown());
    // Hide and show make the window read 412 again; no tick is needed.
    frame->hide();
    Parameter(kWenzoAddress, 412).value = 0x0000;
    frame->show();
    EXPECT_FALSE(In("Wenzo_State", "SH")->is_shown());
    EXPECT_TRUE(Pane("Wenzo_State")->is_timer_running());

    frame->hide();
    // Enabled by hand, so a reset key touched by the failed show would show up below.
    In("Wenzo_State", "eres")->enable();
    // A refusal of the 412 read is added, and 412 is set back to a value that would show SH.
    DriveAt(kWenzoAddress).AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For("20412"));
    Parameter(kWenzoAddress, 412).value = 0x0080;
    MarkBoxes();
    gwtest::SetDefaultBoxAnswer(GwRESULT_NO);
    frame->show();
    // The failed read raises error 5 first; the question after it is answered NO by the default
    // answer.
    ASSERT_FALSE(NewBoxes().empty());  // error 5, then the uncoupling question
    EXPECT_EQ(NewBoxes()[0].kind, "error");
    EXPECT_FALSE(In("Wenzo_State", "SH")->is_shown());
    EXPECT_TRUE(In("Wenzo_State", "eres")->is_enabled());
    // After the refused read SH stays hidden, the reset key keeps its state and the timer is not
    // started.
    EXPECT_FALSE(Pane("Wenzo_State")->is_timer_running());
}

// The run command's family-5 drive, as a user first meets it: activated, its
// docked windows show and poll for a while without a single box.
TEST_F(DeviceStateTest, TheRunCommandsSecondDriveAnswersEveryDockedWindow) {
    std::string error;
    // The drive table comes from the stock fixture file; if it fails to load, the assertion prints
    // the loader's error.
    std::optional<sim::DriveTable> table = sim::DriveTable::Load(sim::StockFixturePath("run_drive_2.tbl"), &error);
    ASSERT_TRUE(table) << error;
    sim::EquipRunSecond(AddDrive(sim::kRunSecondAddress, std::move(*table)));
    // Boxes raised before the activation are skipped by counting from here.
    const size_t before = gwtest::Boxes().size();
    ActivateModel(sim::kRunSecondAddress);
    for (const char* pane : {"Wenzo_State", "Pesco_Reference", "Pesco_IO_State", "Pesco_DriveSet"})
        EXPECT_NE(frame_->child(pane), nullptr) << pane;
    // Long enough for every pane's timers and for the I/O window to read
    // each terminal's function once, one a tick.
    gwtest::Advance(60000);
    std::vector<std::string> boxes;
    // Texts are collected, not counted, so a failure prints every box raised.
    for (size_t i = before; i < gwtest::Boxes().size(); ++i) boxes.push_back(gwtest::Boxes()[i].text);
    EXPECT_EQ(boxes, std::vector<std::string>());
}

}  // namespace
}  // namespace statewintest
