// The sample-based chart sources against a real store: counts and covered
// time per bucket (a sample across midnight split between its days), one bar
// per sample in its row and in one block only, menstruation days joined into
// runs, blood pressure members on their own, insulin's basal part, heart-rate
// ranges per context, and the date-range source asking its delegate per block.
#include <gtest/gtest.h>

#include <future>

#include "base/Make.h"
#include "base/RunLoop.h"
#include "health/PVCategorySample.h"
#include "health/PVCategoryType.h"
#include "health/PVHealthStore.h"
#include "health/PVMetadata.h"
#include "health/PVQuantitySample.h"
#include "health/PVTypeIdentifiers.h"
#include "health/PVWorkout.h"
#include "healthui/PVBasicChartPoint.h"
#include "healthui/PVBloodPressureDataSource.h"
#include "healthui/PVChartCache.h"
#include "healthui/PVDailySleepSeriesDataSource.h"
#include "healthui/PVDateRangeDataSource.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVHeartRateHistogramDataSource.h"
#include "healthui/PVHorizontalSingleLineDataSource.h"
#include "healthui/PVHorizontalTimePeriodDataSource.h"
#include "healthui/PVInsulinDataSource.h"
#include "healthui/PVOutstandingFetchOperationManager.h"
#include "healthui/PVSampleTypeCountDataSource.h"
#include "healthui/PVTimePeriodSeriesDataSource.h"
#include "support/ScopedTimeZone.h"
#include "support/TempDir.h"

namespace healthui {
namespace {

using health::PVQuantity;
using health::PVUnit;

// Accepts valid ISO 8601 text only, because the parse result is dereferenced without a check.
base::Date at(const char* iso) {
    return *base::Date::fromISO8601(iso);
}

// Looks the type up in the shared catalogue. Tests that depend on an id being present assert the
// result before using it.
PVDisplayTypePtr catalogueType(int64_t id) {
    return PVDisplayTypeController::sharedInstance()->displayTypeWithIdentifier(id);
}

// Gives each test an empty store of its own and a fixed New York zone, so local days begin at
// 04:00 UTC on the daylight-time dates used here. Tests save samples, wrap the store in one of the
// sources and read its points back through a chart cache.
class SampleSources : public ::testing::Test {
  protected:
    // Blocks until the store has answered, so a source created afterwards sees the samples. The
    // handler uses the local promise by reference, which is another reason to wait here.
    void save(std::vector<health::PVObjectPtr> objects) {
        std::promise<bool> done;
        store->saveObjects(std::move(objects),
                           [&](bool ok, std::optional<base::Error>) { done.set_value(ok); });
        ASSERT_TRUE(done.get_future().get());
    }
    health::PVObjectPtr category(const char* type,
                                 int64_t value,
                                 const char* start,
                                 const char* end) {
        return health::PVCategorySample::categorySampleWithType(
            health::PVObjectType::categoryTypeForIdentifier(type), value, at(start), at(end));
    }
    // Start and end are the same instant, so the reading belongs to one bucket only. The concrete
    // sample type is returned so that a caller can attach metadata before saving.
    health::PVQuantitySamplePtr quantity(const char* type,
                                         const PVUnit& unit,
                                         double value,
                                         const char* start) {
        return health::PVQuantitySample::quantitySampleWithType(
            health::PVObjectType::quantityTypeForIdentifier(type), PVQuantity(unit, value),
            at(start), at(start));
    }

