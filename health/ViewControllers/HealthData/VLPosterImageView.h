#pragma once
// The still picture of an introduction video, with rounded corners and a play
// button in its middle; while the video's address is fetched (state 1) a
// spinner replaces the button and the poster takes no touches.

#include <cstdint>
#include <memory>
#include <string>

#include "ui/views/ImageView.h"

namespace ui {
class ActivityIndicatorView;
}
class VLPlayButton;

class VLPosterImageView : public ui::ImageView {
  public:
    VLPosterImageView() = default;
    explicit VLPosterImageView(const gfx::Rect& frame) : ui::ImageView(frame) {}
    explicit VLPosterImageView(std::shared_ptr<gfx::Image> image,
                               std::shared_ptr<gfx::Image> highlightedImage = nullptr)
        : ui::ImageView(std::move(image), std::move(highlightedImage)) {}
    void didCreate() override;

    std::string className() const override { return "VLPosterImageView"; }

    int64_t displayState() const { return displayState_; }
    void setDisplayState(int64_t state);
    const std::shared_ptr<VLPlayButton>& playButton() const { return playButton_; }
    void setPlayButton(std::shared_ptr<VLPlayButton> button) { playButton_ = std::move(button); }
    const std::shared_ptr<ui::ActivityIndicatorView>& activityIndicator() const {
        return activityIndicator_;
    }
    void setActivityIndicator(std::shared_ptr<ui::ActivityIndicatorView> indicator) {
        activityIndicator_ = std::move(indicator);
    }

    // ui::View:
    void didMoveToWindow() override;

  private:
    void setupSubviews();
    void updateViewsForState();

    int64_t displayState_ = 0;
    std::shared_ptr<VLPlayButton> playButton_;
    std::shared_ptr<ui::ActivityIndicatorView> activityIndicator_;
};
