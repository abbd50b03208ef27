/*
 * Parses, writes, compares and converts units of measure. A unit is a list of factors, each a
 * metric prefix, a symbol, an exponent and, for moles, an optional molar mass. Text goes through
 * Parser and parseAtom, while the factories build factors directly; both end in the PVUnit
 * constructor, where normalize() merges the factors and derives the written form and the
 * comparison key. Conversion reduces both units to powers of base dimensions and one SI scale, so
 * no table of unit pairs is needed. The parse cache is the only shared state that changes after it
 * is built, and a mutex guards it.
 */
#include "health/PVUnit.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <unordered_map>

#include "base/Assert.h"

namespace health {

namespace {

// Base dimensions: mass, length, time, temperature, amount of substance,
// electric current, and two that convert only to themselves.
constexpr size_t kDimensions = 8;
using Dimension = std::array<int, kDimensions>;
enum : size_t { kMass, kLength, kTime, kTemperature, kAmount, kCurrent, kIU, kSoundLevel };

// Dimensions not named get power 0. Pressure, for example, gives mass 1, length -1, time -2 and
// zeros elsewhere.
Dimension dim(std::initializer_list<std::pair<size_t, int>> parts) {
    Dimension d{};
    for (auto [index, power] : parts)
        d[index] = power;
    return d;
}

// A value converts to SI as value * scale + offset: 32 degF is 32 * 5/9 + 255.372 = 273.15 kelvin.
struct NamedUnit {
    const char* symbol;
    Dimension dimension;
    double scale;       // SI units per unit
    double offset = 0;  // SI value of the unit's zero (temperatures)
    bool takesPrefix = false;
};

// Built once, on first use, and not changed after that, so the pointers namedUnit() returns into
// it stay valid.
const std::vector<NamedUnit>& namedUnits() {
    static const std::vector<NamedUnit> units = [] {
        const Dimension mass = dim({{kMass, 1}});
        const Dimension length = dim({{kLength, 1}});
        const Dimension volume = dim({{kLength, 3}});
        const Dimension time = dim({{kTime, 1}});
        const Dimension pressure = dim({{kMass, 1}, {kLength, -1}, {kTime, -2}});
        const Dimension energy = dim({{kMass, 1}, {kLength, 2}, {kTime, -2}});
        const Dimension temperature = dim({{kTemperature, 1}});
        const Dimension none{};
        // The gram has scale 0.001 because the SI base of mass is the kilogram, and the litre
        // because volume is counted in cubic metres. count and % have no dimension, so they
        // convert to each other: 50 % is 0.5 count. Symbols are case-sensitive: cal is 4.184 J and
        // Cal is 4184 J.
        return std::vector<NamedUnit>{
            {"g", mass, 0.001, 0, true},
            {"oz", mass, 0.028349523125},
            {"lb", mass, 0.45359237},
            {"st", mass, 6.35029318},
            {"m", length, 1, 0, true},
            {"in", length, 0.0254},
            {"ft", length, 0.3048},
            {"yd", length, 0.9144},
            {"mi", length, 1609.344},
            {"L", volume, 0.001, 0, true},
            {"fl_oz_us", volume, 29.5735295625e-6},
            {"fl_oz_imp", volume, 28.4130625e-6},
            {"pt_us", volume, 473.176473e-6},
            {"pt_imp", volume, 568.26125e-6},
            {"cup_us", volume, 236.5882365e-6},
            {"cup_imp", volume, 284.130625e-6},
            {"Pa", pressure, 1, 0, true},
            {"mmHg", pressure, 101325.0 / 760.0},
            {"cmAq", pressure, 98.0665},
            {"atm", pressure, 101325},
            {"inHg", pressure, 3386.389},
            {"s", time, 1, 0, true},
            {"min", time, 60},
            {"hr", time, 3600},
            {"d", time, 86400},
            {"J", energy, 1, 0, true},
            {"cal", energy, 4.184, 0, true},
            {"Cal", energy, 4184},
            {"degC", temperature, 1, 273.15},
            {"degF", temperature, 5.0 / 9.0, 459.67 * 5.0 / 9.0},
            {"K", temperature, 1},
            {"S", dim({{kMass, -1}, {kLength, -2}, {kTime, 3}, {kCurrent, 2}}), 1, 0, true},
            {"V", dim({{kMass, 1}, {kLength, 2}, {kTime, -3}, {kCurrent, -1}}), 1, 0, true},
            {"Hz", dim({{kTime, -1}}), 1, 0, true},
            {"count", none, 1},
            {"%", none, 0.01},
            {"IU", dim({{kIU, 1}}), 1},
            {"dBASPL", dim({{kSoundLevel, 1}}), 1},
            {"mol", dim({{kAmount, 1}}), 1, 0, true},
        };
    }();
    return units;
}

const NamedUnit* namedUnit(std::string_view symbol) {
    for (const NamedUnit& unit : namedUnits()) {
        if (symbol == unit.symbol)
            return &unit;
    }
    return nullptr;
}

struct Prefix {
    PVMetricPrefix prefix;
    const char* text;
    double scale;
};

// Longer texts first, so "da" and "mc" win over "d" and "m".
constexpr Prefix kPrefixes[] = {
    {PVMetricPrefix::Deca, "da", 1e1},         {PVMetricPrefix::Micro, "mc", 1e-6},
    {PVMetricPrefix::Micro, "\xC2\xB5", 1e-6},  // U+00B5 MICRO SIGN
    {PVMetricPrefix::Micro, "\xCE\xBC", 1e-6},  // U+03BC GREEK SMALL LETTER MU
    {PVMetricPrefix::Pico, "p", 1e-12},        {PVMetricPrefix::Nano, "n", 1e-9},
    {PVMetricPrefix::Milli, "m", 1e-3},        {PVMetricPrefix::Centi, "c", 1e-2},
    {PVMetricPrefix::Deci, "d", 1e-1},         {PVMetricPrefix::Hecto, "h", 1e2},
    {PVMetricPrefix::Kilo, "k", 1e3},          {PVMetricPrefix::Mega, "M", 1e6},
    {PVMetricPrefix::Giga, "G", 1e9},          {PVMetricPrefix::Tera, "T", 1e12},
};

const char* prefixText(PVMetricPrefix prefix) {
    if (prefix == PVMetricPrefix::None)
        return "";
    for (const Prefix& p : kPrefixes) {
        if (p.prefix == prefix)
            return p.text;  // the first of a prefix is the one written
    }
    return "";
}

double prefixScale(PVMetricPrefix prefix) {
    for (const Prefix& p : kPrefixes) {
        if (p.prefix == prefix)
            return p.scale;
    }
    return 1;
}

// to_chars without a format gives the shortest text that reads back as the same double, so a
// written molar mass survives being parsed again; 64 characters are ample for that.
std::string formatNumber(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The exponent is a parameter, not taken from the factor, because normalize() writes denominator
// factors with the sign turned. Milli, mol, 180.5 and exponent 2 give mmol<180.5>^2; an exponent
// of 1 is not written.
std::string factorText(const PVUnit::Factor& factor, int exponent) {
    std::string text = prefixText(factor.prefix);
    text += factor.symbol;
    if (factor.molarMass)
        text += "<" + formatNumber(*factor.molarMass) + ">";
    if (exponent != 1)
        text += "^" + std::to_string(exponent);
    return text;
}

// A named unit with an optional prefix, or a mole with a molar mass.
std::optional<PVUnit::Factor> parseAtom(std::string_view text) {
    // Reached by input such as m//s or a trailing *, where no name follows the operator.
    if (text.empty())
        return std::nullopt;
    // Whole names come before prefixes, so min is the minute and never the prefix m with in.
    if (namedUnit(text))
        return PVUnit::Factor{PVMetricPrefix::None, std::string(text), std::nullopt, 1};

    std::optional<double> molarMass;
    std::string_view name = text;
    if (size_t open = text.find('<'); open != std::string_view::npos) {
        if (text.back() != '>')
            return std::nullopt;
        std::string_view number = text.substr(open + 1, text.size() - open - 2);
        double mass = 0;
        auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), mass);
        // The number must fill the brackets; !(mass > 0) also refuses NaN, and isfinite refuses
        // infinity.
        if (error != std::errc() || end != number.data() + number.size() || !(mass > 0) ||
            !std::isfinite(mass))
            return std::nullopt;
        molarMass = mass;
        name = text.substr(0, open);
    }
    auto make = [&](PVMetricPrefix prefix,
                    std::string_view symbol) -> std::optional<PVUnit::Factor> {
        // Only a mole can have a molar mass, so mg<180> fails although mg is a unit.
        if (molarMass && symbol != "mol")
            return std::nullopt;
        return PVUnit::Factor{prefix, std::string(symbol), molarMass, 1};
    };
    // Finds the bare mol of a text such as mol<180>, which missed the first lookup because of its
    // brackets.
    if (const NamedUnit* unit = namedUnit(name); unit && (!molarMass || name == "mol"))
        return make(PVMetricPrefix::None, name);
    for (const Prefix& prefix : kPrefixes) {
        size_t length = std::strlen(prefix.text);
        // A failed remainder does not end the search: mcal first matches mc, whose rest al is no
        // unit, and then m with cal. The size test keeps a prefix with nothing after it from
        // matching.
        if (name.size() > length && name.substr(0, length) == prefix.text) {
            const NamedUnit* unit = namedUnit(name.substr(length));
            if (unit && unit->takesPrefix)
                return make(prefix.prefix, name.substr(length));
        }
    }
    return std::nullopt;
}

// Multiplies (sign 1) or divides (sign -1) by merging the exponents of factors alike in prefix,
// symbol and molar mass. m and km stay apart, as merging them would need a number. Exponents that
// reach 0 stay in the list until normalize() drops them, and first-seen order is kept.
void multiplyInto(std::vector<PVUnit::Factor>& into,
                  const std::vector<PVUnit::Factor>& factors,
                  int sign) {
    for (const PVUnit::Factor& factor : factors) {
        auto same = std::find_if(into.begin(), into.end(), [&](const PVUnit::Factor& f) {
            return f.prefix == factor.prefix && f.symbol == factor.symbol &&
                   f.molarMass == factor.molarMass;
        });
        if (same != into.end())
            same->exponent += sign * factor.exponent;
        else {
            into.push_back(factor);
            into.back().exponent *= sign;
        }
    }
}

// expr := term (("*" | "/") term)* ; term := primary ("^" integer)? ;
// primary := "(" expr ")" | atom. Spaces are ignored.
class Parser {
  public:
    // All spaces go, also those inside a name, so "m in" reads as min. Tabs stay and make the text
    // fail.
    explicit Parser(std::string_view text) {
        for (char c : text) {
            if (c != ' ')
                text_ += c;
        }
    }

