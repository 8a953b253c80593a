// The far side of a CAN socket, joined to the virtual CAN bus.
#include "sim/can_socket_peer.h"

#include <linux/can/error.h>
#include <linux/can/raw.h>
#include <net/if.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace sim {

namespace {

// The adapter library's message as the virtual bus reads and writes it:
// identifier, type (bit 0 remote), length, eight data bytes.
constexpr size_t kMessageSize = 16;
// Byte offsets within the bus message: the identifier fills bytes 0 to 3, the type byte sits at 4,
// the length at 5 and the eight data bytes at 6 to 13. Bytes 14 and 15 are only ever zero, from
// the memset in ToMessage.
constexpr size_t kMessageTypeAt = 4;
constexpr size_t kMessageLengthAt = 5;
constexpr size_t kMessageDataAt = 6;
constexpr uint8_t kSocketRemoteType = 0x01;
// Frames one pump moves each way at most, so a bus that never falls silent
// cannot hold it.
constexpr int kMaxFramesPerPump = 4096;
// The pump thread waits at most this long for socket input before each pump. Frames arriving from
// the bus therefore also reach the socket within about a millisecond when the program sends
// nothing.
constexpr int kPumpPollMs = 1;

// The identifier is masked to 29 bits for an extended frame or 11 for a standard one, so no flag
// bit (EFF, RTR, ERR) reaches the message; RTR travels as bit 0 of the type byte instead. Example:
// can_id 0x80000123 gives identifier 0x123. All eight data bytes are copied whatever the length.
void ToMessage(const can_frame& frame, uint8_t* message) {
    std::memset(message, 0, kMessageSize);
    const uint32_t id = frame.can_id & ((frame.can_id & CAN_EFF_FLAG) != 0 ? CAN_EFF_MASK : CAN_SFF_MASK);
    std::memcpy(message, &id, sizeof id);
    message[kMessageTypeAt] = (frame.can_id & CAN_RTR_FLAG) != 0 ? kSocketRemoteType : 0;
    message[kMessageLengthAt] = frame.len;
    std::memcpy(message + kMessageDataAt, frame.data, sizeof frame.data);
}

// Only the 11 standard-identifier bits survive, so every frame from the bus reaches the socket as
// a standard frame; identifier 0x1234 becomes can_id 0x234. A length above CAN_MAX_DLEN (8) is
// clamped to 8.
can_frame FromMessage(const uint8_t* message) {
    can_frame frame{};
    uint32_t id = 0;
    std::memcpy(&id, message, sizeof id);
    frame.can_id = (id & CAN_SFF_MASK) | ((message[kMessageTypeAt] & kSocketRemoteType) != 0 ? CAN_RTR_FLAG : 0);
    frame.len = std::min<uint8_t>(message[kMessageLengthAt], CAN_MAX_DLEN);
    std::memcpy(frame.data, message + kMessageDataAt, sizeof frame.data);
    return frame;
}

}  // namespace

CanSocketPeer::CanSocketPeer(VirtualCanBus& bus) : bus_(bus) {}

// The pump thread is joined before the socket is closed, so it cannot pump on a descriptor that
// Disconnect has just released.
CanSocketPeer::~CanSocketPeer() {
    StopPumping();
    Disconnect();
}

// Returns one end of a sequenced-packet pair to the caller, who owns it, and keeps the other; each
// send or recv then moves exactly one can_frame record. On failure it returns -errno and leaves
// any existing connection as it was. On success it closes the previous socket and drops its queued
// frames.
int CanSocketPeer::MakeSocketPair() {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) < 0) return -errno;
    std::lock_guard<std::mutex> lock(mutex_);
    DisconnectLocked();
    socket_ = ends[1];
    bus_.Activate();
    return ends[0];
}

// On success the raw CAN socket replaces any previous connection and the function returns 0. An
// unknown interface name gives index 0, and the function returns the negated errno without
// binding.
int CanSocketPeer::JoinInterface(const std::string& name) {
    const int fd = ::socket(PF_CAN, SOCK_RAW | SOCK_CLOEXEC, CAN_RAW);
    if (fd < 0) return -errno;
    sockaddr_can address{};
    address.can_family = AF_CAN;
    address.can_ifindex = static_cast<int>(::if_nametoindex(name.c_str()));
    if (address.can_ifindex == 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0) {
        // errno is saved first because close may overwrite it.
        const int error = errno;
        ::close(fd);
        return -error;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    DisconnectLocked();
    socket_ = fd;
    bus_.Activate();
    return 0;
}

void CanSocketPeer::Disconnect() {
    std::lock_guard<std::mutex> lock(mutex_);
    DisconnectLocked();
}

// The caller holds mutex_. Frames the old socket never accepted are dropped, so they cannot reach
// a later connection.
void CanSocketPeer::DisconnectLocked() {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
    outgoing_.clear();
}

bool CanSocketPeer::Connected() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return socket_ >= 0;
}

