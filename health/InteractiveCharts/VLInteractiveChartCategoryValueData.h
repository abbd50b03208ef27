#pragma once
// The selection display of a category-value point: the category value itself.

#include <cstdint>

#include "healthui/PVGraphSeriesChartData.h"

class VLInteractiveChartCategoryValueData : public healthui::PVGraphSeriesChartData {
  public:
    int64_t value() const { return value_; }
    void setValue(int64_t value) { value_ = value; }

  private:
    int64_t value_ = 0;
};
