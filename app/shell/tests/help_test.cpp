/*
 * Tests the help callbacks of the shell. Each test ships or removes help documents in the language
 * folder and swaps in a program start handler, so that starts are recorded or made to fail. It
 * then fires a callback and checks the recorded program starts and the message boxes that were
 * shown. A failed start sends a callback on to its next fallback. `gwtest::AnswerBox` is called
 * before each step that is expected to show a box.
 */
#include "app/shell/help.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/main/tests/main_fixture.h"
#include "platform/files/registry_store.h"
#include "platform/files/text_file.h"
#include "platform/system/program_start.h"
#include "testsupport/test_desktop.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_frame.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace {

using platform::ProgramStart;

class HelpTest : public maintest::MainTest {
protected:
    // Returns the absolute, lexically normalized path. This is the form the callbacks pass to
    // programs and write into boxes, so expectations compare against it.
    static std::string LanguageFile(const std::string& file) {
        return std::filesystem::absolute(testsupport::RuntimePath("LANGUAGE/044/" + file)).lexically_normal().string();
    }
    // Starts of these programs fail as a program that is not installed.
    static void FailStartsOf(std::vector<std::string> programs) {
        // The list is captured by copy because the handler outlives this call. Listed programs get
        // -1 with errno ENOENT and every other start gets 0, so an empty list makes all starts
        // succeed again.
        platform::SetProgramStartHandler([programs](const ProgramStart& start) {
            for (const std::string& p : programs) {
                if (start.program == p) {
                    errno = ENOENT;
                    return -1;
                }
            }
            return 0;
        });
    }
    // The help documents the tests ask for, shipped.
    void ShipDocuments() {
        // The content is a placeholder word. These tests check only which file is handed on.
        for (const char* file : {"main.chm", "PH_4000.pdf", "rk_help.pdf"}) WriteTreeFile(Language(file), "help");
    }
    // Tree-relative form of the same folder as `LanguageFile`, for `WriteTreeFile` and
    // `RemoveTreeFile`.
    static std::string Language(const std::string& file) { return "LANGUAGE/044/" + file; }
};

TEST_F(HelpTest, ShowHelpStartsTheViewerWithTheInheritedFileAndTopic) {
    ShipDocuments();
    const std::string viewer = std::string(main_->GetWindowsPath().Text()) + "\\hh.exe";
    // A topic such as "1200" adds the separate argument "-mapid1200 ", trailing space included,
    // before the file. An empty topic leaves it out.
    struct Case {
        std::string topic;
        std::vector<std::string> args;
    } cases[] = {
        {"1200", {viewer, "-mapid1200 ", LanguageFile("main.chm")}},
        {"", {viewer, LanguageFile("main.chm")}},
    };
    for (const Case& c : cases) {
        // File and topic are set on the frame, but the callback is fired on a button two
        // containers below, so the callback must take them from an ancestor.
        auto* frame = new GwDialogFrame("HelpFrame", mainWindow_);
        frame->set_help_file("main");
        frame->set_help_topic(c.topic);
        auto* box = new GwContainer("Box", frame);
        auto* button = new GwContainer("Button", box);
        EXPECT_EQ(CB_ShowHelp(button, nullptr, GwUD()), 0);
        ASSERT_FALSE(platform::RecordedProgramStarts().empty());
        // The recorded arguments start with the viewer path itself, ahead of the options.
        EXPECT_EQ(platform::RecordedProgramStarts().back(), (ProgramStart{viewer, c.args, false})) << c.topic;
        frame->destroy();
    }
    // A viewer that cannot start: the toolkit's own help of the frame, after
    // the box that says so.
    FailStartsOf({viewer});
    gwtest::AnswerBox(GwRESULT_OK);
    auto* frame = new GwDialogFrame("HelpFrame", mainWindow_);
    frame->set_help_file("main");
    EXPECT_EQ(CB_ShowHelp(frame, nullptr, GwUD()), 0);
    // Exactly one toolkit help effect must be recorded, and it carries the frame's help file
    // "main".
    const auto shown = gwtest::Effects("help");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].value, "2 main ");
}

