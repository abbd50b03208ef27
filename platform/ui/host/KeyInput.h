#pragma once
// Hardware keys as the host names them: the key names of a script's `key`
// event ("enter", "cmd+c"), the keys that type a text (`type`), and the
// desktop keyboard's keys in a window. Each answer is a ui::Key with its HID
// usage, characters and modifier flags, ready for a press event.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/views/Press.h"

namespace ui::host {

// "enter"/"return", "escape"/"esc", "backspace"/"delete", "forwarddelete",
// "tab", "space", "up", "down", "left", "right", or a single character, each
// optionally after modifiers joined by '+': "cmd+c", "ctrl+shift+z",
// "alt+left" (modifiers: cmd/command, ctrl/control, alt/option, shift).
// Absent (with the reason in `error`) for anything else.
std::optional<Key> keyForName(std::string_view name, std::string& error);

// The key that types one character (a UTF-8 sequence): letters, digits and the
// punctuation of the main block map to their keys (capitals with shift),
// anything else is a key of unknown usage that types the character.
Key keyForCharacter(std::string_view character);

// One key a character (code point) of a UTF-8 text; invalid bytes are skipped.
std::vector<Key> keysForText(std::string_view text);

}  // namespace ui::host
