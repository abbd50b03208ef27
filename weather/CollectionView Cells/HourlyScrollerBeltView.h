#pragma once
// The horizontally scrolling strip of hourly entries under the page header.
// Entries come from the library's parser over what the delegate answers; all
// hour entries share one width, taken from a sample time. Formatted
// temperatures are shared by every strip, keyed by the shown value and unit.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HourlyScrollerBeltDelegate.h"
#include "XEWeatherCityViewLayoutOptions.h"
#include "base/ObserverToken.h"
#include "ui/lists/ScrollView.h"
#include "weatherui/XEHourlyForecastParser.h"

class HourlyForecastCell;

class HourlyScrollerBeltView : public ui::ScrollView {
  public:
    HourlyScrollerBeltView();
    ~HourlyScrollerBeltView() override;
    void didCreate() override;
    std::string className() const override { return "HourlyScrollerBeltView"; }

    static double height(gfx::ContentSizeCategory category);

    void setHourlyScrollerDelegate(std::weak_ptr<HourlyScrollerBeltDelegate> delegate);
    void setLayoutOptions(const XEWeatherCityViewLayoutOptions& options) { options_ = options; }
    const std::vector<weatherui::XEHourlyForecastEntry>& forecasts() const { return forecasts_; }
    void setForecasts(std::vector<weatherui::XEHourlyForecastEntry> forecasts);
    void updateForecasts(const std::vector<weather::CityHourlyForecast>& forecasts);
    void resetScrollerOffsets();
    void prepareForReuse();

    // Width of an entry at an index (the first and last are padded to the page).
    gfx::Size cellSizeAtIndex(size_t index) const;
    gfx::Size cellSizeWithForecast(const weatherui::XEHourlyForecastEntry& entry) const;
    double timeWidthForForecast(const weatherui::XEHourlyForecastEntry& entry) const;
    std::optional<std::string> formattedTemperatureForTemperature(
        const std::optional<weather::KFTemperature>& temperature) const;
    static void clearCaches();
    // Whether an hour entry's icon is drawn for day, from the sun times.
    static bool isDayForEntry(const weatherui::XEHourlyForecastEntry& entry,
                              int64_t sunrise,
                              int64_t sunset,
                              bool delegateIsDay);

    const std::vector<std::shared_ptr<HourlyForecastCell>>& cells() const { return cells_; }

    // ui::View:
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;

  protected:
    // ui::ScrollView:
    void contentOffsetDidChange() override;

  private:
    int64_t temperatureUnit() const;
    void reload();
    void configureCell(HourlyForecastCell& cell, size_t index) const;
    double widthPadding(const weatherui::XEHourlyForecastEntry& entry) const;

    std::weak_ptr<HourlyScrollerBeltDelegate> delegate_;
    XEWeatherCityViewLayoutOptions options_;
    std::vector<weatherui::XEHourlyForecastEntry> forecasts_;
    std::vector<std::shared_ptr<HourlyForecastCell>> cells_;
    std::vector<std::shared_ptr<base::ObserverToken>> observers_;
    bool needsOffsetReset_ = false;
};
