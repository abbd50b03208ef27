// The store's records beside the samples: sources and devices, authorization
// records, characteristics with the wheelchair-use cache, the medical ID and
// the cloud-restore wait.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>

#include "base/Calendar.h"
#include "base/Clock.h"
#include "base/CrossProcessNotification.h"
#include "base/DispatchQueue.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "base/TimeZone.h"
#include "health/PVBehavior.h"
#include "health/PVBirthDate.h"
#include "health/PVCategorySample.h"
#include "health/PVCategoryType.h"
#include "health/PVCharacteristicType.h"
#include "health/PVError.h"
#include "health/PVHealthStore.h"
#include "health/PVQuantitySample.h"
#include "health/PVQuantityType.h"
#include "health/PVTypeIdentifiers.h"
#include "health/PVWheelchairUseCharacteristicCache.h"
#include "support/TempDir.h"

using namespace health;

namespace {

// Holds what one completion handler reported. The defaults describe a failure without an error, so
// a test passes only on a success that was really delivered.
struct Outcome {
    bool success = false;
    std::optional<base::Error> error;
};

// Turns a small offset in seconds into a fixed instant, so test times stay readable and never
// depend on the current time: at(60) is 700000060.
base::Date at(double seconds) {
    return base::Date(700000000 + seconds);
}

PVQuantityTypePtr heartRateType() {
    return PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierHeartRate);
}

PVObjectTypePtr stepsType() {
    return PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierStepCount);
}

// Builds a one-minute heart rate sample of 70 count/min. The source is attached afterwards through
// its revision, because the constructor takes the device but no source. Calls 60 apart give
// samples that only touch: beat(0) ends at the instant beat(60) starts.
PVQuantitySamplePtr beat(double start, PVSource source, std::optional<PVDevice> device = {}) {
    auto sample = std::make_shared<PVQuantitySample>(
        heartRateType(), PVQuantity(PVUnit::unitFromString("count/min"), 70), at(start),
        at(start + 60), base::Value(), std::move(device), 1);
    sample->_setSourceRevision(PVSourceRevision(std::move(source)));
    return sample;
}

// The display names matter as well as the bundle identifiers: Runner, Scale and Watch are in
// alphabetical order, which the source list test relies on when it checks by index.
const PVSource kApp("Runner", "com.example.runner");
const PVSource kOtherApp("Scale", "com.example.scale");
// The explicit kind marks this source as a device rather than an app. Its bundle identifier is
// repeated in the settings written by the paired-device test, so the two must stay the same.
const PVSource kWatch("Watch", "com.quenvar.watch", PVSource::Kind::PairedWatch);

// Cross-process notifications within this test process only: other tests
// running at the same time save into stores of their own and post the same
// names machine-wide.
std::filesystem::path privateBusFolder;

// Points the process at its own runtime folder. The static local makes this happen once however
// many fixtures are built, so all tests share one folder. If the folder cannot be created, the
// environment stays as it was and there is no second attempt.
void usePrivateNotificationBus() {
    static const bool once = [] {
        auto folder = base::createTemporaryDirectory("store-records-bus");
        if (folder.ok()) {
            privateBusFolder = *folder;
            setenv("SUITE_RUNTIME_DIR", folder->c_str(), 1);
            // atexit takes a plain function, so the lambda can capture nothing and the path has to
            // live at namespace scope. The handler is registered after that variable was
            // constructed, so it runs before the variable is destroyed.
            std::atexit([] {
                // With an error code, a failed removal is dropped instead of thrown; an exception
                // leaving an exit handler would terminate the process.
                std::error_code ignored;
                std::filesystem::remove_all(privateBusFolder, ignored);
            });
        }
        return true;
    }();
    (void)once;
}

class StoreRecordsTest : public ::testing::Test {
  protected:
    StoreRecordsTest() { usePrivateNotificationBus(); }

    // Turns a call that answers through a completion into one that returns the answer. The caller
    // passes a lambda that receives the completion and hands it to the store. get() blocks the
    // test thread without a time limit, so this suits only completions that do not need the main
    // run loop to turn, and one that never comes hangs the test.
    template <class Call>
    Outcome wait(Call&& call) {
        std::promise<Outcome> done;
        call([&](bool success, std::optional<base::Error> error) {
            done.set_value({success, std::move(error)});
        });
        return done.get_future().get();
    }

    // Saves all objects in a single store call, so a test can check what one bad object does to
    // the rest of the batch.
    Outcome save(std::vector<PVObjectPtr> objects) {
        return wait([&](auto completion) { store->saveObjects(objects, completion); });
    }

