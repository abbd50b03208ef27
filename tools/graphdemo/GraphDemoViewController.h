#pragma once
// The gallery's one screen: a scope picker, a page picker (lines, bars,
// periods) and a date graph of three stacks showing the page's series kinds.

#include <memory>
#include <string>
#include <vector>

#include "healthui/PVDateGraphView.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/SegmentedControl.h"

namespace graphdemo {

class GraphDemoViewController : public ui::ViewController, public healthui::PVGraphViewDelegate {
  public:
    std::string className() const override { return "GraphDemoViewController"; }

    // ui::ViewController:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // healthui::PVGraphViewDelegate:
    int64_t stackCountForGraphView(healthui::PVDateGraphView& graphView) override;
    std::vector<healthui::PVGraphSeriesPtr> graphViewGraphSeriesForZoom(
        healthui::PVDateGraphView& graphView,
        int64_t zoom,
        int64_t stackOffset) override;

  private:
    void rebuild();
    std::vector<std::vector<healthui::PVGraphSeriesPtr>> makeStacks(int64_t zoom) const;

    std::shared_ptr<ui::SegmentedControl> scopes_;
    std::shared_ptr<ui::SegmentedControl> pages_;
    std::shared_ptr<healthui::PVDateGraphView> graph_;
    std::vector<std::vector<healthui::PVGraphSeriesPtr>> stacks_;
};

}  // namespace graphdemo
