#include "ViewControllers/Profile/VLBrevantFlowOnboardingViewController.h"

#include "VLAppDelegate.h"
#include "VLProfile.h"
#include "VLUserDefaults.h"
#include "ViewControllers/GeneralUIElements/VLUtilities.h"
#include "base/LocalizedString.h"
#include "base/UserDefaults.h"
#include "gfx/Font.h"
#include "health/PVBehavior.h"
#include "healthui/PVUIUtilities.h"
#include "ui/app/Application.h"
#include "ui/controls/Button.h"
#include "ui/controls/NavigationItem.h"
#include "ui/text/Label.h"

VLBrevantFlowOnboardingViewController::VLBrevantFlowOnboardingViewController(
    std::shared_ptr<VLProfile> profile)
    : profile_(std::move(profile)) {}

void VLBrevantFlowOnboardingViewController::didCreate() {
    healthui::PVViewController::didCreate();
    navigationItem()->setHidesBackButton(true);
}

void VLBrevantFlowOnboardingViewController::viewDidLoad() {
    healthui::PVViewController::viewDidLoad();
    titleLabel_ = std::make_shared<ui::Label>(
        base::localizedString("BREVANT_WELCOME_TITLE", "Tivoran-Localizable", ""));
    titleLabel_->setFont(gfx::Font::boldSystemFont(32));
    titleLabel_->setTextAlignment(ui::TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    view()->addSubview(titleLabel_);
    button_ = ui::Button::buttonWithType(ui::ButtonType::System);
    button_->setTitle(base::localizedString("BREVANT_GET_STARTED", "Tivoran-Localizable", ""),
                      ui::ControlStateNormal);
    button_->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    button_->setBackgroundColor(healthui::PVHealthKeyColor());
    button_->setCornerRadius(12);
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    button_->addTarget(
        [weakSelf](ui::Control&) {
            if (auto self = std::static_pointer_cast<VLBrevantFlowOnboardingViewController>(
                    weakSelf.lock()))
                self->getStarted();
        },
        ui::ControlEventTouchUpInside);
    view()->addSubview(button_);
}

void VLBrevantFlowOnboardingViewController::viewDidLayoutSubviews() {
    healthui::PVViewController::viewDidLayoutSubviews();
    const gfx::Rect bounds = view()->bounds();
    const double width = bounds.width() - 48;
    const gfx::Size title = titleLabel_->sizeThatFits({width, 1000});
    titleLabel_->setFrame({24, bounds.height() * 0.3, width, title.height});
    button_->setFrame({24, bounds.height() - view()->safeAreaInsets().bottom - 74, width, 50});
}

void VLBrevantFlowOnboardingViewController::getStarted() {
    profile_->userDefaults()->setValue(
        base::Value::dictionary({{VLCompletedBrevantUserDefault, true}}),
        VLCompletedBrevantUserDefault, nullptr);
    base::UserDefaults::standardUserDefaults()->setBool(
        true, health::kPVInternalSettingsKeyCompleteBrevant);
    if (auto delegate =
            std::dynamic_pointer_cast<VLAppDelegate>(ui::Application::shared()->delegate()))
        delegate->dismissBrevant();
}
