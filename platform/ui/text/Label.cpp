/*
 * Turns a label's text and settings into laid-out text, and answers size, baseline and drawing
 * requests from that layout. Measuring and drawing both go through layoutWithOptions(), which
 * remembers a few layouts keyed by their options alone. A setter that changes what drawnText()
 * returns must therefore call forgetLayouts(), while a setting carried in the options finds its
 * own layout. Sizes are measured without shrinking; drawing, baselines in real bounds and
 * truncation use the shrunk layout.
 */
#include "ui/text/Label.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Shrink-to-fit without a minimum still stops somewhere.
constexpr double kSmallestScale = 0.05;

// Rounds up to whole units, so that the text is not cut by a fraction. The small subtraction
// absorbs floating-point noise: 20.0000000001 stays 20, while 20.3 becomes 21.
gfx::Size ceilSize(gfx::Size s) {
    return {std::ceil(s.width - 1e-9), std::ceil(s.height - 1e-9)};
}

}  // namespace

Label::Label() {
    commonInit();
}

Label::Label(const gfx::Rect& frame) : View(frame) {
    commonInit();
}

Label::Label(std::string text) : content_(std::move(text)) {
    commonInit();
}

void Label::commonInit() {
    setUserInteractionEnabled(false);
    setOpaque(false);
    // The text is centred in the bounds and laid out to their width, so a new size needs a new
    // drawing.
    setContentMode(ViewContentMode::Redraw);
    setIsAccessibilityElement(true);
}

// --- Text -----------------------------------------------------------------------------------

void Label::setText(std::string text) {
    // Attributed text goes on even when its string is equal, because its runs still have to be
    // replaced by plain ones.
    if (!attributed_ && text == content_.string())
        return;
    content_ = gfx::AttributedText(std::move(text));
    attributed_ = false;
    paragraphHyphenationFactor_.reset();
    contentDidChange();
}

base::AttributedString Label::attributedText() const {
    gfx::TextAttributes defaults;
    defaults.font = font_;
    defaults.color = textColor_;
    return content_.withDefaults(defaults).toAttributedString();
}

void Label::setAttributedText(const base::AttributedString& text) {
    std::optional<double> hyphenation;
    // Reading the attribute at index 0 needs a first character. Its value serves the whole label.
    if (text.length() > 0) {
        const base::AttributeValue* factor = text.attribute(gfx::kHyphenationFactorAttribute, 0);
        const base::Value* number = factor ? factor->value() : nullptr;
        if (number && number->isNumber())
            hyphenation = number->asDouble();
    }
    setAttributedText(gfx::AttributedText::fromAttributedString(text));
    // A missing or non-numeric attribute stores nothing here, which lets layoutOptions() fall back
    // to hyphenationFactor_.
    paragraphHyphenationFactor_ = hyphenation;
}

void Label::setAttributedText(const gfx::AttributedText& text) {
    content_ = text;
    attributed_ = true;
    contentDidChange();
}

