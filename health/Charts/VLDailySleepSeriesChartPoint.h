#pragma once
// The sleep of one day: offsets in seconds from the start of the day's time
// window, two per sleep period (start, then end), in the order found. Its y
// is the end of the last period; it takes no y value or annotation of its own.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Charts/VLChartPoint.h"

class VLDailySleepSeriesChartPoint : public VLChartPoint {
  public:
    VLDailySleepSeriesChartPoint() = default;

    const std::vector<double>& timeIntervalOffsets() const { return offsets_; }
    void setTimeIntervalOffsets(std::vector<double> offsets) { offsets_ = std::move(offsets); }

    // VLChartPoint:
    std::optional<base::Date> xValue() const override { return x_; }
    void setXValue(std::optional<base::Date> x) override { x_ = x; }
    VLChartYValue yValue() const override;
    void setYValue(VLChartYValue) override {}
    std::optional<double> yValueForKey(const std::string&) const override { return std::nullopt; }
    std::vector<double> allYValues() const override { return offsets_; }
    std::optional<double> minYValue() const override;
    std::optional<double> maxYValue() const override;
    // The mean of every offset, starts and ends alike.
    std::optional<double> averageYValue() const override;
    std::shared_ptr<VLChartPointAnnotation> annotation() const override { return nullptr; }
    void setAnnotation(std::shared_ptr<VLChartPointAnnotation>) override {}

  private:
    std::optional<base::Date> x_;
    std::vector<double> offsets_;
};
