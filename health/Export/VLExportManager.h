#pragma once
// Exports all of the user's health data in one run: streams every exported
// sample type from the store into the health-data document and the clinical
// document at once, copies the stored clinical documents beside them, packs
// the export folder into one ZIP archive and hands its path back, exactly once
// per started run. Runs on a global queue; the writing of sample content
// happens on its own serial output queue. Not the share sheet: the tab bar
// presents the archive through VLExportSource.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Export/VLHealthDataDocumentWriter.h"
#include "base/DispatchQueue.h"
#include "base/Error.h"
#include "health/PVObjectType.h"
#include "health/PVUnit.h"

namespace health {
class PVHealthStore;
class PVQuery;
class PVSample;
}  // namespace health
namespace healthui {
class PVDisplayTypeController;
class PVUnitPreferenceController;
}  // namespace healthui
class VLProfile;

inline constexpr const char* VLExportErrorDomain = "HealthExport";
// The run failed: a file could not be created, written or packed, or a query failed.
inline constexpr int64_t VLExportErrorCodeFailed = 100;
// Another run is under way.
inline constexpr int64_t VLExportErrorCodeInProgress = 101;
// The user cancelled the run.
inline constexpr int64_t VLExportErrorCodeCancelled = 102;

class VLExportManager : public std::enable_shared_from_this<VLExportManager> {
  public:
    using Completion = std::function<void(std::optional<std::filesystem::path> archive,
                                          std::optional<base::Error> error)>;

    // What a run reads from: the store, the catalogue and the user's units.
    struct Services {
        std::shared_ptr<health::PVHealthStore> healthStore;
        std::shared_ptr<healthui::PVDisplayTypeController> displayTypeController;
        std::shared_ptr<healthui::PVUnitPreferenceController> unitController;
        // The app's documents folder; <application data>/Documents when empty.
        std::filesystem::path documentsPath;
    };

    // Removes what a run killed mid-way left behind: the folder holds all of
    // the user's health data.
    explicit VLExportManager(Services services);
    // The profile's store, catalogue and units; the default documents folder.
    explicit VLExportManager(const std::shared_ptr<VLProfile>& profile);
    ~VLExportManager();
    VLExportManager(const VLExportManager&) = delete;
    VLExportManager& operator=(const VLExportManager&) = delete;

    // Starts a run; the completion is called once, on the run's thread, with
    // the archive or with the run's error. While a run is under way the request
    // is answered at once with VLExportErrorCodeInProgress.
    void createExportFileWithCompletion(Completion completion);
    // Asks the running export to stop; it then completes with no archive.
    void cancelCurrentExport();
    // Removes the export folder and the archive, except while a run is under
    // way (those are the running export's files).
    void cleanupExportFilesWithError(std::optional<base::Error> error);

    bool exportInProgress() const { return exportInProgress_.load(); }
    void setExportInProgress(bool value) { exportInProgress_.store(value); }
    bool exportFailed() const { return exportFailed_.load(); }
    void setExportFailed(bool value) { exportFailed_.store(value); }

    const std::filesystem::path& documentsPath() const { return documentsPath_; }
    const std::filesystem::path& exportPath() const { return exportPath_; }
    const std::filesystem::path& filePath() const { return filePath_; }
    const std::filesystem::path& CDAFilePath() const { return CDAFilePath_; }
    const std::filesystem::path& archivePath() const { return archivePath_; }

    // The exported types of a kind with a code from 0 to 141, ascending.
    static std::vector<health::PVObjectTypePtr> _getAllOrdinaryDataTypesOfKind(
        health::PVObjectTypeKind kind);
    // The exported quantity types of a clinical-document group (0, 1, 2).
    static std::vector<health::PVObjectTypePtr> _getAllOrdinaryDataTypesOfCategory(int group);
    static bool isExportedTypeCode(int64_t code);

    // The user's unit for a type: its display type's (blood pressure unified)
    // preferred unit, else the type's own unit.
    std::optional<health::PVUnit> _preferredUnitForObjectType(
        const health::PVObjectType& type) const;

    // Samples per anchored batch. Reading goes on while the writers work,
    // until a document has kMaxBacklog or more samples handed to it and not yet
    // written, so fewer than kMaxBacklog + kBatchSize ever wait unwritten.
    static constexpr int64_t kBatchSize = 2000;
    static constexpr int64_t kMaxBacklog = 10000;

  private:
    struct Run;
    struct RunSignal;
    void runExport(const std::shared_ptr<Run>& run);
    void removeExportFiles();

    // Phases; each answers whether the run may go on.
    void queryForDateRanges(const std::shared_ptr<Run>& run);
    void writeHeadsAndPerson(const std::shared_ptr<Run>& run);
    void writeQuantityType(const std::shared_ptr<Run>& run,
                           const health::PVObjectTypePtr& type,
                           bool lastOfGroup);
    void writeCategoryType(const std::shared_ptr<Run>& run, const health::PVObjectTypePtr& type);
    void writeCorrelationType(const std::shared_ptr<Run>& run, const health::PVObjectTypePtr& type);
    void writeWorkouts(const std::shared_ptr<Run>& run);
    void writeWorkoutRoutes(const std::shared_ptr<Run>& run,
                            const std::shared_ptr<health::PVSample>& workout);
    void writeActivitySummaries(const std::shared_ptr<Run>& run);
    void writeHRVAndTachograms(const std::shared_ptr<Run>& run);
    void exportHealthRecords(const std::shared_ptr<Run>& run);
    // Copies one stored document under a free date name, which it answers.
    std::string _writeHealthRecord(const health::PVSample& document,
                                   const std::filesystem::path& directory,
                                   std::set<std::string>& fileNamesInUse,
                                   std::optional<base::Error>* error);
    void archiveExportDirectory(const std::shared_ptr<Run>& run);
    void fail(const std::shared_ptr<Run>& run, base::Error error);

    Services services_;
    std::shared_ptr<base::DispatchQueue> outputSerialQueue_;
    // The clinical document is written beside the health-data document, on a
    // queue of its own, so the two documents fill in parallel.
    std::shared_ptr<base::DispatchQueue> clinicalSerialQueue_;
    // Until both queues have run everything queued so far.
    void waitForWriters();
    // Queues a phase's writing on the output queue: skipped once the run has
    // failed or ended, a failure of the health-data writer fails the run, and
    // the phase's wait ends after it.
    void writeOnOutputQueue(const std::shared_ptr<Run>& run,
                            const std::shared_ptr<RunSignal>& signal,
                            std::function<void()> write);
    // A phase whose query failed: the run fails and its wait ends.
    void failPhase(const std::shared_ptr<Run>& run,
                   const std::shared_ptr<RunSignal>& signal,
                   std::string what);
    // A record's value and unit text: a quantity in the user's unit, a
    // category value by its name, anything else nothing.
    VLHealthDataDocumentWriter::RecordValue recordValueOf(const health::PVSample& sample,
                                                          std::string& unitText) const;
    // Runs a query until it signals (or the run fails), then stops it.
    void runQuery(const std::shared_ptr<Run>& run,
                  const std::shared_ptr<health::PVQuery>& query,
                  const std::shared_ptr<RunSignal>& signal);
    std::filesystem::path documentsPath_;
    std::filesystem::path exportPath_;
    std::filesystem::path filePath_;
    std::filesystem::path CDAFilePath_;
    std::filesystem::path archivePath_;
    std::atomic<bool> exportInProgress_{false};
    std::atomic<bool> exportFailed_{false};
    std::mutex runMutex_;
    std::shared_ptr<Run> currentRun_;
};
