/*
 * Creates one cell per form field in didCreate and serves the cells back by row, so a position in
 * cells_ ties together a field's title, its registrant key and its table row. The completion
 * button calls submit, which reads the cells, sets the flag that picks the footer text, passes the
 * fields to registerDonor with the record and the store, and runs the completion only when no
 * error came back. The cells exist only after didCreate, so submit must come later.
 */
#include "healthui/PVOrganDonationRegisterViewController.h"

#include "base/Make.h"
#include "base/SelfReference.h"
#include "health/PVLogging.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVMedicalIDFieldCell.h"
#include "healthui/PVOrganDonationConnectionManager.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationItem.h"
#include "ui/lists/TableView.h"
#include "ui/text/Label.h"
#include "ui/text/TextField.h"

namespace healthui {

namespace {
std::string text(const char* key) {
    return PVLocalizedStringFromTable(key, PVCorlithStringsTableName);
}
// Index i means the same field here, in kFieldTitles and in cells_. Keep both arrays equal in
// length and order: submit takes one key per cell.
constexpr const char* kFieldKeys[] = {"firstName", "lastName", "email", "postalCode"};
constexpr const char* kFieldTitles[] = {"OD_FIRST_NAME", "OD_LAST_NAME", "OD_EMAIL",
                                        "OD_POSTAL_CODE"};
}  // namespace

PVOrganDonationRegisterViewController::PVOrganDonationRegisterViewController()
    : PVTableViewController(ui::TableViewStyle::Grouped), completionButtonTitle_(text("OD_DONE")) {}

void PVOrganDonationRegisterViewController::didCreate() {
    PVTableViewController::didCreate();
    setTitle(text("OD_FORM_TITLE"));
    for (const char* title : kFieldTitles) {
        auto cell = base::make<PVMedicalIDFieldCell>();
        cell->setTyped(true);
        cell->titleLabel()->setText(text(title));
        cells_.push_back(cell);
    }
    updateButton();
}

void PVOrganDonationRegisterViewController::setCompletionButtonTitle(std::string title) {
    completionButtonTitle_ = std::move(title);
    updateButton();
}

void PVOrganDonationRegisterViewController::updateButton() {
    // The button's action holds the page weakly, so the button does not keep its own page alive.
    // sharedFrom needs the page to be held in a shared_ptr already, so the first call comes from
    // didCreate and not from the constructor.
    std::weak_ptr<PVOrganDonationRegisterViewController> weak = base::sharedFrom(this);
    navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        completionButtonTitle_, ui::BarButtonItemStyle::Done, [weak](ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->submit();
        }));
}

bool PVOrganDonationRegisterViewController::submit() {
    // Ends editing before the texts are read, so that no field is still being edited when its
    // value is taken.
    for (auto& cell : cells_)
        cell->valueField()->resignFirstResponder();
    base::Value registrant = base::Value::dictionary();
    for (size_t i = 0; i < cells_.size(); ++i)
        registrant.set(kFieldKeys[i], base::Value(cells_[i]->valueField()->text()));
    // Only the two names are checked; an empty email or postal code is stored as an empty string.
    incomplete_ =
        cells_[0]->valueField()->text().empty() || cells_[1]->valueField()->text().empty();
    if (incomplete_) {
        if (isViewLoaded())
            tableView()->reloadData();
        return false;
    }
    // medicalID_ goes in by reference, so medicalIDData() shows the change registerDonor makes to
    // it.
    if (auto error =
            PVOrganDonationConnectionManager::registerDonor(registrant, medicalID_, store_)) {
        health::PVLogMedicalID().error("Could not keep the donor registrant: " +
                                       error->localizedDescription());
        return false;
    }
    if (completion_)
        completion_();
    return true;
}

int64_t PVOrganDonationRegisterViewController::numberOfRowsInSection(ui::TableView&, int64_t) {
    return static_cast<int64_t>(cells_.size());
}

std::shared_ptr<ui::TableViewCell> PVOrganDonationRegisterViewController::cellForRowAtIndexPath(
    ui::TableView&,
    const ui::IndexPath& indexPath) {
    return cells_[static_cast<size_t>(indexPath.row)];
}

std::optional<std::string> PVOrganDonationRegisterViewController::titleForFooterInSection(
    ui::TableView&,
    int64_t) {
    return incomplete_ ? std::optional<std::string>(text("OD_FORM_INCOMPLETE")) : text("OD_BODY");
}

void PVOrganDonationRegisterViewController::didSelectRowAtIndexPath(
    ui::TableView&,
    const ui::IndexPath& indexPath) {
    cells_[static_cast<size_t>(indexPath.row)]->becomeFirstResponder();
}

}  // namespace healthui
