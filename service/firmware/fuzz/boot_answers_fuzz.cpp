// Fuzz target of the cold start's first steps (the booter and the loader as
// one raw block) against a chip that answers anything. The first input byte
// picks the line rate, the chip, whether the identification is read and
// compared, and whether the loader block follows; the rest says which bytes
// the chip sends before it hears the synchronisation, when, and what it
// answers to each byte it hears. Whatever it sends:
// - a chip that did not answer the synchronisation is never taken as
//   identified, and a compared identification succeeds only on the chip's
//   own byte (bytes sent before the synchronisation are no answer to it);
// - a refused identification sends nothing after the synchronisation, a
//   successful booter step sends the synchronisation and exactly the
//   booter's bytes, a successful loader step exactly the loader's image;
// - every step ends within a bounded time on the clock.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bus/serial/striowin.h"
#include "platform/base/format.h"
#include "platform/system/clock.h"
#include "platform/system/serial_port.h"
#include "platform/testing/memory_serial_line.h"
#include "service/firmware/fuzz/line_bench.h"
#include "service/firmware/loader_device_types.h"
#include "service/firmware/loader_transfer.h"
#include "service/firmware/transfer_codes.h"
#include "testsupport/fuzz_input.h"

namespace {

constexpr unsigned kPort = 2;
constexpr int32_t kLineRates[] = {19200, 9600, 57600, 115200};
// A chip code past the table: no identification byte is known for it.
constexpr int kChipCodes = 5;
// The device type of the loader block (an image of 0x400 bytes).
constexpr int kLoaderType = 1;
// Longest a step may take on the clock, whatever the chip sends.
constexpr uint64_t kStepLimitUs = 1000000;
// Time for everything still on the line to arrive (the loader block takes
// over a second at 9600 baud).
constexpr uint32_t kSettleMs = 3000;

constexpr char kBooterName[] = "boot.hx";
constexpr char kLoaderName[] = "load.hx";
constexpr char kLoaderFile[] = ":020000020F608D\n:03000000A1B2C3E7\n:0203FE00D4E544\n:00000001FF\n";

void Check(bool condition) {
    if (!condition) std::abort();
}

std::vector<uint8_t> BooterBytes() {
    std::vector<uint8_t> bytes(kBooterBytes);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(0x80 + 3 * i);
    return bytes;
}

void WriteFile(const char* name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

using Input = testsupport::FuzzInput;

class ScriptedChip : public platform::LineDevice {
public:
    ScriptedChip(Input& input, int32_t baud, int chipByte) : input_(input), settings_{baud, 8, 'N', 1} {
        chipByte_ = chipByte < 0 ? 0x00 : static_cast<uint8_t>(chipByte);
    }

    // Bytes of the chip's own, sent before it hears anything; returns when
    // the last of them arrives.
    uint64_t SendUnasked(platform::MemorySerialLine& line) {
        const size_t count = input_.Next() % 8;
        const uint64_t start = platform::TheClock().NowUs() + uint64_t{input_.Next()} * 256;
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i < count; ++i) bytes.push_back(AnyByte());
        if (bytes.empty()) return 0;
        return line.SendToHost(this, bytes, settings_, start).back();
    }

    void OnCharacter(platform::MemorySerialLine& line, const platform::LineCharacter& c) override {
        if (heard.empty()) syncStartUs = c.start_us;
        heard.push_back(c.byte);
        const std::vector<uint8_t> answer = Answer();
        if (heard.size() == 1 && !answer.empty()) syncAnswer = answer.front();
        const uint64_t delay = input_.Next() % 4 == 0 ? uint64_t{input_.Next()} * 512 : 0;
        if (!answer.empty()) line.SendToHost(this, answer, settings_, c.end_us + delay);
    }

    // Every byte heard from the host, in order.
    std::vector<uint8_t> heard;
    // When the host began to send its first byte, and the first byte of the
    // chip's answer to it.
    uint64_t syncStartUs = 0;
    std::optional<uint8_t> syncAnswer;

private:
    // Often the chip's own byte, so that the identification's paths are met.
    uint8_t AnyByte() { return input_.Next() % 2 == 0 ? chipByte_ : input_.Next(); }

    std::vector<uint8_t> Answer() {
        if (input_.Empty()) return {};
        switch (input_.Next() % 4) {
            case 0:
                return {};
            case 1:
                return {chipByte_};
            case 2:
                return {AnyByte()};
            default: {
                std::vector<uint8_t> bytes(1 + input_.Next() % 4);
                for (uint8_t& b : bytes) b = AnyByte();
                return bytes;
            }
        }
    }

    Input& input_;
    platform::SerialSettings settings_;
    uint8_t chipByte_;
};

std::vector<uint8_t> LoaderImage() {
    std::vector<uint8_t> image(FindLoaderDeviceType(kLoaderType)->loaderImageSize, 0x00);
    uint32_t position = 0;
    Check(LoadHexImage(kLoaderFile, image, position) == kTransferSuccess);
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static LineBench bench("torvan_boot_fuzz");
    static const std::vector<uint8_t> booter = BooterBytes();
    static const std::vector<uint8_t> image = LoaderImage();
    static const bool written = [] {
        std::string text;
        for (uint8_t b : booter) text += platform::Format("%02X ", unsigned{b});
        WriteFile(kBooterName, text + "\r\n");
        WriteFile(kLoaderName, kLoaderFile);
        return true;
    }();
    Check(written);
    if (size == 0) return 0;
    const int32_t baud = kLineRates[data[0] % std::size(kLineRates)];
    const int chipCode = (data[0] >> 2 & 7) % kChipCodes;
    const bool readIdentification = (data[0] & 0x20) != 0;
    const bool compare = (data[0] & 0x40) != 0;
    const bool loaderBlock = (data[0] & 0x80) != 0;
    const int chipByte = ChipIdentificationByte(chipCode);

    Input input(data + 1, size - 1);
    ScriptedChip chip(input, baud, chipByte);
    platform::LineAttachment attachment = bench.line.Attach(&chip);
    const uint64_t unaskedUntil = chip.SendUnasked(bench.line);

    uint64_t start = platform::TheClock().NowUs();
    const int result = SendBooter(kBooterName, kPort, baud, chipCode, readIdentification, compare);
    Check(platform::TheClock().NowUs() - start <= kStepLimitUs);
    platform::BusyWait(kSettleMs);
    bench.line.Service();

    const bool success = IsTransferSuccess(result);
    std::vector<uint8_t> expected{kBootstrapSync};
    if (success) {
        expected.insert(expected.end(), booter.begin(), booter.end());
        Check(chip.heard == expected);
    } else if (result == booter_code::kNoIdentification || result == booter_code::kWrongChip) {
        Check(chip.heard == expected);
    }
    if (success && readIdentification) {
        // Bytes that came before the synchronisation went out are no answer.
        if (unaskedUntil <= chip.syncStartUs) {
            Check(chip.syncAnswer.has_value());
            if (compare) Check(chipByte >= 0 && *chip.syncAnswer == chipByte);
        }
        if (compare) Check(chipByte >= 0);
    }

    if (success && loaderBlock) {
        start = platform::TheClock().NowUs();
        const int loaded = SendLoaderImage(kLoaderName, kPort, baud, *FindLoaderDeviceType(kLoaderType));
        Check(platform::TheClock().NowUs() - start <= kStepLimitUs);
        platform::BusyWait(kSettleMs);
        bench.line.Service();
        if (IsTransferSuccess(loaded)) {
            expected.insert(expected.end(), image.begin(), image.end());
            Check(chip.heard == expected);
        }
    }
    CloseSerio(false);
    return 0;
}
