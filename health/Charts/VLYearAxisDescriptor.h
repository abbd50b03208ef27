#pragma once
// The x axis of a year chart: a label every three months, counted back from
// the middle of the current month (not from the axis maximum) to the axis
// minimum. A label shows month and year at the oldest and at each change of
// year, else the month alone; the newest is highlighted.

#include <optional>
#include <vector>

#include "Charts/VLCachedAxisDescriptor.h"

class VLYearAxisDescriptor : public VLCachedAxisDescriptor {
  public:
    VLYearAxisDescriptor() = default;

    // The instant halfway through the calendar month that holds date.
    static base::Date _midMonthForDate(base::Date date);

    // VLCachedAxisDescriptor:
    std::optional<std::vector<VLAxisLabel>> generateAxisLabels() override;
};
