// The manual positioning window of a Pesco drive against a virtual drive:
// hand mode under the parameter write lock, the control-word bits its keys
// write, the table entries, the leaving and the status timers.
#include "families/manual_positioning/manual_positioning_pesco.h"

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
#include "families/manual_positioning/tests/pesco_hand_fixture.h"
#include "parameters/parabase/para_write_lock.h"
#include "platform/system/clock.h"
#include "platform/system/token_source.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/core/gw_event.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {
namespace manual_positioning_pesco_test {

constexpr char kWindowBody[] =
    "toggle TippLowSpeed { }\n toggle TippHighSpeed { }\n edit PositionWay { }\n toggle PositionAbsolut { }\n"
    " button TippPlus { }\n button TippMinus { }\n button Cancel { }\n button Other { }\n edit Tidx { }\n"
    " container Speed_TippPos { }\n button ControlStart { }\n button ControlStop { }\n label Timer { }\n"
    " label RefDef { }\n label SetActive { }\n label TargetReached { }\n label SwLeft { }\n label SwRight { }\n"
    " label Diff { }\n label OutputStage { }\n label Speed0 { }\n label QuickStop { }\n label ActTidx { }\n"
    " edit _PN_730 { }\n label LedTimer { }\n label RefTimer { }";

constexpr int32_t kOwner = 4711;

// Fixture for the Pesco manual positioning window against the virtual drive. Each Open puts a new
// window in window_, so a test can hold an earlier window by pointer or GwRef and open a second
// one.
class PescoHandTest : public DeviceWindowTest {
public:
    // Adds the homing value and a way-unit string "inc" to the Pesco table, so the window has both
    // to read. TheWayUnitComesFromTheDrive expects this "inc" as the edit's suffix.
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = PescoHandTable();
        table.PutFullRange(kPescoHomingValue, "HOMV", "INT32", 4711);
        table.PutFullRange(kPescoWayUnit, "WUNIT", "STRING", 0)->text = "inc";
        return table;
    }
    // The base setup runs first, then the platform token source is fixed to kOwner for every test.
    void SetUp() override {
        DeviceWindowTest::SetUp();
        platform::SetTokenSource([] { return kOwner; });
    }
    // Registers the window with the window handler before clearing the captures, so Heard() and
    // the boxes start empty and hold only what the test's own calls cause.
    void Open() {
        OpenWindow(kWindowBody, MakeContext(true));
        TheWindowHandler().Add(window_, 1);
        ClearCaptures();
    }
    // dynamic_cast gives null when the named widget is not a toggle, so callers must name real
    // toggles from kWindowBody.
    GwToggle* Toggle(const char* name) { return dynamic_cast<GwToggle*>(W(name)); }
    // Hand mode as the entering leaves it, without its traffic.
    void HoldLock() { HoldPescoHandLock(window_); }
    // The hand mode of the window opened last.
    const PescoHandMode& Hand() { return *PescoHandMode::Of(window_); }
    // Whether the window opened last is there and in hand mode.
    bool InHand() {
        // is_valid_child is checked before PescoHandMode::Of. A window that entering refused and
        // closed therefore reads as not in hand mode instead of being dereferenced.
        return window_ != nullptr && GwRcMgr::is_valid_child(window_) && PescoHandMode::Of(window_)->InHandMode();
    }
    // Ends the window opened last, and its hand mode with it.
    void Discard() {
        // Destroys only a window that is still a valid child, since a refused entering or a
        // leaving may already have closed it. window_ is cleared either way, so the next Open
        // starts fresh.
        if (window_ != nullptr && GwRcMgr::is_valid_child(window_)) window_->destroy();
        window_ = nullptr;
    }
    // Enters hand mode as the window's show does, the risk note confirmed.
    void Enter(GwCore* widget) {
        // The answer is queued before the callback because the risk-note modal opens during
        // CB_5_PosHand_SetHandMode; without it the entering would wait on the note.
        gwtest::AnswerModal(kRiskNoteConfirmed, kRiskNoteManualMode);
        WithCallContext<CB_5_PosHand_SetHandMode>(widget, nullptr, GwUD());
    }
    // Builds a button event with the given reason, down or up. Only "TippMinus" goes to the minus
    // callback; any other name goes to the plus callback.
    void Button(const char* name, int reason) {
        GwEvent event;
        event.type = GwCB_BUTTON;
        event.reason = reason;
        event.widget = W(name);
        if (std::string(name) == "TippMinus")
            WithCallContext<CB_5_PosHand_TippMinus>(W(name), &event, GwUD());
        else
            WithCallContext<CB_5_PosHand_TippPlus>(W(name), &event, GwUD());
    }
    // Keeps only the heard entries that start with 'W', dropping reads. The writes show their
    // values in hex: the 500 typed into PositionWay comes out as 1F4.
    std::vector<std::string> Writes() {
        std::vector<std::string> out;
        for (const std::string& t : Heard())
            if (t[0] == 'W') out.push_back(t);
        return out;
    }
};

