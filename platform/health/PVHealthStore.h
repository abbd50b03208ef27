#pragma once
// The health-data store: samples, their sources, key-value defaults, source
// order, badge counts, authorization records, characteristics and the
// medical ID kept in one SQLite file of a profile's data folder (records in
// PVHealthStoreRecords.cpp). Every call does its work on the store's own
// serial queue and calls its completion there (never on the caller's
// thread); a save or delete is one transaction and reports success only once
// it is committed. Not the queries: they read through the journal calls.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/DateComponents.h"
#include "base/DateInterval.h"
#include "base/DispatchQueue.h"
#include "base/Error.h"
#include "base/UUID.h"
#include "base/Value.h"
#include "base/WeakSet.h"
#include "health/PVActivitySummary.h"
#include "health/PVAuthorizationRecord.h"
#include "health/PVCharacteristicValues.h"
#include "health/PVDemographicsInformationWrapper.h"
#include "health/PVDevice.h"
#include "health/PVHealthPeripheral.h"
#include "health/PVMedicalIDData.h"
#include "health/PVObject.h"
#include "health/PVPairedDevicesSnapshot.h"
#include "health/PVSample.h"
#include "health/PVSortDescriptor.h"
#include "health/PVSource.h"
#include "health/PVSourceRevision.h"
#include "health/PVWorkout.h"
#include "health/StorePredicate.h"

namespace health {

class HealthDatabase;
class PVHealthStore;

// The user-info key of a notification's badge domain (an integer).
inline constexpr const char* kPVNotificationsDomainKey = "PVNotificationsDomain";
inline constexpr int64_t PVNotificationsDomainEmergencySOS = 0;

// The key-value default that holds the user's name (a dictionary of the two
// name keys), as onboarding and the profile write it.
inline constexpr const char* kPVTivoranNameUserDefaultKey = "PVTivoranName";
inline constexpr const char* kPVTivoranFirstNameUserDefaultKey = "PVTivoranFirstName";
inline constexpr const char* kPVTivoranLastNameUserDefaultKey = "PVTivoranLastName";

// Posted across processes when a source is added to the store or removed.
inline constexpr const char* kPVSourceListDidChangeNotification =
    "com.quenvar.health.SourceListDidChange";

// The bits of a delete's options. 0 deletes the objects (a correlation with
// its members); PVDeleteObjectsOptionUserInitiated (2) marks the deletion as
// the user's, so the store refuses to save those objects again (a copy that
// another device or app still holds does not come back);
// PVDeleteObjectsOptionIncludeAssociatedObjects (1) also deletes the samples
// associated with a deleted workout. The callers pass 0, 2 and 3.
enum PVDeleteObjectsOptions : int64_t {
    PVDeleteObjectsOptionNone = 0,
    PVDeleteObjectsOptionIncludeAssociatedObjects = 1,
    PVDeleteObjectsOptionUserInitiated = 2,
};

// Told after each committed save or delete, on the store's queue, with the
// data-type codes it touched (the queries' update handlers hang on this).
class PVHealthStoreObserver {
  public:
    virtual ~PVHealthStoreObserver() = default;
    virtual void healthStoreDidCommitChanges(PVHealthStore& store,
                                             const std::set<int64_t>& dataTypeCodes) = 0;
    // A characteristic (its data-type code) was set.
    virtual void healthStoreDidChangeCharacteristic(PVHealthStore& /*store*/,
                                                    int64_t /*dataTypeCode*/) {}
};

// What the cloud-sync wait reports while the store is still receiving data.
struct PVCloudSyncProgress {
    int64_t completedUnitCount = 0;
    int64_t totalUnitCount = 0;
    double fractionCompleted() const {
        return totalUnitCount > 0 ? static_cast<double>(completedUnitCount) / totalUnitCount : 0;
    }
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
    using DevicesHandler =
        std::function<void(std::vector<PVDevice> devices, std::optional<base::Error> error)>;
    using AuthorizationRecordsHandler =
        std::function<void(std::map<PVSource, PVAuthorizationRecord> records,
                           std::optional<base::Error> error)>;
    using ObjectAuthorizationHandler =
        std::function<void(std::map<PVSource, int64_t> statuses, std::optional<base::Error> error)>;
    using MedicalIDHandler = std::function<void(std::optional<PVMedicalIDData> medicalID,
                                                std::optional<base::Error> error)>;
    using DemographicsHandler =
        std::function<void(std::optional<PVDemographicsInformationWrapper> information,
                           std::optional<base::Error> error)>;

