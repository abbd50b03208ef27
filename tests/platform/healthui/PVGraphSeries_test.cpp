/*
 * Draws each kind of graph series into a small bitmap and checks colours at chosen points, then
 * checks the reduction of long point lists to the pixel grid. Most drawing tests go through one
 * helper with a fixed transform, so expected positions follow from the data by simple sums. Values
 * grow upward while image rows grow downward, so in that tile a value v is found at 100 − v points
 * from the top. The reduction tests compare a drawing of all points with one of the reduced
 * points, and check small lists by hand.
 */
#include "healthui/PVGraphSeries.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <random>

#include "gfx/ImageContext.h"
#include "healthui/PVBarSeries.h"
#include "healthui/PVBloodPressureSeries.h"
#include "healthui/PVDailySleepSeries.h"
#include "healthui/PVGraphPixelGrid.h"
#include "healthui/PVHeartRateDistributionSeries.h"
#include "healthui/PVHorizontalSingleLineChartPoint.h"
#include "healthui/PVHorizontalSingleLineSeries.h"
#include "healthui/PVHorizontalTimePeriodSeries.h"
#include "healthui/PVLineSeries.h"
#include "healthui/PVMinMaxSeries.h"
#include "healthui/PVSolidFillStyle.h"
#include "healthui/PVStackedBarSeries.h"
#include "platform/ui/support/UiTestSupport.h"
#include "support/GraphTestSupport.h"

