#pragma once
// The gallery's one screen: a scope picker, a page picker (lines, bars,
// periods, numbers) and a graph of stacks showing the page's series kinds:
// over dates, or over numbers (a workout's minutes) on the last page.

#include <memory>
#include <string>
#include <vector>

#include "healthui/PVDateGraphView.h"
#include "healthui/PVScalarGraphViewController.h"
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
    std::shared_ptr<healthui::PVScalarGraphViewController> scalar_;
    std::vector<std::vector<healthui::PVGraphSeriesPtr>> stacks_;
};

}  // namespace graphdemo
