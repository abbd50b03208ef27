/*
 * Forwards to the main bundle, whose lookup takes the default value before the table, unlike this
 * function's own parameters.
 */
#include "base/LocalizedString.h"

#include <utility>

#include "base/Bundle.h"

namespace base {

std::string localizedString(std::string_view key,
                            std::string_view table,
                            std::optional<std::string> defaultValue) {
    return Bundle::main().localizedString(key, std::move(defaultValue), table);
}

}  // namespace base
