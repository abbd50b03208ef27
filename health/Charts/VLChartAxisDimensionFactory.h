#pragma once
// Makes the table-driven axis dimensions of numeric chart axes: purpose 0 for
// durations in seconds (1 min to 4 h), purpose 1 for lengths in feet (1 inch
// to 5 ft); no dimension for any other purpose.

#include <cstdint>
#include <memory>

#include "Charts/VLChartAxisDimensionUsingTable.h"

class VLChartAxisDimensionFactory {
  public:
    enum Purpose : int64_t { Duration = 0, LengthInFeet = 1 };

    static std::shared_ptr<VLChartAxisDimensionUsingTable> dimensionWithPurpose(
        int64_t purpose,
        std::shared_ptr<healthui::PVDisplayType> displayType,
        std::shared_ptr<healthui::PVUnitPreferenceController> unitController);
};
