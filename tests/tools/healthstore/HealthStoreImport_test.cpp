// healthstore import and export-json: CSV and JSON samples reach the store as
// written and come back out in the import format; a malformed file is named
// with its line and leaves the store as it was.

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "base/Make.h"
#include "health/PVCategorySample.h"
#include "health/PVCategoryValues.h"
#include "health/PVHealthStore.h"
#include "health/PVQuantitySample.h"
#include "health/PVTypeIdentifiers.h"
#include "healthstore/StoreCalls.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

using namespace health;
using healthstore_testing::runTool;
using nlohmann::json;

namespace {

class HealthStoreImportTest : public ::testing::Test {
  protected:
    std::string write(const std::string& name, const std::string& text) {
        const auto path = dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    std::string store() const { return (dir / "store").string(); }

    // The export of a store as its list of sample records.
    json exported(const std::string& folder) {
        auto run = runTool({"export-json", "--store", folder});
        EXPECT_EQ(run.status, 0) << run.err;
        return json::parse(run.out).at("samples");
    }

    PVSampleArray samplesOf(const std::string& identifier) {
        auto store = base::make<PVHealthStore>(std::filesystem::path(this->store()));
        auto samples =
            healthstore::samplesAndWait(store, PVObjectType::typeForIdentifier(identifier), {}, 0);
        EXPECT_TRUE(samples.ok());
        return samples.ok() ? *samples : PVSampleArray{};
    }

    testing_support::TempDir dir;
};

TEST_F(HealthStoreImportTest, CSVSamplesAreStoredAsWritten) {
    const auto file =
        write("samples.csv",
              "\xEF\xBB\xBF# exported by hand, after a byte-order mark\n"
              "type,start,end,value,unit,source,sourceName\n"
              "PVQuantityTypeIdentifierHeartRate,2024-03-01T08:00:00Z,,72,count/min,,\n"
              "\n"
              "PVQuantityTypeIdentifierDistanceWalkingRunning,2024-03-01T08:00:00Z,"
              "2024-03-01T08:30:00Z,1.5,km,com.example.walker,\"Walker, the app\"\n"
              "PVCategoryTypeIdentifierSleepAnalysis,2024-03-01T23:00:00Z,"
              "2024-03-02T07:00:00Z,PVCategoryValueSleepAnalysisAsleep,,,\r\n"
              "7,2024-03-01T09:00:00Z,2024-03-01T09:10:00Z,800,,,\n");
    auto run = runTool({"import", "--store", store(), file});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Imported 4 samples from " + file + "\n");

    auto beats = samplesOf(PVQuantityTypeIdentifierHeartRate);
    ASSERT_EQ(beats.size(), 1u);
    auto beat = std::dynamic_pointer_cast<PVQuantitySample>(beats[0]);
    EXPECT_EQ(beat->quantity().doubleValueForUnit(PVUnit::unitFromString("count/min")), 72);
    EXPECT_EQ(beat->startDate(), *base::Date::fromISO8601("2024-03-01T08:00:00Z"));
    EXPECT_EQ(beat->endDate(), beat->startDate());  // an empty end is the start

    auto walks = samplesOf(PVQuantityTypeIdentifierDistanceWalkingRunning);
    ASSERT_EQ(walks.size(), 1u);
    auto walk = std::dynamic_pointer_cast<PVQuantitySample>(walks[0]);
    EXPECT_DOUBLE_EQ(walk->quantity().doubleValueForUnit(PVUnit::unitFromString("m")), 1500);
    EXPECT_EQ(walk->source().bundleIdentifier(), "com.example.walker");
    EXPECT_EQ(walk->source().name(), "Walker, the app");

    auto nights = samplesOf(PVCategoryTypeIdentifierSleepAnalysis);
    ASSERT_EQ(nights.size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<PVCategorySample>(nights[0])->value(),
              PVCategoryValueSleepAnalysisAsleep);

    // A data-type code names the type; an empty unit is the type's own.
    auto steps = samplesOf(PVQuantityTypeIdentifierStepCount);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(
        std::dynamic_pointer_cast<PVQuantitySample>(steps[0])->quantity()._unit().unitString(),
        "count");
}

TEST_F(HealthStoreImportTest, JSONOfEveryKindRoundTripsThroughExport) {
    const auto file = write("samples.json", R"({"samples": [
  {"type": "PVQuantityTypeIdentifierBodyMass", "start": "2024-03-01T07:00:00Z", "value": 154.5,
   "unit": "lb", "source": "com.example.scale", "sourceName": "Scale", "sourceKind": "application",
   "device": {"name": "Scale", "manufacturer": "Example"},
   "metadata": {"PVWasUserEntered": true, "_PVPrivateNote": "kept on the device"}},
  {"type": "PVCategoryTypeIdentifierSleepAnalysis", "start": "2024-03-01T23:00:00Z",
   "end": "2024-03-02T06:30:00Z", "value": 0},
  {"type": "PVCorrelationTypeIdentifierBloodPressure", "start": "2024-03-02T08:00:00Z",
   "objects": [
     {"type": "PVQuantityTypeIdentifierBloodPressureSystolic", "start": "2024-03-02T08:00:00Z", "value": 121, "unit": "mmHg"},
     {"type": "PVQuantityTypeIdentifierBloodPressureDiastolic", "start": "2024-03-02T08:00:00Z", "value": 79, "unit": "mmHg"}
   ]},
  {"type": "PVWorkoutTypeIdentifier", "start": "2024-03-02T18:00:00Z", "end": "2024-03-02T18:40:00Z",
   "activityType": "Running", "duration": 2300,
   "totalEnergyBurned": {"value": 410, "unit": "kcal"}, "totalDistance": {"value": 6.2, "unit": "km"}}
]})");
    auto run = runTool({"import", "--store", store(), file});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Imported 4 samples from " + file + "\n");