    std::vector<PVSource> allSources() {
        std::promise<std::vector<PVSource>> done;
        store->allSourcesWithCompletion([&](std::vector<PVSource> sources, auto error) {
            // An EXPECT, not an ASSERT: a failure is recorded but the lambda goes on to set the
            // promise, so the waiting get() still returns.
            EXPECT_FALSE(error);
            done.set_value(std::move(sources));
        });
        return done.get_future().get();
    }

    // Both lists have the same type, so swapping them compiles. Sharing comes first, reading
    // second; an empty list asks for nothing of that kind.
    Outcome request(const PVSource& source,
                    std::vector<PVObjectTypePtr> share,
                    std::vector<PVObjectTypePtr> read) {
        return wait(
            [&](auto completion) { store->requestAuthorization(source, share, read, completion); });
    }

    // Returns one record for each source that has asked for the type. Callers index the map with
    // operator[], which inserts a default record for a missing source, so check the size first
    // where presence matters.
    std::map<PVSource, PVAuthorizationRecord> records(const PVObjectTypePtr& type) {
        std::promise<std::map<PVSource, PVAuthorizationRecord>> done;
        store->allAuthorizationRecordsForType(type, [&](auto records, auto error) {
            EXPECT_FALSE(error);
            done.set_value(std::move(records));
        });
        return done.get_future().get();
    }

    // Sets one type's status for one app. The store call takes a whole map, which the test for
    // mixed entries uses directly.
    Outcome setStatus(const PVObjectTypePtr& type, int64_t status, const std::string& bundle) {
        return wait([&](auto completion) {
            store->setAuthorizationStatuses({{type, status}}, bundle, completion);
        });
    }

    std::map<PVSource, int64_t> objectStatuses(const PVSamplePtr& sample) {
        std::promise<std::map<PVSource, int64_t>> done;
        store->retrieveAllAuthorizationRecordsForSample(sample, [&](auto statuses, auto error) {
            EXPECT_FALSE(error);
            done.set_value(std::move(statuses));
        });
        return done.get_future().get();
    }

    // An empty result means that no medical ID is stored. That is an ordinary answer, so the
    // callback still expects no error.
    std::optional<PVMedicalIDData> medicalID() {
        std::promise<std::optional<PVMedicalIDData>> done;
        store->fetchMedicalIDDataWithCompletion([&](auto record, auto error) {
            EXPECT_FALSE(error);
            done.set_value(std::move(record));
        });
        return done.get_future().get();
    }

    // Opens a second store on the same folder, so later reads show what was persisted and not what
    // the first object remembered. The new store is built before the assignment lets go of the old
    // one, so both exist for a moment.
    void reopen() { store = base::make<PVHealthStore>(dir.path()); }

    // Must stay declared before the store: members are built in order, and the store's initializer
    // needs the path. Destruction runs in reverse, so the fixture lets go of its store before the
    // folder object goes.
    testing_support::TempDir dir;
    std::shared_ptr<PVHealthStore> store = base::make<PVHealthStore>(dir.path());
};

TEST(AuthorizationStatusTest, CombinedStatusesSayWhatTheyAllow) {
    struct Row {
        int64_t status;
        bool sharing;
        bool reading;
    };
    // The four codes cover each pair of answers: 101 both, 102 sharing only, 103 reading only, 104
    // neither.
    const Row rows[] = {
        {101, true, true}, {102, true, false}, {103, false, true}, {104, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.status);
        EXPECT_EQ(PVAuthorizationStatusAllowsSharing(row.status), row.sharing);
        EXPECT_EQ(PVAuthorizationStatusAllowsReading(row.status), row.reading);
        // Building a status from the two flags has to give back the very code they were read from,
        // for instance (true, false) gives 102.
        EXPECT_EQ(PVInternalAuthorizationStatusMake(row.sharing, row.reading), row.status);
        EXPECT_TRUE(PVInternalAuthorizationStatusIsValid(row.status));
    }
    // Codes outside 101 to 104 grant nothing, including the neighbours 100 and 105 on either side
    // of the range.
    for (int64_t other : {0, 1, 2, 100, 105}) {
        EXPECT_FALSE(PVAuthorizationStatusAllowsSharing(other));
        EXPECT_FALSE(PVAuthorizationStatusAllowsReading(other));
    }
    // Zero is a valid status although it allows neither sharing nor reading; validity and
    // permission are separate questions.
    EXPECT_TRUE(PVInternalAuthorizationStatusIsValid(0));
    EXPECT_FALSE(PVInternalAuthorizationStatusIsValid(100));
    EXPECT_FALSE(PVInternalAuthorizationStatusIsValid(105));
}

