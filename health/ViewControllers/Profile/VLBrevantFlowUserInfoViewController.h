#pragma once
// The onboarding's My info page: a table of name, date of birth, sex,
// height and weight rows, pre-filled from the store, under a title and over
// a Continue button. Continue waits for the store's answer if it has not come
// yet, saves (see VLBrevantFlowUserInfo; an existing Medical ID record is
// brought up to date, a name only replaced by a typed one) and moves on to the
// Medical ID page, or straight to the last page without telephony.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VLUserActivityResponder.h"
#include "ViewControllers/Profile/VLBrevantFlowContinueFooterView.h"
#include "ViewControllers/Profile/VLBrevantFlowUserInfo.h"
#include "base/ObserverToken.h"
#include "health/PVMedicalIDData.h"
#include "healthui/PVSimpleDataEntryItem.h"
#include "healthui/PVTableViewController.h"
#include "healthui/PVTitledContactBrevantHeaderView.h"

class VLProfile;
namespace health {
class PVHealthStore;
}

class VLBrevantFlowUserInfoViewController : public healthui::PVTableViewController,
                                            public VLUserActivityResponder,
                                            public healthui::PVSimpleDataEntryItemToolbarDelegate {
  public:
    explicit VLBrevantFlowUserInfoViewController(std::shared_ptr<VLProfile> profile);
    void didCreate() override;
    std::string className() const override { return "VLBrevantFlowUserInfoViewController"; }

    const std::shared_ptr<VLBrevantFlowUserInfo>& userInfo() const { return userInfo_; }
    void setUserInfo(std::shared_ptr<VLBrevantFlowUserInfo> userInfo);
    // Built from the model on first use.
    const std::vector<std::shared_ptr<healthui::PVSimpleDataEntryItem>>& dataEntryItems();
    const std::optional<health::PVMedicalIDData>& medicalIDData() const { return medicalIDData_; }
    bool hasDemographicsAnswer() const { return demographicsAnswered_; }
    bool isContinuePending() const { return continuePending_; }
    const std::shared_ptr<healthui::PVTitledContactBrevantHeaderView>& headerView() const {
        return headerView_;
    }
    const std::shared_ptr<VLBrevantFlowContinueFooterView>& footerView() const {
        return footerView_;
    }

    void continueButtonTapped();
    void focusItemAtIndex(int64_t index);

    // healthui::PVSimpleDataEntryItemToolbarDelegate:
    void dataEntryItemDonePressed(healthui::PVSimpleDataEntryItem& item) override;
    void dataEntryItemPrevPressed(healthui::PVSimpleDataEntryItem& item) override;
    void dataEntryItemNextPressed(healthui::PVSimpleDataEntryItem& item) override;

    // ui::ViewController:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    // ui::TableViewDataSource / ui::TableViewDelegate:
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // VLUserActivityResponder:
    void applyChangeActivity(const base::Value&) override {}
    std::shared_ptr<VLUserActivityResponder> applyTransitionActivity(const base::Value&) override {
        return VLEmptyUserActivityResponder::emptyUserActivityResponder();
    }

  private:
    void loadData();
    void saveData();
    void moveOn();
    void updateForCurrentSizeCategory();
    void configureHeaderView();
    void endEditing();
    int64_t indexOfItem(const healthui::PVSimpleDataEntryItem& item);

    std::shared_ptr<VLProfile> profile_;
    std::shared_ptr<health::PVHealthStore> healthStore_;
    std::optional<health::PVMedicalIDData> medicalIDData_;
    std::shared_ptr<healthui::PVTitledContactBrevantHeaderView> headerView_;
    std::shared_ptr<VLBrevantFlowContinueFooterView> footerView_;
    std::vector<std::shared_ptr<healthui::PVSimpleDataEntryItem>> dataEntryItems_;
    std::shared_ptr<VLBrevantFlowUserInfo> userInfo_;
    std::shared_ptr<base::ObserverToken> localeObserver_;
    bool demographicsAnswered_ = false;
    bool continuePending_ = false;
};
