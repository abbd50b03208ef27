#pragma once
// Who feeds a date graph its series and hears what happens on it. The graph
// asks for the stack count and each stack's series when it loads them; every
// report is optional.

#include <cstdint>
#include <vector>

#include "gfx/Geometry.h"
#include "healthui/PVGraphSeries.h"
#include "healthui/PVGraphViewPointSelectionContext.h"
#include "healthui/PVValueRange.h"

namespace healthui {

class PVDateGraphView;

// Why the visible range changed.
enum PVGraphVisibleRangeChangeContext : int64_t {
    PVGraphVisibleRangeChangeLayout = 0,
    PVGraphVisibleRangeChangeUserScroll = 1,
    PVGraphVisibleRangeChangeProgrammatic = 3,
};

class PVGraphViewDelegate {
  public:
    virtual ~PVGraphViewDelegate() = default;

    virtual int64_t stackCountForGraphView(PVDateGraphView& graphView) = 0;
    virtual std::vector<PVGraphSeriesPtr> graphViewGraphSeriesForZoom(PVDateGraphView& graphView,
                                                                      int64_t zoom,
                                                                      int64_t stackOffset) = 0;

    virtual void graphViewDidUpdateFromDateZoom(PVDateGraphView&,
                                                int64_t /*fromZoom*/,
                                                int64_t /*toZoom*/,
                                                const PVDateRange& /*newVisibleRange*/) {}
    virtual void graphViewDidUpdateVisibleValueRange(PVDateGraphView&,
                                                     const PVDateRange& /*range*/,
                                                     int64_t /*changeContext*/) {}
    virtual void graphViewDidFinishUserScrollingToValueRange(PVDateGraphView&,
                                                             const PVDateRange& /*range*/) {}
    virtual void graphViewDidUpdateSeries(PVDateGraphView&,
                                          const PVGraphSeriesPtr& /*series*/,
                                          bool /*newDataArrived*/) {}
    virtual void graphViewDidUpdateLegendViewsWithTopLegendFrame(PVDateGraphView&,
                                                                 gfx::Rect /*frame*/) {}
    virtual void graphViewDidTapYAxis(PVDateGraphView&, int64_t /*stackOffset*/) {}
    virtual void graphViewDidBeginSelection(PVDateGraphView&) {}
    virtual void graphViewDidUpdateSelectedPoint(
        PVDateGraphView&,
        const std::vector<PVGraphViewPointSelectionContext>& /*contexts*/) {}
    virtual void graphViewDidEndSelection(PVDateGraphView&) {}
    virtual void graphViewDidUpdateAnnotationViewContentWithContexts(
        PVDateGraphView&,
        const std::vector<PVGraphViewPointSelectionContext>& /*contexts*/) {}
};

}  // namespace healthui
