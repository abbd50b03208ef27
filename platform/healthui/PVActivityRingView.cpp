/*
 * Shows an activity summary as three concentric rings. didCreate() builds the ring group and the
 * view that draws it, setActivitySummary() feeds in the completion fractions, and layoutSubviews()
 * sizes the group to the bounds. Index 0 is energy, 1 exercise and 2 stand in both the colour and
 * the fraction arrays, and the two must stay in step.
 */
#include "healthui/PVActivityRingView.h"

#include <algorithm>

#include "base/Make.h"
#include "healthui/PVMetricColors.h"

namespace healthui {

namespace {

// Thickness and gap as shares of the outer diameter.
constexpr double kThickness = 0.105;
constexpr double kInterspacing = 0.015;

}  // namespace

// Must run before a summary is set or layout happens, because both use group_ and ringsView_
// without a null check.
void PVActivityRingView::didCreate() {
    ui::View::didCreate();
    group_ = std::make_shared<PVRingGroupController>(3);
    const PVMetricColors colors[3] = {PVMetricColors::energyColors(), PVMetricColors::briskColors(),
                                      PVMetricColors::sedentaryColors()};
    for (size_t ring = 0; ring < 3; ++ring) {
        group_->setTopColor(colors[ring].gradientDarkColor, ring);
        group_->setBottomColor(colors[ring].gradientLightColor, ring);
        group_->setPercentage(0, ring, false);
    }
    ringsView_ = base::make<PVRingsView>(bounds());
    ringsView_->setBackgroundColor(gfx::Color::clear());
    ringsView_->setRingGroups({group_}, 3);
    addSubview(ringsView_);
    setBackgroundColor(gfx::Color::black());
}

// A null summary sets the three rings to 0. Negative fractions are raised to 0, while those above
// 1 are passed on, so a goal exceeded by half arrives as 1.5.
void PVActivityRingView::setActivitySummary(health::PVActivitySummaryPtr summary, bool animated) {
    summary_ = std::move(summary);
    const double fractions[3] = {
        summary_ ? summary_->_activeEnergyCompletionPercentage() : 0,
        summary_ ? summary_->_exerciseTimeCompletionPercentage() : 0,
        summary_ ? summary_->_standHoursCompletionPercentage() : 0,
    };
    for (size_t ring = 0; ring < 3; ++ring)
        group_->setPercentage(std::max(0.0, fractions[ring]), ring, animated);
    ringsView_->setNeedsDisplay();
}

void PVActivityRingView::setRingInsetPercentage(double inset) {
    // A fraction of the shorter side, taken off at both ends; at 0.5 nothing is left and the
    // diameter is 0.
    ringInsetPercentage_ = std::clamp(inset, 0.0, 0.5);
    setNeedsLayout();
}

void PVActivityRingView::setHasTransparentBackground(bool transparent) {
    transparentBackground_ = transparent;
    setBackgroundColor(transparent ? gfx::Color::clear() : gfx::Color::black());
}

void PVActivityRingView::layoutSubviews() {
    ui::View::layoutSubviews();
    const gfx::Rect b = bounds();
    const double side = std::min(b.width(), b.height());
    // Bounds of 200 by 240 with an inset of 0.1 give a diameter of 160, a thickness of 16.8, a gap
    // of 2.4 and a frame centred at origin (20, 40).
    const double diameter = std::max(0.0, side * (1 - 2 * ringInsetPercentage_));
    group_->setDiameter(diameter);
    group_->setThickness(diameter * kThickness);
    group_->setInterspacing(diameter * kInterspacing);
    ringsView_->setFrame({b.midX() - diameter / 2, b.midY() - diameter / 2, diameter, diameter});
    ringsView_->setNeedsDisplay();
}

}  // namespace healthui
