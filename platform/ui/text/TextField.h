#pragma once
// A one-line editable text control: text (plain or attributed) or a grey
// placeholder, laid out and measured by gfx::TextLayout, in one of four border
// styles, with a clear button and optional left and right views. Tapping it
// makes it the first responder; then it draws a caret (or the selection) and
// takes the window's key presses and typed text: characters insert at the
// caret, backspace deletes the composed character before it, left and right
// move it (with shift they select), cmd+c/x/v/a copy, cut, paste and select
// through the general Pasteboard, and return ends editing on exit. Every edit
// asks the delegate first (ranges in UTF-16 units). A secure field draws and
// dumps one bullet per character and never copies its text. The keyboard
// settings (type, appearance, return key, capitalisation, correction) are
// stored for whoever shows a keyboard; there is no on-screen keyboard, but an
// input view (with its accessory view) is shown at the bottom of the window as
// one, with the keyboard notifications. The caret does not blink.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/AttributedString.h"
#include "base/Utf16.h"
#include "gfx/AttributedText.h"
#include "gfx/Font.h"
#include "gfx/TextLayout.h"
#include "ui/controls/Control.h"
#include "ui/text/TextEditingCore.h"
#include "ui/text/TextInputTraits.h"
#include "ui/views/Keyboard.h"
#include "ui/views/Press.h"

namespace ui {

class TextField;
class Window;

using TextAlignment = gfx::TextAlignment;

enum class TextFieldBorderStyle { None, Line, Bezel, RoundedRect };
// When the clear button, the left view or the right view shows.
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

// --- Keyboard settings (stored; they shape a keyboard that is not drawn here) ----------
enum class KeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    DecimalPad,
    WebSearch,
    ASCIICapableNumberPad,
};
enum class KeyboardAppearance { Default, Dark, Light };
enum class TextAutocorrectionType { Default, No, Yes };

// Decides about a text field's editing. Every operation is optional.
class TextFieldDelegate {
  public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField& textField) {
        (void)textField;
        return true;
    }
    virtual void textFieldDidBeginEditing(TextField& textField) { (void)textField; }
    virtual bool textFieldShouldEndEditing(TextField& textField) {
        (void)textField;
        return true;
    }
    virtual void textFieldDidEndEditing(TextField& textField) { (void)textField; }
    // Whether the characters in `range` (UTF-16 units of the current text) may
    // become `replacement` (empty for a deletion). Typing, deleting, cutting and
    // pasting ask; setting the text from code does not.
    virtual bool textFieldShouldChangeCharactersInRange(TextField& textField,
                                                        base::Range range,
                                                        const std::string& replacement) {
        (void)textField;
        (void)range;
        (void)replacement;
        return true;
    }
    // The clear button was tapped.
    virtual bool textFieldShouldClear(TextField& textField) {
        (void)textField;
        return true;
    }
    // Return was pressed; false skips ending editing on exit.
    virtual bool textFieldShouldReturn(TextField& textField) {
        (void)textField;
        return true;
    }
};

class TextField : public Control {
  public:
    // The secure display of each character.
    static constexpr const char* SecureBullet = "\u2022";
    // The side of the clear button's square.
    static constexpr double ClearButtonSize = 19;

    TextField();
    explicit TextField(const gfx::Rect& frame);
    ~TextField() override;

    std::string className() const override { return "TextField"; }
    // The text as drawn: the text itself, or a bullet per character when
    // secure; never the placeholder (an empty field dumps "").
    std::optional<std::string> dumpText() const override { return displayedText(); }

    // --- Text -------------------------------------------------------------------------
    const std::string& text() const { return editor_.text(); }
    // Replaces the text (no delegate, no editing events); the caret goes to the end.
    void setText(std::string text);
    // The text with its attributes, the field's font and colour filling what the
    // runs leave unset. Typed text takes the attributes where it lands.
    base::AttributedString attributedText() const;
    void setAttributedText(const base::AttributedString& text);
    void setAttributedText(const gfx::AttributedText& text);
    bool hasAttributedText() const { return editor_.isAttributed(); }
    bool hasText() const { return !editor_.content().isEmpty(); }

