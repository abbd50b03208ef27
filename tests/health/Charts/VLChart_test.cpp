/*
 * Drives a chart, its renderer, its dotted background and its axis together through layout and
 * render passes, then inspects the resulting views and pixels. A test sets one range on axis,
 * renderer and data source, lays the chart out, which asks the renderer for an image, and runs the
 * main loop until the answer has been applied. Animations follow a manual clock, so halfway states
 * can be read reliably. Locale and resource path are process-wide, so the fixture sets them before
 * a test and resets them afterwards. The last test writes pictures for viewing.
 */
#include "Charts/VLChart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Charts/Chart Series/VLBarSeries.h"
#include "Charts/ChartTestSupport.h"
#include "Charts/VLChartPointNumeric.h"
#include "Charts/VLChartRenderer.h"
#include "Charts/VLDottedAverageBackgroundView.h"
#include "Charts/VLHourAxisDescriptor.h"
#include "Charts/VLMonthAxisDescriptor.h"
#include "Charts/VLYearAxisDescriptor.h"
#include "base/Assert.h"
#include "base/Bundle.h"
#include "base/Calendar.h"
#include "base/Clock.h"
#include "base/DispatchQueue.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "base/StringFormat.h"
#include "gfx/AttributedText.h"
#include "gfx/TextLayout.h"
#include "support/ScopedTimeZone.h"
#include "support/TempDir.h"
#include "ui/text/Label.h"
#include "ui/views/ImageView.h"

using chart_test::near;
using chart_test::probe;

namespace {

const gfx::RGBA8 kRed{255, 0, 0, 255};

// Takes only literals that parse, as the result is dereferenced at once. The offset -04:00 used in
// most of them makes midnight a local midnight in the fixture's New York zone.
base::Date at(const char* iso) {
    return *base::Date::fromISO8601(iso);
}

// One bar series over evenly spaced points from the start of the range.
class BarsSource : public VLChartRendererDataSource {
  public:
    // Tests change these fields between reloads; an empty list stands for a source without data.
    std::vector<std::optional<double>> values;
    base::Date start;
    // In seconds, so the default is one day per bar.
    double spacing = 86400;
    // Lets a test tell "no values yet" from "no values at all".
    bool finished = true;
    gfx::Color color = gfx::Color::red();

    bool dataForChartRendererIsFinishedLoading(const VLChartRenderer&) override { return finished; }
    uint64_t numberOfSeriesInChartRenderer(const VLChartRenderer&) override { return 1; }
    std::shared_ptr<VLChartSeries> chartRendererSeriesAtIndex(const VLChartRenderer&,
                                                              uint64_t) override {
        // A new series is built on each call, so a colour changed by a test shows up in the next
        // series asked for.
        auto bars = base::make<VLBarSeries>();
        bars->setFillColor(color);
        bars->setBarWidth(6);
        bars->setLineCapStyle(0);
        return bars;
    }
    uint64_t chartRendererNumberOfDataPointsForSeriesAtIndex(const VLChartRenderer&,
                                                             uint64_t) override {
        return values.size();
    }
    std::shared_ptr<VLChartPoint> chartRendererDataPointAtIndex(const VLChartRenderer&,
                                                                uint64_t point,
                                                                uint64_t) override {
        // The half step centres a bar in its slot: with daily spacing the first bar stands at
        // noon, which over seven days is 0.5/7 of the width.
        return VLChartPointNumeric::chartPointWithXValue(
            start.addingTimeInterval(spacing * (static_cast<double>(point) + 0.5)),
            values.at(point));
    }
    void adjustChartBoundsWithMin(double, double, double& lo, double&, int64_t&) override {
        // Pinning the lower bound to 0 makes bar heights proportional to their values, so 50
        // beside a maximum of 100 is exactly half as high. The upper bound is left as it came in.
        lo = 0;
    }
    std::shared_ptr<healthui::PVDisplayType> displayType() override { return nullptr; }
    std::shared_ptr<healthui::PVUnitPreferenceController> unitController() override {
        return nullptr;
    }
};

class ChartViews : public ::testing::Test {
  protected:
    void SetUp() override {
        base::Locale::setCurrent(base::Locale("en_US"));
        base::Bundle::setMainResourcePath(testing_support::sourceDir() / "health" / "Resources");
        source = std::make_shared<BarsSource>();
        // The renderer answers on the main queue, so its results arrive only while a test runs the
        // main loop.
        renderer = base::make<VLChartRenderer>(base::DispatchQueue::main(), source);
        chart = base::make<VLChart>(gfx::Rect{0, 0, 390, 150});
        chart->setChartRenderer(renderer);
        background = base::make<VLDottedAverageBackgroundView>();
        background->setDataSource(texts);
        chart->setChartBackgroundView(background);
    }
    void TearDown() override {
        // Work still queued is finished while the views and the resource path are in place; the
        // globals are reset after that, because some tests leave another locale behind.
        base::RunLoop::main().runUntilIdle();
        base::Bundle::setMainResourcePath({});
        base::Locale::setCurrent(base::Locale("en_US"));
    }

