/*
 * Exports the health store as two XML documents and hands the caller one archive.
 * createExportFileWithCompletion admits one run at a time and starts runExport on a global queue,
 * which reads the store phase by phase. Query handlers pass samples to two serial queues, one per
 * document, while the run's thread waits on signals and on a limit of queued samples. The first
 * error is kept in the run, and exportFailed_ makes the later steps skip their work. Success or
 * not, runExport closes the run, goes idle and then calls the completion.
 */
#include "Export/VLExportManager.h"

#include <condition_variable>
#include <cstdio>
#include <map>
#include <set>

#include <libxml/parser.h>

#include "Export/VLClinicalDocumentWriter.h"
#include "Export/VLExportFormatting.h"
#include "Export/VLExportManagerRun.h"
#include "Export/VLHealthDataDocumentWriter.h"
#include "VLProfile.h"
#include "base/Calendar.h"
#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/Locale.h"
#include "base/LocalizedString.h"
#include "base/Logger.h"
#include "base/TimeZone.h"
#include "health/PVActivitySummary.h"
#include "health/PVActivitySummaryQuery.h"
#include "health/PVAnchoredObjectQuery.h"
#include "health/PVArchiveCreator.h"
#include "health/PVCDADocumentSample.h"
#include "health/PVCategorySample.h"
#include "health/PVCorrelation.h"
#include "health/PVCorrelationQuery.h"
#include "health/PVCreateSerialDispatchQueue.h"
#include "health/PVDateRangeQuery.h"
#include "health/PVDocumentQuery.h"
#include "health/PVHealthStore.h"
#include "health/PVHeartRateVariabilityUtilities.h"
#include "health/PVHeartbeatSeriesSample.h"
#include "health/PVQuantitySample.h"
#include "health/PVQuantityType.h"
#include "health/PVQueryExecutor.h"
#include "health/PVSampleQuery.h"
#include "health/PVSortDescriptor.h"
#include "health/PVTypeIdentifiers.h"
#include "health/PVWorkout.h"
#include "health/PVWorkoutActivityType.h"
#include "health/PVWorkoutRoute.h"
#include "health/PVWorkoutRouteQuery.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVUnitPreferenceController.h"

using health::PVObjectTypePtr;
using health::PVSamplePtr;

namespace {

const base::Logger& exportLog() {
    static const base::Logger log("com.quenvar.Health", "export");
    return log;
}

// Fills the first "%@" with a and the next one with b. As b defaults to an empty string, a second
// placeholder without a value disappears from the text.
std::string format(const char* pattern, const std::string& a, const std::string& b = {}) {
    std::string out = pattern;
    for (const std::string* value : {&a, &b}) {
        const size_t at = out.find("%@");
        if (at != std::string::npos) {
            out.replace(at, 2, *value);
        }
    }
    return out;
}

base::Error exportError(int64_t code, std::string description) {
    return base::Error::withDescription(VLExportErrorDomain, code, std::move(description));
}

std::string fileBaseName(const char* key, const char* fallback) {
    std::string name = base::localizedString(key, "Tivoran-Localizable", "");
    // A missing key reads as itself; a name must not climb out of its folder.
    if (name.empty() || name == key || name.find('/') != std::string::npos || name == "." ||
        name == "..") {
        name = fallback;
    }
    return name;
}

std::vector<health::PVSortDescriptor> byEndDate() {
    return {health::PVSortDescriptor{health::PVSampleSortIdentifierEndDate, true}};
}

// Collects what the health-data writer needs for one sample, whatever its kind. A source without a
// version and a sample without a device give empty strings, so callers need no checks of their
// own.
VLHealthDataDocumentWriter::ObjectAttributes attributesOf(const health::PVSample& sample) {
    VLHealthDataDocumentWriter::ObjectAttributes o;
    o.sourceName = sample.sourceRevision().source().name();
    o.sourceVersion = sample.sourceRevision().version().value_or("");
    o.device = sample.device() ? sample.device()->description() : std::string();
    o.creationDate = sample.creationDate();
    o.startDate = sample.startDate();
    o.endDate = sample.endDate();
    o.metadata = sample.metadata();
    return o;
}

}  // namespace

// The paths must be set before removeExportFiles runs, as it deletes by exportPath_ and
// archivePath_. That call clears what an earlier process may have left, so creating a manager also
// discards an archive from a former export.
VLExportManager::VLExportManager(Services services) : services_(std::move(services)) {
    outputSerialQueue_ = health::PVCreateSerialDispatchQueue("VLExportManager");
    clinicalSerialQueue_ = health::PVCreateSerialDispatchQueue("VLExportManager", "clinical");
    // An empty documentsPath selects the application's own folder; the constructor that takes a
    // profile relies on this by passing an empty path.
    documentsPath_ = services_.documentsPath.empty()
                         ? base::applicationDataDirectory() / "Documents"
                         : services_.documentsPath;
    exportPath_ = documentsPath_ / "quenvar_health_export";
    filePath_ = exportPath_ / (fileBaseName("EXPORT_DATA_FILE_XML", "export") + ".xml");
    CDAFilePath_ = exportPath_ / (fileBaseName("EXPORT_DATA_FILE_CDA", "export_cda") + ".xml");
    archivePath_ = documentsPath_ / (fileBaseName("EXPORT_DATE_FILE_ZIP", "export") + ".zip");
    removeExportFiles();
}

VLExportManager::VLExportManager(const std::shared_ptr<VLProfile>& profile)
    : VLExportManager(Services{profile->healthStore(),
                               profile->displayTypeController(),
                               profile->unitController(),
                               {}}) {}

VLExportManager::~VLExportManager() = default;

// Decides which type codes the generic quantity, category and correlation phases read. Code 139 is
// absent here because writeHRVAndTachograms reads it by itself; adding it would let a generic
// phase pick it up as well and write its samples twice.
bool VLExportManager::isExportedTypeCode(int64_t code) {
    if (code >= 0 && code <= 58) {
        return code != 6 && code != 11;
    }
    static const std::set<int64_t> others = {60, 61, 62,  63,  64,  65,  66,  70,  71,  72,  73, 75,
                                             78, 80, 81,  83,  87,  88,  89,  90,  91,  92,  95, 96,
                                             97, 99, 110, 111, 113, 114, 118, 124, 125, 137, 138};
    return others.count(code) != 0;
}

