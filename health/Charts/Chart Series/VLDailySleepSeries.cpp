/*
 * Turns the daily sleep offsets into a flat list of positions in which two neighbours form one
 * bar, start then end. Preparation fills the list from the data set and barPath() reads it back in
 * steps of two, so preparation has to come first.
 */
#include "Charts/Chart Series/VLDailySleepSeries.h"

#include "Charts/VLDailySleepSeriesChartPoint.h"
#include "base/Assert.h"
#include "base/Make.h"

std::shared_ptr<VLChartSeries> VLDailySleepSeries::newInstance() const {
    return base::make<VLDailySleepSeries>();
}

void VLDailySleepSeries::prepareForRenderingWithSize(gfx::Size size,
                                                     std::optional<base::Date> minXValue,
                                                     std::optional<base::Date> maxXValue,
                                                     std::optional<double> minYValue,
                                                     std::optional<double> maxYValue,
                                                     gfx::EdgeInsets insets,
                                                     std::shared_ptr<VLChartDataSet> dataSet) {
    VLChartSeries::prepareForRenderingWithSize(size, minXValue, maxXValue, minYValue, maxYValue,
                                               insets, std::move(dataSet));
    dataPoints_.clear();
    // Pairs are found by index alone, across all points, so each point has to give an even number
    // of offsets: an odd one would shift every pair after it.
    for (const auto& point : points()) {
        double x = getXValueForPointFromChartPoint(*point);
        for (double offset : point->allYValues())
            dataPoints_.push_back({x, getYValueForPointFromChartPointValue(offset)});
    }
    BASE_ASSERT(dataPoints_.size() % 2 == 0,
                "We should always have an even number of chart points, otherwise strange thigns "
                "will happen");
}

gfx::Path VLDailySleepSeries::barPath() const {
    gfx::Path path;
    // Testing i + 1 leaves out an unpaired last position and keeps an empty list from being read.
    for (size_t i = 0; i + 1 < dataPoints_.size(); i += 2) {
        path.moveTo(dataPoints_[i]);
        path.lineTo(dataPoints_[i + 1]);
    }
    return path;
}
