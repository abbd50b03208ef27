// What display types bring to the interactive chart: opening options,
// per-scope caches, calendar units and point intervals (daily-value types
// included), the quantity source and its statistics, and the selection
// records of quantity and blood pressure points.
#include <gtest/gtest.h>

#include <typeinfo>

#include "Models/Categories/VLDisplayTypeInteractiveCharts.h"
#include "base/Assert.h"
#include "health/PVHealthStore.h"
#include "health/PVQuantityType.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVBloodPressureDataSource.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVHeartRateHistogramDataSource.h"
#include "healthui/PVHorizontalTimePeriodDataSource.h"
#include "healthui/PVInsulinDataSource.h"
#include "healthui/PVQuantityTypeDataSource.h"
#include "healthui/PVSampleTypeCountDataSource.h"
#include "healthui/PVSingleDailyValueQuantityTypeDataSource.h"
#include "support/TempDir.h"

using namespace health;

namespace {

// The result can be null, as the catalogue does not hold every number. The options test and the
// kind helper check for that before they use it.
healthui::PVDisplayTypePtr catalogueType(int64_t id) {
    return healthui::PVDisplayTypeController::sharedInstance()->displayTypeWithIdentifier(id);
}

// Builds a type outside the catalogue, so a test can choose the five presentation options itself.
// The identifier defaults to 900, and the quantity type behind it decides whether the values are
// cumulative.
healthui::PVDisplayTypePtr madeType(const char* typeIdentifier,
                                    std::array<uint64_t, 5> options,
                                    int64_t id = 900) {
    healthui::PVDisplayType::Record record;
    record.identifier = id;
    record.objectType = PVObjectType::typeForIdentifier(typeIdentifier);
    record.preferredUnitByRegion = {{"default", "count"}};
    record.presentationOptions = options;
    return std::make_shared<healthui::PVDisplayType>(record);
}

TEST(VLDisplayTypeInteractiveCharts, OpeningOptionsAndPerScopeCaches) {
    // Each type opens with one option bit or with none. These bits are independent of the
    // per-scope answer below: 95 and 6 share 0x80, yet only 95 depends on the time scope.
    const std::pair<int64_t, uint64_t> options[] = {{77, 0x40}, {78, 0x40}, {80, 0x40}, {82, 0x40},
                                                    {6, 0x80},  {95, 0x80}, {97, 0x80}, {96, 0x100},
                                                    {8, 0},     {58, 0}};
    for (auto [id, expected] : options) {
        ASSERT_TRUE(catalogueType(id)) << id;
        EXPECT_EQ(vl_interactiveChartOptions(*catalogueType(id)), expected) << id;
    }
    // Type 72 shows why this matters: it gets a source of rows at scope 3 and a different source
    // at scope 2, so one cached source could not serve both.
    for (int64_t id : {58, 72, 75, 90, 95, 97})
        EXPECT_TRUE(vl_interactiveChartsDataSourceDependsOnTimeScope(*catalogueType(id))) << id;
    for (int64_t id : {6, 8, 13, 96})
        EXPECT_FALSE(vl_interactiveChartsDataSourceDependsOnTimeScope(*catalogueType(id))) << id;
}

TEST(VLDisplayTypeInteractiveCharts, CalendarUnitsAndIntervalsPerScope) {
    using base::CalendarUnit;
    auto plain = madeType(PVQuantityTypeIdentifierHeartRate, {0, 0, 0, 0, 0});
    // The flag 0x8000000 sits in the third of the five slots only, yet the rows below expect it to
    // change the answers for scopes 3 and 4.
    auto daily = madeType(PVQuantityTypeIdentifierHeartRate, {0, 0, 0x8000000, 0, 0});
    // Only scopes 3 and 4 tell the two types apart: hours for the plain one, days for the daily
    // one. Scope 5 is left out because it asserts, while scope 6 is accepted and gives days.
    struct Row {
        int64_t scope;
        CalendarUnit plainUnit, dailyUnit;
        bool dailyInterval;
    } rows[] = {
        {0, CalendarUnit::Month, CalendarUnit::Month, false},
        {1, CalendarUnit::Day, CalendarUnit::Day, false},
        {2, CalendarUnit::Day, CalendarUnit::Day, false},
        {3, CalendarUnit::Hour, CalendarUnit::Day, true},
        {4, CalendarUnit::Hour, CalendarUnit::Day, true},
        {6, CalendarUnit::Day, CalendarUnit::Day, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.scope);
        EXPECT_EQ(vl_chartCalendarUnitForTimeScope(*plain, row.scope), row.plainUnit);
        EXPECT_EQ(vl_chartCalendarUnitForTimeScope(*daily, row.scope), row.dailyUnit);
        // Without the daily flag there is no custom interval at any scope, so the result stays
        // empty.
        EXPECT_FALSE(vl_customSeriesPointIntervalComponentsForTimeScope(*plain, row.scope));
        auto interval = vl_customSeriesPointIntervalComponentsForTimeScope(*daily, row.scope);
        EXPECT_EQ(interval.has_value(), row.dailyInterval);
        if (interval) {
            // A daily value fills its whole day, so its points are one day apart even where a
            // plain type is charted by the hour.
            EXPECT_EQ(interval->day(), 1);
        }
    }
    // The test catches the failure by hand because it also checks the message, which must name the
    // bad scope. ADD_FAILURE covers the case where nothing is thrown.
    try {
        vl_chartCalendarUnitForTimeScope(*plain, 5);
        ADD_FAILURE() << "scope 5 passed";
    } catch (const base::AssertionFailure& failure) {
        EXPECT_NE(std::string(failure.what()).find("Invalid zoom level (5)"), std::string::npos)
            << failure.what();
    }
}

TEST(VLDisplayTypeInteractiveCharts, QuantitySourcesReadTheStatisticsTheOptionsName) {
    // Declared before the store, so it is destroyed after it and the directory outlives the store
    // that works in it.
    testing_support::TempDir dir;
    auto store = std::make_shared<PVHealthStore>(dir.path());
    // The statistics are bits: 2 for the average, 4 for the minimum, 8 for the maximum and 16 for
    // the sum. Minimum and maximum together are 4 + 8 = 12. Step count asks for 0x8000 but still
    // expects 16, since a cumulative type is summed whatever its options say.
    struct Row {
        const char* name;
        const char* type;
        uint64_t options;
        int64_t scope;
        uint32_t statistics;
        bool daily;
    } rows[] = {
        {"cumulative whatever the options", PVQuantityTypeIdentifierStepCount, 0x8000, 2, 16,
         false},
        {"minimum and maximum", PVQuantityTypeIdentifierHeartRate, 0x8000 | 0x10000, 2, 12, false},
        {"minimum", PVQuantityTypeIdentifierHeartRate, 0x10000, 1, 4, false},
        {"average", PVQuantityTypeIdentifierHeartRate, 0, 0, 2, false},
        {"daily value by day", PVQuantityTypeIdentifierHeartRate, 0x8000000, 3, 2, true},
        {"daily value by hour", PVQuantityTypeIdentifierHeartRate, 0x8000000, 4, 2, true},
        {"daily value by week", PVQuantityTypeIdentifierHeartRate, 0x8000000, 2, 2, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // All five slots get the same options, so the result does not hinge on which slot a scope
        // reads.
        auto type =
            madeType(row.type, {row.options, row.options, row.options, row.options, row.options});
        auto source = vl_interactiveChartsDataSourceForTimeScope(type, row.scope, store, nullptr);
        // This cast also accepts the daily source, which is a kind of quantity source. The check
        // on the daily class below tells them apart: with the same flag, scopes 3 and 4 expect it
        // and scope 2 does not.
        auto quantity = std::dynamic_pointer_cast<healthui::PVQuantityTypeDataSource>(source);
        ASSERT_TRUE(quantity);
        EXPECT_EQ(quantity->options(), row.statistics);
        EXPECT_EQ(std::dynamic_pointer_cast<healthui::PVSingleDailyValueQuantityTypeDataSource>(
                      source) != nullptr,
                  row.daily);
    }
}

TEST(VLDisplayTypeInteractiveCharts, TheSourceOfEachKindOfType) {
    testing_support::TempDir dir;
    auto store = std::make_shared<PVHealthStore>(dir.path());
    // Names the source a type gets at a scope. A missing type and a missing source get names of
    // their own, so a failed check says which of the two happened.
    auto kind = [&](int64_t id, int64_t scope) -> std::string {
        auto type = catalogueType(id);
        if (!type)
            return "no type";
        auto source = vl_interactiveChartsDataSourceForTimeScope(type, scope, store, nullptr);
        if (!source)
            return "none";
        // Used through a reference to the base, typeid gives the object's real class. A subclass
        // is then not taken for its parent, as it would be with a dynamic cast: a daily source
        // would not read as "quantity".
        const auto& object = *source;
        if (typeid(object) == typeid(healthui::PVQuantityTypeDataSource))
            return "quantity";
        if (typeid(object) == typeid(healthui::PVBloodPressureDataSource))
            return "blood pressure";
        if (typeid(object) == typeid(healthui::PVInsulinDataSource))
            return "insulin";
        if (typeid(object) == typeid(healthui::PVSampleTypeCountDataSource))
            return "count";
        if (typeid(object) == typeid(healthui::PVHorizontalTimePeriodDataSource))
            return "rows";
        if (typeid(object) == typeid(healthui::PVHeartRateHistogramDataSource))
            return "histogram";
        // An unexpected class returns its own name, so the failure message shows what was made.
        return typeid(object).name();
    };
    // These types keep the same kind of source at all five scopes, 0 to 4.
    for (int64_t scope = 0; scope < 5; ++scope) {
        EXPECT_EQ(kind(13, scope), "blood pressure") << scope;
        EXPECT_EQ(kind(96, scope), "insulin") << scope;
        EXPECT_EQ(kind(79, scope), "count") << scope;
        EXPECT_EQ(kind(8, scope), "quantity") << scope;
        EXPECT_EQ(kind(6, scope), "histogram") << scope;
    }
    // Workouts (72) take the workout rows at the day scope only.
    EXPECT_EQ(kind(72, 3), "rows");
    EXPECT_NE(kind(72, 2), "rows");
}

TEST(VLDisplayTypeInteractiveCharts, SelectionRecordsOfQuantityAndBloodPressurePoints) {
    const PVUnit count = PVUnit::countUnit();
    healthui::PVQuantityTypeDataSourceValue value;
    value.minQuantity = PVQuantity(count, 60);
    // The gap of 1e-8 is small enough to count as no range, so the record holds a single value of
    // 60. The gap of 1e-6 further down is large enough to make a range. The tolerance lies between
    // the two.
    value.maxQuantity = PVQuantity(count, 60 + 1e-8);
    value.averageQuantity = PVQuantity(count, 60);
    value.recordCount = 4;
    auto single = vl_minMaxUserInfo(value, count);
    EXPECT_FALSE(single->representsRange());
    EXPECT_EQ(single->value(), 60);
    EXPECT_EQ(single->recordCount(), 4);
    value.maxQuantity = PVQuantity(count, 60 + 1e-6);
    auto range = vl_minMaxUserInfo(value, count);
    EXPECT_TRUE(range->representsRange());
    EXPECT_DOUBLE_EQ(range->maxValue(), 60 + 1e-6);

    value.sumQuantity = PVQuantity(count, 240);
    // The last argument picks the statistic with the same bits as above: 16 reads the sum of 240,
    // and 4 reads the minimum of 60.
    EXPECT_EQ(vl_singleValueUserInfo(value, count, 16)->value(), 240);
    EXPECT_EQ(vl_singleValueUserInfo(value, count, 16)->recordCount(), 4);
    // Without a maximum, the record count falls to 1, although value.recordCount is still 4.
    value.maxQuantity.reset();
    auto sum = vl_singleValueUserInfo(value, count, 16);
    EXPECT_FALSE(sum->representsRange());
    EXPECT_EQ(sum->recordCount(), 1);
    EXPECT_EQ(vl_singleValueUserInfo(value, count, 4)->value(), 60);

    // The hour from 0 to 3600 only fills the constructor; the checks look at the quantities alone.
    PVStatistics systolic(
        PVQuantityType::quantityTypeForIdentifier(PVQuantityTypeIdentifierBloodPressureSystolic),
        base::Date(0), base::Date(3600));
    systolic.setMinimumQuantity(PVQuantity(PVUnit::unitFromString("mmHg"), 112));
    systolic.setMaximumQuantity(PVQuantity(PVUnit::unitFromString("mmHg"), 131));
    // The diastolic statistics are missing, so that range stays empty while the systolic one is
    // still filled in.
    auto pressure = vl_bloodPressureUserInfo(systolic, std::nullopt);
    ASSERT_TRUE(pressure->systolicRange());
    EXPECT_EQ(pressure->systolicRange()->minValue(), 112);
    EXPECT_EQ(pressure->systolicRange()->maxValue(), 131);
    EXPECT_FALSE(pressure->diastolicRange());
}

}  // namespace
