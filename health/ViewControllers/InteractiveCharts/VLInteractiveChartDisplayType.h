#pragma once
// A display type the app builds for a chart of a derived quantity: it carries
// its own graph series, name, unit name and selection formatter, and takes an
// identifier from 102 up from a process-wide counter (any thread). Immutable
// but for its colour.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ViewControllers/InteractiveCharts/VLInteractiveChartDataFormatter.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVGraphSeries.h"

class VLInteractiveChartDisplayType : public healthui::PVDisplayType {
  public:
    // None when the data-type code names no store type.
    static std::shared_ptr<VLInteractiveChartDisplayType> make(
        healthui::PVGraphSeriesPtr graphSeries,
        std::string displayName,
        std::string unitName,
        VLInteractiveChartDataFormatterPtr valueFormatter,
        int64_t dataTypeCode);
    // Name, unit-name overrides and charting rules of the base; no unit name.
    static std::shared_ptr<VLInteractiveChartDisplayType> make(
        healthui::PVGraphSeriesPtr graphSeries,
        const healthui::PVDisplayType& baseDisplayType,
        VLInteractiveChartDataFormatterPtr valueFormatter,
        int64_t dataTypeCode);

    const std::string& specifiedDisplayName() const { return displayName_; }
    const std::string& specifiedUnitName() const { return unitName_; }
    const VLInteractiveChartDataFormatterPtr& specifiedValueFormatter() const { return formatter_; }
    const std::optional<gfx::Color>& color() const { return color_; }
    void setColor(std::optional<gfx::Color> color) { color_ = color; }

    // The same formatter at every scope.
    const VLInteractiveChartDataFormatterPtr& interactiveChartsFormatterForTimeScope(
        int64_t) const {
        return formatter_;
    }

    // The next identifier of the process: 102, 103, …
    static int64_t internalDisplayTypeIdentifier();

    // healthui::PVDisplayType:
    std::shared_ptr<healthui::PVGraphSeries> graphSeries() const override { return graphSeries_; }
    std::string displayName() const override { return displayName_; }
    std::string unitNameForValue(
        std::optional<double> value,
        const healthui::PVUnitPreferenceController& unitController) const override;
    gfx::Color colorWithDisplayCategoryController(
        const healthui::PVDisplayCategoryController& controller) const override;
    std::string description() const override;

    VLInteractiveChartDisplayType(Record record,
                                  healthui::PVGraphSeriesPtr graphSeries,
                                  std::string displayName,
                                  std::string unitName,
                                  VLInteractiveChartDataFormatterPtr valueFormatter);

  private:
    static std::shared_ptr<VLInteractiveChartDisplayType> make(
        healthui::PVGraphSeriesPtr graphSeries,
        std::string displayName,
        std::optional<std::map<std::string, std::string>> unitDisplayNameOverrides,
        std::shared_ptr<const healthui::PVDisplayTypeChartingRules> chartingRules,
        std::string unitName,
        VLInteractiveChartDataFormatterPtr valueFormatter,
        int64_t dataTypeCode);

    healthui::PVGraphSeriesPtr graphSeries_;
    std::string displayName_;
    std::string unitName_;
    VLInteractiveChartDataFormatterPtr formatter_;
    std::optional<gfx::Color> color_;
};
