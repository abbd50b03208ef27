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
    auto view = base::make<VLVisualEffectView>(ui::BlurEffect::effectWithStyle(style));
    view->tintView()->setBackgroundColor(color);
    return view;
}

std::shared_ptr<VLVisualEffectView> VLVisualEffectView::ultraLightTintView() {
    return tintViewWithBlurEffectStyle(ui::BlurEffectStyle::Light, gfx::Color::fromWhite(1, 0.82));
}

void VLVisualEffectView::layoutSubviews() {
    ui::VisualEffectView::layoutSubviews();
    tintView_->setFrame(contentView()->bounds());
}
