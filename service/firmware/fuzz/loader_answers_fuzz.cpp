// Fuzz target of the firmware download against a boot loader that answers
// anything: the first input bytes pick the file, the line rate, the wake-up
// and the second-loader texts; the rest says what the loader sends at its
// start and after every byte or record it hears (nothing, ACK, NAK or any
// other byte), whether it follows the baud code, and at which rate it goes
// on. A loader takes a record when it hears it whole at its own rate and
// answers it with ACK first. Whatever it answers, the download reports
// success only when the loader took every record of the file, in order.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bus/serial/striowin.h"
#include "platform/files/text_file.h"
#include "platform/system/clock.h"
#include "platform/system/serial_port.h"
#include "platform/testing/memory_serial_line.h"
#include "service/firmware/fuzz/line_bench.h"
#include "service/firmware/loader_transfer.h"
#include "service/firmware/transfer_codes.h"
#include "testsupport/fuzz_input.h"

namespace {

constexpr unsigned kPort = 2;
constexpr int32_t kLineRates[] = {19200, 57600, 115200, 9600};
constexpr int32_t kBaudOfCode[] = {1200, 2400, 4800, 9600, 19200, 28800, 57600, 115200};
constexpr uint64_t kAnnounceDelayUs = 100000;

const char* const kFiles[] = {
    ":020000021000EC\n:03000000010203F7\n:020010000405E5\n:00000001FF\n",
    ":03000000010203F7\r\n\r\n:020010000405E5\r\n:00000001FF",
    ":00000001FF\n",
};

void Check(bool condition) {
    if (!condition) std::abort();
}

using Input = testsupport::FuzzInput;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

class ScriptedLoader : public platform::LineDevice {
public:
    // With a wake-up the first byte the loader hears is the host's ACK; the
    // next is the baud code.
    ScriptedLoader(Input& input, int wakeUp) : input_(input), bytesBeforeBaudCode_(wakeUp) {}

    void Announce(platform::MemorySerialLine& line) {
        line.SendToHost(this, Answer(), Settings(), platform::TheClock().NowUs() + kAnnounceDelayUs);
    }

    void OnCharacter(platform::MemorySerialLine& line, const platform::LineCharacter& c) override {
        const bool garbled = c.faults != 0 || !platform::SameLineFraming(c.sent_with, Settings());
        if (garbled) {
            record_.clear();
            return;
        }
        if (!record_.empty() || c.byte == ':') {
            record_ += static_cast<char>(c.byte);
            if (!RecordComplete()) return;
            const std::string heard = record_;
            record_.clear();
            const std::vector<uint8_t> answer = Answer();
            if (!answer.empty() && answer.front() == kLoaderAck) taken.push_back(heard);
            line.SendToHost(this, answer, Settings(), c.end_us);
            return;
        }
        // Any other byte: the wake-up, the baud code, the start ACK, or noise.
        const std::vector<uint8_t> answer = Answer();
        line.SendToHost(this, answer, Settings(), c.end_us);
        if (bytesBeforeBaudCode_-- == 0) {
            // Follows the code it knows, or goes to a rate of its own.
            const uint8_t follow = input_.Next();
            if (follow % 4 != 0 && c.byte < std::size(kBaudOfCode)) {
                baud_ = kBaudOfCode[c.byte];
            } else {
                baud_ = kLineRates[follow / 4 % std::size(kLineRates)];
            }
        }
    }

    // Records heard whole and answered ACK first.
    std::vector<std::string> taken;

private:
    platform::SerialSettings Settings() const { return {baud_, 8, 'N', 1}; }

    // A record ends after its length's data bytes and the check byte; a
    // record whose length does not read never ends and is dropped at the
    // next garbled byte or is overrun.
    bool RecordComplete() {
        if (record_.size() < 3) return false;
        const int high = HexValue(record_[1]);
        const int low = HexValue(record_[2]);
        if (high < 0 || low < 0 || record_.size() > kMaxHexLineLength) {
            if (record_.size() > kMaxHexLineLength) record_.clear();
            return false;
        }
        return record_.size() == 11 + 2 * static_cast<size_t>(high * 16 + low);
    }

    // One byte or none: a loader says one thing to each request. (A loader
    // that answers twice cannot be told apart from the next request's answer
    // without waiting after every line.)
    std::vector<uint8_t> Answer() {
        if (input_.Empty()) return {};
        const uint8_t kind = input_.Next();
        switch (kind % 5) {
            case 0:
                return {};
            case 1:
            case 2:
                return {kLoaderAck};
            case 3:
                return {kLoaderNak};
            default:
                return {input_.Next()};
        }
    }

    Input& input_;
    int bytesBeforeBaudCode_;
    int32_t baud_ = kLoaderStartBaud;
    std::string record_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static LineBench bench("torvan_loader_fuzz");
    if (size == 0) return 0;
    const std::string file = kFiles[data[0] % std::size(kFiles)];
    const int32_t baud = kLineRates[data[0] / 4 % std::size(kLineRates)];
    const bool secondLoader = (data[0] & 0x40) != 0;
    const int wakeUp = (data[0] & 0x80) != 0 ? 1 : 0;
    {
        std::ofstream out("fw.hex", std::ios::binary | std::ios::trunc);
        out << file;
    }
    Input input(data + 1, size - 1);
    ScriptedLoader loader(input, wakeUp);
    platform::LineAttachment attachment = bench.line.Attach(&loader);
    if (wakeUp == 0) loader.Announce(bench.line);
    const int result = SendHexByLines("fw.hex", kPort, baud, true, secondLoader, wakeUp);
    CloseSerio(false);

    if (IsTransferSuccess(result)) {
        size_t next = 0;
        for (const std::string& line : platform::SplitLines(file)) {
            if (line.empty()) continue;
            while (next < loader.taken.size() && loader.taken[next] != line) ++next;
            Check(next < loader.taken.size());
            ++next;
        }
    }
    return 0;
}