std::vector<PVObjectTypePtr> VLExportManager::_getAllOrdinaryDataTypesOfKind(
    health::PVObjectTypeKind kind) {
    std::vector<PVObjectTypePtr> types;
    // Codes are visited in rising order, which also fixes the order of the types in the documents.
    // A code that yields no type object is passed over.
    for (int64_t code = 0; code <= 141; ++code) {
        if (!isExportedTypeCode(code)) {
            continue;
        }
        auto type = health::PVObjectType::dataTypeWithCode(code);
        if (type && type->kind() == kind) {
            types.push_back(type);
        }
    }
    return types;
}

// The number is compared with the values of VLClinicalDocumentWriter::Group, so renumbering that
// enum would change what the calls in runExport select.
std::vector<PVObjectTypePtr> VLExportManager::_getAllOrdinaryDataTypesOfCategory(int group) {
    std::vector<PVObjectTypePtr> types;
    for (const auto& type : _getAllOrdinaryDataTypesOfKind(health::PVObjectTypeKind::Quantity)) {
        if (static_cast<int>(VLClinicalDocumentWriter::groupForTypeCode(type->code())) == group) {
            types.push_back(type);
        }
    }
    return types;
}

// Finds the unit in which values of a type are written. The user's choice comes first, but a
// quantity type falls back to its canonical unit when there is no choice, no controller, or a unit
// that cannot express the type. For other types the result may be empty.
std::optional<health::PVUnit> VLExportManager::_preferredUnitForObjectType(
    const health::PVObjectType& type) const {
    std::optional<health::PVUnit> unit;
    if (services_.displayTypeController && services_.unitController) {
        if (auto displayType = services_.displayTypeController->displayTypeForObjectType(type)) {
            unit = services_.unitController->unitForDisplayType(*displayType);
        }
    }
    const auto* quantityType = dynamic_cast<const health::PVQuantityType*>(&type);
    if (quantityType != nullptr && (!unit || !quantityType->isCompatibleWithUnit(*unit))) {
        unit = quantityType->canonicalUnit();
    }
    return unit;
}

void VLExportManager::createExportFileWithCompletion(Completion completion) {
    // libxml2 sets up its globals lazily and without a lock; the two document
    // writers start on different threads, so set them up here first.
    xmlInitParser();
    auto run = std::make_shared<Run>();
    {
        // The test and the setting of exportInProgress_ share one lock, so two callers at the same
        // moment cannot both start a run. currentRun_ is set under it too, which lets
        // cancelCurrentExport find the run as soon as the flag is up.
        std::lock_guard lock(runMutex_);
        if (exportInProgress_.load()) {
            if (completion) {
                completion(std::nullopt, exportError(VLExportErrorCodeInProgress,
                                                     "An export is already in progress."));
            }
            return;
        }
        exportInProgress_.store(true);
        exportFailed_.store(false);
        currentRun_ = run;
    }
    run->completion = std::move(completion);
    // One fixed offset for the whole run, so every date of the documents agrees.
    const int offset = base::TimeZone::current().secondsFromGMT(base::Date::now());
    run->xmlDates = VLExportDateFormat(VLExportDateFormat::Style::XML, offset);
    run->cdaDates = VLExportDateFormat(VLExportDateFormat::Style::CDA, offset);
    // The captured pointer keeps the manager alive until the run has ended. It also means that the
    // manager must be owned by a shared_ptr, or shared_from_this throws.
    auto self = shared_from_this();
    base::DispatchQueue::global()->async([self, run] { self->runExport(run); });
}

// Asks the run to stop and returns without waiting for it. The run notices at its next check of
// exportFailed_ and reports through its own completion; without a run in progress nothing happens.
void VLExportManager::cancelCurrentExport() {
    std::shared_ptr<Run> run;
    {
        std::lock_guard lock(runMutex_);
        if (!exportInProgress_.load()) {
            return;
        }
        run = currentRun_;
    }
    if (run) {
        {
            std::lock_guard lock(run->mutex);
            // An error that is already there stays, so a cancellation that follows a real failure
            // does not hide the cause.
            if (!run->error) {
                run->error = exportError(VLExportErrorCodeCancelled, "The export was cancelled.");
            }
        }
        exportFailed_.store(true);
        run->wake();
    }
}

// Does nothing during a run, whose files are still being written; a failed run removes its files
// itself. The error passed in has no influence.
void VLExportManager::cleanupExportFilesWithError(std::optional<base::Error>) {
    if (exportInProgress_.load()) {
        return;
    }
    removeExportFiles();
}

void VLExportManager::removeExportFiles() {
    // What stays behind is written over by the next export.
    for (const auto& path : {exportPath_, archivePath_}) {
        if (!base::fileExists(path))
            continue;
        if (auto error = base::removeItem(path))
            exportLog().error("Export files not removed: " + error->localizedDescription());
    }
}

// Ends the run from any thread. The error is stored before the flag goes up, so whoever sees
// exportFailed_ finds the reason in place, and wake lets waiting threads look at the flag again.
// It locks run->mutex itself, so call it outside a block that already holds that lock.
void VLExportManager::fail(const std::shared_ptr<Run>& run, base::Error error) {
    {
        std::lock_guard lock(run->mutex);
        if (!run->error) {
            run->error = std::move(error);
        }
    }
    exportFailed_.store(true);
    run->wake();
}

