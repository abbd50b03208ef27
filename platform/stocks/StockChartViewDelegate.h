#pragma once
// What a chart view asks of its owner: whether it is the chart on show,
// that the user picked another interval, that its loading state changed and
// that its first chart arrived. Main thread.

class StockChartView;

class StockChartViewDelegate {
  public:
    virtual ~StockChartViewDelegate() = default;
    virtual bool stockChartViewIsCurrentChartView(StockChartView& chartView) = 0;
    virtual void stockChartViewChartIntervalDidChange(StockChartView& chartView, int interval) = 0;
    virtual void stockChartViewNeedsLoadingStatusUpdated(StockChartView& chartView) = 0;
    virtual void stockChartViewFinishedInitialLoad(StockChartView& chartView) = 0;
};
