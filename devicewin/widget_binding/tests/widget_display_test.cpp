// Showing bound values by widget kind, online against the virtual drive and
// offline on a copy of the base, read errors while a value is shown, and the
// formats of edits and spreadsheet columns.
#include <gtest/gtest.h>

#include <csignal>

#include <functional>
#include <string>

#include "app/services/message_box.h"
#include "app/services/program_flags.h"
#include "bus/serial/tarn_telegram.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "devicewin/widget_binding/widget_changes.h"
#include "devicewin/widget_binding/widget_display.h"
#include "parameters/parabase/para_exchange.h"
#include "parameters/parabase/tests/parabase_fixture.h"
#include "platform/system/termination_signal.h"
#include "sim/drive_faults.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/spreadsheet/gw_spreadsheet.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {

// Both helpers cast to the toolkit type that the case expects. Checked reads the state of toggles
// and of radio buttons alike, because the radio group cases below read their radios through the
// same GwToggle cast.
GwCombo* Combo(GwCore* w) { return dynamic_cast<GwCombo*>(w); }
bool Checked(GwCore* w) { return dynamic_cast<GwToggle*>(w)->is_checked(); }

// Collects each item text of a combo in list order, so that a case can compare the whole list in
// one expectation.
std::vector<std::string> Items(GwCore* w) {
    std::vector<std::string> items;
    for (int i = 0; i < Combo(w)->count(); ++i) items.push_back(Combo(w)->item_text(i));
    return items;
}

// One row of the table below: the window body to load, the name of the widget handed to
// ShowWidgetValue, the value ShowWidgetValue must return, and the checks to run on the window
// after the show.
struct ShowCase {
    const char* what;
    const char* body;
    const char* widget;  // the widget shown
    int result;
    std::function<void(DeviceWindowTest&, GwCore*)> check;
};

using ShowWidgetTest = DeviceWindowTest;

