/*
 * Turns two dates into one text by giving ICU a skeleton of fields, taken from the template or
 * derived from the styles, and keeping the ICU formatter built from it. Setters store their value
 * and drop that formatter under the mutex; stringFromDate rebuilds it when absent and formats
 * under the same lock. A configuration that yields no fields, or that ICU rejects, formats as "".
 */
#include "base/DateIntervalFormatter.h"

#include "base/IcuSupport.h"

#include <unicode/dtitvfmt.h>
#include <unicode/dtitvinf.h>
#include <unicode/dtptngen.h>

#include <mutex>

namespace base {

// skeleton() and build() take no lock themselves: they read the settings and replace the
// formatter, so the caller must already hold the mutex, which is not recursive.
struct DateIntervalFormatter::Impl {
    mutable std::mutex mutex;
    Locale locale = Locale::current();
    TimeZone zone = TimeZone::current();
    // Absent until setCalendar; until then the calendar follows the locale.
    std::optional<std::string> calendarIdentifier;
    Style dateStyle = Style::Medium;
    Style timeStyle = Style::Medium;
    std::string dateTemplate;
    mutable std::unique_ptr<icu::DateIntervalFormat>
        formatter;  // built on first use after a change

    // The fields to show: the template, or those of the locale's patterns for the styles
    // (so that de_DE's medium "dd.MM.y" gives "03.–05.03.2024").
    std::string skeleton() const {
        if (!dateTemplate.empty())
            return dateTemplate;
        if (dateStyle == Style::None && timeStyle == Style::None)
            return {};
        // A throwaway DateFormatter resolves the styles to the locale's pattern. The calendar goes
        // in with the locale because the pattern can depend on it; the zone is left out because
        // only the pattern is read.
        DateFormatter styles;
        styles.setLocale(calendarIdentifier ? locale.withKeyword("calendar", *calendarIdentifier)
                                            : locale);
        styles.setDateStyle(dateStyle);
        styles.setTimeStyle(timeStyle);
        UErrorCode status = U_ZERO_ERROR;
        // Reduces the pattern to its fields, without literals or the locale's order: "dd.MM.y"
        // becomes "yMMdd". ICU then picks the interval layout for those fields itself.
        icu::UnicodeString fields = icu::DateTimePatternGenerator::staticGetSkeleton(
            icu::UnicodeString::fromUTF8(styles.dateFormat()), status);
        return U_SUCCESS(status) ? icuToUtf8(fields) : std::string();
    }

    // Returns a pointer that the formatter member owns, valid only while the mutex is held, since
    // any setter may destroy it. Null means nothing can be formatted; that outcome is not cached,
    // so the next call tries again.
    icu::DateIntervalFormat* build() const {
        if (formatter)
            return formatter.get();
        std::string fields = skeleton();
        if (fields.empty())
            return nullptr;
        icu::Locale icuLocale = icuLocaleWithCalendar(locale, calendarIdentifier);
        UErrorCode status = U_ZERO_ERROR;
        formatter.reset(icu::DateIntervalFormat::createInstance(
            icu::UnicodeString::fromUTF8(fields), icuLocale, status));
        if (U_FAILURE(status) || !formatter) {
            formatter.reset();
            return nullptr;
        }
        // createInstance takes no zone, so it is set afterwards. It decides which fields the two
        // ends share: 23:30 to 00:30 in UTC crosses midnight, but at UTC+2 it is 01:30 to 02:30 on
        // one day.
        formatter->setTimeZone(zone.icuTimeZone());
        return formatter.get();
    }
};

DateIntervalFormatter::DateIntervalFormatter() : impl_(std::make_unique<Impl>()) {}
DateIntervalFormatter::~DateIntervalFormatter() = default;

Locale DateIntervalFormatter::locale() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->locale;
}

void DateIntervalFormatter::setLocale(const Locale& locale) {
    std::lock_guard lock(impl_->mutex);
    impl_->locale = formatterLocale(locale);
    impl_->formatter.reset();
}

TimeZone DateIntervalFormatter::timeZone() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->zone;
}

void DateIntervalFormatter::setTimeZone(const TimeZone& zone) {
    std::lock_guard lock(impl_->mutex);
    impl_->zone = zone;
    impl_->formatter.reset();
}

// Built anew on each call from the stored identifier, or the locale's when none was set, so
// changing the result does not affect this formatter.
Calendar DateIntervalFormatter::calendar() const {
    std::lock_guard lock(impl_->mutex);
    return formatterCalendar(impl_->calendarIdentifier.value_or(impl_->locale.calendarIdentifier()),
                             impl_->locale, impl_->zone);
}

// No setter clears the identifier again, so a later setLocale leaves this choice in place.
void DateIntervalFormatter::setCalendar(const Calendar& calendar) {
    std::lock_guard lock(impl_->mutex);
    impl_->calendarIdentifier = calendar.identifier();
    impl_->formatter.reset();
}

DateIntervalFormatter::Style DateIntervalFormatter::dateStyle() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->dateStyle;
}

DateIntervalFormatter::Style DateIntervalFormatter::timeStyle() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->timeStyle;
}

// Drops the template even when the style is unchanged. The other style returns with it: after the
// template "yMMMd" on a new formatter, setting a short date style also shows a medium time.
void DateIntervalFormatter::setDateStyle(Style style) {
    std::lock_guard lock(impl_->mutex);
    impl_->dateStyle = style;
    impl_->dateTemplate.clear();
    impl_->formatter.reset();
}

void DateIntervalFormatter::setTimeStyle(Style style) {
    std::lock_guard lock(impl_->mutex);
    impl_->timeStyle = style;
    impl_->dateTemplate.clear();
    impl_->formatter.reset();
}

std::string DateIntervalFormatter::dateTemplate() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->dateTemplate;
}

// The styles stay stored underneath, so an empty template brings them back into use.
void DateIntervalFormatter::setDateTemplate(const std::string& dateTemplate) {
    std::lock_guard lock(impl_->mutex);
    impl_->dateTemplate = dateTemplate;
    impl_->formatter.reset();
}

// The lock is held through format() because threads share the one ICU formatter and a setter could
// otherwise delete it in the middle of the call.
std::string DateIntervalFormatter::stringFromDate(Date from, Date to) const {
    std::lock_guard lock(impl_->mutex);
    icu::DateIntervalFormat* formatter = impl_->build();
    if (!formatter)
        return {};
    icu::DateInterval interval(toUDate(from), toUDate(to));
    icu::UnicodeString text;
    icu::FieldPosition position;
    UErrorCode status = U_ZERO_ERROR;
    formatter->format(&interval, text, position, status);
    if (U_FAILURE(status))
        return {};
    return icuToUtf8(text);
}

// Leaves locking to stringFromDate; taking the mutex here as well would deadlock.
std::string DateIntervalFormatter::stringFromDateInterval(const DateInterval& interval) const {
    return stringFromDate(interval.start, interval.end());
}

}  // namespace base
