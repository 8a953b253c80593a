/*
 * These tests drive the plot window's callbacks as the user would reach them: activating from the
 * main window (built-in window or an outside tool), opening, save-as, hiding, a second create,
 * showing, help, the grid dialog, and dialogs left open when the window goes away. Each test
 * queues the answers to file requests, message boxes and modal dialogs before it calls the
 * callback. Results are then read from recorders of file requests, program starts, boxes, printed
 * documents and drawing operations. The fixture helpers resolve names inside the runtime user data
 * folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/services/app_files.h"
#include "app/services/plot_tool_setting.h"
#include "app/services/window_handler.h"
#include "platform/system/program_start.h"
#include "scope/plot/plot_state.h"
#include "scope/plot/plot_window.h"
#include "scope/plot/tests/plot_fixture.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_recorder.h"
#include "toolkit/draw/gw_drawing.h"
#include "toolkit/draw/gw_printer.h"
#include "toolkit/profile/gw_profile.h"
#include "toolkit/testdriver/gw_test_driver.h"
#include "toolkit/testdriver/gw_test_driver_kinds.h"

namespace plottest {
namespace {

class PlotWindowTest : public PlotTest {
protected:
    static std::string UserPath(const std::string& name) {
        return testsupport::RuntimePath("userdata/" + name).string();
    }
    // Opens `name` of the user data folder through the main window's entry.
    static int Activate(const std::string& name) {
        // The answer has to be queued first, because the callback asks for the file during its own
        // run.
        gwtest::AnswerFile(UserPath(name));
        return CBPlotActivate(gwtest::Get("MainWindow"), nullptr, GwUD());
    }
};

TEST_F(PlotWindowTest, ActivateOpensTheChosenFileInTheBuiltInWindow) {
    // WritePair writes run.dat and its channel description side by side.
    WritePair("userdata/run", "0 1\n1 2\n", Sdc("0 Speed [1/min]\n"));
    EXPECT_EQ(Activate("run.dat"), 1);
    const GwFileRequest& request = GwRecorder::FileRequests().back();
    EXPECT_EQ(request.title, "Datei öffnen");
    EXPECT_NE(request.filter.find("*.dat"), std::string::npos);
    EXPECT_EQ(request.directory, GetUserDataDir());
    ASSERT_NE(PlotWindow(), nullptr);
    EXPECT_TRUE(gwtest::IsVisible(PlotWindow()));
    EXPECT_TRUE(TheWindowHandler().IsOnlineWindow(PlotWindow()));
    EXPECT_TRUE(PlotState().UserFile);
    EXPECT_EQ(PlotState().CurrentFile, UserPath("run.dat"));

    // A second activation redraws the listed window.
    WritePair("userdata/next", "0 5\n1 6\n2 7\n", Sdc("0 Speed [1/min]\n"));
    // Activating a second file with the window already listed must redraw that window rather than
    // list a second one. next.dat has three rows.
    const int exposes = Drawing()->expose_count();
    EXPECT_EQ(Activate("next.dat"), 1);
    EXPECT_GT(Drawing()->expose_count(), exposes);
    EXPECT_EQ(GetPlotData()->Rows, 3);
    EXPECT_EQ(TheWindowHandler().Count(), 1);
    // rfind with start position 0 tests only for a prefix, so this checks that the request starts
    // in the user data folder.
    EXPECT_EQ(GwRecorder::FileRequests().back().directory.rfind(UserPath(""), 0), 0u);
}

TEST_F(PlotWindowTest, ActivateFailuresShowTheirMessages) {
    struct Case {
        const char* dat;
        const char* sdc;
        const char* box;
    };
    const std::vector<Case> cases = {
        {nullptr, nullptr, "error: A plot file is missing!"},
        {"0 x\n", "0 a [u]\n", "error: The plot file has an invalid format!"},
    };
    // The default answer lets the error boxes return without a script for each one.
    gwtest::SetDefaultBoxAnswer(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // The first case writes nothing, so the file really is missing; this only works because it
        // runs before the second case writes bad.dat.
        if (c.dat != nullptr) WritePair("userdata/bad", c.dat, Sdc(c.sdc));
        gwtest::AnswerFile(UserPath("bad.dat"));
        CBPlotActivate(gwtest::Get("MainWindow"), nullptr, GwUD());
        EXPECT_EQ(BoxTexts().back(), c.box);
        EXPECT_EQ(GetPlotData(), nullptr);
        EXPECT_EQ(PlotWindow(), nullptr);
    }
}

TEST_F(PlotWindowTest, ActivateWithAnOutsideToolStartsItWithThePathUnquoted) {
    WritePair("userdata/run", "0 1\n1 2\n", Sdc("0 Speed [1/min]\n"));
    SetPlotTool("plotter");
    EXPECT_EQ(Activate("run.dat"), 1);
    // The outside tool gets the path as its own argument, without quotes, and no built-in window
    // opens.
    EXPECT_EQ(platform::RecordedProgramStarts().back(),
              (platform::ProgramStart{"plotter", {"plotter", UserPath("run.dat")}, false}));
    EXPECT_EQ(PlotWindow(), nullptr);

    // When the start handler returns -1 the start fails. The error box quotes the command line,
    // and activation falls back to the built-in window.
    platform::SetProgramStartHandler([](const platform::ProgramStart&) { return -1; });
    gwtest::SetDefaultBoxAnswer(8);
    EXPECT_EQ(Activate("run.dat"), 1);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"error: Cannot start \"plotter " + UserPath("run.dat") + "\"!"}));
    EXPECT_NE(PlotWindow(), nullptr) << "the built-in window takes over";
}

TEST_F(PlotWindowTest, OpenWithoutAPlotOnlyRemembersThePath) {
    gwtest::AnswerFile(UserPath("later.dat"));
    // Open with no plot loaded asks with an empty title and only stores the path and the user-file
    // flag; it loads nothing and shows no box.
    EXPECT_EQ(CBPlotOpen(gwtest::Get("MainWindow"), nullptr, GwUD()), 1);
    EXPECT_EQ(GwRecorder::FileRequests().back().title, "");
    EXPECT_EQ(PlotState().CurrentFile, UserPath("later.dat"));
    EXPECT_TRUE(PlotState().UserFile);
    EXPECT_EQ(GetPlotData(), nullptr);
    EXPECT_TRUE(gwtest::Boxes().empty());
}

TEST_F(PlotWindowTest, OpenWithAFormatErrorKeepsThePlotShown) {
    OpenScratchWindow();
    // A row with six values does not fit a one-channel description, so the file is rejected.
    WritePair("userdata/bad", "0 1 2 3 4 5\n", Sdc("0 a [u]\n"));
    gwtest::SetDefaultBoxAnswer(8);
    gwtest::AnswerFile(UserPath("bad.dat"));
    CBPlotOpen(gwtest::Get("PlotTool/PWOpen"), nullptr, GwUD());
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"error: The plot file has an invalid format!"}));
    // The error box belongs to the plot window, and the scratch recording it was showing stays
    // loaded.
    EXPECT_EQ(gwtest::Boxes()[0].parent, PlotWindow()->identifier());
    ASSERT_NE(GetPlotData(), nullptr);
    EXPECT_EQ(GetPlotData()->Path, "..\\TMP\\scope");

    WritePair("userdata/good", "0 4\n1 5\n", Sdc("0 a [u]\n"));
    gwtest::AnswerFile(UserPath("good.dat"));
    CBPlotOpen(gwtest::Get("PlotTool/PWOpen"), nullptr, GwUD());
    // The next good file replaces the plot: row 1, column 1 of "1 5" is 5.
    EXPECT_DOUBLE_EQ(GetPlotData()->Value(1, 1), 5);
}

class SaveAsTest : public PlotWindowTest {
protected:
    void SetUp() override {
        PlotWindowTest::SetUp();
        // CRLF line ends let the save tests check that the copies match the source byte for byte.
        WritePair("userdata/shown", "0 1\r\n1 2\r\n", Sdc("0 Speed [1/min]\r\n"));
        ASSERT_EQ(Activate("shown.dat"), 1);
    }
    static int SaveAs(const std::string& name) {
        gwtest::AnswerFile(UserPath(name));
        return CBPlotSaveAs(gwtest::Get("PlotTool/PWSaveAs"), nullptr, GwUD());
    }
};

TEST_F(SaveAsTest, CopiesBothFilesUnderTheTargetName) {
    // The answered extension is dropped. Both the .dat and the .sdc file are copied under the base
    // name, and the plot's Path becomes that base name.
    EXPECT_EQ(SaveAs("run.txt"), 1);
    const GwFileRequest& request = GwRecorder::FileRequests().back();
    EXPECT_EQ(request.title, "Sichern als");
    EXPECT_EQ(request.mode, 1);
    EXPECT_EQ(testsupport::ReadFile(UserPath("run.dat")), "0 1\r\n1 2\r\n");
    EXPECT_EQ(testsupport::ReadFile(UserPath("run.sdc")), Sdc("0 Speed [1/min]\r\n"));
    EXPECT_EQ(GetPlotData()->Path, UserPath("run"));
}

TEST_F(SaveAsTest, ExistingTargetAsksAndNoCopiesNothing) {
    testsupport::WriteFile(UserPath("run.dat"), "old");
    // With this answer to the overwrite question, the old file stays and no channel file is
    // written.
    gwtest::AnswerBox(7);
    EXPECT_EQ(SaveAs("run.dat"), 1);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"question: The file set already exists. Overwrite it?"}));
    EXPECT_EQ(testsupport::ReadFile(UserPath("run.dat")), "old");
    EXPECT_FALSE(std::filesystem::exists(UserPath("run.sdc")));
}

TEST_F(SaveAsTest, SameFileInAnotherLetterCaseCopiesNothing) {
    const std::string before = GetPlotData()->Path;
    gwtest::AnswerBox(6);
    // A name that differs only in letter case counts as the shown file. Only the question box
    // appears, and neither the Path nor the files change.
    EXPECT_EQ(SaveAs("SHOWN.DAT"), 1);
    EXPECT_EQ(gwtest::Boxes().size(), 1u) << "the overwrite question only";
    EXPECT_EQ(GetPlotData()->Path, before);
    EXPECT_FALSE(std::filesystem::exists(UserPath("SHOWN.DAT")));
}

TEST_F(SaveAsTest, WindowClosedWhileTheOverwriteQuestionIsOpenSavesNothing) {
    testsupport::WriteFile(UserPath("run.dat"), "old");
    // The box script hides the window while the question is open, so the save has to notice the
    // window is gone after the box returns.
    gwtest::AnswerBox(6, [](const GwBoxRecord&) { CBScopeHide(nullptr, nullptr, GwUD()); });
    EXPECT_EQ(SaveAs("run.dat"), 1);
    EXPECT_EQ(PlotWindow(), nullptr);
    EXPECT_EQ(testsupport::ReadFile(UserPath("run.dat")), "old");
    EXPECT_FALSE(std::filesystem::exists(UserPath("run.sdc")));
}

TEST_F(SaveAsTest, FailedCopyOfTheChannelFileIsShownAndThePlotKeepsItsPath) {
    // A directory at the .sdc target's path makes the channel file copy fail. The error names that
    // path, and the plot keeps its old Path.
    std::filesystem::create_directories(UserPath("run.sdc"));
    const std::string before = GetPlotData()->Path;
    gwtest::SetDefaultBoxAnswer(8);
    EXPECT_EQ(SaveAs("run.dat"), 1);
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_EQ(gwtest::Boxes()[0].kind, "error");
    EXPECT_NE(gwtest::Boxes()[0].text.find(UserPath("run.sdc")), std::string::npos) << gwtest::Boxes()[0].text;
    EXPECT_EQ(GetPlotData()->Path, before);
}

TEST_F(PlotWindowTest, HideDeletesViewAndPlotAndUnlistsTheWindow) {
    OpenScratchWindow();
    // Closing through the driver deletes the plot and the view and removes the window from the
    // handler. A later hide only reports the repeated call.
    EXPECT_TRUE(gwtest::Close(PlotWindow()));
    EXPECT_EQ(PlotWindow(), nullptr);
    EXPECT_EQ(GetPlotData(), nullptr);
    EXPECT_EQ(GetPlotView(), nullptr);
    EXPECT_EQ(TheWindowHandler().Count(), 0);
    gwtest::SetDefaultBoxAnswer(8);
    CBScopeHide(nullptr, nullptr, GwUD());
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"info: Hide mehrfach aufgerufen!!"}));
}

TEST_F(PlotWindowTest, SecondCreateMakesNoSecondView) {
    OpenScratchWindow();
    const PlotView* view = GetPlotView();
    gwtest::SetDefaultBoxAnswer(8);
    // A create while a plot exists reports it and keeps the existing view pointer.
    CBPlotCreate(Drawing(), nullptr, GwUD());
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"info: Plot != NULL"}));
    EXPECT_EQ(GetPlotView(), view);
}

TEST_F(PlotWindowTest, ShowMovesTheWindowToItsStoredPosition) {
    OpenScratchWindow();
    const GwPosition defined = PlotWindow()->position();
    CBPlotShow(Drawing(), nullptr, GwUD());
    EXPECT_EQ(PlotWindow()->position(), defined) << "nothing stored";
    // The position is read from the "Pos" entry of section "Pos_PlotTool". With no entry stored,
    // the window stays where it was defined.
    MainProfile()->select_section("Pos_PlotTool", true);
    MainProfile()->write_position("Pos", 123, 45);
    CBPlotShow(Drawing(), nullptr, GwUD());
    EXPECT_EQ(PlotWindow()->position(), (GwPosition{123, 45}));
}

TEST_F(PlotWindowTest, HelpShowsTheButtonsHelpText) {
    OpenScratchWindow();
    EXPECT_EQ(CBPlotWindowHelp(gwtest::Get("PlotTool/PWHelp"), nullptr, GwUD()), 0);
    const std::vector<GwEffect> help = gwtest::Effects("help text");
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].value, "Open, save, print, zoom and grid of the shown recording.");
}

class GridTest : public PlotWindowTest {
protected:
    // Runs the grid dialog with the texts typed (null: left as shown) and OK.
    static void AcceptGrid(const char* x, const char* y) {
        // A null text leaves the field as the dialog filled it; an empty string replaces it with
        // nothing.
        gwtest::ScriptModal({"PWGridSize",
                             [x, y](GwCore* w) {
                                 if (x != nullptr) gwtest::Replace(w->child("PWGridSizeX"), x);
                                 if (y != nullptr) gwtest::Replace(w->child("PWGridSizeY"), y);
                                 gwtest::Click(w->child("PWGridOK"));
                             },
                             std::nullopt});
        EXPECT_EQ(CBScopeGridSize(gwtest::Get("PlotTool/PWGrid"), nullptr, GwUD()), 0);
    }
};

TEST_F(GridTest, TypedDivisionsReplaceAndEmptyKeeps) {
    OpenScratchWindow();
    struct Case {
        const char* x;
        const char* y;
        int xDivisions, yDivisions;
    };
    // The cases share one window, so each starts from the previous result. "5" and "" give 5 and
    // the default 10; "0" becomes 1; empty fields keep 1 and 3.
    const std::vector<Case> cases = {{"5", "", 5, 10}, {"0", "3", 1, 3}, {"", "", 1, 3}};
    for (const Case& c : cases) {
        AcceptGrid(c.x, c.y);
        EXPECT_EQ(GetPlotView()->XDivisions, c.xDivisions) << c.x;
        EXPECT_EQ(GetPlotView()->YDivisions, c.yDivisions) << c.y;
    }
}

TEST_F(GridTest, PlotWindowIsDisabledWhileTheDialogRuns) {
    OpenScratchWindow();
    bool enabledDuring = true;
    std::string shownX, shownY;
    gwtest::ScriptModal({"PWGridSize",
                         [&](GwCore* w) {
                             // Read while the modal runs, so the check sees the window's state
                             // during the dialog, not after it.
                             enabledDuring = gwtest::IsEnabled(PlotWindow());
                             shownX = w->child("PWGridSizeX")->text();
                             shownY = w->child("PWGridSizeY")->text();
                             gwtest::Click(w->child("PWGridEsc"));
                         },
                         std::nullopt});
    EXPECT_EQ(CBScopeGridSize(gwtest::Get("PlotTool/PWGrid"), nullptr, GwUD()), 0);
    EXPECT_FALSE(enabledDuring);
    EXPECT_TRUE(gwtest::IsEnabled(PlotWindow()));
    EXPECT_EQ(shownX, "10");
    EXPECT_EQ(shownY, "10");
}

TEST_F(GridTest, DefaultGridStepsTheAxisModeAndFixedRangesGetSixDecimals) {
    OpenScratchWindow();
    struct Case {
        AxisMode from;
        AxisMode to;
    };
    // Accepting the grid steps the mode down one level: 3 to 2, then 2 to 1.
    for (const Case& c : {Case{3, 2}, Case{2, 1}}) {
        GetPlotData()->Mode = c.from;
        AcceptGrid("10", "10");
        EXPECT_EQ(GetPlotData()->Mode, c.to) << c.from;
    }
    // Fixed ranges: the labels keep the decimals of "%.6f" that they need.
    GetPlotData()->ViewLeft = {0.1234567, 0.9};
    // Invalidating forces a redraw, so the recorded operations show labels for the changed left
    // range.
    Drawing()->invalidate();
    bool sixDecimals = false;
    for (const std::string& op : DrawingOps()) sixDecimals |= op.find("\"0.123457\"") != std::string::npos;
    EXPECT_TRUE(sixDecimals);

    // This script is used up by the CBScopeGridSize call below. Default refills X with 10 even
    // though XDivisions was set to 4, and the mode still steps after Esc.
    gwtest::ScriptModal({"PWGridSize",
                         [](GwCore* w) {
                             gwtest::Click(w->child("PWGridDefault"));
                             EXPECT_EQ(w->child("PWGridSizeX")->text(), "10");
                             gwtest::Click(w->child("PWGridEsc"));
                         },
                         std::nullopt});
    GetPlotView()->XDivisions = 4;
    GetPlotData()->Mode = 3;
    CBScopeGridSize(gwtest::Get("PlotTool/PWGrid"), nullptr, GwUD());
    EXPECT_EQ(GetPlotData()->Mode, 2);
}

// The window closes (or is closed and opened again on a new recording)
// while one of its dialogs is open: the callback ends without touching the
// window or the view that went with it, prints nothing and leaves no dialog
// behind.
TEST_F(PlotWindowTest, WindowClosedWhileOneOfItsDialogsIsOpen) {
    // closeWindow only hides; closeAndReopen also opens a new built-in plot, so the callback finds
    // a different window and view.
    const auto closeWindow = [] { CBScopeHide(nullptr, nullptr, GwUD()); };
    const auto closeAndReopen = [] {
        CBScopeHide(nullptr, nullptr, GwUD());
        ShowInternalPlot(nullptr, nullptr, GwUD());
    };
    struct Case {
        const char* name;
        const char* dialog;  // the dialog left under the main window, if any
        std::function<void(const std::function<void()>& change)> script;
        int (*callback)(GwCore*, GwEvent*, GwUD);
        const char* button;
    };
    const auto inModal = [](const char* window, const char* button) {
        // The change happens inside the running dialog. The button is clicked only if the dialog
        // still has it afterwards.
        return [window, button](const std::function<void()>& change) {
            gwtest::ScriptModal({window,
                                 [change, button](GwCore* w) {
                                     change();
                                     if (GwCore* b = w->child(button)) gwtest::Click(b);
                                 },
                                 GwRESULT_CANCEL});
        };
    };
    const Case cases[] = {
        {"grid size", "PWGridSize", inModal("PWGridSize", "PWGridOK"), CBScopeGridSize, "PlotTool/PWGrid"},
        {"zoom", "Zoom", inModal("Zoom", "&Ok"), CBScopeZoom, "PlotTool/PWZoom"},
        {"print orientation", "Print", inModal("Print", "PDTake"), CBPlotPrint, "PlotTool/PWPrint"},
        {"system print dialog",
         "Print",
         [&](const std::function<void()>& change) {
             gwtest::ScriptModal({"Print", [](GwCore* w) { gwtest::Click(w->child("PDTake")); }, std::nullopt});
             gwtest::SetPrintDialogScript([change](const GwPrintDialogRequest&) {
                 change();
                 GwPrintDialogAnswer answer;
                 answer.ok = true;
                 return answer;
             });
         },
         CBPlotPrint,
         "PlotTool/PWPrint"},
    };
    for (const Case& c : cases) {
        for (const bool reopen : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (reopen ? ", opened again" : ", closed"));
            OpenScratchWindow();
            // The count before the callback lets the check show that nothing was printed,
            // whichever case ran.
            const size_t printed = gwtest::PrintedDocuments().size();
            c.script(reopen ? std::function<void()>(closeAndReopen) : std::function<void()>(closeWindow));
            c.callback(gwtest::Get(c.button), nullptr, GwUD());
            EXPECT_EQ(gwtest::PrintedDocuments().size(), printed);
            EXPECT_EQ(main_->child(c.dialog), nullptr);
            if (reopen) {
                ASSERT_NE(GetPlotView(), nullptr);
                // A reopened window has a fresh view that is not marked as printing and is enabled
                // again.
                EXPECT_FALSE(GetPlotView()->Printing);
                EXPECT_TRUE(gwtest::IsEnabled(PlotWindow()));
            } else {
                EXPECT_EQ(PlotWindow(), nullptr);
            }
            // Hides any window left open so the next case starts from a closed window.
            if (PlotWindow() != nullptr) CBScopeHide(nullptr, nullptr, GwUD());
        }
    }
}

}  // namespace
}  // namespace plottest
