/*
 * Looks display categories up in the shared catalogue, keeping no list of its own, so a lookup and
 * the full list agree.
 */
#include "healthui/PVDisplayCategoryController.h"

#include "healthui/PVDisplayCatalogue.h"

namespace healthui {

const std::shared_ptr<PVDisplayCategoryController>& PVDisplayCategoryController::sharedInstance() {
    static const auto shared = std::make_shared<PVDisplayCategoryController>();
    return shared;
}

PVDisplayCategoryPtr PVDisplayCategoryController::categoryWithID(int64_t categoryID) const {
    // A linear scan in catalogue order; the first category with the identifier wins.
    for (const auto& category : allDisplayCategories()) {
        if (category->categoryID() == categoryID)
            return category;
    }
    return nullptr;
}

const std::vector<PVDisplayCategoryPtr>& PVDisplayCategoryController::allDisplayCategories() const {
    return PVDisplayCatalogue::shared().categories;
}

}  // namespace healthui