void Label::contentDidChange() {
    forgetLayouts();
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

// --- Appearance ---------------------------------------------------------------------------

void Label::setFont(const gfx::Font& font) {
    textStyle_ = font.textStyle();
    // A preferred font as it came is re-resolved whole (bold text included); a
    // copy made from one (another weight, features) keeps its changes and only
    // takes the category's size.
    fontIsPreferred_ =
        textStyle_ && font == gfx::Font::preferred(*textStyle_, contentSizeCategory());
    // The style fields above are updated even for an equal font, since they depend on the current
    // category too; only the relayout is skipped.
    bool same = font == font_;
    font_ = font;
    if (!same)
        contentDidChange();
}

void Label::setPreferredFont(gfx::TextStyle style) {
    setFont(gfx::Font::preferred(style, contentSizeCategory()));
}

void Label::resolveTextStyle() {
    if (!textStyle_)
        return;
    // setFont() works out textStyle_ and fontIsPreferred_ again from the result, so a later
    // category change starts from the right state.
    setFont(fontIsPreferred_ ? gfx::Font::preferred(*textStyle_, contentSizeCategory())
                             : font_.forContentSizeCategory(contentSizeCategory()));
}

void Label::setAdjustsFontForContentSizeCategory(bool adjusts) {
    adjustsForCategory_ = adjusts;
    if (adjusts)
        resolveTextStyle();
}

ContentSizeCategory Label::contentSizeCategory() const {
    return traitCollection().effectiveContentSizeCategory();
}

void Label::setTextColor(const gfx::Color& color) {
    if (color == textColor_)
        return;
    textColor_ = color;
    // Colour is part of the laid-out runs but not of the options, so old layouts would be found
    // again with the old colour. The size stays as it was.
    forgetLayouts();
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
    if (alignment == alignment_)
        return;
    // Alignment is part of the options, so the next draw looks up a matching layout without
    // dropping the others.
    alignment_ = alignment;
    setNeedsDisplay();
}

TextAlignment Label::effectiveTextAlignment() const {
    if (alignment_ != TextAlignment::Natural)
        return alignment_;
    return effectiveUserInterfaceLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft
               ? TextAlignment::Right
               : TextAlignment::Left;
}

void Label::setNumberOfLines(int lines) {
    // Negative limits become 0, which means no limit.
    lines = std::max(0, lines);
    if (lines == numberOfLines_)
        return;
    numberOfLines_ = lines;
    contentDidChange();
}

void Label::setLineBreakMode(LineBreakMode mode) {
    if (mode == lineBreakMode_)
        return;
    lineBreakMode_ = mode;
    contentDidChange();
}

void Label::setHyphenationFactor(double factor) {
    if (factor == hyphenationFactor_)
        return;
    hyphenationFactor_ = factor;
    contentDidChange();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
    if (adjusts == adjustsFontSize_)
        return;
    // The intrinsic size is measured with shrinking off, so it does not depend on this setting and
    // is not invalidated.
    adjustsFontSize_ = adjusts;
    setNeedsDisplay();
}

void Label::setMinimumScaleFactor(double factor) {
    factor = std::clamp(factor, 0.0, 1.0);
    if (factor == minimumScaleFactor_)
        return;
    minimumScaleFactor_ = factor;
    setNeedsDisplay();
}

double Label::actualScaleFactor() const {
    return currentLayout()->actualScaleFactor();
}

bool Label::isTruncated() const {
    return currentLayout()->isTruncated();
}

void Label::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_)
        return;
    highlighted_ = highlighted;
    forgetLayouts();
    setNeedsDisplay();
}

void Label::setHighlightedTextColor(std::optional<gfx::Color> color) {
    highlightedTextColor_ = color;
    forgetLayouts();
    if (highlighted_)
        setNeedsDisplay();
}

void Label::setEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    forgetLayouts();
    setNeedsDisplay();
}

void Label::setPreferredMaxLayoutWidth(double width) {
    width = std::max(0.0, width);
    if (width == preferredMaxLayoutWidth_)
        return;
    preferredMaxLayoutWidth_ = width;
    // A one-line label ignores the wrap width, so its intrinsic size cannot change.
    if (numberOfLines_ != 1)
        invalidateIntrinsicContentSize();
}

// --- Layout ---------------------------------------------------------------------------------

gfx::AttributedText Label::drawnText() const {
    gfx::TextAttributes defaults;
    defaults.font = font_;
    defaults.color = textColor_;
    gfx::AttributedText text = content_.withDefaults(defaults);
    std::optional<gfx::Color> override;
    // Disabled wins over highlighted. The override is applied after the defaults are merged and
    // replaces the colours that attributed runs set themselves; a highlighted label without a
    // highlight colour keeps its normal ones.
    if (!enabled_) {
        override = gfx::Color::tertiaryLabel();
    } else if (highlighted_ && highlightedTextColor_) {
        override = highlightedTextColor_;
    }
    if (override) {
        std::vector<gfx::TextRun> runs = text.runs();
        for (gfx::TextRun& run : runs)
            run.attributes.color = *override;
        text = gfx::AttributedText(runs);
    }
    return text;
}

