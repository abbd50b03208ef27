#pragma once
// What a sleep chart point carries for its selection: the night's date (the
// end of its sleep day), the labelled values the annotation shows (titles
// and values, one column each) and the night itself.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/AttributedString.h"
#include "base/Date.h"
#include "health/PVSleepDay.h"
#include "healthui/PVGraphSeriesChartData.h"

namespace healthui {

class PVSleepChartPointUserInfo : public PVGraphSeriesChartData {
  public:
    const std::optional<base::Date>& date() const { return date_; }
    void setDate(std::optional<base::Date> date) { date_ = date; }
    // The columns the values fill: as many as both lists have.
    int64_t numberOfColumns() const {
        return static_cast<int64_t>(std::min(titles_.size(), values_.size()));
    }
    const std::vector<std::string>& titles() const { return titles_; }
    void setTitles(std::vector<std::string> titles) { titles_ = std::move(titles); }
    const std::vector<base::AttributedString>& values() const { return values_; }
    void setValues(std::vector<base::AttributedString> values) { values_ = std::move(values); }
    const std::optional<health::PVSleepDay>& sleepDay() const { return sleepDay_; }
    void setSleepDay(std::optional<health::PVSleepDay> day) { sleepDay_ = std::move(day); }

  private:
    std::optional<base::Date> date_;
    std::vector<std::string> titles_;
    std::vector<base::AttributedString> values_;
    std::optional<health::PVSleepDay> sleepDay_;
};

}  // namespace healthui
