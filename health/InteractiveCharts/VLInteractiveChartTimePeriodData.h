#pragma once
// The selection display of a time-period point: a duration in seconds, an
// optional prefix naming what it is (such as a sleep state), how many records
// made it and over which interval.

#include <cstdint>
#include <optional>
#include <string>

#include "base/DateComponents.h"
#include "healthui/PVGraphSeriesChartData.h"

class VLInteractiveChartTimePeriodData : public healthui::PVGraphSeriesChartData {
  public:
    double timePeriod() const { return timePeriod_; }
    void setTimePeriod(double seconds) { timePeriod_ = seconds; }
    const std::optional<std::string>& timePeriodPrefix() const { return prefix_; }
    void setTimePeriodPrefix(std::optional<std::string> prefix) { prefix_ = std::move(prefix); }
    const std::optional<base::DateComponents>& statisticsInterval() const {
        return statisticsInterval_;
    }
    void setStatisticsInterval(std::optional<base::DateComponents> interval) {
        statisticsInterval_ = std::move(interval);
    }
    int64_t recordCount() const { return recordCount_; }
    void setRecordCount(int64_t count) { recordCount_ = count; }

  private:
    double timePeriod_ = 0;
    std::optional<std::string> prefix_;
    std::optional<base::DateComponents> statisticsInterval_;
    int64_t recordCount_ = 0;
};
