#pragma once
// A chart point with one number as y: every y query answers that number. The
// kind most providers make.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Charts/VLChartPoint.h"

class VLChartPointNumeric : public VLChartPoint {
  public:
    VLChartPointNumeric(std::optional<base::Date> x, std::optional<double> y);
    static std::shared_ptr<VLChartPointNumeric> chartPointWithXValue(std::optional<base::Date> x,
                                                                     std::optional<double> y);

    // The number itself.
    std::optional<double> numberValue() const { return y_; }

    // VLChartPoint:
    std::optional<base::Date> xValue() const override { return x_; }
    void setXValue(std::optional<base::Date> x) override { x_ = x; }
    VLChartYValue yValue() const override;
    // A number or none; a dictionary leaves no number.
    void setYValue(VLChartYValue y) override;
    std::optional<double> yValueForKey(const std::string& key) const override;
    std::vector<double> allYValues() const override;
    std::optional<double> minYValue() const override { return y_; }
    std::optional<double> maxYValue() const override { return y_; }
    std::optional<double> averageYValue() const override { return y_; }
    std::shared_ptr<VLChartPointAnnotation> annotation() const override { return annotation_; }
    void setAnnotation(std::shared_ptr<VLChartPointAnnotation> a) override {
        annotation_ = std::move(a);
    }
    // Equal x and y (absent equals absent) to another numeric point; the
    // annotation does not count.
    bool isEqual(const VLChartPoint* other) const override;
    size_t hash() const override;

  private:
    std::optional<base::Date> x_;
    std::optional<double> y_;
    std::shared_ptr<VLChartPointAnnotation> annotation_;
};
