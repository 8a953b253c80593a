/*
 * Checks the drive table's text format and its behaviour: loading the stock fixture field by
 * field, limits and defaults taken from a parameter's type with writes checked against them,
 * values that settle after a number of reads, and the drive record's runmode and setkind keys.
 * Parse takes the text, a name used in messages and an error string; every rejected input must
 * give an exact message of the form "name line N: ...". Load reports by the file's base name, also
 * for CRLF text, and gives the full path for a missing file. The last test drives hand-mode motion
 * through command texts, the control word and timed stops.
 */
#include "sim/drive_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/test_env.h"

namespace {
namespace drive_table_test {

TEST(DriveTable, StockFixtureLoads) {
    std::string error;
    auto table = sim::DriveTable::Load(sim::StockFixturePath("drive.tbl"), &error);
    ASSERT_TRUE(table.has_value()) << error;
    EXPECT_EQ(table->type_number, 5000u);
    EXPECT_EQ(table->version, 620u);

    // A lookup of an absent number gives nullptr, so each parameter is asserted before its fields
    // are read.
    const sim::DriveParameter* speed = table->Find(123);
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->name, "SPEED");
    EXPECT_EQ(speed->type->code, '=');
    EXPECT_EQ(speed->minimum, 0xFFFFE890u);  // -6000
    EXPECT_EQ(speed->maximum, 6000u);
    EXPECT_EQ(speed->read_level, 1);
    EXPECT_EQ(speed->write_level, 3);

    const sim::DriveParameter* mode = table->Find(120);
    ASSERT_NE(mode, nullptr);
    // flags equals kFlagValueTexts alone, so no other flag is set on 120.
    EXPECT_EQ(mode->flags, sim::kFlagValueTexts);
    EXPECT_EQ(mode->value_texts.at(1), "Speed control");

    const sim::DriveParameter* name = table->Find(130);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text, "Axis one");

    const sim::DriveParameter* offsets = table->Find(201);
    ASSERT_NE(offsets, nullptr);
    EXPECT_EQ(offsets->flags, sim::kFlagArray);
    // As 32-bit two's complement words, 0xFFFFFFFF and 0xFFFFFFFD are -1 and -3.
    EXPECT_EQ(offsets->elements, (std::vector<uint32_t>{0xFFFFFFFF, 2, 0xFFFFFFFD, 0, 0, 0, 0, 0}));

    // 90 is read-only and flagged for hex display.
    EXPECT_TRUE(table->Find(90)->read_only);
    EXPECT_EQ(table->Find(90)->flags, sim::kFlagHex);
}

TEST(DriveTable, DefaultsAndLimitsFollowTheType) {
    std::string error;
    auto table = sim::DriveTable::Parse(
        "param 1 A INT16\nparam 2 B USIGN8\nparam 3 C FLOAT32\nparam 4 D INT32 default=-7\n", "t", &error);
    ASSERT_TRUE(table.has_value()) << error;
    // Without explicit limits the type's full range applies: INT16 gives -32768..32767, kept
    // sign-extended as 0xFFFF8000..0x7FFF, USIGN8 tops out at 0xFF, and FLOAT32's minimum
    // 0xFF800000 is the pattern of negative infinity.
    EXPECT_EQ(table->Find(1)->minimum, 0xFFFF8000u);
    EXPECT_EQ(table->Find(1)->maximum, 0x7FFFu);
    EXPECT_EQ(table->Find(2)->maximum, 0xFFu);
    EXPECT_EQ(table->Find(3)->minimum, 0xFF800000u);
    // default=-7 becomes the two's complement word 0xFFFFFFF9.
    EXPECT_EQ(table->Find(4)->value, 0xFFFFFFF9u);
    // Writes are checked against the type's signedness.
    EXPECT_EQ(table->WriteValue(1, 0xFFFF8000u), 0);
    // 0xFFFF8000 is -32768, the bottom of INT16, while 0x8000 read as a 32-bit value is 32768,
    // above 32767, so it is refused.
    EXPECT_EQ(table->WriteValue(1, 0x8000u), sim::kStatusInvalidValue);
    EXPECT_EQ(table->WriteValue(2, 0x100u), sim::kStatusInvalidValue);
    EXPECT_EQ(table->WriteValue(3, 0x7FC00000u), sim::kStatusInvalidValue);  // NaN
    // 0x3F800000 is 1.0f, inside FLOAT32's range.
    EXPECT_EQ(table->WriteValue(3, 0x3F800000u), 0);
}

