/*
 * Draws the loaded plot through a device context, either on the plot window's drawing widget or on
 * a printer page, and takes the plot from the shared state on each call rather than holding it.
 * Layout is the entry point: it applies a pending auto scale and sets margins, pens and fonts for
 * screen or paper. It then widens the margins by the measured labels, legend and captions and
 * calls DrawAxes and BuildCurves. DrawAxes maps the data onto the inner rectangle, draws frame,
 * ticks, grid, labels, legend and captions, and only then sets MapK and MapD, which BuildCurves
 * applies to right-axis channels. DrawCurves later draws the built staircases, clipped to the
 * frame.
 */
#include "scope/plot/plot_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/services/app_files.h"
#include "app/services/services_hooks.h"
#include "platform/files/paths.h"
#include "scope/plot/plot_state.h"
#include "toolkit/base/gw_string.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/profile/gw_profile.h"

namespace {

// Section of the main profile that holds the print margins and their unit.
constexpr char kPrinterSection[] = "Printer";
// Each margin of the screen drawing in device units, before labels, legend and captions are added.
constexpr int kScreenMarginUnits = 10;
// A margin beyond any paper, kept from turning into a device overflow.
constexpr double kLargestMarginMm = 1000;
// Length of every tick in device units; DrawAxes and DrawLabels convert it to data units of the
// current mapping.
constexpr int kTickUnits = 4;
// Curve pen width on paper; Layout turns it into device units, e.g. at a resolution of 600 per
// inch 600 * 0.375 / 25.4 = 8.86, truncated to 8.
constexpr double kPrintPenMm = 0.375;
// Share of the frame width given to each side's legend; two shares of 0.49 leave a gap, so the
// left and right legend clips never overlap.
constexpr double kLegendBand = 0.49;
constexpr int kLegendGap = 10;
constexpr int kScreenSampleLength = 30;
constexpr int kPrintSampleLength = 100;
constexpr int kScreenSampleWidth = 2;
constexpr int kPrintRightSampleWidth = 5;
// Labels that long would run into the window's edge.
constexpr size_t kRightLabelChars = 8;
// More decimals than this are kept as the format gives them.
constexpr int kMaxTrimmedDecimals = 6;
// Label format used whenever the plot is not auto-scaled; Labels then trims its trailing zeros.
constexpr char kFixedRangeFormat[] = "%.6f";
constexpr char kTextColour[] = "#000000";
constexpr char kZeroLineColour[] = "DarkSlateGrey";

// Resource keys of the screen curve colours, looked up on every Layout; a missing key keeps the
// colour the pen already has.
constexpr const char* kScreenColourKeys[kPlotMaxChannels] = {"Graph1", "Graph2", "Graph3", "Graph4"};
// Pen colours from construction until a resource key overrides them.
constexpr const char* kDefaultColours[kPlotMaxChannels] = {"#ff0000", "#0000ff", "#008000", "#ff00ff"};
// The time column of a recording is in seconds.
constexpr char kTimeCaption[] = "Time [s]";

// One profile entry, written only when the Printer section is missing.
struct DefaultMargin {
    const char* key;
    int value;
};
// With Measure 10, ReadPrintMargins takes a factor of 10, so each default margin of 2 becomes 20
// mm.
constexpr DefaultMargin kDefaultMargins[] = {
    {"Measure", 10},
    {"PLeftSpace", 2},
    {"PRightSpace", 2},
    {"PTopSpace", 2},
    {"PButtomSpace", 2},
    {"LLeftSpace", 2},
    {"LRightSpace", 2},
    {"LTopSpace", 2},
    {"LButtomSpace", 2},
};

// Fills a 64-byte buffer, so longer output is truncated; the format must take exactly one double.
std::string Format(const std::string& format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format.c_str(), value);
    return text;
}

std::string DecimalsFormat(int decimals) { return "%." + std::to_string(decimals) + "f"; }

