/*
 * Draws, scrolls and edits a block of wrapped text, using an editing core for the text and
 * selection and a text layout for measuring, hit testing and drawing. Keys, editing actions and
 * pastes end in replace(), which asks the delegate, changes the text, scrolls the caret into view
 * and reports the change. Scrolling moves the origin of the bounds, so text, caret and touches
 * share one coordinate space. Two flags steer the rest: focused_ means the view takes keys and
 * shows a selection, editing_ means it also shows a caret and tells the delegate when editing
 * ends. Becoming first responder sets them, and resigning, leaving the window or losing
 * editability clears them.
 */
#include "ui/text/TextView.h"

#include "ui/app/Application.h"

#include <algorithm>
#include <cmath>

#include "base/Make.h"
#include "ui/app/Application.h"
#include "ui/app/Pasteboard.h"
#include "ui/gestures/PanGestureRecognizer.h"
#include "ui/views/Event.h"
#include "ui/views/Touch.h"
#include "ui/views/Window.h"

namespace ui {

namespace {

constexpr double kCaretWidth = 2;

}  // namespace

TextView::TextView() {
    commonInit();
}

TextView::TextView(const gfx::Rect& frame) : View(frame) {
    commonInit();
}

TextView::~TextView() = default;

// Shared by both constructors. Clipping matters because scrolled text extends past the bounds, and
// the redraw content mode because a new width wraps the lines differently, so stretching the old
// drawing would be wrong.
void TextView::commonInit() {
    setClipsToBounds(true);
    setBackgroundColor(gfx::Color::systemBackground());
    setContentMode(ViewContentMode::Redraw);
    setIsAccessibilityElement(true);
}

// The recognizer is built here and not in the constructor because weak_from_this() yields nothing
// until a shared pointer owns the view. The view holds the recognizer and the recognizer holds the
// callback, so the callback keeps a weak pointer; a strong one would form a cycle and the view
// would not be freed.
void TextView::didCreate() {
    View::didCreate();
    pan_ = base::make<PanGestureRecognizer>();
    std::weak_ptr<View> weak = weak_from_this();
    pan_->addTarget([weak](GestureRecognizer& r) {
        if (auto self = std::static_pointer_cast<TextView>(weak.lock()))
            self->handlePan(static_cast<PanGestureRecognizer&>(r));
    });
    addGestureRecognizer(pan_);
}

// --- Text -----------------------------------------------------------------------------------

void TextView::setText(std::string text) {
    // Setting the text from code bypasses replace(), so it works on a read-only view and the
    // delegate is neither asked nor told.
    editor_.setContent(gfx::AttributedText(std::move(text)), false);
    contentDidChange();
}

// Built from the drawn text, so runs that left the font or colour unset come back with the view's
// own values filled in.
base::AttributedString TextView::attributedText() const {
    return drawnText().toAttributedString();
}

void TextView::setAttributedText(const base::AttributedString& text) {
    setAttributedText(gfx::AttributedText::fromAttributedString(text));
}

void TextView::setAttributedText(const gfx::AttributedText& text) {
    editor_.setContent(text, true);
    contentDidChange();
}

// Call this after a change that can alter the height of the text. The layout pass it requests also
// runs setContentOffset() again, which pulls the scroll position back if the text became shorter.
void TextView::contentDidChange() {
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
    setNeedsLayout();
}

gfx::AttributedText TextView::drawnText() const {
    return editor_.content().withDefaults(gfx::TextAttributes::of(font_, textColor_));
}

// --- Appearance -------------------------------------------------------------------------

void TextView::setFont(const gfx::Font& font) {
    font_ = font;
    contentDidChange();
}

void TextView::setTextColor(const gfx::Color& color) {
    textColor_ = color;
    setNeedsDisplay();
}

// Alignment shifts lines sideways within the same width and leaves the height alone, so a redraw
// is enough. The next draw picks it up because layoutForWidth() passes the current value in its
// options.
void TextView::setTextAlignment(gfx::TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void TextView::setTextContainerInset(const gfx::EdgeInsets& inset) {
    inset_ = inset;
    contentDidChange();
}

void TextView::setLineFragmentPadding(double padding) {
    if (padding == lineFragmentPadding_)
        return;
    lineFragmentPadding_ = padding;
    contentDidChange();
}

void TextView::setMaximumNumberOfLines(int lines) {
    // Negative counts become 0 before the comparison, so passing -3 to a view already at 0 changes
    // nothing.
    lines = std::max(0, lines);
    if (lines == maximumNumberOfLines_)
        return;
    maximumNumberOfLines_ = lines;
    contentDidChange();
}

void TextView::setLineBreakMode(gfx::LineBreakMode mode) {
    if (mode == lineBreakMode_)
        return;
    lineBreakMode_ = mode;
    contentDidChange();
}

void TextView::setScrollEnabled(bool enabled) {
    if (enabled == scrollEnabled_)
        return;
    scrollEnabled_ = enabled;
    // Goes straight to setBounds() because setContentOffset() returns early once scrolling is off.
    // Without this reset, text scrolled down by 80 would stay shifted with no way to scroll it
    // back.
    if (!enabled)
        setBounds({{0, 0}, bounds().size});
    contentDidChange();
}

// Turning editability off during editing drops the focus without asking the delegate whether
// editing should end. Turning it on does not start editing; that happens when the view next
// becomes first responder.
void TextView::setEditable(bool editable) {
    editable_ = editable;
    if (!editable && editing_)
        forceEndEditing();
}

void TextView::setSelectable(bool selectable) {
    selectable_ = selectable;
    // An editable view keeps its focus when it stops being selectable, since either property alone
    // is enough to be first responder.
    if (!selectable && !editable_)
        forceEndEditing();
}

// --- Layout -----------------------------------------------------------------------------------

std::shared_ptr<const gfx::TextLayout> TextView::layoutForWidth(double width) const {
    // Measuring, drawing, hit testing and caret placement must all use the layout built from these
    // options; a different width or line limit in one of them would put the caret or a tap on the
    // wrong character. With insets of 8 on both sides and a padding of 5, a width of 100 leaves 74
    // for the text. A width of 20 would leave -6, and the floor of 1 keeps that from reaching 0,
    // which would turn wrapping off.
    gfx::TextLayoutOptions o;
    o.numberOfLines = maximumNumberOfLines_;
    o.paragraph.alignment = alignment_;
    o.paragraph.lineBreakMode = lineBreakMode_;
    o.rightToLeft =
        effectiveUserInterfaceLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft;
    // Width 0 is unlimited: the natural width.
    o.width = width > 0 ? std::max(1.0, width - inset_.horizontal() - 2 * lineFragmentPadding_) : 0;
    return gfx::TextLayout::cached(drawnText(), o);
}

std::shared_ptr<const gfx::TextLayout> TextView::currentLayout() const {
    return layoutForWidth(bounds().width());
}

// The scroll offset is not subtracted here: it is the origin of the bounds, and these are bounds
// coordinates.
gfx::Point TextView::textOrigin() const {
    return {inset_.left + lineFragmentPadding_, inset_.top};
}

double TextView::textHeight(const gfx::TextLayout& layout) const {
    // An empty text still has the line the caret sits on.
    return std::max(layout.size().height, font_.lineHeight());
}

// A positive width is kept and the height follows from wrapping to it; a width of 0 measures the
// text unwrapped and adds the insets and padding.
gfx::Size TextView::sizeThatFits(gfx::Size size) const {
    auto layout = layoutForWidth(size.width);
    double width = size.width > 0
                       ? size.width
                       : layout->size().width + inset_.horizontal() + 2 * lineFragmentPadding_;
    double height = inset_.vertical() + textHeight(*layout);
    // Rounds up to whole points, but takes off a tiny amount first so that floating-point noise
    // does not add a point: 40.0000000001 gives 40, while 40.2 gives 41.
    return {std::ceil(width - 1e-9), std::ceil(height - 1e-9)};
}

gfx::Size TextView::contentSize() const {
    return {bounds().width(), inset_.vertical() + textHeight(*currentLayout())};
}

// A scrolling view can show its text at whatever height it gets, so it reports no height of its
// own text. Otherwise the height is that of the text wrapped to the current width, which is why
// layoutSubviews() invalidates it when the width changes.
gfx::Size TextView::intrinsicContentSize() const {
    if (scrollEnabled_)
        return View::intrinsicContentSize();
    return {NoIntrinsicMetric, sizeThatFits({bounds().width(), 0}).height};
}

double TextView::firstBaselineOffsetFromTop() const {
    return inset_.top + currentLayout()->firstBaseline();
}

double TextView::lastBaselineOffsetFromBottom() const {
    // From the bottom of the text, not of the bounds, so a view the engine is
    // still sizing does not move its own baseline.
    auto layout = currentLayout();
    // With insets of 8 above and below, a text height of 40 and a last baseline at 36, this is 16
    // + 40 - (8 + 36) = 12.
    return inset_.vertical() + textHeight(*layout) - (inset_.top + layout->lastBaseline());
}

// Scrolling is vertical, so the x value is dropped and y is held between 0 and the hidden height.
// With content 500 tall in a view of 200, y may run from 0 to 300; -20 becomes 0 and 350 becomes
// 300. Content shorter than the view gives a maximum of 0.
void TextView::setContentOffset(gfx::Point offset) {
    if (!scrollEnabled_)
        return;
    double maxY = std::max(0.0, contentSize().height - bounds().height());
    offset = {0, std::clamp(offset.y, 0.0, maxY)};
    if (offset == bounds().origin)
        return;
    setBounds({offset, bounds().size});
}

void TextView::layoutSubviews() {
    View::layoutSubviews();
    // Without scrolling the intrinsic height follows the width.
    if (!scrollEnabled_ && bounds().width() != intrinsicWidth_) {
        intrinsicWidth_ = bounds().width();
        invalidateIntrinsicContentSize();
    }
    setContentOffset(contentOffset());  // the content may have shrunk
}

bool TextView::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
    // The pan begins only when there is hidden text to scroll to; other recognizers follow the
    // base class.
    if (&recognizer == pan_.get())
        return scrollEnabled_ && contentSize().height > bounds().height();
    return View::gestureRecognizerShouldBegin(recognizer);
}

// The translation is applied to the offset saved at the start, not added to the current one, so
// repeated updates do not accumulate. From an offset of 120, a drag 30 points up gives a
// translation of -30 and an offset of 150. The first state falls through so that movement already
// made when the pan is recognised counts too.
void TextView::handlePan(PanGestureRecognizer& pan) {
    switch (pan.state()) {
        case GestureRecognizer::State::Began:
            panStartOffset_ = contentOffset();
            [[fallthrough]];
        case GestureRecognizer::State::Changed:
        case GestureRecognizer::State::Ended: {
            gfx::Point t = pan.translationInView(this);
            setContentOffset({0, panStartOffset_.y - t.y});
            break;
        }
        default:
            break;
    }
}

// Scrolls just far enough to show the lines holding both ends of the range, and not at all if they
// are already in view. Negative indexes count as 0. With scrolling off the final call does
// nothing.
void TextView::scrollRangeToVisible(base::Range range) {
    auto layout = currentLayout();
    gfx::Point o = textOrigin();
    gfx::Rect first = layout->caretRect(static_cast<size_t>(std::max<int64_t>(0, range.location)));
    gfx::Rect last = layout->caretRect(static_cast<size_t>(std::max<int64_t>(0, range.end())));
    double top = o.y + first.minY();
    double bottom = o.y + last.maxY();
    gfx::Point offset = contentOffset();
    if (bottom > offset.y + bounds().height())
        offset.y = bottom - bounds().height();
    // Checked after the bottom edge so that the top wins when the range is taller than the view.
    // In a view 100 tall at offset 0, a range from 150 to 270 first gives 170, then 150, which
    // shows its beginning.
    if (top < offset.y)
        offset.y = top;
    setContentOffset(offset);
}

void TextView::keepCaretVisible() {
    int64_t caret = caretIndex();
    scrollRangeToVisible({caret, 0});
}

// Empty unless editing, so a focused read-only view has no caret. If the layout reports a caret
// without height, the font's line height stands in to keep the bar visible.
std::optional<gfx::Rect> TextView::caretRect() const {
    if (!editing_)
        return std::nullopt;
    auto layout = currentLayout();
    gfx::Point o = textOrigin();
    gfx::Rect c = layout->caretRect(static_cast<size_t>(caretIndex()));
    double height = c.height() > 0 ? c.height() : font_.lineHeight();
    return gfx::Rect{o.x + c.minX(), o.y + c.minY(), kCaretWidth, height};
}

void TextView::draw(gfx::Context& context, const gfx::Rect&) {
    auto layout = currentLayout();
    gfx::Point o = textOrigin();
    // The selection is painted before the text so that the glyphs lie on top of the tint. It
    // depends on focus, not editing, so selected text in a read-only view is highlighted too.
    if (focused_ && editor_.selection().length > 0) {
        // One band per line the selection touches.
        context.setFillColor(tintColor().withAlpha(0.25));
        auto ranges = layout->lineRanges();
        auto rects = layout->lineRects();
        const int64_t start = editor_.selection().location, end = editor_.selection().end();
        for (size_t i = 0; i < ranges.size() && i < rects.size(); ++i) {
            auto lineStart = static_cast<int64_t>(ranges[i].location);
            auto lineEnd = static_cast<int64_t>(ranges[i].end());
            // Skips lines outside the selection, and also a line whose start is exactly where the
            // selection ends. With lines covering 0 to 5 and 6 to 10, selecting 2 to 6 paints the
            // first line from the caret position at 2 to its right edge and leaves the second
            // unpainted.
            if (end < lineStart || start > lineEnd || (end == lineStart && start < lineStart))
                continue;
            double x0 = start <= lineStart ? rects[i].minX()
                                           : layout->caretRect(static_cast<size_t>(start)).minX();
            double x1 = end >= lineEnd ? rects[i].maxX()
                                       : layout->caretRect(static_cast<size_t>(end)).minX();
            context.fillRect(
                {o.x + x0, o.y + rects[i].minY(), std::max(0.0, x1 - x0), rects[i].height()});
        }
    }
    context.setFillColor(textColor_);
    layout->draw(context, o);
    if (editing_ && editor_.selection().length == 0) {
        if (auto caret = caretRect()) {
            context.setFillColor(tintColor());
            context.fillRect(*caret);
        }
    }
}

// --- Editing ----------------------------------------------------------------------------------

void TextView::setSelectedRange(base::Range range) {
    editor_.setSelectedRange(range);
    setNeedsDisplay();
}

int64_t TextView::caretIndex() const {
    return editor_.caretIndex();
}

// Returns false, with the text unchanged, when the view is read-only or the delegate refuses. The
// order matters: the caret can be scrolled to only after the editor holds the new text, and the
// delegate is told last so that it sees the finished state.
bool TextView::replace(base::Range range, const std::string& replacement) {
    if (!editable_)
        return false;
    // Delegate calls may release the last outside reference to the view; this one keeps it alive
    // until the method returns.
    std::shared_ptr<View> keep = shared_from_this();
    if (auto d = delegate(); d && !d->textViewShouldChangeTextInRange(*this, range, replacement))
        return false;
    editor_.replace(range, replacement);
    contentDidChange();
    keepCaretVisible();
    // Looked up again because the delegate is held weakly and may have gone away or been replaced
    // since it was asked.
    if (auto d = delegate())
        d->textViewDidChange(*this);
    return true;
}

void TextView::insertText(const std::string& text) {
    // Empty text is ignored and so leaves the selection in place; deletions call replace() with an
    // empty string instead.
    if (!text.empty())
        replace(editor_.selection(), capitalizedForTyping(text));
}

// Raises the first letter of typed text when it starts a word and the mode is Words; the other
// modes change nothing here. Just the first character is looked at, so "new york" inserted at once
// at the start becomes "New york". Pasted text does not pass through here.
std::string TextView::capitalizedForTyping(const std::string& text) const {
    if (autocapitalization_ != TextAutocapitalizationType::Words || text.empty())
        return text;
    char first = text.front();
    // Limits the change to a to z. A UTF-8 character of several bytes starts with a byte outside
    // this range, so it is returned untouched and not broken.
    if (first < 'a' || first > 'z')
        return text;
    // A word starts at the beginning of the text or after a space or line break.
    int64_t at = editor_.selection().location;
    // Selection positions count UTF-16 units, so the text is converted before indexing. In "one
    // two" with the caret at 4, the unit at 3 is a space and the letter is capitalised; at 5 the
    // unit before is "t" and it is not.
    std::u16string units = base::toUtf16(editor_.text());
    if (at > 0 && at <= static_cast<int64_t>(units.size())) {
        char16_t before = units[static_cast<size_t>(at - 1)];
        if (before != u' ' && before != u'\n' && before != u'\t')
            return text;
    }
    std::string capitalized = text;
    capitalized.front() = static_cast<char>(first - 'a' + 'A');
    return capitalized;
}

void TextView::deleteBackward() {
    // The editor returns no range when there is nothing to delete, and then the delegate is not
    // asked.
    if (auto range = editor_.rangeToDeleteBackward())
        replace(*range, "");
}

void TextView::moveCaret(bool forward, bool extend) {
    editor_.moveCaret(forward, extend);
    keepCaretVisible();
    setNeedsDisplay();
}

void TextView::selectAll() {
    editor_.selectAll();
    setNeedsDisplay();
}

void TextView::copySelection() {
    editor_.copySelection();
}

// Calls replace() directly and not insertText(), so pasted words keep their own capitalisation.
void TextView::paste() {
    if (auto pasted = TextEditingCore::pasteboardText())
        replace(editor_.selection(), *pasted);
}

// Returns whether the key was consumed; pressesBegan() hands the rest to the base class. Commands
// that change the text are declined on a read-only view, while copying, selecting and moving the
// caret still work. The result does not depend on the delegate: an edit it refuses still counts as
// handled.
bool TextView::handleKey(const Key& key) {
    TextEditingKey k = TextEditingCore::interpretKey(key, true);
    switch (k.command) {
        case TextEditingCommand::None:
            return false;
        case TextEditingCommand::Copy:
            copySelection();
            return true;
        case TextEditingCommand::Cut:
            if (!editable_)
                return false;
            // Cutting with no selection is consumed but does nothing. The copy comes before the
            // deletion, while the text is still there, so it stays on the pasteboard even if the
            // delegate refuses the deletion.
            if (editor_.selection().length > 0) {
                copySelection();
                replace(editor_.selection(), "");
            }
            return true;
        case TextEditingCommand::Paste:
            if (!editable_)
                return false;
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
            if (!editable_)
                return false;
            insertText("\n");
            return true;
        case TextEditingCommand::DeleteBackward:
            if (!editable_)
                return false;
            deleteBackward();
            return true;
        case TextEditingCommand::InsertText:
            if (!editable_)
                return false;
            insertText(k.text);
            return true;
    }
    return false;
}

void TextView::pressesBegan(const std::vector<Press>& presses, const Event& event) {
    if (!focused_) {
        View::pressesBegan(presses, event);
        return;
    }
    std::shared_ptr<View> keep = shared_from_this();
    std::vector<Press> unhandled;
    for (const Press& press : presses) {
        // Focus is tested again for each press, because handling one may run delegate code that
        // ends editing; the remaining presses then go to the base class.
        if (!focused_ || !handleKey(press.key))
            unhandled.push_back(press);
    }
    if (!unhandled.empty())
        View::pressesBegan(unhandled, event);
}

bool TextView::canPerformAction(const std::string& action, Responder*) const {
    if (!focused_)
        return false;
    if (action == EditingActionCopy)
        return editor_.selection().length > 0;
    if (action == EditingActionCut || action == EditingActionDelete)
        return editable_ && editor_.selection().length > 0;
    if (action == EditingActionPaste)
        return editable_ && Pasteboard::general().hasStrings();
    // Offered while some text is still unselected. The length is taken in UTF-16 units to match
    // the selection; a byte count would be larger for accented text and keep the action on offer
    // after everything was selected.
    if (action == EditingActionSelectAll)
        return hasText() && editor_.selection().length < base::utf16Length(text());
    return false;
}

void TextView::performEditingAction(const std::string& action, Responder*) {
    // The conditions are tested again here so that a direct call cannot cut, delete or paste in a
    // read-only view.
    if (!canPerformAction(action, nullptr))
        return;
    if (action == EditingActionCopy) {
        copySelection();
    } else if (action == EditingActionCut) {
        copySelection();
        replace(editor_.selection(), "");
    } else if (action == EditingActionDelete) {
        replace(editor_.selection(), "");
    } else if (action == EditingActionPaste) {
        paste();
    } else if (action == EditingActionSelectAll) {
        selectAll();
    }
}

// --- First responder ------------------------------------------------------------------------

bool TextView::canBecomeFirstResponder() const {
    return (editable_ || selectable_) && window() != nullptr;
}

// Asks the delegate before taking the focus, and only for an editable view, since a read-only one
// does not start editing. The flags change after the base class has agreed, so a refusal at either
// point leaves the view as it was. If the view already has the focus, the delegate is not asked
// again.
bool TextView::becomeFirstResponder() {
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    std::shared_ptr<View> keep = shared_from_this();
    if (editable_) {
        if (auto d = delegate(); d && !d->textViewShouldBeginEditing(*this))
            return false;
    }
    if (!View::becomeFirstResponder())
        return false;
    beginEditing();
    return true;
}

bool TextView::resignFirstResponder() {
    std::shared_ptr<View> keep = shared_from_this();
    if (editing_) {
        if (auto d = delegate(); d && !d->textViewShouldEndEditing(*this))
            return false;
    }
    if (!View::resignFirstResponder())
        return false;
    endEditing();
    return true;
}

void TextView::beginEditing() {
    focused_ = true;
    // A selectable but read-only view gets focus without editing: it can copy and select, but
    // shows no caret and sends no begin or end messages.
    editing_ = editable_;
    setNeedsDisplay();
    if (editing_) {
        if (auto d = delegate())
            d->textViewDidBeginEditing(*this);
    }
}

// The early return lets resignFirstResponder() and forceEndEditing() both lead here without a
// second message to the delegate. The flags are cleared and the selection collapsed to its moving
// end before the delegate is told, so it sees a view that is no longer editing.
void TextView::endEditing() {
    if (!focused_)
        return;
    bool wasEditing = editing_;
    focused_ = false;
    editing_ = false;
    editor_.setCaret(caretIndex());
    setNeedsDisplay();
    if (wasEditing) {
        if (auto d = delegate())
            d->textViewDidEndEditing(*this);
    }
}

void TextView::forceEndEditing() {
    if (!focused_)
        return;
    // The window's first responder is cleared only if it is this view, so focus that has already
    // moved elsewhere is left alone.
    if (auto w = window(); w && w->firstResponder().get() == this)
        w->setFirstResponder(nullptr);
    endEditing();
}

void TextView::willMoveToWindow(Window* newWindow) {
    View::willMoveToWindow(newWindow);
    // The window() call still returns the old window at this point, which forceEndEditing() needs
    // to clear the first responder there. A move within the same window keeps the editing going.
    if (newWindow != window().get())
        forceEndEditing();
}

void TextView::touchesBegan(const TouchSet& touches, const Event& event) {
    // Kept so that touchesEnded() can work out how long the press lasted, which decides how a link
    // is treated.
    if (!touches.empty())
        touchBeganAt_ = touches.front()->timestamp();
    // A view that is neither editable nor selectable has no use for touches and passes them to the
    // base class; otherwise they stop here.
    if (!editable_ && !selectable_)
        View::touchesBegan(touches, event);
}

void TextView::touchesMoved(const TouchSet& touches, const Event& event) {
    if (!editable_ && !selectable_)
        View::touchesMoved(touches, event);
}

void TextView::touchesCancelled(const TouchSet& touches, const Event& event) {
    if (!editable_ && !selectable_)
        View::touchesCancelled(touches, event);
}

void TextView::touchesEnded(const TouchSet& touches, const Event& event) {
    if (touches.empty() || (!editable_ && !selectable_)) {
        View::touchesEnded(touches, event);
        return;
    }
    std::shared_ptr<View> keep = shared_from_this();
    gfx::Point p = touches.front()->locationInView(this);
    // Links react only while the view is not editing; during editing a tap on one places the
    // caret. A tap that hits a link ends here, so it neither takes the focus nor moves the caret.
    if (!editing_ && interactWithLinkAt(p, touches.front()->timestamp() - touchBeganAt_))
        return;
    if (!focused_ && !becomeFirstResponder())
        return;
    // The caret goes where the tap was.
    gfx::Point o = textOrigin();
    // The layout is fetched after the focus change, because the delegate may have altered the text
    // in the meantime. Setting the caret also replaces an earlier selection.
    auto index = static_cast<int64_t>(currentLayout()->characterIndexAt({p.x - o.x, p.y - o.y}));
    editor_.setCaret(index);
    setNeedsDisplay();
}

// Returns the link under a point in bounds coordinates, with the range of the run that carries it.
// An empty text, an index past the last character, a value that is not a string and a string that
// does not parse as a URL all give no link.
std::optional<std::pair<base::URL, base::Range>> TextView::linkAtPoint(gfx::Point point) const {
    const auto text = attributedText();
    if (text.length() == 0)
        return std::nullopt;
    const gfx::Point o = textOrigin();
    const auto layout = currentLayout();
    const auto index =
        static_cast<int64_t>(layout->characterIndexAt({point.x - o.x, point.y - o.y}));
    if (index < 0 || index >= text.length())
        return std::nullopt;
    base::Range range;
    const auto* value = text.attribute(gfx::kLinkAttribute, index, &range);
    if (!value || !value->value() || !value->value()->isString())
        return std::nullopt;
    auto url = base::URL::parse(value->value()->asString());
    if (!url)
        return std::nullopt;
    return std::make_pair(*url, range);
}

// Returns true whenever there is a link at the point, even if the delegate declines to open it, so
// the tap is not then used to place the caret. Without a delegate the link is opened. The press
// length affects just the interaction value passed to the delegate; a press of exactly the
// threshold counts as long.
bool TextView::interactWithLinkAt(gfx::Point point, double pressDuration) {
    auto link = linkAtPoint(point);
    if (!link)
        return false;
    const int64_t interaction = pressDuration >= TextViewLinkLongPressDuration
                                    ? TextItemInteractionPresentActions
                                    : TextItemInteractionInvokeDefaultAction;
    auto delegate = delegate_.lock();
    if (!delegate ||
        delegate->textViewShouldInteractWithURL(*this, link->first, link->second, interaction))
        if (auto application = Application::shared())
            application->openURL(link->first);
    return true;
}

}  // namespace ui
