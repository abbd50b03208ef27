#pragma once
// The statistics of consecutive intervals (one per day, hour, week …) from an
// anchor date, as a statistics-collection query answers them. Holds only the
// intervals that have statistics; looks them up by date. A value.

#include <functional>
#include <optional>
#include <vector>

#include "base/Calendar.h"
#include "base/DateComponents.h"
#include "health/PVStatistics.h"

namespace health {

class PVStatisticsCollection {
  public:
    PVStatisticsCollection() = default;
    // The statistics need not be sorted; they may not overlap.
    PVStatisticsCollection(base::Date anchorDate,
                           base::DateComponents intervalComponents,
                           std::vector<PVStatistics> statistics);
    // With the type, so that a collection without statistics still enumerates
    // its (empty) intervals.
    PVStatisticsCollection(PVQuantityTypePtr quantityType,
                           base::Date anchorDate,
                           base::DateComponents intervalComponents,
                           std::vector<PVStatistics> statistics);

    const PVQuantityTypePtr& quantityType() const { return quantityType_; }
    base::Date anchorDate() const { return anchorDate_; }
    const base::DateComponents& intervalComponents() const { return intervalComponents_; }

    // In ascending start date.
    const std::vector<PVStatistics>& statistics() const { return statistics_; }
    // The statistics whose interval holds date (start included, end excluded), or nullopt.
    std::optional<PVStatistics> statisticsForDate(base::Date date) const;
    // For every interval from the one holding start to the one holding end, in
    // order: its statistics, or, for an interval without any, empty statistics
    // of that interval (in calendar). The block may set stop to end early.
    // A collection made without a type and without statistics enumerates nothing.
    void enumerateStatisticsFromDate(
        base::Date startDate,
        base::Date endDate,
        const base::Calendar& calendar,
        const std::function<void(const PVStatistics&, bool& stop)>& block) const;

    // For the query that keeps the collection current: replaces or adds the
    // statistics of one interval.
    void _setStatistics(const PVStatistics& statistics);

  private:
    PVQuantityTypePtr quantityType_;
    base::Date anchorDate_;
    base::DateComponents intervalComponents_;
    std::vector<PVStatistics> statistics_;
};

}  // namespace health
