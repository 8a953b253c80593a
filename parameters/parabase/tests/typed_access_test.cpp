// The get and set families on the table: conversions by type, type and range
// errors with their messages, write levels and array elements.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "app/services/app_files.h"
#include "app/services/user_level.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/tests/parabase_fixture.h"
#include "parameters/parabase/value_text_table.h"
#include "parameters/values/darray.h"
#include "parameters/values/dstring.h"

namespace {

using parabasetest::Define;
using parabasetest::ParaBaseTest;
using parabasetest::Param;

// Exercises the typed getters and setters of a ParaBase table through the ParaBaseTest fixture:
// each test defines parameters with Define, makes a call, and checks the return code, the raw word
// left in the entry and the text left in MessageBuffer. Many tests loop over a case table and
// redefine the same parameter number on each pass, so each case sees only the definition made for
// it, and SCOPED_TRACE names the failing case. Refused writes are checked to leave the stored
// value as it was. The user level set through SetUserLevel is shared state that the level tests
// change between calls.
constexpr int kP = 120;  // the parameter most cases define
// Full 32-bit signed limits, used where a case must not be refused for range.
constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

// Each TEST_F gets a fresh fixture, so the table starts empty in every test; inside one test,
// definitions and stored values carry from one call to the next.
class TypedAccessTest : public ParaBaseTest {
protected:
    ParaBase base;
};

// Every case asks for a form the parameter's type does not take; the message names the type in
// capitals and the requested form in double parentheses. SetValueDouble and GetValueFloat both
// report float32 for an ERR_STRUC, and both raw calls report MultiDataType.
TEST_F(TypedAccessTest, TypeMismatchNamesTheTypeAndTheRequestedForm) {
    struct Case {
        char type;
        // Makes the one call under test and returns its code; the out variable lives only inside
        // the lambda.
        int (*act)(ParaBase&);
        const char* message;
    };
    // clang-format off
    const Case cases[] = {
        {kTypeInt16, [](ParaBase& b) { uint32_t v; return b.GetValueU32(kP, &v); },
         "Mismatch by type (INT16) of parameter 120-SPEED and type of delivered variable "
         "((usign32)) of actual function"},
        {kTypeUsign8, [](ParaBase& b) { int32_t v; return b.GetValueS32(kP, &v); },
         "Mismatch by type (USIGN8) of parameter 120-SPEED and type of delivered variable "
         "((int32)) of actual function"},
        {kTypeErrStruc, [](ParaBase& b) { float v; return b.GetValueFloat(kP, &v); },
         "Mismatch by type (ERR_STRUC) of parameter 120-SPEED and type of delivered variable "
         "((float32)) of actual function"},
        {kTypeErrStruc, [](ParaBase& b) { return b.SetValueDouble(kP, 1.0); },
         "Mismatch by type (ERR_STRUC) of parameter 120-SPEED and type of delivered variable "
         "((float32)) of actual function"},
        {kTypeString, [](ParaBase& b) { int32_t v; return b.GetRawValue(kP, &v); },
         "Mismatch by type (STRING) of parameter 120-SPEED and type of delivered variable "
         "((MultiDataType)) of actual function"},
        {kTypeString, [](ParaBase& b) { return b.SetRawValue(kP, 1); },
         "Mismatch by type (STRING) of parameter 120-SPEED and type of delivered variable "
         "((MultiDataType)) of actual function"},
        {kTypeBinary16, [](ParaBase& b) { return b.SetValueString(kP, dstring("1")); },
         "Mismatch by type (BINARY16) of parameter 120-SPEED and type of delivered variable "
         "((dstring)) of actual function"},
        {kTypeString, [](ParaBase& b) { double v; return b.RawToDouble(kP, 1, &v); },
         "Mismatch by type (STRING) of parameter 120-SPEED and type of delivered variable "
         "((double)) of actual function"},
        {kTypeFixpt16, [](ParaBase& b) { return b.SetValueS32(kP, 1); },
         "Mismatch by type (FIXPT16) of parameter 120-SPEED and type of delivered variable "
         "((int32)) of actual function"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(TypeName(c.type));
        // Maximum 100 gives the definition a usable range, so only the type can cause the refusal.
        Define(base, {.number = kP, .name = "SPEED", .type = c.type, .maximum = 100});
        EXPECT_EQ(c.act(base), kParaTypeMismatch);
        EXPECT_STREQ(base.MessageBuffer, c.message);
    }
}

TEST_F(TypedAccessTest, SetValueDoubleStoresByTypeAndShowsTheValue) {
    struct Case {
        const char* what;
        char type;
        // Limits are raw words: FLOAT32 cases give them as float bit patterns, and a maximum of -1
        // for USIGN32 lets 4000000000 through, so it reads as 0xFFFFFFFF.
        int32_t minimum, maximum;
        double v;
        int code;
        int32_t raw;        // stored, when code is 0
        const char* shown;  // display text of the stored value, or the value text of message 11
    };
    // clang-format off
    const Case cases[] = {
        {"FIXPT16 highest", kTypeFixpt16, 0, 0xFFFF, 3276.0, 0, 65520, "3276.00"},
        {"FIXPT16 above", kTypeFixpt16, 0, 0xFFFF, 3276.01, 11, 0, "3276.010000"},
        {"FIXPT16 small", kTypeFixpt16, 0, 0xFFFF, 0.01, 0, 1, "0.05"},
        {"FIXPT16 small negative", kTypeFixpt16, 0, 0xFFFF, -0.01, 11, 0, "-0.010000"},
        {"FIXPT16 negative", kTypeFixpt16, 0, 0xFFFF, -5.0, 11, 0, "-5.000000"},
        {"FIXPT16 limit", kTypeFixpt16, 0, 200, 10.05, 11, 0, "10.05"},
        {"INT32Q16 tiny", kTypeInt32Q16, kInt32Min, kInt32Max, 0.000001, 0, 1, "0.000015"},
        {"INT32Q16 tiny negative", kTypeInt32Q16, kInt32Min, kInt32Max, -0.000001, 0, -1,
         "-0.000015"},
        {"INT32Q16 one and a half", kTypeInt32Q16, kInt32Min, kInt32Max, 1.5, 0, 98304, "1.5"},
        {"INT32Q16 above", kTypeInt32Q16, kInt32Min, kInt32Max, 40000.0, 11, 0, "40000.000000"},
        {"INT32Q16 limit", kTypeInt32Q16, 0, 65536, 1.5, 11, 0, "1.5"},
        {"FLOAT32 100", kTypeFloat32, BitsOfFloat(-1e30f), BitsOfFloat(1e30f), 100.0, 0,
         BitsOfFloat(100.0f), "100"},
        {"FLOAT32 1.5", kTypeFloat32, BitsOfFloat(-1e30f), BitsOfFloat(1e30f), 1.5, 0,
         BitsOfFloat(1.5f), "1.5"},
        {"FLOAT32 long", kTypeFloat32, BitsOfFloat(-1e30f), BitsOfFloat(1e30f), 1e15, 0,
         BitsOfFloat(1e15f), "1.000000e+15"},
        {"FLOAT32 limit", kTypeFloat32, 0, BitsOfFloat(100.0f), 100.5, 11, 0, "100.5"},
        {"USIGN8 truncated", kTypeUsign8, 0, 255, 254.9, 0, 254, "254"},
        {"USIGN8 fraction above the maximum", kTypeUsign8, 0, 255, 255.5, 11, 0, "255"},
        {"USIGN8 above", kTypeUsign8, 0, 200, 201.0, 11, 0, "201"},
        {"INT16 truncated toward zero", kTypeInt16, -100, 100, -99.9, 0, -99, "-99"},
        {"INT16 below", kTypeInt16, -100, 100, -100.5, 11, 0, "-100"},
        {"INT8 lowest", kTypeInt8, -128, 127, -128.0, 0, -128, "-128"},
        {"USIGN32 above 2^31", kTypeUsign32, 0, -1, 4000000000.0, 0,
         static_cast<int32_t>(4000000000u), "4000000000"},
        {"USIGN16 not a number", kTypeUsign16, 0, 0xFFFF, std::nan(""), 11, 0, "0"},
        {"INT32 not a number", kTypeInt32, kInt32Min, kInt32Max, std::nan(""), 11, 0, "0"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Range refusals compare the value before its fraction is cut, so 255.5 against 255 and
        // -100.5 against -100 are refused while the message shows the cut value. FIXPT16 limit 200
        // is 10.0, so 10.05 is refused; INT32Q16 limit 65536 is 1.0, so 1.5 is refused; 40000 ×
        // 65536 exceeds int32. NaN is refused for integer types and shown as 0.
        SCOPED_TRACE(c.what);
        // Value 7 is the marker that a refused write must leave in place.
        Define(base,
               {.number = kP,
                .name = "SPEED",
                .type = c.type,
                .minimum = c.minimum,
                .maximum = c.maximum,
                .value = 7,
                .unit = "rpm"});
        // ASSERT ends the case on a wrong code, so the checks below never run against an
        // unexpected state; the message is printed on failure.
        ASSERT_EQ(base.SetValueDouble(kP, c.v), c.code) << base.MessageBuffer;
        if (c.code == 0) {
            EXPECT_EQ(base.GetEntry(kP)->value, c.raw);
            // Index 0 and false ask for the plain display text; a FLOAT32 too long for plain form,
            // as 1e15, is expected in exponent form.
            EXPECT_STREQ(base.FormatStoredValue(kP, 0, false), c.shown);
        } else {
            EXPECT_EQ(base.GetEntry(kP)->value, 7);
            // The value text in the refusal differs by case, six decimals for FIXPT16 and INT32Q16
            // values beyond the type and short text where a defined limit refuses, so each case
            // carries its own.
            EXPECT_EQ(std::string(base.MessageBuffer),
                      std::string("New Value for parameter 120-SPEED (") + c.shown + " rpm) is out of valid range");
        }
    }
}

// Reads a raw word back through GetValueDouble, the 32-bit integer getters and GetRawValue. The
// rows show the word cut to the type's width: USIGN8 0x1FF gives 255, USIGN16 0x12FFFF gives
// 65535, INT16 0xFFFF sign-extends to -1, INT8 0x80 to -128, and FIXPT16 0x10014 keeps 0x14 = 20
// steps of 1/20, giving 1.0. GetRawValue returns the word unchanged.
TEST_F(TypedAccessTest, GettersDeliverTheTypesNumbers) {
    struct Case {
        char type;
        int32_t raw;
        double number;    // GetValueDouble
        int64_t integer;  // GetValueU32 or GetValueS32, whichever the type takes
    };
    // PASSWORD reads as an unsigned 16-bit number; USIGN32 and ERR_STRUC read as unsigned 32-bit,
    // so -1 gives 4294967295.
    const Case cases[] = {
        {kTypeUsign8, 0x1FF, 255, 255},
        {kTypeUsign16, 0x12FFFF, 65535, 65535},
        {kTypeFixpt16, 0x10014, 1.0, 20},
        {kTypePassword, -1, 65535, 65535},
        {kTypeInt16, 0xFFFF, -1, -1},
        {kTypeInt8, 0x80, -128, -128},
        {kTypeInt32Q16, 98304, 1.5, 98304},
        {kTypeInt32, -7, -7, -7},
        {kTypeUsign32, -1, 4294967295.0, 4294967295},
        {kTypeErrStruc, static_cast<int32_t>(0xFFFF0103), 4294902019.0, 4294902019},
        {kTypeFloat32, BitsOfFloat(0.1f), 0.1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TypeName(c.type));
        Define(base, {.number = kP, .name = "SPEED", .type = c.type, .value = c.raw});
        double d = 0;
        ASSERT_EQ(base.GetValueDouble(kP, &d), 0);
        EXPECT_DOUBLE_EQ(d, c.number);
        uint32_t u = 0;
        int32_t s = 0;
        // The chain tries the unsigned getter first, then the signed one; only FLOAT32 is expected
        // to fail both.
        if (base.GetValueU32(kP, &u) == 0)
            EXPECT_EQ(u, c.integer);
        else if (base.GetValueS32(kP, &s) == 0)
            EXPECT_EQ(s, c.integer);
        else
            EXPECT_EQ(c.type, kTypeFloat32);
        int32_t raw = 0;
        ASSERT_EQ(base.GetRawValue(kP, &raw), 0);
        EXPECT_EQ(raw, c.raw);
    }
    // The float getter keeps the float, the double getter rounds it to eight
    // digits; an error record has no float form.
    float f = 0;
    // The parameter still holds the loop's last case, FLOAT32 with 0.1f, so this reads its float
    // form.
    ASSERT_EQ(base.GetValueFloat(kP, &f), 0);
    EXPECT_EQ(f, 0.1f);
    // Redefined as ERR_STRUC, the float getter refuses a type that GetValueDouble accepted above.
    Define(base, {.number = kP, .name = "SPEED", .type = kTypeErrStruc});
    EXPECT_EQ(base.GetValueFloat(kP, &f), kParaTypeMismatch);
}

// Narrow getters keep the low bits of the 32-bit result and report no error for the bits cut away:
// 0x12345678 gives 0x78 and 0x5678, and -70000 gives the same bits as a static_cast.
TEST_F(TypedAccessTest, NarrowGettersCutTheWideResult) {
    Define(base, {.number = kP, .name = "SPEED", .type = kTypeUsign32, .value = 0x12345678});
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    ASSERT_EQ(base.GetValueU8(kP, &u8), 0);
    ASSERT_EQ(base.GetValueU16(kP, &u16), 0);
    EXPECT_EQ(u8, 0x78);
    EXPECT_EQ(u16, 0x5678);
    Define(base, {.number = kP, .name = "SPEED", .type = kTypeInt32, .value = -70000});
    int8_t s8 = 0;
    int16_t s16 = 0;
    ASSERT_EQ(base.GetValueS8(kP, &s8), 0);
    ASSERT_EQ(base.GetValueS16(kP, &s16), 0);
    EXPECT_EQ(s8, static_cast<int8_t>(-70000));
    EXPECT_EQ(s16, static_cast<int16_t>(-70000));
}

// Text is parsed by the parameter's type and flags, then checked against the range; a refused text
// leaves the marker value 9. Hex needs kFlagHex and a trailing H in either case; a comma counts as
// decimal point only for FLOAT32 and FIXPT16; integer types accept exponent form and outer blanks.
TEST_F(TypedAccessTest, SetValueStringReadsTheTextByType) {
    struct Case {
        const char* what;
        char type;
        uint16_t flags;
        int32_t maximum;
        const char* text;
        int code;
        int32_t raw;
    };
    // Code 11 marks text that was read but lies out of range, including numbers beyond 64 bits;
    // kParaNotANumber marks text that cannot be read at all. FIXPT16 1.25 becomes 25 steps of
    // 1/20, and 3277 × 20 = 65540 exceeds 0xFFFF.
    const Case cases[] = {
        {"hex USIGN32", kTypeUsign32, kFlagHex, -1, "1AH", 0, 26},
        {"hex lower h", kTypeUsign32, kFlagHex, -1, "ffh", 0, 255},
        {"hex USIGN16", kTypeUsign16, kFlagHex, 0xFFFF, "00FFH", 0, 255},
        {"hex beyond 16 bits", kTypeUsign16, kFlagHex, 0xFFFF, "1FFFFH", 11, 0},
        {"decimal", kTypeUsign16, 0, 0xFFFF, "1234", 0, 1234},
        {"decimal beyond 16 bits", kTypeUsign16, 0, 0xFFFF, "70000", 11, 0},
        // Numbers past 64 bits must not wrap into the range (2^65 would be 0).
        {"decimal of 2^65", kTypeUsign16, 0, 0xFFFF, "36893488147419103232", 11, 0},
        {"decimal of 31 digits", kTypeUsign32, 0, -1, "4444444444444444444444444444444", 11, 0},
        {"INT32 of 2^65 + 3", kTypeInt32, 0, kInt32Max, "36893488147419103235", 11, 0},
        {"negative unsigned", kTypeUsign8, 0, 255, "-1", 11, 0},
        {"USIGN32 above 2^31", kTypeUsign32, 0, -1, "3000000000", 0, static_cast<int32_t>(3000000000u)},
        {"INT16", kTypeInt16, 0, 0x7FFF, "-5", 11, 0},
        {"INT16 within", kTypeInt16, 0, 0x7FFF, "300", 0, 300},
        {"INT16 with a letter after the digits", kTypeInt16, 0, 0x7FFF, "300x", kParaNotANumber, 0},
        {"INT16 exponent", kTypeInt16, 0, 0x7FFF, "1e2", 0, 100},
        {"INT16 fraction", kTypeInt16, 0, 0x7FFF, "0,42", kParaNotANumber, 0},
        {"INT16 blanks around", kTypeInt16, 0, 0x7FFF, " 12\t", 0, 12},
        {"INT16 empty", kTypeInt16, 0, 0x7FFF, "", kParaNotANumber, 0},
        {"INT16 beyond 16 bits", kTypeInt16, 0, 0x7FFF, "70000", 11, 0},
        {"INT8 beyond 8 bits", kTypeInt8, 0, 127, "200", 11, 0},
        {"FIXPT16", kTypeFixpt16, 0, 0xFFFF, "1.25", 0, 25},
        {"FIXPT16 negative", kTypeFixpt16, 0, 0xFFFF, "-1", 11, 0},
        {"FIXPT16 beyond 16 bits", kTypeFixpt16, 0, 0xFFFF, "3277", 11, 0},
        {"INT32Q16", kTypeInt32Q16, 0, kInt32Max, "1.5", 0, 98304},
        {"INT32Q16 exponent", kTypeInt32Q16, 0, kInt32Max, "2.5e1", 0, 25 * 65536},
        {"FLOAT32", kTypeFloat32, 0, BitsOfFloat(10.0f), "2.5", 0, BitsOfFloat(2.5f)},
        {"FLOAT32 decimal comma", kTypeFloat32, 0, BitsOfFloat(10.0f), "0,42", 0, BitsOfFloat(0.42f)},
        {"FLOAT32 two points", kTypeFloat32, 0, BitsOfFloat(10.0f), "1.2.3", kParaNotANumber, 0},
        {"FIXPT16 decimal comma", kTypeFixpt16, 0, 0xFFFF, "1,25", 0, 25},
        {"hex not a digit", kTypeUsign16, kFlagHex, 0xFFFF, "0,4H", kParaNotANumber, 0},
        {"FLOAT32 not a number text", kTypeFloat32, 0, BitsOfFloat(10.0f), "nan", kParaNotANumber, 0},
        {"nothing readable", kTypeInt32, 0, 10, "abc", kParaNotANumber, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Define(base,
               {.number = kP, .name = "SPEED", .type = c.type, .maximum = c.maximum, .value = 9, .flags = c.flags});
        EXPECT_EQ(base.SetValueString(kP, dstring(c.text)), c.code) << base.MessageBuffer;
        // Any failure, whether reading or range, must leave the value 9 from the definition.
        EXPECT_EQ(base.GetEntry(kP)->value, c.code == 0 ? c.raw : 9);
    }
}

// Value texts are numbered from 0 in the order added: AddFirstText starts the list, and the two
// AddNextText calls give 1 and 2, so OFF is 0, the padded ON text 1 and the dashes 2.
TEST_F(TypedAccessTest, ValueTextsAreShownAndTakenBack) {
    Define(base,
           {.number = kP, .name = "MODE", .type = kTypeUsign8, .maximum = 2, .value = 1, .flags = kFlagValueTexts});
    base.GetValueTextTable().AddFirstText(kP, "OFF");
    base.GetValueTextTable().AddNextText(kP, " ON  (speed)");
    base.GetValueTextTable().AddNextText(kP, "-----");
    // A text is shown whole, without its outer blanks, and stays stored whole.
    EXPECT_STREQ(base.FormatStoredValue(kP, 0, true), "ON  (speed) (1)");
    // Without the flag only the text shows; the call with true adds the raw number in parentheses.
    EXPECT_STREQ(base.FormatStoredValue(kP, 0, false), "ON  (speed)");
    EXPECT_STREQ(base.GetValueTextTable().GetValueText(kP, 1), " ON  (speed)");
    EXPECT_STREQ(base.FormatRawValue(kP, 3, true), "");  // no text for 3

    // The text shown is the one taken back.
    ASSERT_EQ(base.SetValueString(kP, dstring("OFF")), 0);
    EXPECT_EQ(base.GetEntry(kP)->value, 0);
    // The match must keep the inner double blank while the outer blanks of the stored text are
    // dropped.
    ASSERT_EQ(base.SetValueString(kP, dstring("ON  (speed)")), 0);
    EXPECT_EQ(base.GetEntry(kP)->value, 1);
    // A number is taken as one; a text that is neither a name nor a number
    // is refused, and names the text.
    ASSERT_EQ(base.SetValueString(kP, dstring("2")), 0);
    EXPECT_EQ(base.GetEntry(kP)->value, 2);
    // Value 2 was reachable as a number though its text is dashes; the refusal message for an
    // unknown text ends with a blank after the name, and the stored value stays 2.
    EXPECT_EQ(base.SetValueString(kP, dstring("FAST")), kParaNotANumber);
    EXPECT_STREQ(base.MessageBuffer, "The text \"FAST\" is not a value of parameter 120-MODE ");
    EXPECT_EQ(base.GetEntry(kP)->value, 2);
}

// STRING parameters hold a dstring rather than a number, read back whole with GetValueString.
TEST_F(TypedAccessTest, StringValuesAreTextObjects) {
    Define(base, {.number = kP, .name = "AXNAM", .type = kTypeString});
    ASSERT_EQ(base.SetValueString(kP, dstring("Axis one")), 0);
    dstring out;
    ASSERT_EQ(base.GetValueString(kP, out), 0);
    EXPECT_EQ(out, dstring("Axis one"));
    EXPECT_STREQ(base.FormatStoredValue(kP, 0, false), "Axis one");
    // A text longer than the display buffer is cut to it; the value keeps it whole.
    const std::string longText(600, 'x');
    ASSERT_EQ(base.SetValueString(kP, dstring(longText.c_str())), 0);
    // Display is cut to kDisplayTextSize - 1 characters, one place being kept for the terminator.
    EXPECT_EQ(std::string(base.FormatStoredValue(kP, 0, false)), longText.substr(0, kDisplayTextSize - 1));
    ASSERT_EQ(base.GetValueString(kP, out), 0);
    EXPECT_EQ(out.Length(), 600);
}

// Limits are narrowed to the type's width before comparing, in all three checkers: USIGN8 maximum
// 0x1FF is compared as 0xFF, USIGN16 minimum 0xFFFF0000 as 0, INT16 minimum 0xFF9C sign-extends to
// -100 and INT8 minimum 0x80 to -128. The typed setter compares the whole 32-bit value, so 256 is
// refused for USIGN8, while SetRawValue first cuts 256 to 0, which passes.
TEST_F(TypedAccessTest, LimitsAreComparedAtTheTypesWidthByEveryChecker) {
    struct Case {
        const char* what;
        char type;
        int32_t minimum, maximum;
        int64_t v;      // given to SetValueU32 for unsigned types, SetValueS32 else
        int typedCode;  // of that setter
        bool rawTaken;  // SetRawValue, which narrows the value first
        bool checked;   // CheckRange of a device value
    };
    // ERR_STRUC passes the typed setter and CheckRange despite limits 0..0, but SetRawValue
    // refuses it, having no raw form for that type.
    const Case cases[] = {
        {"USIGN8 256 at 32 bits", kTypeUsign8, 0, 0x1FF, 256, 11, true, true},
        {"USIGN8 limits at 8 bits", kTypeUsign8, 0, 0x1FF, 255, 0, true, true},
        {"USIGN16 low limit at 16 bits", kTypeUsign16, static_cast<int32_t>(0xFFFF0000), 1000, 500, 0, true, true},
        {"USIGN32 above 2^31", kTypeUsign32, 0, -1, 0xF0000000, 0, true, true},
        {"ERR_STRUC unchecked", kTypeErrStruc, 0, 0, 0x7FFFFFFF, 0, false, true},
        {"INT16 limits sign-extended", kTypeInt16, 0xFF9C, 100, -50, 0, true, true},
        {"INT16 below", kTypeInt16, 0xFF9C, 100, -101, 11, false, false},
        {"INT8 limits sign-extended", kTypeInt8, 0x80, 0x7F, -128, 0, true, true},
        {"INT32 above", kTypeInt32, -10, 10, 11, 11, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Define(base, {.number = kP, .name = "SPEED", .type = c.type, .minimum = c.minimum, .maximum = c.maximum});
        // IsUnsignedType picks the setter the type takes, so the case tests range and never a type
        // mismatch.
        const int code = IsUnsignedType(c.type) ? base.SetValueU32(kP, static_cast<uint32_t>(c.v))
                                                : base.SetValueS32(kP, static_cast<int32_t>(c.v));
        EXPECT_EQ(code, c.typedCode) << base.MessageBuffer;
        EXPECT_EQ(base.SetRawValue(kP, static_cast<int32_t>(c.v)) == 0, c.rawTaken);
        // CheckRange takes the entry itself and returns true for a value inside its limits.
        EXPECT_EQ(base.CheckRange(static_cast<int32_t>(c.v), base.GetEntry(kP)), c.checked);
    }
}

// The message shows the value with the unit for both the typed and the raw setter.
TEST_F(TypedAccessTest, OutOfRangeMessageShowsTheValueAndUnit) {
    Define(base, {.number = kP, .name = "SPEED", .type = kTypeInt32, .minimum = -6000, .maximum = 6000, .unit = "rpm"});
    EXPECT_EQ(base.SetValueS32(kP, 6001), kParaOutOfRange);
    EXPECT_STREQ(base.MessageBuffer, "New Value for parameter 120-SPEED (6001 rpm) is out of valid range");
    EXPECT_EQ(base.SetRawValue(kP, -6001), kParaOutOfRange);
    EXPECT_STREQ(base.MessageBuffer, "New Value for parameter 120-SPEED (-6001 rpm) is out of valid range");
}

// SetRawValue keeps only the type's width: 0x1FFFF becomes 0xFFFF, read as INT16 -1, inside
// -100..100.
TEST_F(TypedAccessTest, RawSetterNarrowsAndRefusesTypesWithoutRawForm) {
    Define(base, {.number = kP, .name = "SPEED", .type = kTypeInt16, .minimum = -100, .maximum = 100});
    ASSERT_EQ(base.SetRawValue(kP, 0x1FFFF), 0);  // low 16 bits: -1
    EXPECT_EQ(base.GetEntry(kP)->value, -1);
    Define(base, {.number = kP, .name = "SPEED", .type = kTypeErrStruc, .maximum = 100});
    // An ERR_STRUC raw write is refused with the write-level code; the message names the current
    // user level, 4 here.
    EXPECT_EQ(base.SetRawValue(kP, 1), kParaWriteLevel);
    EXPECT_STREQ(base.MessageBuffer, "Parameter 120-SPEED may not be written in user level 4");
}

// At user level 1 the level-checked setters refuse an ordinary parameter, and the refused writes
// leave value 0.
TEST_F(TypedAccessTest, LowestUserLevelWritesOnlyModeAndPowerOnThroughTheLevelCheckedSetters) {
    SetUserLevel(1);
    Define(base, {.number = kP, .name = "SPEED", .type = kTypeUsign16, .maximum = 1000});
    EXPECT_EQ(base.SetValueDouble(kP, 5.0), kParaWriteLevel);
    EXPECT_STREQ(base.MessageBuffer, "Parameter 120-SPEED may not be written in user level 1");
    EXPECT_EQ(base.SetValueString(kP, dstring("5")), kParaWriteLevel);
    EXPECT_EQ(base.SetRawValue(kP, 5), kParaWriteLevel);
    EXPECT_EQ(base.GetEntry(kP)->value, 0);
    EXPECT_EQ(base.SetValueU32(kP, 5), 0);  // the unsigned setter has no level check
    EXPECT_EQ(base.GetEntry(kP)->value, 5);

    // MODE is written at level 1 despite access 0x60; PWRON with access 0x70 is not, and stays
    // refused at level 6 below.
    Define(base, {.number = 121, .name = "MODE", .type = kTypeUsign16, .maximum = 9, .access = 0x60});
    Define(base, {.number = 122, .name = "PWRON", .type = kTypeUsign16, .maximum = 9, .access = 0x70});
    EXPECT_EQ(base.SetValueDouble(121, 3.0), 0);
    // Still needs the write level of its access byte.
    EXPECT_EQ(base.SetValueDouble(122, 3.0), kParaWriteLevel);
    SetUserLevel(2);
    // At level 2 the ordinary parameter with access 0 becomes writable.
    EXPECT_EQ(base.SetValueDouble(kP, 5.0), 0);
    EXPECT_TRUE(base.IsWriteAllowed(kP, 6));
    EXPECT_FALSE(base.IsWriteAllowed(122, 6));
}

// The level a window's act needs is the lowest at which each of its writes
// passes the level check: it says the same as that check at every level.
TEST_F(TypedAccessTest, LowestWriteLevelIsWhereTheLevelCheckFirstPasses) {
    // In these rows access 0 gives level 2, or 1 for MODE; otherwise the lowest level equals the
    // access byte's high four bits, so 0x31 gives 3, 0x55 gives 5 and 0xF1 gives 15.
    const struct {
        int number;
        const char* name;
        uint8_t access;
        int lowest;
    } cases[] = {
        {kP, "SPEED", 0x00, 2},  // no write level: above the lowest level still
        {121, "SPEED", 0x31, 3},
        {122, "MODE", 0x00, 1},
        {123, "PWRON", 0x40, 4},
        {124, "CPURS", 0x55, 5},
        {125, "PCMD", 0xF1, 15},  // no level writes it
    };
    // All parameters are defined before any check, so each lookup runs against the full table.
    for (const auto& c : cases) {
        Define(base, {.number = c.number, .name = c.name, .type = kTypeUsign16, .maximum = 9, .access = c.access});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(base.LowestWriteLevel(c.number), c.lowest);
        // Levels 1 to 6 cover each row; for level 15 every check expects refusal.
        for (int level = 1; level <= 6; ++level) {
            SetUserLevel(static_cast<uint16_t>(level));
            // The level is both made current and passed in, so the two agree.
            EXPECT_EQ(base.IsWriteAllowed(c.number, level), level >= c.lowest) << "level " << level;
        }
    }
    EXPECT_EQ(base.LowestWriteLevel(126), 0);  // absent
}

// The count 4 given to Define sets the elements; SetValueDouble and GetValueDouble convert each
// INT32Q16 element as for a scalar, 1.5 stored as 98304.
TEST_F(TypedAccessTest, ArrayElementsConvertLikeScalarsAndStayInsideTheArray) {
    Define(base,
           {.number = kP,
            .name = "TABLE",
            .type = kTypeInt32Q16,
            .minimum = kInt32Min,
            .maximum = kInt32Max,
            .flags = kFlagArray},
           4);
    ASSERT_EQ(base.SetValueDouble(kP, 1.5, 3), 0);
    double v = 0;
    ASSERT_EQ(base.GetValueDouble(kP, &v, 3), 0);
    EXPECT_EQ(v, 1.5);
    EXPECT_STREQ(base.FormatStoredValue(kP, 3, false), "1.5");

    // A marker message: the index refusals below must not write MessageBuffer.
    std::strcpy(base.MessageBuffer, "earlier message");
    EXPECT_EQ(base.GetValueDouble(kP, &v, 4), kParaShortArray);
    EXPECT_EQ(base.SetValueDouble(kP, 1.0, 4), kParaShortArray);
    // A negative index is refused the same as one past the end.
    EXPECT_EQ(base.GetValueDouble(kP, &v, -1), kParaShortArray);
    EXPECT_STREQ(base.MessageBuffer, "earlier message");
    EXPECT_STREQ(base.FormatStoredValue(kP, 4, false), "");

    // Every element gets the default.
    base.GetEntry(kP)->defaultValue = 2 * 65536;
    ASSERT_EQ(base.SetDefaultValue(kP), 0);
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(base.GetValueDouble(kP, &v, i), 0);
        EXPECT_EQ(v, 2.0);
    }
}

// PASSWORD has no array object, so any element access reports invalid data instead of a value.
TEST_F(TypedAccessTest, ArrayOfATypeWithoutArrayClassIsInvalid) {
    Define(base, {.number = kP, .name = "PASSW", .type = kTypePassword, .maximum = 100, .flags = kFlagArray}, 4);
    EXPECT_EQ(base.GetArrayObject(kP), nullptr);
    double v = 0;
    EXPECT_EQ(base.GetValueDouble(kP, &v, 0), kParaInvalidData);
    EXPECT_STREQ(base.MessageBuffer, "Data of parameter 120-PASSW is invalid");
    EXPECT_EQ(base.SetValueU32(kP, 1, 0), kParaInvalidData);
    EXPECT_STREQ(base.FormatStoredValue(kP, 0, false), "");

    // Error records keep their arrays as 32-bit unsigned words.
    Define(base, {.number = 121, .name = "ERRS", .type = kTypeErrStruc, .flags = kFlagArray}, 2);
    // The ERR_STRUC element at index 1 keeps the full word 0x80050103, its top bit included.
    ASSERT_EQ(base.SetValueU32(121, 0x80050103, 1), 0);
    uint32_t u = 0;
    ASSERT_EQ(base.GetValueU32(121, &u, 1), 0);
    EXPECT_EQ(u, 0x80050103u);
    // The expected text holds 32773, the upper 16 bits 0x8005 in decimal, after the two low bytes
    // 03 and 1.
    EXPECT_STREQ(base.FormatStoredValue(121, 1, false), "E03-1,32773h");
}

// Each listed call refuses a number with no entry; 1000 is beyond the table, -1 is negative, and
// 65541 must not reach parameter 5 through its low bits.
TEST_F(TypedAccessTest, NumbersOutsideTheTableAreNoParameter) {
    Define(base, {.number = 5, .name = "FIVE", .type = kTypeUsign16, .maximum = 9});
    // 65541 has the low 16 bits of 5.
    for (int number : {1000, -1, 65541}) {
        SCOPED_TRACE(number);
        const std::string message = "There's no valid parameter on number " + std::to_string(number);
        uint32_t u = 0;
        double d = 0;
        int32_t raw = 0;
        dstring text;
        // Braced initialisation runs the calls in order, so MessageBuffer holds what the last call
        // left.
        const int codes[] = {
            base.GetValueU32(number, &u),
            base.GetValueDouble(number, &d),
            base.GetRawValue(number, &raw),
            base.GetValueString(number, text),
            base.SetValueU32(number, 1),
            base.SetValueDouble(number, 1.0),
            base.SetRawValue(number, 1),
            base.SetValueString(number, dstring("1")),
            base.SetDefaultValue(number),
            base.RawToDouble(number, 1, &d),
            base.SelectParameter(number, false),
            base.ReadBusParameter(number, 0, 1),  // no bus: 25 comes first
        };
        for (size_t i = 0; i + 1 < std::size(codes); ++i) EXPECT_EQ(codes[i], kParaNoParameter) << i;
        EXPECT_EQ(codes[std::size(codes) - 1], kParaNoBus);
        // Repeating a no-parameter call puts its message in MessageBuffer after the bus read.
        base.SetValueU32(number, 1);
        EXPECT_EQ(base.MessageBuffer, message);
        EXPECT_STREQ(base.GetParameterName(number), "");
        EXPECT_STREQ(base.FormatRawValue(number, 1, true), "");
        // Even level 15 grants no write to a number without an entry.
        EXPECT_FALSE(base.IsWriteAllowed(number, 15));
    }
    // Parameter 5 kept 0, so no write through 65541 reached it.
    EXPECT_EQ(base.GetEntry(5)->value, 0);
}

// An entry with valid set to 0 is treated as absent; after these calls its stored name is empty,
// so name and unit both read empty.
TEST_F(TypedAccessTest, AbsentEntriesAreNoParameterAndLoseTheirName) {
    ParameterEntry& e = Define(base, {.number = kP, .name = "SPEED", .type = kTypeUsign16});
    e.valid = 0;
    uint32_t u = 0;
    EXPECT_EQ(base.GetValueU32(kP, &u), kParaNoParameter);
    EXPECT_STREQ(base.MessageBuffer, "There's no valid parameter on number 120");
    EXPECT_STREQ(base.GetParameterName(kP), "");
    EXPECT_EQ(e.name[0], '\0');
    EXPECT_STREQ(base.GetParameterUnit(kP), "");
}

}  // namespace
