// The positioning-program editor dialog: the exchange file uploaded, the
// editor started and waited for with the main window minimised (and then as
// the user had it), and the download after a change; in file mode the chooser and its
// remembered directory.
#include "families/pos_programs/pos_program_editor_dialog.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main/window_call_dispatch.h"
#include "app/services/app_files.h"
#include "app/services/services_hooks.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "families/pos_programs/tests/pos_program_drive.h"
#include "platform/files/paths.h"
#include "platform/system/desktop_applications.h"
#include "platform/system/program_start.h"
#include "platform/tests/scoped_env.h"
#include "sim/pos_program_channel.h"
#include "testsupport/test_desktop.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_file_selector.h"
#include "toolkit/core/gw_recorder.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_types.h"
#include "toolkit/core/gw_ud.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {
namespace pos_program_editor_dialog_test {

const std::string kEnd = sim::kPosProgramEndMarker;

class PosProgramEditorDialogTest : public DeviceWindowTest {
public:
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = PosProgramDriveTable();
        table.pos_programs.programs = {{"01", {"POS100"}}};
        return table;
    }
    sim::PosProgramChannel& Channel() { return Drive().Table().pos_programs; }
    // Every text the program channel took, in order.
    std::vector<std::string>& ChannelLog() { return Drive().Table().Find(sim::kPosProgramChannelParameter)->text_log; }
    // The editor: notes the main window's state and, when `save` is set,
    // writes the exchange file anew.
    void UseEditor(const std::string* save) {
        platform::SetProgramStartHandler([this, save](const platform::ProgramStart&) {
            stateDuringEdit_ = GetMainWindow()->frame_state();
            if (save != nullptr) {
                // A later time set outright: the clock of the file system
                // may not have moved since the upload.
                const std::string exchange = platform::FindExisting(kPosProgramExchangeFile).value_or("");
                const auto uploaded = std::filesystem::last_write_time(exchange);
                testsupport::WriteFile(exchange, *save);
                std::filesystem::last_write_time(exchange, uploaded + std::chrono::milliseconds(1));
            }
            return 0;
        });
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const GwBoxRecord& box : NewBoxes()) texts.push_back(box.text);
        return texts;
    }
    int stateDuringEdit_ = 0;
};

TEST_F(PosProgramEditorDialogTest, OnlineChangedProgramIsDownloadedAfterYes) {
    const std::string saved = "GO 1\r\n";
    UseEditor(&saved);
    MarkBoxes();
    gwtest::AnswerBox(GwRESULT_YES);
    const int before = GetMainWindow()->frame_state();
    EXPECT_EQ(WithCallContext<PosModEditorDialogCB>(nullptr, nullptr, GwUD("Online")), 1);
    EXPECT_EQ(platform::RecordedProgramStarts(),
              (std::vector<platform::ProgramStart>{{"notepad.exe", {"..\\tmp\\TmpPosProg.prg"}, true}}));
    EXPECT_EQ(stateDuringEdit_, GwSTATE_MINIMIZED);
    EXPECT_EQ(GetMainWindow()->frame_state(), before);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"The positioning program was changed. Load it into the device?"}));
    EXPECT_EQ(ChannelLog(), (std::vector<std::string>{"%DIR", "%RDP01", "%CLPxx", "GO1", kEnd, "%SAV"}));
}

TEST_F(PosProgramEditorDialogTest, OnlineFailedDownloadShowsError109) {
    const std::string saved = "GO 1\r\n";
    UseEditor(&saved);
    Channel().refused = {"%SAV"};
    MarkBoxes();
    gwtest::AnswerBox(GwRESULT_YES);
    WithCallContext<PosModEditorDialogCB>(nullptr, nullptr, GwUD("Online"));
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2], "The positioning program could not be loaded into the device!");
}

TEST_F(PosProgramEditorDialogTest, OnlineUnchangedFileOrFailedUploadEndsQuietly) {
    UseEditor(nullptr);
    MarkBoxes();
    WithCallContext<PosModEditorDialogCB>(nullptr, nullptr, GwUD("Online"));
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(platform::RecordedProgramStarts().size(), 1u);
    EXPECT_EQ(ChannelLog(), (std::vector<std::string>{"%DIR", "%RDP01"}));

    Channel().refused = {"%DIR"};
    WithCallContext<PosModEditorDialogCB>(nullptr, nullptr, GwUD("Online"));
    EXPECT_EQ(platform::RecordedProgramStarts().size(), 1u);
}

