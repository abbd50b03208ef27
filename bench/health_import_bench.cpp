// healthstore import of a CSV file beside hand-written SQL that reads the same
// file and inserts the same rows into the store's own schema, each in a child
// process of its own so that its peak memory (maximum resident set) and its
// processor time are its own. Goals: the import within 1.3x of the
// hand-written SQL, and under 150 MB at its peak for 1,000,000 samples.
// Before the import streamed (the whole file became objects before one save):
// 2.1-2.6x the hand-written SQL, and 1.1 GB at its peak for 1,000,000 samples.
//
// 1,000,000 samples by default; others with --samples=N or
// HEALTH_IMPORT_BENCH_SAMPLES=N. The fixture and both stores are removed at the end.

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/Date.h"
#include "base/Make.h"
#include "health/PVHealthStore.h"
#include "health/PVQuantityType.h"
#include "health/PVTypeIdentifiers.h"
#include "healthstore/HealthStoreTool.h"

namespace {

using namespace health;
using Clock = std::chrono::steady_clock;

constexpr double kYear = 365 * 86400.0;
// 2023-01-01 00:00:00 UTC.
const base::Date kYearStart = base::Date(694224000);

struct Kind {
    const char* identifier;
    const char* unit;
};
const std::array<Kind, 4> kKinds = {{
    {PVQuantityTypeIdentifierStepCount, "count"},
    {PVQuantityTypeIdentifierDistanceWalkingRunning, "m"},
    {PVQuantityTypeIdentifierActiveEnergyBurned, "kcal"},
    {PVQuantityTypeIdentifierBasalEnergyBurned, "kcal"},
}};

void writeFixture(const std::filesystem::path& path, int64_t samples) {
    std::ofstream out(path, std::ios::binary);
    out << "type,start,end,value,unit\n";
    for (int64_t i = 0; i < samples; ++i) {
        const double start =
            std::floor(kYearStart.timeIntervalSinceReferenceDate() +
                       static_cast<double>(i) * (kYear - 120) / static_cast<double>(samples));
        const Kind& kind = kKinds[static_cast<size_t>(i % 4)];
        out << kind.identifier << ',' << base::Date(start).iso8601() << ','
            << base::Date(start + 60).iso8601() << ',' << 10 + i % 97 << ',' << kind.unit << '\n';
    }
}

void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

int runTool(const std::filesystem::path& store, const std::filesystem::path& csv) {
    std::ostringstream out, err;
    const int status = healthstore::HealthStoreTool(out, err).run(
        {"import", "--store", store.string(), csv.string()});
    if (status != 0)
        std::fprintf(stderr, "import failed: %s\n", err.str().c_str());
    return status;
}

// The same file read with no checks beyond what the rows need, and the same
// rows inserted with one prepared statement in one transaction (the store's
// full sync and WAL), into a database the store made.
int runHandWrittenSQL(const std::filesystem::path& store, const std::filesystem::path& csv) {
    {
        auto made = base::make<PVHealthStore>(store);
        std::promise<void> opened;
        made->getDefaultValueForKey("bench", [&](auto, auto) { opened.set_value(); });
        opened.get_future().get();
    }
    std::map<std::string, int64_t, std::less<>> codes;
    for (const Kind& kind : kKinds)
        codes[kind.identifier] = PVObjectType::quantityTypeForIdentifier(kind.identifier)->code();
    const auto path = (store / PVHealthStore::kDatabaseFileName).string();
    sqlite3* db = nullptr;
    check(sqlite3_open(path.c_str(), &db), db, "open");
    sqlite3_busy_timeout(db, 5000);
    for (const char* pragma :
         {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL", "PRAGMA foreign_keys = ON"})
        check(sqlite3_exec(db, pragma, nullptr, nullptr, nullptr), db, pragma);
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db, "begin");
    check(sqlite3_exec(db,
                       "INSERT INTO sources (bundle_id, name, kind) VALUES "
                       "('com.quenvar.health', 'Health', 1)",
                       nullptr, nullptr, nullptr),
          db, "source");
    const int64_t sourceID = sqlite3_last_insert_rowid(db);
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO objects (data_id, uuid, data_type, start_date, "
                             "end_date, creation_date, source_id, quantity, original_value, "
                             "original_unit, count) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)",
                             -1, &insert, nullptr),
          db, "prepare");
    std::mt19937_64 random(1);
    const double now = base::Date::now().timeIntervalSinceReferenceDate();
    std::ifstream in(csv, std::ios::binary);
    std::string line;
    std::getline(in, line);  // the header
    int64_t dataID = 0;
    std::vector<std::string_view> fields;
    while (std::getline(in, line)) {
        fields.clear();
        size_t from = 0;
        for (size_t comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1)
            fields.emplace_back(line.data() + from, comma - from);
        fields.emplace_back(line.data() + from, line.size() - from);
        if (fields.size() != 5) {
            std::fprintf(stderr, "bad row: %s\n", line.c_str());
            return 1;
        }
        auto start = base::Date::fromISO8601(std::string(fields[1]));
        auto end = base::Date::fromISO8601(std::string(fields[2]));
        double value = 0;
        std::from_chars(fields[3].data(), fields[3].data() + fields[3].size(), value);
        auto code = codes.find(fields[0]);
        if (!start || !end || code == codes.end()) {
            std::fprintf(stderr, "bad row: %s\n", line.c_str());
            return 1;
        }
        uint64_t uuid[2] = {random(), random()};
        sqlite3_bind_int64(insert, 1, ++dataID);
        sqlite3_bind_blob(insert, 2, uuid, sizeof uuid, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 3, code->second);
        sqlite3_bind_double(insert, 4, start->timeIntervalSinceReferenceDate());
        sqlite3_bind_double(insert, 5, end->timeIntervalSinceReferenceDate());
        sqlite3_bind_double(insert, 6, now);
        sqlite3_bind_int64(insert, 7, sourceID);
        sqlite3_bind_double(insert, 8, value);
        sqlite3_bind_double(insert, 9, value);
        sqlite3_bind_text(insert, 10, fields[4].data(), static_cast<int>(fields[4].size()),
                          SQLITE_TRANSIENT);
        check(sqlite3_step(insert), db, "insert");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
    return 0;
}

struct Measured {
    double seconds = 0;
    // User and system time: unlike the wall time, it does not count waiting
    // on the disk or on other processes of a busy machine.
    double cpuSeconds = 0;
    double peakMegabytes = 0;
    bool ok = false;
};

double seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

// Runs work in a child process: its wall time, processor time and its own peak memory.
template <class Work>
Measured inChild(Work&& work) {
    const auto started = Clock::now();
    const pid_t pid = fork();
    if (pid == 0)
        _exit(work());
    int status = 0;
    rusage usage{};
    Measured measured;
    if (wait4(pid, &status, 0, &usage) != pid)
        return measured;
    measured.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    measured.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    measured.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    measured.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return measured;
}

void print(const char* name, const Measured& measured) {
    std::printf("%-20s %7.2f s  cpu %7.2f s  peak %6.0f MB\n", name, measured.seconds,
                measured.cpuSeconds, measured.peakMegabytes);
}

}  // namespace

int main(int argc, char** argv) {
    int64_t samples = 1000000;
    if (const char* text = std::getenv("HEALTH_IMPORT_BENCH_SAMPLES"))
        samples = std::max<int64_t>(1, std::atoll(text));
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--samples=", 10) == 0)
            samples = std::max<int64_t>(1, std::atoll(argv[i] + 10));
    }
    const auto folder = std::filesystem::temp_directory_path() /
                        ("health_import_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto csv = folder / "samples.csv";
    writeFixture(csv, samples);
    std::printf("%lld samples, %.0f MB of CSV\n", static_cast<long long>(samples),
                static_cast<double>(std::filesystem::file_size(csv)) / 1e6);

    // Both run before any thread exists here, so each child starts clean.
    const Measured sql = inChild([&] { return runHandWrittenSQL(folder / "sql", csv); });
    const Measured tool = inChild([&] { return runTool(folder / "tool", csv); });
    std::filesystem::remove_all(folder);
    if (!sql.ok || !tool.ok) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    print("hand-written SQL", sql);
    print("healthstore import", tool);
    std::printf(
        "ratio %.2fx wall, %.2fx cpu (goal 1.3x; before streaming 2.1-2.6x); import peak "
        "%.0f MB (goal 150 MB; before 1.1 GB)\n",
        tool.seconds / sql.seconds, tool.cpuSeconds / sql.cpuSeconds, tool.peakMegabytes);
    return 0;
}
