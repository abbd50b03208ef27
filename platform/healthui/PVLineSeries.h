#pragma once
// A line (or, without a stroke, a scatter) series: per state a list of
// presentation styles, each with an optional stroke, point marker, fill under
// the line and value annotation. Flat-last-value holds the last point's value
// to the block's end; extend-last-value carries the line on to the newest data.

#include <memory>
#include <optional>
#include <vector>

#include "healthui/PVAxisLabelStyle.h"
#include "healthui/PVFillStyle.h"
#include "healthui/PVGraphSeries.h"
#include "healthui/PVStrokeStyle.h"

namespace healthui {

struct PVLineSeriesPresentationStyle {
    std::optional<PVStrokeStyle> strokeStyle;
    std::optional<PVChartSeriesPointMarker> pointMarker;
    std::shared_ptr<const PVFillStyle> fillStyle;
    int64_t waveForm = 0;
    std::optional<PVAxisLabelStyle> axisAnnotationStyle;
};

class PVLineSeries : public PVGraphSeries {
  public:
    using Styles = std::vector<PVLineSeriesPresentationStyle>;

    const Styles& unhighlightedPresentationStyles() const { return unhighlighted_; }
    void setUnhighlightedPresentationStyles(Styles styles) { unhighlighted_ = std::move(styles); }
    const Styles& highlightedPresentationStyles() const { return highlighted_; }
    void setHighlightedPresentationStyles(Styles styles) { highlighted_ = std::move(styles); }
    const Styles& selectedPresentationStyles() const { return selected_; }
    void setSelectedPresentationStyles(Styles styles) { selected_ = std::move(styles); }
    bool flatLastValue() const { return flatLastValue_; }
    void setFlatLastValue(bool flat) { flatLastValue_ = flat; }
    bool extendLastValue() const { return extendLastValue_; }
    void setExtendLastValue(bool extend) { extendLastValue_ = extend; }

    // PVGraphSeries:
    std::vector<const PVStrokeStyle*> strokeStyles() const override;
    void drawPoints(cairo_t* cr,
                    const std::vector<PVChartPointPtr>& points,
                    const PVGraphSeriesTransform& transform,
                    const DrawState& state) const override;

    // The device points of the line (one per point with a value), in x order.
    static std::vector<gfx::Point> devicePoints(const std::vector<PVChartPointPtr>& points,
                                                const PVGraphSeriesTransform& transform);

  private:
    static void fillDenseLine(cairo_t* cr, const std::vector<gfx::Point>& line, double width);

    Styles unhighlighted_;
    Styles highlighted_;
    Styles selected_;
    bool flatLastValue_ = false;
    bool extendLastValue_ = false;
};

}  // namespace healthui