    // Succeeds only if the whole text was used: "m)" stops at the bracket and fails. position_ is
    // never reset, so a Parser serves for one call.
    std::optional<std::vector<PVUnit::Factor>> parse() {
        auto result = expression(0);
        if (!result || position_ != text_.size())
            return std::nullopt;
        return result;
    }

  private:
    static bool isOperator(char c) {
        return c == '*' || c == '/' || c == '^' || c == '(' || c == ')';
    }

    std::optional<std::vector<PVUnit::Factor>> expression(int depth) {
        // Each opening bracket adds one to depth, which bounds the recursion: 32 nested brackets
        // pass and a 33rd fails.
        if (depth > 32)
            return std::nullopt;
        auto result = term(depth);
        if (!result)
            return std::nullopt;
        while (position_ < text_.size() && (text_[position_] == '*' || text_[position_] == '/')) {
            // The sign applies to the next term alone, so operators work from left to right: g/m*s
            // is g*s/m, while g/(m*s) divides by both.
            int sign = text_[position_] == '*' ? 1 : -1;
            ++position_;
            auto next = term(depth);
            if (!next)
                return std::nullopt;
            multiplyInto(*result, *next, sign);
        }
        return result;
    }

    // Reads one bracketed expression or one atom, then an optional power that applies to all of
    // it: (m/s)^2 becomes m^2 and s^-2.
    std::optional<std::vector<PVUnit::Factor>> term(int depth) {
        std::optional<std::vector<PVUnit::Factor>> result;
        if (position_ < text_.size() && text_[position_] == '(') {
            ++position_;
            result = expression(depth + 1);
            if (!result || position_ >= text_.size() || text_[position_] != ')')
                return std::nullopt;
            ++position_;
        } else {
            size_t start = position_;
            // A molar mass may hold characters that are operators elsewhere ("1e-3").
            while (position_ < text_.size()) {
                char c = text_[position_];
                if (c == '<') {
                    size_t close = text_.find('>', position_);
                    if (close == std::string::npos)
                        return std::nullopt;
                    position_ = close + 1;
                    continue;
                }
                if (isOperator(c))
                    break;
                ++position_;
            }
            auto factor = parseAtom(std::string_view(text_).substr(start, position_ - start));
            if (!factor)
                return std::nullopt;
            result = std::vector<PVUnit::Factor>{*factor};
        }
        if (position_ < text_.size() && text_[position_] == '^') {
            ++position_;
            size_t start = position_;
            if (position_ < text_.size() && (text_[position_] == '-' || text_[position_] == '+'))
                ++position_;
            while (position_ < text_.size() && text_[position_] >= '0' && text_[position_] <= '9')
                ++position_;
            int power = 0;
            const char* first = text_.data() + start;
            // from_chars takes a minus but not a plus, so the plus is stepped over. With no digits
            // after ^ it reports an error, which refuses the text.
            if (*first == '+')
                ++first;
            auto [end, error] = std::from_chars(first, text_.data() + position_, power);
            if (error != std::errc() || end != text_.data() + position_ || power < -64 ||
                power > 64)
                return std::nullopt;
            // A power of 0 is allowed; normalize() then drops the factor, so m^0 becomes count.
            for (PVUnit::Factor& factor : *result)
                factor.exponent *= power;
        }
        return result;
    }

