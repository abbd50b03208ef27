#pragma once
// The onboarding's last page: Get Started records that onboarding is done
// (the app's "CompletedBrevant" default and the platform's internal setting)
// and asks the application delegate to close the flow.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewControllers/Profile/VLBrevantFlowPage.h"

class VLBrevantFlowGetStartedViewController : public VLBrevantFlowPage {
  public:
    explicit VLBrevantFlowGetStartedViewController(std::shared_ptr<VLProfile> profile);
    void didCreate() override;
    std::string className() const override { return "VLBrevantFlowGetStartedViewController"; }

    void getStartedButtonTapped();

    // healthui::PVTitledBrevantViewController:
    std::shared_ptr<gfx::Image> titleImage() override;
    std::optional<std::string> titleString() override;
    std::vector<std::string> bottomAnchoredButtons() override;
    void buttonAtIndexTapped(int64_t index) override;
    bool shouldHideNavigationBar() const override { return false; }
};
