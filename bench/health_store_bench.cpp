// The health store against hand-written SQLite on the same database schema:
// saving quantity samples in batches of 1,000, a per-day sum over a year of one
// type, and the time from a save to the anchored query's update handler.
// Goal: the store within 1.5x of the hand-written statements.
//
// 1,000,000 samples by default; fewer with --samples=N or HEALTH_STORE_BENCH_SAMPLES=N.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <future>
#include <random>
#include <string>
#include <vector>

#include "base/Calendar.h"
#include "base/DateComponents.h"
#include "base/Make.h"
#include "base/Semaphore.h"
#include "base/TimeZone.h"
#include "base/UUID.h"
#include "health/PVAnchoredObjectQuery.h"
#include "health/PVHealthStore.h"
#include "health/PVQuantitySample.h"
#include "health/PVQueryExecutor.h"
#include "health/PVStatisticsCollectionQuery.h"
#include "health/PVTypeIdentifiers.h"

namespace {

using namespace health;
using Clock = std::chrono::steady_clock;

// Both the store and the raw benchmark write this many rows per save or transaction, so they pay
// for the same number of commits. It is also the smallest sample count main() accepts.
constexpr int kBatch = 1000;
constexpr double kYear = 365 * 86400.0;
// 2023-01-01 00:00:00 UTC.
const base::Date kYearStart = base::Date(694224000);
// Set by main() before any benchmark runs and left alone after that: sampleValues() derives the
// spacing from it, so a change midway would give the two databases different rows.
int64_t gSamples = 1000000;

const std::array<const char*, 4>& typeIdentifiers() {
    // The position in this array is the typeIndex of SampleValues; the raw benchmark's codes and
    // unit texts follow the same order.
    static const std::array<const char*, 4> identifiers = {
        PVQuantityTypeIdentifierStepCount, PVQuantityTypeIdentifierDistanceWalkingRunning,
        PVQuantityTypeIdentifierActiveEnergyBurned, PVQuantityTypeIdentifierBasalEnergyBurned};
    return identifiers;
}

// Sample i of the run: four cumulative types in turn, spread evenly over one year.
struct SampleValues {
    int typeIndex;
    double start, end, value;
};
SampleValues sampleValues(int64_t i) {
    // Depends on nothing but i and gSamples, so both writers get identical values. With a million
    // samples the starts are about 31.5 s apart, hence about 126 s within one type, and its 60 s
    // samples do not overlap. Taking 120 s off the year makes the last sample end before the year
    // does, so the end-date filters of the daily sums keep every row. Values run from 10 to 106.
    const double start = kYearStart.timeIntervalSinceReferenceDate() +
                         static_cast<double>(i) * (kYear - 120) / static_cast<double>(gSamples);
    return {static_cast<int>(i % 4), start, start + 60, 10.0 + static_cast<double>(i % 97)};
}

std::filesystem::path benchFolder(const char* name) {
    // The process id keeps parallel runs apart. A folder left under the same name is deleted
    // first, so the caller starts from an empty one.
    auto folder = std::filesystem::temp_directory_path() /
                  ("health_store_bench_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// The store filled by the save benchmark, kept for the statistics one.
std::filesystem::path gStoreFolder, gRawFolder;

void check(int rc, sqlite3* db, const char* what) {
    // The three codes that mean success for open, exec and step, so one helper serves them all.
    // Anything else ends the process, since timings after a failed statement would mean nothing.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::abort();
    }
}

// CPU seconds of the whole process (every thread), which unlike the wall
// time does not wait on the disk's flushes.
double processCPUSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::shared_ptr<PVHealthStore> openStore(const std::filesystem::path& folder) {
    return base::make<PVHealthStore>(folder);
}

void BM_StoreSaveQuantitySamples(benchmark::State& state) {
    std::vector<PVQuantityTypePtr> types;
    std::vector<PVUnit> units;
    for (const char* identifier : typeIdentifiers()) {
        types.push_back(PVObjectType::quantityTypeForIdentifier(identifier));
        units.push_back(types.back()->canonicalUnit());
    }
    const PVSourceRevision source(PVSource("Bench", "com.example.bench"));
    for (auto _ : state) {
        // Remembered globally because the daily-sum benchmarks read this very database. The store
        // object closes with the iteration; the folder stays until main() removes it.
        gStoreFolder = benchFolder("store");
        auto store = openStore(gStoreFolder);
        double seconds = 0, cpu = 0;
        // The last batch may be short: 2,500 samples go out as 1,000, 1,000 and 500.
        for (int64_t first = 0; first < gSamples; first += kBatch) {
            std::vector<PVObjectPtr> batch;
            batch.reserve(kBatch);
            for (int64_t i = first; i < std::min(gSamples, first + kBatch); ++i) {
                auto v = sampleValues(i);
                auto sample = PVQuantitySample::quantitySampleWithType(
                    types[v.typeIndex], PVQuantity(units[v.typeIndex], v.value),
                    base::Date(v.start), base::Date(v.end));
                // Set on every sample, so all rows share one source, like the single row the raw
                // benchmark adds to its sources table.
                sample->_setSourceRevision(source);
                batch.push_back(std::move(sample));
            }
            // Only the save counts: from the call to its completion.
            std::promise<bool> done;
            const auto started = Clock::now();
            const double cpuStarted = processCPUSeconds();
            store->saveObjects(std::move(batch),
                               [&](bool ok, std::optional<base::Error>) { done.set_value(ok); });
            // get() both waits for the completion and brings back its success flag, so the times
            // added below cover the whole save.
            if (!done.get_future().get())
                state.SkipWithError("a save failed");
            seconds += std::chrono::duration<double>(Clock::now() - started).count();
            cpu += processCPUSeconds() - cpuStarted;
        }
        // Reports the summed save times as the iteration's time, which leaves out building the
        // samples. This works only because the benchmark is registered with UseManualTime.
        state.SetIterationTime(seconds);
        state.counters["cpu_s"] = cpu;
    }
    state.SetItemsProcessed(state.iterations() * gSamples);
}

// The same rows through one prepared INSERT, 1,000 to a transaction, into a
// database the store made (so the schema, indexes and settings are the same).
void BM_RawSQLiteInsertQuantitySamples(benchmark::State& state) {
    std::vector<int64_t> codes;
    for (const char* identifier : typeIdentifiers())
        codes.push_back(PVObjectType::quantityTypeForIdentifier(identifier)->code());
    for (auto _ : state) {
        gRawFolder = benchFolder("raw");
        {
            // The store makes its schema on its first call.
            auto store = openStore(gRawFolder);
            // Any call would do to bring the schema into being; the wait makes sure it has
            // finished. The store then goes out of scope before SQLite opens the file directly.
            std::promise<void> opened;
            store->getDefaultValueForKey("bench", [&](auto, auto) { opened.set_value(); });
            opened.get_future().get();
        }
        const auto path = (gRawFolder / PVHealthStore::kDatabaseFileName).string();
        sqlite3* db = nullptr;
        check(sqlite3_open(path.c_str(), &db), db, "open");
        // WAL mode is kept in the database file, but synchronous and foreign_keys belong to a
        // connection, so they have to be set again on this one.
        for (const char* pragma :
             {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL", "PRAGMA foreign_keys = ON"})
            check(sqlite3_exec(db, pragma, nullptr, nullptr, nullptr), db, pragma);
        check(sqlite3_exec(db,
                           "INSERT INTO sources (bundle_id, name, kind) VALUES "
                           "('com.example.bench', 'Bench', 0)",
                           nullptr, nullptr, nullptr),
              db, "source");
        // Every inserted row refers to this source, so its row has to exist before the loop
        // starts.
        const int64_t sourceID = sqlite3_last_insert_rowid(db);
        sqlite3_stmt* insert = nullptr;
        check(sqlite3_prepare_v2(db,
                                 "INSERT INTO objects (data_id, uuid, data_type, start_date, "
                                 "end_date, creation_date, source_id, quantity, original_value, "
                                 "original_unit, count) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)",
                                 -1, &insert, nullptr),
              db, "prepare");
        // In the order of typeIdentifiers(). The texts are literals and outlive the statement, so
        // they can be bound as SQLITE_STATIC without a copy.
        const char* unitTexts[] = {"count", "m", "kcal", "kcal"};
        // A fixed seed gives the same identifiers on every run. They are just 16 random bytes,
        // enough to fill the column with distinct keys.
        std::mt19937_64 random(1);
        // Starts after the schema, the source and the prepare. Unlike the store's timing, it
        // includes working out each row's values and identifier, as these happen inside the loop.
        const auto started = Clock::now();
        const double cpuStarted = processCPUSeconds();
        int64_t dataID = 0;
        for (int64_t first = 0; first < gSamples; first += kBatch) {
            // Takes the write lock at once instead of at the first INSERT. A single COMMIT then
            // covers the batch, so the cost of flushing is spread over 1,000 rows.
            check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db, "begin");
            const double now = base::Date::now().timeIntervalSinceReferenceDate();
            for (int64_t i = first; i < std::min(gSamples, first + kBatch); ++i) {
                auto v = sampleValues(i);
                uint64_t uuid[2] = {random(), random()};
                sqlite3_bind_int64(insert, 1, ++dataID);
                // The array dies at the end of this pass, so SQLite is told to make its own copy.
                sqlite3_bind_blob(insert, 2, uuid, sizeof uuid, SQLITE_TRANSIENT);
                sqlite3_bind_int64(insert, 3, codes[v.typeIndex]);
                sqlite3_bind_double(insert, 4, v.start);
                sqlite3_bind_double(insert, 5, v.end);
                sqlite3_bind_double(insert, 6, now);
                sqlite3_bind_int64(insert, 7, sourceID);
                sqlite3_bind_double(insert, 8, v.value);
                sqlite3_bind_double(insert, 9, v.value);
                sqlite3_bind_text(insert, 10, unitTexts[v.typeIndex], -1, SQLITE_STATIC);
                check(sqlite3_step(insert), db, "insert");
                // A statement that has been stepped must be reset before new values can be bound
                // to it.
                sqlite3_reset(insert);
            }
            check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
        state.counters["cpu_s"] = processCPUSeconds() - cpuStarted;
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * gSamples);
}

// A per-day sum over the year of one of the four types, by the store's query.
void BM_StoreStatisticsCollectionDailySum(benchmark::State& state) {
    // An empty path means the save benchmark did not run, for example because a filter left it
    // out, and there is nothing to sum.
    if (gStoreFolder.empty()) {
        state.SkipWithError("run with the save benchmark first");
        return;
    }
    auto store = openStore(gStoreFolder);
    auto steps = PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierStepCount);
    StorePredicate predicate;
    // Together the two bounds hold samples lying wholly within the year, the same condition as in
    // the raw query's WHERE clause.
    predicate.startDateOnOrAfter = kYearStart;
    predicate.endDateOnOrBefore = kYearStart.addingTimeInterval(kYear);
    base::DateComponents oneDay;
    oneDay.setDay(1);
    size_t days = 0;
    for (auto _ : state) {
        std::promise<size_t> done;
        auto query = base::make<PVStatisticsCollectionQuery>(
            steps, predicate, PVStatisticsOptionCumulativeSum, kYearStart, oneDay);
        query->setInitialResultsHandler(
            [&](const auto&, std::optional<PVStatisticsCollection> collection, auto) {
                // No collection counts as zero days, so a failed query shows up in the days
                // counter instead of blocking the wait below.
                done.set_value(collection ? collection->statistics().size() : 0);
            });
        executeQuery(store, query);
        days = done.get_future().get();
    }
    state.counters["days"] = static_cast<double>(days);
}

// The same sums by one GROUP BY over the same rows (in UTC, as the bench runs).
void BM_RawSQLiteDailySum(benchmark::State& state) {
    if (gStoreFolder.empty()) {
        state.SkipWithError("run with the save benchmark first");
        return;
    }
    const auto path = (gStoreFolder / PVHealthStore::kDatabaseFileName).string();
    sqlite3* db = nullptr;
    check(sqlite3_open(path.c_str(), &db), db, "open");
    // The store may still be closing (its last checkpoint) when this opens.
    sqlite3_busy_timeout(db, 30000);
    sqlite3_stmt* query = nullptr;
    // No start lies before ?1, so the cast, which cuts towards zero, acts as a floor: a sample
    // 90,000 s into the year gives 1.04 and lands in day 1. Days run from 0 to 364. ?1 appears
    // twice but is bound once.
    check(sqlite3_prepare_v2(db,
                             "SELECT CAST((start_date - ?1) / 86400 AS INTEGER) AS day, "
                             "SUM(quantity), COUNT(*) FROM objects WHERE data_type = ?2 AND "
                             "start_date >= ?1 AND end_date <= ?3 GROUP BY day ORDER BY day",
                             -1, &query, nullptr),
          db, "prepare");
    const int64_t code =
        PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierStepCount)->code();
    size_t days = 0;
    for (auto _ : state) {
        sqlite3_bind_double(query, 1, kYearStart.timeIntervalSinceReferenceDate());
        sqlite3_bind_int64(query, 2, code);
        sqlite3_bind_double(query, 3, kYearStart.timeIntervalSinceReferenceDate() + kYear);
        std::vector<std::pair<int64_t, double>> sums;
        // Reads every group into memory, so the timing covers delivering the results and not just
        // finding them.
        while (sqlite3_step(query) == SQLITE_ROW)
            sums.emplace_back(sqlite3_column_int64(query, 0), sqlite3_column_double(query, 1));
        // Makes the prepared statement ready for the next iteration, so preparing it is paid for
        // once, outside the loop.
        sqlite3_reset(query);
        days = sums.size();
        benchmark::DoNotOptimize(sums);
    }
    state.counters["days"] = static_cast<double>(days);
    sqlite3_finalize(query);
    sqlite3_close(db);
}

// Not a goal, a yardstick: the rows the store's query reads (with their
// sources), summed per UTC day in a loop, to tell the reading from the rest.
void BM_RawSQLiteRowsSummedInLoop(benchmark::State& state) {
    if (gStoreFolder.empty()) {
        state.SkipWithError("run with the save benchmark first");
        return;
    }
    const auto path = (gStoreFolder / PVHealthStore::kDatabaseFileName).string();
    sqlite3* db = nullptr;
    check(sqlite3_open(path.c_str(), &db), db, "open");
    // The store may still be closing (its last checkpoint) when this opens.
    sqlite3_busy_timeout(db, 30000);
    sqlite3_stmt* query = nullptr;
    // Joins the source to every row and sorts by start, work the GROUP BY version does not do. The
    // gap between the two shows what fetching single rows costs.
    check(
        sqlite3_prepare_v2(db,
                           "SELECT o.start_date, o.end_date, o.quantity, s.name, s.bundle_id, "
                           "s.kind FROM objects o JOIN sources s ON s.id = o.source_id WHERE "
                           "o.data_type = ?2 AND o.start_date >= ?1 AND o.end_date <= ?3 ORDER BY "
                           "o.start_date, o.data_id",
                           -1, &query, nullptr),
        db, "prepare");
    const int64_t code =
        PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierStepCount)->code();
    const double start = kYearStart.timeIntervalSinceReferenceDate();
    for (auto _ : state) {
        sqlite3_bind_double(query, 1, start);
        sqlite3_bind_int64(query, 2, code);
        sqlite3_bind_double(query, 3, start + kYear);
        // One slot more than the year has days. A row starting exactly at the year's end would
        // pass the filter and come out as day 365; the clamp below keeps any index within the
        // vector.
        std::vector<double> sums(366);
        while (sqlite3_step(query) == SQLITE_ROW) {
            const auto day = static_cast<size_t>((sqlite3_column_double(query, 0) - start) / 86400);
            sums[std::min<size_t>(day, 365)] += sqlite3_column_double(query, 2);
            // Column 4 is the source's bundle id. It is read though unused, so that fetching its
            // text is part of the cost.
            benchmark::DoNotOptimize(sqlite3_column_text(query, 4));
        }
        sqlite3_reset(query);
        benchmark::DoNotOptimize(sums);
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
}

// From a one-sample save's completion to the anchored query's update handler
// reporting it (0 when the handler came first).
void BM_StoreSaveToAnchoredUpdateHandler(benchmark::State& state) {
    auto folder = benchFolder("anchored");
    auto store = openStore(folder);
    auto heartRate = PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierHeartRate);
    const PVUnit bpm = PVUnit::unitFromString("count/min");
    // Signalled once by the initial results and once for each update that brings samples. Every
    // signal must be matched by one wait, or later rounds would pair a save with the wrong update.
    base::Semaphore reported;
    std::atomic<int64_t> handlerAt{0};
    auto query = base::make<PVAnchoredObjectQuery>(
        heartRate, std::nullopt, PVQueryAnchor::now(), 0,
        [&](const auto&, auto, auto, auto, auto) { reported.signal(); });
    query->setUpdateHandler([&](const auto&, PVSampleArray added, auto, auto, auto) {
        // An update without samples must not signal, or it would end the wait before the saved
        // sample was reported.
        if (added.empty())
            return;
        // Stored before the signal, so the thread that wakes up reads this update's time and not
        // the one before.
        handlerAt = Clock::now().time_since_epoch().count();
        reported.signal();
    });
    executeQuery(store, query);
    // Uses up the first signal and makes sure the query is running before the first save;
    // otherwise the first round would stop waiting too early.
    reported.wait();  // the initial answer

    int64_t handlerFirst = 0, saveToHandlerNanos = 0;
    double offset = 0;
    for (auto _ : state) {
        std::promise<int64_t> completed;
        auto sample = PVQuantitySample::quantitySampleWithType(heartRate, PVQuantity(bpm, 70),
                                                               base::Date(700000000 + offset),
                                                               base::Date(700000000 + offset));
        // Moves each sample a minute on, so no two share a date.
        offset += 60;
        const auto started = Clock::now();
        store->saveObject(sample, [&](bool, std::optional<base::Error>) {
            completed.set_value(Clock::now().time_since_epoch().count());
        });
        // The completion and the handler may come in either order, so both are awaited before
        // their times are compared.
        const int64_t completion = completed.get_future().get();
        reported.wait();
        const int64_t handler = handlerAt.load();
        // With completion at 500,000 ns and the handler at 480,000, the round counts as handler
        // first and its time is clamped to 0. With the handler at 530,000 it reports 30
        // microseconds.
        if (handler <= completion)
            ++handlerFirst;
        // Measured from the save call, so this sum still tells something when the handler came
        // first and the iteration time is 0.
        saveToHandlerNanos += handler - started.time_since_epoch().count();
        state.SetIterationTime(static_cast<double>(std::max<int64_t>(0, handler - completion)) *
                               1e-9);
    }
    // The handlers refer to the semaphore and the time above, so the query is stopped before those
    // locals go away.
    stopQuery(store, query);
    state.counters["handler_first"] = static_cast<double>(handlerFirst);
    state.counters["save_call_to_handler_us"] =
        static_cast<double>(saveToHandlerNanos) / 1000.0 / static_cast<double>(state.iterations());
    store.reset();
    std::filesystem::remove_all(folder);
}

// Benchmarks run in the order they are registered, so this one must stay ahead of the daily sums
// that read its database. One iteration already writes all the samples.
BENCHMARK(BM_StoreSaveQuantitySamples)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_RawSQLiteInsertQuantitySamples)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
// Judged by wall time, because this thread mostly waits while the query is answered and its own
// CPU time would say little.
BENCHMARK(BM_StoreStatisticsCollectionDailySum)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSQLiteDailySum)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSQLiteRowsSummedInLoop)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreSaveToAnchoredUpdateHandler)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The environment is read first, so a --samples argument overrides it. Text that is not a
    // number reads as 0 and is raised to 1,000, as is anything smaller.
    if (const char* text = std::getenv("HEALTH_STORE_BENCH_SAMPLES"))
        gSamples = std::max<int64_t>(kBatch, std::atoll(text));
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        // The prefix is 10 characters long, so argv[i] + 10 is where the number starts. The
        // argument is held back from the list because the library would report it as unrecognized.
        if (std::strncmp(argv[i], "--samples=", 10) == 0)
            gSamples = std::max<int64_t>(kBatch, std::atoll(argv[i] + 10));
        else
            arguments.push_back(argv[i]);
    }
    int count = static_cast<int>(arguments.size());
    // Days are UTC days, as the hand-written GROUP BY counts them.
    base::TimeZone::setDefault(base::TimeZone::gmt());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A path is still empty when its benchmark did not run. Deletion waits until here because the
    // daily sums need the saved store after the save benchmark has returned.
    for (const auto& folder : {gStoreFolder, gRawFolder}) {
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }
    return 0;
}
