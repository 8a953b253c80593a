// The manual positioning window of a Ruvex drive against a virtual drive:
// the commands it sends into the drive's command parameter, the jog
// watchdog, the drive states it derives and the keys they enable.
#include "families/manual_positioning/manual_positioning_ruvex.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/main/window_call_dispatch.h"
#include "app/notes/risk_note.h"
#include "app/services/program_flags.h"
#include "app/services/window_handler.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "families/manual_positioning/manual_positioning.h"
#include "platform/system/clock.h"
#include "sim/drive_faults.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/core/gw_event.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {

// Widget description that every full-window test opens. Each name here is one the tests look up
// through W() or Toggle(). "Other" is a neutral widget passed to callbacks that need some widget
// of the window. "Watch" is the widget whose timers the watchdog and state tests inspect.
constexpr char kWindowBody[] =
    "toggle TippLowSpeed { }\n toggle TippHighSpeed { }\n toggle TippUserSpeed { }\n edit UserSpeed { }\n"
    " edit PositionWay { }\n toggle PositionAbsolut { }\n combo Command { }\n"
    " button TippPlus { }\n button TippMinus { }\n button Other { }\n"
    " button DeviceStart { }\n button DeviceStop { }\n label Watch { }";

// Puts a drive state into the state word from bit 12 upward, so state 3 gives 3 << 12 = 12288
// (0x3000). The tests store this in parameter 403, and the window is expected to read the state
// back out of it.
constexpr uint32_t RuvexStateWord(int state) { return static_cast<uint32_t>(state) << 12; }

// Fixture around one virtual drive and one open manual positioning window. Heard() from the base
// lists the line traffic. NewBoxes() lists message boxes raised since the last MarkBoxes().
// Commands() lists every text the command parameter accepted.
class RuvexHandTest : public DeviceWindowTest {
public:
    // Builds the virtual drive each fixture runs against. Because the table depends on with771_,
    // subclasses change that field in their constructors rather than later. The jog speeds 3000
    // and 300 are what the GO V+3000 and GO V+300 expectations come from. The unit strings feed
    // the suffix test, and the value texts of the reference type feed the bitmap name.
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = DeviceWindowTable();
        // The version differs with with771_: a fixture without parameter 771 gets 2346, one with
        // it gets 2345.
        table.version = with771_ ? 2345 : 2346;
        table.type_number = 4012;
        table.Find(91)->value = 4012;
        // The command parameter is a string parameter; its text_log is what Commands() returns.
        // The refused-send test's message ties it to parameter 751 named CMDTX.
        table.PutFullRange(kRuvexCommandParameter, "CMDTX", "STRING", 0);
        table.PutFullRange(kRuvexControlWord, "CTRLW", "USIGN16", 0);
        // Parameters 280, 260 and 757 start at 0. Entering reads 757 before allowing hand mode,
        // and saves and overwrites 280 and 260. Leaving without earlier values writes these zeros
        // back.
        for (int n : {280, 260, 757}) table.PutFullRange(n, "U8", "USIGN8", 0);
        if (with771_) table.PutFullRange(771, "U8", "USIGN8", 0);
        table.PutFullRange(kRuvexHighJogSpeed, "VHIGH", "INT32", 3000);
        table.PutFullRange(kRuvexLowJogSpeed, "VLOW", "INT32", 300);
        table.PutFullRange(kRuvexWayUnit, "WUNIT", "STRING", 0)->text = "mm";
        table.PutFullRange(kRuvexSpeedUnit, "VUNIT", "STRING", 0)->text = "mm/s";
        // Value 0 shows as "Block" and 1 as "LimitSw". The picture test expects the bitmap name to
        // be the parameter name joined to this text.
        sim::DriveParameter* reference = table.PutFullRange(kRuvexReferenceType, "RFTYP", "USIGN8", 0);
        reference->flags |= sim::kFlagValueTexts;
        reference->value_texts = {{0, "Block"}, {1, "LimitSw"}};
        // Every test starts in state 2. The key table enables DeviceStart and not DeviceStop in
        // this state, and entering hand mode accepts it.
        table.Find(403)->value = RuvexStateWord(2);
        return table;
    }
    // Whether the window opened last is there and in hand mode.
    bool InHand() {
        // is_valid_child is checked before RuvexHandMode::Of so a destroyed window is never
        // dereferenced. A window that is only hidden still answers, which is why some tests see
        // InHand() true while Closed() is also true.
        return window_ != nullptr && GwRcMgr::is_valid_child(window_) && RuvexHandMode::Of(window_)->InHandMode();
    }
    // Each call opens a fresh window and registers it with the window handler. Checking the low
    // speed toggle makes an unchanged jog run at 300. Clearing the captures afterwards leaves
    // Heard() and the boxes holding only what the test itself causes.
    void Open() {
        OpenWindow(kWindowBody, MakeContext(true));
        TheWindowHandler().Add(window_, 1);
        Toggle("TippLowSpeed")->set_checked(true);
        ClearCaptures();
    }
    // Read by MakeTable. When false, the drive has no parameter 771, and entering and leaving must
    // not touch it.
    bool with771_ = true;
    // Enters hand mode, the risk note answered with `note`.
    void Enter(int note = kRiskNoteConfirmed) {
        // The answer is queued before the callback because the risk note is modal.
        // kRiskNoteConfirmed goes on into hand mode. The value 2 used by
        // ADeclinedRiskNoteClosesTheWindow closes the window instead.
        gwtest::AnswerModal(note, kRiskNoteManualMode);
        WithCallContext<CB_4_PosHand_SetHandMode>(W("Other"), nullptr, GwUD());
    }
    GwToggle* Toggle(const char* name) { return dynamic_cast<GwToggle*>(W(name)); }
    // Returns a copy of the log. Repeated texts stay as separate entries, and a text the drive
    // refused does not appear.
    std::vector<std::string> Commands() { return Drive().Table().Find(kRuvexCommandParameter)->text_log; }
    // Sends a button event with the given reason. "TippMinus" goes to the minus callback and any
    // other name to the plus callback. A reason other than GwBUTTON_DOWN or GwBUTTON_UP sends
    // nothing, as the "other jog event" case shows.
    void Button(const char* name, int reason) {
        GwEvent event;
        event.type = GwCB_BUTTON;
        event.reason = reason;
        event.widget = W(name);
        const std::string key = name;
        if (key == "TippMinus")
            WithCallContext<CB_4_PosHand_TippMinus>(W(name), &event, GwUD());
        else
            WithCallContext<CB_4_PosHand_TippPlus>(W(name), &event, GwUD());
    }
};

