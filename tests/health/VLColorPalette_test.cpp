/*
 * Builds palettes from a grey base, a tint of (1, 0, 0.5), a secondary colour of (0, 0.5, 1) and
 * an optional text colour, then checks what they derive. The static blend is pinned down first
 * against numbers worked out by hand. Later tests use that same blend as the yardstick and rebuild
 * a derived colour step by step. The rest covers what is kept between calls, what happens without
 * a text colour, and where a base starts to count as very light.
 */
#include "VLColorPalette.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

static_assert(!std::is_default_constructible_v<VLColorPalette>,
              "a palette is only made from its four colours");

// The tolerance for one component, about 0.0039. A blended colour is read back from a stored
// pixel, so 0.5 may return as 128/255 = 0.50196 and still has to pass.
constexpr double kByte = 1.0 / 255;

// Compares the components one by one with EXPECT, so a wrong colour reports every channel that is
// off, each with the hex string. Alpha defaults to opaque.
void expectColor(const gfx::Color& got, double r, double g, double b, double a = 1) {
    EXPECT_NEAR(got.redComponent(), r, kByte) << got.hexString();
    EXPECT_NEAR(got.greenComponent(), g, kByte) << got.hexString();
    EXPECT_NEAR(got.blueComponent(), b, kByte) << got.hexString();
    EXPECT_NEAR(got.alphaComponent(), a, kByte) << got.hexString();
}

// The tint and secondary colours hold a full, an empty and a middle channel, so one blend
// exercises three different inputs. An empty `text` is passed on as it is and selects the
// palette's fallback to the tint.
std::shared_ptr<VLColorPalette> palette(double baseGrey, std::optional<gfx::Color> text) {
    return VLColorPalette::paletteWithBaseColor(gfx::Color::fromWhite(baseGrey),
                                                gfx::Color(1, 0, 0.5), gfx::Color(0, 0.5, 1), text);
}

TEST(VLColorPalette, BlendModesOnOnePixel) {
    const gfx::Color base = gfx::Color::fromWhite(0.2), light = gfx::Color::fromWhite(0.8);
    const gfx::Color half = gfx::Color::fromWhite(0.5);
    struct Row {
        const char* name;
        gfx::Color got;
        double expected;
    };
    // The base comes first, the colour laid over it second. Normal: 0.5 × 0.2 + 0.5 × 0.8 = 0.5.
    // Overlay doubles the product on a dark base, 2 × 0.2 × 0.5 = 0.2, and the inverted product on
    // a light one, 1 − 2 × 0.2 × 0.5 = 0.8. Dodge: 0.2 / (1 − 0.5) = 0.4. Burn: 1 − (1 − 0.8) /
    // 0.5 = 0.6.
    const Row rows[] = {
        {"normal at half opacity", VLColorPalette::blend(base, light, gfx::BlendMode::Normal, 0.5),
         0.5},
        {"overlay on a dark base", VLColorPalette::blend(base, half, gfx::BlendMode::Overlay, 1),
         0.2},
        {"overlay on a light base", VLColorPalette::blend(light, half, gfx::BlendMode::Overlay, 1),
         0.8},
        {"colour dodge", VLColorPalette::blend(base, half, gfx::BlendMode::ColorDodge, 1), 0.4},
        {"colour burn", VLColorPalette::blend(light, half, gfx::BlendMode::ColorBurn, 1), 0.6},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        expectColor(r.got, r.expected, r.expected, r.expected);
    }
    // What is read back is the stored (premultiplied) pixel.
    expectColor(VLColorPalette::blend(gfx::Color::clear(), gfx::Color::white(),
                                      gfx::BlendMode::Normal, 0.5),
                0.5, 0.5, 0.5, 0.5);
}