TEST_F(StoreRecordsTest, SourcesAreListedAndSortedIntoAppsAndDevices) {
    // The two devices differ in their local identifier, the property that the search further down
    // matches on.
    PVDevice strap("Strap", "Maker", "S1", {}, {}, {}, "peripheral-1", {});
    PVDevice gym("Bike", "GymCo", "B2", {}, {}, {}, PVDeviceConnectedGymIdentifier, {});
    ASSERT_TRUE(
        save({beat(0, kWatch, strap), beat(60, kApp, gym), beat(120, kApp, strap)}).success);
    // This app never saves a sample. Asking for authorization is enough to make it a known source,
    // which is why three sources are expected below.
    ASSERT_TRUE(request(kOtherApp, {}, {heartRateType()}).success);

    auto sources = allSources();
    ASSERT_EQ(sources.size(), 3u);  // by name
    EXPECT_EQ(sources[0], kApp);
    EXPECT_EQ(sources[1], kOtherApp);
    EXPECT_EQ(sources[2], kWatch);
    // The two filters split the list by kind and keep its order: the apps can be given
    // authorization, the paired watch goes to the devices.
    EXPECT_EQ(PVHealthStore::pv_sourcesForAuthorizationWithSources(sources),
              (std::vector<PVSource>{kApp, kOtherApp}));
    EXPECT_EQ(PVHealthStore::pv_sourcesForDevicesWithSources(sources),
              (std::vector<PVSource>{kWatch}));

    std::promise<std::vector<PVDevice>> found;
    // A device matches if its property equals one of the given values, so two values can find two
    // different devices.
    store->_fetchDevicesMatchingProperty(PVDevicePropertyKeyLocalIdentifier,
                                         {"peripheral-1", PVDeviceConnectedGymIdentifier},
                                         [&](auto devices, auto error) {
                                             EXPECT_FALSE(error);
                                             found.set_value(std::move(devices));
                                         });
    auto devices = found.get_future().get();
    ASSERT_EQ(devices.size(), 2u);  // the strap once, though two samples carry it
    EXPECT_NE(std::find(devices.begin(), devices.end(), gym), devices.end());

    std::promise<std::optional<base::Error>> refused;
    // A property name the store does not know is refused with an error and an empty list, which
    // keeps it distinct from a search that found nothing.
    store->_fetchDevicesMatchingProperty("colour", {"red"}, [&](auto devices, auto error) {
        EXPECT_TRUE(devices.empty());
        refused.set_value(std::move(error));
    });
    auto error = refused.get_future().get();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), PVErrorInvalidArgument);
}

TEST_F(StoreRecordsTest, TheSourceListNotificationFollowsNewAndRemovedSources) {
    // Atomic, so that the count is right whichever thread the observer is called on.
    std::atomic<int> posts{0};
    auto token = base::CrossProcessNotification::addObserver(
        kPVSourceListDidChangeNotification, nullptr, [&](const std::string&) { ++posts; });
    ASSERT_TRUE(token);
    // Waits until the expected number of posts has arrived, then lets the main loop run dry. The
    // second step is what lets a surplus post show up: without it, the equality checks could pass
    // before the extra one was delivered.
    auto settle = [&](int expected) {
        base::RunLoop::main().runUntil([&] { return posts.load() >= expected; }, 5);
        base::RunLoop::main().runUntilIdle();
    };
    ASSERT_TRUE(save({beat(0, kApp)}).success);
    settle(1);
    EXPECT_EQ(posts.load(), 1);
    // A known source writing again changes no list.
    ASSERT_TRUE(save({beat(60, kApp)}).success);
    // Removing the source changes the list, so this is the second post. Had the repeated save
    // above posted as well, the count would go past 2.
    ASSERT_TRUE(wait([&](auto completion) {
                    store->deleteSourceWithBundleIdentifier(kApp.bundleIdentifier(), completion);
                }).success);
    settle(2);
    EXPECT_EQ(posts.load(), 2);
    EXPECT_TRUE(allSources().empty());
}