// A window counts as closed when its GwRef has gone null after destruction, or when it is still
// there but hidden.
bool Closed(const GwRef<>& window) { return window.get() == nullptr || !window->is_shown(); }

// Milliseconds on the virtual clock.
uint64_t Now() { return platform::TheClock().NowMs(); }

// Entering reads 403 and then 280, 281 and 260 before any write, then writes the hand values and
// clears 231, 236 and 233. From then on the lock protects each listed parameter.
TEST_F(PescoHandTest, EnteringTakesTheLockSetsTheHandValuesAndProtectsThem) {
    Open();
    Enter(W("Other"));
    EXPECT_TRUE(InHand());
    EXPECT_EQ(Heard(),
              (std::vector<std::string>{"R 20403",
                                        "R 20280",
                                        "R 20281",
                                        "R 20260",
                                        "W 20280=7",
                                        "W 20281=0",
                                        "W 20260=7",
                                        "W 20231=0",
                                        "W 20236=0",
                                        "W 20233=0"}));
    EXPECT_TRUE(Toggle("TippLowSpeed")->is_checked());
    for (int n : {280, 281, 260, 231, 236, 233, 150, 152}) EXPECT_TRUE(TheParaWriteLock().IsProtected(n)) << n;
    // A save from another window is refused and never reaches the drive.
    ClearCaptures();
    // A write through another context's base is refused with 12 and never reaches the drive, as
    // the empty Heard() shows.
    EXPECT_EQ(contexts_.back()->Base->WriteValueDouble(150, 1), 12);
    EXPECT_TRUE(Heard().empty());
    // A second window gets 140 and closes.
    GwCore* first = window_;
    Open();
    GwRef<> second(window_);
    MarkBoxes();
    Enter(W("Other"));
    // The second window's entering shows exactly one box, names the held lock and closes that
    // window, while the first keeps the lock.
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(NewBoxes()[0].text, "The parameters are locked by another window!");
    EXPECT_TRUE(Closed(second));
    // Leaving the first restores, frees the lock and closes.
    ClearCaptures();
    GwRef<> firstRef(first);
    WithCallContext<CB_5_PosHand_ResetHandMode>(first->child("Other"), nullptr, GwUD());
    // Leaving clears 231 and 236 first, then writes 280, 281 and 260 back. After that the lock is
    // free and the window is closed.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"W 20231=0", "W 20236=0", "W 20280=3", "W 20281=3", "W 20260=3"}));
    EXPECT_FALSE(TheParaWriteLock().IsHeld());
    EXPECT_TRUE(Closed(firstRef));
}

// For each running state 5 to 8, entering reads only 403, offers a box and, on No, closes the
// window without touching the lock.
TEST_F(PescoHandTest, ARunningDriveRefusesHandModeWithTheLockUntouched) {
    for (uint32_t state : {5u, 6u, 7u, 8u}) {
        SCOPED_TRACE(state);
        Drive().Table().Find(403)->value = state;
        Open();
        GwRef<> window(window_);
        gwtest::AnswerBox(GwRESULT_NO);
        WithCallContext<CB_5_PosHand_SetHandMode>(W("Other"), nullptr, GwUD());
        EXPECT_EQ(Heard(), std::vector<std::string>{"R 20403"});
        EXPECT_FALSE(TheParaWriteLock().IsHeld());
        EXPECT_TRUE(Closed(window));
    }
    // Yes to the refusal's offer switches the drive off: its enable in 231
    // and in 551.
    Drive().Table().Find(403)->value = 5;
    // Starting from 0x11 in 551, the Yes path writes 10, which is 0x11 with its low bit cleared,
    // after writing 231 as 0. The lock is still not taken.
    Drive().Table().Find(551)->value = 0x11;
    Open();
    GwRef<> window(window_);
    gwtest::AnswerBox(GwRESULT_YES);
    WithCallContext<CB_5_PosHand_SetHandMode>(W("Other"), nullptr, GwUD());
    EXPECT_EQ(Writes(), (std::vector<std::string>{"W 20231=0", "W 20551=10"}));
    EXPECT_FALSE(TheParaWriteLock().IsHeld());
    EXPECT_TRUE(Closed(window));
}

