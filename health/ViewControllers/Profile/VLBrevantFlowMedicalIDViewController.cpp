/*
 * Offers to create or update the Medical ID during onboarding and picks the page that follows. Two
 * records are kept apart: the one handed to the constructor fills the editor, while the one
 * fetched from the store or just saved sets the button title and goes on to the organ donation
 * page. Fetches run at creation and on each return to the foreground. Saving, finishing or
 * declining moves on, whereas cancelling only closes the editor.
 */
#include "ViewControllers/Profile/VLBrevantFlowMedicalIDViewController.h"

#include "VLProfile.h"
#include "ViewControllers/Profile/VLBrevantFlowGetStartedViewController.h"
#include "ViewControllers/Profile/VLBrevantFlowImages.h"
#include "ViewControllers/Profile/VLBrevantFlowOrganDonationViewController.h"
#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "health/PVHealthStore.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVNavigationController.h"
#include "healthui/PVOrganDonationConnectionManager.h"
#include "healthui/PVUIUtilities.h"
#include "ui/app/Application.h"

VLBrevantFlowMedicalIDViewController::VLBrevantFlowMedicalIDViewController(
    std::shared_ptr<VLProfile> profile,
    std::optional<health::PVMedicalIDData> medicalIDData)
    : VLBrevantFlowPage(std::move(profile)), brevantMedicalIDData_(std::move(medicalIDData)) {}

void VLBrevantFlowMedicalIDViewController::didCreate() {
    VLBrevantFlowPage::didCreate();
    // This may complete before or after the view loads. If before, the title is already right when
    // the buttons are built; if after, the stored button is retitled.
    fetchMedicalIDData();
}

std::shared_ptr<gfx::Image> VLBrevantFlowMedicalIDViewController::titleImage() {
    return VLBrevantFlowImageNamed("medicalid_introscreen_glyph");
}

std::optional<std::string> VLBrevantFlowMedicalIDViewController::titleString() {
    return appText("MEDICAL_ID");
}

std::optional<std::string> VLBrevantFlowMedicalIDViewController::bodyString() {
    return appText("MEDICAL_ID_DESCRIPTION");
}

std::vector<std::string> VLBrevantFlowMedicalIDViewController::bottomAnchoredButtons() {
    return {medicalIDButtonTitle(), healthui::PVLocalizedStringFromTable(
                                        "OD_NOT_NOW", healthui::PVCorlithStringsTableName)};
}

// The indices follow the order of bottomAnchoredButtons, so the two must change together.
void VLBrevantFlowMedicalIDViewController::buttonAtIndexTapped(int64_t index) {
    if (index == 0)
        showMedicalIDButtonTapped();
    else if (index == 1)
        notNowButtonTapped();
}

void VLBrevantFlowMedicalIDViewController::viewDidLoad() {
    VLBrevantFlowPage::viewDidLoad();
    if (titleImageView())
        titleImageView()->setTintColor(healthui::PVHealthKeyColor());
    // The observer holds the page weakly, so waiting for the notification does not keep the page
    // alive.
    std::weak_ptr<VLBrevantFlowMedicalIDViewController> weak = base::sharedFrom(this);
    foregroundObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        ui::Application::WillEnterForegroundNotification, nullptr, base::DispatchQueue::main(),
        [weak](const base::Notification&) {
            if (auto self = weak.lock())
                self->fetchMedicalIDData();
        });
    // The first button is the create or update one. It is kept so that a fetch finishing later can
    // change its title, and it stays null if the page has no buttons.
    if (!buttons().empty())
        showMedicalIDButton_ = buttons().front();
}

void VLBrevantFlowMedicalIDViewController::viewWillAppear(bool animated) {
    VLBrevantFlowPage::viewWillAppear(animated);
    styleNavigationBar();
}

std::string VLBrevantFlowMedicalIDViewController::medicalIDButtonTitle() const {
    return appText(fetchedMedicalIDData_ ? "UPDATE_MEDICAL_ID" : "CREATE_MEDICAL_ID");
}

