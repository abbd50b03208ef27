#pragma once
// A scrollable multi-line text viewer and editor: text (plain or attributed)
// wrapped at its width by gfx::TextLayout, inside textContainerInset and the
// line-fragment padding. Editable, it becomes the first responder on a tap
// and takes typed text, return (a line break), backspace (the composed
// character before the caret), left and right (with shift they select) and
// cmd+c/x/v/a through the general Pasteboard, asking the delegate before each
// change; selectable only, it still selects and copies. The content offset is
// the bounds' origin, as a scroll view's is: for now the view scrolls itself
// (a pan drags it, edits keep the caret in view, no deceleration or
// indicators); once ScrollView exists this class derives from it and drops
// contentOffset, contentSize and the pan. The caret does not blink.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/AttributedString.h"
#include "base/URL.h"
#include "base/Utf16.h"
#include "gfx/AttributedText.h"
#include "gfx/Font.h"
#include "gfx/TextLayout.h"
#include "ui/text/TextEditingCore.h"
#include "ui/text/TextInputTraits.h"
#include "ui/views/Press.h"
#include "ui/views/View.h"

namespace ui {

class GestureRecognizer;
class PanGestureRecognizer;
class TextView;
class Window;

// Decides about a text view's editing and hears about its changes. Every
// operation is optional.
class TextViewDelegate {
  public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView& textView) {
        (void)textView;
        return true;
    }
    virtual void textViewDidBeginEditing(TextView& textView) { (void)textView; }
    virtual bool textViewShouldEndEditing(TextView& textView) {
        (void)textView;
        return true;
    }
    virtual void textViewDidEndEditing(TextView& textView) { (void)textView; }
    // Whether the text in `range` (UTF-16 units) may become `replacement`
    // (empty for a deletion, "\n" for return). Setting the text from code does not ask.
    virtual bool textViewShouldChangeTextInRange(TextView& textView,
                                                 base::Range range,
                                                 const std::string& replacement) {
        (void)textView;
        (void)range;
        (void)replacement;
        return true;
    }
    // After each change the user made.
    virtual void textViewDidChange(TextView& textView) { (void)textView; }
    // A link of a view that is not being edited was tapped (interaction 0) or
    // long-pressed (1); true lets the view open it through the application.
    virtual bool textViewShouldInteractWithURL(TextView& textView,
                                               const base::URL& url,
                                               base::Range range,
                                               int64_t interaction) {
        (void)textView;
        (void)url;
        (void)range;
        (void)interaction;
        return true;
    }
};

// The interactions with a link.
inline constexpr int64_t TextItemInteractionInvokeDefaultAction = 0;
inline constexpr int64_t TextItemInteractionPresentActions = 1;
// How long a touch stays down to be a long press, in seconds.
inline constexpr double TextViewLinkLongPressDuration = 0.5;

class TextView : public View {
  public:
    // Space at each end of every line, inside the container inset.
    static constexpr double LineFragmentPadding = 5;

    TextView();
    explicit TextView(const gfx::Rect& frame);
    ~TextView() override;
    void didCreate() override;

    std::string className() const override { return "TextView"; }
    std::optional<std::string> dumpText() const override { return text(); }

    // --- Text -------------------------------------------------------------------------
    const std::string& text() const { return editor_.text(); }
    // Replaces the text (no delegate); the caret goes to the end.
    void setText(std::string text);
    // The text with its attributes, the view's font and colour filling what the
    // runs leave unset. Typed text takes the attributes where it lands.
    base::AttributedString attributedText() const;
    void setAttributedText(const base::AttributedString& text);
    void setAttributedText(const gfx::AttributedText& text);
    bool hasText() const { return !editor_.content().isEmpty(); }