    json first = exported(store());
    ASSERT_EQ(first.size(), 4u);  // the members are written inside their correlation
    EXPECT_EQ(first[0]["value"], 154.5);
    EXPECT_EQ(first[0]["unit"], "lb");
    EXPECT_EQ(first[0]["sourceName"], "Scale");
    EXPECT_EQ(first[0]["device"]["manufacturer"], "Example");
    EXPECT_EQ(first[0]["metadata"], json({{"PVWasUserEntered", true}}));  // private keys stay home
    EXPECT_EQ(first[2]["objects"].size(), 2u);
    EXPECT_EQ(first[2]["objects"][0]["value"], 121.0);
    EXPECT_EQ(first[3]["activityType"], 37);
    EXPECT_EQ(first[3]["totalDistance"], json({{"value", 6.2}, {"unit", "km"}}));

    // The export imports into an empty store and exports the same again.
    const auto exportFile = (dir / "export.json").string();
    ASSERT_EQ(runTool({"export-json", "--store", store(), "--out", exportFile}).status, 0);
    const auto second = (dir / "second").string();
    auto again = runTool({"import", "--store", second, exportFile});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(exported(second), first);

    // Importing the same UUIDs twice fails as a whole.
    auto twice = runTool({"import", "--store", second, exportFile});
    EXPECT_EQ(twice.status, 1);
    EXPECT_NE(twice.err.find("Nothing was imported."), std::string::npos);
    EXPECT_EQ(exported(second).size(), 4u);
}

