// The print wizard's pages, the print run to the printer and to files, and
// the preview, acted through the test driver on the shipped windows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "app/services/activity_message.h"
#include "app/services/app_files.h"
#include "app/services/user_level.h"
#include "parameters/parabase/para_types.h"
#include "paratools/print/print_wizard.h"
#include "paratools/print/tests/paratools_fixture.h"
#include "platform/files/paths.h"
#include "platform/files/registry_store.h"
#include "platform/system/clock.h"
#include "platform/system/desktop_applications.h"
#include "platform/system/program_start.h"
#include "testsupport/test_desktop.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_func_desc.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_recorder.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/core/gw_toggle_list.h"
#include "toolkit/draw/gw_drawing.h"
#include "toolkit/draw/gw_printer.h"
#include "toolkit/profile/gw_profile.h"
#include "toolkit/testdriver/gw_test_driver_kinds.h"

namespace paratoolstest {
namespace {

// Registry-store key whose default value holds the command for a spreadsheet program. Setting it
// enables the Excel destination on page 0, and a command stored here wins over the desktop's
// text/csv default.
constexpr char kSpreadsheetKey[] = "HKEY_CLASSES_ROOT\\Excel.CSV\\shell\\Open\\command";

// Each test starts with a base that has identity entries plus SPEED (20, keypad group 1) and ACCEL
// (21, keypad group 0). The printout lists these two under different group headings.
class PrintWizardTest : public ParaToolsTest {
protected:
    // The base class's SetUp runs first. Both function tables are then registered before any page
    // is loaded, and a zero return from use_func_desc fails the setup.
    void SetUp() override {
        ParaToolsTest::SetUp();
        // The table ends with a null pair, which marks its end.
        static const GwFuncDesc kServices[] = {{"CB_Info_StartVideo", CB_Info_StartVideo}, {nullptr, nullptr}};
        ASSERT_NE(GwRcMgr::use_func_desc(kServices), 0);
        ASSERT_NE(GwRcMgr::use_func_desc(PrintWizardCallbacks()), 0);
        // This path is what the printout shows after "File:", as the PDF test checks through
        // platform::ShownPath.
        base.SetPath(kDFilePath, "..\\userdata\\set.00D");
        DefineIdentity(base);
        for (int n : {8, 11, 91, 92}) base.GetEntry(n)->transfer = 0;
        // Group 1 is shown as "(Motor) Motor" in the printout, and ACCEL's group 0 as "(Drive)
        // Drive".
        Define(base, {.number = 20, .name = "SPEED", .value = 1500, .kpGroup = 1, .unit = "rpm"});
        Define(base, {.number = 21, .name = "ACCEL", .value = 7, .kpGroup = 0});
    }
    // The base is offered and attached before show(), so page 0 finds it while it sets itself up.
    // An empty base makes show() report "No device is online!" and drop the page.
    GwCore* OpenPage0() {
        GwCore* page = GwRcMgr::load(mainWindow, "PrintPara0");
        EXPECT_NE(page, nullptr);
        OfferPrintBase(baseOwner, CallWorld());
        page->set_user_data(GwUD(static_cast<void*>(&base)));
        page->show();
        return page;
    }
    // A missing widget, or one that is not a toggle, reads as unchecked instead of failing the
    // test.
    static bool Checked(const std::string& path) {
        auto* t = dynamic_cast<GwToggle*>(gwtest::Get(path));
        return t != nullptr && t->is_checked();
    }
    // Returns the combo's entries in list order, or an empty vector when the path is not a combo.
    static std::vector<std::string> Items(const std::string& path) {
        auto* list = dynamic_cast<GwCombo*>(gwtest::Get(path));
        std::vector<std::string> items;
        for (int i = 0; list != nullptr && i < list->count(); ++i) items.push_back(list->item_text(i));
        return items;
    }
    // Sets the print destination and columns directly, as the pages would.
    void ChooseColumns(std::initializer_list<int> columns) {
        // Page 0 creates the wizard's settings, so this must run after OpenPage0, and it acts on
        // whichever settings the wizard holds at that moment.
        ParaPrintSettings& s = *ThePrintWizard().settings;
        // Clearing every column first leaves only the listed indices at 1. For example, {0, 2}
        // prints columns 0 and 2 and nothing else.
        s.PProp = {};
        for (int c : columns) s.PProp[c] = 1;
    }

