/*
 * Shows a single call-to-action row whose button leads to confirm(). That stores a registrant
 * through the connection manager and runs the completion only when storing succeeded. The record,
 * store, button title and completion are members that the owner can set beforehand.
 */
#include "healthui/PVOrganDonationAlreadyDonorViewController.h"

#include "base/Make.h"
#include "base/SelfReference.h"
#include "health/PVLogging.h"
#include "healthui/PVCallToActionTableViewCell.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVOrganDonationConnectionManager.h"
#include "ui/lists/TableView.h"

namespace healthui {

namespace {
std::string text(const char* key) {
    return PVLocalizedStringFromTable(key, PVCorlithStringsTableName);
}
}  // namespace

PVOrganDonationAlreadyDonorViewController::PVOrganDonationAlreadyDonorViewController(
    std::optional<health::PVMedicalIDData> medicalID)
    : PVTableViewController(ui::TableViewStyle::Plain),
      medicalID_(std::move(medicalID)),
      completionButtonTitle_(text("OD_ALREADY_CONFIRM")) {}

void PVOrganDonationAlreadyDonorViewController::didCreate() {
    PVTableViewController::didCreate();
    setTitle(text("OD_ALREADY_TITLE"));
}

void PVOrganDonationAlreadyDonorViewController::confirm() {
    auto registrant = base::Value::dictionary({{"alreadyRegistered", base::Value(true)}});
    // medicalID_ is passed by reference, so on success the controller's own copy carries the donor
    // mark too.
    if (auto error =
            PVOrganDonationConnectionManager::registerDonor(registrant, medicalID_, store_)) {
        health::PVLogMedicalID().error("Could not keep the donor registrant: " +
                                       error->localizedDescription());
        // A failed write is only logged and the completion does not run, so the owner is not told
        // that registration finished.
        return;
    }
    if (completion_)
        completion_();
}

int64_t PVOrganDonationAlreadyDonorViewController::numberOfRowsInSection(ui::TableView&, int64_t) {
    return 1;
}

std::shared_ptr<ui::TableViewCell> PVOrganDonationAlreadyDonorViewController::cellForRowAtIndexPath(
    ui::TableView&,
    const ui::IndexPath&) {
    // The one cell is kept and reused, so the button gets its target once and a tap does not
    // confirm repeatedly.
    if (!cell_) {
        cell_ = base::make<PVCallToActionTableViewCell>();
        // The controller owns the cell; a strong reference in the button's handler would form a
        // cycle and keep both alive.
        std::weak_ptr<PVOrganDonationAlreadyDonorViewController> weak = base::sharedFrom(this);
        cell_->actionButton()->addTarget(
            weak,
            [weak](ui::Control&) {
                if (auto self = weak.lock())
                    self->confirm();
            },
            ui::ControlEventTouchUpInside);
    }
    // The texts are set on each request, so a button title changed later shows when the row is
    // next asked for.
    cell_->setTexts(text("OD_ALREADY_TITLE"), text("OD_ALREADY_BODY"), completionButtonTitle_);
    return cell_;
}

}  // namespace healthui
