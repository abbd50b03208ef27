// The day lists that add up samples per day: stand hours (stood time per day,
// idle hours never listed, a day's delete limited to what the row showed) and
// heart-rate variability (a day's delete takes the readings of that day).
#include <gtest/gtest.h>

#include "DataListTestSupport.h"
#include "ViewControllers/HealthData/DataList/VLDataListViewController.h"
#include "ViewControllers/HealthData/DataList/VLHeartRateVariabilityListStatisticsDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLQuenvarStandHourStatisticsListDataProvider.h"
#include "base/Locale.h"
#include "health/PVCategoryType.h"
#include "health/PVCategoryValues.h"
#include "health/PVQuery.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVUnitPreferenceController.h"

namespace {

using namespace datalist_test;

constexpr int64_t kStandHours = 75;
constexpr int64_t kVariability = 100;

class DayByDayListsTest : public DataListFixture {
  protected:
    static health::PVObjectPtr standHour(const char* start, bool stood) {
        const base::Date begin = at(start);
        return health::PVCategorySample::categorySampleWithType(
            health::PVObjectType::categoryTypeForIdentifier(
                health::PVCategoryTypeIdentifierQuenvarStandHour),
            stood ? health::PVCategoryValueQuenvarStandHourStood
                  : health::PVCategoryValueQuenvarStandHourIdle,
            begin, begin.addingTimeInterval(3600));
    }

    // Two watch days (one idle hour among them) and one stood hour of the scale.
    void saveStandHours() {
        save({standHour("2024-03-19T09:00:00Z", true), standHour("2024-03-19T10:00:00Z", true),
              standHour("2024-03-19T11:00:00Z", false), standHour("2024-03-18T15:00:00Z", true)});
        save({standHour("2024-03-19T13:00:00Z", true)}, scaleSource());
    }

    std::shared_ptr<VLQuenvarStandHourStatisticsListDataProvider> standList(
        std::optional<health::PVPredicate> predicate = std::nullopt) {
        auto list = std::make_shared<VLQuenvarStandHourStatisticsListDataProvider>(
            type(kStandHours), profile());
        if (predicate)
            list->setDefaultQueryPredicate(predicate);
        updates_ = 0;
        list->dataListViewControllerShouldStartCollectingDataWithUpdateHandler(
            nullptr, [this] { ++updates_; });
        EXPECT_TRUE(runUntil([&] { return updates_ > 0; }));
        return list;
    }