// The thread that runs this drives the whole export: files, date ranges, heads, samples by kind,
// closing, archive, completion. Both the failure to open the documents and any later failure fall
// through to the common end, so the completion is reached on each path.
void VLExportManager::runExport(const std::shared_ptr<Run>& run) {
    removeExportFiles();
    // Only the user may read what the export holds. A folder that cannot be
    // made shows as missing files below.
    std::error_code ignored;
    if (auto error = base::createDirectories(exportPath_))
        exportLog().error("Export folder not created: " + error->localizedDescription());
    std::filesystem::permissions(exportPath_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ignored);
    // Creates the files empty and limits them to the owner before any health data goes in. Setting
    // the rights only after writing would leave the content readable under the default rights in
    // the meantime.
    for (const auto& path : {filePath_, CDAFilePath_, archivePath_}) {
        if (FILE* file = std::fopen(path.c_str(), "wb")) {
            std::fclose(file);
            std::filesystem::permissions(
                path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                std::filesystem::perm_options::replace, ignored);
        }
    }

    base::Error openError;
    // The clinical document is opened only after the health-data document, so one missing writer
    // is enough to give up on both.
    if (base::fileExists(filePath_) && base::fileExists(CDAFilePath_)) {
        run->health = VLHealthDataDocumentWriter::open(filePath_, run->xmlDates, &openError);
        if (run->health) {
            run->cda = VLClinicalDocumentWriter::open(CDAFilePath_, run->cdaDates, &openError);
        }
    }
    if (!run->health || !run->cda) {
        exportLog().error(
            format("File(s) not created: %@; %@", filePath_.string(), CDAFilePath_.string()));
        fail(run, exportError(VLExportErrorCodeFailed, "Export file(s) could not be created."));
    } else {
        // The ranges must be complete before the first quantity type, because beginType receives
        // them when that type's first batch is written.
        queryForDateRanges(run);
        writeHeadsAndPerson(run);

        std::vector<PVObjectTypePtr> quantityTypes;
        // Results come first, then vital signs, then the quantities without a clinical section.
        // Each clinical group has to be read in one stretch, since its section is closed with its
        // last type.
        for (int group : {1, 0, 2}) {
            const auto types = _getAllOrdinaryDataTypesOfCategory(group);
            for (size_t i = 0; i < types.size(); ++i) {
                if (exportFailed_.load()) {
                    break;
                }
                // The last argument tells the clinical writer to close the section. In a group of
                // three types it is true for i = 2, as 2 + 1 equals 3; group 2 has no section, so
                // it never gets it.
                writeQuantityType(run, types[i], group != 2 && i + 1 == types.size());
            }
        }
        for (const auto& type :
             _getAllOrdinaryDataTypesOfKind(health::PVObjectTypeKind::Category)) {
            if (exportFailed_.load()) {
                break;
            }
            writeCategoryType(run, type);
        }
        for (const auto& type :
             _getAllOrdinaryDataTypesOfKind(health::PVObjectTypeKind::Correlation)) {
            if (exportFailed_.load()) {
                break;
            }
            writeCorrelationType(run, type);
        }
        if (!exportFailed_.load()) {
            writeWorkouts(run);
        }
        if (!exportFailed_.load()) {
            writeActivitySummaries(run);
        }
        if (!exportFailed_.load()) {
            writeHRVAndTachograms(run);
        }

        // Close both documents after everything queued has been written; a
        // late handler then finds the run ended.
        waitForWriters();
        run->ended = true;
        bool healthWritten = false, cdaWritten = false;
        // Closing on the document's own queue places it behind all writes queued earlier. The call
        // has to be sync, because the block writes into a local variable that is read right after.
        outputSerialQueue_->sync([&] { healthWritten = run->health->finish(); });
        clinicalSerialQueue_->sync([&] { cdaWritten = run->cda->finish(); });
        // fail keeps an error that is already stored, so a document that cannot be closed after a
        // cancellation does not replace the cancellation as the reported cause.
        if (!healthWritten) {
            fail(run, *run->health->error());
        } else if (!cdaWritten) {
            fail(run, *run->cda->error());
        }

        exportHealthRecords(run);
        if (!exportFailed_.load()) {
            // The archive is made from closed documents, and only when nothing has failed up to
            // here.
            archiveExportDirectory(run);
        }
    }

    {
        // Handlers that look at ended under the same mutex either finish their check before this
        // point or see the run as over. The path on which no document could be opened sets the
        // flag only here.
        std::lock_guard lock(run->mutex);
        run->ended = true;
    }
    // A stopped query's read may still be running on the store's queue: the
    // run ends after it, so no work of the run outlives its completion.
    services_.healthStore->queue()->sync([] {});
    // Read once, after the last handler: the removal of the files and the choice between error and
    // archive path must rest on the same answer, or the caller could receive the path of a deleted
    // archive.
    const bool failed = exportFailed_.load();
    if (failed) {
        removeExportFiles();
    }
    std::optional<base::Error> error;
    {
        std::lock_guard lock(run->mutex);
        error = run->error;
    }
    if (failed && !error) {
        error = exportError(VLExportErrorCodeFailed, "The export failed.");
    }
    // Taken out of the run before the state is reset, so the callback no longer depends on the run
    // object.
    Completion completion = std::move(run->completion);
    {
        // Idle again before the caller hears of it, so it may start the next run.
        std::lock_guard lock(runMutex_);
        currentRun_.reset();
        exportFailed_.store(false);
        exportInProgress_.store(false);
    }
    // Called after runMutex_ is released, because the callback may start another export, which
    // takes that mutex.
    if (completion) {
        if (failed) {
            completion(std::nullopt, error);
        } else {
            completion(archivePath_, std::nullopt);
        }
    }
}

// Reads the stored first and last dates of the types into timePeriodsByCode and returns when they
// are there. A missing answer fails the export; a type that is merely absent from the answer does
// not, and its organizer then starts without a range.
void VLExportManager::queryForDateRanges(const std::shared_ptr<Run>& run) {
    auto signal = run->makeSignal();
    auto query = std::make_shared<health::PVDateRangeQuery>(
        [this, self = shared_from_this(), run, signal](
            const std::shared_ptr<health::PVDateRangeQuery>&,
            std::optional<health::PVDateRangeQuery::DateRanges> ranges,
            std::optional<base::Error> error) {
            if (ranges) {
                // The map is filled on the query's thread and read later on the clinical queue, so
                // both sides take the run's mutex.
                std::lock_guard lock(run->mutex);
                for (const auto& [type, interval] : *ranges) {
                    run->timePeriodsByCode[type->code()] = interval;
                }
            } else {
                const std::string what = error ? error->localizedDescription() : "no answer";
                exportLog().error("Failed to retrieve date ranges during export: " + what);
                fail(run, exportError(VLExportErrorCodeFailed,
                                      "The stored date ranges could not be read: " + what));
            }
            run->signal(signal);
        });
    runQuery(run, query, signal);
}

