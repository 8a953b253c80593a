// Fuzz target of the reads that go through a device's request parameters
// (the CAN side of descriptions, value texts and sample blocks): the first
// input byte picks the read, the rest scripts what the device does with each
// request (whether it takes or refuses it, the text it answers, the block it
// hands out).
//
// A description is taken only from a whole record of the number asked for,
// and then field by field as the record writes it (hexadecimal fields, the
// name cut to its room, the unit the device's text unless it is the no-unit
// text); an empty answer is a parameter the device lacks. A value text
// counts only after the device took the parameter and the index named: it is
// then the text answered, and after any refusal nothing. A sample block
// fills the room given and no more, with the bytes the device sent; an empty
// one is the last.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bus/base/new_bus.h"
#include "testsupport/fuzz_input.h"

namespace {

// Kept a call of its own, so a finding's stack names the line of the rule
// it broke.
[[gnu::noinline]] void Require(bool condition) {
    if (!condition) std::abort();
}

// A device whose request parameters answer from the script: each request
// takes a byte that says whether it is refused, a text answered takes a
// length byte and as many characters, a block a length byte and its bytes.
// Beside each request it keeps whether it took it.
class ScriptedRegisters : public NewBus {
public:
    explicit ScriptedRegisters(testsupport::FuzzInput& in) : in_(in) { open_ = true; }

    std::vector<std::string> requests;
    std::vector<bool> taken;
    std::vector<std::string> answers;
    std::vector<uint8_t> lastBlock;

    bool WriteParameterText(int number, const char* text, int) override {
        requests.push_back(std::to_string(number) + "=" + text);
        return Takes();
    }
    bool WriteParameterValue(int number, int32_t value, int) override {
        requests.push_back(std::to_string(number) + "=" + std::to_string(value));
        return Takes();
    }
    bool ReadParameterText(int number, dstring& text, int) override {
        requests.push_back(std::to_string(number) + "?");
        if (!Takes()) return false;
        std::string answer;
        if (number == kDescriptionRequestParameter && (in_.Next() & 1) == 0) {
            answer = Record();
        } else {
            const size_t length = in_.Next() % 24;
            for (size_t i = 0; i < length; ++i) answer += static_cast<char>(Printable(in_.Next()));
            if (length == 5 && (in_.Next() & 1) == 0) answer = "-----";
        }
        answers.push_back(answer);
        text.AssignText(answer.c_str());
        return true;
    }
    bool ReadBlock(int number, void* destination, int first, uint16_t& count, int width, int) override {
        requests.push_back(std::to_string(number) + "[" + std::to_string(first) + "," + std::to_string(count) + "," +
                           std::to_string(width) + "]");
        if (!Takes()) return false;
        lastBlock.clear();
        const size_t length = in_.Next();
        for (size_t i = 0; i < length; ++i) lastBlock.push_back(in_.Next());
        count = static_cast<uint16_t>(std::min<size_t>(count, lastBlock.size()));
        if (count > 0) std::memcpy(destination, lastBlock.data(), count);
        return true;
    }
    bool WriteBlock(int, const void*, int, uint16_t, int, int) override { return false; }
    bool ReadParameterValue(int, int32_t&, int) override { return false; }
    bool ConnectDevice(BasicSlider*) override { return false; }
    bool CheckDevice(BasicSlider*) override { return false; }

    // The number the next description record names (the one asked for, or
    // another).
    int recordNumber = 0;

private:
    bool Takes() {
        taken.push_back(in_.Next() % 8 != 0);
        return taken.back();
    }

    static uint8_t Printable(uint8_t byte) { return static_cast<uint8_t>(1 + byte % 255); }

    // A record of 40 to 60 characters: mostly hexadecimal digits, the number
    // field the number asked for or another.
    std::string Record() {
        static const char kDigits[] = "0123456789ABCDEFabcdef";
        const size_t length = 40 + in_.Next() % 21;
        std::string record;
        for (size_t i = 0; i < length; ++i) {
            const uint8_t byte = in_.Next();
            record += byte < 200 ? kDigits[byte % (sizeof kDigits - 1)] : static_cast<char>(Printable(byte));
        }
        char number[8];
        std::snprintf(number, sizeof number, "%04X", (in_.Next() & 1) == 0 ? recordNumber : recordNumber + 1);
        record.replace(0, 4, number);
        return record;
    }

