// The program run as users run it without a display, against a serial port
// (a pseudo-terminal): a termination signal ends it as its own exit does,
// without asking. The profile is saved and the log closed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/pty_pair.h"
#include "sim/drive_table.h"
#include "sim/pty_drive_link.h"
#include "sim/run_drives.h"
#include "sim/virtual_drive.h"
#include "testsupport/runtime_tree.h"
#include "testsupport/test_env.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Generous: the program starts and ends in well under a second when idle.
constexpr auto kBound = std::chrono::seconds(60);

// The program's environment: no display, COM1 on the pseudo-terminal, and
// the tree's root as its home, so the registry store stays in the tree.
std::vector<std::string> ChildEnvironment(const fs::path& root, const std::string& port) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "HOME" || name == "XDG_CONFIG_HOME" ||
            name.rfind("TORVAN_", 0) == 0)
            continue;
        env.push_back(entry);
    }
    env.push_back("HOME=" + root.string());
    env.push_back("TORVAN_COMMAP=COM1=" + port);
    return env;
}

pid_t StartProgram(const fs::path& root, const std::string& port) {
    std::vector<std::string> env = ChildEnvironment(root, port);
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = TORVAN_PROGRAM;
    char* argv[] = {program.data(), nullptr};
    const std::string bin = (root / "bin").string();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(bin.c_str()) == 0) execve(argv[0], argv, envp.data());
        _exit(127);
    }
    return pid;
}

// Whether the process has its own handler for the signal (its SigCgt mask).
bool Catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) != 0) continue;
        const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        return (mask >> (signal - 1) & 1) != 0;
    }
    return false;
}

