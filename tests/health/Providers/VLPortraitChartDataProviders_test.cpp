// The chart providers against a real store: the points of the samples-exist,
// statistics and duration charts, the hour scope that queries nothing, the
// renderer's questions past the end of the lists, and the blood-pressure join
// when one query fails or answers twice.
#include <gtest/gtest.h>

#include "Charts/VLChartRenderer.h"
#include "Charts/VLDailySleepSeriesChartPoint.h"
#include "Models/Data/VLPortraitBloodPressureChartDataProvider.h"
#include "Models/Data/VLPortraitDailySleepChartDataProvider.h"
#include "Models/Data/VLPortraitSampleQueryChartDataProvider.h"
#include "Models/Data/VLPortraitStatisticsChartDataProvider.h"
#include "ProviderTestSupport.h"
#include "VLSampleTypeUpdateController.h"
#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "health/PVTypeIdentifiers.h"

using namespace provider_test;
using namespace health;

namespace {

// Dates become text so that a failed comparison prints readable lists. A point without an x value
// shows as "none" instead of being dereferenced.
std::vector<std::string> xDates(const VLChartPointList& points) {
    std::vector<std::string> dates;
    for (const auto& p : points)
        dates.push_back(p->xValue() ? p->xValue()->iso8601() : "none");
    return dates;
}

// Sets the time scope straight after construction, before anyone asks for data, so the first fetch
// already runs with it. Here 2 is the week, 3 the day and 4 the hour.
template <class Provider>
std::shared_ptr<Provider> makeProvider(const std::shared_ptr<VLProfile>& profile,
                                       const healthui::PVDisplayTypePtr& type,
                                       int64_t timeScope) {
    auto provider = base::make<Provider>(profile, type);
    provider->setTimeScope(timeScope);
    return provider;
}

}  // namespace

using ChartProviders = StoreFixture;

// A section gives two points, its start and its end, and all sections share one list. The second
// sample begins 10 minutes after the first ends, so the two merge into 08:00 to 10:00. The third
// begins 4 hours later and opens its own section, 14:00 to 15:00.
TEST_F(ChartProviders, SamplesExistSectionsCloseAfterAGapOfMoreThanAnHour) {
    auto type = displayType(70, PVCategoryTypeIdentifierSleepAnalysis, 0x800000, "count", 5);
    save({category(PVCategoryTypeIdentifierSleepAnalysis, 1, "2024-03-20T08:00:00Z",
                   "2024-03-20T09:00:00Z"),
          category(PVCategoryTypeIdentifierSleepAnalysis, 1, "2024-03-20T09:10:00Z",
                   "2024-03-20T10:00:00Z"),
          category(PVCategoryTypeIdentifierSleepAnalysis, 1, "2024-03-20T14:00:00Z",
                   "2024-03-20T15:00:00Z")});
    auto provider = makeProvider<VLPortraitSamplesExistChartDataProvider>(profile_, type, 3);
    load(*provider);
    ASSERT_TRUE(provider->chartPoints());
    ASSERT_EQ(provider->chartPoints()->size(), 1u);
    EXPECT_EQ(xDates(provider->chartPoints()->front()),
              (std::vector<std::string>{"2024-03-20T08:00:00Z", "2024-03-20T10:00:00Z",
                                        "2024-03-20T14:00:00Z", "2024-03-20T15:00:00Z"}));
}

// Pins the boundary of the gap rule: from 09:00 to 10:00 is exactly one hour and still joins, so
// only a strictly longer gap may split. The function is static and works on samples in memory, so
// nothing is saved or loaded.
TEST_F(ChartProviders, SamplesExactlyTheMaximumGapApartStayInOneSection) {
    auto make = [](const char* s, const char* e) -> PVSamplePtr {
        return PVCategorySample::categorySampleWithType(
            PVObjectType::categoryTypeForIdentifier(PVCategoryTypeIdentifierSleepAnalysis), 1,
            at(s), at(e));
    };
    auto points = VLPortraitSamplesExistChartDataProvider::sectionPointsFromSamples(
        {make("2024-03-20T08:00:00Z", "2024-03-20T09:00:00Z"),
         make("2024-03-20T10:00:00Z", "2024-03-20T10:30:00Z")});
    EXPECT_EQ(xDates(points),
              (std::vector<std::string>{"2024-03-20T08:00:00Z", "2024-03-20T10:30:00Z"}));
    EXPECT_TRUE(VLPortraitSamplesExistChartDataProvider::sectionPointsFromSamples({}).empty());
}

