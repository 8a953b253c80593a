// The symbol cache reader over arbitrary lines: a line gives a name and an
// address or nothing, and written again as a cache line (with a CR before its
// end) reads back the same.
// The address readers keep to 32 bits: the leading digits give their low 32
// bits, as "%lx" reads them; a whole number read is the leading one too, and
// written in hexadecimal reads back the same.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/text_file.h"
#include "service/debugwatch/map_conversion.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// The low 32 bits of the leading hexadecimal digits, from the last eight of
// them; none without a digit.
std::optional<uint32_t> LowBitsOfLeadingDigits(std::string_view text) {
    size_t digits = 0;
    while (digits < text.size() && std::isxdigit(static_cast<unsigned char>(text[digits])) != 0) ++digits;
    if (digits == 0) return std::nullopt;
    const std::string last(text.substr(digits > 8 ? digits - 8 : 0, digits > 8 ? 8 : digits));
    return static_cast<uint32_t>(std::stoul(last, nullptr, 16));
}

void RequireAddressReaders(std::string_view text) {
    const std::optional<uint32_t> leading = ParseHexAddress(text);
    Require(leading == LowBitsOfLeadingDigits(text));
    if (const std::optional<uint32_t> whole = ParseWholeHexAddress(text)) {
        Require(leading == whole);
        char written[16];
        std::snprintf(written, sizeof written, "%X", static_cast<unsigned>(*whole));
        Require(ParseWholeHexAddress(written) == whole);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string& line : platform::SplitLines(text)) {
        if (const std::optional<CacheSymbol> symbol = ParseCacheLine(line)) {
            Require(!symbol->Name.empty() && !symbol->Address.empty());
            Require(symbol->Address.find(' ') == std::string::npos);
            const std::optional<CacheSymbol> again = ParseCacheLine(symbol->Name + " " + symbol->Address + "\r");
            Require(again && again->Name == symbol->Name && again->Address == symbol->Address);
            RequireAddressReaders(symbol->Address);
        }
    }
    RequireAddressReaders(text);
    return 0;
}