// Polls `done` until it holds or the bound has passed.
template <typename Condition>
bool WaitFor(Condition done) {
    const auto end = std::chrono::steady_clock::now() + kBound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Polls `done` until it holds; gives up once `progress` has not grown for
// the bound, or after kLongest in all. A loaded machine slows every round
// trip on the line, but a program that still talks is not stuck.
constexpr auto kLongest = std::chrono::minutes(5);

template <typename Condition, typename Progress>
bool WaitWhileMoving(Condition done, Progress progress) {
    const auto start = std::chrono::steady_clock::now();
    auto moved = start;
    size_t seen = progress();
    while (!done()) {
        const auto now = std::chrono::steady_clock::now();
        if (const size_t at = progress(); at != seen) {
            seen = at;
            moved = now;
        }
        if (now > moved + kBound || now > start + kLongest) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::string LastLine(const std::string& text) {
    std::string last, line;
    for (char c : text) {
        if (c != '\n') {
            line += c;
            continue;
        }
        if (!line.empty()) last = line;
        line.clear();
    }
    return line.empty() ? last : line;
}

struct Case {
    int signal;
    // Sent once the program talks on the line (its start-up search, from
    // its main window's run, which nobody answers: the program ends when
    // the search has given up, about 15 s); else as soon as it catches the
    // signal, before its main window exists.
    bool onTheLine;
};

class TerminationSignal : public ::testing::TestWithParam<Case> {};

TEST_P(TerminationSignal, EndsTheHeadlessProgramAsItsOwnExitDoes) {
    testsupport::SetTestTimeLimit(3 * kBound);
    const int signal = GetParam().signal;
    const fs::path root = testsupport::RuntimePath("program");
    testsupport::MakeRuntimeTree(root);
    const std::string profileBefore = testsupport::ReadFile(root / "bin/Torvan.ini");
    ASSERT_EQ(profileBefore.find("[Pos_MainWindow]"), std::string::npos);
    platform::PtyPair port;
    std::string error;
    ASSERT_TRUE(port.Open(&error)) << error;

    const pid_t pid = StartProgram(root, port.SlavePath());
    ASSERT_GT(pid, 0);
    int status = 0;
    const bool caught = WaitFor([&] { return Catches(pid, signal) || waitpid(pid, &status, WNOHANG) == pid; });
    ASSERT_TRUE(caught && Catches(pid, signal)) << "the program did not start";
    if (GetParam().onTheLine) {
        ASSERT_TRUE(WaitFor([&] { return !port.DrainMaster().empty(); }));
    }
    ASSERT_EQ(kill(pid, signal), 0);
    const bool ended = WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the program did not end on signal " << signal;
    }

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    const std::string log = testsupport::ReadFile(root / "TMP/DataLogger.txt");
    EXPECT_EQ(LastLine(log), "\t*** Log out ***") << log;
    EXPECT_NE(log.find("Exit: ended by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")"),
              std::string::npos)
        << log;
    const std::string profile = testsupport::ReadFile(root / "bin/Torvan.ini");
    EXPECT_NE(profile.find("[Pos_MainWindow]"), std::string::npos) << profile;
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignal,
                         ::testing::Values(Case{SIGTERM, false}, Case{SIGHUP, false}, Case{SIGINT, true}));

// The program works with a coupled drive once its setup window, opened on
// the drive the search found, has talked on the line.
constexpr char kSetupOpened[] = "WindowHandler->Add online window \"Setup\"";

// The drives answer until the program works with them, then stop answering
// (the line stays open, nobody replies). A read then fails and its box takes
// "cancel"; no question is asked again and again, so the signal ends the
// program as its own exit does.
TEST(HeadlessRun, ADriveThatStopsAnsweringLeavesTheProgramToItsSignal) {
    testsupport::SetTestTimeLimit(kLongest + 3 * kBound);
    const fs::path root = testsupport::RuntimePath("program");
    testsupport::MakeRuntimeTree(root);
    platform::PtyPair port;
    std::string error;
    ASSERT_TRUE(port.Open(&error)) << error;
    sim::RunDrives drives;
    ASSERT_TRUE(sim::MakeRunDrives(
        sim::StockFixturePath("run_drive.tbl"), sim::StockFixturePath("run_drive_2.tbl"), &drives, &error))
        << error;
    sim::PtyDriveLink link(port);
    link.Add(drives.servo.get());
    link.Add(drives.second.get());
    link.Start();

    const pid_t pid = StartProgram(root, port.SlavePath());
    ASSERT_GT(pid, 0);
    int status = 0;
    bool exited = false;
    const auto hasExited = [&] { return exited || (exited = waitpid(pid, &status, WNOHANG) == pid); };
    const fs::path logPath = root / "TMP/DataLogger.txt";
    // What the link had taken when the log first showed the setup window.
    std::optional<size_t> bytesAtSetup;
    const bool working = WaitWhileMoving(
        [&] {
            if (hasExited()) return true;
            if (!bytesAtSetup && testsupport::ReadFile(logPath).find(kSetupOpened) != std::string::npos)
                bytesAtSetup = link.BytesTaken();
            return bytesAtSetup && link.BytesTaken() > *bytesAtSetup;
        },
        [&] { return link.BytesTaken(); });
    link.Stop();
    if (!working || exited) {
        if (!exited) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        FAIL() << "the program did not work with the drives (" << link.BytesTaken() << " bytes)\n"
               << testsupport::ReadFile(logPath);
    }
    EXPECT_FALSE(drives.servo->Capture().Requests().empty());

    // Silent from here: what the program sends is taken and never answered,
    // until its log shows a failed access put to the user as a box, which
    // nobody answers.
    const size_t logBefore = testsupport::ReadFile(logPath).size();
    size_t asked = 0;
    const bool met = WaitFor([&] {
        asked += port.DrainMaster().size();
        const std::string log = testsupport::ReadFile(logPath);
        const std::string since = log.size() > logBefore ? log.substr(logBefore) : std::string();
        return hasExited() || (asked > 0 && since.find("No acknowlege of device") != std::string::npos &&
                               since.find("headless: ") != std::string::npos);
    });
    EXPECT_TRUE(met && !exited) << "the silent drive was not met (" << asked << " bytes asked)\n"
                                << testsupport::ReadFile(logPath);
    if (!exited) {
        ASSERT_EQ(kill(pid, SIGTERM), 0);
        const bool ended = WaitFor([&] {
            port.DrainMaster();
            return hasExited();
        });
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            FAIL() << "the program did not end on SIGTERM against the silent drive";
        }
    }

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    const std::string log = testsupport::ReadFile(logPath);
    EXPECT_EQ(LastLine(log), "\t*** Log out ***") << log;
    EXPECT_NE(log.find("Exit: ended by signal " + std::to_string(SIGTERM)), std::string::npos) << log;
}

}  // namespace