// The shipped "notepad.exe" cannot be started here: the user reads which
// program this system tried (never "notepad.exe") on which file, and the
// first graphical text editor of the
// desktop opens the programs instead (waited for online, as the editor is):
// the default for text files unless it runs in a terminal, else a known
// editor on the PATH. Without any, the user reads that nothing was opened and
// what to do.
TEST_F(PosProgramEditorDialogTest, AnEditorThatCannotStartGivesWayToADesktopTextEditor) {
    platform::SetProgramStartHandler([](const platform::ProgramStart& start) {
        if (start.program != "notepad.exe") return 0;
        errno = ENOENT;
        return -1;
    });
    // The editor that notepad.exe stands for here.
    platform_test::ScopedEnv visual("VISUAL", "no-such-editor");
    const std::filesystem::path chosen = testsupport::RuntimePath("userdata/a.prg");
    testsupport::WriteFile(chosen, "N1 G01\n");
    const std::string native = platform::ToNativePath("..\\userdata\\a.prg");
    const std::string exchange = platform::ToNativePath(kPosProgramExchangeFile);
    auto cannot = [](const std::string& file) {
        return "\"no-such-editor\" cannot be started to open \"" + platform::ShownPath(file) +
               "\". Cause: No such file or directory";
    };

    // No text editor: nothing opens, and the user reads why and what to do.
    MarkBoxes();
    gwtest::AnswerBox(GwRESULT_OK);
    gwtest::AnswerFile("..\\userdata\\a.prg");
    WithCallContext<PosModEditorDialogCB>(nullptr, nullptr, GwUD("..\\userdata"));
    EXPECT_EQ(platform::RecordedProgramStarts().size(), 1u);
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{
                  cannot(native) + "\nThe desktop has no text editor that can start either: the positioning programs "
                                   "are not opened. Name an editor as PosProgEditor in the section [Externals] of "
                                   "Torvan.ini."}));

    testsupport::TestDesktop desktop(testsupport::RuntimePath("TMP/desktop"));
    const std::string editor = desktop.AddApplication("texteditor.desktop", "--new-window %F");
    const std::string terminal = desktop.AddApplication("termeditor.desktop", "%F", true);
    const std::string known = platform::kKnownTextEditors[0];
    desktop.AddProgram(known);
    struct Case {
        const char* what;
        const char* defaultEntry;
        const char* mode;
        std::string file;
        bool wait;
        std::vector<std::string> command;
    };
    const Case cases[] = {
        {"graphical default, file",
         "texteditor.desktop",
         "..\\userdata",
         native,
         false,
         {editor, "--new-window", native}},
        {"graphical default, online",
         "texteditor.desktop",
         "Online",
         exchange,
         true,
         {editor, "--new-window", exchange}},
        {"terminal default: a known editor", "termeditor.desktop", "..\\userdata", native, false, {known, native}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        desktop.SetDefault("text/plain", c.defaultEntry);
        MarkBoxes();
        gwtest::AnswerBox(GwRESULT_OK);
        gwtest::AnswerFile("..\\userdata\\a.prg");
        WithCallContext<PosModEditorDialogCB>(nullptr, nullptr, GwUD(c.mode));
        ASSERT_GE(platform::RecordedProgramStarts().size(), 2u);
        const platform::ProgramStart last = platform::RecordedProgramStarts().back();
        EXPECT_EQ(last.args, c.command);
        EXPECT_EQ(last.wait, c.wait);
        EXPECT_EQ(Texts(),
                  (std::vector<std::string>{cannot(c.file) + "\nThe positioning programs open in \"" +
                                            c.command.front() + "\", a text editor of the desktop."}));
    }
    EXPECT_NE(terminal, known);
}

// Without an editor of its own the system hands the programs to the
// desktop's opener; when it finds no program, the box names the opener, the
// file and its exit code, never the settings' "notepad.exe".
TEST_F(PosProgramEditorDialogTest, AnOpenerWithoutAProgramIsNamedForWhatItIs) {
    platform_test::ScopedEnv visual("VISUAL", nullptr);
    platform_test::ScopedEnv editor("EDITOR", nullptr);
    platform::SetProgramStartHandler([](const platform::ProgramStart&) { return 3; });
    MarkBoxes();
    gwtest::AnswerBox(GwRESULT_OK);
    WithCallContext<PosModEditorDialogCB>(nullptr, nullptr, GwUD("Online"));
    ASSERT_EQ(platform::RecordedProgramStarts().size(), 1u);
    EXPECT_EQ(platform::NativeCommand(platform::RecordedProgramStarts()[0]).front(), platform::kDesktopOpener);
    const std::string exchange = platform::ToNativePath(kPosProgramExchangeFile);
    const std::vector<GwBoxRecord> boxes = NewBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, "error");
    EXPECT_EQ(boxes[0].text,
              "\"xdg-open\" cannot be started to open \"" + platform::ShownPath(exchange) +
                  "\". The desktop's opener ended with code 3.\nThe desktop has no text editor that can start "
                  "either: the positioning programs are not opened. Name an editor as PosProgEditor in the "
                  "section [Externals] of Torvan.ini.");
    EXPECT_EQ(boxes[0].text.find("notepad"), std::string::npos);
}

