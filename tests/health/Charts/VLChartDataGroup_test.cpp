/*
 * Drives a chart data group through a data source made of plain lists and checks what a reload
 * leaves behind: sets, points, annotations, ranges and the mean. A test fills the lists, reloads
 * the group and then reads its results, since changing the lists alone does not reach the group.
 * The last tests use a data set without a group, for its own ranges, total, copy and the assertion
 * on a missing point.
 */
#include <gtest/gtest.h>

#include "Charts/ChartTestSupport.h"
#include "Charts/VLChartDataGroup.h"
#include "base/Assert.h"

using chart_test::numericPoints;
using chart_test::numericSet;

namespace {

// A group data source of plain lists: one list of values per set.
class ListsSource : public VLChartDataGroupDataSource {
  public:
    // The outer index is the set and the inner one the point. The lookups use at(), so a group
    // that asked past the counts it was given would end the test with std::out_of_range.
    std::vector<std::vector<std::shared_ptr<VLChartPoint>>> sets;
    // Makes the point lookup return null while the counts stay as they are, which is the
    // contradiction the assertion test needs.
    bool giveNoPoints = false;
    bool annotate = false;

    uint64_t numberOfDataSetsInGroup(const VLChartDataGroup&) override { return sets.size(); }
    uint64_t dataGroupNumberOfPointsInSetAtIndex(const VLChartDataGroup&,
                                                 uint64_t setIndex) override {
        return sets.at(setIndex).size();
    }
    std::shared_ptr<VLChartPoint> dataGroupPointForSetAtIndex(const VLChartDataGroup&,
                                                              uint64_t setIndex,
                                                              uint64_t pointIndex) override {
        if (giveNoPoints)
            return nullptr;
        return sets.at(setIndex).at(pointIndex);
    }
    std::shared_ptr<VLChartPointAnnotation>
    dataGroupAnnotationForPointInSetAtIndex(const VLChartDataGroup&, uint64_t, uint64_t) override {
        return annotate ? std::make_shared<VLChartPointAnnotation>() : nullptr;
    }
};

class VLChartDataGroupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        source = std::make_shared<ListsSource>();
        group = base::make<VLChartDataGroup>();
        group->setDataSource(source);
    }
    // Replaces every list but does not reload, so a test must call reloadData afterwards to see
    // the new values. A nullopt becomes a point that has a date but no value.
    void setValues(const std::vector<std::vector<std::optional<double>>>& lists) {
        source->sets.clear();
        for (const auto& values : lists)
            source->sets.push_back(numericPoints(values));
    }

    // This is the owning pointer to the source. The group does not keep its source alive, so
    // resetting this one makes the source disappear from under the group.
    std::shared_ptr<ListsSource> source;
    std::shared_ptr<VLChartDataGroup> group;
};

TEST_F(VLChartDataGroupTest, AverageIsTheMeanOverPointsNotOverSets) {
    // The mean is (2 + 4 + 6) / 3 = 4; averaging the two set means, 3 and 6, would give 4.5. The
    // dates within a list are a day apart starting at 0, so the longer list ends at one day.
    setValues({{2.0, 4.0}, {6.0}});
    group->reloadData();
    EXPECT_EQ(group->averageYValue(), 4.0);
    EXPECT_EQ(group->minYValue(), 2.0);
    EXPECT_EQ(group->maxYValue(), 6.0);
    EXPECT_EQ(group->minXValue(), base::Date(0));
    EXPECT_EQ(group->maxXValue(), base::Date(chart_test::kDay));
}

TEST_F(VLChartDataGroupTest, PointsWithoutAverageAreSkipped) {
    // Points without a value count neither in the sum nor in the divisor: 3 / 1 = 3, where
    // dividing by all three points would give 1.
    setValues({{std::nullopt, 3.0}, {std::nullopt}});
    group->reloadData();
    EXPECT_EQ(group->averageYValue(), 3.0);
    setValues({{std::nullopt}, {std::nullopt, std::nullopt}});
    group->reloadData();
    EXPECT_FALSE(group->averageYValue());
    EXPECT_FALSE(group->isEmpty());  // points without values are still points
    EXPECT_FALSE(group->minYValue());
    EXPECT_FALSE(group->maxYValue());
}