    std::string text_;
    size_t position_ = 0;
};

struct Reduced {
    Dimension dimension{};
    double scale = 1;
};

// Adds up powers and multiplies scales. For mg/dL, mg is 1e-6 kg and dL is 1e-4 cubic metres,
// which gives mass 1, length -3 and scale 0.01. Temperature offsets are left out and handled by
// the conversion.
Reduced reduce(const std::vector<PVUnit::Factor>& factors) {
    Reduced reduced;
    for (const PVUnit::Factor& factor : factors) {
        const NamedUnit* unit = namedUnit(factor.symbol);
        BASE_ASSERT(unit != nullptr);
        double scale = unit->scale * prefixScale(factor.prefix);
        Dimension dimension = unit->dimension;
        // With a molar mass the unit counts as mass, not amount, so mmol<180>/L converts to mg/dL
        // while plain mmol/L does not.
        if (factor.molarMass) {
            // A mole of a substance of known molar mass weighs that many grams.
            dimension = dim({{kMass, 1}});
            scale = prefixScale(factor.prefix) * *factor.molarMass * 0.001;
        }
        for (size_t i = 0; i < kDimensions; ++i)
            reduced.dimension[i] += dimension[i] * factor.exponent;
        reduced.scale *= std::pow(scale, factor.exponent);
    }
    return reduced;
}

// The named unit of a unit that is one temperature and nothing else.
const NamedUnit* loneTemperature(const std::vector<PVUnit::Factor>& factors) {
    // An offset makes sense only for a temperature by itself. In a compound such as degC/min the
    // degree is a difference, so null sends it to conversion by scale alone.
    if (factors.size() != 1 || factors[0].exponent != 1 ||
        factors[0].prefix != PVMetricPrefix::None)
        return nullptr;
    const NamedUnit* unit = namedUnit(factors[0].symbol);
    return unit && unit->dimension == dim({{kTemperature, 1}}) ? unit : nullptr;
}

}  // namespace

