/*
 * Lays a plain coloured view over a blur. didCreate puts the tint view into the effect's content
 * view, layoutSubviews stretches it to fill that view, and the static functions choose the blur
 * style and the colour.
 */
#include "ViewControllers/GeneralUIElements/VLVisualEffectView.h"

#include "base/Make.h"

VLVisualEffectView::VLVisualEffectView(std::shared_ptr<ui::VisualEffect> effect)
    : ui::VisualEffectView(std::move(effect)) {}

void VLVisualEffectView::didCreate() {
    ui::VisualEffectView::didCreate();
    tintView_ = std::make_shared<ui::View>();
    contentView()->addSubview(tintView_);
}

std::shared_ptr<VLVisualEffectView> VLVisualEffectView::tintViewWithBlurEffectStyle(
    ui::BlurEffectStyle style,
    const gfx::Color& color) {
    // didCreate must have run by the next line, which uses the tint view made there.
    auto view = base::make<VLVisualEffectView>(ui::BlurEffect::effectWithStyle(style));
    view->tintView()->setBackgroundColor(color);
    return view;
}

// The alpha of 0.82 lets a little of the blur through in both appearances.
std::shared_ptr<VLVisualEffectView> VLVisualEffectView::ultraLightTintView() {
    // In the dark appearance the tint darkens instead, so that the band
    // does not glare over the black list.
    return tintViewWithBlurEffectStyle(
        ui::BlurEffectStyle::Light,
        gfx::Color::dynamic(gfx::Color::fromWhite(1, 0.82), gfx::Color::fromWhite(0.1, 0.82)));
}

void VLVisualEffectView::layoutSubviews() {
    ui::VisualEffectView::layoutSubviews();
    // A subview's frame is in its parent's coordinates, hence the bounds.
    tintView_->setFrame(contentView()->bounds());
}
