#pragma once
// The onboarding's organ-donation offer: sign up with the registry, say that
// one is registered already, or not now; each leads to the last page. It
// counts each showing in the metrics log.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewControllers/Profile/VLBrevantFlowPage.h"
#include "health/PVMedicalIDData.h"

class VLBrevantFlowOrganDonationViewController : public VLBrevantFlowPage {
  public:
    VLBrevantFlowOrganDonationViewController(std::shared_ptr<VLProfile> profile,
                                             std::optional<health::PVMedicalIDData> medicalIDData);
    std::string className() const override { return "VLBrevantFlowOrganDonationViewController"; }

    const std::optional<health::PVMedicalIDData>& medicalIDData() const { return medicalIDData_; }

    void signupButtonTapped();
    void alreadyButtonTapped();
    void notNowButtonTapped();
    void learnMoreButtonTapped();

    // healthui::PVTitledBrevantViewController:
    std::shared_ptr<gfx::Image> titleImage() override;
    std::optional<std::string> titleString() override;
    std::optional<std::string> bodyString() override;
    std::optional<std::string> linkButtonTitle() override;
    std::vector<std::string> bottomAnchoredButtons() override;
    void buttonAtIndexTapped(int64_t index) override;
    void linkButtonTapped() override { learnMoreButtonTapped(); }
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

  private:
    void advanceToNextStep();

    std::optional<health::PVMedicalIDData> medicalIDData_;
};
