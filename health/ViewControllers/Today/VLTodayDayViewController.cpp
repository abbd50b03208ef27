#include "ViewControllers/Today/VLTodayDayViewController.h"

#include "VLProfile.h"
#include "base/LocalizedString.h"
#include "gfx/Font.h"
#include "ui/controls/NavigationItem.h"
#include "ui/text/Label.h"

VLTodayDayViewController::VLTodayDayViewController(std::shared_ptr<VLProfile> profile)
    : profile_(std::move(profile)) {}

void VLTodayDayViewController::didCreate() {
    healthui::PVViewController::didCreate();
    setTitle(base::localizedString("TODAY", "Tivoran-Localizable", ""));
}

void VLTodayDayViewController::viewDidLoad() {
    healthui::PVViewController::viewDidLoad();
    titleLabel_ = std::make_shared<ui::Label>(
        base::localizedString("TODAY_NO_CONTENT_TITLE", "Tivoran-Localizable", ""));
    titleLabel_->setFont(gfx::Font::boldSystemFont(22));
    titleLabel_->setTextAlignment(ui::TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    explanationLabel_ = std::make_shared<ui::Label>(
        base::localizedString("TODAY_NO_CONTENT_EXPLANATION", "Tivoran-Localizable", ""));
    explanationLabel_->setFont(gfx::Font::systemFont(17));
    explanationLabel_->setTextColor(gfx::Color::fromWhite(0.45));
    explanationLabel_->setTextAlignment(ui::TextAlignment::Center);
    explanationLabel_->setNumberOfLines(0);
    view()->addSubview(titleLabel_);
    view()->addSubview(explanationLabel_);
}

void VLTodayDayViewController::viewDidLayoutSubviews() {
    healthui::PVViewController::viewDidLayoutSubviews();
    const gfx::Rect bounds = view()->bounds();
    const double width = bounds.width() - 48;
    const gfx::Size title = titleLabel_->sizeThatFits({width, 1000});
    const gfx::Size text = explanationLabel_->sizeThatFits({width, 1000});
    const double y = bounds.midY() - (title.height + 8 + text.height) / 2;
    titleLabel_->setFrame({24, y, width, title.height});
    explanationLabel_->setFrame({24, y + title.height + 8, width, text.height});
}
