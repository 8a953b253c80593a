// The text and spreadsheet files of a parameter print, byte for byte, and
// opening them in the registered programs.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include "parameters/parabase/para_description_file.h"
#include "parameters/parabase/para_types.h"
#include "parameters/values/darray.h"
#include "parameters/values/dstring.h"
#include "paratools/print/external_viewers.h"
#include "paratools/print/para_print_settings.h"
#include "paratools/print/tests/paratools_fixture.h"
#include "platform/files/paths.h"
#include "platform/files/registry_store.h"
#include "platform/system/desktop_applications.h"
#include "platform/system/program_start.h"
#include "testsupport/test_desktop.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace paratoolstest {
namespace {

// Holds a base of identity parameters plus SPEED and TABLE in group 1 and ACCEL in group 0, where
// TABLE is an array of three elements. Columns 0, 1, 2 and 5 are selected, and so is every group.
class PrintFilesTest : public ParaToolsTest {
protected:
    void SetUp() override {
        ParaToolsTest::SetUp();
        // The F1 line of every file prints this path exactly as set, backslashes included.
        base.SetPath(kDFilePath, "..\\userdata\\set.00D");
        // The F3 and F9 lines of the expected files carry its 4120 and 3.6.
        DefineIdentity(base);
        Define(base,
               {.number = 20,
                .name = "SPEED",
                .type = kTypeInt16,
                .value = 1500,
                .defaultValue = 1000,
                .maximum = 3000,
                .kpGroup = 1,
                .unit = "rpm"});
        Define(base, {.number = 21, .name = "ACCEL", .value = 7, .defaultValue = 7, .kpGroup = 0});
        // The last argument gives TABLE three elements, so it prints as three rows: 30/0, 30/1 and
        // 30/2, with the element index in column C1.
        Define(base,
               {.number = 30, .name = "TABLE", .type = kTypeUsign8, .maximum = 255, .kpGroup = 1, .flags = kFlagArray},
               3);
        // PProp holds one flag per column, and the captions follow the flags in column order, here
        // C0, C1, C2, C5.
        settings.PProp = {};
        settings.PProp[0] = settings.PProp[1] = settings.PProp[2] = settings.PProp[5] = 1;
        settings.Group.fill(1);
        settings.UserLevel = 4;
    }
    // Each call builds a fresh job on the shared settings and base. It uses a default CallWorld,
    // as for a base read from a file.
    ParaPrintJob Job() {
        return ParaPrintJob(settingsOwner, PrintBaseRef(baseOwner, CallWorld()), Properties(), Frame());
    }

