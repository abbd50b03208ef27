#pragma once
// The base of the small charts' providers: turns the fetched value into one
// list of chart points per series, makes the series that draw them by the
// display type's chart style, computes the secondary value (the range or the
// average beside the chart) and answers the chart renderer. Abstract: the
// subclasses fetch and make the points. At the hour scope there is no chart
// range, so nothing is queried and an empty value is delivered at once.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Charts/Chart Series/VLChartSeries.h"
#include "Charts/VLChartPoint.h"
#include "Charts/VLChartRendererDataSource.h"
#include "Models/Data/VLPortraitDataProvider.h"
#include "healthui/PVValueRange.h"

using VLChartPointList = std::vector<std::shared_ptr<VLChartPoint>>;
using VLChartPointLists = std::vector<VLChartPointList>;

class VLPortraitChartDataProvider : public VLPortraitDataProvider,
                                    public VLChartRendererDataSource {
  public:
    VLPortraitChartDataProvider(const std::shared_ptr<VLProfile>& profile,
                                healthui::PVDisplayTypePtr displayType);

    // One list per series; none until the first value.
    const std::optional<VLChartPointLists>& chartPoints() const { return chartPoints_; }
    const std::vector<std::shared_ptr<VLChartSeries>>& chartSeries();

    int64_t timeScope() const { return timeScope_; }
    void setTimeScope(int64_t scope) { timeScope_ = scope; }
    // 0 none, 1 minimum-to-maximum range, 2 average.
    int64_t secondaryValueType() const { return secondaryValueType_; }
    void setSecondaryValueType(int64_t type) { secondaryValueType_ = type; }

    static healthui::PVNumberRange minMaxRangeForChartPoints(const VLChartPointList& points);

    // VLPortraitDataProvider:
    VLDataProviderValuePtr secondaryValue() override;

    // VLChartRendererDataSource:
    bool dataForChartRendererIsFinishedLoading(const VLChartRenderer& renderer) override;
    uint64_t numberOfSeriesInChartRenderer(const VLChartRenderer& renderer) override;
    std::shared_ptr<VLChartSeries> chartRendererSeriesAtIndex(const VLChartRenderer& renderer,
                                                              uint64_t seriesIndex) override;
    uint64_t chartRendererNumberOfDataPointsForSeriesAtIndex(const VLChartRenderer& renderer,
                                                             uint64_t seriesIndex) override;
    std::shared_ptr<VLChartPoint> chartRendererDataPointAtIndex(const VLChartRenderer& renderer,
                                                                uint64_t pointIndex,
                                                                uint64_t seriesIndex) override;
    void adjustChartBoundsWithMin(double min,
                                  double max,
                                  double& minOut,
                                  double& maxOut,
                                  int64_t& decimalPrecision) override;
    std::shared_ptr<healthui::PVDisplayType> displayType() override {
        return VLPortraitDataProvider::displayType();
    }
    std::shared_ptr<healthui::PVUnitPreferenceController> unitController() override {
        return profileUnitController();
    }

  protected:
    // The point lists of the stored value; the base is a programming error.
    virtual std::optional<VLChartPointLists> generateChartPoints();
    virtual std::vector<std::shared_ptr<VLChartSeries>> generateChartSeries();
    virtual VLDataProviderValuePtr generateSecondaryValue();
    virtual std::optional<double> generateAverageValue();
    virtual std::optional<std::string> averageSecondaryValueFormatString() { return std::nullopt; }

    // The chart's date range at the provider's scope (no ends at the hour scope).
    healthui::PVDateRange chartDateRange() const;
    // An operation that answers value at once, for a scope without a range.
    healthui::PVHealthQueryFetchOperationPtr immediateFetchOperation(FetchCompletion completion,
                                                                     std::any value);

    // VLPortraitDataProvider:
    void didUpdateValue() override { regenerateChartPoints(); }
    void unitPreferencesDidUpdate() override;

    std::shared_ptr<VLChartSeries> generateLineSeriesWithLine(bool line);
    std::shared_ptr<VLChartSeries> generateMinMaxSeries();
    std::shared_ptr<VLChartSeries> generateBarSeries();
    std::shared_ptr<VLChartSeries> generateCenteredHorizontalLineSeries();
    std::shared_ptr<VLChartSeries> generateStackedSeries();
    std::shared_ptr<VLChartSeries> generateDailySleepSeries();
    std::shared_ptr<VLChartSeries> generateStackedDotSeries();
    int64_t pointMarkerStyle() const { return 1; }

  private:
    void regenerateChartPoints();
    std::optional<healthui::PVNumberRange> overallMinMaxRange() const;

    std::optional<VLChartPointLists> chartPoints_;
    std::optional<std::vector<std::shared_ptr<VLChartSeries>>> chartSeries_;
    VLDataProviderValuePtr secondaryValue_;
    int64_t timeScope_ = 0;
    int64_t secondaryValueType_ = 0;
};
