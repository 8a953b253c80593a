// Fuzz target of the value texts a user types into a parameter: the first
// byte chooses the parameter's type, the second whether it is shown in
// hexadecimal, the next eight its lower and upper limits (raw, little-endian)
// and the rest is the text.
//
// A text is taken only as a value within the limits, and a text refused
// leaves the value as it was. A whole number typed for a whole-number type
// is taken as that number or refused, never as another (one the type cannot
// hold wrapped into it); one the type and the limits hold is taken. The text shown for a value taken reads back as
// the same value (the same text for a float, whose shown text is rounded;
// within one raw step for the scaled types, whose reading cuts toward zero),
// unless the rounding carried it past a limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "app/services/program_flags.h"
#include "parameters/parabase/fuzz/fuzz_parameter.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_types.h"
#include "parameters/values/dstring.h"

namespace {

constexpr int kNumber = 91;

void Require(bool condition) {
    if (!condition) std::abort();
}

bool HasFraction(char type) { return type == kTypeFixpt16 || type == kTypeInt32Q16 || type == kTypeFloat32; }

int32_t Raw(ParaBase& base) {
    int32_t raw = 0;
    Require(base.GetRawValue(kNumber, &raw) == kParaOk);
    return raw;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 10) return 0;
    // One base for every input: the parameter is defined afresh each time.
    static ParaBase& base = *new ParaBase;
    DevicesUncoupled = true;  // after the base: a new base clears it
    // The value held before: the lower limit, a value of the parameter's own.
    ParameterEntry& e = parabasefuzz::DefineTextParameter(base, kNumber, data);
    const char type = e.type;
    const int32_t before = e.value;
    const dstring text(std::string(reinterpret_cast<const char*>(data + 10), size - 10).c_str());

    if (base.SetValueString(kNumber, text) != kParaOk) {
        Require(Raw(base) == before);
        Require(parabasefuzz::TakenAsTyped(e, text.View(), std::nullopt));
        DevicesUncoupled = false;
        return 0;
    }
    const int32_t taken = Raw(base);
    Require(parabasefuzz::WithinLimits(e, taken));
    Require(parabasefuzz::TakenAsTyped(e, text.View(), taken));

    dstring shown;
    Require(base.GetValueString(kNumber, shown) == kParaOk);
    const int again = base.SetValueString(kNumber, shown);
    if (again == kParaOutOfRange && HasFraction(type)) {
        Require(Raw(base) == taken);
    } else {
        Require(again == kParaOk);
        if (type == kTypeFixpt16 || type == kTypeInt32Q16) {
            // The shown text is rounded and its reading cuts toward zero:
            // the value may move by one raw step, never more.
            const int64_t moved = int64_t{Raw(base)} - taken;
            Require(moved >= -1 && moved <= 1);
        } else if (HasFraction(type)) {
            dstring reshown;
            Require(base.GetValueString(kNumber, reshown) == kParaOk);
            Require(reshown.View() == shown.View());
        } else {
            Require(Raw(base) == taken);
        }
    }
    DevicesUncoupled = false;
    return 0;
}
