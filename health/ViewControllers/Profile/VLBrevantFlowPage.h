#pragma once
// What the titled onboarding pages share: the profile they hand on, texts of
// the app's table, and activity answers that leave them alone (restoration
// never recreates or changes an onboarding page).

#include <memory>
#include <string>

#include "VLUserActivityResponder.h"
#include "healthui/PVTitledBrevantViewController.h"

class VLProfile;

class VLBrevantFlowPage : public healthui::PVTitledBrevantViewController,
                          public VLUserActivityResponder {
  public:
    explicit VLBrevantFlowPage(std::shared_ptr<VLProfile> profile) : profile_(std::move(profile)) {}

    const std::shared_ptr<VLProfile>& profile() const { return profile_; }

    // A text of the app's string table.
    static std::string appText(const std::string& key);

    // VLUserActivityResponder:
    void applyChangeActivity(const base::Value&) override {}
    std::shared_ptr<VLUserActivityResponder> applyTransitionActivity(const base::Value&) override;

  protected:
    // Pushes the next page, when this page is on a navigation stack.
    void push(const std::shared_ptr<ui::ViewController>& page, bool animated);
    // The bar of the Medical ID and organ-donation pages: default style, key
    // colour tint, white and translucent.
    void styleNavigationBar();

  private:
    std::shared_ptr<VLProfile> profile_;
};
