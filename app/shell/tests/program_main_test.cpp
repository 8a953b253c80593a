/*
 * Runs `shell::main` end to end against the runtime tree and checks what a start leaves behind.
 * The fixture swaps or deletes definition files in bin/ and keeps the first bytes it saw of each,
 * then restores them before the main object is destroyed. The tests then look at the outcome
 * through several channels: the files `GwRcMgr` read, the registered callbacks, the modal run
 * scripted through the test driver, message boxes, the data logger file and `GetMain()`. One test
 * forks a second process to stand in for another program of the same installation.
 */
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/main/app_context.h"
#include "app/main/main_access.h"
#include "app/mainwindow/docking_manager.h"
#include "app/services/program_flags.h"
#include "app/services/services_hooks.h"
#include "app/services/window_handler.h"
#include "app/shell/callback_tables.h"
#include "app/shell/main_window_parts.h"
#include "app/shell/program_exit.h"
#include "app/shell/program_main.h"
#include "motor/datalogger/data_logger.h"
#include "parameters/values/dstring.h"
#include "paratools/print/para_print_settings.h"
#include "platform/base/reset_hooks.h"
#include "platform/system/dynamic_library.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_frame.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace {

// Runs `main` over definition sets written into the tree's bin/ and puts the
// shipped files back afterwards.
class ProgramMainTest : public ::testing::Test {
protected:
    // Files go back first and the main object is destroyed after, so the next test starts with the
    // shipped definition set and no Main.
    void TearDown() override {
        for (const auto& [file, bytes] : saved_) testsupport::WriteFile(Bin(file), bytes);
        DestroyMainObject();
    }

    static std::filesystem::path Bin(const std::string& file) { return testsupport::RuntimePath("bin/" + file); }

    void Replace(const std::string& file, const std::string& bytes) {
        Save(file);
        testsupport::WriteFile(Bin(file), bytes);
    }
    void Remove(const std::string& file) {
        Save(file);
        std::filesystem::remove(Bin(file));
    }
    // Only the first copy is kept. For example, Replace("Grelo.cgw", A) followed by
    // Replace("Grelo.cgw", B) still restores the shipped bytes in TearDown, not A.
    void Save(const std::string& file) {
        if (!saved_.count(file)) saved_[file] = testsupport::ReadFile(Bin(file));
    }

    // `args` is taken by value because argv points into its strings, which must outlive the call.
    // "torvan" is put in front as argv[0], so RunMain({"a"}) passes argc 2.
    static int RunMain(std::vector<std::string> args = {}) {
        args.insert(args.begin(), "torvan");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        return shell::main(static_cast<int>(argv.size()), argv.data());
    }

    // The tests treat a resolvable kInterpreterName as the sign that table registration ran at
    // all.
    static bool AnyTableRegistered() { return GwRcMgr::lookup_function(kInterpreterName) != nullptr; }

    std::map<std::string, std::string> saved_;
};

TEST_F(ProgramMainTest, DefinitionFilesLoadInOrderAndTheFirstMissingOneEndsTheStart) {
    // oem.cgw comes third in the load order. With it gone, only the two files before it appear as
    // used, and nothing later is reached.
    Remove("oem.cgw");
    EXPECT_EQ(RunMain(), 1);
    EXPECT_EQ(GwRcMgr::used_files(), (std::vector<std::string>{"torvan.cgw", "plot.cgw"}));
    const auto& log = testsupport::LoggedLines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "GwRcMgr::use: cannot read \"oem.cgw\"");
    EXPECT_FALSE(AnyTableRegistered());
    EXPECT_EQ(GetMain(), nullptr);
}

TEST_F(ProgramMainTest, AllSeventeenFilesThenEveryTable) {
    // A dialogframe main window lets main return 0 without a modal run, so this test covers
    // loading alone.
    Replace("Grelo.cgw", "dialogframe MainWindow { rect = 0, 0, 100, 100 }\n");
    EXPECT_EQ(RunMain(), 0);
    EXPECT_EQ(GwRcMgr::used_files(), DefinitionFiles());
    EXPECT_EQ(GwRcMgr::used_files().back(), "Grelo.cgw");
    EXPECT_TRUE(AnyTableRegistered());
    EXPECT_NE(GwRcMgr::lookup_function("CB_IdentOk"), nullptr);
    EXPECT_NE(GetMain(), nullptr);
}

// The second table has an entry without a function: the first stays
// registered, nothing after it is, and main ends with 1 before making Main.
TEST_F(ProgramMainTest, ARefusedTableEndsTheStart) {
    static constexpr GwFuncDesc kFirst[] = {{"FirstTableEntry", CB_CanExitTorvel}, {nullptr, nullptr}};
    static constexpr GwFuncDesc kBroken[] = {{"BrokenEntry", nullptr}, {nullptr, nullptr}};
    static constexpr GwFuncDesc kThird[] = {{"ThirdTableEntry", CB_CanExitTorvel}, {nullptr, nullptr}};
    const std::vector<const GwFuncDesc*> tables = {kFirst, kBroken, kThird};
    // The swapped tables stay in force only for this one call to main; passing nullptr brings back
    // the shipped ones before the checks.
    ReplaceCallbackTables(&tables);
    EXPECT_EQ(RunMain(), 1);
    ReplaceCallbackTables(nullptr);
    EXPECT_NE(GwRcMgr::lookup_function("FirstTableEntry"), nullptr);
    EXPECT_EQ(GwRcMgr::lookup_function("ThirdTableEntry"), nullptr);
    EXPECT_EQ(GetMain(), nullptr);
}