TEST_F(PescoHandTest, ARefusedHandValueUndoesTheEnteringAndFreesTheLock) {
    // A read-only 260 makes the third hand-value write fail. The undo then writes back only 280
    // and 281, the two writes that went through, frees the lock and leaves the window open.
    Drive().Table().Find(260)->read_only = true;
    Open();
    GwRef<> window(window_);
    gwtest::AnswerBox(GwRESULT_OK);
    Enter(W("Other"));
    EXPECT_EQ(Writes(), (std::vector<std::string>{"W 20280=7", "W 20281=0", "W 20260=7", "W 20280=3", "W 20281=3"}));
    EXPECT_FALSE(InHand());
    EXPECT_FALSE(TheParaWriteLock().IsHeld());
    EXPECT_FALSE(Closed(window));
}

// One positioning-word case: the 236 value the drive holds before the action, the action, and the
// writes expected from it in order.
struct WordCase {
    const char* what;
    uint32_t before;
    std::function<void(PescoHandTest&)> act;
    std::vector<std::string> writes;
};

// Each case gets a fresh window holding the lock. Several keys write the word twice: high-speed
// jog minus goes 80 then C0, start entry 3 goes 300 then 302, and homing from 9 goes 8 then 9.
TEST_F(PescoHandTest, KeysWriteThePositioningWordPastTheLock) {
    const std::vector<WordCase> cases = {
        {"jog plus", 0, [](PescoHandTest& t) { t.Button("TippPlus", GwBUTTON_DOWN); }, {"W 20236=40"}},
        {"release", 0x40, [](PescoHandTest& t) { t.Button("TippPlus", GwBUTTON_UP); }, {"W 20236=0"}},
        {"high-speed jog minus",
         0,
         [](PescoHandTest& t) {
             t.Toggle("TippHighSpeed")->set_checked(true);
             t.Button("TippMinus", GwBUTTON_DOWN);
         },
         {"W 20236=80", "W 20236=C0"}},
        {"start entry 3",
         0,
         [](PescoHandTest& t) {
             t.W("Tidx")->set_text("3");
             WithCallContext<CB_5_PosHand_StartSet>(t.W("Other"), nullptr, GwUD());
         },
         {"W 20236=300", "W 20236=302"}},
        {"next entry 3",
         0xFFFF,
         [](PescoHandTest& t) {
             t.W("Tidx")->set_text("3");
             WithCallContext<CB_5_PosHand_StartNext>(t.W("Other"), nullptr, GwUD());
         },
         {"W 20236=F3FF"}},
        {"homing",
         0x9,
         [](PescoHandTest& t) { WithCallContext<CB_5_PosHand_StartRef>(t.W("Other"), nullptr, GwUD()); },
         {"W 20236=8", "W 20236=9"}},
        {"relative high-speed position",
         0,
         [](PescoHandTest& t) {
             t.Toggle("TippHighSpeed")->set_checked(true);
             t.W("PositionWay")->set_text("500");
             WithCallContext<CB_5_PosHand_PositionStart>(t.W("Other"), nullptr, GwUD());
         },
         {"W 20236=0", "W 20234=1F4", "W 20236=3A"}},
        {"absolute position",
         0,
         [](PescoHandTest& t) {
             t.Toggle("PositionAbsolut")->set_checked(true);
             WithCallContext<CB_5_PosHand_PositionStart>(t.W("Other"), nullptr, GwUD());
         },
         {"W 20236=0", "W 20234=0", "W 20236=A"}},
        {"leave jog",
         0x40,
         [](PescoHandTest& t) { WithCallContext<CB5_LeaveTipp>(t.W("TippPlus"), nullptr, GwUD()); },
         {"W 20236=0"}},
        {"control start",
         0,
         [](PescoHandTest& t) { WithCallContext<CB_5_PosHand_ControlStart>(t.W("Other"), nullptr, GwUD()); },
         {"W 20231=1"}},
        {"jog mode",
         0x2,
         [](PescoHandTest& t) { WithCallContext<CB_5_PosHand_ActivateTippMode>(t.W("Other"), nullptr, GwUD()); },
         {"W 20236=0", "W 20233=0", "W 20280=7"}},
        {"homing mode",
         0,
         [](PescoHandTest& t) { WithCallContext<CB_5_PosHand_ActivateRefMode>(t.W("Other"), nullptr, GwUD()); },
         {"W 20236=0", "W 20280=C", "W 20233=0"}},
    };
    // 236 and 231 are set before Open so each case starts from its own word. Discard then ends
    // that window's hand mode before the next case.
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.what);
        Drive().Table().Find(236)->value = c.before;
        Drive().Table().Find(231)->value = 0;
        Open();
        HoldLock();
        c.act(*this);
        EXPECT_EQ(Writes(), c.writes);
        Discard();
    }
}

