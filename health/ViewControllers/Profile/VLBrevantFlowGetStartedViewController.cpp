/*
 * Ends the onboarding: its single button writes the completion flag to two stores and then has the
 * application delegate dismiss the flow. The title, image and button come from overrides that the
 * base page asks for, and taps come back as a button index.
 */
#include "ViewControllers/Profile/VLBrevantFlowGetStartedViewController.h"

#include "VLAppDelegate.h"
#include "VLProfile.h"
#include "VLUserDefaults.h"
#include "ViewControllers/GeneralUIElements/VLUtilities.h"
#include "ViewControllers/Profile/VLBrevantFlowImages.h"
#include "base/UserDefaults.h"
#include "health/PVBehavior.h"
#include "ui/app/Application.h"
#include "ui/controls/NavigationItem.h"

VLBrevantFlowGetStartedViewController::VLBrevantFlowGetStartedViewController(
    std::shared_ptr<VLProfile> profile)
    : VLBrevantFlowPage(std::move(profile)) {}

void VLBrevantFlowGetStartedViewController::didCreate() {
    VLBrevantFlowPage::didCreate();
    // Hides the back button, so the navigation bar offers no way back to the earlier steps from
    // here.
    navigationItem()->setHidesBackButton(true);
}

std::shared_ptr<gfx::Image> VLBrevantFlowGetStartedViewController::titleImage() {
    return VLBrevantFlowImageNamed("app_icon_brevant");
}

std::optional<std::string> VLBrevantFlowGetStartedViewController::titleString() {
    return appText("WELCOME_TO_HEALTH");
}

std::vector<std::string> VLBrevantFlowGetStartedViewController::bottomAnchoredButtons() {
    return {appText("GET_STARTED")};
}

void VLBrevantFlowGetStartedViewController::buttonAtIndexTapped(int64_t index) {
    if (index == 0)
        getStartedButtonTapped();
}

void VLBrevantFlowGetStartedViewController::getStartedButtonTapped() {
    // Both flags are written before the flow is dismissed. They don't depend on the delegate: if
    // there is no shared application, or its delegate is of another class, they are still set and
    // only the dismissal is skipped.
    profile()->userDefaults()->setValue(
        base::Value::dictionary({{VLCompletedBrevantUserDefault, true}}),
        VLCompletedBrevantUserDefault, nullptr);
    base::UserDefaults::standardUserDefaults()->setBool(
        true, health::kPVInternalSettingsKeyCompleteBrevant);
    if (auto application = ui::Application::shared())
        if (auto delegate = std::dynamic_pointer_cast<VLAppDelegate>(application->delegate()))
            delegate->dismissBrevant();
}
