/*
 * Tests printing of the editor's source. It covers the page-layout helpers with worked printer
 * numbers and the print command as it reaches the recorded documents and the spooler. It also
 * covers the page setup dialog's range check and what it writes to the profile, plus the control's
 * own drawing. Scripted dialog and box answers are queued before the command that shows them, and
 * EditorTest supplies the open editor and its profile file.
 */
#include <limits>
#include <sstream>

#include "platform/system/print_spooler.h"
#include "plceditor/control/editor_settings.h"
#include "plceditor/control/sindel_ctrl.h"
#include "plceditor/control/source_printer.h"
#include "plceditor/control/tests/editor_fixture.h"
#include "toolkit/draw/gw_device_context.h"

namespace sindel {
namespace {

// A4 at 600 dpi as the printer context reports it.
constexpr PrinterMeasures kA4{210, 297, 4960, 7015, 600};

// Positive profile sizes give negative font heights and the reverse: 80 gives -11 and 100 gives
// -13.
TEST(PrintLayout, PagesFromPrinterMeasuresFontAndMargins) {
    EXPECT_EQ(FontHeightFromSize(80), -11);
    EXPECT_EQ(FontHeightFromSize(100), -13);
    EXPECT_EQ(FontHeightFromSize(-80), 11);

    PageGeometry page;
    // With kA4 and 10 mm margins, 10 × 4960 / 210 ≈ 236 dots are inset on each side, giving 4960 −
    // 236 = 4724 and 7015 − 236 = 6779. The -11 font becomes 91 dots, and (6779 − 236) / 91 ≈ 71.9
    // gives 71 lines.
    ASSERT_EQ(LayoutPage(kA4, -11, 10, 10, &page), PrintFailure::kNone);
    EXPECT_EQ(page.font_height, 91);
    EXPECT_EQ(page.text_area, (GwRect{236, 236, 4724, 6779}));
    EXPECT_EQ(page.lines_per_page, 71);
    // PageCount rounds up: 150 lines need 3 pages of 71, while exactly 142 need 2.
    EXPECT_EQ(PageCount(150, 71), 3);
    EXPECT_EQ(PageCount(142, 71), 2);
    EXPECT_EQ(PageCount(1, 71), 1);

    // Room for fewer than four lines still prints one line per page.
    ASSERT_EQ(LayoutPage({210, 297, 4960, 300, 600}, -11, 0, 0, &page), PrintFailure::kNone);
    // 300 dots hold 300 / 91 = 3 lines of this font.
    EXPECT_EQ(page.lines_per_page, 1);
    // Without millimetre sizes the margins are 0.
    ASSERT_EQ(LayoutPage({0, 297, 4960, 7015, 600}, -11, 10, 10, &page), PrintFailure::kNone);
    EXPECT_EQ(page.text_area, (GwRect{0, 0, 4960, 7015}));

    // Margins from a hand-edited profile: held to the page, never wrapped.
    ASSERT_EQ(LayoutPage(kA4, -11, std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), &page),
              PrintFailure::kNone);
    // int max as top and int min as left clamp to the opposite page edges instead of overflowing,
    // and one line per page still results.
    EXPECT_EQ(page.text_area, (GwRect{0, 7015, 4960, 0}));
    EXPECT_EQ(page.lines_per_page, 1);
    ASSERT_EQ(LayoutPage(kA4, -11, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), &page),
              PrintFailure::kNone);
    EXPECT_EQ(page.text_area, (GwRect{4960, 0, 0, 7015}));

    // A page zero dots wide is a paper failure; a font height of 0 or above is a font failure.
    EXPECT_EQ(LayoutPage({210, 297, 0, 7015, 600}, -11, 10, 10, &page), PrintFailure::kPaperSize);
    EXPECT_EQ(LayoutPage(kA4, 11, 10, 10, &page), PrintFailure::kFontSize);
    EXPECT_EQ(LayoutPage(kA4, 0, 10, 10, &page), PrintFailure::kFontSize);
    EXPECT_STREQ(PrintFailureText(PrintFailure::kFontSize), "Error Printing Font-Size");
}

