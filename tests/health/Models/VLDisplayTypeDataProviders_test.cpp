/*
 * Checks the answers that display types give to stacked charts: the order of their values, where
 * their day starts, and how many sections they need. Types are looked up by number in the shared
 * catalogue, and one is built from a bare dictionary to test the fallback.
 */
#include <gtest/gtest.h>

#include "Models/Categories/VLDisplayTypeDataProviders.h"
#include "healthui/PVDateCache.h"
#include "healthui/PVDisplayTypeController.h"

namespace {

healthui::PVDisplayTypePtr type(int64_t id) {
    return healthui::PVDisplayTypeController::sharedInstance()->displayTypeWithIdentifier(id);
}

TEST(VLDisplayTypeDataProviders, StackedOrderByIdentifier) {
    // The order belongs to each type and need not be sorted: 78 expects 2, 1, 3. Types 76 and 6
    // expect the single value 0.
    const std::map<int64_t, std::vector<int64_t>> rows = {
        {58, {0, 1, 2}}, {75, {1, 0}}, {77, {5, 4, 3, 2, 1}}, {78, {2, 1, 3}}, {80, {4, 3, 2, 1}},
        {76, {0}},       {6, {0}},
    };
    for (const auto& [id, order] : rows)
        EXPECT_EQ(vl_valueOrderForStackedCharts(*type(id)), order) << id;
}

TEST(VLDisplayTypeDataProviders, SleepRollsItsDayAtSixPM) {
    EXPECT_EQ(vl_startOfDayTransform(*type(58)), healthui::PVCalendarDateTransformPreceding6PM);
    EXPECT_EQ(vl_startOfDayTransform(*type(76)), healthui::PVCalendarDateTransformNone);
    const base::Calendar calendar = base::Calendar::current();
    const auto evening = *base::Date::fromISO8601("2020-03-15T19:30:00Z");
    const auto morning = *base::Date::fromISO8601("2020-03-16T07:00:00Z");
    // A night from 7:30 PM to 7 AM is one sleep day, starting at 6 PM.
    const auto start = vl_startOfDayTransform(*type(58))(calendar, evening);
    EXPECT_EQ(start, *base::Date::fromISO8601("2020-03-15T18:00:00Z"));
    EXPECT_EQ(vl_startOfDayTransform(*type(58))(calendar, morning), start);
    EXPECT_EQ(vl_startOfDayTransform(*type(6))(calendar, evening),
              *base::Date::fromISO8601("2020-03-15T00:00:00Z"));
}

TEST(VLDisplayTypeDataProviders, StackedSections) {
    EXPECT_EQ(vl_stackedChartSectionsCount(*type(58)), 3);  // three sleep values
    EXPECT_EQ(vl_stackedChartSectionsCount(*type(77)), 5);
    EXPECT_EQ(vl_stackedChartSectionsCount(*type(80)), 1);  // a single centred line by day
    EXPECT_EQ(vl_stackedChartSectionsCount(*type(6)), 1);   // no labels: at least one
    // Only the identifier and the data type code are set here, and the count must still be 1, not
    // 0.
    healthui::PVDisplayTypeDictionary bare;
    bare.displayTypeIdentifier = 102;
    bare.dataTypeCode = 97;
    EXPECT_EQ(vl_stackedChartSectionsCount(*healthui::PVDisplayType::fromDictionary(bare)), 1);
}

}  // namespace
