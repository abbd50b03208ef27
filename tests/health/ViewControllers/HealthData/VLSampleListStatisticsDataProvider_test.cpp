// The day-by-day list: the last month first (less its partly covered oldest
// day, with more still coming), then every day; a day opens its samples.
#include <gtest/gtest.h>

#include "DataListTestSupport.h"
#include "ViewControllers/HealthData/DataList/VLDataListViewController.h"
#include "ViewControllers/HealthData/DataList/VLQuantityListDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLQuantityListStatisticsDataProvider.h"
#include "base/Calendar.h"

namespace {

using namespace datalist_test;

class VLSampleListStatisticsDataProviderTest : public DataListFixture {
  protected:
    // One heart rate a day at 15:00 for the last 45 days (today's not yet),
    // and a second one at 09:00 on 10 March.
    void saveDays() {
        std::vector<health::PVObjectPtr> objects;
        // Day 1 is 19 March and day 45 is 4 February, 44 days earlier. The values run from 60 to
        // 79; 10 March is day 10 and gets 60 + 10 = 70.
        for (int day = 1; day <= 45; ++day)
            objects.push_back(
                heartRate(60 + day % 20,
                          at("2024-03-19T15:00:00Z").addingTimeInterval(-86400.0 * (day - 1))));
        // Makes 10 March the one day with two samples, 70 and 100, which gives it a range to show.
        // The store then holds 46 samples over 45 days.
        objects.push_back(heartRate(100, at("2024-03-10T09:00:00Z")));
        save(std::move(objects));
    }
    // What the provider holds at the moment of an update. It is copied because the data goes on
    // changing, and the first, partial state could not be read afterwards.
    struct Snapshot {
        size_t days;
        std::optional<bool> complete;
        base::Date newest, oldest;
        bool onMainThread;
    };
    std::vector<Snapshot> snapshots;

    std::shared_ptr<VLQuantityListStatisticsDataProvider> start() {
        auto provider = std::make_shared<VLQuantityListStatisticsDataProvider>(type(6), profile());
        // The provider keeps the handler, so a shared pointer captured in it would keep the
        // provider alive through itself. The weak one is locked at each call instead.
        std::weak_ptr<VLQuantityListStatisticsDataProvider> weak = provider;
        provider->dataListViewControllerShouldStartCollectingDataWithUpdateHandler(
            nullptr, [this, weak] {
                auto self = weak.lock();
                // Updates without days are skipped, since front() and back() must not be called on
                // an empty container.
                if (self && !self->data().empty())
                    snapshots.push_back({self->data().size(), self->hasCompleteDataSet(),
                                         self->data().front().startDate(),
                                         self->data().back().startDate(),
                                         base::RunLoop::isMainThread()});
            });
        return provider;
    }
};

TEST_F(VLSampleListStatisticsDataProviderTest, TheLastMonthLessItsOldestDayComesFirstThenEveryDay) {
    saveDays();
    auto provider = start();
    // The flag is optional: comparing it with true keeps waiting both while it is unset and while
    // it is false.
    ASSERT_TRUE(runUntil([&] { return provider->hasCompleteDataSet() == true; }));
    base::RunLoop::main().runUntilIdle();
    ASSERT_GE(snapshots.size(), 2u);
    // 14:00 on 20 March: the window opens at 14:00 on 20 February, whose day is dropped.
    EXPECT_EQ(snapshots[0].complete, false);
    EXPECT_EQ(snapshots[0].newest, at("2024-03-19T00:00:00Z"));
    EXPECT_EQ(snapshots[0].oldest, at("2024-02-21T00:00:00Z"));
    // 21 to 29 February is 9 days and 1 to 19 March is 19, together 28. 20 March has no sample yet
    // and so no row.
    EXPECT_EQ(snapshots[0].days, 28u);
    EXPECT_EQ(snapshots.back().complete, true);
    EXPECT_EQ(snapshots.back().days, 45u);
    EXPECT_EQ(snapshots.back().oldest, at("2024-02-04T00:00:00Z"));
    EXPECT_EQ(provider->activeDataQueries().size(), 1u);
    // The days change only where the list reads them.
    for (const auto& snapshot : snapshots)
        EXPECT_TRUE(snapshot.onMainThread);  // the whole history stays for updates

    // Discrete values show the day's range.
    const auto tenth = provider->dataListViewControllerObjectAtIndex(nullptr, 9, 0);
    // Index 0 is 19 March, so index 9 is 10 March, the day with two samples.
    EXPECT_EQ(tenth.startDate(), at("2024-03-10T00:00:00Z"));
    const auto text = provider->dataListViewControllerTextForObject(nullptr, tenth).value_or("");
    // The dash marks a range rather than a single value, and the 100 can come only from the extra
    // 09:00 sample.
    EXPECT_NE(text.find("–"), std::string::npos) << text;
    EXPECT_NE(text.find("100"), std::string::npos) << text;
}

TEST_F(VLSampleListStatisticsDataProviderTest, ADayOpensAListOfThatDaysSamples) {
    saveDays();
    auto provider = start();
    ASSERT_TRUE(runUntil([&] { return provider->hasCompleteDataSet() == true; }));
    base::RunLoop::main().runUntilIdle();
    // Follows the path of a tap on the row: the day hands out a list controller, and that
    // controller's provider is then started directly, without a screen.
    auto list = std::dynamic_pointer_cast<VLDataListViewController>(
        provider->dataListViewControllerViewControllerForItemAtIndexPath(nullptr, {0, 9}));
    ASSERT_NE(list, nullptr);
    auto day = std::dynamic_pointer_cast<VLQuantityListDataProvider>(list->dataProvider());
    ASSERT_NE(day, nullptr);
    bool updated = false;
    day->dataListViewControllerShouldStartCollectingDataWithUpdateHandler(nullptr,
                                                                          [&] { updated = true; });
    ASSERT_TRUE(runUntil([&] { return updated; }));
    // A list without the day's limits would hold all 46 samples here.
    ASSERT_EQ(day->samples().count(), 2u);
    EXPECT_EQ(day->samples()[0]->endDate(), at("2024-03-10T15:00:00Z"));
    EXPECT_EQ(day->samples()[1]->endDate(), at("2024-03-10T09:00:00Z"));
    // The handler refers to the local variable above, so collecting is stopped before that goes
    // out of scope.
    day->dataListViewControllerShouldStopCollectingData(nullptr);
}

TEST_F(VLSampleListStatisticsDataProviderTest, DeletingADayDeletesOnlyThatDaysSamples) {
    saveDays();
    auto provider = start();
    ASSERT_TRUE(runUntil([&] { return provider->hasCompleteDataSet() == true; }));
    int answers = 0;
    provider->deleteObjectsAtIndexPath({0, 9}, store_, health::PVDeleteObjectsOptionUserInitiated,
                                       [&](bool success, std::optional<base::Error>) {
                                           EXPECT_TRUE(success);
                                           ++answers;
                                       });
    EXPECT_FALSE(provider->dataListViewControllerDidRemoveObjectAtIndex(nullptr, 9, 0));
    // One day fewer, 45 - 1, and at once: the row leaves the data before the store has answered.
    EXPECT_EQ(provider->data().size(), 44u);
    ASSERT_TRUE(runUntil([&] { return answers == 1; }));
    // The same number for another reason: 46 samples less the two of 10 March. Deleting a single
    // sample of the day would leave 45.
    EXPECT_EQ(storedCount(health::PVQuantityTypeIdentifierHeartRate), 44u);
}

}  // namespace
