/*
 * Tests how PlotData loads a .dat/.sdc pair, the axis ranges it derives, and the pure helpers
 * NiceAxisRange, PlotTickOrigin and the AxisMode transitions. Every load test first writes its
 * fixture files under TMP and then loads them by a path whose extension is not used to pick the
 * file. An empty name loads the scratch pair TMP/Scope, and the loader waits once for 2000 clock
 * ticks if the data is not there yet. The range tests check the widened data range and the base
 * range first. They then check that ApplyNiceScale and NiceAxisRange turn even degenerate or
 * subnormal ranges into axes with finite ends and a positive step.
 */
#include "scope/plot/plot_data.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "platform/system/clock.h"
#include "testsupport/test_env.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace {

// An empty text writes no file, which is how the missing-file cases are made.
void WritePair(const std::string& name, const std::string& dat, const std::string& sdc) {
    if (!dat.empty()) testsupport::WriteFile(testsupport::RuntimePath("TMP/" + name + ".dat"), dat);
    if (!sdc.empty()) testsupport::WriteFile(testsupport::RuntimePath("TMP/" + name + ".sdc"), sdc);
}

// Appended after the channel lines of every .sdc written here, so each channel file ends with the
// same trigger block.
constexpr char kTriggerLines[] =
    "Triggerchannel:  0\nTriggervariable: Speed\nTriggervalue:    0.000000 1/min\nTriggermode:     Automatik\n";

std::string Sdc(const std::string& channels) { return channels + kTriggerLines; }

// what names the case in the trace, loaded is the expected result of Load and of Loaded, and
// missing is the expected Missing flag.
struct LoadCase {
    const char* what;
    const char* dat;
    const char* sdc;
    bool loaded;
    bool missing;
};

TEST(PlotDataLoad, AcceptsOrRefusesFixtureFiles) {
    const std::vector<LoadCase> cases = {
        {"two channels LF", "0 1 2\n1 3 4\n", "0 Speed [1/min]\n2 Current [A]\n", true, false},
        {"two channels CR LF", "0 1 2\r\n1 3 4\r\n", "0 Speed [1/min]\r\n2 Current [A]\r\n", true, false},
        {"six fields", "0 1 2 3 4 5\n", "0 a [u]\n0 b [u]\n0 c [u]\n0 d [u]\n0 e [u]\n", false, false},
        {"word in the first line", "0 x 2\n", "0 a [u]\n0 b [u]\n", false, false},
        {"word first in a later line", "0 1 2\nx 1 2\n", "0 a [u]\n0 b [u]\n", false, false},
        {"token after the unit", "0 1\n", "0 a [u] extra\n", false, false},
        {"missing sdc", "0 1\n", "", false, true},
        {"missing dat", "", "0 a [u]\n", false, true},
        // A row of another width would shift later values into other
        // channels.
        {"one field too many", "0 1 2\n1 3 4 5\n", "0 a [u]\n0 b [u]\n", false, false},
        {"one field too few", "0 1 2\n1 3\n", "0 a [u]\n0 b [u]\n", false, false},
        {"fewer channel lines than columns", "0 1 2\n", "0 a [u]\nTriggerchannel:  0\n", false, false},
        {"value beyond the drawable", "0 1e301\n", "0 a [u]\n", false, false},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // For the missing-sdc case the empty channel text stays empty, so no trigger lines are
        // added and no .sdc file is written.
        WritePair("case", c.dat, std::string(c.sdc).empty() ? "" : Sdc(c.sdc));
        PlotData plot;
        // The name ends in .txt, yet the expected results follow the case.dat and case.sdc files
        // just written.
        EXPECT_EQ(plot.Load("..\\TMP\\case.txt"), c.loaded);
        EXPECT_EQ(plot.Loaded, c.loaded);
        EXPECT_EQ(plot.Missing, c.missing);
        // Both files are removed so that the next case's empty text really leaves its file
        // missing.
        std::filesystem::remove(testsupport::RuntimePath("TMP/case.dat"));
        std::filesystem::remove(testsupport::RuntimePath("TMP/case.sdc"));
    }
}

