#include "healthui/PVScalarGraphViewController.h"

#include "base/Make.h"

namespace healthui {

PVScalarGraphViewController::PVScalarGraphViewController(double minimumHeight)
    : PVGraphViewController([minimumHeight] {
          // Block paths of the day scope serve any x: a scalar source answers them all.
          auto graph = base::make<PVDateGraphView>(2, 2, std::nullopt);
          graph->setScalarXAxis(true);
          graph->setMinimumSize({0, minimumHeight});
          return graph;
      }),
      minimumHeight_(minimumHeight) {}

void PVScalarGraphViewController::setXAxisRange(double minimum, double maximum) {
    const PVDateRange range{base::Date(minimum), base::Date(maximum)};
    graphView()->setEffectiveAxisRange(range, range, range);
}

}  // namespace healthui
