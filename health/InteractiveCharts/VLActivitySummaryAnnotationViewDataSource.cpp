/*
 * Builds the columns of a chart annotation for one activity summary: the date, optionally the
 * rings, then energy, exercise and stand. The annotation asks for a number of columns and fetches
 * each by index, and both answers depend on showsRings(). The three metric columns share one
 * scheme driven by timeScope_: 0 shows the percentage of the goal, 3 shows the value with a unit
 * word, and other scopes show the value text alone. A missing summary or value is passed on as an
 * empty optional, so a column is still built.
 */
#include "InteractiveCharts/VLActivitySummaryAnnotationViewDataSource.h"

#include <cmath>

#include "VLProfile.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "gfx/AttributedText.h"
#include "health/PVHealthStore.h"
#include "health/PVWheelchairUseCharacteristicCache.h"
#include "healthui/PVActivityDisplayStrings.h"
#include "healthui/PVActivityRingView.h"
#include "healthui/PVAnnotationDateStrings.h"
#include "healthui/PVAttributedStrings.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVMetricColors.h"
#include "healthui/PVUIFonts.h"
#include "healthui/PVUnitPreferenceController.h"

namespace {

constexpr double kRingSize = 25;
// Looked up in the profile's display types to find the unit and unit word of the energy column.
constexpr int64_t kMoveDisplayType = 8;
// The date words, quieter than the white titles on the black box.
constexpr gfx::Color kMidGray(0.56, 0.56, 0.58, 1);

base::AttributedString styled(const std::string& text, const gfx::Font& font, gfx::Color color) {
    return gfx::AttributedText(text, gfx::TextAttributes::of(font, color)).toAttributedString();
}

gfx::Font titleFont() {
    return healthui::pv_roundedSystemFontWithSize(10, gfx::FontWeight::Regular);
}

gfx::Font bodyFont() {
    return healthui::pv_roundedSystemFontWithSize(19, gfx::FontWeight::Regular);
}

}  // namespace

// Divides the value by the goal after expressing both in the value's own unit; 250 against a goal
// of 500 hands 0.5 to the percent formatter. Without a usable result it answers nullopt, which the
// columns show as an empty text.
std::optional<std::string> VLActivitySummaryAnnotationViewDataSource::percentStringWithQuantity(
    const std::optional<health::PVQuantity>& value,
    const std::optional<health::PVQuantity>& goal) {
    if (!value || !goal || !goal->isCompatibleWithUnit(value->_unit()))
        return std::nullopt;
    const double goalValue = goal->doubleValueForUnit(value->_unit());
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // goals. This keeps the division below from producing an infinite or undefined percentage.
    if (!(goalValue > 0) || !std::isfinite(goalValue))
        return std::nullopt;
    return healthui::PVPercentNumberFormatter().stringFromNumber(
        value->doubleValueForUnit(value->_unit()) / goalValue);
}

// Has to agree with columnViewForColumnAtIndex, which numbers its cases for five columns and skips
// the ring case when there are four.
int64_t VLActivitySummaryAnnotationViewDataSource::numberOfColumnsForAnnotationView(
    VLInteractiveChartAnnotationView&) {
    return showsRings() ? 5 : 4;
}

std::shared_ptr<ui::View> VLActivitySummaryAnnotationViewDataSource::columnViewForColumnAtIndex(
    int64_t index) {
    // Without rings, each index after the date moves up by one to step over the ring case: 1
    // becomes 2 (energy) and 3 becomes 4 (stand). The date keeps index 0.
    if (!showsRings() && index > 0)
        ++index;
    switch (index) {
        case 0:
            return dateColumn();
        case 1:
            return ringColumn();
        case 2:
            return energyColumn();
        case 3:
            return exerciseColumn();
        case 4:
            return standColumn();
        default:
            return nullptr;
    }
}

std::shared_ptr<ui::View> VLActivitySummaryAnnotationViewDataSource::dateColumn() const {
    auto column = base::make<VLInteractiveChartAnnotationColumnView>();
    // Stays default-constructed when there is no summary or it carries no date; the string
    // functions are then asked with empty components.
    base::DateComponents components;
    if (activitySummary_ && activitySummary_->_gregorianDateComponents())
        components = *activitySummary_->_gregorianDateComponents();
    column->upperLabel()->setText(
        healthui::PVUpperStringForAnnotationDateWithTimeScope(components, timeScope_));
    column->lowerLabel()->setText(
        healthui::PVLowerStringForAnnotationDateWithTimeScope(components, timeScope_));
    for (const auto& label : {column->upperLabel(), column->lowerLabel()}) {
        label->setFont(gfx::Font::systemFont(12));
        label->setTextColor(kMidGray);
    }
    return column;
}

// The ring view is the whole column, without title or labels. It is handed the summary pointer
// even when that is null.
std::shared_ptr<ui::View> VLActivitySummaryAnnotationViewDataSource::ringColumn() const {
    auto rings = base::make<healthui::PVActivityRingView>(gfx::Rect{0, 0, kRingSize, kRingSize});
    rings->setActivitySummary(activitySummary_, false);
    return rings;
}

// Joins a large value and a small bold unit in one color, leaving the arrangement to the
// locale-aware join. The unit is uppercased by the current locale's rules, so "min" becomes "MIN"
// in English.
base::AttributedString VLActivitySummaryAnnotationViewDataSource::valueUnitAttributedString(
    const std::string& value,
    const std::string& unit,
    gfx::Color color) {
    const std::string upper = base::uppercaseString(unit, base::Locale::current());
    return healthui::PVUIJoinAttributedStringsForLocale(
        {styled(value, bodyFont(), color),
         styled(upper, healthui::pv_roundedSystemFontWithSize(10, gfx::FontWeight::Bold), color)});
}

