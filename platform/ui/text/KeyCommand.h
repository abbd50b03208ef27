#pragma once
// A key combination a responder handles (an input string and modifier flags)
// with the block it runs. Responders list theirs in keyCommands(); the window
// looks along the responder chain from the first responder before it delivers
// a press. A value.

#include <functional>
#include <string>

#include "ui/views/Press.h"

namespace ui {

struct KeyCommand {
    // A character ("f") or one of the KeyInput… names.
    std::string input;
    KeyModifierFlags modifierFlags = KeyModifierNone;
    std::string title;  // what a keyboard shortcut overlay would show
    std::function<void()> action;

    // Whether a key press matches: same input (characters ignoring modifiers,
    // compared case-insensitively, or the arrow/escape key) and the same
    // device-independent modifiers.
    bool matches(const Key& key) const;
};

}  // namespace ui