TEST_F(StoreRecordsTest, AuthorizationRecordsKeepRequestsAndStatuses) {
    auto heartRate = heartRateType();
    // Two requests by the same app are merged into one record: the first contributes sharing, the
    // second reading, and neither withdraws what the other asked for.
    ASSERT_TRUE(request(kApp, {heartRate}, {}).success);
    ASSERT_TRUE(request(kApp, {}, {heartRate, stepsType()}).success);  // adds reading
    ASSERT_TRUE(request(kOtherApp, {}, {heartRate}).success);

    auto found = records(heartRate);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE(found[kApp].requestedSharing);
    EXPECT_TRUE(found[kApp].requestedReading);
    // Asking alone decides nothing; the status stays undetermined until it is set explicitly.
    EXPECT_EQ(found[kApp].status, PVInternalAuthorizationStatusNotDetermined);
    EXPECT_FALSE(found[kOtherApp].requestedSharing);

    ASSERT_TRUE(setStatus(heartRate, PVInternalAuthorizationStatusMake(true, false),
                          kApp.bundleIdentifier())
                    .success);
    ASSERT_TRUE(request(kApp, {heartRate}, {}).success);  // asking again keeps the decision
    // Reading through a new store shows that both the decision and the request flags were written
    // to the folder.
    reopen();
    found = records(heartRate);
    EXPECT_EQ(found[kApp].status, 102);
    EXPECT_TRUE(found[kApp].requestedReading);
    // Only one app asked to read steps, so a request for heart rate must not create a record for
    // another type.
    EXPECT_EQ(records(stepsType()).size(), 1u);

    // Refusals change nothing.
    struct Bad {
        const char* why;
        PVObjectTypePtr type;
        int64_t status;
        std::string bundle;
    };
    // Each row has one fault and is otherwise acceptable: 105 lies just past the last status, the
    // second bundle belongs to no source, and the third app exists but asked only for heart rate.
    const Bad bad[] = {
        {"status out of range", heartRate, 105, kApp.bundleIdentifier()},
        {"unknown app", heartRate, 101, "com.example.nobody"},
        {"type never asked for", PVObjectType::workoutType(), 101, kOtherApp.bundleIdentifier()},
    };
    for (const Bad& row : bad) {
        SCOPED_TRACE(row.why);
        Outcome refused = setStatus(row.type, row.status, row.bundle);
        EXPECT_FALSE(refused.success);
        ASSERT_TRUE(refused.error);
        EXPECT_EQ(refused.error->code(), PVErrorInvalidArgument);
    }
    EXPECT_EQ(records(heartRate)[kApp].status, 102);
    // One bad entry refuses the whole call.
    Outcome mixed = wait([&](auto completion) {
        // The heart rate entry would be accepted on its own, but this app never asked for
        // workouts. If entries were applied one by one, the status below could read 101 instead of
        // 102.
        store->setAuthorizationStatuses({{heartRate, 101}, {PVObjectType::workoutType(), 101}},
                                        kApp.bundleIdentifier(), completion);
    });
    EXPECT_FALSE(mixed.success);
    EXPECT_EQ(records(heartRate)[kApp].status, 102);

    // Devices need no authorization, and characteristics are only read.
    auto sex =
        PVObjectType::characteristicTypeForIdentifier(PVCharacteristicTypeIdentifierBiologicalSex);
    // Refused because of the source's kind; the same type is accepted from an app.
    EXPECT_FALSE(request(kWatch, {heartRate}, {}).success);
    EXPECT_FALSE(request(kApp, {sex}, {}).success);
    // The same type that was refused in the sharing list passes in the reading list, so the
    // refusal depends on the list and not on the type.
    EXPECT_TRUE(request(kApp, {}, {sex}).success);
}

TEST_F(StoreRecordsTest, PerObjectPermissionsAreListedAndReset) {
    auto sample = beat(0, kApp);
    ASSERT_TRUE(save({sample}).success);
    ASSERT_TRUE(request(kOtherApp, {}, {heartRateType()}).success);
    // A second reader, so that the two can get opposite answers and show that permissions are kept
    // per app.
    const PVSource third("Coach", "com.example.coach");
    ASSERT_TRUE(request(third, {}, {heartRateType()}).success);

    auto statuses = objectStatuses(sample);
    // The app that wrote the sample is not listed, since it never asked to read the type.
    ASSERT_EQ(statuses.size(), 2u);  // those that asked to read, undecided
    EXPECT_EQ(statuses[kOtherApp], PVObjectAuthorizationStatusNotDetermined);

    ASSERT_TRUE(wait([&](auto completion) {
                    store->_setObjectAuthorizationStatus(PVObjectAuthorizationStatusAllowed,
                                                         {sample}, kOtherApp.bundleIdentifier(),
                                                         completion);
                }).success);
    ASSERT_TRUE(wait([&](auto completion) {
                    store->_setObjectAuthorizationStatus(PVObjectAuthorizationStatusNotAllowed,
                                                         {sample}, third.bundleIdentifier(),
                                                         completion);
                }).success);
    statuses = objectStatuses(sample);
    EXPECT_EQ(statuses[kOtherApp], PVObjectAuthorizationStatusAllowed);
    EXPECT_EQ(statuses[third], PVObjectAuthorizationStatusNotAllowed);
    // A number that is no object status is refused instead of being stored.
    EXPECT_FALSE(wait([&](auto completion) {
                     store->_setObjectAuthorizationStatus(7, {sample}, third.bundleIdentifier(),
                                                          completion);
                 }).success);

    // The reset names samples but no app, so it puts every reader of the sample back to undecided,
    // whether it had been allowed or refused.
    ASSERT_TRUE(wait([&](auto completion) {
                    store->resetSelectedObjectAuthorizationStatuses({sample}, completion);
                }).success);
    statuses = objectStatuses(sample);
    EXPECT_EQ(statuses[kOtherApp], PVObjectAuthorizationStatusNotDetermined);
    EXPECT_EQ(statuses[third], PVObjectAuthorizationStatusNotDetermined);
}

