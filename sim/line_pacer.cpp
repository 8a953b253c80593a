// Character times on a serial line.
#include "sim/line_pacer.h"

#include <algorithm>

namespace sim {

namespace {

constexpr uint64_t kBitsPerCharacter = 10;
constexpr uint64_t kPacerUsPerSecond = 1000000;

}  // namespace

uint64_t CharacterTimeUs(int32_t baud) {
    if (baud <= 0) return 0;
    const uint64_t rate = static_cast<uint64_t>(baud);
    // Rounds up: at 9600 baud, 10,000,000 / 9600 is 1041.67, so one character takes 1042 us.
    return (kBitsPerCharacter * kPacerUsPerSecond + rate - 1) / rate;
}

uint64_t LinePacer::Next(uint64_t ready_us, int32_t baud) {
    // A character starts at the later of its ready time and the end of the character before it.
    // Two characters both ready at 0 at 9600 baud arrive at 1042 and 2084.
    free_at_us_ = std::max(ready_us, free_at_us_) + CharacterTimeUs(baud);
    return free_at_us_;
}

}  // namespace sim
