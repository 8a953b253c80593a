// Printing on a real print spooler: a cupsd of the test's own with a PDF
// printer, a parameter list and a plot printed on it through the print
// dialog, and the pages that came out read back with pdftotext; queues that
// are stopped or refuse jobs say why, and the document stays in the user-data
// folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/services/activity_message.h"
#include "app/services/app_files.h"
#include "paratools/print/print_wizard.h"
#include "paratools/print/tests/paratools_fixture.h"
#include "platform/files/paths.h"
#include "platform/system/print_spooler.h"
#include "scope/plot/plot_window.h"
#include "scope/plot/tests/plot_fixture.h"
#include "testsupport/local_print_spooler.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_func_desc.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/draw/gw_printer.h"
#include "toolkit/testdriver/gw_test_driver.h"
#include "toolkit/testdriver/gw_test_driver_kinds.h"

namespace spoolertest {
namespace {

constexpr char kPrinter[] = "TorvanPDF";
constexpr char kStopped[] = "Stopped";
constexpr char kRefusing[] = "Refusing";
constexpr int kJobTimeoutMs = 60000;

// One spooler for the test process, stopped when the process ends.
testsupport::LocalPrintSpooler& Spooler() {
    static testsupport::LocalPrintSpooler spooler(TORVAN_SPOOLER_FOLDER);
    static const bool queues = spooler.running() && spooler.AddPdfPrinter(kPrinter, true) &&
                               spooler.AddPdfPrinter(kStopped, false) && spooler.AddPdfPrinter(kRefusing, false) &&
                               spooler.Run({"cupsdisable", "-r", "Out of paper", kStopped}) &&
                               spooler.Run({"cupsreject", "-r", "Closed for maintenance", kRefusing});
    (void)queues;
    return spooler;
}

// Every test here fails, loudly, where the spooler cannot run.
void UseTheSpooler() {
    // Starting cupsd and running its filters takes real time.
    testsupport::SetTestTimeLimit(std::chrono::seconds(120));
    ASSERT_TRUE(Spooler().running() && Spooler().error().empty()) << Spooler().error();
    Spooler().ForgetJobs();
    std::filesystem::remove(Spooler().PrintedFile(kPrinter));
    platform::UseSystemPrintSpooler();
}

std::optional<std::string> RunCommand(const std::string& command) {
    const std::string out = testsupport::RuntimePath("TMP/command.out").string();
    if (std::system((command + " > " + out + " 2>&1").c_str()) != 0) return std::nullopt;
    return testsupport::ReadFile(out);
}

// The text of the printed pages (all, or one), as pdftotext reads it.
std::string PaperText(int page = 0) {
    const std::string range = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
    const std::optional<std::string> text =
        RunCommand("pdftotext -layout" + range + " " + Spooler().PrintedFile(kPrinter).string() + " -");
    return text.value_or("pdftotext could not read " + Spooler().PrintedFile(kPrinter).string());
}

int PaperPages() {
    const std::optional<std::string> info = RunCommand("pdfinfo " + Spooler().PrintedFile(kPrinter).string());
    if (!info) return -1;
    const size_t at = info->find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info->c_str() + at + 6);
}

// Each of `expected` in this order in `text`.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& expected) {
    size_t at = 0;
    for (const std::string& item : expected) {
        const size_t found = text.find(item, at);
        ASSERT_NE(found, std::string::npos) << "\"" << item << "\" is not on paper:\n" << text;
        at = found + item.size();
    }
}

GwPrintDialogAnswer OnPrinter(const std::string& printer, int copies = 1, int first = 0, int last = 0,
                              bool collate = true) {
    GwPrintDialogAnswer answer;
    answer.ok = true;
    answer.printer = printer;
    answer.copies = copies;
    answer.collate = collate;
    answer.first_page = first;
    answer.last_page = last;
    return answer;
}

// A parameter base printed through the wizard's first page on the spooler.
class ListOnTheSpooler : public paratoolstest::ParaToolsTest {
protected:
    void SetUp() override {
        ParaToolsTest::SetUp();
        UseTheSpooler();
        static const GwFuncDesc kServices[] = {{"CB_Info_StartVideo", CB_Info_StartVideo}, {nullptr, nullptr}};
        ASSERT_NE(GwRcMgr::use_func_desc(kServices), 0);
        ASSERT_NE(GwRcMgr::use_func_desc(PrintWizardCallbacks()), 0);
        base.SetPath(kDFilePath, "..\\userdata\\set.00D");
    }
    void PrintList(const GwPrintDialogAnswer& answer, const std::vector<int>& columns = {0, 2, 5}) {
        GwCore* page = GwRcMgr::load(mainWindow, "PrintPara0");
        ASSERT_NE(page, nullptr);
        OfferPrintBase(baseOwner, CallWorld());
        page->set_user_data(GwUD(static_cast<void*>(&base)));
        page->show();
        ParaPrintSettings& settings = *ThePrintWizard().settings;
        settings.PProp = {};
        for (int column : columns) settings.PProp[column] = 1;
        gwtest::AnswerPrintDialog(answer);
        gwtest::Click("PrintPara0/Print");
    }