TEST_F(StoreRecordsTest, CharacteristicsRoundTripAndRefuseCodesOutOfRange) {
    // A characteristic that was never set is not an error: the code reads as the not-set value,
    // and the birth date as an empty optional.
    auto unset = store->biologicalSexWithError();
    ASSERT_TRUE(unset.ok());
    EXPECT_EQ(unset->biologicalSex, PVBiologicalSexNotSet);
    auto noBirth = store->dateOfBirthComponentsWithError();
    ASSERT_TRUE(noBirth.ok());
    EXPECT_FALSE(noBirth->has_value());

    // 29 February exists in 1980, a leap year, so the date is valid here and becomes invalid when
    // only the year changes.
    base::DateComponents birth;
    birth.setYear(1980);
    birth.setMonth(2);
    birth.setDay(29);
    // The setters return an optional error, so a false result means that the value was stored.
    EXPECT_FALSE(store->_setBiologicalSex(PVBiologicalSexFemale));
    EXPECT_FALSE(store->_setBloodType(PVBloodTypeONegative));
    EXPECT_FALSE(store->_setFitzpatrickSkinType(PVFitzpatrickSkinTypeIV));
    EXPECT_FALSE(store->_setWheelchairUse(PVWheelchairUseYes));
    EXPECT_FALSE(store->_setDateOfBirthComponents(birth));

    struct Bad {
        const char* why;
        std::function<std::optional<base::Error>()> call;
    };
    base::DateComponents noDay = birth;
    noDay.setYear(1981);  // 1981-02-29 does not exist
    base::DateComponents partial;
    partial.setYear(1980);
    const Bad bad[] = {
        {"sex 4", [&] { return store->_setBiologicalSex(4); }},
        {"blood type 9", [&] { return store->_setBloodType(9); }},
        {"skin type -1", [&] { return store->_setFitzpatrickSkinType(-1); }},
        {"wheelchair 3", [&] { return store->_setWheelchairUse(3); }},
        {"no such day", [&] { return store->_setDateOfBirthComponents(noDay); }},
        {"year only", [&] { return store->_setDateOfBirthComponents(partial); }},
    };
    // These calls run after the good values were stored. The checks after reopening therefore also
    // show that a refused value did not replace the earlier one.
    for (const Bad& row : bad) {
        SCOPED_TRACE(row.why);
        auto error = row.call();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), PVErrorInvalidArgument);
    }

    reopen();
    EXPECT_EQ(store->biologicalSexWithError()->biologicalSex, PVBiologicalSexFemale);
    EXPECT_EQ(store->bloodTypeWithError()->bloodType, PVBloodTypeONegative);
    EXPECT_EQ(store->fitzpatrickSkinTypeWithError()->skinType, PVFitzpatrickSkinTypeIV);
    EXPECT_EQ(store->wheelchairUseWithError()->wheelchairUse, PVWheelchairUseYes);
    auto stored = store->dateOfBirthComponentsWithError();
    ASSERT_TRUE(stored.ok() && stored->has_value());
    EXPECT_EQ((*stored)->year(), 1980);
    EXPECT_EQ((*stored)->month(), 2);
    EXPECT_EQ((*stored)->day(), 29);

    // The wrapper collects the characteristics in a single answer; two fields are sampled to show
    // that it carries stored values.
    std::promise<std::optional<PVDemographicsInformationWrapper>> done;
    store->pv_fetchExistingDemographicInformationWithCompletion([&](auto information, auto error) {
        EXPECT_FALSE(error);
        done.set_value(std::move(information));
    });
    auto information = done.get_future().get();
    ASSERT_TRUE(information);
    EXPECT_EQ(information->bloodTypeObject->bloodType, PVBloodTypeONegative);
    EXPECT_EQ(information->dateOfBirthComponents->day(), 29);

    // Not set clears; none clears the birth date.
    EXPECT_FALSE(store->_setBloodType(PVBloodTypeNotSet));
    EXPECT_FALSE(store->_setDateOfBirthComponents(std::nullopt));
    EXPECT_EQ(store->bloodTypeWithError()->bloodType, PVBloodTypeNotSet);
    EXPECT_FALSE(store->dateOfBirthComponentsWithError()->has_value());
    EXPECT_EQ(PVHealthStore::localizationStringSuffixForWheelchairUser(true), "_WHEELCHAIR");
    EXPECT_EQ(PVHealthStore::localizationStringSuffixForWheelchairUser(false), "");
}

