// Modal runs, message boxes and file selectors answered from the test's
// script, and the failure of anything the test did not script.
#include <gtest/gtest.h>

#include "toolkit/core/gw_button.h"
#include "toolkit/core/gw_cursor.h"
#include "toolkit/core/gw_file_selector.h"
#include "toolkit/core/gw_message_box.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/tests/toolkit_fixture.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace toolkit_test {
namespace {

class Modal : public ToolkitTest {
protected:
    // Collects driver failures instead of failing the test.
    void CaptureFailures() {
        // The lambda captures this, so the failure messages land in the fixture's vector in the
        // order they are reported.
        gwtest::SetFailureReporter([this](const std::string& m) { failures_.push_back(m); });
    }
    std::vector<std::string> failures_;
};

TEST_F(Modal, RunEndsWithTheScriptedResult) {
    GwCore* dialog = GwRcMgr::load(nullptr, "Settings", 1);
    // Queues a result for the next run of the window named "Settings"; go() returns it without any
    // click, result() keeps it, and the run is over afterwards.
    gwtest::AnswerModal(GwRESULT_YES, "Settings");
    EXPECT_EQ(dialog->go(), GwRESULT_YES);
    EXPECT_EQ(dialog->result(), GwRESULT_YES);
    EXPECT_FALSE(dialog->in_modal_run());
}

TEST_F(Modal, ScriptActsInTheWindowAndAResultButtonEndsTheRun) {
    GwCore* dialog = GwRcMgr::load(nullptr, "Settings", 1);
    // The script runs while the window is shown inside its run; clicking OK ends the run with OK,
    // and the typed text outlasts the run.
    gwtest::ScriptModal({"Settings",
                         [](GwCore* w) {
                             EXPECT_TRUE(w->is_visible());
                             gwtest::Type(w->child("Name"), "Drive 7");
                             gwtest::Click(w->child("OK"));
                         },
                         std::nullopt});
    EXPECT_EQ(dialog->go(), GwRESULT_OK);
    EXPECT_EQ(dialog->child("Name")->text(), "Drive 7");
}

// Return in a dialog's one-line field takes the typed value and answers as
// the dialog's OK button does, where the dialog names no default button.
TEST_F(Modal, ReturnInADialogsFieldAnswersAsItsOkButton) {
    GwCore* dialog = GwRcMgr::load(nullptr, "Settings", 1);
    // The dialog names no default button, so its OK button serves as one.
    EXPECT_EQ(dialog->default_button(), dialog->child("OK"));
    gwtest::ScriptModal({"Settings",
                         [](GwCore* w) {
                             gwtest::Type(w->child("Name"), "Drive 7");
                             EXPECT_TRUE(gwtest::PressKey(w->child("Name"), GwKEY_RETURN));
                         },
                         std::nullopt});
    EXPECT_EQ(dialog->go(), GwRESULT_OK);
    EXPECT_EQ(dialog->child("Name")->text(), "Drive 7");
    // A hidden OK answers nothing.
    dialog->child("OK")->hide();
    EXPECT_EQ(dialog->default_button(), nullptr);
}

TEST_F(Modal, RunsOfTheWrongWindowOrNotEndedFailTheTest) {
    CaptureFailures();
    GwCore* dialog = GwRcMgr::load(nullptr, "Settings", 1);
    // The queued answer names another window, so this run draws the first failure and returns
    // GwRESULT_CANCEL.
    gwtest::AnswerModal(GwRESULT_OK, "Other");
    EXPECT_EQ(dialog->go(), GwRESULT_CANCEL);
    // An empty window name draws no mismatch, but the empty action never ends the run, which gives
    // the second failure; the following go() has nothing queued at all, which gives the third.
    gwtest::ScriptModal({"", [](GwCore*) {}, std::nullopt});
    EXPECT_EQ(dialog->go(), GwRESULT_CANCEL);
    EXPECT_EQ(dialog->go(), GwRESULT_CANCEL);
    EXPECT_EQ(failures_,
              (std::vector<std::string>{
                  "modal run of \"Settings\" where the script expected \"Other\"",
                  "the script did not end the modal run of \"Settings\"",
                  "unscripted modal run of \"Settings\"",
              }));
    // With a default result set, an unscripted run returns that result and reports no failure.
    gwtest::SetDefaultModalResult(GwRESULT_NO);
    failures_.clear();
    EXPECT_EQ(dialog->go(), GwRESULT_NO);
    EXPECT_TRUE(failures_.empty());
}

// A dialog whose own run has ended but that stays shown belongs to the
// window around it: a click on its result button there, or a second click,
// ends nothing of that window's run (the program's main window runs as one).
TEST_F(Modal, AResultButtonOutsideItsWindowsRunLeavesTheOwnersRunGoing) {
    GwCore* main = GwRcMgr::load(nullptr, "MainWindow", 1);
    main->show();
    GwCore* dialog = GwRcMgr::load(main, "Settings", 1);
    bool ownerEnded = true;
    // Inside the main window's run, the dialog is only shown and never run. Both clicks on its OK
    // are taken, yet modal_ended() stays false, so the script has to end the owner's run itself
    // with NO.
    gwtest::ScriptModal({"MainWindow",
                         [&](GwCore* w) {
                             dialog->show();
                             EXPECT_TRUE(gwtest::Click(dialog->child("OK")));
                             EXPECT_TRUE(gwtest::Click(dialog->child("OK")));
                             ownerEnded = w->modal_ended();
                             w->end_modal(GwRESULT_NO);
                         },
                         std::nullopt});
    EXPECT_EQ(main->go(), GwRESULT_NO);
    EXPECT_FALSE(ownerEnded);
}

// What the program's box function does with a box definition.
int ShowBox(const char* definition, GwCore* parent, const std::string& caption, const std::string& text) {
    GwCore* box = GwRcMgr::load(parent, definition, 1);
    box->set_modality(2);
    box->set_title(caption);
    box->child("Message")->set_text(text);
    int result = box->go();
    box->destroy();
    return result;
}

TEST_F(Modal, BoxReturnsTheScriptedAnswerAndIsRecorded) {
    GwCore* main = GwRcMgr::load(nullptr, "MainWindow", 1);
    main->show();
    // Answers are used in queue order: the first box gets NO and the second gets OK.
    gwtest::AnswerBox(GwRESULT_NO);
    gwtest::AnswerBox(GwRESULT_OK);
    EXPECT_EQ(ShowBox("x_QuestionBox", main, "Question", "Save the data set?"), GwRESULT_NO);
    // The parent here is a button, and the record names it by its full dotted path,
    // "MainWindow.MainContainer.BT_Save".
    EXPECT_EQ(ShowBox("x_ErrorBox", main->child("BT_Save"), "Error", "Device 3 does not answer!"), GwRESULT_OK);
    ASSERT_EQ(gwtest::Boxes().size(), 2u);
    const GwBoxRecord& question = gwtest::Boxes()[0];
    EXPECT_EQ(question.kind, "question");
    EXPECT_EQ(question.caption, "Question");
    EXPECT_EQ(question.text, "Save the data set?");
    EXPECT_EQ(question.parent, "MainWindow");
    // parent holds the parent widget's name, while window holds the name of the box definition
    // that was loaded.
    EXPECT_EQ(question.window, "x_QuestionBox");
    EXPECT_EQ(question.answer, GwRESULT_NO);
    EXPECT_EQ(gwtest::Boxes()[1].kind, "error");
    EXPECT_EQ(gwtest::Boxes()[1].parent, "MainWindow.MainContainer.BT_Save");
}

TEST_F(Modal, BoxButtonsEndTheRunWithTheirFixedCodes) {
    struct Case {
        const char* box;
        const char* button;
        int code;
    };
    // The code depends on the button name, not the box: "OK" carries the same code in all three
    // boxes that have one.
    const Case cases[] = {
        {"x_QuestionBox", "Yes", 6},
        {"x_QuestionBox", "No", 7},
        {"x_ErrorBox", "OK", 8},
        {"x_WarningBox", "OK", 8},
        {"x_InfoBox", "OK", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.button);
        GwCore* box = GwRcMgr::load(nullptr, c.box, 1);
        auto* button = dynamic_cast<GwPushButton*>(box->child(c.button));
        // An ASSERT inside the loop ends the whole test, so later cases are skipped once one child
        // is missing or is not a push button.
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->result_code(), c.code);
    }
}

