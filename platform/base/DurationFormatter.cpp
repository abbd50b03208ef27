/*
 * Splits a span of seconds into weeks, days, hours, minutes and seconds, decides which of them to
 * show, and writes them with ICU formatters. The setters store options in Impl; those for locale
 * and style also drop the ICU objects, which build() makes again during the next formatting call.
 * One mutex guards the options and the cached objects alike, so concurrent formatting calls on one
 * object take turns.
 */
#include "base/DurationFormatter.h"

#include "base/IcuSupport.h"

#include <unicode/listformatter.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>
#include <unicode/numfmt.h>
#include <unicode/rbnf.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace base {

namespace {

struct UnitInfo {
    CalendarUnit unit;
    int64_t seconds;
    icu::MeasureUnit (*measure)();
};

// Must stay ordered from the largest unit to the smallest: stringFromTimeInterval() takes
// remainders in this order and rounds at the last unit it picked.
const UnitInfo kUnits[] = {
    {CalendarUnit::WeekOfMonth, 604800, &icu::MeasureUnit::getWeek},
    {CalendarUnit::Day, 86400, &icu::MeasureUnit::getDay},
    {CalendarUnit::Hour, 3600, &icu::MeasureUnit::getHour},
    {CalendarUnit::Minute, 60, &icu::MeasureUnit::getMinute},
    {CalendarUnit::Second, 1, &icu::MeasureUnit::getSecond},
};

// Plain space, no-break space (U+00A0) and narrow no-break space (U+202F), as locale data may put
// different ones between a number and its unit.
bool isSpace(UChar32 c) {
    return c == 0x20 || c == 0xA0 || c == 0x202F;
}

}  // namespace

// The options and the ICU objects made from them. changed(), build() and unitText() do not lock,
// so the caller must already hold mutex.
struct DurationFormatter::Impl {
    mutable std::mutex mutex;
    Locale locale = Locale::current();
    UnitsStyle style = UnitsStyle::Positional;
    CalendarUnit allowed =
        CalendarUnit::Day | CalendarUnit::Hour | CalendarUnit::Minute | CalendarUnit::Second;
    uint32_t zeroBehavior = ZeroDefault;
    int maximumUnitCount = 0;

    // Built on first use after a change.
    mutable std::unique_ptr<icu::MeasureFormat> measures;
    mutable std::unique_ptr<icu::ListFormatter> list;
    mutable std::unique_ptr<icu::NumberFormat> number;
    mutable std::unique_ptr<icu::NumberFormat> padded;

    // Needed after a change of locale or style, since both are baked into the ICU objects.
    void changed() {
        measures.reset();
        list.reset();
        number.reset();
        padded.reset();
    }

    // Makes the ICU objects for the current locale and style. The positional style writes digits
    // and colons itself, so it returns before the unit and list formats are made.
    bool build() const {
        if (number)
            return true;
        icu::Locale icuLocale = locale.icuLocale();
        UErrorCode status = U_ZERO_ERROR;
        number.reset(icu::NumberFormat::createInstance(icuLocale, status));
        if (U_FAILURE(status) || !number)
            return false;
        // Without grouping, 1234 hours in the positional style start with "1234" and not "1,234".
        number->setGroupingUsed(false);
        number->setMaximumFractionDigits(0);
        // Cloned after the settings above so that it shares them; it then writes 5 as "05", for
        // the places after the first colon.
        padded.reset(number->clone());
        padded->setMinimumIntegerDigits(2);
        if (style == UnitsStyle::Positional)
            return true;

        UMeasureFormatWidth width = UMEASFMT_WIDTH_SHORT;
        UListFormatterWidth listWidth = ULISTFMT_WIDTH_SHORT;
        switch (style) {
            case UnitsStyle::Abbreviated:
                width = UMEASFMT_WIDTH_NARROW;
                listWidth = ULISTFMT_WIDTH_NARROW;
                break;
            case UnitsStyle::Brief:
                // Short unit names, written against their numbers and listed narrowly.
                width = UMEASFMT_WIDTH_SHORT;
                listWidth = ULISTFMT_WIDTH_NARROW;
                break;
            case UnitsStyle::Full:
            case UnitsStyle::SpellOut:
                width = UMEASFMT_WIDTH_WIDE;
                listWidth = ULISTFMT_WIDTH_WIDE;
                break;
            // Short keeps the widths set before the switch; Positional has already returned.
            default:
                break;
        }
        status = U_ZERO_ERROR;
        if (style == UnitsStyle::SpellOut) {
            // MeasureFormat takes ownership of spelled, so it is deleted by hand only when it
            // fails before being handed over.
            auto* spelled = new icu::RuleBasedNumberFormat(icu::URBNF_SPELLOUT, icuLocale, status);
            if (U_FAILURE(status)) {
                delete spelled;
                return false;
            }
            measures = std::make_unique<icu::MeasureFormat>(icuLocale, width, spelled, status);
        } else {
            measures = std::make_unique<icu::MeasureFormat>(icuLocale, width, status);
        }
        if (U_FAILURE(status))
            return false;
        status = U_ZERO_ERROR;
        list.reset(
            icu::ListFormatter::createInstance(icuLocale, ULISTFMT_TYPE_UNITS, listWidth, status));
        return U_SUCCESS(status) && list;
    }

