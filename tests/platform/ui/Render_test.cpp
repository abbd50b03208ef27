/*
 * Builds small view trees, renders them to images in memory and checks single points for the
 * colour that should be there. Most tests start from a white 60x60 root, add views whose colours
 * tell them apart, take a snapshot at a chosen scale and probe places where a wrong order, offset
 * or clip would show a different colour. Probe positions are in points, so they stay the same
 * whatever the scale. Views with their own drawing also count their draws, which shows when a
 * stored image is used in place of a new drawing.
 */
#include <gtest/gtest.h>

#include <functional>

#include "base/Clock.h"
#include "base/Make.h"
#include "gfx/ImageContext.h"
#include "support/UiTestSupport.h"
#include "ui/views/View.h"
#include "ui/views/ViewRenderer.h"
#include "ui/views/Window.h"

using namespace ui;
using ui_test::isColor;
using ui_test::makeWindow;
using ui_test::pixelAt;

namespace {

// A white 60x60 canvas.
std::shared_ptr<View> canvas() {
    // White is the colour a probe finds wherever nothing was drawn, so an absent view can be told
    // from a visible one.
    auto v = base::make<View>(gfx::Rect{0, 0, 60, 60});
    v->setBackgroundColor(gfx::Color::white());
    return v;
}

}  // namespace

TEST(Render, RoundedRedViewAtScaleThree) {
    auto root = canvas();
    auto red = base::make<View>(gfx::Rect{10, 10, 40, 40});
    red->setBackgroundColor(gfx::Color::red());
    red->setCornerRadius(10);
    root->addSubview(red);

    auto image = root->snapshotImage(3);
    ASSERT_EQ(image->pixelWidth(), 180);
    ASSERT_EQ(image->pixelHeight(), 180);
    // The corner arc has its centre at (20, 20) and radius 10. (14, 14) is about 8.5 away and so
    // inside, while (11, 11) is about 12.7 away and cut off, although it lies within the frame.
    struct Probe {
        const char* name;
        double x, y;
        bool red;
    };
    const Probe probes[] = {
        {"centre", 30, 30, true},
        {"left edge, middle", 10.5, 30, true},
        {"just inside the top-left corner's arc", 14, 14, true},
        {"top-left corner, cut by the radius", 11, 11, false},
        {"bottom-right corner, cut by the radius", 49, 49, false},
        {"outside", 5, 5, false},
        {"right of the view", 55, 30, false},
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(p.name);
        if (p.red) {
            EXPECT_TRUE(isColor(pixelAt(*image, p.x, p.y), 255, 0, 0));
        } else {
            EXPECT_TRUE(isColor(pixelAt(*image, p.x, p.y), 255, 255, 255));
        }
    }
}

TEST(Render, GroupOpacityFadesTheSubtreeAsOne) {
    // Both variants build the same tree and differ only in the group flag. The blue and red views
    // overlap from x = 20 to 40, which is where the two ways of fading part.
    auto build = [](bool group) {
        auto root = canvas();
        auto parent = base::make<View>(gfx::Rect{0, 0, 60, 60});
        parent->setAlpha(0.5);
        parent->setAllowsGroupOpacity(group);
        auto blue = base::make<View>(gfx::Rect{0, 0, 40, 60});
        blue->setBackgroundColor(gfx::Color::blue());
        auto red = base::make<View>(gfx::Rect{20, 0, 40, 60});
        red->setBackgroundColor(gfx::Color::red());
        parent->addSubview(blue);
        parent->addSubview(red);
        root->addSubview(parent);
        return root->snapshotImage(2);
    };
    auto grouped = build(true);
    // Without the group, half blue on white gives (128, 128, 255), and half red over that gives
    // (191, 64, 128). With the group, red hides blue before the fading, so only red and white mix.
    auto separate = build(false);
    // Where red covers blue: as a group only red shows, at half strength on white.
    EXPECT_TRUE(isColor(pixelAt(*grouped, 30, 30), 255, 128, 128));
    // Each at half: blue on white, then red on that.
    EXPECT_TRUE(isColor(pixelAt(*separate, 30, 30), 191, 64, 128));
    // Where only one colour lies, both agree.
    EXPECT_TRUE(isColor(pixelAt(*grouped, 10, 30), 128, 128, 255));
    EXPECT_TRUE(isColor(pixelAt(*separate, 10, 30), 128, 128, 255));
}

