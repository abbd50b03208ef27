/*
 * Checks how values and dates become drawing coordinates, first through the free position
 * functions and then through a prepared series. A value is turned into a share of its span, from 0
 * to 1, and the share is scaled to the size left inside the insets. The axes differ: y runs
 * downwards and is held inside the area, while x may leave it. The closing tests cover what a
 * copied series keeps and which series a descriptor builds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Charts/Chart Series/VLChartSeries.h"
#include "Charts/Chart Series/VLLineSeries.h"
#include "Charts/ChartTestSupport.h"
#include "Charts/VLChartDescriptor.h"
#include "Charts/VLChartPointDictionary.h"
#include "Charts/VLChartPosition.h"
#include "base/Assert.h"
#include "ui/views/View.h"

using namespace chart_test;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(VLChartPosition, RelativeAndAbsolute) {
    struct Row {
        const char* name;
        double got, expected;
    };
    // The floored rows work out as 0.337 × 100 = 33.7, giving 33, and 0.337 × 50 = 16.85, giving
    // 16. With crossed limits, clamping 5 between 8 and 2 yields the upper argument, 2. NaN ends
    // at the upper argument too, which for an absolute y means the bottom edge, 50.
    const Row rows[] = {
        {"relative", VLChartRelativePosition(25, 0, 100), 0.25},
        {"relative, zero span", VLChartRelativePosition(7, 3, 3), 0.5},
        {"x plane", VLChartRelativePositionForXPlaneValue(150, 100, 200), 0.5},
        {"y plane, top is the maximum", VLChartRelativePositionForYPlaneValue(false, 100, 0, 100),
         0},
        {"y plane, bottom is the minimum", VLChartRelativePositionForYPlaneValue(false, 0, 0, 100),
         1},
        {"y plane inverted", VLChartRelativePositionForYPlaneValue(true, 25, 0, 100), 0.25},
        {"y plane, zero span", VLChartRelativePositionForYPlaneValue(false, 9, 5, 5), 0.5},
        {"absolute x floors", VLChartAbsoluteXPosition(0.337, {100, 50}), 33},
        {"absolute x is not clamped", VLChartAbsoluteXPosition(1.5, {100, 50}), 150},
        {"absolute y floors", VLChartAbsoluteYPosition(0.337, {100, 50}), 16},
        {"absolute y held at the top", VLChartAbsoluteYPosition(-0.5, {100, 50}), 0},
        {"absolute y held at the bottom", VLChartAbsoluteYPosition(1.5, {100, 50}), 50},
        {"absolute y of NaN", VLChartAbsoluteYPosition(kNaN, {100, 50}), 50},
        {"clamp inside", VLChartClampPosition(5, 0, 10), 5},
        {"clamp below", VLChartClampPosition(-5, 0, 10), 0},
        {"clamp with lo above hi", VLChartClampPosition(5, 8, 2), 2},
        {"clamp NaN", VLChartClampPosition(kNaN, 0, 10), 10},
        {"x axis value", VLChartXAxisDoubleValue(base::Date(1234.5)), 1234.5},
    };
    // Exact comparison works here because the expected numbers, such as 0.25 or 33, have exact
    // binary forms. A NaN result would fail its row, since NaN never equals itself.
    for (const Row& r : rows)
        EXPECT_EQ(r.got, r.expected) << r.name;
}

TEST(VLChartPosition, ViewPositionsRoundToTheViewsPixels) {
    auto view = base::make<ui::View>();
    // The scale has to be fixed before converting, because the positions below are rounded to
    // thirds of a point.
    view->setOverrideTraitCollection(ui::TraitCollection::withDisplayScale(3));
    ASSERT_EQ(view->traitCollection().displayScale(), 3);
    const gfx::Rect rect(10, 20, 101, 50);
    // 0.5 × 101 + 10 = 60.5 is pixel 181.5 at scale 3, which rounds to 182.
    EXPECT_NEAR(VLChartAbsolutePositionForXPlaneValue(*view, 0.5, rect), 182.0 / 3, 1e-12);
    // 0.25 × 50 + 20 = 32.5 is pixel 97.5, which rounds to 98.
    EXPECT_NEAR(VLChartAbsolutePositionForYPlaneValue(*view, 0.25, rect), 98.0 / 3, 1e-12);
}

TEST(VLChartSeries, YRangeLandsInsideTheDrawingArea) {
    // A drawing area 200 high below a top inset of 3.
    VLChartSeries series;
    prepare(series, {100, 206}, 1, 0, 100, numericSet({}), {3, 0, 3, 0});
    EXPECT_EQ(series.renderSize(), gfx::Size(100, 200));
    struct Row {
        double value, y;
    };
    // The drawing area is 206 - 3 - 3 = 200 high, so 50 lands at 3 + 200 × (1 - 0.5) = 103. Values
    // outside 0 to 100 stop at the edges, 3 and 203.
    for (Row r : {Row{100, 3}, Row{0, 203}, Row{150, 3}, Row{-20, 203}, Row{50, 103}})
        EXPECT_EQ(series.getYValueForPointFromChartPointValue(r.value), r.y) << r.value;
    EXPECT_EQ(series.getYValueForPointFromChartPointValue(std::nullopt), 203);  // counts as 0
}

TEST(VLChartSeries, XRangeIsFlooredPlusTheLeftInsetAndNotClamped) {
    VLChartSeries series;
    prepare(series, {110, 50}, 4, 0, 1, numericSet({}), {0, 10, 0, 0});
    // After the left inset 100 of the 110 points remain, so four days take 25 points each: day 1
    // is at 10 + 25 = 35 and day -2 at 10 - 50 = -40.
    auto at = [&](double day) {
        VLChartPointNumeric p(base::Date(day * kDay), 1.0);
        return series.getXValueForPointFromChartPoint(p);
    };
    EXPECT_EQ(at(0), 10);
    EXPECT_EQ(at(1), 35);
    EXPECT_EQ(at(4), 110);
    EXPECT_EQ(at(6), 160);  // after the range: beyond the drawing area
    EXPECT_EQ(at(-2), -40);
}

TEST(VLChartSeries, ZeroSpansPutEveryPointInTheMiddle) {
    VLChartSeries series;
    series.prepareForRenderingWithSize({100, 50}, base::Date(kDay), base::Date(kDay), 7.0, 7.0, {},
                                       numericSet({}));
    // The date and the value both lie off their ranges, yet a zero span makes either share 0.5,
    // hence half of 100 and half of 50.
    VLChartPointNumeric p(base::Date(0), 123.0);
    EXPECT_EQ(series.getPointFromChartPoint(p), gfx::Point(50, 25));
}

TEST(VLChartSeries, PointsPlotTheirLastValueOrTheValueOfAKey) {
    VLChartSeries series;
    prepare(series, {100, 100}, 1, 0, 100, numericSet({}));
    VLChartPointDictionary p(base::Date(0), VLChartYDictionary{{"max", 80}, {"min", 20}});
    EXPECT_EQ(series.getPointFromChartPoint(p).y, 80);  // "min" sorts last
    EXPECT_EQ(series.getPointFromChartPoint(p, "max").y, 20);
    // A key the point lacks plots like 0, on the bottom edge.
    EXPECT_EQ(series.getPointFromChartPoint(p, "none").y, 100);
    EXPECT_TRUE(series.yValueIsClamped(101.0));
    // The maximum itself does not count as clamped, and without a maximum, as in the series below,
    // there is nothing to exceed.
    EXPECT_FALSE(series.yValueIsClamped(100.0));
    EXPECT_FALSE(series.yValueIsClamped(std::nullopt));
    VLChartSeries unbounded;
    unbounded.prepareForRenderingWithSize({100, 100}, {}, {}, 0.0, std::nullopt, {},
                                          numericSet({}));
    EXPECT_FALSE(unbounded.yValueIsClamped(5.0));
}

TEST(VLChartSeries, CopyIsAFreshSeriesOfTheSameKind) {
    auto line = base::make<VLLineSeries>();
    line->setLineWidth(7);
    prepare(*line, {100, 100}, 1, 0, 100, numericSet({1.0, 2.0}));
    auto copy = line->copy();
    auto* copiedLine = dynamic_cast<VLLineSeries*>(copy.get());
    ASSERT_TRUE(copiedLine);
    // Style survives the copy but the prepared data does not, so a copy has to be given data again
    // before it has points to draw.
    EXPECT_EQ(copiedLine->lineWidth(), 7);
    EXPECT_FALSE(copiedLine->dataSet());
    EXPECT_TRUE(copiedLine->dataPoints().empty());
}

TEST(VLChartDescriptor, MakesLineSeriesOnly) {
    VLChartDescriptor described(base::Value::dictionary(
        {{"type", base::Value("lineSeries")}, {"pointRadius", base::Value(2.5)}}));
    auto line = std::dynamic_pointer_cast<VLLineSeries>(described.generateChartSeries());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->pointRadius(), 2.5);
    // The dictionary sets no wave form, so 1 is the default, just as 4 is the default radius
    // below.
    EXPECT_EQ(line->waveForm(), 1);
    VLChartDescriptor plain(base::Value::dictionary({{"type", base::Value("lineSeries")}}));
    EXPECT_EQ(dynamic_cast<VLLineSeries&>(*plain.generateChartSeries()).pointRadius(), 4);
    VLChartDescriptor other(base::Value::dictionary({{"type", base::Value("barSeries")}}));
    // A type without a series of its own gives null, which callers have to expect, whereas a
    // missing value asserts in the constructor.
    EXPECT_FALSE(other.generateChartSeries());
    EXPECT_THROW((void)VLChartDescriptor(std::nullopt), base::AssertionFailure);
}

}  // namespace
