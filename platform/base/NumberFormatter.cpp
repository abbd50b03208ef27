/*
 * Formats and parses numbers through ICU, from settings that are compiled on demand into one
 * immutable bundle. A setter changes the settings under the object's mutex and drops its bundle;
 * the next format, parse or symbol getter takes a matching one from a process-wide cache or builds
 * it. The digit-bound and grouping getters skip that step and combine the set values with the
 * style's locale defaults, which are cached separately. Formatting and parsing hold the mutex only
 * while fetching the bundle, so a setter on another thread cannot affect a call already under way.
 * Decimal texts bypass double and so keep digits a double would lose.
 */
#include "base/NumberFormatter.h"
#include "base/IcuSupport.h"

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/fmtable.h>
#include <unicode/numberformatter.h>
#include <unicode/numfmt.h>
#include <unicode/parsepos.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <list>
#include <map>
#include <utility>

#include "base/Assert.h"

namespace base {

// Everything that shapes the compiled ICU formatter, and the two texts we
// substitute ourselves.
struct NumberFormatter::Settings {
    Style style = Style::None;
    // Absent means that the style's default in the locale applies, so an unset bound follows later
    // changes of style or locale.
    std::optional<int> minimumInteger, maximumInteger, minimumFraction, maximumFraction;
    bool usesSignificant = false;
    // The setters keep both within 1 to 999 and the minimum at or below the maximum. ICU is given
    // them only while usesSignificant is true.
    int minimumSignificant = 1;
    int maximumSignificant = 6;
    // Absent follows the style; a set value stays in force when the style changes.
    std::optional<bool> grouping;
    bool alwaysShowsDecimal = false;
    RoundingMode rounding = RoundingMode::HalfEven;
    // Absent keeps the locale's symbol. An empty string is a real override and makes the symbol
    // vanish.
    std::optional<std::string> minus, plus, exponent, nan, decimal, groupingSeparator;
    std::optional<std::string> positivePrefix, positiveSuffix, negativePrefix, negativeSuffix;
    // Stands in for a zero when formatting and reads as zero when parsing; ICU is not told about
    // it.
    std::optional<std::string> zero;
    // The text for an absent number. It has no effect on ICU, but it counts in the comparison
    // below like the other fields.
    std::string nil;

