// Fuzz target of the positioning-program download's reading of a program
// file: any bytes as the file, plain or scrambled. What it sends is exactly
// the file's lines cleaned as the download cleans them (blanks and tabs out of
// a plain line, upper case, cut at the comment, line end off), each under its
// own number; a line holding any other character below 0x20 or above 0x7F
// stops it there with that number, and is never sent; a plain line longer
// than the drive takes refuses the file before anything is sent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "families/pos_programs/pos_program_transfer.h"

namespace {

constexpr char kScrambledHeader[] = "\x50\x4d\x8b\x16";
constexpr size_t kHeaderBytes = 8;
constexpr size_t kLongestPlainLine = 511;
constexpr int kMsgLineNotSent = 2008;
constexpr int kMsgScrambledNotRead = 2038;

void Check(bool condition) {
    if (!condition) std::abort();
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool Sendable(const std::string& line) {
    for (char c : line) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7F) return false;
    }
    return true;
}

// The lines a file must give, worked out from the file on its own.
PosProgramLines Expected(std::string_view bytes) {
    PosProgramLines expected;
    auto take = [&](std::string line, int number) {
        if (!Sendable(line)) {
            expected.Message = kMsgLineNotSent;
            expected.Line = number;
            return false;
        }
        if (!line.empty()) {
            expected.Lines.push_back(line);
            expected.Numbers.push_back(number);
        }
        return true;
    };
    if (bytes.substr(0, 4) == std::string_view(kScrambledHeader, 4)) {
        if (bytes.size() <= kHeaderBytes) {
            expected.Message = kMsgScrambledNotRead;
            return expected;
        }
        uint32_t length = 0;
        for (int i = 3; i >= 0; --i) length = (length << 8) | static_cast<uint8_t>(bytes[4 + static_cast<size_t>(i)]);
        std::string text(bytes.substr(kHeaderBytes, length));
        if (text.empty()) {
            expected.Message = kMsgScrambledNotRead;
            return expected;
        }
        for (char& c : text) {
            auto b = static_cast<uint8_t>(static_cast<uint8_t>(c) ^ 0x3C);
            b = static_cast<uint8_t>((b >> 1) | (b << 7));
            c = static_cast<char>(b ^ 0x96);
        }
        int number = 0;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string piece = text.substr(start, end - start);
            start = end + 1;
            if (piece.empty()) continue;
            ++number;
            std::string line;
            for (char c : piece) line += c == '\t' ? ' ' : Upper(c);
            line = line.substr(0, line.find(';'));
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!take(line, number)) return expected;
        }
        expected.LinesRead = number;
        return expected;
    }
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        lines.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    expected.LinesRead = static_cast<int>(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > kLongestPlainLine) {
            expected.Message = kMsgLineNotSent;
            expected.Line = static_cast<int>(i) + 1;
            expected.BeforeStart = true;
            return expected;
        }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line;
        for (char c : lines[i]) {
            if (c != ' ' && c != '\t') line += Upper(c);
        }
        line = line.substr(0, line.find(';'));
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (!take(line, static_cast<int>(i) + 1)) return expected;
    }
    return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const PosProgramLines lines = ReadPosProgramLines(bytes);
    Check(lines.Lines.size() == lines.Numbers.size());
    for (const std::string& line : lines.Lines) Check(!line.empty() && Sendable(line));
    const PosProgramLines expected = Expected(bytes);
    Check(lines.Lines == expected.Lines);
    Check(lines.Numbers == expected.Numbers);
    Check(lines.Message == expected.Message && lines.Line == expected.Line);
    Check(lines.BeforeStart == expected.BeforeStart);
    if (lines.BeforeStart) Check(lines.Lines.empty());
    if (lines.Message == 0) Check(lines.LinesRead == expected.LinesRead);
    return 0;
}
