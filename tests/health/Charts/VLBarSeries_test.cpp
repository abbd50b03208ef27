/*
 * Draws bar, daily sleep and min/max series into small images and compares pixels and path points
 * with values worked out by hand. The helpers set a series' style and call prepare with the data
 * and an area of known size, after which its paths can be read and its passes rendered. In the
 * areas 100 points high with a range of 0 to 100, a value v lies at y 100 - v unless an inset
 * moves it. Bars are painted in the Fill pass and markers in the Chart pass, so the tests look at
 * the two separately.
 */
#include <gtest/gtest.h>

#include "Charts/Chart Series/VLBarSeries.h"
#include "Charts/Chart Series/VLChartSeriesPointMarker.h"
#include "Charts/Chart Series/VLDailySleepSeries.h"
#include "Charts/Chart Series/VLMinMaxSeries.h"
#include "Charts/ChartTestSupport.h"
#include "Charts/VLChartPointDictionary.h"
#include "Charts/VLDailySleepSeriesChartPoint.h"
#include "base/Assert.h"

using namespace chart_test;

namespace {

const gfx::RGBA8 kClear{0, 0, 0, 0};
const gfx::RGBA8 kRed{255, 0, 0, 255};
const gfx::RGBA8 kBlue{0, 0, 255, 255};
const gfx::RGBA8 kGreen{0, 255, 0, 255};
constexpr double kHour = 3600;

// Red over the top half of the height, blue under it.
class TwoToneFill : public healthui::PVFillStyle {
  public:
    // Records the height the series asked for. It is mutable because the method that writes it is
    // const.
    mutable double askedHeight = 0;
    std::shared_ptr<gfx::Image> fillImageWithHeight(double height, double scale) const override {
        askedHeight = height;
        return gfx::ImageContext::render({1, height}, scale, false, [&](gfx::Context& ctx) {
            ctx.setFillColor(gfx::Color::red());
            ctx.fillRect({0, 0, 1, height / 2});
            ctx.setFillColor(gfx::Color::blue());
            ctx.fillRect({0, height / 2, 1, height / 2});
        });
    }
};

// Takes the first point of each path element. For a bar made of a move and a line this gives two
// points, the base followed by the top.
std::vector<gfx::Point> segmentEnds(const gfx::Path& path) {
    std::vector<gfx::Point> out;
    for (const auto& e : path.elements())
        out.push_back(e.points[0]);
    return out;
}

// Bars at x 25 (and 75) of a 100×100 image, y range 0…100.
std::shared_ptr<VLBarSeries> bars(std::vector<std::optional<double>> values,
                                  double bottomPadding,
                                  double baselineAdjustment) {
    auto series = base::make<VLBarSeries>();
    series->setFillColor(gfx::Color::red());
    series->setBottomPadding(bottomPadding);
    series->setBaselineAdjustment(baselineAdjustment);
    // A single value still gets a range of one day, as a range from 0 to 0 would have no width to
    // place it in. With the side insets of 25 the first bar then stands at x 25 and, if there are
    // two, the second at 75.
    double lastDay = values.size() > 1 ? static_cast<double>(values.size() - 1) : 1;
    prepare(*series, {100, 100}, lastDay, 0, 100, numericSet(values), {0, 25, 0, 25});
    return series;
}

// The base is 100 - 8 = 92, less the baseline adjustment. A value of 60 ends at y 40, or at 36
// when lifted by 4 together with the base of 88. A value of 5 would end at 95, below the base, so
// it is held at 92 and the bar has no length.
TEST(VLBarSeries, BaseLineAndBarEnds) {
    struct Row {
        const char* name;
        double padding, adjustment, value;
        double base, top;
    };
    const Row rows[] = {
        {"point at y 40", 8, 0, 60, 92, 40},
        {"point below the base collapses", 8, 0, 5, 92, 92},
        {"lifted by the baseline adjustment", 8, 4, 60, 88, 36},
        {"no value stands at 0", 8, 0, -1, 92, 92},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A negative number in the table stands for a missing value and is turned into an empty
        // optional.
        auto series = bars({r.value < 0 ? std::nullopt : std::optional<double>(r.value)}, r.padding,
                           r.adjustment);
        EXPECT_EQ(series->baseY(), r.base);
        auto ends = segmentEnds(series->barPath());
        ASSERT_EQ(ends.size(), 2u);
        EXPECT_EQ(ends[0].y, r.base);
        EXPECT_EQ(ends[1].y, r.top);
        EXPECT_EQ(ends[0].x, ends[1].x);
    }
}

// The values 60 and 20 give bars from y 92 up to 40 and up to 80. They are 10 wide, so the first
// one covers x 20 to 30.
TEST(VLBarSeries, PaintsBarsInTheFillColourIntoTheFillOnly) {
    auto series = bars({60.0, 20.0}, 8, 0);
    series->setLineCapStyle(0);  // butt: the bar ends where it ends
    auto fill = render(*series, 2, Fill);
    // The other two passes are rendered together to show that no bar leaks into them.
    auto chart = render(*series, 2, Chart | SecondaryFill);
    EXPECT_EQ(series->dataPoints().front().x, 25);
    EXPECT_EQ(probe(*fill, 25, 60), kRed);
    EXPECT_EQ(probe(*fill, 25, 91.5), kRed);
    EXPECT_EQ(probe(*fill, 25, 39), kClear) << "above the bar";
    EXPECT_EQ(probe(*fill, 25, 93), kClear) << "the bottom padding";
    EXPECT_EQ(probe(*fill, 29.5, 60), kRed) << "10 wide";
    EXPECT_EQ(probe(*fill, 31, 60), kClear);
    EXPECT_EQ(probe(*fill, 75, 85), kRed) << "the second bar";
    EXPECT_EQ(probe(*fill, 75, 75), kClear);
    EXPECT_EQ(probe(*chart, 25, 60), kClear);
}

TEST(VLBarSeries, FillStyleImageIsClippedToTheBarsAndLiftedWithThem) {
    auto style = std::make_shared<TwoToneFill>();
    auto series = bars({60.0}, 8, 4);
    series->setFillStyle(style);
    series->setFillAlpha(1);
    auto image = render(*series, 2, Fill);
    // The fill image is asked for at the full height of the area, not at the height of a bar, so
    // its colours line up across bars of different lengths.
    EXPECT_EQ(style->askedHeight, 100);
    // Round caps: the image is drawn from y 3 - 4 = -1, so its halves meet at 49.
    EXPECT_EQ(probe(*image, 25, 48.5), kRed);
    EXPECT_EQ(probe(*image, 25, 49.5), kBlue);
    // The bar ends at y 36 and its round cap, half the width of 10, reaches up to 31.
    EXPECT_EQ(probe(*image, 25, 33), kRed) << "the round cap above the bar end";
    EXPECT_EQ(probe(*image, 40, 60), kClear) << "outside the bar";

    series->setFillAlpha(0.5);
    EXPECT_NEAR(probe(*render(*series, 2, Fill), 25, 60).a, 128, 2);
}

// The first checks pin the defaults of a new series. After that the fields are given other values,
// so that a field the copy does not carry shows up as a default.
TEST(VLBarSeries, CopyCarriesTheGeometryButNotTheFillStyle) {
    auto series = base::make<VLBarSeries>();
    EXPECT_EQ(series->lineCapStyle(), 1);
    EXPECT_EQ(series->barWidth(), 10);
    EXPECT_EQ(series->fillColor(), gfx::Color::white().withAlpha(0.5));
    series->setBarWidth(4);
    series->setBottomPadding(8);
    series->setLineCapStyle(2);
    series->setBaselineAdjustment(3);
    series->setFillColor(gfx::Color::blue());
    series->setFillStyle(std::make_shared<TwoToneFill>());
    series->setFillAlpha(1);
    auto copy = std::dynamic_pointer_cast<VLBarSeries>(series->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->barWidth(), 4);
    EXPECT_EQ(copy->bottomPadding(), 8);
    EXPECT_EQ(copy->lineCapStyle(), 2);
    EXPECT_EQ(copy->baselineAdjustment(), 3);
    EXPECT_EQ(copy->fillColor(), gfx::Color::blue());
    // The fill style stays behind, and the fill alpha with it, back at 0. Whoever copies a series
    // has to set both again.
    EXPECT_FALSE(copy->fillStyle());
    EXPECT_EQ(copy->fillAlpha(), 0);
    // Copying must keep the derived type: a sleep series copied through the base interface is
    // still a sleep series.
    EXPECT_TRUE(
        std::dynamic_pointer_cast<VLDailySleepSeries>(base::make<VLDailySleepSeries>()->copy()));
}

// Takes the offsets in hours and stores them in seconds. They are read in pairs, the start and the
// end of a period. The vector is passed by value, so scaling it in place leaves the caller's list
// alone.
std::shared_ptr<VLChartPoint> sleepPoint(double day, std::vector<double> hours) {
    auto p = base::make<VLDailySleepSeriesChartPoint>();
    p->setXValue(base::Date(day * kDay));
    for (double& h : hours)
        h *= kHour;
    p->setTimeIntervalOffsets(hours);
    return p;
}

// The inverted axis puts the start of the day at the top. With 10 points an hour the pairs 0 to 1
// and 2 to 3 become bars from y 0 to 10 and from 20 to 30, and day 1 of the range 0 to 2 lies at x
// 50.
TEST(VLDailySleepSeries, OneBarPerPeriodOnAnInvertedDay) {
    auto series = base::make<VLDailySleepSeries>();
    series->setFillColor(gfx::Color::red());
    series->setLineCapStyle(0);
    EXPECT_TRUE(series->shouldInvertAxis());
    // 240 points high: ten points an hour.
    prepare(*series, {100, 240}, 2, 0, 24 * kHour, dataSetOf({sleepPoint(1, {0, 1, 2, 3})}));
    auto ends = segmentEnds(series->barPath());
    EXPECT_EQ(ends, (std::vector<gfx::Point>{{50, 0}, {50, 10}, {50, 20}, {50, 30}}));
    auto image = render(*series, 1, Fill);
    EXPECT_EQ(probe(*image, 50, 5), kRed);
    EXPECT_EQ(probe(*image, 50, 15), kClear) << "awake between the periods";
    EXPECT_EQ(probe(*image, 50, 25), kRed);
    EXPECT_EQ(probe(*image, 50, 35), kClear);
}

TEST(VLDailySleepSeries, AnOddNumberOfOffsetsIsAProgrammingError) {
    auto series = base::make<VLDailySleepSeries>();
    try {
        // Three offsets in total leave one without a partner. The assertion is raised while the
        // data is being prepared, before anything is drawn.
        prepare(*series, {100, 240}, 2, 0, 24 * kHour,
                dataSetOf({sleepPoint(0, {0, 1}), sleepPoint(1, {2})}));
        FAIL() << "no assertion";
    } catch (const base::AssertionFailure& e) {
        // The message is compared word for word, so a change to the assertion's text has to be
        // made here too.
        EXPECT_NE(std::string(e.what()).find("We should always have an even number of chart "
                                             "points, otherwise strange thigns will happen"),
                  std::string::npos);
    }
}

// Makes a point that carries two values for one day, stored under the keys by which the min/max
// series looks them up.
std::shared_ptr<VLChartPoint> range(double day, double lo, double hi) {
    return VLChartPointDictionary::chartPointWithXValue(
        base::Date(day * kDay),
        VLChartYDictionary{{VLMinMaxSeriesMinKey, lo}, {VLMinMaxSeriesMaxKey, hi}});
}

// A 100×100 image, y range 0…100, a point at x 50.
std::shared_ptr<VLMinMaxSeries> minMax(std::vector<std::shared_ptr<VLChartPoint>> points,
                                       gfx::EdgeInsets insets = {}) {
    auto series = base::make<VLMinMaxSeries>();
    series->setFillColor(gfx::Color::red());
    series->setPointColor(gfx::Color::green());
    // The x range runs over days 0 to 2, which puts a point of day 1 in the middle, at x 50.
    prepare(*series, {100, 100}, 2, 0, 100, dataSetOf(std::move(points)), insets);
    return series;
}

// Values that lie too close for two markers are merged into one, halfway between them: (60 + 52) /
// 2 = 56. Such a point has no bar, neither in the path nor in the Fill pass.
TEST(VLMinMaxSeries, CloseValuesShowOneMarkerAtTheMiddle) {
    auto series = minMax({range(1, 40, 48)});  // y 60 and 52: 8 apart
    std::vector<gfx::Point> centres;
    int bars = 0;
    // The first callback is given the merged points with their middle, the second those that get a
    // bar.
    series->enumeratePoints(
        [&](const VLMinMaxSeriesChartPoint&, gfx::Point mid) { centres.push_back(mid); },
        [&](const VLMinMaxSeriesChartPoint&) { ++bars; });
    EXPECT_EQ(centres, (std::vector<gfx::Point>{{50, 56}}));
    EXPECT_EQ(bars, 0);
    EXPECT_TRUE(series->barPath().isEmpty());
    auto chart = render(*series, 2, Chart);
    EXPECT_EQ(probe(*chart, 50, 56), kGreen);
    EXPECT_EQ(probe(*chart, 50, 62), kClear);
    EXPECT_EQ(probe(*render(*series, 2, Fill), 50, 56), kClear);
}

// At 12 points apart the pair is drawn in full, whereas 8 apart is merged in the test above. The
// limit for the default markers lies somewhere between the two.
TEST(VLMinMaxSeries, DistantValuesShowABarBetweenTwoMarkers) {
    auto series = minMax({range(1, 40, 52)});  // y 60 and 48: 12 apart
    auto ends = segmentEnds(series->barPath());
    EXPECT_EQ(ends, (std::vector<gfx::Point>{{50, 60}, {50, 48}}));
    auto fill = render(*series, 2, Fill);
    auto chart = render(*series, 2, Chart);
    EXPECT_EQ(probe(*fill, 50, 54), kRed) << "the bar between the marker shapes";
    EXPECT_EQ(probe(*fill, 54.5, 54), kRed) << "10 wide";
    // The bar's path does run through y 58, but the clip cuts the marker's shape out of the fill.
    EXPECT_EQ(probe(*fill, 50, 58), kClear) << "kept clear under the minimum's marker";
    EXPECT_EQ(probe(*chart, 50, 60), kGreen);
    EXPECT_EQ(probe(*chart, 50, 48), kGreen);
    EXPECT_EQ(probe(*chart, 50, 54), kClear);
}

// The value 130 exceeds the range of 100, so its point is held at the upper edge of the plot, y 10
// because of the top inset, and the option records that it was cut off.
TEST(VLMinMaxSeries, AMaximumAboveTheRangeIsHeldAtTheTopUnderAChevron) {
    auto series = minMax({range(1, 40, 130)}, {10, 0, 0, 0});
    ASSERT_EQ(series->dataPoints().size(), 1u);
    const auto& p = series->dataPoints()[0];
    EXPECT_EQ(p.minMaxOptions, uint64_t(VLMinMaxSeriesChartPoint::MaxAboveRange));
    EXPECT_EQ(p.absoluteMaxPoint.y, 10);
    // The maximum's clip shape is left out, the minimum's kept.
    gfx::Path clip = series->markerClipPath();
    // The clip is tested by the even-odd rule: a point inside a marker's shape counts as outside
    // the clip, and the bar is not painted there. The held maximum has no such shape, so the bar
    // may run right up to it.
    EXPECT_TRUE(clip.contains({50, 10}, gfx::FillRule::EvenOdd));
    EXPECT_FALSE(clip.contains(p.absoluteMinPoint, gfx::FillRule::EvenOdd));
    auto fill = render(*series, 2, Fill);
    EXPECT_EQ(probe(*fill, 50, 11), kRed) << "the bar reaches under the chevron";
    auto chart = render(*series, 2, Chart);
    // The up chevron: its tip 3 above the position, nothing under the position.
    EXPECT_GT(probe(*chart, 50, 7.2).a, 128);
    EXPECT_EQ(probe(*chart, 50, 13).a, 0);
}

// The markers are switched off after the data was prepared, so the drawing has to follow the
// present styles. The bar ends at y 48 and its round cap reaches 5 further, which covers the probe
// at 45.
TEST(VLMinMaxSeries, NoMarkersMeansNoClipAndRoundCaps) {
    auto series = minMax({range(1, 40, 52)});
    series->setMinPointStyle(VLChartSeriesPointMarker::None);
    series->setMaxPointStyle(VLChartSeriesPointMarker::None);
    auto fill = render(*series, 2, Fill);
    EXPECT_EQ(probe(*fill, 50, 60), kRed) << "no hole at the minimum";
    EXPECT_EQ(probe(*fill, 50, 45), kRed) << "the round cap past the maximum";
    auto chart = render(*series, 2, Chart);
    EXPECT_EQ(probe(*chart, 50, 60), kClear);
    EXPECT_EQ(probe(*chart, 50, 48), kClear);
}

// With chevrons pointing outwards the bar's path runs two points past each value, from y 82
// instead of 80 to 38 instead of 40, and the clip then shapes both ends into notches.
TEST(VLMinMaxSeries, ChevronEndsShortenTheBarAndShapeTheClip) {
    auto series = minMax({range(1, 20, 60)});  // y 80 and 40
    series->setMinPointStyle(VLChartSeriesPointMarker::DownChevron);
    series->setMaxPointStyle(VLChartSeriesPointMarker::UpChevron);
    EXPECT_EQ(segmentEnds(series->barPath()), (std::vector<gfx::Point>{{50, 82}, {50, 38}}));
    gfx::Path clip = series->markerClipPath();
    // Down chevron at the minimum: the notch from (45, 82) up to (50, 82) and (55, 77).
    EXPECT_FALSE(clip.contains({53.5, 80}, gfx::FillRule::EvenOdd));
    EXPECT_TRUE(clip.contains({50, 79}, gfx::FillRule::EvenOdd)) << "the notch's dip";
    // Up chevron at the maximum: the notch from (45, 38) down to (50, 38) and (55, 43).
    EXPECT_FALSE(clip.contains({53.5, 40}, gfx::FillRule::EvenOdd));
}

// The infinite maximum must not make the point drop out or spoil its neighbour. The second half
// sets style fields to other values and checks them on a copy.
TEST(VLMinMaxSeries, ExtremeValuesAreHeldInsideAndCopiesKeepTheStyle) {
    const double inf = std::numeric_limits<double>::infinity();
    auto series = minMax({range(1, 40, 52), range(2, 10, inf)});
    // An infinite value is held inside the area like any other: both points stay.
    EXPECT_EQ(series->dataPoints().size(), 2u);
    series->setMinPointStyle(3);
    series->setMaxPointStyle(2);
    series->setPointRadius(3);
    series->setPointLineWidth(2);
    auto copy = std::dynamic_pointer_cast<VLMinMaxSeries>(series->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->minPointStyle(), 3);
    EXPECT_EQ(copy->maxPointStyle(), 2);
    EXPECT_EQ(copy->pointRadius(), 3);
    EXPECT_EQ(copy->pointLineWidth(), 2);
    EXPECT_EQ(copy->fillColor(), gfx::Color::red());
    EXPECT_EQ(copy->pointColor(), gfx::Color::green());
    // A copy takes over the style but not the laid-out points, so it needs its own data before it
    // can draw.
    EXPECT_TRUE(copy->dataPoints().empty());
}

}  // namespace