// Indexes 5 and -1 each bring one box and no write.
TEST_F(PescoHandTest, TableIndexOutsideTheTableWarnsAndWritesNothing) {
    for (const char* index : {"5", "-1"}) {
        SCOPED_TRACE(index);
        Open();
        HoldLock();
        W("Tidx")->set_text(index);
        MarkBoxes();
        WithCallContext<CB_5_PosHand_StartNext>(W("Other"), nullptr, GwUD());
        EXPECT_EQ(NewBoxes().size(), 1u);
        EXPECT_TRUE(Writes().empty());
        Discard();
    }
    // The window is opened without HoldLock. A non-numeric index then still lets teach-in write
    // 1234 into element 0 of 272.
    Open();
    W("Tidx")->set_text("x");
    WithCallContext<CB_5_PosHand_TeachIn>(W("Other"), nullptr, GwUD());
    EXPECT_EQ(Drive().Table().Find(272)->elements[0], 1234u);
}

// With these two status words, the five named LEDs come out sensitive and the other four
// insensitive, and ActTidx shows "10".
TEST_F(PescoHandTest, StatusLedsFollowTheStatusWords) {
    Drive().Table().Find(237)->value = 0x0A25;
    Drive().Table().Find(232)->value = 0x0030;
    Open();
    WithCallContext<CB_5_PosHand_ShowState>(W("Timer"), nullptr, GwUD());
    for (const char* on : {"RefDef", "SetActive", "SwLeft", "OutputStage", "Speed0"})
        EXPECT_TRUE(W(on)->is_sensitive()) << on;
    for (const char* off : {"TargetReached", "SwRight", "Diff", "QuickStop"})
        EXPECT_FALSE(W(off)->is_sensitive()) << off;
    EXPECT_EQ(W("ActTidx")->text(), "10");
}

// One window is ticked through the states in turn. Only state 2 writes 231 as 0, and for state 11
// neither key is enabled.
TEST_F(PescoHandTest, KeysFollowTheStateAndStateTwoClearsTheControlWord) {
    const struct {
        uint32_t state;
        bool start, stop;
    } cases[] = {{3, true, false}, {5, false, true}, {6, false, true}, {7, false, true}, {2, false, false}};
    Open();
    HoldLock();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        Drive().Table().Find(403)->value = c.state;
        ClearCaptures();
        WithCallContext<CB_5_CheckControlState>(W("Timer"), nullptr, GwUD());
        EXPECT_EQ(W("ControlStart")->is_sensitive(), c.start);
        EXPECT_EQ(W("ControlStop")->is_sensitive(), c.stop);
        EXPECT_EQ(Writes(), c.state == 2 ? std::vector<std::string>{"W 20231=0"} : std::vector<std::string>{});
    }
    EXPECT_FALSE(PescoHandKeysOf(11).Start);
    EXPECT_FALSE(PescoHandKeysOf(11).Stop);
}

TEST_F(PescoHandTest, LeavingDisablesEveryPassUntilTheDriveStandsThenRestores) {
    Open();
    HoldLock();
    Drive().Table().Find(231)->value = 0x5;
    // 403 answers 7 for two reads and then 3 for good, so leaving sees the drive running on
    // exactly two passes.
    Drive().Table().ScriptReads(403, {sim::ReadStep::ForReads(7, 2), sim::ReadStep::Forever(3)});
    GwRef<> window(window_);
    // Counts the text effects already present, so only the activity lines shown during the leaving
    // are collected below.
    const size_t texts = gwtest::Effects("text").size();
    const uint64_t start = Now();
    WithCallContext<CB_5_PosHand_ResetHandMode>(W("Other"), nullptr, GwUD());
    // Two passes of 200 ms, then 500 ms before the values go back.
    EXPECT_GE(Now() - start, 900u);
    std::vector<std::string> activity;
    const std::vector<GwEffect> effects = gwtest::Effects("text");
    for (size_t i = texts; i < effects.size(); ++i)
        if (effects[i].value.find(" ...") != std::string::npos) activity.push_back(effects[i].value);
    EXPECT_EQ(activity,
              (std::vector<std::string>{
                  "Stopping the drive ...", "Stopping the drive ...", "Switching off manual control ..."}));
    // From 231 = 0x5, each running pass writes 4, clearing bit 0. Once the drive stands, 231 and
    // 236 are cleared and 280, 281 and 260 are written back.
    EXPECT_EQ(Writes(),
              (std::vector<std::string>{
                  "W 20231=4", "W 20231=4", "W 20231=0", "W 20236=0", "W 20280=0", "W 20281=0", "W 20260=0"}));
    EXPECT_FALSE(TheParaWriteLock().IsHeld());
    EXPECT_FALSE(InHand());
    EXPECT_TRUE(Closed(window));
}