// Texts of `values` in `format`, with no more decimals than any of them
// needs (unless that is many).
std::vector<std::string> Labels(const std::vector<double>& values, const std::string& format) {
    std::vector<std::string> texts;
    for (double v : values) texts.push_back(Format(format, v));
    // E.g. 0, 0.5 and 1 in %.6f give 0.000000, 0.500000 and 1.000000; only the second has a
    // decimal that is not a trailing zero, so the count is 1 and the texts become 0.0, 0.5 and
    // 1.0.
    const int decimals = PlotView::LabelDecimals(texts);
    // With six or more significant decimals the texts of the original format stay unchanged.
    if (decimals < kMaxTrimmedDecimals) {
        for (size_t i = 0; i < values.size(); ++i) texts[i] = Format(DecimalsFormat(decimals), values[i]);
    }
    return texts;
}

// Cuts a label after its eighth character, rounding half up by the ninth.
std::string CutRightLabel(std::string text) {
    if (text.size() <= kRightLabelChars) return text;
    // Only a digit from 5 to 9 in the ninth place rounds up; anything else there just cuts, e.g.
    // 12.3456789 becomes 12.34568.
    const bool up = text[kRightLabelChars] >= '5' && text[kRightLabelChars] <= '9';
    text.resize(kRightLabelChars);
    if (!up) return text;
    size_t i = text.size();
    // Walks leftwards from the last kept character, skipping point and sign: a digit below 9 takes
    // the carry and ends the walk, a 9 becomes 0 and passes the carry on.
    while (i-- > 0) {
        if (text[i] == '.' || text[i] == '-') continue;
        if (text[i] < '9') {
            ++text[i];
            return text;
        }
        text[i] = '0';
    }
    // A carry into a new digit keeps the length by giving up a decimal.
    const size_t first = text[0] == '-' ? 1 : 0;
    text.insert(first, 1, '1');
    if (text.find('.') != std::string::npos && text.back() != '.') text.pop_back();
    // A point left last, as in 10000000. from 9999999.95, is dropped too.
    if (text.back() == '.') text.pop_back();
    return text;
}

// Divisions + 1 evenly spaced values from Min to Max inclusive, e.g. 0 to 5 in 10 divisions gives
// 0, 0.5, ..., 5; the grid dialog keeps divisions at least 1.
std::vector<double> Steps(AxisRange range, int divisions) {
    std::vector<double> values;
    for (int j = 0; j <= divisions; ++j) values.push_back(range.Min + j * (range.Max - range.Min) / divisions);
    return values;
}

}  // namespace

PlotView::PlotView() {
    for (int i = 0; i < kPlotMaxChannels; ++i) Pens[i] = {kDefaultColours[i], GwLINE_SOLID, 1};
    // Margins are read only here; Layout merely chooses between the portrait and landscape sets.
    ReadPrintMargins();
}

void PlotView::ReadPrintMargins() {
    GwProfile* profile = MainProfile();
    // Without a main profile the margins stay zero and the factor stays 10.
    if (profile == nullptr) return;
    // A missing section is created with the defaults and then read back like any other.
    if (!profile->select_section(kPrinterSection)) {
        profile->select_section(kPrinterSection, true);
        for (const DefaultMargin& m : kDefaultMargins) profile->write_int(m.key, m.value);
    }
    // Measure 1 gives a factor of 1; every other value, the default 10 included, gives 10.
    UnitFactor = profile->read_int("Measure", 0) == 1 ? 1 : 10;
    auto mm = [&](const char* key) {
        // A missing key reads 0; a non-finite product becomes 0 and the rest is clamped to 0..1000
        // mm, e.g. -3 gives 0.
        const double value = profile->read_double(key, 0) * UnitFactor;
        return std::isfinite(value) ? std::clamp(value, 0.0, kLargestMarginMm) : 0.0;
    };
    PortraitMm = {mm("PLeftSpace"), mm("PRightSpace"), mm("PTopSpace"), mm("PButtomSpace")};
    LandscapeMm = {mm("LLeftSpace"), mm("LRightSpace"), mm("LTopSpace"), mm("LButtomSpace")};
    // Saved so that the defaults written above persist.
    profile->save();
}

int PlotView::LabelDecimals(const std::vector<std::string>& labels) {
    int most = 0;
    for (const std::string& label : labels) {
        const size_t point = label.find('.');
        if (point == std::string::npos) continue;
        // For texts like 100.000 this lands on the point itself, so they add nothing; texts
        // without a point are skipped; e.g. 1.250 gives 2.
        const size_t last = label.find_last_not_of('0');
        if (last != std::string::npos && last > point) most = std::max(most, static_cast<int>(last - point));
    }
    return most;
}