// Records the flag of each callback in order, so a test can check both the values and how many
// calls there were.
class RecordingWheelchairObserver : public PVWheelchairUseCharacteristicCacheObserver {
  public:
    void wheelchairUseCharacteristicCache(PVWheelchairUseCharacteristicCache&,
                                          bool wheelchairUsageDidChange) override {
        // Callbacks are expected on the main thread, the one that runs the test, so the list below
        // needs no lock.
        EXPECT_TRUE(base::DispatchQueue::isMainThread());
        // The flag follows the new answer and does not merely say that something changed: a switch
        // to No is recorded as false, a later switch to Yes as true.
        calls.push_back(wheelchairUsageDidChange);
    }
    std::vector<bool> calls;
};

TEST_F(StoreRecordsTest, TheWheelchairCacheFollowsTheCharacteristic) {
    ASSERT_FALSE(store->_setWheelchairUse(PVWheelchairUseYes));
    // Created after the value was stored, so the cache must read the current answer at the start
    // instead of waiting for a change.
    auto cache = base::make<PVWheelchairUseCharacteristicCache>(store);
    EXPECT_TRUE(cache->isWheelchairUser());
    auto observer = std::make_shared<RecordingWheelchairObserver>();
    cache->addObserver(observer);

    ASSERT_FALSE(store->_setWheelchairUse(PVWheelchairUseNo));
    // The change reaches the cache and its observers through the main loop, so the loop has to
    // turn before the new answer can be checked.
    base::RunLoop::main().runUntil([&] { return !observer->calls.empty(); }, 5);
    EXPECT_FALSE(cache->isWheelchairUser());
    // Other characteristics and an unchanged answer tell nobody.
    ASSERT_FALSE(store->_setBloodType(PVBloodTypeAPositive));
    // Going from No to not set changes the stored code but not the answer, as neither means a
    // wheelchair user. Only the following Yes flips it, giving two calls in all.
    ASSERT_FALSE(store->_setWheelchairUse(PVWheelchairUseNotSet));
    ASSERT_FALSE(store->_setWheelchairUse(PVWheelchairUseYes));
    base::RunLoop::main().runUntil([&] { return observer->calls.size() >= 2; }, 5);
    // Drains the loop so that an unwanted third call would be in the list before it is compared.
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(observer->calls, (std::vector<bool>{false, true}));
    EXPECT_TRUE(cache->isWheelchairUser());
}

TEST_F(StoreRecordsTest, TheMedicalIDIsSavedValidatedAndDeletedWithItsNotification) {
    std::atomic<int> posts{0};
    auto token = base::CrossProcessNotification::addObserver(
        kPVMedicalIDDidChangeNotification, nullptr, [&](const std::string&) { ++posts; });
    ASSERT_TRUE(token);
    EXPECT_FALSE(medicalID());

    PVMedicalIDData record = store->createMedicalIDData();
    record.name = "Ada Example";
    base::DateComponents birthday;
    birthday.setYear(1985);
    birthday.setMonth(12);
    birthday.setDay(10);
    record.gregorianBirthday = birthday;
    record.height = PVQuantity(PVUnit::unitFromString("cm"), 172);
    record.weight = PVQuantity(PVUnit::unitFromString("kg"), 61.5);
    record.isOrganDonor = 2;
    record.emergencyContacts = base::Value::array({base::Value::dictionary(
        {{"name", base::Value("Bo")}, {"phoneNumber", base::Value("+49 30 1234")}})});
    ASSERT_TRUE(
        wait([&](auto completion) { store->updateMedicalIDData(record, completion); }).success);
    base::RunLoop::main().runUntil([&] { return posts.load() >= 1; }, 5);
    EXPECT_EQ(posts.load(), 1);

    reopen();
    auto stored = medicalID();
    ASSERT_TRUE(stored);
    // The store adds the time of saving, which the record handed in does not have. It is cleared
    // here so that the comparison covers just the fields the test filled in.
    EXPECT_TRUE(stored->dateSaved.has_value());
    stored->dateSaved.reset();
    EXPECT_EQ(*stored, record);

    struct Bad {
        const char* why;
        // Each function spoils one field of a fresh copy, so a refusal can be traced to that field
        // alone.
        std::function<void(PVMedicalIDData&)> spoil;
    };
    // Covers quantities whose unit measures the wrong thing, a code out of range, a day the month
    // does not have, and a value of the wrong shape.
    const Bad bad[] = {
        {"height in kg", [](auto& r) { r.height = PVQuantity(PVUnit::unitFromString("kg"), 1); }},
        {"weight in cm", [](auto& r) { r.weight = PVQuantity(PVUnit::unitFromString("cm"), 1); }},
        {"blood type 12", [](auto& r) { r.bloodType = 12; }},
        {"day 31 of April",
         [](auto& r) { r.gregorianBirthday->setMonth(4), r.gregorianBirthday->setDay(31); }},
        {"contacts not a list", [](auto& r) { r.emergencyContacts = base::Value("Bo"); }},
    };
    for (const Bad& row : bad) {
        SCOPED_TRACE(row.why);
        PVMedicalIDData spoilt = record;
        row.spoil(spoilt);
        Outcome refused =
            wait([&](auto completion) { store->updateMedicalIDData(spoilt, completion); });
        EXPECT_FALSE(refused.success);
        ASSERT_TRUE(refused.error);
        EXPECT_EQ(refused.error->code(), PVErrorInvalidArgument);
    }
    EXPECT_EQ(medicalID()->name, record.name);

    ASSERT_TRUE(wait([&](auto completion) { store->deleteMedicalIDData(completion); }).success);
    EXPECT_FALSE(medicalID());
    // Deleting posts the same notification as saving. The exact count of 2 also shows that the
    // refused updates in between posted nothing.
    base::RunLoop::main().runUntil([&] { return posts.load() >= 2; }, 5);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(posts.load(), 2);
}

