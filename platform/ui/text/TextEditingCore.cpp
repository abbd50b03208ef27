/*
 * Keeps a text and its selection consistent through edits, and translates key presses into editing
 * commands, without drawing or notifying anyone. Content changes through setContent, which swaps
 * it, and replace, which rebuilds it around a range; both finish in setCaret, so no selection from
 * the old text survives. selection_ and selectionAnchor_ have to change together, because
 * caretIndex finds the moving end by comparing them. interpretKey and pasteboardText are static
 * and touch no editing state: a control asks interpretKey what a key means, then calls the method
 * that fits.
 */
#include "ui/text/TextEditingCore.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "ui/app/Pasteboard.h"

namespace ui {

namespace {

// One disallowed control byte rejects the whole string: "ab" followed by 0x01 counts as typing
// nothing. Tab and newline pass for multiline editors, while 0x7f (delete) is refused in both
// modes.
bool typesNothing(const std::string& characters, bool multiline) {
    if (characters.empty())
        return true;
    return std::any_of(characters.begin(), characters.end(), [multiline](char c) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be -61 and pass the "< 0x20" test,
        // so accented letters would be refused without this cast.
        auto u = static_cast<unsigned char>(c);
        bool allowed = multiline && (c == '\n' || c == '\t');
        return (u < 0x20 && !allowed) || u == 0x7f;
    });
}

// Lets shortcuts match with shift or caps lock on, as "C" becomes "c". Bytes outside A to Z,
// including those of UTF-8 sequences, stay as they are.
std::string lowercaseASCII(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

TextEditingKey command(TextEditingCommand command, bool extend = false, std::string text = {}) {
    TextEditingKey key;
    key.command = command;
    key.extend = extend;
    key.text = std::move(text);
    return key;
}

}  // namespace

void TextEditingCore::setContent(gfx::AttributedText content, bool attributed) {
    content_ = std::move(content);
    attributed_ = attributed;
    setCaret(length());
}

void TextEditingCore::setSelectedRange(base::Range range) {
    const int64_t length = this->length();
    int64_t start = std::clamp<int64_t>(range.location, 0, length);
    // The end is computed from the unclamped location, so the part before the text is cut off
    // rather than shifted in. With length 5, {-2, 4} becomes {0, 2} and {3, 10} becomes {3, 2}; a
    // negative length counts as zero.
    int64_t end =
        std::clamp<int64_t>(range.location + std::max<int64_t>(0, range.length), start, length);
    base::Range r{start, end - start};
    // Widening needs a character at the start, so it is skipped for empty text and for a position
    // at the very end.
    if (length > 0 && start < length)
        r = base::rangeOfComposedCharacterSequencesForRange(text(), r);
    selection_ = r;
    selectionAnchor_ = r.location;
}

void TextEditingCore::setCaret(int64_t index) {
    selection_ = {index, 0};
    selectionAnchor_ = index;
}

int64_t TextEditingCore::caretIndex() const {
    // The anchor sits at one end of the selection and the caret is the other. For {4, 3} with
    // anchor 4 the caret is 7; with anchor 7 it is 4.
    return selectionAnchor_ == selection_.location ? selection_.end() : selection_.location;
}

void TextEditingCore::selectAll() {
    selection_ = {0, length()};
    selectionAnchor_ = 0;
}

void TextEditingCore::moveCaret(bool forward, bool extend) {
    // Without shift, an arrow key on a selection uses up the press by collapsing it: {2, 3} goes
    // to 5 forward or 2 backward, with no further step.
    if (!extend && selection_.length > 0) {
        setCaret(forward ? selection_.end() : selection_.location);
        return;
    }
    const int64_t length = this->length();
    int64_t focus = caretIndex();
    // At either end of the text next stays equal to focus, so the move changes nothing.
    int64_t next = focus;
    if (forward && focus < length) {
        next = base::rangeOfComposedCharacterSequenceAtIndex(text(), focus).end();
    } else if (!forward && focus > 0) {
        next = base::rangeOfComposedCharacterSequenceAtIndex(text(), focus - 1).location;
    }
    if (extend) {
        int64_t anchor = selectionAnchor_;
        // The selection may lie on either side of the anchor. Anchor 5 with the caret moving left
        // to 4 gives {4, 1}; moving right again gives {5, 0}.
        selection_ = {std::min(anchor, next), std::abs(next - anchor)};
        selectionAnchor_ = anchor;
    } else {
        setCaret(next);
    }
}

void TextEditingCore::replace(base::Range range, const std::string& replacement) {
    const int64_t length = this->length();
    // Location is clamped first because the allowed length depends on it: with 5 units of text,
    // {4, 9} becomes {4, 1} and {8, 2} becomes an empty range at 5.
    range.location = std::clamp<int64_t>(range.location, 0, length);
    range.length = std::clamp<int64_t>(range.length, 0, length - range.location);
    if (attributed_) {
        size_t at = static_cast<size_t>(range.location);
        // At position 0 there is no character before the insertion, so the attributes at index 0
        // are used instead.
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
    setCaret(range.location + base::utf16Length(replacement));
}

std::optional<base::Range> TextEditingCore::rangeToDeleteBackward() const {
    if (selection_.length > 0)
        return selection_;
    if (selection_.location <= 0)
        return std::nullopt;
    // The whole user-perceived character: an emoji with its modifiers, a flag.
    base::Range character =
        base::rangeOfComposedCharacterSequenceAtIndex(text(), selection_.location - 1);
    // The range stops at the caret instead of taking the character's full length, so a caret
    // placed inside a composed character removes just the part before it. After a two-unit emoji
    // at the start, caret 2 gives {0, 2}.
    return base::Range{character.location, selection_.location - character.location};
}

std::string TextEditingCore::selectedText() const {
    return base::substringWithRange(text(), selection_);
}

void TextEditingCore::copySelection() const {
    if (selection_.length > 0)
        Pasteboard::general().setString(selectedText());
}

std::optional<std::string> TextEditingCore::pasteboardText() {
    auto pasted = Pasteboard::general().string();
    if (!pasted || pasted->empty())
        return std::nullopt;
    return pasted;
}

TextEditingKey TextEditingCore::interpretKey(const Key& key, bool multiline) {
    const KeyModifierFlags modifiers = key.modifierFlags;
    const bool shift = (modifiers & KeyModifierShift) != 0;
    // Command is tested before control and before key codes, so a command combination does not
    // fall through to typing. Unknown ones return None and the control can pass them on.
    if (modifiers & KeyModifierCommand) {
        std::string input = lowercaseASCII(key.charactersIgnoringModifiers);
        if (input == "c")
            return command(TextEditingCommand::Copy);
        if (input == "x")
            return command(TextEditingCommand::Cut);
        if (input == "v")
            return command(TextEditingCommand::Paste);
        if (input == "a")
            return command(TextEditingCommand::SelectAll);
        return {};
    }
    if (modifiers & KeyModifierControl)
        return {};
    // Key codes are checked before characters, so the Tab key is passed on even by a multiline
    // editor; a tab gets in as text when it arrives in characters under another key code.
    switch (key.keyCode) {
        case KeyboardHIDUsage::ReturnOrEnter:
        case KeyboardHIDUsage::KeypadEnter:
            return command(TextEditingCommand::Return);
        case KeyboardHIDUsage::DeleteOrBackspace:
            return command(TextEditingCommand::DeleteBackward);
        case KeyboardHIDUsage::LeftArrow:
            return command(TextEditingCommand::MoveLeft, shift);
        case KeyboardHIDUsage::RightArrow:
            return command(TextEditingCommand::MoveRight, shift);
        case KeyboardHIDUsage::Tab:
        case KeyboardHIDUsage::Escape:
        case KeyboardHIDUsage::UpArrow:
        case KeyboardHIDUsage::DownArrow:
            return {};
        default:
            break;
    }
    // Catches return and backspace from presses whose key code did not identify them. This must
    // come before typesNothing, which would reject "\r" and "\b" as control characters.
    if (key.characters == "\r" || key.characters == "\n")
        return command(TextEditingCommand::Return);
    if (key.characters == "\b")
        return command(TextEditingCommand::DeleteBackward);
    if (typesNothing(key.characters, multiline) || key.characters == KeyInputLeftArrow ||
        key.characters == KeyInputRightArrow || key.characters == KeyInputUpArrow ||
        key.characters == KeyInputDownArrow || key.characters == KeyInputEscape) {
        return {};
    }
    return command(TextEditingCommand::InsertText, false, key.characters);
}

}  // namespace ui