TEST(VLColorPalette, DerivedColours) {
    auto p = palette(0.2, gfx::Color::white());
    // Overlay of the tint (1, 0, 0.5) on grey 0.2: 2 × 0.2 × component.
    expectColor(p->_tintOverlay_100(), 0.4, 0, 0.2);
    // The 50 ends up in the alpha: the colour is that of the full overlay, and it is not mixed
    // with the base.
    expectColor(p->_tintOverlay_50(), 0.4, 0, 0.2, 0.5);
    // Compared exactly: the literal is 0.2f widened to double, so an alpha computed from the
    // double 0.2 would fail here.
    EXPECT_EQ(p->_tint_20().alphaComponent(), 0.20000000298023224) << "single precision";
    EXPECT_EQ(p->_tint_20().redComponent(), 1);
    expectColor(p->_tintSoftLight_10(),
                VLColorPalette::blend(p->baseColor(),
                                      VLColorPalette::blend(p->baseColor(), p->tintColor(),
                                                            gfx::BlendMode::Normal, 0.1f),
                                      gfx::BlendMode::SoftLight, 1)
                    .redComponent(),
                p->_tintSoftLight_10().greenComponent(), p->_tintSoftLight_10().blueComponent());
    // Layered at a fill opacity below 1 first thins the colour over the base.
    gfx::Color thinned =
        VLColorPalette::blend(p->baseColor(), p->secondaryColor(), gfx::BlendMode::Normal, 0.2f);
    // Thinning at 0.2 gives 0.8 × 0.2 + 0.2 × (0, 0.5, 1) = (0.16, 0.26, 0.36), which is then
    // burned into the base at full opacity. Both sides run the same blend with the same
    // single-precision opacity, so exact equality holds.
    EXPECT_EQ(p->_secondaryColorBurn_20(),
              VLColorPalette::blend(p->baseColor(), thinned, gfx::BlendMode::ColorBurn, 1));
    EXPECT_EQ(p->dividerPrimaryColor(), p->_secondaryColorBurn_20());
    // Here the opacity is applied last: the full overlay (0, 0.2, 0.4) is mixed over the base at
    // 0.3, about (0.14, 0.2, 0.26). The result is opaque, unlike the 50% tint overlay.
    EXPECT_EQ(p->_secondaryOverlay_30(),
              VLColorPalette::blend(p->baseColor(), p->secondaryColorOverlayWithFillOpacity(1, 1),
                                    gfx::BlendMode::Normal, 0.3f));
    gfx::Color gutter = p->currentStateChartGutterColor();
    EXPECT_EQ(gutter, p->_secondaryOverlay_30());
    // The target range lies on the gutter, so the gutter takes the place of the base in both
    // steps: the tint is thinned over it at 0.8 and then overlaid on it.
    EXPECT_EQ(
        p->currentStateChartTargetRangeColor(),
        VLColorPalette::blend(
            gutter, VLColorPalette::blend(gutter, p->tintColor(), gfx::BlendMode::Normal, 0.8f),
            gfx::BlendMode::Overlay, 1));
    EXPECT_EQ(p->bloodPressureBackgroundFillColor().alphaComponent(), static_cast<double>(0.05f));
}

TEST(VLColorPalette, CachedColoursAndTheGradientAreKept) {
    auto p = palette(0.2, std::nullopt);
    EXPECT_EQ(p->_tintOverlay_50(), p->_tintOverlay_50());
    EXPECT_EQ(p->headerUnitsColor(), p->_tintOverlay_50());
    auto gradient = p->lineChartDefaultGradient();
    // Asking again returns the same gradient instead of building a new one.
    EXPECT_EQ(gradient, p->lineChartDefaultGradient());
    // Stops the test before the stops are indexed below.
    ASSERT_TRUE(gradient->isValid());
    EXPECT_EQ(gradient->locations(), (std::vector<double>{0, 0.75, 1}));
    EXPECT_EQ(gradient->colors()[0], p->_tintOverlay_50());
    // The fade reaches full transparency at 0.75 and stays there to the end. This stop keeps the
    // red, green and blue of the first one, so only the opacity changes on the way.
    EXPECT_EQ(gradient->colors()[1], p->_tintOverlay_50().withAlpha(0));
    EXPECT_EQ(gradient->colors()[2].alphaComponent(), 0);
}

TEST(VLColorPalette, TextColourFallsBackToTheTint) {
    auto plain = palette(0.2, std::nullopt);
    EXPECT_EQ(plain->headerTitleColor(), plain->tintColor());
    EXPECT_EQ(plain->shareButtonTintColor(), plain->tintColor());
    // No fallback here: without a text colour the caller gets an empty optional, not the tint.
    EXPECT_FALSE(plain->tintTextColorWithAlpha(0.5));
    auto texted = palette(0.2, gfx::Color::black());
    EXPECT_EQ(texted->headerTitleColor(), gfx::Color::black());
    EXPECT_EQ(texted->tintTextColorWithAlpha(0.5), gfx::Color::black().withAlpha(0.5));
    // Glyphs keep the tint even when a text colour is given.
    EXPECT_EQ(texted->glyphColor(), texted->tintColor());
}

TEST(VLColorPalette, AVeryLightBaseChangesTheButtonsAndTheLastUpdatedText) {
    auto light = palette(0.95, gfx::Color::black());
    EXPECT_TRUE(light->baseColorIsVeryLight());
    EXPECT_EQ(light->doneButtonTintColor(), gfx::Color::black());
    // On a very light base this text is a mid grey instead of the half-transparent tint overlay
    // used in the `edge` case below.
    expectColor(light->lastUpdatedColor(), 0.6, 0.6, 0.6);

    // The limit is exclusive, so at exactly 0.9 the done button turns white although the text
    // colour is black.
    auto edge = palette(0.9, gfx::Color::black());
    EXPECT_FALSE(edge->baseColorIsVeryLight()) << "0.9 itself is not very light";
    EXPECT_EQ(edge->doneButtonTintColor(), gfx::Color::white());
    EXPECT_EQ(edge->lastUpdatedColor(), edge->_tintOverlay_50());

    // Two channels are well above 0.9, but the blue differs from them, and a base with unequal
    // channels does not count however light it is.
    auto tinted = VLColorPalette::paletteWithBaseColor(
        gfx::Color(0.95, 0.95, 0.9), gfx::Color::red(), gfx::Color::blue(), std::nullopt);
    EXPECT_FALSE(tinted->baseColorIsVeryLight()) << "not a grey";
}

}  // namespace
