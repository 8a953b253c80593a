// Fuzz target of the texts the device windows read from a user or from a
// window file: the decimal and hexadecimal numbers typed into a field and
// the bit target of a window's user data ("number" or "number,element").
//
// A number read is written out again and reads back the same; the decimal
// reader takes a ',' as a '.'; a hexadecimal number stays within 32 bits. A
// bit target read names a present parameter and, only for an array, an
// element not below 0; written out again it reads back the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "devicewin/parameter_widgets/bit_windows.h"
#include "devicewin/widget_binding/widget_take.h"
#include "parameters/parabase/fuzz/fuzz_parameter.h"
#include "parameters/parabase/para_base.h"

namespace {

constexpr int kPlain = 91;
constexpr int kArray = 92;

void Require(bool condition) {
    if (!condition) std::abort();
}

ParaBase& TheBase() {
    static ParaBase* base = [] {
        auto* made = new ParaBase;
        parabasefuzz::DefineParameter(*made, kPlain, kTypeUsign16, 0);
        parabasefuzz::DefineParameter(*made, kArray, kTypeUsign16, 0);
        made->GetEntry(kArray)->flags |= kFlagArray;
        return made;
    }();
    return *base;
}

std::string Printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    double value = 0.0;
    if (ParseDecimalText(text, &value)) {
        std::string pointed = text;
        for (char& c : pointed) c = c == ',' ? '.' : c;
        double same = 0.0;
        Require(ParseDecimalText(pointed, &same) && (same == value || (std::isnan(same) && std::isnan(value))));
        if (std::isfinite(value)) {
            double again = 0.0;
            Require(ParseDecimalText(Printed("%.17g", value), &again) && again == value);
        }
    }

    if (ParseHexText(text, &value)) {
        Require(value >= 0.0 && value <= 4294967295.0 && value == std::trunc(value));
        char written[16];
        std::snprintf(written, sizeof written, "%lXH", static_cast<unsigned long>(value));
        double again = 0.0;
        Require(ParseHexText(written, &again) && again == value);
    }

    ParaBase& base = TheBase();
    int n = -1;
    int element = -1;
    if (ParseBitTarget(base, text, &n, &element)) {
        Require(base.IsPresent(n));
        Require(element >= 0);
        if (n != kArray) Require(element == 0);
        const std::string written = std::to_string(n) + "," + std::to_string(element);
        int n2 = -1;
        int element2 = -1;
        Require(ParseBitTarget(base, written, &n2, &element2) && n2 == n && element2 == element);
    }
    return 0;
}
