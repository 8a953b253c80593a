// The identification a Marlo drive runs by itself, against a virtual drive
// on the virtual clock: the start's state checks and busy waits as the drive
// heard them, the progress window, its ticks and its stop.
#include "families/motor_setup/marlo_identification.h"
#include "families/setup_contexts/setup_context_slot.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/main/window_call_dispatch.h"
#include "app/notes/risk_note.h"
#include "app/services/program_flags.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "devicewin/widget_binding/widget_changes.h"
#include "families/motor_setup/marlo_identification_testing.h"
#include "families/motor_setup/tests/world_change_waits.h"
#include "platform/system/clock.h"
#include "sim/drive_faults.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_func_desc.h"
#include "toolkit/core/gw_media.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_slider.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {

using sim::ReadStep;

// Clock times (us) of the page timer's ticks.
std::vector<uint64_t>& PageTicks() {
    // A function-local static, so the tick times outlive each test and its fixture; SetUp clears
    // them so that each test sees only its own ticks.
    static std::vector<uint64_t> ticks;
    return ticks;
}
// Bound by name to the Ticker label's timer in kPage through kIdentCallbacks. Each tick appends
// the virtual clock's time, which TickedWhileWaiting then checks against the gaps between
// telegrams.
int CountTick(GwCore*, GwEvent*, GwUD) {
    PageTicks().push_back(platform::TheClock().NowUs());
    return 1;
}

// Maps the callback names that kProgressWindows and kPage use to their functions. The three
// identification callbacks that reach the drive are wrapped in WithCallContext. The null pair ends
// the table.
const GwFuncDesc kIdentCallbacks[] = {
    {"CB3_StartMotorIdent", WithCallContext<CB3_StartMotorIdent>},
    {"CB_3_ShowIdent", CB_3_ShowIdent},
    {"CB_3_HideIdent", CB_3_HideIdent},
    {"CB_3_StopIdent", WithCallContext<CB_3_StopIdent>},
    {"CB_3_CheckIdentProgress", WithCallContext<CB_3_CheckIdentProgress>},
    {"CountTick", CountTick},
    {nullptr, nullptr},
};

// Two progress windows whose callbacks are the same. The first also has the MediaShow animation;
// the second, without it, is the one opened when AnimationOff is set. Each of Close, Stop and
// Escape leads to CB_3_StopIdent.
constexpr char kProgressWindows[] =
    "dialogframe 3_IdentProgressWin {\n rect = 0, 0, 300, 200\n on show = CB_3_ShowIdent\n"
    " on hide = CB_3_HideIdent\n media MediaShow { }\n"
    " slider ScProgress { on timer = CB_3_CheckIdentProgress }\n"
    " on close = CB_3_StopIdent\n button Stop { on activate = CB_3_StopIdent }\n}\n"
    "dialogframe 3_IdentProgressWinNonAnimated {\n rect = 0, 0, 300, 100\n on show = CB_3_ShowIdent\n"
    " on hide = CB_3_HideIdent\n slider ScProgress { on timer = CB_3_CheckIdentProgress }\n"
    " on close = CB_3_StopIdent\n button Stop { on activate = CB_3_StopIdent }\n}\n";

// Start has no handler of its own: the tests call CB3_StartMotorIdent with it directly. The _PN_12
// edit gives the start a changed widget to take over, and Ticker's timer feeds PageTicks.
constexpr char kPage[] = "button Start { }\n edit _PN_12 { }\n label Ticker { on timer = CountTick }";

// The state word of a family-3 drive holds the state in bits 12 to 15.
constexpr uint32_t State(int state) { return static_cast<uint32_t>(state) << 12; }