void VLBrevantFlowMedicalIDViewController::fetchMedicalIDData() {
    std::weak_ptr<VLBrevantFlowMedicalIDViewController> weak = base::sharedFrom(this);
    // The result is passed on to the main queue because it changes a button. The page is held
    // weakly on both hops, so a result that arrives after the page is gone is dropped. Without a
    // record nothing changes, and the title stays as it was.
    profile()->healthStore()->fetchMedicalIDDataWithCompletion(
        [weak](std::optional<health::PVMedicalIDData> medicalID, std::optional<base::Error>) {
            if (!medicalID)
                return;
            base::DispatchQueue::main()->async([weak, medicalID] {
                if (auto self = weak.lock())
                    self->saveFetchedMedicalIDAndUpdateButtonTitle(*medicalID);
            });
        });
}

void VLBrevantFlowMedicalIDViewController::saveFetchedMedicalIDAndUpdateButtonTitle(
    health::PVMedicalIDData medicalID) {
    fetchedMedicalIDData_ = std::move(medicalID);
    // Once a record is known the editor may offer deletion, because showMedicalIDButtonTapped
    // shows the delete button only when this flag is false.
    medicalIDIsNew_ = false;
    if (showMedicalIDButton_)
        showMedicalIDButton_->setTitle(medicalIDButtonTitle(), ui::ControlStateNormal);
}

void VLBrevantFlowMedicalIDViewController::showMedicalIDButtonTapped() {
    auto editor = base::make<healthui::PVMedicalIDViewController>(true, true, false);
    // The editor starts from the record given to the constructor, or from an empty one if none was
    // given.
    editor->setMedicalID(brevantMedicalIDData_.value_or(health::PVMedicalIDData()));
    editor->setHealthStore(profile()->healthStore());
    editor->setDelegate(base::sharedFrom<healthui::PVMedicalIDViewControllerDelegate>(this));
    editor->setShowsDeleteButton(!medicalIDIsNew_);
    auto wrapped = base::make<healthui::PVNavigationController>(editor);
    // Presents from the navigation controller when there is one. dismissEditor makes the same
    // choice, so the editor is dismissed by the controller that presented it.
    if (auto navigation = navigationController())
        navigation->presentViewController(wrapped, true);
    else
        presentViewController(wrapped, true);
}

void VLBrevantFlowMedicalIDViewController::dismissEditor() {
    if (auto navigation = navigationController())
        navigation->dismissViewControllerAnimated(true);
    else
        dismissViewControllerAnimated(true);
}

void VLBrevantFlowMedicalIDViewController::medicalIDViewControllerDidCancel(
    healthui::PVMedicalIDViewController&) {
    dismissEditor();
}

void VLBrevantFlowMedicalIDViewController::medicalIDViewControllerDidSave(
    healthui::PVMedicalIDViewController& editor) {
    // The record must be stored before the push, since pushNextViewController hands
    // fetchedMedicalIDData_ to the organ donation page. The push is not animated because the
    // editor's own dismissal is.
    saveFetchedMedicalIDAndUpdateButtonTitle(editor.medicalID());
    dismissEditor();
    pushNextViewController(false);
}

void VLBrevantFlowMedicalIDViewController::medicalIDViewControllerDidFinish(
    healthui::PVMedicalIDViewController&) {
    dismissEditor();
    pushNextViewController(false);
}

void VLBrevantFlowMedicalIDViewController::notNowButtonTapped() {
    pushNextViewController(true);
}

void VLBrevantFlowMedicalIDViewController::pushNextViewController(bool animated) {
    using healthui::PVOrganDonationConnectionManager;
    // The donation offer appears only if registration is available and no registrant is stored;
    // either condition failing leads straight to the last page.
    if (!PVOrganDonationConnectionManager::isOrganDonationRegistrationAvailable() ||
        PVOrganDonationConnectionManager::hasStoredRegistrant())
        push(base::make<VLBrevantFlowGetStartedViewController>(profile()), animated);
    else
        push(base::make<VLBrevantFlowOrganDonationViewController>(profile(), fetchedMedicalIDData_),
             animated);
}