// Return in a box that names no default button answers with its first one.
TEST_F(Modal, ReturnInABoxAnswersItsFirstButton) {
    const std::pair<const char*, int> cases[] = {{"x_QuestionBox", GwRESULT_YES}, {"x_ErrorBox", GwRESULT_OK}};
    for (const auto& [definition, code] : cases) {
        SCOPED_TRACE(definition);
        GwCore* box = GwRcMgr::load(nullptr, definition, 1);
        ASSERT_NE(box, nullptr);
        // For a question box the first button is "Yes"; for the other boxes it is "OK".
        EXPECT_EQ(box->default_button(), box->child(code == GwRESULT_YES ? "Yes" : "OK"));
        bool taken = false;
        // The callback gets the box's record and presses Return in the box. go() then returns the
        // first button's code, so the answer comes from that key press.
        gwtest::AnswerBox(-1, [&](const GwBoxRecord&) { taken = gwtest::PressKey(box, GwKEY_RETURN); });
        EXPECT_EQ(box->go(), code);
        EXPECT_TRUE(taken);
        box->destroy();
    }
}

TEST_F(Modal, UnscriptedBoxFailsTheTestUnlessADefaultIsSet) {
    CaptureFailures();
    EXPECT_EQ(ShowBox("x_WarningBox", nullptr, "Warning", "Careful!"), GwRESULT_CANCEL);
    ASSERT_EQ(failures_.size(), 1u);
    // The failure message gives the box kind, its caption and its text.
    EXPECT_EQ(failures_[0], "unscripted warning box \"Warning\": Careful!");

    failures_.clear();
    // The default applies only to boxes of kind "question"; the info box below still fails and
    // returns GwRESULT_CANCEL.
    gwtest::SetDefaultBoxAnswer(GwRESULT_YES, "question");
    EXPECT_EQ(ShowBox("x_QuestionBox", nullptr, "Question", "Go on?"), GwRESULT_YES);
    EXPECT_TRUE(failures_.empty());
    EXPECT_EQ(ShowBox("x_InfoBox", nullptr, "Info", "Done"), GwRESULT_CANCEL) << "the default was for questions only";
    EXPECT_EQ(failures_.size(), 1u);
}