TEST_F(HealthStoreImportTest, MalformedFilesNameTheLineAndStoreNothing) {
    const std::string csvHeader = "type,start,end,value,unit\n";
    const std::string goodRow =
        "PVQuantityTypeIdentifierStepCount,2024-03-01T08:00:00Z,2024-03-01T08:10:00Z,120,count\n";
    const std::string goodJSON =
        R"({"type": "PVQuantityTypeIdentifierStepCount", "start": "2024-03-01T08:00:00Z", "value": 5})";
    struct Case {
        const char* name;
        const char* file;
        std::string text;
        int line;
        const char* message;
    } cases[] = {
        {"CSV value not a number", "a.csv",
         csvHeader + goodRow +
             "PVQuantityTypeIdentifierStepCount,2024-03-01T09:00:00Z,,12x,count\n",
         3, "must be a number"},
        {"CSV unknown type", "a.csv",
         csvHeader + goodRow + goodRow + "PVQuantityTypeIdentifierNope,2024-03-01T09:00:00Z,,1,\n",
         4, "unknown type"},
        {"CSV end before start", "a.csv",
         csvHeader +
             "PVQuantityTypeIdentifierStepCount,2024-03-01T09:00:00Z,2024-03-01T08:00:00Z,1,\n" +
             goodRow,
         2, ""},
        {"CSV unit of another kind", "a.csv",
         csvHeader + goodRow + "PVQuantityTypeIdentifierStepCount,2024-03-01T09:00:00Z,,1,kg\n", 3,
         "does not fit"},
        {"CSV too few fields", "a.csv",
         csvHeader + goodRow + "PVQuantityTypeIdentifierStepCount,x\n", 3,
         "expected 5 fields, found 2"},
        {"CSV unclosed quote", "a.csv",
         csvHeader + goodRow + "PVQuantityTypeIdentifierStepCount,\"2024-03-01,,1,\n", 3,
         "not closed"},
        {"CSV bad date", "a.csv",
         csvHeader + goodRow + "PVQuantityTypeIdentifierStepCount,yesterday,,1,\n", 3,
         "not an ISO 8601 date"},
        {"CSV unknown column", "a.csv", "type,start,value,colour\n" + goodRow, 1,
         "unknown column \"colour\""},
        {"CSV category value not of the type", "a.csv",
         csvHeader + goodRow +
             "PVCategoryTypeIdentifierSleepAnalysis,2024-03-01T23:00:00Z,2024-03-02T06:00:00Z,9,\n",
         3, ""},
        {"CSV workout", "a.csv",
         csvHeader + goodRow + "PVWorkoutTypeIdentifier,2024-03-01T23:00:00Z,,37,\n", 3,
         "need JSON"},
        {"JSON syntax error", "a.json",
         "{\"samples\": [\n" + goodJSON + ",\n" + goodJSON + "\n" + goodJSON + "\n]}\n", 4,
         "malformed JSON"},
        {"JSON cut short", "a.json", "{\"samples\": [\n" + goodJSON + ",\n" + goodJSON + ",\n", 3,
         "malformed JSON"},
        {"JSON unit of another kind", "a.json",
         "{\"samples\": [\n" + goodJSON +
             ",\n{\"type\": \"PVQuantityTypeIdentifierStepCount\",\n \"start\": "
             "\"2024-03-01T08:00:00Z\", \"value\": 5, \"unit\": \"kg\"}\n]}\n",
         3, "does not fit"},
        {"JSON unknown field", "a.json",
         "[\n" + goodJSON + ",\n" + goodJSON +
             ",\n{\"type\": 7, \"start\": \"2024-03-01T08:00:00Z\", "
             "\"value\": 5, \"colour\": \"red\"}\n]\n",
         4, "unknown field \"colour\""},
        {"JSON member not of the correlation", "a.json",
         "[\n" + goodJSON +
             ",\n{\"type\": \"PVCorrelationTypeIdentifierBloodPressure\", \"start\": "
             "\"2024-03-01T08:00:00Z\", \"objects\": [\n  " +
             goodJSON + "\n]}\n]\n",
         3, ""},
        {"JSON value as text", "a.json",
         "[\n" + goodJSON +
             ",\n{\"type\": 7, \"start\": \"2024-03-01T08:00:00Z\", \"value\": \"5\"}\n]\n",
         3, "must be a number"},
        {"JSON not a list", "a.json", "{\"samples\": 5}\n", 1, "a list of samples"},
    };
    for (const auto& c : cases) {
        const auto file = write(c.file, c.text);
        auto run = runTool({"import", "--store", store(), file});
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.err.rfind(file + ":" + std::to_string(c.line) + ": ", 0), 0u)
            << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find("Nothing was imported."), std::string::npos) << c.name;
        EXPECT_TRUE(samplesOf(PVQuantityTypeIdentifierStepCount).empty()) << c.name;
    }
    EXPECT_TRUE(exported(store()).empty());
}

TEST_F(HealthStoreImportTest, UsageMistakesAreRefusedBeforeTouchingTheStore) {
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{}, "usage: healthstore"},
        {{"frobnicate", "--store", "x"}, "unknown command"},
        {{"import", "--store", store()}, "import needs a file"},
        {{"import", (dir / "a.csv").string()}, "needs --store"},
        {{"import", "--store", store(), (dir / "a.txt").string()}, ""},
        {{"demo", "--store", store(), "--days", "0"}, "from 1 to"},
        {{"demo", "--store", store(), "--days", "99999999999999999999"}, "from 1 to"},
        {{"demo", "--store", store(), "--end", "soon"}, "--end takes a date"},
        {{"list", "--store", store(), "--seed", "3"}, "list has no option --seed"},
        {{"stats", "--store", store()}, "stats needs --type"},
        {{"stats", "--store", store(), "--type", "PVCategoryTypeIdentifierSleepAnalysis"},
         "not a quantity type"},
        {{"stats", "--store", store(), "--type", "PVQuantityTypeIdentifierStepCount", "--unit",
          "kg"},
         "not a unit of"},
    };
    for (const auto& c : cases) {
        auto run = runTool(c.arguments);
        EXPECT_NE(run.status, 0) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(store()));
    EXPECT_EQ(runTool({"--help"}).status, 0);
}

}  // namespace
