#pragma once
// The onboarding's welcome page: the app's title, a short text and the
// onboarding video's poster, which plays the video full screen. Next goes to
// the My info page.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewControllers/Profile/VLBrevantFlowPage.h"

namespace media {
class Player;
}
class VLPosterImageView;

class VLBrevantFlowOnboardingViewController : public VLBrevantFlowPage {
  public:
    explicit VLBrevantFlowOnboardingViewController(std::shared_ptr<VLProfile> profile);
    void didCreate() override;
    std::string className() const override { return "VLBrevantFlowOnboardingViewController"; }

    const std::shared_ptr<VLPosterImageView>& videoPosterImageView() const { return poster_; }
    const std::shared_ptr<media::Player>& player() const { return player_; }

    void playButtonTapped();
    void nextButtonTapped();

    // healthui::PVTitledBrevantViewController:
    std::shared_ptr<gfx::Image> titleImage() override;
    std::optional<std::string> titleString() override;
    std::optional<std::string> bodyString() override;
    std::vector<std::shared_ptr<ui::View>> subsequentViews() override;
    std::vector<std::string> bottomAnchoredButtons() override;
    void buttonAtIndexTapped(int64_t index) override;

  private:
    std::shared_ptr<VLPosterImageView> poster_;
    std::shared_ptr<media::Player> player_;
};
