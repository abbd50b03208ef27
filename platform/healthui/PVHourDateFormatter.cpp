/*
 * Formats the hour of a date for the current locale and calendar, both taken at construction.
 */
#include "healthui/PVHourDateFormatter.h"

#include "base/Calendar.h"
#include "base/DateFormatter.h"
#include "base/Locale.h"

namespace healthui {

PVHourDateFormatter::PVHourDateFormatter() : formatter_(std::make_unique<base::DateFormatter>()) {
    formatter_->setLocale(base::Locale::current());
    formatter_->setCalendar(base::Calendar::current());
    // The "j" template means the locale's preferred hour style, 12-hour or 24-hour.
    formatter_->setLocalizedDateFormatFromTemplate("j");
}

PVHourDateFormatter::~PVHourDateFormatter() = default;

std::string PVHourDateFormatter::stringFromDate(base::Date date) const {
    return formatter_->stringFromDate(date);
}

}  // namespace healthui