    // Shared: the print and the wizard hold the base weakly.
    std::shared_ptr<ParaBase> baseOwner = std::make_shared<ParaBase>();
    // Declared after baseOwner, so it binds to the object that baseOwner already owns; the two
    // must stay in this order.
    ParaBase& base = *baseOwner;
};

TEST_F(PrintWizardTest, Page0ListsFormatsAndEnablesItsChoices) {
    // Two format sections, each with a name keyed by 049; UserDefined also carries UserLevel=4.
    WriteTreeFile("bin/PPrn_4.ini", "[UserDefined]\r\n049=Eigenes\r\nUserLevel=4\r\n[Short]\r\n049=Kurz\r\n");
    // The stored profile choices are format index 1, comment on and destination 1.
    WriteTreeFile("bin/Torvan.ini",
                  "[Options]\r\nLanguage=49\r\n[Directories]\r\nUserdataDir=..\\userdata\r\n"
                  "[user_print_defines]\r\nParaPrintFormat=1\r\nParaPrintComment=1\r\nDestination=1\r\n");
    OpenApplicationFiles();
    OpenPage0();
    // The combo lists each section's name in file order.
    EXPECT_EQ(Items("PrintPara0/Format"), (std::vector<std::string>{"Eigenes", "Kurz"}));
    // The stored ParaPrintFormat=1 picks the second section, Short.
    EXPECT_EQ(ThePrintWizard().settings->SectionName, "Short");
    EXPECT_TRUE(Checked("PrintPara0/Comment"));
    // No spreadsheet program: the stored spreadsheet destination shows as text file.
    EXPECT_FALSE(gwtest::IsEnabled("PrintPara0/Excel"));
    EXPECT_TRUE(Checked("PrintPara0/Ascii"));
    // With Short chosen, the assistant button is disabled; choosing entry 0, UserDefined, enables
    // it.
    EXPECT_FALSE(gwtest::IsEnabled("PrintPara0/Assi"));
    gwtest::Select("PrintPara0/Format", 0);
    EXPECT_TRUE(gwtest::IsEnabled("PrintPara0/Assi"));
    EXPECT_EQ(ThePrintWizard().formatIndex, 0);

    // Above level 5 the assistant is open on showing, but a new choice of
    // another format closes it.
    gwtest::Get("PrintPara0")->destroy();
    SetUserLevel(6);
    // With a spreadsheet command present, the stored destination 1 now shows as Excel instead of
    // falling back to text.
    platform::TheRegistry().SetValue(kSpreadsheetKey, "", "calc.exe \"%1\"");
    OpenPage0();
    EXPECT_TRUE(gwtest::IsEnabled("PrintPara0/Excel"));
    EXPECT_TRUE(Checked("PrintPara0/Excel"));
    EXPECT_TRUE(gwtest::IsEnabled("PrintPara0/Assi"));
    gwtest::Select("PrintPara0/Format", 1);
    EXPECT_FALSE(gwtest::IsEnabled("PrintPara0/Assi"));
}

TEST_F(PrintWizardTest, Page0WithTheShippedEnglishTextsSelectsTheUserDefinedFormat) {
    UseLanguage(44);
    // A format file with only a comment line has no sections; page 0 then falls back to
    // UserDefined with column 0 switched on.
    WriteTreeFile("bin/PPrn_4.ini", "; print formats\r\n");
    OpenPage0();
    EXPECT_EQ(ThePrintWizard().settings->SectionName, "UserDefined");
    EXPECT_EQ(ThePrintWizard().settings->PProp[0], 1);
    EXPECT_TRUE(gwtest::IsEnabled("PrintPara0/Assi"));
}

TEST_F(PrintWizardTest, Page0RefusesBasesWithoutDataAndUnreadableFormatFiles) {
    // Every box that appears during this test is answered with 8.
    gwtest::SetDefaultBoxAnswer(8);
    const auto empty = std::make_shared<ParaBase>();
    GwCore* page = GwRcMgr::load(mainWindow, "PrintPara0");
    // The empty base is offered through the same calls OpenPage0 uses, so show() reports that no
    // device is online and drops the page.
    OfferPrintBase(empty, CallWorld());
    page->set_user_data(GwUD(static_cast<void*>(empty.get())));
    page->show();
    // A directory at the format file's path cannot be read as a file, which produces the second
    // box.
    std::filesystem::create_directories(TreePath("bin/PPrn_4.ini"));
    OpenPage0();
    ASSERT_EQ(gwtest::Boxes().size(), 2u);
    EXPECT_EQ(gwtest::Boxes()[0].text, "No device is online!");
    EXPECT_EQ(gwtest::Boxes()[1].text, "The print settings file cannot be opened!");
    // Neither attempt leaves a page named PrintPara0 open.
    EXPECT_EQ(gwtest::Find("PrintPara0"), nullptr);
}

TEST_F(PrintWizardTest, Page1HasOneRowPerColumnAndNeedsAll21) {
    OpenPage0();
    // The assistant button replaces page 0 with page 1.
    gwtest::Click("PrintPara0/Assi");
    EXPECT_EQ(gwtest::Find("PrintPara0"), nullptr);
    auto* list = dynamic_cast<GwToggleList*>(gwtest::Get("PrintPara1/PropList"));
    ASSERT_NE(list, nullptr);
    // Page 1 has one row per column, 21 in all; row 5, Value, starts switched on.
    ASSERT_EQ(list->row_count(), 21);
    EXPECT_EQ(list->item_text(5), "Value");
    EXPECT_TRUE(list->item_on(5));
    // None clears every row, down to the last column, index 20.
    gwtest::Click("PrintPara1/None");
    EXPECT_FALSE(list->item_on(5));
    EXPECT_EQ(ThePrintWizard().settings->PProp[20], 0);
    // Toggling a row writes straight into PProp at the same index.
    gwtest::Toggle(list->row(2));
    EXPECT_EQ(ThePrintWizard().settings->PProp[2], 1);
    // The font choice is stored only when Next is pressed; list index 2 gives FontSize 2.
    gwtest::Select("PrintPara1/Font", 2);
    gwtest::Click("PrintPara1/Next");
    EXPECT_EQ(ThePrintWizard().settings->FontSize, 2);
    EXPECT_TRUE(gwtest::IsVisible("PrintPara2"));

    // With one property fewer than the 21 rows need, loading page 1 reports a load error in a box,
    // yet the window is still shown.
    ThePrintWizard().properties.pop_back();
    gwtest::AnswerBox(8);
    GwCore* page1 = GwRcMgr::load(mainWindow, "PrintPara1");
    page1->show();
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_EQ(gwtest::Boxes()[0].text, "A window or one of its elements could not be loaded!");
    EXPECT_TRUE(page1->is_visible());
}

TEST_F(PrintWizardTest, Page2OffersLevelsBelowTheCurrentOneAndGroupsUpTo127) {
    SetUserLevel(4);
    OpenPage0();
    gwtest::Click("PrintPara0/Assi");
    gwtest::Click("PrintPara1/Next");
    auto* levels = dynamic_cast<GwToggleList*>(gwtest::Get("PrintPara2/Levels"));
    ASSERT_NE(levels, nullptr);
    // Only the rows below the current level 4 are enabled, which here means rows 0 to 3.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(levels->item_enabled(i), i < 4) << i;
    EXPECT_TRUE(levels->item_on(3));
    auto* groups = dynamic_cast<GwToggleList*>(gwtest::Get("PrintPara2/Groups"));
    ASSERT_EQ(groups->row_count(), 6);  // three named groups and three of the base's own
    EXPECT_EQ(groups->item_text(1), "Motor");
    // Toggling group row 1 (Motor) off clears Group[1] right away.
    gwtest::Toggle(groups->row(1));
    EXPECT_EQ(ThePrintWizard().settings->Group[1], 0);
    // Next stores the level taken from the list; with row 1 switched on as well as row 3,
    // UserLevel reads 2.
    levels->set_item_on(1, true);
    gwtest::Click("PrintPara2/Next");
    EXPECT_EQ(ThePrintWizard().settings->UserLevel, 2);

    // A base with 259 keypad groups still shows only the 128 a format keeps.
    base.GetEntry(8)->maximum = 255;
    gwtest::Click("PrintPara3/Back");
    EXPECT_EQ(dynamic_cast<GwToggleList*>(gwtest::Get("PrintPara2/Groups"))->row_count(), 128);
}

// Records the activity window's text whenever its timer fires.
class ActivitySpy {
public:
    // Loads a hidden dialog from inline resource text, whose 50 ms timer polls the activity
    // window. The list is cleared last, so it holds only texts seen while this spy runs.
    explicit ActivitySpy(GwCore* main) {
        GwRcMgr::use_text("dialogframe Spy { visible = no }\n", "spy.cgw");
        spy_ = GwRcMgr::load(main, "Spy");
        spy_->set_callback(GwCB_TIMER, &Tick);
        spy_->show();
        spy_->start_timer(50);
        Texts().clear();
    }
    // A function-local static, so Tick, a plain callback with no object, can reach it; only one
    // spy's texts are kept at a time.
    static std::vector<std::string>& Texts() {
        static std::vector<std::string> texts;
        return texts;
    }

private:
    // Checks both the animated and the non-animated message window, and appends a text only when
    // it differs from the last one, so a label that stays the same is recorded once.
    static int Tick(GwCore*, GwEvent*, GwUD) {
        for (const char* path : {"AnimatedStateMessage/Message", "NonAnimatedStateMessage/Message"})
            if (GwCore* label = gwtest::Find(path)) {
                if (Texts().empty() || Texts().back() != label->text()) Texts().push_back(label->text());
            }
        return 1;
    }
    GwCore* spy_;
};

// Runs the command through the shell with stdout and stderr sent to one file. A nonzero exit
// status gives nullopt; otherwise the output file's text is returned.
std::optional<std::string> RunCommand(const std::string& command) {
    const std::string out = testsupport::RuntimePath("TMP/command.out").string();
    if (std::system((command + " > " + out + " 2>&1").c_str()) != 0) return std::nullopt;
    return testsupport::ReadFile(out);
}

TEST_F(PrintWizardTest, PrintRunToThePrinterWritesAPdfIntoTheUserDataFolder) {
    // A hundred more entries, numbers 100 to 199 with no keypad group, make the list run to two
    // pages.
    for (int n = 100; n < 200; ++n) Define(base, {.number = n, .name = "P", .value = n});
    OpenPage0();
    // Column 5 is Value, as page 1's row text shows; the header later reads No., Name, Value.
    ChooseColumns({0, 2, 5});
    ActivitySpy spy(mainWindow);
    // The print dialog will be answered with OK.
    gwtest::AnswerPrintDialog(true);
    const uint32_t start = platform::GetTickCount();
    gwtest::Click("PrintPara0/Print");
    const uint32_t elapsed = platform::GetTickCount() - start;

    ASSERT_EQ(gwtest::PrintedDocuments().size(), 1u);
    const GwPrintDocument& doc = gwtest::PrintedDocuments()[0];
    EXPECT_EQ(doc.name, "Torvane parameter data");
    ASSERT_EQ(doc.pages.size(), 2u);
    // One wait before page 2, and the activity window's wait as it closes.
    EXPECT_EQ(elapsed, 100u + kActivityCloseWaitMs);
    EXPECT_EQ(ActivitySpy::Texts(), (std::vector<std::string>{"Printing page 2"}));
    // The dialog was offered the user data folder and the next free name, print_1.pdf.
    EXPECT_EQ(gwtest::Effects("print dialog").back().value, "ok; folder \"..\\userdata\"; file \"print_1.pdf\"");
    EXPECT_EQ(gwtest::Find("PrintPara0"), nullptr);

    // The print run writes page 0's choices to the main profile; the -1 default would show a
    // missing key.
    GwProfile* profile = MainProfile();
    ASSERT_TRUE(profile->select_section("user_print_defines"));
    EXPECT_EQ(profile->read_int("ParaPrintFormat", -1), 0);
    EXPECT_EQ(profile->read_int("ParaPrintComment", -1), 0);
    EXPECT_EQ(profile->read_int("Destination", -1), 0);

    const std::string pdf = TreePath("userdata/print_1.pdf");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // The file check above still runs when the PDF tools are missing; only the content checks are
    // skipped.
    if (std::system("command -v pdfinfo > /dev/null 2>&1") != 0) GTEST_SKIP() << "poppler-utils are not installed";
    const auto info = RunCommand("pdfinfo " + pdf);
    ASSERT_TRUE(info);
    EXPECT_NE(info->find("Pages:           2\n"), std::string::npos) << *info;
    const auto text = RunCommand("pdftotext -layout " + pdf + " -");
    ASSERT_TRUE(text);
    // Each search starts after the previous match, so the strings must appear in this order. For
    // example, "100", "P", "100" are entry 100's number, name and value. Group 0's entries, ACCEL
    // and then the P entries, come before group 1's SPEED.
    size_t at = 0;
    for (const std::string& expected : std::vector<std::string>{"Parameter print of 01.01 2026 15:43",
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
                                                                "7",
                                                                "100",
                                                                "P",
                                                                "100",
                                                                "101",
                                                                "P",
                                                                "101",
                                                                "(Motor) Motor",
                                                                "20",
                                                                "SPEED",
                                                                "1500",
                                                                "Page 2"}) {
        const size_t found = text->find(expected, at);
        ASSERT_NE(found, std::string::npos) << expected << "\n" << *text;
        at = found + expected.size();
    }
}

// Between two printed pages events run, and the user may open the wizard
// again: its page 0 makes new settings for itself. The running print keeps
// its own settings and prints the same pages it would have.
TEST_F(PrintWizardTest, OpeningTheWizardAgainWhilePrintingLeavesThePrintWhole) {
    for (int n = 100; n < 200; ++n) Define(base, {.number = n, .name = "P", .value = n});
    // Opens page 0 and prints columns 0 and 2, running the optional hook through gwtest::At, then
    // returns a copy of the newest printed document.
    const auto print = [&](const std::function<void()>& duringThePause) {
        OpenPage0();
        ChooseColumns({0, 2});
        if (duringThePause) gwtest::At(1, duringThePause);
        gwtest::AnswerPrintDialog(true);
        gwtest::Click("PrintPara0/Print");
        return gwtest::PrintedDocuments().back();
    };
    // nullptr means no hook, giving the reference print.
    const GwPrintDocument whole = print(nullptr);
    ASSERT_GT(whole.pages.size(), 1u);
    bool replaced = false;
    const GwPrintDocument again = print([&] {
        // A weak_ptr, so this check does not keep the running print's settings alive; lock() only
        // compares them with the settings the new page 0 installs.
        const std::weak_ptr<ParaPrintSettings> running = ThePrintWizard().settings;
        OpenPage0();
        replaced = ThePrintWizard().settings != running.lock();
    });
    EXPECT_TRUE(replaced) << "the second page 0 has settings of its own";
    ASSERT_EQ(again.pages.size(), whole.pages.size());
    // Pages are compared by their count of drawing operations, since both runs print the same base
    // and columns.
    for (size_t p = 0; p < whole.pages.size(); ++p)
        EXPECT_EQ(gwtest::PageDrawing(again, static_cast<int>(p)).size(),
                  gwtest::PageDrawing(whole, static_cast<int>(p)).size());
}

TEST_F(PrintWizardTest, CancelledDialogsAndFailingPagesPrintNothingMore) {
    OpenPage0();
    // Cancelling the print dialog produces no document and no PDF.
    gwtest::AnswerPrintDialog(false);
    gwtest::Click("PrintPara0/Print");
    EXPECT_TRUE(gwtest::PrintedDocuments().empty());
    EXPECT_FALSE(std::filesystem::exists(TreePath("userdata/print_1.pdf")));

    // Enough entries for a second page, whose start the printer script below makes fail.
    for (int n = 100; n < 200; ++n) Define(base, {.number = n, .name = "P"});
    GwPrinterScript script;
    script.fail_start_page = 2;
    GwSetPrinterScript(script);
    OpenPage0();
    gwtest::AnswerPrintDialog(true);
    gwtest::Click("PrintPara0/Print");
    ASSERT_EQ(gwtest::PrintedDocuments().size(), 1u);
    // The failed page 2 stops the run after page 1, yet the PDF with that one page is still
    // written.
    EXPECT_EQ(gwtest::PrintedDocuments()[0].pages.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(TreePath("userdata/print_1.pdf")));
}

TEST_F(PrintWizardTest, AFontSizeWithoutItsFontPrintsNothing) {
    OpenPage0();
    // There is no font resource for size 7, so the print stops with a load box before any print
    // dialog.
    ThePrintWizard().settings->FontSize = 7;
    gwtest::AnswerBox(8);
    gwtest::Click("PrintPara0/Print");
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_EQ(gwtest::Boxes()[0].text, "A window or one of its elements could not be loaded!");
    EXPECT_TRUE(gwtest::Effects("print dialog").empty());
    // The preview needs its own answer, because it meets the same missing font and never opens its
    // window.
    gwtest::AnswerBox(8);
    gwtest::Click("PrintPara0/Preview");
    EXPECT_EQ(gwtest::Find("ShowParaPrint"), nullptr);
}

TEST_F(PrintWizardTest, AnUnwritablePrintFolderIsReported) {
    // The user data folder points at a directory that does not exist, so the PDF cannot be written
    // there.
    WriteTreeFile("bin/Torvan.ini", "[Options]\r\nLanguage=49\r\n[Directories]\r\nUserdataDir=..\\gone\r\n");
    OpenApplicationFiles();
    SetUserDataDirFromProfile();
    OpenPage0();
    gwtest::AnswerPrintDialog(true);
    gwtest::AnswerBox(8);
    gwtest::Click("PrintPara0/Print");
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    // Only the prefix is compared; rfind at position 0 returns 0 exactly when the text starts with
    // it, and the system's error text follows.
    EXPECT_EQ(gwtest::Boxes()[0].text.rfind("cannot write \"..\\gone/print_1.pdf\": ", 0), 0u)
        << gwtest::Boxes()[0].text;
}

TEST_F(PrintWizardTest, SpreadsheetDestinationWritesATxtFileAndStartsTheProgram) {
    platform::TheRegistry().SetValue(kSpreadsheetKey, "", "\"C:\\Office\\EXCEL.EXE\" /e \"%1\"");
    OpenPage0();
    gwtest::Click("PrintPara0/Excel");
    // Choosing Excel sets destination 1.
    EXPECT_EQ(ThePrintWizard().destination, 1);
    // A .csv name is answered, but the file is written with the extension txt and no .csv file
    // appears.
    gwtest::AnswerFile("..\\userdata\\out.csv");
    gwtest::Click("PrintPara0/Print");
    EXPECT_TRUE(std::filesystem::exists(TreePath("userdata/out.txt")));
    EXPECT_FALSE(std::filesystem::exists(TreePath("userdata/out.csv")));
    const auto starts = platform::RecordedProgramStarts();
    ASSERT_EQ(starts.size(), 1u);
    // The file's path replaces %1 inside the command's quotes.
    EXPECT_EQ(starts[0].args[1], "\"..\\userdata\\out.txt\"");

    // Every program start now fails with ENOENT, which yields the system's error text and then the
    // program message.
    platform::SetProgramStartHandler([](const platform::ProgramStart&) {
        errno = ENOENT;
        return -1;
    });
    OpenPage0();
    gwtest::AnswerFile("..\\userdata\\again.txt");
    gwtest::SetDefaultBoxAnswer(8);
    gwtest::Click("PrintPara0/Print");
    ASSERT_EQ(gwtest::Boxes().size(), 2u);
    EXPECT_EQ(gwtest::Boxes()[0].text, "No such file or directory");
    EXPECT_EQ(gwtest::Boxes()[1].text, "Sorry, cannot start Microsoft Excel!");
}

TEST_F(PrintWizardTest, TheDesktopsSpreadsheetProgramEnablesExcelAndGetsTheFile) {
    // A desktop tree under the test folder supplies applications and MIME defaults.
    testsupport::TestDesktop desktop(TreePath("desktop"));
    const std::string calc = desktop.AddApplication("testcalc.desktop", "--calc %U");
    OpenPage0();
    // Installing the program is not enough: only the text/csv default enables Excel.
    EXPECT_FALSE(gwtest::IsEnabled("PrintPara0/Excel")) << "the program is there, but not the default for text/csv";
    gwtest::Get("PrintPara0")->destroy();

    desktop.SetDefault("text/csv", "testcalc.desktop");
    OpenPage0();
    ASSERT_TRUE(gwtest::IsEnabled("PrintPara0/Excel"));
    gwtest::Click("PrintPara0/Excel");
    gwtest::AnswerFile("..\\userdata\\out.csv");
    gwtest::Click("PrintPara0/Print");
    EXPECT_TRUE(gwtest::Boxes().empty());
    ASSERT_EQ(platform::RecordedProgramStarts().size(), 1u);
    const platform::ProgramStart start = platform::RecordedProgramStarts()[0];
    // %U in the desktop entry is replaced by the file's path, and the program's path is also the
    // first argument.
    EXPECT_EQ(start, (platform::ProgramStart{calc, {calc, "--calc", "..\\userdata\\out.txt"}, false}));
    // The native command turns the backslashes of the stored path into slashes.
    EXPECT_EQ(platform::NativeCommand(start), (std::vector<std::string>{calc, "--calc", "../userdata/out.txt"}));

    // The registry store's command still wins.
    platform::TheRegistry().SetValue(kSpreadsheetKey, "", "\"C:\\Office\\EXCEL.EXE\" /e \"%1\"");
    OpenPage0();
    gwtest::AnswerFile("..\\userdata\\out.txt");
    gwtest::Click("PrintPara0/Print");
    ASSERT_EQ(platform::RecordedProgramStarts().size(), 2u);
    EXPECT_EQ(platform::RecordedProgramStarts()[1].args[0], "\"C:\\Office\\EXCEL.EXE  \"%1\"\"");
}

TEST_F(PrintWizardTest, TextDestinationAsksForTheCommentAndSavesTheFormatOnPage3) {
    OpenPage0();
    // The text destination with the comment switched on; the wizard then goes through pages 1 to
    // 3.
    gwtest::Click("PrintPara0/Ascii");
    gwtest::Click("PrintPara0/Comment");
    gwtest::Click("PrintPara0/Assi");
    gwtest::Click("PrintPara1/Next");
    gwtest::Click("PrintPara2/Next");
    // Sort row 1 switches SortByName on, which page 3 saves with the format.
    dynamic_cast<GwToggleList*>(gwtest::Get("PrintPara3/Sort"))->set_item_on(1, true);
    gwtest::Toggle("PrintPara3/SaveFormat");
    gwtest::AnswerFile("..\\userdata\\list.txt");
    // Without a desktop no program shows the file: a word says where it is.
    gwtest::AnswerBox(GwRESULT_OK);
    // When the ParaComment window opens modally, this script enters the comment and confirms it.
    gwtest::ScriptModal({"ParaComment",
                         [](GwCore*) {
                             gwtest::Replace("ParaComment/Comment", "after service");
                             gwtest::Click("ParaComment/OK");
                         },
                         std::nullopt});
    gwtest::Click("PrintPara3/Print");
    const std::string text = ReadTreeFile("userdata/list.txt");
    EXPECT_NE(text.find("Comment:   after service\n"), std::string::npos) << text;
    // Sorted by name, ACCEL (21) comes before SPEED (20).
    EXPECT_LT(text.find("\n21\t"), text.find("\n20\t")) << text;  // sorted by name
    // The saved format file is read back and its format looked up by the name Benutzerdefiniert.
    ParaPrintSettings saved("PPrn_4.ini");
    ASSERT_TRUE(saved.SelectFormat("Benutzerdefiniert"));
    EXPECT_EQ(saved.SortByName, 1);
}

// The text print chooses a file to save: a new name is taken and written.
// The desktop's default for text, a program that needs a terminal, is never
// started: a common text editor of the machine shows the file, and without
// one the user reads where the file is. A name whose file with the
// extension "txt" exists is asked about, and No chooses again.
TEST_F(PrintWizardTest, TextPrintSavesUnderANewNameAndStartsNoTerminalProgram) {
    testsupport::TestDesktop desktop(TreePath("desktop"));
    // The last argument marks the application as one that needs a terminal.
    const std::string terminal = desktop.AddApplication("termeditor.desktop", "%F", true);
    desktop.SetDefault("text/plain", "termeditor.desktop");
    std::string machineEditor;
    // The first runnable editor in platform::kKnownTextEditors is the one the print is expected to
    // start.
    for (const char* name : platform::kKnownTextEditors) {
        if (machineEditor.empty() && platform::IsRunnableProgram(name)) machineEditor = name;
    }
    // Boxes of kind info are answered with OK.
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK, "info");
    // Removed so that the file name is new and no replace question comes up.
    std::filesystem::remove(TreePath("userdata/fresh.txt"));
    OpenPage0();
    gwtest::Click("PrintPara0/Ascii");
    gwtest::AnswerFile("..\\userdata\\fresh.txt");
    gwtest::Click("PrintPara0/Print");
    ASSERT_EQ(GwRecorder::FileRequests().size(), 1u);
    const GwFileRequest request = GwRecorder::FileRequests()[0];
    EXPECT_EQ(request.title, "Choose print file");
    EXPECT_EQ(request.filter, "*.TXT");
    EXPECT_EQ(request.action, GwFileAction::kSave);
    EXPECT_NE(ReadTreeFile("userdata/fresh.txt").find("\n20\t"), std::string::npos);
    const std::vector<platform::ProgramStart> starts = platform::RecordedProgramStarts();
    for (const platform::ProgramStart& start : starts) EXPECT_NE(start.program, terminal);
    // What happens depends on the machine: with no known editor nothing starts and an info box
    // gives the path; otherwise that editor starts and no box appears.
    if (machineEditor.empty()) {
        EXPECT_TRUE(starts.empty());
        ASSERT_EQ(gwtest::Boxes().size(), 1u);
        EXPECT_EQ(gwtest::Boxes()[0].kind, "info");
        EXPECT_EQ(gwtest::Boxes()[0].text,
                  "The parameter list was written to " + platform::ShownPath("..\\userdata\\fresh.txt") +
                      ". The desktop has no graphical text program to show it: open the file with a text program "
                      "of your choice!");
    } else {
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].program, machineEditor);
        EXPECT_TRUE(gwtest::Boxes().empty());
    }

    // An existing old.txt; the answer old.TXT differs only in case, yet the question names
    // old.txt.
    WriteTreeFile("userdata/old.txt", "kept");
    std::filesystem::remove(TreePath("userdata/other.txt"));
    const size_t boxes = gwtest::Boxes().size();
    OpenPage0();
    gwtest::Click("PrintPara0/Ascii");
    gwtest::AnswerFile("..\\userdata\\old.TXT");
    // No to the replace question leads to a second file request, which other.txt answers; old.txt
    // keeps its text.
    gwtest::AnswerBox(GwRESULT_NO);
    gwtest::AnswerFile("..\\userdata\\other.txt");
    gwtest::Click("PrintPara0/Print");
    ASSERT_GT(gwtest::Boxes().size(), boxes);
    EXPECT_EQ(gwtest::Boxes()[boxes].kind, "question");
    EXPECT_EQ(gwtest::Boxes()[boxes].text,
              "The file " + platform::ShownPath("..\\userdata\\old.txt") + " already exists. Replace it?");
    EXPECT_EQ(ReadTreeFile("userdata/old.txt"), "kept");
    EXPECT_NE(ReadTreeFile("userdata/other.txt").find("\n20\t"), std::string::npos);
    // Three requests in all: one from the first print and two from this one.
    EXPECT_EQ(GwRecorder::FileRequests().size(), 3u);
    // Every queued answer was used, so the print asked exactly the questions expected.
    EXPECT_EQ(gwtest::UnusedAnswers(), 0);
}