// Destroying the window without leaving frees the lock, and the next window's entering succeeds.
TEST_F(PescoHandTest, ADestroyedWindowGivesTheLockBack) {
    Open();
    Enter(W("Other"));
    ASSERT_TRUE(TheParaWriteLock().IsHeld());
    window_->destroy();
    window_ = nullptr;
    EXPECT_FALSE(TheParaWriteLock().IsHeld());
    // The next window enters.
    Open();
    Enter(W("Other"));
    EXPECT_TRUE(InHand());
    EXPECT_TRUE(TheParaWriteLock().IsHeld());
}

// The manual-mode risk note comes before the first write: declined, nothing
// is written, no lock is taken and the window closes; confirmed, the
// entering goes on.
TEST_F(PescoHandTest, NothingIsWrittenBeforeTheRiskNoteIsConfirmed) {
    // One risk-note case: the answer given, the writes expected and whether hand mode follows.
    struct NoteCase {
        const char* what;
        int answer;
        std::vector<std::string> writes;
        bool handMode;
    };
    const std::vector<NoteCase> cases = {
        {"declined", GwRESULT_CANCEL, {}, false},
        {"confirmed",
         kRiskNoteConfirmed,
         {"W 20280=7", "W 20281=0", "W 20260=7", "W 20231=0", "W 20236=0", "W 20233=0"},
         true},
    };
    for (const NoteCase& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        GwRef<> window(window_);
        // The sentinel stays only if the note never opens; the expectation below then fails
        // instead of passing on an empty list.
        std::vector<std::string> writesAtTheNote{"none seen"};
        gwtest::ScriptModal(
            kRiskNoteManualMode, [&](GwCore*) { writesAtTheNote = Writes(); }, c.answer);
        WithCallContext<CB_5_PosHand_SetHandMode>(W("Other"), nullptr, GwUD());
        EXPECT_EQ(writesAtTheNote, std::vector<std::string>{});
        EXPECT_EQ(Writes(), c.writes);
        EXPECT_EQ(TheParaWriteLock().IsHeld(), c.handMode);
        EXPECT_EQ(Closed(window), !c.handMode);
        Discard();
    }
}

// Without hand mode the window may still have enabled the drive: leaving
// disables it every pass until it stands, restoring nothing.
TEST_F(PescoHandTest, LeavingWithoutHandModeDisablesADriveTheWindowEnabled) {
    Open();
    ASSERT_FALSE(InHand());
    Drive().Table().Find(403)->value = 5;
    Drive().Table().Find(231)->value = 1;
    // The state turns to 3 at 300 ms on the virtual clock. By then two passes have each written
    // 231 as 0, and no hand values are restored.
    gwtest::At(300, [this] { Drive().Table().Find(403)->value = 3; });
    GwRef<> window(window_);
    ClearCaptures();
    WithCallContext<CB_5_PosHand_ResetHandMode>(W("Other"), nullptr, GwUD());
    EXPECT_EQ(Writes(), (std::vector<std::string>{"W 20231=0", "W 20231=0"}));
    EXPECT_TRUE(Closed(window));
}

// The drive never stops. The first box asks between 4400 and 6600 ms after the start; the test's
// own comment describes the answers as quit, then yes to uncoupling.
TEST_F(PescoHandTest, LeavingAsksAtTheTwentySecondPassAndQuitClosesWithoutRestoring) {
    Open();
    HoldLock();
    Drive().Table().Find(231)->value = 0x5;
    Drive().Table().Find(403)->value = 7;
    GwRef<> window(window_);
    MarkBoxes();
    const uint64_t start = Now();
    uint64_t askedAt = 0;
    gwtest::AnswerBox(2, [&](const GwBoxRecord&) { askedAt = Now() - start; });
    WithCallContext<CB_5_PosHand_ResetHandMode>(W("Other"), nullptr, GwUD());
    // Quit, then yes to uncoupling at once although the lock is held.
    ASSERT_EQ(NewBoxes().size(), 3u);
    EXPECT_EQ(NewBoxes()[0].text, "The drive does not stop!");
    EXPECT_EQ(NewBoxes()[1].text, "The device does not answer. Uncouple all devices?");
    EXPECT_EQ(NewBoxes()[2].text, "A window holds the parameter lock. Uncouple all devices now?");
    EXPECT_GE(askedAt, 4400u);
    EXPECT_LT(askedAt, 6600u);
    const std::vector<std::string> heard = Heard();
    // Exactly 21 disabling writes come before the quit, and the last traffic heard is a read of
    // 20091.
    EXPECT_EQ(Writes(), std::vector<std::string>(21, "W 20231=4"));
    EXPECT_EQ(heard.back(), "R 20091");
    EXPECT_FALSE(TheParaWriteLock().IsHeld());
    EXPECT_TRUE(Closed(window));
    ClearCaptures();
    // A further second on the virtual clock brings no traffic, so nothing keeps polling the drive
    // after the window closed.
    gwtest::Advance(1000);
    EXPECT_TRUE(Heard().empty());
}

