// The activity renderer and chart over point sets of the activity-summary
// provider on a real store: the bands and their goal bars at probe pixels,
// the dividers, the no-data state while loading and after, and pictures of
// every scope for a person to look at.
#include "Charts/VLActivitySummaryChart.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "Charts/ChartTestSupport.h"
#include "Charts/VLActivitySummaryChartRenderer.h"
#include "Models/Data/VLPortraitActivitySummaryChartDataProvider.h"
#include "Providers/ProviderTestSupport.h"
#include "base/Bundle.h"
#include "base/DispatchQueue.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "health/PVActivitySummary.h"
#include "support/ScopedTimeZone.h"
#include "ui/views/ImageView.h"

using chart_test::probe;
using provider_test::at;

namespace {

// Answers the renderer from the provider at one time scope.
class ProviderSource : public VLActivitySummaryChartRendererDataSource {
  public:
    // The source shares ownership of the provider, so the fixture's own pointer and the renderer's
    // questions reach the same loaded data.
    explicit ProviderSource(std::shared_ptr<VLPortraitActivitySummaryChartDataProvider> provider)
        : provider(std::move(provider)) {}
    bool activitySummaryDataSourceIsLoadingForRenderer(VLActivitySummaryChartRenderer&) override {
        return provider->activitySummariesAreLoading();
    }
    // An absent answer from the provider becomes an empty list here. The renderer therefore can't
    // tell "not read yet" from "nothing stored" by the points alone and has to ask the loading
    // question as well.
    std::vector<VLActivitySummaryChartPointSetPtr> activitySummaryChartPointsForRenderer(
        VLActivitySummaryChartRenderer&) override {
        return provider->activitySummaryChartPointsForTimeScope(timeScope).value_or(
            std::vector<VLActivitySummaryChartPointSetPtr>());
    }
    int64_t activitySummaryTimeScopeForRenderer(VLActivitySummaryChartRenderer&) override {
        return timeScope;
    }

    std::shared_ptr<VLPortraitActivitySummaryChartDataProvider> provider;
    // Scopes are numbered from the widest to the narrowest: 0 is the year, 1 the month, 2 the week
    // and 3 the day. Tests change this field between renders, and the renderer reads it back
    // through the call above.
    int64_t timeScope = 2;
};

// Keeps the no-data notices in the order they arrive, so a test can check both how many came and
// what the last one said. True means that the no-data state is shown.
class RecordingDelegate : public VLActivitySummaryChartDelegate {
  public:
    void activitySummaryChartDidToggleNoDataVisibility(VLActivitySummaryChart&,
                                                       bool visible) override {
        calls.push_back(visible);
    }
    std::vector<bool> calls;
};

// Which metric's colours a pixel shows.
enum class Hue { None, Move, Exercise, Stand };

// Sorts a pixel by comparing its channels with one another and not with fixed colours, so a faint
// goal bar falls in the same class as the opaque value bar of its metric. For example (100, 200,
// 0) gives 400 >= 200 and is Exercise, while (20, 200, 180) gives 80 < 200 and is Stand. A fully
// transparent pixel has no hue, whatever its channels hold.
Hue hueOf(const gfx::RGBA8& p) {
    if (p.a == 0)
        return Hue::None;
    if (p.r > p.g)
        return Hue::Move;
    // Exercise is yellow-green, stand has next to no red.
    return p.r * 4 >= p.g ? Hue::Exercise : Hue::Stand;
}

// Holds the time zone in a base class because bases are built from left to right and destroyed in
// reverse. Listed before the store fixture, it puts New York time in force before the store is
// built and keeps it until the store is gone. As a plain member of ActivityChart it would come too
// late.
struct ZoneFirst {
    testing_support::ScopedTimeZone zone{"America/New_York"};
};

// Carries one data path for the tests: saveSummaries writes to the store, load makes the provider
// read it, and render asks the renderer, which fetches its points through the source. Tests of the
// chart view hand the same renderer to a chart instead of calling render.
class ActivityChart : public ZoneFirst, public provider_test::StoreFixture {
  protected:
    // Locale and resource path are process-wide, so what is set here has to be put back in
    // TearDown, or later tests in the same program would inherit it.
    void SetUp() override {
        base::Locale::setCurrent(base::Locale("en_US"));
        base::Bundle::setMainResourcePath(testing_support::sourceDir() / "health" / "Resources");
    }

