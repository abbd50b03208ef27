#pragma once
// A one-shot query for the first start and the last end of the samples of
// each type that has any (activity summaries count by their days).

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "base/DateInterval.h"
#include "base/Error.h"
#include "health/PVQuery.h"

namespace health {

class PVDateRangeQuery : public PVQuery {
  public:
    using DateRanges = std::map<PVObjectTypePtr, base::DateInterval, PVObjectTypeCodeLess>;
    using ResultsHandler = std::function<void(const std::shared_ptr<PVDateRangeQuery>& query,
                                              std::optional<DateRanges> dateRanges,
                                              std::optional<base::Error> error)>;

    explicit PVDateRangeQuery(ResultsHandler handler);

  protected:
    // PVQuery:
    void run(const std::shared_ptr<PVHealthStore>& store) override;

  private:
    ResultsHandler handler_;
};

}  // namespace health