bool PlotView::MeasureRangeLabels(GwDeviceContext* dc, int* width, int* height) const {
    const PlotData* plot = GetPlotData();
    if (plot == nullptr) return false;
    // Uses the formats Layout has just set, so the widths follow the current axis mode.
    std::vector<std::string> texts = {Format(FormatX_, plot->ViewX.Min),
                                      Format(FormatX_, plot->ViewX.Max),
                                      Format(FormatLeft_, plot->ViewLeft.Max),
                                      Format(FormatLeft_, plot->ViewLeft.Min)};
    // The right range ends count only when there are right channels.
    if (plot->HasRightChannels()) {
        texts.push_back(Format(FormatRight_, plot->ViewRight.Min));
        texts.push_back(Format(FormatRight_, plot->ViewRight.Max));
    }
    GwDimension widest{0, 0};
    for (const std::string& text : texts) {
        GwDimension extent;
        // Any failed measure returns false with both outputs untouched, so the caller's earlier
        // metrics stay in force.
        if (!dc->text_extent(text, &extent)) return false;
        widest.width = std::max(widest.width, extent.width);
        widest.height = std::max(widest.height, extent.height);
    }
    if (widest.width == 0 || widest.height == 0) return false;
    *width = widest.width;
    *height = widest.height;
    return true;
}

void PlotView::Layout(GwDeviceContext* dc) {
    PlotData* plot = GetPlotData();
    if (plot == nullptr || dc == nullptr) return;
    // A pending auto scale is applied once and marked done; DrawAxes reapplies it on each draw
    // while the mode stays auto-scaled.
    if (plot->Mode == kAxisAutoPending) {
        plot->ApplyNiceScale(XDivisions, YDivisions);
        plot->Mode = kAxisAutoScaled;
    }
    // Device units per millimetre, e.g. 600 / 25.4 = 23.6 at a resolution of 600 per inch.
    UnitsPerMm_ = dc->resolution() / kGwMillimetresPerInch;
    PrintPenWidth_ = static_cast<int>(dc->resolution() * kPrintPenMm / kGwMillimetresPerInch);
    // Only Portrait == 1 picks the portrait margins; any other value uses the landscape set.
    ActiveMm = Portrait == 1 ? PortraitMm : LandscapeMm;
    dc->set_foreground("black");
    if (Printing) {
        // Millimetres are truncated before scaling: 20.7 mm at 23.62 units/mm gives 20 * 23.62 =
        // 472.4, stored as 472.
        auto units = [&](double mm) { return static_cast<int>(std::trunc(mm) * UnitsPerMm_); };
        MarginLeft_ = units(ActiveMm.Left);
        MarginRight_ = units(ActiveMm.Right);
        MarginTop_ = units(ActiveMm.Top);
        MarginBottom_ = units(ActiveMm.Bottom);
        dc->set_font("PrintFont");
    } else {
        MarginLeft_ = MarginRight_ = MarginTop_ = MarginBottom_ = kScreenMarginUnits;
        dc->set_font("AxisFont");
    }
    // The page shows the curves in the colours of the screen, so that the
    // legend tells them apart on paper too.
    for (int i = 0; i < kPlotMaxChannels; ++i) {
        if (const char* colour = GwRcMgr::value(kScreenColourKeys[i])) Pens[i].Colour = colour;
        Pens[i].Style = GwLINE_SOLID;
        Pens[i].Width = Printing ? PrintPenWidth_ : 1;
    }
    // The bare page margins are kept for the title and the captions before labels, legend and
    // captions widen the plot margins below.
    PageLeft_ = MarginLeft_, PageRight_ = MarginRight_, PageTop_ = MarginTop_, PageBottom_ = MarginBottom_;
    RightNameWidth_ = 0;
    // Only right-channel names are measured, to align them in the right legend; a failed measure
    // leaves the width as it is.
    for (int i = plot->LeftCount; i < plot->LeftCount + plot->RightCount; ++i) {
        GwDimension extent;
        if (dc->text_extent(plot->Channels[i].Name, &extent)) RightNameWidth_ = std::max(RightNameWidth_, extent.width);
    }
    // The label formats decide the widths measured below.
    if (plot->Mode == kAxisAutoScaled) {
        FormatX_ = plot->FormatX, FormatLeft_ = plot->FormatLeft, FormatRight_ = plot->FormatRight;
    } else {
        FormatX_ = FormatLeft_ = FormatRight_ = kFixedRangeFormat;
    }
    // The metrics of the current target are updated in place; when measuring fails they keep their
    // last values, zero at first.
    Metrics& metrics = Printing ? Paper : Screen;
    MeasureRangeLabels(dc, &metrics.LabelWidth, &metrics.LineHeight);
    const int w = metrics.LabelWidth;
    const int h = metrics.LineHeight;
    // Printing, a title line comes first; the legend follows, then a row
    // for the axis captions; the time caption goes below the time labels.
    const int title = Printing ? h : 0;
    // On screen the legend starts 5 units from the top, regardless of the screen margin; on paper
    // it follows the title line.
    LegendTop_ = Printing ? PageTop_ + title : kScreenMarginUnits / 2;
    // The bottom grows by two and a half lines for the time labels and the time caption, e.g. 30
    // units at a line height of 12.
    MarginBottom_ += h + h + h / 2;
    // Three or four channels on one side need as many legend lines, or the
    // last ones would cover the captions and the plot.
    const int legendLines =
        std::max({plot->LeftCount == 1 && plot->RightCount == 1 ? 1 : 2, plot->LeftCount, plot->RightCount});
    // E.g. on screen with h = 12 and two legend lines: 10 + 0 + 24 + 12 + 6 = 52.
    MarginTop_ += title + legendLines * h + h + h / 2;
    MarginLeft_ += w;
    // Without right labels only half a label width is added, room for the time label centred on
    // the frame's right edge.
    MarginRight_ += plot->HasRightChannels() ? w : w / 2;
    // DrawAxes sets MapK and MapD, which BuildCurves applies to right channels, so this order must
    // stay.
    DrawAxes(dc);
    BuildCurves();
}

