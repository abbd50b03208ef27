#pragma once
// The arithmetic of the statistics queries: the statistics of quantity rows
// over one span, and per calendar interval from an anchor date. A sum counts
// the part of each sample that falls in the span (by time); discrete values
// count in the interval their sample starts in. Not a query: no store here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Calendar.h"
#include "base/DateComponents.h"
#include "base/DateInterval.h"
#include "health/PVHealthStore.h"
#include "health/PVStatistics.h"

namespace health {

class PVStatisticsCalculator {
  public:
    using Row = PVHealthStore::_QuantityRow;

    // The statistics of the rows over [start, end); with clip, sums count only
    // the part of each sample inside [start, end). With sumRows, the overall
    // sum counts those instead (the per-source sums still count every row).
    static PVStatistics statisticsOfRows(const PVQuantityTypePtr& type,
                                         const std::vector<Row>& rows,
                                         uint32_t options,
                                         base::Date start,
                                         base::Date end,
                                         bool clip,
                                         const std::vector<Row>* sumRows = nullptr);

    // The statistics of every interval that holds data, in order. Interval k
    // runs from anchor + k * components to anchor + (k + 1) * components in
    // calendar, so a day is 23 or 25 hours across daylight-saving changes.
    static std::vector<PVStatistics> statisticsByInterval(
        const PVQuantityTypePtr& type,
        const std::vector<Row>& rows,
        uint32_t options,
        base::Date anchorDate,
        const base::DateComponents& components,
        const base::Calendar& calendar,
        const std::vector<Row>* sumRows = nullptr);

    // The parts of the rows that count in a merged sum: where readings of
    // several sources overlap in time, the part of a lower-ranked source's
    // reading under a higher-ranked source's is left out (its value shared out
    // by time). Ranks: the user's order of sources first, then watches, this
    // device, gym equipment, the system, apps. Readings of one source all
    // count: rows of a single source answer nullopt (nothing to merge).
    static std::optional<std::vector<Row>> deduplicatedRows(
        const std::vector<Row>& rows,
        const std::vector<std::string>& sourceOrder);

    // The start of interval k; nullopt when the calendar cannot make it.
    static std::optional<base::Date> intervalStart(base::Date anchorDate,
                                                   const base::DateComponents& components,
                                                   int64_t k,
                                                   const base::Calendar& calendar);
    // The index of the interval that holds date.
    static std::optional<int64_t> intervalIndex(base::Date anchorDate,
                                                const base::DateComponents& components,
                                                base::Date date,
                                                const base::Calendar& calendar);
};

}  // namespace health