    // Writes one value with its unit, such as "5 min". Needs a successful build() for a style
    // other than Positional, because it uses measures.
    icu::UnicodeString unitText(int64_t value, const UnitInfo& info) const {
        UErrorCode status = U_ZERO_ERROR;
        // The Formattable owns the new Measure, which in turn owns the cloned unit, so neither is
        // deleted here.
        icu::Formattable measure(
            new icu::Measure(icu::Formattable(value), info.measure().clone(), status));
        icu::UnicodeString text;
        icu::FieldPosition position;
        measures->format(measure, text, position, status);
        if (style != UnitsStyle::Brief)
            return text;
        // Brief: the unit written against its number ("1hr").
        icu::UnicodeString digits;
        number->format(value, digits);
        // Finds the number inside ICU's text and removes one space next to it: "1 hr" has its
        // digits at 0 and a space at 1, giving "1hr". The second branch serves locales that write
        // the unit before the number. Text in which the digits are not found stays as ICU wrote
        // it.
        int32_t at = text.indexOf(digits);
        if (at < 0)
            return text;
        int32_t after = at + digits.length();
        if (after < text.length() && isSpace(text.char32At(after))) {
            text.remove(after, 1);
        } else if (at > 0 && isSpace(text.char32At(at - 1))) {
            text.remove(at - 1, 1);
        }
        return text;
    }
};

DurationFormatter::DurationFormatter() : impl_(std::make_unique<Impl>()) {}
DurationFormatter::~DurationFormatter() = default;

Locale DurationFormatter::locale() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->locale;
}

void DurationFormatter::setLocale(const Locale& locale) {
    std::lock_guard lock(impl_->mutex);
    impl_->locale = formatterLocale(locale);
    impl_->changed();
}

DurationFormatter::UnitsStyle DurationFormatter::unitsStyle() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->style;
}

void DurationFormatter::setUnitsStyle(UnitsStyle style) {
    std::lock_guard lock(impl_->mutex);
    impl_->style = style;
    impl_->changed();
}

CalendarUnit DurationFormatter::allowedUnits() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->allowed;
}

void DurationFormatter::setAllowedUnits(CalendarUnit units) {
    std::lock_guard lock(impl_->mutex);
    // No changed() here or in the two setters below: these options are read anew by each
    // formatting call and do not affect the ICU objects.
    impl_->allowed = units;
}

uint32_t DurationFormatter::zeroFormattingBehavior() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->zeroBehavior;
}

void DurationFormatter::setZeroFormattingBehavior(uint32_t behavior) {
    std::lock_guard lock(impl_->mutex);
    impl_->zeroBehavior = behavior;
}

int DurationFormatter::maximumUnitCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->maximumUnitCount;
}

void DurationFormatter::setMaximumUnitCount(int count) {
    std::lock_guard lock(impl_->mutex);
    // A negative count becomes 0, no limit; the count is later cast to size_t, where a negative
    // one would turn huge.
    impl_->maximumUnitCount = count < 0 ? 0 : count;
}

