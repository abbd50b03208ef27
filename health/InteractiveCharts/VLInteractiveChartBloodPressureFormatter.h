#pragma once
// The systolic and the diastolic range of blood-pressure records: two entries,
// systolic without the unit, then diastolic with it. Under the internal
// setting that turns interactive portrait ranges off, one entry instead: the
// first record's pair behind its arrows ("↓120 / ↑80 mmHg").

#include <optional>
#include <string>
#include <vector>

#include "ViewControllers/InteractiveCharts/VLInteractiveChartDataFormatter.h"
#include "healthui/PVValueRange.h"

class VLInteractiveChartBloodPressureFormatter : public VLInteractiveChartDataFormatter {
  public:
    std::optional<std::vector<VLSelectedRangeData>> formattedSelectedRangeLabelDataWithChartData(
        const Records& records) const override;

    // "120–130", or one number when the ends agree; the no-data text for none.
    std::string stringFromRange(const std::optional<healthui::PVNumberRange>& range) const;

  private:
    base::AttributedString selectedPointFormattedString(
        const std::optional<healthui::PVNumberRange>& systolic,
        const std::optional<healthui::PVNumberRange>& diastolic) const;
    base::AttributedString formattedStringWithRange(
        const std::optional<healthui::PVNumberRange>& range,
        bool displayUnit) const;
};