    // Setters use this to skip changes that change nothing, and the shared cache uses it as part
    // of its key. Being defaulted, it takes in a newly added field by itself.
    bool operator==(const Settings&) const = default;
};

// What compile() makes. It is handed out as a shared pointer to const, so a call that holds one
// can finish with it after a setter has dropped it or the cache has evicted it.
struct NumberFormatter::Compiled {
    // Together with the settings, the key under which sharedCompiled() finds this entry.
    std::string localeIdentifier;
    Settings settings;
    // Parsing goes through this object, formatting through the formatter it owns.
    std::unique_ptr<icu::DecimalFormat> format;
    // Owned by `format`, which is never changed after compiling.
    const icu::number::LocalizedNumberFormatter* formatter = nullptr;
    // Read back from the finished ICU format as UTF-8, so getters report the locale's own text
    // where nothing was set.
    std::string minus, plus, exponent, nan, decimal, grouping;
    std::string positivePrefix, positiveSuffix, negativePrefix, negativeSuffix;
};

namespace {

using Style = NumberFormatter::Style;

constexpr int kMaximumDigits = 999;  // ICU's bound for fraction and significant digits
// Used both by makeFormat() and as the default in StyleDefaults, so the maximum reported for the
// plain style is the one ICU works with.
constexpr int kPlainMaximumIntegerDigits = 42;
// Lookup walks the list from the front, so this bounds the search time as well as the memory.
constexpr size_t kSharedCompiledLimit = 64;
// Bounds the zeros plainDecimal() may have to write out: an exponent of 9999 is accepted, 10000 is
// refused.
constexpr int kMaximumExponent = 9999;

// The length is passed along, so the view needs no terminating null. Malformed UTF-8 turns into
// U+FFFD instead of failing.
icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// The digit bounds and grouping a style has in a locale before anything is set.
struct StyleDefaults {
    // These initial values describe the plain style. styleDefaults() returns them without asking
    // ICU, so they must agree with what makeFormat() sets for it.
    int minimumInteger = 0;
    int maximumInteger = kPlainMaximumIntegerDigits;
    int minimumFraction = 0;
    int maximumFraction = 0;
    bool grouping = false;
};

// Styles without a case here use the decimal pattern. The plain style does not get this far, since
// makeFormat() handles it first.
UNumberFormatStyle icuStyle(Style style) {
    switch (style) {
        case Style::Percent:
            return UNUM_PERCENT;
        case Style::Scientific:
            return UNUM_SCIENTIFIC;
        default:
            return UNUM_DECIMAL;
    }
}

// A fresh ICU formatter of a style: the locale's pattern, or for the plain
// style "#" (no grouping, no fraction, no minimum integer digit).
std::unique_ptr<icu::DecimalFormat> makeFormat(const icu::Locale& locale, Style style) {
    UErrorCode status = U_ZERO_ERROR;
    if (style != Style::None) {
        std::unique_ptr<icu::NumberFormat> made(
            icu::NumberFormat::createInstance(locale, icuStyle(style), status));
        // createInstance promises only a NumberFormat, while compile() needs the symbol and affix
        // setters of DecimalFormat. Anything else falls through to the pattern below.
        if (U_SUCCESS(status) && dynamic_cast<icu::DecimalFormat*>(made.get())) {
            return std::unique_ptr<icu::DecimalFormat>(
                static_cast<icu::DecimalFormat*>(made.release()));
        }
        // ICU functions return at once when handed a failed status, so it must be cleared before
        // the fallback uses it.
        status = U_ZERO_ERROR;
    }
    // A raw pointer because the DecimalFormat constructor below takes ownership. Until then a
    // failure has to delete it by hand, as the next branch does before it turns to the root
    // locale.
    auto* symbols = new icu::DecimalFormatSymbols(locale, status);
    if (U_FAILURE(status)) {
        delete symbols;
        status = U_ZERO_ERROR;
        symbols = new icu::DecimalFormatSymbols(icu::Locale::getRoot(), status);
    }
    // The second pattern is the fallback for the other styles: with English symbols 1234.5678
    // comes out as 1,234.568.
    const char* pattern = style == Style::None ? "#" : "#,##0.###";
    auto format =
        std::make_unique<icu::DecimalFormat>(icu::UnicodeString(pattern), symbols, status);
    BASE_ASSERT(U_SUCCESS(status));
    if (style == Style::None) {
        // Set explicitly, to match the initial values of StyleDefaults.
        format->setMaximumIntegerDigits(kPlainMaximumIntegerDigits);
        format->setMinimumIntegerDigits(0);
    }
    return format;
}

// Looks up or computes the defaults by building a throwaway format and asking it. Callers may hold
// a formatter's mutex: this function takes only its own lock and calls back into no formatter, so
// the lock order stays one way.
StyleDefaults styleDefaults(const std::string& localeIdentifier, Style style) {
    if (style == Style::None)
        return {};
    static std::mutex mutex;
    // Allocated and not freed, so that formatters used during static destruction still find a live
    // map.
    static auto* cache = new std::map<std::pair<std::string, Style>, StyleDefaults>;
    std::lock_guard lock(mutex);
    auto key = std::make_pair(localeIdentifier, style);
    if (auto found = cache->find(key); found != cache->end())
        return found->second;
    // Built with the lock held, so threads asking for the same key at once build one format
    // between them.
    auto format = makeFormat(icu::Locale(localeIdentifier.c_str()), style);
    StyleDefaults defaults{format->getMinimumIntegerDigits(), format->getMaximumIntegerDigits(),
                           format->getMinimumFractionDigits(), format->getMaximumFractionDigits(),
                           static_cast<bool>(format->isGroupingUsed())};
    cache->emplace(key, defaults);
    return defaults;
}

// A bound pair as the formatter uses it: set values win over defaults, and
// a set minimum above a default maximum carries the maximum with it.
std::pair<int, int> effectiveBounds(std::optional<int> minimum,
                                    std::optional<int> maximum,
                                    int defaultMinimum,
                                    int defaultMaximum) {
    // For example, a set minimum of 5 against a default maximum of 3 gives 5 and 5.
    int low = minimum.value_or(defaultMinimum);
    int high = maximum.value_or(defaultMaximum);
    if (low > high) {
        // Only the maximum was set, so it wins: a maximum of 0 against a default minimum of 1
        // gives 0 and 0. In the other crossing cases the minimum wins.
        if (maximum && !minimum) {
            low = high;
        } else {
            high = low;
        }
    }
    return {low, high};
}

// Negative counts become 0 rather than an error.
int clampDigits(int digits, int limit = kMaximumDigits) {
    return std::clamp(digits, 0, limit);
}

// Modes without a case, HalfEven among them, round ties to the even digit: with no fraction digits
// 2.5 gives 2 and 3.5 gives 4.
icu::DecimalFormat::ERoundingMode icuRounding(NumberFormatter::RoundingMode mode) {
    using Mode = NumberFormatter::RoundingMode;
    switch (mode) {
        case Mode::Ceiling:
            return icu::DecimalFormat::kRoundCeiling;
        case Mode::Floor:
            return icu::DecimalFormat::kRoundFloor;
        case Mode::Down:
            return icu::DecimalFormat::kRoundDown;
        case Mode::Up:
            return icu::DecimalFormat::kRoundUp;
        case Mode::HalfDown:
            return icu::DecimalFormat::kRoundHalfDown;
        case Mode::HalfUp:
            return icu::DecimalFormat::kRoundHalfUp;
        default:
            return icu::DecimalFormat::kRoundHalfEven;
    }
}

// Applies the settings to a fresh format, reads the resulting texts back, and takes the fast
// formatter last. That order matters: the formatter belongs to the format's current state, so a
// later setter call would invalidate it.
std::shared_ptr<const NumberFormatter::Compiled> compile(
    const std::string& localeIdentifier,
    const NumberFormatter::Settings& settings) {
    auto compiled = std::make_shared<NumberFormatter::Compiled>();
    compiled->localeIdentifier = localeIdentifier;
    compiled->settings = settings;
    icu::Locale locale(localeIdentifier.c_str());
    auto format = makeFormat(locale, settings.style);
    // Needed when only one bound of a pair is set and the other has to come from the style.
    StyleDefaults defaults = styleDefaults(localeIdentifier, settings.style);

    // A copy, because ICU gives out its symbols as const; the changed set is put back as a whole
    // below.
    icu::DecimalFormatSymbols symbols(*format->getDecimalFormatSymbols());
    auto override = [&](icu::DecimalFormatSymbols::ENumberFormatSymbol which,
                        const std::optional<std::string>& value) {
        if (value)
            symbols.setSymbol(which, unicode(*value));
    };
    override(icu::DecimalFormatSymbols::kMinusSignSymbol, settings.minus);
    override(icu::DecimalFormatSymbols::kPlusSignSymbol, settings.plus);
    override(icu::DecimalFormatSymbols::kExponentialSymbol, settings.exponent);
    override(icu::DecimalFormatSymbols::kNaNSymbol, settings.nan);
    override(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol, settings.decimal);
    override(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol, settings.groupingSeparator);
    format->setDecimalFormatSymbols(symbols);

    auto [minimumInteger, maximumInteger] =
        effectiveBounds(settings.minimumInteger, settings.maximumInteger, defaults.minimumInteger,
                        defaults.maximumInteger);
    auto [minimumFraction, maximumFraction] =
        effectiveBounds(settings.minimumFraction, settings.maximumFraction,
                        defaults.minimumFraction, defaults.maximumFraction);
    // Bounds nobody set stay as the style's pattern has them: a scientific
    // pattern without set bounds shows every digit, which the same bounds set
    // explicitly would not.
    if (settings.minimumInteger || settings.maximumInteger) {
        // ICU's setters drag the other bound along when a pair would cross. Since
        // effectiveBounds() has put the pair in order, both values survive the two calls.
        format->setMaximumIntegerDigits(maximumInteger);
        format->setMinimumIntegerDigits(minimumInteger);
    }
    // With the English decimal style, whose fraction defaults are 0 and 3, setting only a minimum
    // of 5 makes both bounds 5, and 1.5 is shown as 1.50000.
    if (settings.minimumFraction || settings.maximumFraction) {
        format->setMaximumFractionDigits(maximumFraction);
        format->setMinimumFractionDigits(minimumFraction);
    }
    // Significant digits replace the fraction bounds in deciding where to round: with 1 to 3 of
    // them, 1234.5 becomes 1230 before grouping.
    if (settings.usesSignificant) {
        format->setSignificantDigitsUsed(true);
        format->setMaximumSignificantDigits(settings.maximumSignificant);
        format->setMinimumSignificantDigits(settings.minimumSignificant);
    }
    bool grouping = settings.grouping.value_or(defaults.grouping);
    format->setGroupingUsed(grouping);
    // A pattern without a grouping mark, such as the plain "#", has no group size, and switching
    // grouping on would show nothing. With 3, 1234567 becomes 1,234,567 in English.
    if (grouping && format->getGroupingSize() <= 0)
        format->setGroupingSize(3);
    // When on, a whole number keeps its separator: 5 becomes "5." in English.
    format->setDecimalSeparatorAlwaysShown(settings.alwaysShowsDecimal);
    format->setRoundingMode(icuRounding(settings.rounding));
    if (settings.positivePrefix)
        format->setPositivePrefix(unicode(*settings.positivePrefix));
    if (settings.positiveSuffix)
        format->setPositiveSuffix(unicode(*settings.positiveSuffix));
    // A set prefix replaces the whole prefix, minus sign included. With "(" here and ")" as the
    // negative suffix, -5 becomes (5), and a custom minus sign no longer shows there.
    if (settings.negativePrefix)
        format->setNegativePrefix(unicode(*settings.negativePrefix));
    if (settings.negativeSuffix)
        format->setNegativeSuffix(unicode(*settings.negativeSuffix));

    // Taken from the format after all changes, so overrides and locale values are read the same
    // way.
    const icu::DecimalFormatSymbols& used = *format->getDecimalFormatSymbols();
    auto text = [&](icu::DecimalFormatSymbols::ENumberFormatSymbol which) {
        return icuToUtf8(used.getConstSymbol(which));
    };
    compiled->minus = text(icu::DecimalFormatSymbols::kMinusSignSymbol);
    compiled->plus = text(icu::DecimalFormatSymbols::kPlusSignSymbol);
    compiled->exponent = text(icu::DecimalFormatSymbols::kExponentialSymbol);
    compiled->nan = text(icu::DecimalFormatSymbols::kNaNSymbol);
    compiled->decimal = text(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol);
    compiled->grouping = text(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol);
    // One buffer serves four calls; each overwrites it, so the text is converted before the next
    // call.
    icu::UnicodeString affix;
    compiled->positivePrefix = icuToUtf8(format->getPositivePrefix(affix));
    compiled->positiveSuffix = icuToUtf8(format->getPositiveSuffix(affix));
    compiled->negativePrefix = icuToUtf8(format->getNegativePrefix(affix));
    compiled->negativeSuffix = icuToUtf8(format->getNegativeSuffix(affix));

    UErrorCode status = U_ZERO_ERROR;
    // The pointer refers to storage inside the format. Moving the unique_ptr below leaves that
    // object where it is, so the pointer stays valid as long as the bundle lives.
    compiled->formatter = format->toNumberFormatter(status);
    BASE_ASSERT(U_SUCCESS(status) && compiled->formatter);
    compiled->format = std::move(format);
    return compiled;
}

// Compiled formatters are immutable, so formatters with equal settings share
// one; apps that make a formatter per cell then pay for ICU only once.
std::shared_ptr<const NumberFormatter::Compiled> sharedCompiled(
    const std::string& localeIdentifier,
    const NumberFormatter::Settings& settings) {
    static std::mutex mutex;
    // Kept in order of last use, newest first.
    static auto* cache = new std::list<std::shared_ptr<const NumberFormatter::Compiled>>;
    {
        std::lock_guard lock(mutex);
        for (auto it = cache->begin(); it != cache->end(); ++it) {
            if ((*it)->localeIdentifier == localeIdentifier && (*it)->settings == settings) {
                // Splicing relinks the node without copying it, which marks the entry as most
                // recently used.
                cache->splice(cache->begin(), *cache, it);
                return cache->front();
            }
        }
    }
    // Compiled outside the lock, so slow ICU work does not hold up other threads. Two threads that
    // miss on the same key may each add an equal entry; lookups then find the front one and the
    // other ages out.
    auto compiled = compile(localeIdentifier, settings);
    std::lock_guard lock(mutex);
    cache->push_front(compiled);
    // Drops the entry unused for longest. Formatters still holding it keep it alive through their
    // own pointers.
    if (cache->size() > kSharedCompiledLimit)
        cache->pop_back();
    return compiled;
}

// A decimal text taken apart: "-012.50e3" -> negative, "012", "50", 3.
struct DecimalParts {
    // Digits are kept as written, leading and trailing zeros included; plainDecimal() trims them.
    bool negative = false;
    std::string integer;
    std::string fraction;
    int64_t exponent = 0;