class MarloIdentTest : public DeviceWindowTest {
public:
    // A drive that accepts the identification: command 163 limited to 0..1, progress 167 limited
    // to 100, and state 403 at 2. With State(2), 2 << 12 puts 2 in bits 12 to 15, so the start
    // sees a ready drive unless a test scripts the reads.
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = DeviceWindowTable();
        // A firmware of its own, so that no other test's cached descriptions
        // of the type stand in for this drive's.
        table.version = 2225;
        table.type_number = 3012;
        // Parameter 91 is given the same number as the table's type number.
        table.Find(91)->value = 3012;
        sim::DriveParameter* command = table.PutFullRange(kIdentCommandParameter, "IDENT", "FLOAT32", 0);
        command->minimum = maintest::FloatBits(0.0f);
        command->maximum = maintest::FloatBits(1.0f);
        table.PutFullRange(kIdentProgressParameter, "IDPRG", "USIGN8", 0)->maximum = 100;
        // Tests that need another state override this with ScriptReads on 403.
        table.Find(403)->value = State(2);
        return table;
    }
    void SetUp() override {
        DeviceWindowTest::SetUp();
        PageTicks().clear();
        // The callbacks are registered before the window text that names them is loaded.
        GwRcMgr::use_func_desc(kIdentCallbacks);
        ASSERT_TRUE(GwRcMgr::use_text(kProgressWindows, "ident.cgw"));
    }
    void TearDown() override {
        // WithoutAnimationsTheStillWindowOpens sets this global; resetting it here keeps later
        // tests on the animated window.
        AnimationOff = false;
        DeviceWindowTest::TearDown();
    }
    void OpenPage() {
        OpenWindow(kPage, MakeContext(true));
        // A 100 ms timer is due about ten times in each second-long busy wait, so a tick during a
        // wait would show up in TickedWhileWaiting.
        W("Ticker")->start_timer(100);
        // Clearing here leaves only the telegrams sent after the page opened for Timed, Texts and
        // Heard to see.
        ClearCaptures();
        start_ = platform::TheClock().NowUs();
    }
    // The start with the risk confirmed.
    void Start() {
        // The answer is queued before the call, so the risk note that the start opens is confirmed
        // at once.
        gwtest::AnswerModal(kRiskNoteConfirmed, kRiskNoteTuning);
        // The call returns 1 even when the start stops early, as the declined and refused cases
        // below show.
        EXPECT_EQ(WithCallContext<CB3_StartMotorIdent>(W("Start"), nullptr, GwUD()), 1);
    }
    // The telegrams heard since the page opened, with their time in ms from
    // then, state reads and the identification command only.
    std::vector<std::pair<std::string, uint64_t>> Timed() {
        std::vector<std::pair<std::string, uint64_t>> out;
        for (const sim::HeardTelegram& t : Drive().Capture().Telegrams()) {
            // Keeps only state reads (403) and command telegrams (163), dropping the reads and
            // writes that the page or the drive's other parameters cause.
            if (t.text.find("20403") == std::string::npos && t.text.find("20163") == std::string::npos) continue;
            // Microseconds since OpenPage, in whole ms: a telegram 1,050,400 us after start_ gives
            // 1050.
            out.push_back({t.text, (t.time_us - start_) / 1000});
        }
        return out;
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const auto& [text, at] : Timed()) texts.push_back(text);
        return texts;
    }
    // Null when the window of that name was never loaded under the page.
    GwCore* Progress(const char* name = kIdentProgressWindowName) { return window_->child(name); }
    // Whether a tick of the page's timer fell inside a wait between two
    // telegrams (a gap of 500 ms or more): the busy waits run no timer. (The
    // timer that fell due meanwhile may tick once the wait is over, as the
    // next exchange begins.)
    bool TickedWhileWaiting() {
        const std::vector<sim::HeardTelegram> heard = Drive().Capture().Telegrams();
        for (size_t i = 0; i + 1 < heard.size(); ++i) {
            // The window checked runs from 50 ms after one telegram to 20 ms before the next. This
            // leaves out ticks that fire at the edges of an exchange.
            const uint64_t from = heard[i].time_us + 50000;
            const uint64_t to = heard[i + 1].time_us - 20000;
            // Only gaps that leave at least 400 ms count. The telegrams must be 470 ms or more
            // apart: at 0 and 1,000,000 us the window is 50,000 to 980,000, so it is checked. At 0
            // and 300,000 us it is skipped.
            if (to < from + 400000) continue;
            for (uint64_t tick : PageTicks()) {
                if (tick > from && tick < to) return true;
            }
        }
        return false;
    }

    // Set by OpenPage; Timed measures every time from here.
    uint64_t start_ = 0;
};

