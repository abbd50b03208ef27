// The small value types: sources, devices, metadata, activity summaries,
// latest-data summaries, sort descriptors, sample-type hand-off and the
// identifiers of objects read back.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/Assert.h"
#include "base/Calendar.h"
#include "base/TimeZone.h"
#include "health/PVActivitySummary.h"
#include "health/PVDataTypeCodes.h"
#include "health/PVDevice.h"
#include "health/PVMetadata.h"
#include "health/PVQuantitySample.h"
#include "health/PVQuantityType.h"
#include "health/PVSampleTypeActivity.h"
#include "health/PVSortDescriptor.h"
#include "health/PVSource.h"
#include "health/PVSummary.h"
#include "health/PVTypeIdentifiers.h"
#include "health/PVUnit.h"

namespace {

using namespace health;

// A string that does not parse is recorded as a failure naming the text, and the default date is
// returned, so the caller runs on instead of dereferencing an empty optional.
base::Date at(const std::string& iso) {
    auto date = base::Date::fromISO8601(iso);
    EXPECT_TRUE(date) << iso;
    return date.value_or(base::Date());
}

base::Calendar calendarIn(const char* zone) {
    base::Calendar calendar(base::Calendar::kGregorian);
    calendar.setTimeZone(*base::TimeZone::named(zone));
    return calendar;
}

// Equality looks at the bundle identifier and leaves the display name out, so a device that has
// been renamed still counts as one source.
TEST(PVSource, IsTheSameSourceByBundleIdentifier) {
    PVSource phone("Anna's Phone", "com.quenvar.health", PVSource::Kind::LocalDevice);
    PVSource renamed("Phone", "com.quenvar.health", PVSource::Kind::LocalDevice);
    PVSource app("Runner", "com.example.runner");
    EXPECT_EQ(phone, renamed);
    EXPECT_NE(phone, app);
    // The map checks that ordering agrees with equality. If the name took part in the ordering,
    // looking up the renamed source would insert a new entry holding 0 instead of finding the 1.
    std::map<PVSource, int> bySource{{phone, 1}, {app, 2}};
    EXPECT_EQ(bySource[renamed], 1);

    // This source was built without a kind, and the default is an ordinary application that has to
    // be authorised. The local device needs no authorisation and is preferred.
    EXPECT_TRUE(app._requiresAuthorization());
    EXPECT_TRUE(app._isApplication());
    EXPECT_FALSE(phone._requiresAuthorization());
    EXPECT_TRUE(phone._isLocalDevice());
    EXPECT_TRUE(phone._isPreferredSource());
    EXPECT_FALSE(app._isPreferredSource());
    EXPECT_TRUE(PVSource("Gym", PVDeviceConnectedGymIdentifier, PVSource::Kind::ConnectedGym)
                    ._isConnectedGymSource());
}

TEST(PVDevice, DescribesWhatItKnows) {
    // The arguments are positional: hardware is the fourth, software the sixth and the local
    // identifier the seventh. Swapping two of them would still compile, so the checks on the text
    // and on single properties are what catch it.
    PVDevice watch("Watch", "Quenvar", "Watch", "3,4", std::nullopt, "5.1", std::nullopt,
                   std::nullopt);
    // Fields that are not set leave no trace in the text, neither a label nor an empty value.
    EXPECT_EQ(watch.description(),
              "<<PVDevice>, name:Watch, manufacturer:Quenvar, model:Watch, hardware:3,4, "
              "software:5.1>");
    EXPECT_EQ(watch.valueForProperty(PVDevicePropertyKeyHardwareVersion), "3,4");
    EXPECT_EQ(watch.valueForProperty(PVDevicePropertyKeyLocalIdentifier), std::nullopt);
    EXPECT_FALSE(watch._isConnectedGymDevice());

    // The local identifier is what makes a device gym equipment, not its name or model. The full
    // name is put together from manufacturer and model, giving "Gymco T5" and leaving out the name
    // "Treadmill".
    PVDevice treadmill("Treadmill", "Gymco", "T5", std::nullopt, std::nullopt, std::nullopt,
                       PVDeviceConnectedGymIdentifier, std::nullopt);
    EXPECT_TRUE(treadmill._isConnectedGymDevice());
    EXPECT_EQ(treadmill._connectedGymDeviceFullName(), "Gymco T5");
    EXPECT_EQ(treadmill.valueForProperty(PVDevicePropertyKeyLocalIdentifier),
              PVDeviceConnectedGymIdentifier);
}

TEST(PVMetadata, PrivateKeysAreRecognised) {
    EXPECT_TRUE(PVMetadataKeyIsPrivate(PVPrivateMetadataKeyDiscordanceMinMaxHeartRates));
    // A key is not private merely because it starts with an underscore: "_PVOther" is treated like
    // any custom key.
    for (const char* key : {PVMetadataKeyWasUserEntered, PVMetadataKeyBloodGlucoseMealTime,
                            PVMetadataKeyInsulinDeliveryReason, PVMetadataKeyMenstrualCycleStart,
                            PVMetadataKeySexualActivityProtectionUsed, "_PVOther", "Custom"})
        EXPECT_FALSE(PVMetadataKeyIsPrivate(key)) << key;

    // The function returns a description of the problem, so an empty result means the metadata is
    // acceptable. A null value, meaning no metadata at all, is acceptable too.
    EXPECT_EQ(PVMetadataProblem(base::Value()), std::nullopt);
    // Custom keys may carry dates and fractional numbers, known keys take their own value types,
    // and a private key is not a problem in itself.
    EXPECT_EQ(PVMetadataProblem(base::Value::dictionary(
                  {{PVMetadataKeyWasUserEntered, true},
                   {PVMetadataKeyBloodGlucoseMealTime, int64_t(PVBloodGlucoseMealTimePostprandial)},
                   {PVMetadataKeyInsulinDeliveryReason, int64_t(PVInsulinDeliveryReasonBolus)},
                   {PVPrivateMetadataKeyDiscordanceMinMaxHeartRates, "48-130"},
                   {"When", at("2024-01-01T00:00:00Z")},
                   {"Score", 1.5}})),
              std::nullopt);
    // Three separate reasons to refuse: a known key with a number outside its accepted values, an
    // empty key, and a value of raw data, which is refused even under a custom key.
    EXPECT_TRUE(PVMetadataProblem(
        base::Value::dictionary({{PVMetadataKeyInsulinDeliveryReason, int64_t(3)}})));
    EXPECT_TRUE(PVMetadataProblem(base::Value::dictionary({{"", 1}})));
    EXPECT_TRUE(PVMetadataProblem(base::Value::dictionary({{"Data", base::Value::data("x")}})));
}

TEST(PVActivitySummary, AnswersItsDayInAnyCalendar) {
    PVActivitySummary summary;
    // Until a day has been set there is nothing to convert, so the answer is empty rather than
    // some default day.
    EXPECT_FALSE(summary.dateComponentsForCalendar(calendarIn("UTC")));

    base::DateComponents day;
    day.setYear(2024);
    day.setMonth(3);
    day.setDay(31);
    day.setHour(17);  // dropped
    summary._setGregorianDateComponents(day);
    // The summary stands for a calendar day, not an instant. Were it kept as midnight in one zone,
    // reading it in zones as far apart as Kiritimati and Los Angeles would move it to the 30th or
    // the 1st for some of them.
    for (const char* zone : {"UTC", "Europe/Berlin", "Pacific/Kiritimati", "America/Los_Angeles"}) {
        auto components = summary.dateComponentsForCalendar(calendarIn(zone));
        ASSERT_TRUE(components) << zone;
        EXPECT_EQ(components->year(), 2024) << zone;
        EXPECT_EQ(components->month(), 3) << zone;
        EXPECT_EQ(components->day(), 31) << zone;
        EXPECT_FALSE(components->hour()) << zone;
        EXPECT_TRUE(components->calendar()) << zone;
    }
    // A calendar with another year count gets the same day in its own numbering: 2024 + 543 =
    // 2567.
    auto buddhist = summary.dateComponentsForCalendar(base::Calendar(base::Calendar::kBuddhist));
    ASSERT_TRUE(buddhist);
    EXPECT_EQ(buddhist->year(), 2567);

    // Here the zone does matter, because the input is an instant. Berlin is still an hour ahead of
    // UTC at that moment, so 23:30 on the 30th is 00:30 on the 31st. The hour is then dropped.
    auto fromDate = PVActivitySummaryDateComponentsFromDate(at("2024-03-30T23:30:00Z"),
                                                            calendarIn("Europe/Berlin"));
    EXPECT_EQ(fromDate.day(), 31);
    EXPECT_FALSE(fromDate.hour());
}

TEST(PVActivitySummary, TellsWhichGoalsWereMet) {
    PVActivitySummary summary;
    summary.setActiveEnergyBurned(PVQuantity(PVUnit::kilocalorieUnit(), 410));
    summary.setActiveEnergyBurnedGoal(PVQuantity(PVUnit::kilocalorieUnit(), 400));
    summary.setQuenvarExerciseTime(PVQuantity(PVUnit::minuteUnit(), 20));
    summary.setQuenvarExerciseTimeGoal(PVQuantity(PVUnit::minuteUnit(), 30));
    summary.setQuenvarStandHours(PVQuantity(PVUnit::countUnit(), 12));
    // A goal is met when the value reaches it: 410 of 400 kilocalories passes and 20 of 30 minutes
    // does not.
    EXPECT_TRUE(summary.isMoveGoalMet());
    EXPECT_FALSE(summary.isExerciseGoalMet());
    EXPECT_FALSE(summary.isStandGoalMet());  // no goal
    EXPECT_FALSE(summary._useHourlyGoalComparison());
    // Energy in kilojoules is still energy; minutes of energy are not.
    summary.setActiveEnergyBurned(PVQuantity(PVUnit::jouleUnit(PVMetricPrefix::Kilo), 2000));
    // The comparison converts units first: 2000 kJ is about 478 kcal, which is above the goal of
    // 400.
    EXPECT_TRUE(summary.isMoveGoalMet());
    // The setters check the dimension of the unit and assert on a mismatch. Stand hours are a
    // count of hours, so a quantity measured in hours is refused as well.
    EXPECT_THROW(summary.setActiveEnergyBurned(PVQuantity(PVUnit::minuteUnit(), 3)),
                 base::AssertionFailure);
    EXPECT_THROW(summary.setQuenvarStandHours(PVQuantity(PVUnit::hourUnit(), 3)),
                 base::AssertionFailure);
}

TEST(PVActivitySummary, HasAGoalOnlyAboveZeroAndCompletesAFractionOfIt) {
    // Each row is applied to all three goals. The fraction is not capped at 1, so 45 of 30 gives
    // 1.5, and it is 0 when either side is absent. A goal of 0 counts as no goal, which also keeps
    // the division away from a zero divisor.
    struct Case {
        const char* name;
        std::optional<double> value, goal;
        bool hasGoal;
        double fraction;
    } cases[] = {
        {"half", 15, 30, true, 0.5},
        {"past the goal", 45, 30, true, 1.5},
        {"no value", std::nullopt, 30, true, 0},
        {"no goal", 15, std::nullopt, false, 0},
        {"a goal of 0", 15, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An absent number becomes an absent quantity, not a quantity of 0, so the rows for a
        // missing value or goal really exercise the empty case.
        auto quantity = [](const PVUnit& unit,
                           std::optional<double> v) -> std::optional<PVQuantity> {
            if (!v)
                return std::nullopt;
            return PVQuantity(unit, *v);
        };
        PVActivitySummary summary;
        summary.setActiveEnergyBurned(quantity(PVUnit::kilocalorieUnit(), c.value));
        summary.setActiveEnergyBurnedGoal(quantity(PVUnit::kilocalorieUnit(), c.goal));
        summary.setQuenvarExerciseTime(quantity(PVUnit::minuteUnit(), c.value));
        summary.setQuenvarExerciseTimeGoal(quantity(PVUnit::minuteUnit(), c.goal));
        summary.setQuenvarStandHours(quantity(PVUnit::countUnit(), c.value));
        summary.setQuenvarStandHoursGoal(quantity(PVUnit::countUnit(), c.goal));
        EXPECT_EQ(summary._hasMoveGoal(), c.hasGoal);
        EXPECT_EQ(summary._hasExerciseGoal(), c.hasGoal);
        EXPECT_EQ(summary._hasStandHoursGoal(), c.hasGoal);
        EXPECT_DOUBLE_EQ(summary._activeEnergyCompletionPercentage(), c.fraction);
        EXPECT_DOUBLE_EQ(summary._exerciseTimeCompletionPercentage(), c.fraction);
        EXPECT_DOUBLE_EQ(summary._standHoursCompletionPercentage(), c.fraction);
    }
    // The fraction does not depend on the units the two were given in.
    PVActivitySummary mixed;
    // 4184 kJ is 1000 kcal, half of the 2000 kcal goal. The conversion may round, hence the
    // tolerance.
    mixed.setActiveEnergyBurned(PVQuantity(PVUnit::jouleUnit(PVMetricPrefix::Kilo), 4184));
    mixed.setActiveEnergyBurnedGoal(PVQuantity(PVUnit::kilocalorieUnit(), 2000));
    EXPECT_NEAR(mixed._activeEnergyCompletionPercentage(), 0.5, 1e-9);
}

TEST(PVSummary, PlaceholdersHaveNoDate) {
    PVSummary placeholder(PVDataTypeBloodPressureSystolic);
    EXPECT_EQ(placeholder.typeCode(), 16);
    EXPECT_EQ(placeholder.latestSampleDate(), base::Date::distantPast());
    EXPECT_FALSE(placeholder.value().has_value());
    // With no sample date to work from, setting the dates leaves the components empty instead of
    // deriving a day from the distant past.
    placeholder.setSummaryDatesUsingCalendar(calendarIn("UTC"));
    EXPECT_FALSE(placeholder.dateComponents());

    PVSummary summary(PVDataTypeHeartRate, PVQuantity(PVUnit::unitFromString("count/min"), 61),
                      at("2024-03-30T23:30:00Z"), calendarIn("Europe/Berlin"));
    // The value is held in a std::any, so the cast must name the exact type stored; a different
    // one would throw.
    EXPECT_EQ(std::any_cast<PVQuantity>(summary.value())._value(), 61);
    ASSERT_TRUE(summary.dateComponents());
    EXPECT_EQ(summary.dateComponents()->day(), 31);
    // The summary date is the start of the local day. The sample falls on March 31 in Berlin,
    // whose midnight is 23:00 UTC on the 30th.
    EXPECT_EQ(summary.summaryDate(), at("2024-03-30T23:00:00Z"));
}

TEST(PVSortDescriptor, KnowsTheSortIdentifiers) {
    EXPECT_TRUE(
        PVSortDescriptor::sortDescriptorWithKey(PVSampleSortIdentifierEndDate, false).isKnownKey());
    EXPECT_TRUE(PVSortDescriptor{PVSampleSortIdentifierStartDate}.isKnownKey());
    EXPECT_TRUE(PVSortDescriptor{PVObjectSortIdentifierDataID}.isKnownKey());
    // Keys reach the store's SQL only through this check.
    EXPECT_FALSE(PVSortDescriptor{"endDate; DROP TABLE samples"}.isKnownKey());
}

TEST(PVSampleTypeActivity, URLsNameSampleTypes) {
    // An empty code means the URL must yield no type. A type can be named by its identifier, with
    // or without slashes around it, or by number after "sampletype/". Being a known type is not
    // enough: characteristics and activity summaries are refused because they are not sample
    // types.
    struct Case {
        const char* url;
        std::optional<int64_t> code;
    } cases[] = {
        {"x-health:PVQuantityTypeIdentifierHeartRate", 5},
        {"x-health://PVCategoryTypeIdentifierSleepAnalysis/", 63},
        {"x-health:sampletype/139", 139},
        {"x-health:sampletype/100", std::nullopt},  // activity summaries are not samples
        {"x-health:PVCharacteristicTypeIdentifierBloodType", std::nullopt},
        {"x-health:sampletype/abc", std::nullopt},
        {"x-health:MedicalID", std::nullopt},
        {"x-health:", std::nullopt},
    };
    for (const Case& c : cases) {
        auto url = base::URL::parse(c.url);
        ASSERT_TRUE(url) << c.url;
        auto type = PVSampleTypeFromURL(*url);
        EXPECT_EQ(type ? std::optional(type->code()) : std::nullopt, c.code) << c.url;
    }
    auto heartRate = PVSampleType::dataTypeWithCode(5);
    // The URL built for a type must be one the parser accepts, so the two functions have to change
    // together.
    EXPECT_EQ(PVSampleTypeFromURL(PVURLForSampleType(*heartRate)), heartRate);
}

TEST(PVSampleTypeActivity, ActivitiesCarryTheTypeCode) {
    auto sleep = PVSampleType::dataTypeWithCode(63);
    PVSampleTypeActivity activity = PVCreateActivityForSampleType(*sleep);
    EXPECT_EQ(activity.activityType, PVHealthAppActivityType);
    // Only the numeric code travels in the user info, and the receiver has to look the type up
    // again from it.
    EXPECT_EQ(activity.userInfo[PVSampleTypeActivityKey].getInt64(), 63);
    base::Value value = activity.toValue();
    EXPECT_EQ(value["activityType"].asString(), PVHealthAppActivityType);
    EXPECT_EQ(value["userInfo"][PVSampleTypeActivityKey].asInt64(), 63);
    EXPECT_TRUE(value["eligibleForHandoff"].asBool());
    // The whole value must stay within property list types, so anything added to the user info is
    // bound by that too.
    EXPECT_TRUE(value.isPropertyList());
}

TEST(PVObject, ARestoredIdentifierGoesToTheNextObjectOnlyAndNestsInsideAnother) {
    auto type = PVQuantityType::quantityTypeForIdentifier(PVQuantityTypeIdentifierHeartRate);
    ASSERT_TRUE(type);
    // Every call constructs a new sample from the same inputs, so the identifier is what tells the
    // results apart.
    const auto make = [&] {
        return PVQuantitySample::quantitySampleWithType(
            type, PVQuantity(PVUnit::parse("count/min").value(), 60), base::Date(0), base::Date(0),
            PVMetadata());
    };
    const base::UUID outer, inner;
    // Declared outside the scopes so that the identifiers can be compared after every guard has
    // been destroyed.
    std::shared_ptr<PVQuantitySample> first, member, owner, after;
    {
        const PVObject::RestoringUUID restoring(outer);
        {
            // The nested guard serves the member and then ends, without using up or losing the
            // outer identifier, which is still waiting for the owner.
            const PVObject::RestoringUUID nested(inner);
            member = make();
        }
        // The order of these two calls matters: the first object built takes the outer identifier,
        // and the next gets a fresh one although the guard is still in scope.
        owner = make();
        first = make();
    }
    {
        // One that nothing takes is gone when its scope ends.
        const PVObject::RestoringUUID unused(outer);
    }
    after = make();
    EXPECT_EQ(member->UUID(), inner);
    EXPECT_EQ(owner->UUID(), outer);
    EXPECT_NE(first->UUID(), outer);
    EXPECT_NE(first->UUID(), inner);
    EXPECT_NE(after->UUID(), outer);
}

}  // namespace