    testsupport::FuzzInput& in_;
};

// The field at `pos` of `length` characters read as hexadecimal digits up to
// the first other character.
uint32_t Field(const std::string& record, size_t pos, size_t length) {
    uint32_t value = 0;
    for (size_t i = pos; i < pos + length && i < record.size(); ++i) {
        const char c = record[i];
        const char* digits = "0123456789abcdef";
        const char* at = std::strchr(digits, c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
        if (c == '\0' || at == nullptr) break;
        value = value * 16 + static_cast<uint32_t>(at - digits);
    }
    return value;
}

void CheckDescription(testsupport::FuzzInput& in) {
    ScriptedRegisters bus(in);
    const int low = in.Next();
    const int number = 1 + (low | in.Next() << 8) % 999;
    bus.recordNumber = number;
    ParameterEntry entry;
    entry.number = 77;
    bool notPresent = true;
    const bool read = bus.ReadParameterInfo(number, entry, notPresent, 1);

    Require(!bus.requests.empty() && bus.requests[0] == "34=" + std::to_string(number));
    const bool answered = bus.requests.size() >= 2 && bus.requests[1] == "34?" && !bus.answers.empty();
    if (!answered) {
        Require(!read && !notPresent);
        return;
    }
    const std::string& record = bus.answers[0];
    if (record.empty()) {
        Require(!read && notPresent);
        return;
    }
    Require(!notPresent);
    if (record.size() < 51 || Field(record, 0, 4) != static_cast<uint32_t>(number)) {
        Require(!read && entry.number == 0);
        return;
    }
    Require(read && entry.number == number);
    Require(std::string(entry.name) == record.substr(4, 5));
    Require(entry.kind == record[11] && entry.type == record[12]);
    Require(entry.minimum == static_cast<int32_t>(Field(record, 15, 8)));
    Require(entry.maximum == static_cast<int32_t>(Field(record, 23, 8)));
    Require(entry.defaultValue == static_cast<int32_t>(Field(record, 31, 8)));
    Require(entry.access == static_cast<uint8_t>(Field(record, 39, 2) + 16 * Field(record, 41, 2)));
    Require(entry.flags == Field(record, 43, 4));
    Require(entry.KPGroup == Field(record, 47, 2) && entry.SCGroup == Field(record, 49, 2));
    // The unit: its text asked for by the index the record gives.
    Require(bus.requests.size() >= 3 && bus.requests[2] == "35=107");
    std::string unit;
    if (bus.requests.size() == 5 && bus.requests[3] == "108=" + std::to_string(Field(record, 9, 2)) &&
        bus.answers.size() == 2)
        unit = bus.answers[1] == "-----" ? std::string() : bus.answers[1].substr(0, kEntryUnitSize - 1);
    Require(std::string(entry.unit) == unit);
}

void CheckValueText(testsupport::FuzzInput& in) {
    ScriptedRegisters bus(in);
    const int low = in.Next();
    const int number = (low | in.Next() << 8) % 1000;
    const uint8_t index = in.Next();
    dstring text("left over");
    const char* read = bus.ReadValueText(number, index, text, 1);
    Require(bus.requests[0] == "35=" + std::to_string(number));
    // The text answered belongs to the value asked for only when the device
    // took both the parameter and the index.
    const bool answered = bus.requests.size() == 3 && bus.requests[1] == "108=" + std::to_string(index) &&
                          bus.requests[2] == "35?" && bus.answers.size() == 1 && bus.taken[0] && bus.taken[1];
    if (!answered) {
        Require(read == nullptr && text.Length() == 0);
        return;
    }
    Require(read == text.Text() && std::string(read) == bus.answers[0]);
}

void CheckSampleBlock(testsupport::FuzzInput& in) {
    ScriptedRegisters bus(in);
    constexpr uint8_t kGuard = 0xA5;
    constexpr size_t kGuardBytes = 16;
    const uint16_t room = in.Next() % 200;
    // The room given, then guard bytes no read may reach.
    std::vector<uint8_t> buffer(room + kGuardBytes, kGuard);
    uint16_t count = room;
    bool last = (in.Next() & 1) != 0;
    const bool lastBefore = last;
    const bool read = bus.ReadSampleBlock(buffer.data(), count, last, 1);
    Require(bus.requests.size() == 1 && bus.requests[0] == "37[0," + std::to_string(room) + ",1]");
    for (size_t i = room; i < buffer.size(); ++i) Require(buffer[i] == kGuard);
    if (!read) {
        Require(last == lastBefore);
        return;
    }
    const size_t sent = std::min<size_t>(room, bus.lastBlock.size());
    Require(count == sent && last == (sent == 0));
    Require(std::equal(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(sent), bus.lastBlock.begin()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    testsupport::FuzzInput in(data + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            CheckDescription(in);
            break;
        case 1:
            CheckValueText(in);
            break;
        default:
            CheckSampleBlock(in);
            break;
    }
    return 0;
}
