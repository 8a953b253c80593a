// The Zov device's state, value and current windows: the error lamp by
// status word with the note and the error reset, storing the data set, and
// the values of the arrays 401 and 402 and of 400 and 406.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devicewin/fixtures/state_window_fixture.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace statewintest {
namespace {

// The fixture has one active Zov device, plus error texts that give errors 2 and 5 an explanation.
class ZovTest : public StateWindowTest {
protected:
    void SetUp() override {
        StateWindowTest::SetUp();
        // The notes in the lamp test expect these two explanations; the case without one gets the
        // generic reset question.
        WriteTreeFile("LANGUAGE/044/9000_ERR.TXT", "[E2]\n0=Explanation two\n[E5]\n0=Explanation five\n");
        AddModel(kZovAddress);
        ActivateModel(kZovAddress);
    }
    sim::DriveParameter& P(int number) { return Parameter(kZovAddress, number); }
    // Fires one timer tick of the pane and returns how many boxes it opened. A nonzero answer is
    // set in advance, so a note's yes or no is chosen before the tick asks.
    size_t Tick(const char* pane, int answer = 0) {
        MarkBoxes();
        if (answer != 0) gwtest::AnswerBox(answer);
        gwtest::Fire(Pane(pane), "timer");
        return NewBoxes().size();
    }
    // True when the drive heard the read of 95 since the capture was last cleared, which tells
    // whether the tick looked up the error value.
    bool Read95() {
        for (const std::string& t : Heard(kZovAddress)) {
            if (t == "R 20095") return true;
        }
        return false;
    }
};

TEST_F(ZovTest, TheStateLampFollowsTheStatusWord) {
    // Each case is one tick: status word 403 and error value 95 in, then what the lamp, the reset
    // key, the error text and the note must show.
    struct Case {
        uint32_t status;
        uint32_t errorValue;
        const char* lamp;
        bool eres;
        const char* error;
        const char* note;
        bool reads95;
    };
    // 0x0003 and 0x0002 both look up 95 and differ only in lamp colour. 0x0401 gives red with a
    // fixed text and no read of 95. 0x0400 alone leaves the lamp green with no note.
    const Case cases[] = {
        {0x0003, kLeadingComma, "red", true, "abc", "The device reports an error. Reset the error now?", true},
        {0x0003, kOvercurrent, "red", true, "Overcurrent", "Explanation five", true},
        {0x0002, kOvercurrent, "yellow", true, "Overcurrent", "Explanation five", true},
        {0x0401, kOvercurrent, "red", true, "Fixed fault", "Explanation two", false},
        {0x0400, kOvercurrent, "green", false, "", "", false},
    };
    // Activation alone opens no box.
    EXPECT_TRUE(NewBoxes().empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + std::to_string(c.errorValue));
        P(403).value = c.status;
        P(95).value = c.errorValue;
        // 74 starts at 0 in each case, so a confirmed reset shows as 1.
        P(74).value = 0;
        ClearCaptures();
        // Yes is answered only in the cases that expect a note, which confirms the error reset.
        const size_t boxes = Tick("Zov_State", c.note[0] != '\0' ? GwRESULT_YES : 0);
        EXPECT_EQ(In("Zov_State", "error")->background(), c.lamp);
        EXPECT_EQ(In("Zov_State", "eres")->is_enabled(), c.eres);
        EXPECT_EQ(In("Zov_State", "error")->text(), c.error);
        EXPECT_EQ(Read95(), c.reads95);
        EXPECT_EQ(In("Zov_State", "state")->text(), main_->GetDeviceStateText(kZovAddress));
        if (c.note[0] == '\0') {
            EXPECT_EQ(boxes, 0u);
        } else {
            ASSERT_EQ(boxes, 1u);
            EXPECT_EQ(NewBoxes()[0].text, c.note);
            EXPECT_EQ(P(74).value, 1u);
        }
    }
    // After the ticks the pane polls every 2000 ms.
    EXPECT_EQ(Pane("Zov_State")->timer_interval(), 2000u);
}

// A note answered no stays away while the error lasts. A status of 0, or hiding the window, lets
// it come again.
TEST_F(ZovTest, ARefusedNoteWaitsForTheErrorToClearOrTheWindowToHide) {
    P(403).value = 0x0001;
    EXPECT_EQ(Tick("Zov_State", GwRESULT_YES), 1u);
    // Yes reset the error, but 403 still holds it, so the next tick asks again.
    EXPECT_EQ(Tick("Zov_State", GwRESULT_NO), 1u);
    EXPECT_EQ(Tick("Zov_State"), 0u);
    // The status clears, so the refusal is forgotten.
    P(403).value = 0;
    EXPECT_EQ(Tick("Zov_State"), 0u);
    P(403).value = 0x0001;
    EXPECT_EQ(Tick("Zov_State", GwRESULT_NO), 1u);
    EXPECT_EQ(Tick("Zov_State"), 0u);
    // Hiding stops the timer. On the next show the reset key is disabled until a tick runs.
    frame_->child("Zov_State")->hide();
    EXPECT_FALSE(Pane("Zov_State")->is_timer_running());
    frame_->child("Zov_State")->show();
    EXPECT_FALSE(In("Zov_State", "eres")->is_enabled());
    EXPECT_EQ(Tick("Zov_State", GwRESULT_NO), 1u);
}