// The readings 60 and 90 fall in the hour from 08:00 and share one point, placed mid-hour at
// 08:30, with 60 as its minimum and 90 as its maximum. The 75 has the hour from 11:00 to itself.
// The 200 was taken the evening before, outside the day, and must reach neither the points nor the
// range.
TEST_F(ChartProviders, StatisticsMinMaxPointsKeepOnlyIntervalsInsideTheRange) {
    // Day scope, hourly minimum and maximum of heart rate.
    auto type = displayType(9, PVQuantityTypeIdentifierHeartRate, 0x8000, "count/min", 3);
    save({quantity(PVQuantityTypeIdentifierHeartRate, 60, "count/min", "2024-03-20T08:10:00Z",
                   "2024-03-20T08:10:00Z"),
          quantity(PVQuantityTypeIdentifierHeartRate, 90, "count/min", "2024-03-20T08:40:00Z",
                   "2024-03-20T08:40:00Z"),
          quantity(PVQuantityTypeIdentifierHeartRate, 75, "count/min", "2024-03-20T11:30:00Z",
                   "2024-03-20T11:30:00Z"),
          quantity(PVQuantityTypeIdentifierHeartRate, 200, "count/min", "2024-03-19T23:30:00Z",
                   "2024-03-19T23:30:00Z")});
    auto provider = makeProvider<VLPortraitStatisticsChartDataProvider>(profile_, type, 3);
    provider->setChartStyle(3);
    provider->setStatisticsOptions(12);
    provider->setSecondaryValueType(1);
    load(*provider);
    ASSERT_TRUE(provider->chartPoints());
    const auto& points = provider->chartPoints()->front();
    EXPECT_EQ(xDates(points),
              (std::vector<std::string>{"2024-03-20T08:30:00Z", "2024-03-20T11:30:00Z"}));
    EXPECT_EQ(points[0]->minYValue(), 60);
    EXPECT_EQ(points[0]->maxYValue(), 90);
    auto range = std::dynamic_pointer_cast<VLPortraitChartDataProviderMinMaxSecondaryValue>(
        provider->secondaryValue());
    ASSERT_TRUE(range && range->minMaxValueRange());
    EXPECT_EQ(*range->minMaxValueRange(), healthui::PVNumberRange(60.0, 90.0));
}

TEST_F(ChartProviders, TheHourScopeQueriesNothingAndLoadsAnEmptyValueAtOnce) {
    save({quantity(PVQuantityTypeIdentifierHeartRate, 60, "count/min", "2024-03-20T11:50:00Z",
                   "2024-03-20T11:50:00Z")});
    auto statistics = makeProvider<VLPortraitStatisticsChartDataProvider>(
        profile_, displayType(9, PVQuantityTypeIdentifierHeartRate, 0x8000, "count/min", 3), 4);
    statistics->setChartStyle(3);
    statistics->setStatisticsOptions(12);
    auto samples = makeProvider<VLPortraitSamplesExistChartDataProvider>(
        profile_, displayType(70, PVCategoryTypeIdentifierSleepAnalysis, 0x800000, "count", 5), 4);
    auto pressure = makeProvider<VLPortraitBloodPressureChartDataProvider>(
        profile_,
        displayType(11, PVQuantityTypeIdentifierBloodPressureSystolic, 0x1000000, "mmHg", 3), 4);
    for (VLPortraitChartDataProvider* provider :
         std::initializer_list<VLPortraitChartDataProvider*>{statistics.get(), samples.get(),
                                                             pressure.get()}) {
        // The first question answers no and starts the load. Draining the main loop once must then
        // be enough, with no wait for a store query, which is how the test sees that the value
        // came at once.
        EXPECT_FALSE(provider->hasLoadedData());
        base::RunLoop::main().runUntilIdle();
        EXPECT_TRUE(provider->hasLoadedData());
        ASSERT_TRUE(provider->chartPoints());
        for (const auto& list : *provider->chartPoints())
            EXPECT_TRUE(list.empty());
    }
}

