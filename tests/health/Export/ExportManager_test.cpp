// Whole export runs against a real store: the archive's entries, the two
// documents (validated and counted), the copies of stored documents, cancel,
// a second start, a failing writer and leftovers of a killed run.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <zip.h>

#include <chrono>
#include <future>
#include <map>
#include <set>

#include "Export/VLExportManager.h"
#include "Export/VLExportXMLWriter.h"
#include "base/FileSystem.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "health/PVActivitySummary.h"
#include "health/PVCDADocumentSample.h"
#include "health/PVCategorySample.h"
#include "health/PVCorrelation.h"
#include "health/PVHealthStore.h"
#include "health/PVHeartbeatSeriesSample.h"
#include "health/PVQuantitySample.h"
#include "health/PVQuantityType.h"
#include "health/PVTypeIdentifiers.h"
#include "health/PVWorkout.h"
#include "health/PVWorkoutRoute.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVUnitPreferenceController.h"
#include "support/TempDir.h"

using namespace health;

namespace {

constexpr double kMarch5th2017Noon = 510408000;  // 2017-03-05 12:00:00 UTC

// Holds what a run's completion delivered. A test expects either an archive or an error.
struct Outcome {
    std::optional<std::filesystem::path> archive;
    std::optional<base::Error> error;
    // Counts completions, so a run that reports twice can be told from one that reports once.
    int calls = 0;
};

// Gives each test its own store and Documents folder under one temporary directory, with a manager
// working on both. Tests fill the store with save, run an export with exportAll and then look at
// the files the manager names.
class ExportManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        store_ = std::make_shared<PVHealthStore>(dir_.path() / "store");
        VLExportManager::Services services;
        services.healthStore = store_;
        services.displayTypeController = healthui::PVDisplayTypeController::sharedInstance();
        services.unitController = base::make<healthui::PVUnitPreferenceController>(
            store_, services.displayTypeController);
        services.documentsPath = dir_.path() / "Documents";
        EXPECT_FALSE(base::createDirectories(services.documentsPath));
        // Kept so that a test can make a second manager over the same store and folder, as the
        // test for leftovers does.
        services_ = services;
        manager_ = std::make_shared<VLExportManager>(services_);
    }

    // Turns the asynchronous save into a blocking one. The callback can hold done by reference
    // because get() keeps this frame alive until the value is set. A failed ASSERT leaves only
    // this helper, and the calling test goes on.
    void save(std::vector<PVObjectPtr> objects) {
        std::promise<std::optional<base::Error>> done;
        store_->saveObjects(std::move(objects),
                            [&](bool, std::optional<base::Error> error) { done.set_value(error); });
        auto error = done.get_future().get();
        ASSERT_FALSE(error) << error->localizedDescription();
    }

    // Starts a run and waits for its one completion.
    Outcome exportAll(const std::function<void()>& whileRunning = {}) {
        // The callback shares ownership of the outcome and the promise. If the wait below times
        // out, this function returns while the run may still report later, and references to
        // locals would then dangle.
        auto outcome = std::make_shared<Outcome>();
        auto finished = std::make_shared<std::promise<void>>();
        manager_->createExportFileWithCompletion(
            [outcome, finished](std::optional<std::filesystem::path> archive,
                                std::optional<base::Error> error) {
                outcome->archive = archive;
                outcome->error = error;
                // Only the first call fulfils the promise, since a second set_value would throw.
                // Further calls just raise the count.
                if (++outcome->calls == 1) {
                    finished->set_value();
                }
            });
        // Runs on the test's own thread after the export has been started and before the wait, so
        // it can act on a run in progress.
        if (whileRunning) {
            whileRunning();
        }
        // The limit of 60 seconds turns a completion that never comes into a failure instead of a
        // hang.
        EXPECT_EQ(finished->get_future().wait_for(std::chrono::seconds(60)),
                  std::future_status::ready);
        return *outcome;
    }

    // Makes one unsaved sample. With the default length of 0 it starts and ends at the same
    // moment.
    static PVQuantitySamplePtr quantity(const char* identifier,
                                        const char* unit,
                                        double value,
                                        double start,
                                        double length = 0) {
        return PVQuantitySample::quantitySampleWithType(
            PVObjectType::quantityTypeForIdentifier(identifier),
            PVQuantity(PVUnit::unitFromString(unit), value), base::Date(start),
            base::Date(start + length));
    }

    // Declared first and so destroyed last, after the manager and the store that use the folder.
    testing_support::TempDir dir_;
    std::shared_ptr<PVHealthStore> store_;
    VLExportManager::Services services_;
    std::shared_ptr<VLExportManager> manager_;
};