TEST_F(ShowWidgetTest, ShowsTheBoundValueByWidgetKind) {
    // The warning box is compared with this text character for character, so the string has to
    // match exactly what ShowWidgetValue writes.
    const std::string kWarning =
        "Device parameter mismatch:\nParameter 27-WIDE  is used as radiobutton but has more then 255 (256) "
        "entrys!\nThis will cause in very long process time, so that program seems to be crashed.\nTherefore this "
        "parameter is disabled and the following dialog does´nt work well!\nPlease contact your service provider if "
        "this error occurs again.";
    // Each case runs twice, online and then offline. The unbound and absent-parameter cases are
    // recognised by widget name at the end of the loop, so a new case of either kind also needs
    // its name added there.
    const ShowCase cases[] = {
        {"combo",
         "combo List_PN_20 { text = \"typed\" }",
         "List_PN_20",
         1,
         [](DeviceWindowTest&, GwCore* w) {
             // The selection, index 3, is the entry "5". The text set in the body survives the
             // show, so showing a value does not overwrite a combo's own text.
             EXPECT_EQ(Items(w), (std::vector<std::string>{"2", "3", "4", "5", "6", "7", "8", "9"}));
             EXPECT_EQ(Combo(w)->selected_index(), 3);
             EXPECT_EQ(Combo(w)->visible_items(), 12);
             EXPECT_EQ(w->text(), "typed");
         }},
        {"combo with companion",
         "combo Comp_PN_20 { user_data = \"_OFFSET_TO_21\" }",
         "Comp_PN_20",
         1,
         [](DeviceWindowTest&, GwCore* w) {
             // With _OFFSET_TO_21 in the user data, each item pairs a value with a text as "value
             // = text". There are still eight items, running from 2 to 9.
             ASSERT_EQ(Combo(w)->count(), 8);
             EXPECT_EQ(Combo(w)->item_text(0), "2 = Six");
             EXPECT_EQ(Combo(w)->item_text(5), "7 = One");
             EXPECT_EQ(Combo(w)->item_text(7), "9 = Three");
         }},
        {"companion not readable",
         "combo Bad_PN_20 { user_data = \"_OFFSET_TO_29\" }",
         "Bad_PN_20",
         0,
         [](DeviceWindowTest& t, GwCore* w) {
             // The companion named by _OFFSET_TO_29 is parameter 29, which the absent-parameter
             // case shows missing. The combo is left without items, a single error box appears,
             // and the result is 0.
             EXPECT_EQ(Combo(w)->count(), 0);
             ASSERT_EQ(t.NewBoxes().size(), 1u);
             EXPECT_EQ(t.NewBoxes()[0].kind, "error");
         }},
        {"toggle of a zero element",
         "toggle Tgl_PN_24[0] { checked = yes }",
         "Tgl_PN_24[0]",
         1,
         [](DeviceWindowTest&, GwCore* w) { EXPECT_FALSE(Checked(w)); }},
        {"toggle of a nonzero element",
         "toggle Tgl_PN_24[1] { }",
         "Tgl_PN_24[1]",
         1,
         [](DeviceWindowTest&, GwCore* w) { EXPECT_TRUE(Checked(w)); }},
        {"bit field of toggles",
         "container Bits_PN_25 { user_data = \"ShowBinary\"\n toggle 0 { checked = yes }\n toggle 1 { }\n"
         " toggle 15 { }\n toggle 40 { checked = yes }\n label 2 { text = \"two\" } }",
         "Bits_PN_25",
         1,
         [](DeviceWindowTest& t, GwCore*) {
             // The container's toggles are named by bit numbers of parameter 25. Bit 0 is clear
             // and bits 1 and 15 are set, so "0" ends unchecked although its body checks it. The
             // label "2" is not a toggle and keeps its text.
             EXPECT_FALSE(Checked(t.W("0")));
             EXPECT_TRUE(Checked(t.W("1")));
             EXPECT_TRUE(Checked(t.W("15")));
             EXPECT_TRUE(Checked(t.W("40")));
             EXPECT_EQ(t.W("2")->text(), "two");
         }},
        {"bit field of labels",
         "container Lamps_PN_25 { user_data = \"ShowLabelState\"\n label 1 { enabled = no }\n label 0 { } }",
         "Lamps_PN_25",
         1,
         [](DeviceWindowTest& t, GwCore*) {
             // This is the same parameter 25 shown as lamps. Label "1", for a set bit, becomes
             // enabled and green on black even though its body disabled it. Label "0", for the
             // clear bit, turns gray on black.
             EXPECT_TRUE(t.W("1")->is_enabled());
             EXPECT_EQ(t.W("1")->foreground(), "green");
             EXPECT_EQ(t.W("1")->background(), "black");
             EXPECT_EQ(t.W("0")->foreground(), "gray");
             EXPECT_EQ(t.W("0")->background(), "black");
         }},
        {"radio group",
         "radiogroup Mode_PN_26 { radio 199 { }\n radio 200 { }\n radio 201 { checked = yes } }",
         "Mode_PN_26",
         1,
         [](DeviceWindowTest& t, GwCore*) {
             // Only the radio named by the stored value, 200, ends up checked. 201 loses the check
             // that its body gave it.
             EXPECT_FALSE(Checked(t.W("199")));
             EXPECT_TRUE(Checked(t.W("200")));
             EXPECT_FALSE(Checked(t.W("201")));
         }},
        {"radio group over 255 values",
         "radiogroup Wide_PN_27 { radio 3 { } }",
         "Wide_PN_27",
         0,
         [&](DeviceWindowTest& t, GwCore* w) {
             // With more than 255 values the whole group is disabled and its radio is not set. One
             // warning box explains this, and the show returns 0.
             EXPECT_FALSE(w->is_enabled());
             EXPECT_FALSE(Checked(t.W("3")));
             ASSERT_EQ(t.NewBoxes().size(), 1u);
             EXPECT_EQ(t.NewBoxes()[0].kind, "warning");
             EXPECT_EQ(t.NewBoxes()[0].text, kWarning);
         }},
        {"text by a format",
         "label Real_PN_28 { user_data = \"%5.1f\" }",
         "Real_PN_28",
         1,
         [](DeviceWindowTest&, GwCore* w) { EXPECT_EQ(w->text(), " 12.3"); }},
        {"format that does not fit a number",
         "label Real_PN_28 { user_data = \"%s\"; text = \"keep\" }",
         "Real_PN_28",
         1,
         [](DeviceWindowTest& t, GwCore* w) {
             // A format that does not take exactly one number leaves the text unchanged and writes
             // a log line that names the format. By contrast, "%5.1f" in the case before printed
             // the value five characters wide with one decimal, giving " 12.3".
             EXPECT_EQ(w->text(), "keep");
             EXPECT_NE(t.NewLogText().find("\"%s\" does not fit one number"), std::string::npos);
         }},
        {"dispatched text",
         "label Mode_PN_35 { }",
         "Mode_PN_35",
         1,
         [](DeviceWindowTest&, GwCore* w) { EXPECT_EQ(w->text(), "Speed mode"); }},
        {"offset edit with the unit as suffix",
         "formatedit Speed_PN_x10 { }",
         "Speed_PN_x10",
         1,
         [](DeviceWindowTest&, GwCore* w) {
             // The edit is bound through the offset name Speed_PN_x10. It shows "5", and the unit
             // comes out as the edit's suffix instead of as part of its text.
             EXPECT_EQ(w->text(), "5");
             EXPECT_EQ(dynamic_cast<GwEdit*>(w)->suffix(), "rpm");
         }},
        {"unbound widget",
         "label Foo { text = \"keep\" }",
         "Foo",
         1,
         [](DeviceWindowTest&, GwCore* w) { EXPECT_EQ(w->text(), "keep"); }},
        {"absent parameter",
         "label Gone_PN_29 { text = \"keep\" }",
         "Gone_PN_29",
         1,
         [](DeviceWindowTest&, GwCore* w) { EXPECT_EQ(w->text(), "keep"); }},
    };
    for (bool online : {true, false}) {
        for (const ShowCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (online ? " online" : " offline"));
            // OpenCase opens the body in a new context and returns the named widget; the context
            // it made is the last entry of contexts_.
            GwCore* w = OpenCase(online, c.body, c.widget);
            ASSERT_NE(w, nullptr);
            TestContext* context = contexts_.back().get();
            // Every widget is marked changed first, so the test can see which marks the show
            // clears: bound widgets end unmarked, while unbound or absent ones keep the mark.
            w->set_user_type(kChangedMark);
            NewLogText();
            // Clearing the capture limits Heard to the telegrams of this single show. Online, a
            // bound widget reads the drive; offline, or without a binding, nothing is sent.
            Drive().ClearCapture();
            EXPECT_EQ(ShowWidgetValue(context->Base.get(), w), c.result);
            c.check(*this, w);
            // Foo has no binding and parameter 29 does not exist. These two are the only cases
            // that stay marked and send nothing.
            const bool bound = std::string(c.widget) != "Foo" && std::string(c.widget) != "Gone_PN_29";
            EXPECT_EQ(IsWidgetChanged(w), !bound);
            if (!online || !bound) {
                EXPECT_TRUE(Heard().empty());
            }
            if (online && bound) {
                EXPECT_FALSE(Heard().empty());
            }
            // Each case opens its own window, so the previous one is destroyed before the next
            // case starts.
            window_->destroy();
        }
    }
}

