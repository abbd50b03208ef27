/*
 * Draws a filled circle with a centred text over it and animates the whole view through two
 * chained scale steps. The subviews are made in didCreate, so the setters, layout and pulse must
 * run after it. The completion is passed from the first step to the second, which reports the
 * result.
 */
#include "healthui/PVUITodayCirclePulseView.h"

#include "base/Make.h"
#include "healthui/PVUIUtilities.h"

namespace healthui {

PVUITodayCirclePulseView::PVUITodayCirclePulseView(const gfx::Rect& frame, double circleDiameter)
    : ui::View(frame), diameter_(circleDiameter) {}

void PVUITodayCirclePulseView::didCreate() {
    ui::View::didCreate();
    setUserInteractionEnabled(false);
    circle_ = base::make<ui::View>();
    circle_->setBackgroundColor(PVHealthKeyColor());
    // Added before the label so that the text lies on top of the circle.
    addSubview(circle_);
    label_ = base::make<ui::Label>();
    label_->setTextAlignment(ui::TextAlignment::Center);
    addSubview(label_);
}

void PVUITodayCirclePulseView::setDayText(const std::string& text,
                                          const gfx::Font& font,
                                          const gfx::Color& textColor) {
    label_->setText(text);
    label_->setFont(font);
    label_->setTextColor(textColor);
}

void PVUITodayCirclePulseView::setCircleColor(const gfx::Color& color) {
    circle_->setBackgroundColor(color);
}

void PVUITodayCirclePulseView::layoutSubviews() {
    const gfx::Rect bounds = this->bounds();
    // The circle keeps its given diameter whatever the view's size and is only centred in it; half
    // the diameter as corner radius makes the square round.
    circle_->setBounds({0, 0, diameter_, diameter_});
    circle_->setCenter({bounds.midX(), bounds.midY()});
    circle_->setCornerRadius(diameter_ / 2);
    label_->setFrame(bounds);
}

void PVUITodayCirclePulseView::pulse(std::function<void(bool finished)> completion) {
    layoutIfNeeded();
    auto weak = std::weak_ptr<ui::View>(shared_from_this());
    ui::View::animate(
        0.2, [this] { setTransform(gfx::AffineTransform::scale(1.25, 1.25)); },
        [weak, completion = std::move(completion)](bool finished) mutable {
            // The first step holds the view only weakly, so it may be gone by now; the completion
            // still runs, with false.
            auto self = weak.lock();
            if (!self) {
                if (completion)
                    completion(false);
                return;
            }
            // From here the view is held strongly until the second step lets go of its block.
            ui::View::animate(
                0.2, [self] { self->setTransform(gfx::AffineTransform()); },
                [completion = std::move(completion), finished](bool done) {
                    if (completion)
                        completion(finished && done);
                });
        });
}

}  // namespace healthui
