// Program starts: recording, alias table, argument conversion and spawning.
#include "platform/system/program_start.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/base/reset_hooks.h"
#include "platform/files/paths.h"
#include "platform/files/registry_store.h"
#include "platform/system/desktop_applications.h"

extern char** environ;

namespace platform {

namespace {

constexpr std::string_view kWindowsProgramSuffix = ".exe";
constexpr std::string_view kEditorAlias = "notepad.exe";
constexpr std::string_view kOpenerAliases[] = {"hh.exe", "explorer", "explorer.exe"};
constexpr std::string_view kExplorer = "explorer";

std::mutex g_programStartMutex;
std::vector<ProgramStart> g_recorded;
std::function<int(const ProgramStart&)> g_handler;  // empty: really start

// The programs started without waiting. Never destroyed: a reaper may still
// wait while the program ends.
struct Started {
    std::mutex mutex;
    std::condition_variable ended;  // a started program ended
    std::vector<pid_t> running;     // not ended yet
    std::vector<pid_t> unwatched;   // of those, the ones no reaper waits for
};
Started& TheStarted() {
    static Started* started = new Started;
    return *started;
}

const ResetHook kRecordOnlyInTests([] {
    std::lock_guard<std::mutex> lock(g_programStartMutex);
    g_recorded.clear();
    g_handler = [](const ProgramStart&) { return 0; };
});

std::string Unquote(std::string_view text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return std::string(text);
}

std::string_view LastComponent(std::string_view path) {
    size_t sep = path.find_last_of("/\\");
    return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

// A Windows path becomes native when it names something that exists or a new
// file in an existing directory; any other argument stays as it is.
std::string NativeArgument(std::string_view argument) {
    std::string text = Unquote(argument);
    if (text.find('\\') == std::string::npos) return text;
    if (std::optional<std::string> found = FindExisting(text)) return *found;
    std::string native = ToNativePath(text);
    size_t slash = native.rfind('/');
    std::string directory = slash == std::string::npos ? "." : native.substr(0, slash + 1);
    return DirectoryExists(directory) ? ResolveForWrite(text) : text;
}

std::optional<std::vector<std::string>> ConfiguredAlias(std::string_view name) {
    RegistryTree tree;
    if (TheRegistry().Load(&tree) != RegistryStatus::kOk) return std::nullopt;
    for (const auto& [alias, command] : tree.Values(kProgramAliasKey)) {
        if (!alias.empty() && EqualNoCase(alias, name)) {
            std::vector<std::string> words = SplitCommandWords(command);
            if (!words.empty()) return words;
        }
    }
    return std::nullopt;
}

std::vector<std::string> EditorCommand() {
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr) continue;
        std::vector<std::string> words = SplitCommandWords(value);
        if (!words.empty()) return words;
    }
    // A graphical editor before the opener: the opener may hand the file to
    // a terminal program that cannot start without a terminal, and it says
    // so only after it started.
    const std::vector<DesktopApplication> editors = DesktopTextEditors();
    if (!editors.empty()) {
        std::vector<std::string> words;
        for (const std::string& word : editors.front().exec) {
            const bool fieldCode = word.size() == 2 && word[0] == '%';
            if (!fieldCode) words.push_back(word);
        }
        return words;
    }
    return {std::string(kDesktopOpener)};
}

// With the mutex held.
void Ended(Started& started, pid_t pid) {
    started.running.erase(std::remove(started.running.begin(), started.running.end(), pid), started.running.end());
    started.ended.notify_all();
}

// Reaps what no reaper waits for (only where a reaper could not be made).
void ReapFinished() {
    Started& started = TheStarted();
    std::lock_guard<std::mutex> lock(started.mutex);
    for (auto it = started.unwatched.begin(); it != started.unwatched.end();) {
        int status = 0;
        const pid_t pid = *it;
        if (::waitpid(pid, &status, WNOHANG) == 0) {
            ++it;
            continue;
        }
        it = started.unwatched.erase(it);
        Ended(started, pid);
    }
}

// A program started without waiting is reaped the moment it ends, so none
// stays behind as a zombie child: one that ends at once (a terminal program
// without a terminal, an opener that handed the file on) as well as an
// editor the user closes hours later.
void Watch(pid_t pid) {
    Started& started = TheStarted();
    std::lock_guard<std::mutex> lock(started.mutex);
    started.running.push_back(pid);
    try {
        std::thread([pid, &started] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
            std::lock_guard<std::mutex> ended(started.mutex);
            Ended(started, pid);
        }).detach();
    } catch (const std::system_error&) {
        started.unwatched.push_back(pid);
    }
}

