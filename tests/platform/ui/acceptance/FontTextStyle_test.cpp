// A preferred font carries its text style, so a label given one through
// setFont re-resolves it when the content size category changes, keeping
// what the app changed on it.

#include <gtest/gtest.h>

#include "base/Make.h"
#include "gfx/Font.h"
#include "support/UiTestSupport.h"
#include "ui/text/Label.h"
#include "ui/views/Screen.h"
#include "ui/views/TraitCollection.h"
#include "ui/views/Window.h"

namespace {

using gfx::ContentSizeCategory;
using gfx::Font;
using gfx::TextStyle;

// A preferred font keeps its style through weight and italic changes. Each check starts again from
// the same body value, so no step depends on an earlier one.
TEST(FontTextStyle, PreferredFontsCarryTheirStyleThroughCopiesButNotANewSize) {
    Font body = Font::preferred(TextStyle::Body);
    EXPECT_EQ(body.textStyle(), TextStyle::Body);
    EXPECT_EQ(body.withWeight(gfx::FontWeight::Bold).textStyle(), TextStyle::Body);
    EXPECT_EQ(body.withItalic(true).textStyle(), TextStyle::Body);
    // Passing the current size keeps the style; the next line passes a different one and the style
    // is gone. What drops it is the changed size, not the call.
    EXPECT_EQ(body.withSize(body.pointSize()).textStyle(), TextStyle::Body);
    EXPECT_FALSE(body.withSize(30).textStyle());
    EXPECT_FALSE(Font::systemFont(17).textStyle());
    // Same face and size: the style is not part of what is drawn.
    EXPECT_EQ(body,
              Font::systemFont(Font::preferredSize(TextStyle::Body, ContentSizeCategory::Large)));

    // The weight is changed before the category, so the re-resolved font has to take its size from
    // Footnote at the new category and still keep both the bold weight and the style.
    Font bold = Font::preferred(TextStyle::Footnote).withWeight(gfx::FontWeight::Bold);
    Font big = bold.forContentSizeCategory(ContentSizeCategory::AccessibilityExtraLarge);
    EXPECT_DOUBLE_EQ(
        big.pointSize(),
        Font::preferredSize(TextStyle::Footnote, ContentSizeCategory::AccessibilityExtraLarge));
    EXPECT_EQ(big.namedWeight(), gfx::FontWeight::Bold);
    EXPECT_EQ(big.textStyle(), TextStyle::Footnote);
    // With no style there is nothing to look up, so the font comes back equal to itself, still 13
    // points.
    Font plain = Font::systemFont(13);
    EXPECT_EQ(plain.forContentSizeCategory(ContentSizeCategory::ExtraSmall), plain);
}

// Two things are needed for a label to follow the category: a style on its font and the adjusts
// flag. The plain and bold labels have both, while fixed lacks the style and unadjusted lacks the
// flag.
TEST(FontTextStyle, ALabelReResolvesAFontGivenWithAStyleWhenTheCategoryChanges) {
    auto window = ui_test::makeWindow();
    auto plain = base::make<ui::Label>();
    plain->setFont(Font::preferred(TextStyle::Headline));
    plain->setAdjustsFontForContentSizeCategory(true);
    auto bold = base::make<ui::Label>();
    bold->setFont(Font::preferred(TextStyle::Body).withWeight(gfx::FontWeight::Heavy));
    bold->setAdjustsFontForContentSizeCategory(true);
    auto fixed = base::make<ui::Label>();
    // Asking for 21 points drops the Body style, so the flag alone cannot resize this label.
    fixed->setFont(Font::preferred(TextStyle::Body).withSize(21));
    fixed->setAdjustsFontForContentSizeCategory(true);
    auto unadjusted = base::make<ui::Label>();
    unadjusted->setFont(Font::preferred(TextStyle::Body));
    for (const auto& l : {plain, bold, fixed, unadjusted})
        window->addSubview(l);
    EXPECT_EQ(plain->preferredTextStyle(), TextStyle::Headline);

    // The change is made on the screen and reaches the labels through their window, so they must
    // be subviews by now.
    window->screen()->updateSystemTraits(ui::TraitCollection::withPreferredContentSizeCategory(
        ContentSizeCategory::AccessibilityLarge));
    EXPECT_EQ(plain->font(),
              Font::preferred(TextStyle::Headline, ContentSizeCategory::AccessibilityLarge));
    EXPECT_DOUBLE_EQ(bold->font().pointSize(),
                     Font::preferredSize(TextStyle::Body, ContentSizeCategory::AccessibilityLarge));
    EXPECT_EQ(bold->font().namedWeight(), gfx::FontWeight::Heavy);
    EXPECT_DOUBLE_EQ(fixed->font().pointSize(), 21);
    EXPECT_DOUBLE_EQ(unadjusted->font().pointSize(),
                     Font::preferredSize(TextStyle::Body, ContentSizeCategory::Large));
    // The label measures with the new font.
    bold->setText("Steps");
    // This height belongs to AccessibilityLarge and has to be read before the next update replaces
    // the font.
    double tall = bold->intrinsicContentSize().height;
    window->screen()->updateSystemTraits(
        ui::TraitCollection::withPreferredContentSizeCategory(ContentSizeCategory::ExtraSmall));
    EXPECT_LT(bold->intrinsicContentSize().height, tall * 0.8);
}

}  // namespace