void PlotView::MapData(GwDeviceContext* dc) const {
    const PlotData* plot = GetPlotData();
    const GwDimension size = dc->size();
    const GwRect area{
        MarginLeft_, MarginTop_, size.width - MarginLeft_ - MarginRight_, size.height - MarginTop_ - MarginBottom_};
    dc->set_mapping(plot->ViewX.Min, plot->ViewX.Max, plot->ViewLeft.Min, plot->ViewLeft.Max, area);
}

void PlotView::DrawAxes(GwDeviceContext* dc) {
    PlotData* plot = GetPlotData();
    if (plot == nullptr || dc == nullptr) return;
    // Auto-scaled plots get their nice scale and formats again on every draw, other plots the
    // fixed format, as in Layout.
    if (plot->Mode == kAxisAutoScaled) {
        plot->ApplyNiceScale(XDivisions, YDivisions);
        FormatX_ = plot->FormatX, FormatLeft_ = plot->FormatLeft, FormatRight_ = plot->FormatRight;
    } else {
        FormatX_ = FormatLeft_ = FormatRight_ = kFixedRangeFormat;
    }
    const AxisRange x = plot->ViewX;
    const AxisRange left = plot->ViewLeft;
    MapData(dc);
    dc->set_pen("black", GwLINE_SOLID, 1);
    dc->draw_frame(x.Min, left.Min, x.Max, left.Max);
    // The 4-unit tick length in data units of the mapping just set.
    const double tx = dc->device_to_x(kTickUnits);
    const double ty = dc->device_to_y(kTickUnits);
    // Left ticks start at First and step by Step; at most YDivisions are kept, those above the
    // range are dropped, and there are none when Step is not positive.
    LeftTicks_ = PlotTickOrigin(left, YDivisions, plot->Mode > 0, plot->StepLeft);
    std::vector<double> leftTicks;
    for (int j = 0; j < YDivisions && LeftTicks_.Step > 0; ++j) {
        const double at = LeftTicks_.First + j * LeftTicks_.Step;
        if (at <= left.Max) leftTicks.push_back(at);
    }
    if (plot->LeftCount > 0) {
        for (double at : leftTicks) dc->draw_line(x.Min, at, x.Min + tx, at);
    }
    if (plot->HasRightChannels()) {
        // Right ticks split the frame evenly from the bottom up, leaving out the top edge, in step
        // with the evenly spaced right labels.
        for (int j = 0; j < YDivisions; ++j) {
            const double at = left.Min + j * (left.Max - left.Min) / YDivisions;
            dc->draw_line(x.Max - tx, at, x.Max, at);
        }
    }
    // Only inner time divisions get ticks, pointing down below the frame.
    for (int j = 1; j < XDivisions; ++j) {
        const double at = x.Min + j * (x.Max - x.Min) / XDivisions;
        dc->draw_line(at, left.Min - ty, at, left.Min);
    }
    dc->set_pen("black", GwLINE_BROKEN, 1);
    // Broken grid lines only strictly inside the frame, so they never cover it.
    for (double at : leftTicks) {
        if (at > left.Min && at < left.Max) dc->draw_line(x.Min, at, x.Max, at);
    }
    for (int j = 1; j < XDivisions; ++j) {
        const double at = x.Min + j * (x.Max - x.Min) / XDivisions;
        dc->draw_line(at, left.Min, at, left.Max);
    }
    dc->set_pen(kZeroLineColour, GwLINE_SOLID, 1);
    // Zero lines appear only when zero lies strictly inside a range.
    if (x.Min < 0 && x.Max > 0) dc->draw_line(0, left.Min, 0, left.Max);
    if (left.Min < 0 && left.Max > 0) dc->draw_line(x.Min, 0, x.Max, 0);
    // Labels, legend and captions switch to device units and restore the data mapping afterwards.
    DrawLabels(dc, *plot, tx);
    DrawLegend(dc, *plot);
    DrawCaptions(dc, *plot);
    // The right range maps linearly onto the left one, Max onto Max and Min onto Min: left 0..10
    // and right 0..100 give MapK 0.1 and MapD 0, so 50 is drawn at 5. Equal right ends fall back
    // to the identity.
    if (plot->HasRightChannels() && plot->ViewRight.Max != plot->ViewRight.Min) {
        MapK = (left.Max - left.Min) / (plot->ViewRight.Max - plot->ViewRight.Min);
        MapD = MapK * plot->ViewRight.Max - left.Max;
    } else {
        MapK = 1, MapD = 0;
    }
}

