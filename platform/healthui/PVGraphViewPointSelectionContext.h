#pragma once
// What a selection on the graph holds for its listeners: the series touched,
// the x positions (points of the root view) of the first and last selected
// point, their indexes in the series' visible points, their dates and their
// records. A value.

#include <memory>
#include <vector>

#include "healthui/PVGraphSeries.h"
#include "healthui/PVGraphSeriesChartData.h"
#include "healthui/PVValueRange.h"

namespace healthui {

struct PVGraphViewPointSelectionContext {
    PVGraphSeriesPtr selectedSeries;
    int64_t stackOffset = 0;
    PVNumberRange selectedRangeXValues;
    PVNumberRange selectedPathIndexRange;
    PVDateRange selectedPointValueRange;
    std::vector<std::shared_ptr<PVGraphSeriesChartData>> userInfo;

    bool sameSelectionAs(const PVGraphViewPointSelectionContext& other) const {
        return selectedSeries == other.selectedSeries &&
               selectedPointValueRange == other.selectedPointValueRange;
    }
};

}  // namespace healthui
