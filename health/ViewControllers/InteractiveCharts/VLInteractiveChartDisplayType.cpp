/*
 * Builds display types for chart quantities that are not in the catalogue. The public make
 * overloads funnel into the private one, which fills a dictionary under a fresh identifier, has it
 * turned into a record, and constructs the object from that record plus its own series, names and
 * formatter. The overrides then answer from these members, and the colour falls back to the base
 * class when none is set.
 */
#include "ViewControllers/InteractiveCharts/VLInteractiveChartDisplayType.h"

#include <mutex>

int64_t VLInteractiveChartDisplayType::internalDisplayTypeIdentifier() {
    // The catalogue ends at 101.
    static std::mutex lock;
    static int64_t next = 102;
    // Without the guard two threads could read the same value of next, and two display types would
    // share an identifier.
    std::lock_guard guard(lock);
    return next++;
}

VLInteractiveChartDisplayType::VLInteractiveChartDisplayType(
    Record record,
    healthui::PVGraphSeriesPtr graphSeries,
    std::string displayName,
    std::string unitName,
    VLInteractiveChartDataFormatterPtr valueFormatter)
    : PVDisplayType(std::move(record)),
      graphSeries_(std::move(graphSeries)),
      displayName_(std::move(displayName)),
      unitName_(std::move(unitName)),
      formatter_(std::move(valueFormatter)) {}

std::shared_ptr<VLInteractiveChartDisplayType> VLInteractiveChartDisplayType::make(
    healthui::PVGraphSeriesPtr graphSeries,
    std::string displayName,
    std::optional<std::map<std::string, std::string>> unitDisplayNameOverrides,
    std::shared_ptr<const healthui::PVDisplayTypeChartingRules> chartingRules,
    std::string unitName,
    VLInteractiveChartDataFormatterPtr valueFormatter,
    int64_t dataTypeCode) {
    healthui::PVDisplayTypeDictionary dictionary;
    // The number is taken before the record is checked, so a failed make uses one up: if the type
    // given 102 fails, the next one gets 103.
    dictionary.displayTypeIdentifier = internalDisplayTypeIdentifier();
    dictionary.dataTypeCode = dataTypeCode;
    dictionary.categoryIdentifier = 0;
    // Copied, not moved, because the constructor call below still needs the name.
    dictionary.displayName = displayName;
    dictionary.unitDisplayNameOverrides = std::move(unitDisplayNameOverrides);
    dictionary.chartingRules = std::move(chartingRules);
    auto record = recordFromDictionary(dictionary);
    if (!record)
        return nullptr;
    return std::make_shared<VLInteractiveChartDisplayType>(
        std::move(*record), std::move(graphSeries), std::move(displayName), std::move(unitName),
        std::move(valueFormatter));
}

std::shared_ptr<VLInteractiveChartDisplayType> VLInteractiveChartDisplayType::make(
    healthui::PVGraphSeriesPtr graphSeries,
    std::string displayName,
    std::string unitName,
    VLInteractiveChartDataFormatterPtr valueFormatter,
    int64_t dataTypeCode) {
    return make(std::move(graphSeries), std::move(displayName), std::nullopt, nullptr,
                std::move(unitName), std::move(valueFormatter), dataTypeCode);
}

std::shared_ptr<VLInteractiveChartDisplayType> VLInteractiveChartDisplayType::make(
    healthui::PVGraphSeriesPtr graphSeries,
    const healthui::PVDisplayType& baseDisplayType,
    VLInteractiveChartDataFormatterPtr valueFormatter,
    int64_t dataTypeCode) {
    // The base lends its name, overrides and rules only; the graph series and the formatter are
    // the caller's.
    return make(std::move(graphSeries), baseDisplayType.displayName(),
                baseDisplayType.unitNameKeyOverrides(), baseDisplayType.chartingRules(), "",
                std::move(valueFormatter), dataTypeCode);
}

std::string VLInteractiveChartDisplayType::unitNameForValue(
    std::optional<double>,
    const healthui::PVUnitPreferenceController&) const {
    // Fixed text: neither the value nor the user's unit preference changes it, so it has no
    // separate singular and plural.
    return unitName_;
}

gfx::Color VLInteractiveChartDisplayType::colorWithDisplayCategoryController(
    const healthui::PVDisplayCategoryController& controller) const {
    // A colour given to setColor wins; setting an empty optional brings the base class's colour
    // back.
    return color_ ? *color_ : PVDisplayType::colorWithDisplayCategoryController(controller);
}

std::string VLInteractiveChartDisplayType::description() const {
    return "VLInteractiveChartInternalDisplayType(" + displayName_ + ")";
}