// The first field of a channel line is its axis code: 0 counts toward LeftCount and 2 toward
// RightCount. Columns counts the time column as well, so two channels give 3.
TEST(PlotDataLoad, AxisCodesSplitLeftAndRightChannels) {
    WritePair("axes", "0 1 10\n0.5 2 20\n1 3 30\n", Sdc("0 Speed [1/min]\n2 Current [A]\n"));
    PlotData plot;
    ASSERT_TRUE(plot.Load("..\\TMP\\axes.dat"));
    EXPECT_EQ(plot.Rows, 3);
    EXPECT_EQ(plot.Columns, 3);
    EXPECT_EQ(plot.LeftCount, 1);
    EXPECT_EQ(plot.RightCount, 1);
    EXPECT_EQ(plot.Channels[1].Name, "Current");
    // Value takes the row and then the column: row 2 is "1 3 30", and column 2 of it is 30.
    EXPECT_DOUBLE_EQ(plot.Value(2, 2), 30.0);
    // Path keeps the folder as given but drops the .dat extension.
    EXPECT_EQ(plot.Path, "..\\TMP\\axes");
}

// The .dat file appears one tick before the 2000-tick wait ends, so the second look finds it and
// the whole load takes exactly 2000 ticks.
TEST(PlotDataLoad, ScratchFileWrittenLateLoadsAfterOneWait) {
    testsupport::WriteFile(testsupport::RuntimePath("TMP/Scope.SDC"), Sdc("0 Speed [1/min]\n"));
    // The recorder finishes the file while the reader waits.
    gwtest::At(1999, [] { testsupport::WriteFile(testsupport::RuntimePath("TMP/Scope.DAT"), "0 1\n1 2\n"); });
    const uint32_t start = platform::TheClock().Tick();
    PlotData plot;
    // An empty name selects the scratch pair, whose names use the upper-case extensions written
    // above.
    EXPECT_TRUE(plot.Load(""));
    EXPECT_EQ(plot.Rows, 2);
    EXPECT_EQ(platform::TheClock().Tick() - start, 2000u);
}

TEST(PlotDataLoad, ScratchFileMissingForGoodIsMissingAfterOneWait) {
    const uint32_t start = platform::TheClock().Tick();
    PlotData plot;
    EXPECT_FALSE(plot.Load(""));
    EXPECT_TRUE(plot.Missing);
    // A scratch file that never appears still costs exactly one wait, and then Missing is set.
    EXPECT_EQ(platform::TheClock().Tick() - start, 2000u);
}

// dataLeft is the expected range from the values alone; baseLeft is that range with a margin
// added.
struct RangeCase {
    const char* what;
    const char* dat;
    const char* sdc;
    AxisRange dataLeft;
    AxisRange baseLeft;
};

TEST(PlotDataRanges, SingleValuesAndMissingAxes) {
    // Worked numbers: a lone value v gives the range from 0.1v to 1.1v, so 3.0 gives 0.3 to 3.3. A
    // 5% margin of the width then goes on each side: width 3.0 adds 0.15, giving 0.15 to 3.45. All
    // zeros instead give -0.5 to 0.5, and no left channel gives -1 to 1.
    const std::vector<RangeCase> cases = {
        {"all 3.0", "0 3.0\n1 3.0\n", "0 a [u]\n", {0.3, 3.3}, {0.15, 3.45}},
        {"all -2", "0 -2\n1 -2\n", "0 a [u]\n", {-2.2, -0.2}, {-2.3, -0.1}},
        {"all 0", "0 0\n1 0\n", "0 a [u]\n", {-0.5, 0.5}, {-0.55, 0.55}},
        {"no left channel", "0 5\n1 6\n", "2 a [u]\n", {-1, 1}, {-1.1, 1.1}},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        WritePair("range", c.dat, Sdc(c.sdc));
        PlotData plot;
        ASSERT_TRUE(plot.Load("..\\TMP\\range.dat"));
        EXPECT_NEAR(plot.DataLeft.Min, c.dataLeft.Min, 1e-12);
        EXPECT_NEAR(plot.DataLeft.Max, c.dataLeft.Max, 1e-12);
        EXPECT_NEAR(plot.BaseLeft.Min, c.baseLeft.Min, 1e-12);
        EXPECT_NEAR(plot.BaseLeft.Max, c.baseLeft.Max, 1e-12);
        // Right after loading, the shown left range is the base range.
        EXPECT_EQ(plot.ViewLeft, plot.BaseLeft);
    }
}

// Traced: the base range 0.15 to 3.45 over 10 divisions needs 0.33 per division, which rounds up
// to 0.35. The minimum 0.15 rounds down to 0.1, so the maximum is 0.1 + 10 × 0.35 = 3.6.
TEST(PlotDataRanges, AutoScaleOfConstantChannelAndUnscaledRightAxis) {
    WritePair("nice", "0 3.0\n1 3.0\n", Sdc("0 a [u]\n"));
    PlotData plot;
    ASSERT_TRUE(plot.Load("..\\TMP\\nice.dat"));
    plot.ApplyNiceScale(10, 10);
    EXPECT_NEAR(plot.ViewLeft.Min, 0.1, 1e-12);
    EXPECT_NEAR(plot.ViewLeft.Max, 3.6, 1e-12);
    EXPECT_NEAR(plot.StepLeft, 0.35, 1e-12);
    EXPECT_EQ(plot.FormatLeft, "%.2f");
    // With no right channel, both right ranges stay default-constructed.
    EXPECT_EQ(plot.ViewRight, AxisRange{});
    EXPECT_EQ(plot.AutoRight, AxisRange{});
}

