#pragma once
// The health-data store: samples, their sources, key-value defaults, source
// order and badge counts kept in one SQLite file of a profile's data folder.
// Every call does its work on the store's own serial queue and calls its
// completion there (never on the caller's thread); a save or delete is one
// transaction and reports success only once it is committed. Not the queries:
// they read through the journal calls at the end.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/DispatchQueue.h"
#include "base/Error.h"
#include "base/UUID.h"
#include "base/Value.h"
#include "base/WeakSet.h"
#include "health/PVObject.h"
#include "health/PVSample.h"
#include "health/PVSource.h"
#include "health/PVSourceRevision.h"
#include "health/PVWorkout.h"
#include "health/StorePredicate.h"

namespace health {

class HealthDatabase;
class PVHealthStore;

// Told after each committed save or delete, on the store's queue, with the
// data-type codes it touched (the queries' update handlers hang on this).
class PVHealthStoreObserver {
  public:
    virtual ~PVHealthStoreObserver() = default;
    virtual void healthStoreDidCommitChanges(PVHealthStore& store,
                                             const std::set<int64_t>& dataTypeCodes) = 0;
};

// An object removed from the store, as the journal remembers it.
struct PVDeletedObjectRecord {
    base::UUID UUID;
    int64_t dataTypeCode = 0;
    int64_t anchor = 0;
    base::Date deletionDate;
};

class PVHealthStore : public std::enable_shared_from_this<PVHealthStore> {
  public:
    using Completion = std::function<void(bool success, std::optional<base::Error> error)>;
    using CountCompletion =
        std::function<void(bool success, int64_t deletedCount, std::optional<base::Error> error)>;
    using ValueHandler =
        std::function<void(std::optional<base::Value> value, std::optional<base::Error> error)>;
    using SourcesHandler =
        std::function<void(std::vector<PVSource> sources, std::optional<base::Error> error)>;

    struct Options {
        // The writer of objects saved without a source of their own.
        PVSourceRevision defaultSourceRevision{
            PVSource("Health", "com.quenvar.health", PVSource::Kind::LocalDevice)};
        // How long a write waits for another process's lock before it fails
        // with the database-accessibility error.
        int busyTimeoutMilliseconds = 5000;
    };

    static constexpr const char* kDatabaseFolderName = "Health";
    static constexpr const char* kDatabaseFileName = "healthdb.sqlite";

    // The store of the app's data folder: <applicationDataDirectory>/Health/healthdb.sqlite.
    PVHealthStore();
    // The store of a folder (created when absent): <folder>/healthdb.sqlite.
    explicit PVHealthStore(std::filesystem::path folder);
    PVHealthStore(std::filesystem::path folder, Options options);
    ~PVHealthStore();
    PVHealthStore(const PVHealthStore&) = delete;
    PVHealthStore& operator=(const PVHealthStore&) = delete;

    const std::filesystem::path& databasePath() const { return databasePath_; }
    // The serial queue the store works and calls back on.
    const std::shared_ptr<base::DispatchQueue>& queue() const { return queue_; }

    // Saving. Every object is checked first; one refusal stores nothing of the
    // call. Saved objects get their creation date, source and persistent ID.
    void saveObjects(std::vector<PVObjectPtr> objects, Completion completion);
    void saveObject(PVObjectPtr object, Completion completion);
    // Associates samples with a saved workout, saving those not yet saved.
    void addSamples(std::vector<PVSamplePtr> samples, PVWorkoutPtr workout, Completion completion);

    // Deleting. A correlation takes its members with it. An object the store
    // does not hold fails the whole call and nothing is deleted. options are
    // accepted as the callers pass them (0, 2, 3); every delete is journalled.
    void deleteObject(PVObjectPtr object, int64_t options, Completion completion);
    void _deleteObjects(std::vector<PVObjectPtr> objects, int64_t options, Completion completion);
    void deleteObjectsOfType(PVObjectTypePtr type,
                             std::optional<StorePredicate> predicate,
                             CountCompletion completion);
    // Every sample of these types written by the source (all sources when empty).
    void deleteAllSamplesWithTypes(std::vector<PVObjectTypePtr> types,
                                   std::string sourceBundleIdentifier,
                                   int64_t options,
                                   Completion completion);
    // The source's samples and the source itself.
    void deleteSourceWithBundleIdentifier(std::string bundleIdentifier, Completion completion);

    // Key-value defaults, kept in base::Value's binary encoding; a null value removes the key.
    void setDefaultValue(base::Value value, std::string key, Completion completion);
    void getDefaultValueForKey(std::string key, ValueHandler handler);

    // The user's order of sources for a type (first wins).
    void orderedSourcesForObjectType(PVObjectTypePtr type, SourcesHandler handler);
    void updateOrderedSources(std::vector<PVSource> sources,
                              PVObjectTypePtr type,
                              Completion completion);

    // Badge counts per notification domain.
    void setBadgeCount(int64_t count, std::string domain, Completion completion);
    void badgeCountForDomain(
        std::string domain,
        std::function<void(std::optional<int64_t>, std::optional<base::Error>)> handler);

    // Observers of committed changes (held weakly).
    void addObserver(const std::shared_ptr<PVHealthStoreObserver>& observer);
    void removeObserver(const std::shared_ptr<PVHealthStoreObserver>& observer);

    // The journal, for the queries. Synchronous: callable from any thread
    // (including the store's queue). Anchors grow with every insert and every
    // delete; a sample's anchor is its _persistentID().
    base::Result<int64_t> currentAnchor();
    base::Result<PVSampleArray> samplesAfterAnchor(
        const PVObjectType& type,
        int64_t anchor,
        std::optional<int64_t> limit,
        const std::optional<StorePredicate>& predicate = {});
    base::Result<std::vector<PVDeletedObjectRecord>> deletedObjectsAfterAnchor(
        const PVObjectType& type,
        int64_t anchor,
        std::optional<int64_t> limit);
    // Samples of a type that match, by start date then anchor.
    base::Result<PVSampleArray> _samplesOfType(const PVObjectType& type,
                                               const std::optional<StorePredicate>& predicate = {},
                                               std::optional<int64_t> limit = {});

  private:
    struct Impl;

    template <class F>
    auto onQueue(F&& work);
    void finishWrite(const std::set<int64_t>& types);

    std::filesystem::path databasePath_;
    Options options_;
    std::shared_ptr<base::DispatchQueue> queue_;
    std::unique_ptr<Impl> impl_;  // touched on queue_ only
    std::mutex observersMutex_;
    base::WeakSet<PVHealthStoreObserver> observers_;
};

}  // namespace health