// One sample gives one series with one point, so index 1 is already past the end for series and
// points alike. The provider answers null or zero there, so a renderer may ask without knowing the
// sizes.
TEST_F(ChartProviders, TheRendererGetsNoSeriesOrPointPastTheEndOfTheLists) {
    auto type = displayType(9, PVQuantityTypeIdentifierHeartRate, 0x8000, "count/min", 3);
    save({quantity(PVQuantityTypeIdentifierHeartRate, 60, "count/min", "2024-03-20T08:10:00Z",
                   "2024-03-20T08:10:00Z")});
    auto provider = makeProvider<VLPortraitStatisticsChartDataProvider>(profile_, type, 3);
    provider->setChartStyle(3);
    provider->setStatisticsOptions(12);
    load(*provider);
    auto renderer = base::make<VLChartRenderer>(base::DispatchQueue::main(), provider);
    ASSERT_EQ(provider->numberOfSeriesInChartRenderer(*renderer), 1u);
    EXPECT_TRUE(provider->chartRendererSeriesAtIndex(*renderer, 0));
    EXPECT_EQ(provider->chartRendererSeriesAtIndex(*renderer, 1), nullptr);
    EXPECT_EQ(provider->chartRendererNumberOfDataPointsForSeriesAtIndex(*renderer, 1), 0u);
    EXPECT_EQ(provider->chartRendererDataPointAtIndex(*renderer, 0, 1), nullptr);
    EXPECT_EQ(provider->chartRendererDataPointAtIndex(*renderer, 5, 0), nullptr);
}

TEST_F(ChartProviders, TheDurationChartCarriesItsDailyAverageInTheDeliveredValue) {
    // The week scope charts one point per week of daily totals: two nights of
    // one and three hours average two hours.
    auto type = displayType(63, PVCategoryTypeIdentifierSleepAnalysis, 0x200000 | 0x40, "s", 4,
                            base::CalendarUnit::WeekOfYear);
    save({category(PVCategoryTypeIdentifierSleepAnalysis, 1, "2024-03-18T01:00:00Z",
                   "2024-03-18T02:00:00Z"),
          category(PVCategoryTypeIdentifierSleepAnalysis, 1, "2024-03-19T01:00:00Z",
                   "2024-03-19T04:00:00Z")});
    auto provider =
        makeProvider<VLPortraitTimePeriodCumulativeDurationDataProvider>(profile_, type, 2);
    provider->setSecondaryValueType(2);
    load(*provider);
    auto average =
        std::dynamic_pointer_cast<VLGenericDataProviderSecondaryValue>(provider->secondaryValue());
    ASSERT_TRUE(average && average->average());
    // (3600 + 10800) / 2 = 7200 seconds. Days without sleep stay out of the divisor: the same
    // total over seven days would give about 2057.
    EXPECT_DOUBLE_EQ(*average->average(), 2 * 3600.0);
}

namespace {

// The blood-pressure provider with its real queries, whose answers a test
// can turn into an error (diastolic) or deliver twice (systolic).
class ScriptedPressureProvider : public VLPortraitBloodPressureChartDataProvider {
  public:
    using VLPortraitBloodPressureChartDataProvider::VLPortraitBloodPressureChartDataProvider;
    // Both flags are read when a query is made, not when it answers, so a test sets them before
    // the request that starts the fetch.
    bool failDiastolic = false;
    bool repeatSystolic = false;
    // What each attempt handed to the base: whether it had a value, and its error.
    std::vector<std::pair<bool, std::optional<base::Error>>> answers;

  protected:
    // Notes each answer on its way to the base class and passes it on unchanged. A join that
    // completed twice in one attempt would leave an extra entry. The lambda holds a plain this
    // pointer, so the provider has to outlive its running fetches.
    healthui::PVHealthQueryFetchOperationPtr fetchOperationWithCompletion(
        FetchCompletion completion) override {
        return VLPortraitBloodPressureChartDataProvider::fetchOperationWithCompletion(
            [this, completion](healthui::PVHealthQueryFetchOperation& operation, std::any results,
                               std::optional<base::Error> error) {
                // Recorded first, because the next line moves results and error away.
                answers.emplace_back(results.has_value(), error);
                completion(operation, std::move(results), std::move(error));
            });
    }

