// Fuzz target of a text typed into a field or a spreadsheet cell and taken
// into its parameter: the first byte chooses the parameter's type, the
// second whether it is shown in hexadecimal and whether it is an array (of
// four elements), the next eight its lower and upper limits (raw,
// little-endian), the next the element written, and the rest is the text.
//
// A text is stored only as a value within the limits and only into the
// element named; a text refused changes nothing. A whole number typed for a
// whole-number type is stored as that number or refused, never as another;
// one the type and the limits hold is stored (into an element that exists). The text shown for a value
// stored is taken again as the same value (within one raw step for the
// scaled types, whose shown text is rounded; a float's shown text may round
// past a limit and is then refused).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/services/program_flags.h"
#include "devicewin/widget_binding/widget_take.h"
#include "parameters/parabase/fuzz/fuzz_parameter.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_exchange.h"
#include "parameters/parabase/para_types.h"
#include "parameters/values/darray.h"
#include "parameters/values/dstring.h"
#include "toolkit/core/gw_edit.h"

namespace {

constexpr int kNumber = 91;
constexpr int kElements = 4;

void Require(bool condition) {
    if (!condition) std::abort();
}

bool Scaled(char type) { return type == kTypeFixpt16 || type == kTypeInt32Q16; }

// Every element's raw value as the table holds it (one for a plain
// parameter).
std::vector<int32_t> Held(ParaBase& base, int count) {
    std::vector<int32_t> raws;
    for (int k = 0; k < count; ++k) {
        int32_t raw = 0;
        Require(base.GetRawValue(kNumber, &raw, k) == kParaOk);
        raws.push_back(raw);
    }
    return raws;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 11) return 0;
    // One base and one field for every input: the parameter is defined
    // afresh each time. Offline, a text is stored into the table only.
    static ParaBase& base = *new ParaBase;
    static GwEdit& field = *new GwEdit("Field", nullptr);
    DevicesUncoupled = true;  // after the base: a new base clears it
    // A refusal would show an error box; the flag of a box already open
    // keeps it away.
    ErrorBoxFlag = true;
    ParameterEntry& e = parabasefuzz::DefineTextParameter(base, kNumber, data);
    const char type = e.type;
    int count = 1;
    if ((data[1] & 2) != 0 && HasArrayClass(type)) {
        e.flags |= kFlagArray;
        base.SetArrayObject(kNumber, CreateArrayForType(type, kElements));
        count = base.GetValueCount(kNumber);
        Require(count == kElements);
    } else {
        base.SetArrayObject(kNumber, nullptr);
    }
    // Elements 0 to 3 and one on either side.
    const int k = static_cast<int>(data[10] % (kElements + 2)) - 1;
    const std::string text(reinterpret_cast<const char*>(data + 11), size - 11);
    const std::vector<int32_t> before = Held(base, count);

    ParaExchange io(base);
    const int stored = StoreText(io, &field, kNumber, k, text);
    Require(stored == 0 || stored == 1);
    std::vector<int32_t> after = Held(base, count);
    // The text as it reaches the reader: up to its first NUL.
    const std::string_view typed(text.c_str());
    if (stored == 0) {
        Require(after == before);
        Require(!(k >= 0 && k < count) || parabasefuzz::TakenAsTyped(e, typed, std::nullopt));
    } else {
        const size_t at = count == 1 ? 0 : static_cast<size_t>(k);
        Require(count == 1 || (k >= 0 && k < count));
        Require(parabasefuzz::WithinLimits(e, after[at]));
        const int32_t taken = after[at];
        Require(parabasefuzz::TakenAsTyped(e, typed, taken));
        after[at] = before[at];
        Require(after == before);

        dstring shown;
        Require(base.GetValueString(kNumber, shown, k) == kParaOk);
        const std::string shownText = shown.Text();
        const int again = StoreText(io, &field, kNumber, k, shownText);
        const int32_t retaken = Held(base, count)[at];
        if (again == 0) {
            Require(type == kTypeFloat32 || Scaled(type));
            Require(retaken == taken);
        } else if (Scaled(type)) {
            const int64_t moved = int64_t{retaken} - taken;
            Require(moved >= -1 && moved <= 1);
        } else if (type == kTypeFloat32) {
            dstring reshown;
            Require(base.GetValueString(kNumber, reshown, k) == kParaOk);
            Require(reshown.View() == shown.View());
        } else {
            Require(retaken == taken);
        }
    }
    ErrorBoxFlag = false;
    DevicesUncoupled = false;
    return 0;
}
