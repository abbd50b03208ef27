/*
 * Checks the sleep room's data source both through static helpers fed a hand-made analysis or
 * sleep day and through saved samples read back as chart points. Contexts 0, 1 and 2 stand for
 * duration, consistency and efficiency; each request builds a new display type, but their series
 * all read from one chart cache. Blocks load asynchronously, so tests poll the cache before
 * looking at points. Once the source observes the store, a saved sleep sample drops the cached
 * blocks and the next read includes it.
 */
#include "ViewControllers/HealthData/Sleep/VLSleepRoomDataSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CategoryTestSupport.h"
#include "ViewControllers/InteractiveCharts/VLInteractiveChartDisplayType.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVCacheBackedChartSeriesDataSource.h"
#include "healthui/PVGradientFillStyle.h"
#include "healthui/PVGraphSeriesDataBlockPath.h"
#include "healthui/PVNumericMinimumRangeAxisScalingRule.h"
#include "healthui/PVSleepChartPoint.h"
#include "healthui/PVSleepNumericAxis.h"
#include "healthui/PVTimePeriodString.h"

namespace {

using category_test::at;
using category_test::CategoryFixture;
using Source = VLSleepRoomDataSource;
using healthui::PVSleepAnalysisDataSourceContext;

// Counts the sleep changes the update controller hands out.
class ChangeCounter : public VLSampleTypeUpdateControllerObserver {
  public:
    int changes = 0;
    void updateControllerDidReceiveUpdateForType(
        VLSampleTypeUpdateController&,
        const health::PVObjectTypePtr&,
        const health::PVSampleArray& added,
        const std::vector<health::PVDeletedObjectRecord>&) override {
        // Updates that carry only deletions are not counted, so in the cache test the count
        // matches the number of saves.
        if (!added.empty())
            ++changes;
    }
};

// Counts the times a chart cache says it dropped its blocks.
class InvalidationCounter : public healthui::PVChartCacheObserver {
  public:
    int invalidations = 0;
    // Deliberately empty: blocks arriving in the cache must not be mistaken for a full
    // invalidation.
    void chartCacheDidUpdateBlocks(
        healthui::PVChartCache&,
        const std::vector<healthui::PVGraphSeriesDataBlockPath>&) override {}
    void chartCacheDidInvalidate(healthui::PVChartCache&) override { ++invalidations; }
};

// Supplies a fresh source per call, sleep samples, and two ways to look inside: the series behind
// a display type, and the points behind a date.
class SleepRoomDataSourceTest : public CategoryFixture {
  protected:
    std::shared_ptr<Source> makeSource() { return base::make<Source>(profile()); }
    health::PVObjectPtr sleepSample(int64_t value, const char* start, const char* end) {
        return category(health::PVCategoryTypeIdentifierSleepAnalysis, value, start, end);
    }
    // Uses EXPECT because gtest's ASSERT macros need a void function. The cast gives null when the
    // chart is not a sleep series, which callers can assert on.
    std::shared_ptr<healthui::PVSleepSeries> seriesOf(const Source::DisplayTypes& types) {
        EXPECT_EQ(types.size(), 1u);
        return std::dynamic_pointer_cast<healthui::PVSleepSeries>(types.front()->graphSeries());
    }
    // The points of the week block holding the date, read through the room's cache.
    std::vector<healthui::PVChartPointPtr> points(Source& source, const char* date) {
        const auto path = healthui::PVGraphSeriesDataBlockPathContainingDate(at(date), 2);
        const auto& cache = source.chartCache();
        // Asked again while waiting: a change may drop a read under way.
        EXPECT_TRUE(runUntil([&] {
            (void)cache->cachedBlockForPath(path);
            // The lookup above is what starts a read, its result being ignored; this test for
            // presence only reports whether the block has arrived.
            return cache->hasCachedBlockForPath(path);
        }));
        // If the wait ran out there may be no block; an empty list then lets the caller's size
        // check fail instead of dereferencing null.
        auto block = cache->cachedBlockForPath(path);
        return block ? block->chartPoints() : std::vector<healthui::PVChartPointPtr>{};
    }
};

TEST_F(SleepRoomDataSourceTest, TheEmptyAnalysisReadsInBedZeroNoneOfNoneAndNoData) {
    const auto empty = health::PVSleepAnalysis::emptyAnalysis();
    struct Case {
        int64_t scope;
        const char* durationTitle;
        const char* consistency;
        const char* efficiencyTitle;
    };
    // Scope 2 covers several nights and so speaks of averages and "0 of 0"; scope 3 drops the word
    // "Average" and gives the regularity as a word.
    for (const Case& c : {Case{2, "Average Time in Bed", "0 of 0", "Average Efficiency"},
                          Case{3, "Time in Bed", "Irregular", "Efficiency"}}) {
        SCOPED_TRACE(c.scope);
        auto items = Source::contextItemsForTimeScope(c.scope, empty);
        // The later checks index the items by position: duration, regularity, efficiency, the same
        // order as the context numbers.
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[0]->title(), c.durationTitle);
        // The duration is held as an attributed string, while the other two items are read through
        // the plain value. The assertion guards the dereference that follows.
        ASSERT_TRUE(items[0]->attributedValue());
        EXPECT_EQ(items[0]->attributedValue()->string(), healthui::PVTimePeriodString(0, 2))
            << "a zero duration";
        EXPECT_EQ(items[1]->title(), "Bedtime Regularity");
        EXPECT_EQ(items[1]->value(), c.consistency);
        EXPECT_EQ(items[2]->title(), c.efficiencyTitle);
        EXPECT_EQ(items[2]->value(), "No Data");
        for (const auto& item : items) {
            EXPECT_TRUE(item->infoHidden());
            EXPECT_EQ(item->selectedMetricColors(), healthui::PVUIMetricColors::sleepColors());
        }
    }
}

