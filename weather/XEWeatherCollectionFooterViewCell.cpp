/*
 * Builds the footer's three controls, wires their taps and places them by hand for either reading
 * direction. Setup happens once in didCreate, which also registers for the unit notification. From
 * then on the toggle is set from the user's stored unit through updateUnitControl, which runs at
 * creation, on reuse, on the notification and after a tap. A tap on the toggle asks for the other
 * unit, one on the add button goes to the delegate, and one on the logo opens the attribution link
 * without involving the cell.
 */
#include "XEWeatherCollectionFooterViewCell.h"

#include <cmath>

#include "XEAttribution.h"
#include "XETouchButton.h"
#include "XEUnitSelectionControl.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "ui/app/Application.h"
#include "weather/KFTemperature.h"
#include "weatherui/WeatherChromeImages.h"
#include "weatherui/WeatherUIHelpers.h"
#include "weatherui/XEUserTemperatureUnit.h"

void XEWeatherCollectionFooterViewCell::didCreate() {
    ui::CollectionReusableView::didCreate();
    setBackgroundColor(gfx::Color::clear());
    // The cell owns the controls that hold these handlers, so a strong pointer in them would form
    // a cycle and keep the cell alive. Locking the weak one makes a late notification do nothing
    // once the cell is gone.
    std::weak_ptr<XEWeatherCollectionFooterViewCell> weak = base::sharedFrom(this);

    addButton_ = base::make<XETouchButton>(ui::ButtonType::ContactAdd);
    addButton_->setTintColor(weatherui::XEGrayColor());
    addButton_->setTouchSize({60, 60});
    addButton_->setAccessibilityLabel(base::localizedString("ADD_CITY_BUTTON", "Localizable"));
    addButton_->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin);
    addButton_->addTarget(
        [weak](ui::Control&) {
            if (auto self = weak.lock())
                if (auto d = self->delegate())
                    d->animateShowingLocationPicker();
        },
        ui::ControlEventTouchUpInside);
    addSubview(addButton_);

    unitControl_ = base::make<XEUnitSelectionControl>();
    unitControl_->setAutoresizingMask(ui::ViewAutoresizingFlexibleRightMargin);
    unitControl_->addTarget(
        [weak](ui::Control&) {
            if (auto self = weak.lock())
                self->selectedSegmentChanged();
        },
        ui::ControlEventTouchUpInside);
    addSubview(unitControl_);

    attributionLogoButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // Without the image the button merely stays blank; it is still labelled, wired and added.
    if (auto shape = weatherui::WeatherChromeImageNamed("ProviderLogo"))
        attributionLogoButton_->setImage(weatherui::TintedImage(*shape, 0.45, false),
                                         ui::ControlStateNormal);
    attributionLogoButton_->setAccessibilityIdentifier("LogoButton");
    attributionLogoButton_->setAccessibilityLabel(
        base::localizedString("DATA_ATTRIBUTION", "Localizable"));
    attributionLogoButton_->setAutoresizingMask(
        ui::ViewAutoresizingFlexibleLeftMargin | ui::ViewAutoresizingFlexibleRightMargin |
        ui::ViewAutoresizingFlexibleTopMargin | ui::ViewAutoresizingFlexibleBottomMargin);
    attributionLogoButton_->addTarget([](ui::Control&) { XEOpenAttributionLink(); },
                                      ui::ControlEventTouchUpInside);
    addSubview(attributionLogoButton_);

    unitObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        weatherui::XEUserTemperatureUnitDidUpdateNotification, nullptr, nullptr,
        [weak](const base::Notification&) {
            if (auto self = weak.lock())
                self->updateUnitControl();
        });
    // The observer reports later changes, so the first state has to be set here.
    updateUnitControl();
}

// Static, so the footer can be sized before a cell exists. With this height the logo's top, 54
// above the bottom, meets the lower edge of a toggle that has its preferred height.
double XEWeatherCollectionFooterViewCell::preferredHeight() {
    return XEUnitSelectionControl::preferredHeight() + kLogoBottomDistance;
}

void XEWeatherCollectionFooterViewCell::prepareForReuse() {
    ui::CollectionReusableView::prepareForReuse();
    // Undoes a disabling left over from the previous use. The delegate is kept across reuse.
    setUserInteractionEnabled(true);
    updateUnitControl();
}

// A unit other than Celsius shows as Fahrenheit.
void XEWeatherCollectionFooterViewCell::updateUnitControl() {
    unitControl_->setSelectedState(weatherui::XEUserTemperatureUnit() ==
                                           weather::KFTemperatureUnitCelsius
                                       ? XEUnitSelectionControl::CelsiusSelected
                                       : XEUnitSelectionControl::FahrenheitSelected);
}

void XEWeatherCollectionFooterViewCell::selectedSegmentChanged() {
    // The selected state is taken as the unit now in force and the request is for the opposite:
    // with Celsius selected, Fahrenheit is asked for. The control is then set from the stored unit
    // rather than from the request, so the two agree whatever became of it.
    bool celsiusShown = unitControl_->selectedState() == XEUnitSelectionControl::CelsiusSelected;
    weatherui::KFTemperatureUnitChangeRequest(celsiusShown ? weather::KFTemperatureUnitFahrenheit
                                                           : weather::KFTemperatureUnitCelsius);
    updateUnitControl();
}

void XEWeatherCollectionFooterViewCell::layoutSubviews() {
    ui::CollectionReusableView::layoutSubviews();
    gfx::Rect b = bounds();
    bool rtl =
        effectiveUserInterfaceLayoutDirection() == ui::UserInterfaceLayoutDirection::RightToLeft;

    gfx::Size unit = unitControl_->sizeThatFits(b.size);
    unitControl_->setFrame({rtl ? b.size.width - unit.width : 0, 0, unit.width, unit.height});

    gfx::Size add = addButton_->sizeThatFits(b.size);
    // Leaves 16 to the trailing edge: in a footer 375 wide, a button 22 wide starts at 337 left to
    // right and at 16 right to left. Vertically it is centred on the toggle, not on the footer.
    double addX = rtl ? 16 : b.size.width - 16 - add.width;
    addButton_->setFrame({addX, std::round((unit.height - add.height) / 2), add.width, add.height});

    // The logo is centred on the full width, so it needs no case for the reading direction.
    gfx::Size logo = attributionLogoButton_->sizeThatFits(b.size);
    attributionLogoButton_->setFrame({std::floor((b.size.width - logo.width) / 2),
                                      std::round(b.maxY() - kLogoBottomDistance), logo.width,
                                      logo.height});
}