TEST_F(ShowWidgetTest, UnchangedTextIsNotWrittenAgain) {
    TestContext* context = MakeContext(false);
    OpenWindow("label Mode_PN_35 { }", context);
    GwCore* label = W("Mode_PN_35");
    ASSERT_EQ(ShowWidgetValue(context->Base.get(), label), 1);
    // Effects("text") counts the text writes the toolkit has recorded. Showing the same value a
    // second time adds none.
    const size_t texts = gwtest::Effects("text").size();
    ASSERT_EQ(ShowWidgetValue(context->Base.get(), label), 1);
    EXPECT_EQ(gwtest::Effects("text").size(), texts);
    // Setting the mode value to 2.0 changes the dispatched text to "Torque". Only this show adds
    // one more text write.
    ASSERT_EQ(context->Base->SetValueDouble(kModeText, 2.0), kParaOk);
    ASSERT_EQ(ShowWidgetValue(context->Base.get(), label), 1);
    EXPECT_EQ(label->text(), "Torque");
    EXPECT_EQ(gwtest::Effects("text").size(), texts + 1);
}

// Every read-error case starts online, with a label on parameter 28, a fresh box mark and an empty
// capture.
class ReadErrorTest : public DeviceWindowTest {
protected:
    void SetUp() override {
        DeviceWindowTest::SetUp();
        context_ = MakeContext(true);
        OpenWindow("label Real_PN_28 { }", context_);
        label_ = W("Real_PN_28");
        // Setting the box mark here means the cases see only the boxes raised after the window is
        // open.
        MarkBoxes();
        Drive().ClearCapture();
        // One telegram a read, so that a failed read is one read heard.
        savedTries_ = TelegramTryCount;
        TelegramTryCount = 1;
    }
    void TearDown() override {
        // TelegramTryCount is a global, so restoring it stops the single try from carrying over
        // into later tests.
        TelegramTryCount = savedTries_;
        DeviceWindowTest::TearDown();
    }
    // The drive does not answer that many reads of the value.
    void FailReads(int times) { Drive().AddFault(sim::DriveFault::Silence().For("20028").Times(times)); }
    // Counts the reads of parameter 28, heard as "R 20028", since the capture was last cleared.
    size_t Reads() {
        size_t n = 0;
        for (const std::string& t : Heard()) n += t == "R 20028";
        return n;
    }
    // Lists the kinds of the boxes raised since the last MarkBoxes call, in the order they
    // appeared.
    std::vector<std::string> BoxKinds() {
        std::vector<std::string> kinds;
        for (const GwBoxRecord& box : NewBoxes()) kinds.push_back(box.kind);
        return kinds;
    }
    TestContext* context_ = nullptr;
    GwCore* label_ = nullptr;
    int savedTries_ = 0;
};