void PlotView::DrawLabels(GwDeviceContext* dc, const PlotData& plot, double tx) const {
    const AxisRange x = plot.ViewX;
    const AxisRange left = plot.ViewLeft;
    const Metrics& metrics = Printing ? Paper : Screen;
    dc->set_text_colour(kTextColour);
    std::vector<double> leftValues;
    // Unlike the ticks in DrawAxes, up to YDivisions + 1 values, so a tick origin on the top edge
    // gets a label too.
    for (int j = 0; j <= YDivisions && LeftTicks_.Step > 0; ++j) {
        const double at = LeftTicks_.First + j * LeftTicks_.Step;
        if (at <= left.Max) leftValues.push_back(at);
    }
    const std::vector<std::string> leftTexts = Labels(leftValues, FormatLeft_);
    // A text is anchored at its top; its middle goes to the tick.
    const double halfLine = dc->device_to_y(metrics.LineHeight / 2.0);
    for (size_t j = 0; j < leftValues.size(); ++j) {
        dc->draw_text(x.Min - tx, leftValues[j] + halfLine, leftTexts[j], GwALIGN_RIGHT);
    }
    if (plot.HasRightChannels()) {
        // Evenly spaced values of the right range, drawn at evenly spaced heights of the left
        // scale: the same map that MapK and MapD give.
        const std::vector<double> rightValues = Steps(plot.ViewRight, YDivisions);
        const std::vector<std::string> rightTexts = Labels(rightValues, FormatRight_);
        for (int j = 0; j <= YDivisions; ++j) {
            const double at = left.Min + j * (left.Max - left.Min) / YDivisions;
            // Placed just right of the frame, past the tick, and cut to eight characters.
            dc->draw_text(x.Max + 1.2 * tx, at + halfLine, CutRightLabel(rightTexts[j]), GwALIGN_LEFT);
        }
    }
    // One centred label per division boundary, ends included, half a line and a tick below the
    // frame.
    const std::vector<double> xValues = Steps(x, XDivisions);
    const std::vector<std::string> xTexts = Labels(xValues, FormatX_);
    const double xLabelOffset = dc->device_to_y(metrics.LineHeight / 2.0 + kTickUnits);
    for (int j = 0; j <= XDivisions; ++j) {
        dc->draw_text(xValues[j], left.Min - xLabelOffset, xTexts[j], GwALIGN_CENTER);
    }
}