TEST(Render, ClippingBordersHiddenViewsAndBoundsOrigin) {
    auto root = canvas();
    auto clip = base::make<View>(gfx::Rect{0, 0, 30, 30});
    clip->setClipsToBounds(true);
    // The subview is larger than its clipping parent, so the point (10, 40) lies inside the
    // subview but outside the clip and must stay white.
    auto big = base::make<View>(gfx::Rect{0, 0, 60, 60});
    big->setBackgroundColor(gfx::Color::green());
    clip->addSubview(big);
    root->addSubview(clip);

    // There is no background here, so only the border paints. It lies inside the frame: 4 points
    // wide from x = 30, it covers 31 but not 45.
    auto bordered = base::make<View>(gfx::Rect{30, 30, 30, 30});
    bordered->setBorderWidth(4);
    bordered->setBorderColor(gfx::Color::blue());
    root->addSubview(bordered);

    auto hidden = base::make<View>(gfx::Rect{30, 0, 30, 30});
    hidden->setBackgroundColor(gfx::Color::black());
    hidden->setHidden(true);
    root->addSubview(hidden);

    auto image = root->snapshotImage(2);
    EXPECT_TRUE(isColor(pixelAt(*image, 10, 10), 0, 255, 0));
    EXPECT_TRUE(isColor(pixelAt(*image, 40, 10), 255, 255, 255)) << "hidden view drawn";
    EXPECT_TRUE(isColor(pixelAt(*image, 10, 40), 255, 255, 255)) << "clipped subview drawn";
    EXPECT_TRUE(isColor(pixelAt(*image, 31, 45), 0, 0, 255)) << "border";
    EXPECT_TRUE(isColor(pixelAt(*image, 45, 45), 255, 255, 255)) << "inside the border";

    // Scrolling: the bounds origin moves the subviews.
    clip->setBounds({0, 20, 30, 30});
    // With the bounds origin at y = 20, content from 0 to 25 appears 20 points higher and ends at
    // 5. That leaves y = 2 green and y = 8 white.
    big->setFrame({0, 0, 30, 25});
    image = root->snapshotImage(2);
    EXPECT_TRUE(isColor(pixelAt(*image, 10, 2), 0, 255, 0));
    EXPECT_TRUE(isColor(pixelAt(*image, 10, 8), 255, 255, 255));
}

namespace {

// Draws a black square in its bounds coordinates.
class SquareView : public View {
  public:
    using View::View;
    // The square is placed at the view's own origin, so it shows whether the renderer has moved
    // the context to the view's position first.
    void draw(gfx::Context& context, const gfx::Rect&) override {
        context.setFillColor(gfx::Color::black());
        context.fillRect({0, 0, 10, 10});
        ++draws;
    }
    int draws = 0;
};

}  // namespace

TEST(Render, DrawRunsInBoundsCoordinatesBetweenBackgroundAndSubviews) {
    auto root = canvas();
    auto v = base::make<SquareView>(gfx::Rect{20, 20, 30, 30});
    v->setBackgroundColor(gfx::Color::yellow());
    auto over = base::make<View>(gfx::Rect{5, 5, 10, 10});
    over->setBackgroundColor(gfx::Color::red());
    v->addSubview(over);
    root->addSubview(v);
    // The square lands on 20 to 30 and the subview on 25 to 35 in the root. (22, 22) therefore
    // shows the drawing over the background, (27, 27) the subview over the drawing, and (40, 40)
    // the bare background.
    auto image = root->snapshotImage(1);
    EXPECT_EQ(v->draws, 1);
    EXPECT_TRUE(isColor(pixelAt(*image, 22, 22), 0, 0, 0));
    EXPECT_TRUE(isColor(pixelAt(*image, 27, 27), 255, 0, 0)) << "subview above the drawing";
    EXPECT_TRUE(isColor(pixelAt(*image, 40, 40), 255, 255, 0));
}