TEST_F(Modal, ToolkitMessageBoxIsAnsweredAndRecordedToo) {
    GwCore* main = GwRcMgr::load(nullptr, "MainWindow", 1);
    gwtest::AnswerBox(GwRESULT_CANCEL);
    // A toolkit box made directly, with no definition, is also answered from the queue and
    // recorded, with kind "message".
    auto* box = new GwMessageBox("Error", main, main->position());
    box->set_modality(2);
    box->set_buttons(0x10000);
    box->set_button_text(GwBUTTONBOX_CANCEL_TEXT, "Quit");
    box->set_bitmap("mb_stop");
    box->set_text("No box definition");
    EXPECT_EQ(box->go(), GwRESULT_CANCEL);
    box->destroy();
    delete box;
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_EQ(gwtest::Boxes()[0].kind, "message");
    EXPECT_EQ(gwtest::Boxes()[0].text, "No box definition");
    EXPECT_EQ(gwtest::Boxes()[0].parent, "MainWindow");
}

TEST_F(Modal, FileSelectorsAnswerFromTheScript) {
    // The answers are used in order: the file selector gets the path and the folder control is
    // cancelled. UnusedAnswers() then returns 0 because both were used.
    gwtest::AnswerFile("..\\userdata\\servo.00D");
    gwtest::CancelFile();
    GwFileSelector chooser;
    chooser.set_title("Choose a parameter file");
    chooser.set_filter("Parameter files|*.00D|All files|*|");
    chooser.set_directory("..\\userdata\\");
    ASSERT_TRUE(chooser.go());
    EXPECT_EQ(chooser.selection(), "..\\userdata\\servo.00D");
    // Choosing a file leaves directory() at the directory that was set, not at the file's path.
    EXPECT_EQ(chooser.directory(), "..\\userdata\\");

    GwFileSelectorControl folder("id", nullptr);
    folder.set_folder_mode(true);
    folder.set_start_folder("..\\userdata\\");
    // The cancelled control returns false, reports no valid selection, and keeps its start folder.
    EXPECT_FALSE(folder.go());
    EXPECT_FALSE(folder.selection_ok());
    EXPECT_EQ(folder.folder(), "..\\userdata\\");

    ASSERT_EQ(GwRecorder::FileRequests().size(), 2u);
    EXPECT_EQ(GwRecorder::FileRequests()[0].title, "Choose a parameter file");
    EXPECT_TRUE(GwRecorder::FileRequests()[0].chosen);
    EXPECT_TRUE(GwRecorder::FileRequests()[1].folder_mode);
    EXPECT_EQ(gwtest::UnusedAnswers(), 0);
}

