// Fuzz target of the kernel's answers about a link: the first thirteen input
// bytes give a link (index, up, bit rate) and a sequence number, the rest is
// an answer as the kernel might send it.
//
// Whatever the answer, its reading stays within it and gives either an error
// and no state of the link, or the state; an acknowledgement never reads as
// a link. The request that sets the link, read as an answer, gives back its
// index, its state and its rate, also with any answer after it.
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
    socketcan::ReadAcknowledgement(answer.data(), answer.size(), sequence);

    std::vector<uint8_t> request = socketcan::SetLinkRequest(index, up, bitrate, sequence);
    Require(socketcan::ReadAcknowledgement(request.data(), request.size(), sequence) == EBADMSG);
    request.insert(request.end(), answer.begin(), answer.end());
    for (size_t length : {request.size() - answer.size(), request.size()}) {
        const socketcan::LinkState read = socketcan::ReadLinkAnswer(request.data(), length, sequence);
        Require(read.error == 0 && read.index == index && read.up == up);
        Require(read.kind == (bitrate != 0 ? "can" : ""));
        Require(read.bitrate == bitrate);
    }
    return 0;
}
