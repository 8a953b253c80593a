// Scripted reads, command parameters, the family-3 identification and the
// family fixture drives.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sim/drive_table.h"

namespace {
namespace drive_scripts_test {

using sim::ReadStep;

// Copies the float's bit pattern into the 32-bit word that FLOAT32 parameters hold for their
// values and limits; memcpy reads the bits without a pointer cast.
uint32_t FloatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// What `count` reads of `number` answer, each at `at_us` on the drive clock.
std::vector<uint32_t> Reads(sim::DriveTable& table, int number, int count, uint64_t at_us) {
    std::vector<uint32_t> values;
    for (int i = 0; i < count; ++i) {
        // Values due at at_us are applied before each read, then BeforeValueRead lets the
        // parameter's script or settling advance, so each pass counts as exactly one read; the
        // clock does not move between the reads of one call.
        table.ApplyDueValues(at_us);
        table.BeforeValueRead(number);
        // The number must be in the table, since Find's result is dereferenced without a check.
        values.push_back(table.Find(number)->value);
    }
    return values;
}

// Builds the table the script tests share: 403 as a 16-bit state word starting at 0x1000, 163 as
// FLOAT32 whose limits PutFullRange's returned parameter narrows to 0.0..1.0, 167 as an 8-bit
// value and 4 as a 16-bit command word.
sim::DriveTable StateTable() {
    sim::DriveTable table;
    table.PutFullRange(403, "STATE", "USIGN16", 0x1000);
    sim::DriveParameter* command = table.PutFullRange(163, "IDENT", "FLOAT32", 0);
    command->minimum = FloatBits(0.0f);
    command->maximum = FloatBits(1.0f);
    table.PutFullRange(167, "IDPRG", "USIGN8", 0);
    table.PutFullRange(4, "CMD", "USIGN16", 0);
    return table;
}

TEST(ReadScript, StepsByReadsAndByTimeThenTheLastValueStays) {
    sim::DriveTable table = StateTable();
    // ForReads steps last a number of reads and Until steps last until a time on the drive clock;
    // the clock is still 0 here.
    table.ScriptReads(403,
                      {ReadStep::ForReads(0x1000, 2), ReadStep::Until(0x7000, 5000), ReadStep::ForReads(0x3000, 1)});
    // Both reads at time 0 use up ForReads(0x1000, 2), so the Until step only starts after them.
    EXPECT_EQ(Reads(table, 403, 2, 0), (std::vector<uint32_t>{0x1000, 0x1000}));
    // At 4999 the Until step has not reached 5000, so however many reads come, each sees 0x7000.
    EXPECT_EQ(Reads(table, 403, 3, 4999), (std::vector<uint32_t>{0x7000, 0x7000, 0x7000}));
    // The time has passed: the next step's one read, then its value for good.
    EXPECT_EQ(Reads(table, 403, 3, 5000), (std::vector<uint32_t>{0x3000, 0x3000, 0x3000}));
    // A read of another parameter does not move the script.
    table.ScriptReads(403, {ReadStep::ForReads(1, 1), ReadStep::Forever(2)});
    // These reads only call BeforeValueRead(167), so the new 403 script is still at its first
    // step.
    Reads(table, 167, 3, 6000);
    EXPECT_EQ(Reads(table, 403, 3, 6000), (std::vector<uint32_t>{1, 2, 2}));
}

TEST(ReadScript, AStepWhoseTimeIsOverIsPassedWithoutARead) {
    sim::DriveTable table = StateTable();
    table.ScriptReads(403, {ReadStep::Until(0x2000, 1000), ReadStep::Until(0x5000, 2000), ReadStep::Forever(0xB000)});
    // By 2500 both Until steps, ending at 1000 and 2000, are over, so the very first read already
    // returns the Forever value 0xB000; expired steps use up no read.
    EXPECT_EQ(Reads(table, 403, 1, 2500), (std::vector<uint32_t>{0xB000}));
    // A write ends the script.
    table.ScriptReads(403, {ReadStep::Forever(0x2000)});
    // WriteValue returns 0 when the write is accepted; the written 0x5000 then replaces the
    // Forever(0x2000) answer for the read at 3000.
    EXPECT_EQ(table.WriteValue(403, 0x5000), 0);
    EXPECT_EQ(Reads(table, 403, 1, 3000), (std::vector<uint32_t>{0x5000}));
}

TEST(CommandScript, WrittenValueStartsItsReadsOrItsReturnToZero) {
    sim::DriveTable table = StateTable();
    // Value 7 written to 4 gets this read script; value 3 gets a return to 0 once 500 us have
    // passed since its write.
    table.ScriptCommand(4, 7, {ReadStep::ForReads(7, 2), ReadStep::Until(9, 1000), ReadStep::Forever(0)});
    table.ScriptCommandReturn(4, 3, 500);
    // Moves the drive clock to 10000, the time the writes below are counted from.
    table.ApplyDueValues(10000);
    ASSERT_EQ(table.WriteValue(4, 5), 0);  // no script for 5
    EXPECT_EQ(Reads(table, 4, 2, 10000), (std::vector<uint32_t>{5, 5}));
    ASSERT_EQ(table.WriteValue(4, 7), 0);
    // Times count from the write at 10000.
    EXPECT_EQ(Reads(table, 4, 3, 10500), (std::vector<uint32_t>{7, 7, 9}));
    // At 11000, 1000 us after the write, Until(9, 1000) is over and Forever(0) answers each read;
    // before that, at 10500, the two ForReads steps gave 7, 7 and the Until step gave 9.
    EXPECT_EQ(Reads(table, 4, 2, 11000), (std::vector<uint32_t>{0, 0}));

    ASSERT_EQ(table.WriteValue(4, 3), 0);
    // The write of 3 happened at 11000, so 11499 is 1 us short of its 500 us return and still
    // reads 3, while 11500 reads 0.
    EXPECT_EQ(Reads(table, 4, 1, 11499), (std::vector<uint32_t>{3}));
    EXPECT_EQ(Reads(table, 4, 1, 11500), (std::vector<uint32_t>{0}));
}

TEST(Identification, ClimbsOnTheClockAndEndsWith163AtZero) {
    sim::DriveTable table = StateTable();
    table.identification.enabled = true;
    // With the unit enabled and a 10 s duration, writing 1.0 to 163 at 1 s starts a run that moves
    // 167 with the drive clock.
    table.identification.duration_us = 10'000'000;
    table.ApplyDueValues(1'000'000);
    ASSERT_EQ(table.WriteValue(163, FloatBits(1.0f)), 0);
    EXPECT_EQ(table.identification.starts, 1);
    EXPECT_EQ(Reads(table, 167, 1, 1'000'000), (std::vector<uint32_t>{0}));
    // The expected readings 0 at 1 s, 40 at 5 s and 100 at 11 s fit a climb of 10 per second over
    // the 10 s duration.
    EXPECT_EQ(Reads(table, 167, 1, 5'000'000), (std::vector<uint32_t>{40}));
    EXPECT_EQ(Reads(table, 163, 1, 5'000'000), (std::vector<uint32_t>{FloatBits(1.0f)}));
    EXPECT_EQ(Reads(table, 167, 1, 11'000'000), (std::vector<uint32_t>{100}));
    // Once the duration is over, 167 holds 100, 163 reads back 0, and later reads at 20 s still
    // give 100.
    EXPECT_EQ(Reads(table, 163, 1, 11'000'000), (std::vector<uint32_t>{0}));
    EXPECT_EQ(Reads(table, 167, 1, 20'000'000), (std::vector<uint32_t>{100}));
}

TEST(Identification, EndsEarlyOrIsStoppedWhereItIs) {
    sim::DriveTable table = StateTable();
    table.identification.enabled = true;
    // ends_at stops the climb at 60 instead of 100; by 9 s 167 reads 60 and 163 is back at 0.
    table.identification.ends_at = 60;
    table.ApplyDueValues(0);
    ASSERT_EQ(table.WriteValue(163, FloatBits(1.0f)), 0);
    EXPECT_EQ(Reads(table, 167, 1, 9'000'000), (std::vector<uint32_t>{60}));
    EXPECT_EQ(Reads(table, 163, 1, 9'000'000), (std::vector<uint32_t>{0}));

    table.identification.ends_at = 100;
    ASSERT_EQ(table.WriteValue(163, FloatBits(1.0f)), 0);  // at 9 s
    // The run restarted at 9 s starts again from 0, not from 60, and reads 20 two seconds later.
    EXPECT_EQ(Reads(table, 167, 1, 11'000'000), (std::vector<uint32_t>{20}));
    table.ApplyDueValues(12'000'000);
    // Writing 0 to 163 at 12 s stops the run where it is, so 167 stays at 30 through 19 s.
    ASSERT_EQ(table.WriteValue(163, 0), 0);
    EXPECT_EQ(Reads(table, 167, 1, 19'000'000), (std::vector<uint32_t>{30}));
    EXPECT_EQ(Reads(table, 163, 1, 19'000'000), (std::vector<uint32_t>{0}));
    // Both writes of 1.0 count as starts; the write of 0 does not.
    EXPECT_EQ(table.identification.starts, 2);
}

TEST(Identification, OffLeaves163AndProgressAlone) {
    sim::DriveTable table = StateTable();
    ASSERT_EQ(table.WriteValue(163, FloatBits(1.0f)), 0);
    // Without identification.enabled, 167 stays 0 and 163 keeps the written 1.0 however far the
    // clock runs.
    EXPECT_EQ(Reads(table, 167, 1, 50'000'000), (std::vector<uint32_t>{0}));
    EXPECT_EQ(Reads(table, 163, 1, 50'000'000), (std::vector<uint32_t>{FloatBits(1.0f)}));
}

TEST(StopCommand, EndsAStateFiveOrSevenAfterItsTime) {
    struct Case {
        const char* name;
        bool highNibble;
        uint32_t state;    // 403 before the write
        uint32_t written;  // to 15
        uint32_t before;   // 403 just before the time is up
        uint32_t after;    // and from then on
    } cases[] = {
        {"5, family 4", true, 0x5012, FloatBits(1.0f), 0x5012, 0x2012},
        {"7, family 4", true, 0x7000, FloatBits(1.0f), 0x7000, 0x2000},
        {"7, family 5", false, 0x30007, FloatBits(1.0f), 0x30007, 0x30002},
        {"3 stays", true, 0x3000, FloatBits(1.0f), 0x3000, 0x3000},
        {"0.0 written", true, 0x5000, 0, 0x5000, 0x5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::DriveTable table = StateTable();
        sim::DriveParameter* command = table.PutFullRange(15, "CMD15", "FLOAT32", 0);
        command->minimum = FloatBits(0.0f);
        command->maximum = FloatBits(10.0f);
        // 0x30007 does not fit the 16-bit STATE that StateTable puts, so 403 is put again as
        // USIGN32 with the case's starting value.
        table.PutFullRange(403, "STATE", "USIGN32", c.state);
        // The expected values show where the state digit sits: with high_nibble in the top nibble
        // of the 16-bit word (0x5012 becomes 0x2012), without it in the lowest nibble (0x30007
        // becomes 0x30002).
        table.control_word.high_nibble = c.highNibble;
        table.stop.enabled = true;
        table.stop.after_us = 2'000'000;
        table.ApplyDueValues(1'000'000);
        // The write at 1 s plus after_us of 2 s puts the stop at 3 s: 2999999 still reads the old
        // state, 3000000 the new one.
        ASSERT_EQ(table.WriteValue(15, c.written), 0);
        EXPECT_EQ(Reads(table, 403, 1, 2'999'999), (std::vector<uint32_t>{c.before}));
        EXPECT_EQ(Reads(table, 403, 1, 3'000'000), (std::vector<uint32_t>{c.after}));
        // stops counts only stops that changed 403; the state 0x3000 and a written 0.0 leave it
        // alone and count nothing.
        EXPECT_EQ(table.stop.stops, c.after != c.before ? 1 : 0);
    }
    // Off, the write is only a write.
    sim::DriveTable table = StateTable();
    table.PutFullRange(15, "CMD15", "USIGN8", 0);
    // Setting the field directly gives 403 the state 0x5000 without going through a write.
    table.Find(403)->value = 0x5000;
    ASSERT_EQ(table.WriteValue(15, 1), 0);
    EXPECT_EQ(Reads(table, 403, 1, 50'000'000), (std::vector<uint32_t>{0x5000}));
}

TEST(FamilyFixtures, LoadWithWhatTheSetupWindowsRead) {
    struct Case {
        const char* file;
        uint32_t type;
        std::vector<int> parameters;
    };
    // Each case names a stock fixture, the type number it must declare, and parameters that must
    // be present in it.
    const Case cases[] = {
        {"marlo_drive.tbl", 3012, {90,  91,  92,  150, 151, 152, 163, 167, 300, 403, 844,
                                   960, 961, 971, 977, 14,  400, 401, 405, 406, 165, 650}},
        {"ruvex_drive.tbl", 4012, {90,  91,  92,  151, 152, 403, 46,  700, 701, 711, 712, 763, 764, 766,
                                   767, 768, 817, 819, 823, 824, 825, 826, 827, 828, 829, 855, 858}},
        {"pesco_drive.tbl", 5123, {90,  91,  92,  151, 152, 272, 274, 308, 403, 761, 765, 773,
                                   774, 775, 780, 781, 782, 783, 784, 785, 786, 787, 788, 789,
                                   790, 791, 792, 793, 794, 796, 432, 476, 482, 803, 852}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        // On failure Load leaves an empty optional and the message in error, which the assertion
        // prints.
        auto table = sim::DriveTable::Load(sim::StockFixturePath(c.file), &error);
        ASSERT_TRUE(table.has_value()) << error;
        EXPECT_EQ(table->type_number, c.type);
        // Each fixture's type number is also the value of its parameter 91.
        EXPECT_EQ(table->Find(91)->value, c.type);
        for (int number : c.parameters) EXPECT_NE(table->Find(number), nullptr) << number;
        // 151 and 152 must carry the same value texts in every family.
        EXPECT_EQ(table->Find(151)->value_texts, table->Find(152)->value_texts);
    }
    std::string error;
    auto marlo = sim::DriveTable::Load(sim::StockFixturePath("marlo_drive.tbl"), &error);
    EXPECT_EQ(marlo->Find(300)->value_texts, (std::map<int, std::string>{{0, "VFC"}, {1, "FOR"}, {2, "SFC"}}));
    // FLOAT32 values compare as bit patterns, so 92 must hold exactly 205.5f.
    EXPECT_EQ(marlo->Find(92)->value, FloatBits(205.5f));
    auto ruvex = sim::DriveTable::Load(sim::StockFixturePath("ruvex_drive.tbl"), &error);
    // This fixture declares the same type 4012 as ruvex_drive.tbl but is checked for a different
    // parameter set.
    auto motor = sim::DriveTable::Load(sim::StockFixturePath("ruvex_motor_drive.tbl"), &error);
    ASSERT_TRUE(motor.has_value()) << error;
    EXPECT_EQ(motor->type_number, 4012u);
    for (int number : {15,  42,  43,  120, 150, 153, 158, 163, 260, 280, 281, 284, 289,
                       290, 403, 431, 432, 450, 451, 832, 886, 889, 918, 919, 921}) {
        EXPECT_NE(motor->Find(number), nullptr) << number;
    }
    EXPECT_EQ(motor->Find(42)->elements.size(), 3u);
    EXPECT_EQ(motor->Find(43)->elements.size(), 3u);
    EXPECT_EQ(motor->Find(120)->value_texts.at(4), "ECOID");
    EXPECT_EQ(motor->Find(120)->value_texts.at(5), "ECOFF");
    EXPECT_EQ(motor->Find(889)->value, 0x1Du);
    EXPECT_EQ(ruvex->Find(152)->minimum, 1u);
    auto pesco = sim::DriveTable::Load(sim::StockFixturePath("pesco_drive.tbl"), &error);
    EXPECT_EQ(pesco->Find(773)->value_texts, (std::map<int, std::string>{{0, "OFF"}, {1, "ON"}}));
    EXPECT_EQ(pesco->Find(761)->elements, (std::vector<uint32_t>{0xFFFFFFFFu, 0, 1, 2}));
    // The units and the scaling: pairs, texts and value texts.
    EXPECT_EQ(pesco->Find(789)->elements, (std::vector<uint32_t>{10, 1}));
    EXPECT_EQ(pesco->Find(790)->elements, (std::vector<uint32_t>{2048, 5}));
    EXPECT_EQ(pesco->Find(793)->text, "mm/s");
    EXPECT_EQ(ruvex->Find(46)->value, 0xA4000u);
    EXPECT_EQ(ruvex->Find(819)->value_texts.at(3), "Rotary");
    EXPECT_EQ(ruvex->Find(824)->value_texts.at(6), "rpm");
}

}  // namespace drive_scripts_test
}  // namespace
