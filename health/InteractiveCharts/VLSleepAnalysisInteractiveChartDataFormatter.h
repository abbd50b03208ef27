#pragma once
// Sleep records of a selected or visible range: the average time asleep (or
// in bed, for nights without time asleep) of their nights, and over two or
// more nights the words saying it is an average.

#include <optional>
#include <vector>

#include "ViewControllers/InteractiveCharts/VLInteractiveChartDataFormatter.h"

class VLSleepAnalysisInteractiveChartDataFormatter : public VLInteractiveChartDataFormatter {
  public:
    // VLInteractiveChartDataFormatter:
    std::optional<std::vector<VLSelectedRangeData>> formattedSelectedRangeLabelDataWithChartData(
        const Records& records) const override;
};