// Returns the entry names sorted, so that comparisons don't depend on the order in the archive. An
// archive that can't be opened gives an empty list, which then fails the caller's comparison.
std::vector<std::string> zipEntries(const std::filesystem::path& path) {
    std::vector<std::string> names;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) {
        return names;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        // The name belongs to the archive and is gone after zip_close, so it is copied into a
        // string here.
        names.push_back(zip_get_name(archive, i, 0));
    }
    zip_close(archive);
    std::sort(names.begin(), names.end());
    return names;
}

// Loads an exported document and frees it when it goes out of scope. Both documents are read with
// it, but tests look at valid only for the health data.
struct Document {
    xmlDocPtr doc = nullptr;
    bool valid = false;
    explicit Document(const std::filesystem::path& path) {
        xmlParserCtxtPtr context = xmlNewParserCtxt();
        doc = xmlCtxtReadFile(context, path.c_str(), nullptr,
                              XML_PARSE_DTDVALID | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        valid = doc != nullptr && context->valid && context->wellFormed;
        xmlFreeParserCtxt(context);
    }
    ~Document() { xmlFreeDoc(doc); }
    int count(const std::string& expression) const {
        xmlXPathContextPtr context = xmlXPathNewContext(doc);
        xmlXPathRegisterNs(context, BAD_CAST "c", BAD_CAST "urn:hl7-org:v3");
        xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST expression.c_str(), context);
        // No match and an expression that can't be evaluated both give 0 here, whereas count in
        // ParsedDocument answers -1 for the second.
        const int n = result && result->nodesetval ? result->nodesetval->nodeNr : 0;
        xmlXPathFreeObject(result);
        xmlXPathFreeContext(context);
        return n;
    }
    // Lists the root's children by element name, with the type attribute added where there is one,
    // as in "Me" or "Record:" and the identifier. Runs of the same name collapse into one entry,
    // so thirty heart rates in a row show once. A type that comes back after another one shows
    // twice, which reveals interleaving.
    std::vector<std::string> topLevelTypesInOrder() const {
        std::vector<std::string> types;
        for (xmlNodePtr node = xmlDocGetRootElement(doc)->children; node; node = node->next) {
            if (node->type != XML_ELEMENT_NODE) {
                continue;
            }
            xmlChar* type = xmlGetProp(node, BAD_CAST "type");
            std::string name = reinterpret_cast<const char*>(node->name);
            if (type != nullptr) {
                name += ":" + std::string(reinterpret_cast<const char*>(type));
                xmlFree(type);
            }
            if (types.empty() || types.back() != name) {
                types.push_back(name);
            }
        }
        return types;
    }
};

}  // namespace

