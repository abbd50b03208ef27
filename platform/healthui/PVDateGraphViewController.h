#pragma once
// Hosts one date graph at one scope: the screen that swaps graphs when the
// scope changes makes a new controller with the old scope and plot width, so
// the new graph lays out first where the old one stood.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "healthui/PVDateGraphView.h"
#include "ui/controllers/ViewController.h"

namespace healthui {

class PVDateGraphViewController : public ui::ViewController {
  public:
    PVDateGraphViewController(int64_t dateZoom,
                              int64_t previousDateZoom,
                              std::optional<double> previousXAxisSpace);
    std::string className() const override { return "PVDateGraphViewController"; }

    int64_t dateZoom() const { return dateZoom_; }
    // The graph (made on first use, before the view loads if asked first).
    const std::shared_ptr<PVDateGraphView>& graphView();
    void setGraphViewDelegateProxy(std::weak_ptr<PVGraphViewDelegate> proxy);
    void setDetailView(std::shared_ptr<ui::View> view) {
        graphView()->setDetailView(std::move(view));
    }
    void setDisableXAxis(bool disable) { graphView()->setDisableXAxis(disable); }
    void setDayScopeType(int64_t type) { graphView()->setDayScopeType(type); }

    // ui::ViewController:
    void loadView() override;

  private:
    int64_t dateZoom_;
    int64_t previousDateZoom_;
    std::optional<double> previousXAxisSpace_;
    std::shared_ptr<PVDateGraphView> graphView_;
};

}  // namespace healthui
