#pragma once
// A unit of measure of the health-data store: a product of named units, each
// with an optional metric prefix and an integer exponent ("count/min",
// "mg/dL", "kg*m^2", "mmol<180.15588>/L"). A value: parse it from its text,
// compare it, convert numbers between compatible units. Not a preference or a
// display name; those belong to the health UI library.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace health {

// Metric prefixes, numbered as the platform numbers them.
enum class PVMetricPrefix : int {
    None = 0,
    Pico = 1,
    Nano = 2,
    Micro = 3,
    Milli = 4,
    Centi = 5,
    Deci = 6,
    Deca = 7,
    Hecto = 8,
    Kilo = 9,
    Mega = 10,
    Giga = 11,
    Tera = 12,
};

// The counterpart of a unit for measurement formatting: what it measures and
// the symbol a measurement formatter would show. Only simple units have one.
struct PVFoundationUnit {
    std::string dimension;  // "length", "mass", "energy", "volume", "duration",
                            // "temperature", "pressure", "frequency", "concentration"
    std::string symbol;     // "km", "lb", "kcal", "°C" …

    bool operator==(const PVFoundationUnit&) const = default;
};

class PVUnit {
  public:
    // One named unit raised to a power ("dL" is prefix Deci, symbol "L", exponent 1).
    struct Factor {
        PVMetricPrefix prefix = PVMetricPrefix::None;
        std::string symbol;               // "g", "m", "L", "count", "mol" …
        std::optional<double> molarMass;  // g/mol, only with "mol"
        int exponent = 1;

        bool operator==(const Factor&) const = default;
    };

    // The count unit.
    PVUnit();

    // Parses a unit text; a text that is not a unit is a programming error
    // (BASE_ASSERT), as on the platform. Use parse() for outside input.
    static PVUnit unitFromString(std::string_view text);
    static std::optional<PVUnit> parse(std::string_view text);

    // Factories.
    static PVUnit gramUnit(PVMetricPrefix prefix = PVMetricPrefix::None);
    static PVUnit gramUnitWithMetricPrefix(PVMetricPrefix prefix) { return gramUnit(prefix); }
    static PVUnit ounceUnit();
    static PVUnit poundUnit();
    static PVUnit stoneUnit();
    static PVUnit moleUnitWithMolarMass(double gramsPerMole,
                                        PVMetricPrefix prefix = PVMetricPrefix::None);
    static PVUnit meterUnit(PVMetricPrefix prefix = PVMetricPrefix::None);
    static PVUnit meterUnitWithMetricPrefix(PVMetricPrefix prefix) { return meterUnit(prefix); }
    static PVUnit inchUnit();
    static PVUnit footUnit();
    static PVUnit yardUnit();
    static PVUnit mileUnit();
    static PVUnit literUnit(PVMetricPrefix prefix = PVMetricPrefix::None);
    static PVUnit literUnitWithMetricPrefix(PVMetricPrefix prefix) { return literUnit(prefix); }
    static PVUnit fluidOunceUSUnit();
    static PVUnit fluidOunceImperialUnit();
    static PVUnit pintUSUnit();
    static PVUnit pintImperialUnit();
    static PVUnit cupUSUnit();
    static PVUnit cupImperialUnit();
    static PVUnit pascalUnit(PVMetricPrefix prefix = PVMetricPrefix::None);
    static PVUnit millimeterOfMercuryUnit();
    static PVUnit centimeterOfWaterUnit();
    static PVUnit atmosphereUnit();
    static PVUnit inchesOfMercuryUnit();
    static PVUnit secondUnit(PVMetricPrefix prefix = PVMetricPrefix::None);
    static PVUnit secondUnitWithMetricPrefix(PVMetricPrefix prefix) { return secondUnit(prefix); }
    static PVUnit minuteUnit();
    static PVUnit hourUnit();
    static PVUnit dayUnit();
    static PVUnit jouleUnit(PVMetricPrefix prefix = PVMetricPrefix::None);
    static PVUnit calorieUnit();       // "cal"
    static PVUnit kilocalorieUnit();   // "kcal"
    static PVUnit largeCalorieUnit();  // "Cal", the food calorie (= kcal)
    static PVUnit degreeCelsiusUnit();
    static PVUnit degreeFahrenheitUnit();
    static PVUnit kelvinUnit();
    static PVUnit siemenUnit(PVMetricPrefix prefix = PVMetricPrefix::None);
    static PVUnit voltUnit(PVMetricPrefix prefix = PVMetricPrefix::None);
    static PVUnit hertzUnit(PVMetricPrefix prefix = PVMetricPrefix::None);
    static PVUnit countUnit();
    static PVUnit percentUnit();                             // "%": 1 % = 0.01 count
    static PVUnit internationalUnit();                       // "IU"
    static PVUnit decibelAWeightedSoundPressureLevelUnit();  // "dBASPL"

    // Arithmetic of units.
    PVUnit unitMultipliedByUnit(const PVUnit& other) const;
    PVUnit unitDividedByUnit(const PVUnit& other) const;
    PVUnit unitRaisedToPower(int power) const;
    PVUnit reciprocalUnit() const;

    // The text the unit parses from, written the platform's way: factors with
    // positive exponents joined by "*", then "/" and the others
    // ("count/min", "mg/dL", "kg/m^2", "mL/(kg*min)").
    const std::string& unitString() const { return unitString_; }
    const std::vector<Factor>& factors() const { return factors_; }

    // Same factors (in any order) with the same prefixes and exponents.
    bool operator==(const PVUnit& other) const;
    // A total order consistent with ==, for sets and map keys.
    bool operator<(const PVUnit& other) const { return key_ < other.key_; }

    // Same physical dimension, so values convert.
    bool isCompatibleWithUnit(const PVUnit& other) const;

    // A length measured in metres with any prefix (km, m, cm, mm …).
    bool _isMetricDistance() const;
    // The measurement counterpart, for simple units only (nullopt otherwise).
    std::optional<PVFoundationUnit> _foundationUnit() const;
    // value in this unit expressed in unit. Incompatible units are a programming error.
    double _valueByConvertingValue(double value, const PVUnit& unit) const;

    // For std::hash.
    const std::string& canonicalKey() const { return key_; }

  private:
    explicit PVUnit(std::vector<Factor> factors);
    void normalize();

    std::vector<Factor> factors_;
    std::string unitString_;
    std::string key_;  // the factors in a fixed order, for ==, < and hashing
};

}  // namespace health

template <>
struct std::hash<health::PVUnit> {
    size_t operator()(const health::PVUnit& unit) const noexcept;
};
