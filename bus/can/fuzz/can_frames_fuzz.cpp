// Fuzz target of the CANopen bus over what the adapter delivers: the first
// input byte picks a bus operation (value, text and block transfers, search
// and scan, emergency, PDOs, guarding); every frame the program writes is
// answered by frames the input makes (an SDO reply, an emergency, a PDO, a
// guarding answer or any identifier, of any length and content, sooner or
// later), and a few arrive unasked before it starts. Whatever comes, no
// operation reads or writes outside its eight bytes or the caller's buffer
// (the sanitizers see it), each ends within the waits its own frames allow,
// and every answer it gives fits what was asked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bus/base/basic_bus.h"
#include "bus/can/can_open_tarn.h"
#include "parameters/values/dstring.h"
#include "platform/system/clock.h"
#include "sim/can_bus.h"
#include "testsupport/fuzz_input.h"

namespace {

constexpr int kOwnNode = 1;
constexpr int kNode = 2;
constexpr int32_t kBaud125k = 3;
constexpr uint32_t kSdoReply = 0x580;
constexpr uint32_t kEmergency = 0x080;
constexpr uint32_t kPdoIn1 = 0x180;
constexpr uint32_t kPdoIn2 = 0x280;
constexpr uint32_t kGuarding = 0x700;
constexpr size_t kBlockRoom = 16;
constexpr uint8_t kCanary = 0xA5;
// Every wait of an operation follows a frame it wrote or one it received, or
// is a short wait for process data; none is longer than the SDO reply wait.
constexpr uint64_t kLongestWaitMs = kSdoReplyTimeoutMs + 100;

void Check(bool condition) {
    if (!condition) std::abort();
}

using Input = testsupport::FuzzInput;

// One frame as the input makes it: the identifier of an answer the bus
// listens for, or any; a length that may pass the eight data bytes.
sim::CanFrame MakeFrame(Input& input, int node) {
    sim::CanFrame frame;
    const uint8_t kind = input.Next();
    switch (kind % 6) {
        case 0:
            frame.id = kSdoReply + static_cast<uint32_t>(node);
            break;
        case 1:
            frame.id = kEmergency + kOwnNode;
            break;
        case 2:
            frame.id = kPdoIn1 + kOwnNode;
            break;
        case 3:
            frame.id = kPdoIn2 + kOwnNode;
            break;
        case 4:
            frame.id = kGuarding + kOwnNode;
            break;
        default:
            frame.id = (static_cast<uint32_t>(input.Next()) << 8 | input.Next()) & 0x7FF;
            break;
    }
    frame.remote = (kind & 0x40) != 0;
    frame.length = (kind & 0x80) != 0 ? input.Next() : static_cast<uint8_t>(input.Next() % 9);
    for (uint8_t& byte : frame.data) byte = input.Next();
    return frame;
}

// Answers every frame the program writes with up to three frames of the input.
class ScriptedNode : public sim::CanNodeDevice {
public:
    explicit ScriptedNode(Input& input) : input_(input) {}

    std::vector<Answer> OnFrame(const sim::CanFrame& frame) override {
        ++frames;
        std::vector<Answer> answers;
        if (input_.Empty()) return answers;
        const int node = frame.id >= 0x600 && frame.id < 0x680 ? static_cast<int>(frame.id - 0x600) : kNode;
        for (int n = input_.Next() % 4; n > 0; --n) {
            Answer answer;
            answer.frame = MakeFrame(input_, node);
            answer.delay_us = static_cast<uint64_t>(input_.Next()) * 1000;
            answers.push_back(answer);
            ++frames;
        }
        return answers;
    }

    // Frames written by the program and frames answered.
    int frames = 0;

private:
    Input& input_;
};

struct Bench {
    Bench() {
        platform::InstallClock(std::make_unique<platform::VirtualClock>());
        sim::RegisterVirtualCanAdapter();
    }
};

bool Intact(const uint8_t* bytes, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        if (bytes[i] != kCanary) return false;
    }
    return true;
}