// A state word that leaves its start-up state: the reads the table names
// still see the starting value, the next one the settled value, and it stays.
TEST(DriveTable, ASettlingValueComesAfterItsReads) {
    struct Case {
        const char* line;
        int startingReads;
    } cases[] = {
        {"param 403 STAT USIGN16 hex settles=0x2000 after=3\n", 3},
        {"param 403 STAT USIGN16 hex settles=0x2000\n", 1},
        {"param 403 STAT USIGN16 hex settles=0x2000 after=0\n", 0},
    };
    // Each pass reads 403 and then calls BeforeValueRead for 404, which this table does not hold.
    for (const Case& c : cases) {
        std::string error;
        auto table = sim::DriveTable::Parse(c.line, "t", &error);
        ASSERT_TRUE(table.has_value()) << error;
        std::vector<uint32_t> seen;
        for (int read = 0; read < c.startingReads + 3; ++read) {
            table->BeforeValueRead(403);
            seen.push_back(table->Find(403)->value);
            table->BeforeValueRead(404);  // another parameter's read moves nothing
        }
        // Example: after=3 expects 0, 0, 0, then 0x2000 three times; without after one read sees
        // 0, and after=0 settles before the first read; 0 is the starting value as no value= is
        // given.
        std::vector<uint32_t> expected(static_cast<size_t>(c.startingReads), 0);
        expected.resize(expected.size() + 3, 0x2000);
        EXPECT_EQ(seen, expected) << c.line;
    }

    // A value written before the drive settled stays.
    std::string error;
    // value=1 starts the parameter, and settles=5 after=1 would take over from the second read;
    // the write of 9 comes first and is still there after three reads.
    auto table = sim::DriveTable::Parse("param 7 LEVEL USIGN8 value=1 settles=5 after=1\n", "t", &error);
    ASSERT_TRUE(table.has_value()) << error;
    EXPECT_EQ(table->WriteValue(7, 9), 0);
    for (int read = 0; read < 3; ++read) table->BeforeValueRead(7);
    EXPECT_EQ(table->Find(7)->value, 9u);
}

// The drive record turns the run-mode change on: the run mode follows its
// selection after the reads it names.
TEST(DriveTable, TheDriveRecordTurnsTheRunModeChangeOn) {
    std::string error;
    auto table = sim::DriveTable::Parse(
        "drive type=4120 runmode=1\nparam 151 MODE USIGN8 value=2\nparam 152 APPL USIGN8 value=2\n", "t", &error);
    ASSERT_TRUE(table.has_value()) << error;
    ASSERT_EQ(table->WriteValue(152, 3), 0);
    std::vector<uint32_t> seen;
    for (int read = 0; read < 3; ++read) {
        table->BeforeValueRead(151);
        seen.push_back(table->Find(151)->value);
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{2, 3, 3}));
}

// The drive record's set kind goes to the data-set parameters (SC group above
// 0) that name no kind of their own, and to no other.
TEST(DriveTable, TheDriveRecordGivesTheDataSetParametersTheirKind) {
    std::string error;
    auto table = sim::DriveTable::Parse(
        "drive type=4120 setkind=2\nparam 1 SET USIGN8 sc=3\nparam 2 ACT USIGN8 sc=3 kind=1\n"
        "param 3 CMD USIGN8 sc=0\n",
        "t",
        &error);
    ASSERT_TRUE(table.has_value()) << error;
    // Parameter 1 (sc=3, no kind) takes the set kind '2', parameter 2 keeps its own '1', and
    // parameter 3 with sc=0 gets '0' instead of the set kind.
    EXPECT_EQ(table->Find(1)->kind, '2');
    EXPECT_EQ(table->Find(2)->kind, '1');
    EXPECT_EQ(table->Find(3)->kind, '0');
}

