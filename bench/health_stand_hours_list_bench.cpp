// Stand hours over a year of hourly samples (twelve stood and four idle hours a
// day): from the start of collection to the last page added up day by day,
// beside the base list's plain paging of the same stood samples. Counters give
// both medians and fail the run when the day list is above 1.3 times the
// plain one. The store lives in a folder of its own, removed at the end.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "ListBenchSupport.h"
#include "VLProfile.h"
#include "ViewControllers/HealthData/DataList/VLQuenvarStandHourStatisticsListDataProvider.h"
#include "base/FileSystem.h"
#include "base/RunLoop.h"
#include "health/PVCategorySample.h"
#include "health/PVCategoryType.h"
#include "health/PVCategoryValues.h"
#include "health/PVHealthStore.h"
#include "health/PVQuery.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVDisplayTypeController.h"

namespace {

constexpr int kDays = 365;
constexpr int kStoodPerDay = 12;

struct Folder : BenchDataFolder {
    Folder() : BenchDataFolder("health_stand_hours_list_bench") {}
};

std::shared_ptr<const health::PVCategoryType> standType() {
    return health::PVObjectType::categoryTypeForIdentifier(
        health::PVCategoryTypeIdentifierQuenvarStandHour);
}

// Each day: stood from 07:00 to 19:00 hour by hour, idle from 19:00 to 23:00.
void fill(health::PVHealthStore& store) {
    std::vector<health::PVObjectPtr> samples;
    const base::Date lastMidnight = base::Date::fromUnixTime(
        std::floor(base::Date::now().timeIntervalSince1970() / 86400) * 86400);
    for (int day = 0; day < kDays; ++day) {
        const base::Date midnight = lastMidnight.addingTimeInterval(-86400.0 * day);
        for (int hour = 7; hour < 23; ++hour) {
            const auto value = hour < 7 + kStoodPerDay
                                   ? health::PVCategoryValueQuenvarStandHourStood
                                   : health::PVCategoryValueQuenvarStandHourIdle;
            samples.push_back(health::PVCategorySample::categorySampleWithType(
                standType(), value, midnight.addingTimeInterval(hour * 3600.0),
                midnight.addingTimeInterval((hour + 1) * 3600.0)));
        }
    }
    std::promise<bool> done;
    store.saveObjects(std::move(samples),
                      [&](bool ok, std::optional<base::Error>) { done.set_value(ok); });
    done.get_future().get();
}

// The base's paging of the stood hours alone, with no totals.
class PlainStandList : public VLSampleListDataProvider {
  public:
    using VLSampleListDataProvider::VLSampleListDataProvider;
    std::vector<health::PVObjectTypePtr> sampleTypes() const override { return {standType()}; }
    std::optional<health::PVPredicate> predicateForType(
        const health::PVObjectTypePtr&) const override {
        return health::PVQuery::predicateForCategorySamplesWithOperatorType(
            health::PVPredicateOperator::EqualTo, health::PVCategoryValueQuenvarStandHourStood);
    }
    std::optional<std::string> dataListViewControllerTextForObject(
        VLDataListViewController*,
        const VLDataListObject&) override {
        return std::nullopt;
    }
};

void BM_StandHoursListToTheLastPage(benchmark::State& state) {
    Folder folder;
    auto store = std::make_shared<health::PVHealthStore>(folder.path / "store");
    fill(*store);
    auto profile = std::make_shared<VLProfile>(store);
    auto type = profile->displayTypeController()->displayTypeWithIdentifier(75);
    const size_t total = static_cast<size_t>(kStoodPerDay) * kDays;
    std::vector<double> totalled, plain;
    int64_t days = 0;
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            auto list =
                std::make_shared<VLQuenvarStandHourStatisticsListDataProvider>(type, profile);
            totalled.push_back(pageToTheEnd(list, total));
            days = list->dataListViewControllerNumberOfObjectsForSection(nullptr, 0);
            plain.push_back(pageToTheEnd(std::make_shared<PlainStandList>(type, profile), total));
        }
    }
    state.counters["days"] = static_cast<double>(days);
    state.counters["totalled_ms"] = median(totalled);
    state.counters["plain_ms"] = median(plain);
    state.counters["ratio"] = median(totalled) / std::max(1e-9, median(plain));
    if (days != kDays)
        state.SkipWithError("the stand-hour list did not total every day");
    else if (median(totalled) > 1.3 * median(plain))
        state.SkipWithError("the stand-hour day list is above 1.3 times the plain paging");
    profile.reset();
    base::RunLoop::main().runUntilIdle();
}
BENCHMARK(BM_StandHoursListToTheLastPage)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
