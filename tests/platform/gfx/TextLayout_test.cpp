/*
 * Checks text layout against font metrics, Pango's own state and rendered pixels, and attributed
 * text against its strings, spans and ranges. Most cases make an AttributedText with text(), set
 * limits with widthOptions(), construct a TextLayout, and then query lines, ranges and sizes.
 * Expected values are mostly derived from the font or from a second layout, so few depend on fixed
 * glyph widths. Text positions count UTF-16 units throughout. The layout cache is static state
 * shared between tests, so the test that uses it clears it first and sets its capacity at the end.
 */
#include "gfx/TextLayout.h"

#include <gtest/gtest.h>
#include <pango/pango.h>

#include "gfx/ImageContext.h"

using gfx::AttributedText;
using gfx::Color;
using gfx::Font;
using gfx::LineBreakMode;
using gfx::Rect;
using gfx::Size;
using gfx::TextAlignment;
using gfx::TextLayout;
using gfx::TextLayoutOptions;

namespace {

// One paragraph with no newline, so its line breaks come from wrapping alone.
const char* kLong =
    "The quick brown fox jumps over the lazy dog while the patient cat watches from the "
    "windowsill, unimpressed by the commotion below and the noise of the street.";

// The 17 point default matters: many expectations below compare against Font::systemFont(17).
AttributedText text(const std::string& s, double size = 17) {
    return AttributedText(s, gfx::TextAttributes::of(Font::systemFont(size)));
}

// Zero lines means no limit, and a layout built without these options keeps the text's natural
// width.
TextLayoutOptions widthOptions(double width,
                               int lines = 0,
                               LineBreakMode mode = LineBreakMode::WordWrap) {
    TextLayoutOptions o;
    o.width = width;
    o.numberOfLines = lines;
    o.paragraph.lineBreakMode = mode;
    return o;
}

TEST(TextLayoutTest, LabelMetricsComeFromTheFont) {
    for (double size : {12.0, 17.0, 34.0}) {
        SCOPED_TRACE(size);
        Font font = Font::systemFont(size);
        TextLayout layout(text("Hello", size));
        EXPECT_EQ(layout.lineCount(), 1);
        EXPECT_NEAR(layout.firstBaseline(), font.ascender(), 0.01);
        // With a single line, the first and last baselines coincide.
        EXPECT_NEAR(layout.lastBaseline(), font.ascender(), 0.01);
        EXPECT_NEAR(layout.size().height, font.lineHeight(), 0.01);
        EXPECT_NEAR(layout.ascender(), font.ascender(), 1e-9);
        EXPECT_NEAR(layout.capHeight(), font.capHeight(), 1e-9);
    }
    TextLayout small(text("Hello", 17)), large(text("Hello", 34));
    // Metrics should scale with the font size, so 34 points gives twice the values of 17.
    EXPECT_NEAR(large.size().width, 2 * small.size().width, 0.5);
    EXPECT_NEAR(large.firstBaseline(), 2 * small.firstBaseline(), 0.05);
    // Inter at 17 points: the baseline is its ascender, 0.969 em down.
    EXPECT_NEAR(small.firstBaseline(), 16.47, 0.05);
    // A zero dimension means unconstrained, so the result is the natural size, rounded up to whole
    // points so that the text still fits.
    Size fitting = TextLayout::sizeThatFits(text("Hello"), {0, 0});
    EXPECT_EQ(fitting.width, std::ceil(small.size().width));
    EXPECT_EQ(fitting.height, std::ceil(small.size().height));
}

TEST(TextLayoutTest, WrapsAndLimitsLines) {
    TextLayout wrapped(text(kLong), widthOptions(200));
    EXPECT_GT(wrapped.lineCount(), 3);
    EXPECT_FALSE(wrapped.isTruncated());
    EXPECT_LE(wrapped.size().width, 200);
    // n lines have n - 1 baseline steps between the first and the last.
    EXPECT_NEAR(wrapped.lastBaseline() - wrapped.firstBaseline(),
                (wrapped.lineCount() - 1) * Font::systemFont(17).lineHeight(), 0.1);
    auto rects = wrapped.lineRects();
    ASSERT_EQ(rects.size(), static_cast<size_t>(wrapped.lineCount()));
    EXPECT_NEAR(rects[1].minY(), rects[0].maxY(), 0.01);
    auto ranges = wrapped.lineRanges();
    EXPECT_EQ(ranges[0].location, 0u);
    // A soft wrap skips no characters: the next line starts where the previous range ends. At a
    // newline this differs, as the UTF-16 test below shows.
    EXPECT_EQ(ranges[1].location, ranges[0].end() + 0);

    TextLayout two(text(kLong), widthOptions(200, 2));
    EXPECT_EQ(two.lineCount(), 2);
    EXPECT_TRUE(two.isTruncated());
    EXPECT_NEAR(two.size().height, 2 * Font::systemFont(17).lineHeight(), 0.05);
    // The visible range leaves out the text that the line limit cut off.
    EXPECT_LT(two.visibleRange().length, text(kLong).length());

    TextLayoutOptions spaced = widthOptions(200);
    spaced.paragraph.lineSpacing = 5;
    TextLayout withSpacing(text(kLong), spaced);
    // The second line starts after one gap, so its top moves down by exactly the added spacing.
    EXPECT_NEAR(withSpacing.lineRects()[1].minY() - wrapped.lineRects()[1].minY(), 5, 0.01);
}

TEST(TextLayoutTest, TruncationAddsAnEllipsis) {
    for (auto mode : {LineBreakMode::TruncateTail, LineBreakMode::TruncateHead,
                      LineBreakMode::TruncateMiddle}) {
        SCOPED_TRACE(static_cast<int>(mode));
        TextLayout layout(text(kLong), widthOptions(150, 1, mode));
        EXPECT_EQ(layout.lineCount(), 1);
        EXPECT_TRUE(layout.isTruncated());
        // Asking Pango directly confirms that an ellipsis was really produced, beyond the layout's
        // own truncated flag.
        EXPECT_TRUE(pango_layout_is_ellipsized(layout.pangoLayout()));
        EXPECT_LE(layout.size().width, 150);
    }
    // Two lines, then the ellipsis, across paragraphs too.
    TextLayout multi(text("First paragraph\nSecond paragraph\nThird paragraph"),
                     widthOptions(300, 2, LineBreakMode::TruncateTail));
    EXPECT_EQ(multi.lineCount(), 2);
    EXPECT_TRUE(multi.isTruncated());
    // The second paragraph fits within 300 points and would need no ellipsis by itself. The
    // dropped third paragraph has to be signalled, so the ellipsis is part of the text handed to
    // Pango.
    EXPECT_EQ(std::string(pango_layout_get_text(multi.pangoLayout())),
              "First paragraph\nSecond paragraph…");
    TextLayout fits(text("Short"), widthOptions(150, 1, LineBreakMode::TruncateTail));
    EXPECT_FALSE(fits.isTruncated());
    EXPECT_FALSE(pango_layout_is_ellipsized(fits.pangoLayout()));
    // Clipping a single line cuts without an ellipsis.
    TextLayout clipped(text(kLong), widthOptions(150, 1, LineBreakMode::Clip));
    // isTruncated reports that text was lost, whether or not an ellipsis marks the place.
    EXPECT_TRUE(clipped.isTruncated());
    EXPECT_FALSE(pango_layout_is_ellipsized(clipped.pangoLayout()));
}

TEST(TextLayoutTest, HyphenationBreaksWordsWithAHyphen) {
    AttributedText word = text("Donaudampfschifffahrtsgesellschaft");
    TextLayoutOptions o = widthOptions(90);
    // Built before the hyphenation factor is set, so this is the baseline for the comparison.
    TextLayout plain(word, o);
    o.paragraph.hyphenationFactor = 1;
    TextLayout hyphenated(word, o);
    // A single word has no spaces to wrap at. Unless it is broken across lines, comparing the
    // first lines would prove nothing.
    ASSERT_GT(plain.lineCount(), 1);
    // The hyphen takes room at the end of the first line.
    EXPECT_LT(hyphenated.lineRanges()[0].length, plain.lineRanges()[0].length);
}

TEST(TextLayoutTest, ShrinkToFitReportsTheScaleUsed) {
    TextLayoutOptions o = widthOptions(200, 1, LineBreakMode::TruncateTail);
    o.minimumScaleFactor = 0.5;
    std::string line = "A fairly long label that needs shrinking";
    double natural = TextLayout(text(line)).size().width;
    // These two preconditions keep the test meaningful if the font changes: the line must overflow
    // at full size and fit at half size, so that a suitable scale exists between 0.5 and 1.
    ASSERT_GT(natural, 200);
    ASSERT_LT(natural * 0.5, 200);
    TextLayout shrunk(text(line), o);
    EXPECT_LT(shrunk.actualScaleFactor(), 1);
    EXPECT_GE(shrunk.actualScaleFactor(), 0.5);
    EXPECT_LE(shrunk.size().width, 200);
    EXPECT_GT(shrunk.size().width, 190);  // as large as fits
    EXPECT_FALSE(shrunk.isTruncated());
    // Short text keeps its size; hopeless text stops at the minimum and truncates.
    EXPECT_EQ(TextLayout(text("Hi"), o).actualScaleFactor(), 1);
    TextLayout hopeless(text(kLong), o);
    EXPECT_DOUBLE_EQ(hopeless.actualScaleFactor(), 0.5);
    EXPECT_TRUE(hopeless.isTruncated());
}

TEST(TextLayoutTest, TextFlowsAcrossContainers) {
    AttributedText body = text(std::string(kLong) + " " + kLong);
    double lineHeight = Font::systemFont(17).lineHeight();
    // The extra point keeps rounding from costing a line. The 1000 point container takes all the
    // remaining text, which leaves nothing for the last one.
    std::vector<Size> containers = {
        {200, 2 * lineHeight + 1}, {200, 3 * lineHeight + 1}, {200, 1000}, {200, 100}};
    auto fragments = TextLayout::layoutInContainers(body, containers);
    ASSERT_EQ(fragments.size(), 4u);
    EXPECT_EQ(fragments[0].range.location, 0u);
    EXPECT_EQ(fragments[0].layout->lineCount(), 2);
    EXPECT_EQ(fragments[1].layout->lineCount(), 3);
    for (size_t i = 1; i < fragments.size(); ++i) {
        // Each fragment begins exactly where the one before it ends, with no gap and no overlap.
        EXPECT_EQ(fragments[i].range.location, fragments[i - 1].range.end()) << i;
    }
    EXPECT_EQ(fragments[2].range.end(), body.length());
    // A container that gets no text still produces a fragment, so results can be matched to
    // containers by index.
    EXPECT_EQ(fragments[3].range.length, 0u);
    // The pieces are the text itself, in order.
    std::string joined;
    for (const auto& f : fragments)
        joined += body.substring(f.range).string();
    EXPECT_EQ(joined, body.string());
    // A fragment's layout holds its own piece of the text, not the whole body.
    EXPECT_EQ(fragments[1].layout->text().string(), body.substring(fragments[1].range).string());
}

TEST(TextLayoutTest, ContainersAddedOneAtATimeBreakLikeAFixedList) {
    AttributedText body = text(std::string(kLong) + " " + kLong);
    double lineHeight = Font::systemFont(17).lineHeight();
    // The widths differ, so a break computed with the wrong container's width would show up.
    std::vector<Size> containers = {
        {200, 2 * lineHeight + 1}, {120, 3 * lineHeight + 1}, {260, 2 * lineHeight}, {200, 1000}};
    // A fixed list of one more container than used: all compared ones flow on.
    std::vector<Size> fixed = containers;
    fixed.push_back({200, 100});
    auto expected = TextLayout::layoutInContainers(body, fixed);
    // The offset is the only state the caller carries from one container to the next.
    size_t from = 0;
    for (size_t i = 0; i < containers.size(); ++i) {
        auto next = TextLayout::layoutInNextContainer(body, from, containers[i]);
        // Comparing whole ranges checks both where a fragment starts and where it breaks.
        EXPECT_EQ(next.range, expected[i].range) << i;
        EXPECT_EQ(next.layout->lineCount(), expected[i].layout->lineCount()) << i;
        from = next.range.end();
    }
    EXPECT_EQ(from, body.length());
    // Past the end: an empty fragment at the end.
    auto after = TextLayout::layoutInNextContainer(body, from, {200, 100});
    // Asking again at the end is allowed and gives a zero-length range there, with no lines.
    EXPECT_EQ(after.range, (gfx::TextRange{body.length(), 0}));
    EXPECT_EQ(after.layout->lineCount(), 0);
}

TEST(TextLayoutTest, NaturalAlignmentFollowsTheWritingDirection) {
    // rightToLeftUI is an input, while rtl and resolved are the expected outcomes. Letters decide
    // the direction themselves; digits have no strong direction, so "12345" falls back to the
    // direction of the interface. An explicit alignment wins over the writing direction, as in the
    // Hebrew case forced left.
    struct Case {
        const char* name;
        std::string text;
        TextAlignment alignment;
        bool rightToLeftUI;
        bool rtl;
        TextAlignment resolved;
    } cases[] = {
        {"english natural", "Hello world", TextAlignment::Natural, false, false,
         TextAlignment::Left},
        {"hebrew natural", "שלום עולם", TextAlignment::Natural, false, true, TextAlignment::Right},
        {"arabic natural", "مرحبا بالعالم", TextAlignment::Natural, false, true,
         TextAlignment::Right},
        {"hebrew forced left", "שלום עולם", TextAlignment::Left, false, true, TextAlignment::Left},
        {"digits in a right-to-left UI", "12345", TextAlignment::Natural, true, true,
         TextAlignment::Right},
        {"english in a right-to-left UI", "Hello", TextAlignment::Natural, true, false,
         TextAlignment::Left},
        {"centred", "Hello", TextAlignment::Center, false, false, TextAlignment::Center},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fixed width is needed for alignment to show: a short line leaves free space within the
        // 300 points.
        TextLayoutOptions o = widthOptions(300);
        o.paragraph.alignment = c.alignment;
        o.rightToLeft = c.rightToLeftUI;
        TextLayout layout(text(c.text), o);
        EXPECT_EQ(layout.isRightToLeft(), c.rtl);
        EXPECT_EQ(layout.resolvedAlignment(), c.resolved);
        Rect line = layout.lineRects()[0];
        // The resolved value alone could be right while the line is misplaced, so its position is
        // checked as well.
        switch (c.resolved) {
            case TextAlignment::Left:
                EXPECT_NEAR(line.minX(), 0, 0.01);
                break;
            case TextAlignment::Right:
                EXPECT_NEAR(line.maxX(), 300, 0.01);
                break;
            case TextAlignment::Center:
                EXPECT_NEAR(line.midX(), 150, 0.01);
                break;
            default:
                break;
        }
    }
}

TEST(TextLayoutTest, RunAttributesChangeTheLayout) {
    AttributedText plain = text("Hello world");
    double width = TextLayout(plain).size().width;

    gfx::TextAttributes kern = gfx::TextAttributes::of(Font::systemFont(17));
    kern.kern = 2.0;
    AttributedText kerned("Hello world", kern);
    // Eleven characters with 2 points each add 22. The tolerance of 2.5 also admits 20, the result
    // if the gap after the last character is not counted.
    EXPECT_NEAR(TextLayout(kerned).size().width, width + 2 * 11, 2.5);

    AttributedText raised = text("Hello ");
    gfx::TextAttributes up = gfx::TextAttributes::of(Font::systemFont(17));
    up.baselineOffset = 10;
    raised.append("up", up);
    TextLayout raisedLayout(raised);
    // Raising a run by 10 makes the line's ascent taller, which pushes the shared baseline down by
    // the same amount.
    EXPECT_NEAR(raisedLayout.firstBaseline(), Font::systemFont(17).ascender() + 10, 0.1);

    AttributedText superscript = text("E = mc");
    gfx::TextAttributes sup = gfx::TextAttributes::of(Font::systemFont(17));
    sup.superscript = 1;
    superscript.append("2", sup);
    AttributedText flat = text("E = mc2");
    // The strings are the same, so the smaller width comes from the superscript run being set in a
    // smaller size.
    EXPECT_LT(TextLayout(superscript).size().width, TextLayout(flat).size().width);

    // Mixed fonts: the line is as tall as its largest font.
    AttributedText mixed = text("small ", 12);
    mixed.append("BIG", gfx::TextAttributes::of(Font::systemFont(30)));
    // The first run is only 12 points, yet the baseline follows the 30 point run later in the
    // line.
    EXPECT_NEAR(TextLayout(mixed).firstBaseline(), Font::systemFont(30).ascender(), 0.1);
}

TEST(TextLayoutTest, AttachmentsTakeTheImageSizeAndDrawIt) {
    auto red = gfx::ImageContext::render({20, 10}, 1, false, [](gfx::Context& c) {
        c.setFillColor(Color::red());
        c.fillRect({0, 0, 20, 10});
    });
    auto attachment = std::make_shared<gfx::TextAttachment>();
    attachment->image = red;
    AttributedText withImage = text("A");
    withImage.appendAttachment(attachment, gfx::TextAttributes::of(Font::systemFont(17)));
    withImage.append("B", gfx::TextAttributes::of(Font::systemFont(17)));
    double without = TextLayout(text("AB")).size().width;
    TextLayout layout(withImage);
    // The picture is 20 points wide and advances the line by that much, compared with the same
    // letters without it.
    EXPECT_NEAR(layout.size().width, without + 20, 0.5);
    // The attachment counts as one character between the two letters.
    EXPECT_EQ(withImage.length(), 3u);

    double aWidth = TextLayout(text("A")).size().width;
    auto drawn = gfx::ImageContext::render({60, 30}, 1, false, [&](gfx::Context& c) {
        // Drawing at the origin with scale 1 makes layout coordinates equal to pixel coordinates,
        // which the probe below relies on.
        layout.draw(c, gfx::Point{0, 0});
    });
    // The image sits on the baseline, right after the "A".
    int x = static_cast<int>(aWidth + 10), y = static_cast<int>(layout.firstBaseline() - 5);
    // The probe aims at the middle of the 20x10 picture: 10 points past the "A" and 5 above the
    // baseline.
    gfx::RGBA8 p = drawn->bitmap().rgba8(x, y);
    EXPECT_EQ(p, (gfx::RGBA8{255, 0, 0, 255}));
}

TEST(TextLayoutTest, DrawsInTheFillColourOrTheRunColour) {
    TextLayout layout(AttributedText("■■■", gfx::TextAttributes::of(Font::systemFont(30))));
    // Draws three solid blocks and returns one pixel from the middle block. The fill colour is
    // blue throughout, so differing results come from the run colour or the dark setting.
    auto probe = [&](bool dark, const std::optional<Color>& runColour) {
        gfx::TextAttributes a = gfx::TextAttributes::of(Font::named("DejaVu Sans", 30));
        a.color = runColour;
        AttributedText t("███", a);
        TextLayout l(t);
        // The layout exists before the context's dark setting is known, so a dynamic colour has to
        // be resolved while drawing.
        auto image = gfx::ImageContext::render({120, 50}, 1, false, [&](gfx::Context& c) {
            c.setDark(dark);
            c.setFillColor(Color::blue());
            l.draw(c, gfx::Point{0, 0});
        });
        return image->bitmap().rgba8(static_cast<int>(l.size().width / 2),
                                     static_cast<int>(l.firstBaseline() - 8));
    };
    // A run without a colour takes the context's fill colour.
    EXPECT_EQ(probe(false, std::nullopt), (gfx::RGBA8{0, 0, 255, 255}));
    EXPECT_EQ(probe(false, Color::red()), (gfx::RGBA8{255, 0, 0, 255}));
    // The label colour adapts: black in a light context, white in a dark one.
    EXPECT_EQ(probe(false, Color::label()), (gfx::RGBA8{0, 0, 0, 255}));
    EXPECT_EQ(probe(true, Color::label()), (gfx::RGBA8{255, 255, 255, 255}));
}

TEST(TextLayoutTest, TextCastsAShadow) {
    AttributedText t("███", gfx::TextAttributes::of(Font::named("DejaVu Sans", 30)));
    TextLayout layout(t);
    auto image = gfx::ImageContext::render({150, 60}, 1, false, [&](gfx::Context& c) {
        // With zero blur the shadow has a hard edge, an exact copy of the glyphs shifted 8 points
        // down.
        c.setShadow({0, 8}, 0, Color::red());
        c.setFillColor(Color::blue());
        layout.draw(c, gfx::Point{10, 0});
    });
    int x = static_cast<int>(10 + layout.size().width / 2);
    // The full block reaches from the ascender to the descender.
    int glyphBottom = static_cast<int>(layout.firstBaseline() + layout.descender());
    // Going down the column: 12 above the glyph's bottom is the text itself, 5 below is within the
    // 8 point shadow offset, and 12 below is past the shadow and stays transparent.
    EXPECT_EQ(image->bitmap().rgba8(x, glyphBottom - 12), (gfx::RGBA8{0, 0, 255, 255}));
    EXPECT_EQ(image->bitmap().rgba8(x, glyphBottom + 5), (gfx::RGBA8{255, 0, 0, 255}));
    EXPECT_EQ(image->bitmap().rgba8(x, glyphBottom + 12).a, 0);
}

TEST(TextLayoutTest, RangesCountUTF16Units) {
    AttributedText t = text("a😀b\nsecond line");
    // The emoji takes two units, so the first line has 4, the newline 1 and "second line" 11,
    // which makes 16.
    EXPECT_EQ(t.length(), 16u);
    TextLayout layout(t);
    auto ranges = layout.lineRanges();
    ASSERT_EQ(ranges.size(), 2u);
    // The newline at index 4 belongs to neither line's range, so the second line starts at 5.
    EXPECT_EQ(ranges[0], (gfx::TextRange{0, 4}));
    EXPECT_EQ(ranges[1].location, 5u);
    // Both halves of the surrogate pair are needed to get the emoji back.
    EXPECT_EQ(t.substring({1, 2}).string(), "😀");
    // Caret and hit testing agree.
    Rect caret = layout.caretRect(4);
    // Index 4 is the caret position after "b", so a hit just right of that caret must map back to
    // it.
    EXPECT_EQ(layout.characterIndexAt({caret.minX() + 0.1, caret.midY()}), 4u);
    // A point far to the right of a line maps to the line's end, here the end of the text.
    EXPECT_EQ(layout.characterIndexAt({1000, layout.lineRects()[1].midY()}), 16u);
}

TEST(TextLayoutTest, CacheSharesLayouts) {
    // Entries left by other tests would upset the count below.
    TextLayout::clearCache();
    auto a = TextLayout::cached(text("Cached"), widthOptions(100));
    auto b = TextLayout::cached(text("Cached"), widthOptions(100));
    auto c = TextLayout::cached(text("Cached"), widthOptions(101));
    auto d = TextLayout::cached(
        AttributedText("Cached", gfx::TextAttributes::of(Font::systemFont(18))), widthOptions(100));
    // Equality here means the same layout object. A change of width or font makes a separate
    // entry, so four requests leave three entries.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a, d);
    EXPECT_EQ(TextLayout::cacheCount(), 3u);
    // Lowering the capacity evicts at once, without waiting for another insertion.
    TextLayout::setCacheCapacity(2);
    EXPECT_EQ(TextLayout::cacheCount(), 2u);
    // The least recently used (a) went first.
    EXPECT_NE(TextLayout::cached(text("Cached"), widthOptions(100)), a);
    // The capacity outlives this test, so it must not stay at 2 for those that follow.
    TextLayout::setCacheCapacity(256);
}

TEST(TextLayoutTest, EmptyTextHasTheFontsMetrics) {
    TextLayout empty(AttributedText("", gfx::TextAttributes::of(Font::systemFont(20))));
    // There are no lines and no size, yet the baseline and line height still come from the font,
    // so an empty label can be aligned like a filled one.
    EXPECT_EQ(empty.lineCount(), 0);
    EXPECT_EQ(empty.size(), (Size{0, 0}));
    EXPECT_NEAR(empty.firstBaseline(), Font::systemFont(20).ascender(), 1e-9);
    EXPECT_NEAR(empty.lineHeight(), Font::systemFont(20).lineHeight(), 1e-9);
}

TEST(AttributedTextTest, MalformedUtf8BecomesReplacementCharacters) {
    // The explicit length of 8 is needed because the string contains a zero byte, which would
    // otherwise end it.
    AttributedText t(std::string("ok\xff\xc3(x\0y", 8));
    // 0xff is invalid anywhere in UTF-8, and 0xc3 lacks its continuation byte, so each becomes one
    // replacement while the "(" after it survives. The zero byte is replaced too.
    EXPECT_EQ(t.string(), "ok\uFFFD\uFFFD(x\uFFFDy");
    t.append("\xe2\x82");  // a truncated sequence
    // Eight units were there before, and each of the two stray bytes adds one replacement.
    EXPECT_EQ(t.length(), 10u);
    TextLayout layout(t);
    EXPECT_EQ(layout.lineCount(), 1);
    EXPECT_EQ(layout.lineRanges()[0].length, 10u);
}

TEST(AttributedTextTest, SpansSplitAndMerge) {
    AttributedText t("Hello world", gfx::TextAttributes::of(Font::systemFont(17)));
    // Units 6 to 10 are "world", so the single span splits in two.
    t.setAttributes({6, 5}, gfx::TextAttributes::of(Font::boldSystemFont(17)));
    ASSERT_EQ(t.spans().size(), 2u);
    EXPECT_EQ(t.runs()[1].text, "world");
    EXPECT_EQ(t.attributesAt(7).font, Font::boldSystemFont(17));
    t.setAttributes({6, 5}, gfx::TextAttributes::of(Font::systemFont(17)));
    // Once the neighbouring attributes are equal again, the spans join back into one.
    EXPECT_EQ(t.spans().size(), 1u);
    // Defaults fill in what the text leaves unset, here both the font and the colour.
    AttributedText defaults = AttributedText("x").withDefaults(
        gfx::TextAttributes::of(Font::systemFont(9), Color::red()));
    EXPECT_EQ(defaults.attributesAt(0).font->pointSize(), 9);
    EXPECT_EQ(defaults.attributesAt(0).color, Color::red());
    gfx::TextAttributes kerned;
    kerned.kern = 1.0;
    AttributedText runs(std::vector<gfx::TextRun>{{"ab", {}}, {"cd", kerned}});
    EXPECT_EQ(runs.string(), "abcd");
    // The runs differ in their kerning, so they must not merge.
    EXPECT_EQ(runs.spans().size(), 2u);
}

}  // namespace

