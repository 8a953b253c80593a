// The times of characters on one direction of a serial line: each character
// takes ten bit times (start bit, seven data bits, parity, stop bit), and a
// character cannot start before the one ahead of it has left the line.
#pragma once

#include <cstdint>

namespace sim {

// Microseconds one character takes at `baud` (rounded up); 0 for an unknown
// or non-positive rate, where nothing is paced.
uint64_t CharacterTimeUs(int32_t baud);

class LinePacer {
public:
    // When a character that is ready to go at `ready_us` has fully arrived
    // at the far end of a line running at `baud` (the rate it is sent at).
    uint64_t Next(uint64_t ready_us, int32_t baud);

private:
    uint64_t free_at_us_ = 0;
};

}  // namespace sim
