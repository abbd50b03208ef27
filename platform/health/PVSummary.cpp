/*
 * Derives a summary's day from its latest sample date. The constructor with a calendar does so at
 * once, while setLatestSampleDate leaves the old day in place until setSummaryDatesUsingCalendar
 * runs again.
 */
#include "health/PVSummary.h"

namespace health {

PVSummary::PVSummary(int64_t typeCode) : typeCode_(typeCode) {}

PVSummary::PVSummary(int64_t typeCode,
                     std::any value,
                     base::Date sampleDate,
                     const base::Calendar& calendar)
    : typeCode_(typeCode), value_(std::move(value)), latestSampleDate_(sampleDate) {
    setSummaryDatesUsingCalendar(calendar);
}

void PVSummary::setSummaryDatesUsingCalendar(const base::Calendar& calendar) {
    // The distant past stands for no sample, so both day fields are cleared together and no stale
    // day remains.
    if (latestSampleDate_ == base::Date::distantPast()) {
        dateComponents_.reset();
        summaryDate_.reset();
        return;
    }
    base::DateComponents components =
        calendar.components(base::CalendarUnit::Era | base::CalendarUnit::Year |
                                base::CalendarUnit::Month | base::CalendarUnit::Day,
                            latestSampleDate_);
    components.setCalendar(calendar);
    dateComponents_ = components;
    summaryDate_ = calendar.startOfDayForDate(latestSampleDate_);
}

}  // namespace health
