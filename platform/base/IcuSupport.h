#pragma once
// Small ICU conversions that base's formatters share: UnicodeString to UTF-8,
// Date to and from ICU's milliseconds, and the locale, ICU locale and calendar
// a formatter works in. Private to base; not an API for other libraries.

#include <optional>
#include <string>

#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include "base/Calendar.h"
#include "base/Date.h"
#include "base/Locale.h"
#include "base/TimeZone.h"

namespace base {

std::string icuToUtf8(const icu::UnicodeString& text);

// ICU counts milliseconds since 1970.
inline UDate toUDate(Date date) {
    return date.timeIntervalSince1970() * 1000.0;
}
inline Date dateFromUDate(UDate udate) {
    return Date::fromUnixTime(udate / 1000.0);
}

// The locale a formatter keeps: a fixed copy, so that an autoupdating locale
// does not change under a configured formatter.
inline Locale formatterLocale(const Locale& locale) {
    return Locale(locale.identifier());
}

// The ICU locale of `locale`, with the calendar keyword set when a calendar
// other than the locale's own was chosen.
icu::Locale icuLocaleWithCalendar(const Locale& locale,
                                  const std::optional<std::string>& calendarIdentifier);

// A calendar of `identifier` in the formatter's locale and time zone.
Calendar formatterCalendar(const std::string& identifier,
                           const Locale& locale,
                           const TimeZone& zone);

}  // namespace base
