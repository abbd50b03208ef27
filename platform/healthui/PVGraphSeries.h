#pragma once
// A series of the date graph: what it draws (its kind is the subclass), its
// own y axis copy, the data source it reads blocks from, the scaling rule that
// fits its axis, its legend and whether it can be selected. Series draw the
// points of one block into a tile through a transform, reduced to the pixel
// grid first; selection always reads the real points.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/UUID.h"
#include "gfx/Color.h"
#include "gfx/Context.h"
#include "healthui/PVAxisScalingRule.h"
#include "healthui/PVChartPoint.h"
#include "healthui/PVChartSeriesPointMarker.h"
#include "healthui/PVGraphPixelGrid.h"
#include "healthui/PVGraphSeriesDataSource.h"
#include "healthui/PVGraphSeriesTransform.h"
#include "healthui/PVLegendEntry.h"
#include "healthui/PVNumericAxis.h"
#include "healthui/PVStrokeStyle.h"

typedef struct _cairo cairo_t;

namespace healthui {

class PVAxisAccessoryViewDelegate;
class PVDateGraphView;

class PVGraphSeries {
  public:
    struct ValueSpan {
        std::optional<double> minimum;
        std::optional<double> maximum;
    };
    // What a tile of a series shows beyond its points.
    struct DrawState {
        // The selected points' x values (real points, not reduced ones).
        std::vector<double> selectedX;
        // The look of points outside the active range.
        bool inactive = false;
        // Where a series that carries its last value on stops (data x); its
        // last point is then the last one before the tile's end.
        std::optional<double> extendLastValueToX;
    };

    PVGraphSeries() = default;
    virtual ~PVGraphSeries() = default;
    PVGraphSeries(const PVGraphSeries&) = delete;
    PVGraphSeries& operator=(const PVGraphSeries&) = delete;

    const base::UUID& UUID() const { return uuid_; }

    const std::shared_ptr<PVNumericAxis>& yAxis() const { return yAxis_; }
    void setYAxis(std::shared_ptr<PVNumericAxis> axis) { yAxis_ = std::move(axis); }
    const std::shared_ptr<PVGraphSeriesDataSource>& dataSource() const { return dataSource_; }
    void setDataSource(std::shared_ptr<PVGraphSeriesDataSource> source) {
        dataSource_ = std::move(source);
    }
    const PVAxisScalingRulePtr& axisScalingRule() const { return axisScalingRule_; }
    void setAxisScalingRule(PVAxisScalingRulePtr rule) { axisScalingRule_ = std::move(rule); }
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    const std::optional<gfx::Color>& offScreenIndicatorColor() const { return offScreenColor_; }
    void setOffScreenIndicatorColor(gfx::Color color) { offScreenColor_ = color; }
    const std::vector<PVLegendEntry>& titleLegendEntries() const { return titleLegendEntries_; }
    void setTitleLegendEntries(std::vector<PVLegendEntry> entries) {
        titleLegendEntries_ = std::move(entries);
    }
    const std::vector<PVLegendEntry>& detailLegendEntries() const { return detailLegendEntries_; }
    void setDetailLegendEntries(std::vector<PVLegendEntry> entries) {
        detailLegendEntries_ = std::move(entries);
    }
    bool isPrimarySeriesForAutoscale() const { return primaryForAutoscale_; }
    void setPrimarySeriesForAutoscale(bool primary) { primaryForAutoscale_ = primary; }
    const std::optional<PVChartSeriesPointMarker>& selectedPointMarker() const {
        return selectedPointMarker_;
    }
    void setSelectedPointMarker(PVChartSeriesPointMarker marker) { selectedPointMarker_ = marker; }
    const std::weak_ptr<PVAxisAccessoryViewDelegate>& yAxisAccessoryViewDelegate() const {
        return accessoryDelegate_;
    }
    void setYAxisAccessoryViewDelegate(std::weak_ptr<PVAxisAccessoryViewDelegate> delegate) {
        accessoryDelegate_ = std::move(delegate);
    }

    // The graph that shows the series (set when the graph loads it).
    std::shared_ptr<PVDateGraphView> graphView() const { return graphView_.lock(); }
    void setGraphView(std::weak_ptr<PVDateGraphView> graphView) {
        graphView_ = std::move(graphView);
    }
    // Whether the graph draws the series while the user scrolls it (dragging,
    // decelerating or settling afterwards): subclasses keep costly work (a
    // legend's texts) for when it rests.
    bool seriesDrawingDuringScrolling() const;

