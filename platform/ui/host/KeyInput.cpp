/*
 * Builds Key values from two kinds of input: text to be typed, and key names with modifiers.
 * keysForText cuts a text into UTF-8 sequences and hands each one to keyForCharacter, which picks
 * the HID usage and the shift flag. keyForName splits a name at its plus signs, looks the last
 * part up among the named keys, falls back on keyForCharacter for a single character, and then
 * adds the modifiers. The lookup tables are static constants built on first use, so calls don't
 * affect one another.
 */
#include "ui/host/KeyInput.h"

#include <cctype>
#include <map>

namespace ui::host {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which bytes above 0x7F become where char is signed.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

Key special(KeyboardHIDUsage code, std::string characters) {
    Key key;
    key.keyCode = code;
    // Copy first, move second: the other order would fill one of the two fields from a moved-from
    // string.
    key.characters = characters;
    key.charactersIgnoringModifiers = std::move(characters);
    return key;
}

// Length of the UTF-8 sequence that starts with `lead`; 0 for a stray byte.
size_t sequenceLength(unsigned char lead) {
    // The leading one bits give the length: 0xC3 & 0xE0 is 0xC0, so two bytes. Continuation bytes
    // (0x80 to 0xBF) match none of the masks and yield 0.
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

}  // namespace

Key keyForCharacter(std::string_view character) {
    Key key;
    key.characters = std::string(character);
    key.charactersIgnoringModifiers = std::string(character);
    // Empty or multi-byte input stops here, with its characters set and the usage and flags left
    // at Key's defaults.
    if (character.size() != 1)
        return key;
    unsigned char c = static_cast<unsigned char>(character[0]);
    if (c >= 'a' && c <= 'z') {
        key.keyCode =
            static_cast<KeyboardHIDUsage>(static_cast<int>(KeyboardHIDUsage::KeyA) + (c - 'a'));
    } else if (c >= 'A' && c <= 'Z') {
        // For 'C' the offset is 2, so the usage is KeyA + 2, the same key as 'c'; only the shift
        // flag and the characters tell them apart.
        key.keyCode =
            static_cast<KeyboardHIDUsage>(static_cast<int>(KeyboardHIDUsage::KeyA) + (c - 'A'));
        key.charactersIgnoringModifiers = std::string(1, static_cast<char>(std::tolower(c)));
        key.modifierFlags = KeyModifierShift;
    } else if (c >= '1' && c <= '9') {
        key.keyCode =
            static_cast<KeyboardHIDUsage>(static_cast<int>(KeyboardHIDUsage::Key1) + (c - '1'));
    } else if (c == '0') {
        // HID places 0 after 9, so the offset from Key1 used for the other digits doesn't reach
        // it.
        key.keyCode = KeyboardHIDUsage::Key0;
    } else {
        // A newline gets the usage of the enter key but keeps "\n" as its characters, while
        // "enter" in keyForName gives "\r".
        static const std::map<char, KeyboardHIDUsage> punctuation = {
            {' ', KeyboardHIDUsage::Spacebar},       {'-', KeyboardHIDUsage::Hyphen},
            {'=', KeyboardHIDUsage::EqualSign},      {'.', KeyboardHIDUsage::Period},
            {'/', KeyboardHIDUsage::Slash},          {'\t', KeyboardHIDUsage::Tab},
            {'\n', KeyboardHIDUsage::ReturnOrEnter},
        };
        if (auto it = punctuation.find(static_cast<char>(c)); it != punctuation.end()) {
            key.keyCode = it->second;
        }
    }
    return key;
}

std::vector<Key> keysForText(std::string_view text) {
    std::vector<Key> keys;
    for (size_t i = 0; i < text.size();) {
        size_t length = sequenceLength(static_cast<unsigned char>(text[i]));
        // The bounds test must come before the loop below, which reads up to text[i + length - 1].
        // A sequence cut off by the end of the text is skipped byte by byte.
        if (length == 0 || i + length > text.size()) {
            ++i;
            continue;
        }
        bool valid = true;
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                valid = false;
        }
        if (valid)
            keys.push_back(keyForCharacter(text.substr(i, length)));
        // After a broken sequence only the lead byte is dropped, so what follows gets its own
        // chance: 0xE2 followed by "ab" still yields the keys a and b.
        i += valid ? length : 1;
    }
    return keys;
}

