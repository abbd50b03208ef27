#pragma once
// What a category's introduction video needs: its identifier at the video
// server, its poster image name and the introduction text. The texts are
// fixed when the provider is made. Also the same for the onboarding video.

#include <optional>
#include <string>

#include "healthui/PVDisplayCategory.h"

class VLHealthDataCategoryVideoDataProvider {
  public:
    explicit VLHealthDataCategoryVideoDataProvider(healthui::PVDisplayCategoryPtr category);

    const std::optional<std::string>& descriptionText() const { return descriptionText_; }
    const std::string& videoPosterImageName() const { return videoPosterImageName_; }
    // None for a category without a video.
    std::optional<std::string> videoURLManagerIdentifier() const;

    // "WHY_IMPORTANT_TEXT_<name>" from the string table; none without an entry.
    static std::optional<std::string> descriptionTextForCategory(
        const healthui::PVDisplayCategory& category);
    static std::string videoPosterImageNameWithName(const std::string& name);
    static std::string videoPosterImageNameForCategory(const healthui::PVDisplayCategory& category);
    static std::string videoPosterImageNameForOnboarding();
    static std::string videoURLManagerIdentifierForOnboarding();

  private:
    healthui::PVDisplayCategoryPtr category_;
    std::optional<std::string> descriptionText_;
    std::string videoPosterImageName_;
};
