// A database the store cannot use (damaged, foreign, locked by another
// process, written by a newer version) gives the database-accessibility
// error, never a crash, and the file and what it committed stay as they were.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>

#include "base/Make.h"
#include "health/HealthSchema.h"
#include "health/PVError.h"
#include "health/PVHealthStore.h"
#include "health/PVQuantitySample.h"
#include "health/PVQuantityType.h"
#include "health/PVTypeIdentifiers.h"
#include "support/TempDir.h"

using namespace health;

namespace {

// Puts a store's database file into a state the store must refuse, read without changing, or
// migrate, and checks both the reported error and what is left on disk. The helpers turn
// completion callbacks into blocking calls, so each test runs as a straight sequence. A second,
// raw SQLite connection prepares the file: it folds in the write-ahead log, holds a lock or
// rewrites the schema.
struct Outcome {
    bool success = false;
    std::optional<base::Error> error;
};

PVQuantityTypePtr heartRate() {
    return PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierHeartRate);
}

PVObjectPtr beat(double start) {
    return PVQuantitySample::quantitySampleWithType(
        heartRate(), PVQuantity(PVUnit::unitFromString("count/min"), 70),
        base::Date(700000000 + start), base::Date(700000000 + start));
}

// Waits on the future until the completion has run, which is why the lambda may hold done by
// reference. The store has to call the completion exactly once: if it never came, the test would
// hang here.
Outcome save(PVHealthStore& store, PVObjectPtr object) {
    std::promise<Outcome> done;
    store.saveObject(std::move(object), [&](bool success, std::optional<base::Error> error) {
        done.set_value({success, std::move(error)});
    });
    return done.get_future().get();
}

// Binary mode keeps the bytes as they are, so two results can be compared byte for byte. A file
// that cannot be opened gives an empty string, not a failure.
std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// ASSERT_TRUE leaves only this helper, not the test that called it. It keeps an absent error from
// being dereferenced here, and a test that goes on to read the error has to assert it again
// itself.
void expectAccessibilityError(const std::optional<base::Error>& error) {
    ASSERT_TRUE(error);
    EXPECT_TRUE(pv_isDatabaseAccessibilityError(*error)) << error->localizedDescription();
}

// A store let go of a moment ago may still be closing its file on its own
// queue (its last reference goes with its last block), so wait for locks.
sqlite3* openRaw(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    return db;
}

TEST(StoreAccessTest, AFileThatIsNoDatabaseIsReportedAndKept) {
    testing_support::TempDir dir;
    const auto path = dir.path() / PVHealthStore::kDatabaseFileName;
    // A SQLite file begins with a fixed 16-byte text, so these 8192 repeated bytes cannot pass for
    // one. An empty file would not do, since SQLite takes that for a new database.
    const std::string garbage(8192, '\x5a');
    std::ofstream(path, std::ios::binary) << garbage;

    auto store = base::make<PVHealthStore>(dir.path());
    Outcome outcome = save(*store, beat(0));
    EXPECT_FALSE(outcome.success);
    expectAccessibilityError(outcome.error);
    auto read = store->_samplesOfType(*heartRate());
    ASSERT_FALSE(read.ok());
    expectAccessibilityError(read.error());
    std::promise<std::optional<base::Error>> done;
    store->getDefaultValueForKey("key",
                                 [&](std::optional<base::Value>, std::optional<base::Error> error) {
                                     done.set_value(std::move(error));
                                 });
    expectAccessibilityError(done.get_future().get());
    EXPECT_EQ(contents(path), garbage);
}

TEST(StoreAccessTest, ADamagedHeaderIsReportedAndTheFileIsNotReplaced) {
    testing_support::TempDir dir;
    const auto path = dir.path() / PVHealthStore::kDatabaseFileName;
    {
        auto store = base::make<PVHealthStore>(dir.path());
        ASSERT_TRUE(save(*store, beat(0)).success);
    }
    // Fold the WAL in, then spoil the header.
    sqlite3* db = openRaw(path);
    // TRUNCATE copies the logged pages into the main file and empties the log. Without it the
    // saved data could still sit in the log, and a first page kept there could be read in place of
    // the spoiled one.
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::string bytes = contents(path);
    ASSERT_GT(bytes.size(), 100u);
    // The replacement has exactly 16 characters, the length of the text that marks a SQLite file,
    // so all later bytes keep their offsets.
    bytes.replace(0, 16, "not a database!!");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    auto store = base::make<PVHealthStore>(dir.path());
    Outcome outcome = save(*store, beat(1));
    EXPECT_FALSE(outcome.success);
    expectAccessibilityError(outcome.error);
    EXPECT_EQ(contents(path), bytes);
}

