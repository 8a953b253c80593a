// Whole-file reads and safe replacement of files, on top of the path helper.
#include "platform/files/text_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/files/paths.h"
#include "platform/files/staged_file.h"

namespace platform {

namespace {

// Drops a CR only when an LF follows it, so "a\r\nb\r" becomes "a\nb\r": a lone CR, including one
// at the very end of the text, is kept.
std::string StripCrBeforeLf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

}  // namespace

// Reads in 64 KiB chunks until fread returns 0; end of file and a read error both end the loop, so
// ferror afterwards is what tells them apart.
std::optional<std::string> ReadBinaryFile(std::string_view path) {
    std::FILE* f = OpenFile(path, "rb");
    if (f == nullptr) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    bool failed = std::ferror(f) != 0;  // a directory opens but cannot be read
    std::fclose(f);
    if (failed) return std::nullopt;
    return bytes;
}

std::optional<std::string> ReadTextFile(std::string_view path) {
    std::optional<std::string> bytes = ReadBinaryFile(path);
    if (!bytes) return std::nullopt;
    return StripCrBeforeLf(*bytes);
}

// Splits the raw bytes, since SplitLines removes the CR before each LF itself.
std::optional<std::vector<std::string>> ReadTextLines(std::string_view path) {
    std::optional<std::string> bytes = ReadBinaryFile(path);
    if (!bytes) return std::nullopt;
    return SplitLines(*bytes);
}

// Example: "a\r\nb\n\nc" gives "a", "b", "", "c"; "a\n" gives only "a" because the loop stops once
// nothing is left; "" gives no lines. A CR goes only before an LF, so a last line "c\r" keeps it.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        if (lf == std::string_view::npos) break;
        text.remove_prefix(lf + 1);
    }
    return lines;
}

// Every line, the last included, gets a line end, so JoinLines(SplitLines("a\nb"), LineEnd::kLf)
// is "a\nb\n".
std::string JoinLines(const std::vector<std::string>& lines, LineEnd end) {
    const char* eol = end == LineEnd::kCrLf ? "\r\n" : "\n";
    std::string out;
    for (const std::string& line : lines) {
        out += line;
        out += eol;
    }
    return out;
}

// The && chain stops at the first step that fails, so Commit is reached only after the whole write
// succeeded, and error holds the reason of the step that failed.
bool ReplaceFile(std::string_view path, std::string_view bytes, std::string* error) {
    StagedFile file;
    return file.Open(path, error) && file.Write(bytes, error) && file.Commit(error);
}

std::FILE* OpenFile(std::string_view path, const char* mode) {
    // A null or empty mode fails the way fopen does, with null and errno set.
    if (mode == nullptr || mode[0] == '\0') {
        errno = EINVAL;
        return nullptr;
    }
    std::string native;
    // Any mode starting with 'r', "r+" included, looks for an existing file regardless of case;
    // 'w' and 'a' modes take the path as resolved for writing.
    if (mode[0] == 'r') {
        std::optional<std::string> found = FindExisting(path);
        native = found ? *found : ToNativePath(path);  // the open then fails with the system's reason
    } else {
        native = ResolveForWrite(path);
    }
    // Text and binary modes are the same here; 't' is dropped so the C
    // library sees only modes it knows.
    std::string native_mode;
    // For example "rt" becomes "r" and "w+t" becomes "w+".
    for (const char* m = mode; *m != '\0'; ++m)
        if (*m != 't') native_mode += *m;
    return std::fopen(native.c_str(), native_mode.c_str());
}

bool RemoveFile(std::string_view path) {
    std::optional<std::string> found = FindExisting(path);
    // unlink is tried only on a path FindExisting found, so a missing file gives false.
    return found && ::unlink(found->c_str()) == 0;
}

// Closing the descriptor also releases the flock that HoldFile took on it.
FileHold::~FileHold() { ::close(descriptor_); }

std::unique_ptr<FileHold> HoldFile(std::string_view path, FileHoldOutcome* outcome) {
    const std::string native = ResolveForWrite(path);
    // O_CREAT makes a missing file empty with mode 0644 before the umask; O_CLOEXEC keeps the
    // descriptor out of programs this process starts.
    const int fd = ::open(native.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        *outcome = FileHoldOutcome::kUnavailable;
        return nullptr;
    }
    // LOCK_NB makes a lock that is already taken fail at once with EWOULDBLOCK instead of waiting;
    // errno is saved before close can change it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        *outcome = error == EWOULDBLOCK ? FileHoldOutcome::kHeldElsewhere : FileHoldOutcome::kUnavailable;
        return nullptr;
    }
    *outcome = FileHoldOutcome::kHeld;
    return std::make_unique<FileHold>(fd);
}

// The std::string is built before buffer leaves scope, so a result pointing into buffer is still
// readable when copied.
std::string SystemErrorText(int error_number) {
    char buffer[256];
    // GNU strerror_r returns the text, which may or may not be in `buffer`.
    return ::strerror_r(error_number, buffer, sizeof buffer);
}

}  // namespace platform
