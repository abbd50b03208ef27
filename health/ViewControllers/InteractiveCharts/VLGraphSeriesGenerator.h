#pragma once
// Makes the graph series of the interactive chart's display types: for each
// stack a configuration manager with one series per display type and offered
// scope, chosen and styled by the type's chart style, with its own y axis
// copy, the type's shared scaling rule in the user's unit and a data source
// over the profile-wide chart cache. Types that carry their own series are
// filed as they are. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "ViewControllers/GeneralUIElements/VLGraphSeriesConfigurationManager.h"
#include "healthui/PVAxisStyle.h"
#include "healthui/PVBarSeries.h"
#include "healthui/PVBloodPressureSeries.h"
#include "healthui/PVCacheBackedChartSeriesDataSource.h"
#include "healthui/PVChartCache.h"
#include "healthui/PVDailySleepSeries.h"
#include "healthui/PVDisplayCategory.h"
#include "healthui/PVDisplayCategoryController.h"
#include "healthui/PVHeartRateDistributionSeries.h"
#include "healthui/PVHorizontalSingleLineSeries.h"
#include "healthui/PVHorizontalTimePeriodSeries.h"
#include "healthui/PVLineSeries.h"
#include "healthui/PVMinMaxSeries.h"
#include "healthui/PVNumericAxis.h"
#include "healthui/PVStackedBarSeries.h"
#include "healthui/PVUnitPreferenceController.h"

// The rows of one offered scope while a display type is added.
struct VLTimeScopeConfigurationProperties {
    int64_t timeScope = 0;
    int64_t numberOfHorizontalDisplayTypes = 0;
    int64_t horizontalIndex = 0;
};

class VLGraphSeriesGenerator {
  public:
    // Chart options: the hour scope is offered, the year scope is not.
    static constexpr uint64_t kOptionHourScope = 0x80;
    static constexpr uint64_t kOptionNoYearScope = 0x100;

    using CacheProvider =
        std::function<healthui::PVChartCachePtr(const healthui::PVDisplayType&, int64_t timeScope)>;

    VLGraphSeriesGenerator(std::shared_ptr<healthui::PVUnitPreferenceController> unitController,
                           std::shared_ptr<healthui::PVDisplayCategoryController> categories,
                           CacheProvider caches,
                           uint64_t options);

    // The scopes offered, finest first: 4 (with the hour option), 3, 2, 1, 0 (unless no year).
    std::vector<int64_t> offeredTimeScopes() const;

    // One manager per stack, each type added with its whole stack.
    std::vector<std::shared_ptr<VLGraphSeriesConfigurationManager>> setVisibleDisplayTypes(
        const std::vector<std::vector<healthui::PVDisplayTypePtr>>& stacks) const;
    void addDisplayTypeToConfiguration(
        const healthui::PVDisplayTypePtr& displayType,
        const std::vector<healthui::PVDisplayTypePtr>& allDisplayTypes,
        VLGraphSeriesConfigurationManager& manager) const;
    // A unit changed for some sample types: their rules take the new unit.
    void updateAxisScalingRulesForUnitPreferenceChangesOfTypes(
        const std::set<int64_t>& changedTypeCodes,
        const std::vector<std::shared_ptr<VLGraphSeriesConfigurationManager>>& managers) const;

    healthui::PVGraphSeriesPtr customGraphSeriesForDisplayType(
        const healthui::PVDisplayType& displayType) const {
        return displayType.graphSeries();
    }
    static bool displayTypeIsHorizontalForTimeScope(int64_t timeScope,
                                                    const healthui::PVDisplayType& displayType);
    static int64_t numHorizontalDisplayTypesForTimeScope(
        int64_t timeScope,
        const std::vector<healthui::PVDisplayTypePtr>& displayTypes);
    static int64_t countOfHorizontalSectionsForConfigurationManager(
        const VLGraphSeriesConfigurationManager& manager,
        int64_t timeScope);

