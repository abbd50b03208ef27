// healthstore demo, stats and list: a seed always makes the same data, the
// data covers what the charts show from a phone and a watch, and stats gives
// one line per day with values for heart rate and steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "base/Make.h"
#include "base/TimeZone.h"
#include "health/PVHealthStore.h"
#include "health/PVPredicate.h"
#include "health/PVTypeIdentifiers.h"
#include "healthstore/StoreCalls.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

using namespace health;
using healthstore_testing::runTool;
using nlohmann::json;

namespace {

// Runs the tool against stores in a temporary folder that each test has to itself. demoSamples()
// makes a store and reads it back through the JSON export, so its callers compare what was stored,
// and the store stays open to further checks under the same name.
class HealthStoreDemoTest : public ::testing::Test {
  protected:
    std::string folder(const std::string& name) const { return (dir / name).string(); }

    // A demo store's samples, without their UUIDs (new ones every run).
    json demoSamples(const std::string& name,
                     const std::string& seed,
                     const std::string& end,
                     bool keepUUIDs = false) {
        // The length is fixed at ten days; the tests that use this helper count on it in their
        // date bounds.
        auto run = runTool(
            {"demo", "--store", folder(name), "--seed", seed, "--days", "10", "--end", end});
        // EXPECT is used because a gtest ASSERT returns without a value, which a function
        // returning json cannot do.
        EXPECT_EQ(run.status, 0) << run.err;
        auto exported = runTool({"export-json", "--store", folder(name)});
        EXPECT_EQ(exported.status, 0) << exported.err;
        json samples = json::parse(exported.out).at("samples");
        for (auto& sample : samples) {
            if (keepUUIDs)
                continue;
            sample.erase("uuid");
            sample.erase("workout");  // a workout's UUID, new each run
            // Samples that contain others carry a UUID on each member as well, and these would
            // also differ between runs.
            if (sample.contains("objects")) {
                for (auto& member : sample["objects"])
                    member.erase("uuid");
            }
        }
        return samples;
    }

