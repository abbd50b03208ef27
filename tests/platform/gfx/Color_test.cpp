/*
 * Checks colour values by taking them through a conversion or a blend and comparing the result
 * with a known colour. Colours go to HSB and back, hex text is parsed and printed again, and two
 * colours are mixed or composited. Results of floating-point arithmetic are mostly compared
 * approximately, while exact equality is kept for constants and resolved variants.
 */
#include "gfx/Color.h"

#include <gtest/gtest.h>

using gfx::Color;

namespace {

TEST(ColorTest, HSBRoundTrip) {
    struct Case {
        const char* name;
        double r, g, b;
    } cases[] = {
        {"red", 1, 0, 0},        {"green", 0, 1, 0},         {"blue", 0, 0, 1},
        {"orange", 1, 0.5, 0},   {"teal", 0.19, 0.69, 0.78}, {"magenta", 0.8, 0.1, 0.7},
        {"grey", 0.4, 0.4, 0.4}, {"black", 0, 0, 0},         {"white", 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Color color(c.r, c.g, c.b, 0.5);
        gfx::HSBA hsb = color.hsba();
        Color back = Color::fromHSB(hsb.hue, hsb.saturation, hsb.brightness, hsb.alpha);
        EXPECT_TRUE(back.isApproximately(color, 1e-9))
            << back.hexString() << " vs " << color.hexString();
    }
    // Hue is a fraction of a full turn, not degrees. For (1, 0.5, 0) red is the largest channel,
    // so the hue is 60 × (0.5 − 0) / (1 − 0) = 30 degrees, stored as 30/360.
    gfx::HSBA orange = Color(1, 0.5, 0).hsba();
    EXPECT_NEAR(orange.hue, 30.0 / 360, 1e-9);
    EXPECT_NEAR(orange.saturation, 1, 1e-9);
    EXPECT_NEAR(orange.brightness, 1, 1e-9);
    // Hue wraps around.
    EXPECT_TRUE(Color::fromHSB(1.25, 1, 1).isApproximately(Color::fromHSB(0.25, 1, 1)));
}

TEST(ColorTest, HexParsingAndPrinting) {
    EXPECT_EQ(Color::fromHexString("#FF8000")->hexString(), "#FF8000");
    // In the eight-digit form alpha comes last: ff800080 is red FF, green 80, blue 00, alpha 80.
    // Short forms double each digit, so #0f0 becomes #00FF00. Printing uses capitals and leaves
    // alpha out for these opaque colours.
    EXPECT_EQ(Color::fromHexString("ff800080")->hexString(), "#FF800080");
    EXPECT_EQ(Color::fromHexString("#0f0")->hexString(), "#00FF00");
    EXPECT_EQ(Color::fromHex(0x336699).hexString(), "#336699");
    for (const char* bad : {"", "#", "#12345", "#GGHHII", "1234567890"}) {
        EXPECT_FALSE(Color::fromHexString(bad).has_value()) << bad;
    }
}

TEST(ColorTest, InterpolationAndCompositing) {
    Color mid = Color::black().interpolated(Color::white(), 0.25);
    EXPECT_TRUE(mid.isApproximately(Color::fromWhite(0.25)));
    // Half-transparent red over opaque blue.
    Color over = Color::blue().compositing(Color::red().withAlpha(0.5));
    // The receiver is the backdrop and the argument is the source: 0.5 × red + 0.5 × blue gives
    // (0.5, 0, 0.5), with full alpha because the backdrop is opaque.
    EXPECT_TRUE(over.isApproximately(Color(0.5, 0, 0.5, 1)));
    // Over a clear backdrop the source stays as it is.
    EXPECT_TRUE(Color::clear()
                    .compositing(Color(0.2, 0.4, 0.6, 0.5))
                    .isApproximately(Color(0.2, 0.4, 0.6, 0.5)));
    EXPECT_NE(Color::red(), Color::red().withAlpha(0.99));
    EXPECT_EQ(Color::red(), Color(1, 0, 0, 1));
}

TEST(ColorTest, SystemColorsResolveByAppearance) {
    Color label = Color::label();
    EXPECT_TRUE(label.isDynamic());
    EXPECT_EQ(label.resolved(false), Color::black());
    EXPECT_EQ(label.resolved(true), Color::white());
    EXPECT_EQ(Color::systemBackground().resolved(true), Color::black());
    EXPECT_NE(Color::systemBlue().resolved(false), Color::systemBlue().resolved(true));
    EXPECT_LT(Color::secondaryLabel().resolved(false).alpha(), 1);
    // Alpha changes apply to both variants.
    EXPECT_DOUBLE_EQ(Color::label().withAlpha(0.5).resolved(true).alpha(), 0.5);
    EXPECT_FALSE(Color::red().isDynamic());
    ASSERT_TRUE(Color::named("systemRed").has_value());
    EXPECT_EQ(*Color::named("systemRed"), Color::systemRed());
    EXPECT_FALSE(Color::named("noSuchColour").has_value());
}

}  // namespace