// kStart and kStop write the identification command 163; kStateRead reads state 403.
constexpr char kStart[] = "W 20163=3F800000";
constexpr char kStop[] = "W 20163=0";
constexpr char kStateRead[] = "R 20403";

// The identification drives current through the motor: the risk note
// comes first, and declined it leaves the drive untouched, from any state.
TEST_F(MarloIdentTest, TheRiskNoteComesBeforeAnythingIsWritten) {
    // Both a ready state (2) and state 11 are covered, since both lead on to writes once the note
    // is confirmed.
    for (uint32_t state : {2u, 11u}) {
        SCOPED_TRACE(state);
        Drive().Table().ScriptReads(403, {ReadStep::Forever(state << 12)});
        OpenPage();
        std::vector<std::string> heardAtNote = {"none"};
        gwtest::ScriptModal(
            kRiskNoteTuning, [&](GwCore*) { heardAtNote = Texts(); }, 0);
        EXPECT_EQ(WithCallContext<CB3_StartMotorIdent>(W("Start"), nullptr, GwUD()), 1);
        EXPECT_EQ(heardAtNote, std::vector<std::string>{});
        EXPECT_EQ(Texts(), std::vector<std::string>{});
        EXPECT_EQ(Progress(), nullptr);
        // Destroyed so that the next state's OpenPage builds a fresh page and progress window.
        window_->destroy();
    }
}

TEST_F(MarloIdentTest, StartFromAReadyDriveWaitsASecondThenShowsTheProgressWindow) {
    OpenPage();
    Start();
    const auto timed = Timed();
    ASSERT_EQ(Texts(), (std::vector<std::string>{kStateRead, kStart}));
    // The ready state is confirmed by the state read and then a wait of one second, give or take
    // 100 ms, before the command is written.
    EXPECT_GE(timed[1].second - timed[0].second, 1000u);
    EXPECT_LT(timed[1].second - timed[0].second, 1100u);
    GwCore* progress = Progress();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->is_visible());
    EXPECT_EQ(progress->child<GwSlider>("ScProgress")->value(), 0.0);
    // The progress window carries the setup context made for the page by OpenPage.
    EXPECT_EQ(SetupContextOf(progress).get(), contexts_.back().get());
    EXPECT_EQ(progress->modality(), 2);
    EXPECT_EQ(progress->close_mode(), 2);
    const GwPosition placed = progress->position();
    // Centring leaves the window where it was placed.
    CB_CenterMessage(progress, nullptr, GwUD());
    EXPECT_EQ(progress->position(), placed);
    // The one-second wait held back Ticker, although its 100 ms timer fell due during it.
    EXPECT_FALSE(TickedWhileWaiting());
}