TEST_F(VLChartDataGroupTest, SetsSurviveReloadsAndNewOnesGetTheirIndexAsTag) {
    setValues({{1.0}, {2.0}});
    group->reloadData();
    // The set objects are held here so that the checks below compare identity: a reload has to
    // refill the existing sets and not replace them, or holders of a set would be left with a
    // stale one.
    auto first = group->dataSetAtIndex(0), second = group->dataSetAtIndex(1);
    setValues({{1.0}, {2.0}, {3.0}});
    group->reloadData();
    ASSERT_EQ(group->numberOfDataSets(), 3u);
    EXPECT_EQ(group->dataSetAtIndex(0), first);
    EXPECT_EQ(group->dataSetAtIndex(1), second);
    EXPECT_EQ(group->dataSetAtIndex(2)->tag(), 2);
    EXPECT_EQ(group->dataSetAtIndex(2)->pointAtIndex(0)->maxYValue(), 3.0);
    // Shrinking drops sets from the end and keeps the object at index 0. An index beyond the new
    // count gives null.
    setValues({{1.0}});
    group->reloadData();
    EXPECT_EQ(group->numberOfDataSets(), 1u);
    EXPECT_EQ(group->dataSetAtIndex(0), first);
    EXPECT_FALSE(group->dataSetAtIndex(1));
}

TEST_F(VLChartDataGroupTest, EmptyBeforeReloadWithoutSetsOrWithoutPoints) {
    EXPECT_TRUE(group->isEmpty());
    EXPECT_EQ(group->numberOfDataSets(), 0u);
    EXPECT_FALSE(group->dataSetAtIndex(0));
    // Two sets without points still count as two sets, yet the group is empty: emptiness depends
    // on points, not on sets.
    setValues({{}, {}});
    group->reloadData();
    EXPECT_EQ(group->numberOfDataSets(), 2u);
    EXPECT_TRUE(group->isEmpty());
    EXPECT_FALSE(group->minYValue());
    EXPECT_FALSE(group->averageYValue());
}

TEST_F(VLChartDataGroupTest, AGoneDataSourceLeavesAnEmptyGroup) {
    setValues({{1.0}});
    group->reloadData();
    // The reload after this finds no source and must clear the earlier results, the cached range
    // included.
    source.reset();
    group->reloadData();
    EXPECT_EQ(group->numberOfDataSets(), 0u);
    EXPECT_TRUE(group->isEmpty());
    EXPECT_FALSE(group->minYValue());
}

TEST_F(VLChartDataGroupTest, CopySharesPointsButNotTheDataSource) {
    setValues({{1.0, 5.0}, {3.0}});
    group->reloadData();
    auto copy = group->copy();
    EXPECT_FALSE(copy->dataSource());
    EXPECT_EQ(copy->minYValue(), 1.0);
    EXPECT_EQ(copy->maxYValue(), 5.0);
    ASSERT_EQ(copy->numberOfDataSets(), 2u);
    auto set = copy->dataSetAtIndex(1);
    // The copied set is a new object that shares the point list. Its tag is 0, although the group
    // gave the set at index 1 that index as its tag.
    EXPECT_NE(set, group->dataSetAtIndex(1));
    EXPECT_EQ(set->pointList(), group->dataSetAtIndex(1)->pointList());
    EXPECT_EQ(set->tag(), 0);
    EXPECT_FALSE(set->dataSource());
    // Later reloads of the group leave the copy as it was.
    setValues({{9.0}});
    group->reloadData();
    EXPECT_EQ(copy->numberOfDataSets(), 2u);
    // Still (1 + 5 + 3) / 3 = 3 from the points at the time of the copy, not the 9 just loaded.
    EXPECT_EQ(copy->averageYValue(), 3.0);
}

TEST_F(VLChartDataGroupTest, AnnotationsComeFromTheDataSourceAtEachReload) {
    setValues({{1.0}});
    source->annotate = true;
    group->reloadData();
    EXPECT_TRUE(group->dataSetAtIndex(0)->annotationForPointAtIndex(0));
    // The annotation from the first reload must not linger once the source stops giving one.
    source->annotate = false;
    group->reloadData();
    EXPECT_FALSE(group->dataSetAtIndex(0)->annotationForPointAtIndex(0));
}

TEST_F(VLChartDataGroupTest, NoPointInsideTheCountIsAProgrammingError) {
    setValues({{1.0}});
    // The source still reports one point but hands out null for it, so the reload has to stop with
    // an assertion instead of storing a null point.
    source->giveNoPoints = true;
    try {
        group->reloadData();
        FAIL() << "no assertion";
    } catch (const base::AssertionFailure& e) {
        EXPECT_NE(std::string(e.what()).find(
                      "Chart point cannot be nil for dataGroup:pointForSetAtIndex:pointIndex:"),
                  std::string::npos);
    }
}

