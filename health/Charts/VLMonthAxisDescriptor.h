#pragma once
// The x axis of a week or month chart: a label every dayOffset days, counted
// back from noon of the day before the axis maximum while the dates lie after
// the minimum. The first label and each change of month show month and day,
// the others the day alone; the newest is highlighted.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Charts/VLCachedAxisDescriptor.h"
#include "base/DateComponents.h"

namespace base {
class DateFormatter;
}

class VLMonthAxisDescriptor : public VLCachedAxisDescriptor {
  public:
    VLMonthAxisDescriptor();
    ~VLMonthAxisDescriptor() override;

    int64_t dayOffset() const { return dayOffset_; }
    void setDayOffset(int64_t days) { dayOffset_ = days; }
    // A label whose value of this unit differs from the previous label's shows the month.
    base::CalendarUnit monthMarkerUnit() const { return monthMarkerUnit_; }
    void setMonthMarkerUnit(base::CalendarUnit unit) { monthMarkerUnit_ = unit; }

    // VLCachedAxisDescriptor:
    std::optional<std::vector<VLAxisLabel>> generateAxisLabels() override;
    void invalidateCache() override;

  private:
    void makeFormatters();

    int64_t dayOffset_ = 1;
    base::CalendarUnit monthMarkerUnit_ = base::CalendarUnit::Month;
    std::unique_ptr<base::DateFormatter> dayFormatter_;
    std::unique_ptr<base::DateFormatter> monthFormatter_;
    std::string formattersLocale_;
};
