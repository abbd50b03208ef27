#pragma once
// A one-shot query for the samples of a type that match its predicate, in the
// order of its sort descriptors (store order when none), at most limit of them.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/Error.h"
#include "health/PVQuery.h"
#include "health/PVSample.h"
#include "health/PVSortDescriptor.h"

namespace health {

class PVSampleQuery : public PVQuery {
  public:
    using ResultsHandler = std::function<void(const std::shared_ptr<PVSampleQuery>& query,
                                              PVSampleArray results,
                                              std::optional<base::Error> error)>;

    // limit 0 means no limit. Unknown sort keys are a programming error.
    PVSampleQuery(PVObjectTypePtr sampleType,
                  std::optional<StorePredicate> predicate,
                  int64_t limit,
                  std::vector<PVSortDescriptor> sortDescriptors,
                  ResultsHandler resultsHandler);

    int64_t limit() const { return limit_; }
    const std::vector<PVSortDescriptor>& sortDescriptors() const { return sortDescriptors_; }

    // Orders samples by the descriptors, later keys breaking ties of earlier ones.
    static void sortSamples(PVSampleArray& samples, const std::vector<PVSortDescriptor>& by);

  protected:
    // PVQuery:
    void run(const std::shared_ptr<PVHealthStore>& store) override;

  private:
    int64_t limit_;
    std::vector<PVSortDescriptor> sortDescriptors_;
    ResultsHandler resultsHandler_;
};

}  // namespace health