    // Made after the test's first summaries are saved, so that the store's
    // answer to its change observer does not drop what it reads.
    void startProvider() {
        // load calls this as well, so a test that has already started the provider keeps the one
        // it holds, along with its source and renderer.
        if (provider)
            return;
        provider = base::make<VLPortraitActivitySummaryChartDataProvider>(profile_);
        source = std::make_shared<ProviderSource>(provider);
        // The source must be in place by now, because makeRenderer passes the member on to the
        // renderer.
        renderer = makeRenderer();
        // Runs what the construction has queued on the main loop, so that it does not mix with the
        // test's own steps.
        base::RunLoop::main().runUntilIdle();
    }
    void TearDown() override {
        // Queued work is run off first, while the resource path and the test's locale are still
        // set for it.
        base::RunLoop::main().runUntilIdle();
        base::Bundle::setMainResourcePath({});
        base::Locale::setCurrent(base::Locale("en_US"));
    }

    std::shared_ptr<VLActivitySummaryChartRenderer> makeRenderer() {
        // The renderer gets the main queue, which is why the tests have to turn the main loop
        // before a result shows up.
        auto r = base::make<VLActivitySummaryChartRenderer>(base::DispatchQueue::main(), source,
                                                            profile_);
        // The week before the fixture's now (noon of 20 March).
        r->setMinXValue(at("2024-03-14T00:00:00-04:00"));
        // The end is the midnight after the 20th, which makes the range seven whole days, 14 to 20
        // March. Clocks changed on 10 March, so both ends are at -04:00 and the days are equally
        // wide.
        r->setMaxXValue(at("2024-03-21T00:00:00-04:00"));
        return r;
    }

    // Builds one day of 2024 with fixed goals of 500 kcal, 30 minutes and 12 hours. summary(20,
    // 250, 15, 6) is therefore exactly half of each goal.
    static health::PVActivitySummaryPtr summary(int day,
                                                double move,
                                                double exercise,
                                                double stand,
                                                int month = 3) {
        auto s = std::make_shared<health::PVActivitySummary>();
        // The day is stored as calendar components without a time or zone. Which instant it starts
        // at is settled later, by the zone in force.
        base::DateComponents components;
        components.setYear(2024);
        components.setMonth(month);
        components.setDay(day);
        s->_setGregorianDateComponents(components);
        using health::PVQuantity;
        using health::PVUnit;
        s->setActiveEnergyBurned(PVQuantity(PVUnit::kilocalorieUnit(), move));
        s->setActiveEnergyBurnedGoal(PVQuantity(PVUnit::kilocalorieUnit(), 500));
        s->setQuenvarExerciseTime(PVQuantity(PVUnit::minuteUnit(), exercise));
        s->setQuenvarExerciseTimeGoal(PVQuantity(PVUnit::minuteUnit(), 30));
        s->setQuenvarStandHours(PVQuantity(PVUnit::countUnit(), stand));
        s->setQuenvarStandHoursGoal(PVQuantity(PVUnit::countUnit(), 12));
        return s;
    }

    // Blocks the calling thread until the store has answered. The main loop does not turn
    // meanwhile, so the completion must not depend on it. A failed assertion in this helper ends
    // the helper but not the test that called it.
    void saveSummaries(std::vector<health::PVActivitySummaryPtr> summaries) {
        std::promise<bool> done;
        // The completion may capture the promise by reference because get() below holds this frame
        // open until the value has been set.
        store_->saveActivitySummaries(
            std::move(summaries), [&](bool ok, std::optional<base::Error>) { done.set_value(ok); });
        ASSERT_TRUE(done.get_future().get());
    }

    // Starts the provider's read and waits for it.
    void load() {
        startProvider();
        // The answer is dropped: the question is asked to set off the read. The scope passed here
        // does not bind later renders, which ask for their own.
        provider->activitySummaryChartPointsForTimeScope(0);
        ASSERT_TRUE(runUntil([&] { return !provider->activitySummariesAreLoading(); }));
    }

