#pragma once
// A span of dates from a start to an end, both included; made from two dates
// or from a period code (0 day, 1 week, 2 month, 3 three months, 4 six months,
// 5 one year, 6 two years, 7 five years, 8 ten years) around an anchor date.
// A value; it does not order its ends.

#include <cstdint>
#include <string>

#include "base/Date.h"

class VLDateRange {
  public:
    VLDateRange(base::Date startDate, base::Date endDate);
    static VLDateRange dateRangeWithStartDate(base::Date startDate, base::Date endDate) {
        return VLDateRange(startDate, endDate);
    }
    // A code outside 0 to 8 is a programming error ("Invalid time period specified").
    VLDateRange(int64_t timePeriod, base::Date anchorDate);
    static VLDateRange dateRangeWithTimePeriod(int64_t timePeriod, base::Date anchorDate) {
        return VLDateRange(timePeriod, anchorDate);
    }

    base::Date startDate() const { return startDate_; }
    base::Date endDate() const { return endDate_; }
    // start <= date <= end.
    bool dateInRange(base::Date date) const;
    std::string description() const;

    bool operator==(const VLDateRange&) const = default;

  private:
    base::Date startDate_;
    base::Date endDate_;
};
