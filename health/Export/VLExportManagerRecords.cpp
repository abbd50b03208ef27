// The last steps of an export run: copies of the stored clinical documents
// and the archive of the export folder.

#include <cstdio>
#include <set>

#include "Export/VLExportManager.h"
#include "Export/VLExportManagerRun.h"
#include "base/Calendar.h"
#include "base/FileSystem.h"
#include "base/Logger.h"
#include "health/PVArchiveCreator.h"
#include "health/PVCDADocumentSample.h"
#include "health/PVDocumentQuery.h"
#include "health/PVHealthStore.h"
#include "health/PVQueryExecutor.h"
#include "health/PVTypeIdentifiers.h"

namespace {

// The logger is a function-local static, so it is built at the first call rather than at program
// start, and C++ makes that first call thread-safe.
const base::Logger& recordsLog() {
    static const base::Logger log("com.quenvar.Health", "export");
    return log;
}

// Builds the file name from the date, with the counter only when one is given: 2024, 3, 5 gives
// cda_20240305.xml, and with counter 1 cda_20240305_01.xml. The zero padding keeps names of one
// day in order up to counter 99; 100 simply takes three digits.
std::string documentName(long year, long month, long day, std::optional<long> counter) {
    char name[64];
    if (counter) {
        std::snprintf(name, sizeof name, "cda_%ld%02ld%02ld_%02ld.xml", year, month, day, *counter);
    } else {
        std::snprintf(name, sizeof name, "cda_%ld%02ld%02ld.xml", year, month, day);
    }
    return name;
}

}  // namespace

// The name comes back on failure as well as on success, so callers must look at the error to tell
// them apart. The error is written only on failure and must not be null.
std::string VLExportManager::_writeHealthRecord(const health::PVSample& document,
                                                const std::filesystem::path& directory,
                                                std::set<std::string>& fileNamesInUse,
                                                std::optional<base::Error>* error) {
    // A fixed Gregorian calendar keeps the names the same whatever calendar the user has set.
    base::Calendar gregorian(base::Calendar::kGregorian);
    const auto day = gregorian.components(base::CalendarUnit::Era | base::CalendarUnit::Year |
                                              base::CalendarUnit::Month | base::CalendarUnit::Day,
                                          document.endDate());
    const long year = static_cast<long>(day.year().value_or(0));
    const long month = static_cast<long>(day.month().value_or(0));
    const long dayOfMonth = static_cast<long>(day.day().value_or(0));
    std::string name = documentName(year, month, dayOfMonth, std::nullopt);
    // Tries the plain name first, then counters from 1: the third document of 5 March 2024 finds
    // cda_20240305.xml and cda_20240305_01.xml taken and becomes cda_20240305_02.xml.
    for (long counter = 1; fileNamesInUse.count(name) != 0; ++counter) {
        name = documentName(year, month, dayOfMonth, counter);
    }
    // The name is reserved before the data is checked, so a document that fails still uses up its
    // name.
    fileNamesInUse.insert(name);

    // The cast gives null for a sample of another class, which then takes the same error path as a
    // document without data.
    const auto* cda = dynamic_cast<const health::PVCDADocumentSample*>(&document);
    const auto* data = cda != nullptr ? &cda->document().documentData() : nullptr;
    if (data == nullptr || !*data) {
        *error = base::Error::withDescription(VLExportErrorDomain, VLExportErrorCodeFailed,
                                              "The stored document " + name + " has no data.");
        return name;
    }
    // A view over the stored bytes, which are written as they are, with no XML parsing or
    // re-encoding.
    const std::string_view bytes(reinterpret_cast<const char*>((*data)->data()), (*data)->size());
    if (auto written = base::writeFileAtomically(directory / name, bytes, 0600)) {
        *error = base::Error::withDescription(
            VLExportErrorDomain, VLExportErrorCodeFailed,
            "The stored document " + name +
                " could not be copied: " + written->localizedDescription());
    }
    return name;
}

void VLExportManager::exportHealthRecords(const std::shared_ptr<Run>& run) {
    const auto directory = exportPath_ / "documents";
    if (auto error = base::createDirectories(directory)) {
        recordsLog().error("Unable to create document directory: " + error->localizedDescription());
        fail(run, base::Error::withDescription(VLExportErrorDomain, VLExportErrorCodeFailed,
                                               "The documents folder could not be created."));
        return;
    }
    std::error_code ignored;
    std::filesystem::permissions(directory, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ignored);
    const auto type =
        health::PVObjectType::documentTypeForIdentifier(health::PVDocumentTypeIdentifierCDA);
    // Without a document type there is nothing to query, and the run goes on without failing.
    if (!type) {
        return;
    }
    struct Copies {
        std::set<std::string> names;
    };
    // The handler can be called for several batches, so the names in use must outlive a single
    // call to keep names unique across them. Shared ownership also covers a handler that runs
    // after this method has stopped waiting because the run failed.
    auto copies = std::make_shared<Copies>();
    auto signal = run->makeSignal();
    auto query = std::make_shared<health::PVDocumentQuery>(
        type, std::nullopt, 0, std::vector<health::PVSortDescriptor>{}, true,
        [this, self = shared_from_this(), run, signal, copies, directory](
            const std::shared_ptr<health::PVDocumentQuery>&,
            std::optional<health::PVSampleArray> documents, bool done,
            std::optional<base::Error> error) {
            if (!documents) {
                recordsLog().error("Query for health record documents failed: " +
                                   (error ? error->localizedDescription() : std::string()));
                fail(run, base::Error::withDescription(VLExportErrorDomain, VLExportErrorCodeFailed,
                                                       "The stored documents could not be read."));
                // The failure is recorded before the signal, so the waiting thread finds the run
                // already failed when it wakes.
                run->signal(signal);
                return;
            }
            for (const auto& document : *documents) {
                std::optional<base::Error> copyError;
                _writeHealthRecord(*document, directory, copies->names, &copyError);
                if (copyError) {
                    fail(run, *copyError);
                }
            }
            // Only the last batch signals; an earlier signal would end the wait and stop the query
            // with documents still to copy.
            if (done) {
                run->signal(signal);
            }
        });
    runQuery(run, query, signal);
}

void VLExportManager::archiveExportDirectory(const std::shared_ptr<Run>& run) {
    health::PVArchiveCreator archive(archivePath_, health::PVArchiveCreator::kArchiveTypeZIP);
    // Only the last component of the export path is passed as the name, not the full path on the
    // device.
    const bool added = archive.archiveIsValid() &&
                       archive.addDirectoryToArchive(exportPath_, exportPath_.filename().string());
    // Closing stands outside the condition above so that it also happens when adding failed. Its
    // result counts too: a ZIP file keeps its table of entries at the end, so one that was not
    // finished cannot be read normally.
    const bool closed = archive.closeArchive();
    if (!added || !closed) {
        recordsLog().error("Failed to generate archive for export data");
        std::string what = "The archive could not be written";
        if (archive.error()) {
            what += ": " + archive.error()->localizedDescription();
        }
        fail(run, base::Error::withDescription(VLExportErrorDomain, VLExportErrorCodeFailed, what));
    }
}
