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

// Runs the healthstore tool by its command line on files written into a temporary directory, then
// judges the result by exit status, printed text and what the store holds. The store is read back
// by two routes: samplesOf opens it through the library and returns typed samples, while exported
// runs export-json and parses what it prints. Both take the store as a folder path, so a test can
// aim several tool runs at one store or compare two stores. The order within a test matters: a run
// that is meant to succeed is asserted before its results are read, and the refusal tests check
// the store after each bad file.
class HealthStoreImportTest : public ::testing::Test {
  protected:
    // Binary mode keeps the bytes as given, so a byte-order mark, a CRLF ending or invalid UTF-8
    // reaches the tool unaltered. The stream is a temporary that closes at the end of its
    // statement, so the file is complete before the path is returned. A second call with the same
    // name replaces the file, which the case tables rely on. The returned path is also the one the
    // tests expect to see in the tool's messages.
    std::string write(const std::string& name, const std::string& text) {
        const auto path = dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // Only builds the path and creates nothing on disk, which lets the usage test check that the
    // folder never came into being.
    std::string store() const { return (dir / "store").string(); }

    // The export of a store as its list of sample records.
    json exported(const std::string& folder) {
        // EXPECT is used because gtest's ASSERT macros need a function that returns void. After a
        // failed run the parse still goes ahead, and text that is not JSON or has no "samples" key
        // throws, which ends the test as a failure.
        auto run = runTool({"export-json", "--store", folder});
        EXPECT_EQ(run.status, 0) << run.err;
        return json::parse(run.out).at("samples");
    }

    // Opens a store object of its own on every call, so the answer comes from what was saved in
    // the folder and not from an object the test already holds.
    PVSampleArray samplesOf(const std::string& identifier) {
        // The local variable hides the member function of the same name, hence this->store().
        auto store = base::make<PVHealthStore>(std::filesystem::path(this->store()));
        auto samples =
            healthstore::samplesAndWait(store, PVObjectType::typeForIdentifier(identifier), {}, 0);
        // A failed query is recorded here before the empty array is returned. Callers that expect
        // no samples would otherwise take the error for a pass.
        EXPECT_TRUE(samples.ok());
        return samples.ok() ? *samples : PVSampleArray{};
    }

    // gtest builds a new fixture for each test, so every test gets its own directory and no store
    // carries over from one test to the next.
    testing_support::TempDir dir;
};

// One file mixes the forms the CSV reader has to accept: a byte-order mark, a comment line, a
// blank line, a quoted comma, a CRLF ending, empty trailing fields and a numeric type code. Each
// stored sample is then looked up by its type, so the checks don't depend on the order in which
// the store returns them.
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
    // The text is compared whole. Of the seven lines in the file, the comment, the header and the
    // blank line must not be counted, which leaves 4.
    EXPECT_EQ(run.out, "Imported 4 samples from " + file + "\n");

    auto beats = samplesOf(PVQuantityTypeIdentifierHeartRate);
    // Asserted and not merely expected, since the next line indexes the array.
    ASSERT_EQ(beats.size(), 1u);
    auto beat = std::dynamic_pointer_cast<PVQuantitySample>(beats[0]);
    // Written and read in the same unit, so no conversion takes place and an exact comparison with
    // 72 is sound.
    EXPECT_EQ(beat->quantity().doubleValueForUnit(PVUnit::unitFromString("count/min")), 72);
    EXPECT_EQ(beat->startDate(), *base::Date::fromISO8601("2024-03-01T08:00:00Z"));
    EXPECT_EQ(beat->endDate(), beat->startDate());  // an empty end is the start

    auto walks = samplesOf(PVQuantityTypeIdentifierDistanceWalkingRunning);
    ASSERT_EQ(walks.size(), 1u);
    auto walk = std::dynamic_pointer_cast<PVQuantitySample>(walks[0]);
    // Stored as 1.5 km and read in metres, so 1.5 * 1000 = 1500 passes through a conversion
    // factor. The comparison therefore allows for floating-point rounding.
    EXPECT_DOUBLE_EQ(walk->quantity().doubleValueForUnit(PVUnit::unitFromString("m")), 1500);
    EXPECT_EQ(walk->source().bundleIdentifier(), "com.example.walker");
    // The quotes keep the comma inside one field. Split at that comma, the row would have eight
    // fields against the seven columns of the header.
    EXPECT_EQ(walk->source().name(), "Walker, the app");

