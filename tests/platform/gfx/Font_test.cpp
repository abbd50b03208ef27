/*
 * Checks how font requests turn into faces, sizes and features, and how wide the resulting text
 * is. A request names a family, a system style or a text style, and the tests read back what it
 * resolved to or lay out a sample string to see that the shapes really changed. The family and
 * width tests depend on the font configuration and fonts that ship with the program, so other
 * fonts would change the expected names and numbers. Bold text is shared state, so a test that
 * turns it on must turn it off again.
 */
#include "gfx/Font.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "gfx/LanguageOutsets.h"
#include "gfx/TextLayout.h"

using gfx::ContentSizeCategory;
using gfx::Font;
using gfx::FontFeature;
using gfx::FontWeight;
using gfx::TextStyle;

namespace {

// Lays the text out in a single font and returns its total width. Comparing widths shows that a
// weight or feature reached the shaped glyphs, which the font's own properties alone would not
// prove.
double widthOf(const std::string& text, const Font& font) {
    return gfx::TextLayout(gfx::AttributedText(text, gfx::TextAttributes::of(font))).size().width;
}

TEST(FontTest, ShippedFontsConfIsInForce) {
    std::string conf = gfx::fontsConfPath();
    ASSERT_FALSE(conf.empty());
    EXPECT_NE(conf.find("fonts.conf"), std::string::npos);
    // Fontconfig reads its configuration path from this environment variable. The string
    // comparison also handles the null pointer that getenv returns when the variable is unset, and
    // reports it as a failure.
    EXPECT_STREQ(std::getenv("FONTCONFIG_FILE"), conf.c_str());
}

TEST(FontTest, FamiliesResolveThroughFontsConf) {
    struct Case {
        const char* name;
        Font font;
        const char* family;
    } cases[] = {
        {"system", Font::systemFont(17), "Inter"},
        {"sans", Font::named("sans", 17), "Inter"},
        {"sans-serif", Font::named("sans-serif", 17), "Inter"},
        {"system-ui", Font::named("system-ui", 17), "Inter"},
        {"rounded falls back to the system font", Font::roundedSystemFont(17), "Inter"},
        {"monospaced", Font::monospacedSystemFont(13), "DejaVu Sans Mono"},
        {"by name", Font::named("DejaVu Sans", 12), "DejaVu Sans"},
        {"unknown name", Font::named("No Such Family", 12), "Inter"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.font.resolvedFamilyName(), c.family) << c.name;
    }
    // An unknown family still gives a usable font at the requested size. Since its resolved name
    // is simply that of the system font, isFallback is the way to tell that the requested family
    // was not found.
    EXPECT_TRUE(Font::named("No Such Family", 12).isFallback());
    EXPECT_FALSE(Font::named("DejaVu Sans", 12).isFallback());
    EXPECT_EQ(Font::named("No Such Family", 12).pointSize(), 12);
}

TEST(FontTest, MetricsComeFromTheFontAndScaleWithSize) {
    Font body = Font::systemFont(17);
    const gfx::FontMetrics& m = body.metrics();
    // Inter's own proportions (ascender 0.969 em, descender 0.242 em, caps 0.727 em).
    EXPECT_NEAR(m.ascender / 17, 0.969, 0.01);
    EXPECT_NEAR(m.descender / 17, 0.242, 0.01);
    EXPECT_NEAR(m.capHeight / 17, 0.727, 0.01);
    EXPECT_GT(m.xHeight, 0.4 * 17);
    EXPECT_LT(m.xHeight, m.capHeight);
    EXPECT_DOUBLE_EQ(body.lineHeight(), m.ascender + m.descender + m.leading);
    Font big = body.withSize(34);
    // Doubling the size should double the metrics. The small tolerances leave room for rounding in
    // the font engine, and a larger one is given to the line height because it sums several
    // metrics.
    EXPECT_NEAR(big.ascender(), 2 * body.ascender(), 0.05);
    EXPECT_NEAR(big.lineHeight(), 2 * body.lineHeight(), 0.1);
    EXPECT_EQ(big.pointSize(), 34);
}

TEST(FontTest, WeightsAndGradesChangeTheFace) {
    EXPECT_EQ(gfx::numericWeight(FontWeight::UltraLight), 100);
    EXPECT_EQ(gfx::numericWeight(FontWeight::Regular), 400);
    EXPECT_EQ(gfx::numericWeight(FontWeight::Black), 900);
    // 640 lies 40 above Semibold (600) and 60 below Bold (700), so the nearer one wins.
    EXPECT_EQ(gfx::nearestFontWeight(640), FontWeight::Semibold);
    double thin = widthOf("Hamburgefonstiv", Font::systemFont(17, FontWeight::UltraLight));
    double regular = widthOf("Hamburgefonstiv", Font::systemFont(17));
    double black = widthOf("Hamburgefonstiv", Font::systemFont(17, FontWeight::Black));
    EXPECT_LT(thin, regular);
    EXPECT_LT(regular, black);
    // The grade is added to the weight: 400 + 300 = 700, which is enough to count as bold. It also
    // takes part in equality, so a graded font differs from the plain one of the same size.
    Font graded = Font::systemFont(17).withGrade(300);
    EXPECT_EQ(graded.weight(), 700);
    EXPECT_TRUE(graded.isBold());
    EXPECT_NE(graded, Font::systemFont(17));
    EXPECT_GT(widthOf("Hamburgefonstiv", graded), regular);
    EXPECT_TRUE(Font::italicSystemFont(17).isItalic());
    EXPECT_EQ(Font::boldSystemFont(17).namedWeight(), FontWeight::Bold);
}

TEST(FontTest, MonospacedDigitsUseTabularFigures) {
    Font proportional = Font::systemFont(17);
    Font tabular = Font::monospacedDigitSystemFont(17);
    EXPECT_EQ(tabular.featureString(), "tnum=1");
    // This is the control: with proportional figures the 1 and the 0 differ in width. Without that
    // difference, the equal widths checked next would say nothing about the tabular feature.
    EXPECT_NE(widthOf("1111", proportional), widthOf("0000", proportional));
    EXPECT_NEAR(widthOf("1111", tabular), widthOf("0000", tabular), 1e-6);
}

TEST(FontTest, FeaturesByTypeAndSelector) {
    // The pairs are a feature type and a selector within it. For type 35 the selectors go in twos:
    // an even one turns on the set of half its number, and the odd one after it turns the same set
    // off. So 12 gives ss06, and 3 gives ss01 with value 0. An unknown type gives no feature.
    struct Case {
        int type, selector;
        std::optional<FontFeature> feature;
    } cases[] = {
        {6, 0, FontFeature{"tnum", 1}},  {6, 1, FontFeature{"pnum", 1}},
        {21, 0, FontFeature{"onum", 1}}, {21, 1, FontFeature{"lnum", 1}},
        {33, 0, FontFeature{"case", 1}}, {35, 2, FontFeature{"ss01", 1}},
        {35, 3, FontFeature{"ss01", 0}}, {35, 12, FontFeature{"ss06", 1}},
        {11, 2, FontFeature{"frac", 1}}, {10, 1, FontFeature{"sups", 1}},
        {14, 4, FontFeature{"zero", 1}}, {999, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FontFeature::fromTypeSelector(c.type, c.selector), c.feature)
            << c.type << "/" << c.selector;
    }
    // The two settings of type 6 exclude each other: tabular figures are asked for first, then
    // proportional ones, and the final string holds pnum but no trace of tnum. The unrelated case
    // feature set in between survives.
    Font f = Font::systemFont(17)
                 .withFeature(6, 0)
                 .withFeature(FontFeature{"case", 1})
                 .withFeature(6, 1);
    // A later setting of the same tag replaces the earlier one.
    EXPECT_EQ(f.featureString(), "case=1, pnum=1");
    // A pair with no known feature leaves the font equal to the one it started from, so it adds no
    // empty entry.
    EXPECT_EQ(Font::systemFont(17).withFeature(999, 0), Font::systemFont(17));
}

TEST(FontTest, PreferredFontsFollowTheContentSizeCategory) {
    // Sizes are whole points and are compared exactly. Body is 17 at Large and runs from 14 at the
    // smallest category tested to 53 at the largest.
    struct Case {
        TextStyle style;
        ContentSizeCategory category;
        double size;
    } cases[] = {
        {TextStyle::Body, ContentSizeCategory::Large, 17},
        {TextStyle::Body, ContentSizeCategory::ExtraSmall, 14},
        {TextStyle::Body, ContentSizeCategory::ExtraExtraExtraLarge, 23},
        {TextStyle::Body, ContentSizeCategory::AccessibilityExtraExtraExtraLarge, 53},
        {TextStyle::LargeTitle, ContentSizeCategory::Large, 34},
        {TextStyle::Caption2, ContentSizeCategory::Large, 11},
        {TextStyle::Footnote, ContentSizeCategory::AccessibilityMedium, 23},
        {TextStyle::Title0, ContentSizeCategory::Large, 37},
        {TextStyle::Title0, ContentSizeCategory::AccessibilityExtraExtraExtraLarge, 63},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Font::preferred(c.style, c.category).pointSize(), c.size)
            << static_cast<int>(c.style) << " at " << gfx::contentSizeCategoryName(c.category);
    }
    EXPECT_EQ(Font::preferred(TextStyle::Headline).weight(), 600);
    EXPECT_EQ(Font::preferred(TextStyle::Body).weight(), 400);
    EXPECT_EQ(gfx::contentSizeCategoryFromName("accessibilityLarge"),
              ContentSizeCategory::AccessibilityLarge);
    EXPECT_EQ(gfx::contentSizeCategoryFromName("XXXL"), ContentSizeCategory::ExtraExtraExtraLarge);
    EXPECT_FALSE(gfx::contentSizeCategoryFromName("huge").has_value());
    EXPECT_TRUE(gfx::isAccessibilityCategory(ContentSizeCategory::AccessibilityMedium));
    EXPECT_FALSE(gfx::isAccessibilityCategory(ContentSizeCategory::ExtraExtraExtraLarge));
}

