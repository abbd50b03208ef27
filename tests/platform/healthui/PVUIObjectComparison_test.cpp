/*
 * Checks minimum, maximum and ordering of two optional values, with numbers and with dates. An
 * absent side loses to a present one in the minimum and maximum, yet is neither larger nor smaller
 * in a comparison. That difference lets a range be folded up from nothing without a special first
 * step.
 */
#include "healthui/PVUIObjectComparison.h"

#include <gtest/gtest.h>

#include <limits>

using healthui::PVUIObjectIsLarger;
using healthui::PVUIObjectIsSmaller;
using healthui::PVUIObjectMax;
using healthui::PVUIObjectMin;

namespace {

using Num = std::optional<double>;

// The flags describe a relative to b: larger means a > b, and smaller means a < b.
struct Row {
    const char* name;
    Num a, b;
    Num min, max;
    bool larger, smaller;
};

TEST(PVUIObjectComparison, NumbersWithAbsentSides) {
    const Row rows[] = {
        {"both absent", {}, {}, {}, {}, false, false},
        {"left absent", {}, 3.0, 3.0, 3.0, false, false},
        {"right absent", 3.0, {}, 3.0, 3.0, false, false},
        {"ascending", 1.0, 2.0, 1.0, 2.0, false, true},
        {"descending", 2.0, 1.0, 1.0, 2.0, true, false},
        {"equal", 2.0, 2.0, 2.0, 2.0, false, false},
        {"negative and zero", -5.0, 0.0, -5.0, 0.0, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Results are optionals too, so the "both absent" row expects an empty result and not
        // zero.
        EXPECT_EQ(PVUIObjectMin(r.a, r.b), r.min);
        EXPECT_EQ(PVUIObjectMax(r.a, r.b), r.max);
        EXPECT_EQ(PVUIObjectIsLarger(r.a, r.b), r.larger);
        EXPECT_EQ(PVUIObjectIsSmaller(r.a, r.b), r.smaller);
    }
}

TEST(PVUIObjectComparison, FoldingFromAbsentKeepsTheExtremes) {
    // The way ranges are built: start with nothing and fold every value in.
    Num lo, hi;
    // After 4, -1, 9 and 2, lo runs 4, -1, -1, -1 and hi runs 4, 4, 9, 9. The first value replaces
    // the absent start in both.
    for (double v : {4.0, -1.0, 9.0, 2.0}) {
        lo = PVUIObjectMin(lo, Num(v));
        hi = PVUIObjectMax(hi, Num(v));
    }
    EXPECT_EQ(lo, -1.0);
    EXPECT_EQ(hi, 9.0);
}

// NaN is a present value, but ordered comparisons with it are false, so neither direction may
// report a difference.
TEST(PVUIObjectComparison, NaNIsNeverLargerOrSmaller) {
    Num nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(PVUIObjectIsLarger(nan, Num(1.0)));
    EXPECT_FALSE(PVUIObjectIsSmaller(nan, Num(1.0)));
    EXPECT_FALSE(PVUIObjectIsLarger(Num(1.0), nan));
}

TEST(PVUIObjectComparison, Dates) {
    using D = std::optional<base::Date>;
    D early = base::Date(100), late = base::Date(200);
    EXPECT_EQ(PVUIObjectMin(late, early), early);
    EXPECT_EQ(PVUIObjectMax(early, late), late);
    EXPECT_EQ(PVUIObjectMin(D(), late), late);
    EXPECT_EQ(PVUIObjectMax(early, D()), early);
    EXPECT_TRUE(PVUIObjectIsLarger(late, early));
    EXPECT_TRUE(PVUIObjectIsSmaller(early, late));
    // Had an absent date counted as the earliest one, this and the next check would be true.
    EXPECT_FALSE(PVUIObjectIsLarger(late, D()));
    EXPECT_FALSE(PVUIObjectIsSmaller(D(), late));
}

}  // namespace
