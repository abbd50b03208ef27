/*
 * Formats axis bounds and labels for charts. Both public bound and label functions go through one
 * helper, which picks a number formatter in a fixed order; the interactive version may then append
 * the unit's name.
 */
#include "Models/Categories/VLDisplayTypeChartProviders.h"

#include "Models/Data/VLTimeSinceStartOfDayNumberFormatter.h"
#include "healthui/PVFormatting.h"

using namespace healthui;

std::shared_ptr<const PVNumberFormatter> vl_numberFormatterForCharting(
    const PVDisplayType& displayType) {
    if (displayType.displayTypeIdentifier() == 58)
        return std::make_shared<VLTimeSinceStartOfDayNumberFormatter>();
    return nullptr;
}

namespace {

std::string defaultChartAxisBoundString(const PVDisplayType& displayType,
                                        double value,
                                        const PVNumberFormatter* defaultNumberFormatter,
                                        const PVUnitPreferenceController& unitController) {
    // The order is the charts' own formatter, then the display type's for its current unit, then
    // the caller's default. The default is therefore reached only when no unit is found or the
    // display type gives no formatter for it.
    auto formatter = vl_numberFormatterForCharting(displayType);
    if (!formatter) {
        if (auto unit = unitController.unitForDisplayType(displayType))
            formatter = displayType.pv_numberFormatterForUnit(*unit);
    }
    // The raw pointer borrows from formatter, which has to stay in scope until the call below
    // returns.
    const PVNumberFormatter* chosen = formatter ? formatter.get() : defaultNumberFormatter;
    return PVFormattedStringFromValue(value, &displayType, &unitController, true, chosen);
}

}  // namespace

std::string vl_dashboardChartBoundStringFromValue(
    const PVDisplayType& displayType,
    double value,
    const PVNumberFormatter* defaultNumberFormatter,
    const PVUnitPreferenceController& unitController) {
    return defaultChartAxisBoundString(displayType, value, defaultNumberFormatter, unitController);
}

std::string vl_interactiveChartAxisStringFromValue(
    const PVDisplayType& displayType,
    double value,
    const PVNumberFormatter* defaultNumberFormatter,
    const PVUnitPreferenceController& unitController) {
    auto text =
        defaultChartAxisBoundString(displayType, value, defaultNumberFormatter, unitController);
    if (!displayType.shouldDisplayUnitStringOnYAxis())
        return text;
    return text + " " + unitController.localizedDisplayNameForDisplayType(displayType);
}