PVUnit::PVUnit() : PVUnit(std::vector<Factor>{Factor{PVMetricPrefix::None, "count", {}, 1}}) {}

PVUnit::PVUnit(std::vector<Factor> factors) : factors_(std::move(factors)) {
    normalize();
}

// Brings factors_ to merged form and derives unitString_ and key_ from it. The constructor calls
// it, so the three agree as long as factors_ is not changed elsewhere.
void PVUnit::normalize() {
    std::vector<Factor> merged;
    multiplyInto(merged, factors_, 1);
    std::erase_if(merged, [](const Factor& f) { return f.exponent == 0; });
    // Everything cancelled, as in m/m: count stands for a pure number, so the list and the text
    // are never empty.
    if (merged.empty())
        merged.push_back(Factor{PVMetricPrefix::None, "count", {}, 1});
    factors_ = std::move(merged);

    // These pointers aim into factors_, so they are taken after the move above. Zero exponents are
    // gone by now, so an exponent that is not positive is negative.
    std::vector<const Factor*> numerator, denominator;
    for (const Factor& factor : factors_)
        (factor.exponent > 0 ? numerator : denominator).push_back(&factor);
    std::string text;
    if (numerator.empty()) {
        // Nothing to divide: write negative powers.
        for (const Factor* factor : denominator) {
            if (!text.empty())
                text += "*";
            text += factorText(*factor, factor->exponent);
        }
    } else {
        for (const Factor* factor : numerator) {
            if (!text.empty())
                text += "*";
            text += factorText(*factor, factor->exponent);
        }
        if (!denominator.empty()) {
            text += "/";
            // Without the brackets, g/(m*s) would be read back as g*s/m.
            if (denominator.size() > 1)
                text += "(";
            for (size_t i = 0; i < denominator.size(); ++i) {
                if (i > 0)
                    text += "*";
                text += factorText(*denominator[i], -denominator[i]->exponent);
            }
            if (denominator.size() > 1)
                text += ")";
        }
    }
    unitString_ = std::move(text);

    // Sorting makes the key independent of order: m*s and s*m are equal units although their texts
    // differ. The prefix number after the bar tells a prefixed symbol from a whole symbol spelled
    // the same.
    std::vector<std::string> keys;
    for (const Factor& factor : factors_)
        keys.push_back(factorText(factor, 1) + "^" + std::to_string(factor.exponent) + "|" +
                       std::to_string(static_cast<int>(factor.prefix)));
    std::sort(keys.begin(), keys.end());
    key_.clear();
    for (const std::string& key : keys)
        key_ += key + ";";
}