    // This row gives its value by name instead of by number, and it is the one that ends in CRLF,
    // so the carriage return must not end up as part of its last field.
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

// Imports one sample of each shape (quantity, category, correlation, workout), checks the export
// against literal values, then feeds that export to a second store and expects an identical
// export. The literal checks are needed because the comparison of the two exports alone would miss
// a field that is dropped in the same way both times.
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
    // The records are addressed by position. In the input the start dates rise from one sample to
    // the next, so file order and date order agree and the indices fit either.
    EXPECT_EQ(first[0]["value"], 154.5);
    EXPECT_EQ(first[0]["unit"], "lb");
    EXPECT_EQ(first[0]["sourceName"], "Scale");
    EXPECT_EQ(first[0]["device"]["manufacturer"], "Example");
    // The whole object is compared, so a private key that slipped into the export would fail here.
    // Looking up the one expected key would not notice it.
    EXPECT_EQ(first[0]["metadata"], json({{"PVWasUserEntered", true}}));  // private keys stay home
    EXPECT_EQ(first[2]["objects"].size(), 2u);
    // The input has the integer 121. The JSON library compares integers and floating-point numbers
    // by value, so the check holds whichever way the export writes it.
    EXPECT_EQ(first[2]["objects"][0]["value"], 121.0);
    // The input names the activity "Running", while the export writes its number. The second
    // import below therefore reads the numeric form, and between them the two imports cover both.
    EXPECT_EQ(first[3]["activityType"], 37);
    EXPECT_EQ(first[3]["totalDistance"], json({{"value", 6.2}, {"unit", "km"}}));

    // The export imports into an empty store and exports the same again.
    const auto exportFile = (dir / "export.json").string();
    ASSERT_EQ(runTool({"export-json", "--store", store(), "--out", exportFile}).status, 0);
    const auto second = (dir / "second").string();
    auto again = runTool({"import", "--store", second, exportFile});
    ASSERT_EQ(again.status, 0) << again.err;
    // Compares every field of every record, including order, so anything the import fails to take
    // over from the export shows up as a difference.
    EXPECT_EQ(exported(second), first);

    // Importing the same UUIDs twice fails as a whole.
    auto twice = runTool({"import", "--store", second, exportFile});
    EXPECT_EQ(twice.status, 1);
    EXPECT_NE(twice.err.find("Nothing was imported."), std::string::npos);
    // Still 4 and not 8: the refused import neither added copies nor removed the samples already
    // there.
    EXPECT_EQ(exported(second).size(), 4u);
}

// Runs a table of broken files against one store. Since every case must leave that store empty, a
// case never depends on those before it. Valid samples stand beside the bad one in many of the
// cases, so an importer that saved as it read would leave some of them behind and be caught.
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
    // The checks in the loop are EXPECTs that print the case name, so one failing case does not
    // hide the rest.
    for (const auto& c : cases) {
        const auto file = write(c.file, c.text);
        auto run = runTool({"import", "--store", store(), file});
        EXPECT_EQ(run.status, 1) << c.name;
        // rfind with position 0 can only match at the very start, so this tests that the message
        // begins with the path and line, as in "<path>/a.csv:3: ". A plain find would also accept
        // that text further in.
        EXPECT_EQ(run.err.rfind(file + ":" + std::to_string(c.line) + ": ", 0), 0u)
            << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find("Nothing was imported."), std::string::npos) << c.name;
        // Step count is the type of goodRow and goodJSON, so valid samples saved before the fault
        // was met would be found here.
        EXPECT_TRUE(samplesOf(PVQuantityTypeIdentifierStepCount).empty()) << c.name;
    }
    // The export covers the other types too, such as the sleep and workout rows that the step
    // count query in the loop cannot see.
    EXPECT_TRUE(exported(store()).empty());
}

