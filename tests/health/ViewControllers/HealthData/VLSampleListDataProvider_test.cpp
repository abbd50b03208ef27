// The sample-list provider over a real store: paging by 200 with the
// boundary end date, failed pages asked again, live updates filtered like the
// pages, and deletions.
#include <gtest/gtest.h>

#include <set>

#include "DataListTestSupport.h"
#include "Models/Categories/VLDisplayTypeDataProviders.h"
#include "ViewControllers/HealthData/DataList/VLBloodPressureListDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLQuantityListDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLQuenvarStandHourStatisticsListDataProvider.h"
#include "health/PVCategoryValues.h"
#include "health/PVError.h"
#include "health/PVQuery.h"

namespace {

using namespace datalist_test;

class VLSampleListDataProviderTest : public DataListFixture {
  protected:
    // The provider is wrapped in Counting, whose query count the paging tests read. Collecting
    // begins inside this call, so anything that must be set beforehand needs a provider built by
    // hand.
    template <typename Provider = VLQuantityListDataProvider>
    std::shared_ptr<Counting<Provider>> start(int64_t displayType) {
        return startProvider<Counting<Provider>>(displayType);
    }
    static int64_t count(VLDataListViewControllerDataProvider& provider) {
        return provider.dataListViewControllerNumberOfObjectsForSection(nullptr, 0);
    }
};

TEST_F(VLSampleListDataProviderTest, PagesBy200UntilAShortPageAndThenAsksNothing) {
    struct Case {
        int stored;
        std::vector<int64_t> listedAfterEachPage;
        int queries;
    };
    // 450 samples come as 200 + 200 + 50, and the short third page ends the paging after three
    // queries. With exactly 200 the first page is full, so a second query is needed to learn that
    // nothing is left, and the count stays at 200.
    for (const Case& c : {Case{450, {200, 400, 450}, 3}, Case{200, {200, 200}, 2}}) {
        SCOPED_TRACE(c.stored);
        // Both cases run against one store, so the heart rates of the first have to go before the
        // second saves its own.
        store_->deleteAllSamplesWithTypes({health::PVObjectType::quantityTypeForIdentifier(
                                              health::PVQuantityTypeIdentifierHeartRate)},
                                          "", 0, nullptr);
        saveHeartRates(c.stored, at("2024-03-20T13:00:00Z"));
        auto provider = start(6);
        for (size_t page = 0; page < c.listedAfterEachPage.size(); ++page) {
            // Starting already asks for the first page; a near-end notice is needed from the
            // second page on.
            if (page > 0)
                provider->dataListViewControllerIsNearEndOfScreen(nullptr);
            settle();
            EXPECT_EQ(count(*provider), c.listedAfterEachPage[page]) << "page " << page;
        }
        // One notice more than there are pages. The query count below must not move, since the
        // list already knows it has reached the end.
        provider->dataListViewControllerIsNearEndOfScreen(nullptr);
        base::RunLoop::main().runUntilIdle();
        EXPECT_EQ(provider->queries, c.queries);
        // Newest first.
        const auto& samples = provider->samples().allSamples();
        // Samples with equal end dates pass, because is_sorted fails only when a later element
        // compares strictly before an earlier one.
        EXPECT_TRUE(std::is_sorted(
            samples.begin(), samples.end(),
            [](const auto& a, const auto& b) { return a->endDate() > b->endDate(); }));
        // Ends this provider's collecting before the next case clears and refills the store.
        provider->dataListViewControllerShouldStopCollectingData(nullptr);
    }
}

TEST_F(VLSampleListDataProviderTest, SamplesSharingTheBoundaryEndDateAreListedOnceEach) {
    // 199 newer samples, then four with one end date across the page boundary, then ten older.
    const base::Date boundary = at("2024-03-19T12:00:00Z");
    saveHeartRates(199, at("2024-03-20T13:00:00Z"));
    // The first page holds the 199 newer samples and one of these four. A second page starting
    // strictly before the boundary would lose the other three; one that includes it would bring
    // the first again. The right total is 199 + 4 + 10 = 213.
    save({heartRate(70, boundary), heartRate(71, boundary), heartRate(72, boundary),
          heartRate(73, boundary)});
    saveHeartRates(10, boundary.addingTimeInterval(-3600));
    auto provider = start(6);
    settle();
    EXPECT_EQ(count(*provider), 200);
    provider->dataListViewControllerIsNearEndOfScreen(nullptr);
    settle();
    ASSERT_EQ(count(*provider), 213);
    // The count alone could hide one sample lost and another listed twice, so the identifiers are
    // compared as well.
    std::set<base::UUID> unique;
    for (const auto& sample : provider->samples().allSamples())
        unique.insert(sample->UUID());
    EXPECT_EQ(unique.size(), 213u);
}

TEST_F(VLSampleListDataProviderTest, APageThatFailsIsAskedAgainAtTheNextNearEndNotice) {
    saveHeartRates(250, at("2024-03-20T13:00:00Z"));
    auto provider = start(6);
    settle();
    ASSERT_EQ(count(*provider), 200);
    // Makes the next page fail. The 200 rows already listed must stay, and the failure must not be
    // taken for the end of the data.
    provider->storeLocked = true;
    provider->dataListViewControllerIsNearEndOfScreen(nullptr);
    settle();
    EXPECT_EQ(count(*provider), 200);
    provider->storeLocked = false;
    provider->dataListViewControllerIsNearEndOfScreen(nullptr);
    settle();
    EXPECT_EQ(count(*provider), 250);
    // The first page, the failed one and its repeat: a failed query counts too.
    EXPECT_EQ(provider->queries, 3);
}

TEST_F(VLSampleListDataProviderTest, ASourceRestrictedListPlacesItsOwnLiveSamplesWithoutAQuery) {
    saveHeartRates(3, at("2024-03-20T10:00:00Z"), watchSource());
    saveHeartRates(2, at("2024-03-20T09:00:00Z"), scaleSource());
    // Built by hand because the predicate has to be in place before collecting starts and the
    // first query is made.
    auto provider = std::make_shared<Counting<VLQuantityListDataProvider>>(type(6), profile());
    provider->setDefaultQueryPredicate(
        health::PVQuery::predicateForObjectsFromSource(watchSource()));
    provider->dataListViewControllerShouldStartCollectingDataWithUpdateHandler(
        nullptr, [this] { ++updates; });
    settle();
    ASSERT_EQ(count(*provider), 3);

    // The foreign sample is saved first, so if it were let in it would be among the samples
    // counted below. Draining the loop after the wait also catches one that arrives late.
    save({heartRate(99, at("2024-03-20T11:00:00Z"))}, scaleSource());
    save({heartRate(88, at("2024-03-20T09:59:30Z"))}, watchSource());
    ASSERT_TRUE(runUntil([&] { return count(*provider) == 4; }));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(count(*provider), 4);
    // Still the first page's query: the live sample was checked against the source and put in
    // place without asking the store again.
    EXPECT_EQ(provider->queries, 1);
    // Placed by its end date: after 10:00, before 09:59.
    EXPECT_EQ(provider->samples()[1]->endDate(), at("2024-03-20T09:59:30Z"));
}

TEST_F(VLSampleListDataProviderTest, LiveSamplesPassTheTypesOwnPredicate) {
    auto standHour = [](int64_t value, const char* start) {
        const base::Date from = at(start);
        return health::PVCategorySample::categorySampleWithType(
            health::PVObjectType::categoryTypeForIdentifier(
                health::PVCategoryTypeIdentifierQuenvarStandHour),
            value, from, from.addingTimeInterval(3600));
    };
    save({standHour(health::PVCategoryValueQuenvarStandHourStood, "2024-03-20T08:00:00Z"),
          standHour(health::PVCategoryValueQuenvarStandHourIdle, "2024-03-20T09:00:00Z")});
    auto provider = start<VLQuenvarStandHourStatisticsListDataProvider>(75);
    settle();
    // The list adds its samples up per day; the samples themselves are what
    // passed the predicate.
    EXPECT_EQ(provider->samples().count(), 1u);

    // The same pair arrives live. Just the hour stood may join, so the samples go from 1 to 2 and
    // not to 3.
    save({standHour(health::PVCategoryValueQuenvarStandHourIdle, "2024-03-20T10:00:00Z"),
          standHour(health::PVCategoryValueQuenvarStandHourStood, "2024-03-20T11:00:00Z")});
    ASSERT_TRUE(runUntil([&] { return provider->samples().count() == 2; }));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(provider->samples().count(), 2u);
    EXPECT_EQ(count(*provider), 1) << "both hours stand in one day";
    // The newest sample comes first, so the live 11:00 hour stands ahead of the 08:00 one from the
    // page.
    EXPECT_EQ(provider->samples()[0]->startDate(), at("2024-03-20T11:00:00Z"));
}

TEST_F(VLSampleListDataProviderTest, DeletingABloodPressureRowDeletesTheReadingAndBothValues) {
    save({bloodPressure(120, 80, at("2024-03-20T08:00:00Z")),
          bloodPressure(130, 85, at("2024-03-20T09:00:00Z"))});
    auto provider = start<VLBloodPressureListDataProvider>(13);
    settle();
    ASSERT_EQ(count(*provider), 2);
    EXPECT_EQ(provider->dataListViewControllerTextForObject(
                  nullptr, provider->dataListViewControllerObjectAtIndex(nullptr, 0, 0)),
              "130/85");

    std::optional<bool> deleted;
    provider->deleteObjectsAtIndexPath(
        {0, 0}, store_, health::PVDeleteObjectsOptionUserInitiated,
        [&](bool success, std::optional<base::Error>) { deleted = success; });
    // Called before the loop has run, so the row is taken out while the delete's answer is still
    // awaited.
    EXPECT_FALSE(provider->dataListViewControllerDidRemoveObjectAtIndex(nullptr, 0, 0));
    ASSERT_TRUE(runUntil([&] { return deleted.has_value(); }));
    EXPECT_TRUE(*deleted);
    EXPECT_EQ(storedCount(health::PVCorrelationTypeIdentifierBloodPressure), 1u);
    // The reading of 08:00 keeps its values. A count of 2 here or in the next line would mean the
    // correlation went without the values it holds.
    EXPECT_EQ(storedCount(health::PVQuantityTypeIdentifierBloodPressureSystolic), 1u);
    EXPECT_EQ(storedCount(health::PVQuantityTypeIdentifierBloodPressureDiastolic), 1u);
    EXPECT_EQ(count(*provider), 1);
}

TEST_F(VLSampleListDataProviderTest, ARestartDropsWhatWasListedAndPagesAfresh) {
    saveHeartRates(250, at("2024-03-20T13:00:00Z"));
    auto provider = start(6);
    settle();
    provider->dataListViewControllerIsNearEndOfScreen(nullptr);
    settle();
    ASSERT_EQ(count(*provider), 250);
    provider->dataListViewControllerShouldStopCollectingData(nullptr);
    provider->dataListViewControllerShouldStartCollectingDataWithUpdateHandler(
        nullptr, [this] { ++updates; });
    // Checked before the loop runs: the old rows go at the restart itself, not when the new page
    // arrives. The 200 afterwards, not 250, shows that paging begins again at the first page.
    EXPECT_EQ(count(*provider), 0);
    settle();
    EXPECT_EQ(count(*provider), 200);
}

}  // namespace
