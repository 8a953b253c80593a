// Fuzz target of the command words that start a program to open a file: a
// command line split into words (the first input byte chooses whether
// backslashes escape inside quotes, as on a desktop entry's Exec line), the
// rest read as a desktop entry, and its Exec words expanded for a file.
//
// Split words come back the same when joined, each quoted, and split again;
// an entry reads the same with CR LF line ends; the expansion puts the file
// once for each file code (or once at the end when there is none), as one
// word whatever blanks it holds, and no '%' survives but those written as
// "%%" or a lone '%' ending a word.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/desktop_applications.h"
#include "platform/system/program_start.h"

namespace {

// The file opened: a path with a blank, made unique by a character that no
// word holds, so each copy of it in the command is one the expansion put
// there (its own characters, from the words, never make another).
std::optional<std::string> FileNotIn(const std::vector<std::string>& words) {
    bool used[256] = {};
    for (const std::string& word : words) {
        for (char c : word) used[static_cast<unsigned char>(c)] = true;
    }
    for (int c = 0x80; c < 0x100; ++c) {
        if (!used[c]) return "/home/user/Scope data/rec " + std::string(1, static_cast<char>(c)) + "1.csv";
    }
    return std::nullopt;
}

void Require(bool condition) {
    if (!condition) std::abort();
}

// The words as one command line, each quoted; with escapes a quote or a
// backslash inside a word is escaped.
std::string Joined(const std::vector<std::string>& words, bool escapes) {
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty()) line += ' ';
        line += '"';
        for (char c : word) {
            if (escapes && (c == '"' || c == '\\')) line += '\\';
            line += c;
        }
        line += '"';
    }
    return line;
}

void RequireRoundTrip(const std::vector<std::string>& words, bool escapes) {
    // Without escapes a quote only groups: no word can hold one.
    for (const std::string& word : words) Require(escapes || word.find('"') == std::string::npos);
    Require(platform::SplitCommandWords(Joined(words, escapes), escapes) == words);
}

size_t Count(const std::string& text, std::string_view part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

void RequireExpansion(const std::vector<std::string>& exec) {
    // What the words ask for: file codes and the '%' they keep.
    size_t files = 0;
    size_t percents = 0;
    for (const std::string& word : exec) {
        for (size_t i = 0; i < word.size(); ++i) {
            if (word[i] != '%') continue;
            if (i + 1 == word.size()) {
                ++percents;
                continue;
            }
            const char code = word[++i];
            if (code == '%') ++percents;
            if (code == 'f' || code == 'F' || code == 'u' || code == 'U') ++files;
        }
    }
    const std::optional<std::string> file = FileNotIn(exec);
    if (!file) return;
    const std::vector<std::string> command = platform::CommandToOpen({"fuzz.desktop", exec}, *file);
    size_t placed = 0;
    size_t kept = 0;
    for (const std::string& word : command) {
        placed += Count(word, *file);
        kept += Count(word, "%");
    }
    Require(placed == (files == 0 ? 1 : files));
    Require(kept == percents);
    // A word without a code is handed on as it is, in its place.
    size_t next = 0;
    for (const std::string& word : exec) {
        if (word.find('%') != std::string::npos) continue;
        while (next < command.size() && command[next] != word) ++next;
        Require(next < command.size());
        ++next;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool escapes = (data[0] & 1) != 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::vector<std::string> words = platform::SplitCommandWords(text, escapes);
    RequireRoundTrip(words, escapes);

    const std::optional<std::vector<std::string>> exec = platform::DesktopEntryExec(text);
    if (exec) {
        Require(!exec->empty());
        RequireRoundTrip(*exec, true);
    }
    if (text.find('\r') == std::string::npos) {
        std::string crlf;
        for (char c : text) {
            if (c == '\n') crlf += '\r';
            crlf += c;
        }
        Require(platform::DesktopEntryExec(crlf) == exec);
    }
    RequireExpansion(exec ? *exec : platform::SplitCommandWords(text, true));
    return 0;
}
