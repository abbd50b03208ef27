#pragma once
// Charts blood pressure as two minimum-to-maximum series, systolic then
// diastolic, from two statistics-collection queries that run side by side
// and are joined on the main queue; either failing fails the fetch. Its
// secondary value shows both ranges.

#include <memory>
#include <optional>
#include <vector>

#include "Models/Data/VLPortraitChartDataProvider.h"
#include "health/PVStatisticsCollection.h"
#include "health/PVStatisticsCollectionQuery.h"

class VLPortraitBloodPressureChartDataProvider : public VLPortraitChartDataProvider {
  public:
    using VLPortraitChartDataProvider::VLPortraitChartDataProvider;

  protected:
    // VLPortraitDataProvider:
    healthui::PVHealthQueryFetchOperationPtr fetchOperationWithCompletion(
        FetchCompletion completion) override;
    // VLPortraitChartDataProvider:
    std::optional<VLChartPointLists> generateChartPoints() override;
    std::vector<std::shared_ptr<VLChartSeries>> generateChartSeries() override;
    VLDataProviderValuePtr generateSecondaryValue() override;

    // One of the two queries (systolic first), answering through handler.
    virtual health::PVQueryPtr makeCollectionQuery(
        const health::PVQuantityTypePtr& quantityType,
        const health::StorePredicate& predicate,
        base::Date anchorDate,
        const base::DateComponents& interval,
        health::PVStatisticsCollectionQuery::InitialResultsHandler handler);

  private:
    VLChartPointList chartPointsFromStatisticsCollection(
        const std::optional<health::PVStatisticsCollection>& collection) const;
    std::shared_ptr<VLChartSeries> generateMinMaxSeriesWithPointStyle(int64_t style);
};
