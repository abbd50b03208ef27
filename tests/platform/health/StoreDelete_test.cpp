// Deleting from the store: all or none within one call, correlations with
// their members, deletes by type, predicate and source, and the journal of
// deleted objects.

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <set>

#include "base/Make.h"
#include "health/PVCorrelation.h"
#include "health/PVCorrelationType.h"
#include "health/PVError.h"
#include "health/PVHealthStore.h"
#include "health/PVQuantitySample.h"
#include "health/PVQuantityType.h"
#include "health/PVTypeIdentifiers.h"
#include "health/PVWorkout.h"
#include "support/TempDir.h"

using namespace health;

namespace {

// Saves samples, deletes them by object, type, predicate or source, and checks what is left, what
// the journal records and what observers are told. The fixture holds a store on a folder of its
// own, and its wrappers block until the store's completion has run, so each step is finished
// before the next begins. Later tests turn to the delete options, which decide whether samples
// added to a workout go with it and whether a deleted object's UUID may be saved again.
struct Outcome {
    bool success = false;
    std::optional<base::Error> error;
    int64_t count = 0;
};

base::Date at(double seconds) {
    return base::Date(700000000 + seconds);
}

PVQuantityTypePtr quantityType(const char* identifier) {
    return PVObjectType::quantityTypeForIdentifier(identifier);
}

// Each sample lasts 60 seconds, which the end-date case below relies on: a start of 0 ends at
// at(60). The bundle, when given, is set before saving, so deletes by source can find it.
PVQuantitySamplePtr sampleOf(const char* identifier,
                             const char* unit,
                             double value,
                             double start,
                             const char* bundle = nullptr) {
    auto sample = PVQuantitySample::quantitySampleWithType(
        quantityType(identifier), PVQuantity(PVUnit::unitFromString(unit), value), at(start),
        at(start + 60));
    if (bundle)
        sample->_setSourceRevision(PVSourceRevision(PVSource(bundle, bundle)));
    return sample;
}

PVQuantitySamplePtr heartBeat(double start, const char* bundle = nullptr) {
    return sampleOf(PVQuantityTypeIdentifierHeartRate, "count/min", 70, start, bundle);
}

class StoreDeleteTest : public ::testing::Test {
  protected:
    // The lambda must pass the completion on to the store, or get() never returns. The count stays
    // 0, as these completions carry none.
    template <class Call>
    Outcome wait(Call&& call) {
        std::promise<Outcome> done;
        call([&](bool success, std::optional<base::Error> error) {
            done.set_value({success, std::move(error)});
        });
        return done.get_future().get();
    }

    Outcome save(std::vector<PVObjectPtr> objects) {
        return wait([&](auto completion) { store->saveObjects(objects, completion); });
    }

    Outcome remove(std::vector<PVObjectPtr> objects) {
        return wait([&](auto completion) { store->_deleteObjects(objects, 0, completion); });
    }

    Outcome removeOfType(const PVObjectTypePtr& type, std::optional<StorePredicate> predicate) {
        std::promise<Outcome> done;
        store->deleteObjectsOfType(type, predicate,
                                   [&](bool success, int64_t count, std::optional<base::Error> e) {
                                       done.set_value({success, std::move(e), count});
                                   });
        return done.get_future().get();
    }

    // A failed read records a test failure and then gives 0, so an expected 0 cannot hide it.
    size_t countOf(const PVObjectTypePtr& type) {
        auto samples = store->_samplesOfType(*type);
        EXPECT_TRUE(samples.ok());
        return samples.ok() ? samples->size() : 0;
    }

    // Tests rely on the order of the members: objects()[0] is the systolic sample and objects()[1]
    // the diastolic one.
    PVCorrelationPtr bloodPressure(double start) {
        auto systolic = sampleOf(PVQuantityTypeIdentifierBloodPressureSystolic, "mmHg", 120, start);
        auto diastolic =
            sampleOf(PVQuantityTypeIdentifierBloodPressureDiastolic, "mmHg", 80, start);
        return PVCorrelation::correlationWithType(pressureType, at(start), at(start + 60),
                                                  {systolic, diastolic});
    }

