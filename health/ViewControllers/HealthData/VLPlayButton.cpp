/*
 * Draws a play triangle once and shows it over a white disc. Entering a superview adds the symbol
 * and fixes the button's size to the image's; each layout pass then fits the symbol to the bounds
 * and rounds the corners.
 */
#include "ViewControllers/HealthData/VLPlayButton.h"

#include "base/Make.h"
#include "gfx/Color.h"
#include "gfx/Context.h"
#include "gfx/Image.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"
#include "ui/layout/LayoutAnchor.h"
#include "ui/layout/LayoutConstraint.h"
#include "ui/views/ImageView.h"

std::shared_ptr<gfx::Image> VLPlayButtonImage() {
    // The static is initialised on the first call, and every caller then shares the same image
    // object.
    static const std::shared_ptr<gfx::Image> image =
        gfx::ImageContext::render({60, 60}, 3, false, [](gfx::Context& context) {
            // A triangle a little right of centre, so it looks centred.
            gfx::Path triangle;
            // The corners average to x = (23 + 44 + 23) / 3 = 30 and y = (18 + 30 + 42) / 3 = 30,
            // the middle of the 60 by 60 square, though the triangle's extent runs from 23 to 44.
            triangle.moveTo({23, 18});
            triangle.lineTo({44, 30});
            triangle.lineTo({23, 42});
            triangle.close();
            context.setFillColor(gfx::Color(0.2, 0.2, 0.2, 1));
            context.fillPath(triangle);
        });
    return image;
}

void VLPlayButton::didMoveToSuperview() {
    ui::Button::didMoveToSuperview();
    setupPlaySymbol();
}

void VLPlayButton::setupPlaySymbol() {
    // A button can change superviews; without this test each move would add another symbol and
    // another pair of size constraints.
    if (playSymbolLayer_)
        return;
    const std::shared_ptr<gfx::Image> image = VLPlayButtonImage();
    playSymbolLayer_ = base::make<ui::ImageView>(image);
    playSymbolLayer_->setCompositingFilter(gfx::BlendMode::Multiply);
    playSymbolLayer_->setUserInteractionEnabled(false);
    addSubview(playSymbolLayer_);
    setBackgroundColor(gfx::Color::white());
    ui::LayoutConstraint::activateConstraints(
        {widthAnchor()->constraintEqualToConstant(image->size().width),
         heightAnchor()->constraintEqualToConstant(image->size().height)});
}

void VLPlayButton::layoutSubviews() {
    ui::Button::layoutSubviews();
    // The white background is a circle of the button's width.
    if (playSymbolLayer_)
        playSymbolLayer_->setFrame(bounds());
    // Taken from the laid-out width: 60 gives a radius of 30, a full circle as long as the height
    // is also 60.
    setCornerRadius(bounds().size.width / 2);
}
