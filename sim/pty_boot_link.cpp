// The boot drive's thread of a pseudo-terminal pair.
#include "sim/pty_boot_link.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/files/paths.h"
#include "platform/files/text_file.h"
#include "platform/system/clock.h"
#include "platform/system/serial_port_posix.h"

namespace sim {

namespace {

// The slave with the output queue of a UART (see the header).
class QueuedPtyPort : public platform::SerialPort {
public:
    // Wraps the slave end the program opens and counts the bytes it writes. BytesPending can then
    // include bytes the link thread has not yet drained, as a UART's output queue would. The
    // counters are shared with the PtyBootLink that drains the master.
    QueuedPtyPort(std::unique_ptr<platform::SerialPort> slave, std::shared_ptr<PtyBootLink::Counters> counters)
        : slave_(std::move(slave)), counters_(std::move(counters)) {}

    bool Configure(const platform::SerialSettings& settings) override { return slave_->Configure(settings); }
    platform::SerialSettings Settings() const override { return slave_->Settings(); }
    void PurgeInput() override { slave_->PurgeInput(); }
    void PurgeOutput() override {
        slave_->PurgeOutput();
        // After a purge the queue counts as empty: everything written is treated as read.
        counters_->written = counters_->read.load();
    }
    int BytesWaiting() override { return slave_->BytesWaiting(); }
    int BytesPending() override {
        const int pending = slave_->BytesPending();
        if (pending < 0) return pending;
        // The min keeps the difference from wrapping when the read count is ahead. Written 10 and
        // read 4 gives 6 unread; written 4 and read 10 gives 0.
        const uint64_t unread = counters_->written - std::min(counters_->written.load(), counters_->read.load());
        return std::max(pending, static_cast<int>(unread));
    }
    int Read(uint8_t* buffer, int count) override { return slave_->Read(buffer, count); }
    int Write(const uint8_t* bytes, int count) override {
        const int written = slave_->Write(bytes, count);
        // Only bytes actually written are counted; a negative return leaves the count as it is.
        if (written > 0) counters_->written += static_cast<uint64_t>(written);
        return written;
    }
    std::string LastErrorText() const override { return slave_->LastErrorText(); }

private:
    std::unique_ptr<platform::SerialPort> slave_;
    std::shared_ptr<PtyBootLink::Counters> counters_;
};

// How long the thread waits for bytes before it looks at its due answers
// and its stop flag.
constexpr int kPollStepMs = 1;

}  // namespace

void PtyBootLink::Start() {
    // A running thread makes this a no-op. stop_ is cleared first so the link can start again
    // after Stop.
    if (thread_.joinable()) return;
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
}

void PtyBootLink::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

// The opener captures the slave path and the counters by value, not the link, so every port it
// opens shares the same counters. Any name other than port_name, compared without regard to case,
// fails with the text for ENOENT.
platform::SerialPortOpener PtyBootLink::Opener(const std::string& port_name) {
    const std::string slave = pair_.SlavePath();
    std::shared_ptr<Counters> counters = counters_;
    return [port_name, slave, counters](const std::string& name, std::string* error) {
        if (!platform::EqualNoCase(name, port_name)) {
            if (error != nullptr) *error = platform::SystemErrorText(ENOENT);
            return std::unique_ptr<platform::SerialPort>();
        }
        std::unique_ptr<platform::SerialPort> port = platform::OpenPosixSerialPort(slave, error);
        if (port == nullptr) return port;
        return std::unique_ptr<platform::SerialPort>(std::make_unique<QueuedPtyPort>(std::move(port), counters));
    };
}

// Without pacing the rate is 0, which makes CharacterTimeUs 0 and every byte due at once.
int32_t PtyBootLink::LineBaud() const { return paced_ ? pair_.SlaveBaud() : 0; }

void PtyBootLink::Send(const std::vector<uint8_t>& bytes, uint64_t ready_us) {
    const int32_t baud = LineBaud();
    // Each byte gets its own arrival time, so a reply of several bytes arrives one character time
    // apart.
    for (uint8_t b : bytes) sent_.push_back({b, to_program_.Next(ready_us, baud)});
}

void PtyBootLink::Run() {
    while (!stop_) {
        struct pollfd p {
            pair_.MasterFd(), POLLIN, 0
        };
        // The thread ends once the master is no longer open.
        if (p.fd < 0) return;
        ::poll(&p, 1, kPollStepMs);
        // A pseudo-terminal has no framing, so nothing arrives garbled; its
        // rate, where paced, is the one the port is set to now.
        const std::string drained = pair_.DrainMaster();
        counters_->read += drained.size();
        uint64_t now = platform::TheClock().NowUs();
        const int32_t baud = LineBaud();
        // Each drained byte is stamped with the time it would finish arriving at the drive, and is
        // handed over only once that time has passed.
        for (char c : drained) heard_.push_back({static_cast<uint8_t>(c), to_drive_.Next(now, baud)});
        while (!heard_.empty() && heard_.front().at_us <= now) {
            const Timed heard = heard_.front();
            heard_.pop_front();
            // The other drives hear the telegrams, not the loader's traffic.
            const bool telegrams = drive_.CurrentMode() == BootDrive::Mode::kFirmware;
            for (BootDrive::Output& o : drive_.Receive(heard.byte, false, heard.at_us)) {
                pending_.push_back(std::move(o));
            }
            if (!telegrams) continue;
            // The other drives' replies go back on the same line, paced with this drive's answers.
            for (VirtualDrive* other : others_) Send(other->Receive(heard.byte, heard.at_us), heard.at_us);
        }
        now = platform::TheClock().NowUs();
        // stable_partition keeps the outputs not yet due at the front, in their order, and moves
        // the due ones to the tail; those are then sent in order and erased.
        auto due = std::stable_partition(
            pending_.begin(), pending_.end(), [now](const BootDrive::Output& o) { return o.at_us > now; });
        for (auto it = due; it != pending_.end(); ++it) Send(it->bytes, it->at_us);
        pending_.erase(due, pending_.end());
        std::string out;
        while (!sent_.empty() && sent_.front().at_us <= now) {
            out.push_back(static_cast<char>(sent_.front().byte));
            sent_.pop_front();
        }
        // All bytes due now go out in one write.
        if (!out.empty()) pair_.WriteMaster(out);
    }
}

}  // namespace sim
