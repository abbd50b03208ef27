#pragma once
// Charts sleep as bars of each day's sleep periods (each month's mean night
// at the year scope) from the platform's sleep query, and reports the mean
// nightly sleep as its average.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Models/Data/VLPortraitChartDataProvider.h"
#include "health/PVSleepQuery.h"

class VLPortraitDailySleepChartDataProvider : public VLPortraitChartDataProvider {
  public:
    using VLPortraitChartDataProvider::VLPortraitChartDataProvider;

    static std::shared_ptr<VLChartPoint> chartPointFromQueryResult(
        const health::PVSleepQueryResult& result);

  protected:
    // VLPortraitDataProvider:
    healthui::PVHealthQueryFetchOperationPtr fetchOperationWithCompletion(
        FetchCompletion completion) override;
    // VLPortraitChartDataProvider:
    std::optional<VLChartPointLists> generateChartPoints() override;
    std::optional<double> generateAverageValue() override;
    std::optional<std::string> averageSecondaryValueFormatString() override;

  private:
    const std::vector<health::PVSleepQueryResult>* results() const;
    VLChartPointList monthlyChartPointsFromQueryResults(
        const std::vector<health::PVSleepQueryResult>& results);
};
