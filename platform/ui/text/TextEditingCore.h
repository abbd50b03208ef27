#pragma once
// The editing state that TextField and TextView share: the text (plain or
// attributed), the selection in UTF-16 units with the end a shift-selection
// keeps fixed, and the edits on them (replacing a range, deleting the composed
// character before the caret, moving the caret, selecting all), plus what a key
// press means to an editor. Not a view: asking the delegate, redrawing and
// sending events stay with the control that owns one.

#include <cstdint>
#include <optional>
#include <string>

#include "base/Utf16.h"
#include "gfx/AttributedText.h"
#include "ui/views/Press.h"

namespace ui {

// What a key press asks an editor to do.
enum class TextEditingCommand {
    None,  // not an editing key: pass it on
    Copy,
    Cut,
    Paste,
    SelectAll,
    MoveLeft,
    MoveRight,
    Return,
    DeleteBackward,
    InsertText,
};

struct TextEditingKey {
    TextEditingCommand command = TextEditingCommand::None;
    // Move with shift held: extend the selection.
    bool extend = false;
    // The characters to insert (InsertText).
    std::string text;
};

class TextEditingCore {
  public:
    const gfx::AttributedText& content() const { return content_; }
    const std::string& text() const { return content_.string(); }
    bool isAttributed() const { return attributed_; }
    int64_t length() const { return base::utf16Length(content_.string()); }

    // Replaces the text; the caret goes to the end.
    void setContent(gfx::AttributedText content, bool attributed);

    base::Range selection() const { return selection_; }
    // Clamped to the text and widened to whole composed characters.
    void setSelectedRange(base::Range range);
    // An empty selection at `index`.
    void setCaret(int64_t index);
    // The moving end of the selection.
    int64_t caretIndex() const;
    void selectAll();
    // Collapses a selection to its end, or extends it by one composed character.
    void moveCaret(bool forward, bool extend);

    // Replaces `range` (clamped to the text) with `replacement`; inserted text
    // takes the attributes of the character before it. The caret follows it.
    void replace(base::Range range, const std::string& replacement);
    // What backspace deletes: the selection, else the composed character
    // before the caret; nothing at the start.
    std::optional<base::Range> rangeToDeleteBackward() const;

    std::string selectedText() const;
    // Puts the selected text on the general pasteboard (nothing when empty).
    void copySelection() const;
    // The general pasteboard's text, when there is some.
    static std::optional<std::string> pasteboardText();

    // What `key` means to an editor. `multiline` editors take tabs and line
    // breaks inside typed text; single-line ones pass such text on.
    static TextEditingKey interpretKey(const Key& key, bool multiline);

  private:
    gfx::AttributedText content_;
    bool attributed_ = false;
    base::Range selection_;
    // A shift-selection keeps this end fixed.
    int64_t selectionAnchor_ = 0;
};

}  // namespace ui
