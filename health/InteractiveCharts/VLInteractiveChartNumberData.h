#pragma once
// The selection display of a number point: the number and the formatter that
// shows it.

#include <memory>
#include <optional>

#include "healthui/PVGraphSeriesChartData.h"
#include "healthui/PVNumberFormatter.h"

class VLInteractiveChartNumberData : public healthui::PVGraphSeriesChartData {
  public:
    const std::optional<double>& value() const { return value_; }
    void setValue(std::optional<double> value) { value_ = value; }
    const std::shared_ptr<healthui::PVNumberFormatter>& numberFormatter() const {
        return formatter_;
    }
    void setNumberFormatter(std::shared_ptr<healthui::PVNumberFormatter> formatter) {
        formatter_ = std::move(formatter);
    }

  private:
    std::optional<double> value_;
    std::shared_ptr<healthui::PVNumberFormatter> formatter_;
};
