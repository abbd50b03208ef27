#pragma once
// Insulin records: the average (item 8) or total (16) of all insulin, or,
// with 64 added, the basal and the bolus part apart. Every entry shows the
// unit; no items give no entries.

#include <optional>
#include <vector>

#include "InteractiveCharts/VLInteractiveChartGenericStatFormatter.h"

class VLInteractiveChartInsulinFormatter : public VLInteractiveChartGenericStatFormatter {
  public:
    std::optional<std::vector<VLSelectedRangeData>> formattedSelectedRangeLabelDataWithChartData(
        const Records& records,
        const std::vector<uint64_t>& items) const override;
    using VLInteractiveChartGenericStatFormatter::formattedSelectedRangeLabelDataWithChartData;
};
