// The sleep list over two years of nights (three samples a night, 2,190 in
// all, 11 pages of 200): from the start of collection to the last page
// grouped into nights, beside the base list's plain paging of the same
// samples. Counters give both medians and fail the run when the grouped list
// is above 1.3 times the plain one. The store lives in a folder of its own,
// removed at the end.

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
#include "ViewControllers/HealthData/DataList/VLSleepListDataProvider.h"
#include "base/FileSystem.h"
#include "base/RunLoop.h"
#include "health/PVCategorySample.h"
#include "health/PVCategoryType.h"
#include "health/PVHealthStore.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVDisplayTypeController.h"

namespace {

constexpr int kNights = 730;

struct Folder : BenchDataFolder {
    Folder() : BenchDataFolder("health_sleep_list_bench") {}
};

std::shared_ptr<const health::PVCategoryType> sleepType() {
    return health::PVObjectType::categoryTypeForIdentifier(
        health::PVCategoryTypeIdentifierSleepAnalysis);
}

// Each night: in bed from 22:30, asleep from 23:00, awake a quarter hour at 3:00.
void fill(health::PVHealthStore& store) {
    std::vector<health::PVObjectPtr> samples;
    const base::Date lastMidnight = base::Date::fromUnixTime(
        std::floor(base::Date::now().timeIntervalSince1970() / 86400) * 86400);
    for (int night = 0; night < kNights; ++night) {
        const base::Date midnight = lastMidnight.addingTimeInterval(-86400.0 * night);
        auto add = [&](int64_t value, double from, double to) {
            samples.push_back(health::PVCategorySample::categorySampleWithType(
                sleepType(), value, midnight.addingTimeInterval(from * 3600),
                midnight.addingTimeInterval(to * 3600)));
        };
        add(0, -1.5, 7);
        add(1, -1, 6.5);
        add(2, 3, 3.25);
    }
    std::promise<bool> done;
    store.saveObjects(std::move(samples),
                      [&](bool ok, std::optional<base::Error>) { done.set_value(ok); });
    done.get_future().get();
}

// The base's paging alone, with no grouping.
class PlainSleepList : public VLSampleListDataProvider {
  public:
    using VLSampleListDataProvider::VLSampleListDataProvider;
    std::vector<health::PVObjectTypePtr> sampleTypes() const override { return {sleepType()}; }
    std::optional<std::string> dataListViewControllerTextForObject(
        VLDataListViewController*,
        const VLDataListObject&) override {
        return std::nullopt;
    }
};

void BM_SleepListToTheLastPage(benchmark::State& state) {
    Folder folder;
    auto store = std::make_shared<health::PVHealthStore>(folder.path / "store");
    fill(*store);
    auto profile = std::make_shared<VLProfile>(store);
    auto type = profile->displayTypeController()->displayTypeWithIdentifier(58);
    const size_t total = 3 * kNights;
    std::vector<double> grouped, plain;
    int64_t nights = 0;
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            auto sleep = std::make_shared<VLSleepListDataProvider>(type, profile);
            grouped.push_back(pageToTheEnd(sleep, total));
            nights = sleep->numberOfSectionsForDataListViewController(nullptr);
            plain.push_back(pageToTheEnd(std::make_shared<PlainSleepList>(type, profile), total));
        }
    }
    state.counters["nights"] = static_cast<double>(nights);
    state.counters["grouped_ms"] = median(grouped);
    state.counters["plain_ms"] = median(plain);
    state.counters["ratio"] = median(grouped) / std::max(1e-9, median(plain));
    if (nights != kNights)
        state.SkipWithError("the sleep list did not group every night");
    else if (median(grouped) > 1.3 * median(plain))
        state.SkipWithError("the grouped sleep list is above 1.3 times the plain paging");
    profile.reset();
    base::RunLoop::main().runUntilIdle();
}
BENCHMARK(BM_SleepListToTheLastPage)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
