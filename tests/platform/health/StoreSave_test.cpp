// Saving into the store and reading back: every kind it keeps, refused
// saves that store nothing, and completions that come after the commit on
// the store's own queue.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <future>
#include <thread>

#include "base/FileSystem.h"
#include "base/Make.h"
#include "health/PVCDADocumentSample.h"
#include "health/PVCategorySample.h"
#include "health/PVCategoryType.h"
#include "health/PVCorrelation.h"
#include "health/PVCorrelationType.h"
#include "health/PVError.h"
#include "health/PVHealthStore.h"
#include "health/PVHeartbeatSeriesSample.h"
#include "health/PVQuantitySample.h"
#include "health/PVQuantityType.h"
#include "health/PVTypeIdentifiers.h"
#include "health/PVWorkout.h"
#include "health/PVWorkoutRoute.h"
#include "health/PVWorkoutType.h"
#include "support/TempDir.h"

using namespace health;

namespace {

// What a completion reported, copied out of the callback so the test can look at it after the
// call. The defaults read as a failure without an error.
struct Outcome {
    bool success = false;
    std::optional<base::Error> error;
};

// Takes seconds after one fixed moment, so at(600) is 600 s after at(0) whenever the test runs,
// and dates can be compared exactly.
base::Date at(double seconds) {
    return base::Date(700000000 + seconds);
}

PVQuantityTypePtr heartRate() {
    return PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierHeartRate);
}

PVQuantityTypePtr steps() {
    return PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierStepCount);
}

// Start and end are the same moment, and no source, device or metadata is set, so whatever such a
// sample reads back with beyond its value and date was filled in by the store.
PVQuantitySamplePtr beat(double bpm, double start) {
    return PVQuantitySample::quantitySampleWithType(
        heartRate(), PVQuantity(PVUnit::unitFromString("count/min"), bpm), at(start), at(start));
}

class StoreSaveTest : public ::testing::Test {
  protected:
    // Turns the asynchronous save into a blocking call. The callback holds `done` by reference,
    // which works because get() does not return until the callback has set the value.
    Outcome save(std::vector<PVObjectPtr> objects) {
        std::promise<Outcome> done;
        store->saveObjects(std::move(objects), [&](bool success, std::optional<base::Error> error) {
            done.set_value({success, std::move(error)});
        });
        return done.get_future().get();
    }

    // A failed query is recorded with EXPECT, since ASSERT needs a function returning void, and
    // gives an empty array. A caller expecting rows then fails on its size check instead of
    // reading a bad result.
    PVSampleArray all(const PVObjectTypePtr& type) {
        auto samples = store->_samplesOfType(*type);
        EXPECT_TRUE(samples.ok());
        return samples.ok() ? *samples : PVSampleArray{};
    }

    // Declared ahead of the store because the store's initializer reads its path. Members are
    // destroyed in reverse order, so the fixture lets go of the store before the folder.
    testing_support::TempDir dir;
    std::shared_ptr<PVHealthStore> store = base::make<PVHealthStore>(dir.path());
};

