// The providers' fetch cycle against a real store: one lazy fetch, three
// attempts a series, a repeat after an invalidation during a fetch, and the
// change feed dropping values; the store helpers (most recent sample, body
// mass index) and the texts of the value objects.
#include <gtest/gtest.h>

#include "Models/Categories/VLHealthStoreExtensions.h"
#include "Models/Data/VLMostRecentValueDataProvider.h"
#include "ProviderTestSupport.h"
#include "VLSampleTypeUpdateController.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVDateCache.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVUnitPreferenceController.h"

using namespace provider_test;
using namespace health;

namespace {

// The plain most-recent provider whose first answers are turned into errors.
class FlakyProvider : public VLMostRecentValueDataProvider {
  public:
    using VLMostRecentValueDataProvider::VLMostRecentValueDataProvider;
    // Counts down as fetches start, so a value of 6 spoils two whole series of three attempts and
    // lets the seventh fetch through.
    int failuresLeft = 0;
    int fetches = 0;

  protected:
    // Decides whether to fail when the attempt starts, not when it answers, so each answer carries
    // the outcome chosen for its own attempt. The real query is made either way; a failing attempt
    // just has its result replaced.
    healthui::PVHealthQueryFetchOperationPtr fetchOperationWithCompletion(
        FetchCompletion completion) override {
        ++fetches;
        bool fail = failuresLeft > 0;
        if (fail)
            --failuresLeft;
        return VLMostRecentValueDataProvider::fetchOperationWithCompletion(
            [completion, fail](healthui::PVHealthQueryFetchOperation& operation, std::any results,
                               std::optional<base::Error> error) {
                if (fail)
                    return completion(operation, {}, base::Error("test", 1));
                completion(operation, std::move(results), std::move(error));
            });
    }
};

// Reads the stored value without asking for a new one, so a test can look at an old value while
// nothing is being fetched. A value of another class gives nullopt, which then fails the
// comparison instead of crashing.
std::optional<double> heartRate(VLPortraitDataProvider& provider) {
    auto value = std::dynamic_pointer_cast<VLGenericQuantityDataProviderCurrentValue>(
        VLDataProviderValueFromAny(provider.storedValueForTest()));
    if (!value)
        return std::nullopt;
    return value->quantity().doubleValueForUnit(PVUnit::unitFromString("count/min"));
}

class ProviderCycle : public StoreFixture {
  protected:
    ProviderCycle()
        : type_(displayType(9, PVQuantityTypeIdentifierHeartRate, 0x1, "count/min")),
          observer_(std::make_shared<CountingObserver>()) {}

    // Made after the test's first samples are saved, so that their commit
    // does not reach it through the change feed; the feed's query has
    // answered once this returns.
    const std::shared_ptr<FlakyProvider>& provider() {
        if (!provider_) {
            provider_ = base::make<FlakyProvider>(profile_, type_);
            // provider_ is already set at this point, so this nested call goes straight to the
            // return and does not recurse further.
            provider()->addObserver(observer_);
            waitForChangeFeed();
            base::RunLoop::main().runUntilIdle();
            // Cleared last, once the loop is idle, so that the tests count from zero and not from
            // notices raised during set-up.
            observer_->notices = 0;
        }
        return provider_;
    }

    // The fatal assertion leaves only this helper, not the test that called it: after a timeout
    // the failure is recorded and the caller carries on.
    void waitForChangeFeed() {
        ASSERT_TRUE(runUntil([&] {
            return profile_->updateController()->queryStateForType(type_->sampleType()) ==
                   VLSampleTypeUpdateController::Answered;
        }));
    }

    healthui::PVDisplayTypePtr type_;
    std::shared_ptr<FlakyProvider> provider_;
    std::shared_ptr<CountingObserver> observer_;
};

}  // namespace

TEST_F(ProviderCycle, AFirstRequestStartsOneFetchAndAnswersNoUntilItDelivers) {
    save({quantity(PVQuantityTypeIdentifierHeartRate, 62, "count/min", "2024-03-20T08:00:00Z",
                   "2024-03-20T08:00:00Z")});
    EXPECT_EQ(provider()->fetches, 0) << "nothing is fetched before anyone asks";
    EXPECT_FALSE(provider()->hasLoadedData());
    // Asked again while the first fetch is still running, this must join that fetch and not start
    // another. The wait below relies on the same rule, since its condition repeats the question
    // many times.
    EXPECT_FALSE(provider()->hasLoadedData());
    EXPECT_EQ(provider()->fetches, 1);
    ASSERT_TRUE(runUntil([&] { return provider()->hasLoadedData(); }));
    EXPECT_EQ(observer_->notices, 1);
    EXPECT_EQ(heartRate(*provider()), 62);
    EXPECT_EQ(provider()->fetches, 1) << "a loaded value is not fetched again";
}