// Files written to break the tool: each is refused on its line with a short
// message, and the store keeps exactly what it held before.
TEST_F(HealthStoreImportTest, HostileFilesAreRefusedAndLeaveTheStoreAsItWas) {
    // Gives the store one sample, so that the cases below can detect lost or changed data as well
    // as additions. An empty store would only show additions.
    const auto seed = write("seed.csv",
                            "type,start,value\n"
                            "PVQuantityTypeIdentifierHeartRate,2024-03-01T08:00:00Z,70\n");
    ASSERT_EQ(runTool({"import", "--store", store(), seed}).status, 0);
    const json before = exported(store());

    const std::string header = "type,start,value,unit,source,sourceName\n";
    auto csvRow = [&](const std::string& type, const std::string& start, const std::string& value,
                      const std::string& unit = "", const std::string& source = "",
                      const std::string& name = "") {
        return header + "PVQuantityTypeIdentifierStepCount,2024-03-01T07:00:00Z,5,,,\n" + type +
               "," + start + "," + value + "," + unit + "," + source + "," + name + "\n";
    };
    const std::string steps = "PVQuantityTypeIdentifierStepCount";
    const std::string sleep = "PVCategoryTypeIdentifierSleepAnalysis";
    const std::string at = "2024-03-01T08:00:00Z";
    // Yields a valid sample with extra fields, all on one line as long as fields has no newline,
    // so cases can count lines by the "\n" they add. The fixed part ends in a comma, so fields
    // must not be empty.
    auto jsonSample = [](const std::string& fields) {
        return R"({"type": "PVQuantityTypeIdentifierStepCount", "start": "2024-03-01T08:00:00Z", )" +
               fields + "}";
    };
    // 1 << 20 is 1,048,576 characters. It serves once as a unit and once as a JSON key, to check
    // that the tool does not repeat such text in full.
    const std::string longField(1 << 20, 'x');
    struct Case {
        const char* name;
        const char* file;
        std::string text;
        int line;
        const char* message;
    } cases[] = {
        {"CSV type not UTF-8", "h.csv", csvRow("\xff\xfe", at, "1"), 3,
         "field \"type\" is not UTF-8"},
        {"CSV source not UTF-8", "h.csv", csvRow(steps, at, "1", "", "com.example.\xc3\x28"), 3,
         "field \"source\" is not UTF-8"},
        {"CSV source name not UTF-8", "h.csv",
         csvRow(steps, at, "1", "", "com.example.app", "Bad \xed\xa0\x80"), 3,
         "field \"sourceName\" is not UTF-8"},
        {"day past the month's end", "h.csv", csvRow(steps, "2024-02-30T08:00:00Z", "1"), 3,
         "not an ISO 8601 date: \"2024-02-30T08:00:00Z\""},
        {"hour 24 with minutes", "h.csv", csvRow(steps, "2024-03-01T24:30:00Z", "1"), 3,
         "not an ISO 8601 date"},
        {"zone past 14 hours", "h.csv", csvRow(steps, "2024-03-01T08:00:00+99", "1"), 3,
         "not an ISO 8601 date"},
        {"year 0000", "h.csv", csvRow(steps, "0000-01-01T08:00:00Z", "1"), 3,
         "not an ISO 8601 date"},
        {"year -001", "h.csv", csvRow(steps, "-001-01-01T08:00:00Z", "1"), 3,
         "not an ISO 8601 date"},
        {"hexadecimal value", "h.csv", csvRow(steps, at, "0x10"), 3, "must be a number"},
        {"infinite value", "h.csv", csvRow(steps, at, "inf"), 3, "must be a number"},
        {"value past a double", "h.csv", csvRow(steps, at, "1e400"), 3, "out of range"},
        {"category value past 64 bits", "h.csv", csvRow(sleep, at, "99999999999999999999"), 3,
         "whole number or a name"},
        {"type code past 64 bits", "h.csv", csvRow("99999999999999999999", at, "1"), 3,
         "unknown type"},
        {"a 1 MB unit", "h.csv", csvRow(steps, at, "1", longField), 3, "unknown unit \"xxxxxxxx"},
        {"JSON count of 1e300", "h.json",
         "[\n" + jsonSample(R"("value": 1, "count": 1e300)") + "\n]", 2, "field \"count\""},
        {"JSON count past 64 bits", "h.json",
         "[\n" + jsonSample(R"("value": 1, "count": 18446744073709551615)") + "\n]", 2,
         "field \"count\""},
        {"JSON category value past 64 bits", "h.json",
         "[\n{\"type\": \"" + sleep + "\", \"start\": \"" + at +
             "\", \"value\": 18446744073709551615}\n]",
         2, "out of range"},
        {"JSON text not UTF-8", "h.json",
         "[\n" + jsonSample(R"("value": 1)") + ",\n" +
             jsonSample("\"source\": \"a\xff\", \"value\": 1") + "\n]",
         3, "malformed JSON"},
        {"JSON lone surrogate", "h.json",
         "[\n" + jsonSample(R"("value": 1, "sourceName": "\udc00", "source": "a")") + "\n]", 2,
         "malformed JSON"},
        {"JSON sample that is no object", "h.json",
         "{\"samples\": [\n" + jsonSample(R"("value": 1)") + ",\n\n7\n]}", 4,
         "must be a JSON object"},
        {"JSON field given twice", "h.json",
         "[\n" + jsonSample(R"("value": 1, "value": 2)") + "\n]", 2, "\"value\" is given twice"},
        {"JSON member refused on its own line", "h.json",
         "[\n{\"type\": \"PVCorrelationTypeIdentifierBloodPressure\", \"start\": \"" + at +
             "\", \"objects\": [\n"
             "{\"type\": \"PVQuantityTypeIdentifierBloodPressureSystolic\", \"start\": \"" +
             at +
             "\", \"value\": 120, \"unit\": \"mmHg\"},\n"
             "{\"type\": \"PVQuantityTypeIdentifierBloodPressureDiastolic\", \"start\": \"" +
             at + "\", \"value\": 80, \"unit\": \"kg\"}\n]}\n]",
         4, "does not fit"},
        {"JSON UUID given twice", "h.json",
         "[\n" + jsonSample(R"("value": 1, "uuid": "11111111-2222-3333-4444-555555555555")") +
             ",\n" + jsonSample(R"("value": 2, "uuid": "11111111-2222-3333-4444-555555555555")") +
             "\n]",
         3, "already saved"},
        {"JSON workout that is nowhere", "h.json",
         "[\n" + jsonSample(R"("value": 1, "workout": "11111111-2222-3333-4444-555555555555")") +
             "\n]",
         2, "workout is not saved"},
        {"JSON workout that is no workout", "h.json",
         "[\n" + jsonSample(R"("value": 1, "uuid": "11111111-2222-3333-4444-555555555555")") +
             ",\n" +
             jsonSample(R"("value": 1, "workout": "11111111-2222-3333-4444-555555555555")") + "\n]",
         3, "Not a workout"},
        {"JSON top-level key of 1 MB", "h.json", "{\n\"" + longField + "\": []}", 2,
         "unknown field \"xxxx"},
    };
    for (const auto& c : cases) {
        const auto file = write(c.file, c.text);
        auto run = runTool({"import", "--store", store(), file});
        EXPECT_EQ(run.status, 1) << c.name;
        // Failure output is cut to 300 characters, since a tool that echoed the megabyte field
        // would otherwise flood the test log.
        EXPECT_EQ(run.err.rfind(file + ":" + std::to_string(c.line) + ": ", 0), 0u)
            << c.name << ": " << run.err.substr(0, 300);
        EXPECT_NE(run.err.find(c.message), std::string::npos)
            << c.name << ": " << run.err.substr(0, 300);
        EXPECT_NE(run.err.find("Nothing was imported."), std::string::npos) << c.name;
        // Outside text is quoted short, whatever its length.
        EXPECT_LT(run.err.size(), file.size() + 400) << c.name;
        // Comparing the full export with the snapshot taken before the loop catches both a
        // leftover valid row and any harm to the seeded sample.
        EXPECT_EQ(exported(store()), before) << c.name;
    }
}

