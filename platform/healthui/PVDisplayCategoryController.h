#pragma once
// The catalogue of display categories, by identifier and in order. Answers on
// any thread; the categories never change.

#include <cstdint>
#include <memory>
#include <vector>

#include "healthui/PVDisplayCategory.h"

namespace healthui {

class PVDisplayCategoryController {
  public:
    static const std::shared_ptr<PVDisplayCategoryController>& sharedInstance();
    PVDisplayCategoryController() = default;

    // nullptr for an unknown identifier.
    PVDisplayCategoryPtr categoryWithID(int64_t categoryID) const;
    const std::vector<PVDisplayCategoryPtr>& allDisplayCategories() const;
};

}  // namespace healthui