std::optional<PVUnit> PVUnit::parse(std::string_view text) {
    if (text.size() > 256)
        return std::nullopt;
    // Every stored sample names its unit, and a store holds only a few of
    // them: parse each text once. The cache is bounded, so odd input cannot grow it.
    static std::mutex mutex;
    // Failures are kept too, as empty optionals, so a remembered bad text is not parsed again.
    static std::unordered_map<std::string, std::optional<PVUnit>> parsed;
    {
        std::lock_guard lock(mutex);
        if (auto it = parsed.find(std::string(text)); it != parsed.end())
            return it->second;
    }
    // The lock is not held during parsing, so two threads may parse the same text; emplace then
    // keeps the first entry, and both results are equal.
    std::optional<PVUnit> unit;
    if (auto factors = Parser(text).parse())
        unit = PVUnit(std::move(*factors));
    std::lock_guard lock(mutex);
    // A full cache stops growing but changes no result: texts it does not hold are parsed on every
    // call.
    if (parsed.size() < 512)
        parsed.emplace(std::string(text), unit);
    return unit;
}

// For text known to be a valid unit; where it may be wrong, parse() answers with an empty optional
// instead.
PVUnit PVUnit::unitFromString(std::string_view text) {
    std::optional<PVUnit> unit = parse(text);
    BASE_ASSERT(unit.has_value());
    return *unit;
}

namespace {
PVUnit::Factor named(const char* symbol, PVMetricPrefix prefix = PVMetricPrefix::None) {
    return PVUnit::Factor{prefix, symbol, std::nullopt, 1};
}
}  // namespace

// These macros define one factory per unit. The symbol must be in namedUnits(), as nothing checks
// it until reduce() looks it up.
#define PV_NAMED_UNIT(function, symbol)                    \
    PVUnit PVUnit::function() {                            \
        return PVUnit(std::vector<Factor>{named(symbol)}); \
    }
#define PV_PREFIXED_UNIT(function, symbol)                         \
    PVUnit PVUnit::function(PVMetricPrefix prefix) {               \
        return PVUnit(std::vector<Factor>{named(symbol, prefix)}); \
    }

