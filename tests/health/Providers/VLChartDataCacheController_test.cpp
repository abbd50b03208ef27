// The cache's choice of provider class by presentation options, its one
// provider per display type (and scope), the chart provider doubling as the
// secondary one, and the scopes it refuses.
#include <gtest/gtest.h>

#include <typeinfo>

#include "Models/Data/VLCurrentValueDataProviders.h"
#include "Models/Data/VLMostRecentValueDataProvider.h"
#include "Models/Data/VLPortraitBloodPressureChartDataProvider.h"
#include "Models/Data/VLPortraitDailySleepChartDataProvider.h"
#include "Models/Data/VLPortraitSampleQueryChartDataProvider.h"
#include "Models/Data/VLPortraitStatisticsChartDataProvider.h"
#include "ProviderTestSupport.h"
#include "VLChartDataCacheController.h"
#include "health/PVTypeIdentifiers.h"

using namespace provider_test;
using namespace health;

namespace {

// A heart-rate display type with its own options per scope (year … hour).
healthui::PVDisplayTypePtr typeWithOptions(std::array<uint64_t, 5> options, int64_t id = 9) {
    healthui::PVDisplayType::Record record;
    record.identifier = id;
    record.objectType = PVObjectType::typeForIdentifier(PVQuantityTypeIdentifierHeartRate);
    record.preferredUnitByRegion = {{"default", "count/min"}};
    // Index 0 is the year, index 2 the week and index 4 the hour; the same numbers are passed as
    // scopes below.
    record.presentationOptions = options;
    // Style 3 is passed so that the chart test can check that it reaches the statistics provider.
    record.chartingRules = rules(3);
    return std::make_shared<healthui::PVDisplayType>(record);
}

healthui::PVDisplayTypePtr typeWithOptions(uint64_t options) {
    return typeWithOptions({options, options, options, options, options});
}

class CacheController : public StoreFixture {
  protected:
    // The cache belongs to the profile, which is new for each test, so providers cached by one
    // test are not seen by another.
    VLChartDataCacheController& cache() { return *profile_->dataCacheController(); }
};

}  // namespace

// Rows with two bits set fix the order of the checks, which is not numeric: 0x2 and 0x10 each win
// over 0x1, which wins over 0x4, which wins over 0x8. Swapping two checks would change the
// provider for types that carry both bits.
TEST_F(CacheController, TheCurrentValueFollowsTheWeekOptionsFirstBitFirst) {
    struct Case {
        const char* name;
        uint64_t weekOptions;
        const std::type_info& expected;
    };
    const Case cases[] = {
        {"sum before most recent", 0x2 | 0x1, typeid(VLCumulativeSumCurrentValueDataProvider)},
        {"count before most recent", 0x10 | 0x1, typeid(VLCountCurrentValueDataProvider)},
        {"most recent before time period", 0x1 | 0x4, typeid(VLMostRecentValueDataProvider)},
        {"time period", 0x4 | 0x8, typeid(VLMostRecentTimePeriodCurrentValueDataProvider)},
        {"sleep", 0x8, typeid(VLSleepCurrentValueDataProvider)},
    };
    for (const auto& c : cases) {
        // Other scopes say something else: only the week counts.
        auto type = typeWithOptions({0x10, 0x10, c.weekOptions, 0x10, 0x10});
        auto provider = cache().currentValueDataProviderForDisplayType(type, profile_);
        ASSERT_TRUE(provider) << c.name;
        const auto& providerObject = *provider;  // typeid of a plain reference, no call in it
        // typeid compares the exact class, so a subclass of the expected one would fail where a
        // dynamic cast would accept it.
        EXPECT_EQ(typeid(providerObject), c.expected) << c.name;
        EXPECT_EQ(cache().currentValueDataProviderForDisplayType(type, profile_), provider)
            << c.name;
    }
    // 0x8000 chooses a chart but no current value, so the result is null and callers have to check
    // for it.
    EXPECT_EQ(cache().currentValueDataProviderForDisplayType(typeWithOptions(0x8000), profile_),
              nullptr);
}

// Without bit 0x100 the alternate is the very object that serves as the current value, not a
// second provider of the same class. With the bit set, a provider of another class is returned.
TEST_F(CacheController, TheAlternateCurrentValueIsTheLastUpdatedDayOnlyWhenAskedFor) {
    auto plain = typeWithOptions(0x1);
    EXPECT_EQ(cache().alternateCurrentValueDataProviderForDisplayType(plain, profile_),
              cache().currentValueDataProviderForDisplayType(plain, profile_));
    auto day = typeWithOptions(0x1 | 0x100);
    auto alternate = cache().alternateCurrentValueDataProviderForDisplayType(day, profile_);
    ASSERT_TRUE(alternate);
    const auto& alternateObject = *alternate;
    EXPECT_EQ(typeid(alternateObject), typeid(VLLastUpdatedDayCurrentValueDataProvider));
}

