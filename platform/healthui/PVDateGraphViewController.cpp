/*
 * Hands the base class a factory that makes the graph view; it holds copies of the arguments, so
 * it stays valid after the constructor returns.
 */
#include "healthui/PVDateGraphViewController.h"

#include "base/Make.h"

namespace healthui {

PVDateGraphViewController::PVDateGraphViewController(int64_t dateZoom,
                                                     int64_t previousDateZoom,
                                                     std::optional<double> previousXAxisSpace)
    : PVGraphViewController([=] {
          return base::make<PVDateGraphView>(dateZoom, previousDateZoom, previousXAxisSpace);
      }),
      dateZoom_(dateZoom) {}

}  // namespace healthui
