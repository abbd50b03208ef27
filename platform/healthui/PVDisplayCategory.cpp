#include "healthui/PVDisplayCategory.h"

#include "base/StringFormat.h"
#include "healthui/PVDisplayCatalogue.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVSolidFillStyle.h"

namespace healthui {

PVDisplayCategory::PVDisplayCategory(int64_t categoryID,
                                     std::string categoryName,
                                     std::string displayNameKey,
                                     gfx::Color color,
                                     std::string iconName)
    : categoryID_(categoryID),
      categoryName_(std::move(categoryName)),
      displayNameKey_(std::move(displayNameKey)),
      color_(color),
      iconName_(std::move(iconName)),
      fillStyle_(std::make_shared<PVSolidFillStyle>(color)) {}

std::string PVDisplayCategory::displayName() const {
    return PVCorlithLocalizedString(displayNameKey_);
}

const std::vector<int64_t>& PVDisplayCategory::topLevelCategoryIdentifiers() {
    return PVDisplayCatalogue::shared().topLevelCategoryIdentifiers;
}

std::string PVDisplayCategory::description() const {
    return base::format("PVDisplayCategory(%lld, %@)", static_cast<long long>(categoryID_),
                        categoryName_);
}

}  // namespace healthui
