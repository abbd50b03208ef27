#pragma once
// A real store in a folder of the test's own, a profile over it, a manual
// clock fixed at noon of 20 March 2024 (UTC), display types made to order,
// and helpers that save samples and wait on the run loop.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Models/Data/VLPortraitDataProvider.h"
#include "VLProfile.h"
#include "base/Clock.h"
#include "base/Date.h"
#include "base/RunLoop.h"
#include "health/PVActivitySummary.h"
#include "health/PVCategorySample.h"
#include "health/PVCategoryType.h"
#include "health/PVHealthStore.h"
#include "health/PVObjectType.h"
#include "health/PVQuantitySample.h"
#include "health/PVQuantityType.h"
#include "health/PVUnit.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVDisplayTypeChartingRules.h"
#include "support/TempDir.h"

namespace provider_test {

// The text has to be a valid ISO 8601 date, since the parse result is dereferenced unchecked.
inline base::Date at(const char* iso) {
    return *base::Date::fromISO8601(iso);
}

// A day of March 2024 with its three rings and their goals.
inline health::PVActivitySummaryPtr marchSummary(int day,
                                                 double move,
                                                 double exercise,
                                                 double stand,
                                                 double moveGoal = 500,
                                                 double exerciseGoal = 30,
                                                 double standGoal = 12) {
    using health::PVQuantity;
    using health::PVUnit;
    auto s = std::make_shared<health::PVActivitySummary>();
    // With year, month and day set and no time, the summary names a calendar day and not an
    // instant.
    base::DateComponents components;
    components.setYear(2024);
    components.setMonth(3);
    components.setDay(day);
    s->_setGregorianDateComponents(components);
    // Each value and its goal are given in the same unit: kilocalories, minutes, and a plain count
    // for the stand hours.
    s->setActiveEnergyBurned(PVQuantity(PVUnit::kilocalorieUnit(), move));
    s->setActiveEnergyBurnedGoal(PVQuantity(PVUnit::kilocalorieUnit(), moveGoal));
    s->setQuenvarExerciseTime(PVQuantity(PVUnit::minuteUnit(), exercise));
    s->setQuenvarExerciseTimeGoal(PVQuantity(PVUnit::minuteUnit(), exerciseGoal));
    s->setQuenvarStandHours(PVQuantity(PVUnit::countUnit(), stand));
    s->setQuenvarStandHoursGoal(PVQuantity(PVUnit::countUnit(), standGoal));
    return s;
}

// Counts the notices of one provider.
class CountingObserver : public VLPortraitDataProviderObserver {
  public:
    void dataProviderDidUpdateValues(VLPortraitDataProvider&) override { ++notices; }
    // Nothing here resets the count, so compare it with an earlier reading to see the notices of
    // one step.
    int notices = 0;
};

// Chart rules with one style and interval for every scope.
inline std::shared_ptr<const healthui::PVDisplayTypeChartingRules>
rules(int64_t chartStyle, base::CalendarUnit unit = base::CalendarUnit::Hour, int64_t value = 1) {
    // The array has one entry per time scope and the loop fills them all, so a lookup at any valid
    // scope finds the same style and interval.
    std::array<healthui::PVDisplayTypeChartingRules::Scope, healthui::PVTimeScopeCount> scopes;
    for (auto& scope : scopes) {
        scope.chartStyle = chartStyle;
        scope.intervalUnit = unit;
        scope.intervalValue = value;
    }
    return std::make_shared<healthui::PVDisplayTypeChartingRules>(
        scopes, 0, std::map<std::string, int>{}, 2, false, false);
}

// A display type of the object type with the same presentation options at every scope.
inline healthui::PVDisplayTypePtr displayType(
    int64_t identifier,
    const char* typeIdentifier,
    uint64_t options,
    const std::string& unit = "count",
    int64_t chartStyle = 1,
    base::CalendarUnit interval = base::CalendarUnit::Hour) {
    healthui::PVDisplayType::Record record;
    record.identifier = identifier;
    record.objectType = health::PVObjectType::typeForIdentifier(typeIdentifier);
    record.literalName = typeIdentifier;
    // The map holds a "default" entry alone and the same unit is the one available, so the unit
    // does not depend on the region of the machine running the test.
    record.preferredUnitByRegion = {{"default", unit}};
    record.availableUnits = {unit};
    record.presentationOptions.fill(options);
    record.chartingRules = rules(chartStyle, interval);
    return std::make_shared<healthui::PVDisplayType>(record);
}

// gtest makes a new fixture for each test, so each one starts with an empty store in its own
// folder and a new profile.
class StoreFixture : public ::testing::Test {
  protected:
    StoreFixture()
        : clock_(at("2024-03-20T12:00:00Z")),
          store_(std::make_shared<health::PVHealthStore>(dir_.path() / "store")),
          profile_(std::make_shared<VLProfile>(store_)) {}

