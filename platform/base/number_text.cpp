/*
 * Checks each number text by hand before converting it. ParseDecimalText scans the stripped text
 * and rewrites a comma to a point, and strtod converts only a text that this scan accepted in
 * full. ParseWholeIn reuses that double, then checks that it is integral and within the target
 * type's range. ParseHexText adds up the digits itself in 64 bits.
 */
#include "platform/base/number_text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "platform/base/hex_digit.h"

namespace platform {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Stripped(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    // Both ends are trimmed, so "  12 \t" gives first 2 and last 3, which is length 2 and the text
    // "12". An all-blank text becomes empty and later fails for having no digits.
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

}  // namespace

bool ParseDecimalText(const std::string& text, double* value) {
    std::string t = Stripped(text);
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (IsDigit(t[i])) {
            ++digits;
        } else if ((t[i] == '.' || t[i] == ',') && !point) {
            // strtod reads the point of the "C" locale the program runs in.
            t[i] = '.';
            point = true;
        } else {
            break;
        }
    }
    // A lone "+", "." or "," has no digits and is refused here, while "5." and ".5" both go on.
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        const size_t start = j;
        while (j < t.size() && IsDigit(t[j])) ++j;
        // "1e" and "1e+" are refused, so strtod never quietly ignores a dangling exponent.
        if (j == start) return false;
        i = j;
    }
    // Any leftover character fails here, for example the second comma in "1,2,3", which stopped
    // the loop at its break.
    if (i != t.size()) return false;
    const double v = std::strtod(t.c_str(), nullptr);
    // strtod gives an infinity for a text such as "1e999", so such a text is refused and the value
    // is left unchanged.
    if (!std::isfinite(v)) return false;
    *value = v;
    return true;
}

namespace {

// A double holds every int and every unsigned 32-bit number exactly.
template <typename Whole>
bool ParseWholeIn(const std::string& text, Whole* value) {
    double v = 0.0;
    // "2,0" gives 2, while "2.5" fails the trunc test. The range is checked before the cast, so
    // the cast never sees an out-of-range value.
    if (!ParseDecimalText(text, &v) || v != std::trunc(v) || v < std::numeric_limits<Whole>::min() ||
        v > std::numeric_limits<Whole>::max())
        return false;
    *value = static_cast<Whole>(v);
    return true;
}

}  // namespace

bool ParseWholeText(const std::string& text, int* value) { return ParseWholeIn(text, value); }

bool ParseWholeText(const std::string& text, uint32_t* value) { return ParseWholeIn(text, value); }

bool ParseHexText(const std::string& text, double* value) {
    std::string t = Stripped(text);
    // The prefix is removed only when something follows it, so "0x" alone is left to the digit
    // check.
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) t.erase(0, 2);
    while (!t.empty() && (t.back() == 'H' || t.back() == 'h')) t.pop_back();
    if (t.empty()) return false;
    uint64_t v = 0;
    for (char c : t) {
        const int digit = HexDigitValue(c);
        if (digit < 0) return false;
        v = v * 16 + static_cast<uint64_t>(digit);
        // The value is checked after each digit, so it stays far inside 64 bits. The nine-digit
        // "100000000" is refused here.
        if (v > 0xFFFFFFFFull) return false;
    }
    *value = static_cast<double>(v);
    return true;
}

}  // namespace platform
