#pragma once
// A label: read-only text, plain or attributed, laid out by gfx::TextLayout on
// pango. Font, colour, alignment, a line limit, line breaking and truncation,
// shrink-to-fit with a minimum scale, highlighted and disabled colours, and
// preferred fonts that follow the content size category. Measurements (the
// intrinsic and fitting sizes, the baselines) come from the laid-out text,
// and the text is drawn vertically centred in the bounds. Takes no touches.
// Not editable: see TextField and TextView.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/AttributedString.h"
#include "gfx/AttributedText.h"
#include "gfx/Font.h"
#include "gfx/TextLayout.h"
#include "ui/views/View.h"

namespace ui {

using TextAlignment = gfx::TextAlignment;
using LineBreakMode = gfx::LineBreakMode;

class Label : public View {
  public:
    Label();
    explicit Label(const gfx::Rect& frame);
    explicit Label(std::string text);

    std::string className() const override { return "Label"; }
    std::optional<std::string> dumpText() const override { return text(); }

    // --- Text -------------------------------------------------------------------------
    // The plain text (of the attributed text too).
    const std::string& text() const { return content_.string(); }
    // Replaces the text; it takes the label's font, colour and alignment.
    void setText(std::string text);
    // The text with its attributes, the label's own filling what the runs leave
    // unset (see gfx/AttributedText.h for the attribute names and values).
    base::AttributedString attributedText() const;
    void setAttributedText(const base::AttributedString& text);
    void setAttributedText(const gfx::AttributedText& text);
    bool hasAttributedText() const { return attributed_; }

    // --- Appearance ---------------------------------------------------------------
    // The regular system font at 17 points by default.
    const gfx::Font& font() const { return font_; }
    // A font of its own; the label no longer follows a text style.
    void setFont(const gfx::Font& font);
    // The preferred font of a text style at this label's content size category;
    // with adjustsFontForContentSizeCategory it is re-resolved when that changes
    // (so is a font given to setFont that carries a text style).
    void setPreferredFont(gfx::TextStyle style);
    const std::optional<gfx::TextStyle>& preferredTextStyle() const { return textStyle_; }
    bool adjustsFontForContentSizeCategory() const { return adjustsForCategory_; }
    void setAdjustsFontForContentSizeCategory(bool adjusts);

    // The label colour by default.
    const gfx::Color& textColor() const { return textColor_; }
    void setTextColor(const gfx::Color& color);
    // Natural by default: left, or right in a right-to-left layout.
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    // Natural resolved for this view's layout direction.
    TextAlignment effectiveTextAlignment() const;

    // 1 by default; 0 is as many lines as the text needs.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode);
    // How readily words broken at a line end are hyphenated: 0 (the default)
    // never, above 0 wherever the text's language allows it. An attributed
    // text's gfx::kHyphenationFactorAttribute takes its place while it is set.
    double hyphenationFactor() const { return hyphenationFactor_; }
    void setHyphenationFactor(double factor);

    // Shrink-to-fit: the font shrinks (not below minimumScaleFactor of its size;
    // as far as it takes when 0) until the text fits the width.
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(double factor);
    // The scale the text is drawn at in the current bounds (1 unless shrunk).
    double actualScaleFactor() const;
    // Whether the text, drawn in the current bounds, is cut (ellipsis or lines left out).
    bool isTruncated() const;

    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    const std::optional<gfx::Color>& highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(std::optional<gfx::Color> color);
    // A disabled label draws its text in the disabled colour.
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // The width a multi-line label wraps at for its intrinsic size; 0 takes the
    // width the label was last laid out at.
    double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
    void setPreferredMaxLayoutWidth(double width);

    // --- Subclass hooks ---------------------------------------------------------------
    // Where the text goes for given bounds and line limit: the bounds' width and
    // the height of the laid-out lines, vertically centred.
    virtual gfx::Rect textRectForBounds(const gfx::Rect& bounds, int numberOfLines) const;
    // Draws the text into `rect` (the default lays it out there and draws it).
    virtual void drawTextInRect(gfx::Context& context, const gfx::Rect& rect);

    // The layout the label draws in its bounds now.
    std::shared_ptr<const gfx::TextLayout> currentLayout() const;

    // --- View ------------------------------------------------------------------------
    gfx::Size sizeThatFits(gfx::Size size) const override;
    gfx::Size intrinsicContentSize() const override;
    double firstBaselineOffsetFromTop() const override;
    double lastBaselineOffsetFromBottom() const override;
    void draw(gfx::Context& context, const gfx::Rect& dirtyRect) override;
    void layoutSubviews() override;
    void traitCollectionDidChange(const std::optional<TraitCollection>& previous) override;
    std::optional<std::string> accessibilityLabel() const override;
    AccessibilityTraits accessibilityTraits() const override;

  private:
    void commonInit();
    void contentDidChange();
    // The text with the label's defaults and the colour for its state.
    gfx::AttributedText drawnText() const;
    gfx::TextLayoutOptions layoutOptions(double width, double height, bool shrink) const;
    std::shared_ptr<const gfx::TextLayout> layoutFor(double width,
                                                     double height,
                                                     bool shrink) const;
    std::shared_ptr<const gfx::TextLayout> layoutWithOptions(
        const gfx::TextLayoutOptions& options) const;
    // Drops the remembered layouts: the text, its font, colour or state changed.
    void forgetLayouts();
    ContentSizeCategory contentSizeCategory() const;
    // The font again for the content size category, when it has a text style.
    void resolveTextStyle();
    double intrinsicWrapWidth() const;

    gfx::AttributedText content_;  // runs as given; the label's defaults are added when drawn
    bool attributed_ = false;
    gfx::Font font_;
    std::optional<gfx::TextStyle> textStyle_;  // the font's, when it has one
    bool fontIsPreferred_ = false;             // the style's own font, unchanged
    bool adjustsForCategory_ = false;
    gfx::Color textColor_ = gfx::Color::label();
    TextAlignment alignment_ = TextAlignment::Natural;
    int numberOfLines_ = 1;
    LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
    double hyphenationFactor_ = 0;
    // From the attributed text's paragraph (gfx::kHyphenationFactorAttribute).
    std::optional<double> paragraphHyphenationFactor_;
    bool adjustsFontSize_ = false;
    double minimumScaleFactor_ = 0;
    bool highlighted_ = false;
    std::optional<gfx::Color> highlightedTextColor_;
    bool enabled_ = true;
    double preferredMaxLayoutWidth_ = 0;
    double lastLayoutWidth_ = 0;  // for multi-line labels without a preferred width
    // The layouts of the drawn text asked for last, by options.
    static constexpr size_t kRememberedLayouts = 4;
    mutable std::vector<std::pair<gfx::TextLayoutOptions, std::shared_ptr<const gfx::TextLayout>>>
        layouts_;
};

}  // namespace ui
