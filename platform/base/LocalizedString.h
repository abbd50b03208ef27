#pragma once
// User-visible text by key from the main bundle's string tables: see
// Bundle::localizedString for the lookup and its fallbacks (the localization's
// table, the "en" table, a non-empty default value, the key).

#include <optional>
#include <string>
#include <string_view>

namespace base {

std::string localizedString(std::string_view key,
                            std::string_view table = "Localizable",
                            std::optional<std::string> defaultValue = std::nullopt);

}  // namespace base