TEST_F(MarloIdentTest, StartFollowsTheDrivesStateScript) {
    static constexpr char kNotReady[] = "The drive is not ready for the identification!";
    static constexpr char kAsked[] = "The drive is not ready for the identification!\nRead the drive's state again?";
    struct Case {
        const char* name;
        std::vector<ReadStep> states;
        std::vector<int> answers;  // of the warning boxes, in order
        std::vector<std::string> heard;
        std::vector<uint64_t> gaps;  // ms between the telegrams heard, at least
        bool progress;
        int warnings;
        // The warnings' text: before the start it asks whether to read the
        // state again; after it the start is written again whatever the
        // answer.
        const char* warning = kAsked;
    };
    // The first three cases: "11" writes stop, waits 2 s, then starts. "3 yes, 2" asks, reads
    // again a second later and starts a second after that. "3 no" stops after one read.
    const Case cases[] = {
        {"11", {ReadStep::Forever(State(11))}, {}, {kStateRead, kStop, kStart}, {0, 2000}, true, 0},
        {"3 yes, 2",
         {ReadStep::ForReads(State(3), 1), ReadStep::Forever(State(2))},
         {GwRESULT_YES},
         {kStateRead, kStateRead, kStart},
         {1000, 1000},
         true,
         1},
        {"3 no", {ReadStep::Forever(State(3))}, {GwRESULT_NO}, {kStateRead}, {}, false, 1},
        {"1, then 7",
         {ReadStep::ForReads(State(1), 1), ReadStep::Forever(State(7))},
         {GwRESULT_OK},
         {kStateRead, kStart, kStateRead, kStateRead, kStateRead, kStateRead, kStateRead, kStart},
         {1000, 500, 500, 500, 500, 500, 0},
         false,
         1,
         kNotReady},
        {"1, then 3",
         {ReadStep::ForReads(State(1), 2), ReadStep::Forever(State(3))},
         {},
         {kStateRead, kStart, kStateRead, kStateRead},
         {1000, 500, 500},
         true,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drive().Table().ScriptReads(403, c.states);
        OpenPage();
        MarkBoxes();
        // The answers are queued in order before the start, one for each warning box.
        for (int answer : c.answers) gwtest::AnswerBox(answer);
        Start();
        EXPECT_EQ(Texts(), c.heard);
        const auto timed = Timed();
        // Only the heard pairs are compared, and each gap must fall within 100 ms above its
        // expected minimum.
        for (size_t i = 0; i < c.gaps.size() && i + 1 < timed.size(); ++i) {
            const uint64_t gap = timed[i + 1].second - timed[i].second;
            EXPECT_GE(gap, c.gaps[i]) << i;
            EXPECT_LT(gap, c.gaps[i] + 100) << i;
        }
        const std::vector<GwBoxRecord> boxes = NewBoxes();
        ASSERT_EQ(boxes.size(), static_cast<size_t>(c.warnings));
        for (const GwBoxRecord& box : boxes) EXPECT_EQ(box.text, c.warning);
        EXPECT_EQ(Progress() != nullptr, c.progress);
        // In every case the page's timer stays silent through each wait of 470 ms or more.
        EXPECT_FALSE(TickedWhileWaiting());
        window_->destroy();
    }
}

TEST_F(MarloIdentTest, AChangedWidgetReachesTheDriveBeforeTheStart) {
    OpenPage();
    W("_PN_12")->set_text("9");
    SetWidgetChanged(W("_PN_12"), true);
    Start();
    const std::vector<std::string> heard = Heard();
    // The write of 9 to parameter 12, taken over from the changed edit, must precede the start
    // command.
    const auto taken = std::find(heard.begin(), heard.end(), "W 20012=9");
    const auto started = std::find(heard.begin(), heard.end(), kStart);
    ASSERT_NE(taken, heard.end());
    ASSERT_NE(started, heard.end());
    EXPECT_LT(taken, started);
}

TEST_F(MarloIdentTest, WithoutAnimationsTheStillWindowOpens) {
    // With animations off, only the window named kIdentProgressWindowStillName opens; TearDown
    // turns animations back on.
    AnimationOff = true;
    OpenPage();
    Start();
    EXPECT_EQ(Progress(), nullptr);
    ASSERT_NE(Progress(kIdentProgressWindowStillName), nullptr);
    EXPECT_TRUE(Progress(kIdentProgressWindowStillName)->is_visible());
}

class MarloProgressTest : public MarloIdentTest {
public:
    // Starts against the drive's own identification of `seconds`, ending at
    // `endsAt` percent.
    GwCore* StartIdentification(uint64_t seconds, int endsAt = 100) {
        // The drive's own identification: for `seconds` = 10, duration_us is 10,000,000 and its
        // progress stops at `endsAt`.
        Drive().Table().identification.enabled = true;
        Drive().Table().identification.duration_us = seconds * 1000000;
        Drive().Table().identification.ends_at = endsAt;
        OpenPage();
        Start();
        GwCore* progress = Progress();
        EXPECT_NE(progress, nullptr);
        return progress;
    }
    GwSlider* Slider(GwCore* progress) { return progress->child<GwSlider>("ScProgress"); }
    GwMedia* Media(GwCore* progress) { return progress->child<GwMedia>("MediaShow"); }
};

TEST_F(MarloProgressTest, ShowStartsTheSliderAndTheAnimationAndTicksFollowTheDrive) {
    GwCore* progress = StartIdentification(10);
    ASSERT_NE(progress, nullptr);
    GwSlider* slider = Slider(progress);
    EXPECT_TRUE(slider->is_timer_running());
    // At show the slider's timer runs at 500 ms for the first tick, before any poll interval
    // applies.
    EXPECT_EQ(slider->timer_interval(), 500u);
    EXPECT_EQ(slider->start(), 0.0);
    EXPECT_EQ(slider->end(), 100.0);
    EXPECT_EQ(Media(progress)->clip(), "IdentMot.avi");
    EXPECT_TRUE(Media(progress)->is_playing());

    MarkBoxes();
    gwtest::Advance(500);
    // The tick restarts its timer as a poll timer: 2000 ms at 9600 baud.
    EXPECT_EQ(slider->timer_interval(), 2000u);
    EXPECT_GT(slider->value(), 0.0);
    EXPECT_TRUE(MarloIdentStateForTesting().Started);
    bool coveredAtNote = true;
    gwtest::AnswerBox(GwRESULT_OK, [&](const GwBoxRecord&) { coveredAtNote = progress->is_visible(); });
    // 12 s after the first tick covers the 10 s run and at least one more 2000 ms poll, so the end
    // is seen.
    gwtest::Advance(12000);
    // Done: the window hidden first, then info 80 over the page that
    // started the run, which stays open.
    const std::vector<GwBoxRecord> boxes = NewBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, "info");
    EXPECT_EQ(boxes[0].text, "The identification is finished!");
    EXPECT_EQ(boxes[0].parent, window_->identifier());
    // The hook saw the window already hidden when the info box appeared.
    EXPECT_FALSE(coveredAtNote);
    EXPECT_FALSE(progress->is_visible());
    EXPECT_TRUE(window_->is_visible());
    EXPECT_FALSE(slider->is_timer_running());
    // The hide swaps the animation for NONE.avi, and the slider's timer is stopped.
    EXPECT_EQ(Media(progress)->clip(), "NONE.avi");
}

