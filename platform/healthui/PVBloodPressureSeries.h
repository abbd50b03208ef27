#pragma once
// Blood pressure: per reading a translucent band from the diastolic (minimum)
// to the systolic (maximum) value, a downward arrow on the systolic value and
// an upward one on the diastolic, in the unselected or selected style.

#include <memory>
#include <optional>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Image.h"
#include "healthui/PVGraphSeries.h"

namespace healthui {

struct PVBloodPressureSeriesPresentationStyle {
    gfx::Color arrowColor = gfx::Color::black();
    gfx::Color fillColor = gfx::Color::clear();
    gfx::Size arrowSize{8, 5};
    double arrowStrokeWidth = 2;
};

// The arrows as images (points, at `scale`), shared per style.
std::shared_ptr<const gfx::Image> PVBloodPressureDownArrowImage(
    const PVBloodPressureSeriesPresentationStyle& style,
    double scale = 3,
    bool dark = false);
std::shared_ptr<const gfx::Image> PVBloodPressureUpArrowImage(
    const PVBloodPressureSeriesPresentationStyle& style,
    double scale = 3,
    bool dark = false);

class PVBloodPressureSeries : public PVGraphSeries {
  public:
    const PVBloodPressureSeriesPresentationStyle& unselectedStyle() const { return unselected_; }
    void setUnselectedStyle(PVBloodPressureSeriesPresentationStyle style) { unselected_ = style; }
    const PVBloodPressureSeriesPresentationStyle& selectedStyle() const { return selected_; }
    void setSelectedStyle(PVBloodPressureSeriesPresentationStyle style) { selected_ = style; }

    // The arrow that labels a value in the selection (up: diastolic), in a colour.
    std::shared_ptr<const gfx::Image> dataLabelForUpArrow(bool upArrow,
                                                          gfx::Color foregroundColor) const;

    // PVGraphSeries:
    void drawPoints(cairo_t* cr,
                    const std::vector<PVChartPointPtr>& points,
                    const PVGraphSeriesTransform& transform,
                    const DrawState& state) const override;

  private:
    PVBloodPressureSeriesPresentationStyle unselected_;
    PVBloodPressureSeriesPresentationStyle selected_;
};

}  // namespace healthui