namespace {

TEST(AttributedTextTest, ConvertsFromAndToTheAttributedString) {
    // In UTF-16 units, "Héllo" is 0 to 4, the emoji 6 and 7, and "world" 9 to 13; the attribute
    // ranges below follow this.
    base::AttributedString source("Héllo 😀 world");
    source.addAttribute(gfx::kFontAttribute, base::AttributeValue(Font::boldSystemFont(20)),
                        {0, 5});
    source.addAttribute(gfx::kColorAttribute, base::AttributeValue(Color::systemRed()), {6, 2});
    source.addAttribute(gfx::kKernAttribute, base::Value(1.5), {9, 5});
    // Overlaps the start of the kerning range, so the "w" carries both attributes and forms its
    // own run.
    source.addAttribute(gfx::kSuperscriptAttribute, base::Value(int64_t{1}), {9, 1});
    AttributedText t = AttributedText::fromAttributedString(source);
    EXPECT_EQ(t.string(), "Héllo 😀 world");
    EXPECT_EQ(t.length(), 14u);
    EXPECT_EQ(t.attributesAt(1).font, Font::boldSystemFont(20));
    // Index 5 is the space after the bold range, which shows that the range's end is exclusive and
    // that no default font is filled in.
    EXPECT_FALSE(t.attributesAt(5).font.has_value());
    EXPECT_EQ(t.attributesAt(6).color, Color::systemRed());
    EXPECT_EQ(t.attributesAt(9).superscript, 1);
    EXPECT_EQ(t.attributesAt(12).kern, 1.5);
    EXPECT_FALSE(t.attributesAt(12).color.has_value());
    base::AttributedString back = t.toAttributedString();
    // Equality after the round trip means the conversion neither loses attributes nor adds any.
    EXPECT_EQ(back, source);
    // Laid out, the bold run is measured with its font.
    TextLayout layout(t);
    EXPECT_NEAR(layout.firstBaseline(), Font::boldSystemFont(20).ascender(), 0.1);
}

}  // namespace