TEST_F(MarloProgressTest, ProgressScriptsEndTheWindowAsTheDriveReports) {
    struct Case {
        const char* name;
        std::vector<ReadStep> progress;
        std::vector<ReadStep> command;
        int ticksToEnd;  // ticks after the first until the window hides
        const char* kind;
        const char* text;
    };
    const uint32_t on = maintest::FloatBits(1.0f);
    // With "40 then 100" the second read ends the run normally. "100 at the first tick" still ends
    // the window only at the tick after the first one. With "ends at 60", the command reads back 0
    // on the second poll while progress is below 100, which gives the early-end message.
    const Case cases[] = {
        {"40 then 100",
         {ReadStep::ForReads(40, 1), ReadStep::Forever(100)},
         {ReadStep::Forever(on)},
         1,
         "info",
         "The identification is finished!"},
        {"100 at the first tick",
         {ReadStep::Forever(100)},
         {ReadStep::Forever(on)},
         1,
         "info",
         "The identification is finished!"},
        {"ends at 60",
         {ReadStep::ForReads(30, 1), ReadStep::Forever(60)},
         {ReadStep::ForReads(on, 1), ReadStep::Forever(0)},
         1,
         "info",
         "The drive ended the identification early!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A 1000-second run, so the drive's own timing never ends it and only the scripts decide.
        GwCore* progress = StartIdentification(1000);
        ASSERT_NE(progress, nullptr);
        // The scripts are set after the start, so they govern only the reads made by ticks.
        Drive().Table().ScriptReads(kIdentProgressParameter, c.progress);
        Drive().Table().ScriptReads(kIdentCommandParameter, c.command);
        MarkBoxes();
        gwtest::Advance(500);  // the first tick
        EXPECT_TRUE(progress->is_visible());
        EXPECT_TRUE(NewBoxes().empty());
        // Each further tick comes 2000 ms later at this line's baud rate.
        gwtest::Advance(2000 * static_cast<uint32_t>(c.ticksToEnd));
        EXPECT_FALSE(progress->is_visible());
        const std::vector<GwBoxRecord> boxes = NewBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, c.kind);
        EXPECT_EQ(boxes[0].text, c.text);
        // Both words stand over the page that started the run, which stays.
        EXPECT_EQ(boxes[0].parent, window_->identifier());
        EXPECT_TRUE(window_->is_visible());
        window_->destroy();
    }
}