TEST_F(ExportManagerTest, AnEmptyStoreExportsBothDocumentsAndNothingElse) {
    const Outcome outcome = exportAll();
    ASSERT_TRUE(outcome.archive) << (outcome.error ? outcome.error->localizedDescription() : "");
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(manager_->exportInProgress());
    // The file names are taken from the manager instead of being written out, and both lists are
    // sorted because their order depends on those names.
    std::vector<std::string> expected = {
        "quenvar_health_export/" + manager_->CDAFilePath().filename().string(),
        "quenvar_health_export/" + manager_->filePath().filename().string()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(zipEntries(*outcome.archive), expected);
    // The documents must still be on disk after the run has completed, as they go only with the
    // clean-up call at the end.
    Document health(manager_->filePath());
    EXPECT_TRUE(health.valid);
    EXPECT_EQ(health.count("/HealthData/ExportDate"), 1);
    EXPECT_EQ(health.count("/HealthData/Me"), 1);
    EXPECT_EQ(health.count("/HealthData/Record"), 0);
    Document cda(manager_->CDAFilePath());
    EXPECT_EQ(cda.count("/c:ClinicalDocument/c:recordTarget"), 1);
    EXPECT_EQ(cda.count("/c:ClinicalDocument/c:component"), 0);

    // Sharing has ended: the caller cleans up.
    manager_->cleanupExportFilesWithError(std::nullopt);
    EXPECT_FALSE(base::fileExists(manager_->exportPath()));
    EXPECT_FALSE(base::fileExists(manager_->archivePath()));
}

// Stores samples of several kinds, exports them under an Arabic locale and checks both the counts
// and the order in the two documents.
TEST_F(ExportManagerTest, EveryStoredObjectAppearsInPhaseOrder) {
    const double t = kMarch5th2017Noon;
    std::vector<PVObjectPtr> objects;
    // The readings are 300 seconds apart, so only the first one starts at noon.
    for (int i = 0; i < 30; ++i) {
        objects.push_back(
            quantity(PVQuantityTypeIdentifierHeartRate, "count/min", 60 + i, t + i * 300));
    }
    objects.push_back(quantity(PVQuantityTypeIdentifierStepCount, "count", 1.2e6, t, 60));
    objects.push_back(quantity(PVQuantityTypeIdentifierBloodGlucose, "mg/dL", 90, t));
    // The value 1 must come out as the name PVCategoryValueSleepAnalysisAsleep and not as a
    // number. The sample runs from 04:00 to 11:00, so it stays out of the count of records
    // starting at noon.
    objects.push_back(PVCategorySample::categorySampleWithType(
        PVObjectType::categoryTypeForIdentifier(PVCategoryTypeIdentifierSleepAnalysis), 1,
        base::Date(t - 8 * 3600), base::Date(t - 3600)));
    // Both pressures are expected twice: once as top-level records of their own and once inside
    // the correlation.
    objects.push_back(PVCorrelation::correlationWithType(
        PVObjectType::correlationTypeForIdentifier(PVCorrelationTypeIdentifierBloodPressure),
        base::Date(t), base::Date(t),
        {quantity(PVQuantityTypeIdentifierBloodPressureSystolic, "mmHg", 120, t),
         quantity(PVQuantityTypeIdentifierBloodPressureDiastolic, "mmHg", 80, t)}));
    // The workout has 300 kcal and no distance. The export must still write a totalDistance, as 0.
    auto workout = PVWorkout::workoutWithActivityType(
        PVWorkoutActivityTypeRunning, base::Date(t), base::Date(t + 1800),
        {PVWorkoutEvent::workoutEventWithType(PVWorkoutEventTypePause,
                                              base::DateInterval(base::Date(t + 600), 0))},
        PVQuantity(PVUnit::unitFromString("kcal"), 300), std::nullopt);
    objects.push_back(workout);
    // This sample is expected at the very end of the document, after the workouts, although the
    // other quantities come before the categories.
    objects.push_back(
        quantity(PVQuantityTypeIdentifierHeartRateVariabilitySDNN, "ms", 41.5, t + 7200, 60));
    // The series covers the same minute as the variability sample, whose record must carry the
    // readings. The gaps are 1, 0.5, 28.5 and 1 seconds. The beat at 30 is flagged as following a
    // gap, so the 28.5 is skipped and three readings remain.
    objects.push_back(PVHeartbeatSeriesSample::heartbeatSeriesWithBeats(
        base::Date(t + 7200), base::Date(t + 7260),
        {{0, false}, {1.0, false}, {1.5, false}, {30, true}, {31, false}}));
    // The workout has to be in the store before a route is added to it, which is why the route
    // follows in a second step.
    save(objects);
    std::promise<void> added;
    store_->addSamples({PVWorkoutRoute::workoutRouteWithLocations(
                           {{base::Date(t), 52.5, 13.4, 30, 5, 3, 90, 2.5},
                            {base::Date(t + 60), 52.51, 13.41, 31, 5, 3, 90, 2.6}})},
                       workout, [&](bool, std::optional<base::Error>) { added.set_value(); });
    added.get_future().get();

    // This locale brings other digits and a different writing direction, and neither may show in
    // the values and dates checked below.
    base::Locale::setCurrent(base::Locale("ar_EG"));
    const Outcome outcome = exportAll();
    base::Locale::setCurrent(base::Locale("en_US"));
    ASSERT_TRUE(outcome.archive) << (outcome.error ? outcome.error->localizedDescription() : "");

    Document health(manager_->filePath());
    EXPECT_TRUE(health.valid);
    EXPECT_EQ(health.count("/HealthData/Record[@type='PVQuantityTypeIdentifierHeartRate']"), 30);
    EXPECT_EQ(health.count("/HealthData/Record[@value='1.2e+06']"), 1);
    EXPECT_EQ(
        health.count("/HealthData/Record[@type='PVQuantityTypeIdentifierBloodPressureSystolic']"),
        1);
    EXPECT_EQ(health.count("/HealthData/Correlation/Record"), 2);
    EXPECT_EQ(health.count("/HealthData/Record[@value='PVCategoryValueSleepAnalysisAsleep']"), 1);
    EXPECT_EQ(health.count("/HealthData/Workout[@totalDistance='0'][@totalEnergyBurned='300']"), 1);
    EXPECT_EQ(health.count("/HealthData/Workout/WorkoutEvent[@type='PVWorkoutEventTypePause']"), 1);
    EXPECT_EQ(health.count("/HealthData/Workout/WorkoutRoute/Location"), 2);
    // The five are the first heart rate, the steps, the glucose and the two pressures. Sleep
    // starts at 04:00 and the variability sample at 14:00.
    EXPECT_EQ(health.count("/HealthData/Record[@startDate='2017-03-05 12:00:00 +0000']"), 5);
    // Results first (glucose), then vital signs (heart rate, blood pressure),
    // then the others (steps), categories, correlations, workouts.
    EXPECT_EQ(
        health.topLevelTypesInOrder(),
        (std::vector<std::string>{"ExportDate", "Me", "Record:PVQuantityTypeIdentifierBloodGlucose",
                                  "Record:PVQuantityTypeIdentifierHeartRate",
                                  "Record:PVQuantityTypeIdentifierBloodPressureSystolic",
                                  "Record:PVQuantityTypeIdentifierBloodPressureDiastolic",
                                  "Record:PVQuantityTypeIdentifierStepCount",
                                  "Record:PVCategoryTypeIdentifierSleepAnalysis",
                                  "Correlation:PVCorrelationTypeIdentifierBloodPressure", "Workout",
                                  "Record:PVQuantityTypeIdentifierHeartRateVariabilitySDNN"}));
    // Beats after a gap give no reading: 1 s, 0.5 s and 1 s apart count.
    EXPECT_EQ(health.count("//Record[@value='41.5']/HeartRateVariabilityMetadataList/"
                           "InstantaneousBeatsPerMinute"),
              3);

    Document cda(manager_->CDAFilePath());
    // Only results and vital signs have a section. Steps, sleep and the workout leave no trace in
    // this document's sections.
    EXPECT_EQ(cda.count("/c:ClinicalDocument/c:component/c:section"), 2);
    EXPECT_EQ(cda.count("/c:ClinicalDocument/c:component[1]/c:section/c:title[.='Results']"), 1);
    // Three matches the number of vital sign types stored here: heart rate, systolic and diastolic
    // pressure. The same three must start at noon, as the check on the low time below confirms.
    EXPECT_EQ(cda.count("//c:organizer[@classCode='CLUSTER']"), 3);
    EXPECT_EQ(cda.count("//c:observation/c:code[@code='8867-4']"), 30);
    EXPECT_EQ(cda.count("//c:organizer[@classCode='CLUSTER']/c:effectiveTime/"
                        "c:low[@value='20170305120000+0000']"),
              3);
}

// More samples than the writers' backlog may hold, over several types: the
// reader runs ahead of the writers and into the next type, yet every sample
// arrives once, in the store's order, in both documents.
TEST_F(ExportManagerTest, ManyBatchesOverSeveralTypesArriveWholeAndInOrder) {
    // The extra 1 makes the count more than the backlog plus whole batches, and the step count
    // below is exactly two batches. Together they try a type that ends just past a batch and one
    // that ends right on its edge.
    const int64_t heartRates = VLExportManager::kMaxBacklog + 6 * VLExportManager::kBatchSize + 1;
    const int64_t breaths = VLExportManager::kBatchSize + 500;
    const int64_t steps = 2 * VLExportManager::kBatchSize;
    std::vector<PVObjectPtr> objects;
    for (int64_t i = 0; i < heartRates; ++i) {
        // The value equals the sample's position in time, so order, gaps and repeats can all be
        // read from the values alone.
        objects.push_back(quantity(PVQuantityTypeIdentifierHeartRate, "count/min",
                                   static_cast<double>(i), kMarch5th2017Noon + i * 60));
        // The types are saved interleaved, one after another for each minute, while the export
        // must group them by type.
        if (i < breaths) {
            objects.push_back(quantity(PVQuantityTypeIdentifierRespiratoryRate, "count/min",
                                       static_cast<double>(i), kMarch5th2017Noon + i * 60));
        }
        if (i < steps) {
            objects.push_back(quantity(PVQuantityTypeIdentifierStepCount, "count",
                                       static_cast<double>(i), kMarch5th2017Noon + i * 60));
        }
    }
    save(std::move(objects));

    const Outcome outcome = exportAll();
    ASSERT_TRUE(outcome.archive) << (outcome.error ? outcome.error->localizedDescription() : "");
    Document health(manager_->filePath());
    ASSERT_TRUE(health.valid);
    EXPECT_EQ(
        health.topLevelTypesInOrder(),
        (std::vector<std::string>{"ExportDate", "Me", "Record:PVQuantityTypeIdentifierHeartRate",
                                  "Record:PVQuantityTypeIdentifierRespiratoryRate",
                                  "Record:PVQuantityTypeIdentifierStepCount"}));
    // Each type's values count up from 0 without a gap or a repeat.
    std::map<std::string, int64_t> next;
    for (xmlNodePtr node = xmlDocGetRootElement(health.doc)->children; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE ||
            std::string(reinterpret_cast<const char*>(node->name)) != "Record") {
            continue;
        }
        xmlChar* type = xmlGetProp(node, BAD_CAST "type");
        xmlChar* value = xmlGetProp(node, BAD_CAST "value");
        // A type seen for the first time starts at 0, and the reference lets the increment below
        // update the map.
        int64_t& expected = next[reinterpret_cast<const char*>(type)];
        // Record values are written with six significant digits, so the counts have to stay below
        // 1000000 to read back exactly: 1000000 would be written 1e+06, and atoll would read that
        // as 1.
        EXPECT_EQ(std::atoll(reinterpret_cast<const char*>(value)), expected) << type;
        ++expected;
        xmlFree(type);
        xmlFree(value);
    }
    // The loop can't notice samples missing from the end of a type, since the values before them
    // still count up correctly. The totals catch that.
    EXPECT_EQ(next["PVQuantityTypeIdentifierHeartRate"], heartRates);
    EXPECT_EQ(next["PVQuantityTypeIdentifierRespiratoryRate"], breaths);
    EXPECT_EQ(next["PVQuantityTypeIdentifierStepCount"], steps);

    Document cda(manager_->CDAFilePath());
    // The steps belong to neither section, so only heart rate and breaths have an organizer, in
    // that order.
    EXPECT_EQ(cda.count("//c:organizer"), 2);
    EXPECT_EQ(cda.count("(//c:organizer)[1]/c:component/c:observation"), heartRates);
    EXPECT_EQ(cda.count("(//c:organizer)[2]/c:component/c:observation"), breaths);
    EXPECT_EQ(cda.count("(//c:organizer)[1]/c:component[last()]/c:observation/c:text/"
                        "c:value[.='" +
                        std::to_string(heartRates - 1) + "']"),
              1);
}