    testing_support::TempDir dir;
};

TEST_F(HealthStoreDemoTest, ASeedAlwaysMakesTheSameData) {
    const json first = demoSamples("a", "42", "2024-03-31");
    // Two empty or nearly empty stores would compare equal and prove nothing, so the size is
    // checked first.
    ASSERT_GT(first.size(), 1000u);
    // Each run writes to a folder of its own; a shared one would mix the samples of several runs.
    EXPECT_EQ(demoSamples("b", "42", "2024-03-31"), first);
    EXPECT_NE(demoSamples("c", "43", "2024-03-31"), first);
}

TEST_F(HealthStoreDemoTest, DataCoversTheChartedTypesFromPhoneAndWatch) {
    // The UUIDs are kept because the workout is looked up by its UUID further down.
    const json samples = demoSamples("a", "1", "2024-03-31", true);
    std::map<std::string, std::set<std::string>> sourcesByType;
    // "9" sorts after any timestamp that begins with "2", so the first sample replaces it.
    std::string earliest = "9";
    for (const auto& sample : samples) {
        // The timestamps share one ISO 8601 form in UTC, so comparing them as strings compares
        // them in time.
        earliest = std::min(earliest, sample["start"].get<std::string>());
        sourcesByType[sample["type"]].insert(sample["source"].get<std::string>());
        // Ten whole days in UTC (the tests' zone), nothing after the end.
        EXPECT_GE(sample["start"].get<std::string>(), "2024-03-22T00:00:00Z");
        // A sample without an end counts as ending at its start. An end date given without a time
        // includes that whole day, so the bound is the midnight after it.
        EXPECT_LE(sample.value("end", sample["start"].get<std::string>()), "2024-04-01T00:00:00Z");
    }
    EXPECT_EQ(earliest.substr(0, 10), "2024-03-22");
    const std::string phone = "com.quenvar.health.phone", watch = "com.quenvar.health.watch";
    // The sets are compared exactly, so an extra writer fails just as a missing one does. Types
    // that are not listed here are not checked.
    const std::map<std::string, std::set<std::string>> expected = {
        {PVQuantityTypeIdentifierHeartRate, {watch}},
        {PVQuantityTypeIdentifierStepCount, {phone, watch}},
        {PVQuantityTypeIdentifierDistanceWalkingRunning, {phone, watch}},
        {PVQuantityTypeIdentifierFlightsClimbed, {phone, watch}},
        {PVQuantityTypeIdentifierActiveEnergyBurned, {watch}},
        {PVQuantityTypeIdentifierBasalEnergyBurned, {watch}},
        {PVQuantityTypeIdentifierQuenvarExerciseTime, {watch}},
        {PVCategoryTypeIdentifierQuenvarStandHour, {watch}},
        {PVCategoryTypeIdentifierSleepAnalysis, {phone, watch}},
        {PVQuantityTypeIdentifierRestingHeartRate, {watch}},
        {PVQuantityTypeIdentifierWalkingHeartRateAverage, {watch}},
        {PVQuantityTypeIdentifierHeartRateVariabilitySDNN, {watch}},
        {PVQuantityTypeIdentifierRespiratoryRate, {watch}},
        {PVQuantityTypeIdentifierOxygenSaturation, {watch}},
        {PVQuantityTypeIdentifierEnvironmentalAudioExposure, {watch}},
        {PVWorkoutTypeIdentifier, {watch}},
        {PVCorrelationTypeIdentifierBloodPressure, {phone}},
        {PVCorrelationTypeIdentifierFood, {phone}},
        {PVQuantityTypeIdentifierDietaryWater, {phone}},
        {PVQuantityTypeIdentifierBodyMass, {phone}},
        {PVQuantityTypeIdentifierBodyMassIndex, {phone}},
        {PVQuantityTypeIdentifierBodyFatPercentage, {phone}},
        {PVQuantityTypeIdentifierHeight, {phone}},
    };
    // operator[] makes an empty set for a type that has no samples, so its absence shows up as a
    // mismatch naming the type.
    for (const auto& [type, sources] : expected)
        EXPECT_EQ(sourcesByType[type], sources) << type;

    // A workout holds the heart rates, energy and distance the watch recorded during it.
    auto store = base::make<PVHealthStore>(std::filesystem::path(folder("a")));
    // The workout is picked from the export, and its UUID then selects the samples belonging to it
    // in the opened store.
    auto workout = std::find_if(samples.begin(), samples.end(), [](const json& sample) {
        return sample["type"] == PVWorkoutTypeIdentifier;
    });
    // The iterator is dereferenced next, so the test has to stop here if there is no workout.
    ASSERT_NE(workout, samples.end());
    const StorePredicate during(PVPredicate::workoutObjects(
        *base::UUID::fromString((*workout)["uuid"].get<std::string>())));
    for (const char* type :
         {PVQuantityTypeIdentifierHeartRate, PVQuantityTypeIdentifierActiveEnergyBurned}) {
        auto recorded =
            healthstore::samplesAndWait(store, PVObjectType::typeForIdentifier(type), during, 0);
        // The result is dereferenced below, so a failed query must end the test, while an empty
        // one is reported and the loop goes on to the next type.
        ASSERT_TRUE(recorded.ok());
        EXPECT_FALSE(recorded->empty()) << type;
        for (const auto& sample : *recorded) {
            // Both sides are ISO 8601 text, so each sample is held within the workout's own start
            // and end as strings.
            EXPECT_GE(sample->startDate().iso8601(), (*workout)["start"].get<std::string>());
            EXPECT_LE(sample->endDate().iso8601(), (*workout)["end"].get<std::string>());
        }
    }

    // And a day's rings for each day, from the watch's energy, exercise and stand hours.
    auto summaries = store->_activitySummaries(std::nullopt);
    ASSERT_TRUE(summaries.ok());
    // One summary for each of the ten days; the count is asserted because the first element is
    // read next.
    ASSERT_EQ(summaries->size(), 10u);
    // Ten days that end on the 31st begin on the 22nd, so the summaries run from the oldest day
    // on.
    EXPECT_EQ((*summaries)[0]->_gregorianDateComponents()->day(), 22);
    for (const auto& summary : *summaries) {
        EXPECT_GT(summary->activeEnergyBurned()->doubleValueForUnit(PVUnit::unitFromString("kcal")),
                  100);
        const double stood =
            summary->quenvarStandHours()->doubleValueForUnit(PVUnit::unitFromString("count"));
        // The bounds are wide because the figures come from generated data; they rule out days
        // that are nearly empty or implausibly full.
        EXPECT_GT(stood, 3);
        EXPECT_LE(stood, 18);
        EXPECT_TRUE(summary->quenvarExerciseTimeGoal().has_value());
    }
}

// Here the end carries a time of day, noon, so the last day is cut short and not filled up to
// midnight as with a plain date.
TEST_F(HealthStoreDemoTest, DemoLeavesOutWhatHasNotHappenedYet) {
    const json samples = demoSamples("a", "5", "2024-03-31T12:00:00Z");
    ASSERT_FALSE(samples.empty());
    // The empty string sorts before every timestamp, so the first sample replaces it.
    std::string latest;
    for (const auto& sample : samples) {
        // Checking the end and not the start also catches a sample that begins before noon and
        // runs past it.
        const std::string end = sample.value("end", sample["start"].get<std::string>());
        EXPECT_LE(end, "2024-03-31T12:00:00Z");
        latest = std::max(latest, end);
    }
    EXPECT_GT(latest, "2024-03-31T11:00:00Z");  // the morning is there
}

TEST_F(HealthStoreDemoTest, StatsPrintsEveryDayOfHeartRateAndSteps) {
    // Twenty days up to the 31st cover the 12th to the 31st; the check on days without data at the
    // end of this test relies on that first day.
    ASSERT_EQ(runTool({"demo", "--store", folder("a"), "--seed", "9", "--days", "20", "--end",
                       "2024-03-31"})
                  .status,
              0);
    auto heart = runTool({"stats", "--store", folder("a"), "--type",
                          PVQuantityTypeIdentifierHeartRate, "--days", "7", "--end", "2024-03-31"});
    ASSERT_EQ(heart.status, 0) << heart.err;
    auto lines = heart.lines();
    // Asserted because the loop works out the expected date from the line's index.
    ASSERT_EQ(lines.size(), 7u) << heart.out;
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].substr(0, 10), "2024-03-" + std::to_string(25 + i)) << lines[i];
        double average = 0, minimum = 0, maximum = 0;
        // The first ten characters are the date. sscanf counts the values it stored, so 3 means
        // that all the labels and numbers were in place.
        ASSERT_EQ(std::sscanf(lines[i].c_str() + 10, "  average %lf  minimum %lf  maximum %lf",
                              &average, &minimum, &maximum),
                  3)
            << lines[i];
        // The strict comparisons need heart rates that vary within the day; a single reading would
        // make all three equal.
        EXPECT_LT(minimum, average);
        EXPECT_LT(average, maximum);
        EXPECT_GT(minimum, 35);
        EXPECT_LT(maximum, 200);
        EXPECT_NE(lines[i].find("count/min"), std::string::npos);
    }

    // Steps are summed; in another unit when asked.
    auto steps = runTool(
        {"stats", "--store", folder("a"), "--type", "7", "--days", "3", "--end", "2024-03-31"});
    ASSERT_EQ(steps.status, 0) << steps.err;
    ASSERT_EQ(steps.lines().size(), 3u);
    for (const auto& line : steps.lines()) {
        double sum = 0;
        // This run names its type by number where the heart rate run used the identifier. The line
        // must show a sum and no average.
        ASSERT_EQ(std::sscanf(line.c_str() + 10, "  sum %lf count", &sum), 1) << line;
        EXPECT_GT(sum, 1000);
    }
    auto distance = runTool({"stats", "--store", folder("a"), "--type",
                             PVQuantityTypeIdentifierDistanceWalkingRunning, "--days", "1",
                             "--unit", "km", "--end", "2024-03-31"});
    // The output is searched as a whole below, which tells about this one day only if there is a
    // single line.
    ASSERT_EQ(distance.lines().size(), 1u);
    EXPECT_NE(distance.out.find(" km  ("), std::string::npos) << distance.out;

    // Days before the demo have no data.
    auto before = runTool(
        {"stats", "--store", folder("a"), "--type", "7", "--days", "2", "--end", "2024-03-12"});
    // The two days asked for are the 11th and the 12th. The demo starts on the 12th, so the first
    // line has no data and the second has some, which pins the edge from both sides.
    ASSERT_EQ(before.lines().size(), 2u);
    EXPECT_NE(before.lines()[0].find("no data"), std::string::npos) << before.out;
    EXPECT_EQ(before.lines()[1].find("no data"), std::string::npos) << before.out;
}