TEST(NiceAxisRangeTest, RoundsMinimumStepAndFormat) {
    struct Case {
        double max, min;
        double newMin;
    };
    // The minimum is rounded down at the step's grain: 0.123 becomes 0.1, 0.17 becomes 0.15, and
    // -0.123 becomes -0.15, away from zero.
    for (const Case& c : std::vector<Case>{{1, 0.123, 0.1}, {1, 0.17, 0.15}, {1, -0.17, -0.2}, {1, -0.123, -0.15}}) {
        EXPECT_NEAR(NiceAxisRange(c.max, c.min, 10).Range.Min, c.newMin, 1e-12) << c.min;
    }
    // Here 0.0012 rounds down to 0.001 and the step is 0.0015, so the top is 0.001 + 10 × 0.0015 =
    // 0.016 and the format shows four decimals.
    const NiceAxis small = NiceAxisRange(0.0112, 0.0012, 10);
    EXPECT_NEAR(small.Range.Min, 0.001, 1e-15);
    EXPECT_NEAR(small.Range.Max, 0.016, 1e-15);
    EXPECT_NEAR(small.Step, 0.0015, 1e-15);
    EXPECT_EQ(small.Format, "%.4f");
    EXPECT_EQ(NiceAxisRange(1e-8, 1.5e-9, 10).Format, "%.8f");
    // A minimum of exactly 0 stays 0, and a width of 1 over 10 divisions gives a step of 0.1.
    const NiceAxis zero = NiceAxisRange(1, 0, 10);
    EXPECT_EQ(zero.Range.Min, 0);
    EXPECT_NEAR(zero.Step, 0.1, 1e-15);
}

// Ranges of tens and more are rounded at their first digit as small ones
// are: a step of 110 becomes 150, not a label row 0, 110, 220 ... 990.
TEST(NiceAxisRangeTest, LargeRangesGetRoundStepsAndMinimums) {
    struct Case {
        double max, min;
        double newMin, step;
    };
    // Example: 3.3 to 37 needs 3.37 per division, which becomes 3.5 from a minimum of 3, so the
    // top 3 + 35 = 38 still covers 37.
    const std::vector<Case> cases = {
        {1050, -50, -50, 150},  // a 0 ... 1000 recording with its margins
        {2500, 0, 0, 250},
        {1000, 0, 0, 100},
        {99.9, 0, 0, 10},
        {37, 3.3, 3, 3.5},
        {5300, 1230, 1000, 450},
        {-120, -1170, -1500, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + " .. " + std::to_string(c.max));
        const NiceAxis nice = NiceAxisRange(c.max, c.min, 10);
        EXPECT_DOUBLE_EQ(nice.Range.Min, c.newMin);
        EXPECT_DOUBLE_EQ(nice.Step, c.step);
        EXPECT_GE(nice.Range.Max, c.max);
        EXPECT_EQ(nice.Format, "%.2f");
    }
}

// The conditions an axis must meet to be divided and labelled: finite ends, a positive width, and
// a finite positive step.
void ExpectDrawableAxis(const AxisRange& range, double step) {
    EXPECT_TRUE(std::isfinite(range.Min)) << range.Min;
    EXPECT_TRUE(std::isfinite(range.Max)) << range.Max;
    EXPECT_GT(range.Max, range.Min);
    EXPECT_TRUE(std::isfinite(step)) << step;
    EXPECT_GT(step, 0);
}

