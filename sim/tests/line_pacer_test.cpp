// The character times of the line the virtual drive program paces.
#include "sim/line_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
namespace line_pacer_test {

TEST(LinePacerTest, CharacterTimeIsTenBitTimesRoundedUp) {
    struct Case {
        int32_t baud;
        uint64_t us;
    };
    const std::vector<Case> cases = {
        {9600, 1042},
        {19200, 521},
        {38400, 261},
        {57600, 174},
        {115200, 87},
        {1000000, 10},
        {0, 0},
        {-1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(sim::CharacterTimeUs(c.baud), c.us) << c.baud;
}

TEST(LinePacerTest, CharactersQueueBehindEachOther) {
    sim::LinePacer line;
    // A burst written at once arrives one character time after another.
    EXPECT_EQ(line.Next(1000, 9600), 2042u);
    EXPECT_EQ(line.Next(1000, 9600), 3084u);
    EXPECT_EQ(line.Next(1000, 9600), 4126u);
    // An idle line starts the next character when it is ready.
    EXPECT_EQ(line.Next(100000, 9600), 101042u);
    // A rate switch takes effect with the next character.
    EXPECT_EQ(line.Next(100000, 57600), 101216u);
    // An unpaced line passes characters on when they are ready, never before
    // one ahead of them.
    EXPECT_EQ(line.Next(200000, 0), 200000u);
    EXPECT_EQ(line.Next(150000, 0), 200000u);
}

// What the monitor can show at most: a read at 9600 baud (request and answer
// of a four-digit value) takes the line about 22 ms, well under fifty a second.
TEST(LinePacerTest, ReadTelegramsAt9600BaudStayUnderFiftyASecond) {
    constexpr int kRequest = 8;  // EOT, address, code (5), ENQ
    constexpr int kAnswer = 13;  // STX, code (5), '=', value (4), ETX, BCC
    sim::LinePacer toDrive;
    sim::LinePacer toProgram;
    uint64_t now = 0;
    int reads = 0;
    while (true) {
        uint64_t heard = now;
        for (int i = 0; i < kRequest; ++i) heard = toDrive.Next(now, 9600);
        uint64_t answered = heard;
        for (int i = 0; i < kAnswer; ++i) answered = toProgram.Next(heard, 9600);
        if (answered > 1000000) break;
        now = answered;
        ++reads;
    }
    EXPECT_EQ(reads, 1000000 / ((kRequest + kAnswer) * 1042));
    EXPECT_LT(reads, 50);
}

}  // namespace line_pacer_test
}  // namespace
