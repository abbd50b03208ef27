/*
 * Checks how statistics are cut into calendar intervals and looked up, mainly on Berlin days whose
 * length changes with the clocks. A collection takes an anchor date, an interval and a list of
 * statistics; lookup by date finds a stored one, while enumeration steps through the calendar's
 * intervals and also reports those that hold nothing. The expected dates are written in UTC, so
 * the shift of the local offset shows in the numbers. The final test covers a single PVStatistics
 * and its separate values for each source.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Assert.h"
#include "base/Calendar.h"
#include "base/TimeZone.h"
#include "health/PVStatisticsCollection.h"
#include "health/PVTypeIdentifiers.h"

namespace {

using namespace health;

// EXPECT is used because ASSERT cannot be used in a function that returns a value. A bad text is
// reported and the test goes on with a default date.
base::Date at(const std::string& iso) {
    auto date = base::Date::fromISO8601(iso);
    EXPECT_TRUE(date) << iso;
    return date.value_or(base::Date());
}

// The time zone is dereferenced unchecked, so the system must be able to supply Europe/Berlin.
// Without the zone, days would not begin at Berlin's midnight.
base::Calendar berlin() {
    base::Calendar calendar(base::Calendar::kGregorian);
    calendar.setTimeZone(*base::TimeZone::named("Europe/Berlin"));
    return calendar;
}

// A calendar component, not 86400 seconds: that difference is what lets a day be 23 or 25 hours
// long.
base::DateComponents oneDay() {
    base::DateComponents components;
    components.setDay(1);
    return components;
}

PVQuantityTypePtr steps() {
    return PVObjectType::quantityTypeForIdentifier("PVQuantityTypeIdentifierStepCount");
}

PVStatistics daySum(base::Date start, base::Date end, double count) {
    PVStatistics statistics(steps(), start, end);
    statistics.setSumQuantity(PVQuantity(PVUnit::countUnit(), count));
    return statistics;
}

// Days in Berlin around the spring change (31 March 2024 has 23 hours).
class BerlinDays : public ::testing::Test {
  protected:
    // These are local midnights. Berlin is one hour ahead of UTC until the change and two hours
    // after it, so midnight moves from 23:00Z to 22:00Z, and march31 to april1 is 23 hours.
    base::Date march30 = at("2024-03-29T23:00:00Z");
    base::Date march31 = at("2024-03-30T23:00:00Z");
    base::Date april1 = at("2024-03-31T22:00:00Z");
    base::Date april2 = at("2024-04-01T22:00:00Z");
    // The initialiser uses the dates above, so they have to be declared before it. march30 is the
    // anchor from which the days are counted.
    PVStatisticsCollection collection{
        steps(),
        march30,
        oneDay(),
        // Out of order on purpose; the day of 1 April has no statistics.
        {daySum(march31, april1, 4000), daySum(march30, march31, 9000)}};
};

TEST_F(BerlinDays, LooksStatisticsUpByDate) {
    ASSERT_EQ(collection.statistics().size(), 2u);
    // march30 was passed second, so the collection sorts its statistics by start.
    EXPECT_EQ(collection.statistics()[0].startDate(), march30);

    struct Case {
        base::Date date;
        // Empty where the collection should find nothing for the date.
        std::optional<double> sum;
    } cases[] = {
        {march30, 9000},                         // a start belongs to its interval
        {march31.addingTimeInterval(-1), 9000},  // the last second of the day
        {march31, 4000},                         // an end belongs to the next one
        {april1.addingTimeInterval(-1), 4000},   // the short day ends an hour early
        {april1, std::nullopt},                  // a day without statistics
        {march30.addingTimeInterval(-1), std::nullopt},
        {april2, std::nullopt},
    };
    for (const Case& c : cases) {
        auto found = collection.statisticsForDate(c.date);
        // Comparing presence first means that the sum is dereferenced only when both sides have
        // one.
        ASSERT_EQ(found.has_value(), c.sum.has_value()) << c.date.iso8601();
        if (found) {
            EXPECT_EQ(found->sumQuantity()->doubleValueForUnit(PVUnit::countUnit()), *c.sum);
        }
    }
}

TEST_F(BerlinDays, EnumeratesEveryCalendarDayIncludingEmptyOnes) {
    std::vector<std::pair<base::Date, base::Date>> days;
    std::vector<std::optional<double>> sums;
    // Both ends lie one hour inside a day, and the days containing them are reported whole: four
    // in all, from march30 up to the one that starts at april2.
    collection.enumerateStatisticsFromDate(
        march30.addingTimeInterval(3600), april2.addingTimeInterval(3600), berlin(),
        [&](const PVStatistics& statistics, bool&) {
            days.emplace_back(statistics.startDate(), statistics.endDate());
            sums.push_back(statistics.sumQuantity()
                               ? std::optional(statistics.sumQuantity()->_value())
                               : std::nullopt);
        });
    ASSERT_EQ(days.size(), 4u);
    EXPECT_EQ(days[0], std::make_pair(march30, march31));
    EXPECT_EQ(days[1], std::make_pair(march31, april1));
    // The calendar's short day: adding a fixed 24 hours would have ended it at 23:00Z and put the
    // following days an hour off.
    EXPECT_EQ(days[1].second.timeIntervalSince(days[1].first), 23 * 3600);
    EXPECT_EQ(days[2], std::make_pair(april1, april2));
    EXPECT_EQ(days[3].first, april2);
    // Days without data are still passed to the callback, with no sum. That is different from a
    // sum of zero.
    EXPECT_EQ(sums, (std::vector<std::optional<double>>{9000, 4000, std::nullopt, std::nullopt}));

    int seen = 0;
    collection.enumerateStatisticsFromDate(march30, april2, berlin(),
                                           [&](const PVStatistics&, bool& stop) {
                                               ++seen;
                                               // Setting the flag ends the enumeration after the
                                               // current interval, so only the first day is seen.
                                               stop = true;
                                           });
    EXPECT_EQ(seen, 1);
}

TEST_F(BerlinDays, EnumeratesTheLongAutumnDayAndDaysBeforeTheAnchor) {
    base::Date october27 = at("2024-10-26T22:00:00Z");
    base::Date october28 = at("2024-10-27T23:00:00Z");  // 25 hours later
    std::vector<base::Date> starts;
    // The end is 60 seconds into the second day, enough to include it. Although the anchor lies in
    // March, the starts still fall on local midnight after the clocks have changed once more.
    collection.enumerateStatisticsFromDate(october27, october28.addingTimeInterval(60), berlin(),
                                           [&](const PVStatistics& statistics, bool&) {
                                               starts.push_back(statistics.startDate());
                                               EXPECT_FALSE(statistics.sumQuantity());
                                           });
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0], october27);
    EXPECT_EQ(starts[1], october28);

    starts.clear();
    // The range starts at noon on 27 March, three days before the anchor, so intervals are also
    // counted backwards. The end is exactly the start of march30 and that day is still reported,
    // giving 27, 28, 29 and 30 March.
    collection.enumerateStatisticsFromDate(
        at("2024-03-27T12:00:00Z"), march30, berlin(),
        [&](const PVStatistics& statistics, bool&) { starts.push_back(statistics.startDate()); });
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_EQ(starts[0], at("2024-03-26T23:00:00Z"));
    EXPECT_EQ(starts[3], march30);
}

TEST_F(BerlinDays, AnUpdateReplacesItsInterval) {
    // The interval march31 to april1 already has a sum of 4000, which is replaced. The next call
    // fills a day that had none, so the count goes from two to three and not to four.
    collection._setStatistics(daySum(march31, april1, 4500));
    collection._setStatistics(daySum(april1, april2, 100));
    ASSERT_EQ(collection.statistics().size(), 3u);
    EXPECT_EQ(collection.statisticsForDate(march31)->sumQuantity()->_value(), 4500);
    EXPECT_EQ(collection.statisticsForDate(april1)->sumQuantity()->_value(), 100);
    // An added interval takes its place in date order.
    EXPECT_EQ(collection.statistics().back().startDate(), april1);
}

TEST(PVStatisticsCollection, AnEmptyCollectionWithATypeStillHasIntervals) {
    base::Calendar utc(base::Calendar::kGregorian);
    base::DateComponents hour;
    hour.setHour(1);
    PVStatisticsCollection empty(steps(), at("2024-01-01T00:00:00Z"), hour, {});
    int intervals = 0;
    // The hours starting at 0, 1, 2, 3, 4 and 5 make six. The last is reported in full although
    // the range stops at its middle.
    empty.enumerateStatisticsFromDate(
        at("2024-01-01T00:00:00Z"), at("2024-01-01T05:30:00Z"), utc,
        [&](const PVStatistics& statistics, bool&) {
            EXPECT_EQ(statistics.endDate().timeIntervalSince(statistics.startDate()), 3600);
            ++intervals;
        });
    EXPECT_EQ(intervals, 6);
    // Enumerating does not store the empty intervals it reports, so a lookup afterwards still
    // finds nothing.
    EXPECT_FALSE(empty.statisticsForDate(at("2024-01-01T01:00:00Z")));
}

TEST(PVStatistics, KeepsValuesOverallAndPerSource) {
    PVStatistics statistics(
        PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierHeartRate),
        at("2024-01-01T00:00:00Z"), at("2024-01-02T00:00:00Z"));
    PVUnit bpm = PVUnit::unitFromString("count/min");
    statistics.setAverageQuantity(PVQuantity(bpm, 70));
    statistics.setMinimumQuantity(PVQuantity(bpm, 50));
    statistics.setMaximumQuantity(PVQuantity(bpm, 150));
    PVSource watch("Watch", "com.quenvar.health.watch", PVSource::Kind::PairedWatch);
    PVSource app("Runner", "com.example.runner");
    // The four slots are separate optional values, and the second is the average. The overall
    // average stays at 70 although 72 and 65 would give 68.5, so it is not worked out from the
    // sources.
    statistics.setValuesForSource(watch,
                                  {std::nullopt, PVQuantity(bpm, 72), std::nullopt, std::nullopt});
    statistics.setValuesForSource(app,
                                  {std::nullopt, PVQuantity(bpm, 65), std::nullopt, std::nullopt});
    EXPECT_EQ(statistics.averageQuantity()->_value(), 70);
    EXPECT_FALSE(statistics.sumQuantity());
    EXPECT_EQ(statistics.sources().size(), 2u);
    EXPECT_EQ(statistics.averageQuantityForSource(watch)->_value(), 72);
    // A source without values gives an empty result and does not fall back to the overall average.
    EXPECT_FALSE(statistics.averageQuantityForSource(PVSource("Other", "com.example.other")));
    // Statistics in a unit that does not fit their type are a programming error.
    EXPECT_THROW(statistics.setSumQuantity(PVQuantity(PVUnit::gramUnit(), 1)),
                 base::AssertionFailure);
}

}  // namespace