    struct Options {
        // The writer of objects saved without a source of their own.
        PVSourceRevision defaultSourceRevision{
            PVSource("Health", "com.quenvar.health", PVSource::Kind::LocalDevice)};
        // How long a write waits for another process's lock before it fails
        // with the database-accessibility error.
        int busyTimeoutMilliseconds = 5000;
        // Reads an existing file without writing anything to it (for a store
        // the user may only read); every write fails with the accessibility
        // error.
        bool readOnly = false;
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

    // Saving objects as they are read (an import of any size in bounded
    // memory): the producer runs on the store's queue inside one write
    // transaction and hands each object to the writer. The first refusal,
    // the writer's or the producer's own, rolls back everything, so the
    // call stores all or nothing. The objects are not updated with what
    // the store gave them (the caller is expected to let them go).
    class ObjectWriter {
      public:
        virtual ~ObjectWriter() = default;
        // Checks and inserts one object (a correlation with its members).
        virtual std::optional<base::Error> save(const PVObjectPtr& object) = 0;
        // Associates a sample with a workout; both must be saved by now
        // (in this call or before it).
        virtual std::optional<base::Error> associate(const base::UUID& sample,
                                                     const base::UUID& workout) = 0;
    };
    using ObjectProducer = std::function<std::optional<base::Error>(ObjectWriter& writer)>;
    void saveObjectsFromProducer(ObjectProducer producer, Completion completion);

    // Deleting. A correlation takes its members with it. An object the store
    // does not hold fails the whole call and nothing is deleted. options are
    // PVDeleteObjectsOptions bits (the callers pass 0, 2, 3); every delete is
    // journalled, and a call deletes all it names or nothing.
    void deleteObject(PVObjectPtr object, int64_t options, Completion completion);
    void _deleteObjects(std::vector<PVObjectPtr> objects, int64_t options, Completion completion);
    void deleteObjectsOfType(PVObjectTypePtr type,
                             std::optional<StorePredicate> predicate,
                             CountCompletion completion);
    void deleteObjectsOfType(PVObjectTypePtr type,
                             std::optional<StorePredicate> predicate,
                             int64_t options,
                             Completion completion);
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

    // Badge counts per notification domain (the number a notification's user
    // info holds under kPVNotificationsDomainKey; 0 is the emergency contacts').
    void setBadgeCount(int64_t count, int64_t domain, Completion completion);
    void badgeCountForDomain(
        int64_t domain,
        std::function<void(std::optional<int64_t>, std::optional<base::Error>)> handler);

    // Sources and devices. Every source that wrote samples or asked for
    // authorization, by name.
    void allSourcesWithCompletion(SourcesHandler handler);
    // The sources that take part in authorization (apps), and the device
    // sources (this phone, watches, gym equipment), in the given order.
    static std::vector<PVSource> pv_sourcesForAuthorizationWithSources(
        const std::vector<PVSource>& sources);
    static std::vector<PVSource> pv_sourcesForDevicesWithSources(
        const std::vector<PVSource>& sources);
    // The devices of stored samples whose property (a PVDevicePropertyKey) is
    // one of the values, each device once.
    void _fetchDevicesMatchingProperty(std::string propertyKey,
                                       std::set<std::string> values,
                                       DevicesHandler handler);

    // The radio's health accessories (filter PVHealthPeripheralFilterPaired:
    // the paired ones only) and the paired watches, from the behaviour settings.
    void healthPeripheralsWithFilter(
        int64_t filter,
        std::function<void(std::vector<PVHealthPeripheral>, std::optional<base::Error>)> handler);
    void fetchZeppraSyncPairedDevicesWithCompletion(
        std::function<void(std::optional<PVPairedDevicesSnapshot>, std::optional<base::Error>)>
            handler);

