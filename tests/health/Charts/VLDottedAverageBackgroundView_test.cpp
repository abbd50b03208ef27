/*
 * Checks the view behind a chart that shows the two bound labels, the dashed average line and the
 * no-data label. A test passes minimum, maximum and average in one call and lays the view out,
 * then reads alphas, texts and frames, or pixels in the case of the dashes. Values decide whether
 * labels and line are visible, while insets and the average decide where the line runs. The data
 * source turns the bounds into text, so its strings also affect how much room the line has.
 */
#include "Charts/VLDottedAverageBackgroundView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Charts/ChartTestSupport.h"
#include "base/Bundle.h"
#include "base/Make.h"
#include "base/StringFormat.h"
#include "support/TempDir.h"
#include "ui/text/Label.h"

using chart_test::probe;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

class DottedAverageBackground : public ::testing::Test {
  protected:
    void SetUp() override {
        base::Bundle::setMainResourcePath(testing_support::sourceDir() / "health" / "Resources");
        view = base::make<VLDottedAverageBackgroundView>();
        view->setFrame({0, 0, 200, 100});
        view->setDataSource(texts);
    }
    void TearDown() override { base::Bundle::setMainResourcePath({}); }

    // Lays the view out as well, so callers can read frames straight after it. Setters called
    // later need a layout of their own before frames are read.
    void values(std::optional<double> min,
                std::optional<double> max,
                std::optional<double> average,
                std::optional<double> maxData = std::nullopt) {
        view->setMinValue(min, max, average, maxData, 0, nullptr, nullptr);
        view->layoutIfNeeded();
    }

    std::shared_ptr<chart_test::PlainBoundTexts> texts =
        std::make_shared<chart_test::PlainBoundTexts>();
    std::shared_ptr<VLDottedAverageBackgroundView> view;
};