// The main window is out of the way while the editor runs; the box of a
// start that failed comes over it on the screen again, never over a
// minimised window, and afterwards the window is as the user had it.
TEST_F(PosProgramEditorDialogTest, TheMainWindowIsBackUnderTheBoxOfAFailedStartAndStaysAsTheUserHadIt) {
    platform::SetProgramStartHandler([](const platform::ProgramStart&) {
        errno = ENOENT;
        return -1;
    });
    platform_test::ScopedEnv visual("VISUAL", "no-such-editor");
    GwRef<> main(GetMainWindow());
    ASSERT_TRUE(main);
    for (int before : {GwSTATE_NORMAL, GwSTATE_MAXIMIZED}) {
        SCOPED_TRACE(before);
        before == GwSTATE_MAXIMIZED ? main->maximize() : main->restore();
        ASSERT_EQ(main->frame_state(), before);
        int underTheBox = 0;
        bool shownUnderTheBox = false;
        MarkBoxes();
        gwtest::AnswerBox(GwRESULT_OK, [&](const GwBoxRecord&) {
            underTheBox = main->frame_state();
            shownUnderTheBox = main->is_visible();
        });
        WithCallContext<PosModEditorDialogCB>(nullptr, nullptr, GwUD("Online"));
        ASSERT_EQ(Texts().size(), 1u);
        EXPECT_NE(underTheBox, GwSTATE_MINIMIZED);
        EXPECT_TRUE(shownUnderTheBox);
        EXPECT_EQ(main->frame_state(), before);
    }
}

TEST_F(PosProgramEditorDialogTest, FileModeRemembersTheChosenDirectory) {
    WithCallContext<PosModEditorDialogCB>(nullptr, nullptr, GwUD(""));
    EXPECT_TRUE(GwRecorder::FileRequests().empty());

    const std::filesystem::path chosen = testsupport::RuntimePath("userdata/a.prg");
    testsupport::WriteFile(chosen, "N1 G01\n");
    gwtest::AnswerFile("..\\userdata\\a.prg");
    WithCallContext<PosModEditorDialogCB>(nullptr, nullptr, GwUD("..\\userdata"));
    gwtest::CancelFile();
    WithCallContext<PosModEditorDialogCB>(nullptr, nullptr, GwUD("..\\userdata"));
    const std::vector<GwFileRequest>& requests = GwRecorder::FileRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].title, "Ablaufprogramm wählen");
    EXPECT_EQ(requests[0].filter, "*.prg");
    EXPECT_EQ(requests[0].directory, GetUserDataDir());
    EXPECT_EQ(requests[0].action, GwFileAction::kOpen);
    EXPECT_EQ(requests[0].mode, GwFILESELECTOR_OPEN_OR_NEW) << "a new name starts a new program";
    EXPECT_EQ(requests[1].directory, "..\\userdata\\");
    EXPECT_EQ(platform::RecordedProgramStarts(),
              (std::vector<platform::ProgramStart>{{"notepad.exe", {"\"..\\userdata\\a.prg\""}, false}}));
    EXPECT_EQ(testsupport::ReadFile(chosen), "N1 G01\n") << "an existing program is opened as it is";
}

// A new name gives the editor an empty program of that name; a name that
// cannot be made says why and starts nothing.
TEST_F(PosProgramEditorDialogTest, FileModeStartsANewProgramUnderANewName) {
    const std::filesystem::path fresh = testsupport::RuntimePath("userdata/new.prg");
    std::filesystem::remove(fresh);
    gwtest::AnswerFile("..\\userdata\\new.prg");
    WithCallContext<PosModEditorDialogCB>(nullptr, nullptr, GwUD("File"));
    ASSERT_TRUE(std::filesystem::exists(fresh));
    EXPECT_EQ(testsupport::ReadFile(fresh), "");
    EXPECT_EQ(platform::RecordedProgramStarts(),
              (std::vector<platform::ProgramStart>{{"notepad.exe", {"\"..\\userdata\\new.prg\""}, false}}));
    std::filesystem::remove(fresh);

    const size_t boxes = gwtest::Boxes().size();
    gwtest::AnswerFile("..\\userdata\\no such folder\\new.prg");
    WithCallContext<PosModEditorDialogCB>(nullptr, nullptr, GwUD("File"));
    EXPECT_EQ(platform::RecordedProgramStarts().size(), 1u) << "nothing started";
    ASSERT_EQ(gwtest::Boxes().size(), boxes + 1);
    EXPECT_NE(gwtest::Boxes().back().text.find("Cannot create the file \"..\\userdata\\no such folder\\new.prg\""),
              std::string::npos)
        << gwtest::Boxes().back().text;
}

}  // namespace pos_program_editor_dialog_test
}  // namespace
}  // namespace devicewintest