    // An empty side counts as zero, so ".0" and "0." are both zero. The exponent plays no part.
    bool isZero() const {
        auto zero = [](const std::string& digits) {
            return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
        };
        return zero(integer) && zero(fraction);
    }
};

// ASCII only and independent of the C locale; it also avoids the trouble std::isdigit has with
// negative chars.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// What a decimal text is, checked without copying it.
struct DecimalShape {
    bool negative = false;
    // Starts true and is cleared by the first nonzero digit before the exponent, so "0e5" is still
    // a zero.
    bool zero = true;
};

// Accepts an optional sign, digits with an optional point, and an optional exponent: "5.", ".5"
// and "+1e-3" pass, while "1e", " 1" and "1,5" do not. decimalParts() reads the same grammar, so a
// change to one belongs in the other too.
std::optional<DecimalShape> decimalShape(std::string_view text) {
    DecimalShape shape;
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        shape.negative = text[i++] == '-';
    size_t digits = 0;
    auto readDigits = [&] {
        for (; i < text.size() && isDigit(text[i]); ++i, ++digits) {
            if (text[i] != '0')
                shape.zero = false;
        }
    };
    readDigits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        readDigits();
    }
    // Counted over both sides of the point, which refuses "", "-" and "." but lets either side be
    // empty.
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        int64_t exponent = 0;
        size_t start = i;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            // Capped at one above the limit, so a long run of digits cannot overflow and still
            // ends up refused. Leading zeros do no harm: "e0012" counts as 12.
            exponent = std::min<int64_t>(exponent * 10 + (text[i] - '0'), kMaximumExponent + 1);
        }
        if (i == start || exponent > kMaximumExponent)
            return std::nullopt;
    }
    // Anything left over, such as a space or a unit, makes the whole text invalid.
    if (i != text.size())
        return std::nullopt;
    return shape;
}

