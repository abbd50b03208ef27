#pragma once
// The latest-data record of one object type on one day, as the latest-
// summaries query answers it: the type's code, when its latest sample was
// taken (the distant past for none) and its value (a quantity, a number, an
// activity summary or another query result, as the type needs). Shared.

#include <any>
#include <cstdint>
#include <memory>
#include <optional>

#include "base/Calendar.h"
#include "base/Date.h"
#include "base/DateComponents.h"

namespace health {

class PVSummary {
  public:
    // A placeholder without value or date (latestSampleDate is the distant past).
    explicit PVSummary(int64_t typeCode);
    // The value is whatever the type's summary holds (std::any; empty for none).
    // sampleDate is the latest sample's date; the summary's day is that date's
    // day in calendar.
    PVSummary(int64_t typeCode,
              std::any value,
              base::Date sampleDate,
              const base::Calendar& calendar);

    int64_t typeCode() const { return typeCode_; }
    const std::any& value() const { return value_; }
    base::Date latestSampleDate() const { return latestSampleDate_; }
    void setLatestSampleDate(base::Date date) { latestSampleDate_ = date; }

    // The day of latestSampleDate in calendar (era, year, month, day), and its
    // start; set by setSummaryDatesUsingCalendar.
    const std::optional<base::DateComponents>& dateComponents() const { return dateComponents_; }
    std::optional<base::Date> summaryDate() const { return summaryDate_; }
    void setSummaryDatesUsingCalendar(const base::Calendar& calendar);

  private:
    int64_t typeCode_;
    std::any value_;
    base::Date latestSampleDate_ = base::Date::distantPast();
    std::optional<base::DateComponents> dateComponents_;
    std::optional<base::Date> summaryDate_;
};

using PVSummaryPtr = std::shared_ptr<PVSummary>;

}  // namespace health
