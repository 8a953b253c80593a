// The in-memory serial line: two character queues stamped with clock times,
// and the host end's SerialPort over them.
#include "platform/testing/memory_serial_line.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "platform/files/paths.h"
#include "platform/files/text_file.h"
#include "platform/system/clock.h"

namespace platform {

// Multiplies the bits per character by a million and adds half the baud before dividing, which
// rounds to the nearest microsecond: at 9600, (10000000 + 4800) / 9600 = 1042. A zero or negative
// baud gives 0, so such characters take no time on the line and are due as soon as they are sent.
uint64_t CharacterTimeUs(int32_t baud) {
    if (baud <= 0) return 0;
    const uint64_t bit_us_times_baud = uint64_t{kLineBitsPerCharacter} * 1000000;
    return (bit_us_times_baud + static_cast<uint64_t>(baud) / 2) / static_cast<uint64_t>(baud);
}

namespace {

// The cast to unsigned char keeps a negative char inside the range std::toupper accepts.
char UpperParity(char parity) { return static_cast<char>(std::toupper(static_cast<unsigned char>(parity))); }

}  // namespace

// Only the rate, data bits, stop bits and parity are compared, so settings that differ in any
// other field still count as the same framing.
bool SameLineFraming(const SerialSettings& sender, const SerialSettings& receiver) {
    return sender.baud == receiver.baud && sender.data_bits == receiver.data_bits &&
           sender.stop_bits == receiver.stop_bits && UpperParity(sender.parity) == UpperParity(receiver.parity);
}

namespace {

// (1 << n) - 1 keeps the low n bits: 7 data bits give 0x7F, 5 give 0x1F, 8 give 0xFF.
uint8_t DataMask(int data_bits) { return static_cast<uint8_t>((1u << data_bits) - 1); }

// Faults for the next `count` characters; once the count reaches 0, Take returns 0. Assigning a
// new budget replaces whatever was left of the old one.
struct FaultBudget {
    uint8_t faults = 0;
    int count = 0;

    uint8_t Take() {
        if (count <= 0) return 0;
        --count;
        return faults;
    }
};

}  // namespace

// Shared by the line, its host ports (strong references) and its attachments and openers (weak
// references), so it can outlive the line; `line` is what tells the others whether the line still
// exists.
class MemorySerialLineState {
public:
    MemorySerialLine* line = nullptr;  // null once the line is gone
    // Raw pointers added by Attach and removed by LineAttachment::Detach; the line's destructor
    // clears them all.
    std::vector<LineDevice*> devices;
    std::deque<LineCharacter> to_devices;
    std::deque<LineCharacter> to_host;  // ordered by arrival
    // Each sending device and the time its last queued character ends. The list is searched
    // linearly and grows by one entry per new sender.
    std::vector<std::pair<const void*, uint64_t>> device_free_us;
    bool host_open = false;
    SerialSettings host_settings;
    // End of the last character the host wrote, so the next Write starts after it.
    uint64_t host_free_us = 0;
    FaultBudget faults_to_host;
    FaultBudget faults_to_devices;
    int stuck_output = 0;
    // -1 means no limit; LimitNextWrite sets a value and a single Write uses it up.
    int write_limit = -1;
    bool disconnected = false;
    // Counts the replugs; a host end works only in the one it was opened in.
    uint64_t plug_count = 0;
    // Set while Service runs. A device calling Service again from OnCharacter returns at once, and
    // the outer loop still picks up any character that has become due.
    bool servicing = false;

    bool Unplugged() const { return line == nullptr || disconnected; }

    // Pops every host character whose end time has passed and hands it to each attached device, in
    // send order.
    void Service() {
        if (servicing || line == nullptr) return;
        servicing = true;
        const uint64_t now = TheClock().NowUs();
        while (!to_devices.empty() && to_devices.front().end_us <= now) {
            LineCharacter character = to_devices.front();
            to_devices.pop_front();
            // A copy, so a device that attaches or detaches from inside OnCharacter cannot
            // invalidate the loop; the changed list takes effect from the next character.
            std::vector<LineDevice*> listeners = devices;
            for (LineDevice* device : listeners) {
                // The line can be destroyed from inside a callback, and *line must not be used
                // after that.
                if (line == nullptr) break;
                device->OnCharacter(*line, character);
            }
        }
        servicing = false;
    }

    // Whatever arrived at a closed host end, or before a purge, is gone.
    void DropArrivedAtHost() {
        // Only characters that have fully arrived are dropped; those still on the wire stay and
        // can be read later. Because the queue is sorted by end time, the loop can stop at the
        // first one still in flight.
        const uint64_t now = TheClock().NowUs();
        while (!to_host.empty() && to_host.front().end_us <= now) to_host.pop_front();
    }

