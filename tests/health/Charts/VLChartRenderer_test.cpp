/*
 * Exercises a chart renderer from its data source to its finished images. The renderer asks the
 * source for series and points on a client queue, draws copies of the series away from the main
 * thread and passes the images to a completion on the client queue. FakeDataSource supplies the
 * input and notes calls made on the wrong queue, while WatchedBars reports through a shared Seen
 * what its drawn copies were given. The fixture's render() runs the main run loop until the
 * completion has come, so a test sets up its source first and reads images, state and Seen
 * afterwards.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>

#include "Charts/Chart Series/VLBarSeries.h"
#include "Charts/Chart Series/VLChartSeriesPointMarker.h"
#include "Charts/Chart Series/VLLineSeries.h"
#include "Charts/ChartTestSupport.h"
#include "Charts/VLChartRenderer.h"
#include "base/DispatchQueue.h"
#include "base/RunLoop.h"

using namespace chart_test;

namespace {

const gfx::RGBA8 kClear{0, 0, 0, 0};
const gfx::RGBA8 kRed{255, 0, 0, 255};
const gfx::RGBA8 kBlue{0, 0, 255, 255};

// What the drawn copies of a series saw, shared by every copy.
struct Seen {
    // The copies draw off the main thread while the test body runs on it, so their notes are
    // written under this mutex.
    std::mutex mutex;
    int passes = 0;
    bool drewOnMainThread = false;
    std::optional<double> firstValue;  // of the data set it was handed
    gfx::EdgeInsets insets;
    std::optional<double> minY, maxY;
};

// A bar series that notes what its copies are prepared with and where they draw.
class WatchedBars : public VLBarSeries {
  public:
    explicit WatchedBars(std::shared_ptr<Seen> seen) : seen_(std::move(seen)) {}
    void prepareForRenderingWithSize(gfx::Size size,
                                     std::optional<base::Date> minX,
                                     std::optional<base::Date> maxX,
                                     std::optional<double> minY,
                                     std::optional<double> maxY,
                                     gfx::EdgeInsets insets,
                                     std::shared_ptr<VLChartDataSet> set) override {
        VLBarSeries::prepareForRenderingWithSize(size, minX, maxX, minY, maxY, insets, set);
        // Taken only after the base class has prepared itself, so the lock covers nothing but the
        // notes.
        std::lock_guard lock(seen_->mutex);
        // The && binds tighter than the ?:, so a null set and an empty set both give nullopt, and
        // pointAtIndex(0) is reached only when there is a first point.
        seen_->firstValue =
            set && set->numDataPoints() ? set->pointAtIndex(0)->maxYValue() : std::nullopt;
        seen_->insets = insets;
        seen_->minY = minY;
        seen_->maxY = maxY;
    }
    void renderFillInContext(gfx::Context& context) override {
        {
            // The inner scope ends the lock before the base class draws.
            std::lock_guard lock(seen_->mutex);
            ++seen_->passes;
            // Once true it stays true, so a single pass on the main thread is enough to fail the
            // test, whatever thread later passes use.
            seen_->drewOnMainThread |= base::DispatchQueue::isMainThread();
        }
        VLBarSeries::renderFillInContext(context);
    }

  protected:
    // Makes the copy a WatchedBars that shares this Seen. A copy of the base type would draw the
    // same bars but leave the test nothing to look at.
    std::shared_ptr<VLChartSeries> newInstance() const override {
        return base::make<WatchedBars>(seen_);
    }

  private:
    std::shared_ptr<Seen> seen_;
};

class FakeDataSource : public VLChartRendererDataSource {
  public:
    std::vector<std::shared_ptr<VLChartSeries>> series;  // nullptr: a series that is not there
    std::vector<std::vector<std::optional<double>>> values;
    bool finished = true;
    std::optional<double> minOut, maxOut;  // what the bound adjustment writes, when set
    int64_t precision = 0;
    // A misplaced call may come from another thread, hence the atomic. Nothing sets it back to
    // false, so one such call is remembered to the end of the test.
    std::atomic<bool> calledOffTheClientQueue{false};
    // Must be the queue the renderer was built with, or every call would count as misplaced. A
    // test that uses its own queue replaces this before it renders.
    std::shared_ptr<base::DispatchQueue> clientQueue = base::DispatchQueue::main();

    void check() {
        if (!clientQueue->isCurrent())
            calledOffTheClientQueue = true;
    }
    bool dataForChartRendererIsFinishedLoading(const VLChartRenderer&) override {
        check();
        return finished;
    }
    uint64_t numberOfSeriesInChartRenderer(const VLChartRenderer&) override {
        check();
        return series.size();
    }
    std::shared_ptr<VLChartSeries> chartRendererSeriesAtIndex(const VLChartRenderer&,
                                                              uint64_t i) override {
        check();
        return series.at(i);
    }
    uint64_t chartRendererNumberOfDataPointsForSeriesAtIndex(const VLChartRenderer&,
                                                             uint64_t i) override {
        check();
        // There may be fewer value lists than series; a series without a list counts as having no
        // points. The at() calls in the point lookup throw for an index beyond these counts.
        return i < values.size() ? values[i].size() : 0;
    }
    std::shared_ptr<VLChartPoint> chartRendererDataPointAtIndex(const VLChartRenderer&,
                                                                uint64_t point,
                                                                uint64_t set) override {
        check();
        // The point index becomes the date, one day apart from day 0. On an axis from 0 to 2 days,
        // three points therefore land on the left edge, the middle and the right edge. A nullopt
        // value makes a point without a number.
        return VLChartPointNumeric::chartPointWithXValue(base::Date(point * kDay),
                                                         values.at(set).at(point));
    }
    // The bounds work as input and output: what the renderer passed in stays unless minOut or
    // maxOut is set. The precision is overwritten on each call, with 0 by default.
    void adjustChartBoundsWithMin(double,
                                  double,
                                  double& lo,
                                  double& hi,
                                  int64_t& decimals) override {
        check();
        if (minOut)
            lo = *minOut;
        if (maxOut)
            hi = *maxOut;
        decimals = precision;
    }
    std::shared_ptr<healthui::PVDisplayType> displayType() override { return nullptr; }
    std::shared_ptr<healthui::PVUnitPreferenceController> unitController() override {
        return nullptr;
    }
};

struct Result {
    bool done = false;
    bool onClientQueue = false;
    std::shared_ptr<gfx::Image> chart, fill, secondaryFill;
    bool finished = false;
};

class VLChartRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The fixture's pointer keeps the source alive; the renderer does not, as the test that
        // resets it relies on.
        source = std::make_shared<FakeDataSource>();
        renderer = base::make<VLChartRenderer>(base::DispatchQueue::main(), source);
    }

    std::shared_ptr<VLBarSeries> redBars() {
        auto bars = base::make<VLBarSeries>();
        bars->setFillColor(gfx::Color::red());
        bars->setLineCapStyle(0);
        return bars;
    }

    // Renders at scale 2 with insets of 3 at top and bottom, then waits on the main run loop and
    // returns a copy of what the completion received.
    Result render(gfx::Size size, bool fillSeparately = true) {
        // The callback owns a share of the result, so a completion that arrives after the wait has
        // given up still writes to live memory.
        auto result = std::make_shared<Result>();
        auto queue = renderer->clientQueue();
        renderer->renderChartWithSize(
            size, {3, 0, 3, 0}, 2, fillSeparately,
            [result, queue](auto chart, auto fill, auto secondary, bool finished) {
                result->onClientQueue = queue->isCurrent();
                result->chart = chart;
                result->fill = fill;
                result->secondaryFill = secondary;
                result->finished = finished;
                result->done = true;
            });
        // The main run loop has not run since the call, so a result already present would mean the
        // completion was called directly from renderChartWithSize.
        EXPECT_FALSE(result->done) << "the completion waits for the queue";
        EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return result->done; }, 10));
        return *result;
    }

    std::shared_ptr<FakeDataSource> source;
    std::shared_ptr<VLChartRenderer> renderer;
};

TEST_F(VLChartRendererTest, DrawsOffTheMainThreadAndReportsOnTheClientQueue) {
    auto seen = std::make_shared<Seen>();
    auto watched = base::make<WatchedBars>(seen);
    watched->setFillColor(gfx::Color::red());
    source->series = {watched};
    // The points fall on days 0 and 1 of a two-day axis, so the bar for 80 stands at x = 100 * 1 /
    // 2 = 50, the column probed below.
    source->values = {{20.0, 80.0}};
    renderer->setMinXValue(base::Date(0));
    renderer->setMaxXValue(base::Date(2 * kDay));
    EXPECT_EQ(renderer->dataState(), VLChartRenderer::Loading);
    EXPECT_FALSE(renderer->chartImage());

    Result r = render({100, 50});
    EXPECT_TRUE(r.onClientQueue);
    EXPECT_FALSE(seen->drewOnMainThread);
    EXPECT_EQ(seen->passes, 1);
    EXPECT_FALSE(source->calledOffTheClientQueue);
    ASSERT_TRUE(r.chart && r.fill && r.secondaryFill);
    EXPECT_EQ(r.chart->scale(), 2);
    EXPECT_EQ(r.chart->size(), gfx::Size(100, 50));
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(renderer->chartImage(), r.chart);
    EXPECT_EQ(renderer->chartFillImage(), r.fill);
    EXPECT_EQ(renderer->chartSecondaryFillImage(), r.secondaryFill);
    EXPECT_TRUE(renderer->finishedLoadingData());
    EXPECT_EQ(renderer->dataState(), VLChartRenderer::HasAverage);
    // Bars go into the fill image, not the chart image.
    EXPECT_EQ(probe(*r.fill, 50, 40), kRed);
    EXPECT_EQ(probe(*r.chart, 50, 40), kClear);
}

TEST_F(VLChartRendererTest, ASkippedSeriesLeavesTheOthersOnTheirOwnDataSets) {
    auto seenFirst = std::make_shared<Seen>(), seenLast = std::make_shared<Seen>();
    source->series = {base::make<WatchedBars>(seenFirst), nullptr,
                      base::make<WatchedBars>(seenLast)};
    // The gap in the series list leaves the value lists where they are, so data must be matched by
    // the original index. The third series has to get 30; counting only the series that exist
    // would give it 20.
    source->values = {{10.0}, {20.0}, {30.0}};
    render({100, 50});
    EXPECT_EQ(seenFirst->firstValue, 10.0);
    EXPECT_EQ(seenLast->firstValue, 30.0) << "the third series drew the second's data";
}

TEST_F(VLChartRendererTest, BoundsComeFromTheDataSourceAndInsetsAddUp) {
    auto seen = std::make_shared<Seen>();
    source->series = {base::make<WatchedBars>(seen)};
    source->values = {{12.0, 87.0}};
    source->minOut = 0;
    source->maxOut = 100;
    source->precision = 1;
    renderer->setChartInsets({1, 2, 3, 4});
    render({100, 50});
    EXPECT_EQ(renderer->minYValue(), 0.0);
    EXPECT_EQ(renderer->maxYValue(), 100.0);
    // The axis is widened to 100, but the largest value in the data is kept apart and stays 87.
    EXPECT_EQ(renderer->maxYValueInData(), 87.0);
    EXPECT_EQ(renderer->decimalPrecision(), 1);
    EXPECT_EQ(seen->minY, 0.0);
    EXPECT_EQ(seen->maxY, 100.0);
    // The renderer's own insets and those passed by render() are added side by side: 1 + 3, 2 + 0,
    // 3 + 3 and 4 + 0.
    EXPECT_EQ(seen->insets, gfx::EdgeInsets(4, 2, 6, 4));
}

TEST_F(VLChartRendererTest, NaNFromTheBoundAdjustmentMeansNoBound) {
    source->series = {redBars()};
    source->values = {{12.0, 87.0}};
    // Only the minimum is replaced. The maximum keeps the 87 taken from the data, so one unusable
    // bound does not take the other with it.
    source->minOut = std::numeric_limits<double>::quiet_NaN();
    render({100, 50});
    EXPECT_FALSE(renderer->minYValue());
    EXPECT_EQ(renderer->maxYValue(), 87.0);
}

TEST_F(VLChartRendererTest, AZeroWidthCompletesWithoutImages) {
    source->series = {redBars()};
    source->values = {{5.0}};
    // Set to false to show that the flag reaches the completion even when nothing is drawn. The
    // point is still loaded, which is why the state below is HasAverage.
    source->finished = false;
    Result r = render({0, 50});
    EXPECT_TRUE(r.done);
    EXPECT_FALSE(r.chart);
    EXPECT_FALSE(r.fill);
    EXPECT_FALSE(r.secondaryFill);
    EXPECT_FALSE(r.finished);
    EXPECT_EQ(renderer->dataState(), VLChartRenderer::HasAverage);
}

TEST_F(VLChartRendererTest, SetsWithoutPointsDrawNothing) {
    source->series = {redBars(), redBars()};
    // Both sets exist but hold no points, so there is nothing to take bounds from and the state
    // becomes NoAverage rather than staying at Loading.
    source->values = {{}, {}};
    Result r = render({100, 50});
    EXPECT_FALSE(r.chart);
    EXPECT_FALSE(r.fill);
    EXPECT_EQ(renderer->dataState(), VLChartRenderer::NoAverage);
    EXPECT_FALSE(renderer->minYValue());
    EXPECT_FALSE(renderer->maxYValue());
}

TEST_F(VLChartRendererTest, FillsUnderTheLinesInOneImage) {
    auto line = base::make<VLLineSeries>();
    line->setLineColor(gfx::Color::blue());
    line->setPointStyle(VLChartSeriesPointMarker::None);
    source->series = {redBars(), line};
    source->values = {{50.0, 50.0, 50.0}, {60.0, 60.0, 60.0}};
    renderer->setMinXValue(base::Date(0));
    renderer->setMaxXValue(base::Date(2 * kDay));
    source->minOut = 0;
    source->maxOut = 100;
    Result r = render({100, 56}, false);
    ASSERT_TRUE(r.chart);
    EXPECT_FALSE(r.fill);
    EXPECT_FALSE(r.secondaryFill);
    // Drawing area 50 high under a top inset of 3: the bar top at y 28, the line at y 23.
    EXPECT_EQ(probe(*r.chart, 50, 40), kRed) << "the bar";
    // The points sit at x 0, 50 and 100, so x 25 is halfway along an unbroken stretch of line. At
    // x 50 the line leaves a gap around the point even with no marker, and the bar, starting at y
    // 28, does not reach up into it.
    EXPECT_EQ(probe(*r.chart, 25, 23), kBlue) << "the line";
    EXPECT_EQ(probe(*r.chart, 50, 23), kClear) << "the hole of the middle point";
}

TEST_F(VLChartRendererTest, ClearingDropsTheImagesUntilTheNextResult) {
    source->series = {redBars()};
    source->values = {{5.0}};
    render({100, 50});
    EXPECT_TRUE(renderer->chartImage());
    // Takes back the images and the finished flag but keeps what was learned from the data: the
    // state and the maximum of 5.
    renderer->_clearCachedImages();
    EXPECT_FALSE(renderer->chartImage());
    EXPECT_FALSE(renderer->chartFillImage());
    EXPECT_FALSE(renderer->chartSecondaryFillImage());
    EXPECT_FALSE(renderer->finishedLoadingData());
    EXPECT_EQ(renderer->dataState(), VLChartRenderer::HasAverage);
    EXPECT_EQ(renderer->maxYValue(), 5.0);
    render({100, 50});
    EXPECT_TRUE(renderer->chartImage());
}

TEST_F(VLChartRendererTest, AGoneDataSourceGivesNothing) {
    source->series = {redBars()};
    source->values = {{5.0}};
    render({100, 50});
    // Releases the last owner. If the renderer held a strong reference, dataSource() would still
    // return the object.
    source.reset();
    EXPECT_FALSE(renderer->dataSource());
    Result r = render({100, 50});
    EXPECT_FALSE(r.chart);
    EXPECT_FALSE(r.finished);
    EXPECT_FALSE(renderer->minYValue());
    EXPECT_EQ(renderer->maxYValueInData(), 5.0) << "kept from the last render with bounds";
    // The group itself still exists after a render without a source; it is just empty, so it can
    // be asked for its count.
    EXPECT_EQ(renderer->dataGroup()->numberOfDataSets(), 0u);
    EXPECT_FALSE(renderer->shouldInvertAxis());
}

TEST_F(VLChartRendererTest, SeveralRendersEachComplete) {
    source->series = {redBars()};
    source->values = {{5.0}};
    // A plain int is enough because the completions arrive on the main queue, where the waiting
    // condition is checked too.
    int completions = 0;
    for (int i = 0; i < 3; ++i) {
        // Started back to back without waiting in between. Each call has to report for itself: if
        // renders were merged or dropped, the count would not reach 3.
        renderer->renderChartWithSize({100, 50}, {}, 1, true,
                                      [&](auto, auto, auto, bool) { ++completions; });
    }
    EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return completions == 3; }, 10));
}

TEST(VLChartRendererQueues, ASerialClientQueueGetsEveryCallAndTheResult) {
    auto queue = base::make<base::DispatchQueue>("chart client");
    auto source = std::make_shared<FakeDataSource>();
    source->clientQueue = queue;
    source->values = {{5.0}};
    auto bars = base::make<VLBarSeries>();
    source->series = {bars};
    auto renderer = base::make<VLChartRenderer>(queue, source);
    // Written on the client queue and read from the main thread, so both are atomic.
    std::atomic<bool> done{false}, onQueue{false};
    renderer->renderChartWithSize({100, 50}, {}, 1, true, [&](auto chart, auto, auto, bool) {
        // Stored before done, so once the wait sees done the value is settled. It also requires a
        // chart image, not just the right queue.
        onQueue = queue->isCurrent() && chart != nullptr;
        done = true;
    });
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return done.load(); }, 10));
    EXPECT_TRUE(onQueue);
    EXPECT_FALSE(source->calledOffTheClientQueue);
    // Reading its state belongs on its queue too.
    EXPECT_EQ(queue->sync([&] { return renderer->dataState(); }), VLChartRenderer::HasAverage);
}

TEST(VLChartRendererQueues, TheInvertedAxisIsTheFirstSeriesAnswer) {
    class Inverted : public VLChartSeries {
      public:
        bool shouldInvertAxis() const override { return true; }
    };
    auto source = std::make_shared<FakeDataSource>();
    source->series = {base::make<Inverted>(), base::make<VLBarSeries>()};
    auto renderer = base::make<VLChartRenderer>(base::DispatchQueue::main(), source);
    // No render has taken place, so the answer comes from asking the source for its first series.
    // After the swap the same renderer must answer differently, which rules out remembering the
    // earlier result.
    EXPECT_TRUE(renderer->shouldInvertAxis());
    source->series = {base::make<VLBarSeries>(), base::make<Inverted>()};
    EXPECT_FALSE(renderer->shouldInvertAxis());
}

}  // namespace