std::optional<DecimalParts> decimalParts(std::string_view text) {
    DecimalParts parts;
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        parts.negative = text[i++] == '-';
    while (i < text.size() && isDigit(text[i]))
        parts.integer += text[i++];
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            parts.fraction += text[i++];
    }
    if (parts.integer.empty() && parts.fraction.empty())
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negative = text[i++] == '-';
        if (i >= text.size() || !isDigit(text[i]))
            return std::nullopt;
        while (i < text.size() && isDigit(text[i])) {
            // The same cap as in decimalShape(); the sign is applied afterwards, so the limit
            // holds in both directions.
            parts.exponent =
                std::min<int64_t>(parts.exponent * 10 + (text[i++] - '0'), kMaximumExponent + 1);
        }
        if (negative)
            parts.exponent = -parts.exponent;
    }
    if (i != text.size() || std::llabs(parts.exponent) > kMaximumExponent)
        return std::nullopt;
    return parts;
}

// "1.2345E+4" -> "12345", "-1.5E-3" -> "-0.0015": plain digits, no exponent.
std::optional<std::string> plainDecimal(std::string_view text) {
    auto parts = decimalParts(text);
    if (!parts)
        return std::nullopt;
    // The digits are treated as one run and only the position of the point moves. For "1.2345E+4"
    // the run is "12345" and the point lies at 1 + 4 = 5, after the last digit.
    std::string digits = parts->integer + parts->fraction;
    int64_t point = static_cast<int64_t>(parts->integer.size()) + parts->exponent;
    // The point lies before the first digit, so zeros fill the gap: "-1.5E-3" has "15" and point
    // -2, which becomes "0015" with the point at 0.
    if (point < 0) {
        digits.insert(0, static_cast<size_t>(-point), '0');
        point = 0;
    }
    // The point lies past the last digit: "5E3" has "5" and point 4, so three zeros follow and
    // give "5000".
    if (point > static_cast<int64_t>(digits.size()))
        digits.append(point - digits.size(), '0');
    auto split = static_cast<size_t>(point);
    // Leading zeros are skipped only up to the point. The min also covers a run of nothing but
    // zeros, where the search returns npos.
    size_t firstDigit = std::min(digits.find_first_not_of('0'), split);
    size_t lastDigit = digits.find_last_not_of('0');
    // Trailing zeros go only from the fraction: "12.50" ends after the 5, while "100" keeps its
    // zeros because its last nonzero digit lies before the point.
    size_t fractionEnd =
        (lastDigit == std::string::npos || lastDigit < split) ? split : lastDigit + 1;
    std::string out;
    // A negative zero loses its sign, so "-0.0" gives "0".
    if (parts->negative && !parts->isZero())
        out.push_back('-');
    // No integer digit is left, so one zero is written: ".5" becomes "0.5".
    if (firstDigit == split) {
        out.push_back('0');
    } else {
        out.append(digits, firstDigit, split - firstDigit);
    }
    if (fractionEnd > split) {
        out.push_back('.');
        out.append(digits, split, fractionEnd - split);
    }
    return out;
}

}  // namespace

