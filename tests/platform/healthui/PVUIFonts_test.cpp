/*
 * Checks how text style traits affect a preferred font, and how far a set of labels must shrink
 * for a given width. The scale tests measure words with the same text layout the toolkit offers,
 * so the expected widths follow the font in use instead of being fixed numbers.
 */
#include "healthui/PVUIFonts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Make.h"
#include "gfx/AttributedText.h"
#include "gfx/TextLayout.h"
#include "ui/text/Label.h"

namespace healthui {
namespace {

std::shared_ptr<ui::Label> label(const std::string& text, double size = 25) {
    auto l = base::make<ui::Label>();
    l->setFont(gfx::Font::systemFont(size, gfx::FontWeight::Semibold));
    // Zero lines means no line limit, so the text may wrap at spaces.
    l->setNumberOfLines(0);
    l->setText(text);
    return l;
}

double wordWidth(const std::string& word, const gfx::Font& font) {
    return gfx::TextLayout(gfx::AttributedText(word, gfx::TextAttributes::of(font))).size().width;
}

TEST(PVUIFonts, TraitsMakePreferredFontsBold) {
    EXPECT_FALSE(pv_preferredFontForTextStyle(gfx::TextStyle::Title2, 0).isBold());
    // The two trait values differ in bit 0x2, the one that brings bold here; 0x8000 alone must
    // leave the point size as it is without traits.
    EXPECT_TRUE(pv_preferredFontForTextStyle(gfx::TextStyle::Title2, 0x8002).isBold());
    EXPECT_EQ(pv_preferredFontForTextStyle(gfx::TextStyle::Title2, 0x8000).pointSize(),
              pv_preferredFontForTextStyle(gfx::TextStyle::Title2).pointSize());
}

// The factor is the largest at which the widest word of every label fits the
// width: words may wrap onto lines of their own, never break.
TEST(PVUIFonts, FittingScaleFactorLetsTheWidestWordFit) {
    const gfx::Font font = gfx::Font::systemFont(25, gfx::FontWeight::Semibold);
    const std::string longWord = "Measurements";
    // At 80 percent of its full width the long word cannot fit unscaled, so the factor has to drop
    // below 1.
    const double width = wordWidth(longWord, font) * 0.8;

    EXPECT_EQ(pv_fittingScaleFactorForUILabels({}, width), 1) << "no labels";
    EXPECT_EQ(pv_fittingScaleFactorForUILabels({label("Heart"), label("")}, width), 1)
        << "short words fit at full size";
    EXPECT_EQ(pv_fittingScaleFactorForUILabels({label("one two three four five six")}, width), 1)
        << "many short words wrap instead of shrinking";

    const double factor =
        pv_fittingScaleFactorForUILabels({label("Heart"), label("Body " + longWord)}, width);
    EXPECT_LT(factor, 1);
    EXPECT_LE(wordWidth(longWord, font.scaled(factor)), width) << "fits at the factor";
    // A step of 0.02 above the factor must already overflow, which stops a needlessly small factor
    // from passing.
    EXPECT_GT(wordWidth(longWord, font.scaled(factor + 0.02)), width) << "and not much larger";
}

}  // namespace
}  // namespace healthui