// -1 with errno set, or the child's process id.
pid_t Spawn(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int error = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (error == 0) return pid;
    // Windows program names often carry ".exe"; the Linux program does not.
    std::string_view name = command[0];
    if (error == ENOENT && name.size() > kWindowsProgramSuffix.size() &&
        EqualNoCase(name.substr(name.size() - kWindowsProgramSuffix.size()), kWindowsProgramSuffix)) {
        std::string bare(name.substr(0, name.size() - kWindowsProgramSuffix.size()));
        argv[0] = bare.data();
        error = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
        if (error == 0) return pid;
    }
    errno = error;
    return -1;
}

int RunStart(const ProgramStart& start) {
    std::vector<std::string> command = NativeCommand(start);
    if (command.empty() || command[0].empty()) {
        errno = ENOENT;
        return -1;
    }
    pid_t pid = Spawn(command);
    if (pid < 0) return -1;
    if (!start.wait) {
        Watch(pid);
        return 0;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    errno = EINTR;  // ended by a signal
    return -1;
}

}  // namespace

std::vector<std::string> SplitCommandWords(std::string_view text, bool escapes_in_quotes) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, in_word = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (escapes_in_quotes && quoted && c == '\\' && i + 1 < text.size()) {
            word += text[++i];
        } else if (c == '"') {
            quoted = !quoted;
            in_word = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(word);
    return words;
}

std::vector<std::string> NativeCommand(const ProgramStart& start) {
    std::string program = Unquote(start.program);
    std::string_view name = LastComponent(program);

    // Arguments the child sees: all but its own name, or the one argument of
    // a start that passes nothing else.
    std::vector<std::string> arguments;
    for (size_t i = 1; i < start.args.size(); ++i) arguments.push_back(NativeArgument(start.args[i]));
    if (start.args.size() == 1 && !EqualNoCase(LastComponent(Unquote(start.args[0])), name))
        arguments.push_back(NativeArgument(start.args[0]));

    std::vector<std::string> command;
    bool opener = false;
    if (std::optional<std::vector<std::string>> alias = ConfiguredAlias(name)) {
        command = *alias;
    } else if (EqualNoCase(name, kEditorAlias)) {
        command = EditorCommand();
    } else {
        for (std::string_view alias : kOpenerAliases) opener = opener || EqualNoCase(name, alias);
        if (opener)
            command = {std::string(kDesktopOpener)};
        else
            command = {program.find_first_of("/\\") != std::string::npos ? NativeArgument(program) : program};
    }
    if (opener || command[0] == kDesktopOpener) {
        // The opener takes one file; viewer options such as "-mapid" mean nothing to it.
        if (!arguments.empty()) command.push_back(arguments.back());
    } else {
        command.insert(command.end(), arguments.begin(), arguments.end());
    }
    return command;
}

int StartProgram(std::string_view program, const std::vector<std::string>& args, bool wait) {
    ProgramStart start{std::string(program), args, wait};
    std::function<int(const ProgramStart&)> handler;
    {
        std::lock_guard<std::mutex> lock(g_programStartMutex);
        g_recorded.push_back(start);
        handler = g_handler;
    }
    ReapFinished();
    if (handler) return handler(start);
    return RunStart(start);
}

int OpenWithDesktop(std::string_view target) {
    return StartProgram(kExplorer, {std::string(kExplorer), std::string(target)}, false);
}

std::vector<ProgramStart> RecordedProgramStarts() {
    std::lock_guard<std::mutex> lock(g_programStartMutex);
    return g_recorded;
}

void SetProgramStartHandler(std::function<int(const ProgramStart&)> handler) {
    std::lock_guard<std::mutex> lock(g_programStartMutex);
    g_handler = std::move(handler);
}

void UseRealProgramStarts() { SetProgramStartHandler(nullptr); }

void WaitForStartedPrograms() {
    Started& started = TheStarted();
    std::vector<pid_t> unwatched;
    {
        std::lock_guard<std::mutex> lock(started.mutex);
        unwatched.swap(started.unwatched);
    }
    for (pid_t pid : unwatched) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        std::lock_guard<std::mutex> lock(started.mutex);
        Ended(started, pid);
    }
    std::unique_lock<std::mutex> lock(started.mutex);
    started.ended.wait(lock, [&started] { return started.running.empty(); });
}

}  // namespace platform
