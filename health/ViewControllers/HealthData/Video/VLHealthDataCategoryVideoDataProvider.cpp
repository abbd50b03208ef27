/*
 * Derives a category's introduction text and poster name from its name, and its video identifier
 * from its numeric id. The constructor works out the first two once through the static helpers and
 * keeps them, while the identifier is chosen anew on each call. The onboarding video has no
 * category, so its values come from static methods alone.
 */
#include "ViewControllers/HealthData/Video/VLHealthDataCategoryVideoDataProvider.h"

#include "ViewControllers/HealthData/Video/VLVideoURLManager.h"
#include "base/LocalizedString.h"

// category_ is declared first in the class and so is set first; the other two initialisers
// dereference it. The category must therefore not be null.
VLHealthDataCategoryVideoDataProvider::VLHealthDataCategoryVideoDataProvider(
    healthui::PVDisplayCategoryPtr category)
    : category_(std::move(category)),
      descriptionText_(descriptionTextForCategory(*category_)),
      videoPosterImageName_(videoPosterImageNameForCategory(*category_)) {}

std::optional<std::string> VLHealthDataCategoryVideoDataProvider::videoURLManagerIdentifier()
    const {
    // Ids without a case, such as 3, give none.
    switch (category_->categoryID()) {
        case 2:
            return VLVideoURLManagerIdentifierActivity;
        case 4:
            return VLVideoURLManagerIdentifierNutrition;
        case 5:
            return VLVideoURLManagerIdentifierSleep;
        case 10:
            return VLVideoURLManagerIdentifierMindfulness;
        case 11:
            return VLVideoURLManagerIdentifierHeart;
        default:
            return std::nullopt;
    }
}

std::optional<std::string> VLHealthDataCategoryVideoDataProvider::descriptionTextForCategory(
    const healthui::PVDisplayCategory& category) {
    std::string key = "WHY_IMPORTANT_TEXT_" + category.categoryName();
    std::string text = base::localizedString(key, "Tivoran-Localizable", "");
    // A lookup that hands back the key itself counts as a missing entry, so the raw key never
    // reaches the screen as text.
    if (text == key || text.empty())
        return std::nullopt;
    return text;
}

std::string VLHealthDataCategoryVideoDataProvider::videoPosterImageNameWithName(
    const std::string& name) {
    // For "ONBOARDING" this gives "CATEGORY_VIDEO_POSTER_ONBOARDING". Nothing here checks that
    // such an image exists.
    return "CATEGORY_VIDEO_POSTER_" + name;
}

std::string VLHealthDataCategoryVideoDataProvider::videoPosterImageNameForCategory(
    const healthui::PVDisplayCategory& category) {
    return videoPosterImageNameWithName(category.categoryName());
}

std::string VLHealthDataCategoryVideoDataProvider::videoPosterImageNameForOnboarding() {
    return videoPosterImageNameWithName("ONBOARDING");
}

std::string VLHealthDataCategoryVideoDataProvider::videoURLManagerIdentifierForOnboarding() {
    return VLVideoURLManagerIdentifierOnboarding;
}