    // The points of every block from the one holding from to the one holding to.
    std::vector<PVChartPointPtr> points(const std::shared_ptr<PVChartCacheDataSource>& source,
                                        const char* from,
                                        const char* to,
                                        int64_t zoom) {
        // The cache and its operation manager are new on each call, so sources never share blocks.
        auto cache = base::make<PVChartCache>();
        cache->setOperationManager(std::make_shared<PVOutstandingFetchOperationManager>(4));
        cache->setDataSource(source);
        auto first = PVGraphSeriesDataBlockPathContainingDate(at(from), zoom);
        auto last = PVGraphSeriesDataBlockPathContainingDate(at(to), zoom);
        std::vector<PVChartPointPtr> all;
        // Both end blocks are included and nothing is trimmed to the given dates. Points outside
        // the dates but inside those blocks are returned as well, so tests must not save stray
        // samples nearby.
        for (int64_t i = first.index; i <= last.index; ++i) {
            PVGraphSeriesDataBlockPath path{i, zoom};
            // This call starts the fetch and its result is dropped. The block is read again once
            // the run loop has seen it arrive.
            cache->cachedBlockForPath(path);
            EXPECT_TRUE(base::RunLoop::main().runUntil(
                [&] { return cache->hasCachedBlockForPath(path); }, 20));
            // A block may be null, in which case it adds no points. The others are appended in
            // block order, which lets tests index into the result.
            if (auto block = cache->cachedBlockForPath(path))
                all.insert(all.end(), block->chartPoints().begin(), block->chartPoints().end());
        }
        return all;
    }

