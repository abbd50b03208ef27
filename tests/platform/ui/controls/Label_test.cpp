/*
 * Checks a text label from its defaults to its drawn pixels: metrics, shrinking, truncation,
 * alignment, state colours and attributed text. Tests change a setting and then read the getters
 * or currentLayout(), so a setter has to show its effect on the next read without a separate
 * layout pass. Where the size category or the layout direction matters, the label is put in a
 * window, because those traits are changed on the window's screen and reach the label from there.
 * The other tests use a label on its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "base/AttributedString.h"
#include "base/Make.h"
#include "gfx/AttributedText.h"
#include "gfx/TextLayout.h"
#include "support/UiTestSupport.h"
#include "ui/text/Label.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

using namespace ui;
using ui_test::makeWindow;

namespace {

// The default frame holds one short line. Tests whose result depends on the bounds pass their own,
// or size the label later.
std::shared_ptr<Label> makeLabel(const std::string& text, gfx::Rect frame = {0, 0, 200, 40}) {
    auto label = base::make<Label>(frame);
    label->setText(text);
    return label;
}

}  // namespace

TEST(Label, DefaultsAreTheBodySystemFontInTheLabelColour) {
    auto label = makeLabel("Hello");
    EXPECT_EQ(label->className(), "Label");
    EXPECT_EQ(label->dumpText(), "Hello");
    EXPECT_EQ(label->font(), gfx::Font::systemFont(17));
    EXPECT_EQ(label->textColor(), gfx::Color::label());
    EXPECT_EQ(label->numberOfLines(), 1);
    EXPECT_EQ(label->lineBreakMode(), LineBreakMode::TruncateTail);
    EXPECT_EQ(label->accessibilityLabel(), "Hello");
    // Traits are a set of bits, so this asks for one of them and allows others beside it.
    EXPECT_TRUE(label->accessibilityTraits() & AccessibilityTraitStaticText);
    EXPECT_FALSE(label->isUserInteractionEnabled());
}

TEST(Label, MetricsComeFromTheFontAndFollowTheContentSizeCategory) {
    auto window = makeWindow();
    auto label = base::make<Label>();
    label->setText("Baseline");
    label->setPreferredFont(gfx::TextStyle::Body);
    label->setAdjustsFontForContentSizeCategory(true);
    window->addSubview(label);

    // The label is resized to its intrinsic size before the baseline is read. Text is centred
    // vertically, so a frame left over from another font size would shift the baseline.
    auto measure = [&] {
        gfx::Size size = label->intrinsicContentSize();
        label->setFrame({0, 0, size.width, size.height});
        return std::make_pair(size, label->firstBaselineOffsetFromTop());
    };
    auto [large, largeBaseline] = measure();
    const gfx::Font& body = label->font();
    EXPECT_DOUBLE_EQ(body.pointSize(),
                     gfx::Font::preferredSize(gfx::TextStyle::Body, ContentSizeCategory::Large));
    // One line is as tall as the font's ascender and descender (rounded up to a
    // point), and the baseline sits one ascender below the top.
    EXPECT_EQ(large.height, std::ceil(body.ascender() + body.descender() - 1e-9));
    // Rounding the height up leaves some slack, and half of it lies above the text. With ascender
    // and descender adding up to 20.3, the height is 21 and the baseline sits 0.35 below the
    // ascender's length.
    EXPECT_NEAR(largeBaseline,
                body.ascender() + (large.height - body.ascender() - body.descender()) / 2, 0.01);
    // A limit of zero by zero counts as no limit, so the result is the intrinsic size and not an
    // empty one.
    EXPECT_EQ(large, label->sizeThatFits({0, 0}));
    // With a single line the first baseline is also the last, so its distances from top and bottom
    // add up to the height.
    EXPECT_NEAR(label->lastBaselineOffsetFromBottom(), large.height - largeBaseline, 1e-9);

    // The change is made on the screen, not on the label, so this also covers the way traits
    // travel down through the window.
    window->screen()->updateSystemTraits(
        TraitCollection::withPreferredContentSizeCategory(ContentSizeCategory::AccessibilityLarge));
    EXPECT_EQ(label->traitCollection().effectiveContentSizeCategory(),
              ContentSizeCategory::AccessibilityLarge);
    // The font is fetched again because the label resolves its preferred style anew for the new
    // category.
    const gfx::Font& big = label->font();
    EXPECT_DOUBLE_EQ(
        big.pointSize(),
        gfx::Font::preferredSize(gfx::TextStyle::Body, ContentSizeCategory::AccessibilityLarge));
    // Measuring again also gives the label its new frame, which the larger baseline needs.
    auto [huge, hugeBaseline] = measure();
    EXPECT_GT(huge.width, large.width * 1.5);
    // Taking off 1e-9 before rounding up absorbs floating-point error: a sum of 21.0000000001
    // gives 21 and not 22.
    EXPECT_EQ(huge.height, std::ceil(big.ascender() + big.descender() - 1e-9));
    EXPECT_GT(hugeBaseline, largeBaseline * 1.5);

    // A label with a font of its own keeps it.
    auto fixed = makeLabel("Fixed");
    // Setting a font directly leaves no text style to resolve, so the adjusting flag on the next
    // line has nothing to act on and the size stays 17.
    fixed->setFont(gfx::Font::systemFont(17));
    fixed->setAdjustsFontForContentSizeCategory(true);
    window->addSubview(fixed);
    window->screen()->updateSystemTraits(
        TraitCollection::withPreferredContentSizeCategory(ContentSizeCategory::ExtraSmall));
    EXPECT_DOUBLE_EQ(fixed->font().pointSize(), 17);
    // The first label is in the same window and does follow the change, which shows that the new
    // category arrived and that the fixed label ignored it.
    EXPECT_DOUBLE_EQ(
        label->font().pointSize(),
        gfx::Font::preferredSize(gfx::TextStyle::Body, ContentSizeCategory::ExtraSmall));
}

TEST(Label, TextIsVerticallyCentredInTallBounds) {
    auto label = makeLabel("Centre", {0, 0, 200, 100});
    auto layout = label->currentLayout();
    double h = layout->size().height;
    // The spare height is halved above and below the text: a layout 20 high in 100 starts at 40,
    // and its own first baseline is added to that.
    EXPECT_NEAR(label->firstBaselineOffsetFromTop(), (100 - h) / 2 + layout->firstBaseline(), 1e-9);
    gfx::Rect r = label->textRectForBounds(label->bounds(), 1);
    EXPECT_NEAR(r.midY(), 50, 1e-9);
}

TEST(Label, ShrinkToFitReportsTheScaleItUsed) {
    const std::string text = "A rather long sentence that cannot fit in a narrow label";
    auto label = makeLabel(text, {0, 0, 120, 30});
    // Until shrinking is switched on the scale stays 1, and a text too long for its width is
    // truncated.
    EXPECT_DOUBLE_EQ(label->actualScaleFactor(), 1);
    EXPECT_TRUE(label->isTruncated());

    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.2);
    // The scale is worked out from the text, the bounds and the minimum in force when it is read,
    // so each setter below changes the next answer.
    double scale = label->actualScaleFactor();
    EXPECT_LT(scale, 1);
    EXPECT_GE(scale, 0.2);
    EXPECT_FALSE(label->isTruncated());
    // Half a point is allowed for rounding in the measured width.
    EXPECT_LE(label->currentLayout()->size().width, 120 + 0.5);

    // A minimum too large to fit stops at the minimum and truncates.
    label->setMinimumScaleFactor(0.8);
    // The text needs a smaller scale than 0.8. The minimum wins, and what still does not fit is
    // cut off.
    EXPECT_DOUBLE_EQ(label->actualScaleFactor(), 0.8);
    EXPECT_TRUE(label->isTruncated());

    // Short text is not scaled.
    label->setText("Short");
    // The scale used for the earlier text must not stick: the new text fits as it is, so it goes
    // back to 1.
    EXPECT_DOUBLE_EQ(label->actualScaleFactor(), 1);
}

TEST(Label, LineLimitsAndTruncation) {
    const std::string text =
        "One two three four five six seven eight nine ten eleven twelve thirteen fourteen";
    struct Case {
        const char* name;
        // 0 sets no limit on the lines.
        int lines;
        LineBreakMode mode;
        int expectedLines;  // -1: more than 3
        bool truncated;
    };
    // Clipped text counts as truncated as well: the flag tells whether text was cut, not how the
    // cut looks.
    const Case cases[] = {
        {"one line, truncating tail", 1, LineBreakMode::TruncateTail, 1, true},
        {"two lines, truncating tail", 2, LineBreakMode::TruncateTail, 2, true},
        {"unlimited", 0, LineBreakMode::WordWrap, -1, false},
        {"one line, clipping", 1, LineBreakMode::Clip, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A height of 400 has room for many lines, so the line limit and not the bounds decides
        // the count.
        auto label = makeLabel(text, {0, 0, 100, 400});
        label->setNumberOfLines(c.lines);
        label->setLineBreakMode(c.mode);
        auto layout = label->currentLayout();
        if (c.expectedLines > 0) {
            EXPECT_EQ(layout->lineCount(), c.expectedLines);
        } else {
            EXPECT_GT(layout->lineCount(), 3);
        }
        EXPECT_EQ(label->isTruncated(), c.truncated);
        // The fitting size grows with the line limit, never from the text length alone.
        gfx::Size fit = label->sizeThatFits({100, 0});
        // Clipping does not hold the line to the width offered, so its fitting width may go far
        // past 100; the other modes must stay within it.
        EXPECT_LE(fit.width, 100 + (c.mode == LineBreakMode::Clip ? 1000 : 0));
        // The fitting height is in whole points, so the layout's height is rounded up before the
        // two are compared.
        EXPECT_NEAR(fit.height, std::ceil(layout->size().height - 1e-9), 1);
    }

    // Multi-line labels wrap their intrinsic size at the preferred width.
    auto label = makeLabel(text);
    label->setNumberOfLines(0);
    // The intrinsic size has no width to wrap at by itself. The preferred width supplies one, and
    // the frame of 200 plays no part.
    label->setPreferredMaxLayoutWidth(100);
    gfx::Size narrow = label->intrinsicContentSize();
    label->setPreferredMaxLayoutWidth(300);
    gfx::Size wide = label->intrinsicContentSize();
    EXPECT_LE(narrow.width, 100);
    // The narrower width breaks the text into more lines, so the label becomes taller.
    EXPECT_GT(narrow.height, wide.height);
}

TEST(Label, NaturalAlignmentFollowsTheLayoutDirection) {
    auto window = makeWindow();
    auto label = makeLabel("Hi", {0, 0, 200, 30});
    window->addSubview(label);
    // No alignment was set, so the natural one resolves to left in a left-to-right window.
    EXPECT_EQ(label->effectiveTextAlignment(), TextAlignment::Left);
    EXPECT_LT(label->currentLayout()->lineRects()[0].minX(), 1);

    window->screen()->updateSystemTraits(
        TraitCollection::withLayoutDirection(TraitEnvironmentLayoutDirection::RightToLeft));
    // If the trait had not arrived, the checks after this would say nothing about alignment, so
    // the test stops here.
    ASSERT_TRUE(label->traitCollection().isRightToLeft());
    EXPECT_EQ(label->effectiveTextAlignment(), TextAlignment::Right);
    // The line now ends at the right edge of the 200-point label, give or take a point.
    EXPECT_NEAR(label->currentLayout()->lineRects()[0].maxX(), 200, 1);

    // An explicit alignment stays.
    label->setTextAlignment(TextAlignment::Left);
    // The window is still right-to-left here, so only the explicit setting can hold the line at
    // the left.
    EXPECT_LT(label->currentLayout()->lineRects()[0].minX(), 1);
    window->screen()->updateSystemTraits(
        TraitCollection::withLayoutDirection(TraitEnvironmentLayoutDirection::LeftToRight));
}

TEST(Label, DrawsInItsStateColour) {
    // Full blocks give wide solid areas, so the scanned row is sure to meet pixels that are not
    // blended with the background.
    auto label = makeLabel("████████", {0, 0, 120, 30});
    label->setFont(gfx::Font::systemFont(30));
    label->setBackgroundColor(gfx::Color::white());
    label->setTextColor(gfx::Color::red());
    auto image = label->snapshotImage(1);
    // Somewhere along the middle row the glyphs are drawn in red.
    bool red = false;
    // At scale 1 a pixel is a point, so y = 15 is the middle of the 30-point height. The scan
    // stops at the first match, with a tolerance of 40 for blending.
    for (int x = 0; x < 120 && !red; ++x) {
        red = ui_test::isColor(image->bitmap().rgba8(x, 15), 255, 0, 0, 40);
    }
    EXPECT_TRUE(red);

    label->setHighlightedTextColor(gfx::Color::blue());
    // The highlighted colour takes over only while this state is set; the red text colour is still
    // there underneath.
    label->setHighlighted(true);
    image = label->snapshotImage(1);
    bool blue = false;
    for (int x = 0; x < 120 && !blue; ++x) {
        blue = ui_test::isColor(image->bitmap().rgba8(x, 15), 0, 0, 255, 40);
    }
    EXPECT_TRUE(blue);
}

TEST(Label, AttributedTextKeepsItsRunsAndTakesTheLabelDefaults) {
    auto label = makeLabel("");
    gfx::AttributedText text;
    gfx::TextAttributes bold;
    bold.font = gfx::Font::boldSystemFont(17);
    text.append("Bold", bold);
    // This run carries no attributes and so has to take its font from the label.
    text.append(" plain");
    label->setAttributedText(text);
    EXPECT_TRUE(label->hasAttributedText());
    EXPECT_EQ(label->text(), "Bold plain");
    base::AttributedString s = label->attributedText();
    // "Bold" covers indexes 0 to 3 and " plain" starts at 4, so 0 and 6 each fall well inside one
    // run.
    const auto* first = s.attribute(gfx::kFontAttribute, 0);
    const auto* last = s.attribute(gfx::kFontAttribute, 6);
    // Both pointers are dereferenced below, so a missing attribute must end the test here.
    ASSERT_TRUE(first && last);
    EXPECT_EQ(*first->get<gfx::Font>(), gfx::Font::boldSystemFont(17));
    EXPECT_EQ(*last->get<gfx::Font>(), gfx::Font::systemFont(17));
    label->setText("plain again");
    EXPECT_FALSE(label->hasAttributedText());
}

// The paragraph's hyphenation factor rides on the attributed text: a long word
// broken at the line end gets a hyphen only while the attribute says so.
TEST(Label, AttributedTextCarriesItsParagraphsHyphenationFactor) {
    const std::string word = "Donaudampfschifffahrtsgesellschaft";
    // Returns how many units of the word fit on the first line for a given factor. An empty
    // optional leaves the attribute out altogether, which is a different input from a factor of 0.
    auto firstLineLength = [&](const std::optional<double>& factor) {
        auto label = makeLabel("", {0, 0, 90, 200});
        label->setNumberOfLines(0);
        base::Attributes attributes;
        if (factor)
            attributes.emplace(gfx::kHyphenationFactorAttribute, base::Value(*factor));
        label->setAttributedText(base::AttributedString(word, attributes));
        auto layout = label->currentLayout();
        // On a single line the range would be the whole word whatever the factor. This has to be
        // an EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_GT(layout->lineCount(), 1);
        return layout->lineRanges()[0].length;
    };
    size_t plain = firstLineLength(std::nullopt);
    EXPECT_LT(firstLineLength(1.0), plain) << "the hyphen takes room on the first line";
    // A factor of 0 has to act just like no attribute.
    EXPECT_EQ(firstLineLength(0.0), plain);

    // Plain text drops the paragraph's factor again.
    auto label = makeLabel("", {0, 0, 90, 200});
    label->setNumberOfLines(0);
    label->setAttributedText(
        base::AttributedString(word, {{gfx::kHyphenationFactorAttribute, base::Value(1.0)}}));
    label->setText(word);
    // The word and the bounds are the same as before, so a shorter first line could only come from
    // a factor left behind by the attributed text.
    EXPECT_EQ(label->currentLayout()->lineRanges()[0].length, plain);
}
