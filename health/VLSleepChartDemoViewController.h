#pragma once
// The view demo's sleep chart: the sleep-analysis type at the day scope,
// frozen there with the summary panel of the nights in view read straight
// from the store, free at the other scopes.

#include <memory>
#include <optional>
#include <string>

#include "InteractiveCharts/VLSleepChartViewController.h"

class VLSleepChartDemoViewController : public VLSleepChartViewController {
  public:
    explicit VLSleepChartDemoViewController(std::shared_ptr<VLProfile> profile);
    std::string className() const override { return "VLSleepChartDemoViewController"; }

    // ui::ViewController:
    void viewDidAppear(bool animated) override;

    // VLInteractiveChartViewObserver:
    void didUpdateFromDateZoom(int64_t fromZoom,
                               int64_t toZoom,
                               const healthui::PVDateRange& newVisibleRange) override;
    void didUpdateVisibleValueRange(const healthui::PVDateRange& range,
                                    int64_t changeContext) override;
    void newDataArrivedWithValueRange(const healthui::PVDateRange& range) override;

  private:
    // Frozen with the panel at the day scope, free without it elsewhere.
    void updateForVisibleRange(const healthui::PVDateRange& range);
    void showPanelForNights(const healthui::PVDateRange& range);

    std::optional<healthui::PVDateRange> panelRange_;
};