TEST_F(ProviderCycle, ThreeFailedAttemptsTellNoObserverAndTheNextRequestTriesThreeTimesAgain) {
    // Six failures cover two series of three attempts, so the third request is the first one that
    // can succeed, with fetch number 7.
    provider()->failuresLeft = 6;
    EXPECT_FALSE(provider()->hasLoadedData());
    // The count reaches 3 as soon as the third attempt starts, so the wait also needs the fetching
    // to be over before the silence of the observer means anything.
    ASSERT_TRUE(runUntil([&] { return provider()->fetches == 3 && !provider()->isFetching(); }));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(observer_->notices, 0);
    EXPECT_EQ(provider()->fetches, 3);

    EXPECT_FALSE(provider()->hasLoadedData());
    ASSERT_TRUE(runUntil([&] { return provider()->fetches == 6 && !provider()->isFetching(); }));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(observer_->notices, 0);

    provider()->hasLoadedData();
    ASSERT_TRUE(runUntil([&] { return observer_->notices == 1; }));
    EXPECT_EQ(provider()->fetches, 7);
    EXPECT_TRUE(provider()->hasLoadedData()) << "an empty store delivers the no-data value";
    EXPECT_TRUE(
        std::dynamic_pointer_cast<VLDataProviderNoDataCurrentValue>(provider()->currentValue()));
}

TEST_F(ProviderCycle, AnInvalidationDuringAFetchDeliversThatFetchAndThenFetchesAgain) {
    save({quantity(PVQuantityTypeIdentifierHeartRate, 62, "count/min", "2024-03-20T08:00:00Z",
                   "2024-03-20T08:00:00Z")});
    // Each notice: whether a fetch ran, and whether a value had been delivered.
    struct Recorder : VLPortraitDataProviderObserver {
        std::vector<std::pair<bool, bool>> notices;
        void dataProviderDidUpdateValues(VLPortraitDataProvider& p) override {
            notices.emplace_back(p.isFetching(), p.storedValueForTest().has_value());
        }
    };
    auto recorder = std::make_shared<Recorder>();
    provider()->addObserver(recorder);
    provider()->hasLoadedData();
    // Makes sure that the invalidation below really lands in the middle of a fetch; otherwise the
    // test would follow the ordinary path of a dropped value.
    ASSERT_TRUE(provider()->isFetching());
    provider()->invalidateValue();
    ASSERT_TRUE(runUntil([&] { return provider()->fetches == 2 && !provider()->isFetching(); }))
        << provider()->fetches << " " << provider()->isFetching() << " "
        << recorder->notices.size();
    base::RunLoop::main().runUntilIdle();
    // The first delivery is told while the second fetch already runs; the
    // second delivery ends the cycle.
    auto& notices = recorder->notices;
    // At least three notices are due: the invalidation as (fetching, no value), the first delivery
    // as (fetching, value) and the last as (not fetching, value). Asserted, since front() and
    // back() need a list that is not empty.
    ASSERT_GE(notices.size(), 3u);
    EXPECT_EQ(notices.front(), std::make_pair(true, false)) << "the invalidation itself";
    auto firstDelivery = std::find(notices.begin(), notices.end(), std::make_pair(true, true));
    EXPECT_NE(firstDelivery, notices.end());
    EXPECT_EQ(notices.back(), std::make_pair(false, true));
    EXPECT_TRUE(provider()->hasLoadedData());
    EXPECT_EQ(provider()->fetches, 2);
    EXPECT_EQ(heartRate(*provider()), 62);
}

TEST_F(ProviderCycle, SamplesAddedOrRemovedDropTheValueWhichIsFetchedAgainWhenNextAsked) {
    auto first = quantity(PVQuantityTypeIdentifierHeartRate, 62, "count/min",
                          "2024-03-20T08:00:00Z", "2024-03-20T08:00:00Z");
    save({first});
    load(*provider());
    waitForChangeFeed();
    // The load has already raised notices, so the effect of the next save is measured as a
    // difference from here.
    int before = observer_->notices;

    auto second = quantity(PVQuantityTypeIdentifierHeartRate, 70, "count/min",
                           "2024-03-20T09:00:00Z", "2024-03-20T09:00:00Z");
    save({second});
    ASSERT_TRUE(runUntil([&] { return observer_->notices == before + 1; }));
    EXPECT_EQ(heartRate(*provider()), 62) << "the old value stays until the new one arrives";
    EXPECT_EQ(provider()->fetches, 1) << "nothing is fetched until someone asks";
    load(*provider());
    EXPECT_EQ(heartRate(*provider()), 70);

    std::promise<bool> deleted;
    // Waiting on the future blocks this thread without running the main loop, so the completion
    // cannot depend on that loop. The lambda refers to the local promise, which lives until the
    // test ends.
    store_->deleteObject(second, 0,
                         [&](bool ok, std::optional<base::Error>) { deleted.set_value(ok); });
    ASSERT_TRUE(deleted.get_future().get());
    // The condition itself sets things going: once the feed has dropped the value, hasLoadedData()
    // answers no and starts the third fetch. The load below then waits for that fetch and adds
    // none, which keeps the total at 3.
    ASSERT_TRUE(runUntil([&] { return !provider()->hasLoadedData() || provider()->isFetching(); }));
    load(*provider());
    EXPECT_EQ(heartRate(*provider()), 62);
    EXPECT_EQ(provider()->fetches, 3);
}

