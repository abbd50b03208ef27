/*
 * Turns a date into text through a formatter built anew for each call; the mask form only picks
 * the time flag and passes on.
 */
#include "recordings/MQLocalizedRecordingDate.h"

#include "base/DateFormatter.h"

std::string MQLocalizedRecordingDate(base::Date date, bool withTime) {
    base::DateFormatter formatter;
    formatter.setDateStyle(base::DateFormatter::Style::Medium);
    formatter.setTimeStyle(withTime ? base::DateFormatter::Style::Short
                                    : base::DateFormatter::Style::None);
    return formatter.stringFromDate(date);
}

std::string MQLocalizedRecordingDateWithOptions(base::Date date, int64_t options) {
    // Only bit 1 is tested: 3 adds the time, while 2 and 0 both give the date alone.
    return MQLocalizedRecordingDate(date, (options & MQRecordingDateOptionWithTime) != 0);
}
