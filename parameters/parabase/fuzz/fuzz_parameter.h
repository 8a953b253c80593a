// A parameter for the fuzz targets that read values into a table or take
// texts into it, with what those targets ask of its limits.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>

#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_types.h"

namespace parabasefuzz {

// The numeric types a value text is read for.
inline constexpr char kValueTypes[] = {kTypeUsign8,
                                       kTypeUsign16,
                                       kTypeFixpt16,
                                       kTypeInt16,
                                       kTypeInt32Q16,
                                       kTypeFloat32,
                                       kTypeInt8,
                                       kTypeInt32,
                                       kTypeUsign32};

// Four input bytes as a raw value, little-endian.
inline int32_t Take32(const uint8_t* data) {
    uint32_t value = 0;
    std::memcpy(&value, data, sizeof value);
    return static_cast<int32_t>(value);
}

// The raw value as the number it stands for lies within the limits'.
inline bool WithinLimits(const ParameterEntry& e, int32_t raw) {
    double v = 0.0, lo = 0.0, hi = 0.0;
    if (!NumberOfRaw(e.type, raw, &v) || !NumberOfRaw(e.type, e.minimum, &lo) || !NumberOfRaw(e.type, e.maximum, &hi))
        return false;
    return lo <= v && v <= hi;
}

// A present, valid parameter of the given type over its whole range,
// holding `raw`.
inline void DefineParameter(ParaBase& base, int number, char type, int32_t raw) {
    constexpr uint32_t kLowestFloat = 0xFF7FFFFF;
    constexpr uint32_t kHighestFloat = 0x7F7FFFFF;
    ParameterEntry& e = *base.GetEntry(number);
    e = ParameterEntry{};
    e.number = static_cast<int16_t>(number);
    std::memcpy(e.name, "PARAM", 5);
    e.type = type;
    e.minimum = type == kTypeFloat32 ? static_cast<int32_t>(kLowestFloat) : INT32_MIN;
    e.maximum = type == kTypeFloat32 ? static_cast<int32_t>(kHighestFloat) : INT32_MAX;
    e.value = raw;
    e.valid = 1;
}

// The parameter a value-text target takes its text into, from the input's
// first ten bytes: its type (byte 0), hexadecimal display (bit 0 of byte 1),
// and its lower and upper limits (bytes 2 to 9, raw); it holds its lower
// limit.
inline ParameterEntry& DefineTextParameter(ParaBase& base, int number, const uint8_t* data) {
    const char type = kValueTypes[data[0] % std::size(kValueTypes)];
    DefineParameter(base, number, type, 0);
    ParameterEntry& e = *base.GetEntry(number);
    if ((data[1] & 1) != 0) e.flags |= kFlagHex;
    e.minimum = Take32(data + 2);
    e.maximum = Take32(data + 6);
    e.value = e.minimum;
    return e;
}

// The range of a whole-number type; false for the other types.
inline bool WholeRange(char type, int64_t* lo, int64_t* hi) {
    switch (type) {
        case kTypeUsign8:
            *lo = 0, *hi = UINT8_MAX;
            return true;
        case kTypeUsign16:
            *lo = 0, *hi = UINT16_MAX;
            return true;
        case kTypeUsign32:
            *lo = 0, *hi = UINT32_MAX;
            return true;
        case kTypeInt8:
            *lo = INT8_MIN, *hi = INT8_MAX;
            return true;
        case kTypeInt16:
            *lo = INT16_MIN, *hi = INT16_MAX;
            return true;
        case kTypeInt32:
            *lo = INT32_MIN, *hi = INT32_MAX;
            return true;
        default:
            return false;
    }
}

// The number a raw value of a whole-number type stands for: its low bits at
// the type's width, with the type's sign.
inline int64_t WholeOfRaw(char type, int32_t raw) {
    const auto bits = static_cast<uint32_t>(raw);
    switch (type) {
        case kTypeUsign8:
            return bits & 0xFF;
        case kTypeUsign16:
            return bits & 0xFFFF;
        case kTypeUsign32:
            return bits;
        case kTypeInt8:
            return static_cast<int8_t>(bits & 0xFF);
        case kTypeInt16:
            return static_cast<int16_t>(bits & 0xFFFF);
        default:
            return static_cast<int32_t>(bits);
    }
}

// The whole number a typed text plainly stands for: blanks, a sign and
// decimal digits, blanks; shown in hexadecimal (unsigned types only), hex
// digits after an optional "0x" and before any number of "H". Numbers past
// 2^40 read as 2^40 (no type holds either). Nothing for any other text.
inline std::optional<int64_t> TypedWhole(char type, bool hex, std::string_view text) {
    constexpr int64_t kHuge = int64_t{1} << 40;
    const bool unsignedType = type == kTypeUsign8 || type == kTypeUsign16 || type == kTypeUsign32;
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string_view::npos) return std::nullopt;
    int64_t value = 0;
    size_t digits = 0;
    if (hex && unsignedType) {
        if (text.substr(i, 2) == "0x" || text.substr(i, 2) == "0X") i += 2;
        for (; i < text.size(); ++i, ++digits) {
            const char c = text[i];
            int digit = -1;
            if (c >= '0' && c <= '9') digit = c - '0';
            if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            if (digit < 0) break;
            value = std::min(kHuge, value * 16 + digit);
        }
        while (i < text.size() && (text[i] == 'H' || text[i] == 'h')) ++i;
        if (digits == 0 || i != text.size()) return std::nullopt;
        return value;
    }
    const bool negative = text[i] == '-';
    if (text[i] == '-' || text[i] == '+') ++i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits)
        value = std::min(kHuge, value * 10 + (text[i] - '0'));
    if (digits == 0 || text.find_first_not_of(" \t", i) != std::string_view::npos) return std::nullopt;
    return negative ? -value : value;
}

// A text for a whole-number parameter is taken only as the number typed,
// and that number within the type's range and the limits; a number typed
// that the type and the limits hold is taken. `taken` is the raw value
// after the text, when it was taken.
inline bool TakenAsTyped(const ParameterEntry& e, std::string_view text, std::optional<int32_t> taken) {
    int64_t lo = 0, hi = 0;
    if (!WholeRange(e.type, &lo, &hi)) return true;
    const std::optional<int64_t> typed = TypedWhole(e.type, (e.flags & kFlagHex) != 0, text);
    if (!typed) return true;
    if (taken) return *typed >= lo && *typed <= hi && WholeOfRaw(e.type, *taken) == *typed;
    const bool held = *typed >= lo && *typed <= hi && *typed >= WholeOfRaw(e.type, e.minimum) &&
                      *typed <= WholeOfRaw(e.type, e.maximum);
    return !held;
}

}  // namespace parabasefuzz