TEST_F(HealthStoreDemoTest, DaysAreLocalCalendarDaysAcrossTheClockChange) {
    // The zone is set before the demo is made, so the making and the reading of the days use the
    // same calendar.
    base::TimeZone::setDefault(*base::TimeZone::named("Europe/Berlin"));
    // The clocks go forward on 31 March 2024: a day of 23 hours.
    auto demo = runTool({"demo", "--store", folder("a"), "--days", "4", "--end", "2024-04-01"});
    // Six days are asked for where the demo made four, which leaves one empty day on either side
    // of the data.
    auto steps = runTool(
        {"stats", "--store", folder("a"), "--type", "7", "--days", "6", "--end", "2024-04-02"});
    auto first = runTool({"list", "--store", folder("a"), "--limit", "1"});
    // The zone is reset before the first assertion, because a failing ASSERT leaves the test at
    // once and later tests would then run in Berlin time.
    base::TimeZone::resetDefault();
    ASSERT_EQ(demo.status, 0) << demo.err;
    std::vector<std::string> days;
    // Each line is cut down to its date, with " -" added when the day has no data, so one
    // comparison checks dates and gaps together.
    for (const auto& line : steps.lines())
        days.push_back(line.substr(0, 10) +
                       (line.find("no data") == std::string::npos ? "" : " -"));
    // Stepping by a fixed 24 hours would drift off midnight after the short day; the list shows
    // each date once and in order.
    EXPECT_EQ(days, (std::vector<std::string>{"2024-03-28 -", "2024-03-29", "2024-03-30",
                                              "2024-03-31", "2024-04-01", "2024-04-02 -"}))
        << steps.out;
    EXPECT_EQ(days.size(), 6u);
    // The first local day starts at midnight in Berlin, 23:00 UTC the day before.
    EXPECT_EQ(first.out.substr(0, 13), "2024-03-28T23") << first.out;
}