TEST_F(HelpTest, ManualsGoToTheReaderThenTheDocumentThenTheDesktop) {
    ShipDocuments();
    const std::string pdf = LanguageFile("PH_4000.pdf");
    const std::string quoted = "\"" + pdf + "\"";
    // Registers a reader command with a quoted program path and a "%1" placeholder.
    platform::TheRegistry().SetValue("HKEY_CLASSES_ROOT\\Applications\\AcroRD32.exe\\shell\\Read\\command",
                                     "",
                                     "\"C:\\Reader\\Acro.exe\" /s \"%1\" \"x\"");
    // With a reader configured it alone is started.
    UseMainProfile("[Options]\nLanguage=44\n[HelpTools]\nAcrobatReader=myreader\n");
    // A reader named in the profile is the only program started, with the document path in quotes.
    OpenDeviceManual(4021);
    EXPECT_EQ(platform::RecordedProgramStarts().back(), (ProgramStart{"myreader", {quoted}, false}));
    // Without it: the registered command, then the document, then the desktop.
    UseMainProfile("[Options]\nLanguage=44\n");
    // Quotes are stripped and "%1" is dropped from `"C:\Reader\Acro.exe" /s "%1" "x"`, which
    // leaves `C:\Reader\Acro.exe /s  x` with a double space.
    EXPECT_EQ(FindPdfReader(), "C:\\Reader\\Acro.exe /s  x");
    // Both the registered command and the quoted document are made to fail, so the info box
    // follows.
    FailStartsOf({"C:\\Reader\\Acro.exe /s  x", quoted});
    const size_t before = platform::RecordedProgramStarts().size();
    gwtest::AnswerBox(GwRESULT_OK);
    OpenDeviceManual(4021);
    const auto starts = platform::RecordedProgramStarts();
    // Two starts only, because no desktop default exists yet.
    ASSERT_EQ(starts.size(), before + 2);
    EXPECT_EQ(starts[before], (ProgramStart{"C:\\Reader\\Acro.exe /s  x", {quoted}, false}));
    // The second attempt starts the quoted document itself as the program.
    EXPECT_EQ(starts[before + 1], (ProgramStart{quoted, {quoted}, false}));
    ASSERT_FALSE(BoxTexts().empty());
    EXPECT_EQ(BoxTexts().back(),
              "info: No program on this computer opens PDF files. The user's guide lies in \"" + pdf + "\".");

    // The desktop's PDF program comes after the store's reader.
    testsupport::TestDesktop desktop(testsupport::RuntimePath("TMP/desktop"));
    // The exec line "--page 1 %u" is split into arguments, and %u becomes the unquoted document
    // path.
    const std::string reader = desktop.AddApplication("reader.desktop", "--page 1 %u");
    desktop.SetDefault("application/pdf", "reader.desktop");
    OpenDeviceManual(4021);
    // The registered command still fails at `before + 2`, then the desktop reader starts at
    // `before + 3`.
    ASSERT_EQ(platform::RecordedProgramStarts().size(), before + 4);
    EXPECT_EQ(platform::RecordedProgramStarts()[before + 3],
              (ProgramStart{reader, {reader, "--page", "1", pdf}, false}));
    // With the key gone no registered command is tried, so this request adds one start, for
    // `before + 5` in all.
    platform::TheRegistry().DeleteKeyTree("HKEY_CLASSES_ROOT\\Applications\\AcroRD32.exe");
    OpenDeviceManual(4021);
    EXPECT_EQ(platform::RecordedProgramStarts().back(), (ProgramStart{reader, {reader, "--page", "1", pdf}, false}))
        << "with no reader in the store, the desktop's alone";
    EXPECT_EQ(platform::RecordedProgramStarts().size(), before + 5);
}

