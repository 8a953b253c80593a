// Fuzz target of the device search and the network scan: a drive on the line
// answers every read it hears with what the input says (silence, a short
// answer, a frame of any address, code and value, or raw bytes), at one rate
// of its own. Whatever it answers, the search registers no address outside
// 0 to 30 (the scan none outside 1 to 30), an address only from an answer to
// the bus-address read, and a type number only as a type read answered it.
// The line carries seven data bits, so an answer counts as the host hears it:
// each of its bytes without the eighth bit (0xE4 arrives as 'd').
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bus/base/basic_bus.h"
#include "bus/serial/striowin.h"
#include "bus/serial/tarn_bus.h"
#include "platform/system/clock.h"
#include "platform/system/serial_port.h"
#include "platform/testing/memory_serial_line.h"
#include "testsupport/fuzz_input.h"
#include "testsupport/scripted_line_device.h"

namespace {

constexpr uint8_t kFirstAddressCharacter = 0x40;
// The rates the search tries, and one it never tries.
constexpr int32_t kRates[] = {57600, 115200, 9600, 19200, 28800, 4800, 2400, 1200, 38400};
constexpr size_t kMaxValueLength = 10;
constexpr size_t kMaxRawLength = 24;
constexpr size_t kMaxCodeLength = 13;
constexpr int kDataBits = 7;
constexpr uint8_t kHeardBits = (1u << kDataBits) - 1;

void Check(bool condition) {
    if (!condition) std::abort();
}

// The leading hexadecimal digits of a value as a number; above 32 bits it
// stays at the largest, which no type or address equals.
uint64_t LeadingHex(const std::string& text) {
    uint64_t value = 0;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (digit < 0) break;
        value = value * 16 + static_cast<uint64_t>(digit);
        if (value > UINT32_MAX) return UINT64_MAX;
    }
    return value;
}

using Input = testsupport::FuzzInput;

// What a drive answers to each read it hears whole, from the input: a read
// is its EOT, its address character, at most 13 code characters and its ENQ.
class ScriptedDrive {
public:
    explicit ScriptedDrive(Input& input) : input_(input) {}

    std::optional<std::vector<uint8_t>> Answer(const std::string& request) {
        if (request.size() < 3 || request.front() != static_cast<char>(kEOT) ||
            request.back() != static_cast<char>(kENQ))
            return std::nullopt;
        const std::string code = request.substr(2, request.size() - 3);
        if (code.size() > kMaxCodeLength || code.find(static_cast<char>(kSTX)) != std::string::npos)
            return std::nullopt;
        address_ = static_cast<uint8_t>(request[1]);
        code_ = code;
        return Answer();
    }

    // Values of the frames answered to each read, by address character and code.
    std::map<std::pair<uint8_t, std::string>, std::set<uint64_t>> answered;

private:
    std::vector<uint8_t> Answer() {
        if (input_.Empty()) return {};
        const uint8_t kind = input_.Next();
        std::vector<uint8_t> bytes;
        switch (kind % 5) {
            case 0:
                break;
            case 1:
                bytes.push_back((kind & 8) != 0 ? input_.Next() : address_);
                bytes.push_back(input_.Next());
                break;
            case 2:
            case 3: {
                const uint8_t address = (kind & 8) != 0 ? input_.Next() : address_;
                std::string code = code_;
                if ((kind & 16) != 0 && !code.empty())
                    code[input_.Next() % code.size()] = static_cast<char>(input_.Next());
                std::string value;
                for (size_t n = input_.Next() % kMaxValueLength; n > 0; --n) {
                    value +=
                        (kind & 32) != 0 ? static_cast<char>(input_.Next()) : "0123456789ABCDEF"[input_.Next() % 16];
                }
                std::string body = code + "=" + value + static_cast<char>(kETX);
                uint8_t check = 0;
                for (char b : body) check ^= static_cast<uint8_t>(b);
                if ((kind & 64) != 0) check = input_.Next();
                bytes.push_back(address);
                bytes.push_back(kSTX);
                bytes.insert(bytes.end(), body.begin(), body.end());
                bytes.push_back(check);
                std::string heard = value;
                for (char& b : heard) b = static_cast<char>(static_cast<uint8_t>(b) & kHeardBits);
                answered[{address_, code_}].insert(LeadingHex(heard));
                break;
            }
            default:
                for (size_t n = input_.Next() % kMaxRawLength; n > 0; --n) bytes.push_back(input_.Next());
                break;
        }
        return bytes;
    }

    Input& input_;
    uint8_t address_ = 0;
    std::string code_;
};

bool Answered(const ScriptedDrive& drive, uint8_t addressCharacter, const char* code, uint64_t value) {
    const auto found = drive.answered.find({addressCharacter, code});
    return found != drive.answered.end() && found->second.count(value) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if (platform::TheVirtualClock() == nullptr) platform::InstallClock(std::make_unique<platform::VirtualClock>());
    const bool scan = (data[0] & 1) != 0;
    Input input(data + 1, size - 1);
    platform::MemorySerialLine line;
    ScriptedDrive drive(input);
    const platform::SerialSettings settings{kRates[(data[0] >> 1) % std::size(kRates)], kDataBits, 'E', 1};
    testsupport::ScriptedLineDevice device([&drive](const std::string& request) { return drive.Answer(request); },
                                           settings);
    platform::LineAttachment attachment = line.Attach(&device);
    platform::SetSerialPortOpener(line.Opener("COM1"));
    {
        TarnBus bus(1, 9600);
        const bool found = scan ? bus.CheckDevice(nullptr) : bus.ConnectDevice(nullptr);
        int registered = 0;
        for (int address = 0; address <= kHighestDeviceAddress; ++address) {
            const BusDeviceRecord* device = bus.GetDevice(address);
            if (device == nullptr) continue;
            ++registered;
            if (scan) {
                // Every read of the scan goes to the address it registers.
                const auto character = static_cast<uint8_t>(kFirstAddressCharacter + address);
                Check(address >= 1);
                Check(Answered(drive, character, kTypeNumberCode, device->typeNumber));
            } else {
                // The search reads at the point-to-point address and takes the
                // device's address from its answer.
                Check(Answered(drive, kFirstAddressCharacter, kBusAddressCode, static_cast<uint64_t>(address)));
                Check(Answered(drive, kFirstAddressCharacter, kTypeNumberCode, device->typeNumber));
            }
        }
        Check(registered == bus.GetDeviceCount());
        Check(found == (registered > 0));
        if (!scan) Check(registered <= 1);
    }
    platform::SetSerialPortOpener(nullptr);
    return 0;
}