TEST_F(ExportManagerTest, StoredClinicalDocumentsAreCopiedUnderDateNames) {
    const std::string xml =
        "<ClinicalDocument xmlns=\"urn:hl7-org:v3\"><title>Visit</title></ClinicalDocument>";
    const PVCDADocument::Data data(xml.begin(), xml.end());
    const double t = kMarch5th2017Noon;
    // The name comes from the end date. The first document starts an hour earlier than the second
    // but ends the same day, and the last starts at noon and ends a day later, so it is the only
    // one under 20170306. Further documents of one day get _01, _02 and so on.
    save({PVCDADocumentSample::CDADocumentSampleWithData(data, base::Date(t - 3600), base::Date(t)),
          PVCDADocumentSample::CDADocumentSampleWithData(data, base::Date(t), base::Date(t + 60)),
          PVCDADocumentSample::CDADocumentSampleWithData(data, base::Date(t), base::Date(t + 120)),
          PVCDADocumentSample::CDADocumentSampleWithData(data, base::Date(t),
                                                         base::Date(t + 86400))});
    const Outcome outcome = exportAll();
    ASSERT_TRUE(outcome.archive);
    const auto entries = zipEntries(*outcome.archive);
    for (const char* name :
         {"cda_20170305.xml", "cda_20170305_01.xml", "cda_20170305_02.xml", "cda_20170306.xml"}) {
        EXPECT_NE(std::find(entries.begin(), entries.end(),
                            std::string("quenvar_health_export/documents/") + name),
                  entries.end())
            << name;
    }
    // The four copies plus the two documents of the export itself.
    EXPECT_EQ(entries.size(), 6u);
}