// Nothing is compiled yet; the first call that needs ICU does that.
NumberFormatter::NumberFormatter()
    : settings_(std::make_unique<Settings>()), locale_(Locale::current()) {}

NumberFormatter::NumberFormatter(const NumberFormatter& other)
    : settings_(std::make_unique<Settings>()) {
    // Only the source needs locking, since no other thread can see the new object yet.
    std::lock_guard lock(other.mutex_);
    *settings_ = *other.settings_;
    locale_ = other.locale_;
    // Sharing the bundle is enough, because it is immutable; a later setter on either object drops
    // only that object's pointer.
    compiled_ = other.compiled_;
}

NumberFormatter& NumberFormatter::operator=(const NumberFormatter& other) {
    // Needed for more than speed: without it the lock below would take the same mutex twice.
    if (this == &other)
        return *this;
    // Takes both mutexes with deadlock avoidance, so a = b and b = a may run at once on two
    // threads.
    std::scoped_lock lock(mutex_, other.mutex_);
    *settings_ = *other.settings_;
    locale_ = other.locale_;
    compiled_ = other.compiled_;
    return *this;
}

// Defined here because destroying the unique_ptr needs the complete Settings type.
NumberFormatter::~NumberFormatter() = default;

// The caller must hold mutex_, since this may replace compiled_ even though the method is const.
std::shared_ptr<const NumberFormatter::Compiled> NumberFormatter::compiledLocked() const {
    // An autoupdating locale can change its identifier with no setter being called, so the bundle
    // is checked against it on each use. Fixed locales change only through setLocale() or
    // assignment, which replace or drop the bundle themselves.
    if (compiled_ && locale_.isAutoupdating() &&
        compiled_->localeIdentifier != locale_.identifier()) {
        compiled_.reset();
    }
    if (!compiled_)
        compiled_ = sharedCompiled(locale_.identifier(), *settings_);
    return compiled_;
}

// The returned pointer keeps the bundle alive after the lock is gone, so callers format and parse
// without holding it.
std::shared_ptr<const NumberFormatter::Compiled> NumberFormatter::compiled() const {
    std::lock_guard lock(mutex_);
    return compiledLocked();
}