// One row of the command table: a trace label, the action on the fixture, and the exact commands
// the log must hold afterwards. An empty vector means nothing was sent.
struct CommandCase {
    const char* what;
    std::function<void(RuvexHandTest&)> act;
    std::vector<std::string> sent;
};

TEST_F(RuvexHandTest, CommandsGoIntoTheCommandParameterAsText) {
    // Jog commands carry a space and a signed speed ("GO V+300"). Positioning commands carry none
    // ("GOA12000V500"). Key release and position stop both send "STOP B".
    const std::vector<CommandCase> cases = {
        {"jog plus down", [](RuvexHandTest& t) { t.Button("TippPlus", GwBUTTON_DOWN); }, {"GO V+300"}},
        {"jog plus up", [](RuvexHandTest& t) { t.Button("TippPlus", GwBUTTON_UP); }, {"STOP B"}},
        {"jog minus down", [](RuvexHandTest& t) { t.Button("TippMinus", GwBUTTON_DOWN); }, {"GO V-300"}},
        {"other jog event", [](RuvexHandTest& t) { t.Button("TippPlus", 1); }, {}},
        {"high speed",
         [](RuvexHandTest& t) {
             t.Toggle("TippLowSpeed")->set_checked(false);
             t.Toggle("TippHighSpeed")->set_checked(true);
             t.Button("TippPlus", GwBUTTON_DOWN);
         },
         {"GO V+3000"}},
        {"user speed",
         [](RuvexHandTest& t) {
             t.Toggle("TippLowSpeed")->set_checked(false);
             t.Toggle("TippUserSpeed")->set_checked(true);
             // "250.7" goes out as V+250, so the typed speed loses its fraction.
             t.W("UserSpeed")->set_text("250.7");
             t.Button("TippPlus", GwBUTTON_DOWN);
         },
         {"GO V+250"}},
        {"none checked takes the low speed",
         [](RuvexHandTest& t) {
             // With no speed toggle checked the jog falls back to the low speed 300 rather than 0
             // or the edit field.
             t.Toggle("TippLowSpeed")->set_checked(false);
             t.Button("TippPlus", GwBUTTON_DOWN);
         },
         {"GO V+300"}},
        {"absolute position",
         [](RuvexHandTest& t) {
             t.Toggle("TippLowSpeed")->set_checked(false);
             t.Toggle("TippUserSpeed")->set_checked(true);
             t.W("UserSpeed")->set_text("500");
             t.Toggle("PositionAbsolut")->set_checked(true);
             t.W("PositionWay")->set_text("12000");
             WithCallContext<CB_4_PosHand_PositionStart>(t.W("Other"), nullptr, GwUD());
         },
         {"GOA12000V500"}},
        {"relative, empty way",
         [](RuvexHandTest& t) {
             t.Toggle("TippLowSpeed")->set_checked(false);
             t.Toggle("TippUserSpeed")->set_checked(true);
             t.W("UserSpeed")->set_text("500");
             WithCallContext<CB_4_PosHand_PositionStart>(t.W("Other"), nullptr, GwUD());
         },
         {"GOR0V500"}},
        {"ways truncate toward zero",
         [](RuvexHandTest& t) {
             t.Toggle("TippLowSpeed")->set_checked(false);
             t.Toggle("TippUserSpeed")->set_checked(true);
             t.W("UserSpeed")->set_text("500");
             t.W("PositionWay")->set_text("12.9");
             WithCallContext<CB_4_PosHand_PositionStart>(t.W("Other"), nullptr, GwUD());
             t.W("PositionWay")->set_text("-12.9");
             WithCallContext<CB_4_PosHand_PositionStart>(t.W("Other"), nullptr, GwUD());
         },
         {"GOR12V500", "GOR-12V500"}},
        {"position stop",
         [](RuvexHandTest& t) { WithCallContext<CB_4_PosHand_PositionStop>(t.W("Other"), nullptr, GwUD()); },
         {"STOP B"}},
        {"homing",
         [](RuvexHandTest& t) { WithCallContext<CB_4_PosHand_StartRef>(t.W("Other"), nullptr, GwUD()); },
         {"GO 0"}},
        {"empty command box",
         [](RuvexHandTest& t) { WithCallContext<CB_4_PosHand_SetCommand>(t.W("Command"), nullptr, GwUD()); },
         {}},
    };
    // The log belongs to the drive table, which outlives each window, so it is cleared before each
    // case. A fresh window per case keeps toggles checked by earlier cases from carrying over.
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.what);
        Drive().Table().Find(kRuvexCommandParameter)->text_log.clear();
        Open();
        c.act(*this);
        EXPECT_EQ(Commands(), c.sent);
    }
}