    // Authorization. An app's request leaves a record per type (requested
    // reading and sharing, status 0 until the user decides); requesting again
    // adds to what was asked and keeps the status.
    void requestAuthorization(PVSource source,
                              std::vector<PVObjectTypePtr> typesToShare,
                              std::vector<PVObjectTypePtr> typesToRead,
                              Completion completion);
    // Every record of a type, keyed by its app.
    void allAuthorizationRecordsForType(PVObjectTypePtr type, AuthorizationRecordsHandler handler);
    // Every record of one app, by data-type code (empty for an app that never asked).
    using SourceAuthorizationRecordsHandler =
        std::function<void(std::map<int64_t, PVAuthorizationRecord> records,
                           std::optional<base::Error> error)>;
    void authorizationRecordsForBundleIdentifier(std::string bundleIdentifier,
                                                 SourceAuthorizationRecordsHandler handler);
    // Sets the statuses (0 or 101-104) of the bundle's records; a status out
    // of range, an unknown bundle or a type it never asked for fails the call
    // and changes nothing.
    void setAuthorizationStatuses(std::vector<std::pair<PVObjectTypePtr, int64_t>> statuses,
                                  std::string bundleIdentifier,
                                  Completion completion);
    // Per-object reading permissions (PVObjectAuthorizationStatus) of the
    // apps that asked to read the sample's type, keyed by app.
    void retrieveAllAuthorizationRecordsForSample(PVSamplePtr sample,
                                                  ObjectAuthorizationHandler handler);
    void _setObjectAuthorizationStatus(int64_t status,
                                       std::vector<PVSamplePtr> samples,
                                       std::string bundleIdentifier,
                                       Completion completion);
    // Forgets every per-object permission of the samples.
    void resetSelectedObjectAuthorizationStatuses(std::vector<PVSamplePtr> samples,
                                                  Completion completion);

    // Characteristics. Synchronous, callable from any thread; an
    // unset characteristic reads as its NotSet value (the birth date: none).
    // A setter refuses a code out of range and a birth date that is no day;
    // observers hear of every set (healthStoreDidChangeCharacteristic).
    base::Result<PVBiologicalSexObject> biologicalSexWithError();
    base::Result<PVBloodTypeObject> bloodTypeWithError();
    base::Result<PVFitzpatrickSkinTypeObject> fitzpatrickSkinTypeWithError();
    base::Result<PVWheelchairUseObject> wheelchairUseWithError();
    base::Result<std::optional<base::DateComponents>> dateOfBirthComponentsWithError();
    [[nodiscard]] std::optional<base::Error> _setBiologicalSex(int64_t biologicalSex);
    [[nodiscard]] std::optional<base::Error> _setBloodType(int64_t bloodType);
    [[nodiscard]] std::optional<base::Error> _setFitzpatrickSkinType(int64_t skinType);
    [[nodiscard]] std::optional<base::Error> _setWheelchairUse(int64_t wheelchairUse);
    // Year, month and day of the Gregorian calendar; none clears it.
    [[nodiscard]] std::optional<base::Error> _setDateOfBirthComponents(
        std::optional<base::DateComponents> components);
    // All five at once, on the store's queue.
    void pv_fetchExistingDemographicInformationWithCompletion(DemographicsHandler handler);
    // The string-table key suffix of texts that differ for wheelchair users.
    static std::string localizationStringSuffixForWheelchairUser(bool isWheelchairUser);

    // The medical ID: at most one record. Saving and deleting post
    // kPVMedicalIDDidChangeNotification once committed.
    void fetchMedicalIDDataWithCompletion(MedicalIDHandler handler);
    // A new, empty record (not saved).
    PVMedicalIDData createMedicalIDData() const;
    void updateMedicalIDData(PVMedicalIDData medicalID, Completion completion = {});
    void deleteMedicalIDData(Completion completion = {});

    // Waiting for the cloud restore. While the status is -1 (still receiving)
    // the progress handler gets the progress and the completion waits until
    // the status changes, or answers -1 after cloudSyncWaitSeconds so that
    // the caller may ask again; any other status answers at once. The status
    // starts from the behaviour settings (PVBehavior::cloudSyncStatus).
    void waitForCloudSync(
        std::function<void(PVCloudSyncProgress)> progressHandler,
        std::function<void(int64_t status, std::optional<base::Error>)> completion);
    void _setCloudSyncStatus(int64_t status, PVCloudSyncProgress progress = {});
    int64_t _cloudSyncStatus() const;
    static constexpr double cloudSyncWaitSeconds = 30;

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

