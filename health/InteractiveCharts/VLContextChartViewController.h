#pragma once
// An interactive chart stacked above a display-type context strip: the chart
// fills the width from the top, the strip the width at the bottom. The host
// fills the strip and follows its taps. Main thread only.

#include <memory>
#include <string>

#include "InteractiveCharts/VLInteractiveChartViewController.h"
#include "healthui/PVDisplayTypeContextView.h"
#include "healthui/PVViewController.h"

class VLContextChartViewController : public healthui::PVViewController {
  public:
    explicit VLContextChartViewController(
        std::shared_ptr<VLInteractiveChartViewController> interactiveChartViewController);
    std::string className() const override { return "VLContextChartViewController"; }

    const std::shared_ptr<VLInteractiveChartViewController>& interactiveChartViewController()
        const {
        return chart_;
    }
    const std::shared_ptr<healthui::PVDisplayTypeContextView>& contextView() const {
        return contextView_;
    }
    // The chart's minimum height plus the strip's.
    double preferredHeight() const;

    // ui::ViewController:
    void viewDidLoad() override;

  private:
    std::shared_ptr<VLInteractiveChartViewController> chart_;
    std::shared_ptr<healthui::PVDisplayTypeContextView> contextView_;
};