// This window has no TippUserSpeed toggle. The jog raises the "could not be loaded" box, which is
// answered with 1, yet still sends the jog, with speed 0.
TEST_F(RuvexHandTest, AMissingSpeedWidgetGivesErrorSevenAndSpeedZero) {
    OpenWindow("toggle TippLowSpeed { }\n toggle TippHighSpeed { }\n edit UserSpeed { }\n button TippPlus { }",
               MakeContext(true));
    // MarkBoxes records the current box count so NewBoxes() returns only boxes raised after this
    // point.
    MarkBoxes();
    gwtest::AnswerBox(1);
    Button("TippPlus", GwBUTTON_DOWN);
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].text, "A window or one of its elements could not be loaded!");
    EXPECT_EQ(Commands(), std::vector<std::string>{"GO V+0"});
}

// A sent command is put at the top of the list and the edit text is cleared. Sending the same text
// again sends it a second time but adds no second entry, so item 1 stays empty.
TEST_F(RuvexHandTest, TheCommandBoxKeepsEachCommandOnceAtTheTop) {
    Open();
    auto* box = dynamic_cast<GwCombo*>(W("Command"));
    box->set_text("ABC");
    WithCallContext<CB_4_PosHand_SetCommand>(box, nullptr, GwUD());
    EXPECT_EQ(box->item_text(0), "ABC");
    EXPECT_EQ(box->text(), "");
    box->set_text("ABC");
    WithCallContext<CB_4_PosHand_SetCommand>(box, nullptr, GwUD());
    EXPECT_EQ(Commands(), (std::vector<std::string>{"ABC", "ABC"}));
    EXPECT_EQ(box->item_text(1), "");
}

// The index is the drive state. DeviceStart is enabled only in states 2 and 5. DeviceStop is
// enabled in 3, 4, 6, 11, 12 and 13. The loop below checks that a state tick reading 403 applies
// this same table to the keys.
TEST_F(RuvexHandTest, KeysFollowTheStateTable) {
    const bool start[14] = {0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    const bool stop[14] = {0, 0, 0, 1, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1};
    for (int s = 0; s < 14; ++s) {
        EXPECT_EQ(kRuvexHandKeys[static_cast<size_t>(s)].Start, start[s]) << s;
        EXPECT_EQ(kRuvexHandKeys[static_cast<size_t>(s)].Stop, stop[s]) << s;
    }
    Open();
    for (int s : {2, 3, 5, 11}) {
        SCOPED_TRACE(s);
        Drive().Table().Find(403)->value = RuvexStateWord(s);
        WithCallContext<CB_4_CheckControlState>(W("Watch"), nullptr, GwUD());
        EXPECT_EQ(W("DeviceStart")->is_sensitive(), start[s]);
        EXPECT_EQ(W("DeviceStop")->is_sensitive(), stop[s]);
    }
}

// Start writes 0 and then 1 to the control word; stop writes 0 alone.
TEST_F(RuvexHandTest, StartAndStopKeysWriteTheControlWord) {
    Open();
    WithCallContext<CB_4_PosHand_DeviceStart>(W("DeviceStart"), nullptr, GwUD());
    WithCallContext<CB_4_PosHand_DeviceStop>(W("DeviceStop"), nullptr, GwUD());
    EXPECT_EQ(Heard(), (std::vector<std::string>{"W 20551=0", "W 20551=1", "W 20551=0"}));
}

// The scripted reads give state 1 once, then 13 once, then 9 for every later read. The captures
// are cleared after the 13 read, so Heard() shows only the third and fourth calls.
TEST_F(RuvexHandTest, FaultClearedAfterStateOneResetsTheControlWordOnce) {
    Open();
    Drive().Table().Find(kRuvexControlWord)->value = 0x05;
    Drive().Table().ScriptReads(403,
                                {sim::ReadStep::ForReads(RuvexStateWord(1), 1),
                                 sim::ReadStep::ForReads(RuvexStateWord(13), 1),
                                 sim::ReadStep::Forever(RuvexStateWord(9))});
    // last is passed by reference and carries what the function remembers between reads of the
    // same device.
    int last = 0;
    WindowCallContext call(W("DeviceStart"));
    WindowDevice device = call.Device();
    EXPECT_EQ(PosHand4_GetDriveState(device, last), 1);
    EXPECT_EQ(PosHand4_GetDriveState(device, last), 13);
    ClearCaptures();
    // On this read of state 9 the function reads the control word, writes it back, writes it with
    // bit 0x80 added, then writes 0. The next read of 9 writes nothing, so the sequence runs once.
    EXPECT_EQ(PosHand4_GetDriveState(device, last), 9);
    EXPECT_EQ(PosHand4_GetDriveState(device, last), 9);
    EXPECT_EQ(Heard(),
              (std::vector<std::string>{"R 20403", "R 20551", "W 20551=5", "W 20551=85", "W 20551=0", "R 20403"}));
    // With the reset bit already set the drive gets the same three writes.
    Drive().Table().Find(kRuvexControlWord)->value = 0x85;
    Drive().Table().ScriptReads(
        403, {sim::ReadStep::ForReads(RuvexStateWord(1), 1), sim::ReadStep::Forever(RuvexStateWord(9))});
    EXPECT_EQ(PosHand4_GetDriveState(device, last), 1);
    ClearCaptures();
    EXPECT_EQ(PosHand4_GetDriveState(device, last), 9);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"R 20403", "R 20551", "W 20551=5", "W 20551=85", "W 20551=0"}));
}

// Whether the window is gone or no longer shown.
bool Closed(const GwRef<>& window) { return window.get() == nullptr || !window->is_shown(); }