TEST_F(StoreSaveTest, QuantitiesComeBackAsSavedWithTheStoresFields) {
    auto sample = PVQuantitySample::quantitySampleWithType(
        steps(), PVQuantity(PVUnit::unitFromString("count"), 1234), at(0), at(600),
        base::Value::dictionary({{PVMetadataKeyWasUserEntered, base::Value(true)}}),
        PVDevice(std::string("Watch"), std::string("Quenvar"), std::string("Watch"), {}, {},
                 std::string("4.0"), {}, {}));
    // The source revision is set before the save because it is part of what gets stored. The beat
    // saved beside it has none, which is the contrast checked at the end.
    sample->_setSourceRevision(
        PVSourceRevision(PVSource("Pedometer", "com.example.pedometer"), std::string("2.1")));
    ASSERT_TRUE(save({sample, beat(72, 10)}).success);
    // A save also writes back into the caller's own object: the ID and creation date appear on
    // `sample` itself, with no need to read it again.
    EXPECT_TRUE(sample->_persistentID().has_value());
    EXPECT_TRUE(sample->creationDate().has_value());

    // Reopened from the file, not from any cache.
    store = base::make<PVHealthStore>(dir.path());
    auto stepSamples = all(steps());
    // ASSERT rather than EXPECT, because the next line takes element 0 and an empty array must end
    // the test here.
    ASSERT_EQ(stepSamples.size(), 1u);
    // Samples come back as base pointers. The cast gives null if the store rebuilt the row as
    // another class.
    auto read = std::dynamic_pointer_cast<PVQuantitySample>(stepSamples[0]);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->UUID(), sample->UUID());
    EXPECT_EQ(read->quantity().doubleValueForUnit(PVUnit::unitFromString("count")), 1234);
    EXPECT_EQ(read->startDate(), at(0));
    EXPECT_EQ(read->endDate(), at(600));
    EXPECT_EQ(read->metadata(), sample->metadata());
    EXPECT_EQ(read->device(), sample->device());
    EXPECT_EQ(read->source().bundleIdentifier(), "com.example.pedometer");
    EXPECT_EQ(read->sourceRevision().version(), std::optional<std::string>("2.1"));
    // The ID given at save time is the one in the file, so it can be used as a lasting reference
    // across stores.
    EXPECT_EQ(read->_persistentID(), sample->_persistentID());

    auto beats = all(heartRate());
    ASSERT_EQ(beats.size(), 1u);
    // Without a source of its own, a sample is the store's default writer's.
    EXPECT_EQ(beats[0]->source().bundleIdentifier(), "com.quenvar.health");
    // Saved as 72 count/min and asked for in count/s: 72 / 60 = 1.2. A quantity can be read in
    // another unit of the same dimension than the one it was saved in.
    EXPECT_EQ(std::dynamic_pointer_cast<PVQuantitySample>(beats[0])->quantity().doubleValueForUnit(
                  PVUnit::unitFromString("count/s")),
              72.0 / 60);
}

TEST_F(StoreSaveTest, CategoriesCorrelationsAndWorkoutsRoundTrip) {
    auto sleep = PVCategorySample::categorySampleWithType(
        PVObjectType::categoryTypeForIdentifier(PVCategoryTypeIdentifierSleepAnalysis), 1, at(0),
        at(3600));
    auto mmHg = PVUnit::unitFromString("mmHg");
    auto systolic = PVQuantitySample::quantitySampleWithType(
        PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierBloodPressureSystolic),
        PVQuantity(mmHg, 120), at(100), at(100));
    auto diastolic = PVQuantitySample::quantitySampleWithType(
        PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierBloodPressureDiastolic),
        PVQuantity(mmHg, 80), at(100), at(100));
    auto bloodPressureType =
        PVObjectType::correlationTypeForIdentifier(PVCorrelationTypeIdentifierBloodPressure);
    // The correlation alone is handed to save() below. Its two members travel inside it and are
    // not listed separately.
    auto pressure = PVCorrelation::correlationWithType(bloodPressureType, at(100), at(100),
                                                       {systolic, diastolic});
    // The duration of 1700 s is less than the 1800 s between start and end. Reading back 1700
    // therefore shows that the duration is stored for itself and not worked out from the dates.
    auto workout = PVWorkout::workoutWithActivityType(
        37, at(0), at(1800), 1700, PVQuantity(PVUnit::unitFromString("kcal"), 250),
        PVQuantity(PVUnit::unitFromString("km"), 5));
    // One call carries three different classes, so a single save need not be all of one kind.
    ASSERT_TRUE(save({sleep, pressure, workout}).success);

    auto sleeps = all(sleep->sampleType());
    ASSERT_EQ(sleeps.size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<PVCategorySample>(sleeps[0])->value(), 1);

    auto pressures = all(bloodPressureType);
    ASSERT_EQ(pressures.size(), 1u);
    auto readPressure = std::dynamic_pointer_cast<PVCorrelation>(pressures[0]);
    ASSERT_TRUE(readPressure);
    // Just the number of members is checked, so the test fixes no order for them.
    ASSERT_EQ(readPressure->objects().size(), 2u);
    // The members are samples of their own too.
    EXPECT_EQ(all(systolic->sampleType()).size(), 1u);
    EXPECT_EQ(all(diastolic->sampleType()).size(), 1u);

    auto workouts = all(PVObjectType::workoutType());
    ASSERT_EQ(workouts.size(), 1u);
    auto readWorkout = std::dynamic_pointer_cast<PVWorkout>(workouts[0]);
    ASSERT_TRUE(readWorkout);
    EXPECT_EQ(readWorkout->workoutActivityType(), 37);
    EXPECT_EQ(readWorkout->duration(), 1700);
    // The totals are optional, and a workout can be made without them as a later test does, so
    // each is checked before it is dereferenced.
    ASSERT_TRUE(readWorkout->totalDistance());
    // Saved as 5 km, read as metres: 5 * 1000 = 5000.
    EXPECT_EQ(readWorkout->totalDistance()->doubleValueForUnit(PVUnit::unitFromString("m")), 5000);
    ASSERT_TRUE(readWorkout->totalEnergyBurned());
    EXPECT_EQ(readWorkout->totalEnergyBurned()->doubleValueForUnit(PVUnit::unitFromString("kcal")),
              250);
}

