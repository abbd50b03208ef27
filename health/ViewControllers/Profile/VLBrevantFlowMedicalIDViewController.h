#pragma once
// The onboarding's Medical ID offer. It reads the stored record (again on
// each return to the foreground) to offer "Update" instead of "Create", opens
// the platform's Medical ID editor on the record the My info page handed in,
// and moves on to the organ-donation offer when registration is available and
// no registrant is kept, else to the last page.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewControllers/Profile/VLBrevantFlowPage.h"
#include "base/ObserverToken.h"
#include "health/PVMedicalIDData.h"
#include "healthui/PVMedicalIDViewController.h"

class VLBrevantFlowMedicalIDViewController : public VLBrevantFlowPage,
                                             public healthui::PVMedicalIDViewControllerDelegate {
  public:
    VLBrevantFlowMedicalIDViewController(std::shared_ptr<VLProfile> profile,
                                         std::optional<health::PVMedicalIDData> medicalIDData);
    void didCreate() override;
    std::string className() const override { return "VLBrevantFlowMedicalIDViewController"; }

    const std::optional<health::PVMedicalIDData>& brevantMedicalIDData() const {
        return brevantMedicalIDData_;
    }
    const std::optional<health::PVMedicalIDData>& fetchedMedicalIDData() const {
        return fetchedMedicalIDData_;
    }
    bool medicalIDIsNew() const { return medicalIDIsNew_; }
    const std::shared_ptr<ui::Button>& showMedicalIDButton() const { return showMedicalIDButton_; }

    void showMedicalIDButtonTapped();
    void notNowButtonTapped();
    void fetchMedicalIDData();

    // healthui::PVTitledBrevantViewController:
    std::shared_ptr<gfx::Image> titleImage() override;
    std::optional<std::string> titleString() override;
    std::optional<std::string> bodyString() override;
    std::vector<std::string> bottomAnchoredButtons() override;
    void buttonAtIndexTapped(int64_t index) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // healthui::PVMedicalIDViewControllerDelegate:
    void medicalIDViewControllerDidCancel(healthui::PVMedicalIDViewController& editor) override;
    void medicalIDViewControllerDidSave(healthui::PVMedicalIDViewController& editor) override;
    void medicalIDViewControllerDidFinish(healthui::PVMedicalIDViewController& editor) override;

  private:
    std::string medicalIDButtonTitle() const;
    void saveFetchedMedicalIDAndUpdateButtonTitle(health::PVMedicalIDData medicalID);
    void pushNextViewController(bool animated);
    void dismissEditor();

    std::optional<health::PVMedicalIDData> brevantMedicalIDData_;
    std::optional<health::PVMedicalIDData> fetchedMedicalIDData_;
    std::shared_ptr<ui::Button> showMedicalIDButton_;
    bool medicalIDIsNew_ = true;
    std::shared_ptr<base::ObserverToken> foregroundObserver_;
};
