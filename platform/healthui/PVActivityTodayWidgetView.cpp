/*
 * Shows one day's three activity rings with a title and value row beside each. didCreate builds
 * the ring view and the six labels, and the setters write to them, so it has to run before any
 * setter. A changed summary, unit or wheelchair flag is stored first, then updateTexts rewrites
 * the label texts from the stored state and asks for a new layout. The layout starts from
 * ringsRect and places the text columns in the room that is left, mirrored for right-to-left
 * interfaces.
 */
#include "healthui/PVActivityTodayWidgetView.h"

#include <algorithm>

#include "base/Make.h"
#include "healthui/PVActivityDisplayStrings.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVMetricColors.h"
#include "healthui/PVUIFonts.h"

namespace healthui {

namespace {

// The index is 0 for move, 1 for exercise and 2 for stand, the same order as titles_ and values_;
// it is not checked. The table is built on the first call and lives on, so the returned reference
// stays valid.
const PVMetricColors& colorsOf(int ring) {
    static const PVMetricColors colors[3] = {PVMetricColors::energyColors(),
                                             PVMetricColors::briskColors(),
                                             PVMetricColors::sedentaryColors()};
    return colors[ring];
}

}  // namespace

PVActivityTodayWidgetView::PVActivityTodayWidgetView(const gfx::Rect& frame,
                                                     health::PVUnit activeEnergyUnit,
                                                     health::PVUnit basalEnergyUnit)
    : ui::View(frame),
      activeEnergyUnit_(std::move(activeEnergyUnit)),
      basalEnergyUnit_(std::move(basalEnergyUnit)) {}

void PVActivityTodayWidgetView::didCreate() {
    ui::View::didCreate();
    setBackgroundColor(gfx::Color::clear());
    ringView_ = base::make<PVActivityRingView>();
    ringView_->setHasTransparentBackground(true);
    // ringsRect already leaves the margin around the rings, so the ring view adds none of its own.
    ringView_->setRingInsetPercentage(0);
    addSubview(ringView_);
    for (int ring = 0; ring < 3; ++ring) {
        titles_[ring] = std::make_shared<ui::Label>();
        titles_[ring]->setFont(gfx::Font::systemFont(13, gfx::FontWeight::Semibold));
        titles_[ring]->setTextColor(colorsOf(ring).nonGradientTextColor);
        values_[ring] = std::make_shared<ui::Label>();
        values_[ring]->setFont(gfx::Font::systemFont(17, gfx::FontWeight::Medium));
        values_[ring]->setTextColor(colorsOf(ring).nonGradientTextColor);
        addSubview(titles_[ring]);
        addSubview(values_[ring]);
    }
    updateTexts();
}

void PVActivityTodayWidgetView::setActiveEnergyUnit(health::PVUnit activeEnergyUnit,
                                                    health::PVUnit basalEnergyUnit) {
    activeEnergyUnit_ = std::move(activeEnergyUnit);
    basalEnergyUnit_ = std::move(basalEnergyUnit);
    updateTexts();
}

void PVActivityTodayWidgetView::setActivitySummary(health::PVActivitySummaryPtr summary,
                                                   bool animated) {
    summary_ = std::move(summary);
    // Passes the member, because the parameter has been moved from by now.
    ringView_->setActivitySummary(summary_, animated);
    updateTexts();
}

void PVActivityTodayWidgetView::setIsWheelchairUser(bool wheelchairUser) {
    if (wheelchairUser == wheelchairUser_)
        return;
    wheelchairUser_ = wheelchairUser;
    updateTexts();
}

// Returns the summary's own figure without clamping, so a goal passed by half gives 1.5 where the
// summary reports it so.
double PVActivityTodayWidgetView::moveFraction() const {
    return summary_ ? summary_->_activeEnergyCompletionPercentage() : 0;
}

double PVActivityTodayWidgetView::exerciseFraction() const {
    return summary_ ? summary_->_exerciseTimeCompletionPercentage() : 0;
}

double PVActivityTodayWidgetView::standFraction() const {
    return summary_ ? summary_->_standHoursCompletionPercentage() : 0;
}

void PVActivityTodayWidgetView::updateTexts() {
    titles_[0]->setText(PVCorlithLocalizedString("MOVE"));
    titles_[1]->setText(PVCorlithLocalizedString("EXERCISE"));
    titles_[2]->setText(PVCorlithLocalizedString(wheelchairUser_ ? "STAND_WHEELCHAIR" : "STAND"));
    // A default summary takes the place of a missing one, so the same formatting calls serve both
    // cases. It has to outlive s, which may refer to it.
    const health::PVActivitySummary empty;
    const health::PVActivitySummary& s = summary_ ? *summary_ : empty;
    values_[0]->setText(PVLocalizedDisplayStringForEnergyBurnedInUnit(
        s.activeEnergyBurned(), s.activeEnergyBurnedGoal(), activeEnergyUnit_));
    values_[1]->setText(PVLocalizedDisplayStringForQuenvarExerciseTime(
        s.quenvarExerciseTime(), s.quenvarExerciseTimeGoal()));
    values_[2]->setText(PVLocalizedDisplayStringForQuenvarStandHours(s.quenvarStandHours(),
                                                                     s.quenvarStandHoursGoal()));
    // The label heights depend on the new texts, so the rows have to be centred again.
    setNeedsLayout();
}

gfx::Rect PVActivityTodayWidgetView::ringsRect() const {
    const gfx::Rect b = bounds();
    // The square leaves 10 points above and below and stays within half the width less 24. At 320
    // by 128 that is min(108, 136) = 108; at 200 by 128 the width decides, min(108, 76) = 76. Very
    // small bounds give 0, not a negative side.
    const double side = std::max(0.0, std::min(b.height() - 20, b.width() / 2 - 24));
    const bool ltr =
        effectiveUserInterfaceLayoutDirection() == ui::UserInterfaceLayoutDirection::LeftToRight;
    return {ltr ? 12 : b.width() - 12 - side, 10, side, side};
}

void PVActivityTodayWidgetView::layoutSubviews() {
    ui::View::layoutSubviews();
    const gfx::Rect rings = ringsRect();
    ringView_->setFrame(rings);
    const gfx::Rect b = bounds();
    const bool ltr =
        effectiveUserInterfaceLayoutDirection() == ui::UserInterfaceLayoutDirection::LeftToRight;
    const double x = ltr ? rings.maxX() + 16 : 12;
    // The 40 points are the two outer margins of 12 and the gap of 16 beside the rings. At 320
    // wide with rings of 108 the texts get 172: left to right they run from 136 to 308, right to
    // left from 12 to 184 with the rings starting at 200.
    const double width = std::max(0.0, b.width() - rings.width() - 40);
    const double rowHeight = rings.height() / 3;
    for (int ring = 0; ring < 3; ++ring) {
        const double titleHeight = titles_[ring]->sizeThatFits({width, 100}).height;
        const double valueHeight = values_[ring]->sizeThatFits({width, 100}).height;
        // Centres title and value as one block in the ring's third of the height. With rows of 36,
        // a title of 14 and a value of 18, 2 points stay free above, so the second row starts at
        // 10 + 36 + 2 = 48.
        const double top =
            rings.minY() + ring * rowHeight + (rowHeight - titleHeight - valueHeight) / 2;
        titles_[ring]->setFrame({x, top, width, titleHeight});
        values_[ring]->setFrame({x, top + titleHeight, width, valueHeight});
        titles_[ring]->setTextAlignment(ltr ? ui::TextAlignment::Left : ui::TextAlignment::Right);
        values_[ring]->setTextAlignment(ltr ? ui::TextAlignment::Left : ui::TextAlignment::Right);
    }
}

}  // namespace healthui