namespace healthui {
namespace {

using graph_test::point;
using graph_test::TestPoint;

constexpr gfx::Color kRed{1, 0, 0};
constexpr gfx::Color kBlue{0, 0, 1};

// A 100 × 100 point tile at scale 3: x 0…100 maps across it, y 0…100 bottom to top.
PVGraphSeriesTransform tileTransform() {
    PVGraphSeriesTransform t;
    t.xOrigin = 0;
    t.pixelsPerX = 3;
    t.yMinimum = 0;
    t.yMaximum = 100;
    t.plotTop = 0;
    // Plot measures are in device pixels: 300 rows for 100 units make one unit 3 pixels, or one
    // point at scale 3. A value of 80 thus lies 60 pixels, or 20 points, from the top.
    t.plotHeight = 300;
    t.scale = 3;
    return t;
}

std::shared_ptr<gfx::Image> drawTile(const PVGraphSeries& series,
                                     const std::vector<PVChartPointPtr>& points,
                                     PVGraphSeries::DrawState state = {},
                                     gfx::Size size = {100, 100}) {
    gfx::ImageContext canvas(size, 3, false);
    cairo_t* cr = canvas.context().native();
    cairo_save(cr);
    // The transform already yields device pixels. Leaving the context's own scale in place would
    // enlarge everything by 3 a second time; the save and restore around it keep the reset local.
    cairo_identity_matrix(cr);
    series.drawPoints(cr, points, tileTransform(), state);
    cairo_restore(cr);
    return canvas.makeImage();
}

// Takes points from the top left corner, not pixels, like the sizes given to the canvas.
gfx::RGBA8 at(const gfx::Image& image, double x, double y) {
    return ui_test::pixelAt(image, x, y);
}

TEST(GraphSeriesDrawing, ALineStrokesInItsColour) {
    PVLineSeries line;
    PVLineSeriesPresentationStyle style;
    style.strokeStyle = PVStrokeStyle::strokeStyleWithColor(kRed, 2);
    line.setUnhighlightedPresentationStyles({style});
    auto image = drawTile(line, {point(0, 50), point(100, 50)});
    // The 2-point stroke covers 49 to 51, so the middle is solid and a point 10 above it must be
    // untouched.
    EXPECT_TRUE(ui_test::isColor(at(*image, 50, 50), 255, 0, 0));
    EXPECT_EQ(at(*image, 50, 40).a, 0);
}

TEST(GraphSeriesDrawing, TheClearSeparatorErasesARingRoundEachBar) {
    PVBarSeries bars;
    bars.setUnselectedFillStyle(std::make_shared<PVSolidFillStyle>(kRed));
    // Destination-in keeps what is already painted in proportion to the new colour's alpha. With
    // alpha 0 the stroke therefore erases, and its white is never seen.
    PVStrokeStyle separator = PVStrokeStyle::strokeStyleWithColor(gfx::Color(1, 1, 1, 0), 3);
    separator.setBlendMode(PVStrokeStyle::kBlendModeDestinationIn);
    bars.setUnselectedStrokeStyle(separator);
    // One bar over x 20…60 (28 points wide at 0.7), up to 80.
    auto image = drawTile(bars, {std::make_shared<TestPoint>(20, 60, 0, 80)});
    // The bar is centred at 40 and 0.7 × 40 = 28 wide, so its left edge is at 26. The 3-point
    // stroke runs along the edge with 1.5 points on each side: 1 point in is erased, 2 points in
    // is still red.
    const double left = 40 - 14;
    EXPECT_TRUE(ui_test::isColor(at(*image, 40, 60), 255, 0, 0));
    EXPECT_EQ(at(*image, left + 1, 60).a, 0) << "inside the ring";
    EXPECT_TRUE(ui_test::isColor(at(*image, left + 2, 60), 255, 0, 0)) << "past the ring";
    EXPECT_EQ(at(*image, 40, 20 + 1).a, 0) << "the top edge";
}

TEST(GraphSeriesDrawing, TheMinMaxBandIsTranslucent) {
    PVMinMaxSeries range;
    range.setUnselectedStrokeStyle(PVStrokeStyle::strokeStyleWithColor(kRed.withAlpha(0.3), 8));
    auto image = drawTile(range, {std::make_shared<TestPoint>(50, 50, 20, 80)});
    const gfx::RGBA8 p = at(*image, 50, 50);
    // 0.3 × 255 is 76.5. The red below still reads 255, so colours are read back without being
    // multiplied by their alpha.
    EXPECT_NEAR(p.a, 0.3 * 255, 2);
    EXPECT_EQ(p.r, 255);
}

TEST(GraphSeriesDrawing, SleepShowsInBedInItsDotColour) {
    PVDailySleepSeries sleep;
    PVStrokeStyle stroke = PVStrokeStyle::strokeStyleWithColor(kBlue.withAlpha(0.8), 8);
    stroke.setLineCap(1);
    sleep.setUnselectedStrokeStyle(stroke);
    // The legend colours must win over the blue of the stroke. The expected bytes come from them:
    // 0.721 × 255 is about 184 and 0.877 × 255 about 224.
    sleep.setTitleLegendEntries(
        {PVLegendEntry::legendEntryWithTitle("IN_BED", gfx::Color(1.0, 0.721, 0.877)),
         PVLegendEntry::legendEntryWithTitle("ASLEEP", gfx::Color(0.569, 0.249, 1.0))});
    // In bed 10…90, asleep 30…70.
    class Night : public TestPoint {
      public:
        Night() : TestPoint(50, 50, 10, 90) {}
        // Two low and high pairs in a row: the outer period first, then the one inside it.
        std::vector<double> allYValues() const override { return {10, 90, 30, 70}; }
    };
    auto image = drawTile(sleep, {std::make_shared<Night>()});
    // 85 from the top is the value 15, which only the outer period covers. At 50 both overlap and
    // the inner one must be painted on top.
    EXPECT_TRUE(ui_test::isColor(at(*image, 50, 85), 255, 184, 224));  // in bed only
    EXPECT_TRUE(ui_test::isColor(at(*image, 50, 50), 145, 63, 255));   // asleep
}

TEST(GraphSeriesDrawing, BloodPressureDrawsArrowsAndABand) {
    PVBloodPressureSeries pressure;
    PVBloodPressureSeriesPresentationStyle style;
    style.arrowColor = kRed;
    style.fillColor = kRed.withAlpha(0.3);
    style.arrowSize = {8, 5};
    pressure.setUnselectedStyle(style);
    auto image = drawTile(pressure, {std::make_shared<TestPoint>(50, 50, 30, 70)});
    EXPECT_NEAR(at(*image, 50, 50).a, 0.3 * 255, 2);                     // the band
    // The high value 70 lies 30 points from the top. The arrow reaches inward from there, so 2.4
    // points below is solid red and 5 points above is empty.
    EXPECT_TRUE(ui_test::isColor(at(*image, 50, 30 + 2.4), 255, 0, 0));  // systolic tip
    EXPECT_EQ(at(*image, 50, 30 - 5).a, 0);
    auto up = pressure.dataLabelForUpArrow(true, kBlue);
    ASSERT_TRUE(up);
    // The label holds more than the bare arrow, so it must be wider than the arrow's 8 points.
    EXPECT_GT(up->size().width, 8);
}

TEST(GraphSeriesDrawing, InsulinStacksTheCategoryFillUnderTheKeyColour) {
    PVStackedBarSeries insulin;
    insulin.setUnselectedFillStyles(
        {std::make_shared<PVSolidFillStyle>(kRed), std::make_shared<PVSolidFillStyle>(kBlue)});
    class Dose : public TestPoint {
      public:
        Dose() : TestPoint(20, 60, 0, 80) {}
        // These are heights to be stacked, not positions: 30 fills 0 to 30, and 50 goes on top of
        // it from 30 to 80.
        std::vector<double> allYValues() const override { return {30, 50}; }
    };
    auto image = drawTile(insulin, {std::make_shared<Dose>()});
    EXPECT_TRUE(ui_test::isColor(at(*image, 40, 85), 255, 0, 0));  // 0…30 from the bottom
    // 40 from the top is the value 60, inside the second part. The next check, 15 from the top, is
    // the value 85, above the whole stack.
    EXPECT_TRUE(ui_test::isColor(at(*image, 40, 40), 0, 0, 255));  // 30…80
    EXPECT_EQ(at(*image, 40, 15).a, 0);
    // The span has to reach the top of the stack at 80; taking the largest single part, 50, would
    // cut the bar off.
    EXPECT_EQ(insulin.valueSpanOfPoints({std::make_shared<Dose>()}).maximum, 80);
}

TEST(GraphSeriesDrawing, HorizontalSeriesDrawTheirRows) {
    PVHorizontalTimePeriodSeries stacked;
    stacked.setFillColor(kRed);
    stacked.setEnumerationValueOrdering({2, 1});
    // An inset of 0.2 puts the first row at 20 of 100 points, and a spacing of 0.6 puts the second
    // at 80. The ordering gives the first row to value 2, which has no point here, so that row
    // stays empty.
    stacked.setTopInsetPercentage(0.2);
    stacked.setLineSpacingPercentage(0.6);
    auto image = drawTile(stacked, {std::make_shared<TestPoint>(10, 40, 1, 1)});
    EXPECT_TRUE(ui_test::isColor(at(*image, 25, 80), 255, 0, 0));  // value 1 is the second row
    EXPECT_EQ(at(*image, 25, 20).a, 0);

    PVHorizontalSingleLineSeries single;
    single.setBaseColor(kBlue);
    single.setTopInsetPercentage(0.5);
    image = drawTile(single, {std::make_shared<TestPoint>(10, 40, 1, 1)});
    EXPECT_TRUE(ui_test::isColor(at(*image, 25, 50), 0, 0, 255));
}

// Points join the one before only when grouped to it; marked points get a dot.
TEST(GraphSeriesDrawing, SingleLinePointsJoinTheirGroupAndShowTheirMarks) {
    PVHorizontalSingleLineSeries single;
    single.setBaseColor(kBlue);
    single.setTopInsetPercentage(0.5);
    single.setShouldConnectPoints(true);
    single.setLineWidth(2);
    single.setMarkRadius(5);
    std::vector<PVChartPointPtr> points;
    for (double x : {10.0, 50.0, 90.0}) {
        // This local hides the point() helper brought in above; inside the loop the name means the
        // new chart point.
        auto point = std::make_shared<PVHorizontalSingleLineChartPoint>();
        point->setXValue(x);
        // Only the third point joins the one before it, so a line runs from 50 to 90 and none from
        // 10 to 50. Only the first gets a mark.
        point->setGroupToPrevious(x == 90);
        point->setMarkStyle(x == 10 ? 1 : 0);
        points.push_back(point);
    }
    auto image = drawTile(single, points);
    EXPECT_EQ(at(*image, 30, 50).a, 0) << "the second point starts a group of its own";
    EXPECT_TRUE(ui_test::isColor(at(*image, 70, 50), 0, 0, 255));
    // The line is 2 points wide and ends 1 point below its middle. 3.5 points below can only be
    // reached by a mark of radius 5.
    EXPECT_TRUE(ui_test::isColor(at(*image, 10, 53.5), 0, 0, 255)) << "the mark";
    EXPECT_EQ(at(*image, 50, 53.5).a, 0) << "no mark asked for";
}

TEST(GraphSeriesDrawing, HeartRateIsGreyInItsInactiveLook) {
    PVHeartRateDistributionSeries heart;
    heart.setInactiveStrokeStyle(PVStrokeStyle::strokeStyleWithColor(gfx::Color::gray(), 6.5));
    heart.setUnselectedStrokeStyle(PVStrokeStyle::strokeStyleWithColor(kRed, 6.5));
    const std::vector<PVChartPointPtr> points{std::make_shared<TestPoint>(50, 50, 30, 70)};
    EXPECT_TRUE(ui_test::isColor(at(*drawTile(heart, points), 50, 50), 255, 0, 0));
    // The points and the series stay the same, so the change from red to grey can come only from
    // the draw state.
    PVGraphSeries::DrawState inactive;
    inactive.inactive = true;
    EXPECT_TRUE(ui_test::isColor(at(*drawTile(heart, points, inactive), 50, 50), 128, 128, 128));
}

// The extremes' values stand above and below them; one at the plot's very top
// moves beside its mark, toward the middle, instead of being cut off.
TEST(GraphSeriesDrawing, HeartRateExtremeLabelsStayInsideThePlot) {
    PVHeartRateDistributionSeries heart;
    heart.setMinMaxValueStyle(PVAxisLabelStyle::labelStyleWithColor(
        kBlue, gfx::Font::systemFont(18, gfx::FontWeight::Bold), 1, 2));
    heart.setMinMaxPointStyle({kRed, 3});
    // Counts clearly blue, nearly opaque pixels in an area given in points. Steps of a third of a
    // point visit each pixel once at scale 3. The strict limits leave out the red marks and faint
    // glyph edges.
    const auto blueIn = [](const gfx::Image& image, gfx::Rect r) {
        int n = 0;
        for (double y = r.minY(); y < r.maxY(); y += 1.0 / 3)
            for (double x = r.minX(); x < r.maxX(); x += 1.0 / 3) {
                const gfx::RGBA8 p = at(image, x, y);
                n += p.b > 180 && p.r < 90 && p.a > 200;
            }
        return n;
    };
    const auto draw = [&](double top, double x) {
        // Unlike the tile above, this transform stays in points, because the annotations are drawn
        // through the scaled context. The plot runs from 8 to 192 in an image 200 points high.
        PVGraphSeriesTransform t;
        t.pixelsPerX = 1;
        t.yMaximum = 100;
        t.plotTop = 8;
        t.plotHeight = 184;
        t.plotWidth = 200;
        const std::vector<PVChartPointPtr> points{std::make_shared<TestPoint>(x, x, 40, top)};
        return gfx::ImageContext::render({200, 200}, 3, false, [&](gfx::Context& ctx) {
            heart.drawActiveRangeAnnotations(ctx, points, t);
        });
    };
    // Room above: the maximum's value sits over its mark.
    auto roomy = draw(50, 60);
    // The value 50 lies at 8 + 92 = 100 points from the top, so the area searched, 60 to 92, is
    // just above the mark.
    EXPECT_GT(blueIn(*roomy, {45, 60, 30, 32}), 10);
    // At the top: beside the mark, right of it in the left half, left in the right half.
    auto leftHalf = draw(100, 60);
    // The value 100 sits at 8 points, too near the edge for 18-point text above it. With the mark
    // at x 60 the text must start to its right, and the area left of 55 must stay empty.
    EXPECT_GT(blueIn(*leftHalf, {66, 0, 40, 30}), 10);
    EXPECT_EQ(blueIn(*leftHalf, {0, 0, 55, 30}), 0);
    auto rightHalf = draw(100, 150);
    // The mirror case: the mark at x 150 is past the middle of 200, so the text ends left of it
    // and nothing blue is found beyond 155.
    EXPECT_GT(blueIn(*rightHalf, {100, 0, 44, 30}), 10);
    EXPECT_EQ(blueIn(*rightHalf, {155, 0, 45, 30}), 0);
}

TEST(GraphSeriesDrawing, MarkersComeFromOneStampPerStyle) {
    const auto a = PVChartSeriesPointMarker::chartPointWithColor(kRed, 4, 1);
    const auto b = PVChartSeriesPointMarker::chartPointWithColor(kRed, 4, 1);
    // Pointers are compared: two equal styles must share one image, while another scale needs an
    // image of its own.
    EXPECT_EQ(a.imageAtScale(3, false), b.imageAtScale(3, false));
    EXPECT_NE(a.imageAtScale(3, false), a.imageAtScale(2, false));
    // Style 1 is a ring: colour at the edge, white in the middle.
    auto stamp = a.imageAtScale(3, false);
    const double c = stamp->size().width / 2;
    EXPECT_TRUE(ui_test::isColor(ui_test::pixelAt(*stamp, c, c), 255, 255, 255));
    EXPECT_TRUE(ui_test::isColor(ui_test::pixelAt(*stamp, c - 3.5, c), 255, 0, 0, 40));
}

// Per pixel column, the rows a drawing paints: its top and bottom.
std::vector<std::pair<int, int>> columnExtents(const gfx::Image& image) {
    // A row of −1 marks a column with nothing painted; the comparison further down relies on this
    // when it looks at neighbours.
    std::vector<std::pair<int, int>> out(static_cast<size_t>(image.pixelWidth()), {-1, -1});
    for (int x = 0; x < image.pixelWidth(); ++x) {
        for (int y = 0; y < image.pixelHeight(); ++y) {
            // Pixels covered by half or less do not count, so soft stroke edges do not widen the
            // extent.
            if (image.bitmap().rgba8(x, y).a > 128) {
                if (out[static_cast<size_t>(x)].first < 0)
                    out[static_cast<size_t>(x)].first = y;
                out[static_cast<size_t>(x)].second = y;
            }
        }
    }
    return out;
}

TEST(GraphPixelGrid, AReducedLineKeepsEverySpike) {
    // 100,000 readings over 300 pixel columns, with spikes up and down.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(40, 60);
    std::vector<gfx::Point> full;
    for (int i = 0; i < 100000; ++i) {
        double y = noise(random);
        if (i % 997 == 0)
            y = 5 + (i % 3);
        // Comes after the dip check and so wins when an index is a multiple of both, as 0 is. Over
        // 100,000 readings there are 67 upward spikes and about 100 dips.
        if (i % 1499 == 0)
            y = 95;
        // Already in pixels and flipped: a spike of 95 lands on row 15, while the noise, at most
        // 60, stays on row 120 or lower.
        full.push_back({i * 300.0 / 100000, 300 - y * 3});
    }
    const auto reduced = PVGraphPixelGrid::reduceLine(full);
    // A pixel column can need up to four points: its first, lowest, highest and last.
    EXPECT_LE(reduced.size(), 4u * 300);
    const auto stroke = [](const std::vector<gfx::Point>& points) {
        return gfx::ImageContext::render({100, 100}, 3, false, [&](gfx::Context& ctx) {
            ctx.drawWithCairo([&](cairo_t* cr) {
                // The points are device pixels, so the context's scale of 3 has to be taken off
                // first.
                cairo_identity_matrix(cr);
                cairo_set_source_rgb(cr, 1, 0, 0);
                cairo_set_line_width(cr, 2);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                // In short runs: one stroke of 100,000 overlapping segments
                // takes cairo seconds, and an opaque colour looks the same.
                cairo_move_to(cr, points.front().x, points.front().y);
                for (size_t i = 1; i < points.size(); ++i) {
                    cairo_line_to(cr, points[i].x, points[i].y);
                    if (i % 64 == 0) {
                        cairo_stroke(cr);
                        cairo_move_to(cr, points[i].x, points[i].y);
                    }
                }
                cairo_stroke(cr);
            });
        });
    };
    const auto a = columnExtents(*stroke(full));
    const auto b = columnExtents(*stroke(reduced));
    // Every column's extent is matched within a pixel by the other drawing in
    // that column or a neighbour: no peak is lost, none is invented.
    const auto covered = [](const std::vector<std::pair<int, int>>& by, size_t x,
                            std::pair<int, int> extent) {
        int top = by[x].first;
        int bottom = by[x].second;
        // At column 0, x − 1 wraps round to the largest size_t, which the bounds check then
        // rejects, so the left edge needs no case of its own.
        for (size_t n : {x - 1, x + 1}) {
            if (n < by.size() && by[n].first >= 0) {
                top = std::min(top, by[n].first);
                bottom = std::max(bottom, by[n].second);
            }
        }
        return top <= extent.first + 1 && bottom >= extent.second - 1;
    };
    int spikes = 0;
    for (size_t x = 0; x < a.size(); ++x) {
        // Row 60 lies between the spikes near row 15 and the noise from row 120 down, so only
        // columns with an upward spike are counted.
        spikes += a[x].first < 60 ? 1 : 0;
        EXPECT_TRUE(covered(b, x, a[x])) << "a peak of column " << x << " is lost";
        // The second direction matters as much: without it, a reduction that draws too tall would
        // pass.
        EXPECT_TRUE(covered(a, x, b[x])) << "column " << x << " gained a peak";
    }
    // Makes sure the input really held peaks to lose; on a flat line the comparison above would
    // prove little.
    EXPECT_GT(spikes, 50);
}

TEST(GraphPixelGrid, ReductionRules) {
    struct Case {
        const char* name;
        std::vector<gfx::Point> in;
        std::vector<gfx::Point> out;
    };
    // The whole part of x is the column, so 0.1 to 0.9 share one. In the five-point case 6 is
    // neither first, last nor an extreme and is dropped. In the last case the first point is also
    // the lowest and must appear once.
    const Case cases[] = {
        {"empty", {}, {}},
        {"one a column stays", {{0.5, 1}, {1.5, 2}}, {{0.5, 1}, {1.5, 2}}},
        {"first, extremes in order, last",
         {{0.1, 5}, {0.2, 9}, {0.3, 1}, {0.4, 6}, {0.9, 4}},
         {{0.1, 5}, {0.2, 9}, {0.3, 1}, {0.9, 4}}},
        {"a first that is the lowest is not repeated",
         {{0.1, 1}, {0.2, 5}, {0.3, 3}},
         {{0.1, 1}, {0.2, 5}, {0.3, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = PVGraphPixelGrid::reduceLine(c.in);
        // Equal sizes are required before the loop, which indexes both lists with the same number.
        ASSERT_EQ(got.size(), c.out.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], c.out[i]);
    }
    // With cells 12 wide, (1, 1) and (2, 2) fall into the same one, while 13 passes the edge at 12
    // across or down. Four markers leave three.
    const auto cells = PVGraphPixelGrid::reduceMarkers({{1, 1}, {2, 2}, {13, 1}, {1, 13}}, 12);
    EXPECT_EQ(cells.size(), 3u);
    // 1.2 and 1.7 are both in column 1, so their spans merge from the smaller top, 2, to the
    // larger bottom, 9. The span at 2.1 is in the next column and stays apart.
    const auto spans = PVGraphPixelGrid::reduceSpans({{1.2, 5, 9}, {1.7, 2, 6}, {2.1, 4, 4}});
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0].top, 2);
    EXPECT_EQ(spans[0].bottom, 9);
}

}  // namespace
}  // namespace healthui
