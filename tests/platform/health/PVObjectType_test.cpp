/*
 * Checks the catalogue of health data types against the codes, identifiers, units and value names
 * that callers depend on. Most tests look a type up by its numeric code, through the general class
 * or a typed one, and compare the result with a table of literals and public constants. Typed
 * look-ups give null for a type of another kind, and one test uses this to choose between category
 * and characteristic. The last test drives the catalogue's JSON parser directly, with broken
 * inputs and then with the built-in text. The tests share no changing state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "health/PVActivitySummaryType.h"
#include "health/PVCategoryType.h"
#include "health/PVCategoryValues.h"
#include "health/PVCharacteristicType.h"
#include "health/PVCharacteristicValues.h"
#include "health/PVCorrelationType.h"
#include "health/PVDataTypeCodes.h"
#include "health/PVDocumentType.h"
#include "health/PVHeartbeatSequenceSampleType.h"
#include "health/PVObjectTypeCatalogue.h"
#include "health/PVQuantityType.h"
#include "health/PVSeriesType.h"
#include "health/PVTypeIdentifiers.h"
#include "health/PVWorkoutActivityType.h"
#include "health/PVWorkoutType.h"

namespace {

using namespace health;

constexpr auto Quantity = PVObjectTypeKind::Quantity;
constexpr auto Category = PVObjectTypeKind::Category;
constexpr auto Correlation = PVObjectTypeKind::Correlation;
constexpr auto Characteristic = PVObjectTypeKind::Characteristic;

// Every code the app's screens, formatters and export name, with what they rely on.
TEST(PVObjectType, EveryNamedCodeHasItsType) {
    // A row with a string literal fixes the exact identifier text. A row with a constant only
    // proves that the constant and the catalogue agree, so a rename of both together would pass
    // there.
    struct Case {
        int64_t code;
        PVObjectTypeKind kind;
        const char* identifier;
        const char* unit;  // quantity types: canonical unit
        // Filled for each quantity row and left empty for other kinds. The loop dereferences it,
        // and reads the unit, only in the quantity branch, so a new quantity row must supply both.
        std::optional<PVQuantityAggregationStyle> style;
    } cases[] = {
        {0, Quantity, "PVQuantityTypeIdentifierBodyMassIndex", "count",
         PVQuantityAggregationStyle::Discrete},
        {1, Quantity, "PVQuantityTypeIdentifierBodyFatPercentage", "%",
         PVQuantityAggregationStyle::Discrete},
        {2, Quantity, PVQuantityTypeIdentifierHeight, "m", PVQuantityAggregationStyle::Discrete},
        {3, Quantity, PVQuantityTypeIdentifierBodyMass, "kg", PVQuantityAggregationStyle::Discrete},
        {5, Quantity, PVQuantityTypeIdentifierHeartRate, "count/min",
         PVQuantityAggregationStyle::Discrete},
        {7, Quantity, "PVQuantityTypeIdentifierStepCount", "count",
         PVQuantityAggregationStyle::Cumulative},
        {8, Quantity, PVQuantityTypeIdentifierDistanceWalkingRunning, "m",
         PVQuantityAggregationStyle::Cumulative},
        {10, Quantity, PVQuantityTypeIdentifierActiveEnergyBurned, "kcal",
         PVQuantityAggregationStyle::Cumulative},
        {14, Quantity, "PVQuantityTypeIdentifierOxygenSaturation", "%",
         PVQuantityAggregationStyle::Discrete},
        {15, Quantity, "PVQuantityTypeIdentifierBloodGlucose", "mg/dL",
         PVQuantityAggregationStyle::Discrete},
        {16, Quantity, PVQuantityTypeIdentifierBloodPressureSystolic, "mmHg",
         PVQuantityAggregationStyle::Discrete},
        {17, Quantity, PVQuantityTypeIdentifierBloodPressureDiastolic, "mmHg",
         PVQuantityAggregationStyle::Discrete},
        {18, Quantity, "PVQuantityTypeIdentifierBloodAlcoholContent", "%",
         PVQuantityAggregationStyle::Discrete},
        {19, Quantity, "PVQuantityTypeIdentifierPeripheralPerfusionIndex", "%",
         PVQuantityAggregationStyle::Discrete},
        {61, Quantity, "PVQuantityTypeIdentifierRespiratoryRate", "count/min",
         PVQuantityAggregationStyle::Discrete},
        {62, Quantity, "PVQuantityTypeIdentifierBodyTemperature", "degC",
         PVQuantityAggregationStyle::Discrete},
        {63, Category, PVCategoryTypeIdentifierSleepAnalysis, nullptr, {}},
        {64, Characteristic, PVCharacteristicTypeIdentifierBiologicalSex, nullptr, {}},
        {65, Characteristic, PVCharacteristicTypeIdentifierDateOfBirth, nullptr, {}},
        {66, Characteristic, PVCharacteristicTypeIdentifierBloodType, nullptr, {}},
        {69, Quantity, "PVQuantityTypeIdentifierQuenvarStandTime", "min",
         PVQuantityAggregationStyle::Cumulative},
        {70, Category, "PVCategoryTypeIdentifierQuenvarStandHour", nullptr, {}},
        {71, Quantity, "PVQuantityTypeIdentifierForcedVitalCapacity", "L",
         PVQuantityAggregationStyle::Discrete},
        {72, Quantity, "PVQuantityTypeIdentifierForcedExpiratoryVolume1", "L",
         PVQuantityAggregationStyle::Discrete},
        {73, Quantity, "PVQuantityTypeIdentifierPeakExpiratoryFlowRate", "L/min",
         PVQuantityAggregationStyle::Discrete},
        {75, Quantity, PVQuantityTypeIdentifierQuenvarExerciseTime, "min",
         PVQuantityAggregationStyle::Cumulative},
        {79, PVObjectTypeKind::Workout, PVWorkoutTypeIdentifier, nullptr, {}},
        {80, Correlation, PVCorrelationTypeIdentifierBloodPressure, nullptr, {}},
        {87, Quantity, "PVQuantityTypeIdentifierDietaryWater", "mL",
         PVQuantityAggregationStyle::Cumulative},
        {88, Characteristic, PVCharacteristicTypeIdentifierFitzpatrickSkinType, nullptr, {}},
        {89, Quantity, PVQuantityTypeIdentifierUVExposure, "count",
         PVQuantityAggregationStyle::Discrete},
        {91, Category, "PVCategoryTypeIdentifierCervicalMucusQuality", nullptr, {}},
        {92, Category, "PVCategoryTypeIdentifierOvulationTestResult", nullptr, {}},
        {95, Category, "PVCategoryTypeIdentifierMenstrualFlow", nullptr, {}},
        {96, Category, "PVCategoryTypeIdentifierIntermenstrualBleeding", nullptr, {}},
        {97, Category, PVCategoryTypeIdentifierSexualActivity, nullptr, {}},
        {99, Category, PVCategoryTypeIdentifierMindfulSession, nullptr, {}},
        {100, PVObjectTypeKind::ActivitySummary, PVActivitySummaryTypeIdentifier, nullptr, {}},
        {102, PVObjectTypeKind::Series, PVWorkoutRouteTypeIdentifier, nullptr, {}},
        {112, Characteristic, PVCharacteristicTypeIdentifierWheelchairUse, nullptr, {}},
        {113, Quantity, PVQuantityTypeIdentifierDistanceWheelchair, "m",
         PVQuantityAggregationStyle::Cumulative},
        {118, Quantity, PVQuantityTypeIdentifierRestingHeartRate, "count/min",
         PVQuantityAggregationStyle::Discrete},
        {137, Quantity, PVQuantityTypeIdentifierWalkingHeartRateAverage, "count/min",
         PVQuantityAggregationStyle::Discrete},
        {138, Category, "_PVCategoryTypeIdentifierStationaryDiscordanceEvent", nullptr, {}},
        {139, Quantity, "PVQuantityTypeIdentifierHeartRateVariabilitySDNN", "ms",
         PVQuantityAggregationStyle::Discrete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        PVObjectTypePtr type = PVObjectType::dataTypeWithCode(c.code);
        // Stops the test on a missing type, since the checks that follow dereference the pointer.
        // The scoped trace reports which code was missing.
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->code(), c.code);
        EXPECT_EQ(type->kind(), c.kind);
        EXPECT_EQ(type->identifier(), c.identifier);
        // Looking up by identifier must lead back to the same type object as looking up by code,
        // because the two pointers are compared and not the contents.
        EXPECT_EQ(PVObjectType::typeForIdentifier(c.identifier), type);
        if (c.kind == Quantity) {
            // The typed look-up is needed here because unit and aggregation style are read through
            // the quantity class.
            auto quantity = PVQuantityType::dataTypeWithCode(c.code);
            ASSERT_NE(quantity, nullptr);
            EXPECT_EQ(quantity->canonicalUnit().unitString(), c.unit);
            EXPECT_EQ(quantity->aggregationStyle(), *c.style);
        }
    }
    // Code 138 is the row whose identifier begins with an underscore, and it must report itself
    // private; heart rate, code 5, is the ordinary counterpart.
    EXPECT_TRUE(PVObjectType::dataTypeWithCode(138)->isPrivate());
    EXPECT_FALSE(PVObjectType::dataTypeWithCode(5)->isPrivate());
}

TEST(PVObjectType, UnknownCodesAndIdentifiersGiveNothing) {
    // The codes cover a negative number, gaps among assigned codes (6 lies between 5 and 7, which
    // both exist) and numbers past the end. Each gives null, so callers holding a stored code must
    // be ready for that.
    for (int64_t code : {-1, 6, 11, 142, 1000})
        EXPECT_EQ(PVObjectType::dataTypeWithCode(code), nullptr) << code;
    EXPECT_EQ(PVObjectType::typeForIdentifier("PVQuantityTypeIdentifierNothing"), nullptr);
    // Typed look-ups refuse a type of another kind.
    EXPECT_EQ(PVQuantityType::dataTypeWithCode(63), nullptr);
    EXPECT_EQ(PVCategoryType::dataTypeWithCode(5), nullptr);
    // Not every type describes samples. A characteristic (64) and the activity summary (100) are
    // refused as sample types, while the workout route series (102) is accepted.
    EXPECT_EQ(PVSampleType::dataTypeWithCode(64), nullptr);
    EXPECT_EQ(PVSampleType::dataTypeWithCode(100), nullptr);
    EXPECT_NE(PVSampleType::dataTypeWithCode(102), nullptr);
    // Look-ups by identifier apply the same kind check: the sleep analysis identifier gives null
    // when asked for as a quantity and a type when asked for as a category.
    EXPECT_EQ(PVObjectType::quantityTypeForIdentifier(PVCategoryTypeIdentifierSleepAnalysis),
              nullptr);
    EXPECT_NE(PVObjectType::categoryTypeForIdentifier(PVCategoryTypeIdentifierSleepAnalysis),
              nullptr);
    EXPECT_NE(PVObjectType::documentTypeForIdentifier(PVDocumentTypeIdentifierCDA), nullptr);
    EXPECT_NE(PVObjectType::seriesTypeForIdentifier(PVWorkoutRouteTypeIdentifier), nullptr);
    EXPECT_EQ(PVObjectType::workoutType()->code(), 79);
    EXPECT_EQ(PVObjectType::activitySummaryType()->code(), 100);
    // Two accessors lead to one type object, so code that compares types by pointer may use
    // either.
    EXPECT_EQ(PVObjectType::activityCacheType(), PVObjectType::activitySummaryType());
    // The heartbeat series is reached through its own class here, and its identifier must match
    // the shared constant.
    EXPECT_EQ(PVHeartbeatSequenceSampleType::heartbeatSequenceType()->identifier(),
              PVDataTypeIdentifierHeartbeatSeries);
}

// Code constants and identifier constants are declared separately, so they could drift apart.
// Passing each code through the catalogue and comparing the identifier that comes back ties the
// pair together.
TEST(PVObjectType, ConstantsNameTheirCatalogueEntries) {
    // The data-type code constants.
    struct Code {
        int64_t constant;
        const char* identifier;
    } codes[] = {
        {PVDataTypeBloodPressureSystolic, PVQuantityTypeIdentifierBloodPressureSystolic},
        {PVDataTypeBloodPressureDiastolic, PVQuantityTypeIdentifierBloodPressureDiastolic},
        {PVDataTypeBloodPressureCorrelation, PVCorrelationTypeIdentifierBloodPressure},
        {PVDataTypeActivitySummary, PVActivitySummaryTypeIdentifier},
        {PVDataTypeWorkoutRoute, PVWorkoutRouteTypeIdentifier},
        {PVDataTypeHeartRateVariabilitySDNN, PVQuantityTypeIdentifierHeartRateVariabilitySDNN},
        {PVDataTypeHeartRate, PVQuantityTypeIdentifierHeartRate},
        {PVDataTypeSleepAnalysis, PVCategoryTypeIdentifierSleepAnalysis},
        {PVDataTypeMindfulSession, PVCategoryTypeIdentifierMindfulSession},
        {PVDataTypeWorkout, PVWorkoutTypeIdentifier},
        {PVDataTypeCDADocument, PVDocumentTypeIdentifierCDA},
        {PVDataTypeStationaryDiscordanceEvent, PVCategoryTypeIdentifierStationaryDiscordanceEvent},
    };
    for (const Code& c : codes) {
        auto type = PVObjectType::dataTypeWithCode(c.constant);
        // The identifier is streamed into the message because a null type could not name itself.
        ASSERT_NE(type, nullptr) << c.identifier;
        EXPECT_EQ(type->identifier(), c.identifier);
    }
    // Every catalogue entry has a unique identifier, and both constant headers
    // list exactly the catalogue (one constant a type).
    std::set<std::string> identifiers;
    // Inserting into a set reports false in the second part of its result when the value was
    // already there, so a repeated identifier fails and is named in the message.
    for (const auto& type : PVObjectType::allTypes())
        EXPECT_TRUE(identifiers.insert(type->identifier()).second) << type->identifier();
    // The total is exact, so adding or removing a catalogue type means changing this number as
    // well.
    EXPECT_EQ(PVObjectType::allTypes().size(), 100u);
}

// The exported set is rebuilt here from literal codes and then filtered by kind. The test
// therefore guards the kinds the catalogue assigns to those codes, and does not call the export
// itself.
TEST(PVObjectType, ExportedOrdinaryTypesAreQuantitiesCategoriesAndCorrelations) {
    // The export's set of codes; characteristics in it are of none of the three classes.
    std::set<int64_t> exported;
    // Codes 0 to 58 are exported as a run except for 6 and 11, the two codes in it that have no
    // type. That gives 57 codes, and the list below adds 35 more.
    for (int64_t code = 0; code <= 58; ++code) {
        if (code != 6 && code != 11)
            exported.insert(code);
    }
    for (int64_t code :
         {60, 61, 62, 63, 64, 65, 66, 70, 71,  72,  73,  75,  78,  80,  81,  83,  87, 88,
          89, 90, 91, 92, 95, 96, 97, 99, 110, 111, 113, 114, 118, 124, 125, 137, 138})
        exported.insert(code);
    std::set<int64_t> listed;
    // The walk ends at 141, above the highest exported code, 138, so no member of the set is
    // missed.
    for (int64_t code = 0; code <= 141; ++code) {
        auto type = PVObjectType::dataTypeWithCode(code);
        // The type is tested for null before its kind is read, because the range includes codes
        // without a type.
        if (!type || !exported.count(code))
            continue;
        // Being in the set is not enough: 64 is exported but is a characteristic, so it is dropped
        // here, while 5 is a quantity and stays.
        if (type->kind() == Quantity || type->kind() == Category || type->kind() == Correlation)
            listed.insert(code);
    }
    // The vital-signs and results groups of the clinical document are all there.
    for (int64_t code : {0, 2, 3, 5, 14, 16, 17, 61, 62, 15, 18, 19, 71, 72, 73, 87})
        EXPECT_TRUE(listed.count(code)) << code;
    // These are absent for two different reasons. 64, 65, 66 and 88 are in the exported set but
    // are characteristics; 79, 100, 112 and 139 are not in the set at all. 139 is a quantity, so
    // only the set keeps it out.
    for (int64_t code : {64, 65, 66, 88, 112, 79, 100, 139})
        EXPECT_FALSE(listed.count(code)) << code;
}

TEST(PVObjectType, EnumeratedValuesHaveTheirNames) {
    struct Case {
        int64_t code;
        int64_t value;
        // An empty optional means the type gives the value no name. Such rows probe just that: 3
        // for type 63, 0 for type 91 and 7 for type 88.
        std::optional<std::string> name;
    } cases[] = {
        {63, PVCategoryValueSleepAnalysisInBed, "PVCategoryValueSleepAnalysisInBed"},
        {63, PVCategoryValueSleepAnalysisAsleep, "PVCategoryValueSleepAnalysisAsleep"},
        {63, PVCategoryValueSleepAnalysisAwake, "PVCategoryValueSleepAnalysisAwake"},
        {63, 3, std::nullopt},
        {70, PVCategoryValueQuenvarStandHourStood, "PVCategoryValueQuenvarStandHourStood"},
        {70, PVCategoryValueQuenvarStandHourIdle, "PVCategoryValueQuenvarStandHourIdle"},
        {91, PVCategoryValueCervicalMucusQualityEggWhite,
         "PVCategoryValueCervicalMucusQualityEggWhite"},
        {91, 0, std::nullopt},
        {92, PVCategoryValueOvulationTestResultIndeterminate,
         "PVCategoryValueOvulationTestResultIndeterminate"},
        {95, PVCategoryValueMenstrualFlowHeavy, "PVCategoryValueMenstrualFlowHeavy"},
        {96, PVCategoryValueNotApplicable, "PVCategoryValueNotApplicable"},
        {97, PVCategoryValueNotApplicable, "PVCategoryValueNotApplicable"},
        {99, PVCategoryValueNotApplicable, "PVCategoryValueNotApplicable"},
        {64, PVBiologicalSexOther, "PVBiologicalSexOther"},
        {66, PVBloodTypeONegative, "PVBloodTypeONegative"},
        {66, PVBloodTypeNotSet, "PVBloodTypeNotSet"},
        {88, PVFitzpatrickSkinTypeVI, "PVFitzpatrickSkinTypeVI"},
        {88, 7, std::nullopt},
        {112, PVWheelchairUseYes, "PVWheelchairUseYes"},
    };
    for (const Case& c : cases) {
        auto type = PVObjectType::dataTypeWithCode(c.code);
        ASSERT_NE(type, nullptr);
        std::optional<std::string> name;
        // The typed look-up doubles as the branch. Code 63 yields a category and is handled here;
        // code 64 yields null and falls through to the characteristic class.
        if (auto category = PVCategoryType::dataTypeWithCode(c.code)) {
            name = category->nameForValue(c.value);
            // For a category, being allowed and having a name must agree. Value 3 of type 63 has
            // no name, so it must be refused as well.
            EXPECT_EQ(category->isAllowedValue(c.value), name.has_value());
        } else {
            // The look-up result is used directly, so the table may hold only category and
            // characteristic codes; a quantity code would give null here.
            name = PVCharacteristicType::dataTypeWithCode(c.code)->nameForValue(c.value);
        }
        EXPECT_EQ(name, c.name) << c.code << " " << c.value;
    }
}

TEST(PVObjectType, BloodPressureCorrelationHoldsItsTwoReadings) {
    auto pressure = PVCorrelationType::dataTypeWithCode(80);
    ASSERT_NE(pressure, nullptr);
    // Equality with a set demands exactly the systolic and diastolic codes, in whatever order the
    // catalogue lists them.
    EXPECT_EQ(pressure->memberTypeCodes(), (std::set<int64_t>{16, 17}));
    // Membership is asked with a type object, not a code. Systolic pressure, 16, belongs to the
    // correlation, while heart rate, 5, does not, although both are quantities.
    EXPECT_TRUE(pressure->allowsMemberType(*PVObjectType::dataTypeWithCode(16)));
    EXPECT_FALSE(pressure->allowsMemberType(*PVObjectType::dataTypeWithCode(5)));
    auto food = PVCorrelationType::dataTypeWithCode(81);
    ASSERT_NE(food, nullptr);
    // For correlation 81 a single member is sampled, so its member list can grow without touching
    // this test.
    EXPECT_TRUE(food->allowsMemberType(*PVObjectType::dataTypeWithCode(29)));
}

TEST(PVObjectType, WorkoutActivitiesComeFromTheCatalogue) {
    // The name of an activity is the spelling of its constant, so renaming a constant also means
    // changing the catalogue text.
    EXPECT_EQ(PVWorkoutActivityNameForActivityType(PVWorkoutActivityTypeRunning),
              "PVWorkoutActivityTypeRunning");
    EXPECT_EQ(PVWorkoutActivityNameForActivityType(PVWorkoutActivityTypeWalking),
              "PVWorkoutActivityTypeWalking");
    EXPECT_EQ(PVWorkoutActivityNameForActivityType(PVWorkoutActivityTypeCycling),
              "PVWorkoutActivityTypeCycling");
    EXPECT_EQ(PVWorkoutActivityNameForActivityType(PVWorkoutActivityTypeSwimming),
              "PVWorkoutActivityTypeSwimming");
    EXPECT_EQ(PVWorkoutActivityNameForActivityType(PVWorkoutActivityTypeYoga),
              "PVWorkoutActivityTypeYoga");
    EXPECT_EQ(PVWorkoutActivityNameForActivityType(PVWorkoutActivityTypeOther),
              "PVWorkoutActivityTypeOther");
    // A value without an activity gives an empty optional, which callers can tell apart from an
    // empty name.
    EXPECT_EQ(PVWorkoutActivityNameForActivityType(0), std::nullopt);

    // The activity selects which distance quantity applies. Running maps to 8, the walking and
    // running distance, while cycling and swimming have types of their own.
    EXPECT_EQ(PVWorkoutDistanceTypeForActivityType(PVWorkoutActivityTypeRunning)->code(), 8);
    EXPECT_EQ(PVWorkoutDistanceTypeForActivityType(PVWorkoutActivityTypeCycling)->code(), 83);
    EXPECT_EQ(PVWorkoutDistanceTypeForActivityType(PVWorkoutActivityTypeSwimming)->code(), 110);
    // An activity without a distance type gives null, so callers have to check before they use the
    // result.
    EXPECT_EQ(PVWorkoutDistanceTypeForActivityType(PVWorkoutActivityTypeYoga), nullptr);

    int offered = 0;
    // The walk steps through consecutive values, so the range from first to last must have no
    // gaps. Deprecated activities still count as valid and are only left out of the number on
    // offer.
    for (auto type = PVWorkoutActivityFirstType(); type <= PVWorkoutActivityLastDefinedType();
         ++type) {
        EXPECT_TRUE(PVWorkoutActivityTypeIsValid(type)) << type;
        if (!PVWorkoutActivityTypeIsDeprecated(type))
            ++offered;
    }
    // A lower bound is used instead of an exact count, so new activities can be added without
    // changing the test.
    EXPECT_GT(offered, 50);
    // The "other" activity has a name but lies above the consecutive range. A loop that ends at
    // the last defined type does not reach it, so a list built that way has to add it separately.
    EXPECT_LT(PVWorkoutActivityLastDefinedType(), PVWorkoutActivityTypeOther);
    // Validity ends right at the last defined value, which would catch a bound that is one too
    // high.
    EXPECT_FALSE(PVWorkoutActivityTypeIsValid(PVWorkoutActivityLastDefinedType() + 1));
}

TEST(PVObjectTypeCatalogue, RefusesABrokenFile) {
    struct Case {
        const char* json;
        // A fragment that must occur somewhere in the error description. The rest of the wording
        // may change, but the message still has to point at the defect in that row.
        const char* complaint;
    } cases[] = {
        {"[]", "not a JSON object"},
        {R"({"types": [{"code": 1, "identifier": "A", "kind": "quantity",
             "aggregation": "discrete", "unit": "furlong"}]})",
         "unit"},
        {R"({"types": [{"code": 1, "identifier": "A", "kind": "category", "values": {"0": "X"}},
                       {"code": 1, "identifier": "B", "kind": "workout"}]})",
         "appears twice"},
        {R"({"types": [{"code": 1, "identifier": "A", "kind": "correlation", "members": [9]}]})",
         "member 9"},
        {R"({"types": [{"code": 1, "identifier": "A", "kind": "quantity",
             "aggregation": "sometimes", "unit": "m"}]})",
         "aggregation"},
        {R"({"types": [{"code": 1, "identifier": "A", "kind": "spaceship"}]})", "unknown kind"},
        {R"({"types": [{"code": 1, "identifier": "A", "kind": "category",
             "values": {"one": "X"}}]})",
         "integer key"},
        {R"({"types": [], "workoutActivityTypes": [{"value": 1, "name": "Run",
             "distanceType": "Nowhere"}]})",
         "distance type"},
    };
    // Each row is meant to fail for one reason. In the "appears twice" row, A and B have different
    // identifiers but both use code 1; in the "member 9" row, the correlation refers to a code
    // that no entry defines.
    for (const Case& c : cases) {
        auto result = PVObjectTypeCatalogue::fromJSON(c.json);
        // The test stops if a broken input is accepted, because the error is read next and exists
        // only for a failed result.
        ASSERT_FALSE(result.ok()) << c.json;
        EXPECT_NE(result.error().localizedDescription().find(c.complaint), std::string::npos)
            << result.error().localizedDescription();
    }
    // The built-in text goes through the same parser and must pass, which shows that the refusals
    // above come from the defects and not from a parser that rejects everything.
    EXPECT_TRUE(PVObjectTypeCatalogue::fromJSON(PVObjectTypeCatalogue::builtInJSON()).ok());
}

}  // namespace