    // Whether two fingers may select a range of its points.
    virtual bool supportsRangeSelection() const { return false; }
    // Horizontal series take rows of the plot and share no y axis.
    virtual bool isHorizontal() const { return false; }

    // Series that grey out what lies outside the active range: their tiles are
    // drawn twice (DrawState::inactive true and false) and the active one is
    // shown over the active range only, so scrolling redraws nothing.
    virtual bool dimsOutsideActiveRange() const { return false; }
    // Marks drawn over the tiles each frame, from the active range's points;
    // `transform` maps to the view's points (scale 1).
    virtual void drawActiveRangeAnnotations(gfx::Context& context,
                                            const std::vector<PVChartPointPtr>& activePoints,
                                            const PVGraphSeriesTransform& transform) const {
        (void)context;
        (void)activePoints;
        (void)transform;
    }

    // Series whose look beyond their tiles follows the range in view (a legend
    // that counts the bars in view) are told each frame, before the legend is
    // drawn, of the points in and next to the active range; `transform` maps
    // to the view's points and `plot` is the stack's plot in them.
    virtual bool observesActiveRange() const { return false; }
    virtual void activeRangeWillDraw(const std::vector<PVChartPointPtr>& points,
                                     const PVGraphSeriesTransform& transform,
                                     const gfx::Rect& plot) {
        (void)points;
        (void)transform;
        (void)plot;
    }

    // The strokes it may draw with; a stroke with a blend mode other than
    // normal (a clearing separator) needs a layer of its own over an opaque tile.
    virtual std::vector<const PVStrokeStyle*> strokeStyles() const { return {}; }
    bool drawsWithBlendModes() const;

    // The y values its points need to show (for autoscale).
    virtual ValueSpan valueSpanOfPoints(const std::vector<PVChartPointPtr>& points) const;
    // Draws the points (in x order) of one block; `cr` works in device pixels.
    virtual void drawPoints(cairo_t* cr,
                            const std::vector<PVChartPointPtr>& points,
                            const PVGraphSeriesTransform& transform,
                            const DrawState& state) const = 0;

  protected:
    // Each point's span from its minimum to its maximum in device pixels, and
    // those of the selected points.
    struct Spans {
        std::vector<PVGraphPixelGrid::ColumnSpan> all;
        std::vector<PVGraphPixelGrid::ColumnSpan> selected;
        double spacing = 0;  // between neighbouring points, in pixels
    };
    static Spans spansOfPoints(const std::vector<PVChartPointPtr>& points,
                               const PVGraphSeriesTransform& transform,
                               const DrawState& state);
    // Vertical capsules over the spans, merged per pixel column, never wider
    // than their spacing (overlapping they would only smear into one band).
    static void strokeCapsules(cairo_t* cr,
                               const std::vector<PVGraphPixelGrid::ColumnSpan>& spans,
                               double spacing,
                               const PVStrokeStyle& style,
                               const PVGraphSeriesTransform& transform,
                               bool roundCaps);
    // The selected points' markers, drawn over the series.
    void drawSelectionMarkers(cairo_t* cr,
                              const std::vector<PVChartPointPtr>& points,
                              const PVGraphSeriesTransform& transform,
                              const DrawState& state) const;

  private:
    base::UUID uuid_;
    std::shared_ptr<PVNumericAxis> yAxis_;
    std::shared_ptr<PVGraphSeriesDataSource> dataSource_;
    PVAxisScalingRulePtr axisScalingRule_;
    bool allowsSelection_ = true;
    std::optional<gfx::Color> offScreenColor_;
    std::vector<PVLegendEntry> titleLegendEntries_;
    std::vector<PVLegendEntry> detailLegendEntries_;
    bool primaryForAutoscale_ = false;
    std::optional<PVChartSeriesPointMarker> selectedPointMarker_;
    std::weak_ptr<PVAxisAccessoryViewDelegate> accessoryDelegate_;
    std::weak_ptr<PVDateGraphView> graphView_;
};

using PVGraphSeriesPtr = std::shared_ptr<PVGraphSeries>;

}  // namespace healthui
