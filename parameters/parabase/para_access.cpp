// Typed access to the table: the get and set families with their type,
// range and write-level checks.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "app/services/user_level.h"
#include "parameters/parabase/para_base.h"
#include "parameters/values/darray.h"
#include "parameters/values/dstring.h"
#include "platform/base/number_text.h"
#include "scope/rounding/significant_digits.h"

namespace {

// Accepted type codes of the families.
constexpr char kUnsignedTypes[] = {
    kTypeUsign8, kTypeUsign16, kTypeFixpt16, kTypePassword, kTypeErrStruc, kTypeUsign32, '\0'};
// Each list ends in '\0' so std::strchr can search it; IsOneOf keeps that terminator from
// matching.
constexpr char kSignedTypes[] = {kTypeInt16, kTypeInt32Q16, kTypeInt8, kTypeInt32, '\0'};
constexpr char kNumberTypes[] = {kTypeUsign8,
                                 kTypeUsign16,
                                 kTypeFixpt16,
                                 kTypePassword,
                                 kTypeInt16,
                                 kTypeInt32Q16,
                                 kTypeFloat32,
                                 kTypeInt8,
                                 kTypeInt32,
                                 kTypeUsign32,
                                 '\0'};
// Unlike kNumberTypes, this list also takes kTypeErrStruc, so only the double getter reads an
// error structure as a number.
constexpr char kDoubleTypes[] = {kTypeUsign8,
                                 kTypeUsign16,
                                 kTypeFixpt16,
                                 kTypePassword,
                                 kTypeInt16,
                                 kTypeInt32Q16,
                                 kTypeFloat32,
                                 kTypeErrStruc,
                                 kTypeInt8,
                                 kTypeInt32,
                                 kTypeUsign32,
                                 '\0'};
// Unlike kNumberTypes, this list takes kTypeString and leaves out kTypeErrStruc; the setter
// handles strings before it ever parses a number.
constexpr char kTextSettableTypes[] = {kTypeUsign8,
                                       kTypeUsign16,
                                       kTypeFixpt16,
                                       kTypePassword,
                                       kTypeInt16,
                                       kTypeInt32Q16,
                                       kTypeFloat32,
                                       kTypeString,
                                       kTypeInt8,
                                       kTypeInt32,
                                       kTypeUsign32,
                                       '\0'};

// Requested-type texts of message 10.
constexpr char kRequestedUnsigned[] = "(usign32)";
// Each text names, in message 10, the type the failing call asked for; it is not the parameter's
// own type.
constexpr char kRequestedSigned[] = "(int32)";
constexpr char kRequestedFloat[] = "(float32)";
constexpr char kRequestedText[] = "(dstring)";
constexpr char kRequestedRaw[] = "(MultiDataType)";

// Number ranges of the fixed-point types as numbers.
constexpr double kFixpt16Highest = 3276.0;
// These are the ranges checked before a number is scaled to a raw value. kFixpt16RawHighest is the
// largest raw FIXPT16 value a parsed text may give.
constexpr double kQ16Highest = 32767.0;
constexpr double kQ16Lowest = -32768.0;
constexpr int64_t kFixpt16RawHighest = 0xFFFF;

// std::strchr finds the terminating '\0' of any list, so without the first test type '\0' would
// count as a member of every list.
bool IsOneOf(char type, const char* types) { return type != '\0' && std::strchr(types, type) != nullptr; }

// The smallest and largest integer a type stores.
void IntegerRange(char type, int64_t* lo, int64_t* hi) {
    // kTypePassword shares the 16-bit unsigned range. Every type not named here, kTypeInt32 among
    // them, gets the int32 range.
    switch (type) {
        case kTypeUsign8:
            *lo = 0;
            *hi = std::numeric_limits<uint8_t>::max();
            break;
        case kTypeUsign16:
        case kTypePassword:
            *lo = 0;
            *hi = std::numeric_limits<uint16_t>::max();
            break;
        case kTypeUsign32:
            *lo = 0;
            *hi = std::numeric_limits<uint32_t>::max();
            break;
        case kTypeInt8:
            *lo = std::numeric_limits<int8_t>::min();
            *hi = std::numeric_limits<int8_t>::max();
            break;
        case kTypeInt16:
            *lo = std::numeric_limits<int16_t>::min();
            *hi = std::numeric_limits<int16_t>::max();
            break;
        default:
            *lo = std::numeric_limits<int32_t>::min();
            *hi = std::numeric_limits<int32_t>::max();
            break;
    }
}

// Only spaces are trimmed, not tabs. "  Off " gives "Off", and a text of nothing but spaces gives
// "".
std::string TrimmedAccessText(const char* text) {
    std::string s = text;
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

// --- checks shared by the families ---

int ParaBase::RequirePresent(int index) const {
    // Callers test the result as a truth value, so a call returns at the first non-zero code and
    // goes on only on kParaOk.
    if (IsPresent(index)) return kParaOk;
    return SetMessage(kParaNoParameter, {index});
}

int ParaBase::TypeMismatch(int index, const char* requested) const {
    // The message gets the parameter's own type name, its number and name, and the requested-type
    // text, in that order.
    return SetMessage(kParaTypeMismatch, {TypeName(entries_[index].type), index, GetParameterName(index), requested});
}

int ParaBase::RequireType(int index, const char* types, const char* requested) const {
    // Presence is checked first, so the entry's type is read only for a present parameter.
    if (const int r = RequirePresent(index)) return r;
    if (IsOneOf(entries_[index].type, types)) return kParaOk;
    return TypeMismatch(index, requested);
}

int ParaBase::RequireWriteLevel(int index) {
    if (IsWriteAllowed(index, kSetterWriteLevel)) return kParaOk;
    return SetMessage(kParaWriteLevel, {index, GetParameterName(index), GetUserLevel()});
}

// A parameter without kFlagArray ignores `element` and yields its single value. For an array, a
// type without an array class gives kParaInvalidData, and a missing array or an element it cannot
// give gives kParaShortArray; neither sets a message here.
int ParaBase::StoredRaw(int index, int element, int32_t* raw) const {
    const ParameterEntry& e = entries_[index];
    if ((e.flags & kFlagArray) == 0) {
        *raw = e.value;
        return kParaOk;
    }
    if (!HasArrayClass(e.type)) return kParaInvalidData;
    const darray* array = values_[index].array.get();
    if (array == nullptr || !array->GetElement(raw, element)) return kParaShortArray;
    return kParaOk;
}

// Only kParaInvalidData gets a message here. kParaShortArray goes back to the caller bare.
int ParaBase::FetchRaw(int index, int element, int32_t* raw) const {
    const int r = StoredRaw(index, element, raw);
    if (r == kParaInvalidData) return SetMessage(r, {index, GetParameterName(index)});
    return r;
}

// This mirrors StoredRaw. A non-array parameter takes `raw` whatever `element` is, while an array
// element is handed the four bytes below, low byte first.
int ParaBase::StoreRaw(int index, int element, int32_t raw) {
    ParameterEntry& e = entries_[index];
    if ((e.flags & kFlagArray) == 0) {
        e.value = raw;
        return kParaOk;
    }
    if (!HasArrayClass(e.type)) return SetMessage(kParaInvalidData, {index, GetParameterName(index)});
    darray* array = values_[index].array.get();
    // The array takes the low bytes of the little-endian word.
    const uint8_t bytes[4] = {static_cast<uint8_t>(raw),
                              static_cast<uint8_t>(raw >> 8),
                              static_cast<uint8_t>(raw >> 16),
                              static_cast<uint8_t>(raw >> 24)};
    if (array == nullptr || !array->SetElement(bytes, element)) return kParaShortArray;
    return kParaOk;
}

int ParaBase::OutOfRange(int index, const char* valueText) {
    return SetMessage(kParaOutOfRange, {index, GetParameterName(index), valueText, GetParameterUnit(index)});
}

int ParaBase::NotANumber(int index, const char* valueText) {
    return SetMessage(kParaNotANumber, {valueText, index, GetParameterName(index)});
}

// The number is formatted with "%lf" because the value refused has no raw form to show.
int ParaBase::OutOfRangeNumber(int index, double v) { return OutOfRange(index, platform::Format("%lf", v).c_str()); }

// --- get ---

int ParaBase::GetWidened(int index, const char* types, const char* requested, int32_t* out, int element) const {
    // `out` is written only when every step succeeds. The raw value goes through WidenRawByType
    // for the entry's type before it is handed out.
    if (const int r = RequireType(index, types, requested)) return r;
    int32_t raw = 0;
    if (const int r = FetchRaw(index, element, &raw)) return r;
    WidenRawByType(entries_[index].type, &raw);
    *out = raw;
    return kParaOk;
}

namespace {

// A wide getter's result cut to the width of `Narrow`.
template <typename Narrow, typename Wide, typename Getter>
int Narrowed(Narrow* out, Getter get) {
    // A failed getter leaves `out` untouched. A success cuts the wide value to Narrow's width: an
    // unsigned 300 read as uint8_t gives 44.
    Wide v = 0;
    const int r = get(&v);
    if (r == kParaOk) *out = static_cast<Narrow>(v);
    return r;
}

}  // namespace

// The raw bits are reinterpreted, so a usign32 value stored as raw -1 reads as 4294967295.
int ParaBase::GetValueU32(int index, uint32_t* out, int element) const {
    int32_t raw = 0;
    const int r = GetWidened(index, kUnsignedTypes, kRequestedUnsigned, &raw, element);
    if (r == kParaOk) *out = static_cast<uint32_t>(raw);
    return r;
}

int ParaBase::GetValueU8(int index, uint8_t* out, int element) const {
    return Narrowed<uint8_t, uint32_t>(out, [&](uint32_t* v) { return GetValueU32(index, v, element); });
}

int ParaBase::GetValueU16(int index, uint16_t* out, int element) const {
    return Narrowed<uint16_t, uint32_t>(out, [&](uint32_t* v) { return GetValueU32(index, v, element); });
}

int ParaBase::GetValueS32(int index, int32_t* out, int element) const {
    return GetWidened(index, kSignedTypes, kRequestedSigned, out, element);
}

int ParaBase::GetValueS8(int index, int8_t* out, int element) const {
    return Narrowed<int8_t, int32_t>(out, [&](int32_t* v) { return GetValueS32(index, v, element); });
}

int ParaBase::GetValueS16(int index, int16_t* out, int element) const {
    return Narrowed<int16_t, int32_t>(out, [&](int32_t* v) { return GetValueS32(index, v, element); });
}

// A float32 value is taken straight from its bits. Every other type goes through NumberOfRaw as a
// double and is then cut to float.
int ParaBase::GetValueFloat(int index, float* out, int element) const {
    if (const int r = RequireType(index, kNumberTypes, kRequestedFloat)) return r;
    int32_t raw = 0;
    if (const int r = FetchRaw(index, element, &raw)) return r;
    double v = 0.0;
    NumberOfRaw(entries_[index].type, raw, &v);
    *out = entries_[index].type == kTypeFloat32 ? FloatOfBits(raw) : static_cast<float>(v);
    return kParaOk;
}

int ParaBase::GetValueDouble(int index, double* out, int element) const {
    if (const int r = RequireType(index, kDoubleTypes, kRequestedFloat)) return r;
    int32_t raw = 0;
    if (const int r = FetchRaw(index, element, &raw)) return r;
    double v = 0.0;
    NumberOfRaw(entries_[index].type, raw, &v);
    // A float32 value is rounded to kFloatSignificantDigits, so the double shows the digits the
    // float holds and not its binary tail.
    if (entries_[index].type == kTypeFloat32) v = RoundToSignificantDigits(v, kFloatSignificantDigits, true);
    *out = v;
    return kParaOk;
}

int ParaBase::GetRawValue(int index, int32_t* out, int element) const {
    if (const int r = RequirePresent(index)) return r;
    // A string parameter has no raw value, so it is refused with the raw-type text.
    if (entries_[index].type == kTypeString) return TypeMismatch(index, kRequestedRaw);
    return FetchRaw(index, element, out);
}

int ParaBase::GetValueString(int index, dstring& out, int element) const {
    if (const int r = RequirePresent(index)) return r;
    if (entries_[index].type == kTypeString) {
        out.AssignText(StoredText(index));
        return kParaOk;
    }
    int32_t raw = 0;
    // The raw value is fetched only so that an unreachable element or an invalid array fails here.
    // The text itself comes from FormatStoredValue.
    if (const int r = FetchRaw(index, element, &raw)) return r;
    out.AssignText(FormatStoredValue(index, element, false));
    return kParaOk;
}

// --- set ---

int ParaBase::SetValueU32(int index, uint32_t v, int element) {
    if (const int r = RequireType(index, kUnsignedTypes, kRequestedUnsigned)) return r;
    const ParameterEntry& e = entries_[index];
    // kTypeErrStruc skips the limit check. The limits are compared at the type's width, the same
    // way as the value.
    if (e.type != kTypeErrStruc && (v < RawAtTypeWidth(e.type, e.minimum) || v > RawAtTypeWidth(e.type, e.maximum)))
        return OutOfRange(index, FormatUnsignedValue(index, v, false));
    return StoreRaw(index, element, static_cast<int32_t>(v));
}

int ParaBase::SetValueU8(int index, uint8_t v, int element) { return SetValueU32(index, v, element); }

int ParaBase::SetValueU16(int index, uint16_t v, int element) { return SetValueU32(index, v, element); }

int ParaBase::SetValueS32(int index, int32_t v, int element) {
    if (const int r = RequireType(index, kSignedTypes, kRequestedSigned)) return r;
    const ParameterEntry& e = entries_[index];
    // The limits are read at the type's width here too, so an int8 minimum of raw 0xFF compares as
    // -1.
    if (v < RawAtTypeWidth(e.type, e.minimum) || v > RawAtTypeWidth(e.type, e.maximum))
        return OutOfRange(index, FormatSignedValue(index, v, false));
    return StoreRaw(index, element, v);
}

int ParaBase::SetValueS16(int index, int16_t v, int element) { return SetValueS32(index, v, element); }

int ParaBase::SetValueFloat(int index, float v, int element) { return SetValueDouble(index, v, element); }

// This turns a number into the raw value the type stores, checked against the type and the limits,
// but stores nothing. Each refusal sets its message. NaN fails every range test below, since all
// its comparisons are false.
int ParaBase::SetFromDouble(int index, double v, int32_t* raw) {
    const ParameterEntry& e = entries_[index];
    if (IsPlainIntegerType(e.type)) {
        const double lo = static_cast<double>(RawAtTypeWidth(e.type, e.minimum));
        const double hi = static_cast<double>(RawAtTypeWidth(e.type, e.maximum));
        // The check is written as !(in range) so that NaN is refused as well.
        if (!(v >= lo && v <= hi)) return OutOfRange(index, FormatDoubleValue(index, v, false));
        *raw = static_cast<int32_t>(static_cast<uint32_t>(
            TruncClamped(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<uint32_t>::max())));
        WidenRawByType(e.type, raw);
        return kParaOk;
    }
    switch (e.type) {
        case kTypeFloat32: {
            // The float limits are rounded as GetValueDouble shows them, so a number typed from a
            // shown limit still passes the check.
            const double lo = RoundToSignificantDigits(FloatOfBits(e.minimum), kFloatSignificantDigits, true);
            const double hi = RoundToSignificantDigits(FloatOfBits(e.maximum), kFloatSignificantDigits, true);
            if (!(v >= lo && v <= hi)) return OutOfRange(index, FormatDoubleValue(index, v, false));
            *raw = BitsOfFloat(NearestFloat(v));
            return kParaOk;
        }
        case kTypeInt32Q16: {
            if (!(v <= kQ16Highest && v >= kQ16Lowest)) return OutOfRangeNumber(index, v);
            // Truncation cuts toward zero. A nonzero number too small for one raw step is then
            // bumped to 1 or -1 so it never becomes zero.
            int32_t r = static_cast<int32_t>(std::trunc(v * kQ16PerUnit));
            if (r == 0 && v > 0) r = 1;
            if (r == 0 && v < 0) r = -1;
            // Unlike the other types, Q16 compares the raw result with the limits as stored, not
            // at the type's width.
            if (r < e.minimum || r > e.maximum) return OutOfRange(index, FormatDoubleValue(index, v, false));
            *raw = r;
            return kParaOk;
        }
        case kTypeFixpt16: {
            // Negative numbers have no FIXPT16 form: they would wrap to large
            // raw values.
            if (!(v <= kFixpt16Highest && v >= 0.0)) return OutOfRangeNumber(index, v);
            int32_t r = static_cast<int32_t>(std::trunc(v * kFixpt16PerUnit));
            if (r == 0 && v > 0) r = 1;
            if (r < RawAtTypeWidth(e.type, e.minimum) || r > RawAtTypeWidth(e.type, e.maximum))
                return OutOfRange(index, FormatDoubleValue(index, v, false));
            *raw = r;
            return kParaOk;
        }
        default:
            return TypeMismatch(index, kRequestedFloat);
    }
}

// The value is stored only after every check has passed, so a refused number leaves the stored
// value as it was.
int ParaBase::SetValueDouble(int index, double v, int element) {
    if (const int r = RequirePresent(index)) return r;
    if (const int r = RequireWriteLevel(index)) return r;
    int32_t raw = 0;
    if (const int r = SetFromDouble(index, v, &raw)) return r;
    return StoreRaw(index, element, raw);
}

int ParaBase::SetRawValue(int index, int32_t raw, int element) {
    if (const int r = RequirePresent(index)) return r;
    if (const int r = RequireWriteLevel(index)) return r;
    const ParameterEntry& e = entries_[index];
    // The raw value is widened before the limit check, so the check sees the same value that
    // GetWidened would hand out.
    WidenRawByType(e.type, &raw);
    if (e.type == kTypeString) return TypeMismatch(index, kRequestedRaw);
    // Types outside kNumberTypes, kTypeErrStruc among them, are refused here with the write-level
    // message.
    if (!IsOneOf(e.type, kNumberTypes))
        return SetMessage(kParaWriteLevel, {index, GetParameterName(index), GetUserLevel()});
    if (!IsRawWithinLimits(e, raw)) return OutOfRange(index, FormatRawValue(index, raw, false));
    return StoreRaw(index, element, raw);
}

// This turns a text into a raw value without storing it. `raw` is set to 0 first, so every failed
// path leaves it at 0.
int ParaBase::ParseValueText(int index, const dstring& text, int32_t* raw) {
    const ParameterEntry& e = entries_[index];
    const char* t = text.Text();
    *raw = 0;
    if (IsPlainIntegerType(e.type)) {
        if (IsUnsignedType(e.type) && (e.flags & kFlagValueTexts)) {
            // Value names are tried for raw values 0 through the low byte of the maximum, so a
            // maximum of 3 tries the names of 0, 1, 2 and 3. A match is exact after trimming
            // spaces.
            const int highest = e.maximum & 0xFF;
            for (int i = 0; i <= highest; ++i) {
                if (TrimmedAccessText(FormatRawValueFixed(index, i)) == t) {
                    *raw = i;
                    return kParaOk;
                }
            }
            // Not one of the names: the number itself, or no value at all.
        }
        double v = 0.0;
        const bool hex = IsUnsignedType(e.type) && (e.flags & kFlagHex);
        // A text that does not parse, or one with a fraction such as "2.5", is refused as not a
        // number.
        if (!(hex ? platform::ParseHexText(t, &v) : platform::ParseDecimalText(t, &v)) || v != std::trunc(v))
            return NotANumber(index, t);
        // A number the type cannot hold would wrap to another value.
        int64_t lo = 0, hi = 0;
        IntegerRange(e.type, &lo, &hi);
        // The range test comes before the cast, so "300" for usign8 is refused instead of wrapping
        // to 44.
        if (v < static_cast<double>(lo) || v > static_cast<double>(hi)) return OutOfRange(index, t);
        *raw = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(v)));
        return kParaOk;
    }
    double v = 0.0;
    if (!platform::ParseDecimalText(t, &v)) return NotANumber(index, t);
    switch (e.type) {
        case kTypeFixpt16: {
            // FIXPT16 accepts raw values 0 to 65535 here, with no bump of tiny numbers to 1 as
            // SetFromDouble does. The limits are left to SetRawValue.
            const double scaled = std::trunc(v * kFixpt16PerUnit);
            if (!(scaled >= 0.0 && scaled <= kFixpt16RawHighest)) return OutOfRangeNumber(index, v);
            *raw = static_cast<int32_t>(scaled);
            return kParaOk;
        }
        case kTypeInt32Q16: {
            const double scaled = std::trunc(v * kQ16PerUnit);
            if (!(scaled >= std::numeric_limits<int32_t>::min() && scaled <= std::numeric_limits<int32_t>::max()))
                return OutOfRangeNumber(index, v);
            *raw = static_cast<int32_t>(scaled);
            return kParaOk;
        }
        // A float text gets no range check here; SetRawValue checks it against the limits.
        case kTypeFloat32:
            *raw = BitsOfFloat(NearestFloat(v));
            return kParaOk;
        default:
            return TypeMismatch(index, kRequestedText);
    }
}