    PVQueryPtr makeCollectionQuery(
        const PVQuantityTypePtr& quantityType,
        const StorePredicate& predicate,
        base::Date anchorDate,
        const base::DateComponents& interval,
        PVStatisticsCollectionQuery::InitialResultsHandler handler) override {
        bool diastolic =
            quantityType->identifier() == PVQuantityTypeIdentifierBloodPressureDiastolic;
        // A type other than diastolic counts as systolic here. The booleans are captured by value,
        // since the handler runs after this method's locals are gone.
        bool fail = failDiastolic && diastolic;
        bool repeat = repeatSystolic && !diastolic;
        return VLPortraitBloodPressureChartDataProvider::makeCollectionQuery(
            quantityType, predicate, anchorDate, interval,
            [handler, fail, repeat, diastolic](
                const std::shared_ptr<PVStatisticsCollectionQuery>& query,
                std::optional<PVStatisticsCollection> collection,
                std::optional<base::Error> error) {
                // The real answer is dropped for an error with code 7, which the failure test
                // looks for. It goes out directly, without the detour through the main queue
                // below.
                if (fail)
                    return handler(query, std::nullopt, base::Error("test", 7));
                // Passes copies, so collection and error are still whole for the second delivery
                // at the end.
                if (repeat)
                    handler(query, collection, error);
                // The delay gives the repeat test its meaning: with both systolic answers in
                // first, a join that merely counted two answers would finish without a diastolic
                // list. The posted lambda keeps its own copies because it runs after this handler
                // has returned.
                if (diastolic) {
                    // Let the systolic answers reach the main queue first.
                    base::DispatchQueue::main()->async(
                        [handler, query, collection, error] { handler(query, collection, error); });
                    // Without this return the call below would deliver the diastolic answer a
                    // second time, ahead of the posted one.
                    return;
                }
                handler(query, std::move(collection), std::move(error));
            });
    }
};

}  // namespace

class PressureChart : public StoreFixture {
  protected:
    PressureChart() : observer_(std::make_shared<CountingObserver>()) {
        save({quantity(PVQuantityTypeIdentifierBloodPressureSystolic, 120, "mmHg",
                       "2024-03-20T08:10:00Z", "2024-03-20T08:10:00Z"),
              quantity(PVQuantityTypeIdentifierBloodPressureDiastolic, 80, "mmHg",
                       "2024-03-20T08:10:00Z", "2024-03-20T08:10:00Z")});
        // Made after the save, so the commit does not reach it through the change feed.
        provider_ = makeProvider<ScriptedPressureProvider>(
            profile_,
            displayType(11, PVQuantityTypeIdentifierBloodPressureSystolic, 0x1000000, "mmHg", 3),
            3);
        provider_->addObserver(observer_);
        // The feed's query has to answer before a test begins, or its notices could mix with the
        // ones the test counts. A fatal assertion returns from its function and cannot be used in
        // a constructor, hence EXPECT_TRUE.
        EXPECT_TRUE(runUntil([&] {
            return profile_->updateController()->queryStateForType(
                       provider_->displayType()->sampleType()) ==
                   VLSampleTypeUpdateController::Answered;
        }));
        base::RunLoop::main().runUntilIdle();
        observer_->notices = 0;
    }

    std::shared_ptr<ScriptedPressureProvider> provider_;
    std::shared_ptr<CountingObserver> observer_;
};

TEST_F(PressureChart, BothQueriesGiveTwoListsSystolicFirstDrawnByTwoSeries) {
    load(*provider_);
    ASSERT_TRUE(provider_->chartPoints());
    ASSERT_EQ(provider_->chartPoints()->size(), 2u);
    // Swapped lists would have the same sizes, so the values tell them apart: 120 belongs at index
    // 0 and 80 at index 1.
    EXPECT_EQ((*provider_->chartPoints())[0].at(0)->maxYValue(), 120);
    EXPECT_EQ((*provider_->chartPoints())[1].at(0)->maxYValue(), 80);
    EXPECT_EQ(provider_->chartSeries().size(), 2u);
}

TEST_F(PressureChart, OnlyTheDiastolicQueryFailingGivesItsErrorAndNoPoints) {
    provider_->failDiastolic = true;
    // Called for its effect: it starts the fetch before returning. If the start were put off,
    // isFetching() would still be false and the wait below would end at once.
    provider_->hasLoadedData();
    // Three attempts, each failing, then the series ends silently.
    ASSERT_TRUE(runUntil([&] { return !provider_->isFetching(); }));
    base::RunLoop::main().runUntilIdle();
    // An attempt makes two queries but reports once, so three attempts leave three entries. The
    // systolic answer that did succeed must not come through as a partial value.
    ASSERT_EQ(provider_->answers.size(), 3u);
    for (const auto& [hadValue, error] : provider_->answers) {
        EXPECT_FALSE(hadValue);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), 7);
    }
    EXPECT_EQ(observer_->notices, 0);
    EXPECT_FALSE(provider_->chartPoints());
}

