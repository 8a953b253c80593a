// Fuzz target of the kernel's answers about a link: the first thirteen input
// bytes give a link (index, up, bit rate) and a sequence number, the rest is
// an answer as the kernel might send it.
//
// Whatever the answer, its reading stays within it and gives either an error
// and no state of the link, or the state; an acknowledgement never reads as
// a link. The request that sets the link, read as an answer, gives back its
// index, its state and its rate, also with any answer after it. An answer
// with another sequence number gives no state: alone it is no answer, and
// before the one asked for it is passed over; an answer that holds the
// sequence number nowhere a message could begin gives no state either.
#include <linux/netlink.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bus/socketcan/link_netlink.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

template <typename Value>
Value Take(const uint8_t*& data) {
    Value value;
    std::memcpy(&value, data, sizeof value);
    data += sizeof value;
    return value;
}

void RequireNoStateWithError(const socketcan::LinkState& link) {
    if (link.error == 0) return;
    Require(link.index == 0 && !link.up && link.kind.empty() && link.bitrate == 0);
}

void RequireNoState(const socketcan::LinkState& link) {
    Require(link.error != 0);
    RequireNoStateWithError(link);
}

// Whether `sequence` stands where a message's header could hold it: at a
// four-byte boundary, with a whole header there.
bool MayHold(const std::vector<uint8_t>& answer, uint32_t sequence) {
    for (size_t at = 0; at + sizeof(nlmsghdr) <= answer.size(); at += NLMSG_ALIGNTO) {
        uint32_t value = 0;
        std::memcpy(&value, answer.data() + at + offsetof(nlmsghdr, nlmsg_seq), sizeof value);
        if (value == sequence) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kLinkBytes = 13;
    if (size < kLinkBytes) return 0;
    const uint8_t* at = data;
    const int32_t index = Take<int32_t>(at);
    const bool up = (Take<uint8_t>(at) & 1) != 0;
    const uint32_t bitrate = Take<uint32_t>(at);
    const uint32_t sequence = Take<uint32_t>(at);
    // The answer in a buffer of its own size: a read past it is caught.
    const std::vector<uint8_t> answer(at, data + size);

    const socketcan::LinkState link = socketcan::ReadLinkAnswer(answer.data(), answer.size(), sequence);
    RequireNoStateWithError(link);
    const int acknowledged = socketcan::ReadAcknowledgement(answer.data(), answer.size(), sequence);
    if (!MayHold(answer, sequence)) {
        RequireNoState(link);
        Require(acknowledged == EBADMSG);
    }

    std::vector<uint8_t> request = socketcan::SetLinkRequest(index, up, bitrate, sequence);
    Require(socketcan::ReadAcknowledgement(request.data(), request.size(), sequence) == EBADMSG);
    request.insert(request.end(), answer.begin(), answer.end());
    for (size_t length : {request.size() - answer.size(), request.size()}) {
        const socketcan::LinkState read = socketcan::ReadLinkAnswer(request.data(), length, sequence);
        Require(read.error == 0 && read.index == index && read.up == up);
        Require(read.kind == (bitrate != 0 ? "can" : ""));
        Require(read.bitrate == bitrate);
    }

    // The answer to another request, alone and before the one asked for.
    const uint32_t other = sequence + 1 + static_cast<uint32_t>(index & 0xFF);
    std::vector<uint8_t> both =
        socketcan::SetLinkRequest(static_cast<int32_t>(static_cast<uint32_t>(index) + 1), !up, bitrate ^ 1u, other);
    RequireNoState(socketcan::ReadLinkAnswer(both.data(), both.size(), sequence));
    const std::vector<uint8_t> asked = socketcan::SetLinkRequest(index, up, bitrate, sequence);
    both.insert(both.end(), asked.begin(), asked.end());
    const socketcan::LinkState read = socketcan::ReadLinkAnswer(both.data(), both.size(), sequence);
    Require(read.error == 0 && read.index == index && read.up == up && read.bitrate == bitrate);
    return 0;
}
