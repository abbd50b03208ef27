/*
 * Draws the round play button by hand and keeps it and an activity indicator centred on a poster
 * image. didCreate makes both subviews before it applies state 0, since setDisplayState uses them.
 * From then on setDisplayState decides which one shows and whether the poster takes touches, and
 * layoutSubviews places them both.
 */
#include "ViewControllers/HealthData/Video/VLPosterImageView.h"

#include <algorithm>

#include "base/Make.h"
#include "gfx/Context.h"
#include "gfx/Path.h"

void VLPlayButton::draw(gfx::Context& context, const gfx::Rect&) {
    gfx::Rect b = bounds();
    // The disc takes the shorter side and is centred, so it stays round in a frame that is not
    // square: 80 by 64 gives a disc of 64 starting at x = 8.
    double d = std::min(b.size.width, b.size.height);
    gfx::Rect disc{b.origin.x + (b.size.width - d) / 2, b.origin.y + (b.size.height - d) / 2, d, d};
    // Black at 40 percent opacity, darkened to 55 percent while the button is pressed.
    context.setFillColor(gfx::Color::fromWhite(0, isHighlighted() ? 0.55 : 0.4));
    context.fillEllipse(disc);
    context.setStrokeColor(gfx::Color::white());
    context.setLineWidth(2);
    context.strokeEllipse({disc.origin.x + 1, disc.origin.y + 1, d - 2, d - 2});
    // The triangle sits a little right of centre so that it looks centred.
    double h = d * 0.36;
    // With a 64-point disc h is 23.04 and cx is 34.56, so the triangle runs from about 24.2 to
    // 47.2 across.
    double cx = disc.origin.x + d / 2 + d * 0.04;
    double cy = disc.origin.y + d / 2;
    gfx::Path triangle;
    triangle.moveTo({cx - h * 0.45, cy - h / 2});
    triangle.lineTo({cx + h * 0.55, cy});
    triangle.lineTo({cx - h * 0.45, cy + h / 2});
    triangle.close();
    context.setFillColor(gfx::Color::white());
    context.fillPath(triangle);
}

void VLPosterImageView::didCreate() {
    ui::ImageView::didCreate();
    setUserInteractionEnabled(true);
    setCornerRadius(10);
    // Clipping serves both the rounded corners and the aspect fill mode, which lets the image
    // spill past the bounds when its proportions differ.
    setClipsToBounds(true);
    setContentMode(ui::ViewContentMode::ScaleAspectFill);
    playButton_ = base::make<VLPlayButton>();
    addSubview(playButton_);
    indicator_ = base::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Large);
    indicator_->setColor(gfx::Color::white());
    addSubview(indicator_);
    setDisplayState(0);
}

void VLPosterImageView::setDisplayState(int64_t state) {
    displayState_ = state;
    // Only 1 means loading; any other value, such as 2, shows the button and accepts touches.
    bool loading = state == 1;
    playButton_->setHidden(loading);
    if (loading)
        indicator_->startAnimating();
    else
        indicator_->stopAnimating();
    setUserInteractionEnabled(!loading);
}

void VLPosterImageView::layoutSubviews() {
    ui::ImageView::layoutSubviews();
    gfx::Rect b = bounds();
    double d = VLPlayButton::kDiameter;
    // A poster of 335 by 188 puts the button at 135.5, 62. On a poster smaller than 64 points the
    // origin turns negative, and clipping trims the button evenly.
    playButton_->setFrame({(b.size.width - d) / 2, (b.size.height - d) / 2, d, d});
    gfx::Size spinner = indicator_->intrinsicContentSize();
    indicator_->setFrame({(b.size.width - spinner.width) / 2, (b.size.height - spinner.height) / 2,
                          spinner.width, spinner.height});
}
