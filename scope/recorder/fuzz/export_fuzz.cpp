// Fuzz target of the oscilloscope export over arbitrary buffers and
// parameter values: the input gives the raw values of the recorder's
// parameters (channel configurations and variables, trigger, divider, base
// time, pre-trigger, control type), the received and buffer byte counts and
// the sample bytes. The export ends with one of its codes, never a crash or
// undefined arithmetic; on success the header names every active channel and
// the value and raw files hold one line of the time and four channels per
// whole row of the bytes recorded.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/services/program_flags.h"
#include "parameters/parabase/fuzz/fuzz_parameter.h"
#include "parameters/parabase/fuzz/fuzz_work_dir.h"
#include "parameters/parabase/fuzz/uncoupled_bus.h"
#include "parameters/parabase/para_base.h"
#include "platform/files/text_file.h"
#include "scope/recorder/scope_parameters.h"
#include "scope/varlist/scope_variable_list.h"

namespace {

// The parameters the export reads, in the order the input gives them.
constexpr int kValueParameters[] = {
    20,
    21,
    22,
    23,
    24,
    25,
    26,
    27,
    kScopeTriggerChannelParameter,
    kScopeTriggerModeParameter,
    kScopeTriggerLevelParameter,
    kScopeDividerParameter,
    kScopeBaseTimeParameter,
    kScopePreTriggerParameter,
    kScopeControlTypeParameter,
};

// Two variables of each width kind, one with a factor of its own and one
// from the factor table (a table entry that is missing gives 0).
constexpr char kList[] =
    "Speed, 1/min, 8, 2.5, 1, 1\n"
    "Current, var, 30, -1, 1, 1\n"
    "Position, Incr, 0, 1e30, 2, 1\n"
    "Torque, Nm, 31, -7, 2, 1\n";

uint32_t Take32(const uint8_t*& data, size_t& size) {
    uint32_t value = 0;
    const size_t n = size < 4 ? size : 4;
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

void Require(bool condition) {
    if (!condition) std::abort();
}

// The lines of a written file, or none when it was not written.
std::vector<std::string> LinesOf(const std::string& path) {
    const std::optional<std::string> text = platform::ReadBinaryFile(path);
    return text ? platform::SplitLines(*text) : std::vector<std::string>{};
}

// Each parameter of the type the export reads it as.
char TypeOf(int number) {
    if (number < kScopeFirstConfigParameter + 2 * kScopeChannelCount)
        return number % 2 == kScopeFirstConfigParameter % 2 ? kTypeUsign8 : kTypeUsign16;
    switch (number) {
        case kScopeTriggerModeParameter:
        case kScopeTriggerLevelParameter:
            return kTypeInt16;
        case kScopeDividerParameter:
        case kScopePreTriggerParameter:
            return kTypeUsign16;
        case kScopeBaseTimeParameter:
            return kTypeFloat32;
        default:
            return kTypeUsign8;
    }
}

void Define(ParaBase& base, int number, int32_t raw) {
    parabasefuzz::DefineParameter(base, number, TypeOf(number), raw);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const parabasefuzz::WorkDirectory work("torvan_export_fuzz_");
    parabasefuzz::UncoupledBus bus;
    ParaBase base(&bus, 1);
    DevicesUncoupled = true;  // every read gives the table's value (a new base clears it)
    int active = 0;
    int bytesPerRow = 0;
    for (int number : kValueParameters) {
        const uint32_t raw = Take32(data, size);
        Define(base, number, static_cast<int32_t>(raw));
        // The channel configurations come first, each before its variable.
        const bool configuration = number < kValueParameters[0] + 2 * kScopeChannelCount && number % 2 == 0;
        if (configuration && (static_cast<uint8_t>(raw) & kScopeChannelActive) != 0) {
            ++active;
            bytesPerRow += ScopeBytesOfKind(ScopeKindOfConfig(static_cast<uint8_t>(raw)));
        }
    }
    base.Recording().bytesReceived = Take32(data, size) & 0xFFFF;
    base.Recording().bufferLength = Take32(data, size) & 0xFFFF;
    base.Recording().samples.assign(data, data + size);
    auto list = std::make_unique<ScopeVariableList>();
    const double factors[] = {0.5, 3.0};
    list->SetFactorTable(factors);
    list->ReadListText(kList);
    base.Recording().variables = std::move(list);
    const std::string header = work.File("fuzz.hdr");
    const std::string values = work.File("fuzz.dat");
    std::filesystem::remove(header);
    std::filesystem::remove(values);
    const std::string raws = work.File("fuzz.hex");
    std::filesystem::remove(raws);
    base.SetScopeExportPaths(header.c_str(), values.c_str());
    // The raw file stays at its scratch path, which is put into the work
    // directory too.
    std::snprintf(base.Recording().scratchPaths[0], kParaPathSize, "%s", raws.c_str());
    const size_t recorded = std::min<size_t>(
        {base.Recording().bytesReceived, base.Recording().bufferLength, base.Recording().samples.size()});
    const int result = base.ExportScopeData();
    Require(result == kParaOk || result == kParaScopeVariableMissing);
    if (result == kParaOk) {
        const std::vector<std::string> headerLines = LinesOf(header);
        const std::vector<std::string> valueLines = LinesOf(values);
        if (active == 0) {
            Require(headerLines.empty() && valueLines.empty());
        } else {
            // The channels, then trigger channel, variable, value and mode.
            Require(headerLines.size() == static_cast<size_t>(active) + 4);
            Require(valueLines.size() == recorded / static_cast<size_t>(bytesPerRow));
            const std::vector<std::string> rawLines = LinesOf(raws);
            Require(rawLines.size() == valueLines.size());
            for (const std::vector<std::string>* lines : {&valueLines, &rawLines}) {
                for (const std::string& line : *lines) Require(std::count(line.begin(), line.end(), '\t') == 4);
            }
        }
    }
    DevicesUncoupled = false;
    return 0;
}