    // Shared: the print and the wizard hold the base weakly.
    std::shared_ptr<ParaBase> baseOwner = std::make_shared<ParaBase>();
    ParaBase& base = *baseOwner;
};

class ParameterListOnTheSpooler : public ListOnTheSpooler {
protected:
    void SetUp() override {
        ListOnTheSpooler::SetUp();
        paratoolstest::DefineIdentity(base);
        for (int n : {8, 11, 91, 92}) base.GetEntry(n)->transfer = 0;
        paratoolstest::Define(base, {.number = 20, .name = "SPEED", .value = 1500, .kpGroup = 1});
        paratoolstest::Define(base, {.number = 21, .name = "ACCEL", .value = 7, .kpGroup = 0});
        for (int n = 100; n < 200; ++n) paratoolstest::Define(base, {.number = n, .name = "P", .value = n + 1000});
    }
};

TEST_F(ParameterListOnTheSpooler, EveryCaptionAndRowIsOnPaper) {
    PrintList(OnPrinter(kPrinter));
    const std::optional<GwPrintDialogRequest> dialog = gwtest::LastPrintDialogRequest();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->default_printer, kPrinter) << "the spooler's default is chosen at first";
    EXPECT_NE(std::find(dialog->printers.begin(), dialog->printers.end(), kPrinter), dialog->printers.end());
    EXPECT_TRUE(gwtest::Boxes().empty());
    ASSERT_EQ(Spooler().WaitForNewJobs(1, kJobTimeoutMs), (std::vector<std::string>{"completed"})) << Spooler().Log();

    std::vector<std::string> expected = {"Parameter print of",
                                         "File:",
                                         platform::ShownPath("..\\userdata\\set.00D"),
                                         "Device type:",
                                         "4120",
                                         "Firmware:",
                                         "3.6",
                                         "No.",
                                         "Name",
                                         "Value",
                                         "(Drive) Drive",
                                         "21",
                                         "ACCEL",
                                         "7"};
    for (int n = 100; n < 200; ++n)
        for (std::string cell : {std::to_string(n), std::string("P"), std::to_string(n + 1000)})
            expected.push_back(cell);
    for (const char* cell : {"(Motor) Motor", "20", "SPEED", "1500", "Page 2"}) expected.emplace_back(cell);
    ExpectInOrder(PaperText(), expected);
    EXPECT_EQ(PaperPages(), 2);
    EXPECT_FALSE(std::filesystem::exists(TreePath("userdata/print_1.pdf"))) << "the spooler has the job";
}

TEST_F(ParameterListOnTheSpooler, ThePageRangeAndCollatedCopiesComeOut) {
    PrintList(OnPrinter(kPrinter, 2, 2, 2));
    ASSERT_EQ(Spooler().WaitForNewJobs(1, kJobTimeoutMs), (std::vector<std::string>{"completed"})) << Spooler().Log();
    ASSERT_EQ(PaperPages(), 2) << "page 2, twice";
    for (int page : {1, 2}) {
        const std::string text = PaperText(page);
        EXPECT_NE(text.find("Page 2"), std::string::npos) << text;
        EXPECT_EQ(text.find("Parameter print of"), std::string::npos) << "page 1 is not printed:\n" << text;
    }
}