// A drive that refuses to read the value (NAK) lacks the parameter: the
// field is disabled as an absent one is, without a box, and the refresh
// goes on (1), whoever asked for it.
TEST_F(ReadErrorTest, ARefusedReadDisablesTheFieldWithoutABox) {
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For("20028"));
    label_->set_text("kept");
    EXPECT_EQ(ShowWidgetValue(context_->Base.get(), label_), 1);
    EXPECT_TRUE(BoxKinds().empty());
    EXPECT_FALSE(label_->is_enabled());
    EXPECT_EQ(label_->text(), "kept");
    // A refused read is not tried again.
    EXPECT_EQ(Reads(), 1u);
}

// The first read gets no answer and the error box is confirmed with OK. The second read succeeds,
// and with no format set the value shows with six decimals, as "12.339996".
TEST_F(ReadErrorTest, ErrorBoxAnsweredOkReadsAgain) {
    FailReads(1);
    gwtest::AnswerBox(GwRESULT_OK);
    EXPECT_EQ(ShowWidgetValue(context_->Base.get(), label_), 1);
    EXPECT_EQ(BoxKinds(), (std::vector<std::string>{"error"}));
    EXPECT_EQ(label_->text(), "12.339996");
}

// The box of a failed read lets events run: a caller whose world changed
// meanwhile (its window closed, its device uncoupled or replaced) gets no
// second read of the base it started with.
TEST_F(ReadErrorTest, AWorldChangedDuringTheBoxIsNotReadAgain) {
    // Each row gives whether the box handler changes the world, the result expected, and the
    // number of reads. If the world changed, only the failed read is heard; if not, the retry
    // reads the value and shows it.
    const struct {
        bool changed;
        int result;
        size_t reads;
    } cases[] = {
        {true, 0, 1},
        {false, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.changed ? "changed" : "unchanged");
        // The capture is not cleared between rows, so reads are counted as the difference from
        // before the row.
        const size_t before = Reads();
        label_->set_text("kept");
        FailReads(1);
        bool worldChanged = false;
        gwtest::AnswerBox(GwRESULT_OK, [&](const GwBoxRecord&) { worldChanged = c.changed; });
        // The third argument is asked after the box whether the caller still holds; it turns false
        // once the handler has run with changed set.
        EXPECT_EQ(ShowWidgetValue(context_->Base.get(), label_, [&] { return !worldChanged; }), c.result);
        EXPECT_EQ(Reads() - before, c.reads);
        EXPECT_EQ(label_->text(), c.changed ? "kept" : "12.339996");
    }
}

