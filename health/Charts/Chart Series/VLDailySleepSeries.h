#pragma once
// The sleep of each day as bars on an inverted time-of-day axis (earlier times
// higher up): one bar per sleep period of a VLDailySleepSeriesChartPoint, from
// its start to its end. Drawn into the fill image like the bar series.

#include <memory>
#include <optional>

#include "Charts/Chart Series/VLBarStrokeSeries.h"

class VLDailySleepSeries : public VLBarStrokeSeries {
  public:
    VLDailySleepSeries() = default;

    // VLBarStrokeSeries:
    gfx::Path barPath() const override;
    // VLChartSeries:
    // BASE_ASSERTs (a programming error) when the offsets add up to an odd count.
    void prepareForRenderingWithSize(gfx::Size size,
                                     std::optional<base::Date> minXValue,
                                     std::optional<base::Date> maxXValue,
                                     std::optional<double> minYValue,
                                     std::optional<double> maxYValue,
                                     gfx::EdgeInsets insets,
                                     std::shared_ptr<VLChartDataSet> dataSet) override;
    bool shouldInvertAxis() const override { return true; }

  protected:
    std::shared_ptr<VLChartSeries> newInstance() const override;
};