TEST_F(HealthStoreDemoTest, ListPrintsSamplesByStartDate) {
    // No seed is given, so the checks below rest on order and layout and not on particular values.
    ASSERT_EQ(
        runTool({"demo", "--store", folder("a"), "--days", "2", "--end", "2024-03-31"}).status, 0);
    auto run = runTool({"list", "--store", folder("a"), "--type", PVQuantityTypeIdentifierHeartRate,
                        "--limit", "4"});
    ASSERT_EQ(run.status, 0) << run.err;
    auto lines = run.lines();
    // Four lines is the limit itself, so the store must hold at least that many heart rates.
    ASSERT_EQ(lines.size(), 4u);
    for (size_t i = 0; i < lines.size(); ++i) {
        // The spaces are part of the search, so the type has to stand as a column of its own.
        EXPECT_NE(lines[i].find("  PVQuantityTypeIdentifierHeartRate  "), std::string::npos);
        EXPECT_NE(lines[i].find(" count/min  com.quenvar.health.watch"), std::string::npos);
        if (i > 0) {
            // The first 20 characters are the whole timestamp, from the year to the Z. Equal
            // starts are allowed.
            EXPECT_LE(lines[i - 1].substr(0, 20), lines[i].substr(0, 20));
        }
    }
    // Two days up to the 31st begin on the 30th, so the list starts from the oldest sample and not
    // the newest.
    EXPECT_EQ(lines[0].substr(0, 11), "2024-03-30T");
    // Without a type the list draws on all samples, and the limit still decides how many are
    // printed.
    auto all = runTool({"list", "--store", folder("a"), "--limit", "50"});
    EXPECT_EQ(all.lines().size(), 50u);
}

}  // namespace