// A call is all or nothing. Each case pairs a good sample with one the store must refuse, and
// neither may leave a trace.
TEST_F(StoreSaveTest, ARefusedObjectStoresNothingOfItsCall) {
    struct Case {
        const char* name;
        PVObjectPtr bad;
    };
    // The bad objects can all be constructed, so it is the save that has to refuse them. The
    // unknown type is built directly with code 9999, as a lookup by identifier goes through the
    // known types.
    const std::vector<Case> cases = {
        {"end before start",
         PVQuantitySample::quantitySampleWithType(
             heartRate(), PVQuantity(PVUnit::unitFromString("count/min"), 60), at(10), at(5))},
        {"unit that does not fit",
         PVQuantitySample::quantitySampleWithType(
             heartRate(), PVQuantity(PVUnit::unitFromString("kg"), 60), at(0), at(0))},
        {"type the catalogue does not have",
         PVQuantitySample::quantitySampleWithType(
             std::make_shared<PVQuantityType>(9999, "PVQuantityTypeIdentifierNoSuchThing",
                                              PVQuantityAggregationStyle::Discrete,
                                              PVUnit::unitFromString("count/min")),
             PVQuantity(PVUnit::unitFromString("count/min"), 60), at(0), at(0))},
        {"category value the type does not have",
         PVCategorySample::categorySampleWithType(
             PVObjectType::categoryTypeForIdentifier(PVCategoryTypeIdentifierSleepAnalysis), 999,
             at(0), at(1))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The good sample stands first in the list, so a store that wrote objects one by one and
        // stopped at the bad one would leave it behind. It is made anew in each pass, so a refusal
        // cannot come from an earlier save.
        auto good = beat(70, 0);
        Outcome outcome = save({good, c.bad});
        EXPECT_FALSE(outcome.success);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->code(), PVErrorInvalidArgument);
        // The write-back into the caller's objects must not happen either: an ID here would claim
        // a row that does not exist.
        EXPECT_FALSE(good->_persistentID());
    }
    // Checked after the loop, so it covers the good samples of all four refused calls together.
    EXPECT_TRUE(all(heartRate()).empty());
    // The anchor is still 0 after four refusals: they must not move the journal on, or a reader
    // following it would see progress with no samples behind it.
    auto anchor = store->currentAnchor();
    ASSERT_TRUE(anchor.ok());
    EXPECT_EQ(*anchor, 0);
}

TEST_F(StoreSaveTest, SavingTheSameObjectTwiceIsRefused) {
    auto sample = beat(70, 0);
    ASSERT_TRUE(save({sample}).success);
    // The new beat comes before the one already stored, and the refusal takes it along: the count
    // below stays at 1 instead of growing to 2.
    Outcome again = save({beat(71, 1), sample});
    EXPECT_FALSE(again.success);
    EXPECT_EQ(all(heartRate()).size(), 1u);
}

