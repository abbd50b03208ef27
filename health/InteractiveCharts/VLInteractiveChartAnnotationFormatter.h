#pragma once
// The selection text of annotation points: each annotation once, in the
// order the records come, joined by commas, in the major font.

#include <optional>
#include <vector>

#include "InteractiveCharts/VLSelectedRangeData.h"
#include "ViewControllers/InteractiveCharts/VLInteractiveChartDataFormatter.h"

class VLInteractiveChartAnnotationFormatter : public VLInteractiveChartDataFormatter {
  public:
    // None when no record carries an annotation.
    std::optional<std::vector<VLSelectedRangeData>> formattedSelectedRangeLabelDataWithChartData(
        const Records& records) const override;
};
