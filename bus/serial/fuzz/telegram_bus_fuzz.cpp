// Feeds arbitrary reply bytes through the line to the bus operations that
// parse replies (values, blocks, descriptions, sample blocks, value texts,
// parameter texts) and to the writes of texts and blocks. The first input
// byte picks the operation; a write takes its text or elements from the
// bytes after it; the rest is what the device answers to every request. The
// framing alone has its own target.
//
// Each operation keeps its promises whatever the device answers: a value or
// text changes only on success, a block's count stays within what was asked
// with the bytes past it untouched, a text stays within its buffer (as long
// as its capacity at most, its terminator right after it) and is the value
// the reply holds, whole even when it fills its capacity, a write sends
// exactly what it was given or refuses it before anything is sent.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bus/serial/striowin.h"
#include "bus/serial/tarn_bus.h"
#include "bus/serial/tarn_telegram.h"
#include "platform/system/clock.h"
#include "platform/system/serial_port.h"
#include "platform/testing/memory_serial_line.h"
#include "testsupport/scripted_line_device.h"

namespace {

constexpr int kAddress = 5;
constexpr uint8_t kUntouched = 0xA5;
constexpr int kOperations = 9;

// Kept a call of its own, so a finding's stack names the line of the rule
// it broke.
[[gnu::noinline]] void Require(bool condition) {
    if (!condition) std::abort();
}

// A text the way the bus keeps it: its length within the capacity (one as
// long as its capacity is whole, the buffer keeps a byte for the terminator
// past it) and the reply's value field, and no terminator inside it.
void RequireKeptText(const dstring& text) {
    Require(text.Length() >= 0 && text.Length() <= kTarnMaxValueLength);
    Require(text.Length() <= text.Capacity());
    Require(std::strlen(text.Text()) == static_cast<size_t>(text.Length()));
}

// Whether `text` is the value of the reply: the characters after an '=' up
// to the ETX that ends the value, or up to a NUL in it, or as many as a
// value holds.
bool IsReplyValue(const std::string& reply, std::string_view text) {
    for (size_t at = reply.find('='); at != std::string::npos; at = reply.find('=', at + 1)) {
        const size_t end = at + 1 + text.size();
        if (end > reply.size() || reply.compare(at + 1, text.size(), text) != 0) continue;
        if (text.size() == static_cast<size_t>(kTarnMaxValueLength)) return true;
        if (end < reply.size() && (reply[end] == static_cast<char>(kETX) || reply[end] == '\0')) return true;
    }
    return false;
}

bool Untouched(const uint8_t* bytes, size_t from, size_t to) {
    return std::all_of(bytes + from, bytes + to, [](uint8_t b) { return b == kUntouched; });
}

// Every element of a written block goes out as its hexadecimal digits, in
// order.
void RequireElementsSent(const std::string& sent, const uint8_t* source, int count, int width) {
    size_t from = 0;
    for (int i = 0; i < count; ++i) {
        uint32_t element = 0;
        std::memcpy(&element, source + static_cast<size_t>(i) * static_cast<size_t>(width), static_cast<size_t>(width));
        char buffer[9];
        std::snprintf(buffer, sizeof buffer, "%0*X", 2 * width, static_cast<unsigned>(element));
        const std::string digits(buffer);
        const size_t at = sent.find(digits, from);
        Require(at != std::string::npos);
        from = at + digits.size();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if (platform::TheVirtualClock() == nullptr) {
        platform::InstallClock(std::make_unique<platform::VirtualClock>());
    }
    const int operation = data[0] % kOperations;
    const int width = 1 << (data[0] / kOperations % 3);
    size_t taken = 1;
    // The writes take their text or elements first: a length byte and as
    // many bytes (elements) after it.
    std::string written;
    std::vector<uint8_t> elements;
    if (operation == 7 && size > 1) {
        const size_t length = std::min<size_t>(data[1], size - 2);
        written.assign(reinterpret_cast<const char*>(data + 2), length);
        written = written.c_str();
        taken = 2 + length;
    } else if (operation == 8 && size > 1) {
        const size_t count = std::min<size_t>(data[1], (size - 2) / static_cast<size_t>(width));
        elements.assign(data + 2, data + 2 + count * static_cast<size_t>(width));
        taken = 2 + elements.size();
    }
    platform::MemorySerialLine line;
    // Every request is answered with the same bytes; the host hears them
    // through the line's seven data bits.
    std::string reply(reinterpret_cast<const char*>(data + taken), size - taken);
    for (char& c : reply) c = static_cast<char>(c & 0x7F);
    testsupport::ScriptedLineDevice device(
        std::vector<std::vector<uint8_t>>{std::vector<uint8_t>(data + taken, data + size)});
    platform::LineAttachment attachment = line.Attach(&device);
    platform::SetSerialPortOpener(line.Opener("COM1"));
    {
        TarnBus bus(1, 9600);
        bus.AddDevice(kAddress, 4000, 1.0f);
        TelegramTryCount = 1;
        constexpr int32_t kBefore = 0x5A5A5A5A;
        int32_t value = kBefore;
        dstring text("before");
        ParameterEntry entry;
        bool flag = false;
        uint8_t bytes[64 * 4];
        std::memset(bytes, kUntouched, sizeof bytes);
        switch (operation) {
            case 0:
                if (!bus.ReadParameterValue(91, value, kAddress)) Require(value == kBefore);
                break;
            case 1: {
                // Room for more than is asked: nothing may land past the count.
                const uint16_t asked = 40;
                uint16_t count = asked;
                bus.ReadBlock(123, bytes, 0, count, width, kAddress);
                Require(count <= asked);
                Require(Untouched(bytes, static_cast<size_t>(count) * static_cast<size_t>(width), sizeof bytes));
                break;
            }
            case 2:
                if (bus.ReadParameterInfo(123, entry, flag, kAddress)) {
                    Require(std::memchr(entry.name, '\0', sizeof entry.name) != nullptr);
                    Require(std::memchr(entry.unit, '\0', sizeof entry.unit) != nullptr);
                }
                break;
            case 3: {
                const uint16_t room = 100;
                uint16_t count = room;
                const bool ok = bus.ReadSampleBlock(bytes, count, flag, kAddress);
                Require(count <= room && (ok || count == 0));
                Require(Untouched(bytes, count, sizeof bytes));
                break;
            }
            case 4:
                bus.WriteParameterValue(123, 500, kAddress);
                break;
            case 5: {
                const char* result = bus.ReadValueText(17, 2, text, kAddress);
                Require(result == nullptr ? text.Length() == 0 : result == text.Text());
                RequireKeptText(text);
                // Empty when refused or when the device has no text. The
                // text is read after the index is written, so it may begin
                // in what the device sent past that answer.
                Require(text.Length() == 0 || IsReplyValue(reply + reply, text.View()));
                break;
            }
            case 6:
                if (bus.ReadParameterText(91, text, kAddress)) {
                    RequireKeptText(text);
                    Require(IsReplyValue(reply, text.View()));
                    // Read again into a text whose capacity the value fills
                    // exactly: it comes whole. (What the device sent past
                    // the first answer may arrive into the second exchange.)
                    dstring exact(std::string(static_cast<size_t>(text.Length()), '-').c_str(), 0);
                    Require(exact.Capacity() == text.Length());
                    if (bus.ReadParameterText(91, exact, kAddress)) {
                        RequireKeptText(exact);
                        Require(IsReplyValue(reply + reply, exact.View()));
                    }
                } else {
                    Require(text.View() == "before");
                }
                break;
            case 7:
                if (!IsTelegramValueText(written.c_str())) {
                    Require(!bus.WriteParameterText(91, written.c_str(), kAddress));
                    Require(device.Sent().empty());
                } else if (bus.WriteParameterText(91, written.c_str(), kAddress)) {
                    Require(device.Sent().find(written.substr(0, kTarnMaxValueLength)) != std::string::npos);
                }
                break;
            default: {
                const int count = static_cast<int>(elements.size()) / width;
                if (bus.WriteBlock(123, elements.data(), 0, static_cast<uint16_t>(count), width, kAddress)) {
                    RequireElementsSent(device.Sent(), elements.data(), count, width);
                }
                if (count == 0) Require(device.Sent().empty());
                break;
            }
        }
    }
    platform::SetSerialPortOpener(nullptr);
    return 0;
}
