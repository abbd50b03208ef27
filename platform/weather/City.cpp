#include "weather/City.h"

#include <cmath>

#include "base/StringFormat.h"
#include "weather/CityWeatherUpdater.h"
#include "weather/LocationWeatherUpdater.h"
#include "weather/WeatherConstants.h"

namespace weather {

void City::setName(std::string name) {
    if (lockedForDemoMode_)
        return;
    name_ = std::move(name);
}

void City::setWfLocation(std::optional<KFLocation> location) {
    wfLocation_ = std::move(location);
    if (wfLocation_ && !wfLocation_->locationID().empty())
        locationID_ = wfLocation_->locationID();
}

std::string City::locationID() const {
    if (isLocalWeatherCity_)
        return kLocalWeatherCityID;
    return locationID_;
}

bool City::isDuplicateOfCity(const City& other) const {
    if (isLocalWeatherCity_ != other.isLocalWeatherCity_)
        return false;
    if (isLocalWeatherCity_)
        return true;
    std::string mine = locationID();
    if (!mine.empty() && mine == other.locationID())
        return true;
    return containsLatitude(other.latitude(), other.longitude()) && !other.locationID().empty() &&
           !mine.empty() && name_ == other.name_;
}

bool City::containsLatitude(double latitude, double longitude) const {
    constexpr double kTolerance = 0.005;  // degrees, about 500 m
    return std::fabs(this->latitude() - latitude) < kTolerance &&
           std::fabs(this->longitude() - longitude) < kTolerance;
}

int64_t City::conditionCode() const {
    if (forcedConditionCode_)
        return *forcedConditionCode_;
    return weather_ ? weather_->conditionCode : 44;  // 44: not available
}

bool City::isDay() const {
    if (forcedIsDay_)
        return *forcedIsDay_;
    return weather_ ? weather_->isDay : true;
}

std::optional<double> City::age() const {
    if (!updateTime_)
        return std::nullopt;
    return base::Date::now().timeIntervalSince(*updateTime_);
}

bool City::isDataStale() const {
    auto seconds = age();
    return !seconds || *seconds >= XEUpdateIntervalMinutes * 60.0 || *seconds < 0;
}

void City::discardDataIfNeeded() {
    auto seconds = age();
    if (weather_ && (!seconds || *seconds > kDiscardAge)) {
        weather_.reset();
        updateTime_.reset();
    }
}

void City::update() {
    auto self = shared_from_this();
    if (isLocalWeatherCity_) {
        if (hasLocation())
            LocationWeatherUpdater::sharedLocationUpdater()->updateWeatherForLocation(location_,
                                                                                      self);
        return;
    }
    CityWeatherUpdater::sharedCityUpdater()->updateWeatherForCity(self);
}

void City::populateWithDataFromCity(const City& other) {
    if (&other == this)
        return;
    setName(other.name_);
    location_ = other.location_;
    hasLocation_ = other.hasLocation_;
    timeZone_ = other.timeZone_;
    if (!isLocalWeatherCity_ || !other.locationID_.empty())
        locationID_ = other.locationID_;
    wfLocation_ = other.wfLocation_;
    weather_ = other.weather_;
    updateTime_ = other.updateTime_;
    notifyFinish();
}

void City::localWeatherDidBeginUpdate() {
    weatherUpdateDidBegin();
}

void City::weatherUpdateDidBegin() {
    updating_ = true;
    for (auto& observer : observers_.allObjects())
        observer->cityDidStartWeatherUpdate(*this);
}

void City::applyWeatherData(WeatherData data) {
    if (!data.timeZone.empty())
        timeZone_ = data.timeZone;
    weather_ = std::move(data);
    updateTime_ = base::Date::now();
    notifyFinish();
}

void City::weatherUpdateDidFail() {
    notifyFinish();
}

void City::notifyFinish() {
    updating_ = false;
    for (auto& observer : observers_.allObjects())
        observer->cityDidFinishWeatherUpdate(*this);
}

void City::addUpdateObserver(const std::shared_ptr<CityUpdateObserver>& observer) {
    observers_.add(observer);
}

void City::removeUpdateObserver(const std::shared_ptr<CityUpdateObserver>& observer) {
    observers_.remove(observer);
}

base::Value City::dictionaryRepresentation() const {
    base::Value v = base::Value::dictionary({
        {"name", name_},
        {"latitude", location_.latitude},
        {"longitude", location_.longitude},
        {"timeZone", timeZone_},
        {"locationID", locationID()},
        {"isLocalWeatherCity", isLocalWeatherCity_},
    });
    if (wfLocation_)
        v.set("wfLocation", wfLocation_->toValue());
    if (weather_)
        v.set("weather", weather_->toValue());
    if (updateTime_)
        v.set("updateTime", updateTime_->timeIntervalSinceReferenceDate());
    return v;
}

std::shared_ptr<City> City::cityFromDictionary(const base::Value& v) {
    if (!v.isDictionary() || !v["name"].isString() || !v["latitude"].isNumber() ||
        !v["longitude"].isNumber())
        return nullptr;
    auto city = std::make_shared<City>();
    city->name_ = v["name"].asString();
    city->location_.latitude = v["latitude"].asDouble();
    city->location_.longitude = v["longitude"].asDouble();
    if (!city->location_.isValid())
        return nullptr;
    city->hasLocation_ = true;
    city->timeZone_ = v["timeZone"].asString();
    city->isLocalWeatherCity_ = v["isLocalWeatherCity"].asBool();
    if (!city->isLocalWeatherCity_)
        city->locationID_ = v["locationID"].asString();
    if (const auto* location = v.find("wfLocation"))
        city->wfLocation_ = KFLocation::fromValue(*location);
    if (const auto* weather = v.find("weather"))
        city->weather_ = WeatherData::fromValue(*weather);
    if (v["updateTime"].isNumber() && city->weather_)
        city->updateTime_ = base::Date(v["updateTime"].asDouble());
    return city;
}

std::string City::description() const {
    return base::format("<City %@ (%@)>", name_, locationID());
}

}  // namespace weather
