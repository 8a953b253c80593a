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
//
// A first byte from 0x80 on reads the sample buffer from a device that
// speaks the protocol (whole frames with their check character), the rest of
// the input choosing the length it gives and each block it sends: its bytes,
// whether it is the last, or a refusal. The buffer then holds exactly the
// bytes of the blocks sent, in order (of all of them after a read that
// succeeds; of all but the last after one that fails, which the last must
// have caused: refused, empty without being the last, or past the room
// left), nothing beyond them; no block is asked for after the one marked
// last, nor after the length is reached, and a read that succeeds ends at
// the length or at the last block.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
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
#include "testsupport/fuzz_input.h"
#include "testsupport/scripted_line_device.h"

namespace {

constexpr int kAddress = 5;
constexpr int kDescribed = 123;

// Kept a call of its own, so a finding's stack names the line of the rule
// it broke.
[[gnu::noinline]] void Require(bool condition) {
    if (!condition) std::abort();
}

// The device of the sample-buffer read: the length, acknowledgements of the
// transfer register, and blocks from the script. Its sample bytes are never
// 0, so a byte written where none was sent shows.
class RecorderDevice {
public:
    explicit RecorderDevice(testsupport::FuzzInput& in) : in_(in), length_(LengthFrom(in)) {}

    std::optional<std::vector<uint8_t>> Answer(const std::string& request) {
        if (request.size() < 3 || request[0] != static_cast<char>(kEOT)) return std::nullopt;
        const char address = request[1];
        if (request.back() != static_cast<char>(kENQ)) return std::vector<uint8_t>{static_cast<uint8_t>(address), kACK};
        const std::string code = request.substr(2, request.size() - 3);
        if (code == "20062") return Frame(address, code, Hex(length_, 4));
        if (code != "60002") return std::vector<uint8_t>{static_cast<uint8_t>(address), kNAK};
        const uint8_t kind = in_.Next();
        blocks.emplace_back();
        if (kind % 16 == 0) {
            refused.push_back(true);
            markedLast.push_back(false);
            return std::vector<uint8_t>{static_cast<uint8_t>(address), kNAK};
        }
        refused.push_back(false);
        const size_t count = in_.Next() % 65;
        std::string value;
        for (size_t i = 0; i < count; ++i) {
            const uint8_t byte = static_cast<uint8_t>(1 + in_.Next() % 255);
            blocks.back().push_back(byte);
            value += Hex(byte, 2);
        }
        // The last mark fits only after at most 63 bytes.
        markedLast.push_back((kind & 1) != 0 && count < 64);
        if (markedLast.back()) value += '!';
        return Frame(address, code, value);
    }

    // Whether a block was asked for after one marked last.
    bool AskedPastLast() const {
        const auto last = std::find(markedLast.begin(), markedLast.end(), true);
        return last != markedLast.end() && last + 1 != markedLast.end();
    }

    uint16_t Length() const { return length_; }

    std::vector<std::vector<uint8_t>> blocks;  // each block sent, in order
    std::vector<bool> refused;
    std::vector<bool> markedLast;  // beside each block sent: whether it was marked last

private:
    static uint16_t LengthFrom(testsupport::FuzzInput& in) {
        const int low = in.Next();
        return static_cast<uint16_t>((low | in.Next() << 8) % 400);
    }

    static std::string Hex(unsigned value, int digits) {
        char text[16];
        std::snprintf(text, sizeof text, "%0*X", digits, value);
        return text;
    }

    static std::vector<uint8_t> Frame(char address, const std::string& code, const std::string& value) {
        const std::string body = code + "=" + value + static_cast<char>(kETX);
        uint8_t check = 0;
        for (char b : body) check ^= static_cast<uint8_t>(b);
        std::vector<uint8_t> bytes = {static_cast<uint8_t>(address), kSTX};
        bytes.insert(bytes.end(), body.begin(), body.end());
        bytes.push_back(check);
        return bytes;
    }

    testsupport::FuzzInput& in_;
    uint16_t length_;
};

void CheckBufferRead(const uint8_t* data, size_t size) {
    testsupport::FuzzInput in(data, size);
    RecorderDevice recorder(in);
    platform::MemorySerialLine line;
    testsupport::ScriptedLineDevice device([&](const std::string& request) { return recorder.Answer(request); },
                                           platform::SerialSettings{9600, 7, 'E', 1});
    platform::LineAttachment attachment = line.Attach(&device);
    platform::SetSerialPortOpener(line.Opener("COM1"));
    {
        TarnBus bus(1, 9600);
        bus.AddDevice(kAddress, 4000, 1.0f);
        TelegramTryCount = 1;
        ParaBase base(&bus, kAddress);
        parabasefuzz::DefineParameter(base, kScopeLengthParameter, kTypeUsign16, 0);
        parabasefuzz::DefineParameter(base, kScopeTransferParameter, kTypeUsign8, 0);
        const int result = base.ReadScopeBuffer();
        const ScopeRecording& recording = base.Recording();
        const size_t room = size_t{recorder.Length()} + kScopeBufferReserve;
        Require(recording.bufferLength == recorder.Length());
        Require(recording.samples.size() == room);
        // The blocks the buffer must hold: every one sent, or all but the
        // last when the read failed.
        size_t kept = recorder.blocks.size();
        if (result != kParaOk) {
            Require(kept > 0);
            --kept;
            size_t before = 0;
            for (size_t b = 0; b < kept; ++b) before += recorder.blocks[b].size();
            const std::vector<uint8_t>& failed = recorder.blocks[kept];
            Require(recorder.refused[kept] || failed.size() > room - before || failed.empty());
        }
        std::vector<uint8_t> sent;
        for (size_t b = 0; b < kept; ++b) sent.insert(sent.end(), recorder.blocks[b].begin(), recorder.blocks[b].end());
        Require(recording.bytesReceived == sent.size());
        Require(std::equal(sent.begin(), sent.end(), recording.samples.begin()));
        Require(std::all_of(recording.samples.begin() + static_cast<std::ptrdiff_t>(sent.size()),
                            recording.samples.end(),
                            [](uint8_t b) { return b == 0; }));
        // Whatever the result, no block was asked for after the one marked
        // last, nor once the blocks before it filled the length.
        Require(!recorder.AskedPastLast());
        if (!recorder.blocks.empty()) {
            size_t before = 0;
            for (size_t b = 0; b + 1 < recorder.blocks.size(); ++b) before += recorder.blocks[b].size();
            Require(before < recorder.Length());
        }
        // A read that succeeds ends at the length or at the block marked last.
        if (result == kParaOk && !recorder.blocks.empty()) {
            Require(recorder.markedLast.back() || sent.size() >= recorder.Length());
        }
        if (result == kParaOk && recorder.blocks.empty()) Require(recorder.Length() == 0);
    }
    platform::SetSerialPortOpener(nullptr);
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
    if (data[0] >= 0x80) {
        CheckBufferRead(data + 1, size - 1);
        return 0;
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
