/*
 * Finds the night a date belongs to and supplies the list's formatters. Each formatter is cached
 * per thread beside a key of locale and time zone, and each request compares that key with the
 * current one before reusing the formatter.
 */
#include "healthui/PVSleepListFormatting.h"

#include <string>

#include "base/Calendar.h"
#include "base/Locale.h"
#include "base/TimeZone.h"
#include "healthui/PVCalendarDateTransform.h"

namespace healthui {

namespace {

// Joins both identifiers, for example en_US|Europe/Paris, so a change in either one makes the key
// differ.
std::string currentKey() {
    return base::Locale::current().identifier() + "|" + base::TimeZone::current().identifier();
}

}  // namespace

base::Date PVSleepStartDateForDate(base::Date date) {
    return PVSleepStartDateForDate(date, base::Calendar::current());
}

base::Date PVSleepStartDateForDate(base::Date date, const base::Calendar& calendar) {
    return PVStartOfRollingDayForDate(date, calendar, PVCalendarDateTransformPreceding6PM);
}

std::shared_ptr<const base::DateIntervalFormatter> pv_sleepListDateIntervalFormatter() {
    thread_local std::shared_ptr<base::DateIntervalFormatter> formatter;
    thread_local std::string key;
    const std::string now = currentKey();
    if (!formatter || key != now) {
        // A new object is made instead of changing the old one, so pointers handed out earlier
        // keep their formatting.
        formatter = std::make_shared<base::DateIntervalFormatter>();
        formatter->setDateTemplate("yMMMd");
        key = now;
    }
    return formatter;
}

std::shared_ptr<const base::DateFormatter> PVTimeFormatter() {
    thread_local std::shared_ptr<base::DateFormatter> formatter;
    thread_local std::string key;
    const std::string now = currentKey();
    if (!formatter || key != now) {
        formatter = std::make_shared<base::DateFormatter>();
        formatter->setLocale(base::Locale::current());
        formatter->setTimeZone(base::TimeZone::current());
        // The j in the template stands for the locale's preferred hour format, 12 or 24 hours.
        formatter->setLocalizedDateFormatFromTemplate("jmm");
        key = now;
    }
    return formatter;
}

}  // namespace healthui