PV_PREFIXED_UNIT(gramUnit, "g")
PV_NAMED_UNIT(ounceUnit, "oz")
PV_NAMED_UNIT(poundUnit, "lb")
PV_NAMED_UNIT(stoneUnit, "st")
PV_PREFIXED_UNIT(meterUnit, "m")
PV_NAMED_UNIT(inchUnit, "in")
PV_NAMED_UNIT(footUnit, "ft")
PV_NAMED_UNIT(yardUnit, "yd")
PV_NAMED_UNIT(mileUnit, "mi")
PV_PREFIXED_UNIT(literUnit, "L")
PV_NAMED_UNIT(fluidOunceUSUnit, "fl_oz_us")
PV_NAMED_UNIT(fluidOunceImperialUnit, "fl_oz_imp")
PV_NAMED_UNIT(pintUSUnit, "pt_us")
PV_NAMED_UNIT(pintImperialUnit, "pt_imp")
PV_NAMED_UNIT(cupUSUnit, "cup_us")
PV_NAMED_UNIT(cupImperialUnit, "cup_imp")
PV_PREFIXED_UNIT(pascalUnit, "Pa")
PV_NAMED_UNIT(millimeterOfMercuryUnit, "mmHg")
PV_NAMED_UNIT(centimeterOfWaterUnit, "cmAq")
PV_NAMED_UNIT(atmosphereUnit, "atm")
PV_NAMED_UNIT(inchesOfMercuryUnit, "inHg")
PV_PREFIXED_UNIT(secondUnit, "s")
PV_NAMED_UNIT(minuteUnit, "min")
PV_NAMED_UNIT(hourUnit, "hr")
PV_NAMED_UNIT(dayUnit, "d")
PV_PREFIXED_UNIT(jouleUnit, "J")
PV_NAMED_UNIT(calorieUnit, "cal")
PV_NAMED_UNIT(largeCalorieUnit, "Cal")
PV_NAMED_UNIT(degreeCelsiusUnit, "degC")
PV_NAMED_UNIT(degreeFahrenheitUnit, "degF")
PV_NAMED_UNIT(kelvinUnit, "K")
PV_PREFIXED_UNIT(siemenUnit, "S")
PV_PREFIXED_UNIT(voltUnit, "V")
PV_PREFIXED_UNIT(hertzUnit, "Hz")
PV_NAMED_UNIT(countUnit, "count")
PV_NAMED_UNIT(percentUnit, "%")
PV_NAMED_UNIT(internationalUnit, "IU")
PV_NAMED_UNIT(decibelAWeightedSoundPressureLevelUnit, "dBASPL")

#undef PV_NAMED_UNIT
#undef PV_PREFIXED_UNIT

PVUnit PVUnit::kilocalorieUnit() {
    // Has the same scale as Cal but other factors, so the two convert one to one and yet compare
    // unequal.
    return PVUnit(std::vector<Factor>{named("cal", PVMetricPrefix::Kilo)});
}

PVUnit PVUnit::moleUnitWithMolarMass(double gramsPerMole, PVMetricPrefix prefix) {
    BASE_ASSERT(gramsPerMole > 0 && std::isfinite(gramsPerMole));
    return PVUnit(std::vector<Factor>{Factor{prefix, "mol", gramsPerMole, 1}});
}

PVUnit PVUnit::unitMultipliedByUnit(const PVUnit& other) const {
    std::vector<Factor> factors = factors_;
    multiplyInto(factors, other.factors_, 1);
    return PVUnit(std::move(factors));
}

// Only like factors cancel: m by m gives count, but km by m stays km/m, with a scale of 1000.
PVUnit PVUnit::unitDividedByUnit(const PVUnit& other) const {
    std::vector<Factor> factors = factors_;
    multiplyInto(factors, other.factors_, -1);
    return PVUnit(std::move(factors));
}

PVUnit PVUnit::unitRaisedToPower(int power) const {
    std::vector<Factor> factors = factors_;
    for (Factor& factor : factors)
        factor.exponent *= power;
    return PVUnit(std::move(factors));
}

PVUnit PVUnit::reciprocalUnit() const {
    return unitRaisedToPower(-1);
}

// Compares factors, not sizes: Hz and s^-1 have the same scale but are unequal.
bool PVUnit::operator==(const PVUnit& other) const {
    return key_ == other.key_;
}

// The same dimension is enough, whatever the scale: count/min and Hz are both time to the power
// -1, as count adds no dimension, and 60 count/min is 1 Hz.
bool PVUnit::isCompatibleWithUnit(const PVUnit& other) const {
    if (key_ == other.key_) {
        return true;
    }
    return reduce(factors_).dimension == reduce(other.factors_).dimension;
}