TEST_F(SleepRoomDataSourceTest, OnlyTheThreeContextsCanBeSelected) {
    auto source = makeSource();
    EXPECT_EQ(source->selectedContext(), 1u) << "consistency at creation";
    // The call returns the selection in force afterwards, so an index just outside 0 to 2 gives
    // back the old one. Starting from 1, both -1 and 3 leave 1.
    EXPECT_EQ(source->selectContextAtIndex(-1), 1u);
    EXPECT_EQ(source->selectContextAtIndex(3), 1u);
    EXPECT_EQ(source->selectContextAtIndex(2), 2u);
    EXPECT_EQ(source->selectContextAtIndex(0), 0u);
    // An unknown context yields an empty optional, not an empty list, so callers must test it
    // before dereferencing.
    EXPECT_FALSE(source->displayTypesForContext(3));
    EXPECT_TRUE(source->displayTypesForSelectedContext());
}

TEST_F(SleepRoomDataSourceTest, EachContextBuildsItsOwnNewChartTypeOverOneCache) {
    auto source = makeSource();
    struct Case {
        uint64_t context;
        int64_t chartType;
        bool period;
        bool labelDimension;
    };
    // The chart type equals the context number. Only consistency draws a period series, and only
    // efficiency has an axis without a label dimension.
    for (const Case& c :
         {Case{0, 0, false, true}, Case{1, 1, true, true}, Case{2, 2, false, false}}) {
        SCOPED_TRACE(c.context);
        auto first = *source->displayTypesForContext(c.context);
        auto second = *source->displayTypesForContext(c.context);
        EXPECT_NE(first.front(), second.front()) << "new on every call";
        ASSERT_TRUE(first.front()->defaultDataRange()) << "the axis scrolls back past today";
        // An upper limit on the start of the range: a range reaching further back than this date
        // passes too.
        EXPECT_LE(*first.front()->defaultDataRange()->minValue(), at("2019-03-21T00:00:00Z"));
        auto series = seriesOf(first);
        ASSERT_TRUE(series);
        EXPECT_EQ(series->context().chartType, c.chartType);
        EXPECT_EQ(std::dynamic_pointer_cast<healthui::PVSleepPeriodSeries>(series) != nullptr,
                  c.period);
        EXPECT_EQ(series->yAxis()->labelDimension() != nullptr, c.labelDimension);
        auto cacheSource = std::dynamic_pointer_cast<healthui::PVCacheBackedChartSeriesDataSource>(
            series->dataSource());
        ASSERT_TRUE(cacheSource);
        // Compares the cache objects themselves. A separate cache per series would miss the
        // invalidation that the source performs on its own.
        EXPECT_EQ(cacheSource->chartCache(), source->chartCache()) << "one cache for all";
        ASSERT_EQ(series->titleLegendEntries().size(), 2u);
        EXPECT_EQ(series->titleLegendEntries()[0].title, "In Bed");
        EXPECT_EQ(series->titleLegendEntries()[1].title, "Asleep");
    }
}

