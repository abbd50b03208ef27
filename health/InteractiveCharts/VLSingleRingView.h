#pragma once
// One activity ring (1 move, 2 exercise, 3 stand) with the ring's arrow in
// its middle: the day's completion beside a series' y axis. No summary draws
// no ring at all.

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/Image.h"
#include "health/PVActivitySummary.h"
#include "healthui/PVRingGroupController.h"
#include "healthui/PVRingsView.h"
#include "ui/views/ImageView.h"
#include "ui/views/View.h"

// The arrow of a ring ("arrow_move", "arrow_exercise", "arrow_stand") as a
// template image; none for any other name.
std::shared_ptr<gfx::Image> VLActivityRingArrowImageNamed(const std::string& name);

class VLSingleRingView : public ui::View {
  public:
    static constexpr double kDiameter = 29;
    static constexpr double kThickness = 5;

    explicit VLSingleRingView(uint64_t type);
    void didCreate() override;
    std::string className() const override { return "VLSingleRingView"; }

    uint64_t type() const { return type_; }
    const health::PVActivitySummaryPtr& activitySummary() const { return activitySummary_; }
    void setActivitySummary(health::PVActivitySummaryPtr summary) {
        setActivitySummary(std::move(summary), false);
    }
    void setActivitySummary(health::PVActivitySummaryPtr summary, bool animated);

    const std::shared_ptr<healthui::PVRingsView>& ringsView() const { return ringsView_; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<healthui::PVRingGroupController>& ringGroup() const { return ringGroup_; }

    // ui::View:
    void layoutSubviews() override;

  private:
    double completion() const;

    uint64_t type_;
    health::PVActivitySummaryPtr activitySummary_;
    std::shared_ptr<healthui::PVRingGroupController> ringGroup_;
    std::shared_ptr<healthui::PVRingsView> ringsView_;
    std::shared_ptr<ui::ImageView> imageView_;
};