TEST(FontTest, ScaledValuesGrowWithTheirStylesSize) {
    EXPECT_DOUBLE_EQ(Font::scaledValue(TextStyle::Body, 30, ContentSizeCategory::Large), 30);
    // A value grows by the ratio of its style's size in the category to its size at Large: 17 × 14
    // / 17 = 14 for Body. Title3 goes from 20 to 31, so 32 becomes 32 × 31 / 20 = 49.6.
    EXPECT_DOUBLE_EQ(Font::scaledValue(TextStyle::Body, 17, ContentSizeCategory::ExtraSmall), 14);
    EXPECT_DOUBLE_EQ(
        Font::scaledValue(TextStyle::Title3, 32, ContentSizeCategory::AccessibilityMedium),
        32.0 * 31 / 20);
    // The largest title outgrows the large one.
    for (int c = 0; c <= static_cast<int>(ContentSizeCategory::AccessibilityExtraExtraExtraLarge);
         ++c) {
        // The cast relies on the categories being numbered from 0 without gaps, with the largest
        // accessibility size last. A category added after that one would escape this loop.
        auto category = static_cast<ContentSizeCategory>(c);
        EXPECT_GT(Font::preferredSize(TextStyle::Title0, category),
                  Font::preferredSize(TextStyle::LargeTitle, category));
    }
}

