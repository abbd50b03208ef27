#pragma once
// A hardware key press: the key (a HID usage code, the characters it types with
// and without modifiers, the modifier flags) and the phase of the press. A value
// carried by press events; the host makes them from the desktop keyboard.

#include <cstdint>
#include <string>

namespace ui {

using KeyModifierFlags = uint32_t;
enum : KeyModifierFlags {
    KeyModifierNone = 0,
    KeyModifierAlphaShift = 1u << 16,  // caps lock
    KeyModifierShift = 1u << 17,
    KeyModifierControl = 1u << 18,
    KeyModifierAlternate = 1u << 19,
    KeyModifierCommand = 1u << 20,
    KeyModifierNumericPad = 1u << 21,
};

// HID keyboard usage codes of the keys the host maps (letters run a=4 … z=29,
// digits 1=30 … 9=38, 0=39).
enum class KeyboardHIDUsage : int {
    Unknown = 0,
    KeyA = 4,
    KeyZ = 29,
    Key1 = 30,
    Key0 = 39,
    ReturnOrEnter = 40,
    Escape = 41,
    DeleteOrBackspace = 42,
    Tab = 43,
    Spacebar = 44,
    Hyphen = 45,
    EqualSign = 46,
    Period = 55,
    Slash = 56,
    CapsLock = 57,
    DeleteForward = 76,
    RightArrow = 79,
    LeftArrow = 80,
    DownArrow = 81,
    UpArrow = 82,
    KeypadSlash = 84,
    KeypadAsterisk = 85,
    KeypadHyphen = 86,
    KeypadPlus = 87,
    KeypadEnter = 88,
    Keypad1 = 89,
    Keypad0 = 98,
    KeypadPeriod = 99,
    LeftControl = 224,
    LeftShift = 225,
    LeftAlt = 226,
    LeftGUI = 227,
};

struct Key {
    KeyboardHIDUsage keyCode = KeyboardHIDUsage::Unknown;
    std::string characters;                   // what the key types with its modifiers
    std::string charactersIgnoringModifiers;  // what it types without them
    KeyModifierFlags modifierFlags = KeyModifierNone;
    bool operator==(const Key&) const = default;
};

// Key inputs that type no character, as KeyCommand inputs.
inline constexpr const char* KeyInputUpArrow = "UpArrow";
inline constexpr const char* KeyInputDownArrow = "DownArrow";
inline constexpr const char* KeyInputLeftArrow = "LeftArrow";
inline constexpr const char* KeyInputRightArrow = "RightArrow";
inline constexpr const char* KeyInputEscape = "Escape";

struct Press {
    enum class Phase { Began, Changed, Stationary, Ended, Cancelled };
    Phase phase = Phase::Began;
    Key key;
    double timestamp = 0;  // base::Clock uptime
    bool operator==(const Press&) const = default;
};

}  // namespace ui