TEST_F(SleepRoomDataSourceTest, ConsistencyKeepsFourHoursInsideTwentyFiveAndEightLabels) {
    auto source = makeSource();
    auto series = seriesOf(source->consistencyDisplayType());
    auto rule = std::dynamic_pointer_cast<healthui::PVNumericMinimumRangeAxisScalingRule>(
        series->axisScalingRule());
    ASSERT_TRUE(rule);
    // Seconds: 14400 is 4 × 3600, the least span shown, and the upper bound of 90000 below is 25 ×
    // 3600.
    EXPECT_EQ(rule->defaultYAxisRange(), 14400);
    ASSERT_TRUE(rule->axisBounds());
    EXPECT_EQ(rule->axisBounds()->minValue(), 0);
    EXPECT_EQ(rule->axisBounds()->maxValue(), 90000);
    auto axis = std::dynamic_pointer_cast<healthui::PVSleepNumericAxis>(series->yAxis());
    ASSERT_TRUE(axis);
    EXPECT_EQ(axis->maximumLabelCount(), 8);
    EXPECT_LE(axis->ticksForRange(0, 90000, 30).size(), 8u);

    // One short night still spans four hours, and never leaves 0 to 25 hours.
    const auto& r = *rule;
    // The data spans only 1800 seconds. Widening it evenly to 14400 would start at 4500 − 7200 =
    // −2700, so the range also has to be kept from going below 0.
    auto range = r.rangeForData(3600, 5400, *axis);
    EXPECT_GE(range.maximum - range.minimum, 14400);
    EXPECT_GE(range.minimum, 0);
    // The same at the top: centred on 88500, four hours would end at 95700, so the range must
    // extend downwards, to 75600 or lower.
    range = r.rangeForData(88000, 89000, *axis);
    EXPECT_LE(range.maximum, 90000);
    EXPECT_GE(range.maximum - range.minimum, 14400);
    // With no data at all the range still starts at 0 and covers at least four hours, so the axis
    // has something to draw.
    range = r.rangeForData(std::nullopt, std::nullopt, *axis);
    EXPECT_EQ(range.minimum, 0);
    EXPECT_GE(range.maximum, 14400);
}

TEST_F(SleepRoomDataSourceTest, HighlightedFillsAreTheDefaultsAtHalfSaturationInOrder) {
    auto source = makeSource();
    // Covers the duration and consistency charts only; the efficiency series is not checked for
    // these fills.
    for (uint64_t context : {0u, 1u}) {
        SCOPED_TRACE(context);
        auto series = seriesOf(*source->displayTypesForContext(context));
        const auto& plain = series->defaultFillStyles();
        const auto& highlighted = series->highlightedFillStyles();
        ASSERT_EQ(plain.size(), 2u);
        ASSERT_EQ(highlighted.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            auto a = std::dynamic_pointer_cast<const healthui::PVGradientFillStyle>(plain[i]);
            auto b = std::dynamic_pointer_cast<const healthui::PVGradientFillStyle>(highlighted[i]);
            ASSERT_TRUE(a && b);
            // Pairs each gradient stop with its counterpart. Only saturation is halved; hue,
            // brightness and alpha must carry over, within a tolerance for the colour conversion.
            for (auto [from, to] : {std::pair{a->firstColor(), b->firstColor()},
                                    std::pair{a->secondColor(), b->secondColor()}}) {
                EXPECT_NEAR(to.hsba().saturation, from.hsba().saturation / 2, 1e-6);
                EXPECT_NEAR(to.hsba().hue, from.hsba().hue, 1e-6);
                EXPECT_NEAR(to.hsba().brightness, from.hsba().brightness, 1e-6);
                EXPECT_NEAR(to.alpha(), from.alpha(), 1e-6);
            }
        }
    }
    // Duration: asleep below in bed; the period series the other way round.
    auto duration = seriesOf(source->durationDisplayType());
    auto period = seriesOf(source->consistencyDisplayType());
    // Takes the first gradient colour of fill style 0, and the next helper that of style 1, which
    // is enough to tell the two fills apart.
    auto first = [](const auto& series) {
        return std::dynamic_pointer_cast<const healthui::PVGradientFillStyle>(
                   series->defaultFillStyles()[0])
            ->firstColor();
    };
    auto second = [](const auto& series) {
        return std::dynamic_pointer_cast<const healthui::PVGradientFillStyle>(
                   series->defaultFillStyles()[1])
            ->firstColor();
    };
    // Fill styles go by position, so the crossed comparison catches a swap. Duration points list
    // asleep first and the remaining time in bed second, and their fills must follow that order.
    EXPECT_EQ(first(duration), second(period));
    EXPECT_EQ(second(duration), first(period));
    ASSERT_TRUE(period->unselectedStrokeStyle());
    EXPECT_EQ(period->unselectedStrokeStyle()->blendMode(), 22);
    EXPECT_EQ(period->unselectedStrokeStyle()->lineWidth(), 2);
}