// The common path for setters of a single field. Value and field have separate types so that both
// can be deduced; the value is converted before it is compared.
template <class T, class V>
void NumberFormatter::change(T Settings::*field, V value) {
    std::lock_guard lock(mutex_);
    T converted(std::move(value));
    // Setting an equal value keeps the bundle, so repeated setup costs no new lookup.
    if (settings_.get()->*field == converted)
        return;
    settings_.get()->*field = std::move(converted);
    compiled_.reset();
}

// Returns a copy made under the lock, so no reference to the settings escapes it.
template <class T>
T NumberFormatter::read(T Settings::*field) const {
    std::lock_guard lock(mutex_);
    return settings_.get()->*field;
}

NumberFormatter::Style NumberFormatter::numberStyle() const {
    return read(&Settings::style);
}
// Bounds and grouping that were set explicitly stay; unset ones take the new style's defaults.
void NumberFormatter::setNumberStyle(Style style) {
    change(&Settings::style, style);
}

Locale NumberFormatter::locale() const {
    std::lock_guard lock(mutex_);
    return locale_;
}

void NumberFormatter::setLocale(const Locale& locale) {
    std::lock_guard lock(mutex_);
    // The autoupdating flag is compared separately, so replacing a fixed locale with a following
    // one counts as a change even when == finds them equal.
    if (locale_.isAutoupdating() == locale.isAutoupdating() && locale_ == locale)
        return;
    locale_ = locale;
    compiled_.reset();
}

namespace {

// Pointers to members, so the same code can serve the integer and the fraction digits.
struct Bounds {
    std::optional<int> NumberFormatter::Settings::*minimum;
    std::optional<int> NumberFormatter::Settings::*maximum;
    int StyleDefaults::*defaultMinimum;
    int StyleDefaults::*defaultMaximum;
};

constexpr Bounds kIntegerBounds{&NumberFormatter::Settings::minimumInteger,
                                &NumberFormatter::Settings::maximumInteger,
                                &StyleDefaults::minimumInteger, &StyleDefaults::maximumInteger};
constexpr Bounds kFractionBounds{&NumberFormatter::Settings::minimumFraction,
                                 &NumberFormatter::Settings::maximumFraction,
                                 &StyleDefaults::minimumFraction, &StyleDefaults::maximumFraction};

// Gives the minimum first and the maximum second, as compile() would work them out. When the
// settings belong to a live formatter, its mutex must be held.
std::pair<int, int> effective(const NumberFormatter::Settings& settings,
                              const Bounds& bounds,
                              const std::string& localeIdentifier) {
    StyleDefaults defaults = styleDefaults(localeIdentifier, settings.style);
    return effectiveBounds(settings.*bounds.minimum, settings.*bounds.maximum,
                           defaults.*bounds.defaultMinimum, defaults.*bounds.defaultMaximum);
}

}  // namespace

// Digit bounds keep minimum <= maximum by moving the other bound along.
#define BASE_DIGIT_BOUNDS(Name, bounds, limit)                                     \
    int NumberFormatter::minimum##Name##Digits() const {                           \
        std::lock_guard lock(mutex_);                                              \
        return effective(*settings_, bounds, locale_.identifier()).first;          \
    }                                                                              \
    int NumberFormatter::maximum##Name##Digits() const {                           \
        std::lock_guard lock(mutex_);                                              \
        return effective(*settings_, bounds, locale_.identifier()).second;         \
    }                                                                              \
    void NumberFormatter::setMinimum##Name##Digits(int digits) {                   \
        digits = clampDigits(digits, kMaximumDigits);                              \
        std::lock_guard lock(mutex_);                                              \
        Settings next = *settings_;                                                \
        next.*bounds.minimum = digits;                                             \
        if (effective(*settings_, bounds, locale_.identifier()).second < digits) { \
            next.*bounds.maximum = digits;                                         \
        }                                                                          \
        if (next == *settings_)                                                    \
            return;                                                                \
        *settings_ = std::move(next);                                              \
        compiled_.reset();                                                         \
    }                                                                              \
    void NumberFormatter::setMaximum##Name##Digits(int digits) {                   \
        digits = clampDigits(digits, limit);                                       \
        std::lock_guard lock(mutex_);                                              \
        Settings next = *settings_;                                                \
        next.*bounds.maximum = digits;                                             \
        if (effective(*settings_, bounds, locale_.identifier()).first > digits) {  \
            next.*bounds.minimum = digits;                                         \
        }                                                                          \
        if (next == *settings_)                                                    \
            return;                                                                \
        *settings_ = std::move(next);                                              \
        compiled_.reset();                                                         \
    }

