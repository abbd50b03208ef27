/*
 * Checks the geometry that touch handling rests on: converting points and rectangles between
 * views, and finding the view under a point. The conversion tests build small trees with easily
 * summed frames, then scroll, rotate and scale them. The hit tests ask a window for the view at a
 * point and vary visibility, overlap, clipping and transforms. Expected points are in the
 * coordinates of the view asked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/Make.h"
#include "support/UiTestSupport.h"
#include "ui/views/View.h"
#include "ui/views/Window.h"

using namespace ui;
using ui_test::makeWindow;

namespace {

// A small tolerance, because rotating by a floating point quarter turn does not give exact whole
// numbers.
void expectPoint(gfx::Point p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}

}  // namespace

TEST(Coordinates, ConversionFollowsFramesBoundsOriginsAndTransforms) {
    auto root = base::make<View>(gfx::Rect{0, 0, 400, 400});
    auto a = base::make<View>(gfx::Rect{100, 50, 200, 200});
    auto b = base::make<View>(gfx::Rect{10, 20, 50, 50});
    auto c = base::make<View>(gfx::Rect{300, 300, 40, 40});
    root->addSubview(a);
    a->addSubview(b);
    root->addSubview(c);

    // The origins add up along the chain: 10 + 100 and 20 + 50.
    expectPoint(b->convertPointToView({0, 0}, root.get()), 110, 70);
    // With no target view the result is in the coordinates of the top of the tree, here root.
    expectPoint(b->convertPointToView({0, 0}, nullptr), 110, 70);
    expectPoint(root->convertPointToView({110, 70}, b.get()), 0, 0);
    // The views are on different branches, so the point goes up to root and down again: (115, 75)
    // less (300, 300) is (-185, -225).
    expectPoint(b->convertPointToView({5, 5}, c.get()), 110 + 5 - 300, 70 + 5 - 300);
    expectPoint(c->convertPointFromView({5, 5}, b.get()), 110 + 5 - 300, 70 + 5 - 300);

    // Scrolling a's bounds moves its content up.
    a->setBounds({0, 30, 200, 200});
    // The bounds origin is subtracted on the way up: 20 + 50 - 30 = 40.
    expectPoint(b->convertPointToView({0, 0}, root.get()), 110, 40);

    // A quarter turn of a about its centre (200, 150): a's (0, 30) top-left
    // corner goes to the top-right.
    a->setBounds({0, 0, 200, 200});
    a->setTransform(gfx::AffineTransform::rotation(std::numbers::pi / 2));
    // The corner lies (-100, -100) from the centre; a quarter turn with y pointing down makes that
    // (100, -100), which is (300, 50).
    expectPoint(a->convertPointToView({0, 0}, root.get()), 300, 50);
    expectPoint(root->convertPointToView({300, 50}, a.get()), 0, 0);
    // Round trip through a scaled and rotated chain.
    b->setTransform(gfx::AffineTransform::scale(2, 0.5).rotatedBy(0.3));
    gfx::Point there = b->convertPointToView({3, 4}, c.get());
    expectPoint(b->convertPointFromView(there, c.get()), 3, 4);

    // The upper half of a becomes the right half of the same square, so width and height trade
    // places.
    gfx::Rect r = a->convertRectToView({0, 0, 200, 100}, root.get());
    EXPECT_NEAR(r.x(), 200, 1e-9);
    EXPECT_NEAR(r.y(), 50, 1e-9);
    EXPECT_NEAR(r.width(), 100, 1e-9);
    EXPECT_NEAR(r.height(), 200, 1e-9);
}

TEST(Coordinates, TouchesReportLocationsInAnyView) {
    auto window = makeWindow();
    auto v = base::make<View>(gfx::Rect{50, 60, 100, 100});
    window->addSubview(v);
    Touch touch({70, 90});
    expectPoint(touch.locationInView(v.get()), 20, 30);
    expectPoint(touch.locationInView(nullptr), 70, 90);
    // The old location becomes the previous one, which is why it still gives (20, 30) below.
    touch.moveTo({80, 95});
    expectPoint(touch.previousLocationInView(v.get()), 20, 30);
    expectPoint(touch.locationInView(v.get()), 30, 35);
    EXPECT_EQ(touch.phase(), Touch::Phase::Moved);
    // A move to the same spot is no movement, and the phase says so.
    touch.moveTo({80, 95});
    EXPECT_EQ(touch.phase(), Touch::Phase::Stationary);
}

TEST(HitTest, FindsTheFrontmostDeepestInteractiveView) {
    auto window = makeWindow();
    auto back = base::make<View>(gfx::Rect{0, 0, 200, 200});
    auto front = base::make<View>(gfx::Rect{50, 50, 100, 100});
    auto inner = base::make<View>(gfx::Rect{10, 10, 20, 20});
    window->addSubview(back);
    window->addSubview(front);
    front->addSubview(inner);

    EXPECT_EQ(window->hitTest({5, 5}, nullptr), back);
    // (70, 70) is (20, 20) in front, and inner covers 10 to 30 there. At (100, 100) it is (50,
    // 50), past inner, so front itself is hit.
    EXPECT_EQ(window->hitTest({70, 70}, nullptr), inner);
    EXPECT_EQ(window->hitTest({100, 100}, nullptr), front);
    EXPECT_EQ(window->hitTest({300, 300}, nullptr), window);
    // Outside the window there is no view at all, whereas an empty spot inside it gives the
    // window.
    EXPECT_EQ(window->hitTest({-1, 5}, nullptr), nullptr);

    // Each case undoes its own change, so the next one starts from an intact tree.
    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::function<void()> restore;
    };
    const Case cases[] = {
        {"hidden", [&] { front->setHidden(true); }, [&] { front->setHidden(false); }},
        {"transparent", [&] { front->setAlpha(0.005); }, [&] { front->setAlpha(1); }},
        {"no user interaction", [&] { front->setUserInteractionEnabled(false); },
         [&] { front->setUserInteractionEnabled(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        // The view and its subviews are skipped; what lies behind gets the touch.
        EXPECT_EQ(window->hitTest({70, 70}, nullptr), back);
        EXPECT_EQ(window->hitTest({100, 100}, nullptr), back);
        c.restore();
        EXPECT_EQ(window->hitTest({70, 70}, nullptr), inner);
    }
    // Almost transparent still counts.
    front->setAlpha(0.02);
    // The limit for being hit thus lies between 0.005 and 0.02.
    EXPECT_EQ(window->hitTest({70, 70}, nullptr), inner);
}

TEST(HitTest, SubviewsOutsideTheirSuperviewAreNotHitAndTransformsCount) {
    auto window = makeWindow();
    auto parent = base::make<View>(gfx::Rect{0, 0, 100, 100});
    auto sticking = base::make<View>(gfx::Rect{80, 80, 50, 50});
    window->addSubview(parent);
    parent->addSubview(sticking);
    EXPECT_EQ(window->hitTest({90, 90}, nullptr), sticking);
    // The subview reaches to (130, 130), but its parent ends at 100 and a miss there rules out the
    // subviews as well.
    EXPECT_EQ(window->hitTest({110, 110}, nullptr), window) << "outside the parent's bounds";

    auto scaled = base::make<View>(gfx::Rect{200, 200, 20, 20});
    window->addSubview(scaled);
    scaled->setTransform(gfx::AffineTransform::scale(3, 3));
    // Scaling works about the centre (210, 210): the half size grows from 10 to 30, so the view
    // covers 180 to 240. That takes in 235 and 185 but not 175.
    EXPECT_EQ(window->hitTest({235, 235}, nullptr), scaled);
    EXPECT_EQ(window->hitTest({185, 185}, nullptr), scaled);
    EXPECT_EQ(window->hitTest({175, 175}, nullptr), window);
}

TEST(HitTest, PointInsideCanBeWidened) {
    struct BigTarget : View {
        using View::View;
        // The point is in the view's own coordinates: (95, 95) arrives as (-5, -5). A negative
        // inset enlarges the bounds to -10 to 20, so it is inside.
        bool pointInside(gfx::Point p, const Event*) const override {
            return bounds().insetBy(-10, -10).contains(p);
        }
    };
    auto window = makeWindow();
    auto target = base::make<BigTarget>(gfx::Rect{100, 100, 10, 10});
    window->addSubview(target);
    EXPECT_EQ(window->hitTest({95, 95}, nullptr), target);
}