// Both kinds of selector carry their mode in one meaning, so a screen shows
// an open dialog for a file that must exist and a save dialog for a target.
TEST_F(Modal, FileRequestsSayOpenSaveOrFolder) {
    GwFileSelector plain;
    // A plain selector opens by default and follows set_mode. The control saves by default; folder
    // mode wins over its mode, and turning folder mode off brings back the action set by its mode.
    EXPECT_EQ(plain.request().action, GwFileAction::kOpen);
    plain.set_mode(GwFILESELECTOR_SAVE);
    EXPECT_EQ(plain.request().action, GwFileAction::kSave);
    plain.set_mode(GwFILESELECTOR_OPEN);
    EXPECT_EQ(plain.request().action, GwFileAction::kOpen);

    GwFileSelectorControl control("ParaBaseFile", nullptr);
    EXPECT_EQ(control.request().action, GwFileAction::kSave);
    control.set_mode(GwFILESELECTORCONTROL_SOURCE);
    EXPECT_EQ(control.request().action, GwFileAction::kOpen);
    control.set_folder_mode(true);
    EXPECT_EQ(control.request().action, GwFileAction::kFolder);
    control.set_folder_mode(false);
    EXPECT_EQ(control.request().action, GwFileAction::kOpen);
    control.set_mode(GwFILESELECTORCONTROL_TARGET);
    EXPECT_EQ(control.request().action, GwFileAction::kSave);
}

TEST_F(Modal, UnscriptedFileSelectorFailsTheTest) {
    CaptureFailures();
    // The second argument appears in parentheses in the failure message below.
    GwFileSelector chooser(nullptr, "ScopeFileWrite");
    chooser.set_title("Save scope data");
    EXPECT_FALSE(chooser.go());
    EXPECT_EQ(failures_, std::vector<std::string>{"unscripted file selector \"Save scope data\" (ScopeFileWrite)"});
    // With this default, an unscripted selector returns false and adds no failure, so the count
    // stays at 1.
    gwtest::SetDefaultFileAnswer(std::nullopt);
    EXPECT_FALSE(chooser.go());
    EXPECT_EQ(failures_.size(), 1u);
}

TEST(FileFilter, PatternsMatchWithoutRegardToCase) {
    // Entries alternate description and pattern, separated by '|', and ';' splits the patterns
    // within one entry. Matching ignores case, and descriptions are never matched, even when their
    // text looks like a file name.
    const std::string filter = "Parameter files (*.00d)|*.00d|Programs|*.prg;*.plc|";
    EXPECT_TRUE(GwFilterMatches(filter, "SERVO.00D"));
    EXPECT_TRUE(GwFilterMatches(filter, "main.PLC"));
    EXPECT_FALSE(GwFilterMatches(filter, "notes.txt"));
    EXPECT_FALSE(GwFilterMatches(filter, "Parameter files (x.00d)")) << "descriptions are not patterns";
}

TEST_F(Modal, WaitObjectSetsAndRestoresTheGlobalCursor) {
    EXPECT_EQ(GwCore::global_cursor(), GwCURSOR_ARROW);
    {
        // Sets the wait cursor while it lives and restores the arrow when the scope ends; both
        // changes are recorded as "cursor" effects.
        GwWaitObject wait;
        EXPECT_EQ(GwCore::global_cursor(), GwCURSOR_WAIT);
    }
    EXPECT_EQ(GwCore::global_cursor(), GwCURSOR_ARROW);
    auto cursors = gwtest::Effects("cursor");
    ASSERT_EQ(cursors.size(), 2u);
    EXPECT_EQ(cursors[0].value, "wait");
    EXPECT_EQ(cursors[1].value, "arrow");
}

}  // namespace
}  // namespace toolkit_test
