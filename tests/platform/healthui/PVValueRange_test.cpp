#include "healthui/PVValueRange.h"

#include <gtest/gtest.h>

using healthui::PVDateRange;
using healthui::PVNumberRange;

namespace {

TEST(PVValueRange, EmptyRangeHasNeitherEnd) {
    PVDateRange r;
    EXPECT_FALSE(r.minValue());
    EXPECT_FALSE(r.maxValue());
    EXPECT_FALSE(r.startDate());
    EXPECT_FALSE(r.endDate());
    EXPECT_EQ(r.description(), "[nil, nil]");
}

TEST(PVValueRange, DatesReadAsStartAndEnd) {
    auto r = PVDateRange::valueRangeWithMinValue(base::Date(0), base::Date(86400));
    EXPECT_EQ(r.startDate(), base::Date(0));
    EXPECT_EQ(r.endDate(), base::Date(86400));
    EXPECT_EQ(r.description(), "[2001-01-01T00:00:00Z, 2001-01-02T00:00:00Z]");
}

TEST(PVValueRange, UnionTakesTheOuterEndsAndFillsAbsentOnes) {
    struct Row {
        const char* name;
        PVNumberRange a, b, expected;
    };
    const Row rows[] = {
        {"disjoint", {1.0, 2.0}, {5.0, 9.0}, {1.0, 9.0}},
        {"inside", {0.0, 10.0}, {2.0, 3.0}, {0.0, 10.0}},
        {"overlapping", {4.0, 8.0}, {2.0, 6.0}, {2.0, 8.0}},
        {"with the empty range", {4.0, 8.0}, {}, {4.0, 8.0}},
        {"empty with a range", {}, {4.0, 8.0}, {4.0, 8.0}},
        {"half-open sides", {std::nullopt, 8.0}, {3.0, std::nullopt}, {3.0, 8.0}},
        {"both empty", {}, {}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.a.unionRange(r.b), r.expected) << r.a.unionRange(r.b).description();
    }
}

TEST(PVValueRange, UnionLeavesBothSidesAsTheyWere) {
    PVNumberRange a(1.0, 2.0), b(0.0, 3.0);
    (void)a.unionRange(b);
    EXPECT_EQ(a, PVNumberRange(1.0, 2.0));
    EXPECT_EQ(b, PVNumberRange(0.0, 3.0));
}

}  // namespace