// A drive whose base names no keypad groups and whose floating-point
// parameters reach from -1000000 to 1000000, printed with the raw limits.
class FloatListOnTheSpooler : public ListOnTheSpooler {
protected:
    static constexpr int32_t kMinusMillion = static_cast<int32_t>(0xC9742400);
    static constexpr int32_t kMillion = 0x49742400;
    static constexpr int kFirst = 300;
    static constexpr int kCount = 90;
    void SetUp() override {
        ListOnTheSpooler::SetUp();
        paratoolstest::Define(base, {.number = 91, .name = "TYPE", .value = 3012}).transfer = 0;
        paratoolstest::Define(base, {.number = 92, .name = "VERS", .type = kTypeFloat32, .value = 0x434D8000})
            .transfer = 0;
        for (int n = kFirst; n < kFirst + kCount; ++n) {
            ParameterEntry& e =
                paratoolstest::Define(base,
                                      {.number = n,
                                       .name = "AOPV",
                                       .type = kTypeFloat32,
                                       .value = 0x3FC00000,
                                       .maximum = kMillion,
                                       .kpGroup = static_cast<uint8_t>(n < kFirst + kCount / 2 ? 0 : 1)});
            e.minimum = kMinusMillion;
        }
        base.TableLoaded = 1;
        base.EntryCount = 1000;
    }
    // Prints number, name, value and the raw limits; the pages read back.
    std::string Print(int copies) {
        std::filesystem::remove(Spooler().PrintedFile(kPrinter));
        PrintList(OnPrinter(kPrinter, copies, 0, 0, false), {0, 2, 5, 17, 18});
        EXPECT_EQ(Spooler().WaitForNewJobs(1, kJobTimeoutMs), (std::vector<std::string>{"completed"}))
            << Spooler().Log();
        return PaperText();
    }
};

// Every word of a text, as pdftotext set it.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (c == ' ' || c == '\n' || c == '\f') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// The raw limits stand whole in their columns, the logo's words and a
// heading for each group (named by number where the base has no name) are
// on paper, and three uncollated copies are three times the pages.
TEST_F(FloatListOnTheSpooler, NumbersStayWholeAndEveryHeadingAndTheLogoAreOnPaper) {
    const std::string text = Print(1);
    const int pages = PaperPages();
    ASSERT_GE(pages, 2) << text;
    EXPECT_EQ(Count(text, "-1000000.000000"), static_cast<size_t>(kCount)) << text;
    EXPECT_EQ(Count(text, " 1000000.000000"), static_cast<size_t>(kCount)) << text;
    for (const std::string& word : Words(text)) {
        // A piece of a number: digits ending in a point or a comma, a point
        // or comma with digits after it, or a sign alone.
        const bool digits = word.find_first_not_of("-0123456789.,") == std::string::npos &&
                            word.find_first_of("0123456789") != std::string::npos;
        const bool broken = digits && (word.back() == '.' || word.back() == ',' || word.front() == '.' ||
                                       word.front() == ',' || (word.front() == '-' && word.size() == 1));
        EXPECT_FALSE(broken) << "\"" << word << "\" is a part of a number:\n" << text;
    }
    const std::string first = PaperText(1);
    ExpectInOrder(first, {"Parameter print of", "Group 0"});
    EXPECT_NE(first.find("Torvan"), std::string::npos) << "the logo's words:\n" << first;
    EXPECT_NE(text.find("(_NONE)"), std::string::npos) << "the second group's heading:\n" << text;
    EXPECT_EQ(text.find("()"), std::string::npos) << "no heading without its group:\n" << text;

    Print(3);
    EXPECT_EQ(PaperPages(), 3 * pages);
}

class PlotOnTheSpooler : public plottest::PlotTest {
protected:
    void SetUp() override {
        PlotTest::SetUp();
        UseTheSpooler();
        GwSetPrintOutputDirectory(testsupport::RuntimePath("userdata").string());
        WriteScratch(plottest::Dat(3, {1, 2}), plottest::Sdc("0 Speed [rpm]\n0 Torque [Nm]\n"));
        ASSERT_EQ(ShowInternalPlot(nullptr, nullptr, GwUD()), 1);
    }
    void TearDown() override {
        GwSetPrintOutputDirectory("");
        PlotTest::TearDown();
    }
    static void PrintPlot(const std::string& printer, const char* orientation = nullptr) {
        gwtest::ScriptModal({"Print",
                             [orientation](GwCore* w) {
                                 if (orientation != nullptr) gwtest::Toggle(w->child(orientation));
                                 gwtest::Click(w->child("PDTake"));
                             },
                             std::nullopt});
        gwtest::AnswerPrintDialog(OnPrinter(printer));
        CBPlotPrint(gwtest::Get("PlotTool/PWPrint"), nullptr, GwUD());
    }
    static std::vector<std::filesystem::path> KeptFiles() {
        std::vector<std::filesystem::path> kept;
        for (const auto& entry : std::filesystem::directory_iterator(testsupport::RuntimePath("userdata")))
            if (entry.path().extension() == ".pdf") kept.push_back(entry.path());
        return kept;
    }
};