TEST(StoreAccessTest, ALockedDatabaseFailsTheCallAndKeepsWhatWasCommitted) {
    testing_support::TempDir dir;
    PVHealthStore::Options options;
    // With no waiting time the save below fails at once instead of retrying while the other
    // connection holds its lock.
    options.busyTimeoutMilliseconds = 0;
    auto store = base::make<PVHealthStore>(dir.path(), options);
    ASSERT_TRUE(save(*store, beat(0)).success);

    sqlite3* other = openRaw(dir.path() / PVHealthStore::kDatabaseFileName);
    // Holds the write lock until the ROLLBACK below. The first save has already created the file
    // and its tables, so what fails next is a plain write and not the creation.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    Outcome locked = save(*store, beat(1));
    EXPECT_FALSE(locked.success);
    expectAccessibilityError(locked.error);
    // SQLite's text once, not "database is locked: database is locked".
    ASSERT_TRUE(locked.error);
    const std::string text = locked.error->localizedDescription();
    EXPECT_NE(text.find("locked"), std::string::npos) << text;
    // First and last position agree only when the word occurs once. In the doubled text above they
    // would be 12 and 32.
    EXPECT_EQ(text.find("locked"), text.rfind("locked")) << text;
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // Once the lock is gone the store works again, with everything it had.
    ASSERT_TRUE(save(*store, beat(2)).success);
    auto samples = store->_samplesOfType(*heartRate());
    ASSERT_TRUE(samples.ok());
    EXPECT_EQ(samples->size(), 2u);
}

TEST(StoreAccessTest, AReadOnlyStoreReadsAndRefusesEveryWriteWithoutTouchingTheFile) {
    testing_support::TempDir dir;
    {
        auto store = base::make<PVHealthStore>(dir.path());
        ASSERT_TRUE(save(*store, beat(0)).success);
    }
    const auto path = dir.path() / PVHealthStore::kDatabaseFileName;
    sqlite3* db = openRaw(path);
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const std::string bytes = contents(path);
    PVHealthStore::Options options;
    options.readOnly = true;
    {
        auto store = base::make<PVHealthStore>(dir.path(), options);
        auto samples = store->_samplesOfType(*heartRate());
        ASSERT_TRUE(samples.ok()) << samples.error().localizedDescription();
        EXPECT_EQ(samples->size(), 1u);
        Outcome outcome = save(*store, beat(1));
        EXPECT_FALSE(outcome.success);
        expectAccessibilityError(outcome.error);
    }
    EXPECT_EQ(contents(path), bytes);

    // A folder without a store stays without one.
    auto missing = base::make<PVHealthStore>(dir.path() / "none", options);
    EXPECT_FALSE(missing->_samplesOfType(*heartRate()).ok());
    // Looks for the folder and not just the database file, so a store that made the directory and
    // then failed would be caught too.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "none"));
}

TEST(StoreAccessTest, ADatabaseOfANewerVersionIsLeftAlone) {
    testing_support::TempDir dir;
    {
        auto store = base::make<PVHealthStore>(dir.path());
        ASSERT_TRUE(save(*store, beat(0)).success);
    }
    sqlite3* db = openRaw(dir.path() / PVHealthStore::kDatabaseFileName);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), HealthSchema::currentVersion());
    // A statement still open would make sqlite3_close refuse with SQLITE_BUSY and leave the
    // connection behind.
    sqlite3_finalize(statement);
    // SQLite stores this number without acting on it. The tables stay as the store made them, so
    // only the version can be the reason for the refusal.
    sqlite3_exec(db, "PRAGMA user_version = 999", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    auto store = base::make<PVHealthStore>(dir.path());
    Outcome outcome = save(*store, beat(1));
    EXPECT_FALSE(outcome.success);
    expectAccessibilityError(outcome.error);
}

}  // namespace

namespace {

// Does what save does for any store method: the caller's lambda receives the completion and has to
// pass it on, or get() never returns.
template <class Call>
Outcome wait(Call&& call) {
    std::promise<Outcome> done;
    call([&](bool success, std::optional<base::Error> error) {
        done.set_value({success, std::move(error)});
    });
    return done.get_future().get();
}

}  // namespace

