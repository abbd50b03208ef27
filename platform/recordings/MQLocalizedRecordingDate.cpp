#include "recordings/MQLocalizedRecordingDate.h"

#include "base/DateFormatter.h"

std::string MQLocalizedRecordingDate(base::Date date, bool withTime) {
    base::DateFormatter formatter;
    formatter.setDateStyle(base::DateFormatter::Style::Medium);
    formatter.setTimeStyle(withTime ? base::DateFormatter::Style::Short
                                    : base::DateFormatter::Style::None);
    return formatter.stringFromDate(date);
}