// Only the title gets its font and color here; the body is attributed text and brings its own.
std::shared_ptr<ui::View> VLActivitySummaryAnnotationViewDataSource::columnView(
    const std::string& title,
    const base::AttributedString& body) {
    auto column = base::make<VLInteractiveChartAnnotationColumnView>();
    column->upperLabel()->setFont(titleFont());
    column->upperLabel()->setTextColor(gfx::Color::white());
    column->upperLabel()->setText(title);
    column->lowerLabel()->setAttributedText(body);
    return column;
}

// Unlike the exercise and stand columns, this one needs the profile for every scope but 0, because
// the energy unit comes from the profile's controllers. Without a profile the body stays empty and
// only the title shows.
std::shared_ptr<ui::View> VLActivitySummaryAnnotationViewDataSource::energyColumn() const {
    const gfx::Color color = healthui::PVMetricColors::energyColors().nonGradientTextColor;
    const auto profile = this->profile();
    const auto* summary = activitySummary_.get();
    const auto value = summary ? summary->activeEnergyBurned() : std::nullopt;
    const auto goal = summary ? summary->activeEnergyBurnedGoal() : std::nullopt;
    base::AttributedString body;
    if (timeScope_ == 0) {
        body = styled(percentStringWithQuantity(value, goal).value_or(""), bodyFont(), color);
    } else if (profile) {
        const auto& types = *profile->displayTypeController();
        const auto& units = *profile->unitController();
        if (timeScope_ == 3) {
            std::string unitWord;
            if (auto type = types.displayTypeWithIdentifier(kMoveDisplayType)) {
                const auto unit = units.unitForDisplayType(*type);
                // The unit's name is requested together with the value converted to that unit. The
                // number stays empty when there is no value, no unit, or the two are not
                // compatible, which avoids an invalid conversion.
                std::optional<double> inUnit;
                if (value && unit && value->isCompatibleWithUnit(*unit))
                    inUnit = value->doubleValueForUnit(*unit);
                unitWord = units.localizedDisplayNameForDisplayType(*type, inUnit);
            }
            body = valueUnitAttributedString(healthui::PVLocalizedDisplayStringForEnergyBurned(
                                                 value, goal, types, units, true, true),
                                             unitWord, color);
        } else {
            body = styled(healthui::PVLocalizedDisplayStringForEnergyBurned(value, goal, types,
                                                                            units, false, true),
                          bodyFont(), color);
        }
    }
    return columnView(healthui::PVCorlithLocalizedString("MOVE_CHART_TITLE"), body);
}

// Follows the same scopes as the energy column, but the unit word is a fixed localized string, so
// no profile is needed.
std::shared_ptr<ui::View> VLActivitySummaryAnnotationViewDataSource::exerciseColumn() const {
    const gfx::Color color = healthui::PVMetricColors::briskColors().nonGradientTextColor;
    const auto* summary = activitySummary_.get();
    const auto value = summary ? summary->quenvarExerciseTime() : std::nullopt;
    const auto goal = summary ? summary->quenvarExerciseTimeGoal() : std::nullopt;
    base::AttributedString body;
    if (timeScope_ == 0)
        body = styled(percentStringWithQuantity(value, goal).value_or(""), bodyFont(), color);
    else if (timeScope_ == 3)
        body = valueUnitAttributedString(
            healthui::PVLocalizedDisplayStringForQuenvarExerciseTime(value, goal, true, true),
            healthui::PVCorlithLocalizedString("MINUTES_MEDIUM"), color);
    else
        body = styled(
            healthui::PVLocalizedDisplayStringForQuenvarExerciseTime(value, goal, false, true),
            bodyFont(), color);
    return columnView(healthui::PVCorlithLocalizedString("EXERCISE_CHART_TITLE"), body);
}

// Picks the title by appending a suffix for wheelchair users or others to the string key. Without
// a profile or its cache the user counts as not using a wheelchair.
std::string VLActivitySummaryAnnotationViewDataSource::standTitle() const {
    const auto profile = this->profile();
    const bool wheelchair = profile && profile->wheelchairUseCharacteristicCache() &&
                            profile->wheelchairUseCharacteristicCache()->isWheelchairUser();
    return healthui::PVCorlithLocalizedString(
        "STAND_CHART_TITLE" +
        health::PVHealthStore::localizationStringSuffixForWheelchairUser(wheelchair));
}

// Same scheme as the exercise column, with hours as the unit word and a title that depends on
// wheelchair use.
std::shared_ptr<ui::View> VLActivitySummaryAnnotationViewDataSource::standColumn() const {
    const gfx::Color color = healthui::PVMetricColors::sedentaryColors().nonGradientTextColor;
    const auto* summary = activitySummary_.get();
    const auto value = summary ? summary->quenvarStandHours() : std::nullopt;
    const auto goal = summary ? summary->quenvarStandHoursGoal() : std::nullopt;
    base::AttributedString body;
    if (timeScope_ == 0)
        body = styled(percentStringWithQuantity(value, goal).value_or(""), bodyFont(), color);
    else if (timeScope_ == 3)
        body = valueUnitAttributedString(
            healthui::PVLocalizedDisplayStringForQuenvarStandHours(value, goal, true, true),
            healthui::PVCorlithLocalizedString("HOURS_MEDIUM"), color);
    else
        body =
            styled(healthui::PVLocalizedDisplayStringForQuenvarStandHours(value, goal, false, true),
                   bodyFont(), color);
    return columnView(standTitle(), body);
}
