// A device on a memory serial line for the fuzz targets of the telegram bus:
// it answers each request the host sends (a read at its ENQ, a write at the
// check character after its ETX) with what a script says, and keeps every
// byte it heard.
//
// Given replies, it answers every request with the next one, begun again
// after the last, and hears every character. Given an answerer and its own
// line settings, it hears only characters sent whole at its framing (any
// other drops the request heard so far) and answers what the answerer
// gives for the request: the bytes heard since the last EOT, the EOT first
// and the ENQ or check character last. An answerer may give no answer; the
// request then goes on growing until the next EOT.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bus/serial/striowin.h"
#include "platform/system/serial_port.h"
#include "platform/testing/memory_serial_line.h"

namespace testsupport {

class ScriptedLineDevice : public platform::LineDevice {
public:
    using Answerer = std::function<std::optional<std::vector<uint8_t>>(const std::string& request)>;

    explicit ScriptedLineDevice(std::vector<std::vector<uint8_t>> replies) : replies_(std::move(replies)) {}
    ScriptedLineDevice(Answerer answerer, const platform::SerialSettings& settings)
        : answerer_(std::move(answerer)), settings_(settings), framed_(true) {}

    void OnCharacter(platform::MemorySerialLine& line, const platform::LineCharacter& c) override {
        if (framed_ && (c.faults != 0 || !platform::SameLineFraming(c.sent_with, settings_))) {
            request_.clear();
            afterEtx_ = false;
            return;
        }
        sent_.push_back(static_cast<char>(c.byte));
        const bool checkFollows = afterEtx_;
        afterEtx_ = c.byte == kETX;
        if (c.byte == kEOT) {
            request_.assign(1, static_cast<char>(c.byte));
            return;
        }
        request_.push_back(static_cast<char>(c.byte));
        if (c.byte != kENQ && !checkFollows) return;
        std::optional<std::vector<uint8_t>> answer = Next();
        if (!answer) return;
        request_.clear();
        line.SendToHost(this, *answer, settings_, c.end_us);
    }

    // Every byte heard, in order.
    const std::string& Sent() const { return sent_; }

private:
    std::optional<std::vector<uint8_t>> Next() {
        if (answerer_) return answerer_(request_);
        if (replies_.empty()) return std::nullopt;
        const std::vector<uint8_t>& reply = replies_[next_];
        next_ = (next_ + 1) % replies_.size();
        return reply;
    }

    std::vector<std::vector<uint8_t>> replies_;
    size_t next_ = 0;
    Answerer answerer_;
    platform::SerialSettings settings_;
    bool framed_ = false;
    std::string request_;
    std::string sent_;
    bool afterEtx_ = false;
};

// A script of replies from fuzz input: each a length byte and as many bytes
// (fewer where the input ends).
inline std::vector<std::vector<uint8_t>> ReplyScript(const uint8_t* data, size_t size) {
    std::vector<std::vector<uint8_t>> replies;
    size_t at = 0;
    while (at < size) {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        replies.emplace_back(data + at + 1, data + at + 1 + length);
        at += 1 + length;
    }
    return replies;
}

}  // namespace testsupport