// Entering reads the state and 757, then saves 280, 260 and 771 before overwriting them with 9, 3
// and 0. Only after that does it send "%+R" and read 716. Saving before writing is what allows the
// leave below to write 4, 1 and 2 back.
TEST_F(RuvexHandTest, EnteringSavesSetsAndSelectsTheLowSpeed) {
    Open();
    Drive().Table().Find(280)->value = 4;
    Drive().Table().Find(260)->value = 1;
    Drive().Table().Find(771)->value = 2;
    Enter();
    EXPECT_TRUE(InHand());
    EXPECT_EQ(Heard(),
              (std::vector<std::string>{"R 20403",
                                        "R 20757",
                                        "R 20280",
                                        "R 20260",
                                        "R 20771",
                                        "W 20280=9",
                                        "W 20260=3",
                                        "W 20771=0",
                                        "W 20751=%+R",
                                        "R 20716"}));
    EXPECT_EQ(Commands(), std::vector<std::string>{"%+R"});
    EXPECT_TRUE(Toggle("TippLowSpeed")->is_checked());
    // Entering also selects the low speed: the edit shows 300 and becomes read-only, so typing
    // cannot change it.
    EXPECT_EQ(W("UserSpeed")->text(), "300");
    EXPECT_TRUE(dynamic_cast<GwEdit*>(W("UserSpeed"))->is_read_only());

    // Leaving a standing drive: "%-R" and the saved values back, then closed.
    GwRef<> window(window_);
    ClearCaptures();
    // Leaving a standing drive reads the state once, sends "%-R", restores the saved values in
    // entering order and closes the window.
    WithCallContext<CB_4_PosHand_ResetHandMode>(W("Other"), nullptr, GwUD());
    EXPECT_FALSE(InHand());
    EXPECT_EQ(Heard(), (std::vector<std::string>{"R 20403", "W 20751=%-R", "W 20280=4", "W 20260=1", "W 20771=2"}));
    EXPECT_TRUE(Closed(window));
}

TEST_F(RuvexHandTest, RefusalsCloseTheWindowBeforeAnythingIsWritten) {
    // A running drive: the refusal offers the window's stop; only Yes
    // writes it.
    for (int state : {3, 4, 6, 11}) {
        // Both answers are tried for each running state. The question closes the window either
        // way. Only GwRESULT_YES adds the stop write (0 to the control word), and neither answer
        // reads 757 or writes a hand value.
        for (const int answer : {GwRESULT_NO, GwRESULT_YES}) {
            SCOPED_TRACE(state);
            SCOPED_TRACE(answer);
            Drive().Table().Find(403)->value = RuvexStateWord(state);
            Open();
            GwRef<> window(window_);
            MarkBoxes();
            gwtest::AnswerBox(answer);
            WithCallContext<CB_4_PosHand_SetHandMode>(W("Other"), nullptr, GwUD());
            const auto boxes = NewBoxes();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].kind, "question");
            EXPECT_EQ(boxes[0].text.rfind("The active device is running. Manual control cannot be started", 0), 0u);
            EXPECT_EQ(Heard(),
                      (answer == GwRESULT_YES ? std::vector<std::string>{"R 20403", "W 20551=0"}
                                              : std::vector<std::string>{"R 20403"}));
            EXPECT_TRUE(Closed(window));
            EXPECT_FALSE(InHand());
        }
    }
    // A standing drive whose 757 is 2 is refused after reading 403 and 757. The window closes and
    // nothing is written.
    Drive().Table().Find(403)->value = RuvexStateWord(2);
    Drive().Table().Find(757)->value = 2;
    Open();
    GwRef<> window(window_);
    MarkBoxes();
    WithCallContext<CB_4_PosHand_SetHandMode>(W("Other"), nullptr, GwUD());
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_NE(NewBoxes()[0].text.find("Manual positioning is not allowed in the drive's present setting"),
              std::string::npos)
        << NewBoxes()[0].text;
    EXPECT_EQ(Heard(), (std::vector<std::string>{"R 20403", "R 20757"}));
    EXPECT_TRUE(Closed(window));
}

// The declined note leaves only the reads of 403 and 757, so the risk note is asked after the 757
// check and before any value is saved.
TEST_F(RuvexHandTest, ADeclinedRiskNoteClosesTheWindow) {
    Open();
    GwRef<> window(window_);
    Enter(2);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"R 20403", "R 20757"}));
    EXPECT_TRUE(Closed(window));
    EXPECT_FALSE(InHand());
}

// The constructor body clears with771_, so this fixture's drive has no parameter 771 and carries
// the other version number.
class RuvexHandWithout771Test : public RuvexHandTest {
public:
    RuvexHandWithout771Test() { with771_ = false; }
};

TEST_F(RuvexHandWithout771Test, TheOptionalParameterIsNeitherSavedNorRestored) {
    Open();
    Enter();
    WithCallContext<CB_4_PosHand_ResetHandMode>(W("Other"), nullptr, GwUD());
    // No traffic line of the whole enter-and-leave cycle names 771, neither a save read nor a hand
    // write nor a restore.
    for (const std::string& t : Heard()) EXPECT_EQ(t.find("20771"), std::string::npos) << t;
    EXPECT_FALSE(InHand());
}

TEST_F(RuvexHandTest, LeavingWaitsForStandstillStoppingEveryPass) {
    Open();
    Enter();
    ASSERT_TRUE(InHand());
    Drive().Table().Find(403)->value = RuvexStateWord(3);
    // Writing 0 to the control word makes the drive report state 2. One stop and one re-read are
    // then enough before the restore. The restore writes the zeros that entering saved.
    Drive().Table().control_word.rules = {{0, RuvexStateWord(2)}};
    GwRef<> window(window_);
    ClearCaptures();
    WithCallContext<CB_4_PosHand_ResetHandMode>(W("Other"), nullptr, GwUD());
    EXPECT_EQ(Heard(),
              (std::vector<std::string>{
                  "R 20403", "W 20551=0", "R 20403", "W 20751=%-R", "W 20280=0", "W 20260=0", "W 20771=0"}));
    EXPECT_TRUE(Closed(window));
}

