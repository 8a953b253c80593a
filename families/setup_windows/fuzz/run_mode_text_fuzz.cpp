// Fuzz target of a run-mode text file as its window shows it. The text read
// is no longer than the file and has one line feed fewer than it has lines
// (a last line feed ends the last line). Written out again with a carriage
// return and a line feed after each line, as the files come, it reads back
// as the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "families/setup_windows/run_mode_descriptions.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

std::string Read(const std::string& file) {
    std::istringstream in(file);
    return RunModeFileText(in);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file(reinterpret_cast<const char*>(data), size);
    const std::string text = Read(file);
    Require(text.size() <= file.size());
    size_t lines = 0;
    for (size_t start = 0; start < file.size(); ++lines) {
        const size_t feed = file.find('\n', start);
        start = feed == std::string::npos ? file.size() : feed + 1;
    }
    size_t feeds = 0;
    std::string written;
    size_t start = 0;
    for (size_t feed = text.find('\n'); feed != std::string::npos; feed = text.find('\n', start)) {
        ++feeds;
        written += text.substr(start, feed - start) + "\r\n";
        start = feed + 1;
    }
    written += text.substr(start) + "\r\n";
    Require(lines == 0 ? text.empty() : feeds == lines - 1);
    Require(Read(written) == text);
    return 0;
}
