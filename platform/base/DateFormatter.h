#pragma once
// Formats dates as text and reads them back, on ICU: a fixed pattern
// ("yyyy-MM-dd HH:mm:ss ZZZ", best with the POSIX locale), the locale's date
// and time styles, or a localized template ("MMMd" -> "MMM d" / "d. MMM").
// Relative texts ("Today") are not offered. Its compiled ICU formatter is
// built once per configuration and shared patterns are cached process-wide;
// it may be used from several threads at once.

#include <memory>
#include <optional>
#include <string>

#include "base/Calendar.h"
#include "base/Date.h"
#include "base/Locale.h"
#include "base/TimeZone.h"

namespace base {

class DateFormatter {
  public:
    // Numbered as the platform numbers them.
    enum class Style { None = 0, Short = 1, Medium = 2, Long = 3, Full = 4 };
    // Capitalization context of the text ("März" standing alone vs "märz" in a sentence).
    enum class Context {
        Unknown = 0,
        Dynamic = 1,
        Standalone = 2,
        ListItem = 3,
        BeginningOfSentence = 4,
        MiddleOfSentence = 5
    };

    // The current locale, the current time zone, the locale's calendar, no styles and no
    // pattern (which formats as "").
    DateFormatter();
    ~DateFormatter();
    DateFormatter(const DateFormatter&) = delete;
    DateFormatter& operator=(const DateFormatter&) = delete;

    Locale locale() const;
    // Also takes the locale's calendar unless a calendar was set.
    void setLocale(const Locale& locale);
    TimeZone timeZone() const;
    void setTimeZone(const TimeZone& zone);
    Calendar calendar() const;
    void setCalendar(const Calendar& calendar);

    Style dateStyle() const;
    Style timeStyle() const;
    // Setting a style replaces a pattern set before, and the other way round.
    void setDateStyle(Style style);
    void setTimeStyle(Style style);
    // The pattern in use, also when it comes from the styles.
    std::string dateFormat() const;
    void setDateFormat(const std::string& pattern);
    // The locale's best pattern for a template of fields ("yMMMd", "jm"), in the locale
    // set at the time of the call.
    void setLocalizedDateFormatFromTemplate(const std::string& dateTemplate);

    bool isLenient() const;
    void setLenient(bool lenient);
    Context formattingContext() const;
    void setFormattingContext(Context context);

    std::string stringFromDate(Date date) const;
    // The date a whole text denotes; fields the pattern lacks come from 2000-01-01 00:00.
    // Absent when the text does not match all the way.
    std::optional<Date> dateFromString(const std::string& text) const;

    // The locale's best pattern for a template; cached.
    static std::string dateFormatFromTemplate(const std::string& dateTemplate,
                                              const Locale& locale);
    // A date in the current locale and time zone with the given styles.
    static std::string localizedStringFromDate(Date date, Style dateStyle, Style timeStyle);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace base
