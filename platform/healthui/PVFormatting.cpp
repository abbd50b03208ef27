/*
 * Turns values, dates, periods, durations and lengths into localized text. A value goes from its
 * display type and the user's unit to a number formatter, and the context variant then adds the
 * unit's name if the formatter does not write it. A date goes from a template number to a skeleton
 * and on to a formatter. Several date formatters are kept per thread and tied to the locale and
 * time zone they were made for, so a changed setting leads to a new one. The integer and percent
 * formatters are single shared objects.
 */
#include "healthui/PVFormatting.h"

#include <cmath>
#include <map>
#include <memory>

#include "base/Calendar.h"
#include "base/DateFormatter.h"
#include "base/DateIntervalFormatter.h"
#include "base/Locale.h"
#include "base/StringFormat.h"
#include "base/TimeZone.h"
#include "healthui/PVDateCache.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVNumberFormatter.h"
#include "healthui/PVUnitPreferenceController.h"

namespace healthui {

// Tries its sources in a fixed order: the no-data text for NaN and infinity, the plain decimal
// when not for display, the given formatter, the display type's own formatter, and last a whole
// number.
std::string PVFormattedStringFromValue(double value,
                                       const PVDisplayType* displayType,
                                       const PVUnitPreferenceController* unitController,
                                       bool forDisplay,
                                       const PVNumberFormatter* numberFormatter) {
    if (!std::isfinite(value))
        return PVLocalizedNoDataString();
    // This branch ignores the display type, the unit and the given formatter. At most six decimals
    // are written, so 1.23456789 comes out with 1.234568 as its digits.
    if (!forDisplay) {
        base::NumberFormatter full;
        full.setNumberStyle(base::NumberFormatter::Style::Decimal);
        full.setLocale(base::Locale::current());
        full.setMaximumFractionDigits(6);
        return full.stringFromNumber(value);
    }
    // Keeps the display type's formatter alive until the return, since numberFormatter is only a
    // raw pointer to it.
    std::shared_ptr<const PVNumberFormatter> own;
    if (!numberFormatter && displayType && unitController) {
        if (auto unit = unitController->unitForDisplayType(*displayType)) {
            own = displayType->pv_numberFormatterForUnit(*unit);
            numberFormatter = own.get();
        }
    }
    if (numberFormatter) {
        if (auto text = numberFormatter->stringFromNumber(value, displayType, unitController))
            return *text;
        // A formatter that exists but gives no text ends here; the value does not fall through to
        // the integer text below.
        return PVLocalizedNoDataString();
    }
    // Reached when no formatter was given and none could be found, for instance without a display
    // type or without a unit for it.
    return PVIntegerFormatter().stringFromNumber(value);
}

namespace {

// The display type's formatter for the user's unit, or nullptr when the controller has no unit for
// that type. Callers must test the result.
std::shared_ptr<const PVNumberFormatter> ownFormatter(const PVDisplayType& displayType,
                                                      const PVUnitPreferenceController& units) {
    auto unit = units.unitForDisplayType(displayType);
    return unit ? displayType.pv_numberFormatterForUnit(*unit) : nullptr;
}

}  // namespace

// Writes the number through PVFormattedStringFromValue and then decides whether a unit name has to
// follow it.
std::string PVFormattedStringFromValueForContext(double value,
                                                 const PVDisplayType* displayType,
                                                 const PVUnitPreferenceController* unitController,
                                                 const PVNumberFormatter* numberFormatter,
                                                 int64_t context) {
    std::shared_ptr<const PVNumberFormatter> own;
    // The formatter is looked up here, although the call below could do it too, because the unit
    // test further down must ask the very formatter that wrote the number.
    if (!numberFormatter && displayType && unitController) {
        own = ownFormatter(*displayType, *unitController);
        numberFormatter = own.get();
    }
    const std::string number =
        PVFormattedStringFromValue(value, displayType, unitController, true, numberFormatter);
    // The number stands alone when it is really the no-data text, when a list names the unit
    // elsewhere, when there is nothing to look a unit up with, or when the formatter has already
    // written the unit and a second one would repeat it.
    if (!std::isfinite(value) || context == PVFormattingContextList || !displayType ||
        !unitController || (numberFormatter && numberFormatter->returnsUnitWithValueForDisplay()))
        return number;
    auto unit = unitController->unitForDisplayType(*displayType);
    if (!unit)
        return number;
    // The space is a piece of its own, so it stays between number and unit when the order is
    // reversed: "72", " ", "bpm" gives "72 bpm" or, right to left, "bpm 72".
    return PVUIJoinStringsForLocale(
        {number, " ", unitController->localizedDisplayNameForUnit(*unit, value, displayType)});
}

bool PVFormatterIncludesUnitForDisplayTypeInContext(
    const PVDisplayType& displayType,
    const PVUnitPreferenceController& unitController,
    int64_t context) {
    // Outside a list the answer is true without a look at the formatter or the unit. In a list it
    // depends on the display type's own formatter alone; one that a caller passes in elsewhere is
    // not considered.
    if (context != PVFormattingContextList)
        return true;
    auto formatter = ownFormatter(displayType, unitController);
    return formatter && formatter->returnsUnitWithValueForDisplay();
}

std::string PVLocalizedNoDataString() {
    return PVCorlithLocalizedString("NO_DATA");
}

std::string PVLastUpdatedText(base::Date date, const PVDateCache& dateCache) {
    // The time is used only by the today and yesterday texts; an older date is written with
    // template 6, which has no year and no time. Both numbers have a skeleton, so the empty
    // fallbacks merely satisfy the optional.
    const std::string time = PVLocalizedStringForDateAndTemplate(date, 17).value_or("");
    if (dateCache.isDateInToday(date))
        return base::format(PVCorlithLocalizedString("LAST_UPDATED_TODAY %@"), time);
    if (dateCache.isDateInYesterday(date))
        return base::format(PVCorlithLocalizedString("LAST_UPDATED_YESTERDAY %@"), time);
    return base::format(PVCorlithLocalizedString("LAST_UPDATED_DATE %@"),
                        PVLocalizedStringForDateAndTemplate(date, 6).value_or(""));
}

namespace {

// Dates only: the period's end is exclusive, so the last day shown is the one
// before it; with times (`exactEnd`) the end is shown as it is.
// One per template and thread, for the current locale and time zone.
const base::DateIntervalFormatter& cachedIntervalFormatter(const char* dateTemplate) {
    // Entries are added and not removed, so a reference handed out stays valid for the life of the
    // thread even after the locale or time zone changes. A caller that holds one across such a
    // change keeps the old formatter.
    thread_local std::map<std::string, std::unique_ptr<base::DateIntervalFormatter>> formatters;
    const std::string key = std::string(dateTemplate) + "|" + base::Locale::current().identifier() +
                            "|" + base::TimeZone::current().identifier();
    auto& formatter = formatters[key];
    if (!formatter) {
        formatter = std::make_unique<base::DateIntervalFormatter>();
        formatter->setDateTemplate(dateTemplate);
    }
    return *formatter;
}

std::string intervalText(const base::DateInterval& interval,
                         const char* dateTemplate,
                         bool exactEnd = false) {
    // One second is taken off an exclusive end: March 17 to March 24, both at midnight, ends at
    // 23:59:59 on March 23 and reads as 17 to 23. Periods of a second or less are left as they
    // are, so the end cannot fall before the start.
    const base::Date last =
        exactEnd || interval.duration <= 1 ? interval.end() : interval.end().addingTimeInterval(-1);
    return cachedIntervalFormatter(dateTemplate).stringFromDate(interval.start, last);
}

}  // namespace

const base::DateIntervalFormatter& pv_hourDateIntervalFormatter() {
    return cachedIntervalFormatter("yMMMdjm");
}

const base::DateIntervalFormatter& pv_dayIntervalFormatter() {
    return cachedIntervalFormatter("yMMMd");
}

std::string PVLastUpdatedIntervalText(const base::DateInterval& interval,
                                      int64_t timeScope,
                                      const PVDateCache& dateCache,
                                      uint64_t options) {
    // Year, month and week scopes, and unknown ones, return here and pay no heed to the options.
    // Only scopes 3 and 4 go on to the day and hour text below.
    switch (timeScope) {
        case 0:
            return intervalText(interval, "y");
        case 1:
            return intervalText(interval, "yMMM");
        case 2:
            return intervalText(interval, "yMMMd");
        case 3:
        case 4:
            break;
        default:
            return intervalText(interval, "yMMMd");
    }
    const bool dayOnly = (options & PVLastUpdatedIntervalOptionDayOnly) != 0;
    const bool relative = (options & PVLastUpdatedIntervalOptionRelativeDay) != 0;
    // The period's middle names its day, clear of the midnights at its ends.
    const base::Date middle = interval.start.addingTimeInterval(interval.duration / 2);
    std::string day;
    // Relative names are tried only when their option bit is set. Otherwise the day is written
    // from a zero-length interval at the start, which yields a single date and not a range.
    if (relative && dateCache.isDateInToday(middle))
        day = PVCorlithLocalizedString("TODAY");
    else if (relative && dateCache.isDateInYesterday(middle))
        day = PVCorlithLocalizedString("YESTERDAY");
    else
        day = intervalText(base::DateInterval(interval.start, 0), "yMMMd");
    // The second of tolerance lets a day that ends at 23:59:59, 86399 seconds long, count as a
    // whole day and so go without hours.
    const bool partOfDay = interval.duration < 24 * 3600 - 1;
    if (dayOnly || !partOfDay)
        return day;
    // The exact end is asked for because clock times are shown to their limit: 9:00 to 10:00 must
    // not read as 9:00 to 9:59.
    return base::format("%@, %@", day, intervalText(interval, "jmm", true));
}

// A skeleton says which fields appear, while the locale decides their order and punctuation; "j"
// stands for the hour in the locale's own 12 or 24 hour style. Numbers 3 and 7 share one skeleton.
std::optional<std::string> PVDateTemplateSkeleton(int64_t templateNumber) {
    switch (templateNumber) {
        case 0:
            return "MMMM";
        case 1:
            return "MMM";
        case 3:
        case 7:
            return "y";
        case 4:
            return "MMMMy";
        case 5:
            return "MMMy";
        case 6:
            return "MMMd";
        case 8:
            return "yMMMd";
        case 9:
            return "EEEMMMd";
        case 14:
            return "j";
        case 17:
            return "jmm";
        case 18:
            return "EEEEMMMMd";
        case 23:
            return "yMMMMd";
        default:
            return std::nullopt;
    }
}

// Holds one slot per template number. The slot's context records the settings its formatter was
// built under, and a mismatch rebuilds it on the next call.
std::shared_ptr<const base::DateFormatter> PVDateFormatterFromTemplate(int64_t templateNumber) {
    const auto skeleton = PVDateTemplateSkeleton(templateNumber);
    if (!skeleton)
        return nullptr;
    struct Cached {
        std::string context;
        std::shared_ptr<base::DateFormatter> formatter;
    };
    // Formatters are costly to make and not safe to share between threads.
    thread_local std::map<int64_t, Cached> cache;
    const base::Locale locale = base::Locale::current();
    const base::Calendar calendar = base::Calendar::current();
    // The calendar is part of the context because it is set on the formatter explicitly; without
    // it a switch of calendar would go on giving dates of the old one.
    const std::string context = locale.identifier() + "|" + base::TimeZone::current().identifier() +
                                "|" + calendar.identifier();
    auto& cached = cache[templateNumber];
    if (!cached.formatter || cached.context != context) {
        auto formatter = std::make_shared<base::DateFormatter>();
        formatter->setLocale(locale);
        formatter->setCalendar(calendar);
        formatter->setLocalizedDateFormatFromTemplate(*skeleton);
        // The slot gets a new formatter and the old one is not altered, so a caller still holding
        // the earlier shared pointer sees no change in its output.
        cached = {context, std::move(formatter)};
    }
    return cached.formatter;
}

std::shared_ptr<const base::DateFormatter> PVHourMinuteDateFormatterWithTimeZone(
    const base::TimeZone& timeZone) {
    auto formatter = std::make_shared<base::DateFormatter>();
    formatter->setLocale(base::Locale::current());
    formatter->setCalendar(base::Calendar::current());
    // The zone belongs to this one formatter, which is why it is built on each call and kept out
    // of the per-template cache, whose entries follow the current zone.
    formatter->setTimeZone(timeZone);
    formatter->setLocalizedDateFormatFromTemplate(PVDateTemplateSkeleton(17).value_or("jmm"));
    return formatter;
}

std::string PVFormattedStringForDate(base::Date date) {
    // Formatters are costly to make and not safe to share between threads.
    struct Cached {
        std::string context;
        std::unique_ptr<base::DateFormatter> formatter;
    };
    // A single slot is enough because the styles are fixed; only the locale and time zone can make
    // it stale.
    thread_local Cached cached;
    const base::Locale locale = base::Locale::current();
    const std::string context = locale.identifier() + "|" + base::TimeZone::current().identifier();
    if (!cached.formatter || cached.context != context) {
        auto formatter = std::make_unique<base::DateFormatter>();
        formatter->setLocale(locale);
        formatter->setDateStyle(base::DateFormatter::Style::Medium);
        formatter->setTimeStyle(base::DateFormatter::Style::Short);
        cached = {context, std::move(formatter)};
    }
    return cached.formatter->stringFromDate(date);
}

std::string PVUIBloodPressureSystolicDiastolicSeparatorString() {
    return "/";
}

// Only the order of the pieces is reversed, not the characters within them, so separators must be
// passed as pieces of their own.
std::string PVUIJoinStringsForLocale(const std::vector<std::string>& pieces) {
    std::string joined;
    if (base::Locale::current().isRightToLeft()) {
        for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
            joined += *it;
    } else {
        for (const auto& piece : pieces)
            joined += piece;
    }
    return joined;
}

std::optional<std::string> PVLocalizedStringForDateAndTemplate(base::Date date,
                                                               int64_t templateNumber) {
    const auto formatter = PVDateFormatterFromTemplate(templateNumber);
    if (!formatter)
        return std::nullopt;
    return formatter->stringFromDate(date);
}

std::optional<std::string> PVLocalizedStringForDateAndTemplateWithFormattingContext(
    base::Date date,
    int64_t templateNumber,
    int64_t context) {
    // Context 0 and numbers outside 1 to 5 take the cached formatter with no context set. The
    // check also keeps the enum cast below within 1 to 5.
    if (context <= 0 || context > 5)
        return PVLocalizedStringForDateAndTemplate(date, templateNumber);
    // The shared formatters are not to be changed: one of its own takes the context.
    auto skeleton = PVDateTemplateSkeleton(templateNumber);
    if (!skeleton)
        return std::nullopt;
    base::DateFormatter formatter;
    formatter.setLocale(base::Locale::current());
    formatter.setCalendar(base::Calendar::current());
    formatter.setLocalizedDateFormatFromTemplate(*skeleton);
    formatter.setFormattingContext(static_cast<base::DateFormatter::Context>(context));
    return formatter.stringFromDate(date);
}

// Splits the absolute duration from the largest part down and puts the sign back on each part:
// -3720 seconds as hours and minutes gives -1 and -2.
PVTimeIntervalComponents PVSeparateTimeIntervalComponents(double seconds, unsigned parts) {
    PVTimeIntervalComponents result;
    // NaN and infinity count as zero, so the asked parts come back as 0 and not empty.
    if (!std::isfinite(seconds))
        seconds = 0;
    const bool negative = seconds < 0;
    double rest = std::fabs(seconds);
    // Rounding comes before the split so that it can carry: 3599 seconds becomes 60 minutes, which
    // is 1 hour and 0 minutes. Rounding the minutes afterwards would give 0 hours and 60. With
    // neither minutes nor seconds asked, nothing is rounded and 5400 seconds is 1 hour.
    if (!(parts & PVTimeIntervalSeconds) && (parts & PVTimeIntervalMinutes))
        rest = std::round(rest / 60.0) * 60.0;
    // Each call removes what it takes from the rest, so the calls must run from days down to
    // minutes. A part that is not asked for leaves its amount to the next smaller one.
    auto take = [&](unsigned part, double size, std::optional<int64_t>& field) {
        if (!(parts & part))
            return;
        const double whole = std::floor(rest / size);
        rest -= whole * size;
        field = negative ? -static_cast<int64_t>(whole) : static_cast<int64_t>(whole);
    };
    take(PVTimeIntervalDays, 86400.0, result.days);
    take(PVTimeIntervalHours, 3600.0, result.hours);
    take(PVTimeIntervalMinutes, 60.0, result.minutes);
    if (parts & PVTimeIntervalSeconds) {
        // The tiny addition keeps a rest such as 58.9999999999, left by floating-point
        // subtraction, from being cut to 58.
        const auto whole = static_cast<int64_t>(std::floor(rest + 1e-9));
        result.seconds = negative ? -whole : whole;
    }
    return result;
}

std::string PVFormattedFeetAndInches(double feet) {
    if (!std::isfinite(feet))
        return PVLocalizedNoDataString();
    // Rounds the whole length to inches before dividing, so the inches stay within 0 to 11: 5.99
    // feet is 71.88 inches, rounds to 72 and gives 6 feet 0 inches.
    const auto inchesTotal = static_cast<int64_t>(std::llround(std::fabs(feet) * 12.0));
    const int64_t wholeFeet = inchesTotal / 12;
    const int64_t inches = inchesTotal % 12;
    const auto& integers = PVIntegerFormatter();
    return base::format(PVCorlithLocalizedString("FEET_INCH_FORMAT %@ %@"),
                        integers.stringFromInt64(feet < 0 ? -wholeFeet : wholeFeet),
                        integers.stringFromInt64(inches));
}

const base::NumberFormatter& PVIntegerFormatter() {
    static const base::NumberFormatter formatter = [] {
        base::NumberFormatter f;
        f.setNumberStyle(base::NumberFormatter::Style::Decimal);
        // The formatter is built once for the whole process, so it takes the auto-updating locale
        // and not a snapshot of the current one.
        f.setLocale(base::Locale::autoupdatingCurrent());
        f.setMaximumFractionDigits(0);
        f.setUsesGroupingSeparator(true);
        return f;
    }();
    return formatter;
}

const base::NumberFormatter& PVPercentNumberFormatter() {
    static const base::NumberFormatter formatter = [] {
        base::NumberFormatter f;
        f.setNumberStyle(base::NumberFormatter::Style::Percent);
        f.setLocale(base::Locale::autoupdatingCurrent());
        // One decimal at most: 0.256 is written as 25.6 percent and 0.25 as 25.
        f.setMaximumFractionDigits(1);
        return f;
    }();
    return formatter;
}

// Both formatters share one context and are rebuilt together, so the two layouts cannot come from
// different locales.
std::string PVPriorYearsDateFormatter::stringFromDate(base::Date date) const {
    struct Cached {
        std::string context;
        std::unique_ptr<base::DateFormatter> currentYear;
        std::unique_ptr<base::DateFormatter> priorYears;
    };
    thread_local Cached cached;
    const base::Locale locale = base::Locale::current();
    const std::string context = locale.identifier() + "|" + base::TimeZone::current().identifier();
    if (!cached.currentYear || cached.context != context) {
        auto make = [&](const char* dateTemplate) {
            auto formatter = std::make_unique<base::DateFormatter>();
            formatter->setLocale(locale);
            formatter->setLocalizedDateFormatFromTemplate(dateTemplate);
            return formatter;
        };
        cached = {context, make("MMMd"), make("yMMMd")};
    }
    const auto calendar = base::Calendar::current();
    // Years are compared in the user's calendar, afresh on each call, so the choice follows a new
    // year without a rebuild. Any other year, a later one included, is written out.
    const bool thisYear = calendar.component(base::CalendarUnit::Year, date) ==
                          calendar.component(base::CalendarUnit::Year, base::Date::now());
    return (thisYear ? cached.currentYear : cached.priorYears)->stringFromDate(date);
}

const PVPriorYearsDateFormatter& PVPriorYearsDateFormatterNoTime() {
    // The object has no state of its own; the formatters it uses live per thread inside
    // stringFromDate.
    static const PVPriorYearsDateFormatter formatter;
    return formatter;
}

std::string PVLocalizedStringForNumberWithTemplate(double number, int64_t templateNumber) {
    if (templateNumber == 1)
        return PVIntegerFormatter().stringFromNumber(number);
    // Sets no fraction limits, so the formatter's decimal style decides how many digits appear.
    base::NumberFormatter formatter;
    formatter.setNumberStyle(base::NumberFormatter::Style::Decimal);
    return formatter.stringFromNumber(number);
}

}  // namespace healthui