    // Returns a reference into the vector. A new sender starts at 0, so its first character begins
    // at the requested time. emplace_back can reallocate, so the reference stays valid only until
    // another new sender is added.
    uint64_t& DeviceFreeUs(const void* device) {
        for (auto& [who, free_us] : device_free_us)
            if (who == device) return free_us;
        device_free_us.emplace_back(device, 0);
        return device_free_us.back().second;
    }

    void QueueToHost(LineCharacter character) {
        // The queue is ordered by end time: only characters that end after
        // this one starts can share the wire with it, so a long burst queued
        // at once costs no pass over everything queued before it.
        auto from = std::upper_bound(
            to_host.begin(), to_host.end(), character.start_us, [](uint64_t start_us, const LineCharacter& queued) {
                // Finds the first queued character that ends after this one starts. For example,
                // with A on [0, 1042), a character from B starting at 1042 skips A, while one
                // starting at 500 is compared with it.
                return start_us < queued.end_us;
            });
        for (auto it = from; it != to_host.end(); ++it) {
            LineCharacter& other = *it;
            // Overlapping characters from different senders garble each other: A on [0, 1042) and
            // B on [500, 1542) both get kLineCollision. A device's own characters are back to back
            // and never overlap.
            if (other.sender != character.sender && other.start_us < character.end_us &&
                character.start_us < other.end_us) {
                other.faults |= kLineCollision;
                character.faults |= kLineCollision;
            }
        }
        auto at = std::upper_bound(
            to_host.begin(), to_host.end(), character.end_us, [](uint64_t end_us, const LineCharacter& queued) {
                // Inserts after any character with the same end time, so simultaneous arrivals
                // keep the order in which they were sent.
                return end_us < queued.end_us;
            });
        to_host.insert(at, character);
    }

    // What the host end reads for a character that has arrived.
    uint8_t Received(const LineCharacter& character) const {
        // A collision or mismatched framing is checked first, so it wins over any injected parity
        // or framing fault. The check uses the host settings at read time, so a Configure made
        // after arrival changes how a character decodes.
        if ((character.faults & kLineCollision) != 0 || !SameLineFraming(character.sent_with, host_settings))
            return kGarbledCharacter;
        if ((character.faults & kLineFramingError) != 0) return 0;
        uint8_t byte = character.byte;
        // A parity error flips bit 0: 'A' (0x41) reads as '@' (0x40).
        if ((character.faults & kLineParityError) != 0) byte ^= 0x01;
        return byte & DataMask(host_settings.data_bits);
    }
};

namespace {

// The host end over the shared state. Every call first checks Usable. Calls that look at input run
// Service first, so devices answer the characters that are due before anything is counted or read.
class MemoryHostPort : public SerialPort {
public:
    // The plug count at open; after a later Replug this port keeps failing even though the line
    // works again.
    explicit MemoryHostPort(std::shared_ptr<MemorySerialLineState> state)
        : state_(std::move(state)), plug_count_(state_->plug_count) {}
    // Closing releases host_open, so another host end can be opened.
    ~MemoryHostPort() override { Close(); }

    bool Configure(const SerialSettings& settings) override {
        if (!Usable()) return false;
        std::string reason;
        if (!ValidSerialSettings(settings, &reason)) {
            // error_ is filled before Close, so later calls report this reason instead of EBADF.
            error_ = reason;
            Close();
            return false;
        }
        state_->host_settings = settings;
        return true;
    }

    SerialSettings Settings() const override { return state_->host_settings; }

    void PurgeInput() override {
        if (!Usable()) return;
        // Service comes first so devices can react to due characters. Replies they put on the wire
        // that are not yet complete survive the drop.
        state_->Service();
        state_->DropArrivedAtHost();
    }

    // Written characters leave the output queue at once (see Write).
    void PurgeOutput() override {}

    int BytesWaiting() override {
        if (!Usable()) return -1;
        state_->Service();
        const uint64_t now = TheClock().NowUs();
        int waiting = 0;
        for (const LineCharacter& character : state_->to_host) {
            // Counting stops at the first character that has not arrived, which depends on to_host
            // being sorted by end time.
            if (character.end_us > now) break;
            ++waiting;
        }
        return waiting;
    }

    int BytesPending() override {
        if (!Usable()) return -1;
        state_->Service();
        // The stuck count does not depend on what was written.
        return state_->stuck_output;
    }

