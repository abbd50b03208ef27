/*
 * Implements a single-line text control: it measures, lays out and draws the text or placeholder,
 * and turns taps, key presses and edit actions into edits on editor_. User edits funnel through
 * replace, which asks the delegate, changes the core, then refreshes and sends EditingChanged;
 * clearText follows the same pattern with its own delegate question. placement is the shared
 * source of geometry for drawing, the caret, baselines and tap positions, and it also updates
 * scrollX_. The editing_ flag, set in beginEditing and cleared in endEditing, selects between the
 * truncated resting layout and the scrolling one, and decides which accessory views show.
 * Delegates and actions can re-enter the field, so methods hold a reference to it and check
 * editing_ again after calling out.
 */
#include "ui/text/TextField.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "base/NotificationCenter.h"
#include "gfx/Path.h"
#include "ui/app/Pasteboard.h"
#include "ui/views/Event.h"
#include "ui/views/Touch.h"
#include "ui/views/Window.h"

namespace ui {

namespace {

// Reserved in measuring, fitting and scrolling as well as drawn, so a caret after the last
// character still has room.
constexpr double kCaretWidth = 2;
constexpr double kCornerRadius = 5;
// Between the text and the clear button.
constexpr double kClearButtonGap = 4;
// How far around the clear button a tap still hits it.
constexpr double kClearButtonSlop = 6;
// Shrink-to-fit without a minimum size still stops somewhere.
constexpr double kSmallestScale = 0.05;

}  // namespace

TextField::TextField() {
    commonInit();
}

TextField::TextField(const gfx::Rect& frame) : Control(frame) {
    commonInit();
}

TextField::~TextField() = default;

void TextField::commonInit() {
    // With some border styles no background is painted, so whatever lies behind the field has to
    // show through.
    setOpaque(false);
    setContentMode(ViewContentMode::Redraw);
    setIsAccessibilityElement(true);
    setContentVerticalAlignment(ControlContentVerticalAlignment::Center);
}

// --- Text -----------------------------------------------------------------------------------

void TextField::setText(std::string text) {
    // Setting text from code refreshes the field but sends no EditingChanged; that event is sent
    // from replace and clearText.
    editor_.setContent(gfx::AttributedText(std::move(text)), false);
    contentDidChange();
}

base::AttributedString TextField::attributedText() const {
    // The defaults are filled into the returned value while the stored content keeps just its own
    // attributes, so a later setFont or setTextColor still reaches the runs that name none.
    return editor_.content()
        .withDefaults(gfx::TextAttributes::of(font_, textColor_))
        .toAttributedString();
}

void TextField::setAttributedText(const base::AttributedString& text) {
    setAttributedText(gfx::AttributedText::fromAttributedString(text));
}

void TextField::setAttributedText(const gfx::AttributedText& text) {
    editor_.setContent(text, true);
    contentDidChange();
}

void TextField::setPlaceholder(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    contentDidChange();
}

// For changes that can alter the field's natural size as well as its look. Setters that affect
// looks alone, such as setTextColor, call setNeedsDisplay directly.
void TextField::contentDidChange() {
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

std::string TextField::displayedText() const {
    if (!secure_)
        return text();
    std::string bullets;
    // One bullet per composed character, not per byte or UTF-16 unit, so an emoji with a modifier
    // shows as one bullet. displayIndex and textIndex rely on this same count.
    size_t n = base::composedCharacterSequenceRanges(text()).size();
    for (size_t i = 0; i < n; ++i)
        bullets += SecureBullet;
    return bullets;
}

gfx::AttributedText TextField::drawnText() const {
    gfx::TextAttributes defaults = gfx::TextAttributes::of(font_, textColor_);
    // A secure field draws its bullets with the default attributes, so styling stored in the
    // content does not show.
    if (secure_)
        return gfx::AttributedText(displayedText(), defaults);
    return editor_.content().withDefaults(defaults);
}

// --- Appearance -------------------------------------------------------------------------

void TextField::setFont(const gfx::Font& font) {
    font_ = font;
    contentDidChange();
}

void TextField::setTextColor(const gfx::Color& color) {
    textColor_ = color;
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void TextField::setBorderStyle(TextFieldBorderStyle style) {
    borderStyle_ = style;
    contentDidChange();
    setNeedsLayout();
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
    clearButtonMode_ = mode;
    contentDidChange();
}

void TextField::setLeftView(std::shared_ptr<View> view) {
    // The old view may have been moved to another parent since it was set; it is removed only
    // while it still belongs to this field.
    if (leftView_ && leftView_->superview().get() == this)
        leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    if (leftView_)
        addSubview(leftView_);
    contentDidChange();
    setNeedsLayout();
}

void TextField::setLeftViewMode(TextFieldViewMode mode) {
    leftViewMode_ = mode;
    contentDidChange();
    setNeedsLayout();
}

void TextField::setRightView(std::shared_ptr<View> view) {
    if (rightView_ && rightView_->superview().get() == this)
        rightView_->removeFromSuperview();
    rightView_ = std::move(view);
    if (rightView_)
        addSubview(rightView_);
    contentDidChange();
    setNeedsLayout();
}

void TextField::setRightViewMode(TextFieldViewMode mode) {
    rightViewMode_ = mode;
    contentDidChange();
    setNeedsLayout();
}

void TextField::setAdjustsFontSizeToFitWidth(bool adjusts) {
    adjustsFontSize_ = adjusts;
    setNeedsDisplay();
}

void TextField::setMinimumFontSize(double size) {
    // Negative sizes become 0. Zero means no chosen minimum, and kSmallestScale then sets the
    // limit.
    minimumFontSize_ = std::max(0.0, size);
    setNeedsDisplay();
}

void TextField::setSecureTextEntry(bool secure) {
    secure_ = secure;
    contentDidChange();
}

// --- Geometry -------------------------------------------------------------------------------

gfx::EdgeInsets TextField::padding() const {
    // textRectForBounds and sizeThatFits both take their insets from here, so a change moves the
    // text and resizes the field together.
    switch (borderStyle_) {
        case TextFieldBorderStyle::None:
            return {0, 0, 0, 0};
        case TextFieldBorderStyle::Line:
            return {4, 6, 4, 6};
        case TextFieldBorderStyle::Bezel:
            return {5, 6, 5, 6};
        case TextFieldBorderStyle::RoundedRect:
            return {7, 7, 7, 7};
    }
    return {};
}

// The answer depends on editing_, which is why beginEditing and endEditing both request layout:
// accessory views may have to appear or disappear.
bool TextField::showsInMode(TextFieldViewMode mode) const {
    switch (mode) {
        case TextFieldViewMode::Never:
            return false;
        case TextFieldViewMode::WhileEditing:
            return editing_;
        case TextFieldViewMode::UnlessEditing:
            return !editing_;
        case TextFieldViewMode::Always:
            return true;
    }
    return false;
}

// Depends on the text as well as on editing, so the first typed character can make the button
// appear and narrow the text rectangle.
bool TextField::clearButtonShown() const {
    return hasText() && isEnabled() && showsInMode(clearButtonMode_);
}

gfx::Rect TextField::leftViewRectForBounds(const gfx::Rect& bounds) const {
    gfx::Size s = leftView_ ? leftView_->bounds().size : gfx::Size{};
    // The view keeps its own size, touches the edge of the bounds without padding, and is centred
    // vertically. A missing view gives an empty rectangle.
    return {bounds.minX(), bounds.midY() - s.height / 2, s.width, s.height};
}

gfx::Rect TextField::rightViewRectForBounds(const gfx::Rect& bounds) const {
    gfx::Size s = rightView_ ? rightView_->bounds().size : gfx::Size{};
    return {bounds.maxX() - s.width, bounds.midY() - s.height / 2, s.width, s.height};
}

gfx::Rect TextField::clearButtonRectForBounds(const gfx::Rect& bounds) const {
    // The button sits inside the padding, or directly left of the right view when that view is
    // showing and reaches further in.
    double right = bounds.maxX() - padding().right;
    if (rightView_ && showsInMode(rightViewMode_))
        right = std::min(right, rightViewRectForBounds(bounds).minX());
    return {right - ClearButtonSize, bounds.midY() - ClearButtonSize / 2, ClearButtonSize,
            ClearButtonSize};
}

// Starts from the padded bounds and moves each side inward past whatever is shown there. An
// accessory replaces the padding rather than adding to it: in a 200-wide rounded field with a
// 30-wide left view, left is max(7, 30) = 30, right is 193, and the text gets 163.
gfx::Rect TextField::textRectForBounds(const gfx::Rect& bounds) const {
    gfx::EdgeInsets p = padding();
    double left = bounds.minX() + p.left;
    double right = bounds.maxX() - p.right;
    if (leftView_ && showsInMode(leftViewMode_))
        left = std::max(left, leftViewRectForBounds(bounds).maxX());
    if (rightView_ && showsInMode(rightViewMode_))
        right = std::min(right, rightViewRectForBounds(bounds).minX());
    if (clearButtonShown())
        right = std::min(right, clearButtonRectForBounds(bounds).minX() - kClearButtonGap);
    // Wide accessories in a narrow field can push left past right; the size is held at zero
    // instead of going negative.
    return {left, bounds.minY() + p.top, std::max(0.0, right - left),
            std::max(0.0, bounds.height() - p.vertical())};
}

gfx::Rect TextField::editingRectForBounds(const gfx::Rect& bounds) const {
    return textRectForBounds(bounds);
}

gfx::Rect TextField::placeholderRectForBounds(const gfx::Rect& bounds) const {
    return textRectForBounds(bounds);
}

double TextField::shrinkScale(const gfx::AttributedText& text, double width) const {
    // The smallest allowed scale is the minimum size relative to the font: 10 on a 20-point font
    // gives 0.5. A minimum at or above the font size leaves nothing to shrink, so the scale is 1.
    double minimum = std::max(kSmallestScale, minimumFontSize_ / font_.pointSize());
    if (minimum >= 1 || width <= 0)
        return 1;
    gfx::TextLayoutOptions o;
    // The caret's width is taken off first, so that text shrunk to fit does not fill the place
    // where the caret goes.
    o.width = width - kCaretWidth;
    o.numberOfLines = 1;
    o.minimumScaleFactor = minimum;
    return gfx::TextLayout::cached(text, o)->actualScaleFactor();
}

// Works out what is shown, its layout and the point where the layout is drawn. Although const, it
// updates scrollX_ while editing, so the scroll position follows the caret whenever drawing, the
// caret or a tap asks for the placement.
TextField::Placement TextField::placement() const {
    Placement pl;
    const gfx::Rect b = bounds();
    pl.rect = editing_ ? editingRectForBounds(b) : textRectForBounds(b);
    const gfx::Rect& r = pl.rect;
    const bool rtl =
        effectiveUserInterfaceLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft;

    gfx::AttributedText shown;
    // Placeholder and empty exclude each other, and both are false when there is text. Even with
    // nothing to show a layout is built from the empty placeholder, so callers can use pl.layout
    // without a null check.
    if (editor_.content().isEmpty()) {
        pl.placeholder = !placeholder_.empty();
        pl.empty = !pl.placeholder;
        shown = gfx::AttributedText(placeholder_,
                                    gfx::TextAttributes::of(font_, gfx::Color::placeholderText()));
    } else {
        shown = drawnText();
    }
    TextAlignment alignment = alignment_;
    // Natural and justified text take the side that the interface direction reads from, since one
    // line has nothing to justify.
    if (alignment == TextAlignment::Natural || alignment == TextAlignment::Justified)
        alignment = rtl ? TextAlignment::Right : TextAlignment::Left;

    gfx::TextLayoutOptions o;
    o.numberOfLines = 1;
    o.rightToLeft = rtl;
    if (!editing_) {
        // At rest the layout does the aligning, truncating and shrinking within the rectangle's
        // width, so the origin's x stays at the rectangle's left edge.
        o.width = r.width();
        o.paragraph.alignment = alignment;
        o.paragraph.lineBreakMode = gfx::LineBreakMode::TruncateTail;
        if (adjustsFontSize_ && !pl.placeholder) {
            double minimum = std::max(kSmallestScale, minimumFontSize_ / font_.pointSize());
            if (minimum < 1)
                o.minimumScaleFactor = minimum;
        }
        pl.layout = gfx::TextLayout::cached(shown, o);
    } else {
        // While editing the line does not wrap or truncate: it scrolls sideways
        // to keep the caret in view.
        if (adjustsFontSize_ && !pl.placeholder) {
            // Here the text itself is scaled before layout, so caret positions and tap hits are
            // measured on the shrunken glyphs.
            double scale = shrinkScale(shown, r.width());
            if (scale < 1)
                shown = shown.scaled(scale);
        }
        o.width = 0;
        // Left-aligned whatever the field's alignment, because the origin computed below places
        // the line. Aligning in both places would shift it twice.
        o.paragraph.alignment = TextAlignment::Left;
        o.paragraph.lineBreakMode = gfx::LineBreakMode::Clip;
        pl.layout = gfx::TextLayout::cached(shown, o);
    }

    // A layout without height falls back to the font's line height, which keeps the vertical
    // centring and the baseline steady in an empty field.
    double height = pl.layout->size().height;
    if (height <= 0)
        height = font_.lineHeight();
    double y = r.minY() + (r.height() - height) / 2;
    double x = r.minX();
    if (editing_) {
        double width = pl.empty ? 0 : pl.layout->size().width;
        // A line that fits drops any old scroll and is aligned by hand. In a 200-wide rectangle,
        // 100-wide text starts at 50 when centred and at 98 when right-aligned, where the last 2
        // are for the caret.
        if (width + kCaretWidth <= r.width()) {
            scrollX_ = 0;
            if (alignment == TextAlignment::Center) {
                x += (r.width() - width) / 2;
            } else if (alignment == TextAlignment::Right) {
                x += r.width() - width - kCaretWidth;
            }
        } else {
            // Scrolls by the least amount that brings the caret into view. For 300-wide text in a
            // 200-wide rectangle, visible is 198: a caret at 300 sets scrollX_ to 102, and moving
            // it back to 50 sets it to 50.
            double caret = pl.layout->caretRect(displayIndex(caretIndex())).minX();
            double visible = r.width() - kCaretWidth;
            if (caret - scrollX_ < 0)
                scrollX_ = caret;
            if (caret - scrollX_ > visible)
                scrollX_ = caret - visible;
            // After a deletion the old offset could leave a gap on the right, so it is limited to
            // the overflow. The upper bound is positive here, because this branch runs when width
            // exceeds visible.
            scrollX_ = std::clamp(scrollX_, 0.0, width - visible);
            x -= scrollX_;
        }
    }
    pl.origin = {x, y};
    return pl;
}

// Maps a UTF-16 offset in the text to an index in the layout. In a secure field it counts the
// characters that end at or before the offset: for "a", a two-unit emoji and "b", offset 3 gives
// bullet index 2.
size_t TextField::displayIndex(int64_t index) const {
    if (!secure_)
        return static_cast<size_t>(std::max<int64_t>(0, index));
    size_t n = 0;
    for (const base::Range& r : base::composedCharacterSequenceRanges(text())) {
        if (r.end() <= index)
            ++n;
    }
    return n;
}

// The reverse of displayIndex, for taps. In the same secure example bullet index 2 gives offset 3,
// the end of the second character, and an index past the last bullet gives the end of the text, so
// the caret cannot land inside a character.
int64_t TextField::textIndex(size_t index) const {
    if (!secure_)
        return static_cast<int64_t>(index);
    auto ranges = base::composedCharacterSequenceRanges(text());
    if (index == 0 || ranges.empty())
        return 0;
    return ranges[std::min(index, ranges.size()) - 1].end();
}

std::optional<gfx::Rect> TextField::caretRect() const {
    if (!editing_ || !showsCaret())
        return std::nullopt;
    Placement pl = placement();
    if (editor_.content().isEmpty()) {
        double h = font_.lineHeight();
        double x = pl.origin.x;
        if (pl.placeholder) {
            // Where the text will start, not after the placeholder.
            TextAlignment a = pl.layout->resolvedAlignment();
            x = a == TextAlignment::Center  ? pl.rect.midX()
                : a == TextAlignment::Right ? pl.rect.maxX() - kCaretWidth
                                            : pl.rect.minX();
        }
        // With no text to measure, the caret takes the font's line height and is centred in the
        // text rectangle.
        return gfx::Rect{x, pl.rect.midY() - h / 2, kCaretWidth, h};
    }
    // The layout answers in its own coordinates; adding the origin brings in alignment and
    // scrolling.
    gfx::Rect c = pl.layout->caretRect(displayIndex(caretIndex()));
    return gfx::Rect{c.minX() + pl.origin.x, c.minY() + pl.origin.y, kCaretWidth, c.height()};
}

// --- Measuring ----------------------------------------------------------------------------

gfx::Size TextField::sizeThatFits(gfx::Size) const {
    // The proposed size is ignored, as one line has a single natural size. Text 100 wide in a
    // rounded field needs 100 + 2 for the caret + 14 padding = 116 before accessories.
    gfx::TextLayoutOptions o;
    o.numberOfLines = 1;
    gfx::Size text = gfx::TextLayout::sizeThatFits(drawnText(), {0, 0}, o);
    // The wider of text and placeholder counts, so the field does not become narrower than its
    // placeholder once typing starts.
    if (!placeholder_.empty()) {
        gfx::Size p = gfx::TextLayout::sizeThatFits(
            gfx::AttributedText(placeholder_, gfx::TextAttributes::of(font_)), {0, 0}, o);
        text.width = std::max(text.width, p.width);
    }
    gfx::EdgeInsets p = padding();
    double width = text.width + kCaretWidth + p.horizontal();
    double height = std::max(text.height, std::ceil(font_.lineHeight())) + p.vertical();
    // Accessories count unless their mode is Never, even while hidden, so the natural size stays
    // the same when editing begins or ends.
    if (leftView_ && leftViewMode_ != TextFieldViewMode::Never) {
        width += leftView_->bounds().width();
        height = std::max(height, leftView_->bounds().height());
    }
    if (rightView_ && rightViewMode_ != TextFieldViewMode::Never) {
        width += rightView_->bounds().width();
        height = std::max(height, rightView_->bounds().height());
    }
    if (clearButtonMode_ != TextFieldViewMode::Never)
        width += ClearButtonSize + kClearButtonGap;
    return {std::ceil(width), std::ceil(height)};
}

gfx::Size TextField::intrinsicContentSize() const {
    return sizeThatFits({0, 0});
}

double TextField::firstBaselineOffsetFromTop() const {
    Placement pl = placement();
    double baseline = pl.empty ? font_.ascender() : pl.layout->firstBaseline();
    // The origin is in bounds coordinates, so minY is subtracted to get a distance from the top
    // edge.
    return pl.origin.y - bounds().minY() + baseline;
}

double TextField::lastBaselineOffsetFromBottom() const {
    return bounds().height() - firstBaselineOffsetFromTop();
}

// --- Layout and drawing ---------------------------------------------------------------------

void TextField::layoutSubviews() {
    Control::layoutSubviews();
    const gfx::Rect b = bounds();
    if (leftView_) {
        // Visibility follows the same showsInMode test that textRectForBounds uses, so the text
        // gives up room just for views that are on screen.
        leftView_->setHidden(!showsInMode(leftViewMode_));
        leftView_->setFrame(leftViewRectForBounds(b));
    }
    if (rightView_) {
        rightView_->setHidden(!showsInMode(rightViewMode_));
        rightView_->setFrame(rightViewRectForBounds(b));
    }
}

void TextField::draw(gfx::Context& context, const gfx::Rect&) {
    const gfx::Rect b = borderRectForBounds(bounds());
    switch (borderStyle_) {
        case TextFieldBorderStyle::None:
            break;
        case TextFieldBorderStyle::Line:
            context.setStrokeColor(gfx::Color::label());
            context.setLineWidth(1);
            // A 1-wide stroke is centred on its path; the half-point inset keeps its outer half
            // from falling outside the bounds.
            context.strokeRect(b.insetBy(0.5, 0.5));
            break;
        case TextFieldBorderStyle::Bezel:
            context.setStrokeColor(gfx::Color::systemGray2());
            context.setLineWidth(1);
            context.strokeRect(b.insetBy(0.5, 0.5));
            // A darker top edge makes the bezel look sunken.
            context.setStrokeColor(gfx::Color::secondaryLabel());
            context.strokeLine({b.minX(), b.minY() + 0.5}, {b.maxX(), b.minY() + 0.5});
            break;
        case TextFieldBorderStyle::RoundedRect: {
            gfx::Path shape = gfx::Path::roundedRect(b.insetBy(0.5, 0.5), kCornerRadius);
            context.setFillColor(gfx::Color::systemBackground());
            context.fillPath(shape);
            context.setStrokeColor(gfx::Color::systemGray4());
            context.setLineWidth(1);
            context.strokePath(shape);
            break;
        }
    }

    Placement pl = placement();
    if (editing_ && allowsSelection() && editor_.selection().length > 0 &&
        !editor_.content().isEmpty()) {
        // Selection offsets go through displayIndex, since the layout of a secure field holds
        // bullets and not the text. The highlight is filled before the text so that the glyphs
        // stay on top.
        gfx::Rect from = pl.layout->caretRect(displayIndex(editor_.selection().location));
        gfx::Rect to = pl.layout->caretRect(displayIndex(editor_.selection().end()));
        // In right-to-left text the start of the selection can lie to the right of its end, so the
        // two edges are sorted to keep the width positive.
        double x0 = std::min(from.minX(), to.minX()), x1 = std::max(from.minX(), to.minX());
        context.setFillColor(tintColor().withAlpha(0.25));
        context.fillRect({pl.origin.x + x0, pl.origin.y + from.minY(), x1 - x0, from.height()});
    }
    if (!pl.empty) {
        context.save();
        // While editing, a long line is laid out at full length and shifted by scrollX_; the clip
        // keeps it off the border and accessories. Save and restore confine the clip to the text.
        context.clipToRect(pl.rect);
        context.setFillColor(textColor_);
        pl.layout->draw(context, pl.origin);
        context.restore();
    }
    // A caret and a highlighted selection are not shown together. caretRect can still return
    // nothing when the field is set to show no caret.
    if (editing_ && editor_.selection().length == 0) {
        if (auto caret = caretRect()) {
            context.setFillColor(tintColor());
            context.fillRect(*caret);
        }
    }
    if (clearButtonShown()) {
        gfx::Rect r = clearButtonRectForBounds(bounds()).insetBy(2, 2);
        context.setFillColor(gfx::Color::systemGray3());
        context.fillEllipse(r);
        gfx::Point c = r.center();
        // The cross reaches a fifth of the circle's width from the centre in each direction: 3.2
        // for a circle 16 wide.
        double arm = r.width() * 0.2;
        context.setStrokeColor(gfx::Color::systemBackground());
        context.setLineWidth(1.5);
        context.strokeLine({c.x - arm, c.y - arm}, {c.x + arm, c.y + arm});
        context.strokeLine({c.x - arm, c.y + arm}, {c.x + arm, c.y - arm});
    }
}

std::optional<std::string> TextField::accessibilityValue() const {
    // A value set on the view wins. Otherwise the displayed text is reported, so a secure field
    // gives its bullets and not what was typed.
    if (auto v = View::accessibilityValue())
        return v;
    return editor_.content().isEmpty() ? placeholder_ : displayedText();
}

// --- Editing ----------------------------------------------------------------------------------

void TextField::setSelectedRange(base::Range range) {
    editor_.setSelectedRange(range);
    collapseSelectionIfNotAllowed();
    setNeedsDisplay();
}

// Must follow any call that can create a selection in the core, which knows nothing of
// allowsSelection. The caret is left at the selection's end.
void TextField::collapseSelectionIfNotAllowed() {
    if (!allowsSelection() && editor_.selection().length > 0)
        editor_.setCaret(editor_.selection().end());
}

int64_t TextField::caretIndex() const {
    return editor_.caretIndex();
}

// The common path for typing, deleting, cutting and pasting. Returns false, with the text
// untouched, when the delegate refuses; a missing delegate counts as consent.
bool TextField::replace(base::Range range, const std::string& replacement) {
    // The delegate or an action handler may drop the last outside reference to the field; this one
    // keeps it alive until the method returns. The field must therefore be owned by a shared_ptr.
    std::shared_ptr<View> keep = shared_from_this();
    if (auto d = delegate();
        d && !d->textFieldShouldChangeCharactersInRange(*this, range, replacement)) {
        return false;
    }
    // The delegate may have set the text itself: the core clamps the range.
    editor_.replace(range, replacement);
    // Refreshed before the event goes out, so a handler that reads sizes or the text sees the new
    // state.
    contentDidChange();
    sendActionsForControlEvents(ControlEventEditingChanged);
    return true;
}

void TextField::insertText(const std::string& text) {
    if (text.empty())
        return;
    replace(editor_.selection(), text);
}

void TextField::deleteBackward() {
    if (auto range = editor_.rangeToDeleteBackward())
        replace(*range, "");
}

void TextField::moveCaret(bool forward, bool extend) {
    // Where selection is not allowed, shift with an arrow key moves the caret as a plain arrow
    // would.
    editor_.moveCaret(forward, extend && allowsSelection());
    setNeedsDisplay();
}

void TextField::selectAll() {
    if (!allowsSelection())
        return;
    editor_.selectAll();
    setNeedsDisplay();
}

void TextField::copySelection() {
    // A secure field's text never leaves it.
    if (!secure_)
        editor_.copySelection();
}

void TextField::paste() {
    auto pasted = TextEditingCore::pasteboardText();
    if (!pasted)
        return;
    // One line: line breaks become spaces.
    std::string line = *pasted;
    // Each break character is replaced by itself, so "a\r\nb" becomes "a", two spaces and "b".
    // Working on bytes cannot split a UTF-8 character, as its multi-byte sequences contain no
    // ASCII bytes.
    for (char& c : line) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    replace(editor_.selection(), line);
}

// Asks its own delegate question instead of going through replace, so
// textFieldShouldChangeCharactersInRange is not called. The attributed flag is kept, and a field
// that was not being edited then tries to start.
void TextField::clearText() {
    std::shared_ptr<View> keep = shared_from_this();
    if (auto d = delegate(); d && !d->textFieldShouldClear(*this))
        return;
    editor_.setContent(gfx::AttributedText(), editor_.isAttributed());
    contentDidChange();
    sendActionsForControlEvents(ControlEventEditingChanged);
    if (!editing_)
        becomeFirstResponder();
}

void TextField::handleReturn() {
    std::shared_ptr<View> keep = shared_from_this();
    if (auto d = delegate(); d && !d->textFieldShouldReturn(*this))
        return;
    // Ending on exit dismisses only when someone listens for it.
    bool dismisses = (allControlEvents() & ControlEventEditingDidEndOnExit) != 0;
    sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
    // A handler may already have ended editing, for example by moving focus to the next field;
    // then there is nothing left to resign.
    if (dismisses && editing_)
        resignFirstResponder();
}

// Returns true when the key was consumed, and pressesBegan passes on the rest. Commands recognised
// but without effect, such as Copy with no selection, still count as consumed.
bool TextField::handleKey(const Key& key) {
    TextEditingKey k = TextEditingCore::interpretKey(key, false);
    switch (k.command) {
        case TextEditingCommand::None:
            return false;
        case TextEditingCommand::Copy:
            copySelection();
            return true;
        case TextEditingCommand::Cut:
            // Checked here as well as in copySelection: without the secure test, cutting would
            // delete the text while nothing reached the pasteboard.
            if (!secure_ && editor_.selection().length > 0) {
                copySelection();
                replace(editor_.selection(), "");
            }
            return true;
        case TextEditingCommand::Paste:
            paste();
            return true;
        case TextEditingCommand::SelectAll:
            selectAll();
            return true;
        case TextEditingCommand::MoveLeft:
        case TextEditingCommand::MoveRight:
            moveCaret(k.command == TextEditingCommand::MoveRight, k.extend);
            return true;
        case TextEditingCommand::Return:
            handleReturn();
            return true;
        case TextEditingCommand::DeleteBackward:
            deleteBackward();
            return true;
        case TextEditingCommand::InsertText:
            insertText(k.text);
            return true;
    }
    return false;
}

void TextField::pressesBegan(const std::vector<Press>& presses, const Event& event) {
    if (!editing_) {
        Control::pressesBegan(presses, event);
        return;
    }
    std::shared_ptr<View> keep = shared_from_this();
    std::vector<Press> unhandled;
    for (const Press& press : presses) {
        // editing_ is tested again for each press, since a Return earlier in the same batch can
        // end editing; later presses then go on to Control instead of changing the text.
        if (!editing_ || !handleKey(press.key))
            unhandled.push_back(press);
    }
    if (!unhandled.empty())
        Control::pressesBegan(unhandled, event);
}

// Tells which edit actions apply right now; outside editing none do. Copy and cut are refused for
// a secure field, while delete is allowed because it reveals nothing.
bool TextField::canPerformAction(const std::string& action, Responder*) const {
    if (!editing_)
        return false;
    if (action == EditingActionCopy || action == EditingActionCut)
        return !secure_ && editor_.selection().length > 0;
    if (action == EditingActionDelete)
        return editor_.selection().length > 0;
    if (action == EditingActionPaste)
        return Pasteboard::general().hasStrings();
    // Not offered once the selection already covers the text. Lengths are compared in UTF-16
    // units, the same unit the selection uses.
    if (action == EditingActionSelectAll)
        return allowsSelection() && hasText() &&
               editor_.selection().length < base::utf16Length(text());
    return false;
}

// Repeats the conditions on editing, secure entry and selection instead of relying on an earlier
// canPerformAction, as the state may have changed or the caller may not have asked.
void TextField::performEditingAction(const std::string& action, Responder*) {
    if (!editing_)
        return;
    if (action == EditingActionCopy) {
        copySelection();
    } else if (action == EditingActionCut) {
        if (!secure_ && editor_.selection().length > 0) {
            copySelection();
            replace(editor_.selection(), "");
        }
    } else if (action == EditingActionDelete) {
        if (editor_.selection().length > 0)
            replace(editor_.selection(), "");
    } else if (action == EditingActionPaste) {
        paste();
    } else if (action == EditingActionSelectAll) {
        selectAll();
    }
}

// --- First responder ------------------------------------------------------------------------

bool TextField::canBecomeFirstResponder() const {
    return isEnabled() && window() != nullptr;
}

// Already having focus returns true without asking the delegate again. Otherwise the cheap check,
// the delegate and the base class each get a chance to refuse before beginEditing changes state,
// so a refusal leaves the field as it was.
bool TextField::becomeFirstResponder() {
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    std::shared_ptr<View> keep = shared_from_this();
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this))
        return false;
    if (!Control::becomeFirstResponder())
        return false;
    beginEditing();
    return true;
}

bool TextField::resignFirstResponder() {
    std::shared_ptr<View> keep = shared_from_this();
    // The delegate is asked only during editing. Its refusal keeps both the focus and the editing
    // state.
    if (editing_) {
        if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this))
            return false;
    }
    if (!Control::resignFirstResponder())
        return false;
    // Checked again because the calls above may have ended editing already; a second endEditing
    // would repeat the notifications.
    if (editing_)
        endEditing();
    return true;
}

