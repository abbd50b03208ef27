/*
 * Turns ICU strings into UTF-8 and builds the ICU locale and the calendar that formatters work
 * with.
 */
#include "base/IcuSupport.h"

namespace base {

std::string icuToUtf8(const icu::UnicodeString& text) {
    // toUTF8String appends, so out has to start empty.
    std::string out;
    text.toUTF8String(out);
    return out;
}

icu::Locale icuLocaleWithCalendar(const Locale& locale,
                                  const std::optional<std::string>& calendarIdentifier) {
    // The keyword is set on a copy, so the caller's locale keeps its calendar.
    icu::Locale result = locale.icuLocale();
    if (calendarIdentifier) {
        UErrorCode status = U_ZERO_ERROR;
        result.setKeywordValue("calendar", calendarIdentifier->c_str(), status);
    }
    return result;
}

Calendar formatterCalendar(const std::string& identifier,
                           const Locale& locale,
                           const TimeZone& zone) {
    Calendar calendar(identifier);
    calendar.setLocale(locale);
    calendar.setTimeZone(zone);
    return calendar;
}

}  // namespace base