void VLExportManager::writeHeadsAndPerson(const std::shared_ptr<Run>& run) {
    auto& store = *services_.healthStore;
    // The heads and the person are written directly on the run's thread. This works because
    // nothing has been queued for the writers yet; moved behind the first query for samples, these
    // calls would compete with the queues.
    run->health->writeHead(base::Locale::current().identifier());
    run->cda->writeHead();

    // Characteristics that cannot be read are logged but do not stop the export. The person is
    // then written with an empty birth date, or with the value the run held from the start.
    auto birth = store.dateOfBirthComponentsWithError();
    if (birth.ok() && *birth) {
        base::Calendar gregorian(base::Calendar::kGregorian);
        run->birthDate = gregorian.dateFromComponents(**birth);
    } else if (!birth.ok()) {
        exportLog().error("Error getting birth date: " + birth.error().localizedDescription());
    }
    if (auto sex = store.biologicalSexWithError(); sex.ok()) {
        run->biologicalSex = sex->biologicalSex;
    } else {
        exportLog().error("Error getting biological sex: " + sex.error().localizedDescription());
    }
    if (auto blood = store.bloodTypeWithError(); blood.ok()) {
        run->bloodType = blood->bloodType;
    } else {
        exportLog().error("Error getting blood type: " + blood.error().localizedDescription());
    }
    if (auto skin = store.fitzpatrickSkinTypeWithError(); skin.ok()) {
        run->skinType = skin->skinType;
    } else {
        exportLog().error("Error getting fitzpatrick skin type: " +
                          skin.error().localizedDescription());
    }
    // The birth date is formatted in the current zone instead of the run's fixed offset. Both
    // documents use the same zone, so they agree on the day: 1980-02-03 in one is 19800203 in the
    // other.
    const base::TimeZone zone = base::TimeZone::current();
    run->health->writeXMLPerson(
        base::Date::now(),
        run->birthDate ? VLExportBirthDateString(*run->birthDate, zone, true) : std::string(),
        run->biologicalSex, run->bloodType, run->skinType);

    // The clinical header must precede every section, so the run waits for it.
    auto signal = run->makeSignal();
    store.fetchMedicalIDDataWithCompletion(
        [this, self = shared_from_this(), run, signal, zone](
            std::optional<health::PVMedicalIDData> medicalID, std::optional<base::Error>) {
            std::optional<std::string> name;
            if (medicalID) {
                name = medicalID->name;
            }
            // The name is optional, so the header is written even when the medical data could not
            // be fetched. It is enough that the header is queued before the signal is given: the
            // queue is serial, and the run adds clinical entries only after its wait.
            clinicalSerialQueue_->async([run, name, zone] {
                // If a failure ended the wait early, this block may come after the clinical
                // document has been closed; it must not write then.
                if (run->ended) {
                    return;
                }
                run->cda->writeCDAHeader(base::Date::now(), name,
                                         run->birthDate
                                             ? VLExportBirthDateString(*run->birthDate, zone, false)
                                             : std::string(),
                                         run->biologicalSex);
            });
            run->signal(signal);
        });
    run->wait(signal, exportFailed_);
}