// Without hand mode (its entering failed) the window may still have switched
// the drive on: leaving stops it as the leaving of hand mode does, and
// restores nothing it did not save.
TEST_F(RuvexHandTest, LeavingWithoutHandModeStopsADriveTheWindowSwitchedOn) {
    Open();
    ASSERT_FALSE(InHand());
    Drive().Table().Find(403)->value = RuvexStateWord(3);
    Drive().Table().control_word.rules = {{0, RuvexStateWord(2)}};
    GwRef<> window(window_);
    ClearCaptures();
    WithCallContext<CB_4_PosHand_ResetHandMode>(W("Other"), nullptr, GwUD());
    // Only the stop and the re-read go out: no "%-R" and no restore writes, since nothing was
    // saved.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"R 20403", "W 20551=0", "R 20403"}));
    EXPECT_TRUE(Closed(window));
}

// The state stays 3 because no control word rule changes it. After 21 stop writes the "does not
// stop" box appears, and answer 2 quits. The last traffic is a read of 91, the type parameter that
// MakeTable sets to the drive's type number. Hand mode stays set while the window closes.
TEST_F(RuvexHandTest, ADriveThatKeepsMovingIsAskedAboutAtTheTwentySecondPass) {
    Open();
    Enter();
    Drive().Table().Find(403)->value = RuvexStateWord(3);
    GwRef<> window(window_);
    ClearCaptures();
    MarkBoxes();
    gwtest::AnswerBox(2);
    WithCallContext<CB_4_PosHand_ResetHandMode>(W("Other"), nullptr, GwUD());
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].text, "The drive does not stop!");
    const std::vector<std::string> heard = Heard();
    int stops = 0;
    for (const std::string& t : heard) stops += t == "W 20551=0" ? 1 : 0;
    EXPECT_EQ(stops, 21);
    EXPECT_EQ(heard.back(), "R 20091");
    EXPECT_TRUE(InHand());
    EXPECT_TRUE(Closed(window));
}

// A single refusal (Nak 0x80) of the command parameter names the refused text in the box. Answer 2
// then closes the window.
TEST_F(RuvexHandTest, ARefusedCommandNamesItAndQuittingClosesTheWindow) {
    Open();
    GwRef<> window(window_);
    Drive().AddFault(sim::DriveFault::Nak(0x80).For("20751"));
    MarkBoxes();
    gwtest::AnswerBox(2);
    Button("TippPlus", GwBUTTON_DOWN);
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].text, "The drive refused the command \"GO V+300\"");
    EXPECT_TRUE(Closed(window));
}

// The GO is refused, so the log holds no GO. The release still sends "STOP B", meaning the stop
// does not depend on the press having succeeded.
TEST_F(RuvexHandTest, AKeyReleasedAfterAFailedPressStillStops) {
    Open();
    Drive().AddFault(sim::DriveFault::Nak(0x80).For("20751"));
    gwtest::AnswerBox(GwRESULT_OK);
    Button("TippPlus", GwBUTTON_DOWN);
    Button("TippPlus", GwBUTTON_UP);
    EXPECT_EQ(Commands(), std::vector<std::string>{"STOP B"});
}

// While the jog key holds the focus, a watchdog tick sends nothing. After the focus moves, two
// ticks give exactly one "STOP B" and clear the jogging flag.
TEST_F(RuvexHandTest, TheWatchdogStopsAJogWhoseKeyLostTheFocus) {
    Open();
    W("TippPlus")->set_focus();
    Button("TippPlus", GwBUTTON_DOWN);
    WithCallContext<CB_TimerTipWdg>(W("Watch"), nullptr, GwUD());
    EXPECT_EQ(Commands(), std::vector<std::string>{"GO V+300"});
    W("Other")->set_focus();
    WithCallContext<CB_TimerTipWdg>(W("Watch"), nullptr, GwUD());
    WithCallContext<CB_TimerTipWdg>(W("Watch"), nullptr, GwUD());
    EXPECT_EQ(Commands(), (std::vector<std::string>{"GO V+300", "STOP B"}));
    EXPECT_FALSE(RuvexHandMode::Of(window_)->Jogging());
    // Hidden, the window stops the motion and the watchdog.
    CB_StartTipWdgTimer(W("Watch"), nullptr, GwUD());
    window_->hide();
    WithCallContext<CB_TimerTipWdg>(W("Watch"), nullptr, GwUD());
    EXPECT_EQ(Commands(), (std::vector<std::string>{"GO V+300", "STOP B", "STOP B"}));
    EXPECT_FALSE(W("Watch")->is_timer_running());
}

TEST_F(RuvexHandTest, SpeedTogglesShowTheirSpeedAndUnitsComeFromTheDrive) {
    Open();
    Toggle("TippHighSpeed")->set_checked(false);
    // With its toggle unchecked the high speed callback does nothing, not even a read.
    WithCallContext<CB_4_PosHand_ShowHighSpeed>(W("TippHighSpeed"), nullptr, GwUD());
    EXPECT_TRUE(Heard().empty());
    Toggle("TippHighSpeed")->set_checked(true);
    WithCallContext<CB_4_PosHand_ShowHighSpeed>(W("TippHighSpeed"), nullptr, GwUD());
    EXPECT_EQ(W("UserSpeed")->text(), "3000");
    EXPECT_TRUE(dynamic_cast<GwEdit*>(W("UserSpeed"))->is_read_only());
    // The user speed toggle gives the field back to typing.
    Toggle("TippHighSpeed")->set_checked(false);
    Toggle("TippUserSpeed")->set_checked(true);
    // The user speed toggle makes the field editable but keeps the last shown value, 3000, rather
    // than clearing it.
    WithCallContext<CB_4_PosHand_ShowUserSpeed>(W("TippUserSpeed"), nullptr, GwUD());
    EXPECT_FALSE(dynamic_cast<GwEdit*>(W("UserSpeed"))->is_read_only());
    EXPECT_EQ(W("UserSpeed")->text(), "3000");
    // The unit callbacks set each edit's suffix from the drive's unit strings: "mm" for the way
    // and "mm/s" for the speed.
    WithCallContext<CB_4_PosHand_SetWayUnit>(W("PositionWay"), nullptr, GwUD());
    WithCallContext<CB_4_PosHand_SetSpeedUnit>(W("UserSpeed"), nullptr, GwUD());
    EXPECT_EQ(dynamic_cast<GwEdit*>(W("PositionWay"))->suffix(), "mm");
    EXPECT_EQ(dynamic_cast<GwEdit*>(W("UserSpeed"))->suffix(), "mm/s");
}

