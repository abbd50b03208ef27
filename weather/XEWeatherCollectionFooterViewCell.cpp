#include "XEWeatherCollectionFooterViewCell.h"

#include "base/LocalizedString.h"
#include "base/SelfReference.h"
#include "ui/controls/Button.h"
#include "ui/text/Label.h"

void XEWeatherCollectionFooterViewCell::didCreate() {
    ui::CollectionReusableView::didCreate();
    addButton_ = ui::Button::buttonWithType(ui::ButtonType::System);
    addButton_->setTitle("+", ui::ControlStateNormal);
    addButton_->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    addButton_->titleLabel()->setFont(gfx::Font::systemFont(32, gfx::FontWeight::Light));
    addButton_->setAccessibilityLabel(base::localizedString("ADD_CITY_BUTTON", "Localizable"));
    std::weak_ptr<XEWeatherCollectionFooterViewCell> weak = base::sharedFrom(this);
    addButton_->addTarget(
        [weak](ui::Control&) {
            if (auto self = weak.lock(); self && self->addAction_)
                self->addAction_();
        },
        ui::ControlEventTouchUpInside);
    addSubview(addButton_);
}

void XEWeatherCollectionFooterViewCell::layoutSubviews() {
    ui::CollectionReusableView::layoutSubviews();
    auto b = bounds();
    addButton_->setFrame({b.size.width - 60, 0, 44, b.size.height});
}

void XEWeatherCollectionFooterViewCell::setAddButtonEnabled(bool enabled) {
    addButton_->setEnabled(enabled);
}