// A workout's samples name it, so an export imports into an empty store with
// the links, whichever comes first in the file; the reader's line numbers
// never mix with the data.
TEST_F(HealthStoreImportTest, WorkoutLinksAndEveryMetadataKeySurviveTheRoundTrip) {
    // Fixed in the input, so that samples can refer to the workout by UUID and the export can be
    // checked for the same value.
    const std::string workout = "AAAAAAAA-0000-4000-8000-000000000001";
    // The first heart rate names the workout before it has appeared in the file and the second
    // names it afterwards, so the import must resolve links in both directions. The last sample
    // has no link and must stay without one. The raw string is broken off at three places to
    // insert the UUID.
    const auto file = write("workout.json", R"({"samples": [
  {"type": "PVQuantityTypeIdentifierHeartRate", "start": "2024-03-02T18:00:00Z", "value": 150,
   "unit": "count/min", "workout": ")" + workout +
                                                R"("},
  {"type": "PVWorkoutTypeIdentifier", "uuid": ")" +
                                                workout + R"(", "start": "2024-03-02T18:00:00Z",
   "end": "2024-03-02T18:40:00Z", "activityType": "Running", "metadata": {"@line": "kept"}},
  {"type": "PVQuantityTypeIdentifierHeartRate", "start": "2024-03-02T18:20:00Z", "value": 160,
   "unit": "count/min", "workout": ")" + workout +
                                                R"("},
  {"type": "PVQuantityTypeIdentifierHeartRate", "start": "2024-03-02T19:00:00Z", "value": 90,
   "unit": "count/min"}
]})");
    auto run = runTool({"import", "--store", store(), file});
    ASSERT_EQ(run.status, 0) << run.err;

    const json first = exported(store());
    ASSERT_EQ(first.size(), 4u);
    // Without the count, an export that had lost all its links would skip the check inside the
    // loop and pass.
    int linked = 0;
    for (const auto& record : first) {
        // The record is const, and operator[] on a const JSON object must not be given a missing
        // key, so the key is looked for first.
        if (record.contains("workout")) {
            EXPECT_EQ(record["workout"], workout);
            ++linked;
        }
        if (record["type"] == "PVWorkoutTypeIdentifier") {
            EXPECT_EQ(record["metadata"], json({{"@line", "kept"}}));
        }
    }
    EXPECT_EQ(linked, 2);
    // Asks the store itself for the links, so the result does not rest on the export alone.
    auto associations =
        base::make<PVHealthStore>(std::filesystem::path(store()))->_workoutSampleAssociations();
    ASSERT_TRUE(associations.ok());
    EXPECT_EQ(associations->size(), 2u);

    const auto exportFile = (dir / "export.json").string();
    ASSERT_EQ(runTool({"export-json", "--store", store(), "--out", exportFile}).status, 0);
    const auto second = (dir / "second").string();
    auto again = runTool({"import", "--store", second, exportFile});
    ASSERT_EQ(again.status, 0) << again.err;
    // Equal exports mean that the links, the UUIDs they name and the "@line" key came through the
    // second import as well.
    EXPECT_EQ(exported(second), first);
}