TEST(Render, MaskViewAndBlendModeAndShadow) {
    auto root = canvas();
    auto masked = base::make<View>(gfx::Rect{0, 0, 30, 30});
    masked->setBackgroundColor(gfx::Color::red());
    // Only the mask's coverage counts and not its colour: the black half lets red through
    // unchanged, and where the mask ends at x = 15 the canvas shows.
    auto mask = base::make<View>(gfx::Rect{0, 0, 15, 30});
    mask->setBackgroundColor(gfx::Color::black());
    masked->setMaskView(mask);
    root->addSubview(masked);

    auto multiply = base::make<View>(gfx::Rect{30, 0, 30, 30});
    multiply->setBackgroundColor(gfx::Color::fromRGB(0.5, 0.5, 0.5));
    auto yellow = base::make<View>(gfx::Rect{30, 0, 30, 30});
    yellow->setBackgroundColor(gfx::Color::yellow());
    // Yellow has to be added before the grey view, because multiplying works on what is already
    // drawn beneath. Half grey times (255, 255, 0) gives (128, 128, 0).
    root->addSubview(yellow);
    root->addSubview(multiply);
    multiply->setCompositingFilter(gfx::BlendMode::Multiply);

    auto shadowed = base::make<View>(gfx::Rect{10, 35, 20, 20});
    shadowed->setBackgroundColor(gfx::Color::white());
    shadowed->setShadowOpacity(1);
    // A radius of zero keeps the shadow's edge sharp, so a probe can expect plain black. Shifted
    // by 5, the shadow covers x 15 to 35 and y 40 to 60, which puts (32, 57) in the shadow but
    // outside the view.
    shadowed->setShadowRadius(0);
    shadowed->setShadowOffset({5, 5});
    root->addSubview(shadowed);

    auto image = root->snapshotImage(2);
    EXPECT_TRUE(isColor(pixelAt(*image, 5, 15), 255, 0, 0)) << "under the mask";
    EXPECT_TRUE(isColor(pixelAt(*image, 25, 15), 255, 255, 255)) << "masked away";
    EXPECT_TRUE(isColor(pixelAt(*image, 45, 15), 128, 128, 0)) << "multiplied onto yellow";
    EXPECT_TRUE(isColor(pixelAt(*image, 32, 57), 0, 0, 0)) << "shadow";
    EXPECT_TRUE(isColor(pixelAt(*image, 20, 45), 255, 255, 255)) << "the view over its shadow";
}

TEST(Render, WindowSnapshotIsAtTheScreenScaleAndDarkColoursResolve) {
    auto window = makeWindow("320x480");
    window->setBackgroundColor(gfx::Color::systemBackground());
    auto image = window->snapshot();
    EXPECT_EQ(image->pixelWidth(), 640);
    EXPECT_EQ(image->pixelHeight(), 960);
    EXPECT_TRUE(isColor(pixelAt(*image, 10, 10), 255, 255, 255));
    // Taking a snapshot also settles the pending render, which lets the next check tie the new
    // request to the change of traits.
    EXPECT_FALSE(window->needsRender());

    window->screen()->updateSystemTraits(
        TraitCollection::withUserInterfaceStyle(UserInterfaceStyle::Dark));
    // The background colour was set once and is not set again. The same colour object resolves to
    // black under the dark style, so the window only has to be drawn anew.
    EXPECT_TRUE(window->needsRender());
    image = window->snapshot();
    EXPECT_TRUE(isColor(pixelAt(*image, 10, 10), 0, 0, 0));

    // The whole screen: windows by level.
    auto top = base::make<Window>(window->screen());
    top->setWindowLevel(WindowLevelAlert);
    auto card = base::make<View>(gfx::Rect{0, 0, 50, 50});
    card->setBackgroundColor(gfx::Color::red());
    // The upper window gets no background of its own, so outside the 50x50 card the dark window
    // below must show through at (100, 100).
    top->addSubview(card);
    top->setHidden(false);
    auto screen = Window::snapshotScreen(window->screen());
    EXPECT_TRUE(isColor(pixelAt(*screen, 10, 10), 255, 0, 0));
    EXPECT_TRUE(isColor(pixelAt(*screen, 100, 100), 0, 0, 0));
}

