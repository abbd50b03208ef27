#pragma once
// A display type's detail page (portrait only). For now a titled page; the
// full page with its chart, descriptions and data lists replaces it.

#include <memory>
#include <optional>
#include <string>

#include "VLUserActivityResponder.h"
#include "base/Date.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVViewController.h"

class VLProfile;

class VLDisplayTypeDetailViewController : public healthui::PVViewController,
                                          public VLUserActivityResponder {
  public:
    VLDisplayTypeDetailViewController(healthui::PVDisplayTypePtr displayType,
                                      std::shared_ptr<VLProfile> profile,
                                      std::optional<base::Date> displayDate);
    void didCreate() override;

    std::string className() const override { return "VLDisplayTypeDetailViewController"; }

    const healthui::PVDisplayTypePtr& displayType() const { return displayType_; }
    std::optional<base::Date> displayDate() const { return displayDate_; }

    // ui::ViewController:
    void loadView() override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    // VLUserActivityResponder (nothing below this page yet):
    void applyChangeActivity(const base::Value& activity) override { (void)activity; }
    std::shared_ptr<VLUserActivityResponder> applyTransitionActivity(
        const base::Value& activity) override {
        (void)activity;
        return VLEmptyUserActivityResponder::emptyUserActivityResponder();
    }

  private:
    healthui::PVDisplayTypePtr displayType_;
    std::shared_ptr<VLProfile> profile_;
    std::optional<base::Date> displayDate_;
};

// The screen a display type opens to (its detail page).
std::shared_ptr<healthui::PVViewController> vl_detailViewControllerWithProfile(
    const healthui::PVDisplayTypePtr& displayType,
    const std::shared_ptr<VLProfile>& profile,
    std::optional<base::Date> displayDate);
