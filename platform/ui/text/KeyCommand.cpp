/*
 * Decides whether a key press triggers a command. matches() rejects on modifiers first, then
 * compares by input name when specialInput() knows the key code, and otherwise by the typed
 * characters through lowercase().
 */
#include "ui/text/KeyCommand.h"

#include <cctype>

namespace ui {

namespace {

std::string lowercase(std::string text) {
    // std::tolower is undefined for negative values other than EOF, so each byte goes through
    // unsigned char first.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

const char* specialInput(KeyboardHIDUsage code) {
    switch (code) {
        case KeyboardHIDUsage::UpArrow:
            return KeyInputUpArrow;
        case KeyboardHIDUsage::DownArrow:
            return KeyInputDownArrow;
        case KeyboardHIDUsage::LeftArrow:
            return KeyInputLeftArrow;
        case KeyboardHIDUsage::RightArrow:
            return KeyInputRightArrow;
        case KeyboardHIDUsage::Escape:
            return KeyInputEscape;
        default:
            return nullptr;
    }
}

// Modifiers that choose a command (caps lock and the keypad flag do not).
constexpr KeyModifierFlags kCommandModifiers =
    KeyModifierShift | KeyModifierControl | KeyModifierAlternate | KeyModifierCommand;

}  // namespace

bool KeyCommand::matches(const Key& key) const {
    if ((key.modifierFlags & kCommandModifiers) != (modifierFlags & kCommandModifiers)) {
        return false;
    }
    if (const char* special = specialInput(key.keyCode))
        return input == special;
    // An empty input fails here, even against a press that carries no characters.
    return !input.empty() && lowercase(input) == lowercase(key.charactersIgnoringModifiers);
}

}  // namespace ui
