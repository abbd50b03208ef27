/*
 * Lays line series out in small images, draws them and compares pixels, regions and path elements
 * with positions worked out by hand. Valued neighbours are joined by a solid line over the primary
 * fill; gaps get dashes over the secondary fill. A drawing test calls prepare to give the series
 * its size, ranges, data and insets, then renders and probes in points, whatever the scale. Style
 * may be set before or after prepare, but must be in place before render. The last test looks at
 * the marker images on their own.
 */
#include <gtest/gtest.h>

#include "Charts/Chart Series/VLChartSeriesPointMarker.h"
#include "Charts/Chart Series/VLLineSeries.h"
#include "Charts/ChartTestSupport.h"

using namespace chart_test;

namespace {

const gfx::RGBA8 kClear{0, 0, 0, 0};
const gfx::RGBA8 kRed{255, 0, 0, 255};
const gfx::RGBA8 kBlue{0, 0, 255, 255};
const gfx::RGBA8 kGreen{0, 255, 0, 255};

// A flat line at y 25 of a 100×50 image, points at x 10, 30, 50, … (insets 10
// left and right), no markers, so the line itself can be probed.
class VLLineSeriesTest : public ::testing::Test {
  protected:
    // The x range runs from 0 to the last index, so the spacing follows the count: over the 80
    // points between the insets, five values lie 20 apart and three lie 40 apart. A value of 50 in
    // the range 0 to 100 falls on y 25. At least two values are needed for a range with any width.
    std::shared_ptr<VLLineSeries> flatLine(const std::vector<std::optional<double>>& values) {
        auto series = base::make<VLLineSeries>();
        series->setLineColor(gfx::Color::red());
        series->setPointStyle(VLChartSeriesPointMarker::None);
        prepare(*series, {100, 50}, static_cast<double>(values.size() - 1), 0, 100,
                numericSet(values), {0, 10, 0, 10});
        return series;
    }
    static std::vector<double> xs(const std::vector<gfx::Rect>& rects) {
        std::vector<double> out;
        for (const auto& r : rects) {
            out.push_back(r.minX());
            out.push_back(r.maxX());
        }
        return out;
    }
};

TEST_F(VLLineSeriesTest, RegionsOfValuedAndMissingPoints) {
    struct Row {
        const char* name;
        std::vector<std::optional<double>> values;
        std::vector<double> connected, gaps;
    };
    const std::optional<double> v = 50.0, none;
    // A connected region needs two valued neighbours; a point without one lies inside a gap, so a
    // single valued point gives one gap from 10 to 90. Four values lie 80 / 3 apart, which puts
    // the middle two at 36.67 and 63.33; the regions carry these as 36 and 63.
    const Row rows[] = {
        {"all valued", {v, v, v}, {10, 90}, {}},
        {"gap in the middle", {v, v, none, v, v}, {10, 30, 70, 90}, {30, 70}},
        {"valued, missing, valued", {v, none, v}, {}, {10, 90}},
        {"leading and trailing gaps", {none, v, v, none}, {36, 63}, {10, 36, 63, 90}},
        {"single valued point", {none, v, none}, {}, {10, 90}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto series = flatLine(r.values);
        EXPECT_EQ(xs(series->connectedRegions()), r.connected);
        EXPECT_EQ(xs(series->gapRegions()), r.gaps);
        for (const auto& rect : series->connectedRegions()) {
            EXPECT_EQ(rect.minY(), 0);
            EXPECT_EQ(rect.height(), 50);
        }
    }
}

TEST_F(VLLineSeriesTest, SolidDashedSolidAcrossAGap) {
    auto series = flatLine({50.0, 50.0, std::nullopt, 50.0, 50.0});
    EXPECT_EQ(series->dataPoints().size(), 4u);
    auto image = render(*series);
    EXPECT_EQ(probe(*image, 20, 25), kRed) << "solid from the first to the second";
    EXPECT_EQ(probe(*image, 80, 25), kRed) << "solid from the fourth to the fifth";
    // The dashes start at the second point (x 30): 3 on, 5 off; the hole around
    // the point (radius 5) takes the first dash.
    EXPECT_EQ(probe(*image, 39, 25), kRed) << "a dash";
    // From x 30 the dashes cover 30 to 33, 38 to 41 and 46 to 49, so 36 and 44 fall in the pauses
    // and 47 in the third dash.
    EXPECT_EQ(probe(*image, 36, 25), kClear) << "between dashes";
    EXPECT_EQ(probe(*image, 44, 25), kClear) << "between dashes";
    EXPECT_EQ(probe(*image, 47, 25), kRed) << "the next dash";
    // The hole is cut although the point style is None, so the line breaks at a point even without
    // a marker.
    EXPECT_EQ(probe(*image, 30, 25), kClear) << "the hole around a point";
    EXPECT_EQ(probe(*image, 20, 10), kClear) << "away from the line";
}

TEST_F(VLLineSeriesTest, ValuedMissingValuedIsDashedOnlyWithoutPrimaryFill) {
    auto series = flatLine({50.0, std::nullopt, 50.0});
    series->setFillGradient(
        VLGradientObject::gradientWithTopColor(gfx::Color::blue(), gfx::Color::blue()));
    series->setSecondaryFillGradient(
        VLGradientObject::gradientWithTopColor(gfx::Color::green(), gfx::Color::green()));
    auto fill = render(*series, 1, Fill);
    auto secondary = render(*series, 1, SecondaryFill);
    auto chart = render(*series, 1, Chart);
    // y 40 is below the line at 25, where a fill would show. Both points are isolated, so the
    // whole width from 10 to 90 is a gap and goes to the secondary gradient.
    EXPECT_EQ(probe(*fill, 50, 40), kClear) << "no connected part, no primary fill";
    EXPECT_EQ(probe(*secondary, 50, 40), kGreen) << "the gap's fill";
    EXPECT_EQ(probe(*secondary, 50, 10), kClear) << "above the line";
    // Dashes from x 10: on 18…21, off 21…26, on 26…29.
    EXPECT_EQ(probe(*chart, 19, 25), kRed);
    EXPECT_EQ(probe(*chart, 23, 25), kClear);
    EXPECT_EQ(probe(*chart, 27, 25), kRed);
}

TEST_F(VLLineSeriesTest, SecondaryFillCoversOnlyTheGap) {
    auto series = flatLine({50.0, 50.0, std::nullopt, 50.0, 50.0});
    series->setSecondaryFillGradient(
        VLGradientObject::gradientWithTopColor(gfx::Color::green(), gfx::Color::green()));
    auto secondary = render(*series, 1, SecondaryFill);
    EXPECT_EQ(probe(*secondary, 50, 40), kGreen);
    EXPECT_EQ(probe(*secondary, 20, 40), kClear);
    EXPECT_EQ(probe(*secondary, 80, 40), kClear);
}

TEST_F(VLLineSeriesTest, GradientRunsFromTheImageTopToItsBottom) {
    // Values at the top of the range, so the fill reaches the whole height.
    auto series = base::make<VLLineSeries>();
    series->setFillGradient(
        VLGradientObject::gradientWithTopColor(gfx::Color::red(), gfx::Color::blue()));
    series->setPointStyle(VLChartSeriesPointMarker::None);
    prepare(*series, {100, 100}, 2, 0, 100, numericSet({100.0, 100.0, 100.0}));
    auto image = render(*series, 3, Fill);
    // At scale 3 a pixel is a third of a point high, so 0.2 and 99.8 lie in the first and the last
    // pixel row. x 20 keeps clear of the holes around the points at 0 and 50.
    EXPECT_TRUE(near(probe(*image, 20, 0.2), kRed)) << probe(*image, 20, 0.2);
    EXPECT_TRUE(near(probe(*image, 20, 99.8), kBlue)) << probe(*image, 20, 99.8);
    gfx::RGBA8 middle = probe(*image, 20, 50);
    EXPECT_TRUE(near(middle, {128, 0, 127, 255}, 4)) << middle;
    EXPECT_EQ(probe(*image, 2, 2).a, 0) << "the hole around the first point";
}

TEST_F(VLLineSeriesTest, AnInvalidGradientIsNotDrawn) {
    // Values of 100 put the line at y 0, so a valid gradient would colour (50, 40). Two colours
    // with one location make this one invalid, and the series then leaves the fill out instead of
    // failing.
    auto series = flatLine({100.0, 100.0});
    series->setFillGradient(
        VLGradientObject::gradientWithColors({gfx::Color::red(), gfx::Color::blue()}, {0}));
    EXPECT_FALSE(series->fillGradient()->isValid());
    auto image = render(*series, 1, Fill);
    EXPECT_EQ(probe(*image, 50, 40), kClear);
}

TEST_F(VLLineSeriesTest, ASinglePointDrawsOnlyItsMarker) {
    auto series = base::make<VLLineSeries>();
    series->setLineColor(gfx::Color::red());
    series->setFillGradient(
        VLGradientObject::gradientWithTopColor(gfx::Color::red(), gfx::Color::blue()));
    series->setPointStyle(VLChartSeriesPointMarker::Solid);
    series->setPointColor(gfx::Color::green());
    // Index 1 in a range from 0 to 2 is x 50, and 50 of 100 is y 25. Line colour and gradient are
    // both set, so their absence from the image comes from there being one point, not from a
    // missing style.
    prepare(*series, {100, 50}, 2, 0, 100, numericSet({std::nullopt, 50.0, std::nullopt}));
    auto image = render(*series);
    EXPECT_EQ(series->dataPoints(), (std::vector<gfx::Point>{{50, 25}}));
    EXPECT_EQ(probe(*image, 50, 25), kGreen) << "the colour under the point";
    EXPECT_EQ(probe(*image, 50, 45), kClear) << "no fill";
    EXPECT_EQ(probe(*image, 40, 25), kClear) << "no line";
}

TEST_F(VLLineSeriesTest, WithoutALineColourOnlyFillsAndMarkers) {
    auto series = flatLine({50.0, 50.0, 50.0});
    series->setLineColor(std::nullopt);
    series->setPointStyle(VLChartSeriesPointMarker::Hollow);
    series->setPointColor(gfx::Color::green());
    series->setFillGradient(
        VLGradientObject::gradientWithTopColor(gfx::Color::blue(), gfx::Color::blue()));
    auto image = render(*series);
    EXPECT_EQ(probe(*image, 20, 40), kBlue) << "fill under the line";
    EXPECT_EQ(probe(*image, 20, 23.5), kClear) << "no line over the fill";
    // The hole keeps the blue fill away from the point, so the middle of a hollow marker shows the
    // background. With radius 5 the ring's top edge is at y 20, which puts 20.5 inside its stroke.
    EXPECT_EQ(probe(*image, 50, 25), kClear) << "the hollow marker's middle";
    EXPECT_TRUE(near(probe(*image, 50, 20.5), kGreen, 16)) << "its ring";
}

TEST_F(VLLineSeriesTest, WaveFormPaths) {
    auto series = flatLine({0.0, 100.0, 0.0});
    // Positions (10, 50), (50, 0), (90, 50).
    using T = gfx::PathElement::Type;
    auto types = [](const gfx::Path& p) {
        std::vector<T> out;
        for (const auto& e : p.elements())
            out.push_back(e.type);
        return out;
    };
    series->setWaveForm(0);
    gfx::Path smooth = series->linePath();
    // The curve runs straight to the first midpoint, bends towards the middle point and leaves the
    // last midpoint straight. (50, 0) is a control point that the curve does not reach: halfway
    // between (30, 25) and (70, 25) it is at y 12.5. A mismatch must stop the test, as the
    // elements are indexed next.
    ASSERT_EQ(types(smooth), (std::vector<T>{T::MoveTo, T::LineTo, T::QuadCurveTo, T::LineTo}));
    EXPECT_EQ(smooth.elements()[1].points[0], gfx::Point(30, 25));  // mid of p0p1
    EXPECT_EQ(smooth.elements()[2].points[0], gfx::Point(50, 0));   // control p1
    EXPECT_EQ(smooth.elements()[2].points[1], gfx::Point(70, 25));  // mid of p1p2
    EXPECT_EQ(smooth.elements()[3].points[0], gfx::Point(90, 50));

    series->setWaveForm(1);
    EXPECT_EQ(types(series->linePath()),
              (std::vector<T>{T::MoveTo, T::LineTo, T::MoveTo, T::LineTo}));
    gfx::Path fill = series->fillPath();
    // The line has a MoveTo for each segment, but a fill needs one closed outline: the three
    // points, then the bottom corners under the last and the first, then Close.
    EXPECT_EQ(types(fill),
              (std::vector<T>{T::MoveTo, T::LineTo, T::LineTo, T::LineTo, T::LineTo, T::Close}));
    EXPECT_EQ(fill.elements()[3].points[0], gfx::Point(90, 50));
    EXPECT_EQ(fill.elements()[4].points[0], gfx::Point(10, 50));

    series->setWaveForm(2);
    gfx::Path steps = series->linePath();
    // A step goes across at the old height and then up or down, two lines for each point after the
    // first: 1 + 2 × 2 = 5 elements.
    ASSERT_EQ(steps.elements().size(), 5u);
    EXPECT_EQ(steps.elements()[1].points[0], gfx::Point(50, 50));
    EXPECT_EQ(steps.elements()[2].points[0], gfx::Point(50, 0));

    series->setWaveForm(5);
    EXPECT_TRUE(series->linePath().isEmpty());
    EXPECT_TRUE(series->fillPath().isEmpty());
}

TEST_F(VLLineSeriesTest, CopyCarriesTheStyleAndSharesGradients) {
    auto series = base::make<VLLineSeries>();
    // The defaults are read before any setter runs. Form, style, radius and smoothing factor are
    // then given other values, so one that the copy dropped would show up as its default.
    EXPECT_EQ(series->waveForm(), 1);
    EXPECT_EQ(series->lineWidth(), 2);
    EXPECT_EQ(series->pointStyle(), 1);
    EXPECT_EQ(series->pointRadius(), 5);
    EXPECT_EQ(series->sineWaveSmoothingFactor(), 0.5);
    series->setWaveForm(2);
    series->setLineColor(gfx::Color::red());
    series->setFillGradient(
        VLGradientObject::gradientWithTopColor(gfx::Color::red(), gfx::Color::blue()));
    series->setPointColor(gfx::Color::green());
    series->setPointStyle(3);
    series->setPointRadius(7);
    series->setPointLineWidth(2);
    series->setSineWaveSmoothingFactor(0.25);
    auto copy = std::dynamic_pointer_cast<VLLineSeries>(series->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->waveForm(), 2);
    EXPECT_EQ(copy->lineColor(), gfx::Color::red());
    EXPECT_EQ(copy->fillGradient(), series->fillGradient());
    EXPECT_EQ(copy->pointColor(), gfx::Color::green());
    EXPECT_EQ(copy->pointStyle(), 3);
    EXPECT_EQ(copy->pointRadius(), 7);
    EXPECT_EQ(copy->pointLineWidth(), 2);
    EXPECT_EQ(copy->sineWaveSmoothingFactor(), 0.25);
}

TEST(VLChartSeriesPointMarker, Styles) {
    auto marker = [](int64_t style) {
        return VLChartSeriesPointMarker::chartPointWithColor(gfx::Color::red(), 5, 1, style, 2);
    };
    auto solid = marker(0), hollow = marker(1), up = marker(2), down = marker(3), odd = marker(7);
    // Style 4 gives no image, while 7 gives one of full size with nothing drawn. A caller must
    // expect null, and cannot take an image as proof of a visible marker.
    EXPECT_FALSE(marker(4));
    for (const auto& m : {solid, hollow, up, down, odd}) {
        ASSERT_TRUE(m);
        EXPECT_EQ(m->size(), gfx::Size(10, 10));
        EXPECT_EQ(m->scale(), 2);
    }
    EXPECT_EQ(probe(*solid, 5, 5), kRed);
    // The corner is 6.8 from the centre at (5, 5), past the radius of 5. The hollow marker is
    // probed 4.4 from the centre, inside its ring.
    EXPECT_EQ(probe(*solid, 0.2, 0.2).a, 0) << "outside the circle";
    EXPECT_EQ(probe(*hollow, 5, 5).a, 0);
    EXPECT_EQ(probe(*hollow, 5, 0.6), kRed);
    // The down chevron's tip is low in the middle, the up one's high.
    EXPECT_GT(probe(*down, 5, 8).a, 128);
    EXPECT_EQ(probe(*down, 5, 2).a, 0);
    EXPECT_GT(probe(*up, 5, 2).a, 128);
    EXPECT_EQ(probe(*up, 5, 8).a, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(probe(*odd, x, y).a, 0);
}

}  // namespace
