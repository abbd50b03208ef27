#pragma once
// The first-run onboarding: a welcome page whose get-started button records
// that onboarding is complete (the app's "CompletedBrevant" default and the
// platform's internal setting) and tells the application delegate to close it.

#include <memory>
#include <string>

#include "VLUserActivityResponder.h"
#include "healthui/PVViewController.h"

namespace ui {
class Button;
class Label;
}  // namespace ui
class VLProfile;

class VLBrevantFlowOnboardingViewController : public healthui::PVViewController,
                                              public VLUserActivityResponder {
  public:
    explicit VLBrevantFlowOnboardingViewController(std::shared_ptr<VLProfile> profile);
    void didCreate() override;

    std::string className() const override { return "VLBrevantFlowOnboardingViewController"; }

    // What the get-started button does.
    void getStarted();
    const std::shared_ptr<ui::Button>& getStartedButton() const { return button_; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // VLUserActivityResponder:
    void applyChangeActivity(const base::Value&) override {}
    std::shared_ptr<VLUserActivityResponder> applyTransitionActivity(const base::Value&) override {
        return VLEmptyUserActivityResponder::emptyUserActivityResponder();
    }

  private:
    std::shared_ptr<VLProfile> profile_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> button_;
};
