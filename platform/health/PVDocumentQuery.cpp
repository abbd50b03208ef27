/*
 * Reads the matching documents, sorts them, cuts them to the limit, drops their data if it was not
 * asked for, and then reports them in batches. A failed read is reported in a single call with
 * done true and the error. The handler is called only while the query is active, and _stop comes
 * last on both paths.
 */
#include "health/PVDocumentQuery.h"

#include "base/SelfReference.h"
#include "health/PVCDADocumentSample.h"
#include "health/PVHealthStore.h"
#include "health/PVSampleQuery.h"

namespace health {

// A negative limit is stored as 0, which means no limit.
PVDocumentQuery::PVDocumentQuery(PVObjectTypePtr documentType,
                                 std::optional<StorePredicate> predicate,
                                 int64_t limit,
                                 std::vector<PVSortDescriptor> sortDescriptors,
                                 bool includeDocumentData,
                                 ResultsHandler resultsHandler)
    : PVQuery(std::move(documentType), std::move(predicate)),
      limit_(limit < 0 ? 0 : limit),
      sortDescriptors_(std::move(sortDescriptors)),
      includeDocumentData_(includeDocumentData),
      resultsHandler_(std::move(resultsHandler)) {}

void PVDocumentQuery::run(const std::shared_ptr<PVHealthStore>& store) {
    auto self = base::sharedFrom(this);
    auto fetched = store->_samplesOfType(*objectType(), predicate());
    if (!fetched) {
        if (resultsHandler_ && isActive())
            resultsHandler_(self, std::nullopt, true, fetched.error());
        _stop();
        return;
    }
    PVSampleArray documents = std::move(*fetched);
    // Sorting has to come before the cut, so that the limit keeps the first documents in the
    // requested order and not in the order of the read.
    PVSampleQuery::sortSamples(documents, sortDescriptors_);
    if (limit_ > 0 && static_cast<int64_t>(documents.size()) > limit_)
        documents.resize(static_cast<size_t>(limit_));
    // Runs after the cut, so only documents that will be reported are stripped. Samples that are
    // not CDA documents pass through unchanged.
    if (!includeDocumentData_) {
        for (auto& document : documents) {
            auto cda = std::dynamic_pointer_cast<PVCDADocumentSample>(document);
            if (!cda)
                continue;
            // The objects are this query's own reads, so they may lose their XML.
            cda->_setDocument(cda->document().withoutData());
        }
    }
    // With 120 documents the batches hold 50, 50 and 20. The active check is repeated before each
    // batch, so a query that stops being active midway sends no further batches and no final call.
    for (size_t at = 0; at < documents.size() && isActive(); at += kBatchSize) {
        PVSampleArray batch(documents.begin() + static_cast<ptrdiff_t>(at),
                            documents.begin() + static_cast<ptrdiff_t>(
                                                    std::min(documents.size(), at + kBatchSize)));
        if (resultsHandler_)
            resultsHandler_(self, std::move(batch), false, std::nullopt);
    }
    // This call is made even when no document matched, so the handler still learns that the query
    // is done.
    if (resultsHandler_ && isActive())
        resultsHandler_(self, PVSampleArray(), true, std::nullopt);
    _stop();
}

}  // namespace health