TEST_F(PescoHandTest, LeavingUncoupledWritesNothingAndGivesTheLockBack) {
    Open();
    HoldLock();
    Drive().Table().Find(403)->value = 7;
    // The flag is reset right after the call so later tests see coupled devices. The lock is
    // checked only after the window is destroyed.
    DevicesUncoupled = true;
    WithCallContext<CB_5_PosHand_ResetHandMode>(W("Other"), nullptr, GwUD());
    DevicesUncoupled = false;
    EXPECT_TRUE(Writes().empty());
    window_->destroy();
    window_ = nullptr;
    EXPECT_FALSE(TheParaWriteLock().IsHeld());
}

// One mode case. callback is a WithCallContext instantiation called with the widget, a null event
// and empty user data.
struct ModeCase {
    const char* what;
    int (*callback)(GwCore*, GwEvent*, GwUD);
    bool speedShown;
    std::vector<std::string> writes;
};

// 236 starts at 0x3, and every mode change first writes 1, clearing bit 1, before its 233 and 280
// writes in the case's own order.
TEST_F(PescoHandTest, ModeChangesClearTheStartEdgeAndShowTheSpeedsForJogAndPosition) {
    const ModeCase cases[] = {
        {"jog", WithCallContext<CB_5_PosHand_ActivateTippMode>, true, {"W 20236=1", "W 20233=0", "W 20280=7"}},
        {"position", WithCallContext<CB_5_PosHand_ActivatePosMode>, true, {"W 20236=1", "W 20233=0", "W 20280=C"}},
        {"homing", WithCallContext<CB_5_PosHand_ActivateRefMode>, false, {"W 20236=1", "W 20280=C", "W 20233=0"}},
        {"table", WithCallContext<CB_5_PosHand_ActivateTabMode>, false, {"W 20236=1", "W 20280=7", "W 20233=0"}},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.what);
        Drive().Table().Find(236)->value = 0x3;
        Open();
        HoldLock();
        W("Speed_TippPos")->show();
        // The container starts in the opposite of its expected state, so each case proves that the
        // callback shows or hides it.
        if (c.speedShown) W("Speed_TippPos")->hide();
        c.callback(W("Other"), nullptr, GwUD());
        EXPECT_EQ(W("Speed_TippPos")->is_shown(), c.speedShown);
        EXPECT_EQ(Writes(), c.writes);
        Discard();
    }
}

