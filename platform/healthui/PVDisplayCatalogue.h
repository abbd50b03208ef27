#pragma once
// The display catalogue read once from the data file compiled into the library
// (Resources/display-catalogue.json.inc): every category and display type.
// The controllers answer from it; other code uses them rather than this.

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "base/Error.h"
#include "healthui/PVDisplayCategory.h"
#include "healthui/PVDisplayType.h"

namespace healthui {

struct PVDisplayCatalogue {
    std::vector<PVDisplayCategoryPtr> categories;  // ascending identifier
    std::vector<PVDisplayTypePtr> displayTypes;    // ascending identifier
    std::vector<int64_t> topLevelCategoryIdentifiers;

    // The catalogue of the built-in data file (a faulty file stops the process).
    static const PVDisplayCatalogue& shared();
    // A catalogue of a JSON text of the same form; the error says what is wrong.
    static base::Result<std::shared_ptr<PVDisplayCatalogue>> fromJSON(std::string_view text);
    static std::string_view builtInJSON();
};

}  // namespace healthui