// Cancel on the error box leads to a question. Answering No reads the value again and shows it,
// and the show returns 1.
TEST_F(ReadErrorTest, QuitLeadsToTheUncoupleQuestion) {
    FailReads(1);
    gwtest::AnswerBox(GwRESULT_CANCEL);
    gwtest::AnswerBox(GwRESULT_NO);
    EXPECT_EQ(ShowWidgetValue(context_->Base.get(), label_), 1);
    EXPECT_EQ(BoxKinds(), (std::vector<std::string>{"error", "question"}));
    EXPECT_EQ(label_->text(), "12.339996");

    // In the second half the drive never answers. Yes to the question ends the show with 0 and no
    // further box, and the emptied text stays empty.
    MarkBoxes();
    label_->set_text("");
    FailReads(sim::kForever);
    gwtest::AnswerBox(GwRESULT_CANCEL);
    gwtest::AnswerBox(GwRESULT_YES);
    EXPECT_EQ(ShowWidgetValue(context_->Base.get(), label_), 0);
    EXPECT_EQ(BoxKinds(), (std::vector<std::string>{"error", "question"}));
    EXPECT_EQ(label_->text(), "");
}

// A drive that has stopped answering, with every box taking "cancel" as
// nobody answers them in a headless run: one error box and one question,
// one more read, and the value is given up instead of asked for again.
TEST_F(ReadErrorTest, ASilentDriveIsAskedAboutOnceWhenNobodyConfirms) {
    FailReads(sim::kForever);
    gwtest::SetDefaultBoxAnswer(GwRESULT_CANCEL);
    label_->set_text("kept");
    EXPECT_EQ(ShowWidgetValue(context_->Base.get(), label_), 0);
    EXPECT_EQ(BoxKinds(), (std::vector<std::string>{"error", "question"}));
    EXPECT_EQ(Reads(), 2u);
    EXPECT_EQ(label_->text(), "kept");
    // Cancel on the question does not count as Yes, so the devices stay coupled.
    EXPECT_FALSE(DevicesUncoupled);
}