gfx::TextLayoutOptions Label::layoutOptions(double width, double height, bool shrink) const {
    gfx::TextLayoutOptions o;
    o.width = std::max(0.0, width);
    // One line is laid out without a height limit, so the bounds' height does not enter its
    // options.
    o.height = numberOfLines_ == 1 ? 0 : std::max(0.0, height);
    o.numberOfLines = numberOfLines_;
    o.paragraph.alignment = effectiveTextAlignment();
    o.paragraph.lineBreakMode = lineBreakMode_;
    o.paragraph.hyphenationFactor = paragraphHyphenationFactor_.value_or(hyphenationFactor_);
    if (shrink && adjustsFontSize_) {
        // An unset minimum of 0 becomes 0.05, so 20-point text may go down to 1 point. A minimum
        // of 1 leaves no room to shrink and is passed as 0.
        o.minimumScaleFactor = minimumScaleFactor_ > 0 ? minimumScaleFactor_ : kSmallestScale;
        if (o.minimumScaleFactor >= 1)
            o.minimumScaleFactor = 0;
    }
    o.rightToLeft =
        effectiveUserInterfaceLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft;
    return o;
}

std::shared_ptr<const gfx::TextLayout> Label::layoutFor(double width,
                                                        double height,
                                                        bool shrink) const {
    return layoutWithOptions(layoutOptions(width, height, shrink));
}

std::shared_ptr<const gfx::TextLayout> Label::layoutWithOptions(
    const gfx::TextLayoutOptions& options) const {
    // A label asks for the same few layouts on every frame; finding them here
    // spares building the shared cache's key from the whole text each time.
    for (const auto& [known, layout] : layouts_) {
        if (known == options)
            return layout;
    }
    auto layout = gfx::TextLayout::cached(drawnText(), options);
    // Drops the layout added first, not the one used least recently, as a hit does not reorder the
    // list. The fifth distinct set of options pushes out the first. Callers share ownership, so a
    // layout they hold outlives its removal.
    if (layouts_.size() >= kRememberedLayouts)
        layouts_.erase(layouts_.begin());
    layouts_.emplace_back(options, layout);
    return layout;
}

void Label::forgetLayouts() {
    layouts_.clear();
}

std::shared_ptr<const gfx::TextLayout> Label::currentLayout() const {
    gfx::Rect b = bounds();
    return layoutFor(b.width(), b.height(), true);
}

double Label::intrinsicWrapWidth() const {
    if (numberOfLines_ == 1)
        return 0;
    return preferredMaxLayoutWidth_ > 0 ? preferredMaxLayoutWidth_ : lastLayoutWidth_;
}

gfx::Size Label::sizeThatFits(gfx::Size size) const {
    if (content_.isEmpty())
        return {0, 0};
    // A width of zero or less, or of a million or more, counts as none given and is passed as 0.
    // The given height is not used.
    double width = size.width > 0 && size.width < 1e6 ? size.width : 0;
    return ceilSize(layoutFor(width, 0, false)->size());
}

gfx::Size Label::intrinsicContentSize() const {
    if (content_.isEmpty())
        return {0, 0};
    return ceilSize(layoutFor(intrinsicWrapWidth(), 0, false)->size());
}

gfx::Rect Label::textRectForBounds(const gfx::Rect& bounds, int numberOfLines) const {
    gfx::TextLayoutOptions o = layoutOptions(bounds.width(), bounds.height(), true);
    o.numberOfLines = numberOfLines;
    if (numberOfLines == 1)
        o.height = 0;
    // Laid-out height is capped to bounds that have a height, then centred: 20-unit text in bounds
    // at y 10 with height 50 starts at 10 + (50 - 20) / 2 = 25.
    double height = layoutWithOptions(o)->size().height;
    if (bounds.height() > 0)
        height = std::min(height, bounds.height());
    return {bounds.x(), bounds.y() + (bounds.height() - height) / 2, bounds.width(), height};
}

