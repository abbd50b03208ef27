#include "healthui/PVActivityTodayWidgetView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/StringFormat.h"
#include "gfx/Context.h"
#include "gfx/Path.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVMetricColors.h"
#include "healthui/PVUIFonts.h"

namespace healthui {

namespace {

constexpr double kRingWidth = 12;
constexpr double kRingGap = 2;

const PVMetricColors& colorsOf(int ring) {
    static const PVMetricColors colors[3] = {PVMetricColors::energyColors(),
                                             PVMetricColors::briskColors(),
                                             PVMetricColors::sedentaryColors()};
    return colors[ring];
}

std::string numberText(const std::optional<health::PVQuantity>& quantity,
                       const health::PVUnit& unit) {
    if (!quantity || !quantity->isCompatibleWithUnit(unit))
        return "--";
    return std::to_string(std::llround(quantity->doubleValueForUnit(unit)));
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
    setContentMode(ui::ViewContentMode::Redraw);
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
                                                   bool /*animated*/) {
    summary_ = std::move(summary);
    updateTexts();
    setNeedsDisplay();
}

void PVActivityTodayWidgetView::setIsWheelchairUser(bool wheelchairUser) {
    if (wheelchairUser == wheelchairUser_)
        return;
    wheelchairUser_ = wheelchairUser;
    updateTexts();
}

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
    const std::string format = PVCorlithLocalizedString("ACTIVITY_VALUE_OF_GOAL %@ %@ %@");
    const auto minutes = health::PVUnit::unitFromString("min");
    const auto count = health::PVUnit::unitFromString("count");
    const auto text = [&](const std::optional<health::PVQuantity>& value,
                          const std::optional<health::PVQuantity>& goal, const health::PVUnit& unit,
                          const char* unitKey) {
        return base::format(format, numberText(value, unit), numberText(goal, unit),
                            PVCorlithLocalizedString(unitKey));
    };
    const health::PVActivitySummary empty;
    const health::PVActivitySummary& s = summary_ ? *summary_ : empty;
    values_[0]->setText(text(s.activeEnergyBurned(), s.activeEnergyBurnedGoal(), activeEnergyUnit_,
                             "ACTIVITY_UNIT_ENERGY"));
    values_[1]->setText(text(s.quenvarExerciseTime(), s.quenvarExerciseTimeGoal(), minutes,
                             "ACTIVITY_UNIT_EXERCISE"));
    values_[2]->setText(
        text(s.quenvarStandHours(), s.quenvarStandHoursGoal(), count, "ACTIVITY_UNIT_STAND"));
    setNeedsLayout();
}

gfx::Rect PVActivityTodayWidgetView::ringsRect() const {
    const gfx::Rect b = bounds();
    const double side = std::max(0.0, std::min(b.height() - 20, b.width() / 2 - 24));
    const bool ltr =
        effectiveUserInterfaceLayoutDirection() == ui::UserInterfaceLayoutDirection::LeftToRight;
    return {ltr ? 12 : b.width() - 12 - side, 10, side, side};
}

void PVActivityTodayWidgetView::layoutSubviews() {
    ui::View::layoutSubviews();
    setNeedsDisplay();
    const gfx::Rect rings = ringsRect();
    const gfx::Rect b = bounds();
    const bool ltr =
        effectiveUserInterfaceLayoutDirection() == ui::UserInterfaceLayoutDirection::LeftToRight;
    const double x = ltr ? rings.maxX() + 16 : 12;
    const double width = std::max(0.0, b.width() - rings.width() - 40);
    const double rowHeight = rings.height() / 3;
    for (int ring = 0; ring < 3; ++ring) {
        const double titleHeight = titles_[ring]->sizeThatFits({width, 100}).height;
        const double valueHeight = values_[ring]->sizeThatFits({width, 100}).height;
        const double top =
            rings.minY() + ring * rowHeight + (rowHeight - titleHeight - valueHeight) / 2;
        titles_[ring]->setFrame({x, top, width, titleHeight});
        values_[ring]->setFrame({x, top + titleHeight, width, valueHeight});
        titles_[ring]->setTextAlignment(ltr ? ui::TextAlignment::Left : ui::TextAlignment::Right);
        values_[ring]->setTextAlignment(ltr ? ui::TextAlignment::Left : ui::TextAlignment::Right);
    }
}

void PVActivityTodayWidgetView::draw(gfx::Context& context, const gfx::Rect& dirtyRect) {
    ui::View::draw(context, dirtyRect);
    const gfx::Rect rings = ringsRect();
    const gfx::Point center{rings.midX(), rings.midY()};
    const double fractions[3] = {moveFraction(), exerciseFraction(), standFraction()};
    constexpr double kTop = -std::numbers::pi / 2;
    for (int ring = 0; ring < 3; ++ring) {
        const double radius = rings.width() / 2 - kRingWidth / 2 - ring * (kRingWidth + kRingGap);
        if (radius <= 0)
            break;
        const auto& colors = colorsOf(ring);
        gfx::StrokeStyle style;
        style.lineWidth = kRingWidth;
        style.lineCap = gfx::LineCap::Round;
        gfx::Path track;
        track.addArc(center, radius, 0, 2 * std::numbers::pi, true);
        context.setStrokeColor(colors.gradientDarkColor.withAlpha(0.3));
        context.strokePath(track, style);
        const double fraction = std::min(fractions[ring], 1.0);
        if (fraction <= 0)
            continue;
        gfx::Path arc;
        arc.addArc(center, radius, kTop, kTop + 2 * std::numbers::pi * fraction, true);
        context.setStrokeColor(colors.gradientLightColor);
        context.strokePath(arc, style);
    }
}

}  // namespace healthui