// A confirmed error box is a request to try again, once: a drive that
// still does not answer is given up without a second box, however the user
// answers.
TEST_F(ReadErrorTest, AConfirmedErrorReadsAgainOnce) {
    // Each case sets how many reads fail, the expected result and the text left in the label.
    struct Case {
        const char* what;
        int failures;
        int result;
        const char* text;
    };
    const Case cases[] = {
        {"the retry reads", 1, 1, "12.339996"},
        {"the retry fails too", 2, 0, "kept"},
        {"a drive that stays silent", sim::kForever, 0, "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Faults, capture and box mark are reset for each case, so each case sees only its own
        // failures.
        Drive().ClearFaults();
        FailReads(c.failures);
        MarkBoxes();
        Drive().ClearCapture();
        label_->set_text("kept");
        gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
        EXPECT_EQ(ShowWidgetValue(context_->Base.get(), label_), c.result);
        EXPECT_EQ(BoxKinds(), (std::vector<std::string>{"error"}));
        // Every case hears exactly two reads: the first fails, the confirmed box allows one retry,
        // and a failed retry ends the show without a second box.
        EXPECT_EQ(Reads(), 2u);
        EXPECT_EQ(label_->text(), c.text);
    }
}

// The error box closes the widget's window: nothing more is read, nothing
// shown in the freed widget.
TEST_F(ReadErrorTest, AWindowClosedDuringTheErrorBoxIsNotShown) {
    FailReads(1);
    gwtest::AnswerBox(GwRESULT_OK, [this](const GwBoxRecord&) { DestroyAndFree(window_); });
    EXPECT_EQ(ShowWidgetValue(context_->Base.get(), label_), 0);
    // Only the failed read is heard, because no retry follows once the window has been freed.
    EXPECT_EQ(Reads(), 1u);
}

// The program was asked to end while the user confirmed the error: no
// further read or box, so the event loop gets back to its exit.
TEST_F(ReadErrorTest, AnEndRequestedDuringTheErrorStopsTheRetries) {
    FailReads(sim::kForever);
    // Termination signals are caught here, so the SIGTERM raised in the box handler becomes the
    // end request the show has to notice, instead of stopping the test process.
    platform::CatchTerminationSignals();
    gwtest::AnswerBox(GwRESULT_OK, [](const GwBoxRecord&) { std::raise(SIGTERM); });
    EXPECT_EQ(ShowWidgetValue(context_->Base.get(), label_), 0);
    EXPECT_EQ(BoxKinds(), (std::vector<std::string>{"error"}));
    EXPECT_EQ(Reads(), 1u);
}

TEST_F(ReadErrorTest, OpenBoxGivesOneWithoutAnotherBoxOrRead) {
    FailReads(sim::kForever);
    // One direct read of the silent parameter measures how many reads a single failed read costs.
    // The show inside the box is compared with that number below.
    context_->Base->ReadBusParameter(kReal, 0, 1);
    const size_t oneFailedRead = Reads();
    Drive().ClearCapture();
    int result = -1;
    // The show runs inside the handler of an info box, so a box is already open while it reads.
    gwtest::AnswerBox(GwRESULT_OK, [&](const GwBoxRecord&) {
        ASSERT_TRUE(IsMessageBoxOpen());
        result = ShowWidgetValue(context_->Base.get(), label_);
    });
    ShowInfoTextBox("busy");
    // With a box already open, the failed read still returns 1. It raises no error box next to the
    // info box, and there is no retry.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(BoxKinds(), (std::vector<std::string>{"info"}));
    EXPECT_EQ(Reads(), oneFailedRead);
}

// Holds a parameter definition, the widget to load and the format that SetupEditFormat is expected
// to give it: format type, format, pattern, length and precision.
struct FormatCase {
    const char* what;
    parabasetest::Param param;
    const char* widget;  // definition of the widget "F_PN_40"
    int type;
    const char* format;
    const char* pattern;
    int length;
    int precision;
};

// Hex cases get format type 4, with one X per hex digit and a trailing "~". Their pattern has a
// "~" per digit and an "H", and their length is the digit count plus one: 2+1, 4+1 and 8+1.
// Decimal lengths fit the widest bound, 3 for 255 and 6 for both 100000 and -32768. A plain edit
// gets a format only for strings.
TEST(EditFormatTest, FormatByParameterType) {
    // Precision is preset to this value, so any case where SetupEditFormat leaves the precision
    // alone shows up as kUnset.
    constexpr int kUnset = -7;
    // clang-format off
    const FormatCase cases[] = {
        {"USIGN8 hex", {.number = 40, .type = kTypeUsign8, .maximum = 255, .flags = kFlagHex}, "formatedit", 4, "XX~", "~~H", 3, kUnset},
        {"USIGN8", {.number = 40, .type = kTypeUsign8, .maximum = 255}, "formatedit", 2, "", "", 3, kUnset},
        {"USIGN8 with texts", {.number = 40, .type = kTypeUsign8, .maximum = 3, .flags = kFlagValueTexts}, "formatedit", 1, "", "", 0, kUnset},
        {"USIGN16 hex", {.number = 40, .type = kTypeUsign16, .maximum = 65535, .flags = kFlagHex}, "formatedit", 4, "XXXX~", "~~~~H", 5, kUnset},
        {"PASSWORD hex", {.number = 40, .type = kTypePassword, .maximum = 65535, .flags = kFlagHex}, "formatedit", 4, "XXXX~", "~~~~H", 5, kUnset},
        {"USIGN32 hex", {.number = 40, .type = kTypeUsign32, .maximum = -1, .flags = kFlagHex}, "formatedit", 4, "XXXXXXXX~", "~~~~~~~~H", 9, kUnset},
        {"USIGN32", {.number = 40, .type = kTypeUsign32, .maximum = 100000}, "formatedit", 2, "", "", 6, kUnset},
        {"FIXPT16", {.number = 40, .type = kTypeFixpt16, .maximum = 65535}, "formatedit", 3, "", "", 7, 2},
        {"INT16", {.number = 40, .type = kTypeInt16, .minimum = -32768, .maximum = 32767}, "formatedit", 2, "", "", 6, kUnset},
        {"INT32Q16", {.number = 40, .type = kTypeInt32Q16, .minimum = 0, .maximum = 100 * 65536},
         "formatedit F_PN_40 { rect = 0, 0, 200, 20; prompt = \"Speed:  \" }", 3, "", "", 20, 16},
        {"INT32Q16 narrow", {.number = 40, .type = kTypeInt32Q16, .minimum = -1000 * 65536, .maximum = 0},
         "formatedit F_PN_40 { rect = 0, 0, 30, 20 }", 3, "", "", 4, 1},
        {"ERR_STRUC", {.number = 40, .type = kTypeErrStruc}, "formatedit", 1, "", "", 0, kUnset},
        {"STRING", {.number = 40, .type = kTypeString}, "formatedit", 1, "", "", 48, kUnset},
        {"STRING in a plain edit", {.number = 40, .type = kTypeString}, "edit", 1, "", "", 48, kUnset},
        {"INT16 in a plain edit", {.number = 40, .type = kTypeInt16, .maximum = 100}, "edit", 0, "", "", 0, kUnset},
        {"BINARY16", {.number = 40, .type = kTypeBinary16, .maximum = 100}, "formatedit", 0, "", "", 0, kUnset},
    };
    // clang-format on
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.what);
        ParaBase base;
        parabasetest::Define(base, c.param);
        std::string widget = c.widget;
        // A case that gives only the widget kind gets the name F_PN_40 and an empty body.
        if (widget.find('{') == std::string::npos) widget += " F_PN_40 { }";
        // Each case loads its window from text in memory under the name fmt.cgw.
        ASSERT_TRUE(GwRcMgr::use_text("dialogframe FmtWin {\n" + widget + "\n}\n", "fmt.cgw"));
        GwCore* window = GwRcMgr::load(nullptr, "FmtWin", 1);
        auto* edit = window->child<GwEdit>("F_PN_40");
        ASSERT_NE(edit, nullptr);
        edit->set_precision(kUnset);
        // SetupEditFormat reads the parameter's definition through a ParaExchange over the case's
        // own base.
        ParaExchange io(base);
        SetupEditFormat(io, edit);
        EXPECT_EQ(edit->format_type(), c.type);
        EXPECT_EQ(edit->format(), c.format);
        EXPECT_EQ(edit->pattern(), c.pattern);
        EXPECT_EQ(edit->length(), c.length);
        EXPECT_EQ(edit->precision(), c.precision);
        window->destroy();
    }
}

