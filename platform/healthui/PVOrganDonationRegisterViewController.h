#pragma once
// The organ-donor sign-up form: first and last name, email and postal code.
// Its completion button keeps the registrant (see
// PVOrganDonationConnectionManager), marks the record it was given as a
// donor's and saves it, then runs the registration completion. Both names
// are needed; without them the page says so and keeps what was typed.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "health/PVHealthStore.h"
#include "health/PVMedicalIDData.h"
#include "healthui/PVTableViewController.h"

namespace healthui {

class PVMedicalIDFieldCell;

class PVOrganDonationRegisterViewController : public PVTableViewController {
  public:
    PVOrganDonationRegisterViewController();
    void didCreate() override;
    std::string className() const override { return "PVOrganDonationRegisterViewController"; }

    const std::optional<health::PVMedicalIDData>& medicalIDData() const { return medicalID_; }
    void setMedicalIDData(std::optional<health::PVMedicalIDData> medicalID) {
        medicalID_ = std::move(medicalID);
    }
    void setHealthStore(std::shared_ptr<health::PVHealthStore> store) { store_ = std::move(store); }
    const std::string& completionButtonTitle() const { return completionButtonTitle_; }
    void setCompletionButtonTitle(std::string title);
    void setRegistrationCompletion(std::function<void()> completion) {
        completion_ = std::move(completion);
    }

    // The form's cells: first name, last name, email, postal code.
    const std::vector<std::shared_ptr<PVMedicalIDFieldCell>>& fieldCells() const { return cells_; }
    // What the completion button does; false when the form is not complete.
    bool submit();

    // ui::TableViewDataSource / ui::TableViewDelegate:
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    std::optional<std::string> titleForFooterInSection(ui::TableView& tableView,
                                                       int64_t section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  private:
    void updateButton();

    std::optional<health::PVMedicalIDData> medicalID_;
    std::shared_ptr<health::PVHealthStore> store_;
    std::string completionButtonTitle_;
    std::function<void()> completion_;
    std::vector<std::shared_ptr<PVMedicalIDFieldCell>> cells_;
    bool incomplete_ = false;
};

}  // namespace healthui
