#pragma once
// The sleep query: per calendar interval (a day, as a rule) from the start
// date, the sleep periods in it: the merged periods asleep, or, on a day
// without any, the merged periods in bed; one result per interval, in time
// order, empty ones included.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/Calendar.h"
#include "base/DateComponents.h"
#include "base/DateInterval.h"
#include "base/Error.h"
#include "health/PVQuery.h"

namespace health {

struct PVSleepQueryResult {
    base::DateInterval resultInterval;
    // In time order, clipped to the result interval.
    std::vector<base::DateInterval> preferredDateIntervals;

    base::Date startDate() const { return resultInterval.start; }
};

class PVSleepQuery : public PVQuery {
  public:
    using Completion = std::function<void(std::optional<std::vector<PVSleepQueryResult>> results,
                                          std::optional<base::Error> error)>;

    // Without a start (or end), the range begins at the start of the first
    // sample's interval (ends with the last sample's end).
    PVSleepQuery(std::optional<base::Date> startDate,
                 std::optional<base::Date> endDate,
                 base::DateComponents intervalComponents,
                 base::Calendar calendar,
                 Completion completion);

  protected:
    // PVQuery:
    void run(const std::shared_ptr<PVHealthStore>& store) override;

  private:
    std::optional<base::Date> startDate_;
    std::optional<base::Date> endDate_;
    base::DateComponents intervalComponents_;
    base::Calendar calendar_;
    Completion completion_;
};

}  // namespace health