    // Drawn in the placeholder grey while the text is empty.
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);

    // --- Appearance -----------------------------------------------------------------
    // The regular system font at 17 points by default.
    const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font);
    const gfx::Color& textColor() const { return textColor_; }
    void setTextColor(const gfx::Color& color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    TextFieldBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextFieldBorderStyle style);

    // The clear button shows in this mode while there is text (Never by default).
    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode mode);
    // Views at the ends of the field (their frame's size is kept), shown in
    // their modes (Never by default).
    const std::shared_ptr<View>& leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> view);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode mode);
    const std::shared_ptr<View>& rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<View> view);
    TextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(TextFieldViewMode mode);

    // Shrinks the font (not below minimumFontSize points) until the text fits.
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(double size);

    // --- Keyboard settings --------------------------------------------------------------
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    KeyboardAppearance keyboardAppearance() const { return keyboardAppearance_; }
    void setKeyboardAppearance(KeyboardAppearance appearance) { keyboardAppearance_ = appearance; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    TextAutocapitalizationType autocapitalizationType() const { return autocapitalization_; }
    void setAutocapitalizationType(TextAutocapitalizationType type) { autocapitalization_ = type; }
    TextAutocorrectionType autocorrectionType() const { return autocorrection_; }
    void setAutocorrectionType(TextAutocorrectionType type) { autocorrection_ = type; }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure);

    // A field shows its input views (Responder's) while it edits, not as
    // soon as it is first responder; changing them while editing takes
    // effect at the next editing.
    bool showsInputViewsAsFirstResponder() const override { return false; }

    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

    // --- Editing --------------------------------------------------------------------------
    bool isEditing() const { return editing_; }
    // The selection in UTF-16 units; an empty range is the caret.
    base::Range selectedRange() const { return editor_.selection(); }
    // Clamped to the text and widened to whole composed characters.
    void setSelectedRange(base::Range range);
    // What typing does: replaces the selection with `text` (if the delegate
    // agrees) and sends editingChanged.
    void insertText(const std::string& text);
    // What backspace does: deletes the selection, else the composed character
    // before the caret.
    void deleteBackward();
    // The caret in bounds coordinates (a 2-point bar a line tall), while editing.
    std::optional<gfx::Rect> caretRect() const;

    // --- Editing hooks --------------------------------------------------------------------
    // Whether the caret is drawn while editing (and reported by caretRect()).
    virtual bool showsCaret() const { return true; }
    // Whether the user may select text; without it every selection collapses
    // to the caret and select-all is not offered.
    virtual bool allowsSelection() const { return true; }

    // --- Geometry hooks -------------------------------------------------------------------
    virtual gfx::Rect borderRectForBounds(const gfx::Rect& bounds) const { return bounds; }
    // Where the text is drawn (while not editing / while editing).
    virtual gfx::Rect textRectForBounds(const gfx::Rect& bounds) const;
    virtual gfx::Rect editingRectForBounds(const gfx::Rect& bounds) const;
    virtual gfx::Rect placeholderRectForBounds(const gfx::Rect& bounds) const;
    virtual gfx::Rect clearButtonRectForBounds(const gfx::Rect& bounds) const;
    virtual gfx::Rect leftViewRectForBounds(const gfx::Rect& bounds) const;
    virtual gfx::Rect rightViewRectForBounds(const gfx::Rect& bounds) const;

    // --- Responder ----------------------------------------------------------------------
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void pressesBegan(const std::vector<Press>& presses, const Event& event) override;
    bool canPerformAction(const std::string& action, Responder* sender) const override;
    void performEditingAction(const std::string& action, Responder* sender) override;

    // --- Control ------------------------------------------------------------------------
    void setEnabled(bool enabled) override;
    void endTracking(const Touch* touch, const Event* event) override;

    // --- View ---------------------------------------------------------------------------
    gfx::Size sizeThatFits(gfx::Size size) const override;
    gfx::Size intrinsicContentSize() const override;
    double firstBaselineOffsetFromTop() const override;
    double lastBaselineOffsetFromBottom() const override;
    void layoutSubviews() override;
    void draw(gfx::Context& context, const gfx::Rect& dirtyRect) override;
    void willMoveToWindow(Window* newWindow) override;
    std::optional<std::string> accessibilityValue() const override;

  private:
    struct Placement {
        gfx::Rect rect;  // the text or editing rect
        std::shared_ptr<const gfx::TextLayout> layout;
        gfx::Point origin;  // of the layout, bounds coordinates
        bool placeholder = false;
        bool empty = false;  // neither text nor placeholder
    };

    void commonInit();
    void contentDidChange();
    std::string displayedText() const;
    // The attributed text as drawn (bullets when secure), with the field's defaults.
    gfx::AttributedText drawnText() const;
    // Where the displayed text (or placeholder) is laid out now.
    Placement placement() const;
    double shrinkScale(const gfx::AttributedText& text, double width) const;
    // From a UTF-16 index of the text to one of the displayed text, and back.
    size_t displayIndex(int64_t textIndex) const;
    int64_t textIndex(size_t displayIndex) const;
    bool showsInMode(TextFieldViewMode mode) const;
    bool clearButtonShown() const;
    gfx::EdgeInsets padding() const;

    // Edits through the delegate; false when it refused.
    bool replace(base::Range range, const std::string& replacement);
    bool handleKey(const Key& key);
    // The moving end of the selection.
    int64_t caretIndex() const;
    void collapseSelectionIfNotAllowed();
    void moveCaret(bool forward, bool extend);
    void selectAll();
    void copySelection();
    void paste();
    void clearText();
    void handleReturn();
    void beginEditing();
    void endEditing();
    // Ends editing without asking (the field left its window or was disabled).
    void forceEndEditing();

    // The text and selection.
    TextEditingCore editor_;
    std::string placeholder_;
    gfx::Font font_;
    gfx::Color textColor_ = gfx::Color::label();
    TextAlignment alignment_ = TextAlignment::Natural;
    TextFieldBorderStyle borderStyle_ = TextFieldBorderStyle::None;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
    std::shared_ptr<View> leftView_;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
    std::shared_ptr<View> rightView_;
    TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
    bool adjustsFontSize_ = false;
    double minimumFontSize_ = 0;

    KeyboardType keyboardType_ = KeyboardType::Default;
    KeyboardAppearance keyboardAppearance_ = KeyboardAppearance::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    TextAutocapitalizationType autocapitalization_ = TextAutocapitalizationType::Sentences;
    TextAutocorrectionType autocorrection_ = TextAutocorrectionType::Default;
    bool secure_ = false;
    std::weak_ptr<TextFieldDelegate> delegate_;

    bool editing_ = false;
    // How far the editing text is scrolled left to keep the caret in view.
    mutable double scrollX_ = 0;
};

}  // namespace ui