TEST_F(PrintWizardTest, Page0OfTheEnglishProgramListsTheFormatNamedOnlyInGerman) {
    WriteTreeFile("bin/Torvan.ini", "[Options]\r\nLanguage=44\r\n[Directories]\r\nUserdataDir=..\\userdata\r\n");
    OpenApplicationFiles();
    OpenPage0();
    // With only the shipped format file, its single section shows by this name.
    EXPECT_EQ(Items("PrintPara0/Format"), (std::vector<std::string>{"Benutzerdefiniert"}));
    EXPECT_EQ(ThePrintWizard().settings->SectionName, "UserDefined");
    EXPECT_TRUE(gwtest::IsEnabled("PrintPara0/Assi"));
}

TEST_F(PrintWizardTest, PreviewDrawsPageOneAtEveryExpose) {
    // A small page, which the preview's 96 dpi grid shows within its window.
    GwPrinterScript script;
    script.paper = GwPaper{141.12, 105.84, 72};
    GwSetPrinterScript(script);
    OpenPage0();
    std::vector<std::string> first, again;
    GwDimension picture;
    gwtest::ScriptModal({"ShowParaPrint",
                         [&](GwCore*) {
                             // Shown: the first expose has drawn the page.
                             first = gwtest::Drawing("ShowParaPrint/Page");
                             picture = dynamic_cast<GwDrawing*>(gwtest::Get("ShowParaPrint/Page"))->picture_size();
                             // A resize exposes it again.
                             gwtest::Get("ShowParaPrint/Page")->set_dimension({500, 400});
                             again = gwtest::Drawing("ShowParaPrint/Page");
                         },
                         2});
    gwtest::Click("PrintPara0/Preview");
    // The checks below read the first five operations and the last two.
    ASSERT_GE(first.size(), 8u);
    EXPECT_LT(picture.width, 700);
    EXPECT_LT(picture.height, 560);
    // The first two operations are 10-pixel bars down the left side of the picture and along its
    // top.
    EXPECT_EQ(first[0], "fill 0,0 10x" + std::to_string(picture.height) + " colour=DarkSlateGrey");
    EXPECT_EQ(first[1], "fill 0,0 " + std::to_string(picture.width) + "x10 colour=DarkSlateGrey");
    EXPECT_EQ(first[2].rfind("bitmap PrintLogo ", 0), 0u) << first[2];
    // The logo's words in its picture, as text of the body font.
    EXPECT_NE(first[3].find(" left \"Torvan\" font=Courier New/11"), std::string::npos) << first[3];
    EXPECT_EQ(first[4], "text 58,33 left \"Parameter print of 01.01 2026 15:43\" font=Courier New/11 colour=black");
    // The page's right and bottom edges stand inside the picture.
    const std::vector<std::string> edges(first.end() - 2, first.end());
    for (const std::string& edge : edges) EXPECT_EQ(edge.rfind("line ", 0), 0u) << edge;
    // The next expose draws the same page on a fresh picture of the same size.
    EXPECT_EQ(again[0], first[0]);
    EXPECT_EQ(again[3], first[3]);
    // The fresh picture carries the title exactly once, so the first drawing is not kept
    // underneath.
    EXPECT_EQ(std::count_if(again.begin(),
                            again.end(),
                            [](const std::string& d) { return d.find("Parameter print of") != std::string::npos; }),
              1);
    EXPECT_EQ(again.back(), first.back());
}