void TextField::beginEditing() {
    // Set before the delegate and the event, so that handlers see the field as editing and may end
    // it again from inside their call.
    editing_ = true;
    editor_.setCaret(editor_.length());
    scrollX_ = 0;
    setNeedsDisplay();
    setNeedsLayout();
    if (auto d = delegate())
        d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidBegin);
    // The delegate or an action may have ended editing just now; input views shown then would stay
    // up for a field that no longer takes input.
    if (editing_)
        showInputViews(window());
}

void TextField::endEditing() {
    // Cleared first, so a handler that calls resignFirstResponder or forceEndEditing from the
    // notifications below does not run this a second time.
    editing_ = false;
    hideInputViews();
    // The selection collapses to its end and the scroll is reset, so the resting layout starts
    // from the beginning of the line.
    editor_.setCaret(editor_.selection().end());
    scrollX_ = 0;
    setNeedsDisplay();
    setNeedsLayout();
    if (auto d = delegate())
        d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidEnd);
}

// Ends editing for a field that gets disabled or leaves its window. The check on editing_ lets
// both callers use it without looking at the state first.
void TextField::forceEndEditing() {
    if (!editing_)
        return;
    if (auto w = window(); w && w->firstResponder().get() == this)
        w->setFirstResponder(nullptr);
    endEditing();
}

