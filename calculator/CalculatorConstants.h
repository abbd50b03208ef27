#pragma once

#include <cstdint>
// The app's global constants that several parts share. (The saved-state keys
// live with the model, the title scale factors with the key fonts.)

// The type of the quick action that copies the last result.
inline constexpr const char* kCopyResultShortcutItemType = "com.quenvar.calculator.copy-result";
// The default digit budget of a result in the display and the shared formatter.
inline constexpr int64_t kDefaultMaximumResultDigits = 38;
// The icon of that quick action, an image of the app's resources.
inline constexpr const char* kCopyQuickActionIconName = "CopyQuickActionIcon";
