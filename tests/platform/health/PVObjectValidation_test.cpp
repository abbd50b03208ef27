/*
 * Checks which health samples may be saved and how the sample classes hold what they are given.
 * Small builder functions make samples around one fixed hour, and the tests hand them to
 * PVValidateObjectForSave or its batch form, which answers with an optional error where none means
 * accepted. Bad units, dates, values and metadata get through construction and are refused as an
 * error at that later step. A null type, a null member or a route without locations is stopped
 * earlier, when the factory throws base::AssertionFailure. The last tests read built samples back
 * to check order, duplicates, durations and parsed document fields. The tests share nothing but
 * constants and builders, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "base/Assert.h"
#include "health/PVCDADocumentSample.h"
#include "health/PVCategorySample.h"
#include "health/PVCategoryValues.h"
#include "health/PVCorrelation.h"
#include "health/PVError.h"
#include "health/PVHeartbeatSeriesSample.h"
#include "health/PVObjectValidation.h"
#include "health/PVQuantitySample.h"
#include "health/PVTypeIdentifiers.h"
#include "health/PVWorkout.h"
#include "health/PVWorkoutRoute.h"

namespace {

using namespace health;

// The duration tests rely on the distance between these two dates: exactly 3600 seconds, or 60
// minutes.
const base::Date kStart(700000000);
const base::Date kEnd = kStart.addingTimeInterval(3600);

PVQuantityTypePtr quantityType(const char* identifier) {
    return PVObjectType::quantityTypeForIdentifier(identifier);
}

// By default the start and the end are the same moment, which is valid for a sample. The unit is
// passed as text so that a test can pair the heart rate type with a unit that parses but does not
// suit it, such as kg; the factory lets this through and leaves the refusal to validation.
PVSamplePtr heartRate(double bpm,
                      base::Date start = kStart,
                      base::Date end = kStart,
                      const char* unit = "count/min") {
    return PVQuantitySample::quantitySampleWithType(quantityType(PVQuantityTypeIdentifierHeartRate),
                                                    PVQuantity(PVUnit::unitFromString(unit), bpm),
                                                    start, end);
}

PVSamplePtr pressure(const char* identifier, double mmHg, base::Date date = kStart) {
    return PVQuantitySample::quantitySampleWithType(
        quantityType(identifier), PVQuantity(PVUnit::millimeterOfMercuryUnit(), mmHg), date, date);
}

// The default span is the single moment kStart. That matches the default date of pressure(), so
// members built with defaults lie within the correlation without further arguments.
PVSamplePtr bloodPressure(PVSampleArray members,
                          base::Date start = kStart,
                          base::Date end = kStart) {
    return PVCorrelation::correlationWithType(
        PVObjectType::correlationTypeForIdentifier(PVCorrelationTypeIdentifierBloodPressure), start,
        end, std::move(members));
}

// The value is a plain integer rather than an enum, so tests can also pass numbers the sleep type
// does not define, such as 7 or 9.
PVSamplePtr sleepAnalysis(int64_t value, base::Date start = kStart, base::Date end = kEnd) {
    return PVCategorySample::categorySampleWithType(
        PVObjectType::categoryTypeForIdentifier(PVCategoryTypeIdentifierSleepAnalysis), value,
        start, end);
}

// Picks between two factories. With events, the duration argument is not passed on and the workout
// works its duration out from the events. Without events the given duration is used, where 0 means
// the whole span: the default gives 3600 seconds for kStart to kEnd, while 7200 is kept and later
// refused as longer than the workout.
PVSamplePtr workout(PVWorkoutActivityType activity,
                    std::optional<PVQuantity> energy,
                    std::optional<PVQuantity> distance,
                    double duration = 0,
                    std::vector<PVWorkoutEvent> events = {}) {
    if (!events.empty())
        return PVWorkout::workoutWithActivityType(activity, kStart, kEnd, std::move(events), energy,
                                                  distance);
    return PVWorkout::workoutWithActivityType(activity, kStart, kEnd, duration, energy, distance);
}

TEST(PVObjectValidation, AcceptsWellFormedObjects) {
    // The table mixes instants with spans, and includes a workout with neither energy nor
    // distance, since both are optional. The count/s heart rate shows that a unit needs only to be
    // compatible with the type, not to be its usual one. The last heartbeat lies at 2.0 seconds in
    // a series 2 seconds long, so an offset equal to the length still counts as inside.
    PVSamplePtr accepted[] = {
        heartRate(72),
        heartRate(1.2, kStart, kStart, "count/s"),
        sleepAnalysis(PVCategoryValueSleepAnalysisAsleep),
        bloodPressure({pressure(PVQuantityTypeIdentifierBloodPressureSystolic, 120),
                       pressure(PVQuantityTypeIdentifierBloodPressureDiastolic, 80)}),
        workout(PVWorkoutActivityTypeRunning, PVQuantity(PVUnit::kilocalorieUnit(), 300),
                PVQuantity(PVUnit::meterUnit(PVMetricPrefix::Kilo), 5)),
        workout(PVWorkoutActivityTypeYoga, std::nullopt, std::nullopt),
        PVWorkoutRoute::workoutRouteWithLocations(
            {PVLocation{kStart, 52.5, 13.4}, PVLocation{kEnd, 52.51, 13.41}}),
        PVHeartbeatSeriesSample::heartbeatSeriesWithBeats(
            kStart, kStart.addingTimeInterval(2), {{0.0, false}, {0.8, false}, {2.0, true}}),
        PVCDADocumentSample::CDADocumentSampleWithData({'<', 'a', '/', '>'}, kStart, kEnd),
    };
    for (const PVSamplePtr& sample : accepted) {
        auto error = PVValidateObjectForSave(*sample);
        EXPECT_FALSE(error.has_value())
            << sample->description() << ": " << (error ? error->localizedDescription() : "");
    }
}

// The cases mostly keep the builders' defaults and spoil a single thing, so that the complaint can
// be tied to one rule. A new rule in the validator should get a row here with a piece of its
// message.
TEST(PVObjectValidation, RefusesWhatTheStoreCannotKeep) {
    struct Case {
        const char* what;
        // Returning the base pointer lets one table hold lambdas that produce different sample
        // classes. The object is made inside the loop, so a factory that throws does so under the
        // trace naming its case.
        std::function<PVObjectPtr()> make;
        // A fragment of the expected message, not the whole text, so the wording around it may
        // change.
        const char* complaint;
    } cases[] = {
        {"end before start", [] { return heartRate(72, kEnd, kStart); }, "before it starts"},
        {"a unit that does not fit", [] { return heartRate(72, kStart, kStart, "kg"); },
         "does not fit"},
        {"a count where a rate belongs", [] { return heartRate(72, kStart, kStart, "count"); },
         "does not fit"},
        {"a value that is not a number", [] { return heartRate(std::nan("")); }, "finite"},
        {"a non-finite date", [] { return heartRate(72, kStart, base::Date(INFINITY)); }, "finite"},
        {"an unknown type",
         [] {
             // Built by hand instead of looked up, giving a type object whose code 5 is combined
             // with the heart rate identifier. Its unit and value are in order, so only the type
             // can be the cause of the refusal: a familiar identifier does not make a type known.
             auto stray = std::make_shared<PVQuantityType>(5, PVQuantityTypeIdentifierHeartRate,
                                                           PVQuantityAggregationStyle::Discrete,
                                                           PVUnit::unitFromString("count/min"));
             return PVQuantitySample::quantitySampleWithType(
                 stray, PVQuantity(PVUnit::unitFromString("count/min"), 72), kStart, kStart);
         },
         "unknown sample type"},
        {"a category value outside the type", [] { return sleepAnalysis(7); }, "not a value"},
        {"a correlation with a member of another type",
         [] { return bloodPressure({heartRate(72)}); }, "cannot be members"},
        {"a correlation with a bad member",
         [] {
             // The member is dated kEnd while the correlation covers only the moment kStart, so it
             // lies 3600 seconds too late. Its type is allowed, which keeps this case apart from
             // the one with a heart rate member.
             return bloodPressure(
                 {pressure(PVQuantityTypeIdentifierBloodPressureSystolic, 120, kEnd)}, kStart,
                 kStart);
         },
         "within the correlation"},
        {"an empty correlation", [] { return bloodPressure({}); }, "needs objects"},
        {"a workout's energy in metres",
         [] {
             // Metres are a valid unit, just not one of energy. The distance is left out so that
             // the complaint can only concern the energy; the next case does the reverse.
             return workout(PVWorkoutActivityTypeRunning, PVQuantity(PVUnit::meterUnit(), 300),
                            std::nullopt);
         },
         "energy"},
        {"a workout's distance in kilocalories",
         [] {
             return workout(PVWorkoutActivityTypeRunning, std::nullopt,
                            PVQuantity(PVUnit::kilocalorieUnit(), 3));
         },
         "distance"},
        {"a workout longer than its span",
         [] { return workout(PVWorkoutActivityTypeRunning, std::nullopt, std::nullopt, 7200); },
         "duration"},
        {"an unknown activity", [] { return workout(9999, std::nullopt, std::nullopt); },
         "activity type"},
        {"a workout event outside the workout",
         [] {
             // The lap starts one second after kEnd and has no length, so it is outside by the
             // smallest step used here. Passing an event also means that the duration of 0 is not
             // used.
             return workout(PVWorkoutActivityTypeRunning, std::nullopt, std::nullopt, 0,
                            {PVWorkoutEvent(PVWorkoutEventTypeLap,
                                            base::DateInterval(kEnd.addingTimeInterval(1), 0.0))});
         },
         "event"},
        {"route locations out of order",
         [] {
             // The constructor is called directly because workoutRouteWithLocations puts locations
             // into time order and takes the span from them, so it could not produce this route.
             // The two locations are reversed but both lie within kStart to kEnd, leaving the
             // order as the only mistake.
             return std::make_shared<PVWorkoutRoute>(
                 kStart, kEnd,
                 std::vector<PVLocation>{PVLocation{kEnd, 1, 1}, PVLocation{kStart, 1, 1}}, 2,
                 PVMetadata(), std::nullopt);
         },
         "time order"},
        {"heartbeats past the end",
         [] {
             // The series lasts 1 second. The beat at 0.5 fits and the one at 1.5 is half a second
             // past the end, so one late beat is enough to refuse the whole series.
             return PVHeartbeatSeriesSample::heartbeatSeriesWithBeats(
                 kStart, kStart.addingTimeInterval(1), {{0.5, false}, {1.5, false}});
         },
         "heartbeats"},
        {"metadata that is not a dictionary",
         [] {
             auto sample = heartRate(72);
             // Metadata is set after construction and the setter takes any base::Value, even plain
             // text, so its shape is checked only when the sample is validated.
             sample->_setMetadata(base::Value("text"));
             return sample;
         },
         "dictionary"},
        {"metadata with a mistyped known key",
         [] {
             auto sample = heartRate(72);
             // A key the library knows has a fixed value type. The text "yes" is not converted to
             // a bool; it is refused.
             sample->_setMetadata(base::Value::dictionary({{PVMetadataKeyWasUserEntered, "yes"}}));
             return sample;
         },
         "bool"},
        {"metadata with an array value",
         [] {
             auto sample = heartRate(72);
             // The key is a free one here, so the complaint is about the kind of value: an array
             // is not accepted even when its elements are plain numbers.
             sample->_setMetadata(base::Value::dictionary({{"list", base::Value::array({1})}}));
             return sample;
         },
         "string, number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The temporary pointer returned by make() lives until the end of this statement, long
        // enough for the call. The error must therefore stand on its own and not refer back to the
        // sample.
        auto error = PVValidateObjectForSave(*c.make());
        // This has to be an ASSERT, since the checks below dereference the error. One accepted
        // case therefore ends the test, and the later rows are not tried.
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->domain(), PVErrorDomain);
        EXPECT_EQ(error->code(), PVErrorInvalidArgument);
        EXPECT_NE(error->localizedDescription().find(c.complaint), std::string::npos)
            << error->localizedDescription();
        // Callers can tell a refused object from a store that is locked, which matters because the
        // first will fail again however often it is retried.
        EXPECT_FALSE(pv_isDatabaseAccessibilityError(*error));
    }
}

TEST(PVObjectValidation, ABatchFailsOnItsFirstRefusal) {
    // The second and the third object are both bad, for different reasons. Expecting the complaint
    // about dates proves that the batch reports the earliest refusal and not the last one.
    std::vector<PVObjectPtr> batch{heartRate(72), heartRate(72, kEnd, kStart), sleepAnalysis(9)};
    auto error = PVValidateObjectsForSave(batch);
    ASSERT_TRUE(error);
    EXPECT_NE(error->localizedDescription().find("before it starts"), std::string::npos);
    EXPECT_TRUE(PVValidateObjectsForSave({heartRate(60), sleepAnalysis(0)}) == std::nullopt);
    // A null pointer in a batch is answered with an error instead of being dereferenced.
    EXPECT_TRUE(PVValidateObjectsForSave({nullptr}).has_value());
}

// Domain and code must both match. The two negative checks change one of them at a time: first the
// right domain with another code, then the right code in the base domain.
TEST(PVError, TheDatabaseAccessibilityErrorIsRecognised) {
    EXPECT_TRUE(pv_isDatabaseAccessibilityError(
        PVErrorWithCode(PVErrorDatabaseInaccessible, "Protected health data is inaccessible")));
    EXPECT_FALSE(
        pv_isDatabaseAccessibilityError(base::Error(PVErrorDomain, PVErrorInvalidArgument)));
    EXPECT_FALSE(pv_isDatabaseAccessibilityError(
        base::Error(base::kBaseErrorDomain, PVErrorDatabaseInaccessible)));
}

TEST(PVSamples, FactoriesCheckTheirArguments) {
    EXPECT_THROW(
        PVQuantitySample::quantitySampleWithType(nullptr, PVQuantity(PVUnit(), 1), kStart, kStart),
        base::AssertionFailure);
    EXPECT_THROW(PVWorkoutRoute::workoutRouteWithLocations({}), base::AssertionFailure);
    // An empty member list passes the factory and is refused at validation, but a null member is
    // stopped here, so a finished correlation holds no null pointers.
    EXPECT_THROW(bloodPressure({nullptr}), base::AssertionFailure);
}

TEST(PVSamples, CorrelationsKeepEachMemberOnceInOrder) {
    auto systolic = pressure(PVQuantityTypeIdentifierBloodPressureSystolic, 120);
    auto diastolic = pressure(PVQuantityTypeIdentifierBloodPressureDiastolic, 80);
    // The systolic sample is passed first and last. The repeat is dropped and the first position
    // is kept, leaving systolic, diastolic. The cast is unchecked, which is fine because
    // bloodPressure() builds a correlation.
    auto correlation =
        std::static_pointer_cast<PVCorrelation>(bloodPressure({systolic, diastolic, systolic}));
    ASSERT_EQ(correlation->objects().size(), 2u);
    EXPECT_EQ(correlation->objects()[0], systolic);
    // Looks the type up by its numeric code; 17 is the diastolic type, so the systolic member has
    // to be filtered out.
    auto found = correlation->objectsForType(*PVObjectType::dataTypeWithCode(17));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], diastolic);
}

TEST(PVSamples, AWorkoutsDurationLeavesOutItsPauses) {
    auto at = [](double minutes) { return kStart.addingTimeInterval(minutes * 60); };
    // The pause from minute 10 to 15 takes off 5 minutes. The motion pause at minute 50 has no
    // matching resume, so it runs to the end of the workout and takes off 10. The lap takes off
    // nothing.
    auto made = std::static_pointer_cast<PVWorkout>(
        workout(PVWorkoutActivityTypeRunning, std::nullopt, std::nullopt, 0,
                {PVWorkoutEvent(PVWorkoutEventTypePause, base::DateInterval(at(10), 0.0)),
                 PVWorkoutEvent(PVWorkoutEventTypeResume, base::DateInterval(at(15), 0.0)),
                 PVWorkoutEvent(PVWorkoutEventTypeLap, base::DateInterval(at(20), 0.0)),
                 PVWorkoutEvent(PVWorkoutEventTypeMotionPaused, base::DateInterval(at(50), 0.0))}));
    // 60 minutes less 5 paused and the last 10 without motion.
    EXPECT_DOUBLE_EQ(made->duration(), 45 * 60);
    // Working out the duration does not consume the events; the lap and the unclosed pause are
    // kept as well.
    EXPECT_EQ(made->workoutEvents().size(), 4u);
    auto whole = std::static_pointer_cast<PVWorkout>(
        workout(PVWorkoutActivityTypeRunning, std::nullopt, std::nullopt));
    EXPECT_DOUBLE_EQ(whole->duration(), 3600);
    EXPECT_STREQ(PVWorkoutEventTypeName(PVWorkoutEventTypePauseOrResumeRequest),
                 "PVWorkoutEventTypePauseOrResumeRequest");
    // A value without a name gives a null pointer rather than a placeholder text, so callers must
    // check before they use it as a string.
    EXPECT_EQ(PVWorkoutEventTypeName(static_cast<PVWorkoutEventType>(9)), nullptr);
}

TEST(PVSamples, RoutesSpanTheirLocations) {
    // The latest location is given first. The start is taken from the earliest date and the end
    // from the latest, whatever the order of the input.
    auto route =
        PVWorkoutRoute::workoutRouteWithLocations({PVLocation{kEnd, 1, 1}, PVLocation{kStart, 2, 2},
                                                   PVLocation{kStart.addingTimeInterval(5), 3, 3}});
    EXPECT_EQ(route->startDate(), kStart);
    EXPECT_EQ(route->endDate(), kEnd);
    EXPECT_EQ(route->count(), 3);
    // Latitude 2 belongs to the location dated kStart, which was passed second, so the locations
    // themselves were sorted and not just the span.
    EXPECT_EQ(route->locations().front().latitude, 2);
    EXPECT_EQ(route->sampleType()->code(), 102);
}

TEST(PVSamples, ClinicalDocumentsShowTheirSummary) {
    // The text covers several parsing details at once. The title holds an entity that must be
    // decoded, and a section further down has its own title that must not replace the document's.
    // The patient's name has a space between its parts, while the author's parts touch and still
    // have to come out separated, as "Dr. Jo Lind".
    std::string xml = R"(<?xml version="1.0"?>
<ClinicalDocument xmlns="urn:hl7-org:v3">
  <title>Visit &amp; summary</title>
  <recordTarget><patientRole><patient>
    <name><given>Anna</given> <family>Berg</family></name>
  </patient></patientRole></recordTarget>
  <author><assignedAuthor><assignedPerson><name><prefix>Dr.</prefix><given>Jo</given><family>Lind</family></name></assignedPerson></assignedAuthor></author>
  <custodian><assignedCustodian><representedCustodianOrganization>
    <name>City Clinic</name></representedCustodianOrganization></assignedCustodian></custodian>
  <component><section><title>Vital signs</title></section></component>
</ClinicalDocument>)";
    auto sample = PVCDADocumentSample::CDADocumentSampleWithData(
        PVCDADocument::Data(xml.begin(), xml.end()), kStart, kEnd);
    const PVCDADocument& document = sample->document();
    EXPECT_EQ(document.title(), "Visit & summary");
    EXPECT_EQ(document.patientName(), "Anna Berg");
    EXPECT_EQ(document.authorName(), "Dr. Jo Lind");
    EXPECT_EQ(document.custodianName(), "City Clinic");
    // The original bytes stay available next to the parsed fields, with their full length.
    // withoutData() gives a document that has dropped them.
    ASSERT_TRUE(document.documentData());
    EXPECT_EQ(document.documentData()->size(), xml.size());
    EXPECT_FALSE(document.withoutData().documentData());
    EXPECT_EQ(sample->documentType()->identifier(), PVDocumentTypeIdentifierCDA);

    // A document that names nothing still saves, with empty fields.
    auto bare = PVCDADocumentSample::CDADocumentSampleWithData({'x'}, kStart, kEnd);
    EXPECT_EQ(bare->document().title(), "");
}

}  // namespace
