#pragma once
// What the coordinator asks of the chart on the front side: reload, reload
// when stale, whether the last load failed, its updater and data, a locale change.

#include <memory>

class ChartData;
class ChartUpdater;
class Stock;

class StockChartViewInterface {
  public:
    virtual ~StockChartViewInterface() = default;

    virtual void setStock(const std::shared_ptr<Stock>& stock) = 0;
    virtual void reloadData() = 0;
    virtual void reloadDataIfStale() = 0;
    virtual bool hadError() const = 0;
    virtual std::shared_ptr<ChartUpdater> chartUpdater() const = 0;
    virtual std::shared_ptr<ChartData> chartData() const = 0;
    virtual void resetLocale() = 0;
};