TEST_F(ExportManagerTest, CancelEndsTheRunOnceWithNothingLeft) {
    std::vector<PVObjectPtr> objects;
    for (int i = 0; i < 20000; ++i) {
        objects.push_back(
            quantity(PVQuantityTypeIdentifierHeartRate, "count/min", 70, 5e8 + i * 60));
    }
    save(objects);
    // Everything in here happens between the start of the run and its completion, so the store
    // holds enough samples to keep the run going that long.
    const Outcome outcome = exportAll([&] {
        // A second start while running is answered at once, and its clean-up
        // must not touch the running export's files.
        std::optional<base::Error> second;
        // The refusal must arrive before this call returns. The test reads second straight
        // afterwards, and the callback refers to that local.
        manager_->createExportFileWithCompletion(
            [&](std::optional<std::filesystem::path>, std::optional<base::Error> error) {
                second = error;
            });
        ASSERT_TRUE(second);
        EXPECT_EQ(second->code(), VLExportErrorCodeInProgress);
        manager_->cleanupExportFilesWithError(std::nullopt);
        EXPECT_TRUE(manager_->exportInProgress());
        // Comes last, after the refused start and the ignored clean-up have left the run in
        // progress.
        manager_->cancelCurrentExport();
    });
    // A cancelled run still reports, exactly once, with an error and no archive. By then its
    // folder and its archive must be gone and the manager ready for another start.
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.archive);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code(), VLExportErrorCodeCancelled);
    EXPECT_FALSE(base::fileExists(manager_->exportPath()));
    EXPECT_FALSE(base::fileExists(manager_->archivePath()));
    EXPECT_FALSE(manager_->exportInProgress());

    // The manager is idle again: a new run completes.
    const Outcome again = exportAll();
    EXPECT_TRUE(again.archive);
}

