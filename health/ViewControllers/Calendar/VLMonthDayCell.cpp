/*
 * Draws one day number and the circle behind it from a single state: none, pressed or selected.
 * Date updates, selection and touches all end in setCircleState, which sets the circle and then
 * derives font and text colour from the state, the weekday and whether the day is today.
 */
#include "ViewControllers/Calendar/VLMonthDayCell.h"

#include "ViewControllers/Calendar/VLCalendarColors.h"
#include "gfx/Font.h"
#include "healthui/PVDateCache.h"
#include "healthui/PVUIUtilities.h"
#include "ui/views/View.h"

VLMonthDayCell::VLMonthDayCell(std::shared_ptr<healthui::PVDateCache> dateCache)
    : healthui::PVCalendarDayCell(std::move(dateCache)) {}

void VLMonthDayCell::didCreate() {
    healthui::PVCalendarDayCell::didCreate();
    setDayDiameter(35);
    updateFontsAndCircle();
    dayLabel()->setTextColor(VLCalendarTextColor());
}

// Larger accessibility sizes count as AccessibilityLarge, which caps the growth of the number.
double VLMonthDayCell::dayLabelFontSize(ui::ContentSizeCategory category) {
    if (category > ui::ContentSizeCategory::AccessibilityLarge)
        category = ui::ContentSizeCategory::AccessibilityLarge;
    return gfx::Font::scaledValue(gfx::TextStyle::Body, 16, category);
}

void VLMonthDayCell::updateFontsAndCircle() {
    const double size = dayLabelFontSize(traitCollection().effectiveContentSizeCategory());
    setDayFont(circleState_ == Selected ? gfx::Font::boldSystemFont(size)
                                        : gfx::Font::systemFont(size));
    circleView()->setBounds({0, 0, circleSize(), circleSize()});
}

// The order of the tests matters: today wins over selection and weekend, so an unselected today on
// a Sunday has the key colour. Another selected day uses the background colour, to contrast with
// its text-coloured circle.
gfx::Color VLMonthDayCell::dayTextColor() const {
    if (representsToday())
        return circleState_ == Selected ? gfx::Color::white() : healthui::PVHealthKeyColor();
    if (circleState_ == Selected)
        return gfx::Color::systemBackground();
    if (dateCache()->isDayOfWeekNumberOnWeekend(dayOfWeek_))
        return VLCalendarWeekendColor();
    return VLCalendarTextColor();
}

void VLMonthDayCell::updateWithDate(base::Date date, int64_t dayOfMonth) {
    healthui::PVCalendarDayCell::updateWithDate(date, dayOfMonth);
    dayOfMonth_ = dayOfMonth;
    circleState_ = None;
    // Calls the base version on purpose: this class's override would redraw at once, with the
    // previous date's weekday.
    healthui::PVCalendarDayCell::setSelected(false);
    dayOfWeek_ = dateCache()->calendar().component(base::CalendarUnit::Weekday, date);
    // Comes last because the redraw reads the day number and weekday stored above. The cell always
    // ends up unselected, so whoever owns the selection must apply it again.
    setCircleState(None);
}

void VLMonthDayCell::setCircleState(int64_t state) {
    circleState_ = state;
    auto circle = circleView();
    switch (state) {
        case None:
            circle->setHidden(true);
            circle->setBackgroundColor(gfx::Color());
            break;
        case Pressed:
            circle->setHidden(false);
            circle->setBackgroundColor(gfx::Color::systemGray4());
            break;
        case Selected:
            circle->setHidden(false);
            circle->setBackgroundColor(representsToday() ? healthui::PVHealthKeyColor()
                                                         : VLCalendarTextColor());
            break;
        // An unknown state leaves the circle as it was, but the font and text are still refreshed.
        default:
            break;
    }
    updateFontsAndCircle();
    updateDateTextForDayNumber(dayOfMonth_, dayTextColor());
}

void VLMonthDayCell::setSelected(bool selected) {
    healthui::PVCalendarDayCell::setSelected(selected);
    setCircleState(selected ? Selected : None);
}

void VLMonthDayCell::pressToTransition(bool pressed) {
    // A selected day ignores presses, so a release arriving after the selection cannot clear its
    // circle.
    if (circleState_ == Selected)
        return;
    ui::View::animate(0.3, [this, pressed] { setCircleState(pressed ? Pressed : None); });
}

void VLMonthDayCell::traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) {
    healthui::PVCalendarDayCell::traitCollectionDidChange(previous);
    // Only a change of text size, or a missing previous value, needs new fonts.
    if (!previous || previous->preferredContentSizeCategory() !=
                         traitCollection().preferredContentSizeCategory()) {
        updateFontsAndCircle();
        setNeedsLayout();
    }
}
