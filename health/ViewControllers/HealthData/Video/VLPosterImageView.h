#pragma once
// A video's poster: an image with rounded corners holding a round play
// button in its centre and an activity indicator in its place while the
// video loads (display state 1; the poster then ignores touches).

#include <memory>
#include <string>

#include "ui/controls/Button.h"
#include "ui/views/ActivityIndicatorView.h"
#include "ui/views/ImageView.h"

// The round translucent button with a play triangle.
class VLPlayButton : public ui::Button {
  public:
    VLPlayButton() : ui::Button(ui::ButtonType::Custom) {}
    std::string className() const override { return "VLPlayButton"; }
    static constexpr double kDiameter = 64;

    // ui::View:
    void draw(gfx::Context& context, const gfx::Rect& dirtyRect) override;
    gfx::Size intrinsicContentSize() const override { return {kDiameter, kDiameter}; }
};

class VLPosterImageView : public ui::ImageView {
  public:
    void didCreate() override;
    std::string className() const override { return "VLPosterImageView"; }

    const std::shared_ptr<VLPlayButton>& playButton() const { return playButton_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& activityIndicator() const {
        return indicator_;
    }
    int64_t displayState() const { return displayState_; }
    void setDisplayState(int64_t state);

    // ui::View:
    void layoutSubviews() override;

  private:
    std::shared_ptr<VLPlayButton> playButton_;
    std::shared_ptr<ui::ActivityIndicatorView> indicator_;
    int64_t displayState_ = 0;
};