TEST_F(SleepRoomDataSourceTest, ANightsTitlesListOnlyTheTimesItHas) {
    struct Case {
        const char* name;
        double inBed;
        double asleep;
        std::vector<std::string> titles;
        std::vector<std::string> values;
    };
    // A zero duration drops its title and its value together, keeping the two lists the same
    // length. When both are present, time in bed comes first.
    const std::vector<Case> cases = {
        {"neither", 0, 0, {}, {}},
        {"asleep only", 0, 3600, {"TIME ASLEEP"}, {"1hr"}},
        {"both", 7200, 3600, {"TIME IN BED", "TIME ASLEEP"}, {"2hr", "1hr"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        health::PVSleepDay day;
        day.inBedDuration = c.inBed;
        day.asleepDuration = c.asleep;
        int calls = 0;
        Source::titlesAndValuesWithSleepDay(
            day, [&](std::vector<std::string> titles, std::vector<base::AttributedString> values) {
                ++calls;
                EXPECT_EQ(titles, c.titles);
                std::vector<std::string> texts;
                for (const auto& v : values)
                    texts.push_back(v.string());
                EXPECT_EQ(texts, c.values);
            });
        // Without this count a callback that never ran would pass, as the expectations sit inside
        // it. It is checked straight after the call, so the callback must run before the function
        // returns.
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(SleepRoomDataSourceTest, NightsEitherSideOfSixPmBecomePointsOfAllThreeReadings) {
    // The first two samples overlap in one night: 8 hours in bed and 7 asleep. The nap starts half
    // an hour past the boundary and is all the second night has.
    save({sleepSample(0, "2024-03-18T22:00:00Z", "2024-03-19T06:00:00Z"),
          sleepSample(1, "2024-03-18T22:30:00Z", "2024-03-19T05:30:00Z"),
          // An evening nap after 18:00 belongs to the next night.
          sleepSample(1, "2024-03-19T18:30:00Z", "2024-03-19T19:30:00Z")});
    auto source = makeSource();
    auto all = points(*source, "2024-03-19T12:00:00Z");
    // One block carries the points of all three charts mixed together, so each reading has to be
    // filtered out by its chart type.
    auto durations = healthui::PVSleepChartPointsOfChartType(all, 0);
    auto periods = healthui::PVSleepChartPointsOfChartType(all, 1);
    auto efficiencies = healthui::PVSleepChartPointsOfChartType(all, 2);
    // These two sizes are asserted because front() and back() are used below; the efficiency
    // points are only counted.
    ASSERT_EQ(durations.size(), 2u);
    ASSERT_EQ(periods.size(), 2u);
    EXPECT_EQ(efficiencies.size(), 2u);

    const auto& night = *durations.front();
    EXPECT_EQ(night.minXValueAsGenericType(),
              at("2024-03-19T00:00:00Z").timeIntervalSinceReferenceDate())
        << "over the day the night ends in";
    // The values are stacked parts, not totals: 7 hours asleep plus 8 − 7 = 1 hour awake in bed
    // add up to the whole time in bed. The sleep day attached to the point keeps the full 8 hours.
    EXPECT_EQ(night.allYValues(), (std::vector<double>{7 * 3600, 3600})) << "asleep, rest in bed";
    auto info = std::dynamic_pointer_cast<healthui::PVSleepChartPointUserInfo>(night.userInfo());
    ASSERT_TRUE(info);
    // Two dates describe one night: the point is drawn from midnight on the 19th, while its user
    // info carries 18:00 that day, when the sleep day closes.
    EXPECT_EQ(info->date(), at("2024-03-19T18:00:00Z")) << "the sleep day's end";
    EXPECT_EQ(info->titles(), (std::vector<std::string>{"TIME IN BED", "TIME ASLEEP"}));
    ASSERT_TRUE(info->sleepDay());
    EXPECT_EQ(info->sleepDay()->inBedDuration, 8 * 3600);

    // Bedtime to waking, in seconds after the night's 18:00 start.
    EXPECT_EQ(periods.front()->minYValue(), 4 * 3600);
    // Bedtime at 22:00 is 4 hours after 18:00 and waking at 06:00 is 12, so a night crossing
    // midnight still runs upwards without a wrap.
    EXPECT_EQ(periods.front()->maxYValue(), 12 * 3600);
    const auto& nap = static_cast<const healthui::PVSleepChartPoint&>(*periods.back());
    EXPECT_EQ(nap.minXValueAsGenericType(),
              at("2024-03-20T00:00:00Z").timeIntervalSinceReferenceDate());
    EXPECT_EQ(nap.segment(), healthui::PVSleepChartPoint::kAsleepSegment) << "no time in bed";
}

TEST_F(SleepRoomDataSourceTest, ASleepChangeDropsTheCacheOnlyOnceItExists) {
    auto source = makeSource();
    // Observation has to begin before the first save, or the source would not hear of the change
    // this test is about.
    source->startObservingHealthStore();
    auto counter = std::make_shared<ChangeCounter>();
    // The counter listens beside the source, giving the test something to wait on that does not
    // touch the source's cache.
    profile()->updateController()->addObserver(counter,
                                               health::PVObjectType::categoryTypeForIdentifier(
                                                   health::PVCategoryTypeIdentifierSleepAnalysis));
    settle();
    save({sleepSample(0, "2024-03-18T22:00:00Z", "2024-03-19T06:00:00Z")});
    ASSERT_TRUE(runUntil([&] { return counter->changes == 1; }));
    // The counter may hear of the change before the source does; settling lets the source finish
    // before the check that no cache was made.
    settle();
    EXPECT_FALSE(source->hasChartCache()) << "a change before the cache makes none";

    const auto path =
        healthui::PVGraphSeriesDataBlockPathContainingDate(at("2024-03-19T12:00:00Z"), 2);
    // Reading points is what creates the cache here, and it leaves the week's block filled, so the
    // second save has something to drop.
    EXPECT_EQ(
        healthui::PVSleepChartPointsOfChartType(points(*source, "2024-03-19T12:00:00Z"), 0).size(),
        1u);
    // Attached only after the block has loaded, so the count of exactly one below belongs to the
    // second save alone.
    auto invalidations = std::make_shared<InvalidationCounter>();
    source->chartCache()->addObserver(invalidations);
    save({sleepSample(0, "2024-03-19T22:00:00Z", "2024-03-20T06:00:00Z")});
    ASSERT_TRUE(runUntil([&] { return counter->changes == 2; }));
    // Asks only whether the block is present, since looking the block up would start a new read
    // and could hide the drop.
    EXPECT_FALSE(source->chartCache()->hasCachedBlockForPath(path))
        << "the change feed invalidates the cache";
    EXPECT_EQ(invalidations->invalidations, 1) << "the chart is told to ask again";
    // The new night falls in the same week block, so the same path now yields two duration points
    // where it gave one before.
    EXPECT_EQ(
        healthui::PVSleepChartPointsOfChartType(points(*source, "2024-03-19T12:00:00Z"), 0).size(),
        2u)
        << "read again with the new night";
}

}  // namespace
