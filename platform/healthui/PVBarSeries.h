#pragma once
// Bars from zero (or a point's minimum) to its value, one per point, with
// rounded tops, a fill style and a separating stroke. Narrow bars merge per
// pixel column. Subclasses change how one block's bars are drawn.

#include <memory>
#include <optional>
#include <vector>

#include "healthui/PVFillStyle.h"
#include "healthui/PVGraphSeries.h"
#include "healthui/PVStrokeStyle.h"

namespace healthui {

class PVBarSeries : public PVGraphSeries {
  public:
    // One bar in device pixels.
    struct BarCoordinate {
        double left = 0;
        double right = 0;
        double top = 0;
        double bottom = 0;
        PVChartPointPtr point;
        size_t segment = 0;  // which value of a stacked point
    };

    const std::optional<PVStrokeStyle>& unselectedStrokeStyle() const { return unselectedStroke_; }
    void setUnselectedStrokeStyle(PVStrokeStyle style) { unselectedStroke_ = style; }
    const std::shared_ptr<const PVFillStyle>& unselectedFillStyle() const {
        return unselectedFill_;
    }
    void setUnselectedFillStyle(std::shared_ptr<const PVFillStyle> fill) {
        unselectedFill_ = std::move(fill);
    }
    const std::shared_ptr<const PVFillStyle>& selectedFillStyle() const { return selectedFill_; }
    void setSelectedFillStyle(std::shared_ptr<const PVFillStyle> fill) {
        selectedFill_ = std::move(fill);
    }
    gfx::Size cornerRadii() const { return cornerRadii_; }
    void setCornerRadii(gfx::Size radii) { cornerRadii_ = radii; }

    // The width of one bar (points) when `count` bars share `plotWidth` points.
    static double barWidthForVisibleBarCount(double count, double plotWidth);
    // The bars of the points, in x order, merged per pixel column when narrow.
    virtual std::vector<BarCoordinate> enumerateCoordinatesWithTransform(
        const std::vector<PVChartPointPtr>& points,
        const PVGraphSeriesTransform& transform) const;
    // Draws the bars of one block.
    virtual void drawWithBlockCoordinates(cairo_t* cr,
                                          const std::vector<BarCoordinate>& bars,
                                          const PVGraphSeriesTransform& transform,
                                          const DrawState& state) const;

    // PVGraphSeries:
    std::vector<const PVStrokeStyle*> strokeStyles() const override {
        return {unselectedStroke_ ? &*unselectedStroke_ : nullptr};
    }
    bool supportsRangeSelection() const override { return true; }
    ValueSpan valueSpanOfPoints(const std::vector<PVChartPointPtr>& points) const override;
    void drawPoints(cairo_t* cr,
                    const std::vector<PVChartPointPtr>& points,
                    const PVGraphSeriesTransform& transform,
                    const DrawState& state) const override;

  protected:
    // Fills the bars' path with a fill style (stretched over the plot's height).
    static void fillBars(cairo_t* cr,
                         const std::vector<BarCoordinate>& bars,
                         const PVFillStyle& fill,
                         gfx::Size cornerRadii,
                         const PVGraphSeriesTransform& transform);
    static void addBarPath(cairo_t* cr, const BarCoordinate& bar, double radius);

  private:
    std::optional<PVStrokeStyle> unselectedStroke_;
    std::shared_ptr<const PVFillStyle> unselectedFill_;
    std::shared_ptr<const PVFillStyle> selectedFill_;
    gfx::Size cornerRadii_;
};

}  // namespace healthui