void Label::drawTextInRect(gfx::Context& context, const gfx::Rect& rect) {
    if (content_.isEmpty())
        return;
    gfx::Rect textRect = textRectForBounds(rect, numberOfLines_);
    // Uses the full rect rather than textRect, which supplies just the origin. For an unchanged
    // line limit the options equal those of the default textRectForBounds(), so both work from the
    // same layout.
    auto layout = layoutFor(rect.width(), rect.height(), true);
    layout->draw(context, textRect.origin);
}

double Label::firstBaselineOffsetFromTop() const {
    gfx::Rect b = bounds();
    // Without a height, centring would put 20-unit text 10 units above the top, so the baseline is
    // taken from the intrinsic layout instead.
    if (b.height() <= 0)
        return layoutFor(intrinsicWrapWidth(), 0, false)->firstBaseline();
    gfx::Rect r = textRectForBounds(b, numberOfLines_);
    return r.y() - b.y() + currentLayout()->firstBaseline();
}

double Label::lastBaselineOffsetFromBottom() const {
    gfx::Rect b = bounds();
    if (b.height() <= 0) {
        auto layout = layoutFor(intrinsicWrapWidth(), 0, false);
        // Rounds the height as intrinsicContentSize() does, so the offset fits the size reported
        // there: height 19.4 and baseline 15 give 20 - 15 = 5.
        return std::ceil(layout->size().height - 1e-9) - layout->lastBaseline();
    }
    gfx::Rect r = textRectForBounds(b, numberOfLines_);
    return b.maxY() - (r.y() + currentLayout()->lastBaseline());
}

void Label::draw(gfx::Context& context, const gfx::Rect&) {
    drawTextInRect(context, bounds());
}

void Label::layoutSubviews() {
    View::layoutSubviews();
    // A multi-line label without a preferred width wraps its intrinsic size at
    // the width it was given, so auto layout can find its height.
    if (numberOfLines_ != 1 && preferredMaxLayoutWidth_ <= 0 &&
        bounds().width() != lastLayoutWidth_) {
        // Stored before invalidating, so a further layout pass at the same width finds no
        // difference and the cycle ends.
        lastLayoutWidth_ = bounds().width();
        invalidateIntrinsicContentSize();
    }
}

void Label::traitCollectionDidChange(const std::optional<TraitCollection>& previous) {
    View::traitCollectionDidChange(previous);
    TraitCollection now = traitCollection();
    if (adjustsForCategory_ && textStyle_ &&
        (!previous ||
         previous->effectiveContentSizeCategory() != now.effectiveContentSizeCategory() ||
         previous->isBoldText() != now.isBoldText())) {
        // Without previous traits everything counts as changed. setFont() skips the relayout if
        // the resolved font turns out equal.
        resolveTextStyle();
    }
    // Natural alignment resolves to the other side when the direction flips, so the text has to be
    // drawn again.
    if (!previous || previous->isRightToLeft() != now.isRightToLeft()) {
        if (alignment_ == TextAlignment::Natural)
            setNeedsDisplay();
    }
}

// --- Accessibility --------------------------------------------------------------------------

std::optional<std::string> Label::accessibilityLabel() const {
    // A label set on the view takes precedence over the text; with neither, nothing is returned
    // rather than an empty string.
    if (auto label = View::accessibilityLabel())
        return label;
    if (text().empty())
        return std::nullopt;
    return text();
}

AccessibilityTraits Label::accessibilityTraits() const {
    AccessibilityTraits traits = View::accessibilityTraits() | AccessibilityTraitStaticText;
    if (!enabled_)
        traits |= AccessibilityTraitNotEnabled;
    return traits;
}

}  // namespace ui