// Reads one quantity type in batches and feeds both documents at the same time. It returns when
// the reading is done, not the writing, so batches of several types may be queued at once; their
// order in each document still follows the order of reading.
void VLExportManager::writeQuantityType(const std::shared_ptr<Run>& run,
                                        const PVObjectTypePtr& type,
                                        bool lastOfGroup) {
    const int64_t code = type->code();
    const bool clinical =
        VLClinicalDocumentWriter::groupForTypeCode(code) != VLClinicalDocumentWriter::Group::Other;
    auto total = std::make_shared<int64_t>(0);     // the handler's thread
    auto started = std::make_shared<bool>(false);  // output queue

    using Batch = std::shared_ptr<const health::PVSampleArray>;
    // The values of a batch in the user's unit, the same for both documents.
    const auto valuesOf = [this, type](const health::PVSampleArray& batch, std::string& unitText) {
        // The unit is looked up once per batch and document, and its text is handed back beside
        // the values, so number and unit text belong together.
        const auto unit = _preferredUnitForObjectType(*type);
        unitText = unit ? unit->unitString() : std::string();
        std::vector<std::optional<double>> values;
        values.reserve(batch.size());
        for (const auto& sample : batch) {
            const auto* quantitySample =
                dynamic_cast<const health::PVQuantitySample*>(sample.get());
            if (quantitySample == nullptr) {
                // A sample that is no quantity leaves an empty slot instead of being dropped,
                // because the writers use the same index for the value and its sample.
                values.emplace_back();
                continue;
            }
            values.emplace_back(unit ? quantitySample->quantity().doubleValueForUnit(*unit)
                                     : quantitySample->quantity().doubleValueForUnit(
                                           quantitySample->quantityType()->canonicalUnit()));
        }
        return values;
    };
    const auto writeRecords = [this, self = shared_from_this(), run, type, valuesOf](Batch batch) {
        // Stands before the early return so that a dropped batch is accounted for as well. Nothing
        // else here takes back what addBacklog added, and a count that stays up would hold the
        // reading thread in waitForBacklogUnder.
        const Run::BatchWritten written{*run, run->healthBacklog, batch->size()};
        if (exportFailed_.load() || run->ended) {
            return;
        }
        std::string unitText;
        const auto values = valuesOf(*batch, unitText);
        for (size_t i = 0; i < batch->size(); ++i) {
            if (values[i]) {
                run->health->writeXMLRecord(type->identifier(), attributesOf(*(*batch)[i]),
                                            unitText,
                                            VLHealthDataDocumentWriter::RecordValue(*values[i]));
            }
        }
        // Checked once per batch, not per record. The writer holds on to its first failure, so the
        // rest of the batch costs some time but hides nothing.
        if (run->health->error()) {
            fail(run, *run->health->error());
        }
    };
    const auto writeObservations = [this, self = shared_from_this(), run, type, code, started,
                                    valuesOf](Batch batch) {
        const Run::BatchWritten written{*run, run->clinicalBacklog, batch->size()};
        if (exportFailed_.load() || run->ended) {
            return;
        }
        // Only this closure touches the flag, and it runs on the clinical queue alone, so no lock
        // is needed. The organizer starts with the first batch; a type without samples never
        // reaches this point and gets none.
        if (!*started) {
            *started = true;
            std::optional<base::Date> start, end;
            {
                std::lock_guard lock(run->mutex);
                if (auto it = run->timePeriodsByCode.find(code);
                    it != run->timePeriodsByCode.end()) {
                    start = it->second.start;
                    end = it->second.end();
                }
            }
            run->cda->beginType(code, start, end);
        }
        std::string unitText;
        const auto values = valuesOf(*batch, unitText);
        for (size_t i = 0; i < batch->size(); ++i) {
            if (!values[i]) {
                continue;
            }
            const health::PVSample& sample = *(*batch)[i];
            run->cda->writeCDAEntry(
                code, *values[i], type->identifier(), sample.sourceRevision().source().name(),
                sample.sourceRevision().version().value_or(""),
                sample.device() ? sample.device()->description() : std::string(), unitText,
                sample.metadata(), sample.startDate(), sample.endDate());
        }
        if (run->cda->error()) {
            fail(run, *run->cda->error());
        }
    };

    // Anchored batches: each answer is handed to the writers as it arrives,
    // and the next batch is read while they write, as long as neither has too
    // much queued.
    health::PVQueryAnchor anchor = health::PVQueryAnchor::anchorWithRowid(0);
    bool queryFailed = false;
    // Each turn reads the next batch after the anchor of the last one, and an empty batch marks
    // the end. Were kBatchSize 1000, a type with 2500 samples would take four queries: 1000, 1000,
    // 500 and 0.
    while (true) {
        auto signal = run->makeSignal();
        struct Answer {
            bool done = false;
            bool error = false;
            std::optional<health::PVQueryAnchor> anchor;
        };
        // Shared with the handler and not kept on the stack, because a wait that a failure cuts
        // short can leave this turn while the handler still has to run.
        auto answer = std::make_shared<Answer>();
        auto query = std::make_shared<health::PVAnchoredObjectQuery>(
            type, std::nullopt, anchor, kBatchSize,
            [this, self = shared_from_this(), run, signal, answer, total, type, clinical,
             writeRecords, writeObservations](
                const std::shared_ptr<health::PVAnchoredObjectQuery>&,
                health::PVSampleArray samples, std::vector<health::PVDeletedObjectRecord>,
                std::optional<health::PVQueryAnchor> newAnchor, std::optional<base::Error> error) {
                {
                    // A handler that arrives after the end of the run, or after the type was
                    // finished, must not queue further work.
                    std::lock_guard lock(run->mutex);
                    if (run->ended || answer->done) {
                        return;
                    }
                }
                if (error) {
                    exportLog().error(
                        "Query for '" + type->identifier() +
                        "' failed during export attempt: " + error->localizedDescription());
                    answer->done = true;
                    answer->error = true;
                } else {
                    answer->anchor = newAnchor;
                    if (samples.empty()) {
                        answer->done = true;
                    } else {
                        const auto count = static_cast<int64_t>(samples.size());
                        *total += count;
                        // Both queues read the same samples. The batch is const and shared, so it
                        // is neither copied nor locked, and it is freed when the last of its users
                        // is done.
                        auto batch =
                            std::make_shared<const health::PVSampleArray>(std::move(samples));
                        // Counted before the batch is queued. The other way round a quick writer
                        // could take the batch off the count before it was added. Types outside
                        // the clinical groups add nothing to the clinical count.
                        run->addBacklog(count, clinical ? count : 0);
                        outputSerialQueue_->async([writeRecords, batch] { writeRecords(batch); });
                        if (clinical) {
                            clinicalSerialQueue_->async(
                                [writeObservations, batch] { writeObservations(batch); });
                        }
                    }
                }
                // Comes last, so that the answer and the total are complete when the run's thread
                // wakes and reads them.
                run->signal(signal);
            });
        runQuery(run, query, signal);
        if (answer->error) {
            queryFailed = true;
        }
        // Without a new anchor there is no place to continue from, and asking again with the old
        // one would bring the same samples a second time.
        if (answer->done || exportFailed_.load() || !answer->anchor) {
            break;
        }
        anchor = *answer->anchor;
        run->waitForBacklogUnder(kMaxBacklog, exportFailed_);
    }
    if (queryFailed) {
        // Raised after the loop on the run's thread. Batches read before the error may already be
        // in the documents, but a failed run deletes them.
        fail(run, exportError(VLExportErrorCodeFailed,
                              "The samples of " + type->identifier() + " could not be read."));
    }
    // No wait for the writers here: the next type is read while they finish
    // this one, and the backlog stays bounded across types.
    if (!exportFailed_.load()) {
        // Goes through the same serial queue as the batches, so the organizer is closed after the
        // type's last entry. It is queued for a type with no samples too: as the last of its
        // group, such a type still has to close the section. The total is copied in because the
        // shared counter belongs to the handler.
        clinicalSerialQueue_->async(
            [this, self = shared_from_this(), run, code, total = *total, lastOfGroup] {
                if (!exportFailed_.load() && !run->ended) {
                    run->cda->finishType(code, total, lastOfGroup);
                }
            });
    }
}

// Makes an asynchronous query look synchronous to the run. The wait ends with the signal or with a
// failure of the export, and the query is stopped in both cases; handlers must therefore cope with
// a run that no longer waits for them.
void VLExportManager::runQuery(const std::shared_ptr<Run>& run,
                               const std::shared_ptr<health::PVQuery>& query,
                               const std::shared_ptr<RunSignal>& signal) {
    health::executeQuery(services_.healthStore, query);
    run->wait(signal, exportFailed_);
    health::stopQuery(services_.healthStore, query);
}

// Used by the phases that get their results in one answer. The signal is given after the writing,
// so the next query starts only when these results are in the document and no longer pile up in
// memory.
void VLExportManager::writeOnOutputQueue(const std::shared_ptr<Run>& run,
                                         const std::shared_ptr<RunSignal>& signal,
                                         std::function<void()> write) {
    outputSerialQueue_->async(
        [this, self = shared_from_this(), run, signal, write = std::move(write)] {
            if (!exportFailed_.load() && !run->ended) {
                write();
                if (run->health->error()) {
                    fail(run, *run->health->error());
                }
            }
            // Given even when the write was skipped, or the run would go on waiting for a block
            // that has already finished.
            run->signal(signal);
        });
}

