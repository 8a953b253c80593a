/*
 * Tests printing from the plot window through the PlotTest fixture. It covers the printer margins
 * read from or written into the profile, the orientation dialog and the choice it returns, and one
 * printed page's pens, frame, title line and PDF file. It also covers a printer lost mid-job and a
 * print failure during which the window is closed. Each dialog is answered ahead of time through
 * gwtest::ScriptModal, AnswerPrintDialog or AnswerBox, and only then is CBPlotPrint invoked on the
 * PlotTool/PWPrint control.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/services/app_files.h"
#include "app/services/services_hooks.h"
#include "platform/files/paths.h"
#include "platform/system/clock.h"
#include "scope/plot/plot_state.h"
#include "scope/plot/plot_view.h"
#include "scope/plot/plot_window.h"
#include "scope/plot/tests/plot_fixture.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/draw/gw_drawing.h"
#include "toolkit/draw/gw_printer.h"
#include "toolkit/profile/gw_profile.h"
#include "toolkit/testdriver/gw_test_driver.h"
#include "toolkit/testdriver/gw_test_driver_kinds.h"

namespace plottest {
namespace {

// A device online, as the application object names it.
class OnlineDevice : public ServicesHooks {
public:
    // Fixed answers: a device reported as online, with the label that the title line is expected
    // to carry.
    const char* ActiveBusName() override { return "RS232"; }
    const char* ActiveBusErrorText() override { return ""; }
    ParaBase* ActiveParaBase() override { return nullptr; }
    ParaBase* WorkingParaBase() override { return nullptr; }
    const char* ParaBaseErrorText(const ParaBase*) override { return ""; }
    bool ParaBaseHasBus(const ParaBase*) override { return true; }
    bool IsParaWriteLockHeld() override { return false; }
    void UncoupleAllDevices() override {}
    bool HasOnlineDevice() override { return true; }
    std::string ActiveDeviceLabel() override { return "Drive 4120 (1)"; }
};

class PlotPrintTest : public PlotTest {
protected:
    // Read afresh on each call, so the tests see what the code under test wrote into the profile.
    static std::string Profile() { return testsupport::ReadFile(testsupport::RuntimePath("bin/Torvan.ini")); }
    // Takes the orientation dialog's choice after the user clicked these
    // toggles in turn.
    static void ScriptOrientation(std::vector<std::string> clicks = {}) {
        gwtest::ScriptModal({"Print",
                             [clicks](GwCore* w) {
                                 // Clicks happen in the given order, and Take always comes last,
                                 // so the result shows which toggle stays on.
                                 for (const std::string& name : clicks) gwtest::Toggle(w->child(name));
                                 gwtest::Click(w->child("PDTake"));
                             },
                             std::nullopt});
    }
};

TEST_F(PlotPrintTest, MissingPrinterSectionIsWrittenWithDefaults) {
    // Constructing the view is what writes the missing section that the lines below look for.
    PlotView view;
    const std::string profile = Profile();
    for (const char* line : {"Measure=10",
                             "PLeftSpace=2",
                             "PRightSpace=2",
                             "PTopSpace=2",
                             "PButtomSpace=2",
                             "LLeftSpace=2",
                             "LRightSpace=2",
                             "LTopSpace=2",
                             "LButtomSpace=2"}) {
        EXPECT_NE(profile.find(line), std::string::npos) << line;
    }
    // Each space of 2 under Measure=10 reads as 20 mm.
    EXPECT_EQ(view.PortraitMm, (PrintMargins{20, 20, 20, 20}));
    EXPECT_EQ(view.LandscapeMm, (PrintMargins{20, 20, 20, 20}));
    EXPECT_EQ(view.Portrait, 1);
    EXPECT_EQ(view.Landscape, 0);
}

TEST_F(PlotPrintTest, MarginsInMillimetresOrCentimetresAndMissingKeysAsZero) {
    struct Case {
        const char* section;
        PrintMargins portrait;
    };
    // Expected: with Measure=1 the spaces stay as written (5 stays 5), with Measure=0 or 10 they
    // are multiplied by ten (1.5 becomes 15), and a key left out reads as 0.
    const std::vector<Case> cases = {
        {"[Printer]\nMeasure=1\nPLeftSpace=5\nPRightSpace=6\nPTopSpace=7\nPButtomSpace=8\n", {5, 6, 7, 8}},
        {"[Printer]\nMeasure=0\nPLeftSpace=1.5\nPRightSpace=2\nPTopSpace=2\nPButtomSpace=3\n", {15, 20, 20, 30}},
        {"[Printer]\nMeasure=10\nPLeftSpace=1\n", {10, 0, 0, 0}},
    };
    const std::string shipped = Profile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        CloseApplicationFiles();
        testsupport::WriteFile(testsupport::RuntimePath("bin/Torvan.ini"), shipped + c.section);
        OpenApplicationFiles();
        PlotView view;
        EXPECT_EQ(view.PortraitMm, c.portrait);
        // Only a missing section is written; an existing one is not completed with the landscape
        // keys.
        EXPECT_EQ(Profile().find("LLeftSpace"), std::string::npos) << "an existing section is not filled in";
    }
}

TEST_F(PlotPrintTest, OrientationDialogCarriesTheCaptionsAndTheChosenToggle) {
    OpenScratchWindow();
    std::vector<std::string> captions;
    // Both start opposite to the expected result, so the checks pass only if the toggles are
    // actually read.
    bool portraitOn = false, landscapeOn = true;
    gwtest::ScriptModal(
        {"Print",
         [&](GwCore* w) {
             for (const char* name :
                  {"PDTake", "PDCancel", "PDFormat", "PDPortraitToggle", "PDLandscapeToggle", "PDLabel"}) {
                 captions.push_back(w->child(name)->text());
             }
             portraitOn = w->child<GwToggle>("PDPortraitToggle")->value() == 1;
             landscapeOn = w->child<GwToggle>("PDLandscapeToggle")->value() == 1;
             gwtest::Click(w->child("PDCancel"));
         },
         std::nullopt});
    gwtest::AnswerPrintDialog(false);
    EXPECT_EQ(CBPlotPrint(gwtest::Get("PlotTool/PWPrint"), nullptr, GwUD()), 0);
    EXPECT_EQ(captions,
              (std::vector<std::string>{
                  "Print", "Cancel", "Paper format", "Portrait", "Landscape", "Choose the orientation of the page"}));
    EXPECT_TRUE(portraitOn);
    EXPECT_FALSE(landscapeOn);
    // Cancelling orientation ends the print before anything reaches the printer, and CBPlotPrint
    // still returns 0.
    EXPECT_TRUE(gwtest::PrintedDocuments().empty()) << "a cancelled print dialog prints nothing";
}

// The page tells the curves apart by the colours of the screen, names the
// file, the day and the device online in its first line, and gives the plot
// the page down to its bottom margin.
TEST_F(PlotPrintTest, OnePagePrintedInColourWithATitleLineOverThePage) {
    // Four channels, all on axis code 0, so each needs its own pen.
    WriteScratch(Dat(3, {1, 2, 3, 4}), Sdc("0 a [u]\n0 b [u]\n0 c [u]\n0 d [u]\n"));
    ASSERT_EQ(ShowInternalPlot(nullptr, nullptr, GwUD()), 1);
    OnlineDevice device;
    SetServicesHooks(&device);
    platform::VirtualClock* clock = platform::TheVirtualClock();
    ASSERT_NE(clock, nullptr);
    clock->SetWallSeconds(1772600760);  // 2026-03-04 05:06:00 UTC
    // PDFs go to this folder, which is searched at the end.
    const std::string outDir = testsupport::RuntimePath("userdata").string();
    GwSetPrintOutputDirectory(outDir);
    ScriptOrientation();
    gwtest::AnswerPrintDialog(true);
    EXPECT_EQ(CBPlotPrint(gwtest::Get("PlotTool/PWPrint"), nullptr, GwUD()), 0);
    const std::vector<GwPrintDocument>& docs = gwtest::PrintedDocuments();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0].name, "Torvan");
    ASSERT_EQ(docs[0].pages.size(), 1u);
    // The page has 600 units per inch, so a 0.375 mm pen is 600 × 0.375 / 25.4 = 8.86 units,
    // truncated to 8.
    const int penWidth = static_cast<int>(600 * 0.375 / 25.4);
    std::vector<std::string> curvePens, legendPens;
    for (const GwDrawOp& op : docs[0].pages[0].operations) {
        if (op.kind == GwDrawKind::kPolyline) {
            curvePens.push_back(op.pen.colour);
            EXPECT_EQ(op.pen.width, penWidth);
        }
        // Only the legend's sample lines are exactly 100 units wide, which tells them from the
        // other lines.
        if (op.kind == GwDrawKind::kLine && op.points[1].x - op.points[0].x == 100) {
            legendPens.push_back(op.pen.colour);
            EXPECT_EQ(op.pen.width, penWidth);
        }
    }
    SetServicesHooks(nullptr);
    std::vector<std::string> screenPens;
    for (const PlotPen& pen : GetPlotView()->Pens) screenPens.push_back(pen.Colour);
    EXPECT_EQ(curvePens, screenPens);
    EXPECT_EQ(legendPens, screenPens);
    EXPECT_EQ(std::set<std::string>(curvePens.begin(), curvePens.end()).size(), 4u) << "four colours";
    // Portrait: 20 mm at the left; 20 mm, the time labels and the time
    // caption at the bottom.
    const double unitsPerMm = 600 / 25.4;
    const int h = GetPlotView()->Paper.LineHeight;
    const double pageHeight = docs[0].paper.height_mm * unitsPerMm;
    int frames = 0;
    for (const GwDrawOp& op : docs[0].pages[0].operations) {
        if (op.kind != GwDrawKind::kFrame) continue;
        ++frames;
        // The left margin is 20 × 600 / 25.4 = 472.4 units, truncated to 472, and the frame starts
        // after it and the label column.
        EXPECT_EQ(op.rect.x, static_cast<int>(20 * unitsPerMm) + GetPlotView()->Paper.LabelWidth);
        // Below the frame sit the bottom margin and two and a half line heights for the time
        // labels and the time caption; 1 unit of rounding is allowed.
        EXPECT_NEAR(op.rect.y + op.rect.height, pageHeight - static_cast<int>(20 * unitsPerMm) - (h + h + h / 2), 1.0);
        EXPECT_GT(op.rect.height, pageHeight * 0.6) << "the plot uses the page";
    }
    EXPECT_EQ(frames, 1);
    std::vector<GwDrawOp> titles;
    for (const GwDrawOp& op : docs[0].pages[0].operations) {
        if (op.kind == GwDrawKind::kText && op.text.rfind("File: ", 0) == 0) titles.push_back(op);
    }
    ASSERT_EQ(titles.size(), 1u);
    // The file as this system names it: the real folder, forward slashes.
    const std::string shown = platform::ShownPath(GetPlotData()->Path + ".dat");
    EXPECT_EQ(shown.front(), '/') << shown;
    EXPECT_EQ(shown.find('\\'), std::string::npos) << shown;
    EXPECT_TRUE(std::filesystem::is_regular_file(shown)) << shown;
    const std::string expectedTitle = "File: " + shown + "   Printed: 04.03.2026 05:06:00   Device: Drive 4120 (1)";
    EXPECT_EQ(titles[0].text, expectedTitle);
    // The title line sits at the top margin.
    EXPECT_EQ(titles[0].points[0].y, static_cast<int>(20 * unitsPerMm));
    int pdfs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(outDir)) {
        if (entry.path().extension() != ".pdf") continue;
        ++pdfs;
        const std::string pdf = testsupport::ReadFile(entry.path());
        size_t pages = 0;
        // Every "/Type /Page" is counted except "/Type /Pages", which shares the same first 11
        // characters.
        for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1)) {
            if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
        }
        EXPECT_EQ(pages, 1u);
    }
    EXPECT_EQ(pdfs, 1);
    // The output folder is reset so that later tests print to the default place.
    GwSetPrintOutputDirectory("");
}

// The orientations exclude each other: a click on one switches the other
// off, so the print takes the one the user clicked last.
TEST_F(PlotPrintTest, TheOrientationClickedLastIsPrinted) {
    struct Case {
        std::vector<std::string> clicks;
        bool landscape;
    };
    const Case cases[] = {
        {{"PDLandscapeToggle"}, true},
        {{"PDLandscapeToggle", "PDPortraitToggle"}, false},
        {{"PDPortraitToggle", "PDLandscapeToggle"}, true},
    };
    OpenScratchWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicks.back());
        // Both flags are set back to portrait before each case, so every case starts from the same
        // choice.
        GetPlotView()->Portrait = 1;
        GetPlotView()->Landscape = 0;
        ScriptOrientation(c.clicks);
        gwtest::AnswerPrintDialog(true);
        CBPlotPrint(gwtest::Get("PlotTool/PWPrint"), nullptr, GwUD());
        EXPECT_EQ(GetPlotView()->Portrait, c.landscape ? 0 : 1);
        EXPECT_EQ(GetPlotView()->Landscape, c.landscape ? 1 : 0);
        // The margins in use follow the orientation taken.
        EXPECT_EQ(GetPlotView()->ActiveMm, c.landscape ? GetPlotView()->LandscapeMm : GetPlotView()->PortraitMm);
    }
}

TEST_F(PlotPrintTest, LostPrinterEndsNeitherPageNorDocumentAndTheScreenIsRedrawn) {
    OpenScratchWindow();
    GwPrinterScript script;
    // The printer is lost at page 1, so no page is finished and the document ends aborted.
    script.lose_at_page = 1;
    GwSetPrinterScript(script);
    ScriptOrientation();
    gwtest::AnswerPrintDialog(true);
    const int exposes = Drawing()->expose_count();
    EXPECT_EQ(CBPlotPrint(gwtest::Get("PlotTool/PWPrint"), nullptr, GwUD()), 0);
    for (const GwPrintDocument& doc : gwtest::PrintedDocuments()) {
        EXPECT_TRUE(doc.pages.empty());
        EXPECT_TRUE(doc.aborted);
    }
    EXPECT_FALSE(GetPlotView()->Printing);
    // A higher expose count shows the screen drawing was redrawn after the failed print.
    EXPECT_GT(Drawing()->expose_count(), exposes);
    // The default script is restored so that later tests print normally.
    GwSetPrinterScript(GwPrinterScript{});
}

// The document cannot be written out: the failure is shown, and the user
// closes the plot window while the box is open. Nothing of the closed
// window's view is touched afterwards.
TEST_F(PlotPrintTest, WindowClosedWhileAPrintFailureIsShown) {
    OpenScratchWindow();
    const std::string directory = GwGetPrintOutputDirectory();
    // A folder inside a file cannot be made.
    GwSetPrintOutputDirectory(testsupport::RuntimePath("bin/Torvan.ini/prints").string());
    ScriptOrientation();
    gwtest::AnswerPrintDialog(true);
    // The box's answer hides the plot window while the error box is still open.
    gwtest::AnswerBox(GwRESULT_OK, [](const GwBoxRecord&) { CBScopeHide(nullptr, nullptr, GwUD()); });
    EXPECT_EQ(CBPlotPrint(gwtest::Get("PlotTool/PWPrint"), nullptr, GwUD()), 0);
    // The folder is restored before the ASSERT below, which would return early and leave it set.
    GwSetPrintOutputDirectory(directory);
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_EQ(gwtest::Boxes()[0].kind, "error");
    // Both the window and the shown view are gone once the failure box is answered.
    EXPECT_EQ(PlotWindow(), nullptr);
    EXPECT_EQ(GetPlotView(), nullptr);
}

}  // namespace
}  // namespace plottest
