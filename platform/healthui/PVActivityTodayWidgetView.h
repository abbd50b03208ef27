#pragma once
// One day's activity as the dashboard shows it: the move, exercise and stand
// rings (each the share of its goal, in the metric's colours) beside the
// three values of their goals in the user's energy unit. The stand ring
// reads "Roll" for wheelchair users. Only the empty tracks without a summary.

#include <memory>
#include <optional>
#include <string>

#include "health/PVActivitySummary.h"
#include "health/PVUnit.h"
#include "healthui/PVActivityRingView.h"
#include "ui/text/Label.h"
#include "ui/views/View.h"

namespace healthui {

class PVActivityTodayWidgetView : public ui::View {
  public:
    PVActivityTodayWidgetView(const gfx::Rect& frame,
                              health::PVUnit activeEnergyUnit,
                              health::PVUnit basalEnergyUnit);
    void didCreate() override;

    std::string className() const override { return "PVActivityTodayWidgetView"; }

    static double preferredHeight() { return 128; }

    void setActiveEnergyUnit(health::PVUnit activeEnergyUnit, health::PVUnit basalEnergyUnit);
    void setActivitySummary(health::PVActivitySummaryPtr summary, bool animated);
    void setIsWheelchairUser(bool wheelchairUser);
    const health::PVActivitySummaryPtr& activitySummary() const { return summary_; }

    // The share of each goal reached (0 without a value or goal; may pass 1).
    double moveFraction() const;
    double exerciseFraction() const;
    double standFraction() const;

    const std::shared_ptr<PVActivityRingView>& ringView() const { return ringView_; }

    // ui::View:
    void layoutSubviews() override;

  private:
    void updateTexts();
    gfx::Rect ringsRect() const;

    health::PVUnit activeEnergyUnit_;
    health::PVUnit basalEnergyUnit_;
    health::PVActivitySummaryPtr summary_;
    bool wheelchairUser_ = false;
    std::shared_ptr<PVActivityRingView> ringView_;
    std::shared_ptr<ui::Label> titles_[3];
    std::shared_ptr<ui::Label> values_[3];
};

}  // namespace healthui
