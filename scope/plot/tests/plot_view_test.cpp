/*
 * These tests check how a PlotView draws a recording. Show writes a data file and its channel
 * description to scratch, loads them into a new PlotData in the shared plot state, and pairs it
 * with a fresh PlotView. Draw then runs Layout and DrawCurves on a recording 720 x 480 device
 * context. The tests check the recorded operations (polylines, lines, frame, clip and texts),
 * sometimes after changing divisions, Mode or view ranges between Show and Draw. LabelDecimals is
 * also checked on its own as a static function.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "scope/plot/plot_state.h"
#include "scope/plot/plot_view.h"
#include "scope/plot/plot_window.h"
#include "scope/plot/tests/plot_fixture.h"
#include "toolkit/draw/gw_draw_op.h"
#include "toolkit/draw/gw_drawing.h"

namespace plottest {
namespace {

// Fixture that keeps the recording context dc_ and helpers that filter its operations by kind or
// by exact text.
class PlotViewTest : public PlotTest {
protected:
    // A view drawing the pair on a 720 x 480 screen context.
    void Show(const std::string& dat, const std::string& sdc) {
        WriteScratch(dat, sdc);
        auto plot = std::make_unique<PlotData>();
        ASSERT_TRUE(plot->Load(""));
        // Each call replaces both Plot and View, so each case in a looping test gets a fresh view
        // with default divisions.
        PlotState().Plot = std::move(plot);
        PlotState().View = std::make_unique<PlotView>();
    }
    void Draw() {
        // Clearing matters in the case loops: without it, operations from an earlier case would be
        // counted again.
        dc_.clear();
        // Layout and DrawCurves share one context, so one list holds the frame, axes and labels as
        // well as the clipped curves, which come last.
        GetPlotView()->Layout(&dc_);
        GetPlotView()->DrawCurves(&dc_);
    }
    // Keeps the recording order, so index-based checks on the result still hold.
    std::vector<GwDrawOp> Ops(GwDrawKind kind) const {
        std::vector<GwDrawOp> ops;
        for (const GwDrawOp& op : dc_.operations()) {
            if (op.kind == kind) ops.push_back(op);
        }
        return ops;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const GwDrawOp& op : Ops(GwDrawKind::kText)) texts.push_back(op.text);
        return texts;
    }
    bool HasText(const std::string& text) const {
        const std::vector<std::string> texts = Texts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // The 720 and 480 limits in the overlap test come from this size.
    GwDeviceContext dc_{kGwScreenDpi, GwDimension{720, 480}};
};

TEST_F(PlotViewTest, StaircaseOfEachChannelInsideTheClip) {
    std::string dat;
    // Column one repeats 0..6 and column two repeats 0..2, so every sample changes level and each
    // curve is a real staircase.
    for (int i = 0; i < 1000; ++i)
        dat += std::to_string(i) + " " + std::to_string(i % 7) + " " + std::to_string(i % 3) + "\n";
    Show(dat, Sdc("0 Speed [1/min]\n2 Current [A]\n"));
    Draw();
    const std::vector<GwDrawOp>& ops = dc_.operations();
    std::vector<size_t> polylines;
    for (size_t i = 0; i < ops.size(); ++i) {
        if (ops[i].kind == GwDrawKind::kPolyline) polylines.push_back(i);
    }
    ASSERT_EQ(polylines.size(), 2u);
    for (size_t at : polylines) {
        // Each sample gives a point plus a horizontal step to the next sample's x, except the last
        // one: 2 * 1000 - 1 = 1999 points.
        EXPECT_EQ(ops[at].points.size(), 1999u);
        ASSERT_TRUE(ops[at].clip.has_value()) << "drawn inside the margins";
        EXPECT_EQ(ops[at].pen.width, 1);
        EXPECT_EQ(ops[at].pen.style, GwLINE_SOLID);
    }
    // The left channel's curve comes first, in red; the right channel's curve follows, in blue.
    EXPECT_EQ(ops[polylines[0]].pen.colour, "#ff0000");
    EXPECT_EQ(ops[polylines[1]].pen.colour, "#0000ff");
    ASSERT_GT(polylines[0], 0u);
    // The clip is set just before the first curve, and each polyline records that same rectangle.
    EXPECT_EQ(ops[polylines[0] - 1].kind, GwDrawKind::kClip);
    EXPECT_EQ(*ops[polylines[0]].clip, ops[polylines[0] - 1].rect);
    EXPECT_EQ(ops.back().kind, GwDrawKind::kLiftClip) << "the clip is lifted afterwards";

    const PlotView& view = *GetPlotView();
    const PlotData& plot = *GetPlotData();
    // Right-channel values are mapped into left units as y = MapK * v - MapD. The right Max maps
    // to the left Max, and the right Min to MapK * (RMin - RMax) + LMax = LMin.
    EXPECT_DOUBLE_EQ(view.MapK, (plot.ViewLeft.Max - plot.ViewLeft.Min) / (plot.ViewRight.Max - plot.ViewRight.Min));
    EXPECT_DOUBLE_EQ(view.MapD, view.MapK * plot.ViewRight.Max - plot.ViewLeft.Max);
    // Sample 5 of the right channel holds 2 until sample 6.
    EXPECT_DOUBLE_EQ(view.Curves[1][2 * 5].y, 2 * view.MapK - view.MapD);
    EXPECT_DOUBLE_EQ(view.Curves[1][2 * 5 + 1].y, 2 * view.MapK - view.MapD);
    EXPECT_DOUBLE_EQ(view.Curves[1][2 * 5 + 1].x, 6);
}

TEST_F(PlotViewTest, ZeroLineOnlyWhenTheLeftRangeCrossesZero) {
    struct Case {
        const char* dat;
        bool zeroLine;
    };
    // A left range from -1 to 3 contains zero; a range from 1 to 3 does not, so it gets no zero
    // line.
    for (const Case& c : {Case{"0 -1\n1 3\n", true}, Case{"0 1\n1 3\n", false}}) {
        SCOPED_TRACE(c.dat);
        Show(c.dat, Sdc("0 a [u]\n"));
        Draw();
        int zeroLines = 0;
        for (const GwDrawOp& op : Ops(GwDrawKind::kLine)) {
            if (op.pen.colour != "DarkSlateGrey") continue;
            ++zeroLines;
            // The zero line is horizontal at the device y of world y = 0, as mapped after Layout.
            EXPECT_EQ(op.points[0].y, dc_.to_device(0, 0).y);
            EXPECT_EQ(op.points[0].y, op.points[1].y);
        }
        EXPECT_EQ(zeroLines, c.zeroLine ? 1 : 0);
    }
}

TEST_F(PlotViewTest, GridLinesAreBroken) {
    Show("0 1\n1 3\n", Sdc("0 a [u]\n"));
    Draw();
    int broken = 0;
    // Grid lines are drawn in the broken style, while ticks and the zero line use other pens.
    for (const GwDrawOp& op : Ops(GwDrawKind::kLine)) broken += op.pen.style == GwLINE_BROKEN ? 1 : 0;
    // Nine vertical lines and the left ticks strictly inside the range.
    EXPECT_GE(broken, 9 + 8);
}

// One legend line for one channel on each side, two for other mixes, and
// one per channel when a side has more.
TEST_F(PlotViewTest, TopMarginHoldsTheLegendLines) {
    struct Case {
        const char* sdc;
        int lines;
    };
    for (const Case& c : {Case{"0 a [u]\n2 b [u]\n", 1},
                          Case{"0 a [u]\n0 b [u]\n", 2},
                          Case{"0 a [u]\n2 b [u]\n2 c [u]\n", 2},
                          Case{"0 a [u]\n0 b [u]\n0 c [u]\n0 d [u]\n", 4},
                          Case{"0 a [u]\n2 b [u]\n2 c [u]\n2 d [u]\n", 3}}) {
        SCOPED_TRACE(c.sdc);
        // One channel per description line, and the data gets one constant column for each.
        const int channels = static_cast<int>(std::count(c.sdc, c.sdc + std::string(c.sdc).size(), '\n'));
        Show(Dat(3, std::vector<double>(static_cast<size_t>(channels), 1.0)), Sdc(c.sdc));
        Draw();
        const std::vector<GwDrawOp> frames = Ops(GwDrawKind::kFrame);
        ASSERT_EQ(frames.size(), 1u);
        // Below the legend lines, one and a half lines hold the axis captions.
        const int h = GetPlotView()->Screen.LineHeight;
        // Example with h = 16 and two legend lines: 10 + 32 + 16 + 8 = 66. h / 2 is integer
        // division.
        EXPECT_EQ(frames[0].rect.y, 10 + c.lines * h + h + h / 2);
    }
}

// Each axis names what it shows, as the description file gives it, and the
// time axis its unit; no caption runs into a label, the legend or another
// caption.
TEST_F(PlotViewTest, AxesCarryTheirChannelsNamesAndUnitsWithoutOverlaps) {
    struct Case {
        const char* sdc;
        std::vector<std::string> captions;
    };
    // Channels marked 0 or 1 share the left caption, joined by ", ". Channel 2 goes on the right.
    // A name without a unit shows just the name.
    const std::vector<Case> cases = {
        {"0 Speed [1/min]\n", {"Speed [1/min]", "Time [s]"}},
        {"0 Speed [1/min]\n1 Setpoint [1/min]\n2 Current [A]\n",
         {"Speed [1/min], Setpoint [1/min]", "Current [A]", "Time [s]"}},
        {"0 Position\n2 Torque [Nm]\n", {"Position", "Torque [Nm]", "Time [s]"}},
        {"0 a [u]\n0 b [u]\n0 c [u]\n0 d [u]\n", {"a [u], b [u], c [u], d [u]", "Time [s]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sdc);
        const int channels = static_cast<int>(std::count(c.sdc, c.sdc + std::string(c.sdc).size(), '\n'));
        Show(Dat(50, std::vector<double>(static_cast<size_t>(channels), 1000.0)), Sdc(c.sdc));
        Draw();
        for (const std::string& caption : c.captions) EXPECT_TRUE(HasText(caption)) << caption;
        const int h = GetPlotView()->Screen.LineHeight;
        std::vector<std::pair<GwRect, std::string>> boxes;
        for (const GwDrawOp& op : Ops(GwDrawKind::kText)) {
            // Rebuilds each text's box from its anchor: a right-aligned anchor is the right edge,
            // a centred one the middle. The box is one line high.
            const int w = GwTextWidth(op.font, op.text);
            int x = op.points[0].x;
            if (op.align == GwALIGN_RIGHT) x -= w;
            if (op.align == GwALIGN_CENTER) x -= w / 2;
            const GwRect box{x, op.points[0].y, w, h};
            EXPECT_GE(box.x, 0) << op.text;
            EXPECT_LE(box.x + box.width, 720) << op.text;
            EXPECT_LE(box.y + box.height, 480) << op.text;
            for (const auto& [other, text] : boxes) {
                // Boxes count as apart when they are separated horizontally or vertically;
                // touching edges still count as apart.
                const bool apart = box.x >= other.x + other.width || other.x >= box.x + box.width ||
                                   box.y >= other.y + other.height || other.y >= box.y + box.height;
                EXPECT_TRUE(apart) << "\"" << op.text << "\" runs into \"" << text << "\"";
            }
            boxes.emplace_back(box, op.text);
        }
    }
}

// With Mode 1 and one division, each axis shows only its Min and Max labels. Right labels are cut
// to eight characters (1.2345678 becomes "1.234568"). Left and x labels keep as many decimals as
// the widest of them needs: three for the left axis, two for x.
TEST_F(PlotViewTest, RightLabelsAreCutAtEightCharactersAndOthersNever) {
    Show("0 1 5\n1 2 6\n", Sdc("0 a [u]\n2 b [u]\n"));
    PlotView& view = *GetPlotView();
    PlotData& plot = *GetPlotData();
    view.YDivisions = 1;
    view.XDivisions = 1;
    plot.Mode = 1;
    plot.ViewRight = {1.2345678, 1.9999996};
    plot.ViewLeft = {12345.678, 23456.789};
    plot.ViewX = {-1000.5, 2000.25};
    Draw();
    EXPECT_TRUE(HasText("1.234568"));
    EXPECT_TRUE(HasText("2.000000"));
    EXPECT_TRUE(HasText("12345.678"));
    EXPECT_TRUE(HasText("-1000.50"));
    EXPECT_TRUE(HasText("2000.25"));
}

// Cutting rounds: 123.45678 becomes "123.4568", and 999.99996 carries over to "1000.000", still
// eight characters.
TEST_F(PlotViewTest, RightLabelsRoundHalfUpWhenCut) {
    Show("0 1 5\n1 2 6\n", Sdc("0 a [u]\n2 b [u]\n"));
    PlotData& plot = *GetPlotData();
    GetPlotView()->YDivisions = 1;
    plot.Mode = 1;
    plot.ViewRight = {123.45678, 999.99996};
    Draw();
    EXPECT_TRUE(HasText("123.4568"));
    EXPECT_TRUE(HasText("1000.000"));
}

TEST_F(PlotViewTest, AutoScaledLabelsShowTheDecimalsTheyNeed) {
    Show("0 3\n10 3\n", Sdc("0 a [u]\n"));
    Draw();
    // x 0..10 in steps of 1; left 0.1..3.6 in steps of 0.35.
    EXPECT_TRUE(HasText("0"));
    EXPECT_TRUE(HasText("10"));
    EXPECT_TRUE(HasText("0.10"));
    EXPECT_TRUE(HasText("0.45"));
}

// LabelDecimals drops trailing zeros and returns the most decimals left in any label: "1.00" and
// "2.50" give 0 and 1, so 1. An empty list gives 0.
TEST(PlotViewLabels, LabelDecimals) {
    struct Case {
        std::vector<std::string> labels;
        int decimals;
    };
    const std::vector<Case> cases = {
        {{"1.00", "2.50"}, 1},
        {{"0.100", "0.125"}, 3},
        {{"10", "20"}, 0},
        {{"1.000000", "1.234568"}, 6},
        {{}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(PlotView::LabelDecimals(c.labels), c.decimals);
}

// With a range of -1..3 and 8 divisions the step is 0.5, so -1 + 2 * 0.5 lands on 0. Exactly one
// 4-pixel black solid tick sits there, and labels carry the single decimal the step needs.
TEST_F(PlotViewTest, FixedRangeHasATickOnZero) {
    Show("0 1\n1 2\n", Sdc("0 a [u]\n"));
    PlotData& plot = *GetPlotData();
    GetPlotView()->YDivisions = 8;
    plot.Mode = 1;
    plot.ViewLeft = {-1, 3};
    Draw();
    const int zeroY = dc_.to_device(0, 0).y;
    int ticksOnZero = 0;
    for (const GwDrawOp& op : Ops(GwDrawKind::kLine)) {
        if (op.pen.style == GwLINE_SOLID && op.pen.colour == "black" && op.points[0].y == zeroY &&
            op.points[1].y == zeroY && op.points[1].x - op.points[0].x == 4) {
            ++ticksOnZero;
        }
    }
    EXPECT_EQ(ticksOnZero, 1);
    EXPECT_TRUE(HasText("-1.0"));
    EXPECT_TRUE(HasText("0.0"));
    EXPECT_TRUE(HasText("-0.5"));
}

}  // namespace
}  // namespace plottest
