/*
 * Keeps statistics sorted by start date so that a date can be found by binary search, and walks
 * calendar intervals so that those without data can be shown too. The constructor sorts and
 * _setStatistics preserves the order, on which statisticsForDate depends. Enumeration computes its
 * boundaries from the anchor and the calendar passed in, then looks up each one, so a stored entry
 * is used only where its start equals a computed boundary.
 */
#include "health/PVStatisticsCollection.h"

#include <algorithm>
#include <cmath>

namespace health {

namespace {

bool byStart(const PVStatistics& a, const PVStatistics& b) {
    return a.startDate() < b.startDate();
}

}  // namespace

PVStatisticsCollection::PVStatisticsCollection(base::Date anchorDate,
                                               base::DateComponents intervalComponents,
                                               std::vector<PVStatistics> statistics)
    : anchorDate_(anchorDate),
      intervalComponents_(std::move(intervalComponents)),
      statistics_(std::move(statistics)) {
    std::stable_sort(statistics_.begin(), statistics_.end(), byStart);
    // Without statistics the type stays null, and enumeration does nothing until _setStatistics
    // supplies one.
    if (!statistics_.empty())
        quantityType_ = statistics_.front().quantityType();
}

PVStatisticsCollection::PVStatisticsCollection(PVQuantityTypePtr quantityType,
                                               base::Date anchorDate,
                                               base::DateComponents intervalComponents,
                                               std::vector<PVStatistics> statistics)
    : PVStatisticsCollection(anchorDate, std::move(intervalComponents), std::move(statistics)) {
    // Runs after the delegated constructor, so the given type replaces the one taken from the
    // first entry.
    quantityType_ = std::move(quantityType);
}

std::optional<PVStatistics> PVStatisticsCollection::statisticsForDate(base::Date date) const {
    // The last interval that starts at or before the date.
    auto after =
        std::upper_bound(statistics_.begin(), statistics_.end(), date,
                         [](base::Date d, const PVStatistics& s) { return d < s.startDate(); });
    if (after == statistics_.begin())
        return std::nullopt;
    // As intervals do not overlap, only this one can hold the date; a date in a gap after it fails
    // the end test.
    const PVStatistics& candidate = *(after - 1);
    // An interval of zero length holds nothing when its end is excluded, so it is matched by its
    // exact start.
    if (date < candidate.endDate() ||
        (candidate.startDate() == candidate.endDate() && date == candidate.startDate()))
        return candidate;
    return std::nullopt;
}

void PVStatisticsCollection::enumerateStatisticsFromDate(
    base::Date startDate,
    base::Date endDate,
    const base::Calendar& calendar,
    const std::function<void(const PVStatistics&, bool& stop)>& block) const {
    if (!quantityType_ || endDate < startDate)
        return;
    const PVQuantityTypePtr& type = quantityType_;

    // Walk the intervals from the anchor: k-th interval is anchor + k * components.
    auto intervalStart = [&](int64_t k) -> std::optional<base::Date> {
        base::DateComponents step;
        for (base::CalendarUnit unit :
             {base::CalendarUnit::Era, base::CalendarUnit::Year, base::CalendarUnit::Month,
              base::CalendarUnit::Day, base::CalendarUnit::Hour, base::CalendarUnit::Minute,
              base::CalendarUnit::Second, base::CalendarUnit::WeekOfYear}) {
            if (auto value = intervalComponents_.value(unit))
                step.setValue(*value * k, unit);
        }
        if (k == 0)
            return anchorDate_;
        return calendar.dateByAddingComponents(step, anchorDate_);
    };
    // Find the index of the interval that holds startDate.
    auto first = intervalStart(1);
    // Intervals that do not move forward would break the division below and keep the walk from
    // getting past endDate.
    if (!first || !(*first > anchorDate_))
        return;
    double approximate = first->timeIntervalSince(anchorDate_);
    // Rounds down for dates before the anchor: with daily intervals of 24 hours, a start 36 hours
    // before it gives -1.5 and so index -2, the interval from 48 to 24 hours before.
    auto k =
        static_cast<int64_t>(std::floor(startDate.timeIntervalSince(anchorDate_) / approximate));
    // The estimate may be off by daylight-saving changes and month lengths; correct it.
    for (int guard = 0; guard < 64; ++guard) {
        auto s = intervalStart(k);
        auto e = intervalStart(k + 1);
        if (!s || !e)
            return;
        // A startDate equal to a boundary belongs to the interval that begins there.
        if (startDate < *s)
            --k;
        else if (startDate >= *e)
            ++k;
        else
            break;
    }
    bool stop = false;
    for (int64_t i = k;; ++i) {
        auto s = intervalStart(i);
        auto e = intervalStart(i + 1);
        // An interval that starts exactly at endDate is still reported, since it is the one
        // holding that date.
        if (!s || !e || *s > endDate)
            break;
        std::optional<PVStatistics> found = statisticsForDate(*s);
        // The lookup can return an entry that began earlier and merely contains this boundary, for
        // example when it was made with another calendar; such an entry is not passed on.
        if (found && found->startDate() == *s)
            block(*found, stop);
        else
            block(PVStatistics(type, *s, *e), stop);
        if (stop)
            break;
    }
}

void PVStatisticsCollection::_setStatistics(const PVStatistics& statistics) {
    // The start date alone identifies an interval, so the entry is replaced even if its end date
    // differs.
    auto same = std::find_if(statistics_.begin(), statistics_.end(), [&](const PVStatistics& s) {
        return s.startDate() == statistics.startDate();
    });
    if (!quantityType_)
        quantityType_ = statistics.quantityType();
    if (same != statistics_.end()) {
        *same = statistics;
        return;
    }
    // Inserting at the upper bound keeps the ascending order that the binary search needs.
    statistics_.insert(
        std::upper_bound(statistics_.begin(), statistics_.end(), statistics, byStart), statistics);
}

}  // namespace health