// A first digit beyond the 308th decimal has no power of ten in a double,
// and a range of one value (or of neighbouring doubles) has no step; both
// still give an axis that can be divided and labelled.
TEST(NiceAxisRangeTest, TinyAndEmptyRangesGiveADrawableAxis) {
    struct Case {
        const char* what;
        double max, min;
    };
    const std::vector<Case> cases = {
        {"6e-310 alone", 6e-310, 6e-310},
        {"1e-320 alone", 1e-320, 1e-320},
        {"9e-309 alone", 9e-309, 9e-309},
        {"0 .. 6e-310", 6e-310, 0},
        {"-6e-310 .. 0", 0, -6e-310},
        {"1e-300 alone", 1e-300, 1e-300},
        {"1 and its next double", 1 + DBL_EPSILON, 1},
        {"5 alone", 5, 5},
        {"0 alone", 0, 0},
        {"-1e300 alone", -1e300, -1e300},
        {"1e300 alone", 1e300, 1e300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const NiceAxis nice = NiceAxisRange(c.max, c.min, 10);
        ExpectDrawableAxis(nice.Range, nice.Step);
        EXPECT_GE(nice.Range.Max, c.max);
    }
}

// The files of the failing values load, and every axis they are drawn on
// comes out drawable.
TEST(PlotDataRanges, TinyTimesAndValuesScaleToDrawableAxes) {
    struct Case {
        const char* what;
        const char* dat;
        const char* sdc;
    };
    const std::vector<Case> cases = {
        {"time 6e-310 alone", "6e-310\n", ""},
        {"time 1e-320 alone", "1e-320\n", ""},
        {"time 9e-309 alone", "9e-309\n", ""},
        {"time 0 .. 6e-310", "0\n6e-310\n", ""},
        {"one sample", "5 1\n", "0 a [u]\n"},
        {"values 6e-310 on both axes", "0 6e-310 1e-320\n1 6e-310 0\n", "0 a [u]\n2 b [u]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WritePair("tiny", c.dat, Sdc(c.sdc));
        PlotData plot;
        ASSERT_TRUE(plot.Load("..\\TMP\\tiny.dat"));
        plot.ApplyNiceScale(10, 10);
        ExpectDrawableAxis(plot.ViewX, plot.StepX);
        ExpectDrawableAxis(plot.ViewLeft, plot.StepLeft);
        // The right axis is checked only when a right channel exists.
        if (plot.HasRightChannels()) ExpectDrawableAxis(plot.ViewRight, plot.StepRight);
    }
}

TEST(PlotDataRanges, SingleSampleTimeIsWidenedLikeASingleValue) {
    WritePair("single", "5 1\n", Sdc("0 a [u]\n"));
    PlotData plot;
    ASSERT_TRUE(plot.Load("..\\TMP\\single.dat"));
    // A lone time of 5 gets the same 0.5 to 5.5 widening as a lone value, with no further margin
    // on the base range.
    EXPECT_NEAR(plot.BaseX.Min, 0.5, 1e-12);
    EXPECT_NEAR(plot.BaseX.Max, 5.5, 1e-12);
}

TEST(PlotTickOriginTest, FixedRangeAcrossZeroHasATickOnZero) {
    // Width 4 over 8 divisions gives a step of 0.5 from -1, and the third tick lands on 0.
    const TickOrigin origin = PlotTickOrigin({-1, 3}, 8, true, 0);
    EXPECT_DOUBLE_EQ(origin.Step, 0.5);
    EXPECT_DOUBLE_EQ(origin.First, -1);
    EXPECT_DOUBLE_EQ(origin.First + 2 * origin.Step, 0);
    // Expected: with these arguments the first tick moves from -0.7 to -0.5, while a minimum of
    // 0.2 stays the first tick.
    const TickOrigin shifted = PlotTickOrigin({-0.7, 3}, 10, false, 0.5);
    EXPECT_DOUBLE_EQ(shifted.First, -0.5);
    EXPECT_DOUBLE_EQ(PlotTickOrigin({0.2, 3}, 10, false, 0.5).First, 0.2);
}

TEST(AxisModeTest, TransitionsOfEveryEvent) {
    struct Row {
        const char* event;
        AxisMode (*next)(AxisMode);
        // Indexed by the starting mode plus one, because the modes run from -1 to 3.
        AxisMode expected[5];  // from -1, 0, 1, 2, 3
    };
    const std::vector<Row> rows = {
        {"grid 10 x 10", [](AxisMode m) { return AxisModeAfterGrid(m, true); }, {0, 0, 0, 1, 2}},
        {"other grid", [](AxisMode m) { return AxisModeAfterGrid(m, false); }, {1, 1, 1, 3, 3}},
        {"zoom differs", [](AxisMode m) { return AxisModeAfterZoom(m, true); }, {2, 2, 3, 2, 3}},
        {"zoom equal", [](AxisMode m) { return AxisModeAfterZoom(m, false); }, {-1, 0, 1, 0, 1}},
        {"zoom reset", AxisModeAfterZoomReset, {0, 0, 0, 1, 2}},
    };
    for (const Row& row : rows) {
        for (AxisMode from = -1; from <= 3; ++from) {
            EXPECT_EQ(row.next(from), row.expected[from + 1]) << row.event << " from " << from;
        }
    }
}

}  // namespace
