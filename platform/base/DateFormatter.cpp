/*
 * Turns dates into text and back through ICU's SimpleDateFormat. Each DateFormatter keeps its
 * settings in an Impl guarded by a mutex; a setter changes them and drops the built ICU formatter,
 * and the next format or parse builds it again. Patterns and formatter prototypes come from a
 * process-wide cache with its own mutex. That lock is taken while the Impl lock is held, never the
 * other way round, so the cache must not call back into a DateFormatter.
 */
#include "base/DateFormatter.h"

#include "base/IcuSupport.h"

#include <unicode/calendar.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/udisplaycontext.h>

#include <list>
#include <mutex>
#include <unordered_map>

namespace base {

namespace {

// Years written with two digits fall in 1950 … 2049.
constexpr UDate kTwoDigitStart = -631152000000.0;  // 1950-01-01T00:00:00Z

icu::DateFormat::EStyle icuStyle(DateFormatter::Style style) {
    switch (style) {
        case DateFormatter::Style::Short:
            return icu::DateFormat::kShort;
        case DateFormatter::Style::Medium:
            return icu::DateFormat::kMedium;
        case DateFormatter::Style::Long:
            return icu::DateFormat::kLong;
        case DateFormatter::Style::Full:
            return icu::DateFormat::kFull;
        case DateFormatter::Style::None:
            break;
    }
    return icu::DateFormat::kNone;
}

UDisplayContext icuContext(DateFormatter::Context context) {
    switch (context) {
        case DateFormatter::Context::Standalone:
            return UDISPCTX_CAPITALIZATION_FOR_STANDALONE;
        case DateFormatter::Context::ListItem:
            return UDISPCTX_CAPITALIZATION_FOR_UI_LIST_OR_MENU;
        case DateFormatter::Context::BeginningOfSentence:
            return UDISPCTX_CAPITALIZATION_FOR_BEGINNING_OF_SENTENCE;
        case DateFormatter::Context::MiddleOfSentence:
            return UDISPCTX_CAPITALIZATION_FOR_MIDDLE_OF_SENTENCE;
        default:
            return UDISPCTX_CAPITALIZATION_NONE;
    }
}

// Process-wide caches: loading locale data is the expensive part of every formatter.
class PatternCache {
  public:
    // The cache is never deleted, so formatters used while static objects are being destroyed
    // still find it.
    static PatternCache& shared() {
        static PatternCache* cache = new PatternCache;
        return *cache;
    }

    std::string bestPattern(const std::string& skeleton, const icu::Locale& locale) {
        // The separator differs from the one in stylePattern() because both store into patterns_;
        // a skeleton of two digits could otherwise match a pair of styles.
        std::string key = std::string(locale.getName()) + '\x1f' + skeleton;
        std::lock_guard lock(mutex_);
        if (auto found = patterns_.find(key); found != patterns_.end())
            return found->second;
        UErrorCode status = U_ZERO_ERROR;
        auto& generator = generators_[locale.getName()];
        if (!generator)
            generator.reset(icu::DateTimePatternGenerator::createInstance(locale, status));
        std::string pattern;
        if (generator && U_SUCCESS(status)) {
            pattern = icuToUtf8(
                generator->getBestPattern(icu::UnicodeString::fromUTF8(skeleton), status));
        }
        if (U_FAILURE(status))
            pattern.clear();
        remember(key, pattern);
        return pattern;
    }