    // A week axis of the days before now, and a renderer over the same range.
    void monthAxis(base::Date min, base::Date max, int64_t dayOffset = 1) {
        auto axis = base::make<VLMonthAxisDescriptor>();
        // The offset is the number of days between labels, counted back from the last day before
        // the maximum: 7 with a maximum of April 20 gives the 19th, 12th and 5th.
        axis->setDayOffset(dayOffset);
        chart->setXAxisDescriptor(axis);
        setRange(min, max);
    }
    // Axis, renderer and source must agree on the range, or bars and labels would drift apart. The
    // chart needs a descriptor before this is called, since the range is written through it.
    // Refreshing comes last so that the next layout sees all the new values.
    void setRange(base::Date min, base::Date max) {
        chart->xAxisDescriptor()->setMinValue(min);
        chart->xAxisDescriptor()->setMaxValue(max);
        renderer->setMinXValue(min);
        renderer->setMaxXValue(max);
        source->start = min;
        chart->refreshChart();
    }

    // Runs the loop until the renderer has answered and the chart has applied it.
    void waitForRender(const std::function<bool()>& answered) {
        // A failed assertion here leaves only this helper, so the calling test still runs on to
        // its own checks.
        ASSERT_TRUE(base::RunLoop::main().runUntil(answered, 10));
        base::RunLoop::main().runUntilIdle();
    }
    void renderOnce() {
        // Remembering the earlier image keeps a second render from being taken as finished on the
        // strength of the first one's result. This works only when an image is produced; tests
        // without data wait for the data state instead.
        auto before = renderer->chartImage();
        chart->layoutIfNeeded();
        waitForRender([&] { return renderer->chartImage() && renderer->chartImage() != before; });
    }

    std::vector<std::string> labelTexts() const {
        std::vector<std::string> out;
        for (const auto& label : chart->xAxisLabels())
            out.push_back(label->text());
        return out;
    }

