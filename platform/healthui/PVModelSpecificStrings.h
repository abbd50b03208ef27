#pragma once
// Texts that differ by device model: the key with "_PHONE" or "_TABLET" for
// the main screen's idiom, falling back to the key itself when the table has
// no such form.

#include <functional>
#include <string>
#include <string_view>

namespace healthui {

// The key's form for this device: key + "_PHONE" or key + "_TABLET".
std::string PVDeviceModelSpecificKey(std::string_view key);

// lookup(key) answers a table's text, or the key itself when it has none (as
// the string tables do). The model's form wins; else the plain key's text.
std::string PVDeviceModelSpecificLocalizedString(
    std::string_view key,
    const std::function<std::string(std::string_view key)>& lookup);

}  // namespace healthui
