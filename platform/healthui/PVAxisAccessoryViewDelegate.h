#pragma once
// Who hands a series' y-axis box a view of its own (a ring, a badge) for the
// range in view. The box asks again whenever the active range moves; the
// delegate may answer the same view each time.

#include <cstdint>
#include <memory>

#include "gfx/Geometry.h"
#include "healthui/PVValueRange.h"

namespace ui {
class View;
}

namespace healthui {

class PVGraphSeries;

class PVAxisAccessoryViewDelegate {
  public:
    virtual ~PVAxisAccessoryViewDelegate() = default;

    // A zero size: the series shows no accessory.
    virtual gfx::Size accessoryViewSizeForSeries(const PVGraphSeries& series) = 0;
    virtual gfx::EdgeInsets accessoryViewEdgeInsetsForSeries(const PVGraphSeries&) { return {}; }
    virtual std::shared_ptr<ui::View> seriesAccessoryViewForDateRange(const PVGraphSeries& series,
                                                                      const PVDateRange& range,
                                                                      int64_t timeScope) = 0;
};

}  // namespace healthui