TEST_F(PrintWizardTest, PreviewScrollsOverTheWholePageAndClosesFromItsButton) {
    // An A4 page is larger than the preview window at the screen's grid.
    OpenPage0();
    std::vector<std::string> drawn;
    GwDimension picture, range;
    GwPosition scrolled;
    bool ended = false;
    gwtest::ScriptModal("ShowParaPrint", [&](GwCore* window) {
        auto* page = dynamic_cast<GwDrawing*>(gwtest::Get("ShowParaPrint/Page"));
        drawn = gwtest::Drawing("ShowParaPrint/Page");
        picture = page->picture_size();
        range = page->scroll_range();
        // The requested x lies far past the end of the page; the position is clamped to the scroll
        // range.
        EXPECT_TRUE(page->user_scroll({100000, 50}));
        scrolled = page->scroll_position();
        gwtest::Click("ShowParaPrint/Close");
        ended = window->modal_ended();
    });
    gwtest::Click("PrintPara0/Preview");
    EXPECT_TRUE(ended) << "the close button ends the preview";
    EXPECT_EQ(gwtest::Find("ShowParaPrint"), nullptr);
    // The scroll range is the picture minus the 700 x 560 window.
    EXPECT_EQ(range, (GwDimension{picture.width - 700, picture.height - 560}));
    EXPECT_GT(range.width, 0);
    EXPECT_GT(range.height, 0);
    EXPECT_EQ(scrolled, (GwPosition{range.width, 50})) << "scrolling stops at the page's end";
    // The page's right edge is drawn, inside the picture.
    ASSERT_GE(drawn.size(), 2u);
    int x = 0, y1 = 0, x2 = 0, y2 = 0;
    // The second to last operation is the page's right edge, a vertical line.
    ASSERT_EQ(std::sscanf(drawn[drawn.size() - 2].c_str(), "line %d,%d %d,%d", &x, &y1, &x2, &y2), 4);
    EXPECT_EQ(x, x2);
    EXPECT_GT(x, 700) << "the page is wider than the window";
    EXPECT_LT(x, picture.width);
}

