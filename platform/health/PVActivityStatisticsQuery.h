#pragma once
// The activity records of a period, for hourly rings: energy moved and
// exercise minutes summed per interval (intervals with data only) and the
// stand-hour records, each list in time order. One answer.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/Calendar.h"
#include "base/DateComponents.h"
#include "base/Error.h"
#include "health/PVQuery.h"

namespace health {

// Kilocalories (move) or minutes (exercise) of the interval that starts at startDate.
struct PVActivityQuantityRecord {
    base::Date startDate;
    double quantityValue = 0;
};

// One stand-hour record: when (seconds since the reference date) and its category value.
struct PVActivityStandRecord {
    double timeStamp = 0;
    int64_t state = 0;
};

class PVActivityStatisticsQuery : public PVQuery {
  public:
    // The fourth list is kept for the callers' signature and is always empty.
    using InitialResultsHandler =
        std::function<void(const std::shared_ptr<PVActivityStatisticsQuery>& query,
                           std::optional<std::vector<PVActivityQuantityRecord>> move,
                           std::optional<std::vector<PVActivityQuantityRecord>> exercise,
                           std::optional<std::vector<PVActivityStandRecord>> stand,
                           std::optional<std::vector<PVActivityQuantityRecord>> unused,
                           std::optional<base::Error> error)>;

    PVActivityStatisticsQuery(base::Date startDate,
                              base::Date endDate,
                              base::DateComponents moveIntervalComponents,
                              base::DateComponents exerciseIntervalComponents,
                              InitialResultsHandler initialResultsHandler);

  protected:
    // PVQuery:
    void run(const std::shared_ptr<PVHealthStore>& store) override;

  private:
    base::Date startDate_;
    base::Date endDate_;
    base::DateComponents moveIntervalComponents_;
    base::DateComponents exerciseIntervalComponents_;
    base::Calendar calendar_;
    InitialResultsHandler initialResultsHandler_;
};

}  // namespace health
