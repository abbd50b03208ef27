#pragma once
// A query for the documents of a document type that match its predicate,
// reported in batches: every call but the last has done false; the last has
// done true and no documents of its own (a store without any answers done at
// once). Without document data the documents carry their summary fields only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/Error.h"
#include "health/PVQuery.h"
#include "health/PVSample.h"
#include "health/PVSortDescriptor.h"

namespace health {

class PVDocumentQuery : public PVQuery {
  public:
    using ResultsHandler = std::function<void(const std::shared_ptr<PVDocumentQuery>& query,
                                              std::optional<PVSampleArray> documents,
                                              bool done,
                                              std::optional<base::Error> error)>;

    static constexpr size_t kBatchSize = 50;

    // limit 0 means no limit.
    PVDocumentQuery(PVObjectTypePtr documentType,
                    std::optional<StorePredicate> predicate,
                    int64_t limit,
                    std::vector<PVSortDescriptor> sortDescriptors,
                    bool includeDocumentData,
                    ResultsHandler resultsHandler);

    int64_t limit() const { return limit_; }
    bool includeDocumentData() const { return includeDocumentData_; }

  protected:
    // PVQuery:
    void run(const std::shared_ptr<PVHealthStore>& store) override;

  private:
    int64_t limit_;
    std::vector<PVSortDescriptor> sortDescriptors_;
    bool includeDocumentData_;
    ResultsHandler resultsHandler_;
};

}  // namespace health