    // Must stay ahead of store: members are built in this order and destroyed in reverse, so the
    // folder is there before the store opens and the test's reference to the store goes before the
    // folder.
    testing_support::TempDir dir;
    std::shared_ptr<PVHealthStore> store = base::make<PVHealthStore>(dir.path());
    PVCorrelationTypePtr pressureType =
        PVObjectType::correlationTypeForIdentifier(PVCorrelationTypeIdentifierBloodPressure);
    PVQuantityTypePtr systolicType = quantityType(PVQuantityTypeIdentifierBloodPressureSystolic);
    PVQuantityTypePtr diastolicType = quantityType(PVQuantityTypeIdentifierBloodPressureDiastolic);
};

TEST_F(StoreDeleteTest, ACorrelationWithItsMembersGoesAllOrNone) {
    auto pressure = bloodPressure(0);
    auto other = heartBeat(0);
    ASSERT_TRUE(save({pressure, other}).success);

    // One object of the call is not in the store: nothing goes.
    std::vector<PVObjectPtr> call{pressure->objects()[0], pressure->objects()[1], pressure};
    // heartBeat(5) was never saved. It comes last, so a store that deleted as it went along would
    // have removed the three valid objects before finding it.
    Outcome refused = remove({call[0], call[1], call[2], heartBeat(5)});
    EXPECT_FALSE(refused.success);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(countOf(pressureType), 1u);
    EXPECT_EQ(countOf(systolicType), 1u);
    EXPECT_EQ(countOf(diastolicType), 1u);

    ASSERT_TRUE(remove(call).success);
    EXPECT_EQ(countOf(pressureType), 0u);
    EXPECT_EQ(countOf(systolicType), 0u);
    EXPECT_EQ(countOf(diastolicType), 0u);
    EXPECT_EQ(countOf(other->sampleType()), 1u);

    // Each removed object is journalled once, after every insert's anchor.
    auto deleted = store->deletedObjectsAfterAnchor(*systolicType, 0, std::nullopt);
    ASSERT_TRUE(deleted.ok());
    ASSERT_EQ(deleted->size(), 1u);
    EXPECT_EQ((*deleted)[0].UUID, pressure->objects()[0]->UUID());
    // Comparing the two makes sense only if deletes and inserts draw their numbers from one rising
    // sequence. With separate counters a first delete could get a number below an earlier insert.
    EXPECT_GT((*deleted)[0].anchor, *other->_persistentID());
}

TEST_F(StoreDeleteTest, DeletingACorrelationTakesItsMembersAndAMemberLeavesItsCorrelation) {
    auto first = bloodPressure(0);
    auto second = bloodPressure(100);
    ASSERT_TRUE(save({first, second}).success);

    ASSERT_TRUE(wait([&](auto c) { store->deleteObject(first, 2, c); }).success);
    EXPECT_EQ(countOf(pressureType), 1u);
    EXPECT_EQ(countOf(systolicType), 1u);

    ASSERT_TRUE(remove({second->objects()[1]}).success);
    auto left = store->_samplesOfType(*pressureType);
    ASSERT_TRUE(left.ok());
    ASSERT_EQ(left->size(), 1u);
    auto correlation = std::dynamic_pointer_cast<PVCorrelation>((*left)[0]);
    ASSERT_EQ(correlation->objects().size(), 1u);
    EXPECT_EQ(correlation->objects()[0]->UUID(), second->objects()[0]->UUID());
}

TEST_F(StoreDeleteTest, DeletesOfATypeFollowThePredicate) {
    auto early = heartBeat(0, "com.example.a");
    auto middle = heartBeat(1000, "com.example.b");
    auto late = heartBeat(2000, "com.example.a");
    // Has the source and a start that fit the second case, so it would be deleted as well if the
    // type were ignored.
    auto steps = sampleOf(PVQuantityTypeIdentifierStepCount, "count", 10, 1000, "com.example.a");
    ASSERT_TRUE(save({early, middle, late, steps}).success);
    auto heartRate = early->sampleType();

    struct Case {
        const char* name;
        StorePredicate predicate;
        std::vector<base::UUID> left;
    };
    StorePredicate bySourceAndStart;
    // The conditions add up: early has the source but starts before 500, middle starts late enough
    // but has another source, so only late goes.
    bySourceAndStart.sourceBundleIdentifiers = {"com.example.a"};
    bySourceAndStart.startDateOnOrAfter = at(500);
    StorePredicate byEnd;
    // Exactly the end of early, so the bound has to include its own value.
    byEnd.endDateOnOrBefore = at(60);
    StorePredicate byUUID;
    byUUID.UUIDs = {middle->UUID()};
    // A value that looks like SQL stays a value.
    StorePredicate hostile;
    // Joined into the SQL as text, the quote would end the literal and OR 1=1 would match every
    // row.
    hostile.sourceBundleIdentifiers = {"x') OR 1=1 --"};
    // The cases run in this order on one store, and each list holds what is left after all cases
    // so far. Moving or adding one can change the lists behind it.
    const std::vector<Case> cases = {
        {"hostile text matches nothing", hostile, {early->UUID(), middle->UUID(), late->UUID()}},
        {"source and start", bySourceAndStart, {early->UUID(), middle->UUID()}},
        {"end", byEnd, {middle->UUID()}},
        {"uuid", byUUID, {}},
    };
    int64_t expectedRemaining = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome outcome = removeOfType(heartRate, c.predicate);
        ASSERT_TRUE(outcome.success);
        // The expected counts are 3 - 3 = 0, then 3 - 2 = 1, 2 - 1 = 1 and 1 - 0 = 1.
        EXPECT_EQ(outcome.count, expectedRemaining - static_cast<int64_t>(c.left.size()));
        expectedRemaining = static_cast<int64_t>(c.left.size());
        auto left = store->_samplesOfType(*heartRate);
        ASSERT_TRUE(left.ok());
        std::vector<base::UUID> uuids;
        for (const auto& sample : *left)
            uuids.push_back(sample->UUID());
        EXPECT_EQ(uuids, c.left);
    }
    EXPECT_EQ(countOf(steps->sampleType()), 1u);
}

