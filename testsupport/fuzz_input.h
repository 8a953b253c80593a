// The bytes of a fuzz input taken one at a time by a target that builds a
// conversation from them (what a device answers, which operation runs). Past
// the end every byte is 0, so a short input is a complete one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace testsupport {

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

}  // namespace testsupport