TEST(PrintLayout, OrderOfPagesWithCopies) {
    // Uncollated copies repeat each page in place within one document, collated copies give one
    // whole document per copy, and 0 copies still print once.
    EXPECT_EQ(PrintOrder(3, 2, false), (std::vector<std::vector<int>>{{1, 1, 2, 2, 3, 3}}));
    EXPECT_EQ(PrintOrder(3, 2, true), (std::vector<std::vector<int>>{{1, 2, 3}, {1, 2, 3}}));
    EXPECT_EQ(PrintOrder(2, 0, false), (std::vector<std::vector<int>>{{1, 2}}));
    // At 2 lines per page, page 2 holds only the third line, D. The header is number/count, a tab
    // and the name, followed by a blank line.
    EXPECT_EQ(PageText(2, 2, "a.plc", {"A", "B\tC", "D"}, 2), "2/2\ta.plc\n\nD\n");
}

// Joins the lines with CRLF and leaves no break after the last one.
std::string Lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += (i > 1 ? "\r\n" : "") + std::string("L") + std::to_string(i);
    return text;
}

// The page's header and the first and last of its lines, from the text drawn.
std::string PageSummary(const GwPrintDocument& document, int page) {
    // Each page must be one text box; otherwise the summary reports the operation count so the
    // mismatch shows in the failure.
    std::vector<std::string> drawing = gwtest::PageDrawing(document, page);
    if (drawing.size() != 1) return "ops: " + std::to_string(drawing.size());
    const GwDrawOp& op = document.pages[page].operations[0];
    std::vector<std::string> lines;
    std::istringstream in(op.text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // lines[0] is the header and lines[1] the blank line after it, so the reported count leaves
    // both out.
    return lines.front() + " " + lines[2] + ".." + lines.back() + " (" + std::to_string(lines.size() - 2) + ")";
}

TEST_F(EditorTest, PrintsTheSourceWithPageHeaders) {
    testsupport::WriteFile(testsupport::RuntimePath("userdata/p.plc"), Lines(150));
    Open();
    host_->Call(kPlcFileOpen, {platform::VariantFromString("..\\userdata\\p.plc")});
    // Two uncollated copies of three pages give six pages in one document, each page twice in a
    // row.
    gwtest::AnswerPrintDialog(true, 2, false);
    Command(ids::kCmdPrint);

    const std::vector<GwPrintDocument>& documents = gwtest::PrintedDocuments();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0].name, "Sindel");
    ASSERT_EQ(documents[0].pages.size(), 6u);
    const std::string expected[] = {
        "1/3\t..\\userdata\\p.plc L1..L71 (71)",
        "1/3\t..\\userdata\\p.plc L1..L71 (71)",
        "2/3\t..\\userdata\\p.plc L72..L142 (71)",
        "2/3\t..\\userdata\\p.plc L72..L142 (71)",
        "3/3\t..\\userdata\\p.plc L143..L150 (8)",
        "3/3\t..\\userdata\\p.plc L143..L150 (8)",
    };
    for (int page = 0; page < 6; ++page) EXPECT_EQ(PageSummary(documents[0], page), expected[page]) << page;
    const GwDrawOp& op = documents[0].pages[0].operations[0];
    EXPECT_EQ(op.kind, GwDrawKind::kTextBox);
    // The box is the kA4 text area for the default 10 mm margins.
    EXPECT_EQ(op.rect, (GwRect{236, 236, 4724, 6779}));
    EXPECT_EQ(op.font.face, "MS Sans Serif");
    EXPECT_EQ(op.font.height, 91);
}

TEST_F(EditorTest, CollatedCopiesAreWholeDocuments) {
    Open();
    Edit().set_text(Lines(3));
    gwtest::AnswerPrintDialog(true, 2, true);
    Command(ids::kCmdPrint);
    ASSERT_EQ(gwtest::PrintedDocuments().size(), 2u);
    for (const GwPrintDocument& document : gwtest::PrintedDocuments()) {
        ASSERT_EQ(document.pages.size(), 1u);
        // Without a file, the header carries the editor's own name, PlcPrg.
        EXPECT_EQ(PageSummary(document, 0), "1/1\tPlcPrg L1..L3 (3)");
    }
}

