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

    // VLInteractiveChartViewObserver:
    void didUpdateVisibleValueRange(const healthui::PVDateRange& range,
                                    int64_t changeContext) override;

  private:
    void showPanelForNights(const healthui::PVDateRange& range);

    std::optional<healthui::PVDateRange> panelRange_;
};
