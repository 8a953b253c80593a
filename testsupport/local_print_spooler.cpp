/*
 * Runs a private cupsd inside a folder of its own, listening on a Unix socket, and points this
 * process's CUPS calls and its child processes at it. The constructor writes both configuration
 * files, forks cupsd and waits until its socket accepts connections. Any failure is reported in
 * error_. AddPdfPrinter uses lpadmin to make printers whose file device writes to
 * out/<printer>.pdf. WaitForNewJobs polls for jobs newer than the ones already returned, and the
 * destructor stops cupsd and removes a temporary root.
 */
#include "testsupport/local_print_spooler.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

// Passed to posix_spawnp so that lpadmin inherits CUPS_SERVER, which the constructor sets, and
// reaches this spooler.
extern char** environ;

namespace testsupport {

namespace {

namespace fs = std::filesystem;

// Tried in order, and the first executable path is used.
constexpr const char* kCupsdPaths[] = {"/usr/sbin/cupsd", "/sbin/cupsd", "/usr/local/sbin/cupsd"};
// The generic PDF printer of cups-filters: its pdftopdf makes the copies and
// keeps the pages a PDF.
constexpr char kPdfPrinterPpd[] = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";
constexpr char kFilterUser[] = "lp";  // the spooler runs its filters as this user when started as root
constexpr int kStartTimeoutMs = 20000;
// One byte of sun_path is kept for the terminating NUL. Longer paths cannot be socket names, so
// the constructor moves to a shorter root instead.
constexpr size_t kSocketPathLimit = sizeof(sockaddr_un::sun_path) - 1;

// A missing file yields an empty string, which lets Log include logs that were never written.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces any earlier contents of the file.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string FindCupsd() {
    for (const char* path : kCupsdPaths)
        if (::access(path, X_OK) == 0) return path;
    return {};
}

// Whether the filter user can walk down to `folder`: a cupsd started as root
// hands the spool files and the printer's PPD to filters running as that user.
bool FilterUserReaches(const fs::path& folder) {
    if (::geteuid() != 0) return true;  // cupsd runs everything as this user
    const passwd* user = ::getpwnam(kFilterUser);
    if (user == nullptr) return false;
    // Walks from the folder's parent up to the root. Each directory that can be stat'ed must grant
    // search permission to lp's class: owner if the uid matches, else group if lp's primary gid
    // matches, else other. For example, a directory with mode 0750 owned by another user and group
    // fails.
    for (fs::path p = fs::absolute(folder).parent_path(); !p.empty(); p = p.parent_path()) {
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0) {
            const mode_t bit = st.st_uid == user->pw_uid ? S_IXUSR : st.st_gid == user->pw_gid ? S_IXGRP : S_IXOTH;
            if ((st.st_mode & bit) == 0) return false;
        }
        // The parent of the root is the root itself, so without this check the loop would never
        // end.
        if (p == p.root_path()) break;
    }
    return true;
}

// cupsd counts as ready once a connect to its socket succeeds. The probe connection is closed at
// once.
bool Connects(const std::string& socket_path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socket_path.copy(address.sun_path, kSocketPathLimit);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return connected;
}

}  // namespace