TEST_F(VLChartDataGroupTest, ReloadingOneSetOrPointOutOfBoundsChangesNothing) {
    setValues({{1.0, 2.0}});
    group->reloadData();
    auto list = group->dataSetAtIndex(0)->pointList();
    // Set 5 does not exist, and point 2 is one past the end of a two-point set. Both cases are
    // ignored without an assertion.
    group->reloadDataInSetAtIndex(5);
    group->reloadDataPointInSetAtIndex(5, 0);
    group->reloadDataPointInSetAtIndex(0, 2);
    EXPECT_EQ(group->dataSetAtIndex(0)->pointList(), list);

    // One point reloads in place; a copy taken before keeps the old point.
    auto copy = group->copy();
    // Changes the source behind the group's back, so that the single-point reload has something
    // new to fetch.
    source->sets[0][1] = VLChartPointNumeric::chartPointWithXValue(base::Date(0), 7.0);
    group->reloadDataPointInSetAtIndex(0, 1);
    EXPECT_EQ(group->dataSetAtIndex(0)->pointAtIndex(1)->maxYValue(), 7.0);
    EXPECT_EQ(copy->dataSetAtIndex(0)->pointAtIndex(1)->maxYValue(), 2.0);
    // The group's range is only worked out by a full reload.
    EXPECT_EQ(group->maxYValue(), 2.0);
}

TEST(VLChartDataSet, RangesKeepTheFirstAndTakeOnlyStrictlyBeyond) {
    // The points without values still widen the date range, which therefore runs over all five
    // days from 0 to 4. The total is 4 - 2 + 9 = 11, and a set divides it by all 5 points, unlike
    // the group's mean, which leaves such points out.
    auto set = numericSet({std::nullopt, 4.0, -2.0, 9.0, std::nullopt});
    EXPECT_EQ(set->minYValue(), -2.0);
    EXPECT_EQ(set->maxYValue(), 9.0);
    EXPECT_EQ(set->minXValue(), base::Date(0));
    EXPECT_EQ(set->maxXValue(), base::Date(4 * chart_test::kDay));
    EXPECT_EQ(set->totalYValue(), 11.0);
    EXPECT_DOUBLE_EQ(*set->averageYValue(), 11.0 / 5);
}

TEST(VLChartDataSet, TotalThatOverflowsIsNone) {
    // The sum of two largest doubles is infinite. It is reported as no total, and so there is no
    // average either. An empty set differs: its total is 0 and just the average is missing.
    const double big = std::numeric_limits<double>::max();
    auto set = numericSet({big, big});
    EXPECT_FALSE(set->totalYValue());
    EXPECT_FALSE(set->averageYValue());
    auto empty = numericSet({});
    EXPECT_EQ(empty->totalYValue(), 0.0);
    EXPECT_FALSE(empty->averageYValue());
}

TEST(VLChartDataSet, CopyHasTagZeroNoSourceAndTheSamePoints) {
    auto set = numericSet({1.0, 2.0});
    // A nonzero tag, so that the 0 on the copy shows that the tag is not carried over.
    set->setTag(4);
    auto copy = set->copy();
    EXPECT_EQ(copy->tag(), 0);
    EXPECT_FALSE(copy->dataSource());
    EXPECT_EQ(copy->pointList(), set->pointList());
    EXPECT_EQ(copy->pointAtIndex(1), set->pointAtIndex(1));
}

TEST(VLChartDataSet, NoPointFromItsSourceIsAProgrammingError) {
    // Promises two points but delivers just the first, so the assertion must name index 1.
    class Broken : public VLChartDataSetDataSource {
      public:
        uint64_t numberOfDataPointsForDataSet(const VLChartDataSet&) override { return 2; }
        std::shared_ptr<VLChartPoint> dataSetChartPointForIndex(const VLChartDataSet&,
                                                                uint64_t i) override {
            return i == 0 ? VLChartPointNumeric::chartPointWithXValue(base::Date(0), 1.0) : nullptr;
        }
    };
    auto source = std::make_shared<Broken>();
    auto set = base::make<VLChartDataSet>();
    set->setDataSource(source);
    try {
        set->reloadData();
        FAIL() << "no assertion";
    } catch (const base::AssertionFailure& e) {
        EXPECT_NE(std::string(e.what()).find("Data point cannot be nil for index 1"),
                  std::string::npos);
    }
}

}  // namespace