    std::string stylePattern(DateFormatter::Style dateStyle,
                             DateFormatter::Style timeStyle,
                             const icu::Locale& locale) {
        std::string key = std::string(locale.getName()) + '\x1e' +
                          char('0' + static_cast<int>(dateStyle)) +
                          char('0' + static_cast<int>(timeStyle));
        std::lock_guard lock(mutex_);
        if (auto found = patterns_.find(key); found != patterns_.end())
            return found->second;
        std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
            icuStyle(dateStyle), icuStyle(timeStyle), locale));
        std::string pattern;
        // The style's pattern can only be read from a SimpleDateFormat; for any other result, null
        // included, the pattern stays empty.
        if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get())) {
            icu::UnicodeString text;
            pattern = icuToUtf8(simple->toPattern(text));
        }
        remember(key, pattern);
        return pattern;
    }

    // A fresh formatter for a pattern, cloned from a cached prototype.
    std::unique_ptr<icu::SimpleDateFormat> formatter(const std::string& pattern,
                                                     const icu::Locale& locale) {
        std::string key = std::string(locale.getName()) + '\x1d' + pattern;
        std::lock_guard lock(mutex_);
        auto found = prototypes_.find(key);
        if (found == prototypes_.end()) {
            UErrorCode status = U_ZERO_ERROR;
            auto prototype = std::make_unique<icu::SimpleDateFormat>(
                icu::UnicodeString::fromUTF8(pattern), locale, status);
            if (U_FAILURE(status))
                return nullptr;
            // Clearing comes before the insertion, so found refers to the entry just added. Clones
            // handed out earlier own their data and are not affected.
            if (prototypes_.size() >= 128)
                prototypes_.clear();
            found = prototypes_.emplace(key, std::move(prototype)).first;
        }
        // Callers change the zone, calendar, leniency and context of what they get, which would
        // leak into other formatters if the prototype itself were shared.
        return std::unique_ptr<icu::SimpleDateFormat>(found->second->clone());
    }

  private:
    // Call with mutex_ held and a key not yet present, since emplace does not overwrite. Clearing
    // everything at 2048 entries bounds the memory without tracking use; patterns are returned by
    // value, so no caller loses one.
    void remember(const std::string& key, const std::string& pattern) {
        if (patterns_.size() >= 2048)
            patterns_.clear();
        patterns_.emplace(key, pattern);
    }

    std::mutex mutex_;
    std::unordered_map<std::string, std::unique_ptr<icu::DateTimePatternGenerator>> generators_;
    std::unordered_map<std::string, std::string> patterns_;
    std::unordered_map<std::string, std::unique_ptr<icu::SimpleDateFormat>> prototypes_;
};

}  // namespace

// The settings and the ICU formatter derived from them. Its methods expect the caller to hold
// mutex and do not lock it themselves: std::mutex is not recursive, so doing that would deadlock.
struct DateFormatter::Impl {
    mutable std::mutex mutex;
    Locale locale = Locale::current();
    TimeZone zone = TimeZone::current();
    std::optional<Calendar> calendar;  // set explicitly; otherwise the locale's
    Style dateStyle = Style::None;
    Style timeStyle = Style::None;
    std::string pattern;
    bool lenient = false;
    Context context = Context::Unknown;
    mutable std::unique_ptr<icu::SimpleDateFormat> formatter;  // built on first use after a change

    icu::Locale icuLocale() const {
        return icuLocaleWithCalendar(
            locale, calendar ? std::optional(calendar->identifier()) : std::nullopt);
    }

    std::string effectivePattern() const {
        // pattern counts only when both styles are None. The setters keep the two apart: choosing
        // a style clears the pattern, choosing a pattern resets the styles.
        if (dateStyle == Style::None && timeStyle == Style::None)
            return pattern;
        return PatternCache::shared().stylePattern(dateStyle, timeStyle, icuLocale());
    }

    void changed() { formatter.reset(); }

    // Returns a pointer still owned by formatter and valid until the next changed(), so it must
    // not outlive the lock. nullptr means no formatter could be made.
    icu::SimpleDateFormat* build() const {
        if (formatter)
            return formatter.get();
        formatter = PatternCache::shared().formatter(effectivePattern(), icuLocale());
        if (!formatter)
            return nullptr;
        if (calendar) {
            // adoptCalendar takes ownership and replaces the calendar inside the formatter. Zone
            // and leniency are stored on that calendar, so they have to be set after it.
            formatter->adoptCalendar(calendar->createICUCalendar());
        }
        formatter->setTimeZone(zone.icuTimeZone());
        formatter->setLenient(lenient);
        UErrorCode status = U_ZERO_ERROR;
        formatter->set2DigitYearStart(kTwoDigitStart, status);
        // ICU calls do nothing when status already holds an error; resetting it lets the context
        // apply even if setting the two-digit year start failed.
        status = U_ZERO_ERROR;
        formatter->setContext(icuContext(context), status);
        return formatter.get();
    }
};

DateFormatter::DateFormatter() : impl_(std::make_unique<Impl>()) {}
DateFormatter::~DateFormatter() = default;

Locale DateFormatter::locale() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->locale;
}

void DateFormatter::setLocale(const Locale& locale) {
    std::lock_guard lock(impl_->mutex);
    impl_->locale = formatterLocale(locale);
    if (impl_->calendar)
        impl_->calendar->setLocale(impl_->locale);
    impl_->changed();
}

TimeZone DateFormatter::timeZone() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->zone;
}

void DateFormatter::setTimeZone(const TimeZone& zone) {
    std::lock_guard lock(impl_->mutex);
    impl_->zone = zone;
    if (impl_->calendar)
        impl_->calendar->setTimeZone(zone);
    impl_->changed();
}

