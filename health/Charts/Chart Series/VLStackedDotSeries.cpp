/*
 * Groups a data set's points under the category values they answer for, then stamps a marker image
 * for each grouped point on its value's row. The grouping is stored when the base class prepares
 * for rendering, so preparation has to come before drawing. A grouped position matters for its x
 * alone, since the row's y arrives with the enumeration.
 */
#include "Charts/Chart Series/VLStackedDotSeries.h"

#include <sstream>

#include "Charts/Chart Series/VLChartSeriesPointMarker.h"
#include "base/Make.h"

std::shared_ptr<VLChartSeries> VLStackedDotSeries::newInstance() const {
    return base::make<VLStackedDotSeries>();
}

std::shared_ptr<VLChartSeries> VLStackedDotSeries::copy() const {
    auto c = std::static_pointer_cast<VLStackedDotSeries>(VLStackedValueSeries::copy());
    c->pointColor_ = pointColor_;
    c->pointStyle_ = pointStyle_;
    c->pointRadius_ = pointRadius_;
    c->pointLineWidth_ = pointLineWidth_;
    return c;
}

// Default stream formatting drops trailing zeros and keeps six significant digits, so 2.50 gives
// "2.5" but 1234567 gives "1.23457e+06"; the points' dictionary keys have to be spelled the same
// way.
std::string VLStackedDotSeries::keyForValue(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

VLStackedValueSeries::PositionsByValue VLStackedDotSeries::createChartPointsByValueFromDataSet()
    const {
    PositionsByValue byValue;
    const double midY = imageSize().height / 2;
    for (const auto& point : points()) {
        gfx::Point at(getPointFromChartPoint(*point).x, midY);
        for (double v : enumeratedValueOrder()) {
            auto answer = point->yValueForKey(keyForValue(v));
            // A missing answer and a zero both keep the point out of this row.
            if (answer && *answer != 0)
                byValue[v].push_back(at);
        }
    }
    return byValue;
}

void VLStackedDotSeries::renderChartInContext(gfx::Context& context) {
    VLStackedValueSeries::renderChartInContext(context);
    enumerateChartPointsWithBlock([&](const std::vector<gfx::Point>* positions, double, double y) {
        if (!positions)
            return;
        context.save();
        auto marker = VLChartSeriesPointMarker::chartPointWithColor(
            pointColor_.value_or(gfx::Color::clear()), pointRadius_, pointLineWidth_, pointStyle_,
            context.baseScale());
        if (marker) {
            gfx::Size s = marker->size();
            for (const gfx::Point& p : *positions)
                context.drawImage(*marker,
                                  {p.x - s.width / 2, y - s.height / 2, s.width, s.height});
        }
        context.restore();
    });
}
