/*
 * Checks how time is cut into numbered blocks for each zoom level and how calendar buckets are
 * shared out among them. A date is turned into a block path, the path back into its edges, and
 * neighbouring blocks are walked to see that nothing is lost or given twice. The dates sit near
 * daylight saving changes and year ends, where fixed spans and calendar periods drift apart.
 */
#include <gtest/gtest.h>

#include "base/Assert.h"
#include "base/Locale.h"
#include "base/TimeZone.h"
#include "healthui/PVGraphSeriesDataBlockPath.h"

namespace healthui {
namespace {

// Dereferences the parsed date without a check, so it takes only well-formed literals.
base::Date at(const char* iso) {
    return *base::Date::fromISO8601(iso);
}

base::Calendar calendarIn(const char* zone) {
    base::Calendar calendar;
    calendar.setTimeZone(*base::TimeZone::named(zone));
    calendar.setLocale(base::Locale("en_US"));
    return calendar;
}

TEST(PVGraphSeriesDataBlockPath, PathsTileTimeWithoutGaps) {
    struct Row {
        const char* date;
        int64_t zoom;
    } rows[] = {{"2024-03-10T07:00:00Z", 0},
                {"2024-03-10T07:00:00Z", 2},
                {"1999-12-31T23:00:00Z", 3},
                {"2001-01-01T00:00:00Z", 4},
                {"2024-11-03T05:59:59Z", 1}};
    for (const auto& row : rows) {
        base::Date date = at(row.date);
        auto path = PVGraphSeriesDataBlockPathContainingDate(date, row.zoom);
        EXPECT_EQ(path.zoom, row.zoom);
        base::Date minimum = PVGraphSeriesDataBlockPathMinimumX(path);
        base::Date maximum = PVGraphSeriesDataBlockPathMaximumX(path);
        // A block holds its minimum but not its maximum. The minimum must map back to the same
        // path and the maximum to the next index, so a date on an edge has one owner.
        EXPECT_LE(minimum, date) << row.date;
        EXPECT_LT(date, maximum) << row.date;
        EXPECT_EQ(maximum.timeIntervalSince(minimum), PVGraphSeriesDataBlockSpan(row.zoom));
        EXPECT_EQ(PVGraphSeriesDataBlockPathContainingDate(minimum, row.zoom), path);
        EXPECT_EQ(PVGraphSeriesDataBlockPathContainingDate(maximum, row.zoom).index,
                  path.index + 1);
    }
    // Zoom levels outside the known ones are refused by an assertion that throws, not answered
    // with a made-up span.
    EXPECT_THROW(PVGraphSeriesDataBlockSpan(5), base::AssertionFailure);
}

// Buckets are calendar periods and blocks fixed spans, so buckets straddle block
// edges; walking consecutive blocks must still give each bucket once, in order.
TEST(PVGraphSeriesDataBlockPath, EveryBucketBelongsToExactlyOneBlock) {
    // New York has a 23-hour day on 10 March 2024 and a 25-hour one on 3 November, and Kolkata is
    // half an hour off the whole hours of UTC.
    struct Row {
        const char* zone;
        int64_t zoom;
        base::CalendarUnit unit;
        const char* around;
    } rows[] = {
        {"America/New_York", 0, base::CalendarUnit::Month, "2024-03-10T12:00:00Z"},
        {"America/New_York", 1, base::CalendarUnit::Day, "2024-11-03T12:00:00Z"},
        {"America/New_York", 2, base::CalendarUnit::Day, "2024-03-10T12:00:00Z"},
        {"America/New_York", 3, base::CalendarUnit::Hour, "2024-11-03T06:00:00Z"},
        {"America/New_York", 3, base::CalendarUnit::Day, "2024-03-10T12:00:00Z"},
        {"Asia/Kolkata", 2, base::CalendarUnit::Day, "2024-03-10T12:00:00Z"},
        {"Asia/Kolkata", 4, base::CalendarUnit::Hour, "2024-03-10T12:00:00Z"},
    };
    for (const auto& row : rows) {
        base::Calendar calendar = calendarIn(row.zone);
        auto middle = PVGraphSeriesDataBlockPathContainingDate(at(row.around), row.zoom);
        std::vector<base::DateInterval> all;
        for (int64_t i = middle.index - 2; i <= middle.index + 2; ++i) {
            PVGraphSeriesDataBlockPath path{i, row.zoom};
            for (const auto& bucket : PVGraphSeriesDataBlockBuckets(path, calendar, row.unit)) {
                // Ownership goes by the start: a bucket belongs to the block holding its first
                // moment, even when it ends in the next one.
                EXPECT_EQ(PVGraphSeriesDataBlockPathContainingDate(bucket.start, row.zoom), path)
                    << row.zone << " zoom " << row.zoom;
                all.push_back(bucket);
            }
        }
        // Without enough buckets the loop below would compare little or nothing and pass.
        ASSERT_GT(all.size(), 4u) << row.zone << " zoom " << row.zoom;
        for (size_t k = 1; k < all.size(); ++k) {
            // One equality covers three faults: a gap, a repeated bucket and a wrong order each
            // make a start differ from the end before it.
            EXPECT_EQ(all[k].start, all[k - 1].end())
                << row.zone << " zoom " << row.zoom << " bucket " << k;
        }
    }
}

}  // namespace
}  // namespace healthui
