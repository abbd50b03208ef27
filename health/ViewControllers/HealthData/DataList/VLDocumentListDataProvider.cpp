/*
 * Builds a list of clinical documents on document queries whose batches are held back until the
 * query reports that it is done. One helper makes these queries both for the list's pages and for
 * a second read of samples already held. refineSamplesWithCompletion picks the held samples by
 * needsRefinement, reads them again by UUID, and hands its completion both the UUIDs to take out
 * and the documents to put in. The remaining methods turn a held document into a title, a reused
 * custom cell and a row height.
 */
#include "ViewControllers/HealthData/DataList/VLDocumentListDataProvider.h"

#include <mutex>
#include <utility>

#include "Models/Data/VLQuantityDisplayTypeValueFormatter.h"
#include "base/Make.h"
#include "base/StringFormat.h"
#include "health/PVCDADocumentSample.h"
#include "health/PVDocumentQuery.h"
#include "health/PVDocumentType.h"
#include "health/PVLogging.h"
#include "health/PVQueryExecutor.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVCDADocumentTableViewCell.h"
#include "healthui/PVUIFonts.h"
#include "ui/lists/TableView.h"

namespace {

using Accumulated = std::function<void(std::optional<health::PVSampleArray> documents,
                                       std::optional<base::Error> error)>;

health::PVObjectTypePtr cdaType() {
    return health::PVObjectType::documentTypeForIdentifier(health::PVDocumentTypeIdentifierCDA);
}

// A document query whose batches are gathered and handed on once, when the
// query is done; a failed report is handed on at once.
std::shared_ptr<health::PVDocumentQuery> accumulatingDocumentQuery(
    std::optional<health::PVPredicate> predicate,
    int64_t limit,
    std::vector<health::PVSortDescriptor> sortDescriptors,
    Accumulated handler) {
    // Shared because the query calls the handler once per report, and std::function may copy the
    // lambda; every copy must add to the same array.
    auto gathered = std::make_shared<health::PVSampleArray>();
    // The false leaves the documents' data out of the results. needsRefinement relies on this: a
    // document read through this query has no data, so it is not picked for another read.
    return std::make_shared<health::PVDocumentQuery>(
        cdaType(), VLStorePredicate(predicate), limit, std::move(sortDescriptors), false,
        [gathered, handler = std::move(handler)](const auto&,
                                                 std::optional<health::PVSampleArray> documents,
                                                 bool done, std::optional<base::Error> error) {
            // A report without an array counts as the failure, whatever done says. Batches
            // gathered before it are not passed on, so the handler gets either an array or an
            // error.
            if (!documents) {
                handler(std::nullopt, std::move(error));
                return;
            }
            if (!done) {
                gathered->insert(gathered->end(), documents->begin(), documents->end());
                return;
            }
            // Moving empties the shared array without a copy, which suits a handler that is called
            // once at the end. The lambda is const, but that only fixes the pointer, not the array
            // it points to.
            handler(std::move(*gathered), std::nullopt);
        });
}

// Read whole (with their XML) or not of the CDA kind: documents the change
// feed delivered, to be read again as the list's pages read them.
bool needsRefinement(const health::PVSample& sample) {
    // The cast gives null for a sample of another class, and the test for null must come first
    // because the document is read right after it.
    const auto* document = dynamic_cast<const health::PVCDADocumentSample*>(&sample);
    return !document || document->document().documentData().has_value();
}

}  // namespace

std::vector<health::PVObjectTypePtr> VLDocumentListDataProvider::sampleTypes() const {
    return {cdaType()};
}

health::PVQueryPtr VLDocumentListDataProvider::createQueryForSampleType(
    const health::PVObjectTypePtr&,
    std::optional<health::PVPredicate> predicate,
    int64_t limit,
    std::vector<health::PVSortDescriptor> sortDescriptors,
    PageResultsHandler resultsHandler) {
    // The type argument is ignored, as this list has only the one document type. The results
    // handler takes a plain array, so a failure reaches it as an empty array together with the
    // error.
    return accumulatingDocumentQuery(
        std::move(predicate), limit, std::move(sortDescriptors),
        [handler = std::move(resultsHandler)](std::optional<health::PVSampleArray> documents,
                                              std::optional<base::Error> error) {
            handler(documents.value_or(health::PVSampleArray()), std::move(error));
        });
}

// Calls the completion on every path shown here: with two empty optionals when there is nothing to
// change, otherwise with the set to remove and the documents that replace it.
void VLDocumentListDataProvider::refineSamplesWithCompletion(RefineCompletion completion) {
    std::vector<base::UUID> revised;
    for (const auto& sample : samples().allSamples()) {
        if (needsRefinement(*sample))
            revised.push_back(sample->UUID());
    }
    // With nothing to read again no query is run, and the completion is called before this method
    // returns.
    if (revised.empty()) {
        completion(std::nullopt, std::nullopt);
        return;
    }
    // The set holds every UUID asked for, not just those found. If three are asked for and the
    // query returns two, the completion still gets three to remove and two to add.
    std::set<base::UUID> remove(revised.begin(), revised.end());
    health::executeQuery(
        healthStore(),
        accumulatingDocumentQuery(
            health::PVQuery::predicateForObjectsWithUUIDs(revised), 0, {},
            [remove = std::move(remove), completion = std::move(completion)](
                std::optional<health::PVSampleArray> documents, std::optional<base::Error> error) {
                // A failed read is logged and then reported as no change, not as an error, so the
                // samples already held are not given up for documents that never came.
                if (!documents) {
                    health::PVLogLegacy().error(
                        base::format("Unable to populate revised CDA document samples: %@",
                                     error ? error->localizedDescription() : std::string()));
                    completion(std::nullopt, std::nullopt);
                    return;
                }
                completion(remove, std::move(*documents));
            }));
}

std::optional<std::string> VLDocumentListDataProvider::dataListViewControllerTitleForSection(
    VLDataListViewController*,
    int64_t) {
    // An empty list gives an empty string here, not an absent title.
    if (samples().empty())
        return std::string();
    return VLLocalizedString("CCD_PROVIDER_TITLE");
}

std::optional<std::string> VLDocumentListDataProvider::dataListViewControllerTextForObject(
    VLDataListViewController*,
    const VLDataListObject& object) {
    if (auto document = std::dynamic_pointer_cast<const health::PVCDADocumentSample>(object.sample))
        return document->document().title();
    return std::nullopt;
}

double VLDocumentListDataProvider::customCellHeight() {
    // Only the real height depends on the text size; the estimated height stays at kCellHeight in
    // both cases.
    return healthui::PVUIApplicationContentSizeCategoryIsLargerThanSizeCategory(
               gfx::ContentSizeCategory::Large)
               ? ui::TableViewAutomaticDimension
               : kCellHeight;
}

std::shared_ptr<ui::TableViewCell> VLDocumentListDataProvider::customCellForObject(
    const VLDataListObject& object,
    ui::ViewController*,
    ui::TableView& tableView) {
    auto cell = std::dynamic_pointer_cast<healthui::PVCDADocumentTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    // The cast is also null when no cell is waiting for reuse, so a new one is made under the same
    // identifier, which lets later calls dequeue it.
    if (!cell)
        cell = base::make<healthui::PVCDADocumentTableViewCell>(ui::TableViewCellStyle::Default,
                                                                kCellIdentifier);
    if (auto document = std::dynamic_pointer_cast<const health::PVCDADocumentSample>(object.sample))
        cell->setCellValuesForDocumentSample(*document);
    return cell;
}
