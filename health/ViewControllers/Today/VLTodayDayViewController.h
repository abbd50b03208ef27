#pragma once
// The screen inside the Today tab: today's date as its large title and a
// note that there is nothing to show for today yet.

#include <memory>
#include <string>

#include "healthui/PVViewController.h"

namespace ui {
class Label;
}
class VLProfile;

class VLTodayDayViewController : public healthui::PVViewController {
  public:
    explicit VLTodayDayViewController(std::shared_ptr<VLProfile> profile);
    void didCreate() override;

    std::string className() const override { return "VLTodayDayViewController"; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

  private:
    std::shared_ptr<VLProfile> profile_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> explanationLabel_;
};