// The answers arrive as systolic, systolic, diastolic. The join has to wait for one answer of each
// type, not for two answers, and the repeat must not cause a second delivery, hence the single
// notice.
TEST_F(PressureChart, AQueryAnsweringTwiceDoesNotCompleteTheJoinWithoutTheOther) {
    provider_->repeatSystolic = true;
    load(*provider_);
    ASSERT_TRUE(provider_->chartPoints());
    ASSERT_EQ(provider_->chartPoints()->size(), 2u);
    EXPECT_EQ((*provider_->chartPoints())[1].size(), 1u) << "the diastolic list is there";
    EXPECT_EQ(observer_->notices, 1);
}

TEST_F(ChartProviders, DailySleepPointsHoldEachNightsPeriodsAndSleeplessDaysDoNotCount) {
    // Week scope: one point per day of the rolling week, offsets from the day's start.
    auto type = displayType(63, PVCategoryTypeIdentifierSleepAnalysis, 0x4000000 | 0x40, "s", 8,
                            base::CalendarUnit::Day);
    // Two periods in one night with an hour awake between them. They must stay separate in the
    // offsets, and the waking hour does not count as sleep: 2 + 2 = 4 hours, not 5.
    save({category(PVCategoryTypeIdentifierSleepAnalysis, 1, "2024-03-19T01:00:00Z",
                   "2024-03-19T03:00:00Z"),
          category(PVCategoryTypeIdentifierSleepAnalysis, 1, "2024-03-19T04:00:00Z",
                   "2024-03-19T06:00:00Z")});
    auto provider = makeProvider<VLPortraitDailySleepChartDataProvider>(profile_, type, 2);
    provider->setSecondaryValueType(2);
    load(*provider);
    ASSERT_TRUE(provider->chartPoints());
    const auto& points = provider->chartPoints()->front();
    ASSERT_EQ(points.size(), 7u) << "one point per day, sleepless ones included";
    size_t withSleep = 0;
    for (const auto& point : points) {
        auto sleep = std::dynamic_pointer_cast<VLDailySleepSeriesChartPoint>(point);
        ASSERT_TRUE(sleep);
        // A sleepless day has a point with no offsets. The count after the loop makes sure that
        // one night really was checked.
        if (sleep->timeIntervalOffsets().empty())
            continue;
        ++withSleep;
        EXPECT_EQ(sleep->timeIntervalOffsets(),
                  (std::vector<double>{3600, 3 * 3600, 4 * 3600, 6 * 3600}));
        // The x value is the midnight that ends the day, while the offsets count from the one that
        // begins it: sleep on the 19th is charted at 00:00 on the 20th.
        EXPECT_EQ(sleep->xValue(), at("2024-03-20T00:00:00Z"));
    }
    EXPECT_EQ(withSleep, 1u);
    auto average =
        std::dynamic_pointer_cast<VLGenericDataProviderSecondaryValue>(provider->secondaryValue());
    ASSERT_TRUE(average && average->average());
    EXPECT_DOUBLE_EQ(*average->average(), 4 * 3600.0) << "the mean over nights with sleep only";
}

TEST_F(ChartProviders, CountPointsArePerIntervalAndSortedByDate) {
    auto type = displayType(12, PVCategoryTypeIdentifierSexualActivity, 0x80000, "count", 4,
                            base::CalendarUnit::Day);
    std::vector<PVObjectPtr> samples;
    // Saved out of date order, so sorted points cannot simply come from the order of saving.
    for (const char* t : {"2024-03-19T09:00:00Z", "2024-03-15T09:00:00Z", "2024-03-19T21:00:00Z"})
        samples.push_back(category(PVCategoryTypeIdentifierSexualActivity, 0, t, t));
    save(samples);
    auto provider = makeProvider<VLPortraitCountChartDataProvider>(profile_, type, 2);
    load(*provider);
    ASSERT_TRUE(provider->chartPoints());
    const auto& points = provider->chartPoints()->front();
    // A point sits at noon, the middle of its day. Days without a sample get no point, unlike in
    // the daily sleep chart.
    EXPECT_EQ(xDates(points),
              (std::vector<std::string>{"2024-03-15T12:00:00Z", "2024-03-19T12:00:00Z"}));
    // The comparison above does not stop the test when it fails, so the size is asserted before
    // points[1] is read.
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1]->averageYValue(), 2);
}
