/*
 * Builds a formatter for hours and minutes in the given time zone; the template's j takes the 12-
 * or 24-hour cycle from the current locale.
 */
#include "healthui/PVHourMinuteDateFormatter.h"

#include "base/Locale.h"

namespace healthui {

std::shared_ptr<base::DateFormatter> PVHourMinuteDateFormatterWithTimeZone(
    const base::TimeZone& timeZone) {
    auto formatter = std::make_shared<base::DateFormatter>();
    formatter->setLocale(base::Locale::current());
    formatter->setTimeZone(timeZone);
    formatter->setLocalizedDateFormatFromTemplate("jmm");
    return formatter;
}

}  // namespace healthui
