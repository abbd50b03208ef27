#pragma once
// The three activity rings of one summary, move outside, exercise, stand
// inside, each the share of its goal in its metric's colours. Without a
// summary the empty tracks show. The rings fill the view's smaller side less
// the inset; the background is black unless made transparent.

#include <memory>
#include <string>

#include "health/PVActivitySummary.h"
#include "healthui/PVRingGroupController.h"
#include "healthui/PVRingsView.h"
#include "ui/views/View.h"

namespace healthui {

class PVActivityRingView : public ui::View {
  public:
    PVActivityRingView() = default;
    explicit PVActivityRingView(const gfx::Rect& frame) : ui::View(frame) {}
    void didCreate() override;

    std::string className() const override { return "PVActivityRingView"; }

    const health::PVActivitySummaryPtr& activitySummary() const { return summary_; }
    void setActivitySummary(health::PVActivitySummaryPtr summary, bool animated);

    // The share of the smaller side left free on each side (0 to 0.5).
    double ringInsetPercentage() const { return ringInsetPercentage_; }
    void setRingInsetPercentage(double inset);
    bool hasTransparentBackground() const { return transparentBackground_; }
    void setHasTransparentBackground(bool transparent);

    const std::shared_ptr<PVRingGroupController>& ringGroup() const { return group_; }
    const std::shared_ptr<PVRingsView>& ringsView() const { return ringsView_; }

    // ui::View:
    void layoutSubviews() override;

  private:
    health::PVActivitySummaryPtr summary_;
    double ringInsetPercentage_ = 0.05;
    bool transparentBackground_ = false;
    std::shared_ptr<PVRingGroupController> group_;
    std::shared_ptr<PVRingsView> ringsView_;
};

}  // namespace healthui