TEST_F(RuvexHandTest, TheStateTimerRestartsAtItsRateAndTheInitTimerFollowsTheBase) {
    Open();
    // At the fixture's default line rate the tick sets the control timer to 1000 ms, matching the
    // 9600 row of the rate test.
    WithCallContext<CB_4_CheckControlState>(W("Watch"), nullptr, GwUD());
    EXPECT_EQ(RuvexHandMode::Of(window_)->ControlTimer().Current, 1000u);
    WithCallContext<CB_4_PosHand_InitTimer>(W("DeviceStop"), nullptr, GwUD());
    EXPECT_TRUE(W("DeviceStop")->is_timer_running());
    // The new window replaces window_. With MakeContext(false), InitTimer stops a timer that is
    // already running instead of starting one.
    OpenWindow(kWindowBody, MakeContext(false));
    W("DeviceStop")->start_timer(100);
    WithCallContext<CB_4_PosHand_InitTimer>(W("DeviceStop"), nullptr, GwUD());
    EXPECT_FALSE(W("DeviceStop")->is_timer_running());
}

class RuvexHandFastLineTest : public RuvexHandTest {
public:
    // 19200 is a rate the rate test also covers. It is set in the constructor so the fixture is
    // built with it.
    RuvexHandFastLineTest() { baud_ = 19200; }
};

TEST_F(RuvexHandFastLineTest, TheStateTimerHoldsItsMinimum) {
    Open();
    WithCallContext<CB_4_CheckControlState>(W("Watch"), nullptr, GwUD());
    EXPECT_EQ(RuvexHandMode::Of(window_)->ControlTimer().Current, 500u);
}

// Milliseconds on the virtual clock.
uint64_t Now() { return platform::TheClock().NowMs(); }

// Reads of 91 are refused forever, so each stop round ends in "No connection to the drive!"
// instead of the type-based message. OK restarts the count of passes: 21 stops, the first question
// and its stop, 21 more stops, then the second question, giving 43 stops in all. Each question
// comes at least 2200 ms on the virtual clock after the previous one.
TEST_F(RuvexHandTest, LeavingAsksWithMessage35WhenTheDriveGivesNoTypeAndQuitLeavesEverythingAsItIs) {
    Open();
    Enter();
    Drive().Table().Find(403)->value = RuvexStateWord(3);
    Drive().AddFault(sim::DriveFault::Nak(0x02).For("20091").Times(sim::kForever));
    GwRef<> window(window_);
    ClearCaptures();
    MarkBoxes();
    const uint64_t start = Now();
    std::vector<uint64_t> askedAt;
    gwtest::AnswerBox(GwRESULT_OK, [&](const GwBoxRecord&) { askedAt.push_back(Now() - start); });
    gwtest::AnswerBox(2, [&](const GwBoxRecord&) { askedAt.push_back(Now() - start); });
    WithCallContext<CB_4_PosHand_ResetHandMode>(W("Other"), nullptr, GwUD());
    ASSERT_EQ(NewBoxes().size(), 2u);
    for (const GwBoxRecord& box : NewBoxes()) EXPECT_EQ(box.text, "No connection to the drive!");
    // "OK" counts the passes again from 0: 21 stops, the first question and
    // its stop, 21 more stops, the second question.
    const std::vector<std::string> heard = Heard();
    int stops = 0;
    for (const std::string& t : heard) stops += t == "W 20551=0" ? 1 : 0;
    EXPECT_EQ(stops, 43);
    ASSERT_EQ(askedAt.size(), 2u);
    EXPECT_GE(askedAt[0], 2200u);
    EXPECT_GE(askedAt[1], askedAt[0] + 2200u);
    // Quit closes without restoring, and nothing follows the question.
    EXPECT_EQ(heard.back(), "R 20091");
    EXPECT_TRUE(InHand());
    EXPECT_TRUE(Closed(window));
    // After quitting, advancing the clock 1000 ms produces no traffic, so no timer of the window
    // keeps polling the drive.
    ClearCaptures();
    gwtest::Advance(1000);
    EXPECT_TRUE(Heard().empty());
}

TEST_F(RuvexHandTest, AJoggedDriveIsStoppedUntilItStandsBeforeTheValuesGoBack) {
    Open();
    // With command motion on, a GO puts the drive in state 3, and a stop brings it back to 2 only
    // after 250000 µs (250 ms). Leaving therefore takes at least 250 ms and at least two stop
    // passes.
    Drive().Table().command_motion.enabled = true;
    Drive().Table().command_motion.stop_after_us = 250000;
    Enter();
    Button("TippPlus", GwBUTTON_DOWN);
    ASSERT_EQ(Drive().Table().Find(403)->value, RuvexStateWord(3));
    GwRef<> window(window_);
    ClearCaptures();
    const uint64_t start = Now();
    WithCallContext<CB_4_PosHand_ResetHandMode>(W("Other"), nullptr, GwUD());
    EXPECT_GE(Now() - start, 250u);
    const std::vector<std::string> heard = Heard();
    int stops = 0;
    for (const std::string& t : heard) stops += t == "W 20551=0" ? 1 : 0;
    EXPECT_GE(stops, 2);
    // The last five lines must be the final state read and the restore. The restore comes only
    // after the drive stands.
    const std::vector<std::string> tail(heard.end() - 5, heard.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"R 20403", "W 20751=%-R", "W 20280=0", "W 20260=0", "W 20771=0"}));
    EXPECT_EQ(Drive().Table().Find(403)->value, RuvexStateWord(2));
    EXPECT_TRUE(Closed(window));
}

