#pragma once
// The navigation container of the secondary column: its background follows
// the UI configuration and its bar is inset on both sides by the layout
// metrics' detail-bar inset.

#include <memory>
#include <string>

#include "ui/controllers/NavigationController.h"

class MQLayoutMetrics;
class MQUIConfiguration;

class MQDetailNavigationController : public ui::NavigationController {
  public:
    using ui::NavigationController::NavigationController;
    std::string className() const override { return "MQDetailNavigationController"; }

    const std::shared_ptr<MQUIConfiguration>& UIConfiguration() const { return configuration_; }
    void setUIConfiguration(std::shared_ptr<MQUIConfiguration> configuration);
    const std::shared_ptr<MQLayoutMetrics>& layoutMetrics() const { return metrics_; }
    void setLayoutMetrics(std::shared_ptr<MQLayoutMetrics> metrics);

    // ui::ViewController:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

  private:
    void applyConfiguration();

    std::shared_ptr<MQUIConfiguration> configuration_;
    std::shared_ptr<MQLayoutMetrics> metrics_;
};