    // This body runs before the members are destroyed, so work still queued on the main loop
    // finishes while the store and the profile exist.
    ~StoreFixture() override { base::RunLoop::main().runUntilIdle(); }

    // Blocks the calling thread on a future without running the main loop, so the completion must
    // come from elsewhere. The handler may refer to the local promise because get() waits for it.
    // A failed ASSERT leaves this helper alone; the calling test carries on.
    void save(const std::vector<health::PVObjectPtr>& objects) {
        std::promise<bool> done;
        store_->saveObjects(objects,
                            [&](bool ok, std::optional<base::Error>) { done.set_value(ok); });
        ASSERT_TRUE(done.get_future().get());
    }

    void saveSummaries(std::vector<health::PVActivitySummaryPtr> summaries) {
        std::promise<bool> done;
        store_->saveActivitySummaries(
            std::move(summaries), [&](bool ok, std::optional<base::Error>) { done.set_value(ok); });
        ASSERT_TRUE(done.get_future().get());
    }

    // The unit has to suit the quantity type, and both dates are passed through at, so they must
    // be valid.
    health::PVObjectPtr quantity(const char* type,
                                 double value,
                                 const char* unit,
                                 const char* start,
                                 const char* end) {
        return health::PVQuantitySample::quantitySampleWithType(
            health::PVObjectType::quantityTypeForIdentifier(type),
            health::PVQuantity::quantityWithUnit(health::PVUnit::unitFromString(unit), value),
            at(start), at(end));
    }

    // Start and end may be the same text, which makes a sample of zero length.
    health::PVObjectPtr category(const char* type,
                                 int64_t value,
                                 const char* start,
                                 const char* end) {
        return health::PVCategorySample::categorySampleWithType(
            health::PVObjectType::categoryTypeForIdentifier(type), value, at(start), at(end));
    }

    // Generous: a loaded machine under a sanitizer renders charts slowly.
    bool runUntil(const std::function<bool()>& predicate) {
        // Returns false if the condition has not come true within 30 seconds, so callers have to
        // check the result.
        return base::RunLoop::main().runUntil(predicate, 30);
    }

    // Asks for the value and waits until the provider has one and is idle.
    void load(VLPortraitDataProvider& provider) {
        provider.hasLoadedData();
        // Both halves are needed: hasLoadedData alone could end the wait while a fetch is still
        // under way, and an idle provider need not have a value yet.
        ASSERT_TRUE(runUntil([&] { return provider.hasLoadedData() && !provider.isFetching(); }));
    }

    // The order of these members matters. The folder comes before the store inside it, and the
    // clock before the store and the profile, so both are created at the fixed time. Destruction
    // runs in reverse, so the folder goes last, after the store that uses it.
    testing_support::TempDir dir_;
    base::ScopedManualClock clock_;
    std::shared_ptr<health::PVHealthStore> store_;
    std::shared_ptr<VLProfile> profile_;
};

}  // namespace provider_test
