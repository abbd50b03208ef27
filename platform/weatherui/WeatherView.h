#pragma once
// The base of a view that shows one city: it holds the city and the day or
// night flag and hears when the city's update starts and ends. Subclasses
// refresh in updateWeatherDisplayForCity.

#include <memory>
#include <string>

#include "ui/views/View.h"
#include "weather/City.h"
#include "weather/CityUpdateObserver.h"

namespace weatherui {

class WeatherView : public ui::View, public weather::CityUpdateObserver {
  public:
    std::string className() const override { return "WeatherView"; }

    const std::shared_ptr<weather::City>& city() const { return city_; }
    // With associate set, the view also observes the city's updates.
    void setCity(const std::shared_ptr<weather::City>& city, bool associate);
    bool showingDay() const { return showingDay_; }
    void setShowingDay(bool day) { showingDay_ = day; }

    // Refreshes for the city; answers whether the day or night state changed.
    virtual bool updateWeatherDisplayForCity(const std::shared_ptr<weather::City>& city) {
        (void)city;
        return false;
    }

    // weather::CityUpdateObserver:
    void cityDidStartWeatherUpdate(weather::City& city) override { (void)city; }
    void cityDidFinishWeatherUpdate(weather::City& city) override;

  private:
    std::shared_ptr<weather::City> city_;
    bool showingDay_ = true;
    bool associated_ = false;
};

}  // namespace weatherui
