// MIME defaults through xdg-mime, desktop entries and their Exec lines.
#include "platform/system/desktop_applications.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/base/reset_hooks.h"
#include "platform/system/program_start.h"

// The process environment, handed to posix_spawnp so xdg-mime sees the same XDG variables and PATH
// as this program.
extern char** environ;

namespace platform {

namespace {

constexpr char kEntryGroup[] = "[Desktop Entry]";
constexpr char kExecKey[] = "Exec=";
constexpr char kTerminalKey[] = "Terminal=";
constexpr char kTextType[] = "text/plain";
// Appending stops once the answer reaches this size (a last chunk can pass it by up to 511 bytes),
// yet reading goes on, so the child is never left blocked on a full pipe.
constexpr size_t kAnswerLimit = 4096;

// Read without the lock by DefaultApplicationFor and DesktopTextEditors; atomic so that
// UseDesktopMimeDefaults may switch it from another thread.
std::atomic<bool> g_use_desktop{true};

// The hook's action turns desktop lookups off, so both lookups answer nothing until
// UseDesktopMimeDefaults(true).
const ResetHook kNoDesktopInTests([] { g_use_desktop = false; });

// What `xdg-mime query default TYPE` prints, without its line end.
std::string QueryDefault(std::string_view mime_type) {
    int ends[2];
    // Both ends are close-on-exec; the dup2 action below gives the child a copy as its stdout, so
    // only descriptor 1 reaches xdg-mime.
    if (::pipe2(ends, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    // The child's stderr goes to /dev/null, so xdg-mime's complaints never reach this program's
    // output.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string type(mime_type);
    char* argv[] = {
        const_cast<char*>("xdg-mime"), const_cast<char*>("query"), const_cast<char*>("default"), type.data(), nullptr};
    pid_t child = 0;
    const int failed = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    std::string answer;
    if (failed == 0) {
        char buffer[512];
        ssize_t n = 0;
        // A read interrupted by a signal is retried; end of file or any other error ends the loop.
        while ((n = ::read(ends[0], buffer, sizeof(buffer))) > 0 || (n < 0 && errno == EINTR)) {
            if (n > 0 && answer.size() < kAnswerLimit) answer.append(buffer, static_cast<size_t>(n));
        }
        int status = 0;
        // Reaps the child; an exit by signal or with a non-zero status clears the answer, so a
        // failed query gives an empty id.
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) answer.clear();
    }
    ::close(ends[0]);
    // Only the first line is the id: "calc.desktop\n" gives "calc.desktop".
    const size_t end = answer.find_first_of("\r\n");
    return end == std::string::npos ? answer : answer.substr(0, end);
}

// The user's data folder comes first, then XDG_DATA_DIRS in order; DefaultApplicationFor takes the
// first folder holding a usable entry. Empty pieces are skipped: "/a::/b" gives "/a" and "/b".
std::vector<std::string> DataFolders() {
    std::vector<std::string> folders;
    const char* home = std::getenv("XDG_DATA_HOME");
    if (home != nullptr && *home != '\0') {
        folders.emplace_back(home);
    } else if (const char* user = std::getenv("HOME"); user != nullptr) {
        folders.push_back(std::string(user) + "/.local/share");
    }
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string list = dirs != nullptr && *dirs != '\0' ? dirs : "/usr/local/share:/usr/share";
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        if (end > start) folders.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

// The value of `key` ("Exec=") in the "[Desktop Entry]" group of an entry's text.
std::optional<std::string> DesktopEntryValue(std::string_view text, std::string_view key) {
    std::istringstream in{std::string(text)};
    std::string line;
    bool in_entry = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            // Every group header switches the state; only the exact "[Desktop Entry]" turns
            // reading on, so a key in any other group is ignored.
            in_entry = line == kEntryGroup;
        } else if (in_entry && line.rfind(key, 0) == 0) {
            return line.substr(key.size());
        }
    }
    return std::nullopt;
}

// The value of `key` in the entry file at `path`.
std::optional<std::string> ReadEntryValue(const std::string& path, std::string_view key) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return DesktopEntryValue(text.str(), key);
}

std::optional<std::vector<std::string>> ReadExec(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return DesktopEntryExec(text.str());
}

}  // namespace

