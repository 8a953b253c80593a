/*
 * Converts MAP file text into symbol cache text of "name address" lines, and reads such lines and
 * hex addresses back. Lines are skipped up to one starting with the symbol table heading. After
 * it, each line yields a left entry before kRightEntryColumn and a right entry from that column
 * on. Either is converted when it holds its point mark, until the interrupt table heading marks
 * the result converted. Entries are dropped for skipped names or kinds, and an address that isn't
 * whole hex of at most 32 bits counts in LeftOut.
 */
#include "service/debugwatch/map_conversion.h"

#include <cctype>
#include <cstdint>
#include <vector>

namespace {

constexpr std::string_view kSymbolTableHeading = "Symbol table ";
constexpr std::string_view kInterruptTableHeading = "Interrupt table:";
constexpr std::string_view kLeftEntryMark = ".....";
constexpr std::string_view kRightEntryMark = "....";
constexpr std::string_view kNoName = "<NO NAME>";
constexpr std::string_view kEntryMark = "_ENTRY";
// After the name: two tokens, the address, the kind.
constexpr size_t kAddressToken = 2;
constexpr size_t kKindToken = 3;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Reads the text as a buffer of kMapLineLength characters reads it: a line
// longer than the buffer comes in several pieces. Line ends are dropped.
class MapLineReader {
public:
    explicit MapLineReader(std::string_view text) : text_(text) {}

    std::optional<std::string_view> Next() {
        if (position_ >= text_.size()) return std::nullopt;
        // One character of the buffer stays unused, as for a terminator. A line of exactly room
        // characters before its '\n' is cut at room characters, and the '\n' then comes back as an
        // empty piece.
        const size_t room = kMapLineLength - 1;
        size_t end = text_.find('\n', position_);
        const bool ended = end != std::string_view::npos && end - position_ < room;
        if (!ended) end = std::min(text_.size(), position_ + room);
        std::string_view line = text_.substr(position_, end - position_);
        position_ = ended ? end + 1 : end;
        // Only a CR at the very end of a piece is removed, so CRLF text reads like LF text.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    }

private:
    std::string_view text_;
    size_t position_ = 0;
};

// Runs of spaces or tabs separate tokens, so no token is ever empty and blank text gives none.
std::vector<std::string_view> Tokens(std::string_view text) {
    std::vector<std::string_view> tokens;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        const size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) ++i;
        if (i > start) tokens.push_back(text.substr(start, i - start));
    }
    return tokens;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// A name is skipped when it is empty, has a digit as its second character (as in "_1x"), carries
// either mark, or equals the name written last. Only consecutive repeats are caught.
bool IsSkippedName(std::string_view name, std::string_view previous) {
    if (name.empty()) return true;
    if (name.size() > 1 && std::isdigit(static_cast<unsigned char>(name[1])) != 0) return true;
    if (name.find(kNoName) != std::string_view::npos || name.find(kEntryMark) != std::string_view::npos) return true;
    return name == previous;
}

// front() needs a non-empty kind, which Tokens guarantees.
bool IsSkippedKind(std::string_view kind) { return kind.front() == 'D' || kind == "FAR" || kind == "BIT"; }

// One entry: the name before its first point, then blank-separated tokens.
void ConvertEntry(std::string_view entry, std::string& previous, std::string* cache, int* leftOut) {
    // Token 0 is the run of points itself, since the tokens start at the point. That places the
    // address at token 2 and the kind at token 3.
    const size_t point = entry.find('.');
    if (point == std::string_view::npos) return;
    const std::string_view name = Trimmed(entry.substr(0, point));
    if (IsSkippedName(name, previous)) return;
    const std::vector<std::string_view> tokens = Tokens(entry.substr(point));
    if (tokens.size() <= kKindToken || IsSkippedKind(tokens[kKindToken])) return;
    std::string_view address = tokens[kAddressToken];
    // The address ends at its first 'h': "1A2Bh" gives "1A2B". "h12" leaves nothing and is dropped
    // without counting.
    address = address.substr(0, address.find('h'));
    if (address.empty()) return;
    // Bad hex such as "1G" or a value past 32 bits such as "1FFFFFFFF" counts as left out.
    if (!ParseWholeHexAddress(address)) {
        ++*leftOut;
        return;
    }
    cache->append(name).append(" ").append(address).append("\n");
    // Only written entries update previous, so a skipped entry doesn't hide a later repeat.
    previous = std::string(name);
}

}  // namespace

MapConversionResult ConvertMapText(std::string_view mapText, std::string* cache) {
    MapConversionResult result;
    MapLineReader reader(mapText);
    std::optional<std::string_view> line;
    do {
        line = reader.Next();
        // Without the symbol table heading, the default result is returned and nothing is written.
        if (!line) return result;
    } while (line->substr(0, kSymbolTableHeading.size()) != kSymbolTableHeading);

    std::string previous;
    while ((line = reader.Next())) {
        if (line->find(kInterruptTableHeading) != std::string_view::npos) {
            result.Status = MapConversion::kConverted;
            return result;
        }
        // The left entry ends where the right one begins.
        if (line->find(kLeftEntryMark) != std::string_view::npos) {
            ConvertEntry(line->substr(0, kRightEntryColumn), previous, cache, &result.LeftOut);
        }
        if (line->size() > kRightEntryColumn) {
            const std::string_view right = line->substr(kRightEntryColumn);
            if (right.find(kRightEntryMark) != std::string_view::npos) {
                ConvertEntry(right, previous, cache, &result.LeftOut);
            }
        }
    }
    // When the text ends before the interrupt table heading, the cache keeps its lines but the
    // status is never set to converted.
    return result;
}

std::optional<CacheSymbol> ParseCacheLine(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t blank = line.rfind(' ');
    // The last blank splits the line, so "my sym 1A2B\r" gives name "my sym" and address "1A2B". A
    // line with its only blank first or last gives nothing.
    if (blank == std::string_view::npos || blank == 0 || blank + 1 == line.size()) return std::nullopt;
    return CacheSymbol{std::string(line.substr(0, blank)), std::string(line.substr(blank + 1))};
}

namespace {

int HexDigit(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isxdigit(u) == 0) return -1;
    return std::isdigit(u) != 0 ? c - '0' : std::tolower(u) - 'a' + 10;
}

}  // namespace

std::optional<uint32_t> ParseWholeHexAddress(std::string_view text) {
    if (text.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0) return std::nullopt;
        value = (value << 4) | static_cast<uint64_t>(digit);
        // Checked after each digit: "100000000" fails at its ninth digit, while leading zeros such
        // as "0000000001" pass.
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

std::optional<uint32_t> ParseHexAddress(std::string_view text) {
    uint64_t value = 0;
    size_t digits = 0;
    for (char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0) break;
        // Like "%lx" into 32 bits: the low bits of a longer number stay.
        value = ((value << 4) | static_cast<uint64_t>(digit)) & 0xFFFFFFFFu;
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    return static_cast<uint32_t>(value);
}