TEST_F(EditorTest, PrintStopsWhereThePrinterDoes) {
    Open();
    Edit().set_text(Lines(150));
    // A cancelled print dialog prints nothing.
    gwtest::AnswerPrintDialog(false);
    Command(ids::kCmdPrint);
    EXPECT_TRUE(gwtest::PrintedDocuments().empty());

    GwPrinterScript script;
    // The printer fails as page 2 starts, so the single collated document stops after its first
    // page.
    script.fail_start_page = 2;
    GwSetPrinterScript(script);
    gwtest::AnswerPrintDialog(true, 1, true);
    Command(ids::kCmdPrint);
    ASSERT_EQ(gwtest::PrintedDocuments().size(), 1u);
    EXPECT_EQ(gwtest::PrintedDocuments()[0].pages.size(), 1u);
}

TEST_F(EditorTest, AFontThatCannotBePrintedGivesItsMessage) {
    // -80 gives a font height of 11, which is positive, so LayoutPage refuses it with the
    // font-size message.
    WriteProfile("[Font]\r\nSize=-80\r\n");
    Open();
    Edit().set_text("A");
    gwtest::AnswerPrintDialog(true);
    gwtest::AnswerBox(GwRESULT_OK);
    Command(ids::kCmdPrint);
    EXPECT_TRUE(gwtest::PrintedDocuments().empty());
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_EQ(gwtest::Boxes()[0].text, "Error Printing Font-Size");
    EXPECT_EQ(gwtest::Boxes()[0].caption, "Error");
}

// A queue that refuses every job.
class RefusingSpooler : public platform::PrintSpooler {
public:
    // Lab is both the only queue and the default one.
    platform::PrinterQueues Printers() override { return {{"Lab"}, "Lab"}; }
    platform::PrintJobResult Submit(const platform::PrintJobRequest& request) override {
        jobs.push_back(request);
        // A zero result with a reason counts as a refusal, and the reason text reappears in the
        // editor's message box.
        return {0, "the printer \"Lab\" is stopped"};
    }
    std::vector<platform::PrintJobRequest> jobs;
};

TEST_F(EditorTest, ARefusedJobSaysWhyAndStopsTheCopies) {
    auto spooler = std::make_shared<RefusingSpooler>();
    platform::SetPrintSpooler(spooler);
    GwSetPrintOutputDirectory("..\\TMP");
    Open();
    Edit().set_text(Lines(3));
    GwPrintDialogAnswer answer;
    answer.ok = true;
    answer.copies = 2;
    answer.collate = true;
    answer.printer = "Lab";
    gwtest::AnswerPrintDialog(answer);
    gwtest::AnswerBox(GwRESULT_OK);
    Command(ids::kCmdPrint);
    ASSERT_TRUE(gwtest::LastPrintDialogRequest());
    // The editor makes copies itself, so each job goes out with one copy and the first refusal
    // ends the run.
    EXPECT_FALSE(gwtest::LastPrintDialogRequest()->page_range) << "the editor makes its copies itself";
    ASSERT_EQ(spooler->jobs.size(), 1u) << "the second copy is not tried";
    EXPECT_EQ(spooler->jobs[0].copies, 1);
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_EQ(gwtest::Boxes()[0].caption, "Error");
    EXPECT_EQ(gwtest::Boxes()[0].text,
              "The document was not printed on \"Lab\": the printer \"Lab\" is stopped.\n"
              "It is kept as \"..\\TMP/print_1.pdf\".");
    // The refused output is kept as a numbered PDF in the configured output directory.
    EXPECT_TRUE(std::filesystem::exists(testsupport::RuntimePath("TMP/print_1.pdf")));
}

TEST_F(EditorTest, PageSetupRefusesMarginsOutOfRange) {
    Open();
    gwtest::ScriptModal({"PageSetupDialog",
                         [](GwCore* window) {
                             EXPECT_EQ(gwtest::Text(window->child("Top")), "10");
                             EXPECT_EQ(gwtest::Text(window->child("FaceName")), "MS Sans Serif");
                             EXPECT_EQ(gwtest::Text(window->child("FontSize")), "8");
                             // 101 lies above 0..100, so the box appears and the dialog stays
                             // open; the later cancel leaves the profile unwritten.
                             gwtest::Replace(window->child("Top"), "101");
                             gwtest::AnswerBox(GwRESULT_OK);
                             gwtest::Click(window->child("OK"));
                             EXPECT_FALSE(window->modal_ended());
                         },
                         GwRESULT_CANCEL});
    Command(ids::kCmdPageSetup);
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_EQ(gwtest::Boxes()[0].text,
              "Values of margins are out of the value range (0..100).\n Please correct setting.");
    EXPECT_FALSE(std::filesystem::exists(ProfilePath()));

    gwtest::ScriptModal({"PageSetupDialog",
                         [](GwCore* window) {
                             // 100 and 0 are the inclusive ends of the range, so both are
                             // accepted.
                             gwtest::Replace(window->child("Top"), "100");
                             gwtest::Replace(window->child("Left"), "0");
                             gwtest::Click(window->child("OK"));
                         },
                         std::nullopt});
    Command(ids::kCmdPageSetup);
    EXPECT_EQ(testsupport::ReadFile(ProfilePath()), "[Page]\r\nTop=100\r\nLeft=0\r\n");
}