TEST_F(StoreSaveTest, CompletionRunsOnTheStoresQueueOnceAnotherConnectionSeesTheRows) {
    auto sample = beat(65, 0);
    // Taken on the test's thread, to be compared with the thread the completion runs on.
    const auto caller = std::this_thread::get_id();
    std::promise<void> done;
    // Written in the callback and read after get(). Setting the promise and waiting on it orders
    // the two, so plain variables are enough. The starting values would fail the checks if the
    // callback left them alone.
    bool onQueue = false, otherThread = false;
    int64_t rowsSeen = -1;
    store->saveObject(sample, [&](bool success, std::optional<base::Error>) {
        EXPECT_TRUE(success);
        // Has to be asked inside the callback, since the answer depends on the thread that asks.
        onQueue = store->queue()->isCurrent();
        otherThread = std::this_thread::get_id() != caller;
        // A second connection sees only committed rows.
        sqlite3* db = nullptr;
        // Opened read-only and without the create flag, so a missing database gives an error, not
        // a new empty file.
        sqlite3_open_v2(store->databasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM objects", -1, &statement, nullptr);
        // If the open or the prepare failed, `statement` is null and the step does not give a row.
        // rowsSeen then keeps its -1 and the final check fails.
        if (sqlite3_step(statement) == SQLITE_ROW)
            rowsSeen = sqlite3_column_int64(statement, 0);
        // The statement goes before the connection, because sqlite3_close refuses to close while a
        // statement is still open.
        sqlite3_finalize(statement);
        sqlite3_close(db);
        // Comes last: it releases the test, whose locals this callback uses by reference.
        done.set_value();
    });
    done.get_future().get();
    EXPECT_TRUE(onQueue);
    EXPECT_TRUE(otherThread);
    EXPECT_EQ(rowsSeen, 1);
}

// addSamples both stores the samples and ties them to the workout, but the workout must already be
// in the store. The same call is made before and after that is so.
TEST_F(StoreSaveTest, SamplesAddedToAWorkoutAreSavedOnceTheWorkoutIs) {
    auto workout = PVWorkout::workoutWithActivityType(37, at(0), at(600));
    auto during = beat(80, 60);
    auto add = [&](std::vector<PVSamplePtr> samples) {
        std::promise<Outcome> done;
        store->addSamples(std::move(samples), workout,
                          [&](bool success, std::optional<base::Error> error) {
                              done.set_value({success, std::move(error)});
                          });
        return done.get_future().get();
    };
    // Refused because the workout has no row yet. The sample is not stored on its own either.
    Outcome unsaved = add({during});
    EXPECT_FALSE(unsaved.success);
    EXPECT_TRUE(all(heartRate()).empty());

    ASSERT_TRUE(save({workout}).success);
    // `during` was not passed to save(); this call is what stores it and gives it its ID.
    ASSERT_TRUE(add({during}).success);
    EXPECT_TRUE(during->_persistentID().has_value());
    EXPECT_EQ(all(heartRate()).size(), 1u);
    // Adding it again links it again, nothing more.
    ASSERT_TRUE(add({during}).success);
    // Here a sample that is already stored is accepted, where saveObjects would refuse the whole
    // call. The count shows that no second row is made.
    EXPECT_EQ(all(heartRate()).size(), 1u);
}

TEST(StoreLocationTest, TheDefaultStoreLivesInTheAppsDataFolder) {
    testing_support::TempDir dir;
    // Must come before the store is made, as a store made without a path takes its place from this
    // setting.
    base::setApplicationDataDirectory(dir.path());
    auto store = base::make<PVHealthStore>();
    EXPECT_EQ(store->databasePath(), dir.path() / "Health" / "healthdb.sqlite");
    std::promise<bool> done;
    store->saveObject(beat(60, 0),
                      [&](bool success, std::optional<base::Error>) { done.set_value(success); });
    EXPECT_TRUE(done.get_future().get());
    EXPECT_TRUE(std::filesystem::exists(store->databasePath()));
    // The setting belongs to the whole process, so it is cleared for the tests that run
    // afterwards.
    base::setApplicationDataDirectory({});
}

// Keeps one set of type codes per notification. The mutex covers the list because the store may
// call from a thread other than the one that reads it.
class RecordingObserver : public PVHealthStoreObserver {
  public:
    void healthStoreDidCommitChanges(PVHealthStore&, const std::set<int64_t>& codes) override {
        std::lock_guard lock(mutex);
        changes.push_back(codes);
    }
    std::mutex mutex;
    std::vector<std::set<int64_t>> changes;
};

TEST_F(StoreSaveTest, ObserversHearOfCommittedSavesOnly) {
    auto observer = std::make_shared<RecordingObserver>();
    store->addObserver(observer);
    // Two types in one save: the observer must get one notification with both codes, not one for
    // each sample.
    ASSERT_TRUE(save({beat(60, 0),
                      PVQuantitySample::quantitySampleWithType(
                          steps(), PVQuantity(PVUnit::unitFromString("count"), 5), at(0), at(60))})
                    .success);
    auto wrongUnit = PVQuantitySample::quantitySampleWithType(
        heartRate(), PVQuantity(PVUnit::unitFromString("kg"), 1), at(0), at(0));
    EXPECT_FALSE(save({beat(60, 10), wrongUnit}).success);
    // No extra wait is made, so the notice of the first save has to have arrived by the time the
    // second, refused save has completed.
    std::lock_guard lock(observer->mutex);
    ASSERT_EQ(observer->changes.size(), 1u);
    EXPECT_EQ(observer->changes[0], (std::set<int64_t>{heartRate()->code(), steps()->code()}));
}

TEST_F(StoreSaveTest, JournalAnchorsGrowAndSelectByType) {
    auto first = beat(60, 0);
    auto second = beat(61, 1);
    ASSERT_TRUE(save({first}).success);
    ASSERT_TRUE(save({second}).success);
    // A sample's persistent ID serves as an anchor. The anchor itself is excluded: asking after
    // the first sample's ID gives just the second.
    auto after = store->samplesAfterAnchor(*heartRate(), *first->_persistentID(), std::nullopt);
    ASSERT_TRUE(after.ok());
    ASSERT_EQ(after->size(), 1u);
    EXPECT_EQ((*after)[0]->UUID(), second->UUID());
    // Anchor 0 means from the beginning. With a limit of 1 the earlier save is returned, so
    // results run from oldest to newest and a reader can go on from the last ID it got.
    auto limited = store->samplesAfterAnchor(*heartRate(), 0, 1);
    ASSERT_TRUE(limited.ok());
    ASSERT_EQ(limited->size(), 1u);
    EXPECT_EQ((*limited)[0]->UUID(), first->UUID());
    // A type without samples is a successful, empty answer and not an error.
    auto none = store->samplesAfterAnchor(*steps(), 0, std::nullopt);
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->empty());
}

}  // namespace

