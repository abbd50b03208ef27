/*
 * One health store in a temporary folder sits under everything here, and the profile is built over
 * it on first use, so a test can save samples before any list exists. Saving blocks on a promise,
 * while page answers and list updates arrive as the main run loop is turned. Counting wraps a
 * provider to watch or fail its page queries, and recordingDeletes wraps the delete calls to note
 * their arguments. The resource path, data directory and log threshold are process-wide, so the
 * fixture's destructor has to put them back after the profile is gone.
 */
#pragma once
// Lists over a real store: a folder of the test's own, a manual clock at
// 14:00 on 20 March 2024 in UTC, the app's string tables, helpers that save
// samples from two sources, and a lock on the store file held by another
// SQLite connection, under which writes fail.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VLProfile.h"
#include "ViewControllers/HealthData/DataList/VLHeartRateVariabilityDeletes.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/Logger.h"
#include "base/RunLoop.h"
#include "health/PVCategorySample.h"
#include "health/PVCategoryType.h"
#include "health/PVCorrelation.h"
#include "health/PVCorrelationType.h"
#include "health/PVError.h"
#include "health/PVHealthStore.h"
#include "health/PVQuantitySample.h"
#include "health/PVQuantityType.h"
#include "health/PVQuery.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVDisplayTypeController.h"
#include "support/ScopedTimeZone.h"
#include "support/TempDir.h"

