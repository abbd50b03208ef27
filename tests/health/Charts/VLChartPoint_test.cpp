/*
 * Checks how three kinds of chart point answer the same questions about their y values: one built
 * from a single number, one from named numbers and one from a list of time offsets. The tests
 * build points directly and read back minimum, maximum, average and plain y value, or compare two
 * points by isEqual and hash. A value that cannot be worked out is expected as an empty optional
 * rather than as zero.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Charts/VLChartPointDictionary.h"
#include "Charts/VLChartPointNumeric.h"
#include "Charts/VLDailySleepSeriesChartPoint.h"

namespace {

constexpr double kHour = 3600;

TEST(VLChartPointNumeric, AnswersEveryQueryFromItsNumber) {
    auto p = VLChartPointNumeric::chartPointWithXValue(base::Date(10), 42.0);
    EXPECT_EQ(p->yValueForKey("anything"), 42.0);
    EXPECT_EQ(p->allYValues(), std::vector<double>{42.0});
    EXPECT_EQ(p->minYValue(), 42.0);
    EXPECT_EQ(p->maxYValue(), 42.0);
    EXPECT_EQ(p->averageYValue(), 42.0);
    EXPECT_EQ(VLChartYValueNumber(p->yValue()), 42.0);
    EXPECT_FALSE(p->annotation());
}

TEST(VLChartPointNumeric, WithoutANumberHasNoValues) {
    auto p = VLChartPointNumeric::chartPointWithXValue(base::Date(10), std::nullopt);
    EXPECT_TRUE(p->allYValues().empty());
    // EXPECT_FALSE looks at whether the optional holds anything, so a returned 0.0 would fail here
    // as well.
    EXPECT_FALSE(p->minYValue());
    EXPECT_FALSE(p->maxYValue());
    EXPECT_FALSE(p->averageYValue());
    EXPECT_FALSE(VLChartYValueIsPresent(p->yValue()));
}

TEST(VLChartPointNumeric, EqualityIgnoresTheAnnotation) {
    auto a = VLChartPointNumeric::chartPointWithXValue(base::Date(1), 2.0);
    auto b = VLChartPointNumeric::chartPointWithXValue(base::Date(1), 2.0);
    b->setAnnotation(std::make_shared<VLChartPointAnnotation>());
    auto c = VLChartPointNumeric::chartPointWithXValue(base::Date(1), 3.0);
    // Neither date nor number is set on these two, so the comparison has to treat absent on both
    // sides as equal.
    auto noneA = VLChartPointNumeric::chartPointWithXValue(std::nullopt, std::nullopt);
    auto noneB = VLChartPointNumeric::chartPointWithXValue(std::nullopt, std::nullopt);
    auto dict = VLChartPointDictionary::chartPointWithXValue(base::Date(1), VLChartYDictionary{});
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqual(c.get()));
    EXPECT_TRUE(noneA->isEqual(noneB.get()));
    EXPECT_TRUE(a->isEqual(a.get()));
    EXPECT_FALSE(a->isEqual(nullptr));
    EXPECT_FALSE(a->isEqual(dict.get()));
}

TEST(VLChartPointDictionary, RangeAndAverageByStyle) {
    auto p = VLChartPointDictionary::chartPointWithXValue(
        base::Date(0), VLChartYDictionary{{"a", 1}, {"b", 2}, {"c", 6}});
    EXPECT_EQ(p->minYValue(), 1.0);
    EXPECT_EQ(p->maxYValue(), 6.0);
    struct Row {
        int64_t style;
        double average;
    };
    // The values add up to 1 + 2 + 6 = 9, so style 0 gives the mean, 9 / 3 = 3. Style 1 gives the
    // smallest value and style 2 the largest; an unlisted style such as -7 ends up with the
    // largest too.
    for (Row r : {Row{0, 3}, Row{1, 1}, Row{2, 6}, Row{-7, 6}}) {
        p->setAverageStyle(r.style);
        EXPECT_EQ(p->averageYValue(), r.average) << "style " << r.style;
    }
    EXPECT_EQ(p->yValueForKey("b"), 2.0);
    EXPECT_FALSE(p->yValueForKey("zzz"));
}

TEST(VLChartPointDictionary, EmptyOrInfiniteHasNoMean) {
    auto empty = VLChartPointDictionary::chartPointWithXValue(base::Date(0), VLChartYDictionary{});
    EXPECT_FALSE(empty->minYValue());
    EXPECT_FALSE(empty->maxYValue());
    EXPECT_FALSE(empty->averageYValue());
    // Adding two of the largest doubles overflows to infinity. The average must then be absent,
    // while the maximum, which needs no sum, still comes back.
    const double big = std::numeric_limits<double>::max();
    auto huge = VLChartPointDictionary::chartPointWithXValue(
        base::Date(0), VLChartYDictionary{{"min", big}, {"max", big}});
    EXPECT_FALSE(huge->averageYValue());
    EXPECT_EQ(huge->maxYValue(), big);
}

TEST(VLChartPointDictionary, EqualityCountsTheAverageStyle) {
    VLChartYDictionary y{{"min", 1}, {"max", 2}};
    auto a = VLChartPointDictionary::chartPointWithXValue(base::Date(0), y);
    auto b = VLChartPointDictionary::chartPointWithXValue(base::Date(0), y);
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_EQ(a->hash(), b->hash());
    // Date and values still match; the style alone makes the points unequal.
    b->setAverageStyle(1);
    EXPECT_FALSE(a->isEqual(b.get()));
}

TEST(VLDailySleepSeriesChartPoint, OffsetsAreItsValues) {
    VLDailySleepSeriesChartPoint p;
    p.setTimeIntervalOffsets({1 * kHour, 2 * kHour, 2.5 * kHour, 8 * kHour});
    EXPECT_EQ(p.minYValue(), 1 * kHour);
    EXPECT_EQ(p.maxYValue(), 8 * kHour);
    // The plain y value is the largest offset, not the average or the last one set.
    EXPECT_EQ(VLChartYValueNumber(p.yValue()), 8 * kHour);
    // (1 + 2 + 2.5 + 8) / 4 = 13.5 / 4 = 3.375 hours.
    EXPECT_DOUBLE_EQ(*p.averageYValue(), 3.375 * kHour);
    EXPECT_EQ(p.allYValues().size(), 4u);
    // It keeps no y value or annotation of its own.
    p.setYValue(5.0);
    p.setAnnotation(std::make_shared<VLChartPointAnnotation>());
    EXPECT_EQ(VLChartYValueNumber(p.yValue()), 8 * kHour);
    EXPECT_FALSE(p.annotation());
    EXPECT_FALSE(p.yValueForKey("min"));

    VLDailySleepSeriesChartPoint none;
    EXPECT_FALSE(none.minYValue());
    EXPECT_FALSE(none.maxYValue());
    EXPECT_FALSE(VLChartYValueIsPresent(none.yValue()));
}

}  // namespace