    // Shared: the print and the wizard hold the base weakly.
    std::shared_ptr<ParaBase> baseOwner = std::make_shared<ParaBase>();
    // Declared after baseOwner because members initialise in declaration order; the reference
    // needs the object already made.
    ParaBase& base = *baseOwner;
    std::shared_ptr<ParaPrintSettings> settingsOwner = std::make_shared<ParaPrintSettings>("PPrn_4.ini");
    ParaPrintSettings& settings = *settingsOwner;
};

// No header parameters are defined, so the F3 line holds only F3 and F9, and no F4 or F10 line
// appears. With group 0 off, ACCEL is gone. Group 1's heading "Motor" (5 letters) gets 35 stars on
// each side.
TEST_F(PrintFilesTest, TextFileWithoutChecksumOrSerialNamesLeavesThoseParts) {
    settings.ClusterByGroup = 1;
    // Parameter 8 names the groups but is not printed itself.
    settings.Group[0] = 0;
    ParaPrintJob job = Job();
    ASSERT_TRUE(job.WriteTextFile("..\\userdata\\out.txt"));
    EXPECT_EQ(ReadTreeFile("userdata/out.txt"),
              "F0 01.01 2026 15:43\n"
              "F1   ..\\userdata\\set.00D\n"
              "F3   4120            F9   3.6\n"
              "C0\tC1\tC2\tC5\t\n\n"
              "\n" +
                  std::string(35, '*') + " Motor " + std::string(35, '*') +
                  "\n\n"
                  "20\t0\tSPEED\t1500\t\n"
                  "30\t0\tTABLE\t0\t\n"
                  "30\t1\tTABLE\t0\t\n"
                  "30\t2\tTABLE\t0\t\n");
}

TEST_F(PrintFilesTest, TextFileWithHeaderParametersCommentAndPercentSign) {
    DefineHeaderParameters(base);
    Define(base, {.number = 40, .name = "LOAD", .value = 50, .kpGroup = 2, .unit = "%d %s"});
    settings.PProp = {};
    settings.PProp[0] = settings.PProp[3] = 1;
    settings.Group = {};
    settings.Group[2] = 1;
    settings.IncludeComment = 1;
    settings.Comment = "after repair";
    ParaPrintJob job = Job();
    ASSERT_TRUE(job.WriteTextFile("..\\userdata\\out.txt"));
    EXPECT_EQ(ReadTreeFile("userdata/out.txt"),
              "F0 01.01 2026 15:43\n"
              "F1   ..\\userdata\\set.00D\n"
              "F3   4120      F4   123456      F9   3.6-2\n"
              "F10   CSADD=4660   CSXOR=85\n"
              "F6   after repair\n"
              "C0\tC3\t\n\n"
              "40\t%d %s\t\n");
}

// No column is selected, but rows of group 1 are still listed.
TEST_F(PrintFilesTest, TextFileWithoutColumnsHasEmptyCaptionAndRowLines) {
    settings.PProp = {};
    settings.Group = {};
    settings.Group[1] = 1;
    ParaPrintJob job = Job();
    ASSERT_TRUE(job.WriteTextFile("..\\userdata\\out.txt"));
    const std::string text = ReadTreeFile("userdata/out.txt");
    // The offset 9 skips "F9   3.6\n". Everything after it is bare line ends: the caption line and
    // the rows keep their newlines with no cell or tab in them.
    EXPECT_EQ(text.substr(text.find("F9   3.6\n") + 9), "\n\n\n\n");
}

TEST_F(PrintFilesTest, GroupHeadingGetsStarsOnlyBelowTheLineWidth) {
    settings.ClusterByGroup = 1;
    settings.PProp = {};
    settings.Group = {};
    settings.Group[1] = 1;
    // A 74-letter name still gets one star on each side and a 75-letter name none. Both keep the
    // spaces around the name.
    const std::pair<size_t, std::string> cases[] = {{74, "*"}, {75, ""}};
    for (const auto& [nameLength, stars] : cases) {
        // Headings show the group's menu text of the description file.
        WriteTreeFile("userdata/menu.PIT",
                      "[parameterdescription]\r\n[ParaMenu]\r\nMotor=" + std::string(nameLength, 'M') + "\r\n");
        // The description file is replaced every round, so each heading takes the menu text just
        // written.
        base.SetDescriptionFile(std::make_unique<ParaDescriptionFile>("..\\userdata\\menu.PIT"));
        ParaPrintJob job = Job();
        ASSERT_TRUE(job.WriteTextFile("..\\userdata\\out.txt"));
        const std::string text = ReadTreeFile("userdata/out.txt");
        // A blank line must come before the heading, and another one after it.
        const std::string heading = "\n" + stars + " " + std::string(nameLength, 'M') + " " + stars + "\n\n";
        EXPECT_NE(text.find("\n\n" + heading), std::string::npos) << nameLength;
    }
}

// The first line has one tab per selected column: five here, none in the empty case below. Header
// fields sit on lines of their own with two spaces after the label. Although ClusterByGroup is
// set, no group heading appears between the captions and the row.
TEST_F(PrintFilesTest, SpreadsheetFileLayout) {
    DefineHeaderParameters(base);
    Define(base, {.number = 50, .name = "LIST", .type = kTypeString, .kpGroup = 2});
    // The stored "1,2,3,4" must appear as the cell "1.2.3,4" in column C5.
    base.SetTextObject(50, std::make_unique<dstring>("1,2,3,4"));
    base.GetEntry(50)->access = 0x42;
    settings.PProp = {};
    settings.PProp[0] = settings.PProp[1] = settings.PProp[5] = settings.PProp[11] = settings.PProp[12] = 1;
    settings.Group = {};
    settings.Group[2] = 1;
    settings.ClusterByGroup = 1;
    settings.IncludeComment = 1;
    settings.Comment = "c";
    ParaPrintJob job = Job();
    ASSERT_TRUE(job.WriteSpreadsheetFile("..\\userdata\\out.txt"));
    EXPECT_EQ(ReadTreeFile("userdata/out.txt"),
              "\t\t\t\t\t\n"
              "F0 01.01 2026 15:43\n"
              "F1  ..\\userdata\\set.00D\n"
              "F3  4120\n"
              "F4  123456\n"
              "F9  3.6-2\n"
              "F10  CSADD=4660  CSXOR=85\n"
              "\n"
              "F6  c\n\n"
              "C0\tC1\tC5\tC11\tC12\t\n\n"
              "50\t0\t1.2.3,4\t2\t4\t\n");
}

// Unlike the text file, the spreadsheet keeps an empty line where the serial number would stand,
// between F3 and F9.
TEST_F(PrintFilesTest, SpreadsheetSerialLineIsEmptyWithoutSerialNumber) {
    settings.PProp = {};
    settings.Group = {};
    ParaPrintJob job = Job();
    ASSERT_TRUE(job.WriteSpreadsheetFile("..\\userdata\\out.txt"));
    EXPECT_EQ(ReadTreeFile("userdata/out.txt"),
              "\n"
              "F0 01.01 2026 15:43\n"
              "F1  ..\\userdata\\set.00D\n"
              "F3  4120\n\nF9  3.6\n"
              "\n"
              "\n\n");
}

// The directory does not exist, so both writers report failure instead of writing.
TEST_F(PrintFilesTest, AFileThatCannotBeCreatedIsReported) {
    ParaPrintJob job = Job();
    EXPECT_FALSE(job.WriteTextFile("..\\missing\\out.txt"));
    EXPECT_FALSE(job.WriteSpreadsheetFile("..\\missing\\out.txt"));
}

// Nothing is registered at first. Once the open command of the spreadsheet class is set, the
// recorded start is compared whole: the program string, then its quoted form and the file in
// quotes as arguments, with no terminal.
TEST_F(PrintFilesTest, SpreadsheetProgramStartsWithItsRegisteredCommand) {
    EXPECT_FALSE(IsSpreadsheetProgramRegistered());
    platform::TheRegistry().SetValue(
        "HKEY_CLASSES_ROOT\\Excel.CSV\\shell\\Open\\command", "", "\"C:\\Office\\EXCEL.EXE\" /e /e /e \"%1\"");
    EXPECT_TRUE(IsSpreadsheetProgramRegistered());
    EXPECT_TRUE(OpenInSpreadsheetProgram("..\\userdata\\out.txt"));
    const auto starts = platform::RecordedProgramStarts();
    ASSERT_EQ(starts.size(), 1u);
    const std::string program = "C:\\Office\\EXCEL.EXE   /e \"%1\"";
    EXPECT_EQ(starts[0],
              (platform::ProgramStart{program, {"\"" + program + "\"", "\"..\\userdata\\out.txt\""}, false}));

    // From here every start fails with ENOENT. The program is not opened, and the error box shows
    // the system's text for that error.
    platform::SetProgramStartHandler([](const platform::ProgramStart&) {
        errno = ENOENT;
        return -1;
    });
    gwtest::AnswerBox(8);
    EXPECT_FALSE(OpenInSpreadsheetProgram("..\\userdata\\out.txt"));
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_EQ(gwtest::Boxes()[0].kind, "error");
    EXPECT_EQ(gwtest::Boxes()[0].text, "No such file or directory");
}

// The text viewer: the store's command, else the first graphical text
// program of the desktop, never one that needs a terminal; without one the
// user reads where the file is.
TEST_F(PrintFilesTest, TextViewerIsTheTxtClassCommandElseAGraphicalTextProgramElseAWordWhereTheFileIs) {
    // Answers every info box with OK, so each case needs no answer queued of its own.
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK, "info");
    const std::string file = "..\\userdata\\out.txt";
    const std::string told = "info: The parameter list was written to " + platform::ShownPath(file) +
                             ". The desktop has no graphical text program to show it: open the file with a text "
                             "program of your choice!";
    // Without a desktop: no program, the word.
    OpenInTextViewer(file);
    // No test desktop exists yet, so nothing is started and only the box tells where the file is.
    EXPECT_TRUE(platform::RecordedProgramStarts().empty());
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_EQ(gwtest::Boxes()[0].kind + ": " + gwtest::Boxes()[0].text, told);