int ParaBase::SetValueString(int index, const dstring& text, int element) {
    if (const int r = RequirePresent(index)) return r;
    if (const int r = RequireWriteLevel(index)) return r;
    // A string parameter takes the text as it is, with no parsing or limit check.
    if (entries_[index].type == kTypeString) {
        TextOf(index).Assign(text);
        return kParaOk;
    }
    if (!IsOneOf(entries_[index].type, kTextSettableTypes)) return TypeMismatch(index, kRequestedText);
    int32_t raw = 0;
    if (const int r = ParseValueText(index, text, &raw)) return r;
    // SetRawValue checks presence and write level again, then widens and checks the limits. A text
    // refused at any step leaves the stored value unchanged.
    return SetRawValue(index, raw, element);
}

// This runs the same parse and limit checks as SetValueString but stores nothing and needs no
// write level; the number comes back in `value`.
int ParaBase::ReadValueText(int index, const dstring& text, double* value) {
    if (const int r = RequirePresent(index)) return r;
    const ParameterEntry& e = entries_[index];
    if (e.type == kTypeString || !IsOneOf(e.type, kTextSettableTypes)) return TypeMismatch(index, kRequestedText);
    int32_t raw = 0;
    if (const int r = ParseValueText(index, text, &raw)) return r;
    WidenRawByType(e.type, &raw);
    if (!IsRawWithinLimits(e, raw)) return OutOfRange(index, FormatRawValue(index, raw, false));
    NumberOfRaw(e.type, raw, value);
    return kParaOk;
}

// Every element in turn is set to the default through SetValueDouble. Once the default has been
// read, the result is kParaOk whatever each element's setting returned.
int ParaBase::SetDefaultValue(int index) {
    double d = 0.0;
    if (const int r = GetDefaultAsDouble(index, &d)) return r;
    const int count = GetValueCount(index);
    for (int element = 0; element < count; ++element) SetValueDouble(index, d, element);
    return kParaOk;
}
