/*
 * Answers an axis's questions about steps by scanning the table from its smallest entry, and its
 * questions about text by handing the value to the display type's formatter. Both step queries
 * share one lookup and differ only in whether an exact match counts.
 */
#include "Charts/VLChartAxisDimensionUsingTable.h"

#include <utility>

#include "Models/Categories/VLDisplayTypeChartProviders.h"
#include "base/Assert.h"

VLChartAxisDimensionUsingTable::VLChartAxisDimensionUsingTable(
    const VLStepSizeTableEntryDefn* stepSizeTable,
    int64_t stepSizeTableSize,
    std::shared_ptr<healthui::PVDisplayType> displayType,
    std::shared_ptr<healthui::PVUnitPreferenceController> units)
    : stepSizeTable_(stepSizeTable),
      stepSizeTableSize_(stepSizeTableSize),
      displayType_(std::move(displayType)),
      unitController_(std::move(units)) {
    // The lookup falls back to the last entry, so an empty table would make it read before the
    // start.
    BASE_ASSERT(stepSizeTable && stepSizeTableSize > 0);
}

const VLStepSizeTableEntryDefn& VLChartAxisDimensionUsingTable::_findStepSize(
    double x,
    bool allowEqual) const {
    for (int64_t i = 0; i < stepSizeTableSize_; ++i) {
        const auto& entry = stepSizeTable_[i];
        if (entry.stepSize > x || (allowEqual && entry.stepSize == x))
            return entry;
    }
    // Beyond the table the largest step is reused: with a last step of 14400, asking for 20000
    // still gives 14400.
    return stepSizeTable_[stepSizeTableSize_ - 1];
}

// Strictly larger: with steps 3600 and 7200 in the table, 3600 gives 7200.
double VLChartAxisDimensionUsingTable::niceStepSizeLargerThan(double x) const {
    return _findStepSize(x, false).stepSize;
}

// An exact match counts here, so a step taken from the table finds its own tick count.
double VLChartAxisDimensionUsingTable::ticksPerStepSize(double x) const {
    return _findStepSize(x, true).ticksPerStep;
}

std::string VLChartAxisDimensionUsingTable::stringForLocation(double location) const {
    // Both objects are dereferenced below, so if either is missing the label is empty.
    if (!displayType_ || !unitController_)
        return {};
    return vl_interactiveChartAxisStringFromValue(*displayType_, location, nullptr,
                                                  *unitController_);
}

// Ignored, as label text here depends on the value alone.
void VLChartAxisDimensionUsingTable::setStepSizeForLabels(double) {}
