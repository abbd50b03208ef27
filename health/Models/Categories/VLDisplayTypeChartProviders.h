#pragma once
// What the small and interactive charts ask of a display type for their axis
// labels: the text of a bound and the number formatter charts use instead of
// the display type's own (the time of day for type 58).

#include <memory>
#include <string>

#include "healthui/PVDisplayType.h"
#include "healthui/PVNumberFormatter.h"
#include "healthui/PVUnitPreferenceController.h"

// The charts' own number formatter, or nullptr to use the display type's.
std::shared_ptr<const healthui::PVNumberFormatter> vl_numberFormatterForCharting(
    const healthui::PVDisplayType& displayType);

// A bound of the small chart's axis.
std::string vl_dashboardChartBoundStringFromValue(
    const healthui::PVDisplayType& displayType,
    double value,
    const healthui::PVNumberFormatter* defaultNumberFormatter,
    const healthui::PVUnitPreferenceController& unitController);

// A label of the interactive chart's axis (with the unit where the display
// type shows it on the y axis).
std::string vl_interactiveChartAxisStringFromValue(
    const healthui::PVDisplayType& displayType,
    double value,
    const healthui::PVNumberFormatter* defaultNumberFormatter,
    const healthui::PVUnitPreferenceController& unitController);
