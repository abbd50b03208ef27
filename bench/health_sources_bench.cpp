// One source's stored-data screen over 1,000,000 samples of 20 quantity types
// written by three sources (the source of interest wrote 12 of the types):
// from the screen's view load until its category rows are on the table,
// beside a hand-written distinct-types query for that source on the same
// store in the same run. Counters give both times; the run fails when the
// screen takes above 1.5 times the query. The store lives in a folder of the
// run's own, removed at the end.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <vector>

#include "HealthBenchWorld.h"
#include "ViewControllers/Sources/VLSourceStoredDataViewController.h"
#include "base/Make.h"
#include "health/PVObjectType.h"
#include "health/PVQuantitySample.h"
#include "health/PVQuantityType.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVNavigationController.h"
#include "ui/lists/TableView.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

// At one sample a minute from 700000000, a million samples end just short of 760000000, before the
// 800000000 date given to the bench world.
constexpr int kSamples = 1000000;

// The order matters: fill() picks sources by index, and entry 0 is the one that both the screen
// and the SQL query ask about.
const health::PVSource kSources[] = {
    {"Runner", "com.example.runner"},
    {"Scale", "com.example.scale"},
    {"Diary", "com.example.diary"},
};

// Takes the first 20 public quantity types in the order allTypes() lists them. It may return
// fewer, which fill() has to check.
std::vector<health::PVQuantityTypePtr> benchTypes() {
    std::vector<health::PVQuantityTypePtr> types;
    for (const auto& type : health::PVObjectType::allTypes()) {
        if (type->kind() != health::PVObjectTypeKind::Quantity || type->isPrivate())
            continue;
        // Looked up again by identifier to get a pointer to a quantity type, which fill() needs
        // for the canonical unit.
        types.push_back(health::PVObjectType::quantityTypeForIdentifier(type->identifier()));
        if (types.size() == 20)
            break;
    }
    return types;
}

bool fill(const std::shared_ptr<health::PVHealthStore>& store) {
    const auto types = benchTypes();
    // The producer indexes the types with i % 20, so a shorter list would be read past its end.
    if (types.size() < 20)
        return false;
    std::promise<bool> done;
    // Samples are made and written one by one, so a million of them never have to sit in one
    // vector. The lambdas refer to locals here, which the get() below keeps alive until the
    // completion has run.
    store->saveObjectsFromProducer(
        [&](health::PVHealthStore::ObjectWriter& writer) -> std::optional<base::Error> {
            const base::Date start(700000000);
            for (int i = 0; i < kSamples; ++i) {
                // Type and source repeat together every 60 samples. Sample 24 is type 4 from
                // source 0; sample 12 would also fall to source 0, but its type is 12, so it goes
                // to source 1. Source 0 ends up with 12 of every 60 samples, 200,000 in all.
                const auto& type = types[static_cast<size_t>(i % 20)];
                // The runner writes the first 12 types; the others spread over all 20.
                const auto& source = kSources[i % 3 == 0 && i % 20 >= 12 ? 1 : i % 3];
                const base::Date at = start.addingTimeInterval(60.0 * i);
                auto sample = health::PVQuantitySample::quantitySampleWithType(
                    type, health::PVQuantity(type->canonicalUnit(), 1 + i % 7), at, at);
                // The source has to be set before the save, since the query finds the types
                // through each row's source.
                sample->_setSourceRevision(health::PVSourceRevision(source));
                if (auto error = writer.save(sample))
                    return error;
            }
            return std::nullopt;
        },
        [&](bool ok, std::optional<base::Error>) { done.set_value(ok); });
    return done.get_future().get();
}

HealthBenchWorld& world() {
    // Built and filled on the first call, then shared by every iteration, so the million writes
    // stay outside the timings.
    static HealthBenchWorld shared("health_sources_bench", base::Date(800000000), fill);
    return shared;
}

// The types the runner wrote, straight from the database.
size_t distinctTypesQuery(const std::filesystem::path& database) {
    // Opening the connection and preparing the statement are part of the measured query time, as
    // the caller times the whole function.
    sqlite3* db = nullptr;
    sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT DISTINCT o.data_type FROM objects o JOIN sources s ON "
                       "s.id = o.source_id WHERE s.bundle_id = ?",
                       -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, kSources[0].bundleIdentifier().c_str(), -1, SQLITE_STATIC);
    size_t rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW)
        ++rows;
    // The statement must be finalized first: sqlite3_close refuses to close a connection that
    // still has one.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

void BM_SourceStoredDataScreen(benchmark::State& state) {
    auto& w = world();
    std::vector<double> screenTimes, queryTimes;
    size_t categoryRows = 0;
    for (auto _ : state) {
        auto window = base::make<ui::Window>(
            std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844")));
        auto screen = base::make<VLSourceStoredDataViewController>();
        screen->setSource(kSources[0]);
        screen->setProfile(w.profile);
        window->setRootViewController(base::make<healthui::PVNavigationController>(screen));
        // The window and controllers already exist here, so only showing the screen, its query and
        // its layout are timed.
        const auto started = std::chrono::steady_clock::now();
        window->makeKeyAndVisible();
        base::RunLoop::main().runUntil([&] { return screen->queryReturned(); }, 120);
        // Forces any layout still pending into the measured time; without it the rows might be
        // laid out after the clock stops.
        window->layoutIfNeeded();
        screenTimes.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        // Cleared each round, so the reported count is that of the last screen and not a sum over
        // the five.
        categoryRows = 0;
        auto table = screen->tableView();
        for (int64_t s = 0; s < table->numberOfSections(); ++s)
            categoryRows += static_cast<size_t>(table->numberOfRowsInSection(s));

        const auto queryStarted = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(distinctTypesQuery(w.store->databasePath()));
        queryTimes.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - queryStarted).count());
        // Tears the screen down and drains the loop, so leftovers do not run inside the next
        // round's timing.
        window.reset();
        base::RunLoop::main().runUntilIdle();
    }
    // Takes its vector by value, so sorting leaves the caller's order alone. With five timings it
    // returns the third smallest.
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const double screen = median(screenTimes), query = median(queryTimes);
    state.counters["screen_ms"] = screen * 1000;
    state.counters["query_ms"] = query * 1000;
    state.counters["ratio"] = screen / std::max(1e-9, query);
    state.counters["rows"] = static_cast<double>(categoryRows);
    std::fprintf(stderr, "screen %.1f ms, distinct-types query %.1f ms, %zu rows\n", screen * 1000,
                 query * 1000, categoryRows);
    // A query median of 20 ms lets the screen take up to 30 ms.
    if (screen > 1.5 * query)
        state.SkipWithError("the stored-data screen is above 1.5 times the distinct-types query");
}
BENCHMARK(BM_SourceStoredDataScreen)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Done by hand after the last benchmark, and not left to the destruction of statics at exit.
    world().tearDown();
    benchmark::Shutdown();
    return 0;
}
