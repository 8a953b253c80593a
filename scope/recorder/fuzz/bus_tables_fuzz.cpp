// Fuzz target of the whole-table and whole-buffer reads above the serial bus:
// the first input byte picks the read (the recorder's sample buffer, the
// scope's norm factors, one parameter's description, the data set, the whole
// table), the rest is a script of the device's replies, each a length byte
// and as many bytes, taken in turn for every request and begun again after
// the last.
//
// Counts and sizes the device gives never take the program past what it
// holds: the sample buffer keeps within the length read and its reserve, the
// bytes received within the buffer, a norm table has one factor for each of
// its elements, and every name read keeps its terminator.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/services/program_flags.h"
#include "bus/serial/striowin.h"
#include "bus/serial/tarn_bus.h"
#include "parameters/parabase/fuzz/fuzz_parameter.h"
#include "parameters/parabase/para_base.h"
#include "platform/system/clock.h"
#include "platform/system/serial_port.h"
#include "platform/testing/memory_serial_line.h"
#include "scope/recorder/scope_parameters.h"
#include "testsupport/scripted_line_device.h"

namespace {

constexpr int kAddress = 5;
constexpr int kDescribed = 123;

void Require(bool condition) {
    if (!condition) std::abort();
}

void RequireNamesKept(const ParaBase& base) {
    for (int n = 0; n < kParameterCount; ++n) {
        const ParameterEntry* e = base.GetEntry(n);
        Require(std::memchr(e->name, '\0', sizeof e->name) != nullptr);
        Require(std::memchr(e->unit, '\0', sizeof e->unit) != nullptr);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if (platform::TheVirtualClock() == nullptr) {
        platform::InstallClock(std::make_unique<platform::VirtualClock>());
    }
    platform::MemorySerialLine line;
    testsupport::ScriptedLineDevice device(testsupport::ReplyScript(data + 1, size - 1));
    platform::LineAttachment attachment = line.Attach(&device);
    platform::SetSerialPortOpener(line.Opener("COM1"));
    {
        TarnBus bus(1, 9600);
        bus.AddDevice(kAddress, 4000, 1.0f);
        TelegramTryCount = 1;
        ParaBase base(&bus, kAddress);
        switch (data[0] % 5) {
            case 0: {
                parabasefuzz::DefineParameter(base, kScopeLengthParameter, kTypeUsign16, 0);
                parabasefuzz::DefineParameter(base, kScopeTransferParameter, kTypeUsign8, 0);
                base.ReadScopeBuffer();
                const ScopeRecording& recording = base.Recording();
                Require(recording.samples.size() <= size_t{recording.bufferLength} + kScopeBufferReserve);
                Require(recording.bytesReceived <= recording.samples.size());
                break;
            }
            case 1: {
                // A table whose elements come from the description the device
                // gives.
                std::vector<double> factors;
                if (base.ReadBusDescription(kScopeNormParameter) == kParaOk &&
                    ReadScopeNormTable(base, &factors) == kParaOk) {
                    Require(factors.size() == static_cast<size_t>(base.GetValueCount(kScopeNormParameter)));
                }
                break;
            }
            case 2:
                base.ReadBusDescription(kDescribed);
                RequireNamesKept(base);
                break;
            case 3:
                base.ReadBusDescription(kDescribed);
                base.ReadBusData(false);
                RequireNamesKept(base);
                break;
            default:
                base.ReadBusBase();
                RequireNamesKept(base);
                Require(base.EntryCount >= 0 && base.EntryCount <= kParameterCount);
                break;
        }
    }
    platform::SetSerialPortOpener(nullptr);
    return 0;
}
