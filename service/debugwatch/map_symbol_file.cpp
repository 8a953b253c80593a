/*
 * Converts a MAP file to a symbol cache file through ConvertMapText, then loads that cache into an
 * in-memory list of name and address pairs, which every query walks from the start. Both
 * constructors leave valid_ as their load path set it. Close empties the list, resets the shared
 * First/Next cursor and clears validity, so Convert and OpenCache always start from nothing.
 * Convert's failures and First's empty-cache case go through Fail, which keeps the text in
 * message_ and shows an error box.
 */
#include "service/debugwatch/map_symbol_file.h"

#include <utility>

#include "app/services/message_box.h"
#include "app/services/services_hooks.h"
#include "platform/base/format.h"
#include "platform/files/text_file.h"
#include "toolkit/core/gw_core.h"

namespace {

constexpr char kCannotOpen[] = "Cannot open File ´%s´!";
constexpr char kCannotCreate[] = "Cannot create File ´%s´!";
constexpr char kBadFormat[] = "Bad format of mapfile ´%s´ !";
constexpr char kCannotRead[] = "Cannot read file ´%s´!";
constexpr char kMapStatusField[] = "State1";

void ShowStatus(const std::string& text) {
    GwCore* main = GetMainWindow();
    // Without a main window or a "State1" child, nothing is shown and the lookup goes on.
    if (GwCore* field = main != nullptr ? main->child(kMapStatusField) : nullptr) field->set_text(text);
}

}  // namespace

MapSymbolFile::MapSymbolFile(std::string mapPath, std::string cachePath)
    : mapPath_(std::move(mapPath)), cachePath_(std::move(cachePath)) {
    // On failure Convert has already run Close, so valid_ ends false either way.
    valid_ = Convert();
}

MapSymbolFile::MapSymbolFile(std::string cachePath) : cachePath_(std::move(cachePath)) { valid_ = OpenCache(); }

bool MapSymbolFile::Fail(const char* format, const std::string& path) {
    message_ = platform::Format(format, path.c_str());
    ShowErrorText(message_.c_str());
    return false;
}

bool MapSymbolFile::Convert() {
    Close();
    leftOut_ = 0;
    const std::optional<std::string> map = platform::ReadBinaryFile(mapPath_);
    if (!map) return Fail(kCannotOpen, mapPath_);
    std::string cache;
    const MapConversionResult conversion = ConvertMapText(*map, &cache);
    // Returning before ReplaceFile leaves an earlier cache file as it was.
    if (conversion.Status != MapConversion::kConverted) return Fail(kBadFormat, mapPath_);
    // Set only after a good conversion; the reset above makes a failed read of the MAP file report
    // 0.
    leftOut_ = conversion.LeftOut;
    if (!platform::ReplaceFile(cachePath_, cache)) return Fail(kCannotCreate, cachePath_);
    if (!OpenCache()) return Fail(kCannotOpen, cachePath_);
    return true;
}

bool MapSymbolFile::OpenCache() {
    Close();
    const std::optional<std::vector<std::string>> lines = platform::ReadTextLines(cachePath_);
    // No box here; valid_ stays false from Close.
    if (!lines) return false;
    for (const std::string& line : *lines) {
        // Lines ParseCacheLine rejects are skipped, so CountLines counts parsed symbols, not lines
        // of the file.
        if (std::optional<CacheSymbol> symbol = ParseCacheLine(line)) symbols_.push_back(std::move(*symbol));
    }
    valid_ = true;
    return true;
}

std::optional<std::string> MapSymbolFile::First() {
    if (!valid_) return std::nullopt;
    next_ = 0;
    if (symbols_.empty()) {
        // After the cache-only constructor mapPath_ is empty, so the text reads "Cannot read file
        // ´´!".
        Fail(kCannotRead, mapPath_);
        return std::nullopt;
    }
    return Next();
}

std::optional<std::string> MapSymbolFile::Next() {
    if (!valid_ || next_ >= symbols_.size()) return std::nullopt;
    return symbols_[next_++].Name;
}

int MapSymbolFile::CountLines() const { return valid_ ? static_cast<int>(symbols_.size()) : 0; }

std::optional<std::string> MapSymbolFile::FindAddressByName(std::string_view name) const {
    if (!valid_) return std::nullopt;
    for (const CacheSymbol& symbol : symbols_) {
        // The first match wins: a name that appears twice gives its earlier address.
        if (symbol.Name == name) return symbol.Address;
    }
    return std::nullopt;
}

std::optional<std::string> MapSymbolFile::FindNameByAddress(uint32_t address) const {
    if (!valid_) return std::nullopt;
    for (const CacheSymbol& symbol : symbols_) {
        ShowStatus(symbol.Name);
        // Only leading hex digits count, so "f01236zz" matches 0xF01236, and an address text
        // without any never matches. The name is shown before the comparison, so the matching name
        // is shown too.
        if (ParseHexAddress(symbol.Address) == address) return symbol.Name;
    }
    return std::nullopt;
}

void MapSymbolFile::Close() {
    symbols_.clear();
    next_ = 0;
    valid_ = false;
}
