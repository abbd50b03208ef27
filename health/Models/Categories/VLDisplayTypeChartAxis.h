#pragma once
// The label dimension of a display type's interactive-chart y axis: whole
// numbers for counts, a step table for durations, times of day and heights in
// feet, and the axis's own steps for everything else.

#include <cstdint>
#include <memory>
#include <optional>

#include "healthui/PVAxisLabelDimension.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVUnitPreferenceController.h"

// Which step table a display type's axis uses (0: minutes and hours, 1: feet
// and inches); none when it uses no table.
std::optional<int64_t> vl_chartAxisDimensionTablePurpose(
    const healthui::PVDisplayType& displayType,
    const healthui::PVUnitPreferenceController& unitController);

// Whether the axis counts in whole numbers.
bool vl_chartAxisUsesIntegerDimension(const healthui::PVDisplayType& displayType);

// The dimension object, or none.
healthui::PVAxisLabelDimensionPtr vl_dimensionForChartAxisWithUnitController(
    const healthui::PVDisplayTypePtr& displayType,
    const std::shared_ptr<healthui::PVUnitPreferenceController>& unitController);
