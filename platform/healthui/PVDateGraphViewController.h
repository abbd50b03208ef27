#pragma once
// Hosts one date graph at one scope: the screen that swaps graphs when the
// scope changes makes a new controller with the old scope and plot width, so
// the new graph lays out first where the old one stood.

#include <cstdint>
#include <optional>
#include <string>

#include "healthui/PVGraphViewController.h"

namespace healthui {

class PVDateGraphViewController : public PVGraphViewController {
  public:
    PVDateGraphViewController(int64_t dateZoom,
                              int64_t previousDateZoom,
                              std::optional<double> previousXAxisSpace);
    std::string className() const override { return "PVDateGraphViewController"; }

    int64_t dateZoom() const { return dateZoom_; }
    void setDisableXAxis(bool disable) { graphView()->setDisableXAxis(disable); }
    void setDayScopeType(int64_t type) { graphView()->setDayScopeType(type); }
    void setMinimumSize(gfx::Size size) { graphView()->setMinimumSize(size); }

  private:
    int64_t dateZoom_;
};

}  // namespace healthui
