#pragma once
// What the root controller asks of the front side: the views it pushes the
// selection into, whether any chart loads, and the step before the app's
// snapshot when it enters the background.

#include <memory>

class StockNewsView;
class StockChartView;
class StockInfoView;
class StocksListView;
class StocksStatusView;

class StocksTopLevelViewController {
  public:
    virtual ~StocksTopLevelViewController() = default;
    virtual std::shared_ptr<StocksListView> listView() const = 0;
    virtual std::shared_ptr<StockChartView> chartView() const = 0;
    virtual std::shared_ptr<StockInfoView> infoView() const = 0;
    virtual std::shared_ptr<StockNewsView> newsView() const = 0;
    virtual std::shared_ptr<StocksStatusView> statusView() const = 0;
    virtual bool isLoading() const = 0;
    virtual void prepareForApplicationScreenshot() = 0;
};