TEST_F(ZovTest, SaveStoresTheDataSetAndARefusedWriteIsShown) {
    GwCore* save = In("Zov_State", "Save");
    MarkBoxes();
    gwtest::Fire(save, "activate");
    EXPECT_EQ(P(150).value, 1u);
    EXPECT_TRUE(NewBoxes().empty());
    P(150).value = 0;
    // The drive now refuses the write of 150 for lack of write access, and the refusal must open
    // an error box naming 150.
    DriveAt(kZovAddress).AddFault(sim::DriveFault::Nak(sim::kStatusWriteAccess).For("20150"));
    gwtest::SetDefaultBoxAnswer(GwRESULT_NO);
    gwtest::Fire(save, "activate");
    ASSERT_FALSE(NewBoxes().empty());
    EXPECT_EQ(NewBoxes()[0].kind, "error");
    EXPECT_NE(NewBoxes()[0].text.find("150"), std::string::npos) << NewBoxes()[0].text;
}

TEST_F(ZovTest, TheValueAndCurrentWindowsShowTheirArraysWithTwoDecimals) {
    // Before the first tick both panes poll at 500 ms; after it, at 2000 ms.
    EXPECT_EQ(Pane("Zov_Reference")->timer_interval(), 500u);
    EXPECT_EQ(Pane("Zov_Current")->timer_interval(), 500u);
    EXPECT_EQ(Tick("Zov_Reference"), 0u);
    // Every value shows two decimals, so whole numbers gain ".00" and longer fractions are
    // rounded.
    const std::vector<std::pair<const char*, const char*>> values = {{"P0", "3.14"},
                                                                     {"P1", "-1.50"},
                                                                     {"P2", "123.46"},
                                                                     {"P3", "0.00"},
                                                                     {"P4", "7.00"},
                                                                     {"F0", "123.46"},
                                                                     {"F1", "-1.50"}};
    for (const auto& [box, text] : values) EXPECT_EQ(Value("Zov_Reference", box), text) << box;
    EXPECT_EQ(Tick("Zov_Current"), 0u);
    // The seven elements of 402 show in I0 to I6: 1.00 to 6.00, then 7.25.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Value("Zov_Current", "I" + std::to_string(i)), i == 6 ? "7.25" : std::to_string(i + 1) + ".00");
    }
    EXPECT_EQ(Pane("Zov_Reference")->timer_interval(), 2000u);
    EXPECT_EQ(Pane("Zov_Current")->timer_interval(), 2000u);

    // A window without "P3" shows the other six.
    ASSERT_TRUE(
        GwRcMgr::use_text("dialogframe NoP3 {\n on show = Zov_Show_Val\n on timer = Zov_Timer_Val\n"
                          " container P0 { label value { } }\n container P1 { label value { } }\n"
                          " container P2 { label value { } }\n container P4 { label value { } }\n"
                          " container F0 { label value { } }\n container F1 { }\n}\n",
                          "nop3.cgw"));
    // The missing P3 and the label-less F1 are skipped without a box, and the rest still fill.
    GwCore* window = GwRcMgr::load(frame_, "NoP3", 1);
    window->show();
    EXPECT_TRUE(window->is_timer_running());
    MarkBoxes();
    gwtest::Fire(window, "timer");
    EXPECT_TRUE(NewBoxes().empty());
    EXPECT_EQ(window->child("P4")->child("value")->text(), "7.00");
    EXPECT_EQ(window->child("F0")->child("value")->text(), "123.46");

    // Without a device online the show starts nothing and the ticks are
    // refused, so the values stay.
    main_->UncoupleAllDevices();
    // The running timer is stopped first, so only the new show could start it again.
    window->stop_timer();
    window->hide();
    window->show();
    EXPECT_FALSE(window->is_timer_running());
    gwtest::Fire(window, "timer");
    EXPECT_EQ(window->child("P0")->child("value")->text(), "3.14");
    EXPECT_FALSE(window->is_timer_running());
}

TEST_F(ZovTest, ARefusedReadShowsErrorFiveAndTheTimerRunsOn) {
    // The drive refuses the array read of the value window.
    DriveAt(kZovAddress).AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For("704010000005"));
    gwtest::SetDefaultBoxAnswer(GwRESULT_NO);
    ClearCaptures();
    ASSERT_GE(Tick("Zov_Reference"), 1u);
    // The tick ends at the refused array: 400 and 406 are not read.
    EXPECT_EQ(Heard(kZovAddress), (std::vector<std::string>{"R 704010000005"}));
    EXPECT_EQ(NewBoxes()[0].kind, "error");
    // The tick stopped before showing anything, so the value boxes stay empty.
    EXPECT_EQ(Value("Zov_Reference", "P0"), "");
    EXPECT_EQ(Value("Zov_Reference", "F0"), "");
    // A refused read does not stop polling.
    EXPECT_TRUE(Pane("Zov_Reference")->is_timer_running());
    EXPECT_EQ(Pane("Zov_Reference")->timer_interval(), 2000u);
}

}  // namespace
}  // namespace statewintest