TEST_F(StoreDeleteTest, DeletesBySourceKeepOtherWriters) {
    auto mine = heartBeat(0, "com.example.mine");
    auto theirs = heartBeat(10, "com.example.theirs");
    auto mySteps = sampleOf(PVQuantityTypeIdentifierStepCount, "count", 10, 0, "com.example.mine");
    auto myEnergy =
        sampleOf(PVQuantityTypeIdentifierActiveEnergyBurned, "kcal", 10, 0, "com.example.mine");
    ASSERT_TRUE(save({mine, theirs, mySteps, myEnergy}).success);

    ASSERT_TRUE(wait([&](auto c) {
                    // Type and source must both match: theirs has a named type but another source,
                    // and myEnergy the source but a type not named here, so both stay.
                    store->deleteAllSamplesWithTypes({mine->sampleType(), mySteps->sampleType()},
                                                     "com.example.mine", 3, c);
                }).success);
    EXPECT_EQ(countOf(mine->sampleType()), 1u);
    EXPECT_EQ(countOf(mySteps->sampleType()), 0u);
    EXPECT_EQ(countOf(myEnergy->sampleType()), 1u);

    ASSERT_TRUE(wait([&](auto c) {
                    store->deleteSourceWithBundleIdentifier("com.example.mine", c);
                }).success);
    EXPECT_EQ(countOf(myEnergy->sampleType()), 0u);
    auto left = store->_samplesOfType(*mine->sampleType());
    ASSERT_TRUE(left.ok());
    ASSERT_EQ(left->size(), 1u);
    EXPECT_EQ((*left)[0]->source().bundleIdentifier(), "com.example.theirs");
}

// Keeps one set of type codes per notification. The lock lets the test read them whichever thread
// the store notifies on.
class RecordingObserver : public PVHealthStoreObserver {
  public:
    void healthStoreDidCommitChanges(PVHealthStore&, const std::set<int64_t>& codes) override {
        std::lock_guard lock(mutex);
        changes.push_back(codes);
    }
    std::mutex mutex;
    std::vector<std::set<int64_t>> changes;
};

TEST_F(StoreDeleteTest, ObserversHearOfCommittedDeletesWithEveryTypeTheyTouched) {
    auto pressure = bloodPressure(0);
    ASSERT_TRUE(save({pressure}).success);
    auto observer = std::make_shared<RecordingObserver>();
    // Added after the save, so only deletes can be recorded. The refused delete must stay silent,
    // which the single entry below confirms.
    store->addObserver(observer);
    EXPECT_FALSE(remove({heartBeat(0)}).success);
    ASSERT_TRUE(remove({pressure}).success);
    {
        std::lock_guard lock(observer->mutex);
        // Read right after remove returned, so the store must have notified its observers by the
        // time it runs the completion.
        ASSERT_EQ(observer->changes.size(), 1u);
        EXPECT_EQ(
            observer->changes[0],
            (std::set<int64_t>{pressureType->code(), systolicType->code(), diastolicType->code()}));
    }
    // The journal outlives the store object, and its anchors continue.
    auto before = store->currentAnchor();
    ASSERT_TRUE(before.ok());
    // The new store is made before the assignment lets the old one go, so for a moment two stores
    // share the folder.
    store = base::make<PVHealthStore>(dir.path());
    auto deleted = store->deletedObjectsAfterAnchor(*pressureType, 0, std::nullopt);
    ASSERT_TRUE(deleted.ok());
    ASSERT_EQ(deleted->size(), 1u);
    EXPECT_EQ((*deleted)[0].UUID, pressure->UUID());
    auto later = heartBeat(10);
    ASSERT_TRUE(save({later}).success);
    // The pressure and its members are gone by now, so numbering that started again from the rows
    // still present would fall below the old anchor.
    EXPECT_GT(*later->_persistentID(), *before);
}

}  // namespace