    // Declared ahead of the views so that it is constructed before them and destroyed after them;
    // the same holds for the clock.
    testing_support::ScopedTimeZone zone{"America/New_York"};
    // This is 10:00 on April 20 in New York. Time for animations stands still until a test
    // advances it.
    base::ScopedManualClock clock{at("2024-04-20T14:00:00Z")};
    std::shared_ptr<BarsSource> source;
    std::shared_ptr<VLChartRenderer> renderer;
    std::shared_ptr<VLChart> chart;
    std::shared_ptr<chart_test::PlainBoundTexts> texts =
        std::make_shared<chart_test::PlainBoundTexts>();
    std::shared_ptr<VLDottedAverageBackgroundView> background;
};

TEST_F(ChartViews, SubviewsStackFromTheBackgroundToTheLabels) {
    monthAxis(at("2024-04-16T00:00:00-04:00"), at("2024-04-20T00:00:00-04:00"));
    chart->layoutIfNeeded();
    const auto& subviews = chart->subviews();
    // Six fixed views, then one label for each day from April 16 to 19.
    ASSERT_GE(subviews.size(), 6u + 4u);
    EXPECT_EQ(subviews[0], background);
    EXPECT_EQ(subviews[1], chart->topDividerView());
    EXPECT_EQ(subviews[2], chart->bottomDividerView());
    EXPECT_EQ(subviews[3], chart->chartSecondaryFillView());
    EXPECT_EQ(subviews[4], chart->chartFillView());
    EXPECT_EQ(subviews[5], chart->chartCanvas());
    for (const auto& label : chart->xAxisLabels())
        EXPECT_GT(std::find(subviews.begin(), subviews.end(), label) - subviews.begin(), 5);
    EXPECT_EQ(chart->topDividerView()->compositingFilter(), gfx::BlendMode::Overlay);
    EXPECT_FALSE(chart->allowsGroupOpacity());

    // One device pixel at scale 3, the thickness of a divider.
    const double p = 1.0 / 3;
    EXPECT_EQ(chart->topDividerView()->frame(), gfx::Rect(10, 0, 370, p));
    // The gutter below takes 33 points, so the divider's lower edge is at 117. Ten points are left
    // free on either side, hence 390 - 20 = 370.
    EXPECT_EQ(chart->bottomDividerView()->frame(), gfx::Rect(10, 150 - p - 33, 370, p));
    EXPECT_EQ(background->frame(), gfx::Rect(10, 0, 370, 150 - p - 33));

    // Another background takes the old one's place at the back.
    auto other = base::make<VLDottedAverageBackgroundView>();
    chart->setChartBackgroundView(other);
    EXPECT_EQ(chart->subviews()[0], other);
    EXPECT_FALSE(background->superview());
}

TEST_F(ChartViews, TheCanvasOverhangsByThreePointsAndThePlotSpansTopToGutter) {
    monthAxis(at("2024-04-13T00:00:00-04:00"), at("2024-04-20T00:00:00-04:00"));
    source->values = {50.0, 50.0, 50.0, 100.0, 50.0, 50.0, 50.0};
    renderOnce();
    // The plot proper is 150 - 33 = 117 high; three points more above and below make 123.
    EXPECT_EQ(chart->_chartRect(), gfx::Rect(0, -3, 390, 150 - 33 + 6));
    EXPECT_EQ(chart->chartCanvas()->frame(), chart->_chartRect());
    EXPECT_EQ(chart->chartFillView()->frame(), chart->_chartRect());
    ASSERT_TRUE(chart->chartFillView()->image());
    EXPECT_EQ(chart->chartFillView()->image()->size(), chart->_chartRect().size);
    EXPECT_EQ(chart->chartFillView()->image()->scale(), 3);

    // The fourth bar of seven (the maximum) stands in the middle, the third
    // (half of it) at 2.5/7 of the width.
    auto image = chart->snapshotImage(3);
    // The probe sits just under the view's top edge. The maximum's bar would miss it if the plot
    // began at the canvas's top, or any lower than the view's.
    EXPECT_EQ(probe(*image, 195, 0.2), kRed) << "the plot starts at the view's top";
    // Half the maximum lies halfway between the view's top and the gutter (117).
    EXPECT_EQ(probe(*image, 139.5, 59), kRed);
    // Half of 117 is 58.5, so the probes at 59 and 57 lie on either side of the bar's upper end.
    EXPECT_FALSE(near(probe(*image, 139.5, 57), kRed));
    // Bars without a bottom padding run to the canvas's lower edge, 3 points
    // into the gutter.
    EXPECT_EQ(probe(*image, 195, 119.8), kRed);
    EXPECT_FALSE(near(probe(*image, 195, 120.2), kRed));
}

TEST_F(ChartViews, TheFirstLayoutPlacesLabelsAtOnceAndLaterCountChangesSlideAndFade) {
    const auto max = at("2024-04-20T00:00:00-04:00");
    monthAxis(at("2024-04-01T00:00:00-04:00"), max, 7);
    chart->layoutIfNeeded();
    ASSERT_EQ(labelTexts(), (std::vector<std::string>{"Apr 5", "12", "19"}));
    for (const auto& label : chart->xAxisLabels()) {
        EXPECT_FALSE(label->hasAnimations());
        EXPECT_EQ(label->alpha(), 1);
        // Centred in the gutter.
        EXPECT_NEAR(label->frame().midY(), 150 - 33.0 / 2, 0.5);
    }
    // The label views are kept for comparison by identity, since a change of count is meant to
    // reuse them and not to build a new row.
    const auto three = chart->xAxisLabels();

    // Five labels: the oldest view enters from the left edge, the newest from the right.
    setRange(at("2024-03-20T00:00:00-04:00"), max);
    chart->layoutIfNeeded();
    const auto five = chart->xAxisLabels();
    ASSERT_EQ(labelTexts(), (std::vector<std::string>{"Mar 22", "29", "Apr 5", "12", "19"}));
    // Reuse goes by place in the row, not by text: the three old views are now the middle ones, so
    // the view that read "Apr 5" reads "29".
    EXPECT_EQ(std::vector(five.begin() + 1, five.end() - 1), three);
    // The presentation values are what is on screen at this moment, whereas frame and alpha
    // already hold the animation's end state.
    EXPECT_NEAR(five.front()->presentationFrame().midX(), 0, 1);
    EXPECT_NEAR(five.back()->presentationFrame().midX(), 390, 1);
    EXPECT_EQ(five.front()->presentationAlpha(), 0);
    EXPECT_EQ(five.back()->presentationAlpha(), 0);
    // Half of the 0.25 second animation; the second half follows below and must end exactly on the
    // final frames.
    clock->advance(0.125);
    EXPECT_GT(five.front()->presentationAlpha(), 0);
    EXPECT_LT(five.front()->presentationAlpha(), 1);
    clock->advance(0.125);
    for (const auto& label : five) {
        EXPECT_EQ(label->presentationFrame(), label->frame());
        EXPECT_EQ(label->presentationAlpha(), 1);
    }

    // Back to three: the last view, then the first fade out over 0.25 s and leave.
    setRange(at("2024-04-01T00:00:00-04:00"), max);
    chart->layoutIfNeeded();
    EXPECT_EQ(chart->xAxisLabels(), std::vector(five.begin() + 1, five.end() - 1));
    // Labels that leave are dropped from the list at once but stay in the view tree until their
    // fade is over.
    EXPECT_EQ(five.front()->superview(), chart);
    EXPECT_EQ(five.back()->alpha(), 0);
    clock->advance(0.125);
    EXPECT_GT(five.back()->presentationAlpha(), 0);
    EXPECT_LT(five.back()->presentationAlpha(), 1);
    // Together 0.275 seconds have now passed, which is beyond the end of the fade. The loop must
    // run as well, so that the removal is carried out before it is checked.
    clock->advance(0.15);
    base::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(five.front()->superview());
    EXPECT_FALSE(five.back()->superview());
}

TEST_F(ChartViews, OneTooWideTextShrinksEveryLabelByTheSameRatio) {
    // Day labels are short: "12 AM", "12 PM", "11 PM" at 10 pt; the newest
    // style is 14 pt so the ratio shows on two sizes.
    auto measure = [](const std::string& text, double size) {
        gfx::TextAttributes attributes;
        attributes.font = gfx::Font::systemFont(size);
        return gfx::TextLayout::sizeThatFits(gfx::AttributedText(text, attributes), {0, 0}).width;
    };
    // The narrow no-break space belongs to the measured text, because another space could have
    // another width and shift the ratios below.
    const double wide = measure("12\u202FAM", 14);
    struct Row {
        const char* name;
        double column;  // as a share of the widest text's full width
        double ratio;
    };
    // The ratio is the largest tenth that does not exceed the column's share: 0.95 gives 0.9 and
    // 0.25 gives 0.2. Spare room, as with 1.5, never enlarges the text.
    const Row rows[] = {
        {"fits", 1.5, 1},       {"a little short", 0.95, 0.9},    {"half", 0.55, 0.5},
        {"a fifth", 0.25, 0.2}, {"less than a fifth", 0.12, 0.1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto axis = base::make<VLHourAxisDescriptor>();
        // With highlighting off the three labels share the 14 point font, so a single expected
        // size covers them all.
        axis->setAlwaysHighlight(false);
        axis->setUnhighlightedLabelFont(gfx::Font::systemFont(14));
        chart->setXAxisDescriptor(axis);
        setRange(at("2024-04-20T00:00:00-04:00"), at("2024-04-21T00:00:00-04:00"));
        // Three columns over a chart inset by nothing.
        chart->setFrame({0, 0, 3 * row.column * wide, 150});
        chart->layoutIfNeeded();
        ASSERT_EQ(chart->xAxisLabels().size(), 3u);
        for (const auto& label : chart->xAxisLabels())
            EXPECT_NEAR(label->font().pointSize(), 14 * row.ratio, 1e-9) << label->text();
    }
    // The measured widths decide, not a guess: at the chosen ratio the text fits.
    EXPECT_LE(measure("12\u202FAM", 14 * 0.5), 0.55 * wide);
    // The next tenth up is too wide for the same column, which shows that 0.5 is the largest step
    // that fits.
    EXPECT_GT(measure("12\u202FAM", 14 * 0.6), 0.55 * wide);
}

TEST_F(ChartViews, NoBoundsOrNoRangeLeaveTheGutterAsItWas) {
    monthAxis(at("2024-04-16T00:00:00-04:00"), at("2024-04-20T00:00:00-04:00"));
    chart->layoutIfNeeded();
    const auto views = chart->xAxisLabels();
    ASSERT_EQ(views.size(), 4u);

    // Empty bounds lay out nothing and keep the old views.
    chart->setFrame({0, 0, 0, 0});
    // Without this refresh the unchanged labels could simply mean that no new layout had been
    // asked for.
    chart->refreshChart();
    chart->layoutIfNeeded();
    EXPECT_EQ(chart->xAxisLabels(), views);
    EXPECT_EQ(views.front()->superview(), chart);

    // A reversed range leaves the gutter empty.
    chart->setFrame({0, 0, 390, 150});
    setRange(at("2024-04-20T00:00:00-04:00"), at("2024-04-16T00:00:00-04:00"));
    chart->layoutIfNeeded();
    // Unlike empty bounds, a range that cannot be labelled takes the old views out of the chart as
    // well as out of the list.
    EXPECT_TRUE(chart->xAxisLabels().empty());
    EXPECT_FALSE(views.front()->superview());

    // So does no descriptor at all.
    chart->setXAxisDescriptor(nullptr);
    chart->layoutIfNeeded();
    EXPECT_TRUE(chart->xAxisLabels().empty());
}

TEST_F(ChartViews, ANewDescriptorTakesOverTheOldRange) {
    monthAxis(at("2024-04-16T00:00:00-04:00"), at("2024-04-20T00:00:00-04:00"));
    auto next = base::make<VLMonthAxisDescriptor>();
    // A minimum of its own is given to the new descriptor to show that the chart's current range
    // overwrites it.
    next->setMinValue(at("2020-01-01T00:00:00Z"));
    chart->setXAxisDescriptor(next);
    EXPECT_EQ(next->minValue(), at("2024-04-16T00:00:00-04:00"));
    EXPECT_EQ(next->maxValue(), at("2024-04-20T00:00:00-04:00"));
}

TEST_F(ChartViews, ALocationOfAnotherTypeIsAProgrammingError) {
    monthAxis(at("2024-04-16T00:00:00-04:00"), at("2024-04-20T00:00:00-04:00"));
    // The exception is caught by hand because its message is checked too, not just its type.
    try {
        chart->_relativePositionForXPlaneValue(base::Value(3.5));
        FAIL() << "no assertion";
    } catch (const base::AssertionFailure& failure) {
        EXPECT_NE(std::string(failure.what()).find("Invalid data type on X Plane"),
                  std::string::npos);
    }
    // April 18 is two days into a range of four, hence 0.5.
    EXPECT_NEAR(
        chart->_relativePositionForXPlaneValue(base::Value(at("2024-04-18T00:00:00-04:00"))), 0.5,
        1e-12);
}

TEST_F(ChartViews, AResultForAReplacedRendererIsDropped) {
    monthAxis(at("2024-04-13T00:00:00-04:00"), at("2024-04-20T00:00:00-04:00"));
    source->values = {10.0, 20.0, 30.0};
    chart->layoutIfNeeded();  // asks the first renderer
    auto second = base::make<VLChartRenderer>(base::DispatchQueue::main(), source);
    // The swap happens before the loop runs, so the first renderer's answer is still outstanding
    // and comes back to a chart that no longer uses it.
    chart->setChartRenderer(second);
    // Waiting on the first renderer proves that its image really was made; the empty views below
    // then mean that the chart refused it.
    waitForRender([&] { return renderer->chartImage() != nullptr; });
    EXPECT_FALSE(chart->chartCanvas()->image());
    EXPECT_FALSE(chart->chartFillView()->image());
    EXPECT_EQ(chart->chartSecondaryFillView()->image(), nullptr);
}

TEST_F(ChartViews, TheNoDataLabelShowsOnlyOnceLoadingHasFinished) {
    monthAxis(at("2024-04-13T00:00:00-04:00"), at("2024-04-20T00:00:00-04:00"));
    // The label shows until the first values arrive.
    EXPECT_EQ(background->noDataLabel()->alpha(), 1);
    source->finished = false;
    chart->layoutIfNeeded();
    // No image will come from a source without values, so the wait is for the state to leave
    // Loading.
    waitForRender([&] { return renderer->dataState() != VLChartRenderer::Loading; });
    EXPECT_FALSE(renderer->chartImage());
    EXPECT_FALSE(background->showNoDataLabel());
    EXPECT_EQ(background->noDataLabel()->alpha(), 0);

    source->finished = true;
    chart->reloadData(false);
    // Still no values, but now the source says that it has finished, and that alone brings the
    // label back.
    waitForRender([&] { return renderer->finishedLoadingData(); });
    EXPECT_TRUE(background->showNoDataLabel());
    EXPECT_EQ(background->noDataLabel()->alpha(), 1);

    source->values = {10.0};
    chart->reloadData(false);
    waitForRender([&] { return renderer->chartImage() != nullptr; });
    EXPECT_FALSE(background->showNoDataLabel());
}

TEST_F(ChartViews, TheBackgroundGetsTheRenderersBoundsAndNarrowerInsets) {
    monthAxis(at("2024-04-13T00:00:00-04:00"), at("2024-04-20T00:00:00-04:00"));
    renderer->setChartInsets({5, 20, 6, 30});
    source->values = {10.0, 40.0, 25.0};
    renderOnce();
    // The background is itself 10 points narrower on either side, so 20 and 30 shrink to 10 and 20
    // to keep both plots aligned. Top and bottom pass through unchanged.
    EXPECT_EQ(background->chartInsets(), gfx::EdgeInsets(5, 10, 6, 20));
    // The minimum comes from the source's pinned bound, not from the smallest value, 10. The
    // average is (10 + 40 + 25) / 3 = 25.
    EXPECT_EQ(background->minValue(), 0.0);
    EXPECT_EQ(background->maxValue(), 40.0);
    EXPECT_EQ(background->averageValue(), 25.0);
    EXPECT_EQ(background->maxDataValue(), 40.0);
    EXPECT_EQ(background->topLabel()->text(), "40");
    EXPECT_EQ(background->bottomLabel()->text(), "0");
    // With insets the labels spread over the inset bounds.
    EXPECT_EQ(chart->chartBounds(), gfx::Rect(20, 5, 340, 150 - 11));
}

TEST_F(ChartViews, ACrossFadeBringsTheNewImageInFrontAndRemovesTheOld) {
    monthAxis(at("2024-04-13T00:00:00-04:00"), at("2024-04-20T00:00:00-04:00"));
    chart->setAnimationStyle(VLChart::AnimationStyleCrossFade);
    source->values = {10.0, 20.0, 30.0};
    renderOnce();
    auto oldCanvas = chart->chartCanvas();
    auto oldFill = chart->chartFillView();
    auto firstImage = renderer->chartFillImage();

    source->values = {30.0, 20.0, 10.0};
    // A cross-fade needs both the style and an animated reload; the end of this test shows the
    // flag without the style.
    chart->reloadData(true);
    waitForRender([&] { return renderer->chartFillImage() != firstImage; });
    auto canvas = chart->chartCanvas();
    ASSERT_NE(canvas, oldCanvas);
    EXPECT_NE(chart->chartFillView(), oldFill);
    EXPECT_EQ(chart->subviews().back(), canvas) << "the new canvas is in front";
    EXPECT_EQ(canvas->frame(), oldCanvas->frame());
    EXPECT_EQ(chart->chartFillView()->image(), renderer->chartFillImage());
    EXPECT_EQ(canvas->presentationAlpha(), 0);
    clock->advance(0.25);
    // The tolerance is wide because only "partly faded" matters, not the shape of the timing
    // curve.
    EXPECT_NEAR(canvas->presentationAlpha(), 0.5, 0.25);
    EXPECT_EQ(oldCanvas->superview(), chart);
    // At 0.55 seconds in all the fade is over, and running the loop lets the old canvas and fill
    // be removed.
    clock->advance(0.3);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(canvas->presentationAlpha(), 1);
    EXPECT_FALSE(oldCanvas->superview());
    EXPECT_FALSE(oldFill->superview());

    // Without the style an animated update keeps the views.
    chart->setAnimationStyle(VLChart::AnimationStyleNone);
    auto secondImage = renderer->chartFillImage();
    source->values = {5.0};
    chart->reloadData(true);
    waitForRender([&] { return renderer->chartFillImage() != secondImage; });
    EXPECT_EQ(chart->chartCanvas(), canvas);
}

TEST_F(ChartViews, ALocaleChangeWritesTheLabelsAnew) {
    // Labels every third day fall on April 19, 16 and 13. The month stands on the first of them,
    // so that is the text in which the two locales differ.
    monthAxis(at("2024-04-13T00:00:00-04:00"), at("2024-04-20T00:00:00-04:00"), 3);
    chart->layoutIfNeeded();
    EXPECT_EQ(labelTexts(), (std::vector<std::string>{"Apr 13", "16", "19"}));
    base::Locale::setCurrent(base::Locale("de_DE"));
    // Runs whatever the locale change has queued before the layout reads the labels again.
    base::RunLoop::main().runUntilIdle();
    chart->layoutIfNeeded();
    EXPECT_EQ(labelTexts(), (std::vector<std::string>{"13. Apr.", "16", "19"}));
}

// Charts of every scope as a dashboard cell would show them, written to the
// test output folder for a person to look at.
TEST_F(ChartViews, PicturesOfEveryScope) {
    const std::filesystem::path folder = testing_support::binaryDir() / "test-output" / "VLChart";
    std::filesystem::create_directories(folder);
    struct Scope {
        const char* name;
        int64_t timeScope;
        const char* min;
        const char* max;
        double spacing;
        size_t count;
    };
    // Count times spacing fills each range: the year's 12 × 30.5 = 366 days match April 2023 to
    // April 2024, which includes a leap day.
    const Scope scopes[] = {
        {"day", 3, "2024-04-20T00:00:00-04:00", "2024-04-21T00:00:00-04:00", 3600, 24},
        {"week", 2, "2024-04-14T00:00:00-04:00", "2024-04-21T00:00:00-04:00", 86400, 7},
        {"month", 1, "2024-03-22T00:00:00-04:00", "2024-04-21T00:00:00-04:00", 86400, 30},
        {"year", 0, "2023-04-21T00:00:00-04:00", "2024-04-21T00:00:00-04:00", 30.5 * 86400, 12},
    };
    const gfx::Color backdrop =
        gfx::Color::dynamic(gfx::Color(0.98, 0.42, 0.18, 1), gfx::Color(0.45, 0.16, 0.05, 1));
    for (const char* locale : {"en_US", "ar"}) {
        base::Locale::setCurrent(base::Locale(locale));
        for (bool dark : {false, true}) {
            for (const auto& scope : scopes) {
                SCOPED_TRACE(std::string(scope.name) + " " + locale + (dark ? " dark" : ""));
                auto axis = chart_test::pictureAxis(scope.timeScope);

                // The fixture's own members are replaced, since setRange and renderOnce work on
                // those.
                source = std::make_shared<BarsSource>();
                source->color = gfx::Color::white();
                source->spacing = scope.spacing;
                // The remainder scatters the bars in the same way on every run: 20, 57, 34, 71 and
                // so on, staying between 20 and 79.
                for (size_t i = 0; i < scope.count; ++i)
                    source->values.push_back(20.0 + static_cast<double>((i * 37) % 60));
                renderer = base::make<VLChartRenderer>(base::DispatchQueue::main(), source);
                renderer->setChartInsets({0, 14, 0, 40});

                auto cell = chart_test::pictureCard({390, 160}, backdrop, dark);
                chart = base::make<VLChart>(gfx::Rect{0, 10, 390, 140});
                chart->setChartRenderer(renderer);
                background = base::make<VLDottedAverageBackgroundView>();
                background->setDataSource(texts);
                chart->setChartBackgroundView(background);
                // The descriptor must be in place before setRange, which writes the range through
                // it.
                chart->setXAxisDescriptor(axis);
                setRange(at(scope.min), at(scope.max));
                cell->addSubview(chart);
                renderOnce();
                // Lays the chart out once more after the image has been applied, so that the
                // picture shows the settled state.
                chart->layoutIfNeeded();

                // The pictures are not compared with anything; this catches a scope whose axis
                // yields no labels.
                EXPECT_FALSE(chart->xAxisLabels().empty());
                chart_test::writePicture(*cell, folder, std::string("chart-") + scope.name, locale,
                                         dark);
            }
        }
    }
}

}  // namespace
