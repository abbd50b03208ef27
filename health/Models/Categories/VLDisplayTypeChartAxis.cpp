/*
 * Chooses how an interactive chart's y axis steps its labels, by looking the display type's
 * identifier up in fixed lists. The last function puts the two tests together: integer types
 * first, then the step tables, and null when neither applies.
 */
#include "Models/Categories/VLDisplayTypeChartAxis.h"

#include <algorithm>
#include <array>

#include "Charts/VLChartAxisDimensionFactory.h"
#include "healthui/PVAxisLabelDimensionInteger.h"

namespace {

constexpr std::array<int64_t, 7> kIntegerTypes{52, 56, 59, 79, 81, 84, 89};
constexpr std::array<int64_t, 4> kTimeTableTypes{58, 72, 75, 90};
constexpr int64_t kHeightType = 3;

}  // namespace

bool vl_chartAxisUsesIntegerDimension(const healthui::PVDisplayType& displayType) {
    return std::find(kIntegerTypes.begin(), kIntegerTypes.end(),
                     displayType.displayTypeIdentifier()) != kIntegerTypes.end();
}

std::optional<int64_t> vl_chartAxisDimensionTablePurpose(
    const healthui::PVDisplayType& displayType,
    const healthui::PVUnitPreferenceController& unitController) {
    const int64_t identifier = displayType.displayTypeIdentifier();
    if (std::find(kTimeTableTypes.begin(), kTimeTableTypes.end(), identifier) !=
        kTimeTableTypes.end())
        return 0;
    // The feet table applies only while the unit chosen for height is the foot; with another unit,
    // or none, the axis gets no table.
    if (identifier == kHeightType) {
        const auto unit = unitController.unitForDisplayType(displayType);
        if (unit && *unit == health::PVUnit::footUnit())
            return 1;
    }
    return std::nullopt;
}

healthui::PVAxisLabelDimensionPtr vl_dimensionForChartAxisWithUnitController(
    const healthui::PVDisplayTypePtr& displayType,
    const std::shared_ptr<healthui::PVUnitPreferenceController>& unitController) {
    if (!displayType)
        return nullptr;
    // This test comes before the unit controller check because an integer axis needs no units;
    // such types get their dimension even when the controller is null.
    if (vl_chartAxisUsesIntegerDimension(*displayType))
        return std::make_shared<healthui::PVAxisLabelDimensionInteger>();
    if (!unitController)
        return nullptr;
    if (auto purpose = vl_chartAxisDimensionTablePurpose(*displayType, *unitController))
        return VLChartAxisDimensionFactory::dimensionWithPurpose(*purpose, displayType,
                                                                 unitController);
    return nullptr;
}
