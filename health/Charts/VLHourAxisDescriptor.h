#pragma once
// The x axis of a day chart: three labels, at the start, the middle and the
// end of the range, each the hour of its date. A middle that falls in hour 11
// moves an hour later. No label is singled out: all take the highlighted
// style when alwaysHighlight is set, else the unhighlighted one.

#include <optional>
#include <string>
#include <vector>

#include "Charts/VLCachedAxisDescriptor.h"

class VLHourAxisDescriptor : public VLCachedAxisDescriptor {
  public:
    VLHourAxisDescriptor() = default;

    static std::string _stringFromDate(base::Date date);

    // VLCachedAxisDescriptor:
    std::optional<std::vector<VLAxisLabel>> generateAxisLabels() override;
};
