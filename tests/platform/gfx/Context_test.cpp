/*
 * Draws small scenes into off-screen bitmaps and probes single pixels whose colours can be worked
 * out by hand. A scene is a callback that receives a fresh context, sets state, and draws; the
 * finished image is then read back by pixel position. Context state such as colour, alpha, blend
 * mode, clip and shadow affects the drawing that follows it, so the order of calls inside a
 * callback is part of what is tested. Probe points sit inside or outside the expected shape, clear
 * of its edges where possible, so that antialiasing does not decide the result.
 */
#include "gfx/Context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "gfx/ImageContext.h"

using gfx::BlendMode;
using gfx::Color;
using gfx::Context;
using gfx::ImageContext;
using gfx::Path;
using gfx::Rect;
using gfx::RGBA8;

namespace {

// Turns a colour with channels from 0 to 1 into bytes. Clamping comes before the conversion, since
// a value outside 0 to 255 would wrap when narrowed to a byte. Rounding is to nearest, so 0.5 ×
// 255 = 127.5 gives 128, the value many expectations below use.
RGBA8 rgba(const Color& c) {
    auto q = [](double v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    return {q(c.redComponent()), q(c.greenComponent()), q(c.blueComponent()), q(c.alpha())};
}

void expectPixel(const gfx::Bitmap& b, int x, int y, RGBA8 e, int tolerance = 2) {
    RGBA8 p = b.rgba8(x, y);
    // The casts to int make the trace print numbers, because a stream would write a byte as a
    // character. The trace stays in scope for the four channel checks, so a failure in one channel
    // shows the whole pixel.
    SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y << " is " << int(p.r) << ","
                                    << int(p.g) << "," << int(p.b) << "," << int(p.a));
    EXPECT_NEAR(p.r, e.r, tolerance);
    EXPECT_NEAR(p.g, e.g, tolerance);
    EXPECT_NEAR(p.b, e.b, tolerance);
    EXPECT_NEAR(p.a, e.a, tolerance);
}

std::shared_ptr<gfx::Image> render(double w,
                                   double h,
                                   const std::function<void(Context&)>& draw,
                                   double scale = 1) {
    // With the default scale of 1 a point in user space is one bitmap pixel. Pixels that the
    // callback leaves untouched read as 0, 0, 0, 0, which the clip and shadow tests use to tell
    // undrawn from drawn.
    return ImageContext::render({w, h}, scale, false, draw);
}

// Separable blend functions of an opaque source over an opaque backdrop.
double softLight(double b, double s) {
    if (s <= 0.5)
        return b - (1 - 2 * s) * b * (1 - b);
    // The two pieces meet at b = 0.25: ((16 × 0.25 − 12) × 0.25 + 4) × 0.25 = 0.5, which is also
    // the square root of 0.25. Without the polynomial, the square root would be too steep near
    // black.
    double d = b <= 0.25 ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
    return b + (2 * s - 1) * (d - b);
}
// Multiplies for a dark source and screens for a light one; both branches give b at s = 0.5.
// Overlay is this function with the arguments swapped, so the backdrop picks the branch. For the
// red channel below, 2 × 64 × 192 / 255 is about 96.
double hardLight(double b, double s) {
    return s <= 0.5 ? 2 * s * b : 1 - 2 * (1 - s) * (1 - b);
}

TEST(ContextTest, BlendModesAtProbePixels) {
    const Color backdrop = Color::fromRGBA8(64, 128, 192);
    const Color source = Color::fromRGBA8(192, 96, 32);
    // Applies f to each colour channel with the backdrop as the first argument, and fixes alpha at
    // 1. That holds only for opaque colours, so the rows with a half-transparent source state
    // their expected colour directly.
    auto each = [&](std::function<double(double, double)> f) {
        return Color(f(backdrop.redComponent(), source.redComponent()),
                     f(backdrop.greenComponent(), source.greenComponent()),
                     f(backdrop.blueComponent(), source.blueComponent()), 1);
    };
    const Color halfSource = source.withAlpha(0.5);
    // In the last rows alpha does the work. Copy replaces the backdrop, alpha included. Source in
    // scales the source by the backdrop's alpha of 1, so it stays at 0.5. Destination in scales
    // the backdrop by 0.5, and destination out by 1 − 0.5, which is why both expect the same
    // colour.
    struct Case {
        const char* name;
        BlendMode mode;
        Color source;
        Color expected;
    } cases[] = {
        {"normal", BlendMode::Normal, source, source},
        {"normal half", BlendMode::Normal, halfSource, backdrop.compositing(halfSource)},
        {"multiply", BlendMode::Multiply, source, each([](double b, double s) { return b * s; })},
        {"screen", BlendMode::Screen, source,
         each([](double b, double s) { return b + s - b * s; })},
        {"overlay", BlendMode::Overlay, source,
         each([](double b, double s) { return hardLight(s, b); })},
        {"darken", BlendMode::Darken, source,
         each([](double b, double s) { return std::min(b, s); })},
        {"lighten", BlendMode::Lighten, source,
         each([](double b, double s) { return std::max(b, s); })},
        {"colour dodge", BlendMode::ColorDodge, source, each([](double b, double s) {
             // The tests for 0 and 1 come first so that 1 − s is never zero when it divides. In
             // the red channel 64 / (255 − 192) is just over 1, so the clamp to 1 is exercised
             // too.
             return b == 0 ? 0 : s >= 1 ? 1 : std::min(1.0, b / (1 - s));
         })},
        {"colour burn", BlendMode::ColorBurn, source, each([](double b, double s) {
             // White stays white and a zero source gives black before s can divide. In the blue
             // channel (255 − 192) / 32 is nearly 2, so the inner clamp is what keeps the result
             // at 0 and not below.
             return b >= 1 ? 1 : s <= 0 ? 0 : 1 - std::min(1.0, (1 - b) / s);
         })},
        {"soft light", BlendMode::SoftLight, source, each(softLight)},
        {"plus lighter", BlendMode::PlusLighter, source,
         each([](double b, double s) { return std::min(1.0, b + s); })},
        {"copy", BlendMode::Copy, halfSource, halfSource},
        {"clear", BlendMode::Clear, source, Color::clear()},
        {"source in", BlendMode::SourceIn, halfSource, halfSource},
        {"destination in", BlendMode::DestinationIn, halfSource, backdrop.withAlpha(0.5)},
        {"destination out", BlendMode::DestinationOut, halfSource, backdrop.withAlpha(0.5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = render(4, 4, [&](Context& ctx) {
            ctx.setFillColor(backdrop);
            ctx.fillRect({0, 0, 4, 4});
            // The mode is set after the backdrop has been painted, so that the backdrop goes down
            // with the default mode. The second fill covers just the left two columns, leaving the
            // right half for the check that the mode does not reach beyond the shape.
            ctx.setBlendMode(c.mode);
            ctx.setFillColor(c.source);
            ctx.fillRect({0, 0, 2, 4});
        });
        expectPixel(image->bitmap(), 1, 1, rgba(c.expected), 3);
        // Outside the filled shape every mode leaves the backdrop alone.
        expectPixel(image->bitmap(), 3, 1, rgba(backdrop));
    }
}

TEST(ContextTest, AlphaAndSaveRestore) {
    auto image = render(4, 2, [](Context& ctx) {
        ctx.setFillColor(Color::white());
        ctx.fillRect({0, 0, 4, 2});
        // White is the fill colour at the time of the save, so it comes back on restore together
        // with alpha 1. The last fill is then solid black; had the alpha leaked out, pixel (3, 0)
        // would be mid grey.
        ctx.save();
        ctx.setAlpha(0.5);
        ctx.setFillColor(Color::black());
        ctx.fillRect({0, 0, 2, 2});
        ctx.restore();
        EXPECT_DOUBLE_EQ(ctx.alpha(), 1);
        EXPECT_EQ(ctx.fillColor(), Color::white());
        ctx.setFillColor(Color::black());
        ctx.fillRect({2, 0, 2, 2});
    });
    expectPixel(image->bitmap(), 0, 0, {128, 128, 128, 255});
    expectPixel(image->bitmap(), 3, 0, {0, 0, 0, 255});
}

TEST(ContextTest, TransformsMoveUserSpace) {
    auto image = render(
        20, 20,
        [](Context& ctx) {
            ctx.translateBy(10, 10);
            ctx.scaleBy(2, 2);
            ctx.setFillColor(Color::red());
            ctx.fillRect({0, 0, 2, 2});  // covers 10…14
            gfx::AffineTransform t = ctx.userTransform();
            // The point is scaled first and then moved: 1 × 2 + 10 = 12. The image's own scale of
            // 2 does not show in the user transform, though it does in the bitmap, where the
            // probes multiply their point coordinates by 2.
            EXPECT_EQ(t.apply(gfx::Point{1, 1}), (gfx::Point{12, 12}));
        },
        2);
    // At scale 2 the device transform doubles again.
    expectPixel(image->bitmap(), 2 * 12, 2 * 12, {255, 0, 0, 255});
    expectPixel(image->bitmap(), 2 * 9, 2 * 12, {0, 0, 0, 0});
    auto rotated = render(20, 20, [](Context& ctx) {
        ctx.translateBy(10, 10);
        ctx.rotateBy(std::numbers::pi / 2);
        ctx.setFillColor(Color::blue());
        // A quarter turn maps (x, y) to (−y, x), so after the translation the rect covers x 8 to
        // 10 and y 10 to 18. Pixel (9, 15) lies in it, while (15, 11) would be painted only if the
        // rotation were missing.
        ctx.fillRect({0, 0, 8, 2});  // rotated to point down
    });
    expectPixel(rotated->bitmap(), 9, 15, {0, 0, 255, 255});
    expectPixel(rotated->bitmap(), 15, 11, {0, 0, 0, 0});
}

TEST(ContextTest, ClipsToPathsRectsAndMasks) {
    auto circle = render(20, 20, [](Context& ctx) {
        ctx.clip(Path::oval({0, 0, 20, 20}));
        ctx.setFillColor(Color::red());
        ctx.fillRect({0, 0, 20, 20});
    });
    expectPixel(circle->bitmap(), 10, 10, {255, 0, 0, 255});
    expectPixel(circle->bitmap(), 1, 1, {0, 0, 0, 0});

    auto donut = render(20, 20, [](Context& ctx) {
        Path p = Path::rect({0, 0, 20, 20});
        // The inner rect lies inside the outer one, so its area is enclosed twice and even-odd
        // leaves it out. The clip's bounding box still spans the whole outer rect, since a box
        // cannot show the hole.
        p.addRect({5, 5, 10, 10});
        ctx.clip(p, gfx::FillRule::EvenOdd);
        EXPECT_EQ(ctx.clipBoundingBox(), (Rect{0, 0, 20, 20}));
        ctx.setFillColor(Color::green());
        ctx.fillRect({0, 0, 20, 20});
    });
    expectPixel(donut->bitmap(), 10, 10, {0, 0, 0, 0});
    expectPixel(donut->bitmap(), 2, 10, {0, 255, 0, 255});

    // A stroke outline clips to the stroke only.
    auto ring = render(20, 20, [](Context& ctx) {
        Path square = Path::rect({4, 4, 12, 12});
        // A line width of 2 reaches 1 to either side of the square's edge, so the left side of the
        // ring covers x 3 to 5. Pixel 4 falls within it and pixel 10 in the open middle.
        square.setLineWidth(2);
        ctx.clip(square.strokedOutline());
        ctx.setFillColor(Color::blue());
        ctx.fillRect({0, 0, 20, 20});
    });
    expectPixel(ring->bitmap(), 4, 10, {0, 0, 255, 255});
    expectPixel(ring->bitmap(), 10, 10, {0, 0, 0, 0});

    // A mask: opaque left half, transparent right half.
    auto mask = render(2, 1, [](Context& ctx) {
        ctx.setFillColor(Color::black());
        ctx.fillRect({0, 0, 1, 1});
    });
    auto masked = render(20, 10, [&](Context& ctx) {
        ctx.setFillColor(Color::white());
        ctx.fillRect({0, 0, 20, 10});
        ctx.save();
        // The 2 × 1 mask is stretched over the 20 × 10 rect, so its opaque pixel covers x 0 to 10.
        // The save before it lets the restore drop the mask again.
        ctx.clipToMask({0, 0, 20, 10}, *mask);
        ctx.setFillColor(Color::red());
        ctx.fillRect({0, 0, 20, 10});
        ctx.setBlendMode(BlendMode::Multiply);  // blends see the real destination
        ctx.setFillColor(Color(0.5, 0.5, 0.5));
        // Over the red just drawn, multiplying by 0.5 gives 127.5, rounded to 128. In the
        // masked-out half neither fill arrives, so pixel (18, 5) keeps its white.
        ctx.fillRect({0, 0, 20, 10});
        ctx.restore();
    });
    expectPixel(masked->bitmap(), 2, 5, {128, 0, 0, 255});
    expectPixel(masked->bitmap(), 18, 5, {255, 255, 255, 255});
}

TEST(ContextTest, LinearGradientWithoutExtensionLeavesOutsideAlone) {
    gfx::Gradient g({Color::red(), Color::blue()});
    auto draw = [&](unsigned options) {
        return render(100, 4, [&](Context& ctx) {
            ctx.setFillColor(Color::white());
            ctx.fillRect({0, 0, 100, 4});
            ctx.drawLinearGradient(g, {25, 0}, {75, 0}, options);
        });
    };
    auto plain = draw(0);
    expectPixel(plain->bitmap(), 10, 2, {255, 255, 255, 255});
    expectPixel(plain->bitmap(), 90, 2, {255, 255, 255, 255});
    // Pixels are sampled at their centres: 50.5 is (50.5 − 25) / 50 = 0.51 of the way along, not
    // exactly half. The tolerance of 6 covers that offset, which at pixel 26 is worth about 3
    // levels.
    expectPixel(plain->bitmap(), 50, 2, {127, 0, 128, 255}, 6);
    expectPixel(plain->bitmap(), 26, 2, {250, 0, 5, 255}, 6);
    auto before = draw(gfx::GradientDrawsBeforeStartLocation);
    expectPixel(before->bitmap(), 10, 2, {255, 0, 0, 255});
    expectPixel(before->bitmap(), 90, 2, {255, 255, 255, 255});
    // The options are bit flags and can be combined; each extends one end with that end's colour.
    // With only the first flag set, the side after the end point stays white.
    auto both = draw(gfx::GradientDrawsBeforeStartLocation | gfx::GradientDrawsAfterEndLocation);
    expectPixel(both->bitmap(), 10, 2, {255, 0, 0, 255});
    expectPixel(both->bitmap(), 90, 2, {0, 0, 255, 255});

    // Locations place the colours.
    gfx::Gradient stops({Color::red(), Color::green(), Color::blue()}, {0, 0.2, 1});
    auto located = render(100, 2, [&](Context& ctx) {
        ctx.drawLinearGradient(stops, {0, 0}, {100, 0});
    });
    expectPixel(located->bitmap(), 20, 1, {0, 255, 0, 255}, 8);
}

TEST(ContextTest, RadialGradientWithoutExtension) {
    gfx::Gradient g({Color::red(), Color::blue()});
    auto image = render(40, 40, [&](Context& ctx) {
        ctx.setFillColor(Color::white());
        ctx.fillRect({0, 0, 40, 40});
        ctx.drawRadialGradient(g, {20, 20}, 0, {20, 20}, 10);
    });
    // The centre of pixel (20, 20) is about 0.7 from the gradient's centre, or 0.07 of the radius
    // of 10. Blue has therefore already risen by about 18 levels, hence the wide tolerance.
    expectPixel(image->bitmap(), 20, 20, {255, 0, 0, 255}, 20);
    expectPixel(image->bitmap(), 2, 2, {255, 255, 255, 255});
    auto after = render(40, 40, [&](Context& ctx) {
        ctx.drawRadialGradient(g, {20, 20}, 0, {20, 20}, 10, gfx::GradientDrawsAfterEndLocation);
    });
    expectPixel(after->bitmap(), 2, 2, {0, 0, 255, 255});
}

TEST(ContextTest, TransparencyLayerAppliesOpacityOnce) {
    auto draw = [](bool layer) {
        return render(30, 10, [&](Context& ctx) {
            ctx.setFillColor(Color::white());
            ctx.fillRect({0, 0, 30, 10});
            ctx.setFillColor(Color::black());
            if (layer) {
                ctx.beginTransparencyLayer(0.5);
            } else {
                ctx.setAlpha(0.5);
            }
            ctx.fillRect({0, 0, 20, 10});
            // The two rects overlap from x 10 to 20, where pixel 15 is probed. In a layer the
            // overlap is solid black that is faded once, giving 128. Drawn separately, white is
            // halved twice: 255 × 0.5 × 0.5 is about 64.
            ctx.fillRect({10, 0, 20, 10});
            if (layer)
                ctx.endTransparencyLayer();
        });
    };
    auto grouped = draw(true);
    expectPixel(grouped->bitmap(), 5, 5, {128, 128, 128, 255});
    expectPixel(grouped->bitmap(), 15, 5, {128, 128, 128, 255});
    auto separate = draw(false);
    expectPixel(separate->bitmap(), 15, 5, {64, 64, 64, 255});
}

TEST(ContextTest, ShadowsFallOffsetAndBlurred) {
    auto sharp = render(40, 40, [](Context& ctx) {
        ctx.setShadow({5, 5}, 0, Color::black());
        ctx.setFillColor(Color::red());
        ctx.fillRect({10, 10, 10, 10});
    });
    expectPixel(sharp->bitmap(), 15, 15, {255, 0, 0, 255});
    // The rect covers 10 to 20, so its shadow covers 15 to 25 on both axes. Pixel (22, 22) lies in
    // the shadow alone, and (22, 12) lies above the shadow and to the right of the rect, where
    // nothing is drawn.
    expectPixel(sharp->bitmap(), 22, 22, {0, 0, 0, 255});
    expectPixel(sharp->bitmap(), 22, 12, {0, 0, 0, 0});
    expectPixel(sharp->bitmap(), 5, 5, {0, 0, 0, 0});

    auto soft = render(60, 60, [](Context& ctx) {
        ctx.setShadow({0, 0}, 8, Color::black());
        ctx.setFillColor(Color::red());
        ctx.fillRect({20, 20, 20, 20});
    });
    // The blur fades out from the shape's edge.
    int near = soft->bitmap().rgba8(18, 30).a, far = soft->bitmap().rgba8(12, 30).a;
    // The shape starts at x = 20, so the two probes lie about 2 and 8 outside it. Only a lower
    // bound and the order of the two are checked, which leaves the exact fall-off of the blur
    // open.
    EXPECT_GT(near, 40);
    EXPECT_LT(far, near);
    EXPECT_EQ(soft->bitmap().rgba8(1, 1).a, 0);
}

TEST(ContextTest, ShadowedLayersAndBoundedLayers) {
    // A layer's shadow falls from what the layer drew.
    auto image = render(60, 60, [](Context& ctx) {
        ctx.setShadow({6, 6}, 0, Color::black());
        // The shadow is set before the layer begins, so it belongs to the layer as a whole. The
        // layer's content covers 10 to 30 and its shadow 16 to 36: pixel 33 is shadow and 45 is
        // beyond both.
        ctx.beginTransparencyLayer(1);
        ctx.setFillColor(Color::red());
        ctx.fillRect({10, 10, 20, 20});
        ctx.endTransparencyLayer();
    });
    expectPixel(image->bitmap(), 20, 20, {255, 0, 0, 255});
    expectPixel(image->bitmap(), 33, 33, {0, 0, 0, 255});
    expectPixel(image->bitmap(), 45, 45, {0, 0, 0, 0});
    // A bounded layer drops what falls outside its bounds and then lets the clip go.
    auto bounded = render(40, 20, [](Context& ctx) {
        ctx.beginTransparencyLayer({0, 0, 20, 20}, 1);
        ctx.setFillColor(Color::blue());
        ctx.fillRect({0, 0, 40, 20});
        ctx.endTransparencyLayer();
        ctx.setFillColor(Color::green());
        // This rect lies wholly outside the layer's bounds of x 0 to 20, so it shows up only if
        // ending the layer has removed the clip.
        ctx.fillRect({30, 0, 5, 20});
    });
    expectPixel(bounded->bitmap(), 10, 10, {0, 0, 255, 255});
    expectPixel(bounded->bitmap(), 25, 10, {0, 0, 0, 0});
    expectPixel(bounded->bitmap(), 32, 10, {0, 255, 0, 255});
}

TEST(ContextTest, StrokesUseTheirStyle) {
    auto image = render(20, 20, [](Context& ctx) {
        ctx.setStrokeColor(Color::blue());
        ctx.setLineWidth(4);
        // The rect's stroke takes the context's width of 4 and so covers x 2 to 6 on the left
        // side. The dashed path carries its own width and pattern: 4 on, 4 off, so x 0 to 4 is
        // painted and pixel 5 falls in the first gap.
        ctx.strokeRect({4, 4, 12, 12});
        Path dashed = Path::line({0, 19}, {20, 19});
        dashed.setLineWidth(2);
        dashed.setLineDash({4, 4});
        ctx.strokePath(dashed);
    });
    expectPixel(image->bitmap(), 4, 10, {0, 0, 255, 255});
    expectPixel(image->bitmap(), 10, 10, {0, 0, 0, 0});
    expectPixel(image->bitmap(), 1, 19, {0, 0, 255, 255});
    expectPixel(image->bitmap(), 5, 19, {0, 0, 0, 0});
}

TEST(ContextTest, DynamicColoursResolveWithTheAppearance) {
    auto draw = [](bool dark) {
        return render(2, 2, [&](Context& ctx) {
            // The label colour is given to the context unresolved; the appearance set here decides
            // whether the fill comes out black or white.
            ctx.setDark(dark);
            ctx.setFillColor(Color::label());
            ctx.fillRect({0, 0, 2, 2});
        });
    };
    expectPixel(draw(false)->bitmap(), 1, 1, {0, 0, 0, 255});
    expectPixel(draw(true)->bitmap(), 1, 1, {255, 255, 255, 255});
}

TEST(ContextTest, DrawImageWithAlphaAndBlend) {
    auto red = render(2, 2, [](Context& ctx) {
        ctx.setFillColor(Color::red());
        ctx.fillRect({0, 0, 2, 2});
    });
    auto image = render(10, 10, [&](Context& ctx) {
        ctx.setFillColor(Color::white());
        ctx.fillRect({0, 0, 10, 10});
        gfx::ImageDrawOptions faded, multiplied;
        faded.alpha = 0.5;
        multiplied.blendMode = BlendMode::Multiply;
        // Half of the red image over white leaves 255 in red and 128 in the other channels.
        // Multiplying red by white gives plain red. The 2 × 2 image is stretched to fill each 5 ×
        // 10 half.
        ctx.drawImage(*red, Rect{0, 0, 5, 10}, faded);
        ctx.drawImage(*red, Rect{5, 0, 5, 10}, multiplied);
    });
    expectPixel(image->bitmap(), 2, 5, {255, 128, 128, 255});
    expectPixel(image->bitmap(), 7, 5, {255, 0, 0, 255});
}

}  // namespace