// Text that is not UTF-8 may already sit in a store (written before the
// import checked it); the export still writes valid JSON, with U+FFFD.
TEST_F(HealthStoreImportTest, ExportWritesTextThatIsNotUTF8AsReplacementCharacters) {
    // Built and saved through the library, because the import refuses such text and could not put
    // it into the store.
    auto sample = PVQuantitySample::quantitySampleWithType(
        PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierStepCount),
        PVQuantity(PVUnit::unitFromString("count"), 12),
        *base::Date::fromISO8601("2024-03-01T08:00:00Z"),
        *base::Date::fromISO8601("2024-03-01T08:00:00Z"));
    // In both strings the invalid byte stands next to valid text: \xff can never occur in UTF-8,
    // and \xc3 needs a continuation byte but is followed by \x28, which is a plain "(".
    sample->_setSourceRevision(PVSourceRevision(
        PVSource("Bad \xff name", "com.example.\xc3\x28", PVSource::Kind::Application)));
    auto store = base::make<PVHealthStore>(std::filesystem::path(this->store()));
    // The call's result is true on failure, so false here means that the sample was saved.
    ASSERT_FALSE(healthstore::saveObjectsAndWait(store, {sample}));

    auto run = runTool({"export-json", "--store", this->store()});
    ASSERT_EQ(run.status, 0) << run.err;
    // The parser rejects invalid UTF-8 inside strings, so getting past this line already shows
    // that the output is valid JSON.
    const json samples = json::parse(run.out).at("samples");
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0]["sourceName"], "Bad \xEF\xBF\xBD name");
    // Only \xc3 is replaced. The "(" after it is a valid character by itself and must survive, not
    // be swallowed as the second half of a broken pair.
    EXPECT_EQ(samples[0]["source"], "com.example.\xEF\xBF\xBD(");
}

// No input file is written in this test, so the complaint about a missing --store must come
// although a.csv does not exist. A --days of 0 and one too large for 64 bits get the same range
// message, so the overflow must not wrap round to an accepted number.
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
        // Asks only for a non-zero status, whereas the import tests insist on 1 for a refused
        // file.
        EXPECT_NE(run.status, 0) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // Checked once after all the cases: had any of those aimed at this path opened the store
    // before looking at its arguments, the folder would be there.
    EXPECT_FALSE(std::filesystem::exists(store()));
    // Asking for help succeeds, unlike the first case in the table, where running the tool without
    // arguments prints the usage as an error.
    EXPECT_EQ(runTool({"--help"}).status, 0);
}

}  // namespace
