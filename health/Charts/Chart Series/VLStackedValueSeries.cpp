/*
 * Lays out one row per entry of the value order and draws the row labels, while subclasses supply
 * the points. Preparation calls the virtual grouping method and stores its result; label drawing
 * and the subclasses' drawing then walk the same row enumeration, which keeps labels and points on
 * a common y.
 */
#include "Charts/Chart Series/VLStackedValueSeries.h"

#include <cmath>

#include "base/Make.h"
#include "gfx/AttributedText.h"
#include "gfx/TextLayout.h"

std::shared_ptr<VLChartSeries> VLStackedValueSeries::newInstance() const {
    return base::make<VLStackedValueSeries>();
}

// The grouped positions are not carried over, so a copy has to be prepared before its rows have
// points.
std::shared_ptr<VLChartSeries> VLStackedValueSeries::copy() const {
    auto c = std::static_pointer_cast<VLStackedValueSeries>(VLChartSeries::copy());
    c->labelColor_ = labelColor_;
    c->labelFont_ = labelFont_;
    c->valueLabels_ = valueLabels_;
    c->enumeratedValueOrder_ = enumeratedValueOrder_;
    return c;
}

void VLStackedValueSeries::prepareForRenderingWithSize(gfx::Size size,
                                                       std::optional<base::Date> minXValue,
                                                       std::optional<base::Date> maxXValue,
                                                       std::optional<double> minYValue,
                                                       std::optional<double> maxYValue,
                                                       gfx::EdgeInsets insets,
                                                       std::shared_ptr<VLChartDataSet> dataSet) {
    VLChartSeries::prepareForRenderingWithSize(size, minXValue, maxXValue, minYValue, maxYValue,
                                               insets, std::move(dataSet));
    // Runs after the base call because the subclasses' groupings read the image size and the
    // points.
    chartPointsByValue_ = createChartPointsByValueFromDataSet();
}

void VLStackedValueSeries::enumerateChartPointsWithBlock(const RowBlock& block) const {
    const size_t n = enumeratedValueOrder_.size();
    if (n == 0 || !block)
        return;
    // Rows share the whole image height, not the drawing area.
    const double d = imageSize().height / static_cast<double>(n + 1);
    // With height 100 and three values d is 25, so the rows lie at 25, 50 and 75, with the same
    // gap above the first and below the last.
    for (size_t k = 0; k < n; ++k) {
        double value = enumeratedValueOrder_[k];
        // The lookup compares doubles exactly, so a group joins a row when its key equals the
        // listed value.
        auto it = chartPointsByValue_.find(value);
        block(it == chartPointsByValue_.end() ? nullptr : &it->second, value,
              d + static_cast<double>(k) * d);
    }
}

void VLStackedValueSeries::renderChartInContext(gfx::Context& context) {
    const double scale = context.baseScale() > 0 ? context.baseScale() : 1;
    const double width = imageSize().width;
    enumerateChartPointsWithBlock([&](const std::vector<gfx::Point>*, double value, double y) {
        auto it = valueLabels_.find(value);
        if (it == valueLabels_.end() || it->second.empty())
            return;
        gfx::AttributedText text(it->second, gfx::TextAttributes::of(labelFont_, labelColor_));
        gfx::TextLayout layout(text);
        gfx::Size size = layout.size();
        // Rounding down to whole device pixels keeps the text on the pixel grid: at scale 2, 10.7
        // becomes 21 pixels, which is 10.5. The 12 is the space left at the right edge.
        gfx::Point origin(std::floor((width - size.width - 12) * scale) / scale,
                          std::floor((y - size.height / 2) * scale) / scale);
        layout.draw(context, origin);
    });
}