// A request that cannot be served names the file it looked for and why it
// could not be opened; nothing is started for a document that is not there.
TEST_F(HelpTest, AnUnservedRequestSaysWhichFileAndWhy) {
    // The cause text is the system message for ENOENT.
    const std::string missing =
        "The help file \"" + LanguageFile("rk_help.pdf") + "\" cannot be opened. Cause: No such file or directory";
    const std::string noProgram = "info: No program on this computer opens PDF files. The user's guide lies in \"" +
                                  LanguageFile("rk_help.pdf") + "\".";
    const std::string quoted = "\"" + LanguageFile("rk_help.pdf") + "\"";
    struct Case {
        const char* what;
        bool shipped;
        std::vector<std::string> failing;
        std::string box;
        size_t starts;
    };
    // Files shipped in the second case stay in place for the third. In the second case the single
    // start is the quoted document, and it fails.
    const Case cases[] = {
        {"no manual shipped", false, {}, "error: " + missing, 0},
        {"no program for PDF files", true, {quoted}, noProgram, 1},
        {"the document opens itself", true, {}, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.shipped) ShipDocuments();
        FailStartsOf(c.failing);
        // An answer is queued only for cases that expect a box.
        if (!c.box.empty()) gwtest::AnswerBox(GwRESULT_OK);
        const size_t before = platform::RecordedProgramStarts().size();
        const size_t boxes = BoxTexts().size();
        // `HelpContentsCB` returns 1 whether or not anything was opened.
        EXPECT_EQ(HelpContentsCB(nullptr, nullptr, GwUD()), 1);
        EXPECT_EQ(platform::RecordedProgramStarts().size(), before + c.starts);
        const std::vector<std::string> shown = BoxTexts();
        // Only the boxes added during this case are compared.
        EXPECT_EQ(std::vector<std::string>(shown.begin() + static_cast<long>(boxes), shown.end()),
                  c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
    }

    // The help pages of a window, not shipped: the user's guide answers, and
    // with the guide missing as well the box names the guide.
    RemoveTreeFile(Language("main.chm"));
    // The window's help file "main" now has no .chm, so the request must fall back to the guide.
    auto* frame = new GwDialogFrame("HelpFrame", mainWindow_);
    frame->set_help_file("main");
    size_t before = platform::RecordedProgramStarts().size();
    size_t boxes = BoxTexts().size();
    EXPECT_EQ(CB_ShowHelp(frame, nullptr, GwUD()), 0);
    ASSERT_EQ(platform::RecordedProgramStarts().size(), before + 1);
    EXPECT_EQ(platform::RecordedProgramStarts().back().args.back(), "\"" + LanguageFile("rk_help.pdf") + "\"");
    EXPECT_EQ(BoxTexts().size(), boxes);
    // With the guide removed too, nothing is started and the error box names the guide.
    RemoveTreeFile(Language("rk_help.pdf"));
    gwtest::AnswerBox(GwRESULT_OK);
    before = platform::RecordedProgramStarts().size();
    EXPECT_EQ(CB_ShowHelp(frame, nullptr, GwUD()), 0);
    EXPECT_EQ(platform::RecordedProgramStarts().size(), before);
    ASSERT_FALSE(BoxTexts().empty());
    EXPECT_EQ(BoxTexts().back(), "error: " + missing);
}

// The guide the build writes: a PDF about this program, and where it lies in
// the language folder every help request of a window or a drive opens it
// with the desktop's PDF reader.
TEST_F(HelpTest, TheUserGuideAnswersEveryHelpRequest) {
    // `TORVAN_USER_GUIDE` is the path of the guide the build writes.
    const std::optional<std::string> guide = platform::ReadBinaryFile(TORVAN_USER_GUIDE);
    ASSERT_TRUE(guide.has_value()) << TORVAN_USER_GUIDE;
    // A PDF file begins with the bytes "%PDF-".
    EXPECT_EQ(guide->substr(0, 5), "%PDF-");
    std::string text;
    // pdftotext writes the layout text to stdout ("-"). If popen fails, `text` stays empty and
    // each phrase below fails with its own message.
    if (FILE* pipe = ::popen(("pdftotext -layout '" + std::string(TORVAN_USER_GUIDE) + "' -").c_str(), "r")) {
        char buffer[4096];
        // Reads in 4096-byte chunks until fread returns 0.
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
        ::pclose(pipe);
    }
    for (const char* wanted : {"Starting the program",
                               "bash scripts/run.sh",
                               "On a serial port",
                               "TORVAN_COMMAP",
                               "On a CAN bus",
                               "ip link set can0 up type can bitrate 500000",
                               "The main window",
                               "Save to device",
                               "Motor database",
                               "Oscilloscope",
                               "User identification",
                               "6 Administrator"}) {
        EXPECT_NE(text.find(wanted), std::string::npos) << wanted;
    }

    WriteTreeFile(Language("rk_help.pdf"), *guide);
    testsupport::TestDesktop desktop(testsupport::RuntimePath("TMP/desktop"));
    // "%f" expands to the path alone, unquoted, as the only argument.
    const std::string reader = desktop.AddApplication("reader.desktop", "%f");
    desktop.SetDefault("application/pdf", "reader.desktop");
    const ProgramStart opened{reader, {reader, LanguageFile("rk_help.pdf")}, false};
    auto* frame = new GwDialogFrame("HelpFrame", mainWindow_);
    frame->set_help_file("main");
    // User data 4021 is the value the drive callback `CBHelpButton` gets from the frame.
    frame->set_user_data(GwUD(4021));
    auto* button = new GwContainer("Help", frame);
    struct Case {
        const char* request;
        int (*callback)(GwCore*, GwEvent*, GwUD);
    };
    // No PH_4000.pdf is present and main.chm is not shipped, so all four requests must land on the
    // guide, each with one start and no box.
    for (const Case& c : {Case{"contents", HelpContentsCB},
                          Case{"index", TorvanHelpIndexCB},
                          Case{"a window's help", CB_ShowHelp},
                          Case{"a drive's manual", CBHelpButton}}) {
        SCOPED_TRACE(c.request);
        const size_t before = platform::RecordedProgramStarts().size();
        const size_t boxes = BoxTexts().size();
        c.callback(button, nullptr, GwUD());
        ASSERT_EQ(platform::RecordedProgramStarts().size(), before + 1);
        EXPECT_EQ(platform::RecordedProgramStarts().back(), opened);
        EXPECT_EQ(BoxTexts().size(), boxes);
    }
    // A drive's own manual, where one is installed, still comes first.
    WriteTreeFile(Language("PH_4000.pdf"), *guide);
    // Once PH_4000.pdf is present, the drive callback opens it instead of the guide.
    CBHelpButton(button, nullptr, GwUD());
    EXPECT_EQ(platform::RecordedProgramStarts().back(),
              (ProgramStart{reader, {reader, LanguageFile("PH_4000.pdf")}, false}));
    frame->destroy();
}

// These bindings accept null arguments and return 0.
TEST_F(HelpTest, PlainBindingsReturnZero) {
    EXPECT_EQ(CB_NoHelp(nullptr, nullptr, GwUD()), 0);
    EXPECT_EQ(CBSetCursor(nullptr, nullptr, GwUD()), 0);
    EXPECT_EQ(CBResetCursor(nullptr, nullptr, GwUD()), 0);
}

}  // namespace