TEST_F(DottedAverageBackground, BoundLabelsAndLineShowOnlyForValidValues) {
    struct Row {
        const char* name;
        std::optional<double> min, max, average;
        bool hideLine;
        double labelAlpha, lineAlpha;
    };
    // One valid bound is enough to show both labels. The line needs a valid average that is not
    // outside a bound: 10 on a minimum of 10 still shows, and a missing minimum sets no limit.
    const Row rows[] = {
        {"no bound", std::nullopt, std::nullopt, 5.0, false, 0, 0},
        {"NaN bounds", kNaN, kNaN, 5.0, false, 0, 0},
        {"average inside", 10.0, 100.0, 50.0, false, 1, 1},
        {"only a maximum", std::nullopt, 100.0, 50.0, false, 1, 1},
        {"average below the minimum", 10.0, 100.0, 5.0, false, 1, 0},
        {"average equal to the minimum", 10.0, 100.0, 10.0, false, 1, 1},
        {"average above the maximum", 10.0, 100.0, 101.0, false, 1, 0},
        {"no average", 10.0, 100.0, std::nullopt, false, 1, 0},
        {"NaN average", 10.0, 100.0, kNaN, false, 1, 0},
        {"line hidden", 10.0, 100.0, 50.0, true, 1, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        view = base::make<VLDottedAverageBackgroundView>();
        // Set ahead of the values, so the last row shows that values arriving afterwards do not
        // bring a hidden line back.
        view->setHideAverageLine(row.hideLine);
        values(row.min, row.max, row.average);
        EXPECT_EQ(view->topLabel()->alpha(), row.labelAlpha);
        EXPECT_EQ(view->bottomLabel()->alpha(), row.labelAlpha);
        EXPECT_EQ(view->averageLineView()->alpha(), row.lineAlpha);
    }
    // The hide setters override the values until the next ones arrive.
    view->setHideMinMaxLabels(true);
    EXPECT_EQ(view->topLabel()->alpha(), 0);
    // The view still holds the last row's average of 50 between 10 and 100, so the line returns
    // without new values.
    view->setHideAverageLine(false);
    EXPECT_EQ(view->averageLineView()->alpha(), 1);
}

TEST_F(DottedAverageBackground, TheTopLabelReadsTheLargerOfMaximumAndLargestValue) {
    values(0.0, 100.0, 50.0, 120.0);
    EXPECT_EQ(view->topLabel()->text(), "120");
    EXPECT_EQ(view->bottomLabel()->text(), "0");
    values(0.0, 100.0, 50.0, 80.0);
    EXPECT_EQ(view->topLabel()->text(), "100");
    // Without a maximum the largest value does not stand in.
    values(0.0, std::nullopt, 50.0, 80.0);
    EXPECT_EQ(view->topLabel()->text(), "none");

    // Inverting swaps the two texts, so the minimum is now read at the top.
    view->setInverted(true);
    values(0.0, 100.0, 50.0, 80.0);
    EXPECT_EQ(view->topLabel()->text(), "0");
    EXPECT_EQ(view->bottomLabel()->text(), "100");
}

TEST_F(DottedAverageBackground, LabelsSitRightAlignedAndTheLineAtTheAverage) {
    view->setChartInsets({10, 0, 10, 0});
    // Insets of 10 leave a plot 80 high, and an average of 50 lies at 10 + 80 × 0.5 = 50.
    values(0.0, 100.0, 50.0);
    const double p = 1.0 / 3;
    const auto top = view->topLabel()->frame();
    const auto bottom = view->bottomLabel()->frame();
    EXPECT_NEAR(top.maxX(), 200 + p, p);
    // The labels keep 2 points from the view's own edges, not from the inset plot, hence 2 at the
    // top and 98 at the bottom.
    EXPECT_NEAR(top.minY(), 2, 1e-9);
    EXPECT_NEAR(bottom.maxX(), 200 + p, p);
    EXPECT_NEAR(bottom.maxY(), 98, p);
    const auto line = view->averageLineView()->frame();
    EXPECT_NEAR(line.minY(), 50, 1e-9);
    EXPECT_NEAR(line.height(), p, 1e-9);
    EXPECT_EQ(line.width(), 200);

    // A hidden line is still laid out in the middle of the plot.
    values(0.0, 100.0, 90.0);
    EXPECT_NEAR(view->averageLineView()->frame().minY(), 10 + 80 * 0.1, 1e-9);
    // The average stays at 90, so the move from 18 back to 50 comes from the hiding alone.
    view->setHideAverageLine(true);
    view->layoutIfNeeded();
    EXPECT_NEAR(view->averageLineView()->frame().minY(), 50, 1e-9);

    // The no-data label is centred on whole points.
    const auto noData = view->noDataLabel()->frame();
    EXPECT_EQ(view->noDataLabel()->text(), "No Data");
    EXPECT_NEAR(noData.midX(), 100, 0.5);
    EXPECT_EQ(noData.minX(), std::round(noData.minX()));
}

TEST_F(DottedAverageBackground, TheLineStopsShortOfALabelItWouldRunInto) {
    view->setChartInsets({0, 0, 8, 0});
    // An average at the minimum puts the line on the plot's bottom edge,
    // across the bottom label.
    values(0.0, 100.0, 0.0);
    const auto label = view->bottomLabel()->frame();
    auto line = view->averageLineView()->frame();
    ASSERT_NEAR(line.minY(), 92, 1e-9);
    // The line is shortened because it crosses the label's height; without this condition the next
    // check would prove nothing.
    ASSERT_TRUE(line.minY() > label.minY() && line.minY() < label.maxY());
    EXPECT_NEAR(line.maxX(), label.minX() - view->labelPadding(), 1e-9);

    view->setLabelPadding(6);
    view->layoutIfNeeded();
    EXPECT_NEAR(view->averageLineView()->frame().maxX(), view->bottomLabel()->frame().minX() - 6,
                1e-9);

    // A label wider than the view leaves no room at all.
    class Wide : public chart_test::PlainBoundTexts {
        // Returning one long text for all values makes the bottom label wide whatever the bounds
        // are.
        std::string backgroundViewFormattedStringWithValue(
            VLDottedAverageBackgroundView&,
            std::optional<double>,
            const healthui::PVNumberFormatter*) override {
            return "a bound text far wider than the whole chart is";
        }
    };
    auto wide = std::make_shared<Wide>();
    view->setDataSource(wide);
    values(0.0, 100.0, 0.0);
    // The room left of the label is negative here, and the width must stop at 0 instead of
    // following it.
    EXPECT_EQ(view->averageLineView()->frame().width(), 0);
}

TEST_F(DottedAverageBackground, TheLineIsTwoPointDashesWithOnePointGaps) {
    view->setAverageLineColor(gfx::Color::red());
    view->setBackgroundColor(gfx::Color::black());
    view->setChartInsets({0, 0, 0, 0});
    // Hidden labels leave the line its full width and keep their text out of the probed pixels.
    view->setHideMinMaxLabels(true);
    values(0.0, 100.0, 50.0);
    ASSERT_EQ(view->lineImage()->scale(), 3);
    // The tile is one period of the pattern, two points of dash and one of gap, and repeats along
    // the line.
    ASSERT_EQ(view->lineImage()->size(), gfx::Size(3, 1));
    auto image = view->snapshotImage(3);
    // The line is a third of a point high, so an offset of 0.1 stays inside its single row of
    // pixels.
    const double y = view->averageLineView()->frame().minY() + 0.1;
    for (int dash = 0; dash < 6; ++dash) {
        SCOPED_TRACE(dash);
        const double x = dash * 3;
        // The three probes cover the dash from near its start to near its end; 2.5 is the middle
        // of the gap that follows.
        for (double dx : {0.2, 1.0, 1.8})
            EXPECT_EQ(probe(*image, x + dx, y), (gfx::RGBA8{255, 0, 0, 255})) << dx;
        EXPECT_EQ(probe(*image, x + 2.5, y), (gfx::RGBA8{0, 0, 0, 255}));
    }
    // One device pixel tall.
    EXPECT_EQ(probe(*image, 1, y + 1.0 / 3), (gfx::RGBA8{0, 0, 0, 255}));
}

}  // namespace
