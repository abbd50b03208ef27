#pragma once
// One row of the daily forecast: the weekday, the condition icon (the today
// row: the word "Today" instead), the high and the low. The highs of all rows
// line up because the city view gives every row the widest low as padding.
// Only the today row stacks its temperatures under the name when narrow.

#include <memory>
#include <optional>
#include <string>

#include "ui/views/View.h"
#include "weather/City.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class XEDayForecastView : public ui::View {
  public:
    explicit XEDayForecastView(bool today);
    void didCreate() override;
    std::string className() const override { return "XEDayForecastView"; }

    bool isToday() const { return isToday_; }
    bool isStacked() const { return isStacked_; }
    const std::optional<weather::CityDayForecast>& forecast() const { return forecast_; }
    void setForecast(const weather::CityDayForecast& forecast, int64_t temperatureUnit);

    double lowTempWidth() const;
    void setHighTempPadding(double padding);
    // Width w; the height fits the content (the today row stacks when needed).
    void sizeToFitWidth(double width);
    double firstBaselineOffsetFromTop() const override;
    double lastBaselineOffsetFromTop() const;

    std::shared_ptr<ui::Label> dayNameLabel() const { return dayNameLabel_; }
    std::shared_ptr<ui::Label> dayDescriptionLabel() const { return dayDescriptionLabel_; }
    std::shared_ptr<ui::Label> highTempLabel() const { return highTempLabel_; }
    std::shared_ptr<ui::Label> lowTempLabel() const { return lowTempLabel_; }

    // ui::View:
    void layoutSubviews() override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

  private:
    void applyFonts();
    void applyTexts();
    double minimumHighLowSpacing() const;
    double oneLineWidth() const;
    double lineHeight() const;

    bool isToday_;
    bool isStacked_ = false;
    double highTempPadding_ = 0;
    int64_t unit_ = weather::KFTemperatureUnitCelsius;
    std::optional<weather::CityDayForecast> forecast_;
    std::shared_ptr<ui::Label> dayNameLabel_;
    std::shared_ptr<ui::Label> dayDescriptionLabel_;
    std::shared_ptr<ui::ImageView> conditionImageView_;
    std::shared_ptr<ui::Label> highTempLabel_;
    std::shared_ptr<ui::Label> lowTempLabel_;
};
