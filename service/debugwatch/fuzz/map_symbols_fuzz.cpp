// The MAP reader over arbitrary text: it never crashes, and every cache line
// it writes reads back as a name and a whole hexadecimal address of at most
// 32 bits, without the same name on two lines in a row: no symbol is lost on
// the way back and none is read from the drive at a made-up address.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/files/text_file.h"
#include "service/debugwatch/map_conversion.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view map(reinterpret_cast<const char*>(data), size);
    std::string cache;
    const MapConversionResult result = ConvertMapText(map, &cache);
    Require(result.LeftOut >= 0);
    Require(cache.empty() || cache.back() == '\n');
    std::string previous;
    size_t lines = 0;
    for (const std::string& line : platform::SplitLines(cache)) {
        const std::optional<CacheSymbol> symbol = ParseCacheLine(line);
        Require(symbol.has_value());
        Require(symbol->Name != previous);
        Require(ParseWholeHexAddress(symbol->Address).has_value());
        // The line as written: nothing of it was dropped on the way back.
        Require(symbol->Name + " " + symbol->Address == line);
        previous = symbol->Name;
        ++lines;
    }
    Require(lines == static_cast<size_t>(std::count(cache.begin(), cache.end(), '\n')));
    return 0;
}
