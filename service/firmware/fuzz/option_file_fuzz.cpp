// Feeds arbitrary text to the boot-loader tool's option-file reader: every
// line matched as an option. Whatever the file says, the options keep a
// device type of the table and a line rate the loader has a baud code for, a
// line refused as unknown changes nothing, and a file's line never names
// another option file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <tuple>

#include "service/firmware/loader_device_types.h"
#include "service/firmware/loader_options.h"
#include "service/firmware/transfer_codes.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

auto Fields(const LoaderOptions& o) {
    return std::tie(o.deviceType,
                    o.logFile,
                    o.port,
                    o.bootstrapBaud,
                    o.lineBaud,
                    o.booterFile,
                    o.loaderFile,
                    o.secondLoaderFile,
                    o.firmwareFile,
                    o.optionFile,
                    o.compareIdentification,
                    o.noChecksums);
}

void Parse(const std::string& line, LoaderOptions& options, OptionSource source) {
    const LoaderOptions before = options;
    if (ParseLoaderOption(line, options, source) == OptionResult::kUnknown) Require(Fields(options) == Fields(before));
    // An option file cannot name another one.
    if (source == OptionSource::kOptionFile) Require(options.optionFile == before.optionFile);
    Require(FindLoaderDeviceType(options.deviceType) != nullptr);
    Require(LoaderBaudCode(options.lineBaud) >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoaderOptions options;
    for (const std::string& line : OptionFileLines(std::string_view(reinterpret_cast<const char*>(data), size))) {
        Parse(line, options, OptionSource::kOptionFile);
        Parse(line, options, OptionSource::kCommandLine);
    }
    return 0;
}