TEST_F(ProgramMainTest, AMainWindowThatIsNoApplicationFrameGetsNoRun) {
    Replace("Grelo.cgw", "dialogframe MainWindow { rect = 0, 0, 100, 100 }\n");
    bool ran = false;
    // This scripted answer is meant to go unused. UnusedAnswers() == 1 later shows that no modal
    // run took place.
    gwtest::ScriptModal(
        "", [&](GwCore*) { ran = true; }, 1);
    EXPECT_EQ(RunMain(), 0);
    EXPECT_FALSE(ran);
    EXPECT_EQ(gwtest::UnusedAnswers(), 1);
    EXPECT_EQ(App().GetDockingManager(), nullptr);
    EXPECT_EQ(MainWindowObject(), nullptr);
}

TEST_F(ProgramMainTest, AnApplicationFrameRunsModallyWithItsIconAndIsEndedAfterwards) {
    Replace("Grelo.cgw", "applframe MainWindow { rect = 0, 0, 300, 200 }\n");
    GwCore* seen = nullptr;
    std::string icon;
    bool printSettingsOpen = false;
    // Runs inside the modal run. It records what is live during the run and sets the main window
    // and the box flag, so the checks afterwards can see that main cleared both.
    gwtest::ScriptModal("MainWindow", [&](GwCore* window) {
        seen = window;
        icon = window->icon();
        printSettingsOpen = ProgramPrintSettings() != nullptr;
        SetMainWindow(window);
        MessageBoxesEnabled = true;
        window->close();
    });
    EXPECT_EQ(RunMain(), 0);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(icon, "Icon1");
    // The program's print settings live from the start to the end of the run.
    EXPECT_TRUE(printSettingsOpen);
    EXPECT_EQ(ProgramPrintSettings(), nullptr);
    EXPECT_FALSE(GwRcMgr::is_valid_child(seen));
    // Nothing shows a box over the ended frame.
    EXPECT_EQ(GetMainWindow(), nullptr);
    EXPECT_FALSE(MessageBoxesEnabled);
}

TEST_F(ProgramMainTest, AFrameEndedDuringItsRunIsNotTouchedAgain) {
    Replace("Grelo.cgw", "applframe MainWindow { rect = 0, 0, 300, 200 }\n");
    // The frame destroys itself inside its own run; main must then find nothing left to end.
    gwtest::ScriptModal("MainWindow", [](GwCore* window) { window->destroy(); });
    EXPECT_EQ(RunMain(), 0);
    EXPECT_EQ(MainWindowObject(), nullptr);
}

// The main window's create callback ends a frame without its state line: the
// run ends at once and nothing touches the ended frame.
TEST_F(ProgramMainTest, AMainWindowWithoutBusStateEndsItsRunAtOnce) {
    Replace("Grelo.cgw", "applframe MainWindow { rect = 0, 0, 300, 200; on create = MainWindow_create }\n");
    EXPECT_EQ(RunMain(), 0);
    EXPECT_EQ(MainWindowObject(), nullptr);
    EXPECT_EQ(GetMainWindow(), nullptr);
    EXPECT_EQ(App().GetDockingManager(), nullptr);
}

TEST_F(ProgramMainTest, AnExceptionShowsMessage143ClosesTheListedWindowsAndLogs) {
    Replace("Grelo.cgw", "applframe MainWindow { rect = 0, 0, 300, 200 }\n");
    GwCore* tool = nullptr;
    gwtest::ScriptModal("MainWindow", [&](GwCore* window) {
        SetMainWindow(window);
        MessageBoxesEnabled = true;
        // The tool window is registered with the window handler so the exception path has a listed
        // window to close.
        tool = new GwDialogFrame("ToolWindow", window);
        tool->show();
        TheWindowHandler().Add(tool, 0);
        throw std::runtime_error("fault");
    });
    // OK answers the error box, which has no scripted answer of its own.
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    // The log is read before the run so growth can be shown. The file is shared with earlier runs
    // and is never emptied.
    const std::string logBefore = testsupport::ReadFile(testsupport::RuntimePath("TMP/DataLogger.txt"));
    EXPECT_EQ(RunMain(), 1);
    ASSERT_EQ(gwtest::Boxes().size(), 1u);
    EXPECT_EQ(gwtest::Boxes()[0].kind, "error");
    EXPECT_NE(gwtest::Boxes()[0].text.find("!"), std::string::npos);
    EXPECT_EQ(TheWindowHandler().Count(), 0);
    EXPECT_FALSE(gwtest::IsVisible("ToolWindow"));
    const std::string log = testsupport::ReadFile(testsupport::RuntimePath("TMP/DataLogger.txt"));
    ASSERT_GT(log.size(), logBefore.size());
    const std::string entry = "\tException termination of application\n\n";
    // 25 is the length of the timestamp line with its newline. The entry has to be the last thing
    // written to the log.
    ASSERT_GT(log.size(), entry.size() + 25);
    EXPECT_EQ(log.substr(log.size() - entry.size() - 25), "Thu Jan  1 00:00:00 2026\n" + entry);
}

