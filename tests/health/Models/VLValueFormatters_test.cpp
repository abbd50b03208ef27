/*
 * Checks how health values become text, from the choice of formatter class by object type code
 * through to the finished plain and attributed strings. The fixture points the bundle at the
 * resources in the source tree, and the tests look up display types by number in the shared
 * controller. Many tests then get a formatter from vl_valueFormatterForUnit and hand it the value,
 * the display type and the unit preferences; others call the component builders or the number
 * formatters directly. Expected strings follow the en_US preferences held by the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Models/Categories/VLFormatters.h"
#include "Models/Data/VLEnumeratedDisplayTypeValueFormatter.h"
#include "Models/Data/VLHeightDisplayTypeValueFormatter.h"
#include "Models/Data/VLNaturalScaleDistanceMeasurementFormatter.h"
#include "Models/Data/VLPercentageDisplayTypeValueFormatter.h"
#include "Models/Data/VLQuantityDisplayTypeValueFormatter.h"
#include "Models/Data/VLTimePeriodDisplayTypeValueFormatter.h"
#include "Models/Data/VLTimeSinceStartOfDayNumberFormatter.h"
#include "base/Bundle.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVHeightNumberFormatter.h"
#include "healthui/PVTimePeriodNumberFormatter.h"
#include "support/TempDir.h"

using health::PVMetricPrefix;
using health::PVUnit;
using healthui::PVDisplayTypeController;
using healthui::PVUnitPreferenceController;

namespace {

// gtest builds a fresh fixture for each test, so the unit preferences of one test cannot carry
// over into the next.
class ValueFormatters : public ::testing::Test {
  protected:
    void SetUp() override {
        // The resource path is process-wide, so it has to be set before a test body looks up a
        // display type, and TearDown empties it again so that later tests in the same binary don't
        // inherit it.
        base::Bundle::setMainResourcePath(testing_support::sourceDir() / "health" / "Resources");
    }
    void TearDown() override { base::Bundle::setMainResourcePath({}); }

    // Takes display type identifiers, which are numbered apart from the object type codes used in
    // the first two tests: height is display type 3 here but object type code 2 there. Callers
    // dereference the result at once, so pass identifiers the controller knows.
    static healthui::PVDisplayTypePtr type(int64_t id) {
        return PVDisplayTypeController::sharedInstance()->displayTypeWithIdentifier(id);
    }
    PVUnitPreferenceController units{nullptr};  // en_US
};

// Drops the attributes and keeps the text, empty strings included, so a whole component list can
// be compared slot by slot.
std::vector<std::string> texts(const std::vector<base::AttributedString>& components) {
    std::vector<std::string> out;
    for (const auto& c : components)
        out.push_back(c.string());
    return out;
}

// Special codes are tested together with their neighbours, such as 17, 18, 19 and 69, 70, 71. A
// range comparison in place of the exact codes would therefore fail here.
TEST_F(ValueFormatters, ClassByObjectTypeCode) {
    struct Row {
        int64_t code;
        VLValueFormatterClass expected;
    };
    const Row rows[] = {
        {1, VLValueFormatterClass::Percentage},  {14, VLValueFormatterClass::Percentage},
        {18, VLValueFormatterClass::Percentage}, {2, VLValueFormatterClass::Height},
        {63, VLValueFormatterClass::TimePeriod}, {70, VLValueFormatterClass::TimePeriod},
        {79, VLValueFormatterClass::TimePeriod}, {99, VLValueFormatterClass::TimePeriod},
        {91, VLValueFormatterClass::Enumerated}, {92, VLValueFormatterClass::Enumerated},
        {95, VLValueFormatterClass::Enumerated}, {0, VLValueFormatterClass::Quantity},
        {3, VLValueFormatterClass::Quantity},    {17, VLValueFormatterClass::Quantity},
        {19, VLValueFormatterClass::Quantity},   {69, VLValueFormatterClass::Quantity},
        {71, VLValueFormatterClass::Quantity},   {100, VLValueFormatterClass::Quantity},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        auto objectType = health::PVObjectType::dataTypeWithCode(row.code);
        // Fatal, because the next line dereferences the pointer.
        ASSERT_NE(objectType, nullptr);
        EXPECT_EQ(vl_valueFormatterClass(*objectType), row.expected);
    }
}

// The optional last argument is a context. The natural-scale formatter needs both code 8 and
// context 1: code 8 with context 0 and code 5 with context 1 each get the rule's own number
// formatter.
TEST_F(ValueFormatters, NumberFormatterByObjectTypeCodeAndContext) {
    // The results are compared with rule.numberFormatter() as pointers, so the rule has to hand
    // out the same object on each call and stay alive through the test.
    const healthui::PVDecimalPrecisionRule rule(1);
    auto code = [](int64_t c) -> const health::PVObjectType& {
        return *health::PVObjectType::dataTypeWithCode(c);
    };
    // Yields null when the formatter is of another class, so a wrong choice shows up in the
    // ASSERT_NE lines before anything is dereferenced.
    auto periods = [&](int64_t c) {
        return std::dynamic_pointer_cast<const healthui::PVTimePeriodNumberFormatter>(
            vl_numberFormatterForUnit(code(c), PVUnit::countUnit(), rule));
    };
    ASSERT_NE(periods(70), nullptr);
    EXPECT_TRUE(periods(70)->shouldRoundToHours());
    // These codes share the formatter class of code 70 but not its rounding, so the class alone
    // does not settle how a period is shown.
    for (int64_t c : {63, 79, 99}) {
        ASSERT_NE(periods(c), nullptr) << c;
        EXPECT_FALSE(periods(c)->shouldRoundToHours()) << c;
    }
    EXPECT_EQ(vl_numberFormatterForUnit(code(8), PVUnit::meterUnit(), rule, 0),
              rule.numberFormatter());
    EXPECT_NE(std::dynamic_pointer_cast<const VLNaturalScaleDistanceMeasurementFormatter>(
                  vl_numberFormatterForUnit(code(8), PVUnit::meterUnit(), rule, 1)),
              nullptr);
    EXPECT_EQ(vl_numberFormatterForUnit(code(5), PVUnit::countUnit(), rule, 1),
              rule.numberFormatter());
    // One height formatter for the process.
    auto height = vl_numberFormatterForUnit(code(2), PVUnit::footUnit(), rule);
    EXPECT_EQ(height, vl_numberFormatterForUnit(code(2), PVUnit::meterUnit(), rule));
    EXPECT_EQ(height, healthui::PVHeightNumberFormatter::sharedFormatter());
}

TEST_F(ValueFormatters, FactoryMakesTheClassOfTheObjectType) {
    auto make = [&](int64_t id) {
        auto t = type(id);
        // The factory takes a unit even for display types that have no preferred one; those get a
        // default PVUnit.
        return vl_valueFormatterForUnit(*t, units.unitForDisplayType(*t).value_or(PVUnit()));
    };
    EXPECT_NE(dynamic_cast<VLTimePeriodDisplayTypeValueFormatter*>(make(58).get()), nullptr);
    EXPECT_NE(dynamic_cast<VLPercentageDisplayTypeValueFormatter*>(make(2).get()), nullptr);
    EXPECT_NE(dynamic_cast<VLHeightDisplayTypeValueFormatter*>(make(3).get()), nullptr);
    EXPECT_NE(dynamic_cast<VLEnumeratedDisplayTypeValueFormatter*>(make(78).get()), nullptr);
    // Kept in a variable so that this formatter is still alive when the second is made. If it had
    // been freed, the new one could land at the same address and the pointer comparison would
    // prove nothing.
    auto heartRate = make(6);
    EXPECT_NE(dynamic_cast<VLQuantityDisplayTypeValueFormatter*>(heartRate.get()), nullptr);
    EXPECT_NE(make(6).get(), heartRate.get());  // a new one each time
}

// A time period is laid out in seven fixed slots: hour value, spacing, hour unit, separator,
// minute value, spacing, minute unit. Slots not in use hold empty strings instead of being left
// out, so callers can rely on the index.
TEST_F(ValueFormatters, TimePeriodComponents) {
    struct Row {
        double seconds;
        bool round;
        std::vector<std::string> components;
    };
    // 5400 s is 1.5 hours: split it gives 1 h 30 m, rounded it gives 2 hr. 1740 s is 29 minutes,
    // which rounds to zero hours and is then shown as 0 min, not 0 hr. 90000 s gives 25 hr, so
    // hours don't wrap at a day. The short letters appear when both parts are shown, the longer
    // words when one stands alone.
    const Row rows[] = {
        {5400, false, {"1", "", "h", " ", "30", "", "m"}},
        {5400, true, {"2", "\u200B", "hr", "", "", "", ""}},
        {1740, true, {"", "", "", "", "0", "\u200B", "min"}},
        {0, false, {"", "", "", "", "0", "\u200B", "min"}},
        {90000, false, {"25", "\u200B", "hr", "", "", "", ""}},
        {1740, false, {"", "", "", "", "29", "\u200B", "min"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.seconds) + (row.round ? " rounded" : ""));
        const auto components =
            VLTimePeriodDisplayTypeValueFormatter::components(row.seconds, row.round, {}, {});
        // Fatal, so that a list of the wrong length is reported as such before the slots are
        // compared.
        ASSERT_EQ(components.size(), 7u);
        EXPECT_EQ(texts(components), row.components);
    }
    // The words are the library's table's.
    VLTimePeriodDisplayTypeValueFormatter formatter(nullptr);
    // The seven components are simply joined: "1", "", "h", " ", "30", "", "m" become "1h 30m".
    // The one visible space is the separator slot.
    EXPECT_EQ(formatter.attributedStringFromValue(5400, false, nullptr, nullptr, {}, {}).string(),
              "1h 30m");
    EXPECT_EQ(formatter.attributedStringFromValue(5400, true, nullptr, nullptr, {}, {}).string(),
              "2\u200Bhr");
}

// The gap before "hr" or "min" is made by a kern attribute on a zero-width space, so the string
// contains no ordinary space there. When hours and minutes are both shown, the two spacing slots
// are empty and there is no character to carry a kern.
TEST_F(ValueFormatters, TimePeriodSpacingIsTwoPointsForMediumWordsOnly) {
    const auto rounded = VLTimePeriodDisplayTypeValueFormatter::components(5400, true, {}, {});
    // Slot 1 of the rounded period holds the zero-width space, so index 0 is the character whose
    // kern sets the gap.
    const auto* kern = rounded[1].attributesAtIndex(0).find("kern")->second.value();
    ASSERT_NE(kern, nullptr);
    EXPECT_DOUBLE_EQ(kern->asDouble(), 2);
    const auto split = VLTimePeriodDisplayTypeValueFormatter::components(5400, false, {}, {});
    EXPECT_EQ(split[1].length(), 0);
    EXPECT_EQ(split[5].length(), 0);
}

// Plain text puts an ordinary space between value and unit, while the attributed text puts a
// zero-width space there. Code that searches or splits the attributed string must not look for "
// ".
TEST_F(ValueFormatters, QuantitiesWithAndWithoutUnitNames) {
    auto steps = type(85);
    auto formatter = vl_valueFormatterForUnit(*steps, PVUnit::countUnit());
    EXPECT_EQ(formatter->stringFromValue(12345, *steps, units), "12,345 steps");
    // The unit name follows the value: 1 gives the singular and 12345 the plural, with digit
    // grouping.
    EXPECT_EQ(formatter->stringFromValue(1, *steps, units), "1 step");
    // UV index has an empty unit name: plain text is the bare value ...
    auto uv = type(81);
    auto uvFormatter = vl_valueFormatterForUnit(*uv, PVUnit::countUnit());
    EXPECT_EQ(uvFormatter->stringFromValue(6, *uv, units), "6");
    // ... while the attributed layout still gets the 2-point spacing component.
    auto components = VLAttributedValueUnitComponents("6", std::string(), {}, {}, 2.0);
    EXPECT_EQ(texts(components), (std::vector<std::string>{"6", "\u200B", ""}));
    // An absent unit name differs from an empty one: with nullopt the spacing slot stays empty
    // too, whereas the empty string above still produced the zero-width space.
    components = VLAttributedValueUnitComponents("6", std::nullopt, {}, {}, 2.0);
    EXPECT_EQ(texts(components), (std::vector<std::string>{"6", "", ""}));
    const gfx::Font font = gfx::Font::systemFont(17);
    auto attributed = formatter->attributedStringFromValue(12345, *steps, units, font, font);
    ASSERT_TRUE(attributed);
    EXPECT_EQ(attributed->string(), "12,345\u200Bsteps");
    EXPECT_NE(attributed->attributesAtIndex(0).find("font"),
              attributed->attributesAtIndex(0).end());
}

// The value is already in percent, so 21.4 is printed as 21.4% and is not multiplied by 100.
// Unlike the quantities above, the attributed text matches the plain text, with no zero-width
// space before the sign.
TEST_F(ValueFormatters, PercentagesUseTheirOwnFormats) {
    auto bodyFat = type(2);
    auto formatter = vl_valueFormatterForUnit(*bodyFat, PVUnit::percentUnit());
    EXPECT_EQ(formatter->stringFromValue(21.4, *bodyFat, units), "21.4%");
    const gfx::Font font = gfx::Font::systemFont(17);
    EXPECT_EQ(formatter->attributedStringFromValue(21.4, *bodyFat, units, font, font)->string(),
              "21.4%");
}

TEST_F(ValueFormatters, HeightsInFeetAreOneTextWithoutUnit) {
    auto height = type(3);
    auto formatter = vl_valueFormatterForUnit(*height, PVUnit::footUnit());
    // A borrowed pointer, needed to call a method of the concrete class; the formatter variable
    // still owns the object.
    auto* heights = dynamic_cast<VLHeightDisplayTypeValueFormatter*>(formatter.get());
    ASSERT_NE(heights, nullptr);
    EXPECT_TRUE(heights->_unitsAreFeetWithDisplayType(*height, units));
    // The fraction becomes inches: 0.9 × 12 = 10.8, which rounds to 11, so 5.9 feet reads 5′ 11″.
    // The marks belong to the number's own text, so no unit name follows.
    EXPECT_EQ(formatter->stringFromValue(5.9, *height, units), "5′ 11″");
    const gfx::Font font = gfx::Font::systemFont(17);
    EXPECT_EQ(formatter->attributedStringFromValue(5.9, *height, units, font, font)->string(),
              "5′ 11″");
}

// A number with a label shows that label. A number without one, such as 9 here, gives the "No
// Data" text and not the bare number or an empty optional.
TEST_F(ValueFormatters, EnumeratedValuesShowTheirLabelOrNoData) {
    auto ovulation = type(78);
    auto formatter = vl_valueFormatterForUnit(*ovulation, PVUnit::countUnit());
    EXPECT_EQ(formatter->stringFromValue(2, *ovulation, units), "Positive");
    EXPECT_EQ(formatter->stringFromValue(9, *ovulation, units), "No Data");
}

// Calling the base method raises an assertion failure instead of returning an empty text, so a
// subclass that lacks its override is noticed at the first call.
TEST_F(ValueFormatters, TheBaseFormatterMustBeSubclassed) {
    VLDisplayTypeValueFormatter base(nullptr);
    EXPECT_THROW(base.stringFromValue(1, *type(6), units), base::AssertionFailure);
}

// In these rows a value above 100 moves to the next larger unit if the ladder has one, exactly 100
// stays, and a small fraction moves down. The result is not adjusted a second time: 105.6 ft stays
// in feet although it is above 100.
TEST_F(ValueFormatters, NaturalScaleDistances) {
    VLNaturalScaleDistanceMeasurementFormatter formatter;
    const PVUnit km = PVUnit::meterUnit(PVMetricPrefix::Kilo);
    struct Row {
        int64_t displayType;
        PVUnit unit;
        double value;
        PVUnit expectedUnit;
        double expectedValue;
    };
    // Worked conversions: 0.004 km × 1000 = 4 m, 250 m / 1000 = 0.25 km, 0.02 mi × 5280 = 105.6
    // ft, and 0.02 mi × 1760 = 35.2 yd. Display types 7 and 88 get the same input in the two 0.02
    // mile rows, so the display type alone decides between feet and yards.
    const Row rows[] = {
        {7, km, 150, km, 150},  // nothing larger on the ladder
        {7, km, 0.004, PVUnit::meterUnit(), 4},
        {7, PVUnit::meterUnit(), 250, km, 0.25},
        {7, PVUnit::mileUnit(), 0.5, PVUnit::mileUnit(), 0.5},
        {7, PVUnit::mileUnit(), 0.02, PVUnit::footUnit(), 105.6},  // the yard is skipped
        {88, PVUnit::mileUnit(), 0.02, PVUnit::yardUnit(), 35.2},  // but not for swimming
        {7, km, 100, km, 100},
        {7, PVUnit::mileUnit(), 100, PVUnit::mileUnit(), 100},
        {7, PVUnit::meterUnit(), 100, PVUnit::meterUnit(), 100},
        {7, PVUnit::meterUnit(), 150000, km, 150},
        // Off the ladder: left alone rather than converted the wrong way.
        {7, PVUnit::meterUnit(PVMetricPrefix::Milli), 0.5, PVUnit::meterUnit(PVMetricPrefix::Milli),
         0.5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.displayType) + " " + std::to_string(row.value) + " " +
                     row.unit.unitString());
        // The result arrives through a callback that holds the expectations, so a formatter that
        // never called it would pass unnoticed without this count. The count is read right after
        // the call, which requires the callback to run before the method returns.
        int calls = 0;
        formatter.adjustedFormatInformationForUnit(
            row.unit, row.value, *type(row.displayType), [&](const PVUnit& unit, double value) {
                ++calls;
                EXPECT_EQ(unit, row.expectedUnit) << unit.unitString();
                // The conversions multiply and divide in floating point, so the result is compared
                // within a tolerance.
                EXPECT_NEAR(value, row.expectedValue, 1e-9);
            });
        EXPECT_EQ(calls, 1);
    }
    // The text in the user's unit (miles in en_US) with the rule's precision.
    EXPECT_EQ(formatter.stringFromNumber(0.02, type(7).get(), &units), "106 ft");
    // 3.25 is exactly representable in binary, so this is a true tie. The expected 3.3 requires
    // halves to round up; rounding halves to even would give 3.2.
    EXPECT_EQ(formatter.stringFromNumber(3.25, type(7).get(), &units), "3.3 mi");
    // Without a display type there is no text at all, so callers must be ready for an empty
    // optional.
    EXPECT_EQ(formatter.stringFromNumber(1, nullptr, &units), std::nullopt);
    EXPECT_EQ(formatter._precisionWithDisplayType(*type(7), km, 1), 2);
}

// In context 1 the number's text already ends with its unit, and that unit may differ from the one
// passed in, as with feet for miles here. Adding the value formatter's own unit name would print
// two units. In context 0 the unit is still expected exactly once, after the number.
TEST_F(ValueFormatters, DistancesInTheNaturalScaleContextCarryTheirUnitOnce) {
    auto walking = type(7);
    auto formatter = vl_valueFormatterForUnit(*walking, PVUnit::mileUnit(), 1);
    EXPECT_EQ(formatter->stringFromValue(0.02, *walking, units), "106 ft");
    EXPECT_EQ(vl_valueFormatterForUnit(*walking, PVUnit::mileUnit(), 0)
                  ->stringFromValue(3.25, *walking, units),
              "3.3 mi");
}

TEST_F(ValueFormatters, TimeSinceStartOfDay) {
    VLTimeSinceStartOfDayNumberFormatter formatter;
    EXPECT_FALSE(formatter.returnsUnitWithValueForDisplay());
    // Sleep's day starts at 6 PM: two hours in is 8 PM.
    EXPECT_EQ(formatter.stringFromNumber(2 * 3600, type(58).get(), nullptr), "8\u202FPM");
    EXPECT_EQ(formatter.stringFromNumber(2 * 3600, type(6).get(), nullptr), "2\u202FAM");
}

}  // namespace

namespace {

// Walks the whole display type table, so a newly added quantity type is covered without a change
// here. It fails if the type lacks a unit, a formatter or a text that begins with the value.
TEST_F(ValueFormatters, EveryQuantityDisplayTypeHasAUnitAndAValueFormatter) {
    for (const auto& displayType : PVDisplayTypeController::sharedInstance()->allDisplayTypes()) {
        // Other kinds are skipped because their text need not begin with the number; the
        // enumerated type above shows a label instead.
        if (displayType->objectType()->kind() != health::PVObjectTypeKind::Quantity)
            continue;
        SCOPED_TRACE(displayType->displayTypeIdentifier());
        auto unit = units.unitForDisplayType(*displayType);
        ASSERT_TRUE(unit);
        auto formatter = vl_valueFormatterForUnit(*displayType, *unit);
        ASSERT_NE(formatter, nullptr);
        const auto text = formatter->stringFromValue(42, *displayType, units);
        ASSERT_TRUE(text);
        // rfind with position 0 tests the start of the string alone, so whatever unit name or mark
        // follows the 42 is accepted.
        EXPECT_EQ(text->rfind("42", 0), 0u) << *text;
        const gfx::Font font = gfx::Font::systemFont(17);
        EXPECT_TRUE(formatter->attributedStringFromValue(42, *displayType, units, font, font));
    }
}

}  // namespace