TEST_F(MarloProgressTest, EveryThirdRunningTickReplaysTheAnimation) {
    GwCore* progress = StartIdentification(1000);
    ASSERT_NE(progress, nullptr);
    gwtest::Advance(500);
    // AnimationTicks after the first tick is the base for the count. If it is 1, the replays come
    // on loop ticks 2 and 5, where (1 + tick) % 3 == 0.
    const int before = MarloIdentStateForTesting().AnimationTicks;
    std::vector<bool> replayed;
    for (int tick = 0; tick < 6; ++tick) {
        // Stopped before each tick, so is_playing afterwards is true only if that tick replayed
        // the clip.
        Media(progress)->stop();
        gwtest::Advance(2000);
        replayed.push_back(Media(progress)->is_playing());
    }
    std::vector<bool> expected;
    for (int tick = 1; tick <= 6; ++tick) expected.push_back((before + tick) % 3 == 0);
    EXPECT_EQ(replayed, expected);
    EXPECT_TRUE(progress->is_visible());
}

TEST_F(MarloProgressTest, AFailedProgressReadAsksWhetherToGoOn) {
    for (int answer : {GwRESULT_OK, GwRESULT_CANCEL}) {
        SCOPED_TRACE(answer);
        GwCore* progress = StartIdentification(1000);
        ASSERT_NE(progress, nullptr);
        gwtest::Advance(500);
        const double shown = Slider(progress)->value();
        // From here every read of progress 167 is refused by the drive, so the next tick's read
        // fails.
        Drive().AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For("20167").Times(sim::kForever));
        MarkBoxes();
        gwtest::AnswerBox(answer);
        gwtest::Advance(2000);
        const std::vector<GwBoxRecord> boxes = NewBoxes();
        ASSERT_GE(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, "error");
        EXPECT_EQ(progress->is_visible(), answer == GwRESULT_OK);
        // A failed read leaves the slider's value as the last good tick set it.
        EXPECT_EQ(Slider(progress)->value(), shown);
        EXPECT_EQ(Slider(progress)->is_timer_running(), answer == GwRESULT_OK);
        if (answer == GwRESULT_OK) {
            EXPECT_EQ(Slider(progress)->timer_interval(), 2000u);
        }
        window_->destroy();
        // The drive's identification is reset, so the next answer starts from an idle drive.
        Drive().Table().identification.running = false;
    }
}

TEST_F(MarloProgressTest, ARefusedTickChangesNothing) {
    GwCore* progress = StartIdentification(1000);
    ASSERT_NE(progress, nullptr);
    // While this flag is set, the tick returns 1 without a telegram and leaves the timer at its
    // show-time 500 ms.
    MessageBoxOpenFlag = true;
    ClearCaptures();
    EXPECT_EQ(WithCallContext<CB_3_CheckIdentProgress>(progress->child("ScProgress"), nullptr, GwUD()), 1);
    MessageBoxOpenFlag = false;
    EXPECT_TRUE(Heard().empty());
    EXPECT_TRUE(Slider(progress)->is_timer_running());
    EXPECT_EQ(Slider(progress)->timer_interval(), 500u);
}

