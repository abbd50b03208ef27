#pragma once
// For a user already registered with the donor registry: a page that says so
// and a Confirm button, which keeps a registrant that says "already
// registered", marks the record it was given as a donor's and saves it, then
// runs the registration completion.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "health/PVHealthStore.h"
#include "health/PVMedicalIDData.h"
#include "healthui/PVTableViewController.h"

namespace healthui {

class PVCallToActionTableViewCell;

class PVOrganDonationAlreadyDonorViewController : public PVTableViewController {
  public:
    explicit PVOrganDonationAlreadyDonorViewController(
        std::optional<health::PVMedicalIDData> medicalID);
    void didCreate() override;
    std::string className() const override { return "PVOrganDonationAlreadyDonorViewController"; }

    const std::optional<health::PVMedicalIDData>& medicalIDData() const { return medicalID_; }
    void setMedicalIDData(std::optional<health::PVMedicalIDData> medicalID) {
        medicalID_ = std::move(medicalID);
    }
    void setHealthStore(std::shared_ptr<health::PVHealthStore> store) { store_ = std::move(store); }
    void setCompletionButtonTitle(std::string title) { completionButtonTitle_ = std::move(title); }
    void setRegistrationCompletion(std::function<void()> completion) {
        completion_ = std::move(completion);
    }

    // What Confirm does.
    void confirm();

    // ui::TableViewDataSource:
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;

  private:
    std::optional<health::PVMedicalIDData> medicalID_;
    std::shared_ptr<health::PVHealthStore> store_;
    std::string completionButtonTitle_;
    std::function<void()> completion_;
    std::shared_ptr<PVCallToActionTableViewCell> cell_;
};

}  // namespace healthui
