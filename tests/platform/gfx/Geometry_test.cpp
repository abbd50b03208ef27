/*
 * Checks the arithmetic of rects, insets and affine transforms against results that can be worked
 * out by hand. Most tests run a table of inputs through one operation and compare with a small
 * tolerance, since rotations do not come out exact. Special attention goes to the edge cases that
 * layout code meets: negative sizes, touching or disjoint rects, cuts larger than the rect and
 * transforms without an inverse. Null and empty rects are treated as different results throughout.
 */
#include "gfx/Geometry.h"

#include <gtest/gtest.h>

#include <numbers>

using gfx::AffineTransform;
using gfx::EdgeInsets;
using gfx::Point;
using gfx::Rect;
using gfx::RectEdge;
using gfx::Size;

namespace {

// Compares origin and size, not the edges, so two rects that cover the same area through a
// negative size do not pass as equal. The label names the failing check, as the helper's own line
// is the same for every caller.
void expectRect(const Rect& actual, const Rect& expected, const char* label) {
    SCOPED_TRACE(label);
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-9);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-9);
}

TEST(RectTest, EdgesOfStandardAndNegativeRects) {
    // The edge accessors sort out negative sizes by themselves: x 40 with width −30 spans 10 to
    // 40, so its middle is 25. The stored rect need not be standardized first.
    struct Case {
        const char* name;
        Rect rect;
        double minX, midX, maxX, minY, midY, maxY;
    } cases[] = {
        {"plain", {10, 20, 30, 40}, 10, 25, 40, 20, 40, 60},
        {"negative width", {40, 20, -30, 40}, 10, 25, 40, 20, 40, 60},
        {"negative both", {40, 60, -30, -40}, 10, 25, 40, 20, 40, 60},
        {"empty", {5, 5, 0, 0}, 5, 5, 5, 5, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.rect.minX(), c.minX);
        EXPECT_DOUBLE_EQ(c.rect.midX(), c.midX);
        EXPECT_DOUBLE_EQ(c.rect.maxX(), c.maxX);
        EXPECT_DOUBLE_EQ(c.rect.minY(), c.minY);
        EXPECT_DOUBLE_EQ(c.rect.midY(), c.midY);
        EXPECT_DOUBLE_EQ(c.rect.maxY(), c.maxY);
    }
    expectRect(Rect(40, 60, -30, -40).standardized(), {10, 20, 30, 40}, "standardized");
}

TEST(RectTest, SetOperations) {
    Rect a{0, 0, 10, 10}, b{5, 5, 10, 10}, far{20, 20, 1, 1};
    expectRect(a.unionWith(b), {0, 0, 15, 15}, "union");
    expectRect(a.intersection(b), {5, 5, 5, 5}, "intersection");
    // Disjoint rects give the null rect, which is distinct from an empty one. The null rect in
    // turn leaves a union unchanged, so it can serve as the start value when many rects are
    // joined.
    EXPECT_TRUE(a.intersection(far).isNull());
    EXPECT_FALSE(a.intersects(far));
    EXPECT_TRUE(a.intersects(b));
    expectRect(Rect::null().unionWith(b), b, "null is the union's identity");
    // Touching edges intersect in an empty rect, which does not count as intersecting.
    Rect touching{10, 0, 5, 5};
    EXPECT_FALSE(a.intersection(touching).isNull());
    EXPECT_TRUE(a.intersection(touching).isEmpty());
    EXPECT_FALSE(a.intersects(touching));
}

TEST(RectTest, ContainsIsHalfOpen) {
    Rect r{0, 0, 10, 10};
    EXPECT_TRUE(r.contains(Point{0, 0}));
    EXPECT_TRUE(r.contains(Point{9.99, 9.99}));
    EXPECT_FALSE(r.contains(Point{10, 5}));
    EXPECT_FALSE(r.contains(Point{5, 10}));
    // The inner rect may reach the outer one's far edge (2 + 8 = 10), although a point on that
    // edge is outside. With a width of 9 it would end at 11 and no longer fit.
    EXPECT_TRUE(r.contains(Rect{2, 2, 8, 8}));
    EXPECT_FALSE(r.contains(Rect{2, 2, 9, 8}));
    EXPECT_FALSE(Rect::null().contains(Point{}));
}

TEST(RectTest, InsetOffsetIntegral) {
    expectRect(Rect(0, 0, 10, 10).insetBy(2, 3), {2, 3, 6, 4}, "inset");
    // The inset applies to both sides, so 10 − 2 × 6 would leave a width of −2. The result is null
    // and not a rect with a negative size.
    EXPECT_TRUE(Rect(0, 0, 10, 10).insetBy(6, 0).isNull());
    // The insets are in the order top, left, bottom, right: the origin moves to (2, 1), the width
    // becomes 10 − 2 − 4 = 4 and the height 10 − 1 − 3 = 6.
    expectRect(Rect(0, 0, 10, 10).insetBy(EdgeInsets{1, 2, 3, 4}), {2, 1, 4, 6}, "edge insets");
    expectRect(Rect(1, 2, 3, 4).offsetBy(10, -2), {11, 0, 3, 4}, "offset");
    // The edges are rounded outwards, not the size: y runs from 1.2 to 4.1, which becomes 1 to 5,
    // a height of 4. For negative values outwards means down to −1, where truncation would give 0.
    expectRect(Rect(0.5, 1.2, 2.2, 2.9).integral(), {0, 1, 3, 4}, "integral");
    expectRect(Rect(-0.5, -0.5, 1, 1).integral(), {-1, -1, 2, 2}, "integral negative");
}

