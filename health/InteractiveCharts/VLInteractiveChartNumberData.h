#pragma once
// The selection display of a number point: the number and the formatter that
// shows it.

#include <optional>

#include "base/NumberFormatter.h"
#include "healthui/PVGraphSeriesChartData.h"

class VLInteractiveChartNumberData : public healthui::PVGraphSeriesChartData {
  public:
    const std::optional<double>& value() const { return value_; }
    void setValue(std::optional<double> value) { value_ = value; }
    // The formatters handed in are the process's shared ones, which outlive it.
    const base::NumberFormatter* numberFormatter() const { return formatter_; }
    void setNumberFormatter(const base::NumberFormatter* formatter) { formatter_ = formatter; }

  private:
    std::optional<double> value_;
    const base::NumberFormatter* formatter_ = nullptr;
};