std::optional<Key> keyForName(std::string_view name, std::string& error) {
    if (name.empty()) {
        error = "needs a key name";
        return std::nullopt;
    }
    // Split off modifiers; a trailing "+" after a '+' is the plus key itself.
    std::vector<std::string> parts;
    std::string current;
    // A '+' separates only when something has been collected before it. "cmd++" pushes "cmd" at
    // the first '+', then collects the second one, giving the parts "cmd" and "+"; a lone "+" is
    // one part.
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '+' && !current.empty()) {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        parts.push_back(current);
    if (parts.empty()) {
        error = "needs a key name";
        return std::nullopt;
    }

    KeyModifierFlags modifiers = KeyModifierNone;
    static const std::map<std::string, KeyModifierFlags> modifierNames = {
        {"cmd", KeyModifierCommand},   {"command", KeyModifierCommand},
        {"ctrl", KeyModifierControl},  {"control", KeyModifierControl},
        {"alt", KeyModifierAlternate}, {"option", KeyModifierAlternate},
        {"shift", KeyModifierShift},
    };
    // The last part is the key, so it is left out here: "ctrl+shift+z" checks "ctrl" and "shift".
    // Repeated modifiers do no harm, as the flags are ORed.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        auto it = modifierNames.find(lower(parts[i]));
        if (it == modifierNames.end()) {
            error = "unknown modifier \"" + parts[i] + "\"";
            return std::nullopt;
        }
        modifiers |= it->second;
    }

    const std::string& last = parts.back();
    std::string keyName = lower(last);
    static const std::map<std::string, Key> named = {
        {"enter", special(KeyboardHIDUsage::ReturnOrEnter, "\r")},
        {"return", special(KeyboardHIDUsage::ReturnOrEnter, "\r")},
        {"escape", special(KeyboardHIDUsage::Escape, "\x1b")},
        {"esc", special(KeyboardHIDUsage::Escape, "\x1b")},
        {"backspace", special(KeyboardHIDUsage::DeleteOrBackspace, "\b")},
        {"delete", special(KeyboardHIDUsage::DeleteOrBackspace, "\b")},
        {"forwarddelete", special(KeyboardHIDUsage::DeleteForward, "\x7f")},
        {"tab", special(KeyboardHIDUsage::Tab, "\t")},
        {"space", special(KeyboardHIDUsage::Spacebar, " ")},
        {"up", special(KeyboardHIDUsage::UpArrow, KeyInputUpArrow)},
        {"down", special(KeyboardHIDUsage::DownArrow, KeyInputDownArrow)},
        {"left", special(KeyboardHIDUsage::LeftArrow, KeyInputLeftArrow)},
        {"right", special(KeyboardHIDUsage::RightArrow, KeyInputRightArrow)},
    };
    Key key;
    // Named keys go first because their names are longer than one character and would fail the
    // test below.
    if (auto it = named.find(keyName); it != named.end()) {
        key = it->second;
    } else if (last.size() == 1 || keysForText(last).size() == 1) {
        key = keyForCharacter(last);
        // A shifted letter stays the letter; the shift comes from the name.
        if (key.modifierFlags & KeyModifierShift)
            modifiers |= KeyModifierShift;
        key.modifierFlags = KeyModifierNone;
        // Both "C" and "shift+c" end with characters "C", charactersIgnoringModifiers "c" and the
        // shift flag. Digits and punctuation keep their characters under shift.
        if ((modifiers & KeyModifierShift) && last.size() == 1 &&
            std::isalpha(static_cast<unsigned char>(last[0]))) {
            key.characters = std::string(
                1, static_cast<char>(std::toupper(static_cast<unsigned char>(last[0]))));
            key.charactersIgnoringModifiers = lower(last);
        }
    } else {
        error = "unknown key \"" + last + "\"";
        return std::nullopt;
    }
    key.modifierFlags |= modifiers;
    return key;
}

}  // namespace ui::host
