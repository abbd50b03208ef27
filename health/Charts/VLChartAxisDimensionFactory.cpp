/*
 * Pairs each supported purpose with a constant step table and builds a new table-driven dimension
 * around it on each call. The dimension keeps a pointer to the table, which works because both
 * tables have static storage.
 */
#include "Charts/VLChartAxisDimensionFactory.h"

#include <iterator>
#include <utility>

namespace {

// Steps must ascend, since the lookup returns the first entry that is large enough. The entry
// {900, 3} gives one tick per 300 seconds.
constexpr VLStepSizeTableEntryDefn kDurationSteps[] = {
    {60, 4}, {300, 5}, {900, 3}, {1800, 6}, {3600, 4}, {7200, 2}, {14400, 4},
};

constexpr VLStepSizeTableEntryDefn kFeetSteps[] = {
    {1.0 / 12, 4}, {1.0 / 3, 4}, {0.5, 6}, {1, 4}, {2, 4}, {5, 5},
};

}  // namespace

std::shared_ptr<VLChartAxisDimensionUsingTable> VLChartAxisDimensionFactory::dimensionWithPurpose(
    int64_t purpose,
    std::shared_ptr<healthui::PVDisplayType> displayType,
    std::shared_ptr<healthui::PVUnitPreferenceController> unitController) {
    switch (purpose) {
        case Duration:
            return std::make_shared<VLChartAxisDimensionUsingTable>(
                kDurationSteps, std::size(kDurationSteps), std::move(displayType),
                std::move(unitController));
        case LengthInFeet:
            return std::make_shared<VLChartAxisDimensionUsingTable>(
                kFeetSteps, std::size(kFeetSteps), std::move(displayType),
                std::move(unitController));
        // Callers must be ready for a null result here.
        default:
            return nullptr;
    }
}