// As with the current value, the two-bit rows fix the order of the checks. It is mostly from the
// low bit to the high one, but 0x800000 has to be checked before 0x80000, or a type with both
// would get the count provider.
TEST_F(CacheController, TheChartProviderFollowsTheScopesOptionsFirstBitFirst) {
    struct Case {
        const char* name;
        uint64_t options;
        const std::type_info& expected;
        // Compared for statistics providers alone; the zeros in the other rows are placeholders.
        // The 12 of the min-max row is the bits 4 and 8 together.
        uint32_t statisticsOptions;
    };
    const Case cases[] = {
        {"min-max before time periods", 0x8000 | 0x100000,
         typeid(VLPortraitStatisticsChartDataProvider), 12},
        {"average", 0x20000 | 0x40000, typeid(VLPortraitStatisticsChartDataProvider), 2},
        {"sum", 0x40000 | 0x80000, typeid(VLPortraitStatisticsChartDataProvider), 16},
        {"time period line", 0x100000 | 0x200000,
         typeid(VLPortraitTimePeriodHorizontalLineChartDataProvider), 0},
        {"durations", 0x200000, typeid(VLPortraitTimePeriodCumulativeDurationDataProvider), 0},
        {"stacked", 0x400000, typeid(VLPortraitStackedCategoryValueChartDataProvider), 0},
        {"samples exist before count", 0x800000 | 0x80000,
         typeid(VLPortraitSamplesExistChartDataProvider), 0},
        {"count", 0x80000, typeid(VLPortraitCountChartDataProvider), 0},
        {"blood pressure", 0x1000000, typeid(VLPortraitBloodPressureChartDataProvider), 0},
        {"daily sleep", 0x4000000, typeid(VLPortraitDailySleepChartDataProvider), 0},
    };
    for (const auto& c : cases) {
        auto type = typeWithOptions(c.options);
        auto provider = cache().chartDataProviderForDisplayType(type, 1, profile_);
        ASSERT_TRUE(provider) << c.name;
        const auto& providerObject = *provider;
        EXPECT_EQ(typeid(providerObject), c.expected) << c.name;
        EXPECT_EQ(provider->timeScope(), 1) << c.name;
        // The cast gives null for the other classes, which skips the two checks on members they
        // need not have.
        if (auto statistics =
                std::dynamic_pointer_cast<VLPortraitStatisticsChartDataProvider>(provider)) {
            EXPECT_EQ(statistics->statisticsOptions(), c.statisticsOptions) << c.name;
            EXPECT_EQ(statistics->chartStyle(), 3) << c.name;
        }
    }
    // 0x1 chooses a current value and no chart, so there is no provider.
    EXPECT_EQ(cache().chartDataProviderForDisplayType(typeWithOptions(0x1), 1, profile_), nullptr);
}

// The same type and scope give the same object again, while another scope gives a separate one. A
// caller can thus ask repeatedly without starting over.
TEST_F(CacheController, OneChartProviderPerTypeAndScopeAndNoneOutsideTheScopes) {
    auto type = typeWithOptions(0x8000 | 0x40);
    auto week = cache().chartDataProviderForDisplayType(type, 2, profile_);
    ASSERT_TRUE(week);
    EXPECT_EQ(cache().chartDataProviderForDisplayType(type, 2, profile_), week);
    EXPECT_NE(cache().chartDataProviderForDisplayType(type, 3, profile_), week);
    // Bit 0x40 sets the secondary value type to 2; bit 0x20 in the next test sets it to 1.
    EXPECT_EQ(week->secondaryValueType(), 2);
    // Valid scopes run from 0 to 4, one for each entry of the options array. The values -1 and 5
    // lie just outside and must be refused before they are used as an index.
    for (int64_t scope : {-1, 5, 99}) {
        EXPECT_EQ(cache().chartDataProviderForDisplayType(type, scope, profile_), nullptr) << scope;
        EXPECT_EQ(cache().secondaryValueDataProviderForDisplayType(type, scope, profile_), nullptr)
            << scope;
    }
}

// Bit 0x20 makes the chart provider double as the secondary one, so both values come from a single
// object. Bit 0x80 asks for a separate provider of the most recent date, and with neither bit
// there is none.
TEST_F(CacheController, TheSecondaryValueIsTheChartProviderItselfOrTheMostRecentDate) {
    auto fromChart = typeWithOptions(0x8000 | 0x20);
    auto chart = cache().chartDataProviderForDisplayType(fromChart, 0, profile_);
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->secondaryValueType(), 1);
    // The cast changes the pointer's type and not the object, so this still compares identity.
    EXPECT_EQ(cache().secondaryValueDataProviderForDisplayType(fromChart, 0, profile_),
              std::static_pointer_cast<VLPortraitDataProvider>(chart));

    auto dated = typeWithOptions(0x8000 | 0x80);
    auto secondary = cache().secondaryValueDataProviderForDisplayType(dated, 0, profile_);
    ASSERT_TRUE(secondary);
    const auto& secondaryObject = *secondary;
    EXPECT_EQ(typeid(secondaryObject), typeid(VLMostRecentDateSecondaryValueDataProvider));
    EXPECT_EQ(
        cache().secondaryValueDataProviderForDisplayType(typeWithOptions(0x8000), 0, profile_),
        nullptr);
}
