// A parameter for the fuzz targets that read values into a table or take
// texts into it, with what those targets ask of its limits.
#pragma once

#include <cstdint>
#include <cstring>
#include <iterator>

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

}  // namespace parabasefuzz