namespace {

TEST_F(StoreSaveTest, DocumentsHeartbeatSeriesAndRoutesRoundTrip) {
    const std::string xml = "<ClinicalDocument><title>Visit</title></ClinicalDocument>";
    auto document = PVCDADocumentSample::CDADocumentSampleWithData(
        PVCDADocument::Data(xml.begin(), xml.end()), at(0), at(3600));
    // The last beat carries the other flag value, so the comparison below would notice flags that
    // were dropped or all set alike.
    auto series = PVHeartbeatSeriesSample::heartbeatSeriesWithBeats(
        at(0), at(3), {{0.0, false}, {0.8, false}, {2.5, true}});
    // Three points 10 s apart, the second field growing by 0.001: at(0) with 52.5, at(10) with
    // 52.501, at(20) with 52.502. As no two are equal, comparing the whole list also catches a
    // changed order.
    std::vector<PVLocation> locations;
    for (int i = 0; i < 3; ++i)
        locations.push_back({at(i * 10), 52.5 + i * 0.001, 13.4, 34, 5, 3, 90, 2.5});
    auto route = PVWorkoutRoute::workoutRouteWithLocations(locations);
    ASSERT_TRUE(save({document, series, route}).success);

    auto documents = all(PVObjectType::documentTypeForIdentifier(PVDocumentTypeIdentifierCDA));
    ASSERT_EQ(documents.size(), 1u);
    auto readDocument = std::dynamic_pointer_cast<PVCDADocumentSample>(documents[0]);
    ASSERT_TRUE(readDocument);
    EXPECT_EQ(readDocument->document(), document->document());
    EXPECT_EQ(readDocument->UUID(), document->UUID());

    auto seriesRead =
        all(PVObjectType::seriesTypeForIdentifier(PVDataTypeIdentifierHeartbeatSeries));
    ASSERT_EQ(seriesRead.size(), 1u);
    auto beats = std::dynamic_pointer_cast<PVHeartbeatSeriesSample>(seriesRead[0]);
    ASSERT_TRUE(beats);
    EXPECT_EQ(beats->beats(), series->beats());

    auto routes = all(PVObjectType::seriesTypeForIdentifier(PVWorkoutRouteTypeIdentifier));
    ASSERT_EQ(routes.size(), 1u);
    auto readRoute = std::dynamic_pointer_cast<PVWorkoutRoute>(routes[0]);
    ASSERT_TRUE(readRoute);
    EXPECT_EQ(readRoute->locations(), locations);
    EXPECT_EQ(readRoute->count(), 3);
}

}  // namespace