    // Declared first, so the zone is in force before the store is created and stays so until after
    // the store member is gone.
    testing_support::ScopedTimeZone zone{"America/New_York"};
    testing_support::TempDir dir;
    std::shared_ptr<health::PVHealthStore> store = base::make<health::PVHealthStore>(dir.path());
};

TEST_F(SampleSources, CountsAndCoveredTimePerDayAcrossABlockEdge) {
    // Zoom-2 blocks meet at 2024-03-21T00:00Z, 20:00 on the 20th in New York.
    save({category(health::PVCategoryTypeIdentifierSleepAnalysis, 1, "2024-03-20T03:00:00Z",
                   "2024-03-20T06:00:00Z"),
          category(health::PVCategoryTypeIdentifierSleepAnalysis, 1, "2024-03-21T03:00:00Z",
                   "2024-03-21T05:00:00Z"),
          category(health::PVCategoryTypeIdentifierSleepAnalysis, 1, "2024-03-21T23:00:00Z",
                   "2024-03-22T04:00:00Z")});
    auto type = catalogueType(58);
    ASSERT_TRUE(type);
    auto count = std::make_shared<PVSampleTypeCountDataSource>(type, store);
    double total = 0;
    // The counts of all days are added up, so a sample counted on both of its days, or in both
    // blocks, would push the total above 3.
    for (const auto& point : points(count, "2024-03-19T00:00:00Z", "2024-03-23T00:00:00Z", 2))
        total += *point->yValueForKey("");
    EXPECT_EQ(total, 3);

    std::map<std::string, double> hoursByDay;
    auto time = std::make_shared<PVTimePeriodSeriesDataSource>(type, store);
    time->setSampleType(type->objectType());
    // Adding instead of assigning means that a day wrongly delivered twice shows up as too many
    // hours. The values are seconds, hence the division.
    for (const auto& point : points(time, "2024-03-19T00:00:00Z", "2024-03-23T00:00:00Z", 2))
        hoursByDay[base::Date(point->minXValueAsGenericType()).iso8601()] +=
            *point->yValueForKey("") / 3600;
    // In New York: 23:00-02:00 (19th, 20th), 23:00-01:00 (20th, 21st), 19:00-24:00 (21st).
    EXPECT_EQ(hoursByDay.size(), 3u);
    // Keys are local midnights. The 19th gets 1 hour of the first night, the 20th gets its other 2
    // plus 1 of the second, and the 21st gets 1 + 5, which makes the 10 hours saved.
    EXPECT_EQ(hoursByDay["2024-03-19T04:00:00Z"], 1);
    EXPECT_EQ(hoursByDay["2024-03-20T04:00:00Z"], 3);
    EXPECT_EQ(hoursByDay["2024-03-21T04:00:00Z"], 6);
}

TEST_F(SampleSources, OneBarPerSampleInItsRowAndOneLinePerRunOfDays) {
    // The first sample runs from an hour before the block edge to an hour after it, so both blocks
    // overlap it. The second lies wholly in the later block.
    save({category(health::PVCategoryTypeIdentifierSleepAnalysis, 2, "2024-03-20T23:00:00Z",
                   "2024-03-21T01:00:00Z"),
          category(health::PVCategoryTypeIdentifierSleepAnalysis, 0, "2024-03-21T02:00:00Z",
                   "2024-03-21T03:00:00Z")});
    auto sleep = catalogueType(58);
    auto rows = std::make_shared<PVHorizontalTimePeriodDataSource>(sleep, store);
    // The order lists the values 0, 1 and 2 in place, so a value and its position are the same
    // number in the checks below.
    rows->setValueOrder({0, 1, 2});
    auto bars = points(rows, "2024-03-19T00:00:00Z", "2024-03-23T00:00:00Z", 2);
    ASSERT_EQ(bars.size(), 2u);  // the bar across the block edge is there once
    EXPECT_EQ(*bars[0]->yValueForKey(""), 2);
    // The bar keeps its full two hours (7200 seconds) and is not cut at the block edge.
    EXPECT_EQ(bars[0]->maxXValueAsGenericType() - bars[0]->minXValueAsGenericType(), 7200);
    EXPECT_EQ(*bars[1]->yValueForKey(""), 0);

    const char* flow = health::PVCategoryTypeIdentifierMenstrualFlow;
    // Three samples on consecutive days, then a gap of two days before the fourth. The samples
    // have no length, so any width in a result comes from joining days.
    save({category(flow, 2, "2024-03-02T14:00:00Z", "2024-03-02T14:00:00Z"),
          category(flow, 2, "2024-03-03T14:00:00Z", "2024-03-03T14:00:00Z"),
          category(flow, 2, "2024-03-04T14:00:00Z", "2024-03-04T14:00:00Z"),
          category(flow, 2, "2024-03-07T14:00:00Z", "2024-03-07T14:00:00Z")});
    auto menstruation = catalogueType(80);
    ASSERT_TRUE(menstruation);
    auto lines =
        std::make_shared<PVHorizontalSingleLineDataSourceMenstruation>(menstruation, store);
    lines->setSampleType(menstruation->objectType());
    // The 2nd to the 4th become one run, reaching from the first sample's time to the last one's,
    // and the 7th stands as a run of its own.
    auto runs = points(lines, "2024-03-02T00:00:00Z", "2024-03-08T00:00:00Z", 1);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(base::Date(runs[0]->minXValueAsGenericType()), at("2024-03-02T14:00:00Z"));
    EXPECT_EQ(base::Date(runs[0]->maxXValueAsGenericType()), at("2024-03-04T14:00:00Z"));
    // The base source, given the same samples, joins nothing and returns one point for each of the
    // four.
    auto plain = std::make_shared<PVHorizontalSingleLineDataSource>(menstruation, store);
    plain->setSampleType(menstruation->objectType());
    EXPECT_EQ(points(plain, "2024-03-02T00:00:00Z", "2024-03-08T00:00:00Z", 1).size(), 4u);
}

TEST_F(SampleSources, BloodPressureMembersStandAloneAndInsulinKeepsItsBasalPart) {
    const PVUnit mmHg = PVUnit::unitFromString("mmHg");
    // The readings are saved as separate quantity samples with nothing tying a pair together. The
    // 20th has two systolic values and one diastolic, while the 21st has no diastolic at all.
    save({quantity(health::PVQuantityTypeIdentifierBloodPressureSystolic, mmHg, 118,
                   "2024-03-20T14:00:00Z"),
          quantity(health::PVQuantityTypeIdentifierBloodPressureSystolic, mmHg, 131,
                   "2024-03-20T15:00:00Z"),
          quantity(health::PVQuantityTypeIdentifierBloodPressureDiastolic, mmHg, 77,
                   "2024-03-20T15:00:00Z"),
          quantity(health::PVQuantityTypeIdentifierBloodPressureSystolic, mmHg, 125,
                   "2024-03-21T15:00:00Z")});
    auto pressure = std::make_shared<PVBloodPressureDataSource>(catalogueType(13), store);
    int withDiastolic = 0;
    // The block receives a null diastolic when a day has none, so the counter records how many
    // days came with one. Returning null attaches no user info.
    pressure->setUserInfoCreationBlock([&](const auto&, const auto& diastolic) {
        withDiastolic += diastolic ? 1 : 0;
        return nullptr;
    });
    auto days = points(pressure, "2024-03-20T12:00:00Z", "2024-03-21T20:00:00Z", 2);
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0]->yValueForKey("systolicMin"), 118);
    EXPECT_EQ(days[0]->yValueForKey("systolicMax"), 131);
    EXPECT_EQ(days[0]->yValueForKey("diastolicMax"), 77);
    // A day without diastolic readings must leave the key without a value, not report zero.
    EXPECT_FALSE(days[1]->yValueForKey("diastolicMin"));
    // The local day of the 20th spans two blocks here, so a count of 1 also shows that its point
    // was not built twice.
    EXPECT_EQ(withDiastolic, 1);

