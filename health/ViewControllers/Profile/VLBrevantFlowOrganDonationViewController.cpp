/*
 * Offers organ donor registration during onboarding, with three ways on: sign up, state an
 * existing registration, or decline. The first two push a platform page that gets the Medical ID
 * record, the health store and a completion closure; declining skips that page. All three end in
 * advanceToNextStep, which pushes the last onboarding page.
 */
#include "ViewControllers/Profile/VLBrevantFlowOrganDonationViewController.h"

#include "VLProfile.h"
#include "ViewControllers/Profile/VLBrevantFlowGetStartedViewController.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "healthui/PVBrevantButtons.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVOrganDonationAlreadyDonorViewController.h"
#include "healthui/PVOrganDonationConnectionManager.h"
#include "healthui/PVOrganDonationRegisterViewController.h"
#include "healthui/PVOrganDonationSubmitImpressionMetric.h"

namespace {
// Looks the text up in the platform's string table, whereas the other onboarding pages take most
// of their texts from appText.
std::string uiText(const char* key) {
    return healthui::PVLocalizedStringFromTable(key, healthui::PVCorlithStringsTableName);
}
}  // namespace

VLBrevantFlowOrganDonationViewController::VLBrevantFlowOrganDonationViewController(
    std::shared_ptr<VLProfile> profile,
    std::optional<health::PVMedicalIDData> medicalIDData)
    : VLBrevantFlowPage(std::move(profile)), medicalIDData_(std::move(medicalIDData)) {}

std::shared_ptr<gfx::Image> VLBrevantFlowOrganDonationViewController::titleImage() {
    return healthui::PVOrganDonationLogoImage();
}

std::optional<std::string> VLBrevantFlowOrganDonationViewController::titleString() {
    return uiText("OD_TITLE");
}

std::optional<std::string> VLBrevantFlowOrganDonationViewController::bodyString() {
    return uiText("OD_BODY");
}

std::optional<std::string> VLBrevantFlowOrganDonationViewController::linkButtonTitle() {
    return uiText("OD_LEARN_MORE");
}

// The order here fixes the indices that buttonAtIndexTapped switches on: 0 signs up, 1 is for
// existing donors and 2 declines. A button added or moved here needs the same change there.
std::vector<std::string> VLBrevantFlowOrganDonationViewController::bottomAnchoredButtons() {
    return {uiText("OD_SIGN_UP"), uiText("OD_ALREADY_DONOR"), uiText("OD_NOT_NOW")};
}

void VLBrevantFlowOrganDonationViewController::buttonAtIndexTapped(int64_t index) {
    switch (index) {
        case 0:
            signupButtonTapped();
            break;
        case 1:
            alreadyButtonTapped();
            break;
        case 2:
            notNowButtonTapped();
            break;
        default:
            break;
    }
}

void VLBrevantFlowOrganDonationViewController::viewWillAppear(bool animated) {
    VLBrevantFlowPage::viewWillAppear(animated);
    styleNavigationBar();
}

void VLBrevantFlowOrganDonationViewController::viewDidAppear(bool animated) {
    VLBrevantFlowPage::viewDidAppear(animated);
    // Runs on each appearance, so coming back from a pushed page submits the metric again.
    healthui::PVOrganDonationSubmitImpressionMetric({.flowSource = 0});
}

void VLBrevantFlowOrganDonationViewController::signupButtonTapped() {
    auto form = base::make<healthui::PVOrganDonationRegisterViewController>();
    // The record may be absent, since the Medical ID page passes on whatever it has fetched or
    // saved, which can be nothing.
    form->setMedicalIDData(medicalIDData_);
    form->setHealthStore(profile()->healthStore());
    form->setCompletionButtonTitle(uiText("OD_NEXT"));
    std::weak_ptr<VLBrevantFlowOrganDonationViewController> weak = base::sharedFrom(this);
    // The form keeps this closure, so it refers to the page weakly; a strong reference would let
    // the form keep the page alive.
    form->setRegistrationCompletion([weak] {
        if (auto self = weak.lock())
            self->advanceToNextStep();
    });
    push(form, true);
}

// Takes the same route as signing up, but through the page for people who are already donors. It
// needs the same record, store and completion, so changes to one setup usually belong in both.
void VLBrevantFlowOrganDonationViewController::alreadyButtonTapped() {
    auto page = base::make<healthui::PVOrganDonationAlreadyDonorViewController>(std::nullopt);
    page->setMedicalIDData(medicalIDData_);
    page->setHealthStore(profile()->healthStore());
    page->setCompletionButtonTitle(uiText("OD_NEXT"));
    std::weak_ptr<VLBrevantFlowOrganDonationViewController> weak = base::sharedFrom(this);
    page->setRegistrationCompletion([weak] {
        if (auto self = weak.lock())
            self->advanceToNextStep();
    });
    push(page, true);
}

void VLBrevantFlowOrganDonationViewController::notNowButtonTapped() {
    advanceToNextStep();
}

// Opens the site without pushing a page, so the onboarding stays at this step.
void VLBrevantFlowOrganDonationViewController::learnMoreButtonTapped() {
    healthui::PVOrganDonationConnectionManager::openDonateLifeMicroSiteInBrovik();
}

// The last page goes on top of whatever is showing, so after a registration the form remains
// beneath it in the stack.
void VLBrevantFlowOrganDonationViewController::advanceToNextStep() {
    push(base::make<VLBrevantFlowGetStartedViewController>(profile()), true);
}