    // From here on, applications and defaults come from this desktop under the fixture tree.
    testsupport::TestDesktop desktop(TreePath("desktop"));
    // A common editor this machine has comes before the word.
    std::vector<std::string> machineEditor;
    // Picks the first known editor this machine can run, or none. In the terminal-default case
    // that editor must start, or the box must appear when the list is empty.
    for (const char* name : platform::kKnownTextEditors) {
        if (machineEditor.empty() && platform::IsRunnableProgram(name)) machineEditor = {name, file};
    }
    const std::string editor = desktop.AddApplication("editor.desktop", "--new-window %f");
    // The true marks this entry as needing a terminal; as the default it must never be started.
    desktop.AddApplication("termeditor.desktop", "%F", true);
    struct Case {
        const char* what;
        const char* defaultEntry;  // of text/plain
        bool knownEditor;          // a common text editor on the PATH
        std::vector<std::string> started;
    };
    // The third case puts the first known editor on the PATH, so it is started with the file in
    // place of the terminal default.
    const std::string known = platform::kKnownTextEditors[0];
    const Case cases[] = {
        {"graphical default", "editor.desktop", false, {editor, "--new-window", file}},
        {"terminal default, no other program", "termeditor.desktop", false, machineEditor},
        {"terminal default, a common editor", "termeditor.desktop", true, {known, file}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        desktop.SetDefault("text/plain", c.defaultEntry);
        if (c.knownEditor) desktop.AddProgram(known);
        const size_t before = platform::RecordedProgramStarts().size();
        const size_t boxes = gwtest::Boxes().size();
        OpenInTextViewer(file);
        const std::vector<platform::ProgramStart> all = platform::RecordedProgramStarts();
        // The record accumulates over the whole test, so only the starts made by this call are
        // kept.
        const std::vector<platform::ProgramStart> starts(all.begin() + static_cast<long>(before), all.end());
        if (c.started.empty()) {
            EXPECT_TRUE(starts.empty());
            ASSERT_EQ(gwtest::Boxes().size(), boxes + 1);
            EXPECT_EQ(gwtest::Boxes().back().kind + ": " + gwtest::Boxes().back().text, told);
        } else {
            ASSERT_EQ(starts.size(), 1u);
            EXPECT_EQ(starts[0].args, c.started);
            EXPECT_EQ(gwtest::Boxes().size(), boxes);
        }
    }
    // The store's command wins over the desktop's program.
    platform::TheRegistry().SetValue("HKEY_CLASSES_ROOT\\.txt", "", "txtfile");
    platform::TheRegistry().SetValue("HKEY_CLASSES_ROOT\\txtfile\\shell\\open\\command", "", "notepad.exe %1 %1 %1");
    OpenInTextViewer(file);
    // Unlike the spreadsheet start, the file is passed as its own argument without added quotes.
    EXPECT_EQ(platform::RecordedProgramStarts().back(),
              (platform::ProgramStart{"notepad.exe   %1", {"notepad.exe   %1", file}, false}));
}

}  // namespace
}  // namespace paratoolstest