TEST(Render, AnimationMidFlightIsWhatAScreenshotShows) {
    // The manual clock has to be in place before the animation begins, so that its start and the
    // later steps are measured on the same time.
    base::ScopedManualClock clock;
    auto root = canvas();
    auto box = base::make<View>(gfx::Rect{0, 0, 20, 20});
    box->setBackgroundColor(gfx::Color::blue());
    root->addSubview(box);
    // The block sets the final frame at once, yet the snapshot must show the place in between:
    // after half of the linear second the box covers x 20 to 40. The probes at 5 and 55 rule out
    // the start and end positions.
    View::animate(1, 0, ViewAnimationOptionCurveLinear, [&] { box->setFrame({40, 0, 20, 20}); });
    clock->advance(0.5);
    auto image = root->snapshotImage(1);
    EXPECT_TRUE(isColor(pixelAt(*image, 30, 10), 0, 0, 255)) << "half way";
    EXPECT_TRUE(isColor(pixelAt(*image, 5, 10), 255, 255, 255));
    EXPECT_TRUE(isColor(pixelAt(*image, 55, 10), 255, 255, 255));
    clock->advance(0.5);
    image = root->snapshotImage(1);
    EXPECT_TRUE(isColor(pixelAt(*image, 55, 10), 0, 0, 255));
}

TEST(Render, BackdropIsWhatLiesBehindAView) {
    auto root = canvas();
    auto behind = base::make<View>(gfx::Rect{0, 0, 60, 30});
    behind->setBackgroundColor(gfx::Color::green());
    auto effect = base::make<View>(gfx::Rect{10, 10, 40, 40});
    effect->setBackgroundColor(gfx::Color::black());
    auto above = base::make<View>(gfx::Rect{0, 0, 20, 20});
    above->setBackgroundColor(gfx::Color::red());
    root->addSubview(behind);
    root->addSubview(effect);
    root->addSubview(above);

    // The image uses the effect view's coordinates, so (5, 5) is (15, 15) in the root. The red
    // view covers that point as well and the effect is black there, yet green is expected: neither
    // the view itself nor anything above it belongs to its backdrop.
    auto backdrop = gfx::ImageContext::render({40, 40}, 1, false, [&](gfx::Context& context) {
        ViewRenderer::renderBackdrop(context, *effect);
    });
    EXPECT_TRUE(isColor(pixelAt(*backdrop, 5, 5), 0, 255, 0)) << "behind, not the view above";
    EXPECT_TRUE(isColor(pixelAt(*backdrop, 5, 35), 255, 255, 255));
    EXPECT_TRUE(isColor(pixelAt(*backdrop, 35, 15), 0, 255, 0));
}

TEST(Render, PatternBackgroundRepeatsItsImageFromTheOrigin) {
    // 3 x 1 points at scale 3: two red points, then one clear.
    auto dash = gfx::ImageContext::render({3, 1}, 3, false, [](gfx::Context& ctx) {
        ctx.setFillColor(gfx::Color::red());
        ctx.fillRect({0, 0, 2, 1});
    });
    auto root = canvas();
    // At scale 3 the left edge falls on pixel 31.5, between two device pixels. The pattern has to
    // start from this edge and not from the canvas. Its 30x2 size holds ten repeats across and two
    // rows down.
    auto line = base::make<View>(gfx::Rect{10.5, 20, 30, 2});
    line->setBackgroundPatternImage(dash);
    root->addSubview(line);
    EXPECT_EQ(line->backgroundPatternImage(), dash);

    auto image = root->snapshotImage(3);
    // The expected colour follows from x modulo 3, red below 2 and clear above: 4.8 leaves 1.8 and
    // is red, 29.5 leaves 2.5 and shows the white canvas.
    struct Probe {
        double x;  // in points from the line's left edge
        bool red;
    };
    const Probe probes[] = {{0.2, true}, {1.8, true},  {2.5, false}, {3.2, true},
                            {4.8, true}, {5.5, false}, {28.5, true}, {29.5, false}};
    for (const auto& p : probes) {
        SCOPED_TRACE(p.x);
        // One height falls in each of the two rows, so repeating downwards is checked too.
        for (double y : {20.2, 21.8}) {
            auto pixel = pixelAt(*image, 10.5 + p.x, y);
            EXPECT_TRUE(p.red ? isColor(pixel, 255, 0, 0) : isColor(pixel, 255, 255, 255));
        }
    }
    // Nothing spills past the bounds.
    EXPECT_TRUE(isColor(pixelAt(*image, 41, 21), 255, 255, 255));
    EXPECT_TRUE(isColor(pixelAt(*image, 20, 22.5), 255, 255, 255));
}

