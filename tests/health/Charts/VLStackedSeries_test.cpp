/*
 * Draws series that group points by value instead of plotting the value as a height, and probes
 * the images. The stacked ones give each value in the enumerated order a row and draw segments or
 * dots on it; the centred one draws zeros as segments and ones as rings on the middle line. Order,
 * labels and style are set first, prepare then supplies size, ranges and data, and render comes
 * last.
 */
#include <gtest/gtest.h>

#include "Charts/Chart Series/VLCenteredHorizontalLineSeries.h"
#include "Charts/Chart Series/VLChartSeriesPointMarker.h"
#include "Charts/Chart Series/VLStackedDotSeries.h"
#include "Charts/Chart Series/VLStackedHorizontalLineSeries.h"
#include "Charts/ChartTestSupport.h"
#include "Charts/VLChartPointDictionary.h"
#include "base/Assert.h"
#include "gfx/TextLayout.h"

using namespace chart_test;

namespace {

const gfx::RGBA8 kClear{0, 0, 0, 0};
const gfx::RGBA8 kRed{255, 0, 0, 255};
const gfx::RGBA8 kGreen{0, 255, 0, 255};

std::vector<double> rowYs(const VLStackedValueSeries& series) {
    std::vector<double> ys;
    // Rows are reported even when the data set is empty, so their positions can be read without
    // any points.
    series.enumerateChartPointsWithBlock(
        [&](const std::vector<gfx::Point>*, double, double y) { ys.push_back(y); });
    return ys;
}

TEST(VLStackedValueSeries, RowsAreEvenlySpacedDownTheWholeImage) {
    struct Row {
        std::vector<double> order;
        std::vector<double> ys;
    };
    // With n values the rows divide the height into n + 1 parts: in 100, three rows lie at 25, 50
    // and 75, and four at 20, 40, 60 and 80. No row touches an edge, and an empty order gives no
    // rows.
    for (const Row& r :
         {Row{{}, {}}, Row{{3, 1, 2}, {25, 50, 75}}, Row{{0, 1, 2, 3}, {20, 40, 60, 80}}}) {
        VLStackedHorizontalLineSeries series;
        series.setEnumeratedValueOrder(r.order);
        // The insets do not move the rows.
        prepare(series, {300, 100}, 1, 0, 1, numericSet({}), {10, 0, 10, 0});
        EXPECT_EQ(rowYs(series), r.ys) << r.order.size() << " values";
    }
}

TEST(VLStackedValueSeries, LabelsSitAtTheRightEdgeCentredOnTheirRow) {
    VLStackedHorizontalLineSeries series;
    series.setEnumeratedValueOrder({1, 2, 3});
    series.setValueLabels({{1, "Asleep"}, {2, ""}});
    const gfx::Font font = gfx::Font::systemFont(10);
    series.setLabelFont(font);
    series.setLabelColor(gfx::Color::red());
    prepare(series, {300, 100}, 1, 0, 1, numericSet({}));
    auto image = render(series, 2, Chart);

    gfx::TextLayout layout(gfx::AttributedText("Asleep", gfx::TextAttributes::of(font)));
    const gfx::Size text = layout.size();
    // At scale 2 a pixel is half a point, so the origin is rounded down to halves: a width of 34.3
    // gives 253.7 and then 253.5. The text is measured with the label's own font, so the bounds
    // follow its metrics.
    const double left = std::floor((300 - text.width - 12) * 2) / 2;
    const double top = std::floor((25 - text.height / 2) * 2) / 2;
    int ink = 0;
    for (int py = 0; py < image->pixelHeight(); ++py) {
        for (int px = 0; px < image->pixelWidth(); ++px) {
            if (image->bitmap().rgba8(px, py).a == 0)
                continue;
            ++ink;
            double x = px / 2.0, y = py / 2.0;
            ASSERT_GE(x, left - 1) << "left of the label at " << x << "," << y;
            ASSERT_LE(x, 300 - 12 + 1) << "past the right margin";
            ASSERT_GE(y, top - 1);
            ASSERT_LE(y, top + text.height + 1) << "the empty and missing labels draw nothing";
        }
    }
    // The checks in the loop pass on an empty image, so this count is what proves that the label
    // was drawn.
    EXPECT_GT(ink, 20);
}

TEST(VLStackedHorizontalLineSeries, PairsOfPointsMakeSegmentsAlongTheirRow) {
    auto series = base::make<VLStackedHorizontalLineSeries>();
    series->setEnumeratedValueOrder({1, 2});
    series->setFillColor(gfx::Color::red());
    series->setLineWidth(4);
    // Days 0…4 over x 0…100: value 1 at x 0, 25, 50 (a, b, c); value 2 at x 75;
    // value 9 is not a row.
    prepare(*series, {100, 90}, 4, 0, 10, numericSet({1.0, 1.0, 1.0, 2.0, 9.0}));
    const auto& byValue = series->chartPointsByValue();
    ASSERT_EQ(byValue.at(1).size(), 3u);
    // The stored y is the middle of the image, 45 of 90, and not the row's 30; the row's height
    // comes in when the segments are drawn.
    EXPECT_EQ(byValue.at(1)[1], gfx::Point(25, 45));
    // A value outside the order is still grouped, but gets no row.
    EXPECT_EQ(byValue.at(9).size(), 1u);
    auto image = render(*series, 2, Fill);
    EXPECT_EQ(probe(*image, 12, 30), kRed) << "a to b on the first row (y 30)";
    EXPECT_EQ(probe(*image, 37, 30), kClear) << "c pairs with nothing";
    EXPECT_EQ(probe(*image, 75, 60), kClear) << "a single point on the second row";
    EXPECT_EQ(probe(*image, 12, 60), kClear);
}

TEST(VLStackedDotSeries, APointShowsInEveryRowItSaysTrueFor) {
    auto series = base::make<VLStackedDotSeries>();
    series->setEnumeratedValueOrder({1, 2, 3});
    series->setPointColor(gfx::Color::green());
    series->setPointStyle(VLChartSeriesPointMarker::Solid);
    series->setPointRadius(4);
    auto point = VLChartPointDictionary::chartPointWithXValue(
        base::Date(kDay), VLChartYDictionary{{"1", 1}, {"2", 1}, {"3", 0}});
    prepare(*series, {100, 100}, 2, 0, 1, dataSetOf({point}));
    // The keys name the rows and a 0 keeps the point out of that row, so value 3 has no entry at
    // all, not an empty one. The date is day 1 of a range from 0 to 2, hence x 50 below.
    EXPECT_EQ(series->chartPointsByValue().count(3), 0u);
    auto image = render(*series, 2, Chart);
    EXPECT_EQ(probe(*image, 50, 25), kGreen);
    EXPECT_EQ(probe(*image, 50, 50), kGreen);
    EXPECT_EQ(probe(*image, 50, 75), kClear);
    auto copy = std::dynamic_pointer_cast<VLStackedDotSeries>(series->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->enumeratedValueOrder(), series->enumeratedValueOrder());
    EXPECT_EQ(copy->pointRadius(), 4);
    EXPECT_EQ(copy->pointColor(), gfx::Color::green());
}

TEST(VLCenteredHorizontalLineSeries, SegmentsBetweenPairsOfZeros) {
    auto series = base::make<VLCenteredHorizontalLineSeries>();
    EXPECT_EQ(series->lineWidth(), 3);
    EXPECT_EQ(series->fillColor(), gfx::Color::white().withAlpha(0.5));
    series->setFillColor(gfx::Color::red());
    // x 0, 25, 50, 75, 100: zeros at 0, 25 and 75; a 2 at 50.
    prepare(*series, {100, 40}, 4, 0, 1, numericSet({0.0, 0.0, 2.0, 0.0, 1.0}));
    std::vector<gfx::Point> zeros;
    series->enumeratePointsWithValue(0, [&](gfx::Point p) { zeros.push_back(p); });
    EXPECT_EQ(zeros, (std::vector<gfx::Point>{{0, 20}, {25, 20}, {75, 20}}));
    auto image = render(*series, 2, Fill);
    // Zeros pair up in order, the first with the second and the third with a fourth. Joining each
    // zero to the next would draw from 25 to 75 and colour x 50.
    EXPECT_EQ(probe(*image, 12, 20), kRed) << "first to second";
    EXPECT_EQ(probe(*image, 50, 20), kClear) << "the third starts a segment that never ends";
    EXPECT_THROW(series->enumeratePointsWithValue(0, nullptr), base::AssertionFailure);
}

TEST(VLCenteredHorizontalLineSeries, OnesShowAsRings) {
    auto series = base::make<VLCenteredHorizontalLineSeries>();
    series->setAccentColor(gfx::Color::green());
    series->setLineWidth(5);
    prepare(*series, {100, 40}, 2, 0, 1, numericSet({0.0, 1.0, 2.0}));
    auto image = render(*series, 4, Chart);
    // Around (50, 20): a hole 2.5 across inside a ring 5 across.
    EXPECT_EQ(probe(*image, 50, 20).a, 0) << "the hole";
    // The line width is the outer diameter, so the ring lies between 1.25 and 2.5 from the centre:
    // 1.75 and 1.9 hit it, 3 misses. At scale 4 that band is five pixels wide.
    EXPECT_EQ(probe(*image, 51.75, 20), kGreen) << "the ring";
    EXPECT_EQ(probe(*image, 50, 18.1), kGreen) << "the ring";
    EXPECT_EQ(probe(*image, 53, 20).a, 0) << "outside";
    EXPECT_EQ(probe(*image, 0, 20).a, 0) << "a zero has no ring";
    auto copy = std::dynamic_pointer_cast<VLCenteredHorizontalLineSeries>(series->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->accentColor(), gfx::Color::green());
    EXPECT_EQ(copy->lineWidth(), 5);
}

}  // namespace
