#pragma once
// Charts one statistics-collection query of a quantity type over the chart
// range: minimum to maximum, average or sum per chart interval (daily sums
// averaged per interval for cumulative types where the scope asks for it).
// Its value is the statistics of the intervals wholly inside the range.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Models/Data/VLPortraitChartDataProvider.h"
#include "health/PVStatistics.h"
#include "health/PVStatisticsCollection.h"

class VLPortraitStatisticsChartDataProvider : public VLPortraitChartDataProvider {
  public:
    using VLPortraitChartDataProvider::VLPortraitChartDataProvider;

    int64_t chartStyle() const { return chartStyle_; }
    void setChartStyle(int64_t style) { chartStyle_ = style; }
    // 12 minimum and maximum, 2 average, 16 sum.
    uint32_t statisticsOptions() const { return statisticsOptions_; }
    void setStatisticsOptions(uint32_t options) { statisticsOptions_ = options; }

    // The collection's statistics that start at or after start and end at or
    // before end, in order; none for no collection.
    static std::optional<std::vector<health::PVStatistics>>
    statisticsByRejectingOutlyingStatisticsFromCollection(
        const std::optional<health::PVStatisticsCollection>& collection,
        base::Date startDate,
        base::Date endDate);

  protected:
    // VLPortraitDataProvider:
    healthui::PVHealthQueryFetchOperationPtr fetchOperationWithCompletion(
        FetchCompletion completion) override;
    // VLPortraitChartDataProvider:
    std::optional<VLChartPointLists> generateChartPoints() override;
    std::optional<double> generateAverageValue() override;
    std::optional<std::string> averageSecondaryValueFormatString() override;

  private:
    bool shouldUseDailyAverage() const;
    const std::vector<health::PVStatistics>* statisticsValue();
    std::vector<health::PVStatistics> statisticsToChart(
        const std::vector<health::PVStatistics>& statistics);
    std::shared_ptr<VLChartPoint> chartPointForStatistics(const health::PVStatistics& statistics,
                                                          const health::PVUnit& unit) const;

    int64_t chartStyle_ = 0;
    uint32_t statisticsOptions_ = 0;
};