// The setters compare with the effective old bound, defaults included, but store the other bound
// only when it has to move. With English decimal defaults of 0 and 3, a minimum fraction of 2
// leaves the maximum unset, while 5 stores 5 for both. Minimums stop at 999 even for integer
// digits; the limit given here applies to the maximum.
BASE_DIGIT_BOUNDS(Integer, kIntegerBounds, std::numeric_limits<int32_t>::max())
BASE_DIGIT_BOUNDS(Fraction, kFractionBounds, kMaximumDigits)
#undef BASE_DIGIT_BOUNDS

bool NumberFormatter::usesSignificantDigits() const {
    return read(&Settings::usesSignificant);
}
// Switching this off keeps the stored significant bounds for when it is switched on again.
void NumberFormatter::setUsesSignificantDigits(bool uses) {
    change(&Settings::usesSignificant, uses);
}

int NumberFormatter::minimumSignificantDigits() const {
    return read(&Settings::minimumSignificant);
}

// Also switches significant digits on, and raises the maximum if necessary: 8 against the initial
// maximum of 6 makes both 8.
void NumberFormatter::setMinimumSignificantDigits(int digits) {
    digits = std::clamp(digits, 1, kMaximumDigits);
    std::lock_guard lock(mutex_);
    Settings next = *settings_;
    next.usesSignificant = true;
    next.minimumSignificant = digits;
    next.maximumSignificant = std::max(next.maximumSignificant, digits);
    // The comparison includes usesSignificant, so setting the number already stored still counts
    // as a change if significant digits were off.
    if (next == *settings_)
        return;
    *settings_ = std::move(next);
    compiled_.reset();
}

int NumberFormatter::maximumSignificantDigits() const {
    return read(&Settings::maximumSignificant);
}

// The mirror of the minimum's setter: a maximum of 3 with a minimum of 5 stored makes both 3.
void NumberFormatter::setMaximumSignificantDigits(int digits) {
    digits = std::clamp(digits, 1, kMaximumDigits);
    std::lock_guard lock(mutex_);
    Settings next = *settings_;
    next.usesSignificant = true;
    next.maximumSignificant = digits;
    next.minimumSignificant = std::min(next.minimumSignificant, digits);
    if (next == *settings_)
        return;
    *settings_ = std::move(next);
    compiled_.reset();
}

// Answers from the settings and the cached style defaults, without compiling a formatter.
bool NumberFormatter::usesGroupingSeparator() const {
    std::lock_guard lock(mutex_);
    return settings_->grouping.value_or(
        styleDefaults(locale_.identifier(), settings_->style).grouping);
}

void NumberFormatter::setUsesGroupingSeparator(bool uses) {
    change(&Settings::grouping, std::optional<bool>(uses));
}

bool NumberFormatter::alwaysShowsDecimalSeparator() const {
    return read(&Settings::alwaysShowsDecimal);
}

void NumberFormatter::setAlwaysShowsDecimalSeparator(bool shows) {
    change(&Settings::alwaysShowsDecimal, shows);
}

NumberFormatter::RoundingMode NumberFormatter::roundingMode() const {
    return read(&Settings::rounding);
}

void NumberFormatter::setRoundingMode(RoundingMode mode) {
    change(&Settings::rounding, mode);
}

// Symbols and affixes read back what the compiled formatter uses.
#define BASE_COMPILED_TEXT(getter, setter, field)                    \
    std::string NumberFormatter::getter() const {                    \
        return compiled()->field;                                    \
    }                                                                \
    void NumberFormatter::setter(std::optional<std::string> value) { \
        change(&Settings::field, std::move(value));                  \
    }

// The getters may have to compile first. Passing nullopt to a setter brings back the locale's own
// text. The last argument names a field in both Settings and Compiled, so the two names must
// match.
BASE_COMPILED_TEXT(minusSign, setMinusSign, minus)
BASE_COMPILED_TEXT(plusSign, setPlusSign, plus)
BASE_COMPILED_TEXT(exponentSymbol, setExponentSymbol, exponent)
BASE_COMPILED_TEXT(notANumberSymbol, setNotANumberSymbol, nan)
BASE_COMPILED_TEXT(decimalSeparator, setDecimalSeparator, decimal)
BASE_COMPILED_TEXT(positivePrefix, setPositivePrefix, positivePrefix)
BASE_COMPILED_TEXT(positiveSuffix, setPositiveSuffix, positiveSuffix)
BASE_COMPILED_TEXT(negativePrefix, setNegativePrefix, negativePrefix)
BASE_COMPILED_TEXT(negativeSuffix, setNegativeSuffix, negativeSuffix)
#undef BASE_COMPILED_TEXT

std::string NumberFormatter::groupingSeparator() const {
    // Written out by hand because the field is called grouping in Compiled but groupingSeparator
    // in Settings.
    return compiled()->grouping;
}
void NumberFormatter::setGroupingSeparator(std::optional<std::string> separator) {
    change(&Settings::groupingSeparator, std::move(separator));
}

std::optional<std::string> NumberFormatter::zeroSymbol() const {
    return read(&Settings::zero);
}
// With nullopt, zero is formatted like any other number.
void NumberFormatter::setZeroSymbol(std::optional<std::string> symbol) {
    change(&Settings::zero, std::move(symbol));
}

