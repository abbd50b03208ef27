#pragma once
// A chart point with numbers by key as y: the min-max charts keep a range per
// x under "min" and "max". Which number counts for averages is its average
// style: 0 the mean, 1 the smallest, any other the largest.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Charts/VLChartPoint.h"

class VLChartPointDictionary : public VLChartPoint {
  public:
    VLChartPointDictionary(std::optional<base::Date> x, std::optional<VLChartYDictionary> y);
    static std::shared_ptr<VLChartPointDictionary> chartPointWithXValue(
        std::optional<base::Date> x,
        std::optional<VLChartYDictionary> y);

    const std::optional<VLChartYDictionary>& dictionaryValue() const { return y_; }
    int64_t averageStyle() const { return averageStyle_; }
    void setAverageStyle(int64_t style) { averageStyle_ = style; }

    // VLChartPoint:
    std::optional<base::Date> xValue() const override { return x_; }
    void setXValue(std::optional<base::Date> x) override { x_ = x; }
    VLChartYValue yValue() const override;
    // A dictionary or none; a single number leaves no dictionary.
    void setYValue(VLChartYValue y) override;
    std::optional<double> yValueForKey(const std::string& key) const override;
    // In key order.
    std::vector<double> allYValues() const override;
    std::optional<double> minYValue() const override;
    std::optional<double> maxYValue() const override;
    std::optional<double> averageYValue() const override;
    std::shared_ptr<VLChartPointAnnotation> annotation() const override { return annotation_; }
    void setAnnotation(std::shared_ptr<VLChartPointAnnotation> a) override {
        annotation_ = std::move(a);
    }
    // Equal x, y and average style to another dictionary point.
    bool isEqual(const VLChartPoint* other) const override;
    size_t hash() const override;

  private:
    std::optional<double> mean() const;

    std::optional<base::Date> x_;
    std::optional<VLChartYDictionary> y_;
    int64_t averageStyle_ = 0;
    std::shared_ptr<VLChartPointAnnotation> annotation_;
};