TEST_F(ProgramMainTest, TheStartFileIsKeptForTheEndOfStartUp) {
    Remove("oem.cgw");
    // The start still fails on the missing oem.cgw, yet the start file named by the arguments is
    // kept.
    EXPECT_EQ(RunMain({"x.00D", "/Q", "y.prg"}), 1);
    EXPECT_STREQ(StartFileText().Text(), "y.prg");
}

// A second program started from the same installation while this one runs
// (a process of its own): it writes nothing into this one's log, makes no
// application object (so it rewrites no settings at its exit), and says why
// it does not start. What it found is told by its exit status, one bit for
// each fault.
TEST_F(ProgramMainTest, ASecondProgramOfTheInstallationSaysSoAndTouchesNothing) {
    // Writing an entry first means this process has the log open and holds it before the fork.
    TheDataLogger().WriteEntry("the first program's entry");
    const std::filesystem::path logPath = testsupport::RuntimePath("TMP/DataLogger.txt");
    const std::string log = testsupport::ReadFile(logPath);
    const std::string settings = testsupport::ReadFile(Bin("Torvan.ini"));
    ASSERT_FALSE(ProgramLogHeldElsewhere());
    const pid_t second = ::fork();
    ASSERT_GE(second, 0);
    if (second == 0) {
        // The second program starts with nothing of this one's open: what
        // the fork shares of the log goes to nowhere (the lock stays with
        // this program), and its program log is opened anew.
        const int nowhere = ::open("/dev/null", O_WRONLY);
        std::error_code error;
        const std::filesystem::path logFile = std::filesystem::canonical(logPath, error);
        // The error_code overloads stop a failed lookup from throwing in the child; any descriptor
        // that cannot be read is simply left as it is.
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
            if (std::filesystem::read_symlink(entry.path(), error) == logFile) {
                ::dup2(nowhere, std::stoi(entry.path().filename().string()));
            }
        }
        // The child's main starts from state reset by the registered hooks rather than from the
        // parent's copies.
        platform::RunResetHooks();
        gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
        const int status = RunMain();
        const std::vector<GwBoxRecord>& boxes = gwtest::Boxes();
        int faults = 0;
        // Each failed check sets its own bit. For example, a status of 0 together with a missing
        // box gives faults 1 | 8 = 9, which the parent sees as the exit code.
        if (status != 1) faults |= 1;
        if (!ProgramLogHeldElsewhere()) faults |= 2;
        if (GetMain() != nullptr) faults |= 4;
        if (boxes.size() != 1 || boxes[0].kind != "error" ||
            boxes[0].text !=
                "The program runs already from this installation: a second one beside it would write into its "
                "log and its settings. It is not started!") {
            faults |= 8;
        }
        // This entry must not reach the file: the parent compares the log with the bytes it read
        // before the fork.
        TheDataLogger().WriteEntry("the second program's entry");
        ::_exit(faults);
    }
    int status = 0;
    // Exit status 0 means all four of the child's checks held.
    ASSERT_EQ(::waitpid(second, &status, 0), second);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(testsupport::ReadFile(logPath), log);
    EXPECT_EQ(testsupport::ReadFile(Bin("Torvan.ini")), settings);
    // This program's log is its own still.
    TheDataLogger().WriteEntry("the first program's next entry");
    EXPECT_NE(testsupport::ReadFile(logPath).find("the first program's next entry"), std::string::npos);
}

// A "TestTool" module stays loaded unless its init function returns 0.
TEST(TestToolModuleTest, StaysLoadedOnlyWhenItsInitFunctionReturnsNonZero) {
    const std::string path = platform::ExecutableDirectory() + "/libtorvan_testtool_probe.so";
    // "0" is tried first. If "7" ran first, its module would still be loaded and the "0" check
    // would find it.
    for (const char* result : {"0", "7"}) {
        ASSERT_EQ(::setenv("TORVAN_TESTTOOL", "torvan_testtool_probe", 1), 0);
        ASSERT_EQ(::setenv("TORVAN_TESTTOOL_RESULT", result, 1), 0);
        LoadTestToolModule();
        ::unsetenv("TORVAN_TESTTOOL");
        // RTLD_NOLOAD returns a handle only for a library already loaded, without loading it. The
        // dlclose drops the reference that this handle added.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        EXPECT_EQ(handle != nullptr, std::string(result) != "0") << result;
        if (handle != nullptr) ::dlclose(handle);
    }
}

}  // namespace