LocalPrintSpooler::LocalPrintSpooler(const fs::path& folder) {
    const std::string cupsd = FindCupsd();
    if (cupsd.empty()) {
        error_ =
            "cupsd is not installed: scripts/install-deps.sh installs the packages cups and printer-driver-cups-pdf";
        return;
    }
    if (!fs::exists(kPdfPrinterPpd)) {
        error_ = std::string(kPdfPrinterPpd) + " is missing: scripts/install-deps.sh installs cups-filters with cups";
        return;
    }
    root_ = fs::absolute(folder);
    if (!FilterUserReaches(root_) || (root_ / "cups.sock").string().size() > kSocketPathLimit) {
        // The build tree lies below a folder the filter user cannot enter (a
        // home folder), or too deep for a socket name.
        std::string pattern = (fs::temp_directory_path() / "torvan-spooler-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            error_ = "no temporary folder for the spooler";
            return;
        }
        root_ = pattern;
    }
    std::error_code ignored;
    // Wipes whatever an earlier run left before the subfolders are created again.
    fs::remove_all(root_, ignored);
    for (const char* sub : {"etc", "spool", "cache", "state", "tmp", "log", "out"}) {
        std::error_code made;
        fs::create_directories(root_ / sub, made);
        if (made) {
            error_ = "cannot make " + (root_ / sub).string() + ": " + made.message();
            return;
        }
    }
    socket_ = (root_ / "cups.sock").string();
    const std::string r = root_.string();
    // Allows every operation without authentication, so lpadmin and the test's jobs need no
    // credentials.
    Write(root_ / "etc/cupsd.conf",
          "Listen " + socket_ +
              "\n"
              "LogLevel info\n"
              "Browsing No\n"
              "WebInterface No\n"
              "DefaultAuthType None\n"
              "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
              "<Policy default>\n"
              "  JobPrivateAccess all\n  JobPrivateValues none\n"
              "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
              "  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n"
              "</Policy>\n");
    Write(root_ / "etc/cups-files.conf",
          "ServerRoot " + r + "/etc\nRequestRoot " + r + "/spool\nCacheDir " + r + "/cache\nStateDir " + r +
              "/state\nTempDir " + r + "/tmp\nErrorLog " + r + "/log/error_log\nAccessLog " + r +
              "/log/access_log\nPageLog " + r + "/log/page_log\nFileDevice Yes\n");

    // Recorded before the fork so the child can tell whether the parent had already ended before
    // the death signal was requested.
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ < 0) {
        error_ = "fork failed";
        return;
    }
    if (pid_ == 0) {
        // The spooler ends with the test process, however that ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // A different parent means the test process is already gone, so the death signal would
        // never come.
        if (::getppid() != parent) ::_exit(1);
        // cupsd's own output goes to log/cupsd.out, which Log reads.
        const int out = ::open((r + "/log/cupsd.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        // -f keeps cupsd in the foreground, so pid_ is the daemon itself, which the destructor
        // signals and reaps. -c and -s name the two configuration files.
        const std::string conf = r + "/etc/cupsd.conf", files = r + "/etc/cups-files.conf";
        ::execl(cupsd.c_str(), "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    while (!Connects(socket_)) {
        int status = 0;
        // A child that has already exited is reaped here. pid_ becomes -1 so the destructor does
        // not signal it. On a timeout, pid_ stays set and the destructor stops cupsd.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            error_ = "cupsd ended at its start:\n" + Log();
            return;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            error_ = "cupsd does not answer on " + socket_ + ":\n" + Log();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::setenv("CUPS_SERVER", socket_.c_str(), 1);
    // setenv covers child processes, and cupsSetServer covers libcups calls made in this process,
    // such as cupsGetJobs2.
    cupsSetServer(socket_.c_str());
}

LocalPrintSpooler::~LocalPrintSpooler() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Polls every 10 ms for up to 10 s after SIGTERM, then kills and reaps the process.
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ::unsetenv("CUPS_SERVER");
    // nullptr restores libcups's default server choice.
    cupsSetServer(nullptr);
    // Only a root under the temporary directory is removed. A caller's folder keeps its logs and
    // printed files.
    if (!root_.empty() && root_.string().rfind(fs::temp_directory_path().string(), 0) == 0) {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
}

std::filesystem::path LocalPrintSpooler::PrintedFile(const std::string& printer) const {
    return root_ / "out" / (printer + ".pdf");
}

// command must not be empty, since its first word is both the program searched on PATH and the
// name in the error. Output from every command is appended to one file, so the error text also
// holds the output of earlier commands.
bool LocalPrintSpooler::Run(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = (root_ / "log/commands.out").string();
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = 0;
    const int failed = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // Fails if the spawn or the wait fails, or if the child ends by a signal or with a non-zero
    // status.
    if (failed != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error_ = command[0] + " failed:\n" + Slurp(out);
        return false;
    }
    return true;
}

bool LocalPrintSpooler::AddPdfPrinter(const std::string& name, bool as_default) {
    // -E enables the printer and lets it accept jobs, -v sets the file device that PrintedFile
    // names, and -P gives the PDF printer's PPD.
    if (!Run({"lpadmin", "-p", name, "-E", "-v", "file://" + PrintedFile(name).string(), "-P", kPdfPrinterPpd}))
        return false;
    return !as_default || Run({"lpadmin", "-d", name});
}

// Jobs are sorted by id, and those in states from canceled upward count as ended. seen_job_
// advances only when the call returns, so the next call sees only later jobs. For example, with
// seen_job_ 4, job 5 completed, job 6 processing and count 2, polling goes on until job 6 ends or
// the deadline passes.
std::vector<std::string> LocalPrintSpooler::WaitForNewJobs(size_t count, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        cups_job_t* jobs = nullptr;
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
        std::vector<std::pair<int, ipp_jstate_t>> found;
        for (int i = 0; i < n; ++i)
            if (jobs[i].id > seen_job_) found.emplace_back(jobs[i].id, jobs[i].state);
        cupsFreeJobs(n, jobs);
        std::sort(found.begin(), found.end());
        size_t ended = 0;
        for (const auto& job : found) ended += job.second >= IPP_JSTATE_CANCELED;
        if (ended >= count || std::chrono::steady_clock::now() > deadline) {
            std::vector<std::string> states;
            for (const auto& [id, state] : found) {
                states.push_back(ippEnumString("job-state", state));
                seen_job_ = std::max(seen_job_, id);
            }
            return states;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

// With count 0 the call returns at once, marking every job that exists now as seen.
void LocalPrintSpooler::ForgetJobs() { WaitForNewJobs(0, 0); }

std::string LocalPrintSpooler::Log() const {
    return Slurp(root_ / "log/error_log") + Slurp(root_ / "log/cupsd.out") + Slurp(root_ / "log/commands.out");
}

}  // namespace testsupport
