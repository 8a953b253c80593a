/*
 * Turns widget names, user data and aux texts into parameter numbers and element indices. A name
 * binds only when it holds kBindingMarker and is no longer than kMaxBindingNameLength. The
 * parameter number follows the marker in the part before the first "[", and the element index is
 * the number in the brackets. Names with the offset marker add the group index parameter's value
 * to their number. Numbers are parsed by LeadingNumber, which clamps them to the int range.
 */
#include "devicewin/widget_binding/widget_name.h"

#include <cctype>
#include <cstdint>
#include <limits>

#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_exchange.h"

namespace {

// Digits of the unit parameter behind "_U_".
constexpr size_t kUnitDigits = 3;

bool Contains(const std::string& text, const char* marker) { return text.find(marker) != std::string::npos; }

// The number behind the first `marker` of the name cut at its first "[".
int NumberBehind(const std::string& cut, const char* marker) {
    const size_t at = cut.find(marker);
    // A missing marker gives 0.
    return at == std::string::npos ? 0 : LeadingNumber(cut, at + std::char_traits<char>::length(marker));
}

int Clamped(int64_t v) {
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

}  // namespace

int LeadingNumber(const std::string& text, size_t from) {
    // Leading spaces and one sign are skipped, and text without digits gives 0: " -42x" gives -42.
    size_t i = from;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // Beyond the int range the value stays at the bound.
        if (value <= std::numeric_limits<int>::max()) value = value * 10 + (text[i] - '0');
    }
    return Clamped(negative ? -value : value);
}

namespace {

// The parameter `name` binds, its offset (parameter 300) read by
// `readOffset` when it has one.
template <typename ReadOffset>
int BoundParameter(const std::string& name, ReadOffset readOffset) {
    // A name that is too long or has no marker binds parameter 0.
    if (name.size() > kMaxBindingNameLength || !Contains(name, kBindingMarker)) return 0;
    // The name is cut at "[" so that the element index is never read as part of the parameter
    // number.
    const std::string cut = name.substr(0, name.find('['));
    if (!Contains(cut, kOffsetBindingMarker)) return NumberBehind(cut, kBindingMarker);
    const int n = NumberBehind(cut, kOffsetBindingMarker);
    double offset = 0.0;
    // If the offset cannot be read, the number stands without it.
    if (!readOffset(&offset)) return n;
    // The offset is held within ±1e10 so that its cast to int64 is defined, and the sum is then
    // clamped to int: number 5 with offset 20 gives 25.
    const double truncated = offset < -1e10 ? -1e10 : offset > 1e10 ? 1e10 : offset;
    return Clamped(static_cast<int64_t>(n) + static_cast<int64_t>(truncated));
}

}  // namespace

int ParameterFromWidgetName(ParaExchange& io, const std::string& name) {
    return BoundParameter(
        name, [&io](double* offset) { return io.ReadOrGetDouble(kGroupIndexParameter, offset) == kParaOk; });
}

int ParameterFromWidgetName(ParaBase* base, const std::string& name) {
    // Without a base no offset is read, so offset names give their bare number.
    if (base == nullptr) return BoundParameter(name, [](double*) { return false; });
    ParaExchange io(*base);
    return ParameterFromWidgetName(io, name);
}

int FieldIndexFromWidgetName(const std::string& name) {
    if (name.size() > kMaxBindingNameLength || !Contains(name, kBindingMarker)) return -1;
    const size_t open = name.find('[');
    if (open == std::string::npos) return -1;
    // As a split at "[" and then at "]": closing brackets right after the
    // opening one are skipped, the piece ends at the next one.
    size_t first = open + 1;
    while (first < name.size() && name[first] == ']') ++first;
    const size_t end = name.find(']', first);
    const std::string piece = name.substr(first, end == std::string::npos ? std::string::npos : end - first);
    return piece.empty() ? -1 : LeadingNumber(piece);
}

bool IsOffsetWidgetName(const std::string& name) { return Contains(name, kOffsetBindingMarker); }

int NumberAfterPrefix(const std::string& text, const std::string& prefix) {
    if (text.find(prefix) == std::string::npos) return 0;
    // The number is read at the prefix's length from the text's start: "P12" with prefix "P" gives
    // 12, and text without the prefix gives 0.
    return LeadingNumber(text, prefix.size());
}

bool HasNamesakeInGroup(const ParaBase* base, int n) {
    if (base == nullptr || !base->IsPresent(n)) return false;
    double maximum = 0.0;
    if (base->GetMaximumAsDouble(kGroupIndexParameter, &maximum) != kParaOk || maximum < 0) return false;
    // Walks n's decade: 347 gives first 340 and last 340 plus the group index parameter's maximum
    // (capped at 1e6), and the walk stops below 1000.
    const int first = n / 10 * 10;
    const int64_t last = first + static_cast<int64_t>(maximum < 1e6 ? maximum : 1e6);
    const std::string name = base->GetParameterName(n);
    for (int64_t i = first; i <= last && i < 1000; ++i) {
        const int number = static_cast<int>(i);
        if (number != n && base->IsPresent(number) && name == base->GetParameterName(number)) return true;
    }
    return false;
}

int CompanionFromUserData(const std::string& text) {
    // User data over kMaxCompanionTextLength or without the companion marker names no companion
    // (0).
    if (text.size() > kMaxCompanionTextLength) return 0;
    const size_t at = text.find(kCompanionMarker);
    return at == std::string::npos ? 0 : LeadingNumber(text, at + std::char_traits<char>::length(kCompanionMarker));
}

int UnitParameterFromAuxText(const std::string& text) {
    // rfind at 0 tests for a prefix, and exactly kUnitDigits characters after it are parsed:
    // "_U_123x" gives 123.
    if (text.rfind(kUnitMarker, 0) != 0) return 0;
    return LeadingNumber(text.substr(std::char_traits<char>::length(kUnitMarker), kUnitDigits));
}
