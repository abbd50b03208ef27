#pragma once
// What text fields and text views tell the input system about themselves:
// the return key's title and how typed words are capitalised.

namespace ui {

enum class ReturnKeyType {
    Default,
    Go,
    Join,
    Next,
    Route,
    Search,
    Send,
    Done,
    EmergencyCall,
    Continue
};
enum class TextAutocapitalizationType { None, Words, Sentences, AllCharacters };

}  // namespace ui
