/*
 * PlotTest is the shared fixture of the plot UI tests. SetUp saves the profile text, opens the
 * application files, loads the two resource files and both callback tables, and shows a registered
 * main window. TearDown closes the files and writes the saved profile back, so edits a test makes
 * to it do not reach the next test. The helpers write .dat/.sdc pairs under the runtime folder and
 * build tab-separated data. They also open the scratch plot window and read back the plot
 * drawing's recorded operations and the message boxes shown.
 */
#include "scope/plot/tests/plot_fixture.h"

#include <cstdio>

#include "app/services/app_files.h"
#include "app/services/program_flags.h"
#include "app/services/services_hooks.h"
#include "app/services/window_surroundings.h"
#include "scope/plot/plot_state.h"
#include "scope/plot/plot_window.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_frame.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/draw/gw_drawing.h"
#include "toolkit/testdriver/gw_test_driver.h"
#include "toolkit/testdriver/gw_test_driver_kinds.h"

namespace plottest {

namespace {

// The null pair ends the table; it makes CBPlotActivate known by name to the resources loaded in
// SetUp.
const GwFuncDesc kMainWindowEntries[] = {
    {"CBPlotActivate", CBPlotActivate},
    {nullptr, nullptr},
};

}  // namespace

std::string Sdc(const std::string& channels) { return channels + kTriggerLines; }

// Each row starts with its index as the time, followed by every value to seven decimals; Dat(2,
// {1}) gives "0\t1.0000000\n1\t1.0000000\n".
std::string Dat(int rows, const std::vector<double>& values) {
    std::string text;
    for (int row = 0; row < rows; ++row) {
        text += std::to_string(row);
        for (double v : values) {
            char field[40];
            std::snprintf(field, sizeof field, "\t%.7f", v);
            text += field;
        }
        text += "\n";
    }
    return text;
}

void PlotTest::SetUp() {
    // Read before anything can write the profile, so TearDown restores the file as it was before
    // the test.
    shippedProfile_ = testsupport::ReadFile(testsupport::RuntimePath("bin/Torvan.ini"));
    OpenApplicationFiles();
    SetUserDataDirFromProfile();
    ASSERT_TRUE(GwRcMgr::use(testsupport::RuntimePath("bin/torvan.cgw").c_str()));
    ASSERT_TRUE(GwRcMgr::use(testsupport::RuntimePath("bin/plot.cgw").c_str()));
    ASSERT_NE(GwRcMgr::use_func_desc(PlotWindowCallbacks()), 0);
    ASSERT_NE(GwRcMgr::use_func_desc(kMainWindowEntries), 0);
    main_ = new GwApplFrame("MainWindow");
    main_->show();
    // Registered after show, so the plot code finds this window as its main window.
    SetMainWindow(main_);
    MessageBoxesEnabled = true;
}

void PlotTest::TearDown() {
    CloseApplicationFiles();
    testsupport::WriteFile(testsupport::RuntimePath("bin/Torvan.ini"), shippedProfile_);
}

void PlotTest::WritePair(const std::string& relative, const std::string& dat, const std::string& sdc) {
    testsupport::WriteFile(testsupport::RuntimePath(relative + ".dat"), dat);
    testsupport::WriteFile(testsupport::RuntimePath(relative + ".sdc"), sdc);
}

void PlotTest::WriteScratch(const std::string& dat, const std::string& sdc) { WritePair("TMP/Scope", dat, sdc); }

void PlotTest::UseProfileLines(const std::string& lines) {
    // The files are closed before the write and opened again afterwards, so the appended lines are
    // read in.
    CloseApplicationFiles();
    testsupport::WriteFile(testsupport::RuntimePath("bin/Torvan.ini"),
                           testsupport::ReadFile(testsupport::RuntimePath("bin/Torvan.ini")) + lines);
    OpenApplicationFiles();
}

GwCore* PlotTest::OpenScratchWindow() {
    // Three rows of one channel on axis code 0, loaded through the scratch path that
    // ShowInternalPlot reads.
    WriteScratch(Dat(3, {1.0}), Sdc("0 Speed [1/min]\n"));
    EXPECT_EQ(ShowInternalPlot(nullptr, nullptr, GwUD()), 1);
    return PlotWindow();
}

GwCore* PlotTest::PlotWindow() { return FindPlotWindow(WindowSurroundings(nullptr)); }
GwDrawing* PlotTest::Drawing() { return FindPlotDrawing(WindowSurroundings(nullptr)); }

std::vector<std::string> PlotTest::DrawingOps() {
    GwDrawing* drawing = Drawing();
    // Gives an empty list when no plot drawing exists.
    return drawing != nullptr ? drawing->device_context()->operation_texts() : std::vector<std::string>{};
}

std::vector<std::string> PlotTest::BoxTexts() {
    std::vector<std::string> texts;
    // Each entry reads as the box kind, a colon, and the box text.
    for (const GwBoxRecord& box : gwtest::Boxes()) texts.push_back(box.kind + ": " + box.text);
    return texts;
}

}  // namespace plottest