TEST_F(RuvexHandTest, TheLeavingActivityTextsShowTheWaitThenTheRestore) {
    Open();
    Enter();
    Drive().Table().Find(403)->value = RuvexStateWord(3);
    Drive().Table().control_word.rules = {{0, RuvexStateWord(2)}};
    // Only text effects set after this point, and only those containing " ...", count as activity
    // texts.
    const size_t before = gwtest::Effects("text").size();
    WithCallContext<CB_4_PosHand_ResetHandMode>(W("Other"), nullptr, GwUD());
    std::vector<std::string> texts;
    const std::vector<GwEffect> effects = gwtest::Effects("text");
    for (size_t i = before; i < effects.size(); ++i)
        if (const GwEffect& e = effects[i]; e.value.find(" ...") != std::string::npos) texts.push_back(e.value);
    EXPECT_EQ(texts, (std::vector<std::string>{"Stopping the drive ...", "Switching off manual control ..."}));
}

TEST_F(RuvexHandTest, ARefusedRestoreOf771KeepsHandModeAndTheWindowForASecondLeave) {
    Open();
    Drive().Table().Find(771)->value = 2;
    Enter();
    // 771 becomes read-only after entering, so the restore of 771 is the one refused while 280 and
    // 260 go back.
    Drive().Table().Find(771)->read_only = true;
    GwRef<> window(window_);
    ClearCaptures();
    MarkBoxes();
    gwtest::AnswerBox(GwRESULT_OK);
    WithCallContext<CB_4_PosHand_ResetHandMode>(W("Other"), nullptr, GwUD());
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].caption, "Device access error");
    // The refused write is followed by a read of 85 and the "Device access error" box. Hand mode
    // and the window both stay, so the user can leave again.
    EXPECT_EQ(Heard(),
              (std::vector<std::string>{"R 20403", "W 20751=%-R", "W 20280=0", "W 20260=0", "W 20771=2", "R 00085"}));
    EXPECT_TRUE(InHand());
    EXPECT_FALSE(Closed(window));

    Drive().Table().Find(771)->read_only = false;
    ClearCaptures();
    // The second leave repeats the whole sequence, including "%-R", and this time ends hand mode
    // and closes the window.
    WithCallContext<CB_4_PosHand_ResetHandMode>(W("Other"), nullptr, GwUD());
    EXPECT_EQ(Heard(), (std::vector<std::string>{"R 20403", "W 20751=%-R", "W 20280=0", "W 20260=0", "W 20771=2"}));
    EXPECT_EQ(Drive().Table().Find(771)->value, 2u);
    EXPECT_FALSE(InHand());
    EXPECT_TRUE(Closed(window));
}

TEST_F(RuvexHandTest, ARefusedHandValueWritesBackWhatTheEnteringChanged) {
    Open();
    Drive().Table().Find(280)->value = 4;
    Drive().Table().Find(260)->value = 1;
    Drive().Table().Find(771)->value = 2;
    // 260 refuses writes during entering. The 280 write already done is undone (280 back to 4),
    // 771 is never written, no "%+R" is sent and the window stays open.
    Drive().Table().Find(260)->read_only = true;
    GwRef<> window(window_);
    MarkBoxes();
    gwtest::AnswerBox(GwRESULT_OK);
    Enter();
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].caption, "Device access error");
    EXPECT_EQ(
        Heard(),
        (std::vector<std::string>{
            "R 20403", "R 20757", "R 20280", "R 20260", "R 20771", "W 20280=9", "W 20260=3", "R 00085", "W 20280=4"}));
    EXPECT_EQ(Drive().Table().Find(280)->value, 4u);
    EXPECT_FALSE(InHand());
    EXPECT_FALSE(Closed(window));
    EXPECT_TRUE(Commands().empty());

    // The next entering saves the user's values, and its leaving gives them back.
    Drive().Table().Find(260)->read_only = false;
    Enter();
    ASSERT_TRUE(InHand());
    // The second entering saves 4 and 1, the user's values, not the hand values 9 and 3. Its leave
    // restores them along with 771.
    EXPECT_EQ(RuvexHandMode::Of(window_)->Saved280(), 4.0);
    EXPECT_EQ(RuvexHandMode::Of(window_)->Saved260(), 1.0);
    WithCallContext<CB_4_PosHand_ResetHandMode>(W("Other"), nullptr, GwUD());
    EXPECT_EQ(Drive().Table().Find(280)->value, 4u);
    EXPECT_EQ(Drive().Table().Find(260)->value, 1u);
    EXPECT_EQ(Drive().Table().Find(771)->value, 2u);
}

