/*
 * Checks that units can be read from text, written back, compared and converted, and that
 * quantities build on this. Parsing yields a product of factors with powers; its written form is
 * normalised, equality looks at the factors, and compatibility looks only at the dimension.
 * Conversion needs compatible units and throws base::AssertionFailure for others, a rule that
 * PVQuantity passes on to its callers. Nearly all tests are tables of texts and expected results
 * run through the unit() helper.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <unordered_set>

#include "base/Assert.h"
#include "health/PVQuantity.h"
#include "health/PVUnit.h"

namespace {

using health::PVFoundationUnit;
using health::PVMetricPrefix;
using health::PVQuantity;
using health::PVUnit;

// A text that does not parse is reported and replaced by the default unit, which is count, so the
// remaining checks can still run.
PVUnit unit(const std::string& text) {
    auto parsed = PVUnit::parse(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed.value_or(PVUnit());
}

TEST(PVUnit, ParsedTextsComeBackAsWritten) {
    // These texts are already in normal form, so parsing and writing must return them character
    // for character. That includes the long molar mass, whose digits may not be rounded, and pairs
    // such as Cal and kcal, which have the same size but keep their own names.
    const char* texts[] = {
        "count/min",
        "count",
        "mmHg",
        "kg",
        "g",
        "mg",
        "mcg",
        "lb",
        "oz",
        "st",
        "cm",
        "m",
        "km",
        "ft",
        "in",
        "mi",
        "yd",
        "kcal",
        "Cal",
        "kJ",
        "%",
        "s",
        "min",
        "hr",
        "d",
        "mL",
        "L",
        "fl_oz_us",
        "degC",
        "degF",
        "K",
        "mg/dL",
        "IU",
        "dBASPL",
        "ms",
        "count/s",
        "mmol<180.1558800000541>/L",
        "kg/m^2",
        "mL/(kg*min)",
        "mcS",
        "dL",
        "daL",
        "pg",
        "ng",
        "hPa",
        "MJ",
        "GHz",
        "TJ",
        "m^-1",
        "cup_us",
    };
    for (const char* text : texts)
        EXPECT_EQ(unit(text).unitString(), text);
}

TEST(PVUnit, ParsingNormalizesSpellings) {
    // Operators are taken from left to right: m/s/s is (m/s)/s, hence m/s^2, and count/min*min
    // cancels to count. Equal factors are merged and a power of 1 is dropped. The brackets in
    // g/(d*L) have to stay, since g/d*L would mean something else. The two spellings of micro are
    // different characters and both become mc.
    struct Case {
        const char* text;
        const char* written;
    } cases[] = {
        {"\xC2\xB5g", "mcg"},  // micro sign
        {"\xCE\xBCs", "mcs"},  // Greek mu
        {"count / min", "count/min"},
        {"m*m", "m^2"},
        {"kg*m/kg", "m"},
        {"m/s/s", "m/s^2"},
        {"(count/min)", "count/min"},
        {"g/(d*L)", "g/(d*L)"},
        {"mol<180.15588>^1", "mol<180.15588>"},
        {"s^-2", "s^-2"},
        {"count/min*min", "count"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unit(c.text).unitString(), c.written) << c.text;
}

TEST(PVUnit, RefusesTextsThatAreNotUnits) {
    // The rows cover unknown names, prefixes on units that take none (kmi, kdegC), operators
    // without an operand, unmatched brackets and powers that are missing, not numeric or too
    // large. A molar mass must be present between its brackets, positive, closed, and attached to
    // a mole, so g<18> fails. Case matters: Cal is a unit but kCal is not.
    const char* texts[] = {"",      "furlong", "kmi", "kmmHg", "count/", "/min",    "m^",
                           "m^x",   "(m",      "m)",  "kCal",  "mol<>",  "mol<-3>", "g<18>",
                           "m^999", "kdegC",   "**",  "m**s",  "mol<18"};
    for (const char* text : texts)
        EXPECT_FALSE(PVUnit::parse(text).has_value()) << text;
    // parse() is for text that may be wrong and answers with an empty value; unitFromString()
    // treats the same text as a programming error.
    EXPECT_THROW(PVUnit::unitFromString("furlong"), base::AssertionFailure);
}

TEST(PVUnit, EqualityIgnoresFactorOrderButNotPrefixes) {
    EXPECT_EQ(unit("m*s"), unit("s*m"));
    EXPECT_EQ(unit("count/min"), PVUnit::countUnit().unitDividedByUnit(PVUnit::minuteUnit()));
    EXPECT_NE(unit("kg"), unit("g"));
    EXPECT_NE(unit("L"), unit("dm^3"));  // compatible, but not the same unit
    // One Cal converts to exactly one kcal, yet they compare as different, so equality cannot be
    // used to ask whether values need converting.
    EXPECT_NE(unit("Cal"), unit("kcal"));

    // Equal units must also have equal hashes, or m*s and s*m would both stay in the set.
    std::unordered_set<PVUnit> units{unit("m*s"), unit("s*m"), unit("kg")};
    EXPECT_EQ(units.size(), 2u);
    // Ordering has to agree with equality: when neither unit is less than the other, a sorted
    // container treats them as one.
    EXPECT_FALSE(unit("m*s") < unit("s*m") || unit("s*m") < unit("m*s"));
}

TEST(PVUnit, FactoriesMakeTheirUnits) {
    // The expected texts are the normal form, so this ties the factories to the parser's
    // spellings. A default-made unit is the same as count.
    struct Case {
        PVUnit made;
        const char* text;
    } cases[] = {
        {PVUnit::meterUnit(), "m"},
        {PVUnit::meterUnit(PVMetricPrefix::Kilo), "km"},
        {PVUnit::meterUnitWithMetricPrefix(PVMetricPrefix::Centi), "cm"},
        {PVUnit::gramUnit(PVMetricPrefix::Micro), "mcg"},
        {PVUnit::gramUnit(PVMetricPrefix::Kilo), "kg"},
        {PVUnit::literUnit(PVMetricPrefix::Milli), "mL"},
        {PVUnit::secondUnit(PVMetricPrefix::Milli), "ms"},
        {PVUnit::kilocalorieUnit(), "kcal"},
        {PVUnit::largeCalorieUnit(), "Cal"},
        {PVUnit::jouleUnit(PVMetricPrefix::Kilo), "kJ"},
        {PVUnit::countUnit(), "count"},
        {PVUnit(), "count"},
        {PVUnit::percentUnit(), "%"},
        {PVUnit::internationalUnit(), "IU"},
        {PVUnit::footUnit(), "ft"},
        {PVUnit::inchUnit(), "in"},
        {PVUnit::mileUnit(), "mi"},
        {PVUnit::poundUnit(), "lb"},
        {PVUnit::millimeterOfMercuryUnit(), "mmHg"},
        {PVUnit::degreeCelsiusUnit(), "degC"},
        {PVUnit::degreeFahrenheitUnit(), "degF"},
        {PVUnit::hourUnit(), "hr"},
        {PVUnit::dayUnit(), "d"},
        {PVUnit::fluidOunceUSUnit(), "fl_oz_us"},
        {PVUnit::decibelAWeightedSoundPressureLevelUnit(), "dBASPL"},
        {PVUnit::moleUnitWithMolarMass(180.15588, PVMetricPrefix::Milli), "mmol<180.15588>"},
        {PVUnit::countUnit().unitDividedByUnit(PVUnit::minuteUnit()), "count/min"},
        {PVUnit::meterUnit().unitRaisedToPower(2), "m^2"},
        {PVUnit::secondUnit().reciprocalUnit(), "s^-1"},
        {PVUnit::gramUnit(PVMetricPrefix::Kilo).unitMultipliedByUnit(PVUnit::meterUnit()), "kg*m"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.made.unitString(), c.text);
}

TEST(PVUnit, ConvertsBetweenCompatibleUnits) {
    // Compound units convert factor by factor: from kg/m^2 to g/cm^2 is 1000 / 10000 = 0.1, and
    // from mL/(kg*min) to L/(kg*hr) is 0.001 * 60 = 0.06. A percent is a hundredth of a count.
    // With a molar mass a mole becomes a weight: 1 mmol/L of glucose is 180.15588 mg per litre, or
    // 18.015588 mg in a decilitre.
    struct Case {
        double value;
        const char* from;
        const char* to;
        double expected;
    } cases[] = {
        {1, "km", "m", 1000},
        {1, "mi", "km", 1.609344},
        {1, "ft", "in", 12},
        {1, "m", "ft", 3.280839895013123},
        {1, "kg", "lb", 2.2046226218487757},
        {1, "st", "lb", 14},
        {1, "lb", "oz", 16},
        {1, "g", "mcg", 1e6},
        {250, "mg", "g", 0.25},
        {1, "kcal", "kJ", 4.184},
        {1, "Cal", "kcal", 1},
        {1000, "cal", "kcal", 1},
        {1, "L", "mL", 1000},
        {1, "fl_oz_us", "mL", 29.5735295625},
        {1, "cup_us", "fl_oz_us", 8},
        {1, "dL", "L", 0.1},
        {1, "hr", "min", 60},
        {1, "d", "s", 86400},
        {1500, "ms", "s", 1.5},
        {120, "mmHg", "kPa", 15.998684210526316},
        {1, "atm", "mmHg", 760},
        {72, "count/min", "count/s", 1.2},
        {1, "count/s", "Hz", 1},
        {50, "%", "count", 0.5},
        {1, "m^2", "cm^2", 10000},
        {1, "kg/m^2", "g/cm^2", 0.1},
        {1, "mL/(kg*min)", "L/(kg*hr)", 0.06},
        {3, "IU", "IU", 3},
        {60, "dBASPL", "dBASPL", 60},
        // Blood glucose: one mole of glucose weighs 180.15588 g.
        {1, "mmol<180.15588>/L", "mg/dL", 18.015588},
        {100, "mg/dL", "mmol<180.15588>/L", 5.5507486072616672},
        {1, "mol<180.15588>", "g", 180.15588},
    };
    for (const Case& c : cases) {
        double converted = unit(c.from)._valueByConvertingValue(c.value, unit(c.to));
        // The tolerance grows with the expected value, so large and small results are held to the
        // same relative precision. A row expecting 0 would have to match exactly.
        EXPECT_NEAR(converted, c.expected, std::fabs(c.expected) * 1e-12)
            << c.value << " " << c.from << " -> " << c.to;
    }
}

TEST(PVUnit, TemperaturesConvertWithTheirOffsets) {
    // A temperature on its own needs a factor and an offset: 37 degC is 37 * 1.8 + 32 = 98.6 degF,
    // and 0 K is -273.15 * 1.8 + 32 = -459.67 degF. Inside a compound unit only the factor
    // applies.
    struct Case {
        double value;
        const char* from;
        const char* to;
        double expected;
    } cases[] = {
        {0, "degC", "degF", 32},
        {100, "degC", "degF", 212},
        {37, "degC", "degF", 98.6},
        {98.6, "degF", "degC", 37},
        {-40, "degF", "degC", -40},
        {0, "degC", "K", 273.15},
        {0, "K", "degF", -459.67},
        {36.6, "degC", "degC", 36.6},
        // A rate of change has no offset: one degree Celsius is 1.8 degrees Fahrenheit.
        {1, "degC/min", "degF/min", 1.8},
    };
    for (const Case& c : cases) {
        double converted = unit(c.from)._valueByConvertingValue(c.value, unit(c.to));
        // An absolute tolerance is used here because adding and subtracting offsets leaves
        // rounding errors that do not shrink with the result.
        EXPECT_NEAR(converted, c.expected, 1e-9) << c.value << " " << c.from << " -> " << c.to;
    }
}

TEST(PVUnit, CompatibilityFollowsTheDimension) {
    EXPECT_TRUE(unit("kg").isCompatibleWithUnit(unit("lb")));
    // The molar mass makes the mole count as a mass, so both sides are mass per volume.
    EXPECT_TRUE(unit("mg/dL").isCompatibleWithUnit(unit("mmol<180.15588>/L")));
    EXPECT_TRUE(unit("count").isCompatibleWithUnit(unit("%")));
    EXPECT_TRUE(unit("L").isCompatibleWithUnit(unit("m^3")));
    EXPECT_TRUE(unit("J").isCompatibleWithUnit(unit("kg*m^2/s^2")));
    EXPECT_FALSE(unit("kg").isCompatibleWithUnit(unit("m")));
    EXPECT_FALSE(unit("count/min").isCompatibleWithUnit(unit("count")));
    EXPECT_FALSE(unit("mmHg").isCompatibleWithUnit(unit("kcal")));
    // International units and sound levels are dimensions of their own. They convert only to
    // themselves, though they might look like plain numbers.
    EXPECT_FALSE(unit("IU").isCompatibleWithUnit(unit("count")));
    EXPECT_FALSE(unit("dBASPL").isCompatibleWithUnit(unit("count")));
    // A mole without a molar mass is an amount, not a mass.
    EXPECT_FALSE(unit("mmol/L").isCompatibleWithUnit(unit("mg/dL")));
    // Callers should ask isCompatibleWithUnit first when the units come from outside.
    EXPECT_THROW(unit("kg")._valueByConvertingValue(1, unit("m")), base::AssertionFailure);
}

TEST(PVUnit, MetricDistancesAreMetresWithAnyPrefix) {
    // The unit must be a single metre to the power of one. Feet and miles are lengths but not
    // metric, and m^2 and m/s contain a metre without being a distance.
    for (const char* text : {"m", "km", "cm", "mm"})
        EXPECT_TRUE(unit(text)._isMetricDistance()) << text;
    for (const char* text : {"mi", "ft", "in", "yd", "m^2", "m/s", "kg"})
        EXPECT_FALSE(unit(text)._isMetricDistance()) << text;
}

TEST(PVUnit, FoundationUnitsExistForSimpleUnits) {
    // The expected pair is a kind of measure and its display symbol, which can differ from the
    // unit's own text: hr becomes h, and the molar mass is left out of mmol/L. The degree sign and
    // the C are separate literals because a hex escape would otherwise take in the C as another
    // digit. Counts, percentages, IU and areas have no counterpart and give an empty value.
    struct Case {
        const char* text;
        std::optional<PVFoundationUnit> expected;
    } cases[] = {
        {"km", PVFoundationUnit{"length", "km"}},
        {"ft", PVFoundationUnit{"length", "ft"}},
        {"lb", PVFoundationUnit{"mass", "lb"}},
        {"mcg", PVFoundationUnit{"mass", "\xC2\xB5g"}},
        {"kcal", PVFoundationUnit{"energy", "kcal"}},
        {"mL", PVFoundationUnit{"volume", "mL"}},
        {"fl_oz_us", PVFoundationUnit{"volume", "fl oz"}},
        {"hr", PVFoundationUnit{"duration", "h"}},
        {"degC", PVFoundationUnit{"temperature",
                                  "\xC2\xB0"
                                  "C"}},
        {"mmHg", PVFoundationUnit{"pressure", "mmHg"}},
        {"mg/dL", PVFoundationUnit{"concentration", "mg/dL"}},
        {"mmol<180.15588>/L", PVFoundationUnit{"concentration", "mmol/L"}},
        {"count", std::nullopt},
        {"count/min", std::nullopt},
        {"%", std::nullopt},
        {"IU", std::nullopt},
        {"m^2", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unit(c.text)._foundationUnit(), c.expected) << c.text;
}

TEST(PVQuantity, ReadsInAnyCompatibleUnit) {
    PVQuantity weight = PVQuantity::quantityWithUnit(unit("kg"), 70);
    EXPECT_DOUBLE_EQ(weight.doubleValueForUnit(unit("kg")), 70);
    // One pound is 0.45359237 kg, so 70 / 0.45359237 gives the expected figure.
    EXPECT_NEAR(weight.doubleValueForUnit(unit("lb")), 154.3235835294143, 1e-9);
    EXPECT_NEAR(weight.doubleValueForUnit(unit("g")), 70000, 1e-9);
    EXPECT_TRUE(weight.isCompatibleWithUnit(unit("st")));
    EXPECT_FALSE(weight.isCompatibleWithUnit(unit("m")));
    // A quantity in a unit that does not fit is a programming error.
    EXPECT_THROW(weight.doubleValueForUnit(unit("count/min")), base::AssertionFailure);

    PVQuantity glucose = PVQuantity::quantityWithUnit(unit("mmol<180.15588>/L"), 5.5);
    // 5.5 times 18.015588, the mg/dL in one mmol/L of glucose.
    EXPECT_NEAR(glucose.doubleValueForUnit(unit("mg/dL")), 99.085734, 1e-6);
}

TEST(PVQuantity, ComparesAcrossUnits) {
    PVQuantity mile = PVQuantity(unit("mi"), 1);
    PVQuantity km = PVQuantity(unit("km"), 1);
    // The result is the sign of the difference after conversion: a mile is 1.609344 km, so it
    // compares as greater.
    EXPECT_EQ(mile.compare(km), 1);
    EXPECT_EQ(km.compare(mile), -1);
    EXPECT_EQ(PVQuantity(unit("m"), 1000).compare(km), 0);
    // Quantities are equal when their amounts are, even though the units m and km are not equal to
    // each other.
    EXPECT_EQ(PVQuantity(unit("m"), 1000), km);
    // Equality and ordering treat incompatible units differently: != simply holds, whereas
    // compare() has no meaningful answer and throws.
    EXPECT_NE(PVQuantity(unit("m"), 1000), PVQuantity(unit("kg"), 1000));
    EXPECT_THROW(km.compare(PVQuantity(unit("kg"), 1)), base::AssertionFailure);
    EXPECT_EQ(PVQuantity(unit("count/min"), 72).description(), "72 count/min");
}

}  // namespace