void VLExportManager::failPhase(const std::shared_ptr<Run>& run,
                                const std::shared_ptr<RunSignal>& signal,
                                std::string what) {
    // The failure is recorded before the signal, so the run's thread finds exportFailed_ set when
    // it wakes and does not begin another phase.
    fail(run, exportError(VLExportErrorCodeFailed, std::move(what)));
    run->signal(signal);
}

// Gives the value of a single record. Quantities come with their unit text; a category gives a
// name and leaves unitText as it was. Type 63 with value 1 becomes
// "PVCategoryValueSleepAnalysisAsleep", while type 91 with value 0 has no name and yields an empty
// value.
VLHealthDataDocumentWriter::RecordValue VLExportManager::recordValueOf(
    const health::PVSample& sample,
    std::string& unitText) const {
    if (const auto* quantity = dynamic_cast<const health::PVQuantitySample*>(&sample)) {
        const auto unit = _preferredUnitForObjectType(*sample.sampleType());
        const auto& use = unit ? *unit : quantity->quantityType()->canonicalUnit();
        unitText = use.unitString();
        return quantity->quantity().doubleValueForUnit(use);
    }
    if (const auto* category = dynamic_cast<const health::PVCategorySample*>(&sample)) {
        if (auto name = VLExportNameForEnumValue(sample.sampleType()->code(), category->value())) {
            return *name;
        }
    }
    return {};
}

// An empty block on a serial queue returns once all earlier blocks are done. Calling this from one
// of the two queues would make that queue wait for itself.
void VLExportManager::waitForWriters() {
    outputSerialQueue_->sync([] {});
    clinicalSerialQueue_->sync([] {});
}

void VLExportManager::writeCategoryType(const std::shared_ptr<Run>& run,
                                        const PVObjectTypePtr& type) {
    auto signal = run->makeSignal();
    auto query = std::make_shared<health::PVSampleQuery>(
        type, std::nullopt, 0, byEndDate(),
        [this, self = shared_from_this(), run, signal, type](
            const std::shared_ptr<health::PVSampleQuery>&, health::PVSampleArray results,
            std::optional<base::Error> error) {
            // Only an error without results fails the export; when samples come along with an
            // error, they are written.
            if (error && results.empty()) {
                failPhase(run, signal,
                          "The samples of " + type->identifier() + " could not be read.");
                return;
            }
            writeOnOutputQueue(run, signal, [this, run, type, results = std::move(results)] {
                for (const auto& sample : results) {
                    // A fresh text for each sample, because recordValueOf does not clear it and a
                    // unit could otherwise carry over to a record that has none.
                    std::string unitText;
                    const auto value = recordValueOf(*sample, unitText);
                    run->health->writeXMLRecord(type->identifier(), attributesOf(*sample), unitText,
                                                value);
                }
            });
        });
    runQuery(run, query, signal);
}

void VLExportManager::writeCorrelationType(const std::shared_ptr<Run>& run,
                                           const PVObjectTypePtr& type) {
    auto signal = run->makeSignal();
    auto query = std::make_shared<health::PVCorrelationQuery>(
        type, std::nullopt, health::PVCorrelationQuery::SamplePredicates{},
        [this, self = shared_from_this(), run, signal, type](
            const std::shared_ptr<health::PVCorrelationQuery>&,
            std::optional<std::vector<health::PVCorrelationPtr>> correlations,
            std::optional<base::Error> error) {
            // Neither a list nor an error counts as an empty answer and writes nothing, but it
            // still passes through the queue so that the signal is given.
            if (!correlations && error) {
                failPhase(run, signal,
                          "The correlations of " + type->identifier() + " could not be read.");
                return;
            }
            auto results = correlations.value_or(std::vector<health::PVCorrelationPtr>{});
            writeOnOutputQueue(run, signal, [this, run, type, results = std::move(results)] {
                for (const auto& correlation : results) {
                    run->health->writeXMLCorrelationStart(type->identifier(),
                                                          attributesOf(*correlation));
                    // The members are written between the start and the end of their correlation,
                    // each under its own type and in its own unit, not under those of the
                    // correlation.
                    for (const auto& member : correlation->objects()) {
                        std::string unitText;
                        const auto value = recordValueOf(*member, unitText);
                        run->health->writeXMLRecord(member->sampleType()->identifier(),
                                                    attributesOf(*member), unitText, value);
                    }
                    run->health->writeXMLCorrelationEnd();
                }
            });
        });
    runQuery(run, query, signal);
}

