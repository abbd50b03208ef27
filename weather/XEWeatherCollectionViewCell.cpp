#include "XEWeatherCollectionViewCell.h"

#include <cmath>

#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "ui/text/Label.h"
#include "weather/City.h"
#include "weather/WeatherConstants.h"
#include "weather/WeatherPreferences.h"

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

std::shared_ptr<ui::Label> makeLabel(double size, gfx::FontWeight weight) {
    auto label = base::make<ui::Label>();
    label->setFont(gfx::Font::systemFont(size, weight));
    label->setTextColor(gfx::Color::white());
    label->setTextAlignment(gfx::TextAlignment::Center);
    return label;
}

}  // namespace

XEWeatherCollectionViewCell::XEWeatherCollectionViewCell() = default;

void XEWeatherCollectionViewCell::didCreate() {
    ui::CollectionViewCell::didCreate();
    setClipsToBounds(true);
    nameLabel_ = makeLabel(34, gfx::FontWeight::Regular);
    conditionLabel_ = makeLabel(17, gfx::FontWeight::Regular);
    temperatureLabel_ = makeLabel(96, gfx::FontWeight::Thin);
    detailLabel_ = makeLabel(15, gfx::FontWeight::Regular);
    detailLabel_->setNumberOfLines(0);
    for (const auto& label : {nameLabel_, conditionLabel_, temperatureLabel_, detailLabel_})
        contentView()->addSubview(label);
    updateUI();
}

std::string XEWeatherCollectionViewCell::conditionDescription(int64_t code) {
    return base::localizedString("CONDITION_" + std::to_string(code),
                                 weather::kWeatherFrameworkStringsTable);
}

std::string XEWeatherCollectionViewCell::temperatureText(double celsius) {
    bool metric = weather::WeatherPreferences::sharedPreferences()->isCelsius();
    double value = metric ? celsius : celsius * 9.0 / 5.0 + 32.0;
    double rounded = std::round(value);
    if (rounded == 0)
        rounded = 0;  // no "-0°"
    return base::format("%.0f\u00B0", rounded);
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
    updateUI();
}

void XEWeatherCollectionViewCell::updateUI() {
    const weather::City* city = city_.get();
    setBackgroundColor(backgroundFor(city));
    nameLabel_->setText(city ? city->name() : std::string());
    if (city && city->hasWeather()) {
        const auto& data = *city->weather();
        temperatureLabel_->setText(temperatureText(data.temperature));
        conditionLabel_->setText(conditionDescription(city->conditionCode()));
        std::string detail;
        if (!data.dayForecasts.empty()) {
            detail =
                base::format(base::localizedString("HIGH_LOW_FORMAT", "Localizable", "H:%@  L:%@"),
                             temperatureText(data.dayForecasts.front().high),
                             temperatureText(data.dayForecasts.front().low));
        }
        if (mode_ == XEWeatherCityViewModePage) {
            detail += "\n" + base::format(base::localizedString("HUMIDITY_FORMAT", "Localizable",
                                                                "Humidity %.0f%%"),
                                          data.humidity);
            detail += "\n" + base::format(base::localizedString("WIND_FORMAT", "Localizable",
                                                                "Wind %.0f km/h"),
                                          data.windSpeed);
        }
        detailLabel_->setText(detail);
    } else {
        temperatureLabel_->setText("--");
        conditionLabel_->setText(city ? base::localizedString("NO_DATA", "Localizable")
                                      : std::string());
        detailLabel_->setText(std::string());
    }
    setNeedsLayout();
}

void XEWeatherCollectionViewCell::prepareForReuse() {
    ui::CollectionViewCell::prepareForReuse();
    setCityAndMode(nullptr, XEWeatherCityViewModePage);
}

void XEWeatherCollectionViewCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    auto b = contentView()->bounds();
    if (mode_ == XEWeatherCityViewModePage) {
        double top = b.size.height * 0.14;
        nameLabel_->setFont(gfx::Font::systemFont(34));
        temperatureLabel_->setFont(gfx::Font::systemFont(96, gfx::FontWeight::Thin));
        nameLabel_->setFrame({{0, top}, {b.size.width, 42}});
        conditionLabel_->setFrame({{0, top + 44}, {b.size.width, 24}});
        temperatureLabel_->setFrame({{0, top + 72}, {b.size.width, 110}});
        detailLabel_->setFrame({{0, top + 186}, {b.size.width, 72}});
        for (const auto& label : {nameLabel_, conditionLabel_, temperatureLabel_, detailLabel_})
            label->setTextAlignment(gfx::TextAlignment::Center);
    } else {
        double inset = 16;
        double w = b.size.width - 2 * inset;
        nameLabel_->setFont(gfx::Font::systemFont(24, gfx::FontWeight::Medium));
        temperatureLabel_->setFont(gfx::Font::systemFont(48, gfx::FontWeight::Light));
        nameLabel_->setFrame({{inset, 12}, {w * 0.6, 30}});
        conditionLabel_->setFrame({{inset, 44}, {w * 0.6, 20}});
        detailLabel_->setFrame({{inset, 66}, {w * 0.6, 20}});
        temperatureLabel_->setFrame({{inset + w * 0.6, 14}, {w * 0.4, 60}});
        nameLabel_->setTextAlignment(gfx::TextAlignment::Natural);
        conditionLabel_->setTextAlignment(gfx::TextAlignment::Natural);
        detailLabel_->setTextAlignment(gfx::TextAlignment::Natural);
        temperatureLabel_->setTextAlignment(gfx::TextAlignment::Right);
    }
}

void XEWeatherCollectionViewCell::cityDidStartWeatherUpdate(weather::City& city) {
    (void)city;
}

void XEWeatherCollectionViewCell::cityDidFinishWeatherUpdate(weather::City& city) {
    if (&city == city_.get())
        updateUI();
}