std::optional<std::vector<std::string>> DesktopEntryExec(std::string_view text) {
    const std::optional<std::string> exec = DesktopEntryValue(text, kExecKey);
    if (!exec) return std::nullopt;
    std::vector<std::string> words = SplitCommandWords(*exec, true);
    // An Exec line with no words counts as none, so every vector returned here has a first word.
    if (words.empty()) return std::nullopt;
    return words;
}

std::optional<DesktopApplication> DefaultApplicationFor(std::string_view mime_type) {
    if (!g_use_desktop) return std::nullopt;
    const std::string id = QueryDefault(mime_type);
    // An id holding '/' is refused, so the entry path below always names a file directly inside an
    // applications folder.
    if (id.empty() || id.find('/') != std::string::npos) return std::nullopt;
    for (const std::string& folder : DataFolders()) {
        const std::string entry = folder + "/applications/" + id;
        // An entry that is missing or has no usable Exec line lets the search go on to the next
        // folder.
        if (std::optional<std::vector<std::string>> exec = ReadExec(entry))
            return DesktopApplication{id, *exec, ReadEntryValue(entry, kTerminalKey) == "true"};
    }
    return std::nullopt;
}

// Example: {"calc", "--view", "%U"} gives {"calc", "--view", file}; {"ed", "--file=%f", "%i"}
// gives {"ed", "--file=" + file}, since "%i" expands to nothing and its word goes; {"ed"} gives
// {"ed", file}.
std::vector<std::string> CommandToOpen(const DesktopApplication& application, const std::string& file) {
    std::vector<std::string> command;
    bool placed = false;
    for (const std::string& word : application.exec) {
        // A code standing alone as a word puts the file in as one argument, whatever blanks it
        // holds.
        if (word == "%f" || word == "%F" || word == "%u" || word == "%U") {
            command.push_back(file);
            placed = true;
            continue;
        }
        std::string expanded;
        for (size_t i = 0; i < word.size(); ++i) {
            // A '%' ending a word is kept as written.
            if (word[i] != '%' || i + 1 == word.size()) {
                expanded += word[i];
                continue;
            }
            // The ++i consumes the code character; codes other than %%, %f, %F, %u and %U add
            // nothing.
            const char code = word[++i];
            if (code == '%') {
                expanded += '%';
            } else if (code == 'f' || code == 'F' || code == 'u' || code == 'U') {
                expanded += file;
                placed = true;
            }
        }
        // A word of codes alone goes; an empty argument written as "" stays.
        if (!expanded.empty() || word.empty()) command.push_back(expanded);
    }
    // Whether a code placed it or it was appended here, the file is in the command, so the command
    // is never empty.
    if (!placed) command.push_back(file);
    return command;
}

int StartDesktopApplication(const DesktopApplication& application, const std::string& file) {
    const std::vector<std::string> command = CommandToOpen(application, file);
    // front() exists because CommandToOpen always returns at least the file.
    return StartProgram(command.front(), command, false);
}

bool IsRunnableProgram(const std::string& program) {
    if (program.empty()) return false;
    // A name holding '/' is checked as it stands, relative to the working directory when not
    // absolute.
    if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    const std::string folders = path != nullptr ? path : "";
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        // An empty PATH piece means the current folder, so "/usr/bin:" also searches "./", and an
        // unset PATH searches only ".".
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        if (::access((folder + "/" + program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

std::vector<DesktopApplication> DesktopTextEditors() {
    std::vector<DesktopApplication> editors;
    if (!g_use_desktop) return editors;
    // A terminal program would need a terminal the desktop may not have.
    if (std::optional<DesktopApplication> mime = DefaultApplicationFor(kTextType);
        mime && !mime->terminal && IsRunnableProgram(mime->exec.front()))
        editors.push_back(*mime);
    // A known editor whose name is already the first Exec word of a listed editor is skipped, so a
    // default "gedit %U" is not offered twice.
    for (const char* name : kKnownTextEditors) {
        const bool named = std::any_of(editors.begin(), editors.end(), [&](const DesktopApplication& editor) {
            return editor.exec.front() == name;
        });
        // The Exec words {name, "%f"} make CommandToOpen give {name, file}.
        if (!named && IsRunnableProgram(name)) editors.push_back({name, {name, "%f"}, false});
    }
    return editors;
}

void UseDesktopMimeDefaults(bool use) { g_use_desktop = use; }

}  // namespace platform