void VLExportManager::writeWorkouts(const std::shared_ptr<Run>& run) {
    auto signal = run->makeSignal();
    auto query = std::make_shared<health::PVSampleQuery>(
        health::PVObjectType::workoutType(), std::nullopt, 0, byEndDate(),
        [this, self = shared_from_this(), run, signal](
            const std::shared_ptr<health::PVSampleQuery>&, health::PVSampleArray results,
            std::optional<base::Error> error) {
            if (error && results.empty()) {
                failPhase(run, signal, "The workouts could not be read.");
                return;
            }
            writeOnOutputQueue(run, signal, [this, run, results = std::move(results)] {
                // Units are looked up once for all workouts, so every distance in this phase has
                // the same unit, and every energy too.
                const auto distanceType = health::PVObjectType::quantityTypeForIdentifier(
                    health::PVQuantityTypeIdentifierDistanceWalkingRunning);
                const auto energyType = health::PVObjectType::quantityTypeForIdentifier(
                    health::PVQuantityTypeIdentifierActiveEnergyBurned);
                const auto distanceUnit =
                    distanceType ? _preferredUnitForObjectType(*distanceType) : std::nullopt;
                const auto energyUnit =
                    energyType ? _preferredUnitForObjectType(*energyType) : std::nullopt;
                const std::string minute = health::PVUnit::minuteUnit().unitString();
                for (const auto& sample : results) {
                    // One block writes all the workouts, so it has to look for a cancellation
                    // itself; the check in writeOnOutputQueue happens only before the first.
                    if (exportFailed_.load() || run->ended) {
                        break;
                    }
                    const auto* workout = dynamic_cast<const health::PVWorkout*>(sample.get());
                    if (workout == nullptr) {
                        continue;
                    }
                    // A workout without a distance, or with one in a unit that does not fit, is
                    // written with 0. Energy is treated the same way below.
                    double distance = 0;
                    if (workout->totalDistance() && distanceUnit &&
                        workout->totalDistance()->isCompatibleWithUnit(*distanceUnit)) {
                        distance = workout->totalDistance()->doubleValueForUnit(*distanceUnit);
                    }
                    double energy = 0;
                    if (workout->totalEnergyBurned() && energyUnit &&
                        workout->totalEnergyBurned()->isCompatibleWithUnit(*energyUnit)) {
                        energy = workout->totalEnergyBurned()->doubleValueForUnit(*energyUnit);
                    }
                    // Durations are held in seconds and written in minutes, so 1800 becomes 30.
                    // The events below use the same conversion and the same unit text.
                    run->health->writeXMLWorkoutStart(
                        health::PVWorkoutActivityNameForActivityType(workout->workoutActivityType())
                            .value_or(""),
                        workout->duration() / 60.0, minute, distance,
                        distanceUnit ? distanceUnit->unitString() : "", energy,
                        energyUnit ? energyUnit->unitString() : "", attributesOf(*sample));
                    for (const auto& event : workout->workoutEvents()) {
                        run->health->writeXMLWorkoutEvent(
                            VLExportNameForWorkoutEventType(static_cast<int64_t>(event.type())),
                            event.dateInterval().start, event.dateInterval().duration / 60.0,
                            minute);
                    }
                    // Reads from the store while the workout element is open, so the routes end up
                    // inside it. The end call must follow on every path, or the elements would no
                    // longer nest.
                    writeWorkoutRoutes(run, sample);
                    run->health->writeXMLWorkoutEnd();
                }
            });
        });
    runQuery(run, query, signal);
}

// On the output queue, which waits here while a workout's routes are read.
void VLExportManager::writeWorkoutRoutes(const std::shared_ptr<Run>& run,
                                         const std::shared_ptr<health::PVSample>& workoutSample) {
    const auto workout = std::dynamic_pointer_cast<health::PVWorkout>(workoutSample);
    const auto routeType =
        health::PVObjectType::seriesTypeForIdentifier(health::PVWorkoutRouteTypeIdentifier);
    if (!workout || !routeType) {
        return;
    }
    // This code occupies the output queue while it waits. The handlers below may only store their
    // results and signal; a handler that queued work there and relied on it would wait for a block
    // that cannot start before this one ends.
    auto signal = run->makeSignal();
    auto routes = std::make_shared<health::PVSampleArray>();
    auto query = std::make_shared<health::PVSampleQuery>(
        routeType,
        health::StorePredicate(health::PVQuery::predicateForObjectsFromWorkout(*workout)), 0,
        byEndDate(),
        [this, self = shared_from_this(), run, signal, routes](
            const std::shared_ptr<health::PVSampleQuery>&, health::PVSampleArray results,
            std::optional<base::Error> error) {
            if (error && results.empty()) {
                fail(run,
                     exportError(VLExportErrorCodeFailed, "A workout's routes could not be read."));
            } else {
                std::lock_guard lock(run->mutex);
                *routes = std::move(results);
            }
            run->signal(signal);
        });
    runQuery(run, query, signal);

    health::PVSampleArray found;
    {
        // Copied under the lock, because a wait cut short by a failure can leave the handler still
        // about to store its result.
        std::lock_guard lock(run->mutex);
        found = *routes;
    }
    for (const auto& sample : found) {
        const auto route = std::dynamic_pointer_cast<health::PVWorkoutRoute>(sample);
        if (!route || exportFailed_.load()) {
            break;
        }
        run->health->writeXMLWorkoutRouteStart(attributesOf(*route));
        auto done = run->makeSignal();
        auto locations = std::make_shared<std::vector<health::PVLocation>>();
        auto dataQuery = std::make_shared<health::PVWorkoutRouteQuery>(
            route, [run, done, locations](const std::shared_ptr<health::PVWorkoutRouteQuery>&,
                                          std::optional<std::vector<health::PVLocation>> batch,
                                          bool finished, std::optional<base::Error> error) {
                {
                    std::lock_guard lock(run->mutex);
                    // The locations of a route may arrive in several calls. They are gathered in
                    // order, and the signal is given only with the last call or an error, so the
                    // loop below sees the route as a whole.
                    if (batch) {
                        locations->insert(locations->end(), batch->begin(), batch->end());
                    }
                }
                // A route whose data cannot be read is closed without locations.
                if (finished || error) {
                    run->signal(done);
                }
            });
        runQuery(run, dataQuery, done);
        std::vector<health::PVLocation> points;
        {
            std::lock_guard lock(run->mutex);
            points = *locations;
        }
        for (const auto& location : points) {
            run->health->writeXMLWorkoutRouteLocation(location);
        }
        // Written for a route without points as well, so each start has its end.
        run->health->writeXMLWorkoutRouteEnd();
    }
}