std::string NumberFormatter::nilSymbol() const {
    return read(&Settings::nil);
}
void NumberFormatter::setNilSymbol(std::string symbol) {
    change(&Settings::nil, std::move(symbol));
}

// NaN is tested first and yields the bare symbol, without prefix or suffix. An ICU failure gives
// an empty string.
std::string NumberFormatter::stringFromNumber(double number) const {
    auto compiled = this->compiled();
    if (std::isnan(number))
        return compiled->nan;
    // -0.0 equals 0 as well, so it gets the symbol too. A small number that only rounds to zero,
    // such as 0.001 at two fraction digits, does not.
    if (number == 0 && compiled->settings.zero)
        return *compiled->settings.zero;
    UErrorCode status = U_ZERO_ERROR;
    auto formatted = compiled->formatter->formatDouble(number, status);
    // The text may refer to storage inside the formatted result, so it is converted while that
    // result is still alive.
    const icu::UnicodeString& text = formatted.toTempString(status);
    return U_SUCCESS(status) ? icuToUtf8(text) : std::string();
}

// A path of its own because a double holds whole numbers exactly only up to 2^53: 9007199254740993
// would come out ending in 2.
std::string NumberFormatter::stringFromInt64(int64_t number) const {
    auto compiled = this->compiled();
    if (number == 0 && compiled->settings.zero)
        return *compiled->settings.zero;
    UErrorCode status = U_ZERO_ERROR;
    auto formatted = compiled->formatter->formatInt(number, status);
    const icu::UnicodeString& text = formatted.toTempString(status);
    return U_SUCCESS(status) ? icuToUtf8(text) : std::string();
}

std::string NumberFormatter::stringFromOptionalNumber(std::optional<double> number) const {
    if (!number)
        return nilSymbol();
    return stringFromNumber(*number);
}

std::optional<std::string> NumberFormatter::stringFromDecimalText(std::string_view text) const {
    // Checked before anything else, so an invalid text gives no result whatever symbols are set.
    auto shape = decimalShape(text);
    if (!shape)
        return std::nullopt;
    auto compiled = this->compiled();
    // ICU reads every text that passed the check; only a signed zero needs rewriting.
    if (shape->zero) {
        // Applies to every spelling of zero, such as "-0.00" or "0e5".
        if (compiled->settings.zero)
            return *compiled->settings.zero;
        // Drops the sign, so no "-0" appears. The literal has static storage, so the view stays
        // valid for the ICU call.
        if (shape->negative)
            text = "0";
    }
    UErrorCode status = U_ZERO_ERROR;
    auto formatted = compiled->formatter->formatDecimal(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), status);
    const icu::UnicodeString& result = formatted.toTempString(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return icuToUtf8(result);
}

namespace {

// Parses all of a text; the ICU result, or absent.
std::optional<icu::Formattable> parseWhole(const NumberFormatter::Compiled& compiled,
                                           std::string_view text) {
    icu::UnicodeString input = unicode(text);
    // Nothing to parse, so it is refused before ICU is asked.
    if (input.isEmpty())
        return std::nullopt;
    icu::Formattable result;
    icu::ParsePosition position(0);
    compiled.format->parse(input, result, position);
    // ICU stops quietly at the first character it cannot use, so the end position must be checked
    // too: "12abc" stops at 2 of 5 and is refused. Both numbers count UTF-16 units.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) {
        return std::nullopt;
    }
    return result;
}

}  // namespace

std::optional<double> NumberFormatter::numberFromString(std::string_view text) const {
    auto compiled = this->compiled();
    // ICU does not know the zero symbol, so it is matched here first, and it must match byte for
    // byte.
    if (compiled->settings.zero && text == *compiled->settings.zero)
        return 0.0;
    auto parsed = parseWhole(*compiled, text);
    if (!parsed)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // Converts whatever kind of number ICU stored; digits beyond a double's precision are rounded
    // away here.
    double value = parsed->getDouble(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return value;
}

// Reads localized text but returns plain ASCII with a point and no grouping: in a German decimal
// style "1.234,5" gives "1234.5".
std::optional<std::string> NumberFormatter::decimalTextFromString(std::string_view text) const {
    auto compiled = this->compiled();
    if (compiled->settings.zero && text == *compiled->settings.zero)
        return "0";
    auto parsed = parseWhole(*compiled, text);
    if (!parsed)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // The bytes belong to the parsed result, which must outlive their use below.
    icu::StringPiece decimal = parsed->getDecimalNumber(status);
    if (U_FAILURE(status))
        return std::nullopt;
    // ICU may give the number in exponent form, so it is written out as plain digits. An exponent
    // beyond the limit gives no result.
    return plainDecimal(std::string_view(decimal.data(), static_cast<size_t>(decimal.size())));
}

}  // namespace base
