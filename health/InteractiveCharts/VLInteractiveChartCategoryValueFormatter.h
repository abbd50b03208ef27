#pragma once
// One category record: its value's label from the display type's table, or
// the display type's name. Several records give nothing.

#include <optional>
#include <vector>

#include "ViewControllers/InteractiveCharts/VLInteractiveChartDataFormatter.h"

class VLInteractiveChartCategoryValueFormatter : public VLInteractiveChartDataFormatter {
  public:
    std::optional<std::vector<VLSelectedRangeData>> formattedSelectedRangeLabelDataWithChartData(
        const Records& records) const override;
};