void PlotView::DrawLegend(GwDeviceContext* dc, const PlotData& plot) const {
    const GwDimension size = dc->size();
    const int h = (Printing ? Paper : Screen).LineHeight;
    // E.g. a width of 640 with margins of 60 on each side gives (640 - 120) * 0.49 = 254.8 units
    // per side.
    const double band = (size.width - MarginLeft_ - MarginRight_) * kLegendBand;
    const int length = Printing ? kPrintSampleLength : kScreenSampleLength;
    const int right = size.width - MarginRight_;
    dc->reset_mapping();
    dc->set_text_colour(kTextColour);
    // Line j, counted from 1, starts j - 1 lines below LegendTop_; each sample sits at the middle
    // of its line.
    auto lineTop = [&](int j) { return (j - 1) * h + LegendTop_; };
    // Left entries are clipped to the left band: the sample starts at the left margin, the name
    // follows after the gap.
    dc->set_clip(MarginLeft_, 0, MarginLeft_ + band, size.height);
    for (int j = 1; j <= plot.LeftCount; ++j) {
        const PlotPen& pen = Pens[j - 1];
        const int y = lineTop(j);
        dc->set_pen(pen.Colour, pen.Style, Printing ? PrintPenWidth_ : kScreenSampleWidth);
        dc->draw_line(MarginLeft_, y + h / 2, MarginLeft_ + length, y + h / 2);
        dc->draw_text(MarginLeft_ + length + kLegendGap, y, plot.Channels[j - 1].Name);
    }
    dc->lift_clip();
    dc->set_clip(right - band, 0, right, size.height);
    // Right samples end at the right margin; names appear only when a sample and the gap fit into
    // the band.
    const bool names = length + kLegendGap <= band;
    // All right names start at one x set by the widest name, capped so that this x never lies left
    // of the band.
    const double nameWidth = std::min<double>(RightNameWidth_, band - length - kLegendGap);
    for (int j = 1; j <= plot.RightCount; ++j) {
        const int channel = plot.LeftCount + j - 1;
        const PlotPen& pen = Pens[channel];
        const int y = lineTop(j);
        dc->set_pen(pen.Colour, pen.Style, Printing ? kPrintRightSampleWidth : kScreenSampleWidth);
        dc->draw_line(right - length, y + h / 2, right, y + h / 2);
        if (names) dc->draw_text(right - length - kLegendGap - nameWidth, y, plot.Channels[channel].Name);
    }
    dc->lift_clip();
    MapData(dc);
}

// Covers the channels of one side, bounded by the channel list: name and unit are joined by a
// space, a unit stands alone when the name is empty, and a channel with neither is skipped; e.g.
// Speed with [1/min] and an unnamed [V] give Speed [1/min], [V].
std::string PlotView::AxisCaption(const PlotData& plot, bool right) {
    std::string caption;
    const int first = right ? plot.LeftCount : 0;
    const int count = right ? plot.RightCount : plot.LeftCount;
    for (int i = first; i < first + count && i < static_cast<int>(plot.Channels.size()); ++i) {
        const PlotChannel& channel = plot.Channels[i];
        std::string text = channel.Name;
        if (!channel.Unit.empty()) text += (text.empty() ? "" : " ") + channel.Unit;
        if (text.empty()) continue;
        if (!caption.empty()) caption += ", ";
        caption += text;
    }
    return caption;
}

