#pragma once
// One vertical bar per chart point, from a base line near the image bottom up
// to the point (a point without a value stands at 0). Bars are drawn into the
// fill image.

#include <memory>
#include <optional>

#include "Charts/Chart Series/VLBarStrokeSeries.h"

class VLBarSeries : public VLBarStrokeSeries {
  public:
    VLBarSeries() = default;

    // Image height less the bottom padding and the baseline adjustment.
    double baseY() const;

    // VLBarStrokeSeries:
    gfx::Path barPath() const override;
    // VLChartSeries:
    void prepareForRenderingWithSize(gfx::Size size,
                                     std::optional<base::Date> minXValue,
                                     std::optional<base::Date> maxXValue,
                                     std::optional<double> minYValue,
                                     std::optional<double> maxYValue,
                                     gfx::EdgeInsets insets,
                                     std::shared_ptr<VLChartDataSet> dataSet) override;

  protected:
    std::shared_ptr<VLChartSeries> newInstance() const override;
};