// From 0x12 in 231, control start writes 13 (bit 0 set) and each stop writes 16 (bit 2 set).
// StopRef and StopSet are called directly, without a call context.
TEST_F(PescoHandTest, ControlKeysAndStopsWriteTheControlWordBits) {
    const struct {
        const char* what;
        int (*callback)(GwCore*, GwEvent*, GwUD);
        const char* write;
    } cases[] = {
        {"control start", WithCallContext<CB_5_PosHand_ControlStart>, "W 20231=13"},
        {"control stop", WithCallContext<CB_5_PosHand_ControlStop>, "W 20231=12"},
        {"position stop", WithCallContext<CB_5_PosHand_PositionStop>, "W 20231=16"},
        {"homing stop", CB_5_PosHand_StopRef, "W 20231=16"},
        {"entry stop", CB_5_PosHand_StopSet, "W 20231=16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Drive().Table().Find(231)->value = 0x12;
        Open();
        HoldLock();
        // Control stop needs bit 0 set to clear, so 231 is raised to 0x13 after Open, and the
        // write becomes 12.
        if (std::string(c.what) == "control stop") Drive().Table().Find(231)->value = 0x13;
        c.callback(W("Other"), nullptr, GwUD());
        EXPECT_EQ(Writes(), std::vector<std::string>{c.write});
        Discard();
    }
}

// Gaining the focus leaves the jog running. Losing it moves the focus to Cancel, ends the jog,
// forgets the jog button and writes 236 as 0.
TEST_F(PescoHandTest, LeavingTheJogKeyGivesCancelTheFocusAndEndsTheJog) {
    Open();
    HoldLock();
    W("TippPlus")->set_focus();
    Button("TippPlus", GwBUTTON_DOWN);
    ASSERT_TRUE(Hand().Jogging());
    // The key's focus binding hears the key taking the focus as it is
    // pressed: that leaves the jog running.
    GwEvent gained;
    gained.type = GwCB_FOCUS;
    gained.value = 1;
    WithCallContext<CB5_LeaveTipp>(W("TippPlus"), &gained, GwUD());
    EXPECT_TRUE(Hand().Jogging());
    GwEvent lost;
    lost.type = GwCB_FOCUS;
    lost.value = 0;
    WithCallContext<CB5_LeaveTipp>(W("TippPlus"), &lost, GwUD());
    EXPECT_TRUE(W("Cancel")->has_focus());
    EXPECT_FALSE(Hand().Jogging());
    EXPECT_EQ(Hand().JogButton(), nullptr);
    EXPECT_EQ(Writes(), (std::vector<std::string>{"W 20236=40", "W 20236=0"}));
}

TEST_F(PescoHandTest, TeachInWritesTheActualPositionAndRedrawsTheTableViews) {
    // Registers and shows a Pos_AOP_Table view, so teach-in has a table view to redraw.
    ASSERT_TRUE(GwRcMgr::use_text("dialogframe Pos_AOP_Table {\n rect = 0, 0, 200, 100\n}\n", "aop.cgw"));
    GwCore* view = GwRcMgr::load(mainWindow_, "Pos_AOP_Table", 1);
    ASSERT_NE(view, nullptr);
    view->show();
    TheWindowHandler().Add(view, 1);
    Open();
    HoldLock();
    W("Tidx")->set_text("3");
    const size_t hides = gwtest::Effects("hide").size();
    const size_t shows = gwtest::Effects("show").size();
    WithCallContext<CB_5_PosHand_TeachIn>(W("Other"), nullptr, GwUD());
    // Index 3 puts 1234 into element 3 of the five-element 272, leaving the others 0.
    EXPECT_EQ(Drive().Table().Find(272)->elements, (std::vector<uint32_t>{0, 0, 0, 1234, 0}));
    for (const char* kind : {"hide", "show"}) {
        std::vector<std::string> windows;
        const std::vector<GwEffect> effects = gwtest::Effects(kind);
        // Starts past the effects counted before the call, so only this teach-in's hides and shows
        // count. The registered view is the only _AOP_ or DevWin widget hidden and the only one
        // shown.
        for (size_t i = std::string(kind) == "hide" ? hides : shows; i < effects.size(); ++i)
            if (const GwEffect& e = effects[i];
                e.widget.find("_AOP_") != std::string::npos || e.widget.find("DevWin") != std::string::npos)
                windows.push_back(e.widget);
        EXPECT_EQ(windows, std::vector<std::string>{view->identifier()}) << kind;
    }
    EXPECT_TRUE(view->is_shown());

    // Without the index field nothing happens.
    OpenWindow("button Other { }", MakeContext(true));
    ClearCaptures();
    MarkBoxes();
    WithCallContext<CB_5_PosHand_TeachIn>(W("Other"), nullptr, GwUD());
    EXPECT_EQ(Writes(), std::vector<std::string>{});
    EXPECT_TRUE(NewBoxes().empty());
}

TEST_F(PescoHandTest, TheWayUnitComesFromTheDrive) {
    Open();
    WithCallContext<CB_5_PosHand_SetWayUnit>(W("PositionWay"), nullptr, GwUD());
    EXPECT_EQ(dynamic_cast<GwEdit*>(W("PositionWay"))->suffix(), "inc");
}

TEST_F(PescoHandTest, StatusLedsNeedAllTheirWidgets) {
    Drive().Table().Find(237)->value = 0x0A25;
    // The body is cut before " label RefDef" and rebuilt without RefDef, LedTimer and RefTimer.
    // With RefDef gone, ShowState reads nothing and leaves SetActive and ActTidx as they were.
    OpenWindow(
        std::string(kWindowBody).substr(0, std::string(kWindowBody).find(" label RefDef")) +
            " label SetActive { }\n label TargetReached { }\n label SwLeft { }\n label SwRight { }\n"
            " label Diff { }\n label OutputStage { }\n label Speed0 { }\n label QuickStop { }\n label ActTidx { }",
        MakeContext(true));
    ClearCaptures();
    WithCallContext<CB_5_PosHand_ShowState>(W("Timer"), nullptr, GwUD());
    EXPECT_TRUE(Heard().empty());
    EXPECT_TRUE(W("SetActive")->is_sensitive());
    EXPECT_EQ(W("ActTidx")->text(), "");
}

TEST_F(PescoHandTest, DriveStatesAndTheirKeys) {
    Open();
    WindowCallContext call(W("Timer"));
    WindowDevice device = call.Device();
    Drive().Table().Find(403)->value = 9;
    // 403 = 9 maps to kPescoHandUnknown while 8 passes through. After uncoupling, the state is
    // kPescoHandNoDevice; both extra states enable neither key.
    EXPECT_EQ(PosHand5_GetDriveState(device), kPescoHandUnknown);
    Drive().Table().Find(403)->value = 8;
    EXPECT_EQ(PosHand5_GetDriveState(device), 8);
    for (int state : {kPescoHandNoDevice, kPescoHandUnknown}) {
        EXPECT_FALSE(PescoHandKeysOf(state).Start) << state;
        EXPECT_FALSE(PescoHandKeysOf(state).Stop) << state;
    }
    main_->UncoupleAllDevices();
    EXPECT_EQ(PosHand5_GetDriveState(device), kPescoHandNoDevice);
}

// The three state timers' intervals by the line's rate.
struct PescoRates {
    // The line rate, and the control, state and homing timer intervals expected in milliseconds at
    // that rate.
    int32_t baud;
    uint32_t control, state, homing;
};

class PescoHandRateTest : public PescoHandTest, public ::testing::WithParamInterface<PescoRates> {
public:
    // baud_ is set in the constructor, before SetUp opens the line, so each instance runs at its
    // own rate.
    PescoHandRateTest() { baud_ = GetParam().baud; }
};

TEST_P(PescoHandRateTest, TheTimersFollowTheLineRateAndAreSlowOffline) {
    Open();
    HoldLock();
    Drive().Table().Find(403)->value = 3;
    WithCallContext<CB_5_CheckControlState>(W("Timer"), nullptr, GwUD());
    WithCallContext<CB_5_PosHand_ShowState>(W("LedTimer"), nullptr, GwUD());
    WithCallContext<CB_5_PosHand_RefTimer>(W("RefTimer"), nullptr, GwUD());
    EXPECT_EQ(W("Timer")->timer_interval(), GetParam().control);
    EXPECT_EQ(W("LedTimer")->timer_interval(), GetParam().state);
    EXPECT_EQ(W("RefTimer")->timer_interval(), GetParam().homing);
    EXPECT_EQ(W("_PN_730")->text(), "4711");
    main_->UncoupleAllDevices();
    // After uncoupling, each of the three timers computes 1500 whatever the rate. The loop works
    // on copies of the hand mode's timers.
    for (PollTimer timer : {Hand().ControlTimer(), Hand().StateTimer(), Hand().HomingTimer()})
        EXPECT_EQ(timer.ComputeInterval(), 1500u);
}

// At 9600 baud the intervals are 2000, 2000 and 6000; at 19200 and 38400 they drop, with only the
// state timer going to 600 at 38400.
INSTANTIATE_TEST_SUITE_P(Rates, PescoHandRateTest,
                         ::testing::Values(PescoRates{9600, 2000, 2000, 6000}, PescoRates{19200, 1000, 1000, 3000},
                                           PescoRates{38400, 1000, 600, 3000}));

// A status word the drive refuses is said once: the timer stands from the
// failed read on, so no box follows every tick over the window's keys.
TEST_F(PescoHandTest, AFailedStatusReadIsSaidOnce) {
    Open();
    // Makes the drive refuse the read of 20237, the status word read for the LEDs.
    Drive().AddFault(sim::DriveFault::Nak(0x02).For("20237"));
    bool runningWhileShown = true;
    // Records whether LedTimer still runs while the box is up; the test expects it stopped before
    // the box shows.
    gwtest::AnswerBox(GwRESULT_OK, [&](const GwBoxRecord&) { runningWhileShown = W("LedTimer")->is_timer_running(); });
    MarkBoxes();
    WithCallContext<CB_5_PosHand_ShowState>(W("LedTimer"), nullptr, GwUD());
    EXPECT_EQ(NewBoxes().size(), 1u);
    EXPECT_FALSE(runningWhileShown);
    EXPECT_FALSE(W("LedTimer")->is_timer_running());
    // A tick the guard refuses changes nothing.
    W("RefDef")->set_sensitive(false);
    Drive().Table().Find(237)->value = 0x1;
    ClearCaptures();
    // With the flag set, all three ticks are refused. They read nothing, and RefDef stays
    // insensitive although 237 changed to 0x1.
    MessageBoxOpenFlag = true;
    WithCallContext<CB_5_PosHand_ShowState>(W("LedTimer"), nullptr, GwUD());
    WithCallContext<CB_5_CheckControlState>(W("Timer"), nullptr, GwUD());
    WithCallContext<CB_5_PosHand_RefTimer>(W("RefTimer"), nullptr, GwUD());
    MessageBoxOpenFlag = false;
    EXPECT_TRUE(Heard().empty());
    EXPECT_FALSE(W("RefDef")->is_sensitive());
}

}  // namespace manual_positioning_pesco_test
}  // namespace
}  // namespace devicewintest
