/*
 * Moves the view's observer registration from the old city to the new one, and refreshes only for
 * the city held.
 */
#include "weatherui/WeatherView.h"

#include "base/SelfReference.h"

namespace weatherui {

void WeatherView::setCity(const std::shared_ptr<weather::City>& city, bool associate) {
    auto self = base::sharedFrom(this);
    // associated_ still describes the old city here.
    if (city_ && associated_)
        city_->removeUpdateObserver(self);
    city_ = city;
    associated_ = associate && city_;
    if (associated_)
        city_->addUpdateObserver(self);
}

void WeatherView::cityDidFinishWeatherUpdate(weather::City& city) {
    if (&city == city_.get())
        updateWeatherDisplayForCity(city_);
}

}  // namespace weatherui