void VLExportManager::writeActivitySummaries(const std::shared_ptr<Run>& run) {
    auto signal = run->makeSignal();
    auto query = std::make_shared<health::PVActivitySummaryQuery>(
        std::nullopt, [this, self = shared_from_this(), run, signal](
                          const std::shared_ptr<health::PVActivitySummaryQuery>&,
                          std::optional<std::vector<health::PVActivitySummaryPtr>> summaries,
                          std::optional<base::Error> error) {
            if (!summaries && error) {
                failPhase(run, signal, "The activity summaries could not be read.");
                return;
            }
            auto results = summaries.value_or(std::vector<health::PVActivitySummaryPtr>{});
            writeOnOutputQueue(run, signal, [this, run, results = std::move(results)] {
                const auto energyType = health::PVObjectType::quantityTypeForIdentifier(
                    health::PVQuantityTypeIdentifierActiveEnergyBurned);
                // Energy and its goal share one unit, with kilocalories as the fallback when the
                // energy type is not available.
                const health::PVUnit energyUnit =
                    (energyType ? _preferredUnitForObjectType(*energyType) : std::nullopt)
                        .value_or(health::PVUnit::unitFromString("kcal"));
                const health::PVUnit minute = health::PVUnit::minuteUnit();
                const health::PVUnit count = health::PVUnit::countUnit();
                // A missing or unsuitable quantity stays empty here instead of turning into 0, so
                // a summary without a goal can be told from one whose goal is zero.
                const auto in = [](const std::optional<health::PVQuantity>& quantity,
                                   const health::PVUnit& unit) -> std::optional<double> {
                    if (!quantity || !quantity->isCompatibleWithUnit(unit)) {
                        return std::nullopt;
                    }
                    return quantity->doubleValueForUnit(unit);
                };
                for (const auto& summary : results) {
                    if (exportFailed_.load() || run->ended) {
                        break;
                    }
                    VLHealthDataDocumentWriter::ActivitySummaryValues values;
                    // The date is set only when year, month and day are all known. Padding keeps
                    // the form fixed: 2017, 3 and 5 give "2017-03-05".
                    if (const auto& day = summary->_gregorianDateComponents();
                        day && day->year() && day->month() && day->day()) {
                        char text[32];
                        std::snprintf(
                            text, sizeof text, "%04ld-%02ld-%02ld", static_cast<long>(*day->year()),
                            static_cast<long>(*day->month()), static_cast<long>(*day->day()));
                        values.dateComponents = text;
                    }
                    values.activeEnergyBurned = in(summary->activeEnergyBurned(), energyUnit);
                    values.activeEnergyBurnedGoal =
                        in(summary->activeEnergyBurnedGoal(), energyUnit);
                    values.activeEnergyBurnedUnit = energyUnit.unitString();
                    values.exerciseTime = in(summary->quenvarExerciseTime(), minute);
                    values.exerciseTimeGoal = in(summary->quenvarExerciseTimeGoal(), minute);
                    values.standHours = in(summary->quenvarStandHours(), count);
                    values.standHoursGoal = in(summary->quenvarStandHoursGoal(), count);
                    run->health->writeXMLActivitySummary(values);
                }
            });
        });
    runQuery(run, query, signal);
}

// Writes the samples of type 139, each with a list of heart-rate readings derived from the
// heartbeat series behind it. That series takes a further read per sample, which is why the type
// has its own phase.
void VLExportManager::writeHRVAndTachograms(const std::shared_ptr<Run>& run) {
    const auto type = health::PVObjectType::dataTypeWithCode(139);
    if (!type) {
        return;
    }
    auto signal = run->makeSignal();
    auto query = std::make_shared<health::PVSampleQuery>(
        type, std::nullopt, 0, byEndDate(),
        [this, self = shared_from_this(), run, signal, type](
            const std::shared_ptr<health::PVSampleQuery>&, health::PVSampleArray results,
            std::optional<base::Error> error) {
            if (error && results.empty()) {
                failPhase(run, signal, "The heart-rate variability samples could not be read.");
                return;
            }
            writeOnOutputQueue(run, signal, [this, run, type, results = std::move(results)] {
                const auto unit = _preferredUnitForObjectType(*type);
                const auto heartRate =
                    services_.displayTypeController
                        ? services_.displayTypeController->displayTypeWithIdentifier(6)
                        : nullptr;
                for (const auto& sample : results) {
                    if (exportFailed_.load() || run->ended) {
                        break;
                    }
                    const auto* quantity =
                        dynamic_cast<const health::PVQuantitySample*>(sample.get());
                    if (quantity == nullptr) {
                        continue;
                    }
                    // The parent sequence: the heartbeat series the sample was computed from.
                    std::optional<std::vector<VLHealthDataDocumentWriter::BeatToBeatReading>> list;
                    // Another wait on the output queue: the handler only stores the series and
                    // signals, for the same reason as with the workout routes. An error leaves the
                    // series empty, and the sample is then written without a list.
                    auto found = run->makeSignal();
                    auto parent =
                        std::make_shared<std::shared_ptr<health::PVHeartbeatSeriesSample>>();
                    health::PVHeartRateVariabilityUtilities::queryForParentSequenceOfHRV(
                        sample, services_.healthStore,
                        [run, found, parent](
                            std::shared_ptr<health::PVHeartbeatSeriesSample> sequence,
                            std::optional<base::Error>) {
                            {
                                std::lock_guard lock(run->mutex);
                                *parent = std::move(sequence);
                            }
                            run->signal(found);
                        });
                    run->wait(found, exportFailed_);
                    std::shared_ptr<health::PVHeartbeatSeriesSample> sequence;
                    {
                        std::lock_guard lock(run->mutex);
                        sequence = *parent;
                    }
                    if (sequence) {
                        // From here on the list exists, even if no beat gives a reading; a series
                        // with no usable beats is thus different from a sample without a series.
                        list.emplace();
                        const auto& beats = sequence->beats();
                        // Starts at 1 because a reading needs the beat before it: n beats give at
                        // most n - 1 readings.
                        for (size_t i = 1; i < beats.size(); ++i) {
                            const double gap =
                                beats[i].timeSinceSeriesStart - beats[i - 1].timeSinceSeriesStart;
                            // The time across a break in the recording is not an interval between
                            // two beats, and a gap of zero or less would give an infinite or
                            // negative rate.
                            if (beats[i].precededByGap || gap <= 0) {
                                continue;
                            }
                            const base::Date time = sequence->startDate().addingTimeInterval(
                                beats[i].timeSinceSeriesStart);
                            // Sixty divided by the seconds between two beats gives beats per
                            // minute: beats at 10.0 and 10.8 seconds are 0.8 apart and give 75.
                            // The reading carries the time of the later beat, counted from the
                            // start of the series.
                            list->push_back(
                                {healthui::PVFormattedStringFromValue(
                                     60.0 / gap, heartRate.get(), services_.unitController.get(),
                                     false, nullptr),
                                 healthui::PVLocalizedStringForDateAndTemplate(time, 18).value_or(
                                     "")});
                        }
                    }
                    const auto& use = unit ? *unit : quantity->quantityType()->canonicalUnit();
                    run->health->writeXMLRecord(type->identifier(), attributesOf(*sample),
                                                use.unitString(),
                                                quantity->quantity().doubleValueForUnit(use), list);
                }
            });
        });
    runQuery(run, query, signal);
}