std::string PlotView::TitleLine(const PlotData& plot) {
    // Path holds no extension, so .dat is added; CBPlotSaveAs stores it that way.
    std::string line = "File: " + platform::ShownPath(plot.Path + ".dat");
    line += "   Printed: " + GwString::CurrentDateTime().str();
    ServicesHooks* hooks = GetServicesHooks();
    // The device part appears only with hooks, an online device and a non-empty label.
    if (hooks != nullptr && hooks->HasOnlineDevice()) {
        const std::string device = hooks->ActiveDeviceLabel();
        if (!device.empty()) line += "   Device: " + device;
    }
    return line;
}

void PlotView::DrawCaptions(GwDeviceContext* dc, const PlotData& plot) const {
    const GwDimension size = dc->size();
    const int h = (Printing ? Paper : Screen).LineHeight;
    dc->reset_mapping();
    dc->set_text_colour(kTextColour);
    if (Printing) dc->draw_text(PageLeft_, PageTop_, TitleLine(plot));
    // Each axis caption keeps to its half of the width, above its labels.
    const int captionTop = MarginTop_ - h - h / 2;
    const int middle = size.width / 2;
    dc->set_clip(0, 0, middle, size.height);
    if (plot.LeftCount > 0) dc->draw_text(PageLeft_, captionTop, AxisCaption(plot, false));
    dc->lift_clip();
    dc->set_clip(middle, 0, size.width, size.height);
    if (plot.HasRightChannels())
        dc->draw_text(size.width - PageRight_, captionTop, AxisCaption(plot, true), GwALIGN_RIGHT);
    dc->lift_clip();
    // Below the time labels (half a line and a tick below the frame), with a
    // tick's room between them.
    const int timeTop = size.height - MarginBottom_ + h + h / 2 + 2 * kTickUnits;
    dc->draw_text(size.width - MarginRight_, timeTop, kTimeCaption, GwALIGN_RIGHT);
    MapData(dc);
}

void PlotView::BuildCurves() {
    // Old curves are dropped first, so no plot or no rows leaves none.
    FreeCurves();
    const PlotData* plot = GetPlotData();
    if (plot == nullptr || plot->Rows == 0) return;
    // Column 0 is the time and column c + 1 feeds curve c, for at most kPlotMaxChannels curves.
    for (int c = 0; c < plot->Columns - 1 && c < kPlotMaxChannels; ++c) {
        // Channels from LeftCount on are right ones and are pre-mapped with MapK and MapD from the
        // last DrawAxes.
        const bool right = c >= plot->LeftCount;
        auto y = [&](int row) {
            const double v = plot->Value(row, c + 1);
            return right ? v * MapK - MapD : v;
        };
        std::vector<GwPointF>& points = Curves[c];
        // A staircase of 2 * Rows - 1 points: each row adds a point at its time with the previous
        // value, then one with its own value; e.g. rows (0,1), (1,3), (2,2) give (0,1), (1,1),
        // (1,3), (2,3), (2,2).
        points.reserve(static_cast<size_t>(plot->Rows) * 2 - 1);
        points.push_back({plot->Value(0, 0), y(0)});
        for (int row = 1; row < plot->Rows; ++row) {
            points.push_back({plot->Value(row, 0), y(row - 1)});
            points.push_back({plot->Value(row, 0), y(row)});
        }
    }
}

void PlotView::DrawCurves(GwDeviceContext* dc) {
    const PlotData* plot = GetPlotData();
    if (plot == nullptr || dc == nullptr) return;
    MapData(dc);
    // The clip is in data units, so MapData must come first.
    dc->set_clip(plot->ViewX.Min, plot->ViewLeft.Min, plot->ViewX.Max, plot->ViewLeft.Max);
    for (int c = 0; c < kPlotMaxChannels; ++c) {
        if (Curves[c].empty()) continue;
        dc->set_pen(Pens[c].Colour, Pens[c].Style, Pens[c].Width);
        dc->draw_polyline(Curves[c]);
    }
    dc->lift_clip();
}

void PlotView::Redraw(GwDeviceContext* dc) {
    if (dc == nullptr) return;
    // The lock covers layout and flush; the curves are rebuilt but not drawn here.
    dc->lock();
    Layout(dc);
    dc->flush();
    dc->unlock();
}