    // Builds a dose whose delivery reason sits in the metadata. It must be set before the sample
    // is saved, since the source reads its samples from the store.
    auto dose = [&](double units, int64_t reason, const char* start) {
        auto sample = quantity(health::PVQuantityTypeIdentifierInsulinDelivery,
                               PVUnit::internationalUnit(), units, start);
        base::Value::Dictionary metadata;
        metadata[health::PVMetadataKeyInsulinDeliveryReason] = base::Value(reason);
        sample->_setMetadata(base::Value(std::move(metadata)));
        return sample;
    };
    save({dose(2, health::PVInsulinDeliveryReasonBasal, "2024-03-20T14:00:00Z"),
          dose(5, health::PVInsulinDeliveryReasonBolus, "2024-03-20T16:00:00Z")});
    auto insulin = std::make_shared<PVInsulinDataSource>(catalogueType(96), store);
    auto day = points(insulin, "2024-03-20T12:00:00Z", "2024-03-20T20:00:00Z", 2);
    // Both doses fall on the same local day and so share one point: basal holds the 2 units alone,
    // while total holds 2 + 5 = 7.
    ASSERT_EQ(day.size(), 1u);
    EXPECT_EQ(day[0]->yValueForKey("basal"), 2);
    EXPECT_EQ(day[0]->yValueForKey("total"), 7);
}

TEST_F(SampleSources, ANightCountsForTheMorningItEndsIn) {
    // 22:00 on the 19th to 06:00 on the 20th in New York, asleep from 23:00.
    save({category(health::PVCategoryTypeIdentifierSleepAnalysis, 0, "2024-03-20T02:00:00Z",
                   "2024-03-20T10:00:00Z"),
          category(health::PVCategoryTypeIdentifierSleepAnalysis, 1, "2024-03-20T03:00:00Z",
                   "2024-03-20T10:00:00Z")});
    auto sleep = catalogueType(58);
    auto source = std::make_shared<PVDailySleepSeriesDataSource>(sleep, store);
    std::map<int64_t, double> hoursByValue;
    // Receives the category value and its duration in seconds. Adding up per value would expose a
    // night counted again by a neighbouring block.
    source->setUserInfoCreationBlock([&](int64_t value, double seconds) {
        hoursByValue[value] += seconds / 3600;
        return nullptr;
    });
    auto nights = points(source, "2024-03-19T00:00:00Z", "2024-03-21T00:00:00Z", 2);
    // There is one night but two points, matching the two category values saved for it.
    ASSERT_EQ(nights.size(), 2u);
    // The sleep day of the 20th starts at 18:00 on the 19th.
    EXPECT_EQ(base::Date(nights[0]->minXValueAsGenericType()), at("2024-03-19T22:00:00Z"));
    // Eight hours is the whole span from 22:00 to 06:00, with no part lost at midnight. Value 1
    // starts an hour later and gets 7.
    EXPECT_EQ(hoursByValue[0], 8);
    EXPECT_EQ(hoursByValue[1], 7);
}