void CanSocketPeer::Pump() {
    std::lock_guard<std::mutex> lock(mutex_);
    PumpLocked();
}

// The caller holds mutex_. The socket is drained to the bus first, then the bus to the socket,
// with at most kMaxFramesPerPump frames each way. While hold_ is set, nothing is read from the
// socket at all.
void CanSocketPeer::PumpLocked() {
    if (socket_ < 0) return;
    for (int n = 0; !hold_ && n < kMaxFramesPerPump; ++n) {
        can_frame frame{};
        const ssize_t got = ::recv(socket_, &frame, sizeof frame, MSG_DONTWAIT);
        // Zero means an empty record or a closed peer; a negative result (EAGAIN) means nothing is
        // waiting.
        if (got <= 0) break;
        const auto* bytes = reinterpret_cast<const uint8_t*>(&frame);
        received_.emplace_back(bytes, bytes + got);
        // Every record is logged in received_ as raw bytes, but one that is not exactly a
        // can_frame in size is never forwarded to the bus.
        if (static_cast<size_t>(got) != sizeof frame) continue;
        uint8_t message[kMessageSize];
        ToMessage(frame, message);
        bus_.Write(message);
    }
    // A frame already queued in outgoing_ goes before anything new from the bus, which keeps
    // frames from SendFrame and from the bus in order. Any nonzero result from bus_.Read ends the
    // loop.
    for (int n = 0; n < kMaxFramesPerPump; ++n) {
        if (outgoing_.empty()) {
            uint8_t message[kMessageSize];
            if (bus_.Read(message) != 0) break;
            outgoing_.push_back(FromMessage(message));
        }
        // A full socket keeps the frame here until the program has read.
        if (::send(socket_, &outgoing_.front(), sizeof(can_frame), MSG_DONTWAIT | MSG_NOSIGNAL) !=
            static_cast<ssize_t>(sizeof(can_frame)))
            break;
        outgoing_.pop_front();
    }
}

// A second call does nothing while the thread is still joinable. The socket number is read under
// the lock because Disconnect may close it at any time. With no socket, poll is skipped and the
// loop calls Pump again without waiting.
void CanSocketPeer::StartPumping() {
    if (pump_.joinable()) return;
    stop_ = false;
    pump_ = std::thread([this] {
        while (!stop_) {
            int fd;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                fd = socket_;
            }
            pollfd wait{fd, POLLIN, 0};
            if (fd >= 0) ::poll(&wait, 1, kPumpPollMs);
            Pump();
        }
    });
}

// After the join the thread is no longer joinable, so StartPumping can start a fresh one.
void CanSocketPeer::StopPumping() {
    stop_ = true;
    if (pump_.joinable()) pump_.join();
}

// The frame queues behind any frames the socket has not yet taken and is pumped at once.
void CanSocketPeer::SendFrame(const can_frame& frame) {
    std::lock_guard<std::mutex> lock(mutex_);
    outgoing_.push_back(frame);
    PumpLocked();
}

// The events are masked to the error-class bits and the ERR flag is set; the length is CAN_ERR_DLC
// and all eight data bytes come from data.
void CanSocketPeer::SendErrorFrame(uint32_t events, const std::array<uint8_t, 8>& data) {
    can_frame frame{};
    frame.can_id = CAN_ERR_FLAG | (events & CAN_ERR_MASK);
    frame.len = CAN_ERR_DLC;
    std::copy(data.begin(), data.end(), frame.data);
    SendFrame(frame);
}

// The bus is marked bus-off before the error frame is queued, so no later pump can move an
// ordinary frame ahead of that state.
void CanSocketPeer::BusOff() {
    bus_.SetBusOff(true);
    SendErrorFrame(CAN_ERR_BUSOFF);
}

void CanSocketPeer::Restart() {
    bus_.SetBusOff(false);
    SendErrorFrame(CAN_ERR_RESTARTED);
}

// While the hold is on, the program's frames stay in the socket until its buffer fills, and bus
// frames still flow to the program.
void CanSocketPeer::HoldTransmit(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    hold_ = on;
}

// Returns a copy made under the lock, so the pump thread can keep appending while the caller
// reads.
std::vector<std::vector<uint8_t>> CanSocketPeer::Received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

}  // namespace sim