namespace {

// Two overlapping translucent squares, counting its draws.
class OverlapView : public View {
  public:
    using View::View;
    int draws = 0;
    void draw(gfx::Context& context, const gfx::Rect&) override {
        ++draws;
        // Each square covers half, so where they overlap, from x = 20 to 40, the coverage is 0.75.
        // That makes it visible whether fading treats them separately.
        context.setFillColor(gfx::Color(1, 0, 0, 0.5));
        context.fillRect({0, 0, 40, 60});
        context.fillRect({20, 0, 40, 60});
    }
};

}  // namespace

TEST(Render, ACachedDrawingIsDrawnAgainOnlyWhenStaleAndFadesAsOneImage) {
    auto same = [](gfx::RGBA8 a, gfx::RGBA8 b) { return isColor(a, b.r, b.g, b.b, 1); };
    auto root = canvas();
    auto view = base::make<OverlapView>(gfx::Rect{0, 0, 60, 60});
    view->setOpaque(false);
    view->setCachesDrawing(true);
    root->addSubview(view);
    auto first = root->snapshotImage(2);
    EXPECT_EQ(view->draws, 1);
    auto again = root->snapshotImage(2);
    EXPECT_EQ(view->draws, 1) << "the image stands for the drawing";
    EXPECT_TRUE(same(pixelAt(*again, 30, 30), pixelAt(*first, 30, 30)));

    struct Change {
        const char* name;
        std::function<void()> apply;
        // This is the running total of draws and not the number for one step, so the cases depend
        // on their order and on the draw made before them.
        int draws;
    };
    const Change changes[] = {
        {"needs display", [&] { view->setNeedsDisplay(); }, 2},
        {"moved only",
         [&] {
             // Only the position changes while the size stays the same, so the stored image still
             // fits and the total remains 2.
             view->setFrame({2, 0, 60, 60});
         },
         2},
        {"resized",
         [&] {
             view->setFrame({2, 0, 58, 60});
         },
         3},
        {"bounds origin",
         [&] {
             // The size is unchanged, but a new bounds origin shifts which part of the content is
             // visible, so the stored image no longer matches.
             view->setBounds({{1, 0}, {58, 60}});
         },
         4},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply();
        root->snapshotImage(2);
        EXPECT_EQ(view->draws, change.draws);
    }
    // An image made for scale 2 has the wrong number of pixels for scale 3, so the view must draw
    // once more.
    root->snapshotImage(3);
    EXPECT_EQ(view->draws, 5) << "another scale";

    // Faded, it is one image: where the squares overlap it shows what a
    // group shows, cached or not (half a pixel off the device grid).
    auto faded = [](gfx::Rect frame, bool caches, bool group) {
        auto r = canvas();
        auto v = base::make<OverlapView>(frame);
        v->setOpaque(false);
        v->setCachesDrawing(caches);
        v->setAllowsGroupOpacity(group);
        v->setAlpha(0.5);
        r->addSubview(v);
        // Adding the frame's left edge keeps the probe on the same spot of the view, in the middle
        // of the overlap, for both frames.
        return pixelAt(*r->snapshotImage(2), frame.minX() + 30, 30);
    };
    // At scale 2 an offset of 0.25 points is half a pixel.
    gfx::Rect onGrid{0, 0, 60, 60}, offGrid{0.25, 0, 60, 60};
    auto grouped = faded(onGrid, false, true);
    EXPECT_TRUE(same(faded(onGrid, true, true), grouped));
    // A cached drawing is faded as one finished image, so it matches the group even with group
    // opacity turned off.
    EXPECT_TRUE(same(faded(onGrid, true, false), grouped));
    // Off the grid, edges and sampling may differ from the aligned case, so the cached and
    // uncached results are compared with each other there.
    EXPECT_TRUE(same(faded(offGrid, true, true), faded(offGrid, false, true)));
    // As a group the overlap keeps 0.75 * 0.5 = 0.375 coverage. Fading each square to 0.25 first
    // gives 1 - 0.75 * 0.75 = 0.4375, a visibly stronger red.
    EXPECT_FALSE(same(faded(onGrid, false, false), grouped)) << "each square on its own";
}