TEST_F(SampleSources, HeartRateRangesPerHourOfAllReadingsOrOnlyThoseDuringWorkouts) {
    const PVUnit bpm = PVUnit::unitFromString("count/min");
    const char* hr = health::PVQuantityTypeIdentifierHeartRate;
    // The workout from 14:15 to 14:35 covers the readings 140 and 151. The event from 14:45 to
    // 14:55 covers only 70, and 62 lies in neither.
    save({quantity(hr, bpm, 62, "2024-03-20T14:05:00Z"),
          quantity(hr, bpm, 140, "2024-03-20T14:20:00Z"),
          quantity(hr, bpm, 151, "2024-03-20T14:30:00Z"),
          quantity(hr, bpm, 70, "2024-03-20T14:50:00Z"),
          health::PVWorkout::workoutWithActivityType(health::PVWorkoutActivityTypeRunning,
                                                     at("2024-03-20T14:15:00Z"),
                                                     at("2024-03-20T14:35:00Z")),
          category(health::PVCategoryTypeIdentifierStationaryDiscordanceEvent, 0,
                   "2024-03-20T14:45:00Z", "2024-03-20T14:55:00Z")});
    // An empty context takes in all readings. The last row limits by start time instead: from
    // 14:25 only 151 and 70 remain, so the minimum rises from 62 to 70.
    struct Row {
        const char* name;
        std::optional<int64_t> context;
        std::optional<base::Date> from;
        double min, max;
    } rows[] = {
        {"all readings", std::nullopt, std::nullopt, 62, 151},
        {"during workouts", 2, std::nullopt, 140, 151},
        {"during discordance events", 3, std::nullopt, 70, 70},
        {"from 14:25", std::nullopt, at("2024-03-20T14:25:00Z"), 70, 151},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto source = std::make_shared<PVHeartRateHistogramDataSource>(
            store, row.context, catalogueType(6), row.from, std::nullopt, nullptr);
        // All four readings lie between 14:00 and 15:00 UTC. One point is expected because hours
        // without matching readings produce none.
        auto hours = points(source, "2024-03-20T14:00:00Z", "2024-03-20T15:00:00Z", 3);
        ASSERT_EQ(hours.size(), 1u);
        EXPECT_EQ(hours[0]->yValueForKey("min"), row.min);
        EXPECT_EQ(hours[0]->yValueForKey("max"), row.max);
    }
}

}  // namespace
}  // namespace healthui

namespace healthui {
namespace {

// Answers each range with one point at its start, and counts the questions.
class RangeDelegate : public PVDateRangeDataSourceDelegate {
  public:
    // Answers synchronously and keeps each range with its time scope, so the test can compare them
    // with the block that was requested.
    std::vector<PVChartPointPtr> dataForDateRange(const PVDateRange& range,
                                                  int64_t timeScope) override {
        asked.push_back({range, timeScope});
        // The lower bound is dereferenced, so this delegate relies on being given a range with a
        // start.
        double x = range.minValue()->timeIntervalSinceReferenceDate();
        return {std::make_shared<PVBasicChartPoint>(x, x, 1.0)};
    }
    void setUpdateDelegate(std::weak_ptr<PVDateRangeDataUpdateDelegate> delegate) override {
        // Only a weak reference is kept, so the delegate does not keep its listener alive.
        update = std::move(delegate);
    }
    std::vector<std::pair<PVDateRange, int64_t>> asked;
    std::weak_ptr<PVDateRangeDataUpdateDelegate> update;
};

TEST(PVDateRangeDataSource, AsksItsDelegateForEachBlocksDatesAndPassesUpdatesOn) {
    auto delegate = std::make_shared<RangeDelegate>();
    auto source = base::make<PVDateRangeDataSource>(delegate);
    int updates = 0;
    source->setDataUpdatedHandler([&] { ++updates; });
    PVGraphSeriesDataBlockPath path{1695, 2};
    // The source is asked directly, without a cache or operation manager, and the block is ready
    // on return because the delegate answers at once.
    auto block = source->cachedBlockForPath(path, {});
    ASSERT_TRUE(block);
    ASSERT_EQ(delegate->asked.size(), 1u);
    EXPECT_EQ(delegate->asked[0].second, 2);
    EXPECT_EQ(delegate->asked[0].first.minValue(), PVGraphSeriesDataBlockPathMinimumX(path));
    // The range must end before the block's maximum. That instant is the start of the next block,
    // and a point on it would otherwise appear in both.
    EXPECT_LT(*delegate->asked[0].first.maxValue(), PVGraphSeriesDataBlockPathMaximumX(path));
    EXPECT_EQ(block->chartPoints().size(), 1u);
    // The source has to have registered a live listener with the delegate by now. Notifying it
    // must run the handler set above exactly once.
    ASSERT_TRUE(delegate->update.lock());
    delegate->update.lock()->dateRangeDataUpdated();
    EXPECT_EQ(updates, 1);
}

}  // namespace
}  // namespace healthui