    int Read(uint8_t* buffer, int count) override {
        if (!Usable()) return -1;
        state_->Service();
        const uint64_t now = TheClock().NowUs();
        int got = 0;
        // Reads only arrived characters and does not block: it returns 0 when nothing has arrived,
        // and never more than `count`.
        while (got < count && !state_->to_host.empty() && state_->to_host.front().end_us <= now) {
            buffer[got++] = state_->Received(state_->to_host.front());
            state_->to_host.pop_front();
        }
        return got;
    }

    // The characters go on the wire back to back from now (or after those
    // still being sent) and count as transmitted, not queued, so nothing
    // waits on the output queue.
    int Write(const uint8_t* bytes, int count) override {
        if (!Usable()) return -1;
        // The limit is cleared by this call: after LimitNextWrite(3), a Write of 10 bytes returns
        // 3 and the next Write is unlimited.
        if (state_->write_limit >= 0) {
            count = std::min(count, state_->write_limit);
            state_->write_limit = -1;
        }
        const SerialSettings& settings = state_->host_settings;
        const uint64_t character_us = CharacterTimeUs(settings.baud);
        // At 9600, three bytes written at 0 take [0, 1042), [1042, 2084) and [2084, 3126); a Write
        // at 1000 then starts at 3126.
        uint64_t start = std::max(TheClock().NowUs(), state_->host_free_us);
        for (int i = 0; i < count; ++i) {
            LineCharacter character;
            // Masked to the host's data bits: 0xC1 sent with 7 data bits goes out as 0x41.
            character.byte = bytes[i] & DataMask(settings.data_bits);
            character.sent_with = settings;
            character.start_us = start;
            character.end_us = start + character_us;
            character.faults = state_->faults_to_devices.Take();
            state_->to_devices.push_back(character);
            start = character.end_us;
        }
        state_->host_free_us = start;
        // Delivers whatever is already due. At baud 0 every character ends at its start, so it
        // reaches the devices inside this call.
        state_->Service();
        return count;
    }

    std::string LastErrorText() const override { return error_; }

private:
    bool Usable() {
        // EBADF is only a default, so a reason recorded by Configure is kept.
        if (!open_) {
            if (error_.empty()) error_ = SystemErrorText(EBADF);
            return false;
        }
        // Checked on every call, so disconnecting fails an open port at once and clearing the
        // disconnection revives it, but a Replug does not.
        if (state_->Unplugged() || plug_count_ != state_->plug_count) {
            error_ = SystemErrorText(EIO);
            return false;
        }
        return true;
    }

    void Close() {
        if (!open_) return;
        open_ = false;
        // Due characters reach the devices first; then whatever arrived at the host is dropped,
        // because no host end remains to read it.
        state_->Service();
        state_->DropArrivedAtHost();
        state_->host_open = false;
    }

