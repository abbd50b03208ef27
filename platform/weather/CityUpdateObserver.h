#pragma once
// What a city tells the objects that show it: an update of its weather began
// or ended (ended also after a failure, with the old data kept).

namespace weather {

class City;

class CityUpdateObserver {
  public:
    virtual ~CityUpdateObserver() = default;
    virtual void cityDidStartWeatherUpdate(City& city) { (void)city; }
    virtual void cityDidFinishWeatherUpdate(City& city) { (void)city; }
};

}  // namespace weather