TEST(FontTest, TheThinUIFontAndCharacterAlternatives) {
    EXPECT_EQ(Font::systemUIFont(Font::kUIFontTypeThin, 60).namedWeight(), gfx::FontWeight::Thin);
    EXPECT_EQ(Font::systemUIFont(3, 60).namedWeight(), gfx::FontWeight::Regular);
    // Selector 3 is a set the shipped font has.
    EXPECT_EQ(FontFeature::fromTypeSelector(17, 3), (FontFeature{"ss03", 1}));
    // For type 17 the selector is the set's number itself, not twice the number as with type 35.
    // Selector 21 has no feature, as OpenType's stylistic sets end at ss20.
    EXPECT_EQ(FontFeature::fromTypeSelector(17, 12), (FontFeature{"ss12", 1}));
    EXPECT_FALSE(FontFeature::fromTypeSelector(17, 21).has_value());
}

TEST(FontTest, TallScriptsReachOutsideTheLine) {
    Font title = Font::preferred(TextStyle::Title1);
    auto thai = gfx::languageOutsets(title, "th");
    auto hindi = gfx::languageOutsets(title, "hi");
    EXPECT_GT(thai.top + thai.bottom, 0);
    EXPECT_GT(hindi.top + hindi.bottom, 0);
    // English needs no extra room, so its outsets equal a default-constructed value. For Thai and
    // Hindi only the sum of top and bottom is checked, since which side needs the room depends on
    // the script and font.
    EXPECT_EQ(gfx::languageOutsets(title, "en"), gfx::EdgeInsets());
    EXPECT_EQ(thai.left, 0);
    EXPECT_FALSE(gfx::excessiveLineHeightCharacters("th").empty());
    EXPECT_TRUE(gfx::excessiveLineHeightCharacters("de").empty());
}

TEST(FontTest, BoldTextMakesPreferredFontsBolder) {
    Font::setBoldTextEnabled(true);
    Font body = Font::preferred(TextStyle::Body);
    Font headline = Font::preferred(TextStyle::Headline);
    // The setting is static and would carry over into later tests, so it is switched off before
    // the checks. The two fonts made while it was on keep their heavier weight, and a font made
    // afterwards is back at 400.
    Font::setBoldTextEnabled(false);
    EXPECT_GT(body.weight(), 400);
    EXPECT_GT(headline.weight(), 600);
    EXPECT_EQ(Font::preferred(TextStyle::Body).weight(), 400);
}

}  // namespace