    std::shared_ptr<MemorySerialLineState> state_;
    uint64_t plug_count_ = 0;
    bool open_ = true;
    std::string error_;
};

// Fails with ENOENT when the state or the line is gone (an opener whose weak reference expired
// passes null), and with EBUSY while another host end is open. It does not check `disconnected`:
// opening then succeeds, and the port's calls fail with EIO.
std::unique_ptr<SerialPort> OpenHostEnd(const std::shared_ptr<MemorySerialLineState>& state, std::string* error) {
    if (state == nullptr || state->line == nullptr) {
        if (error != nullptr) *error = SystemErrorText(ENOENT);
        return nullptr;
    }
    if (state->host_open) {
        if (error != nullptr) *error = SystemErrorText(EBUSY);
        return nullptr;
    }
    state->Service();
    state->DropArrivedAtHost();
    state->host_open = true;
    // Every open starts from default settings, whatever an earlier host end configured.
    state->host_settings = SerialSettings{};
    return std::make_unique<MemoryHostPort>(state);
}

}  // namespace

LineAttachment::LineAttachment(std::weak_ptr<MemorySerialLineState> state, LineDevice* device)
    : state_(std::move(state)), device_(device) {}

LineAttachment::LineAttachment(LineAttachment&& other) noexcept
    : state_(std::move(other.state_)), device_(other.device_) {
    // Clearing the source's device keeps its destructor from detaching the device that now belongs
    // to this object.
    other.device_ = nullptr;
}

LineAttachment& LineAttachment::operator=(LineAttachment&& other) noexcept {
    if (this != &other) {
        // Releases the device this attachment held before taking over the other's; the self-check
        // keeps a self-move from detaching the device it keeps.
        Detach();
        state_ = std::move(other.state_);
        device_ = other.device_;
        other.device_ = nullptr;
    }
    return *this;
}

LineAttachment::~LineAttachment() { Detach(); }

void LineAttachment::Detach() {
    // Nothing is left to erase once the state has been destroyed. The erase removes every entry
    // for the pointer, so a device attached twice is fully detached by one Detach.
    if (auto state = state_.lock(); state != nullptr && device_ != nullptr) {
        auto& devices = state->devices;
        devices.erase(std::remove(devices.begin(), devices.end(), device_), devices.end());
    }
    // Resetting both fields makes a second Detach, or the destructor after an explicit Detach, do
    // nothing.
    state_.reset();
    device_ = nullptr;
}

MemorySerialLine::MemorySerialLine() : state_(std::make_shared<MemorySerialLineState>()) { state_->line = this; }

MemorySerialLine::~MemorySerialLine() {
    // Ports and attachments may still hold the state: a null line makes Service a no-op, makes
    // Usable fail with EIO, and makes new opens fail with ENOENT.
    state_->line = nullptr;
    state_->devices.clear();
}

std::unique_ptr<SerialPort> MemorySerialLine::OpenHostPort(std::string* error) { return OpenHostEnd(state_, error); }

bool MemorySerialLine::HostPortOpen() const { return state_->host_open; }

SerialPortOpener MemorySerialLine::Opener(const std::string& port_name) {
    // A weak reference, so the opener does not keep the line's state alive.
    std::weak_ptr<MemorySerialLineState> weak = state_;
    return [weak, port_name](const std::string& name, std::string* error) {
        if (!EqualNoCase(name, port_name)) {
            if (error != nullptr) *error = SystemErrorText(ENOENT);
            return std::unique_ptr<SerialPort>();
        }
        return OpenHostEnd(weak.lock(), error);
    };
}

LineAttachment MemorySerialLine::Attach(LineDevice* device) {
    // No duplicate check: a device attached twice receives each character twice.
    state_->devices.push_back(device);
    return LineAttachment(state_, device);
}

std::vector<uint64_t> MemorySerialLine::SendToHost(const LineDevice* device, const std::vector<uint8_t>& bytes,
                                                   const SerialSettings& settings, uint64_t start_us) {
    std::vector<uint64_t> arrivals;
    arrivals.reserve(bytes.size());
    // A device that has not sent before starts at 0.
    uint64_t& free_us = state_->DeviceFreeUs(device);
    // If the device's previous characters end at 500, two bytes sent at 9600 with start_us 0
    // arrive at 1542 and 2584.
    uint64_t start = std::max(start_us, free_us);
    const uint64_t character_us = CharacterTimeUs(settings.baud);
    for (uint8_t byte : bytes) {
        LineCharacter character;
        // The clamp keeps the mask between 5 and 8 bits, while sent_with keeps the original
        // settings, so a framing mismatch still garbles the character.
        character.byte = byte & DataMask(std::clamp(settings.data_bits, 5, 8));
        character.sent_with = settings;
        character.start_us = start;
        character.end_us = start + character_us;
        character.faults = state_->faults_to_host.Take();
        character.sender = device;
        // Queued whether or not a host end is open; characters that have arrived are dropped at
        // the next open, purge or close.
        state_->QueueToHost(character);
        arrivals.push_back(character.end_us);
        start = character.end_us;
    }
    free_us = start;
    return arrivals;
}

void MemorySerialLine::Service() { state_->Service(); }

// Replaces whatever was left of the earlier budget instead of adding to it.
void MemorySerialLine::InjectFaultsToHost(uint8_t faults, int count) { state_->faults_to_host = {faults, count}; }

void MemorySerialLine::InjectFaultsToDevices(uint8_t faults, int count) { state_->faults_to_devices = {faults, count}; }

// A negative count is stored as 0, which ends the stuck state.
void MemorySerialLine::SetStuckOutput(int bytes) { state_->stuck_output = std::max(bytes, 0); }

// LimitNextWrite(0) makes the next Write send nothing and return 0.
void MemorySerialLine::LimitNextWrite(int bytes) { state_->write_limit = std::max(bytes, 0); }

// Leaves the plug count alone, so clearing the flag makes an already open port work again.
void MemorySerialLine::SetDisconnected(bool disconnected) { state_->disconnected = disconnected; }

void MemorySerialLine::Replug() {
    state_->disconnected = false;
    // The new count no longer matches the one stored by the open port, so that port fails until it
    // is replaced.
    ++state_->plug_count;
}

}  // namespace platform