std::optional<std::string> DurationFormatter::stringFromTimeInterval(double seconds) const {
    // Besides NaN and infinities this refuses magnitudes over 9e15, which keeps llround() and the
    // multiplication back to seconds within int64_t.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 9e15)
        return std::nullopt;
    std::lock_guard lock(impl_->mutex);
    std::vector<const UnitInfo*> units;
    for (const auto& info : kUnits) {
        // The table has one row for weeks, and either week flag in the mask turns it on.
        bool weeks = info.unit == CalendarUnit::WeekOfMonth &&
                     (hasUnits(impl_->allowed, CalendarUnit::WeekOfMonth) ||
                      hasUnits(impl_->allowed, CalendarUnit::WeekOfYear));
        if (weeks ||
            (info.unit != CalendarUnit::WeekOfMonth && hasUnits(impl_->allowed, info.unit)))
            units.push_back(&info);
    }
    if (units.empty() || !impl_->build())
        return std::nullopt;

    // Rounding and splitting work on the magnitude, so -90 and 90 give the same values; the sign
    // is added when the text is written.
    const bool negative = seconds < 0;
    const double total = std::fabs(seconds);
    const size_t count = units.size();

    // Values per unit, rounded at the smallest unit shown.
    std::vector<int64_t> values(count, 0);
    size_t last = count - 1;
    // Rounds the total once, to a multiple of units[last], and then shares it out from the largest
    // unit down, so carries come out right: 3599.6 seconds in hours, minutes and seconds become
    // 3600, thus 1, 0, 0 and not 0, 59, 60. Units after last are set to 0.
    auto split = [&] {
        auto rest =
            static_cast<int64_t>(std::llround(total / static_cast<double>(units[last]->seconds))) *
            units[last]->seconds;
        for (size_t i = 0; i < count; ++i) {
            values[i] = i <= last ? rest / units[i]->seconds : 0;
            if (i <= last)
                rest -= values[i] * units[i]->seconds;
        }
    };
    auto firstNonZero = [&] {
        for (size_t i = 0; i <= last; ++i)
            if (values[i])
                return i;
        return last;
    };
    split();
    if (impl_->maximumUnitCount > 0) {
        // Cutting off small units can round up into a larger one, which moves the first non-zero
        // unit, hence a second pass. With a limit of 1 and 3599 seconds in hours, minutes and
        // seconds, the first pass stops at minutes and rounds to 1 hour 0 minutes; the second then
        // stops at hours and leaves 1 hour.
        for (int pass = 0; pass < 2; ++pass) {
            last = std::min(count - 1,
                            firstNonZero() + static_cast<size_t>(impl_->maximumUnitCount) - 1);
            split();
        }
    }

    // Which units to show.
    const bool positional = impl_->style == UnitsStyle::Positional;
    uint32_t behavior = impl_->zeroBehavior;
    if (behavior & ZeroDefault)
        behavior = positional ? ZeroDropLeading : ZeroDropAll;
    std::vector<bool> shown(count, false);
    // Both stay at count when every value is zero, which the loop below tests for.
    size_t firstValue = count, lastValue = count;
    for (size_t i = 0; i <= last; ++i) {
        if (!values[i])
            continue;
        if (firstValue == count)
            firstValue = i;
        lastValue = i;
    }
    for (size_t i = 0; i <= last; ++i) {
        if (behavior & ZeroPad || values[i]) {
            shown[i] = true;
        } else if (firstValue == count) {
            shown[i] = false;
        } else if (i < firstValue) {
            shown[i] = !(behavior & ZeroDropLeading);
        } else if (i > lastValue) {
            shown[i] = !(behavior & ZeroDropTrailing);
        } else {
            shown[i] = !(behavior & ZeroDropMiddle);
        }
    }
    size_t shownCount = static_cast<size_t>(std::count(shown.begin(), shown.end(), true));
    // Happens when all values are zero and ZeroPad is not set. The smallest unit then stands in,
    // so the text has at least one number.
    if (shownCount == 0) {
        shown[last] = true;
        shownCount = 1;
    }
    // Tests the stored option because behavior has had ZeroDefault replaced by now. The loop adds
    // hidden units from the smallest upwards: for 5 seconds it adds the minutes, and for 0 the
    // result is "0:00".
    if (positional && impl_->zeroBehavior & ZeroDefault) {
        // Positional texts keep at least two places ("0:05").
        for (size_t i = last + 1; i-- > 0 && shownCount < 2;) {
            if (!shown[i]) {
                shown[i] = true;
                ++shownCount;
            }
        }
    }

    icu::UnicodeString text;
    bool first = true;
    if (positional) {
        for (size_t i = 0; i <= last; ++i) {
            if (!shown[i])
                continue;
            if (first) {
                // Written by hand because the first place may be 0, which cannot carry a sign: -30
                // seconds become "-0:30".
                if (negative && total > 0)
                    text.append(u'-');
                impl_->number->format(values[i], text);
            } else {
                text.append(u':');
                impl_->padded->format(values[i], text);
            }
            first = false;
        }
        return icuToUtf8(text);
    }
    std::vector<icu::UnicodeString> parts;
    for (size_t i = 0; i <= last; ++i) {
        if (!shown[i])
            continue;
        // Only the first unit shown takes the sign: -3900 seconds in hours and minutes become -1
        // and 5.
        int64_t value = first && negative ? -values[i] : values[i];
        parts.push_back(impl_->unitText(value, *units[i]));
        first = false;
    }
    UErrorCode status = U_ZERO_ERROR;
    impl_->list->format(parts.data(), static_cast<int32_t>(parts.size()), text, status);
    if (U_FAILURE(status))
        return std::nullopt;
    return icuToUtf8(text);
}

}  // namespace base
