/*
 * Replaces all seven stored values in one call, so an absent bound or average clears the earlier
 * one. No redraw or layout is requested here; a subclass that draws from these values has to
 * arrange that.
 */
#include "Charts/VLChartBackgroundView.h"

#include <utility>

void VLChartBackgroundView::setMinValue(
    std::optional<double> minValue,
    std::optional<double> maxValue,
    std::optional<double> averageValue,
    std::optional<double> maxDataValue,
    int64_t decimalPrecision,
    std::shared_ptr<healthui::PVDisplayType> displayType,
    std::shared_ptr<healthui::PVUnitPreferenceController> unitController) {
    minValue_ = minValue;
    maxValue_ = maxValue;
    averageValue_ = averageValue;
    maxDataValue_ = maxDataValue;
    decimalPrecision_ = decimalPrecision;
    displayType_ = std::move(displayType);
    unitController_ = std::move(unitController);
}
