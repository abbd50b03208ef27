/*
 * Shows the welcome page with a video poster and leads on to the user info page. A tap on the
 * poster asks the URL manager for the video's address, builds a player from the answer and
 * presents it full screen, with playback starting once the presentation has finished. The poster's
 * display state marks the time from the tap until then. The callbacks hold the page weakly, so a
 * late answer does nothing once the page is gone.
 */
#include "ViewControllers/Profile/VLBrevantFlowOnboardingViewController.h"

#include "ViewControllers/HealthData/VLPlayButton.h"
#include "ViewControllers/HealthData/VLPosterImageView.h"
#include "ViewControllers/HealthData/Video/VLHealthDataCategoryVideoDataProvider.h"
#include "ViewControllers/HealthData/Video/VLHealthDataCategoryVideoPlayerViewController.h"
#include "ViewControllers/HealthData/Video/VLVideoURLManager.h"
#include "ViewControllers/Profile/VLBrevantFlowImages.h"
#include "ViewControllers/Profile/VLBrevantFlowUserInfoViewController.h"
#include "base/Bundle.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "healthui/PVBrevantButtons.h"
#include "media/Player.h"
#include "ui/controls/NavigationItem.h"

namespace {
// Fixes the poster's width; its height follows from the image's proportions.
constexpr double kPosterWidth = 288;
}  // namespace

VLBrevantFlowOnboardingViewController::VLBrevantFlowOnboardingViewController(
    std::shared_ptr<VLProfile> profile)
    : VLBrevantFlowPage(std::move(profile)) {}

void VLBrevantFlowOnboardingViewController::didCreate() {
    VLBrevantFlowPage::didCreate();
    // This is where the flow starts, so there is no earlier step for a back button to return to.
    navigationItem()->setHidesBackButton(true);
}

std::shared_ptr<gfx::Image> VLBrevantFlowOnboardingViewController::titleImage() {
    return VLBrevantFlowImageNamed("app_icon_brevant");
}

std::optional<std::string> VLBrevantFlowOnboardingViewController::titleString() {
    return appText("WELCOME_TO_HEALTH");
}

std::optional<std::string> VLBrevantFlowOnboardingViewController::bodyString() {
    return appText("WELCOME_TO_HEALTH_BODY_TEXT");
}

// Builds the poster and wires its play button. The image stays null if the file is not in the
// bundle or can't be read, and the poster is made all the same.
std::vector<std::shared_ptr<ui::View>> VLBrevantFlowOnboardingViewController::subsequentViews() {
    std::shared_ptr<gfx::Image> image;
    const auto name = VLHealthDataCategoryVideoDataProvider::videoPosterImageNameForOnboarding();
    if (auto path = base::Bundle::main().pathForResource(name, "png")) {
        if (auto read = gfx::Image::named(path->string()))
            image = *read;
    }
    poster_ = base::make<VLPosterImageView>(image);
    // Without an image the height falls back to 162, which is 16:9 at this width: 288 × 9 / 16 =
    // 162.
    const double height =
        image ? healthui::pv_scaledImageViewHeightWithScaledWidth(*image, kPosterWidth) : 162;
    poster_->setFrame({0, 0, kPosterWidth, height});
    std::weak_ptr<VLBrevantFlowOnboardingViewController> weak = base::sharedFrom(this);
    poster_->playButton()->addTarget(
        weak,
        [weak](ui::Control&) {
            if (auto self = weak.lock())
                self->playButtonTapped();
        },
        ui::ControlEventTouchUpInside);
    return {embedView(poster_, {0, 0, 24, 0})};
}

std::vector<std::string> VLBrevantFlowOnboardingViewController::bottomAnchoredButtons() {
    return {appText("NEXT")};
}

void VLBrevantFlowOnboardingViewController::buttonAtIndexTapped(int64_t index) {
    if (index == 0)
        nextButtonTapped();
}

void VLBrevantFlowOnboardingViewController::nextButtonTapped() {
    push(base::make<VLBrevantFlowUserInfoViewController>(profile()), true);
}

void VLBrevantFlowOnboardingViewController::playButtonTapped() {
    // With playback disabled a tap ends here, before the poster's state changes or an address is
    // requested.
    if (!VLVideoURLManager::isVideoPlaybackEnabled())
        return;
    // State 1 lasts while the address is fetched and the player is being presented; the
    // presentation's completion sets it back to 0.
    if (poster_)
        poster_->setDisplayState(1);
    std::weak_ptr<VLBrevantFlowOnboardingViewController> weak = base::sharedFrom(this);
    VLVideoURLManager::fetchURLForVideoWithIdentifier(
        VLHealthDataCategoryVideoDataProvider::videoURLManagerIdentifierForOnboarding(),
        [weak](std::optional<base::URL> url, std::optional<base::Error>) {
            // The answer may come after the page has closed, and then no player is made or
            // presented.
            auto self = weak.lock();
            if (!self)
                return;
            // Also without an address: the player then shows that there is nothing to play.
            self->player_ = std::make_shared<media::Player>(url);
            auto playerScreen = base::make<VLHealthDataCategoryVideoPlayerViewController>();
            playerScreen->setPlayer(self->player_);
            std::weak_ptr<VLHealthDataCategoryVideoPlayerViewController> weakPlayer = playerScreen;
            // Playback waits for this completion so that it starts with the screen in place. The
            // player screen is held weakly, so the closure does not prolong its life.
            self->presentViewController(playerScreen, true, [weak, weakPlayer] {
                if (auto page = weak.lock(); page && page->poster_)
                    page->poster_->setDisplayState(0);
                if (auto presented = weakPlayer.lock())
                    presented->autoplay();
            });
        });
}