TEST_F(StoreRecordsTest, TheCloudSyncWaitAnswersWhenTheStatusSettles) {
    // Replaces the real clock for this test, so the time limit can be passed by advancing it
    // instead of sitting it out.
    base::ScopedManualClock clock;
    std::vector<int64_t> statuses;
    std::vector<double> fractions;
    // Guards both lists, since the callbacks may arrive on another thread than the one that checks
    // them.
    std::mutex mutex;
    // Starts a wait and returns at once; the answer lands in the lists later. That is why each use
    // is followed by running the main loop until the count goes up.
    auto waitOnce = [&] {
        store->waitForCloudSync(
            [&](PVCloudSyncProgress progress) {
                std::lock_guard lock(mutex);
                fractions.push_back(progress.fractionCompleted());
            },
            [&](int64_t status, std::optional<base::Error> error) {
                EXPECT_FALSE(error);
                std::lock_guard lock(mutex);
                statuses.push_back(status);
            });
    };
    auto count = [&] {
        std::lock_guard lock(mutex);
        return statuses.size();
    };
    // Nothing to restore: at once.
    EXPECT_EQ(store->_cloudSyncStatus(), 0);
    waitOnce();
    base::RunLoop::main().runUntil([&] { return count() == 1; }, 5);

    // Status -1 means still receiving, and the pair is the progress: 1 of 4 gives the fraction
    // 0.25 checked at the end.
    store->_setCloudSyncStatus(-1, {1, 4});
    waitOnce();
    // A progress update with the same status moves the fraction to 3 of 4, or 0.75, but must not
    // end the wait.
    store->_setCloudSyncStatus(-1, {3, 4});
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(count(), 1u);  // still waiting
    store->_setCloudSyncStatus(1);
    base::RunLoop::main().runUntil([&] { return count() == 2; }, 5);

    // Still receiving after the wait: "keep waiting" (-1), so the caller asks again.
    store->_setCloudSyncStatus(-1);
    waitOnce();
    // One second past the limit, with the status still at -1, so the wait ends by time and reports
    // -1 without an error.
    clock->advance(PVHealthStore::cloudSyncWaitSeconds + 1);
    base::RunLoop::main().runUntil([&] { return count() == 3; }, 5);
    // Held to the end of the test, so count() must not be called after this point: it locks the
    // same mutex, which is not recursive.
    std::lock_guard lock(mutex);
    EXPECT_EQ(statuses, (std::vector<int64_t>{0, 1, -1}));
    // The first fraction belongs to the second wait, so the first wait, with nothing to restore,
    // reported no progress.
    EXPECT_EQ(fractions.front(), 0.25);
    // Searched for anywhere in the list, as the test does not fix how many reports arrive or where
    // this one stands.
    EXPECT_NE(std::find(fractions.begin(), fractions.end(), 0.75), fractions.end());
}

}  // namespace

