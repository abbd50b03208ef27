/*
 * Shows a block of wrapped text that scrolls vertically and, while it has focus, turns key
 * presses, taps and edit actions into caret moves and text changes. Positions are UTF-16 offsets
 * into the content: selection_ holds the range and selectionAnchor_ the end that stays put, so the
 * two are always set together. User edits funnel through replace(), which asks the delegate,
 * rebuilds the content, moves the caret and then reports the change. Drawing, hit testing and
 * scrolling work from a layout requested for the current bounds width. Focus passes through
 * beginEditing() and endEditing(), which keep focused_ apart from editing_ so that read-only text
 * can still be selected and copied.
 */
#include "ui/TextView.h"

#include <algorithm>
#include <cmath>

#include "base/Make.h"
#include "ui/Event.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/Pasteboard.h"
#include "ui/Touch.h"
#include "ui/Window.h"

namespace ui {

namespace {

constexpr double kCaretWidth = 2;

// One control byte rejects the whole string; newline and tab are allowed through. The unsigned
// cast matters because UTF-8 bytes from 0x80 up would be negative where char is signed, and would
// then count as control characters.
bool typesNothing(const std::string& characters) {
    if (characters.empty())
        return true;
    return std::any_of(characters.begin(), characters.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\n' && c != '\t') || u == 0x7f;
    });
}

// Bytes outside A to Z pass through untouched, so multi-byte UTF-8 sequences stay intact.
std::string lowercaseASCII(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

TextView::TextView() {
    commonInit();
}

TextView::TextView(const gfx::Rect& frame) : View(frame) {
    commonInit();
}

TextView::~TextView() = default;

void TextView::commonInit() {
    setClipsToBounds(true);
    setBackgroundColor(gfx::Color::systemBackground());
    setContentMode(ViewContentMode::Redraw);
    setIsAccessibilityElement(true);
}

// The recognizer is set up here and not in commonInit() because weak_from_this() yields an empty
// pointer while a constructor runs, before a shared_ptr owns the object.
void TextView::didCreate() {
    View::didCreate();
    pan_ = base::make<PanGestureRecognizer>();
    // The view owns pan_ and pan_ owns the handler, so a strong capture would form a cycle and the
    // view would never be freed.
    std::weak_ptr<View> weak = weak_from_this();
    pan_->addTarget([weak](GestureRecognizer& r) {
        if (auto self = std::static_pointer_cast<TextView>(weak.lock()))
            self->handlePan(static_cast<PanGestureRecognizer&>(r));
    });
    addGestureRecognizer(pan_);
}

// --- Text -----------------------------------------------------------------------------------

void TextView::setText(std::string text) {
    content_ = gfx::AttributedText(std::move(text));
    attributed_ = false;
    int64_t end = base::utf16Length(content_.string());
    selection_ = {end, 0};
    selectionAnchor_ = end;
    contentDidChange();
}

base::AttributedString TextView::attributedText() const {
    return drawnText().toAttributedString();
}

void TextView::setAttributedText(const base::AttributedString& text) {
    setAttributedText(gfx::AttributedText::fromAttributedString(text));
}

// Sets attributed_, which makes later edits splice attributed pieces and so keep the styling of
// the text around them.
void TextView::setAttributedText(const gfx::AttributedText& text) {
    content_ = text;
    attributed_ = true;
    int64_t end = base::utf16Length(content_.string());
    selection_ = {end, 0};
    selectionAnchor_ = end;
    contentDidChange();
}

void TextView::contentDidChange() {
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
    setNeedsLayout();
}

// The view's font and colour are merged in on each call and not stored in content_, so a later
// setFont() or setTextColor() takes effect without rewriting the content.
gfx::AttributedText TextView::drawnText() const {
    return content_.withDefaults(gfx::TextAttributes::of(font_, textColor_));
}

// --- Appearance -------------------------------------------------------------------------

void TextView::setFont(const gfx::Font& font) {
    font_ = font;
    contentDidChange();
}

// Colour does not affect measurements, so a redraw is enough; setFont() has to go through
// contentDidChange() because it can alter the height.
void TextView::setTextColor(const gfx::Color& color) {
    textColor_ = color;
    setNeedsDisplay();
}

void TextView::setTextAlignment(gfx::TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void TextView::setTextContainerInset(const gfx::EdgeInsets& inset) {
    inset_ = inset;
    contentDidChange();
}

// Turning editing off in mid-session gives up focus as well, even if the text stays selectable.
void TextView::setEditable(bool editable) {
    editable_ = editable;
    if (!editable && editing_)
        forceEndEditing();
}

// Focus is dropped only when the view is neither selectable nor editable, matching the condition
// in canBecomeFirstResponder().
void TextView::setSelectable(bool selectable) {
    selectable_ = selectable;
    if (!selectable && !editable_)
        forceEndEditing();
}

// --- Layout -----------------------------------------------------------------------------------

std::shared_ptr<const gfx::TextLayout> TextView::layoutForWidth(double width) const {
    gfx::TextLayoutOptions o;
    o.numberOfLines = 0;
    o.paragraph.alignment = alignment_;
    o.paragraph.lineBreakMode = gfx::LineBreakMode::WordWrap;
    o.rightToLeft =
        effectiveUserInterfaceLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft;
    // Width 0 is unlimited: the natural width.
    o.width = width > 0 ? std::max(1.0, width - inset_.horizontal() - 2 * LineFragmentPadding) : 0;
    return gfx::TextLayout::cached(drawnText(), o);
}

std::shared_ptr<const gfx::TextLayout> TextView::currentLayout() const {
    return layoutForWidth(bounds().width());
}

gfx::Point TextView::textOrigin() const {
    return {inset_.left + LineFragmentPadding, inset_.top};
}

double TextView::textHeight(const gfx::TextLayout& layout) const {
    // An empty text still has the line the caret sits on.
    return std::max(layout.size().height, font_.lineHeight());
}

gfx::Size TextView::sizeThatFits(gfx::Size size) const {
    auto layout = layoutForWidth(size.width);
    double width = size.width > 0
                       ? size.width
                       : layout->size().width + inset_.horizontal() + 2 * LineFragmentPadding;
    double height = inset_.vertical() + textHeight(*layout);
    // The tiny subtraction absorbs floating-point noise before rounding up: 40.0000000001 gives 40
    // and not 41, while 40.2 still gives 41.
    return {std::ceil(width - 1e-9), std::ceil(height - 1e-9)};
}

gfx::Size TextView::contentSize() const {
    return {bounds().width(), inset_.vertical() + textHeight(*currentLayout())};
}

// The scroll position is the origin of the bounds, limited to the range from 0 to the content
// height less the view height. With content 500 high in a view of 200, a request for 350 becomes
// 300; content that fits is held at 0. An offset that is already right returns before setBounds(),
// so the call from layoutSubviews() normally changes nothing.
void TextView::setContentOffset(gfx::Point offset) {
    double maxY = std::max(0.0, contentSize().height - bounds().height());
    offset = {0, std::clamp(offset.y, 0.0, maxY)};
    if (offset == bounds().origin)
        return;
    setBounds({offset, bounds().size});
}

void TextView::layoutSubviews() {
    View::layoutSubviews();
    setContentOffset(contentOffset());  // the content may have shrunk
}

// The view's own pan starts only when there is something to scroll; other recognizers get the base
// class's answer.
bool TextView::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
    if (&recognizer == pan_.get())
        return contentSize().height > bounds().height();
    return View::gestureRecognizerShouldBegin(recognizer);
}

void TextView::handlePan(PanGestureRecognizer& pan) {
    switch (pan.state()) {
        case GestureRecognizer::State::Began:
            // The translation is measured from the start of the drag, so each update is applied to
            // this saved offset and not to the current one. Starting at 100, a drag 30 upwards has
            // t.y of -30 and gives 130.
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

// Scrolls by the least amount that shows the range. With a view 100 high at offset 0, a range
// spanning 150 to 170 moves the offset to 70. The top is tested after the bottom so that it wins
// when the range is taller than the view: 50 to 200 first gives 100, then 50.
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
    if (top < offset.y)
        offset.y = top;
    setContentOffset(offset);
}

void TextView::keepCaretVisible() {
    int64_t caret = caretIndex();
    scrollRangeToVisible({caret, 0});
}

// The result is in the view's own coordinates, with the text origin already added. It is empty
// unless the view is editing, so focused read-only text shows no caret.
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
    // The bands are filled before the text is drawn so that the glyphs stay on top of them.
    if (focused_ && selection_.length > 0) {
        // One band per line the selection touches.
        context.setFillColor(tintColor().withAlpha(0.25));
        auto ranges = layout->lineRanges();
        auto rects = layout->lineRects();
        const int64_t start = selection_.location, end = selection_.end();
        for (size_t i = 0; i < ranges.size() && i < rects.size(); ++i) {
            auto lineStart = static_cast<int64_t>(ranges[i].location);
            auto lineEnd = static_cast<int64_t>(ranges[i].end());
            // The last test drops a line that the selection merely reaches. With lines covering 0
            // to 6 and 6 to 10, selecting 2 to 6 paints the first line from offset 2 to its right
            // edge and leaves the second bare.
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
    if (editing_ && selection_.length == 0) {
        if (auto caret = caretRect()) {
            context.setFillColor(tintColor());
            context.fillRect(*caret);
        }
    }
}

// --- Editing ----------------------------------------------------------------------------------

void TextView::setSelectedRange(base::Range range) {
    const int64_t length = base::utf16Length(text());
    int64_t start = std::clamp<int64_t>(range.location, 0, length);
    int64_t end =
        std::clamp<int64_t>(range.location + std::max<int64_t>(0, range.length), start, length);
    base::Range r{start, end - start};
    if (length > 0 && start < length)
        r = base::rangeOfComposedCharacterSequencesForRange(text(), r);
    selection_ = r;
    selectionAnchor_ = r.location;
    setNeedsDisplay();
}

// The caret is the end of the selection opposite the anchor. For the selection {2, 3}, an anchor
// of 2 puts it at 5 and an anchor of 5 puts it at 2; for an empty selection both ends are the
// same.
int64_t TextView::caretIndex() const {
    return selectionAnchor_ == selection_.location ? selection_.end() : selection_.location;
}

// Returns false, with nothing changed, if the view is not editable or the delegate refuses. The
// delegate sees the range as passed in, before it is clamped to the text.
bool TextView::replace(base::Range range, const std::string& replacement) {
    if (!editable_)
        return false;
    // Delegate code may release the last outside reference to this view; holding one here keeps
    // the members valid until the method returns.
    std::shared_ptr<View> keep = shared_from_this();
    if (auto d = delegate(); d && !d->textViewShouldChangeTextInRange(*this, range, replacement))
        return false;
    // Measured after the delegate call, because the delegate can change the text while answering.
    const int64_t length = base::utf16Length(text());
    range.location = std::clamp<int64_t>(range.location, 0, length);
    range.length = std::clamp<int64_t>(range.length, 0, length - range.location);
    if (attributed_) {
        size_t at = static_cast<size_t>(range.location);
        // New text takes the style of the character before it, or of index 0 when inserted at the
        // very start.
        gfx::TextAttributes attributes = content_.attributesAt(at > 0 ? at - 1 : 0);
        gfx::AttributedText edited = content_.substring({0, at});
        edited.append(replacement, attributes);
        size_t end = static_cast<size_t>(range.end());
        edited.append(content_.substring({end, static_cast<size_t>(length) - end}));
        content_ = edited;
    } else {
        content_ =
            gfx::AttributedText(base::replacingCharactersInRange(text(), range, replacement));
    }
    int64_t caret = range.location + base::utf16Length(replacement);
    selection_ = {caret, 0};
    selectionAnchor_ = caret;
    contentDidChange();
    keepCaretVisible();
    // The delegate is fetched again, since it may have been replaced since the first question. By
    // now the content, the selection and the scroll position are all up to date, so it can read or
    // change them.
    if (auto d = delegate())
        d->textViewDidChange(*this);
    return true;
}

void TextView::insertText(const std::string& text) {
    if (!text.empty())
        replace(selection_, text);
}

void TextView::deleteBackward() {
    if (selection_.length > 0) {
        replace(selection_, "");
        return;
    }
    if (selection_.location <= 0)
        return;
    // Looks up the whole composed character that ends at the caret, so that one press removes all
    // its units. For an emoji stored as a surrogate pair at 3 and 4 with the caret at 5, the
    // lookup at 4 gives {3, 2} and both units go.
    base::Range character =
        base::rangeOfComposedCharacterSequenceAtIndex(text(), selection_.location - 1);
    replace({character.location, selection_.location - character.location}, "");
}

void TextView::moveCaret(bool forward, bool extend) {
    const int64_t length = base::utf16Length(text());
    // Without extending, an arrow key first collapses an existing selection to the edge it points
    // at and does not step any further.
    if (!extend && selection_.length > 0) {
        int64_t to = forward ? selection_.end() : selection_.location;
        selection_ = {to, 0};
        selectionAnchor_ = to;
    } else {
        int64_t focus = caretIndex();
        int64_t next = focus;
        if (forward && focus < length) {
            next = base::rangeOfComposedCharacterSequenceAtIndex(text(), focus).end();
        } else if (!forward && focus > 0) {
            next = base::rangeOfComposedCharacterSequenceAtIndex(text(), focus - 1).location;
        }
        if (extend) {
            int64_t anchor = selectionAnchor_;
            // The anchor stays fixed while the other end moves, so the selection can shrink and
            // flip sides. From a caret at 5, extending left gives {4, 1} with the caret at 4;
            // extending right again gives {5, 0}.
            selection_ = {std::min(anchor, next), std::abs(next - anchor)};
            selectionAnchor_ = anchor;
        } else {
            selection_ = {next, 0};
            selectionAnchor_ = next;
        }
    }
    keepCaretVisible();
    setNeedsDisplay();
}

void TextView::selectAll() {
    selection_ = {0, base::utf16Length(text())};
    selectionAnchor_ = 0;
    setNeedsDisplay();
}

// An empty selection returns without touching the pasteboard, so its earlier contents survive.
void TextView::copySelection() {
    if (selection_.length > 0)
        Pasteboard::general().setString(base::substringWithRange(text(), selection_));
}

void TextView::paste() {
    auto pasted = Pasteboard::general().string();
    if (pasted && !pasted->empty())
        replace(selection_, *pasted);
}

// Returns true when the key is consumed; pressesBegan() passes the others on. Arrows, copy and
// select-all come before the editable check, so they also work on read-only text. A key counts as
// consumed even if the delegate then refuses the edit.
bool TextView::handleKey(const Key& key) {
    const KeyModifierFlags modifiers = key.modifierFlags;
    const bool shift = (modifiers & KeyModifierShift) != 0;
    if (modifiers & KeyModifierCommand) {
        std::string input = lowercaseASCII(key.charactersIgnoringModifiers);
        if (input == "c") {
            copySelection();
        } else if (input == "x" && editable_) {
            if (selection_.length > 0) {
                // The copy must come first, because a successful replace() collapses the
                // selection.
                copySelection();
                replace(selection_, "");
            }
        } else if (input == "v" && editable_) {
            paste();
        } else if (input == "a") {
            selectAll();
        } else {
            return false;
        }
        return true;
    }
    if (modifiers & KeyModifierControl)
        return false;
    switch (key.keyCode) {
        case KeyboardHIDUsage::LeftArrow:
            moveCaret(false, shift);
            return true;
        case KeyboardHIDUsage::RightArrow:
            moveCaret(true, shift);
            return true;
        case KeyboardHIDUsage::UpArrow:
        case KeyboardHIDUsage::DownArrow:
        case KeyboardHIDUsage::Escape:
        case KeyboardHIDUsage::Tab:
            return false;
        default:
            break;
    }
    if (!editable_)
        return false;
    // Return and backspace have to be caught before typesNothing(), which would discard "\r" and
    // "\b" as control characters.
    if (key.keyCode == KeyboardHIDUsage::ReturnOrEnter ||
        key.keyCode == KeyboardHIDUsage::KeypadEnter || key.characters == "\r" ||
        key.characters == "\n") {
        insertText("\n");
        return true;
    }
    if (key.keyCode == KeyboardHIDUsage::DeleteOrBackspace || key.characters == "\b") {
        deleteBackward();
        return true;
    }
    // Arrow and escape keys can also arrive as special strings without a matching key code; this
    // comparison stops those strings from being inserted as text.
    if (typesNothing(key.characters) || key.characters == KeyInputLeftArrow ||
        key.characters == KeyInputRightArrow || key.characters == KeyInputUpArrow ||
        key.characters == KeyInputDownArrow || key.characters == KeyInputEscape) {
        return false;
    }
    insertText(key.characters);
    return true;
}

void TextView::pressesBegan(const std::vector<Press>& presses, const Event& event) {
    if (!focused_) {
        View::pressesBegan(presses, event);
        return;
    }
    std::shared_ptr<View> keep = shared_from_this();
    std::vector<Press> unhandled;
    for (const Press& press : presses) {
        // Focus is tested again for each press, since handling an earlier one can run delegate
        // code that ends it. The remaining presses then go to the base class with the unhandled
        // ones.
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
        return selection_.length > 0;
    if (action == EditingActionCut || action == EditingActionDelete)
        return editable_ && selection_.length > 0;
    if (action == EditingActionPaste)
        return editable_ && Pasteboard::general().hasStrings();
    if (action == EditingActionSelectAll)
        return hasText() && selection_.length < base::utf16Length(text());
    return false;
}

void TextView::performEditingAction(const std::string& action, Responder*) {
    // The same conditions are enforced here as when the action is offered, so a direct call cannot
    // edit read-only text or act without focus.
    if (!canPerformAction(action, nullptr))
        return;
    if (action == EditingActionCopy) {
        copySelection();
    } else if (action == EditingActionCut) {
        copySelection();
        replace(selection_, "");
    } else if (action == EditingActionDelete) {
        replace(selection_, "");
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

// Returns true at once if already focused, without asking the delegate again. The delegate is
// asked only for editable text, and the state changes only after the base class has accepted.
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

// The delegate can refuse here while editing; forceEndEditing() is the route that does not ask it.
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
    // Fixed at the moment of focus: selectable but read-only text becomes focused without editing,
    // and the delegate hears nothing.
    editing_ = editable_;
    setNeedsDisplay();
    if (editing_) {
        if (auto d = delegate())
            d->textViewDidBeginEditing(*this);
    }
}

// The focus check makes a second call do nothing, so the delegate is told once even if both
// resigning and forceEndEditing() lead here. The flags are cleared before that message, so the
// delegate sees a view that is no longer editing. Any selection collapses to the caret.
void TextView::endEditing() {
    if (!focused_)
        return;
    bool wasEditing = editing_;
    focused_ = false;
    editing_ = false;
    selection_ = {caretIndex(), 0};
    selectionAnchor_ = selection_.location;
    setNeedsDisplay();
    if (wasEditing) {
        if (auto d = delegate())
            d->textViewDidEndEditing(*this);
    }
}

void TextView::forceEndEditing() {
    if (!focused_)
        return;
    // The window's responder is cleared only if it is this view, so focus that has already moved
    // elsewhere is left alone.
    if (auto w = window(); w && w->firstResponder().get() == this)
        w->setFirstResponder(nullptr);
    endEditing();
}

void TextView::willMoveToWindow(Window* newWindow) {
    View::willMoveToWindow(newWindow);
    // window() still returns the old window at this point, so a move within the same window keeps
    // the focus.
    if (newWindow != window().get())
        forceEndEditing();
}

void TextView::touchesBegan(const TouchSet& touches, const Event& event) {
    // Editable or selectable text keeps its touches for placing the caret in touchesEnded();
    // otherwise they go on to the base class, as in the moved and cancelled handlers.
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
    // An unfocused view must gain focus first, and the tap is dropped if that is refused. Once
    // focused, a tap just moves the caret and clears any selection.
    if (!focused_ && !becomeFirstResponder())
        return;
    // The caret goes where the tap was.
    gfx::Point o = textOrigin();
    // The text origin is subtracted because the layout counts from its own top left corner. The
    // layout is fetched after the focus change, during which the delegate may have altered the
    // text.
    auto index = static_cast<int64_t>(currentLayout()->characterIndexAt({p.x - o.x, p.y - o.y}));
    selection_ = {index, 0};
    selectionAnchor_ = index;
    setNeedsDisplay();
}

}  // namespace ui