TEST_F(PlotOnTheSpooler, TheLegendAndTheAxesAreOnPaper) {
    PrintPlot(kPrinter);
    EXPECT_TRUE(gwtest::Boxes().empty());
    ASSERT_EQ(Spooler().WaitForNewJobs(1, kJobTimeoutMs), (std::vector<std::string>{"completed"})) << Spooler().Log();
    EXPECT_EQ(PaperPages(), 1);
    // The legend, the left axis from top to bottom, the time axis.
    ExpectInOrder(PaperText(), {"Speed", "Torque", "2.40", "1.65", "0.90", "0.0", "1.0", "2.0"});
    EXPECT_TRUE(KeptFiles().empty());
}

// The orientation of a PDF's first page as pdfinfo reads its size: wider
// than high, or higher than wide (the queue's paper may be A4 or Letter).
std::string PageOrientation(const std::filesystem::path& pdf) {
    const std::optional<std::string> info = RunCommand("pdfinfo " + pdf.string());
    if (!info) return "pdfinfo failed";
    const size_t at = info->find("Page size:");
    if (at == std::string::npos) return "no page size";
    double width = 0.0, height = 0.0;
    if (std::sscanf(info->c_str() + at + 10, " %lf x %lf", &width, &height) != 2) return "unread page size";
    return width > height ? "landscape" : height > width ? "portrait" : "square";
}

std::string PaperOrientation() { return PageOrientation(Spooler().PrintedFile(kPrinter)); }

// The rotation a viewer applies to a PDF's first page, degrees.
int PageRotation(const std::filesystem::path& pdf) {
    const std::optional<std::string> info = RunCommand("pdfinfo " + pdf.string());
    const size_t at = info ? info->find("Page rot:") : std::string::npos;
    return at == std::string::npos ? -1 : std::atoi(info->c_str() + at + 9);
}

// The orientation chosen in the plot's print dialog is the page's that
// comes out of the spooler: an A4 page upright, or on its side.
TEST_F(PlotOnTheSpooler, TheChosenOrientationComesOutOfTheSpooler) {
    struct Case {
        const char* toggle;
        const char* orientation;
    };
    for (const Case& c : {Case{"PDLandscapeToggle", "landscape"}, Case{"PDPortraitToggle", "portrait"}}) {
        SCOPED_TRACE(c.toggle);
        std::filesystem::remove(Spooler().PrintedFile(kPrinter));
        PrintPlot(kPrinter, c.toggle);
        EXPECT_TRUE(gwtest::Boxes().empty());
        ASSERT_EQ(Spooler().WaitForNewJobs(1, kJobTimeoutMs), (std::vector<std::string>{"completed"}))
            << Spooler().Log();
        EXPECT_EQ(PaperOrientation(), c.orientation);
        ExpectInOrder(PaperText(), {"Speed", "Torque"});
    }
}

// The program's own page of a landscape plot is landscape without a
// rotation: written as a PDF file, it is as the spooler gets it.
TEST_F(PlotOnTheSpooler, TheLandscapePlotIsALandscapePageWithoutARotation) {
    PrintPlot("", "PDLandscapeToggle");
    EXPECT_TRUE(gwtest::Boxes().empty());
    const std::vector<std::filesystem::path> written = KeptFiles();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(PageOrientation(written.front()), "landscape");
    EXPECT_EQ(PageRotation(written.front()), 0);
    std::filesystem::remove(written.front());
}

TEST_F(PlotOnTheSpooler, AQueueThatTakesNoJobSaysWhyAndTheDocumentIsKept) {
    struct Case {
        const char* printer;
        const char* reason;
    };
    for (const Case& c : {Case{kStopped, "is stopped (Out of paper)"}, Case{kRefusing, "not accepting jobs"}}) {
        SCOPED_TRACE(c.printer);
        const size_t boxes = gwtest::Boxes().size();
        gwtest::AnswerBox(8);
        PrintPlot(c.printer);
        ASSERT_EQ(gwtest::Boxes().size(), boxes + 1);
        const std::string& text = gwtest::Boxes().back().text;
        EXPECT_NE(text.find(std::string("not printed on \"") + c.printer + "\""), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        const std::vector<std::filesystem::path> kept = KeptFiles();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_NE(text.find(kept[0].filename().string()), std::string::npos) << "the box names the kept file: " << text;
        EXPECT_EQ(testsupport::ReadFile(kept[0]).substr(0, 5), "%PDF-");
        std::filesystem::remove(kept[0]);
    }
    EXPECT_EQ(Spooler().WaitForNewJobs(0, 0), std::vector<std::string>{}) << "no job reached a queue";
}

}  // namespace
}  // namespace spoolertest