TEST_F(DeviceWindowTest, UnitParameterGivesTheSuffix) {
    for (bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        TestContext* context = MakeContext(online);
        context->Base->SetValueDouble(kModeText, 3.0);
        // The aux text "_U_035" names parameter 35 as the unit parameter of the edit.
        OpenWindow("formatedit Speed_PN_12 { aux_text = \"_U_035\" }", context);
        Drive().ClearCapture();
        ParaExchange io(*context->Base);
        SetupEditFormat(io, W("Speed_PN_12"));
        // Online the unit parameter comes from the drive (1), offline from the table (3).
        EXPECT_EQ(dynamic_cast<GwEdit*>(W("Speed_PN_12"))->suffix(), online ? "Speed mode" : "Off mode");
        // Online, the only telegram is a read of parameter 35; offline, nothing is sent.
        EXPECT_EQ(Heard(), online ? std::vector<std::string>{"R 20035"} : std::vector<std::string>{});
        window_->destroy();
    }
}

TEST(ColumnFormatTest, LengthAndPrecisionOfAColumn) {
    ParaBase base;
    parabasetest::Define(base, {.number = 40, .type = kTypeInt32Q16, .minimum = -1000 * 65536, .maximum = 100 * 65536});
    GwCellAttribute attribute;
    // The same attribute is reused for the next calls, and each defined parameter overwrites its
    // length.
    SetupColumnFormat(&base, 40, &attribute);
    EXPECT_EQ(attribute.length, 46);
    EXPECT_EQ(attribute.precision, 40);
    parabasetest::Define(base, {.number = 41, .type = kTypeUsign16, .maximum = 1000, .flags = kFlagHex});
    SetupColumnFormat(&base, 41, &attribute);
    EXPECT_EQ(attribute.length, 5);
    parabasetest::Define(base, {.number = 42, .type = kTypeInt16, .minimum = -100, .maximum = 50});
    SetupColumnFormat(&base, 42, &attribute);
    // "-100" has four characters, the widest of the values from -100 to 50.
    EXPECT_EQ(attribute.length, 4);
    GwCellAttribute untouched;
    // Parameter 43 is not defined, so the fresh attribute keeps length 0.
    SetupColumnFormat(&base, 43, &untouched);
    EXPECT_EQ(untouched.length, 0);
}

}  // namespace
}  // namespace devicewintest