TEST_F(ProviderCycle, AUnitChangeReachesOnlyTheProvidersOfItsTypes) {
    // Called only to create and subscribe the provider; no value is ever requested in this test,
    // so the notices come from the unit changes alone.
    provider();
    auto post = [](std::optional<std::vector<PVObjectTypePtr>> types) {
        base::UserInfo info;
        if (types)
            info[healthui::PVUnitPreferenceControllerUnitPreferenceChangedKey] = *types;
        base::NotificationCenter::defaultCenter().post(
            healthui::PVUnitPreferenceControllerUnitPreferencesDidChangeNotification, nullptr,
            info);
        // Draining the loop after each post lets a notice that goes through the main queue arrive
        // before the count is compared.
        base::RunLoop::main().runUntilIdle();
    };
    post(std::vector<PVObjectTypePtr>{
        PVObjectType::typeForIdentifier(PVQuantityTypeIdentifierStepCount)});
    EXPECT_EQ(observer_->notices, 0);
    post(std::vector<PVObjectTypePtr>{type_->sampleType()});
    EXPECT_EQ(observer_->notices, 1);
    post(std::nullopt);
    EXPECT_EQ(observer_->notices, 2) << "a change without types concerns everyone";
}

// The 99 is the newest sample in the store but lies a day ahead, so picking simply by latest date
// would return it instead of 62.
TEST_F(ProviderCycle, TheMostRecentSampleNeverEndsAfterToday) {
    save({quantity(PVQuantityTypeIdentifierHeartRate, 62, "count/min", "2024-03-19T08:00:00Z",
                   "2024-03-19T08:00:00Z"),
          quantity(PVQuantityTypeIdentifierHeartRate, 99, "count/min", "2024-03-21T08:00:00Z",
                   "2024-03-21T08:00:00Z")});
    load(*provider());
    EXPECT_EQ(heartRate(*provider()), 62);
}

TEST_F(StoreFixture, BodyMassIndexComesFromTheLatestHeightAndMass) {
    auto bmi = [&] {
        // The outer optional tells whether the completion has run, the inner one holds its answer.
        // With a single optional, "no index" could not be told from "no answer yet".
        std::optional<std::optional<double>> answer;
        VLCalculateBMIWithCompletion(store_, [&](std::optional<double> v) { answer = v; });
        EXPECT_TRUE(runUntil([&] { return answer.has_value(); }));
        return answer.value_or(std::nullopt);
    };
    save({quantity(PVQuantityTypeIdentifierBodyMass, 81, "kg", "2024-03-20T07:00:00Z",
                   "2024-03-20T07:00:00Z")});
    EXPECT_EQ(bmi(), std::nullopt) << "no height, no index";
    save({quantity(PVQuantityTypeIdentifierHeight, 180, "cm", "2024-03-01T07:00:00Z",
                   "2024-03-01T07:00:00Z")});
    auto value = bmi();
    ASSERT_TRUE(value);
    // 180 cm is 1.8 m, and 81 / (1.8 * 1.8) = 81 / 3.24 = 25. The height is 19 days older than the
    // mass, so the two need not share a date.
    EXPECT_NEAR(*value, 25.0, 1e-9);
}

TEST_F(StoreFixture, TheLastUpdatedDayCountsDaysUpToFortyAndThenShowsTheDate) {
    auto type = displayType(9, PVQuantityTypeIdentifierHeartRate, 0x1, "count/min");
    auto text = [&](const char* date) {
        VLLastUpdatedDayDataProviderCurrentValue value;
        value.setDate(at(date));
        return value
            .attributedStringWithDisplayType(*type, *profile_->unitController(), std::nullopt,
                                             std::nullopt, *profile_->dateCache())
            .string();
    };
    // 2024 is a leap year: from February 9 to 29 is 20 days, and 20 more lead to March 20, which
    // makes 40. February 8 is day 41 and gets the date text instead.
    EXPECT_EQ(text("2024-02-09T12:00:00Z"), "40 days ago");
    EXPECT_EQ(text("2024-02-08T12:00:00Z"), "2024");
    // The expected text for a time today comes from the same formatting helper, so the check does
    // not depend on how the locale writes it.
    EXPECT_EQ(text("2024-03-20T06:00:00Z"),
              *healthui::PVLocalizedStringForDateAndTemplate(at("2024-03-20T06:00:00Z"), 23));
}

TEST_F(StoreFixture, ABloodPressureWithoutDiastolicShowsNoDataInItsPlace) {
    auto type = displayType(10, PVQuantityTypeIdentifierBloodPressureSystolic, 0x1, "mmHg");
    VLBloodPressureDataProviderCurrentValue value(
        PVQuantity::quantityWithUnit(PVUnit::unitFromString("mmHg"), 120), std::nullopt,
        at("2024-03-20T06:00:00Z"));
    auto text =
        value
            .attributedStringWithDisplayType(*type, *profile_->unitController(), std::nullopt,
                                             std::nullopt, *profile_->dateCache())
            .string();
    EXPECT_EQ(text, "120/" + healthui::PVLocalizedNoDataString());
}