    // Reads for the queries.
    // Synchronous, on the calling thread, through a connection of their own
    // (so a long read never holds up the store's writes); defined in
    // PVHealthStoreQueries.cpp.
    struct _QuantityRow {
        base::Date startDate;
        base::Date endDate;
        double value = 0;                        // in the type's canonical unit
        std::shared_ptr<const PVSource> source;  // rows of one source share it
    };
    // Matching samples of a quantity type, by start date.
    base::Result<std::vector<_QuantityRow>> _quantityRowsOfType(
        const PVObjectType& type,
        const std::optional<StorePredicate>& predicate);
    // The UUIDs of matching samples in the order of the descriptors (store
    // order after them), at most limit of them.
    base::Result<std::vector<base::UUID>> _sampleUUIDs(
        const PVObjectType& type,
        const std::optional<StorePredicate>& predicate,
        const std::vector<PVSortDescriptor>& sortDescriptors,
        std::optional<int64_t> limit);
    // The codes of the types that have matching samples, ascending (without
    // the activity summaries: they are no samples).
    base::Result<std::vector<int64_t>> _dataTypesOfSamples(
        const std::optional<StorePredicate>& predicate);
    // The first start and the last end of the matching samples of each type, by
    // code (with the activity summaries' days when there is no predicate).
    base::Result<std::map<int64_t, base::DateInterval>> _dateRangesByDataType(
        const std::optional<StorePredicate>& predicate);
    // The sources of matching samples of a type (of any type when type is null).
    base::Result<std::vector<PVSource>> _sourcesOfSamples(
        const PVObjectType* type,
        const std::optional<StorePredicate>& predicate);
    // Activity summaries that match, by day.
    base::Result<std::vector<PVActivitySummaryPtr>> _activitySummaries(
        const std::optional<PVPredicate>& predicate);
    // Saves activity summaries (one per day; a day saved again is replaced) in
    // one transaction; a summary without a day fails the call.
    void saveActivitySummaries(std::vector<PVActivitySummaryPtr> summaries, Completion completion);
    // Every association of a sample with a workout: (sample, workout) pairs.
    base::Result<std::vector<std::pair<base::UUID, base::UUID>>> _workoutSampleAssociations();
    // The bundle identifiers of the user's order of sources for a type (first wins).
    base::Result<std::vector<std::string>> _orderedSourceBundleIdentifiers(
        const PVObjectType& type);

  private:
    [[nodiscard]] std::optional<base::Error> _withQueryDatabase(
        const std::function<std::optional<base::Error>(HealthDatabase&)>& body);
    std::mutex queryDatabaseMutex_;
    std::shared_ptr<HealthDatabase> queryDatabase_;
    // End of the reads for the queries.

  private:
    struct Impl;
    struct CloudSync;

    // For the records' file: runs body inside one write transaction on the
    // store's queue (the caller is on it), or reads with the database open.
    // body sets its flag when it added or removed a source.
    [[nodiscard]] std::optional<base::Error> writeInTransaction(
        const std::function<std::optional<base::Error>(HealthDatabase&, bool& sourcesChanged)>&
            body);
    base::Result<HealthDatabase*> openDatabase();
    void notifyCharacteristicChanged(int64_t dataTypeCode);
    CloudSync& cloudSync() const;
    // The demographics' names (key-value domain) and latest height and weight.
    void addNamesAndBodyMeasurements(PVDemographicsInformationWrapper information,
                                     DemographicsHandler handler);
    void latestQuantity(const char* identifier,
                        std::function<void(std::optional<PVQuantity>)> handler);

    template <class F>
    auto onQueue(F&& work);
    void deleteObjectsOfTypeWithOptions(PVObjectTypePtr type,
                                        std::optional<StorePredicate> predicate,
                                        int64_t options,
                                        CountCompletion completion);
    void finishWrite(const std::set<int64_t>& types);

    std::filesystem::path databasePath_;
    Options options_;
    std::shared_ptr<base::DispatchQueue> queue_;
    std::unique_ptr<Impl> impl_;  // touched on queue_ only
    std::mutex observersMutex_;
    base::WeakSet<PVHealthStoreObserver> observers_;
    mutable std::once_flag cloudSyncOnce_;
    mutable std::shared_ptr<CloudSync> cloudSync_;  // made on first use (PVHealthStoreRecords.cpp)
};

}  // namespace health