namespace datalist_test {

// The parse result is dereferenced unchecked, so pass only complete literals such as
// "2024-03-20T14:00:00Z".
inline base::Date at(const char* iso) {
    return *base::Date::fromISO8601(iso);
}

// The static is built on the first call and lives until the program ends, so the reference can be
// kept or used as a default argument.
inline const health::PVSource& watchSource() {
    static const health::PVSource source("Wrist Watch", "com.example.wristwatch",
                                         health::PVSource::Kind::Application);
    return source;
}
// Name and identifier both differ from the watch's, so a predicate on one source leaves the
// other's samples out.
inline const health::PVSource& scaleSource() {
    static const health::PVSource source("Bathroom Scale", "com.example.scale",
                                         health::PVSource::Kind::Application);
    return source;
}

// Another connection holding the store file's write lock: saves and deletes fail while it lives.
class StoreLock {
  public:
    // ASSERT macros cannot be used in a constructor, so a failed open or lock is recorded as a
    // failure and the test runs on.
    explicit StoreLock(const std::filesystem::path& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
        // The store may be writing right now.
        sqlite3_busy_timeout(db_, 5000);
        // EXCLUSIVE takes the lock now, where a plain BEGIN would put it off until the first
        // statement. The busy timeout has to be set before this, since it is what lets the call
        // wait up to 5000 ms for a running write.
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // Nothing was written in the transaction, so rolling back only gives up the lock, and the
    // store can write again once the scope ends.
    ~StoreLock() {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    // A copy would roll back and close the same connection a second time.
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

  private:
    sqlite3* db_ = nullptr;
};

// Counts the page queries it sends.
template <typename Provider>
class Counting : public Provider {
  public:
    using Provider::Provider;
    int queries = 0;
    // Pages answer the store's locked-database error, as they do while another
    // process holds the file.
    bool storeLocked = false;
    // Both the count and the flag are handled when a query is created, not when it is answered, so
    // changing storeLocked later does not affect queries already made.
    health::PVQueryPtr createQueryForSampleType(
        const health::PVObjectTypePtr& type,
        std::optional<health::PVPredicate> predicate,
        int64_t limit,
        std::vector<health::PVSortDescriptor> sortDescriptors,
        typename Provider::PageResultsHandler handler) override {
        ++queries;
        if (storeLocked) {
            // The provider's handler is moved into the wrapper before the wrapper takes its place
            // in the same variable. The real results are dropped, and the provider sees an empty
            // page with the error.
            handler = [original = std::move(handler)](health::PVSampleArray,
                                                      std::optional<base::Error>) {
                original({}, health::PVErrorWithCode(health::PVErrorDatabaseInaccessible,
                                                     "database is locked"));
            };
        }
        return Provider::createQueryForSampleType(type, std::move(predicate), limit,
                                                  std::move(sortDescriptors), std::move(handler));
    }
};

class DataListFixture : public ::testing::Test {
  protected:
    DataListFixture() : clock_(at("2024-03-20T14:00:00Z")), zone_("UTC") {
        base::setApplicationDataDirectory(dir_.path() / "app");
        std::filesystem::create_directories(dir_.path() / "app");
        base::Bundle::setMainResourcePath(testing_support::sourceDir() / "health" / "Resources");
        health::PVHealthStore::Options options;
        // Without a wait for a busy file, a write under StoreLock is refused promptly and the
        // tests need not sit out a timeout.
        options.busyTimeoutMilliseconds = 0;
        store_ = std::make_shared<health::PVHealthStore>(dir_.path() / "store", options);
        // Read before the next statement changes it, so the destructor can restore the value that
        // was in force.
        threshold_ = base::Logger::threshold();
        // Failures these tests cause on purpose are logged.
        base::Logger::setThreshold(base::LogLevel::Fault);
    }
    // Derived fixtures have already dropped their windows here. The first drain lets queued work
    // finish while the profile still exists, and the second runs whatever its release may have
    // queued, before the paths are cleared.
    ~DataListFixture() override {
        base::RunLoop::main().runUntilIdle();
        profile_.reset();
        base::RunLoop::main().runUntilIdle();
        base::Logger::setThreshold(threshold_);
        base::Bundle::setMainResourcePath({});
        base::setApplicationDataDirectory({});
    }

    const std::shared_ptr<VLProfile>& profile() {
        if (!profile_)
            profile_ = std::make_shared<VLProfile>(store_);
        return profile_;
    }
    // Goes through profile(), so the first lookup also creates the profile.
    healthui::PVDisplayTypePtr type(int64_t identifier) {
        return profile()->displayTypeController()->displayTypeWithIdentifier(identifier);
    }

    // Stamps every object with the one source, then blocks without turning the main run loop, so
    // the store's answer must not depend on that loop. A failed ASSERT leaves only this helper,
    // not the calling test.
    void save(std::vector<health::PVObjectPtr> objects,
              const health::PVSource& source = watchSource()) {
        for (auto& object : objects)
            object->_setSourceRevision(health::PVSourceRevision(source));
        std::promise<bool> done;
        // `done` is captured by reference, which holds because the wait below keeps this frame
        // alive until the handler has set it.
        store_->saveObjects(std::move(objects),
                            [&](bool ok, std::optional<base::Error>) { done.set_value(ok); });
        ASSERT_TRUE(done.get_future().get());
    }

    // Start and end are the same instant, so the sample has no duration.
    static health::PVObjectPtr heartRate(double bpm, base::Date end) {
        return health::PVQuantitySample::quantitySampleWithType(
            health::PVObjectType::quantityTypeForIdentifier(
                health::PVQuantityTypeIdentifierHeartRate),
            health::PVQuantity::quantityWithUnit(health::PVUnit::unitFromString("count/min"), bpm),
            end, end);
    }
    // `count` heart rates a minute apart, the newest at `newest`.
    void saveHeartRates(int count,
                        base::Date newest,
                        const health::PVSource& source = watchSource()) {
        std::vector<health::PVObjectPtr> objects;
        // Values run from 60 to 99 and then repeat: i = 45 gives 65 bpm, 45 minutes before the
        // newest.
        for (int i = 0; i < count; ++i)
            objects.push_back(heartRate(60 + i % 40, newest.addingTimeInterval(-60.0 * i)));
        save(std::move(objects), source);
    }
    // Both members carry the correlation's own date, and the two pressures differ only in type and
    // value.
    static health::PVObjectPtr bloodPressure(double systolic, double diastolic, base::Date date) {
        const auto mmHg = health::PVUnit::unitFromString("mmHg");
        health::PVSampleArray members{
            std::static_pointer_cast<health::PVSample>(
                health::PVQuantitySample::quantitySampleWithType(
                    health::PVObjectType::quantityTypeForIdentifier(
                        health::PVQuantityTypeIdentifierBloodPressureSystolic),
                    health::PVQuantity::quantityWithUnit(mmHg, systolic), date, date)),
            std::static_pointer_cast<health::PVSample>(
                health::PVQuantitySample::quantitySampleWithType(
                    health::PVObjectType::quantityTypeForIdentifier(
                        health::PVQuantityTypeIdentifierBloodPressureDiastolic),
                    health::PVQuantity::quantityWithUnit(mmHg, diastolic), date, date))};
        return health::PVCorrelation::correlationWithType(
            health::PVObjectType::correlationTypeForIdentifier(
                health::PVCorrelationTypeIdentifierBloodPressure),
            date, date, std::move(members));
    }
    // A read that fails counts as 0, the same as a type with no samples.
    size_t storedCount(const char* typeIdentifier) {
        auto samples =
            store_->_samplesOfType(*health::PVObjectType::typeForIdentifier(typeIdentifier));
        return samples.ok() ? samples->size() : 0;
    }

    bool runUntil(const std::function<bool()>& predicate) {
        return base::RunLoop::main().runUntil(predicate, 10);
    }
    // A provider of the display type that has started collecting; each of
    // its answers counts in `updates`.
    template <typename Provider>
    std::shared_ptr<Provider> startProvider(int64_t displayType) {
        // There is no list controller behind this provider, hence the null first argument. The
        // handler captures the fixture, so it must not be called after the fixture is gone.
        auto provider = std::make_shared<Provider>(type(displayType), profile());
        provider->dataListViewControllerShouldStartCollectingDataWithUpdateHandler(
            nullptr, [this] { ++updates; });
        return provider;
    }
    // Waits until no page is in flight and the handler ran since the last wait.
    void settle() {
        // Updates that came before the call do not end the wait: with 3 on entry, it takes a
        // fourth.
        const int seen = updates;
        ASSERT_TRUE(runUntil([&] { return updates > seen; }));
        base::RunLoop::main().runUntilIdle();
    }

    // Declared first so that it is destroyed last, after the store whose files lie inside it.
    testing_support::TempDir dir_;
    base::ScopedManualClock clock_;
    testing_support::ScopedTimeZone zone_;
    std::shared_ptr<health::PVHealthStore> store_;
    std::shared_ptr<VLProfile> profile_;
    base::LogLevel threshold_;
    int updates = 0;
};

// What a variability list hands to the platform's delete; passed on to it,
// or answered as done without touching the store.
struct RecordedDelete {
    // Both stay unset when a single sample is deleted, since that call has no day range.
    std::optional<base::Date> start, end;
    std::optional<health::StorePredicate> predicate;
    int64_t options = -1;
};

// The lambdas hold `calls` by reference, so the vector must outlive the returned object. Each call
// is recorded before it is passed on or answered, so the entry is already there when the
// completion runs.
inline VLHeartRateVariabilityDeletes recordingDeletes(std::vector<RecordedDelete>& calls,
                                                      bool passOn = true) {
    VLHeartRateVariabilityDeletes deletes;
    // An untouched default set, copied into each lambda. Forwarding to it rather than to `deletes`
    // keeps a recorder from calling itself.
    const VLHeartRateVariabilityDeletes platform;
    deletes.deleteDay = [&calls, platform, passOn](base::Date start, base::Date end,
                                                   const auto& predicate, int64_t options,
                                                   const auto& store, auto completion) {
        calls.push_back({start, end, predicate, options});
        if (passOn)
            platform.deleteDay(start, end, predicate, options, store, std::move(completion));
        else
            completion(true, std::nullopt);
    };
    deletes.deleteSample = [&calls, platform, passOn](const auto& sample, const auto& store,
                                                      const auto& predicate, int64_t options,
                                                      auto completion) {
        calls.push_back({std::nullopt, std::nullopt, predicate, options});
        if (passOn)
            platform.deleteSample(sample, store, predicate, options, std::move(completion));
        else
            completion(true, std::nullopt);
    };
    return deletes;
}

}  // namespace datalist_test
