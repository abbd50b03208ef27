/*
 * Checks path geometry against values worked out by hand: bounds, point containment, corner
 * rounding, stroke outlines, transforms and reversal. Most cases build a path and probe it with
 * contains(), picking points just inside and just outside the expected edge. The y axis is taken
 * to grow downwards, which decides what clockwise means for arcs. Stroke cases first turn the
 * stroke into a fillable outline, so width, caps, joins and dashes must be set before
 * strokedOutline() is called.
 */
#include "gfx/Path.h"

#include <gtest/gtest.h>

#include <numbers>

using gfx::FillRule;
using gfx::Path;
using gfx::Point;
using gfx::Rect;

namespace {

constexpr double pi = std::numbers::pi;

// Comparing edges instead of origin and size makes a failure name the side that is off.
void expectRectNear(const Rect& a, const Rect& b, double tolerance) {
    EXPECT_NEAR(a.minX(), b.minX(), tolerance);
    EXPECT_NEAR(a.minY(), b.minY(), tolerance);
    EXPECT_NEAR(a.maxX(), b.maxX(), tolerance);
    EXPECT_NEAR(a.maxY(), b.maxY(), tolerance);
}

TEST(PathTest, BoundsOfShapes) {
    // The two half circles share their end points and differ in direction: clockwise from 0 to pi
    // passes through (0, 10), anticlockwise through (0, -10).
    struct Case {
        const char* name;
        Path path;
        Rect bounds;
    } cases[] = {
        {"rect", Path::rect({1, 2, 30, 40}), {1, 2, 30, 40}},
        {"oval", Path::oval({0, 0, 20, 10}), {0, 0, 20, 10}},
        {"rounded rect", Path::roundedRect({0, 0, 50, 30}, 8), {0, 0, 50, 30}},
        {"half circle clockwise", Path::arc({0, 0}, 10, 0, pi, true), {-10, 0, 20, 10}},
        {"half circle anticlockwise", Path::arc({0, 0}, 10, 0, pi, false), {-10, -10, 20, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRectNear(c.path.bounds(), c.bounds, 1e-3);
    }
    // Control points stick out past the curve.
    Path curve;
    curve.moveTo({0, 0});
    curve.curveTo({0, 40}, {40, 40}, {40, 0});
    // Here y(t) = 120t(1 - t), which peaks at 30 when t = 0.5, although the control points reach
    // 40.
    EXPECT_NEAR(curve.bounds().maxY(), 30, 1e-9);
    EXPECT_NEAR(curve.controlPointBounds().maxY(), 40, 1e-9);
    Path quad;
    quad.moveTo({0, 0});
    quad.quadCurveTo({10, 20}, {20, 0});
    // For the quadratic, y(t) = 40t(1 - t), so the peak is 10, half the height of the control
    // point.
    EXPECT_NEAR(quad.bounds().maxY(), 10, 1e-9);
    EXPECT_TRUE(Path().bounds().isNull());
}

TEST(PathTest, ContainsWithFillRules) {
    // A square inside a square, both the same direction: the hole exists only
    // with even-odd.
    Path p;
    p.addRect({0, 0, 100, 100});
    p.addRect({25, 25, 50, 50});
    // Both squares wind the same way, so the centre has winding number 2, which is not zero and
    // therefore inside. Even-odd counts two crossings and calls it outside.
    EXPECT_TRUE(p.contains({50, 50}, FillRule::NonZero));
    EXPECT_FALSE(p.contains({50, 50}, FillRule::EvenOdd));
    EXPECT_TRUE(p.contains({10, 10}, FillRule::EvenOdd));
    EXPECT_FALSE(p.contains({150, 50}, FillRule::NonZero));
    // The path's own rule applies when contains() is called without one.
    p.setUsesEvenOddFillRule(true);
    EXPECT_FALSE(p.contains({50, 50}));

    Path rounded = Path::roundedRect({0, 0, 100, 100}, 30);
    // The corner circle is centred at (30, 30); this point is about 39.6 away, beyond the radius
    // of 30.
    EXPECT_FALSE(rounded.contains({2, 2}));  // cut off by the corner
    EXPECT_TRUE(rounded.contains({50, 2}));
    // An open subpath fills as if closed.
    Path triangle;
    triangle.moveTo({0, 0});
    triangle.lineTo({100, 0});
    triangle.lineTo({0, 100});
    EXPECT_TRUE(triangle.contains({10, 10}));
    // The implied closing edge runs down the left side, while this point lies beyond the slanted
    // edge x + y = 100.
    EXPECT_FALSE(triangle.contains({90, 90}));
}

TEST(PathTest, PerCornerRadiiAndOversizedRadii) {
    Path p = Path::roundedRect({0, 0, 100, 100}, gfx::CornerRadii(40, 0, 0, 0));
    // The first radius belongs to the corner at the origin. The other corners stay square, so
    // points 3 units in from them are inside.
    EXPECT_FALSE(p.contains({3, 3}));
    EXPECT_TRUE(p.contains({97, 3}));
    EXPECT_TRUE(p.contains({97, 97}));
    // Radii larger than the rect shrink until they fit: a circle.
    Path pill = Path::roundedRect({0, 0, 40, 40}, 100);
    expectRectNear(pill.bounds(), {0, 0, 40, 40}, 1e-6);
    // A radius of 100 shrinks to 20, giving a circle around (20, 20). This point is about 22.6
    // from the centre, while (20, 1) is 19 away.
    EXPECT_FALSE(pill.contains({4, 4}));
    EXPECT_TRUE(pill.contains({20, 1}));
}

TEST(PathTest, ArcToRoundsACorner) {
    Path p;
    p.moveTo({0, 0});
    // The rounding circle is centred at (80, 20) and touches the two lines at (80, 0) and (100,
    // 20).
    p.addArcTo({100, 0}, {100, 100}, 20);
    // The arc ends on the second line, one radius below the corner.
    EXPECT_NEAR(p.currentPoint().x, 100, 1e-9);
    EXPECT_NEAR(p.currentPoint().y, 20, 1e-9);
    // A bottom edge of 20 shows that no line continues to the second tangent point at (100, 100).
    expectRectNear(p.bounds(), {0, 0, 100, 20}, 1e-6);
}

TEST(PathTest, StrokedOutlineCoversTheStroke) {
    Path line = Path::line({10, 50}, {90, 50});
    line.setLineWidth(10);
    Path outline = line.strokedOutline();
    EXPECT_TRUE(outline.contains({50, 50}));
    EXPECT_TRUE(outline.contains({50, 54}));
    EXPECT_FALSE(outline.contains({50, 56}));
    EXPECT_FALSE(outline.contains({7, 50}));  // butt caps end at the points
    line.setLineCap(gfx::LineCap::Square);
    // A square cap extends the line by half its width, from x = 10 to x = 5.
    EXPECT_TRUE(line.strokedOutline().contains({7, 50}));
    line.setLineCap(gfx::LineCap::Round);
    EXPECT_TRUE(line.strokedOutline().contains({7, 50}));
    // This point is about 5.7 from the line's end, outside the round cap's radius of 5, though a
    // square cap would cover it.
    EXPECT_FALSE(line.strokedOutline().contains({6, 46}));

    // A closed square: the middle is not part of the stroke; the miter corner is.
    Path square = Path::rect({20, 20, 60, 60});
    square.setLineWidth(8);
    Path ring = square.strokedOutline();
    EXPECT_FALSE(ring.contains({50, 50}));
    EXPECT_TRUE(ring.contains({20, 50}));
    // The stroke covers 4 units on either side of the edge, so the miter corner reaches (16, 16).
    EXPECT_TRUE(ring.contains({17, 17}));
    square.setLineJoin(gfx::LineJoin::Bevel);
    // The bevel cuts from (16, 20) to (20, 16), dropping points where x + y is below 36.
    EXPECT_FALSE(square.strokedOutline().contains({16.5, 16.5}));

    // Dashes leave gaps.
    Path dashed = Path::line({0, 0}, {100, 0});
    dashed.setLineWidth(4);
    dashed.setLineDash({10, 10});
    Path dashes = dashed.strokedOutline();
    EXPECT_TRUE(dashes.contains({5, 0}));
    EXPECT_FALSE(dashes.contains({15, 0}));
    EXPECT_TRUE(dashes.contains({25, 0}));
    // Starting 5 units into the pattern leaves a dash from 0 to 5, a gap to 15, then a dash to 25.
    dashed.setLineDash({10, 10}, 5);
    EXPECT_FALSE(dashed.strokedOutline().contains({7, 0}));
    EXPECT_TRUE(dashed.strokedOutline().contains({3, 0}));
    EXPECT_TRUE(dashed.strokedOutline().contains({17, 0}));
}

TEST(PathTest, StrokedOutlineAgreesWithCairoStroke) {
    Path p;
    p.moveTo({10, 10});
    p.lineTo({80, 20});
    p.curveTo({100, 60}, {40, 90}, {20, 60});
    p.setLineWidth(6);
    p.setLineJoin(gfx::LineJoin::Round);
    p.setLineCap(gfx::LineCap::Round);
    Path outline = p.strokedOutline();
    int disagreements = 0, samples = 0;
    for (double y = 0; y < 100; y += 1.37) {
        for (double x = 0; x < 110; x += 1.37) {
            ++samples;
            // The outline's fill and the direct stroke test answer the same question by different
            // routes.
            if (outline.contains({x, y}) != p.strokeContains({x, y}))
                ++disagreements;
        }
    }
    // Only points on the very edge may differ.
    EXPECT_LT(disagreements, samples / 200);
}

TEST(PathTest, TransformAndReverse) {
    Path p = Path::rect({0, 0, 10, 10});
    // The scale acts before the translation: (10, 10) becomes (20, 20), then (25, 25). The
    // opposite order would put the origin at (10, 10).
    p.apply(gfx::AffineTransform::translation(5, 5).scaledBy(2, 2));
    expectRectNear(p.bounds(), {5, 5, 20, 20}, 1e-9);
    Path r = Path::rect({0, 0, 10, 10}).reversed();
    expectRectNear(r.bounds(), {0, 0, 10, 10}, 1e-9);
    // A reversed inner square makes a hole even with non-zero.
    Path donut = Path::rect({0, 0, 100, 100});
    donut.addPath(Path::rect({25, 25, 50, 50}).reversed());
    // The opposite windings cancel to zero in the middle.
    EXPECT_FALSE(donut.contains({50, 50}, FillRule::NonZero));
    EXPECT_TRUE(donut.contains({10, 50}, FillRule::NonZero));
}

}  // namespace