    struct Result {
        // Tells a renderer that answered without an image from one that has not answered yet. Both
        // leave the image null.
        bool called = false;
        std::shared_ptr<gfx::Image> image;
        bool finished = false;
    };
    // Turns the renderer's callback into a plain return value by running the loop until the
    // callback has come. The image is asked for at scale 3.
    Result render(gfx::Size size, double topPadding = 0, double bottomInset = 0) {
        // The result lives on the heap and the callback shares it. If the wait runs out and this
        // function returns, a late callback still writes to living memory.
        auto result = std::make_shared<Result>();
        renderer->renderChartWithSize(size, topPadding, bottomInset, 3,
                                      [result](std::shared_ptr<gfx::Image> image, bool finished) {
                                          *result = {true, std::move(image), finished};
                                      });
        EXPECT_TRUE(runUntil([&] { return result->called; }));
        return *result;
    }

    std::shared_ptr<VLPortraitActivitySummaryChartDataProvider> provider;
    std::shared_ptr<ProviderSource> source;
    std::shared_ptr<VLActivitySummaryChartRenderer> renderer;
};

// Day 20 is the seventh of seven days: its bars stand at 6.5/7 of the width.
constexpr double kLastDayX = 390 * 6.5 / 7;

// With 120 points and no padding each band is 40 high. The goals are the largest amounts, so a
// goal bar fills its band, and the half-reached values of the 20th fill about the lower 20 points.
// Ten points down, only the goal bar is met; thirty points down, the value bar covers it.
TEST_F(ActivityChart, AWeekDrawsEachBandOverItsFainterGoalsMoveOnTopStandAtTheBottom) {
    // Half of each goal on the 20th.
    saveSummaries({summary(18, 100, 10, 3), summary(20, 250, 15, 6)});
    load();
    auto result = render({390, 120});
    ASSERT_TRUE(result.image);
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(renderer->cachedImage(), result.image);
    EXPECT_EQ(result.image->size(), gfx::Size(390, 120));
    EXPECT_EQ(result.image->scale(), 3);
    EXPECT_TRUE(renderer->dataGroupLoaded());
    // The maxima come from the goals: the largest saved amounts are just 250, 15 and 6. That is
    // what makes a half-reached goal half a band high.
    EXPECT_EQ(renderer->maxMoveValue(), 500);
    EXPECT_EQ(renderer->maxExerciseValue(), 30);
    EXPECT_EQ(renderer->maxStandValue(), 12);
    EXPECT_FALSE(renderer->minMoveValue());

    struct Row {
        const char* name;
        double y;  // a goal-only height, then a value height, in each 40-pt band
        Hue hue;
    };
    const Row rows[] = {
        {"move", 0, Hue::Move}, {"exercise", 40, Hue::Exercise}, {"stand", 80, Hue::Stand}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // kLastDayX is about 362.1, the middle of the seventh column. The gap probe further down
        // uses 390 * 6 / 7, about 334.3, which is the border between the 19th and the 20th.
        const auto goal = probe(*result.image, kLastDayX, row.y + 10);
        const auto value = probe(*result.image, kLastDayX, row.y + 30);
        EXPECT_EQ(hueOf(goal), row.hue);
        EXPECT_EQ(hueOf(value), row.hue);
        // A goal bar has 40 percent opacity, an alpha of 102. The tolerance of 3 leaves room for
        // rounding.
        EXPECT_NEAR(goal.a, 0.4 * 255, 3) << "goal bars are fainter";
        EXPECT_EQ(value.a, 255);
        // Between the days nothing is drawn.
        EXPECT_EQ(probe(*result.image, 390 * 6 / 7.0, row.y + 30).a, 0);
    }

    // At year scope the values stand alone.
    source->timeScope = 0;
    // The scope is held by the source and the range by the renderer, so a test that moves to
    // another scope has to change both.
    renderer->setMinXValue(at("2023-04-01T00:00:00-04:00"));
    renderer->setMaxXValue(at("2024-04-01T00:00:00-04:00"));
    auto year = render({390, 120});
    ASSERT_TRUE(year.image);
    int valueColumns = 0;
    // The narrow year bars have no handy fixed position, so the move band is searched point by
    // point. An opaque pixel at y 39, just above the band's lower edge, marks a value bar, and y 2
    // is where a goal bar of full height would show.
    for (double x = 0.5; x < 390; x += 1) {
        if (probe(*year.image, x, 39).a != 255)
            continue;
        ++valueColumns;
        EXPECT_EQ(probe(*year.image, x, 2).a, 0) << "no goal bar above the value at x " << x;
    }
    // Without this the loop could pass by finding no bar at all.
    EXPECT_GT(valueColumns, 0);
}

// With an inset of 8 the first band's bar starts at y 32, so the probe at 36 is empty and the one
// at 28 is filled. With no inset both probes fall on y 36 and must be opaque.
TEST_F(ActivityChart, TheBottomInsetLiftsEveryBarFromItsBandsLowerEdge) {
    saveSummaries({summary(20, 250, 15, 6)});
    load();
    for (double inset : {0.0, 8.0}) {
        SCOPED_TRACE(inset);
        // The same top padding keeps the next band's tallest bar inside its band.
        auto result = render({390, 120}, inset, inset);
        ASSERT_TRUE(result.image);
        for (double bandBottom : {40.0, 80.0, 120.0}) {
            // Below the lifted base (past its round cap) the band is empty.
            EXPECT_EQ(probe(*result.image, kLastDayX, bandBottom - 4).a == 0, inset > 0);
            EXPECT_EQ(probe(*result.image, kLastDayX, bandBottom - inset - 4).a, 255);
        }
    }
}

// An answer without an image has two meanings, told apart by its finished flag: false while the
// provider is still reading, true when reading is over and there is nothing to draw. The steps
// build on each other, from a read in progress over an empty store to a filled one.
TEST_F(ActivityChart, RendersThatCannotDrawSayWhetherLoadingHasFinished) {
    startProvider();
    // The first question starts the read: nothing yet, and still loading.
    auto loading = render({390, 120});
    EXPECT_FALSE(loading.image);
    EXPECT_FALSE(loading.finished);
    EXPECT_FALSE(renderer->dataGroupLoaded());
    ASSERT_TRUE(runUntil([&] { return !provider->activitySummariesAreLoading(); }));
    // An empty store has loaded nothing.
    auto empty = render({390, 120});
    EXPECT_FALSE(empty.image);
    EXPECT_TRUE(empty.finished);

    saveSummaries({summary(20, 250, 15, 6)});
    // Nothing here tells the provider to read again. The loop keeps asking until the newly saved
    // day turns up, and it allows for an absent answer as well as an empty one.
    ASSERT_TRUE(runUntil([&] {
        auto points = provider->activitySummaryChartPointsForTimeScope(2);
        return points && !points->empty();
    }));
    // There are points to draw by now, so what stops the drawing is the side of length zero.
    for (gfx::Size size : {gfx::Size(0, 120), gfx::Size(390, 0)}) {
        auto none = render(size);
        EXPECT_FALSE(none.image);
        EXPECT_TRUE(none.finished);
    }
    // No render in this test has produced an image, so the cache must still be empty.
    EXPECT_FALSE(renderer->cachedImage());
}

// Of the 153 points of height, 33 at the bottom stay outside the canvas, which leaves 120 or three
// bands of 40. Dividers are inset by 10 on both sides, 390 - 20 = 370, and are a third of a point
// thick.
TEST_F(ActivityChart, TheChartLaysOutDividersBetweenThreeEqualBands) {
    startProvider();
    auto chart = base::make<VLActivitySummaryChart>(gfx::Rect{0, 0, 390, 153});
    chart->setChartRenderer(renderer);
    chart->layoutIfNeeded();
    const double p = 1.0 / 3;
    EXPECT_EQ(chart->chartCanvasBounds(), gfx::Rect(0, 0, 390, 120));
    EXPECT_EQ(chart->chartCanvas()->frame(), gfx::Rect(0, 0, 390, 120));
    EXPECT_EQ(chart->topDividerView()->frame(), gfx::Rect(10, 0, 370, p));
    EXPECT_EQ(chart->exerciseDividerView()->frame(), gfx::Rect(10, 40, 370, p));
    EXPECT_EQ(chart->standDividerView()->frame(), gfx::Rect(10, 80, 370, p));
    // This divider is placed from below: its top is at 153 - 33 - 1/3, so its lower edge meets the
    // canvas bottom at 120.
    EXPECT_EQ(chart->bottomDividerView()->frame(), gfx::Rect(10, 153 - p - 33, 370, p));
    const auto& subviews = chart->subviews();
    // Stops the test before the indexing below could run past the end of a shorter list.
    ASSERT_GE(subviews.size(), 5u);
    EXPECT_EQ(subviews[0], chart->topDividerView());
    EXPECT_EQ(subviews[3], chart->standDividerView());
    // Subviews are ordered from back to front, so the canvas draws over the dividers.
    EXPECT_EQ(subviews[4], chart->chartCanvas());
    EXPECT_EQ(chart->standDividerView()->compositingFilter(), gfx::BlendMode::Overlay);
}

// The delegate must hear false first, while the read is under way, and true only after a reload
// that finds the read finished and empty. The two inner dividers are hidden together with that
// second notice.
TEST_F(ActivityChart, TheNoDataStateShowsOnlyOnceLoadingEndsWithNothing) {
    startProvider();
    auto delegate = std::make_shared<RecordingDelegate>();
    auto chart = base::make<VLActivitySummaryChart>(gfx::Rect{0, 0, 390, 153});
    chart->setChartRenderer(renderer);
    chart->setDelegate(delegate);
    // The first layout asks for an image: the read starts and loads.
    chart->layoutIfNeeded();
    ASSERT_TRUE(runUntil([&] { return !delegate->calls.empty(); }));
    EXPECT_EQ(delegate->calls, std::vector<bool>{false});
    EXPECT_FALSE(chart->exerciseDividerView()->isHidden());

    ASSERT_TRUE(runUntil([&] { return !provider->activitySummariesAreLoading(); }));
    // The chart is asked again by hand, since its first answer was given while the provider was
    // still reading.
    chart->reloadData(false);
    ASSERT_TRUE(runUntil([&] { return delegate->calls.size() == 2; }));
    EXPECT_EQ(delegate->calls.back(), true);
    EXPECT_TRUE(chart->exerciseDividerView()->isHidden());
    EXPECT_TRUE(chart->standDividerView()->isHidden());
    EXPECT_FALSE(chart->chartCanvas()->image());
}

// The first half follows an animated reload from the old canvas to the new one. The second half
// swaps the renderer while a reload is pending and checks that the late image is dropped.
TEST_F(ActivityChart, AnAnimatedReloadCrossFadesAndAReplacedRenderersImageIsNotShown) {
    saveSummaries({summary(19, 400, 30, 10), summary(20, 250, 15, 6)});
    load();
    auto delegate = std::make_shared<RecordingDelegate>();
    auto chart = base::make<VLActivitySummaryChart>(gfx::Rect{0, 0, 390, 153});
    chart->setChartRenderer(renderer);
    chart->setDelegate(delegate);
    chart->layoutIfNeeded();
    // The cached image shows that the renderer is done. The loop is then run until idle so that
    // the chart has taken the image over too.
    ASSERT_TRUE(runUntil([&] { return renderer->cachedImage() != nullptr; }));
    base::RunLoop::main().runUntilIdle();
    auto first = renderer->cachedImage();
    auto oldCanvas = chart->chartCanvas();
    EXPECT_EQ(oldCanvas->image(), first);
    EXPECT_EQ(delegate->calls.back(), false);
    EXPECT_FALSE(chart->standDividerView()->isHidden());

    chart->reloadData(true);
    ASSERT_TRUE(runUntil([&] { return renderer->cachedImage() != first; }));
    base::RunLoop::main().runUntilIdle();
    auto canvas = chart->chartCanvas();
    ASSERT_NE(canvas, oldCanvas);
    EXPECT_EQ(chart->subviews().back(), canvas) << "the new canvas is in front";
    EXPECT_EQ(canvas->image(), renderer->cachedImage());
    EXPECT_EQ(canvas->frame(), oldCanvas->frame());
    // The test clock is moved by hand, which makes the fade repeatable. A quarter of a second in,
    // the alpha may lie between 0.25 and 0.75, and the old canvas must still be in the view tree.
    clock_->advance(0.25);
    EXPECT_NEAR(canvas->presentationAlpha(), 0.5, 0.25);
    EXPECT_EQ(oldCanvas->superview(), chart);
    // At 0.55 seconds in total the fade must be over. Running the loop lets the end of the
    // animation take the old canvas out.
    clock_->advance(0.3);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(canvas->presentationAlpha(), 1);
    EXPECT_FALSE(oldCanvas->superview());

    // The old renderer's result arrives after the chart took another one.
    auto shown = canvas->image();
    // Keeps the replaced renderer alive and within reach, so the test can see when its late image
    // is ready.
    auto old = renderer;
    renderer = makeRenderer();
    // The order matters: the reload goes to the old renderer, and the swap follows before the main
    // loop has had a turn to deliver the result.
    chart->reloadData(false);
    chart->setChartRenderer(renderer);
    // A changed cache proves that the old renderer did finish. Without this wait the last check
    // could pass merely because nothing had arrived yet.
    ASSERT_TRUE(runUntil([&] { return old->cachedImage() != shown; }));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(chart->chartCanvas()->image(), shown);
}

// Charts of every scope as the activity ring cell would show them, written to
// the test output folder for a person to look at.
TEST_F(ActivityChart, PicturesOfEveryScope) {
    const std::filesystem::path folder =
        testing_support::binaryDir() / "test-output" / "VLActivitySummaryChart";
    std::filesystem::create_directories(folder);
    std::vector<health::PVActivitySummaryPtr> summaries;
    for (int month = 1; month <= 3; ++month) {
        for (int day = 1; day <= (month == 3 ? 20 : 28); ++day) {
            // Spreads the amounts without randomness, so the pictures are the same on each run. k
            // lies between 0 and 59, which keeps move within 150 to 563, on both sides of its goal
            // of 500. For 20 March k is 773 % 60 = 53, giving 521 kcal, 31.5 minutes and 11 hours.
            const double k = (day * 37 + month * 11) % 60;
            summaries.push_back(summary(day, 150 + 7 * k, 5 + k / 2, 2 + (day % 11), month));
        }
    }
    saveSummaries(summaries);
    load();
    struct Scope {
        const char* name;
        int64_t timeScope;
        const char* min;
        const char* max;
    };
    // The offsets follow New York time: 20 February lies before the clock change of 10 March and
    // has -05:00, the other ends have -04:00.
    const Scope scopes[] = {
        {"day", 3, "2024-03-20T00:00:00-04:00", "2024-03-21T00:00:00-04:00"},
        {"week", 2, "2024-03-14T00:00:00-04:00", "2024-03-21T00:00:00-04:00"},
        {"month", 1, "2024-02-20T00:00:00-05:00", "2024-03-21T00:00:00-04:00"},
        {"year", 0, "2023-04-01T00:00:00-04:00", "2024-04-01T00:00:00-04:00"},
    };
    for (const char* locale : {"en_US", "ar"}) {
        // Set before the axis and the chart are made, so that their texts come out in this
        // language.
        base::Locale::setCurrent(base::Locale(locale));
        for (bool dark : {false, true}) {
            for (const auto& scope : scopes) {
                SCOPED_TRACE(std::string(scope.name) + " " + locale + (dark ? " dark" : ""));
                auto axis = chart_test::pictureAxis(scope.timeScope);

                source->timeScope = scope.timeScope;
                // A new renderer starts without a cached image. If the last one were kept, the
                // wait below would end at once on the previous picture.
                renderer = makeRenderer();
                renderer->setMinXValue(at(scope.min));
                renderer->setMaxXValue(at(scope.max));
                renderer->setChartInsets({0, 14, 0, 14});

                auto cell = chart_test::pictureCard(
                    {390, 180},
                    gfx::Color::dynamic(gfx::Color(0.11, 0.11, 0.12, 1), gfx::Color::black()),
                    dark);
                // The chart leaves 12 points free above and below: 12 + 156 + 12 is the card's
                // height of 180.
                auto chart = base::make<VLActivitySummaryChart>(gfx::Rect{0, 12, 390, 156});
                chart->setChartRenderer(renderer);
                chart->setSegmentTopPadding(4);
                chart->setSegmentBottomInset(3);
                chart->setXAxisDescriptor(axis);
                // The axis must span the same dates as the renderer, or the labels would not stand
                // under their bars.
                axis->setMinValue(at(scope.min));
                axis->setMaxValue(at(scope.max));
                chart->refreshChart();
                cell->addSubview(chart);
                chart->layoutIfNeeded();
                ASSERT_TRUE(runUntil([&] { return renderer->cachedImage() != nullptr; }));
                base::RunLoop::main().runUntilIdle();
                // Lays the chart out once more now that the image has arrived, before the picture
                // is taken.
                chart->layoutIfNeeded();

                EXPECT_FALSE(chart->xAxisLabels().empty());
                chart_test::writePicture(*cell, folder, std::string("activity-") + scope.name,
                                         locale, dark);
            }
        }
    }
}

}  // namespace