    int updates_ = 0;
};

TEST_F(DayByDayListsTest, StandHoursListStoodTimePerDayLatestFirst) {
    base::Locale::setCurrent(base::Locale("en_US"));
    saveStandHours();
    auto list = standList();
    ASSERT_EQ(list->dataListViewControllerNumberOfObjectsForSection(nullptr, 0), 2);
    const auto& days = list->orderedTimePeriods();
    EXPECT_EQ(days[0].start, at("2024-03-19T00:00:00Z"));
    EXPECT_EQ(days[0].end(), at("2024-03-20T00:00:00Z"));
    EXPECT_EQ(days[1].start, at("2024-03-18T00:00:00Z"));
    // Three stood hours on the 19th (two sources), never the idle one.
    EXPECT_EQ(list->totalsByTimePeriod().at(days[0].start), 3 * 3600.0);
    EXPECT_EQ(list->totalsByTimePeriod().at(days[1].start), 3600.0);

    const auto day = list->dataListViewControllerObjectAtIndex(nullptr, 0, 0);
    ASSERT_TRUE(day.period);
    EXPECT_FALSE(day.source());
    EXPECT_FALSE(day.device());
    EXPECT_EQ(day.startDate(), days[0].start);
    EXPECT_EQ(list->dataListViewControllerSecondaryTextForObject(nullptr, day),
              healthui::PVDateFormatterFromTemplate(8)->stringFromDate(days[0].start));
    const auto text = list->dataListViewControllerTextForObject(nullptr, day);
    ASSERT_TRUE(text);
    EXPECT_NE(*text, *list->dataListViewControllerTextForObject(
                         nullptr, list->dataListViewControllerObjectAtIndex(nullptr, 1, 0)));
    EXPECT_EQ(list->dataListViewControllerTitleForSection(nullptr, 0),
              profile()->unitController()->localizedDisplayNameForDisplayType(*type(kStandHours)));

    // A day opens the list of that day's stood hours.
    auto opened = std::dynamic_pointer_cast<VLDataListViewController>(
        list->dataListViewControllerViewControllerForItemAtIndexPath(nullptr, {0, 0}));
    ASSERT_TRUE(opened);
}

TEST_F(DayByDayListsTest, WithoutSamplesTheStandHourListIsEmptyAndUntitled) {
    auto list = standList();
    EXPECT_EQ(list->dataListViewControllerNumberOfObjectsForSection(nullptr, 0), 0);
    EXPECT_EQ(list->dataListViewControllerTitleForSection(nullptr, 0), "");
}

// Deleting a day takes only the stood hours of the list's own sources that
// start in it: the idle hour and the other source's hour stay in the store.
TEST_F(DayByDayListsTest, DeletingAStandHourDayRemovesOnlyWhatItsRowShowed) {
    saveStandHours();
    auto list = standList(health::PVQuery::predicateForObjectsFromSource(watchSource()));
    ASSERT_EQ(list->orderedTimePeriods().size(), 2u);
    EXPECT_EQ(list->totalsByTimePeriod().at(at("2024-03-19T00:00:00Z")), 2 * 3600.0);

    int answers = 0;
    list->deleteObjectsAtIndexPath({0, 0}, store_, 3,
                                   [&](bool success, std::optional<base::Error>) {
                                       EXPECT_TRUE(success);
                                       ++answers;
                                   });
    EXPECT_FALSE(list->dataListViewControllerDidRemoveObjectAtIndex(nullptr, 0, 0))
        << "only the row goes";
    ASSERT_EQ(list->orderedTimePeriods().size(), 1u);
    EXPECT_EQ(list->orderedTimePeriods()[0].start, at("2024-03-18T00:00:00Z"));
    for (size_t i = 0; i < list->samples().count(); ++i)
        EXPECT_LT(list->samples()[i]->startDate(), at("2024-03-19T00:00:00Z"));
    ASSERT_TRUE(runUntil([&] { return answers == 1; }));
    // Five saved: the watch's two stood hours of the 19th are gone.
    EXPECT_EQ(storedCount(health::PVCategoryTypeIdentifierQuenvarStandHour), 3u);

    list->dataListViewControllerDidDeleteAllData(nullptr);
    EXPECT_TRUE(list->orderedTimePeriods().empty());
    EXPECT_TRUE(list->totalsByTimePeriod().empty());
}

// A day of one source's readings: the delete takes that day's readings of
// that source, and hands the platform the day, the list's predicate and the
// options masked to the user-initiated bit.
TEST_F(DayByDayListsTest, AVariabilityDayDeletePassesTheDayThePredicateAndMaskedOptions) {
    const auto ms = health::PVUnit::unitFromString("ms");
    auto reading = [&](double value, const char* when) -> health::PVObjectPtr {
        return health::PVQuantitySample::quantitySampleWithType(
            health::PVObjectType::quantityTypeForIdentifier(
                health::PVQuantityTypeIdentifierHeartRateVariabilitySDNN),
            health::PVQuantity::quantityWithUnit(ms, value), at(when), at(when));
    };
    save({reading(40, "2024-03-19T08:00:00Z"), reading(55, "2024-03-19T20:00:00Z"),
          reading(48, "2024-03-18T08:00:00Z")});
    save({reading(61, "2024-03-19T12:00:00Z")}, scaleSource());
    auto list = std::make_shared<VLHeartRateVariabilityListStatisticsDataProvider>(
        type(kVariability), profile());
    const auto fromWatch = health::PVQuery::predicateForObjectsFromSource(watchSource());
    list->setDefaultQueryPredicate(fromWatch);
    std::vector<RecordedDelete> calls;
    list->setDeletes(recordingDeletes(calls, false));
    list->dataListViewControllerShouldStartCollectingDataWithUpdateHandler(nullptr, [] {});
    ASSERT_TRUE(runUntil([&] { return list->hasCompleteDataSet() == true; }));
    ASSERT_EQ(list->data().size(), 2u);

    struct Case {
        int64_t given, passed;
    };
    for (const Case& c : {Case{3, 2}, Case{2, 2}, Case{1, 0}, Case{0, 0}}) {
        SCOPED_TRACE(c.given);
        calls.clear();
        std::optional<bool> answer;
        list->deleteObjectsAtIndexPath({0, 0}, store_, c.given,
                                       [&](bool ok, std::optional<base::Error>) { answer = ok; });
        ASSERT_TRUE(answer.has_value());
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].options, c.passed);
        EXPECT_EQ(calls[0].start, at("2024-03-19T00:00:00Z"));
        EXPECT_EQ(calls[0].end, at("2024-03-20T00:00:00Z"));
        EXPECT_EQ(calls[0].predicate, health::StorePredicate(fromWatch));
    }

    list->setDeletes(recordingDeletes(calls));
    std::optional<bool> answer;
    list->deleteObjectsAtIndexPath({0, 0}, store_, 3,
                                   [&](bool ok, std::optional<base::Error>) { answer = ok; });
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    // The 18th and the scale's reading of the 19th stay.
    EXPECT_EQ(storedCount(health::PVQuantityTypeIdentifierHeartRateVariabilitySDNN), 2u);
}

}  // namespace