// Stop, the window's x and Escape all stop the drive's identification and,
// with the window gone, say so with what the drive reads back.
TEST_F(MarloProgressTest, EveryWayOutWritesZeroHidesAndSaysWhatTheDriveHolds) {
    for (const char* way : {"Stop", "x", "Escape"}) {
        SCOPED_TRACE(way);
        GwCore* progress = StartIdentification(1000);
        ASSERT_NE(progress, nullptr);
        // The reference tells whether the progress window still exists after each way out; a
        // destroyed window makes it false.
        const GwRef<> window(progress);
        gwtest::Advance(500);
        ClearCaptures();
        MarkBoxes();
        bool coveredAtNote = true;
        gwtest::AnswerBox(GwRESULT_OK, [&](const GwBoxRecord&) { coveredAtNote = window && window->is_visible(); });
        const std::string how = way;
        if (how == "Stop") {
            gwtest::Click(progress->child("Stop"));
        } else if (how == "x") {
            gwtest::Close(progress);
        } else {
            gwtest::PressKey(progress, GwKEY_ESCAPE);
        }
        // Stop writes 0, then reads back command 163 and progress 167, whose values the info box
        // reports.
        EXPECT_EQ(Heard(), (std::vector<std::string>{kStop, "R 20163", "R 20167"}));
        EXPECT_FALSE(Drive().Table().identification.running);
        const std::vector<GwBoxRecord> boxes = NewBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, "info");
        EXPECT_EQ(
            boxes[0].text.rfind("The identification was stopped. The drive holds the identification command 163 = "
                                "0 and the progress 167 = ",
                                0),
            0u)
            << boxes[0].text;
        EXPECT_EQ(boxes[0].parent, window_->identifier());
        EXPECT_FALSE(coveredAtNote);
        EXPECT_FALSE(window && window->is_visible());
        EXPECT_TRUE(window_->is_visible());
        EXPECT_FALSE(MarloIdentStateForTesting().Started);
        // The media and timer checks apply only when the way out hid the window rather than
        // destroying it.
        if (window) {
            EXPECT_FALSE(Media(progress)->is_playing());
            EXPECT_FALSE(Slider(progress)->is_timer_running());
        }
        window_->destroy();
    }
}

class MarloProgressFastLineTest : public MarloProgressTest {
public:
    // At 19200 baud the poll interval halves to 1000 ms from the 2000 ms at 9600.
    MarloProgressFastLineTest() { baud_ = 19200; }
};

TEST_F(MarloProgressFastLineTest, TicksComeEverySecondAt19200Baud) {
    GwCore* progress = StartIdentification(1000);
    ASSERT_NE(progress, nullptr);
    gwtest::Advance(500);
    EXPECT_EQ(Slider(progress)->timer_interval(), 1000u);
    // The progress timer's maximum is expected to be 100000 at this baud rate.
    EXPECT_EQ(MarloIdentStateForTesting().ProgressTimer.Maximum, 100000u);
}

// The start while the user changes its world at the first point it lets
// events run (the take-over of the page's edits; its state checks wait
// busy): it stops there, with no command written.
using MarloStartWaitsTest = motorwaits::WorldChangeDuringWait<MarloIdentTest>;

TEST_P(MarloStartWaitsTest, AChangeAtTheFirstWaitStartsNothing) {
    OpenPage();
    // The changed edit makes the start's take-over of the page's edits its first point that lets
    // events run.
    SetWidgetChanged(W("_PN_12"), true);
    // The world change is aimed at the page's context, the one the start acts on.
    ChangeAtFirstWait(contexts_.back().get());
    Start();
    ExpectStoppedAtTheChange();
}

// Names the callback in each generated case name.
constexpr const char* kStartCallback[] = {"Start"};
INSTANTIATE_TEST_SUITE_P(EveryChange, MarloStartWaitsTest, ::testing::ValuesIn(motorwaits::EveryWaitCase(1)),
                         [](const auto& info) { return motorwaits::WaitCaseName(kStartCallback, info); });

}  // namespace
}  // namespace devicewintest
