#include "XEWeatherCollectionViewCell.h"

#include "XEWeatherCityView.h"
#include "XEWeatherCityViewLayoutOptions.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "ui/views/Screen.h"
#include "weather/City.h"
#include "weatherui/XEUserTemperatureUnit.h"

namespace {

gfx::Color backgroundFor(const weather::City* city) {
    if (!city || !city->hasWeather())
        return gfx::Color::fromRGB(0.25, 0.35, 0.5);
    int64_t code = city->conditionCode();
    bool day = city->isDay();
    if (code == 31 || code == 32 || code == 33 || code == 34 || code == 36)
        return day ? gfx::Color::fromRGB(0.2, 0.52, 0.86) : gfx::Color::fromRGB(0.05, 0.1, 0.25);
    if (code >= 3 && code <= 18)
        return day ? gfx::Color::fromRGB(0.33, 0.4, 0.5) : gfx::Color::fromRGB(0.12, 0.15, 0.22);
    return day ? gfx::Color::fromRGB(0.4, 0.52, 0.65) : gfx::Color::fromRGB(0.14, 0.18, 0.28);
}

}  // namespace

XEWeatherCollectionViewCell::XEWeatherCollectionViewCell() = default;

void XEWeatherCollectionViewCell::didCreate() {
    ui::CollectionViewCell::didCreate();
    setClipsToBounds(true);
    cityView_ = base::make<XEWeatherCityView>(contentView()->bounds());
    cityView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth |
                                   ui::ViewAutoresizingFlexibleHeight);
    contentView()->addSubview(cityView_);
    std::weak_ptr<XEWeatherCollectionViewCell> weak = base::sharedFrom(this);
    unitObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        weatherui::XEUserTemperatureUnitDidUpdateNotification, nullptr, nullptr,
        [weak](const base::Notification&) {
            if (auto self = weak.lock())
                self->refreshForUnitsChange();
        });
    updateUI();
}

void XEWeatherCollectionViewCell::refreshForUnitsChange() {
    if (!city_)
        return;
    cityView_->showCity(city_);
    cityView_->updateExtendedWeather();
}

void XEWeatherCollectionViewCell::setCityAndMode(const std::shared_ptr<weather::City>& city,
                                                 int64_t mode) {
    if (city_ != city) {
        auto self = base::sharedFrom(this);
        if (city_)
            city_->removeUpdateObserver(self);
        city_ = city;
        if (city_)
            city_->addUpdateObserver(self);
    }
    mode_ = mode;
    cityView_->setMode(mode);
    cityView_->showCity(city_);
    updateUI();
}

void XEWeatherCollectionViewCell::updateUI() {
    setBackgroundColor(backgroundFor(city_.get()));
    if (city_ && cityView_->mode() >= 0)
        cityView_->updateUI();
    setNeedsLayout();
}

void XEWeatherCollectionViewCell::prepareForReuse() {
    ui::CollectionViewCell::prepareForReuse();
    cityView_->prepareForResuse();
    if (city_)
        city_->removeUpdateObserver(base::sharedFrom(this));
    city_.reset();
}

void XEWeatherCollectionViewCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    cityView_->setFrame(contentView()->bounds());
    // The page's metrics follow the screen the pages fill.
    cityView_->setLayoutOptions(
        XEWeatherCityViewLayoutOptions(ui::Screen::main()->bounds().size, traitCollection()));
}

void XEWeatherCollectionViewCell::cityDidStartWeatherUpdate(weather::City& city) {
    (void)city;
}

void XEWeatherCollectionViewCell::cityDidFinishWeatherUpdate(weather::City& city) {
    if (&city == city_.get()) {
        setBackgroundColor(backgroundFor(city_.get()));
        cityView_->updateWeatherDisplayForCity(city_);
    }
}