    VLGraphSeriesConfigurationPtr createGraphSeriesConfigurationFromDisplayType(
        const healthui::PVDisplayTypePtr& displayType,
        int64_t timeScope,
        int64_t totalHorizontalSeries,
        int64_t horizontalSeriesIndex) const;
    healthui::PVGraphSeriesPtr generateGraphSeriesForDisplayType(
        const healthui::PVDisplayType& displayType,
        const healthui::PVDisplayCategory& category,
        int64_t timeScope,
        int64_t totalHorizontalSeries,
        int64_t horizontalSeriesIndex) const;
    // The y-axis look of the interactive charts: trailing labels in a white box.
    static healthui::PVAxisStyle standardYAxisStyle(double fillOuterPadding = 6);
    static std::shared_ptr<healthui::PVNumericAxis> standardNumericYAxisWithLabelDimension(
        healthui::PVAxisLabelDimensionPtr dimension);
    std::shared_ptr<healthui::PVCacheBackedChartSeriesDataSource> dataSourceForDisplayType(
        const healthui::PVDisplayType& displayType,
        int64_t timeScope) const;

    // The generators.
    static std::shared_ptr<healthui::PVBloodPressureSeries> generateBloodPressureSeriesWithColor(
        gfx::Color color);
    static std::shared_ptr<healthui::PVMinMaxSeries> generateMinMaxSeriesWithColor(
        gfx::Color color);
    static std::shared_ptr<healthui::PVBarSeries> generateBarSeriesWithFillStyle(
        std::shared_ptr<const healthui::PVFillStyle> fill);
    static std::shared_ptr<healthui::PVDailySleepSeries> generateDailySleepSeriesWithColor(
        gfx::Color color);
    static std::shared_ptr<healthui::PVStackedBarSeries>
    generateInsulinBarSeriesWithDisplayCategory(const healthui::PVDisplayCategory& category);
    static std::shared_ptr<healthui::PVLineSeries> generateLineSeriesWithColor(
        gfx::Color color,
        const healthui::PVDisplayType& displayType,
        int64_t timeScope);
    // Gives the line its three styles; with a colour each also annotates the
    // value axis (whole numbers, rounded 18-point semibold, in the colour).
    static void setLineSeriesPresentationStyles(
        healthui::PVLineSeries& series,
        healthui::PVLineSeriesPresentationStyle unhighlighted,
        healthui::PVLineSeriesPresentationStyle highlighted,
        healthui::PVLineSeriesPresentationStyle selected,
        std::optional<gfx::Color> valueAxisAnnotationColor);
    static std::shared_ptr<healthui::PVLineSeries> generateScatterPlotSeriesWithColor(
        gfx::Color color);
    static std::shared_ptr<healthui::PVHorizontalTimePeriodSeries> generateStackedSeriesWithColor(
        gfx::Color color,
        const healthui::PVDisplayType& displayType,
        int64_t totalHorizontalSeries,
        int64_t horizontalSeriesIndex);
    static std::shared_ptr<healthui::PVHorizontalSingleLineSeries>
    generateSingleLineSeriesWithColor(gfx::Color color,
                                      const healthui::PVDisplayType& displayType,
                                      int64_t totalHorizontalSeries,
                                      int64_t horizontalSeriesIndex,
                                      int64_t timeScope);
    static std::shared_ptr<healthui::PVHeartRateDistributionSeries>
    generateDistributionSeriesWithColor(gfx::Color color);

    // The rows of horizontal series: spacing and top inset of row i of n.
    static double horizontalSpacing(int64_t total);
    static double horizontalTopInset(int64_t total, int64_t index);

  private:
    healthui::PVDisplayCategoryPtr categoryOf(const healthui::PVDisplayType& displayType) const;
    void configureCustomDisplayType(const healthui::PVDisplayTypePtr& displayType,
                                    const healthui::PVGraphSeriesPtr& series,
                                    VLGraphSeriesConfigurationManager& manager) const;

    std::shared_ptr<healthui::PVUnitPreferenceController> unitController_;
    std::shared_ptr<healthui::PVDisplayCategoryController> categories_;
    CacheProvider caches_;
    uint64_t options_;
};