namespace {

// A new object of the same kind that carries the given object's UUID, as a
// second copy of it (another device's) would.
PVObjectPtr copyOf(const PVWorkoutPtr& workout) {
    auto copy = PVWorkout::workoutWithActivityType(workout->workoutActivityType(),
                                                   workout->startDate(), workout->endDate());
    // The UUID is what a user-initiated delete blocks; with one of its own the copy would be an
    // unrelated workout.
    copy->_setUUID(workout->UUID());
    return copy;
}

}  // namespace

TEST_F(StoreDeleteTest, DeleteOptionsDecideOnAssociatedSamplesAndOnSavingAgain) {
    struct Row {
        int64_t options;
        bool savesAgain;      // a copy of the deleted workout may be saved afterwards
        bool associatedGoes;  // the samples added to the workout go with it
    };
    const Row rows[] = {
        {0, true, false},
        {PVDeleteObjectsOptionUserInitiated, false, false},
        {PVDeleteObjectsOptionUserInitiated | PVDeleteObjectsOptionIncludeAssociatedObjects, false,
         true},
    };
    double start = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE("options " + std::to_string(row.options));
        auto workout = PVWorkout::workoutWithActivityType(37, at(start), at(start + 600));
        // Both beats lie within the workout's 600 seconds, but only this one is added to it. What
        // goes along therefore depends on the association and not on the time.
        auto during = heartBeat(start + 60);
        auto apart = heartBeat(start + 120);
        ASSERT_TRUE(save({workout, apart}).success);
        Outcome added =
            wait([&](auto completion) { store->addSamples({during}, workout, completion); });
        ASSERT_TRUE(added.success);
        // Beats of earlier rows stay in the store, so the check is relative: the counts go from 2
        // to 2, 4 to 4 and, in the last row, 6 to 5.
        const size_t beatsBefore = countOf(during->sampleType());

        Outcome removed =
            wait([&](auto completion) { store->deleteObject(workout, row.options, completion); });
        ASSERT_TRUE(removed.success);
        EXPECT_EQ(countOf(PVObjectType::workoutType()), 0u);
        EXPECT_EQ(countOf(during->sampleType()), beatsBefore - (row.associatedGoes ? 1 : 0));

        Outcome again = save({copyOf(workout)});
        EXPECT_EQ(again.success, row.savesAgain);
        if (!row.savesAgain) {
            ASSERT_TRUE(again.error);
            EXPECT_EQ(again.error->code(), PVErrorInvalidArgument);
        } else {
            // Takes the saved copy out again, as the next row expects no workout to be left after
            // its own delete.
            ASSERT_TRUE(
                remove({store->_samplesOfType(*PVObjectType::workoutType())->at(0)}).success);
        }
        start += 1000;
    }
}

TEST_F(StoreDeleteTest, BulkDeletesPassTheirOptionsOn) {
    auto mine = heartBeat(0, "com.example.app");
    auto theirs = heartBeat(10, "com.example.other");
    // Given neither of the two sources, it matches neither delete and is the one sample counted
    // below.
    auto byType = heartBeat(20);
    ASSERT_TRUE(save({mine, theirs, byType}).success);
    Outcome bySource = wait([&](auto completion) {
        store->deleteAllSamplesWithTypes({mine->sampleType()}, "com.example.app",
                                         PVDeleteObjectsOptionUserInitiated, completion);
    });
    ASSERT_TRUE(bySource.success);
    StorePredicate onlyTheirs;
    onlyTheirs.sourceBundleIdentifiers.push_back("com.example.other");
    Outcome ofType = wait([&](auto completion) {
        store->deleteObjectsOfType(mine->sampleType(), onlyTheirs, 0, completion);
    });
    ASSERT_TRUE(ofType.success);
    EXPECT_EQ(countOf(mine->sampleType()), 1u);

    // The user's deletion sticks; the quiet one does not.
    auto mineAgain = heartBeat(0, "com.example.app");
    mineAgain->_setUUID(mine->UUID());
    auto theirsAgain = heartBeat(10, "com.example.other");
    theirsAgain->_setUUID(theirs->UUID());
    // Saved in separate calls so that each result speaks for one object.
    EXPECT_FALSE(save({mineAgain}).success);
    EXPECT_TRUE(save({theirsAgain}).success);
}