// True for m with any prefix, such as km; false for mi, m^2 and m/s.
bool PVUnit::_isMetricDistance() const {
    return factors_.size() == 1 && factors_[0].symbol == "m" && factors_[0].exponent == 1;
}

// Gives a dimension name and a display symbol, or nothing for units outside the shapes tested
// here. US and imperial volumes share a shown symbol, so the symbol cannot be turned back into a
// unit.
std::optional<PVFoundationUnit> PVUnit::_foundationUnit() const {
    auto symbolOf = [](const Factor& factor) {
        std::string prefix = prefixText(factor.prefix);
        if (factor.prefix == PVMetricPrefix::Micro)
            prefix = "\xC2\xB5";
        static const std::pair<const char*, const char*> kSymbols[] = {
            {"fl_oz_us", "fl oz"},
            {"fl_oz_imp", "fl oz"},
            {"pt_us", "pt"},
            {"pt_imp", "pt"},
            {"cup_us", "cup"},
            {"cup_imp", "cup"},
            {"hr", "h"},
            {"degC",
             "\xC2\xB0"
             "C"},
            {"degF",
             "\xC2\xB0"
             "F"},
            {"d", "d"},
        };
        for (auto [symbol, shown] : kSymbols) {
            if (factor.symbol == symbol)
                return prefix + shown;
        }
        return prefix + factor.symbol;
    };
    Reduced reduced = reduce(factors_);
    if (factors_.size() == 1 && factors_[0].exponent == 1 && !factors_[0].molarMass) {
        static const std::pair<Dimension, const char*> kDimensionNames[] = {
            {dim({{kLength, 1}}), "length"},
            {dim({{kMass, 1}}), "mass"},
            {dim({{kMass, 1}, {kLength, 2}, {kTime, -2}}), "energy"},
            {dim({{kLength, 3}}), "volume"},
            {dim({{kTime, 1}}), "duration"},
            {dim({{kTemperature, 1}}), "temperature"},
            {dim({{kMass, 1}, {kLength, -1}, {kTime, -2}}), "pressure"},
            {dim({{kTime, -1}}), "frequency"},
        };
        for (const auto& [dimension, name] : kDimensionNames) {
            if (reduced.dimension == dimension)
                return PVFoundationUnit{name, symbolOf(factors_[0])};
        }
        return std::nullopt;
    }
    // Blood concentrations: a mass (or a mole of a substance) per volume.
    if (factors_.size() == 2 && factors_[0].exponent == 1 && factors_[1].exponent == -1 &&
        reduced.dimension == dim({{kMass, 1}, {kLength, -3}})) {
        // Uses the bare symbol so that the molar mass is not shown: mmol<180>/L gives mmol/L. The
        // amount has to be the first factor.
        Factor amount = factors_[0];
        std::string symbol = prefixText(amount.prefix);
        if (amount.prefix == PVMetricPrefix::Micro)
            symbol = "\xC2\xB5";
        symbol += amount.symbol + "/" + symbolOf(factors_[1]);
        return PVFoundationUnit{"concentration", symbol};
    }
    return std::nullopt;
}

double PVUnit::_valueByConvertingValue(double value, const PVUnit& unit) const {
    BASE_ASSERT(isCompatibleWithUnit(unit));
    // Equal units return the value untouched, with no rounding from a multiply and divide.
    if (*this == unit)
        return value;
    const NamedUnit* fromTemperature = loneTemperature(factors_);
    const NamedUnit* toTemperature = loneTemperature(unit.factors_);
    if (fromTemperature && toTemperature) {
        // Goes through kelvin: 98.6 degF is 54.778 + 255.372 = 310.15 K, and less 273.15 that is
        // 37 degC.
        double kelvin = value * fromTemperature->scale + fromTemperature->offset;
        return (kelvin - toTemperature->offset) / toTemperature->scale;
    }
    // For 5 mmol<180>/L to mg/dL the scales are 0.18 and 0.01, which gives 5 * 0.18 / 0.01 = 90.
    return value * reduce(factors_).scale / reduce(unit.factors_).scale;
}

}  // namespace health

// Hashes the key so that units equal under == hash alike, as unordered containers require; a
// change to one needs the same change to the other.
size_t std::hash<health::PVUnit>::operator()(const health::PVUnit& unit) const noexcept {
    return std::hash<std::string>()(unit.canonicalKey());
}