TEST(DriveTable, BrokenFixtureNamesTheLine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"# ok\n\nfoo 1\n", "bad.tbl line 3: unknown record \"foo\""},
        {"param 12 MODE INT33\n", "bad.tbl line 1: unknown type \"INT33\""},
        {"param 12 MODE\n", "bad.tbl line 1: param needs a number, a name and a type"},
        {"param 1000 X INT32\n", "bad.tbl line 1: parameter number 1000 is outside 0..999"},
        {"param 1x X INT32\n", "bad.tbl line 1: \"1x\" is not a number"},
        {"param 5 TOOLONG INT32\n", "bad.tbl line 1: name \"TOOLONG\" is longer than 6 characters"},
        {"param 5 A INT32\nparam 5 B INT32\n", "bad.tbl line 2: parameter 5 is described twice"},
        {"param 5 A USIGN8 value=256\n", "bad.tbl line 1: value is outside the parameter's limits"},
        {"param 5 A INT32 max=10 default=11\n", "bad.tbl line 1: default is outside the parameter's limits"},
        {"param 5 A INT32 read=16\n", "bad.tbl line 1: read level 16 is outside 0..15"},
        {"param 5 A INT32 colour=red\n", "bad.tbl line 1: unknown key \"colour\""},
        {"param 5 A INT32 fast\n", "bad.tbl line 1: unknown word \"fast\""},
        {"param 5 A STRING elements=3\n", "bad.tbl line 1: type STRING cannot be an array"},
        {"param 5 A INT8 elements=2 values=1,2,3\n", "bad.tbl line 1: 3 values for 2 elements"},
        {"param 5 A INT8 elements=2 values=1,200\n", "bad.tbl line 1: element 1 is outside the parameter's limits"},
        {"param 5 A INT8 values=1\n", "bad.tbl line 1: values without elements"},
        {"param 5 A STRING value=\"open\n", "bad.tbl line 1: unterminated quote"},
        {"param 5 A USIGN32 value=0x100000000\n", "bad.tbl line 1: \"0x100000000\" does not fit 32 bits"},
        {"text 7 0 Off\n", "bad.tbl line 1: text for parameter 7, which is not described above"},
        {"param 7 A USIGN8\ntext 7 256 Off\n", "bad.tbl line 2: value index 256 is outside 0..255"},
        {"param 7 A USIGN8\ntext 7 1\n", "bad.tbl line 2: text needs a parameter number, an index and a text"},
        {"drive type=1 speed=2\n", "bad.tbl line 1: unknown key \"speed\""},
        {"drive type=1 setkind=22\n", "bad.tbl line 1: setkind \"22\" is not one character"},
        {"param 5 A USIGN16 after=2\n", "bad.tbl line 1: after without settles"},
        {"param 5 A USIGN16 settles=1 after=-1\n", "bad.tbl line 1: after -1 is outside 0..65535"},
        {"param 5 A USIGN8 settles=256\n", "bad.tbl line 1: settles is outside the parameter's limits"},
        {"param 5 A STRING settles=1\n", "bad.tbl line 1: only a single number can settle"},
        {"param 5 A INT16 elements=2 settles=1\n", "bad.tbl line 1: only a single number can settle"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(sim::DriveTable::Parse(c.text, "bad.tbl", &error).has_value()) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(DriveTable, LoadNamesTheFile) {
    testsupport::WriteFile(testsupport::RuntimePath("TMP/crlf.tbl"), "param 1 A INT32\r\nparam x B INT32\r\n");
    std::string error;
    EXPECT_FALSE(sim::DriveTable::Load(testsupport::RuntimePath("TMP/crlf.tbl").string(), &error));
    EXPECT_EQ(error, "crlf.tbl line 2: \"x\" is not a number");

    std::string missing = testsupport::RuntimePath("TMP/none.tbl").string();
    EXPECT_FALSE(sim::DriveTable::Load(missing, &error));
    // For a missing file the message is the full path followed by the system's text for that
    // error.
    EXPECT_EQ(error, missing + ": No such file or directory");
}

}  // namespace drive_table_test
}  // namespace

// Hand-mode motion by command texts: motion commands move the drive at once,
// a stop (text or control word) brings it to standstill after its time, and a
// drive that keeps moving ignores stops.
TEST(DriveTable, MotionCommandsMoveTheStateAndStopsBringItToStandstill) {
    // Builds a table with command text 751, control word 551 and state 403 starting at 0x2005,
    // with command motion on, a 0.3 s stop time and keeps_moving as given.
    auto makeTable = [](bool keepsMoving) {
        sim::DriveTable table;
        table.PutFullRange(751, "CMDTX", "STRING", 0);
        table.PutFullRange(551, "CTRLW", "USIGN16", 0);
        table.PutFullRange(403, "STAT", "USIGN16", 0x2005);
        table.command_motion.enabled = true;
        table.command_motion.stop_after_us = 300000;
        table.command_motion.keeps_moving = keepsMoving;
        return table;
    };
    sim::DriveTable table = makeTable(false);
    // Each of these GO texts, GO 0 included, sets 403 to 0x3005 at once, with no ApplyDueValues
    // needed; 403 is reset to 0x2005 before each one.
    for (const char* command : {"GO V+300", "GOA12000V500", "GOR-12V500", "GO 0"}) {
        table.Find(403)->value = 0x2005;
        ASSERT_EQ(table.WriteText(751, command), 0);
        EXPECT_EQ(table.Find(403)->value, 0x3005u) << command;
    }
    ASSERT_EQ(table.WriteText(751, "STOP B"), 0);
    // The clock has not been moved yet, so the stop falls at 300000: 299999 still holds 0x3005 and
    // 300000 gives 0x2005.
    table.ApplyDueValues(299999);
    EXPECT_EQ(table.Find(403)->value, 0x3005u);
    table.ApplyDueValues(300000);
    EXPECT_EQ(table.Find(403)->value, 0x2005u);
    // Other texts leave the state alone; a write of 551 := 0 stops as well.
    ASSERT_EQ(table.WriteText(751, "%+R"), 0);
    EXPECT_EQ(table.Find(403)->value, 0x2005u);
    ASSERT_EQ(table.WriteText(751, "GO V-300"), 0);
    ASSERT_EQ(table.WriteValue(551, 0), 0);
    // The 551 := 0 stop is written with the clock at 300000, so 600000 is exactly its 0.3 s later.
    table.ApplyDueValues(600000);
    EXPECT_EQ(table.Find(403)->value, 0x2005u);

    sim::DriveTable moving = makeTable(true);
    ASSERT_EQ(moving.WriteText(751, "GO V+300"), 0);
    ASSERT_EQ(moving.WriteText(751, "STOP B"), 0);
    ASSERT_EQ(moving.WriteValue(551, 0), 0);
    moving.ApplyDueValues(10000000);
    // With keeps_moving set, neither the text stop nor the control-word stop returns 403 to
    // 0x2005, even 10 s later.
    EXPECT_EQ(moving.Find(403)->value, 0x3005u);
}
