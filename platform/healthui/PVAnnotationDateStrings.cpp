/*
 * Formats the two annotation lines from date components in the current calendar. Both functions
 * only choose a template by time scope and leave the order and wording of the parts to the
 * localized formatter.
 */
#include "healthui/PVAnnotationDateStrings.h"

#include "base/Calendar.h"
#include "base/DateFormatter.h"

namespace healthui {

namespace {

std::string format(const base::DateComponents& components, const char* dateTemplate) {
    const base::Calendar calendar = base::Calendar::current();
    // Components that name no date in this calendar give an empty string.
    const auto date = calendar.dateFromComponents(components);
    if (!date)
        return {};
    base::DateFormatter formatter;
    formatter.setCalendar(calendar);
    formatter.setLocalizedDateFormatFromTemplate(dateTemplate);
    return formatter.stringFromDate(*date);
}

}  // namespace

std::string PVUpperStringForAnnotationDateWithTimeScope(const base::DateComponents& components,
                                                        int64_t timeScope) {
    // From scope 3 on the lower line is a time of day, so the upper one has to carry the full
    // date.
    return format(components, timeScope >= 3 ? "yMMMd" : "y");
}

std::string PVLowerStringForAnnotationDateWithTimeScope(const base::DateComponents& components,
                                                        int64_t timeScope) {
    switch (timeScope) {
        case 0:
            return format(components, "MMM");
        case 1:
        case 2:
            return format(components, "MMMd");
        default:
            return format(components, "jm");
    }
}

}  // namespace healthui