TEST_F(RuvexHandTest, AFailedSendThatIsNoRefusalShowsDeviceError5) {
    Open();
    GwRef<> window(window_);
    // Silence, unlike a Nak, gives the device access error box. Answering OK keeps the window
    // open.
    Drive().AddFault(sim::DriveFault::Silence().For("20751").Times(sim::kForever));
    MarkBoxes();
    gwtest::AnswerBox(GwRESULT_OK);
    WithCallContext<CB_4_PosHand_StartRef>(W("Other"), nullptr, GwUD());
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].caption, "Device access error");
    EXPECT_FALSE(Closed(window));
    // Quit, and yes to uncoupling, closes the window.
    MarkBoxes();
    gwtest::AnswerBox(2);
    gwtest::AnswerBox(GwRESULT_OK);
    // Answer 2 to the access error leads to the uncouple question. OK there closes the window.
    // Both box texts are checked in full.
    WithCallContext<CB_4_PosHand_StartRef>(W("Other"), nullptr, GwUD());
    ASSERT_EQ(NewBoxes().size(), 2u);
    EXPECT_EQ(NewBoxes()[0].caption, "Device access error");
    EXPECT_EQ(NewBoxes()[0].text, "RS232 transmission error in parameter 751-CMDTX: \nNo acknowlege of device!");
    EXPECT_EQ(NewBoxes()[1].text, "The device does not answer. Uncouple all devices?");
    EXPECT_TRUE(Closed(window));
}

TEST_F(RuvexHandTest, DriveStatesBeyondTheDrivesOwn) {
    Open();
    WindowCallContext call(W("DeviceStart"));
    WindowDevice device = call.Device();
    int last = 0;
    // State 14 lies beyond the drive's own states and is reported as 13, with last left at 0.
    Drive().Table().Find(403)->value = RuvexStateWord(14);
    EXPECT_EQ(PosHand4_GetDriveState(device, last), 13);
    EXPECT_EQ(last, 0);
    MarkBoxes();
    // A silent 403 yields state 12 and the acknowledge box. An uncoupled drive also yields 12.
    Drive().AddFault(sim::DriveFault::Silence().For("20403").Times(sim::kForever));
    EXPECT_EQ(PosHand4_GetDriveState(device, last), 12);
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].text, "No acknowlege of device!");
    main_->UncoupleAllDevices();
    EXPECT_EQ(PosHand4_GetDriveState(device, last), 12);
}

TEST_F(RuvexHandTest, ReferenceTypePictureNamesTheBitmapAfterTheTypeItShows) {
    // The bitmaps must be registered before the window opens so the picture can be given their
    // names.
    GwRcMgr::add_bitmap("RFTYP_LimitSw", 120, 60);
    GwRcMgr::add_bitmap("RFTYP_Block", 120, 60);
    OpenWindow(std::string(kWindowBody) + "\n picture RefType { }", MakeContext(true));
    Drive().Table().Find(kRuvexReferenceType)->value = 1;
    ClearCaptures();
    const size_t before = gwtest::Effects("bitmap").size();
    // The callback reads the reference type once. Value 1 has the text "LimitSw", giving
    // "RFTYP_LimitSw". An empty name is set before the named one.
    WithCallContext<CB_4_PosHand_ShowRefType>(W("RefType"), nullptr, GwUD());
    EXPECT_EQ(Heard(), std::vector<std::string>{"R 20722"});
    std::vector<std::string> names;
    const std::vector<GwEffect> effects = gwtest::Effects("bitmap");
    for (size_t i = before; i < effects.size(); ++i) names.push_back(effects[i].value);
    EXPECT_EQ(names, (std::vector<std::string>{"", "RFTYP_LimitSw"}));
}

// The state timer's interval by the line's rate.
class RuvexHandRateTest : public RuvexHandTest, public ::testing::WithParamInterface<std::pair<int32_t, uint32_t>> {
public:
    // The rate is taken in the constructor, like the other fixtures' settings, so the drive is
    // built with it.
    RuvexHandRateTest() { baud_ = GetParam().first; }
};

TEST_P(RuvexHandRateTest, TheStateTimerFollowsTheLineRateAndIsSlowOffline) {
    Open();
    WithCallContext<CB_4_CheckControlState>(W("Watch"), nullptr, GwUD());
    EXPECT_EQ(RuvexHandMode::Of(window_)->ControlTimer().Current, GetParam().second);
    EXPECT_EQ(W("Watch")->timer_interval(), GetParam().second);
    main_->UncoupleAllDevices();
    // Once all devices are uncoupled, the interval computed from the same timer settings is 1500
    // ms, whatever the line rate.
    EXPECT_EQ(PollTimer(RuvexHandMode::Of(window_)->ControlTimer()).ComputeInterval(), 1500u);
}

// 9600 gives 1000 ms; 19200 and 38400 both give the 500 ms minimum.
INSTANTIATE_TEST_SUITE_P(Rates, RuvexHandRateTest,
                         ::testing::Values(std::make_pair(9600, 1000u), std::make_pair(19200, 500u),
                                           std::make_pair(38400, 500u)));

TEST_F(RuvexHandTest, AStateTickTheGuardRefusesChangesNothing) {
    Open();
    // The keys are set opposite to what state 2 calls for, so a tick that runs would visibly
    // change them.
    W("DeviceStart")->set_sensitive(false);
    W("DeviceStop")->set_sensitive(true);
    // While MessageBoxOpenFlag is set the tick reads nothing and leaves the keys as set. The flag
    // is global, so it is cleared again before the next tick.
    MessageBoxOpenFlag = true;
    WithCallContext<CB_4_CheckControlState>(W("Watch"), nullptr, GwUD());
    MessageBoxOpenFlag = false;
    EXPECT_TRUE(Heard().empty());
    EXPECT_FALSE(W("DeviceStart")->is_sensitive());
    EXPECT_TRUE(W("DeviceStop")->is_sensitive());
    // With the flag cleared the same tick reads state 2 and applies the key table: start on, stop
    // off.
    WithCallContext<CB_4_CheckControlState>(W("Watch"), nullptr, GwUD());
    EXPECT_TRUE(W("DeviceStart")->is_sensitive());
    EXPECT_FALSE(W("DeviceStop")->is_sensitive());
}

}  // namespace
}  // namespace devicewintest
