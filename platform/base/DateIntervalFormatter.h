#pragma once
// Formats the span between two dates compactly on ICU, leaving out what the two
// ends share ("Mar 3 – 5, 2024", "10:00 – 11:30 AM"), from date and time styles
// or a template of fields. It may be used from several threads at once.

#include <memory>
#include <optional>
#include <string>

#include "base/Calendar.h"
#include "base/Date.h"
#include "base/DateFormatter.h"
#include "base/DateInterval.h"
#include "base/Locale.h"
#include "base/TimeZone.h"

namespace base {

class DateIntervalFormatter {
  public:
    using Style = DateFormatter::Style;

    // The current locale, the current time zone, medium date and time styles.
    DateIntervalFormatter();
    ~DateIntervalFormatter();
    DateIntervalFormatter(const DateIntervalFormatter&) = delete;
    DateIntervalFormatter& operator=(const DateIntervalFormatter&) = delete;

    Locale locale() const;
    void setLocale(const Locale& locale);
    TimeZone timeZone() const;
    void setTimeZone(const TimeZone& zone);
    Calendar calendar() const;
    // Only the calendar's kind counts (Gregorian, Buddhist …); its zone is replaced by timeZone().
    void setCalendar(const Calendar& calendar);

    Style dateStyle() const;
    Style timeStyle() const;
    void setDateStyle(Style style);
    void setTimeStyle(Style style);
    // A template of fields ("yMMMd", "jm"); when set it takes the place of the styles.
    std::string dateTemplate() const;
    void setDateTemplate(const std::string& dateTemplate);

    std::string stringFromDate(Date from, Date to) const;
    std::string stringFromDateInterval(const DateInterval& interval) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace base