    // --- Appearance -----------------------------------------------------------------
    // The regular system font at 17 points by default.
    const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font);
    const gfx::Color& textColor() const { return textColor_; }
    void setTextColor(const gfx::Color& color);
    gfx::TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(gfx::TextAlignment alignment);
    // 8 points above and below by default.
    const gfx::EdgeInsets& textContainerInset() const { return inset_; }
    void setTextContainerInset(const gfx::EdgeInsets& inset);
    // Space at each end of every line; LineFragmentPadding by default.
    double lineFragmentPadding() const { return lineFragmentPadding_; }
    void setLineFragmentPadding(double padding);
    // The most lines shown (0, the default: all), and how the last one ends
    // when the text needs more.
    int maximumNumberOfLines() const { return maximumNumberOfLines_; }
    void setMaximumNumberOfLines(int lines);
    gfx::LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(gfx::LineBreakMode mode);

    // Off, the view never scrolls: requests to change the content offset are
    // ignored (editing does not move the text either), and its intrinsic height
    // is the height its text needs at its width.
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);

    // Input traits. Words capitalises the first letter typed in each word (the
    // host's keys type lower case); the other styles are kept for the input system.
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    TextAutocapitalizationType autocapitalizationType() const { return autocapitalization_; }
    void setAutocapitalizationType(TextAutocapitalizationType type) { autocapitalization_ = type; }

    bool isEditable() const { return editable_; }
    // Not editable ends editing.
    void setEditable(bool editable);
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable);

    std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // --- Editing --------------------------------------------------------------------------
    bool isEditing() const { return editing_; }
    base::Range selectedRange() const { return editor_.selection(); }
    // Clamped to the text and widened to whole composed characters.
    void setSelectedRange(base::Range range);
    // What typing does: replaces the selection (if the delegate agrees).
    void insertText(const std::string& text);
    // Typed text as the capitalisation style makes it, for `text` typed at the caret.
    std::string capitalizedForTyping(const std::string& text) const;
    // What backspace does: the selection, else the composed character before the caret.
    void deleteBackward();
    // The caret in bounds (content) coordinates, while editing.
    std::optional<gfx::Rect> caretRect() const;
    // Scrolls the least that shows the text of `range`.
    void scrollRangeToVisible(base::Range range);

    // --- Scrolling (until this is a ScrollView) -------------------------------------------
    gfx::Point contentOffset() const { return bounds().origin; }
    // Kept within the content.
    void setContentOffset(gfx::Point offset);
    // The view's width and the height of the inset, padded text.
    gfx::Size contentSize() const;

    // --- Responder ----------------------------------------------------------------------
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void pressesBegan(const std::vector<Press>& presses, const Event& event) override;
    bool canPerformAction(const std::string& action, Responder* sender) const override;
    void performEditingAction(const std::string& action, Responder* sender) override;
    // A tap places the caret (becoming the first responder first); the view
    // keeps its touches from the responders behind it. Outside editing, a tap
    // or a long press on a link asks the delegate and may open it instead.
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

    // --- View ---------------------------------------------------------------------------
    // The given width (the natural width when 0) and the height the wrapped text needs.
    gfx::Size sizeThatFits(gfx::Size size) const override;
    // With scrolling off, the height the text needs at the current width.
    gfx::Size intrinsicContentSize() const override;
    // The baselines of the first and last lines of text, inside the inset.
    double firstBaselineOffsetFromTop() const override;
    double lastBaselineOffsetFromBottom() const override;
    void layoutSubviews() override;
    void draw(gfx::Context& context, const gfx::Rect& dirtyRect) override;
    void willMoveToWindow(Window* newWindow) override;
    // The view's own pan begins only when there is something to scroll.
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

  private:
    void commonInit();
    void contentDidChange();
    gfx::AttributedText drawnText() const;
    // The text laid out for a view width.
    std::shared_ptr<const gfx::TextLayout> layoutForWidth(double width) const;
    std::shared_ptr<const gfx::TextLayout> currentLayout() const;
    gfx::Point textOrigin() const;
    double textHeight(const gfx::TextLayout& layout) const;
    int64_t caretIndex() const;
    void keepCaretVisible();
    // The link under a point of the view, with its range, if any.
    std::optional<std::pair<base::URL, base::Range>> linkAtPoint(gfx::Point point) const;
    // Whether the touch ended on a link, which it then handled.
    bool interactWithLinkAt(gfx::Point point, double pressDuration);

    bool replace(base::Range range, const std::string& replacement);
    bool handleKey(const Key& key);
    void moveCaret(bool forward, bool extend);
    void selectAll();
    void copySelection();
    void paste();
    void beginEditing();
    void endEditing();
    void forceEndEditing();
    void handlePan(PanGestureRecognizer& pan);

    // The text and selection.
    TextEditingCore editor_;
    gfx::Font font_;
    gfx::Color textColor_ = gfx::Color::label();
    gfx::TextAlignment alignment_ = gfx::TextAlignment::Natural;
    gfx::EdgeInsets inset_ = {8, 0, 8, 0};
    double lineFragmentPadding_ = LineFragmentPadding;
    int maximumNumberOfLines_ = 0;
    gfx::LineBreakMode lineBreakMode_ = gfx::LineBreakMode::WordWrap;
    bool scrollEnabled_ = true;
    double intrinsicWidth_ = 0;  // the width the intrinsic height was last reported for
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    TextAutocapitalizationType autocapitalization_ = TextAutocapitalizationType::Sentences;
    bool editable_ = true;
    bool selectable_ = true;
    std::weak_ptr<TextViewDelegate> delegate_;

    bool focused_ = false;  // first responder (editing when editable)
    bool editing_ = false;
    double touchBeganAt_ = 0;

    std::shared_ptr<PanGestureRecognizer> pan_;
    gfx::Point panStartOffset_;
};

}  // namespace ui