namespace {

// The Sources tab's writers: two apps (one registered with --apps, with its
// permissions), a thermometer recorded by the phone, and the gym bike.
TEST(HealthStoreDemoSources, DemoAddsAppsAnAccessoryAndGymEquipment) {
    // The registry lies beside the store in the same temporary folder, so both are removed when
    // the test ends.
    testing_support::TempDir dir;
    const auto store = (dir / "store").string();
    const auto registry = dir / "apps";
    ASSERT_EQ(runTool({"demo", "--store", store, "--seed", "3", "--days", "5", "--end",
                       "2024-03-31", "--apps", registry.string()})
                  .status,
              0);
    EXPECT_TRUE(std::filesystem::exists(registry / "com.example.glucoselog.json"));
    // This app writes samples, as checked below, yet gets no registry entry, so being a source
    // does not depend on being registered.
    EXPECT_FALSE(std::filesystem::exists(registry / "com.example.brewtracker.json"));

    const json samples = json::parse(runTool({"export-json", "--store", store}).out)["samples"];
    std::map<std::string, std::set<std::string>> sourcesByType;
    std::set<std::string> thermometerSources;
    for (const auto& sample : samples) {
        sourcesByType[sample["type"]].insert(sample.value("source", ""));
        // A sample need not have a device, so the key is tested before it is read. The set
        // collects the writers of the samples that carry this one identifier.
        if (sample.contains("device") &&
            sample["device"].value("localIdentifier", "") == "5E1A7C3B-2D4F-4B8E-9C61-7A0F3E2D1B94")
            thermometerSources.insert(sample.value("source", ""));
    }
    // Beside what the phone and the watch write of the same types.
    EXPECT_TRUE(
        sourcesByType[PVQuantityTypeIdentifierBloodGlucose].count("com.example.glucoselog"));
    EXPECT_TRUE(
        sourcesByType[PVQuantityTypeIdentifierDietaryCaffeine].count("com.example.brewtracker"));
    EXPECT_TRUE(sourcesByType[PVQuantityTypeIdentifierDistanceCycling].count(
        PVDeviceConnectedGymIdentifier));
    // The device and the source are separate: the samples name the thermometer as device but the
    // phone as writer. Comparing the whole set also fails if no such sample exists.
    EXPECT_EQ(thermometerSources, std::set<std::string>({"com.quenvar.health.phone"}));

    auto opened = base::make<PVHealthStore>(std::filesystem::path(store));
    // The records arrive through a callback, and the promise carries them back to the test.
    std::promise<std::map<int64_t, PVAuthorizationRecord>> records;
    // The callback holds the promise by reference; get() below waits for the answer, so the
    // promise is still alive when it is set.
    opened->authorizationRecordsForBundleIdentifier(
        "com.example.glucoselog", [&](auto answer, auto) { records.set_value(answer); });
    // A set drops repeats, so the comparison asks which statuses occur and not how often: both
    // must be present and no other.
    std::set<int64_t> statuses;
    for (const auto& [code, record] : records.get_future().get())
        statuses.insert(record.status);
    EXPECT_EQ(statuses, std::set<int64_t>({101, 104}));
}

}  // namespace
