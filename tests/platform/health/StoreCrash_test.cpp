// A writer killed in the middle of its saves: the store reopens with every
// save whose completion reported success, passes the integrity check and
// holds nothing of a save that did not finish. The writer is this test
// executable run afresh, so it starts with threads of its own.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <set>
#include <string>

#include "base/Make.h"
#include "health/PVHealthStore.h"
#include "health/PVQuantitySample.h"
#include "health/PVQuantityType.h"
#include "health/PVTypeIdentifiers.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

using namespace health;

namespace {

constexpr const char* kBatchKey = "StoreCrashBatch";
constexpr int kSamplesPerSave = 20;
// Set in the writer's environment: "<folder>|<first batch>|<fd>".
constexpr const char* kWriterEnvironment = "STORE_CRASH_WRITER";

PVQuantityTypePtr heartRate() {
    return PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierHeartRate);
}

// The child: saves batches for ever, writing each batch's number to the pipe
// once its completion said it was saved.
[[noreturn]] void saveUntilKilled(const std::filesystem::path& folder, int firstBatch, int fd) {
    auto store = base::make<PVHealthStore>(folder);
    for (int batch = firstBatch;; ++batch) {
        std::vector<PVObjectPtr> samples;
        for (int i = 0; i < kSamplesPerSave; ++i) {
            const base::Date when(700000000.0 + batch * 100 + i);
            samples.push_back(PVQuantitySample::quantitySampleWithType(
                heartRate(), PVQuantity(PVUnit::unitFromString("count/min"), 60 + i), when, when,
                base::Value::dictionary({{kBatchKey, base::Value(int64_t(batch))}})));
        }
        std::promise<bool> done;
        store->saveObjects(
            samples, [&](bool success, std::optional<base::Error>) { done.set_value(success); });
        if (!done.get_future().get())
            _exit(3);
        const std::string line = std::to_string(batch) + "\n";
        if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            _exit(4);
    }
}

// Reads reported batch numbers until count arrived (or the pipe ended).
std::vector<int> readReports(FILE* input, size_t count) {
    std::vector<int> batches;
    int batch = 0;
    while ((count == 0 || batches.size() < count) && fscanf(input, "%d", &batch) == 1)
        batches.push_back(batch);
    return batches;
}

std::string integrityCheck(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
    std::string result;
    while (sqlite3_step(statement) == SQLITE_ROW)
        result += reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

// The writer's side; does nothing in an ordinary run.
TEST(StoreCrashWriter, SavesUntilKilled) {
    const char* job = std::getenv(kWriterEnvironment);
    if (!job)
        GTEST_SKIP() << "runs only as the writer of the crash test";
    const std::string text(job);
    const auto first = text.find('|');
    const auto second = text.find('|', first + 1);
    saveUntilKilled(text.substr(0, first), std::stoi(text.substr(first + 1, second - first - 1)),
                    std::stoi(text.substr(second + 1)));
}

TEST(StoreCrashTest, AKilledWriterLosesNothingReportedAndLeavesNoHalfSave) {
    testing_support::TempDir dir;
    const auto path = dir.path() / PVHealthStore::kDatabaseFileName;
    std::set<int> reported;
    int nextBatch = 0;
    // Several rounds on one file, so each also reopens a store a kill left behind.
    for (size_t round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // The writer inherits only the pipe's write end.
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        const std::string job =
            dir.path().string() + "|" + std::to_string(nextBatch) + "|" + std::to_string(fds[1]);
        auto child = testing_support::ChildProcess::thisTest(
            "StoreCrashWriter.SavesUntilKilled",
            {.environment = {std::string(kWriterEnvironment) + "=" + job}});
        close(fds[1]);
        ASSERT_TRUE(child.started()) << child.errors();
        FILE* input = fdopen(fds[0], "r");
        auto batches = readReports(input, 10 + 7 * round);
        child.kill(SIGKILL);
        ASSERT_NE(child.termSignal(), 0) << "the child ended on its own: " << child.exitCode();
        // What the child wrote before it died was reported too.
        for (int batch : readReports(input, 0))
            batches.push_back(batch);
        fclose(input);
        ASSERT_FALSE(batches.empty());
        reported.insert(batches.begin(), batches.end());
        // The next child starts past any batch that may have committed unreported.
        nextBatch = batches.back() + 2;

        EXPECT_EQ(integrityCheck(path), "ok");
        {
            auto store = base::make<PVHealthStore>(dir.path());
            auto samples = store->_samplesOfType(*heartRate());
            ASSERT_TRUE(samples.ok());
            std::map<int64_t, int> perBatch;
            for (const auto& sample : *samples)
                ++perBatch[sample->metadata()[kBatchKey].asInt64(-1)];
            for (int batch : reported)
                EXPECT_EQ(perBatch[batch], kSamplesPerSave) << "reported batch " << batch;
            for (const auto& [batch, count] : perBatch)
                EXPECT_EQ(count, kSamplesPerSave) << "batch " << batch << " is only partly there";
            // At most the one save in flight committed without being reported.
            EXPECT_LE(perBatch.size(), reported.size() + round + 1);
        }
        EXPECT_EQ(integrityCheck(path), "ok");
    }
}

}  // namespace