namespace {

TEST_F(StoreRecordsTest, AnAppTheUserStoppedFromWritingCannotSave) {
    auto heartRate = heartRateType();
    ASSERT_TRUE(save({beat(0, kApp)}).success);  // no decision yet: allowed
    ASSERT_TRUE(request(kApp, {heartRate}, {heartRate}).success);
    ASSERT_TRUE(save({beat(60, kApp)}).success);  // asked, still undecided
    // Reading alone is granted, so from here on the app has a decision that leaves out writing.
    ASSERT_TRUE(
        setStatus(heartRate, PVInternalAuthorizationStatusReadingAllowed, kApp.bundleIdentifier())
            .success);
    // This app has no decision and could save on its own. Putting its sample in the same call as
    // the refused one shows that a save is all or nothing.
    auto stranger = beat(120, kOtherApp);
    Outcome denied = save({stranger, beat(180, kApp)});
    EXPECT_FALSE(denied.success);
    ASSERT_TRUE(denied.error);
    EXPECT_EQ(denied.error->code(), PVErrorAuthorizationDenied);
    // The two are the samples at 0 and 60, saved while the app was still undecided.
    EXPECT_EQ(store->_samplesOfType(*heartRate)->size(), 2u);  // nothing of the call
    ASSERT_TRUE(save({beat(240, kWatch)}).success);            // devices need no permission
    // A refusal is not final: once sharing is allowed, the same app can save again.
    ASSERT_TRUE(
        setStatus(heartRate, PVInternalAuthorizationStatusSharingAllowed, kApp.bundleIdentifier())
            .success);
    EXPECT_TRUE(save({beat(300, kApp)}).success);
}

}  // namespace

namespace {

TEST_F(StoreRecordsTest, PeripheralsAndPairedWatchesAnswerFromTheSettings) {
    const auto settings = dir.path() / "behavior.json";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before its path is handed over. The first peripheral leaves out the paired key, the second
    // sets it to false.
    std::ofstream(settings) << R"({
        "pairedWatches": [{"sourceBundleIdentifier": "com.quenvar.watch", "name": "Watch"}],
        "healthPeripherals": [
            {"identifier": "6F1C2E4A-9B55-4C0B-8E0A-2D6F7A1B3C4D", "name": "Strap"},
            {"identifier": "0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9", "paired": false}]})";
    // The store was already built by the fixture, so its answers have to come from the settings in
    // force when it is asked.
    PVBehavior::setSettingsFilePath(settings);

    std::promise<std::vector<PVHealthPeripheral>> paired;
    store->healthPeripheralsWithFilter(PVHealthPeripheralFilterPaired, [&](auto list, auto error) {
        EXPECT_FALSE(error);
        paired.set_value(std::move(list));
    });
    auto peripherals = paired.get_future().get();
    // Strap counts as paired without saying so; only an explicit false takes a peripheral out of
    // this filter.
    ASSERT_EQ(peripherals.size(), 1u);
    EXPECT_EQ(peripherals[0].name, "Strap");

    std::promise<std::optional<PVPairedDevicesSnapshot>> snapshot;
    store->fetchZeppraSyncPairedDevicesWithCompletion([&](auto answer, auto error) {
        EXPECT_FALSE(error);
        snapshot.set_value(std::move(answer));
    });
    auto answer = snapshot.get_future().get();
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->deviceInfoForSourceBundleIdentifier("com.quenvar.watch"));
    // The path is set for the whole process, not for this store, so it is cleared to keep later
    // tests off this test's file.
    PVBehavior::setSettingsFilePath({});
}

}  // namespace

namespace {

TEST(BirthDateTest, ComponentsAreTheCalendarsDayAndTheEarliestIsAFixedAgeBack) {
    base::Calendar berlin(base::Calendar::kGregorian);
    // A fixed zone makes the result independent of the machine's own setting. In June 1990 Berlin
    // was two hours ahead of UTC, so the instant below is 01:30 on 1 July there.
    berlin.setTimeZone(*base::TimeZone::named("Europe/Berlin"));
    // 23:30 UTC is already the next day in Berlin.
    auto components = pv_dateOfBirthDateComponentsWithDate(
        berlin, *base::Date::fromISO8601("1990-06-30T23:30:00Z"));
    EXPECT_EQ(components.year(), 1990);
    EXPECT_EQ(components.month(), 7);
    EXPECT_EQ(components.day(), 1);
    // Only the calendar day is filled in; a birth date carries no time of day.
    EXPECT_FALSE(components.hour().has_value());

    // Noon UTC is 13:00 in Berlin, so both agree on the day and the expected date does not hinge
    // on the zone.
    base::ScopedManualClock clock(*base::Date::fromISO8601("2024-03-10T12:00:00Z"));
    // Midnight of that day in Berlin (whose clocks ran on local mean time then).
    const auto earliest = pv_minimumDateForBirthDateWithCalendar(berlin);
    // A date equal to the start of its own day is midnight in that calendar.
    EXPECT_EQ(berlin.startOfDayForDate(earliest), earliest);
    auto day = pv_dateOfBirthDateComponentsWithDate(berlin, earliest);
    // The limit lies 150 years back with month and day kept: 2024 - 150 = 1874, on 10 March.
    EXPECT_EQ(day.year(), 1874);
    EXPECT_EQ(day.month(), 3);
    EXPECT_EQ(day.day(), 10);
}

}  // namespace