TEST(StoreAccessTest, EveryWriteOfALockedDatabaseGivesTheAccessibilityError) {
    testing_support::TempDir dir;
    PVHealthStore::Options options;
    options.busyTimeoutMilliseconds = 0;
    auto store = base::make<PVHealthStore>(dir.path(), options);
    auto kept = beat(0);
    ASSERT_TRUE(save(*store, kept).success);
    const PVSource app("Runner", "com.example.runner");
    ASSERT_TRUE(wait([&](auto done) {
                    store->requestAuthorization(app, {heartRate()}, {}, done);
                }).success);
    // The return value is the error, so an empty one means success. This blood type is the one the
    // refused write must leave in place.
    ASSERT_FALSE(store->_setBloodType(PVBloodTypeAPositive));

    sqlite3* other = openRaw(dir.path() / PVHealthStore::kDatabaseFileName);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    struct Row {
        const char* name;
        // Hides the difference between methods that report through a completion and _setBloodType,
        // which returns its error, so that one loop can check both kinds.
        std::function<std::optional<base::Error>()> call;
    };
    auto asError = [](Outcome outcome) { return outcome.error; };
    const Row rows[] = {
        {"delete", [&] { return asError(wait([&](auto d) { store->deleteObject(kept, 2, d); })); }},
        {"default",
         [&] {
             return asError(wait([&](auto d) { store->setDefaultValue(base::Value(1), "k", d); }));
         }},
        {"authorization status",
         [&] {
             return asError(wait([&](auto d) {
                 store->setAuthorizationStatuses({{heartRate(), 101}}, app.bundleIdentifier(), d);
             }));
         }},
        {"medical ID",
         [&] { return asError(wait([&](auto d) { store->updateMedicalIDData({}, d); })); }},
        {"characteristic", [&] { return store->_setBloodType(PVBloodTypeBPositive); }},
    };
    // Filling the table ran nothing; the calls happen here, while the other connection holds its
    // lock.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        expectAccessibilityError(row.call());
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    auto samples = store->_samplesOfType(*heartRate());
    ASSERT_TRUE(samples.ok());
    EXPECT_EQ(samples->size(), 1u);
    EXPECT_EQ(store->bloodTypeWithError()->bloodType, PVBloodTypeAPositive);
}

TEST(StoreAccessTest, PagesDamagedBehindTheStoresBackGiveTheAccessibilityError) {
    testing_support::TempDir dir;
    const auto path = dir.path() / PVHealthStore::kDatabaseFileName;
    {
        auto store = base::make<PVHealthStore>(dir.path());
        std::vector<PVObjectPtr> many;
        for (int i = 0; i < 400; ++i)
            many.push_back(beat(i));
        std::promise<bool> done;
        store->saveObjects(many, [&](bool success, auto) { done.set_value(success); });
        ASSERT_TRUE(done.get_future().get());
    }
    // Fold the write-ahead log in, then scribble over every page but the first.
    sqlite3* raw = openRaw(path);
    ASSERT_EQ(sqlite3_exec(raw, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    const auto size = std::filesystem::file_size(path);
    ASSERT_GT(size, 8192u);
    {
        // Opening with both in and out keeps the existing content; out alone would empty the file
        // first.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        // Leaves the first 4096 bytes, SQLite's default page size, as they were. The file still
        // begins like a database, so the damage lies in the pages behind the header.
        file.seekp(4096);
        const std::string garbage(size - 4096, '\x5a');
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    auto store = base::make<PVHealthStore>(dir.path());
    auto samples = store->_samplesOfType(*heartRate());
    ASSERT_FALSE(samples.ok());
    expectAccessibilityError(samples.error());
    Outcome saved = save(*store, beat(1000));
    EXPECT_FALSE(saved.success);
    expectAccessibilityError(saved.error);
}

TEST(StoreAccessTest, AFileOfTheFirstSchemaIsMigratedWithItsData) {
    testing_support::TempDir dir;
    auto kept = beat(0);
    {
        auto store = base::make<PVHealthStore>(dir.path());
        ASSERT_TRUE(save(*store, kept).success);
    }
    // Take the file back to the first schema: what the later steps added goes.
    sqlite3* db = openRaw(dir.path() / PVHealthStore::kDatabaseFileName);
    // sqlite3_exec stops at the first statement that fails, so the version, set last, drops to 1
    // only after everything before it was undone. A schema step added later needs its undoing in
    // this list as well.
    const char* back =
        "DROP INDEX objects_type; "
        "DROP TABLE activity_summaries; DROP TABLE medical_id; DROP TABLE characteristics; "
        "DROP TABLE object_authorizations; DROP TABLE authorization_records; "
        "DROP INDEX deleted_objects_uuid; ALTER TABLE deleted_objects DROP COLUMN user_deleted; "
        "PRAGMA user_version = 1;";
    ASSERT_EQ(sqlite3_exec(db, back, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);

    auto store = base::make<PVHealthStore>(dir.path());
    auto samples = store->_samplesOfType(*heartRate());
    ASSERT_TRUE(samples.ok());
    ASSERT_EQ(samples->size(), 1u);
    EXPECT_EQ((*samples)[0]->UUID(), kept->UUID());
    // Reading the old sample uses what the first schema had. Setting the blood type and the
    // user-initiated delete go further and try features that came with later steps.
    EXPECT_FALSE(store->_setBloodType(PVBloodTypeABPositive));
    Outcome removed = wait([&](auto done) {
        store->deleteObject((*samples)[0], PVDeleteObjectsOptionUserInitiated, done);
    });
    EXPECT_TRUE(removed.success);

    db = openRaw(dir.path() / PVHealthStore::kDatabaseFileName);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), HealthSchema::currentVersion());
    sqlite3_finalize(statement);
    sqlite3_close(db);
}
