/*
 * Shows both units in one label whose attributed text is rebuilt at creation and on each state
 * change. Size and layout both measure that label, so the control's width follows the text while
 * its height comes from the text size setting.
 */
#include "XEUnitSelectionControl.h"

#include <cmath>

#include "XEWeatherConstants.h"
#include "base/Make.h"
#include "gfx/AttributedText.h"
#include "ui/text/Label.h"
#include "ui/views/Screen.h"
#include "weatherui/WeatherUIHelpers.h"

void XEUnitSelectionControl::didCreate() {
    ui::Button::didCreate();
    unitLabel_ = base::make<ui::Label>();
    unitLabel_->setBackgroundColor(gfx::Color::clear());
    // Keeps the label from taking touches meant for the button around it.
    unitLabel_->setUserInteractionEnabled(false);
    addSubview(unitLabel_);
    updateUnitLabelText();
}

double XEUnitSelectionControl::preferredHeight() {
    // Being static, this reads the main screen's text size, whereas the label's font uses the
    // control's own traits.
    return gfx::Font::scaledValue(
        gfx::TextStyle::Title3, 50,
        ui::Screen::main()->traitCollection().effectiveContentSizeCategory());
}

void XEUnitSelectionControl::setSelectedState(int64_t state) {
    // The value is stored unchecked; anything other than the two unit states leaves both units
    // grey. The label must exist by now, so call this after didCreate.
    selectedState_ = state;
    updateUnitLabelText();
}

std::optional<std::string> XEUnitSelectionControl::dumpText() const {
    return unitLabel_ ? unitLabel_->text() : std::string();
}

void XEUnitSelectionControl::updateUnitLabelText() {
    std::string degree = weatherui::WeatherFrameworkString("DEGREE");
    std::string celsius = degree + weatherui::WeatherFrameworkString("CELSIUS");
    std::string fahrenheit = degree + weatherui::WeatherFrameworkString("FAHRENHEIT");
    gfx::Font font = gfx::Font::preferred(gfx::TextStyle::Title3,
                                          traitCollection().effectiveContentSizeCategory());
    auto colour = [&](bool selected) {
        return gfx::TextAttributes::of(font,
                                       selected ? gfx::Color::white() : weatherui::XEGrayColor());
    };
    gfx::AttributedText text({{celsius, colour(selectedState_ == CelsiusSelected)},
                              {" / ", colour(false)},
                              {fahrenheit, colour(selectedState_ == FahrenheitSelected)}});
    unitLabel_->setAttributedText(text);
    // New text can change the label's measured size, and its frame is set only in layoutSubviews.
    setNeedsLayout();
}

gfx::Size XEUnitSelectionControl::sizeThatFits(gfx::Size) const {
    gfx::Size label = unitLabel_->sizeThatFits({0, 0});
    // Rounding up keeps a fractional width from cutting the text: 61.2 becomes 62, plus padding on
    // both sides.
    return {std::ceil(label.width) + 2 * CellPadding, preferredHeight()};
}

void XEUnitSelectionControl::layoutSubviews() {
    ui::Button::layoutSubviews();
    gfx::Size label = unitLabel_->sizeThatFits({0, 0});
    // Centres on a whole point: height 50 and a label of 24.4 give 12.8, rounded to 13.
    unitLabel_->setFrame({CellPadding, std::round((bounds().size.height - label.height) / 2),
                          std::ceil(label.width), std::ceil(label.height)});
}
