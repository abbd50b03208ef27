#pragma once
// The keyboard notifications: posted on base::NotificationCenter::defaultCenter()
// with the window as the object when a responder's input views come up or go
// away. The frames are gfx::Rect in screen coordinates (begin: where the
// keyboard was, end: where it will be); the duration is a double (0: it does
// not animate).

namespace ui {

inline constexpr const char* KeyboardWillShowNotification = "KeyboardWillShowNotification";
inline constexpr const char* KeyboardDidShowNotification = "KeyboardDidShowNotification";
inline constexpr const char* KeyboardWillHideNotification = "KeyboardWillHideNotification";
inline constexpr const char* KeyboardDidHideNotification = "KeyboardDidHideNotification";
inline constexpr const char* KeyboardFrameBeginUserInfoKey = "KeyboardFrameBeginUserInfoKey";
inline constexpr const char* KeyboardFrameEndUserInfoKey = "KeyboardFrameEndUserInfoKey";
inline constexpr const char* KeyboardAnimationDurationUserInfoKey =
    "KeyboardAnimationDurationUserInfoKey";

}  // namespace ui