void TextField::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    if (!enabled)
        forceEndEditing();
}

void TextField::willMoveToWindow(Window* newWindow) {
    Control::willMoveToWindow(newWindow);
    // window() still gives the current window here, so a move within the same window leaves
    // editing alone.
    if (newWindow != window().get())
        forceEndEditing();
}

void TextField::endTracking(const Touch* touch, const Event* event) {
    Control::endTracking(touch, event);
    // A tap counts only when it ends inside an enabled field; a missing touch or a finger that
    // slid off does nothing more.
    if (!touch || !isTouchInside() || !isEnabled())
        return;
    gfx::Point p = touch->locationInView(this);
    // Tested before focus is handled, so a tap on the button clears at once even when the field is
    // not being edited. The negative inset grows the target by 6 on each side.
    if (clearButtonShown() && clearButtonRectForBounds(bounds())
                                  .insetBy(-kClearButtonSlop, -kClearButtonSlop)
                                  .contains(p)) {
        clearText();
        return;
    }
    if (!editing_) {
        // The tap that starts editing does not position the caret; beginEditing puts it at the end
        // of the text.
        becomeFirstResponder();
        return;
    }
    // Already editing: the caret goes where the tap was.
    if (editor_.content().isEmpty())
        return;
    Placement pl = placement();
    // Subtracting the origin undoes alignment and scrolling, which turns the tap into the layout's
    // coordinates. textIndex then converts a bullet position to a text offset in a secure field.
    size_t index = pl.layout->characterIndexAt({p.x - pl.origin.x, p.y - pl.origin.y});
    editor_.setCaret(textIndex(index));
    setNeedsDisplay();
}

}  // namespace ui