void RunOperation(CCanOpenTarn& bus, uint8_t choice, Input& input) {
    switch (choice % 11) {
        case 0: {
            int32_t value = 0;
            bus.ReadParameterValue(91, value, kNode);
            break;
        }
        case 1: {
            dstring text;
            if (bus.ReadParameterText(130, text, kNode)) Check(std::strlen(text.Text()) < kCanTransferBufferSize);
            break;
        }
        case 2: {
            const int width = 1 << (choice / 11 % 3);
            uint8_t bytes[kBlockRoom * 4 + 8];
            std::memset(bytes, kCanary, sizeof bytes);
            const uint16_t wanted = static_cast<uint16_t>(1 + input.Next() % kBlockRoom);
            uint16_t count = wanted;
            const bool read = bus.ReadBlock(200, bytes, input.Next() % 300, count, width, kNode);
            Check(count <= wanted && (!read || count > 0));
            Check(Intact(bytes, static_cast<size_t>(count) * static_cast<size_t>(width), sizeof bytes));
            break;
        }
        case 3:
            bus.WriteParameterValue(100, 0x12345678, kNode);
            break;
        case 4:
            bus.WriteParameterText(130, "Axis one, a text of three segments", kNode);
            break;
        case 5: {
            const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
            bus.WriteBlock(200, bytes, 0, 4, 2, kNode);
            break;
        }
        case 6:
        case 7: {
            const bool found = choice % 11 == 6 ? bus.ConnectDevice(nullptr) : bus.CheckDevice(nullptr);
            int registered = 0;
            for (int address = 0; address <= kHighestDeviceAddress; ++address) {
                if (bus.GetDevice(address) != nullptr) ++registered;
            }
            Check(registered == bus.GetDeviceCount() && found == (registered > 0));
            Check(bus.GetSdoTimeout() == kSdoReplyTimeoutMs);
            break;
        }
        case 8: {
            CanEmergencyRecord record;
            for (int i = 0; i < 4; ++i) {
                if (!bus.ReadEmergency(record)) continue;
                for (uint32_t value : record.values) Check(value <= 0xFF);
            }
            break;
        }
        case 9: {
            CanDataValues data{};
            for (int i = 0; i < 4; ++i) {
                if (bus.ReadPdoIn1(data) || bus.ReadPdoIn2(data)) {
                    for (uint32_t value : data) Check(value <= 0xFF);
                }
            }
            break;
        }
        default: {
            bus.StartNodeGuarding();
            for (int i = 0; i < 4; ++i) {
                platform::TheVirtualClock()->AdvanceMs(501);
                bus.run_one_round();
                const int state = bus.GetNodeState();
                Check(state == kCanNodeStateUnknown || state == kCanNodeStateOperational ||
                      state == kCanNodeStatePreOperational);
            }
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Bench bench;
    if (size == 0) return 0;
    sim::VirtualCanBus& adapter = sim::TheVirtualCanBus();
    adapter.Reset();
    Input input(data + 1, size - 1);
    ScriptedNode node(input);
    adapter.Attach(&node);
    {
        CanAdapterSettings settings;
        settings.hardwareId = kHardwareUsb;
        settings.baudRateId = kBaud125k;
        CCanOpenTarn bus(kOwnNode, &settings, CanWorkerMode::kStepped);
        if (bus.IsOpen()) {
            bus.AddDevice(kNode, 5000, 31.0f);
            for (int n = input.Next() % 4; n > 0; --n) {
                const sim::CanFrame frame = MakeFrame(input, kNode);
                adapter.Inject(frame, static_cast<uint64_t>(input.Next()) * 1000);
                ++node.frames;
            }
            const uint64_t startMs = platform::TheClock().NowMs();
            RunOperation(bus, data[0], input);
            const uint64_t elapsedMs = platform::TheClock().NowMs() - startMs;
            // Four rounds of guarding move the clock by hand.
            const uint64_t guarding = data[0] % 11 == 10 ? 4 * 501 : 0;
            Check(elapsedMs <= guarding + (static_cast<uint64_t>(node.frames) + 4) * kLongestWaitMs);
        }
    }
    adapter.Detach(&node);
    adapter.Reset();
    return 0;
}
