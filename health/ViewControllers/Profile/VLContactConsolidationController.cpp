/*
 * Decides whether the user has to be asked about merging the emergency-call contacts into the
 * medical ID, asks, and carries out the merge. Control runs from the necessity check through an
 * asynchronous fetch to the alert, and from its OK button to an asynchronous save. The fetched
 * record is kept in between as the base of the merge. Callbacks hold the controller weakly and do
 * their work on the main queue, so whoever starts the flow must keep the controller alive until
 * the completion has run. The messaging flag is both the first thing tested and the last thing
 * set.
 */
#include "ViewControllers/Profile/VLContactConsolidationController.h"

#include <utility>
#include <vector>

#include "VLNotificationManager.h"
#include "VLProfile.h"
#include "VLRuntimeClasses.h"
#include "ViewControllers/Profile/VLTextPageViewController.h"
#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "base/Logger.h"
#include "base/Make.h"
#include "base/StringFormat.h"
#include "base/UserDefaults.h"
#include "health/PVBehavior.h"
#include "health/PVHealthStore.h"
#include "healthui/PVNavigationController.h"
#include "ui/controllers/AlertController.h"
#include "ui/controls/AlertAction.h"

namespace {

const base::Logger& medicalIDLog() {
    static const base::Logger log("Health", "medicalid");
    return log;
}

std::string text(const char* key) {
    return base::localizedString(key, "Tivoran-Localizable", "");
}

}  // namespace

// Only the store and the notification manager are taken from the profile, which is itself not
// kept. The presenter is held weakly, so this controller never prolongs the life of the screen it
// presents from.
VLContactConsolidationController::VLContactConsolidationController(
    const std::shared_ptr<VLProfile>& profile,
    const std::shared_ptr<ui::ViewController>& presentingViewController)
    : healthStore_(profile->healthStore()),
      notificationManager_(profile->notificationManager()),
      presentingViewController_(presentingViewController) {}

void VLContactConsolidationController::presentContactConsolidationAlertWithCompletionHandler(
    std::function<void()> completion) {
    // Stored before the check, because the check can finish synchronously and call complete()
    // before it returns. A second call replaces a completion that is still waiting.
    completionHandler_ = std::move(completion);
    checkAlertNecessity();
}

void VLContactConsolidationController::complete() {
    // The member is emptied before the call, so the completion runs at most once even if it
    // re-enters this controller, for example by starting the flow again. With nothing stored this
    // does nothing.
    auto completion = std::exchange(completionHandler_, nullptr);
    if (completion)
        completion();
}

// Sets the flag that checkAlertNecessity() tests first, which is what keeps later runs from asking
// again. It does not end the flow: callers follow it with complete().
void VLContactConsolidationController::markDone() {
    notificationManager_->setEmergencySOSBadgeCountToZero();
    VLSOSUtilities().setAllowedToMessageSOSContacts(true);
}

void VLContactConsolidationController::checkAlertNecessity() {
    // The flag means the merge was done or was never needed, so the store is not read at all on
    // this path.
    if (VLSOSUtilities().isAllowedToMessageSOSContacts()) {
        notificationManager_->setEmergencySOSBadgeCountToZero();
        complete();
        return;
    }
    // Either device is enough to go on. With no support here but a capable paired watch, the check
    // continues and the alert later uses its watch-only text; with neither, there is nothing to
    // merge and the matter is closed for good.
    bool phone = VLSOSManager().deviceSupportsSOS();
    if (!phone && !health::PVBehavior::anyPairedWatchHasSOSModeCapability()) {
        markDone();
        complete();
        return;
    }
    std::weak_ptr<VLContactConsolidationController> weak = weak_from_this();
    healthStore_->fetchMedicalIDDataWithCompletion(
        [weak](std::optional<health::PVMedicalIDData> record, std::optional<base::Error> error) {
            // Members, the alert and the completion are touched on the main queue only, whichever
            // thread the store answers on. The weak reference is locked here, at the last moment,
            // so a controller released meanwhile is simply skipped.
            base::DispatchQueue::main()->async([weak, record = std::move(record), error] {
                auto self = weak.lock();
                if (!self)
                    return;
                if (error) {
                    // Not the same as no record: merging now would save a
                    // record of contacts alone over the user's medical ID.
                    medicalIDLog().error(
                        base::format("Failed to fetch Medical ID for contact consolidation: %@",
                                     error->localizedDescription()));
                    self->complete();
                    return;
                }
                // Kept for the merge after OK. It stays empty when the user has no medical ID yet,
                // which is a valid answer and not an error.
                self->medicalIDData_ = record;
                // Points into the record held by this closure, so it is good for this call only. A
                // missing record, a value that is not an array and an empty array all count as no
                // contacts.
                const base::Value* contacts = record ? &record->emergencyContacts : nullptr;
                bool recordHasContacts = contacts && contacts->isArray() && contacts->size() > 0;
                bool legacyHasContacts =
                    !VLSOSContactsManager().legacyContactsManager().SOSLegacyContacts().empty();
                // Both lists must be empty to skip the question. With no contacts in the record
                // and one legacy contact, or the other way round, the alert is still shown.
                if (!recordHasContacts && !legacyHasContacts) {
                    self->markDone();
                    self->complete();
                    return;
                }
                self->presentContactsConsolidationAlert();
            });
        });
}