TEST(RectTest, DivideCutsFromEachEdge) {
    Rect r{0, 0, 100, 50};
    // The last row asks for more than the rect has. The slice is then the whole rect, and the
    // remainder keeps its height but has zero width at the far edge, x = 100.
    struct Case {
        RectEdge edge;
        double amount;
        Rect slice, remainder;
    } cases[] = {
        {RectEdge::MinX, 30, {0, 0, 30, 50}, {30, 0, 70, 50}},
        {RectEdge::MaxX, 30, {70, 0, 30, 50}, {0, 0, 70, 50}},
        {RectEdge::MinY, 20, {0, 0, 100, 20}, {0, 20, 100, 30}},
        {RectEdge::MaxY, 20, {0, 30, 100, 20}, {0, 0, 100, 30}},
        {RectEdge::MinX, 500, {0, 0, 100, 50}, {100, 0, 0, 50}},
    };
    for (const Case& c : cases) {
        auto [slice, remainder] = r.divide(c.amount, c.edge);
        expectRect(slice, c.slice, "slice");
        expectRect(remainder, c.remainder, "remainder");
    }
}

TEST(EdgeInsetsTest, DirectionalResolvesByLayoutDirection) {
    gfx::DirectionalEdgeInsets d{1, 2, 3, 4};
    EXPECT_EQ(d.resolved(false), (EdgeInsets{1, 2, 3, 4}));
    // From right to left the leading side is the right one, so 2 and 4 change places while top and
    // bottom stay. Converting back with the same direction must undo the swap.
    EXPECT_EQ(d.resolved(true), (EdgeInsets{1, 4, 3, 2}));
    EXPECT_EQ(gfx::DirectionalEdgeInsets::from(d.resolved(true), true), d);
}

TEST(AffineTransformTest, ComposesLikeADrawingContext) {
    constexpr double pi = std::numbers::pi;
    struct Case {
        const char* name;
        AffineTransform t;
        Point in, out;
    } cases[] = {
        {"identity", AffineTransform::identity(), {3, 4}, {3, 4}},
        {"translate", AffineTransform::translation(10, 20), {1, 1}, {11, 21}},
        {"scale", AffineTransform::scale(2, 3), {1, 1}, {2, 3}},
        {"rotate quarter", AffineTransform::rotation(pi / 2), {1, 0}, {0, 1}},
        // Translated then scaled: the scale applies first to the point.
        {"scaledBy after translation",
         AffineTransform::translation(10, 0).scaledBy(2, 2),
         {1, 1},
         {12, 2}},
        {"concatenating applies left first",
         AffineTransform::scale(2, 2).concatenating(AffineTransform::translation(10, 0)),
         {1, 1},
         {12, 2}},
        {"rotatedBy", AffineTransform::translation(5, 5).rotatedBy(pi), {1, 0}, {4, 5}},
    };
    // In the rotatedBy row the half turn acts first, taking (1, 0) to (−1, 0), and the translation
    // then gives (4, 5). Both scaling rows reach (12, 2) as 1 × 2 + 10, once by prepending the
    // scale and once by appending the translation.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Point p = c.t.apply(c.in);
        EXPECT_NEAR(p.x, c.out.x, 1e-9);
        EXPECT_NEAR(p.y, c.out.y, 1e-9);
        if (c.t.isInvertible()) {
            Point back = c.t.inverted().apply(p);
            EXPECT_NEAR(back.x, c.in.x, 1e-9);
            EXPECT_NEAR(back.y, c.in.y, 1e-9);
        }
    }
}

TEST(AffineTransformTest, SizesIgnoreTranslationAndRectsTakeBounds) {
    AffineTransform t = AffineTransform::translation(100, 100).scaledBy(2, 1);
    EXPECT_EQ(t.apply(Size{3, 4}), (Size{6, 4}));
    // Turned by 45 degrees, the corners of the square land at (0, 0), (√2, √2), (−√2, √2) and (0,
    // 2√2). Their bounding box starts at x = −√2 and is 2√2 wide and high, larger than the square
    // itself.
    expectRect(AffineTransform::rotation(std::numbers::pi / 4).apply(Rect{0, 0, 2, 2}),
               {-std::sqrt(2.0), 0, 2 * std::sqrt(2.0), 2 * std::sqrt(2.0)}, "rotated bounds");
    AffineTransform singular = AffineTransform::scale(0, 1);
    EXPECT_FALSE(singular.isInvertible());
    // A scale of 0 flattens the x axis and cannot be undone, so inverted returns the transform
    // unchanged. Callers that need a true inverse have to ask isInvertible first.
    EXPECT_EQ(singular.inverted(), singular);
}

}  // namespace
