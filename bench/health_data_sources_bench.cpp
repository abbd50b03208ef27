// The data sources and access page of heart rate with 40 writing sources
// (1,000 samples each, about three days at one every five minutes) and 25
// apps that asked for access, on a 390x844 screen: from the page's
// viewWillAppear (a push) to its first load applied and laid out, beside the
// page's three store fetches alone (the user's order, the source query and
// the authorization records, each answer hopping to the main queue). Fails
// the run when the page takes more than 1.3 times the fetches. The store
// lives in a folder of its own, removed at the end.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "HealthBenchWorld.h"
#include "VLSourceOrderController.h"
#include "ViewControllers/HealthData/VLDisplayTypeDataSourcesTableViewController.h"
#include "base/DispatchQueue.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "health/PVQuantitySample.h"
#include "health/PVQuantityType.h"
#include "health/PVQueryExecutor.h"
#include "health/PVSourceQuery.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVDisplayCategoryController.h"
#include "healthui/PVDisplayTypeController.h"
#include "ui/controllers/NavigationController.h"
#include "ui/lists/TableView.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

constexpr int kSources = 40;
constexpr int kApps = 25;
constexpr int kRuns = 20;
constexpr int kSamplesPerSource = 1000;

health::PVQuantityTypePtr heartRateType() {
    return health::PVObjectType::quantityTypeForIdentifier(
        health::PVQuantityTypeIdentifierHeartRate);
}

bool wait(const std::function<void(health::PVHealthStore::Completion)>& call) {
    std::promise<bool> done;
    call([&](bool ok, std::optional<base::Error>) { done.set_value(ok); });
    return done.get_future().get();
}

// 25 apps that write and asked to read and write (one in five refused as a
// writer), 15 devices that write, and the user's order of all of them.
bool fill(const std::shared_ptr<health::PVHealthStore>& store) {
    const auto type = heartRateType();
    const auto bpm = health::PVUnit::unitFromString("count/min");
    const base::Date now = base::Date::now();
    std::vector<health::PVSource> sources;
    for (int i = 0; i < kSources; ++i) {
        const bool app = i < kApps;
        sources.emplace_back(
            (app ? "App " : "Device ") + std::to_string(i),
            "com.example.source" + std::to_string(i),
            app ? health::PVSource::Kind::Application : health::PVSource::Kind::LocalDevice);
    }
    std::vector<health::PVObjectPtr> samples;
    for (const auto& source : sources) {
        for (int k = 0; k < kSamplesPerSource; ++k) {
            const base::Date at = now.addingTimeInterval(-300.0 * (k + 1));
            auto sample = health::PVQuantitySample::quantitySampleWithType(
                type, health::PVQuantity::quantityWithUnit(bpm, 60 + k % 40), at, at);
            sample->_setSourceRevision(health::PVSourceRevision(source));
            samples.push_back(sample);
        }
    }
    if (!wait([&](auto done) { store->saveObjects(samples, done); }))
        return false;
    for (int i = 0; i < kApps; ++i) {
        const auto& source = sources[static_cast<size_t>(i)];
        if (!wait([&](auto done) { store->requestAuthorization(source, {type}, {type}, done); }) ||
            !wait([&](auto done) {
                store->setAuthorizationStatuses({{type, i % 5 == 0 ? 103 : 101}},
                                                source.bundleIdentifier(), done);
            }))
            return false;
    }
    return wait([&](auto done) { store->updateOrderedSources(sources, type, done); });
}

void BM_DataSourcesPageLoad(benchmark::State& state) {
    HealthBenchWorld world("health_data_sources_bench", base::Date::now(), fill);
    base::setApplicationDataDirectory(world.folder / "app");
    const auto& profile = world.profile;
    auto type = profile->displayTypeController()->displayTypeWithIdentifier(6);
    auto category =
        profile->displayCategoryController()->categoryWithID(type->categoryIdentifier());
    auto window =
        base::make<ui::Window>(std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844")));
    window->makeKeyAndVisible();
    std::vector<double> page, fetches;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            auto navigation =
                base::make<ui::NavigationController>(base::make<ui::ViewController>());
            window->setRootViewController(navigation);
            window->layoutIfNeeded();
            auto screen = base::make<VLDisplayTypeDataSourcesTableViewController>(
                type, category, profile->sourceOrderController(), profile);
            (void)screen->view();
            auto start = std::chrono::steady_clock::now();
            navigation->pushViewController(screen, false);
            base::RunLoop::main().runUntil([&] { return screen->isLoaded(); }, 30);
            window->layoutIfNeeded();
            page.push_back(millisecondsSince(start));
            if (screen->tableView()->numberOfRowsInSection(1) != kSources ||
                screen->tableView()->numberOfRowsInSection(0) != kApps) {
                state.SkipWithError("the page did not list every source and app");
                break;
            }

            // The same three questions, joined on the main queue, and nothing else.
            std::atomic<int> answered = 0;
            auto main = base::DispatchQueue::main();
            auto hop = [&] { main->async([&] { ++answered; }); };
            start = std::chrono::steady_clock::now();
            profile->sourceOrderController()->getOrderedSourcesForDataType(
                type->objectType(), [&](auto, auto) { hop(); });
            health::executeQuery(world.store, std::make_shared<health::PVSourceQuery>(
                                                  type->recordSampleType(), std::nullopt,
                                                  [&](const auto&, auto, auto) { hop(); }));
            world.store->allAuthorizationRecordsForType(type->objectType(),
                                                        [&](auto, auto) { hop(); });
            base::RunLoop::main().runUntil([&] { return answered.load() == 3; }, 30);
            fetches.push_back(millisecondsSince(start));
        }
    }
    const double ratio = median(page) / std::max(1e-9, median(fetches));
    state.counters["page_ms"] = median(page);
    state.counters["fetches_ms"] = median(fetches);
    state.counters["ratio"] = ratio;
    if (ratio > 1.3)
        state.SkipWithError("the page's load is above 1.3 times its three fetches");
    window.reset();
    world.tearDown();
    base::setApplicationDataDirectory({});
}
BENCHMARK(BM_DataSourcesPageLoad)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