TEST_F(ExportManagerTest, AWriterFailingMidExportEndsWithTheErrorAndLeavesNothing) {
    std::vector<PVObjectPtr> objects;
    for (int i = 0; i < 3000; ++i) {
        objects.push_back(
            quantity(PVQuantityTypeIdentifierHeartRate, "count/min", 70, 5e8 + i * 60));
    }
    save(objects);
    // Set before the run because the manager opens its writers itself, and cleared once the run is
    // over. The identifiers of 3000 records alone take 99000 bytes, so the limit of 65536 is
    // passed partway through.
    VLExportXMLWriter::setFailureAfterBytesForTesting(64 * 1024);
    const Outcome outcome = exportAll();
    VLExportXMLWriter::setFailureAfterBytesForTesting(std::nullopt);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.archive);
    // The writer's failure must reach the completion as the run's one error, and the partly
    // written files must be removed without a clean-up call by the test.
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain(), VLExportErrorDomain);
    EXPECT_EQ(outcome.error->code(), VLExportErrorCodeFailed);
    EXPECT_FALSE(base::fileExists(manager_->exportPath()));
    EXPECT_FALSE(base::fileExists(manager_->archivePath()));
}

// Plants an unfinished document and a stub archive at the manager's own paths, as a killed process
// would leave them. Making another manager over the same services must remove both, with no export
// started.
TEST_F(ExportManagerTest, LeftoversOfAKilledRunAreRemovedWhenTheManagerIsMade) {
    EXPECT_FALSE(base::createDirectories(manager_->exportPath()));
    EXPECT_FALSE(base::writeFileAtomically(manager_->filePath(), "<HealthData>"));
    EXPECT_FALSE(base::writeFileAtomically(manager_->archivePath(), "PK"));
    auto next = std::make_shared<VLExportManager>(services_);
    EXPECT_FALSE(base::fileExists(next->exportPath()));
    EXPECT_FALSE(base::fileExists(next->archivePath()));
}

// Fixes the type codes of the two groups, 0 for vital signs and 1 for results, and their order.
// The last codes, 62 and 87, are the ones the clinical document test passes as the end of each
// group, so a change here has to be carried over there.
TEST(ExportTypes, TheExportedSetByKindAndGroup) {
    std::vector<int64_t> vitals;
    for (const auto& type : VLExportManager::_getAllOrdinaryDataTypesOfCategory(0)) {
        vitals.push_back(type->code());
    }
    EXPECT_EQ(vitals, (std::vector<int64_t>{0, 2, 3, 5, 14, 16, 17, 61, 62}));
    std::vector<int64_t> results;
    for (const auto& type : VLExportManager::_getAllOrdinaryDataTypesOfCategory(1)) {
        results.push_back(type->code());
    }
    EXPECT_EQ(results, (std::vector<int64_t>{15, 18, 19, 71, 72, 73, 87}));
    // 139 is refused here even though its samples are exported as records, which the demo store
    // test allows for separately.
    for (int64_t code : {6, 11, 79, 100, 139}) {
        EXPECT_FALSE(VLExportManager::isExportedTypeCode(code)) << code;
    }
}