Calendar DateFormatter::calendar() const {
    std::lock_guard lock(impl_->mutex);
    if (impl_->calendar)
        return *impl_->calendar;
    // Made afresh and not stored, so a later setLocale() can still change which calendar applies.
    return formatterCalendar(impl_->locale.calendarIdentifier(), impl_->locale, impl_->zone);
}

void DateFormatter::setCalendar(const Calendar& calendar) {
    std::lock_guard lock(impl_->mutex);
    impl_->calendar = calendar;
    // The formatter's zone and locale replace the calendar's own, so calling setCalendar() before
    // or after setTimeZone() gives the same zone.
    impl_->calendar->setTimeZone(impl_->zone);
    impl_->calendar->setLocale(impl_->locale);
    impl_->changed();
}

DateFormatter::Style DateFormatter::dateStyle() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->dateStyle;
}

DateFormatter::Style DateFormatter::timeStyle() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->timeStyle;
}

void DateFormatter::setDateStyle(Style style) {
    std::lock_guard lock(impl_->mutex);
    impl_->dateStyle = style;
    // Otherwise going back to None for both styles would bring an old custom pattern to life
    // again.
    impl_->pattern.clear();
    impl_->changed();
}

void DateFormatter::setTimeStyle(Style style) {
    std::lock_guard lock(impl_->mutex);
    impl_->timeStyle = style;
    impl_->pattern.clear();
    impl_->changed();
}

std::string DateFormatter::dateFormat() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->effectivePattern();
}

void DateFormatter::setDateFormat(const std::string& pattern) {
    std::lock_guard lock(impl_->mutex);
    impl_->pattern = pattern;
    impl_->dateStyle = impl_->timeStyle = Style::None;
    impl_->changed();
}

void DateFormatter::setLocalizedDateFormatFromTemplate(const std::string& dateTemplate) {
    std::lock_guard lock(impl_->mutex);
    // Resolved once, for the locale of this moment: a later setLocale() keeps the pattern, whereas
    // styles are looked up again.
    impl_->pattern = PatternCache::shared().bestPattern(dateTemplate, impl_->icuLocale());
    impl_->dateStyle = impl_->timeStyle = Style::None;
    impl_->changed();
}

bool DateFormatter::isLenient() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->lenient;
}

void DateFormatter::setLenient(bool lenient) {
    std::lock_guard lock(impl_->mutex);
    impl_->lenient = lenient;
    impl_->changed();
}

DateFormatter::Context DateFormatter::formattingContext() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->context;
}

void DateFormatter::setFormattingContext(Context context) {
    std::lock_guard lock(impl_->mutex);
    impl_->context = context;
    impl_->changed();
}

std::string DateFormatter::stringFromDate(Date date) const {
    std::lock_guard lock(impl_->mutex);
    // The lock is held until the text is made, as a setter on another thread would destroy this
    // formatter.
    icu::SimpleDateFormat* formatter = impl_->build();
    if (!formatter)
        return {};
    icu::UnicodeString text;
    formatter->format(toUDate(date), text);
    return icuToUtf8(text);
}

std::optional<Date> DateFormatter::dateFromString(const std::string& text) const {
    std::lock_guard lock(impl_->mutex);
    icu::SimpleDateFormat* formatter = impl_->build();
    if (!formatter)
        return std::nullopt;
    icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
    std::unique_ptr<icu::Calendar> calendar(formatter->getCalendar()->clone());
    calendar->clear();
    // Fields the pattern lacks keep these values, read in the formatter's calendar and zone: in
    // the Gregorian calendar, "HH:mm" with "09:30" gives 09:30 on January 1, 2000.
    calendar->set(2000, UCAL_JANUARY, 1, 0, 0, 0);
    icu::ParsePosition position(0);
    formatter->parse(input, *calendar, position);
    // The whole text must be consumed: "yyyy" does not accept "2024x". The test for empty input
    // matters with an empty pattern, which would consume 0 of 0 units without an error.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length() || input.isEmpty())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // The fields are turned into a time here, so a calendar that is not lenient refuses February
    // 30 at this point.
    UDate udate = calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return dateFromUDate(udate);
}

std::string DateFormatter::dateFormatFromTemplate(const std::string& dateTemplate,
                                                  const Locale& locale) {
    return PatternCache::shared().bestPattern(dateTemplate, locale.icuLocale());
}

std::string DateFormatter::localizedStringFromDate(Date date, Style dateStyle, Style timeStyle) {
    // Starts from the current locale and time zone on each call; PatternCache spares it reloading
    // the locale data.
    DateFormatter formatter;
    formatter.setDateStyle(dateStyle);
    formatter.setTimeStyle(timeStyle);
    return formatter.stringFromDate(date);
}

}  // namespace base
