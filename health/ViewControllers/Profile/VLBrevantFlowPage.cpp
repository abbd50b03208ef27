/*
 * Gives the onboarding pages their texts, a push onto the navigation stack and the look of its
 * bar, and answers a transition activity with the page itself. Pushing and styling do nothing
 * while the page is on no stack.
 */
#include "ViewControllers/Profile/VLBrevantFlowPage.h"

#include "base/LocalizedString.h"
#include "base/SelfReference.h"
#include "healthui/PVUIUtilities.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/NavigationBar.h"

std::string VLBrevantFlowPage::appText(const std::string& key) {
    return base::localizedString(key, "Tivoran-Localizable", "");
}

std::shared_ptr<VLUserActivityResponder> VLBrevantFlowPage::applyTransitionActivity(
    const base::Value&) {
    return base::sharedFrom<VLUserActivityResponder>(this);
}

void VLBrevantFlowPage::push(const std::shared_ptr<ui::ViewController>& page, bool animated) {
    if (auto navigation = navigationController())
        navigation->pushViewController(page, animated);
}

void VLBrevantFlowPage::styleNavigationBar() {
    auto navigation = navigationController();
    if (!navigation)
        return;
    // The bar belongs to the navigation controller, so what is set here also shows on later pages
    // unless they set it again.
    auto bar = navigation->navigationBar();
    bar->setBarStyle(ui::BarStyle::Default);
    bar->setTintColor(healthui::PVHealthKeyColor());
    bar->setBarTintColor(gfx::Color::systemBackground());
    bar->setTranslucent(true);
}
