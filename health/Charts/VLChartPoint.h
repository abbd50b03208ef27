#pragma once
// One plotted x position of a chart: a date as x and one or more numbers as y.
// Abstract: VLChartPointNumeric, VLChartPointDictionary and
// VLDailySleepSeriesChartPoint are the kinds. Shared by data sets, their copies
// and the series; set up by whoever makes it and only read afterwards.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Charts/VLChartPointAnnotation.h"
#include "Charts/VLChartYValue.h"
#include "base/Date.h"

class VLChartPoint {
  public:
    virtual ~VLChartPoint();

    virtual std::optional<base::Date> xValue() const = 0;
    virtual void setXValue(std::optional<base::Date> x) = 0;
    virtual VLChartYValue yValue() const = 0;
    virtual void setYValue(VLChartYValue y) = 0;
    virtual std::optional<double> yValueForKey(const std::string& key) const = 0;
    // Every y value; the series plot the last one.
    virtual std::vector<double> allYValues() const = 0;
    virtual std::optional<double> minYValue() const = 0;
    virtual std::optional<double> maxYValue() const = 0;
    // What counts for averages and totals.
    virtual std::optional<double> averageYValue() const = 0;
    virtual std::shared_ptr<VLChartPointAnnotation> annotation() const = 0;
    virtual void setAnnotation(std::shared_ptr<VLChartPointAnnotation> annotation) = 0;

    // Equality as the kind defines it (identity unless it says otherwise).
    virtual bool isEqual(const VLChartPoint* other) const { return other == this; }
    virtual size_t hash() const;
    virtual std::string description() const;
};