TEST_F(PrintWizardTest, PaperFormatOneTradesWidthAndHeight) {
    OpenPage0();
    ParaPrintSettings& s = *ThePrintWizard().settings;
    // The job is built directly from the wizard's settings and the shared base, without going
    // through page 0's buttons.
    ParaPrintJob job(ThePrintWizard().settings, PrintBaseRef(baseOwner, CallWorld()), Properties(), Frame());
    GwPrinterContext printer;
    printer.use_default_printer();
    const auto upright = job.MeasurePreviewPage(printer);
    // PaperFormat 1 measures the same page turned across.
    s.PaperFormat = 1;
    const auto across = job.MeasurePreviewPage(printer);
    ASSERT_TRUE(upright && across);
    // A4 at 600 dpi in "Courier New,8", measured in the real font.
    GwDimension extent;
    ASSERT_TRUE(printer.set_font("PrintFont0"));
    // "Xf" is measured once and half its width is used per character. For example, a width of 80
    // and a height of 100 give 4960/40 = 124 columns and 7015/100 = 70 lines upright, and 7015/40
    // = 175 columns and 4960/100 = 49 lines across.
    ASSERT_TRUE(printer.text_extent("Xf", &extent));
    EXPECT_GT(extent.width, 67) << "wider than the fixed metrics' two half-height characters";
    EXPECT_EQ(upright->columns, static_cast<int>(4960 / (extent.width / 2.0)));
    EXPECT_EQ(upright->lines, 7015 / extent.height);
    EXPECT_EQ(across->columns, static_cast<int>(7015 / (extent.width / 2.0)));
    EXPECT_EQ(across->lines, 4960 / extent.height);
}

}  // namespace
}  // namespace paratoolstest