TEST_F(EditorTest, PageSetupFontGoesToTheProfileAndTheEditor) {
    Open();
    gwtest::ScriptModal({"PageSetupDialog",
                         [](GwCore* window) {
                             gwtest::ScriptModal({"FontDialog",
                                                  [](GwCore* font) {
                                                      EXPECT_EQ(gwtest::Text(font->child("FaceName")), "MS Sans Serif");
                                                      gwtest::Replace(font->child("FaceName"), "Courier New");
                                                      gwtest::Replace(font->child("Size"), "10");
                                                      gwtest::Replace(font->child("Weight"), "700");
                                                      gwtest::Toggle(font->child("Underline"));
                                                  },
                                                  GwRESULT_OK});
                             gwtest::Click(window->child("Font"));
                             EXPECT_EQ(gwtest::Text(window->child("FaceName")), "Courier New");
                             EXPECT_EQ(gwtest::Text(window->child("FontSize")), "10");
                             gwtest::Click(window->child("OK"));
                         },
                         std::nullopt});
    Command(ids::kCmdPageSetup);
    // Size is stored in tenths of a point, so 10 becomes 100. The editor's font then uses height
    // FontHeightFromSize(100) = -13, weight 700 and underline.
    EXPECT_EQ(testsupport::ReadFile(ProfilePath()),
              "[Page]\r\nTop=10\r\nLeft=10\r\n\r\n[Font]\r\nSize=100\r\nWeight=700\r\nIsItalic=0\r\n"
              "IsUnderline=1\r\nIsStrikeOut=0\r\nFaceName=Courier New\r\n");
    EXPECT_EQ(Edit().font(), "Courier New,-13,700,0,1,0");
}

TEST_F(EditorTest, HugeFontSizeInTheProfileSeedsTheFontDialog) {
    WriteProfile("[Font]\r\nSize=2147483647\r\n");
    Open();
    gwtest::ScriptModal({"PageSetupDialog",
                         [](GwCore* window) {
                             // A size at int max in the profile must still seed the font dialog
                             // with a value rather than keep it from opening.
                             gwtest::ScriptModal(
                                 {"FontDialog",
                                  [](GwCore* font) { EXPECT_EQ(gwtest::Text(font->child("Size")), "223696212.8"); },
                                  GwRESULT_CANCEL});
                             gwtest::Click(window->child("Font"));
                         },
                         GwRESULT_CANCEL});
    Command(ids::kCmdPageSetup);
    EXPECT_EQ(gwtest::UnusedAnswers(), 0);  // the font dialog did open
}

TEST(Drawing, WhiteWithTheNameCentredAtTheTop) {
    SindelHost host;
    GwDeviceContext dc(kGwScreenDpi, {200, 100});
    // With origin 10,20 and size 100 by 50, the fill keeps the bounds and the text anchor sits at
    // x 10 + 100 / 2 = 60, y 20.
    static_cast<CSindelCtrl*>(host.control())->OnDraw(dc, {10, 20, 100, 50});
    ASSERT_EQ(dc.operations().size(), 2u);
    EXPECT_EQ(dc.operations()[0].kind, GwDrawKind::kFill);
    EXPECT_EQ(dc.operations()[0].colour, "white");
    EXPECT_EQ(dc.operations()[0].rect, (GwRect{10, 20, 100, 50}));
    EXPECT_EQ(dc.operations()[1].text, "PlcEdit");
    EXPECT_EQ(dc.operations()[1].align, GwALIGN_CENTER);
    EXPECT_EQ(dc.operations()[1].points[0], (GwPosition{60, 20}));
}

}  // namespace
}  // namespace sindel
