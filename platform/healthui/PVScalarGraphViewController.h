#pragma once
// Hosts a graph over numbers rather than dates: the whole x range shows at
// once with numeric labels along the bottom, nothing scrolls, and the graph
// asks its host for at least the given height. The stacks, series, y axes and
// selection are the date graph's.

#include <string>

#include "healthui/PVGraphViewController.h"

namespace healthui {

class PVScalarGraphViewController : public PVGraphViewController {
  public:
    explicit PVScalarGraphViewController(double minimumHeight);
    std::string className() const override { return "PVScalarGraphViewController"; }

    double minimumHeight() const { return minimumHeight_; }
    // The x range (numbers, carried as the graph's dates).
    void setXAxisRange(double minimum, double maximum);

  private:
    double minimumHeight_;
};

}  // namespace healthui