void VLContactConsolidationController::presentContactsConsolidationAlert() {
    // The alert is tracked by a weak pointer that expires when the alert is released, so no
    // explicit reset is needed before it can be shown again from the read-more page.
    if (isPresentingConsolidationAlert())
        return;
    auto presenter = presentingViewController_.lock();
    if (!presenter)
        return;
    bool phone = VLSOSManager().deviceSupportsSOS();
    auto alert = ui::AlertController::alertControllerWithTitle(
        text("MEDICAL_ID_CONSOLIDATION_ALERT_TITLE"),
        text(phone ? "MEDICAL_ID_CONSOLIDATION_ALERT_BODY"
                   : "MEDICAL_ID_CONSOLIDATION_ALERT_BODY_WATCH_ONLY"),
        ui::AlertControllerStyle::Alert);
    std::weak_ptr<VLContactConsolidationController> weak = weak_from_this();
    // Reading more neither sets the flag nor runs the completion; the flow stays open until the
    // question is answered with OK.
    alert->addAction(ui::AlertAction::actionWithTitle(text("DATA_COLLECTION_MORE_INFO_BUTTON"),
                                                      ui::AlertActionStyle::Default,
                                                      [weak](ui::AlertAction&) {
                                                          if (auto self = weak.lock())
                                                              self->showLearnMoreViewController();
                                                      }));
    alert->addAction(ui::AlertAction::actionWithTitle(
        text("OK"), ui::AlertActionStyle::Default, [weak](ui::AlertAction&) {
            if (auto self = weak.lock())
                self->consolidateSOSContactsWithMedicalIDContacts();
        }));
    alert_ = alert;
    presenter->presentViewController(alert, true);
}

void VLContactConsolidationController::showLearnMoreViewController() {
    auto presenter = presentingViewController_.lock();
    if (!presenter)
        return;
    auto page =
        base::make<VLTextPageViewController>(text("MEDICAL_ID_CONSOLIDATION_LEARN_MORE_TITLE"),
                                             text("MEDICAL_ID_CONSOLIDATION_LEARN_MORE_BODY"),
                                             text("DATA_COLLECTION_MORE_INFO_DONE_BUTTON"));
    std::weak_ptr<VLContactConsolidationController> weak = weak_from_this();
    // Closing the page asks the question again, with a newly built alert and the record fetched
    // earlier.
    page->setDismissHandler([weak] {
        if (auto self = weak.lock())
            self->presentContactsConsolidationAlert();
    });
    presenter->presentViewController(base::make<healthui::PVNavigationController>(page), true);
}

void VLContactConsolidationController::consolidateSOSContactsWithMedicalIDContacts() {
    // Works on a copy, so the kept record is unchanged if the save fails. Without a fetched record
    // the store supplies a new one to hold the contacts.
    health::PVMedicalIDData record =
        medicalIDData_ ? *medicalIDData_ : healthStore_->createMedicalIDData();
    const auto& contactsManager = VLSOSContactsManager();
    // Notes in the standard defaults that legacy contacts existed. The key is only ever set to
    // true here, and this happens before the save, whatever its outcome.
    if (contactsManager.legacyContactsManager().SOSLegacyContactsExist())
        base::UserDefaults::standardUserDefaults()->setBool(true, PVUILegacySOSContactsExistKey);
    std::vector<std::pair<std::string, std::string>> theirs;
    for (const auto& contact : contactsManager.SOSContacts())
        theirs.emplace_back(contact.name, contact.phoneNumber);
    // The record does the combining itself and its result replaces the whole contact list; the
    // other fields are saved as they were fetched.
    record.emergencyContacts = record.consolidatedSOSContacts(theirs);
    std::weak_ptr<VLContactConsolidationController> weak = weak_from_this();
    healthStore_->updateMedicalIDData(
        record, [weak](bool success, std::optional<base::Error> error) {
            base::DispatchQueue::main()->async([weak, success, error] {
                auto self = weak.lock();
                if (!self)
                    return;
                // Only a saved merge is done; otherwise the next launch asks again.
                if (success)
                    self->markDone();
                else
                    medicalIDLog().error(base::format(
                        "Failed to save consolidated emergency contacts: %@",
                        error ? error->localizedDescription() : std::string("unknown")));
                // Runs after success and failure alike, so the caller is released in both cases.
                // The flag alone tells them apart.
                self->complete();
            });
        });
}
