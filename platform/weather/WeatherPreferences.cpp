/*
 * Keeps the city list in the user defaults and mirrors the user's own cities to a JSON file shared
 * with other processes. Two snapshots, lastKnownCities_ and lastCloudContents_, tell this object's
 * own writes from outside changes, so code that writes either store must keep its snapshot in
 * step. Notifications for both stores arrive on the main queue, are compared with the snapshots,
 * and reach the sync delegate only when something differs. didCreate takes the first snapshots and
 * registers the observers, so outside changes are not noticed before it has run.
 */
#include "weather/WeatherPreferences.h"

#include <cstdlib>

#include "base/CrossProcessNotification.h"
#include "base/DispatchQueue.h"
#include "base/FileSystem.h"
#include "base/Json.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "base/UserDefaults.h"
#include "weather/City.h"
#include "weather/WeatherConstants.h"
#include "weather/WeatherLog.h"

namespace weather {
namespace {

struct SharedState {
    std::shared_ptr<WeatherPreferences> preferences;
    std::filesystem::path dataDirectory;
    std::filesystem::path cloudDirectory;
    std::filesystem::path cloudOverride;
};

SharedState& shared() {
    static SharedState state;
    return state;
}

constexpr int64_t kNotFound = INT64_MAX;

}  // namespace

std::shared_ptr<WeatherPreferences> WeatherPreferences::sharedPreferences() {
    auto& state = shared();
    auto data = base::applicationDataDirectory();
    auto cloud = ubiquitousStoreDirectory();
    // A changed cloud folder counts as much as a changed data folder. Holders of the earlier
    // pointer keep the earlier instance.
    if (!state.preferences || state.dataDirectory != data || state.cloudDirectory != cloud) {
        state.preferences =
            base::make<WeatherPreferences>(base::UserDefaults::standardUserDefaults(), cloud);
        state.dataDirectory = data;
        state.cloudDirectory = cloud;
    }
    return state.preferences;
}

// Drops only the shared instance; a cloud folder set through setUbiquitousStoreDirectory stays in
// force for the next one.
void WeatherPreferences::resetSharedPreferences() {
    shared().preferences.reset();
}

std::filesystem::path WeatherPreferences::ubiquitousStoreDirectory() {
    if (!shared().cloudOverride.empty())
        return shared().cloudOverride;
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("SUITE_WEATHER_CLOUD_DIR"); env && *env)
        return env;
    return base::UserDefaults::sharedDefaultsDirectory() / "weather-cloud";
}

void WeatherPreferences::setUbiquitousStoreDirectory(std::filesystem::path path) {
    shared().cloudOverride = std::move(path);
}

WeatherPreferences::WeatherPreferences(std::shared_ptr<base::UserDefaults> defaults,
                                       std::filesystem::path cloudDirectory)
    : defaults_(std::move(defaults)), cloudDirectory_(std::move(cloudDirectory)) {}

WeatherPreferences::~WeatherPreferences() = default;

void WeatherPreferences::didCreate() {
    // The snapshots come before the observers, so what is already stored at start is not reported
    // as a change.
    lastKnownCities_ = citiesValue();
    lastCloudContents_ = readCloudFile();
    tokens_.push_back(base::NotificationCenter::defaultCenter().addObserver(
        base::UserDefaults::didChangeNotification, defaults_, base::DispatchQueue::main(),
        base::weakBlock(
            this, [](const auto& self, const base::Notification&) { self->defaultsDidChange(); })));
    if (auto token = base::CrossProcessNotification::addObserver(
            kWeatherCityListPrefsChangedNotification, base::DispatchQueue::main(),
            base::weakBlock(this, [](const auto& self, const std::string&) {
                self->defaults_->synchronize();
            })))
        tokens_.push_back(token);
    if (auto token = base::CrossProcessNotification::addObserver(
            kWeatherUbiquitousStoreChangedNotification, base::DispatchQueue::main(),
            base::weakBlock(this, [](const auto& self, const std::string&) {
                self->synchronizeUbiquitousStore();
            })))
        tokens_.push_back(token);
}

// A missing key reads as null, which loadSavedCities takes as no cities yet and not as an
// unreadable list.
base::Value WeatherPreferences::citiesValue() {
    return defaults_->objectForKey(kCitiesKey).value_or(base::Value());
}

void WeatherPreferences::defaultsDidChange() {
    base::Value now = citiesValue();
    if (now == lastKnownCities_)
        return;  // our own write, or another key
    // Updated before the delegate is called, so a nested call from the delegate finds no
    // difference and returns.
    lastKnownCities_ = now;
    if (auto delegate = syncDelegate_.lock())
        delegate->userDefaultsDidChange(now);
}

std::vector<std::shared_ptr<City>> WeatherPreferences::loadSavedCities() {
    std::vector<std::shared_ptr<City>> cities;
    base::Value stored = citiesValue();
    if (stored.isNull())
        return cities;
    bool unreadable = !stored.isArray();
    if (!unreadable) {
        for (const auto& entry : stored.asArray()) {
            auto city = City::cityFromDictionary(entry);
            if (!city) {
                unreadable = true;
                continue;
            }
            // The limit counts accepted cities, so bad or skipped entries use up no place. Entries
            // after the limit are not examined.
            if (static_cast<int64_t>(cities.size()) >= kMaximumCityCount)
                break;
            // Only the first city may be the local one.
            if (city->isLocalWeatherCity() && !cities.empty())
                continue;
            cities.push_back(city);
        }
    }
    if (unreadable) {
        // Kept aside for a look later; the app goes on with what could be read.
        XELogForCategory(kLogCategoryInterface)
            .error("Saved city list could not be read; kept aside");
        // The whole stored value is copied, readable entries included. If only some entries were
        // bad, the list itself stays under kCitiesKey until the next save; a value that is no
        // array is removed.
        defaults_->setObject(stored, kUnreadableCitiesKey);
        if (!stored.isArray()) {
            // Set to null ahead of the removal, so that defaultsDidChange sees the removal as our
            // own write.
            lastKnownCities_ = base::Value();
            defaults_->removeObjectForKey(kCitiesKey);
        }
    }
    return cities;
}

int64_t WeatherPreferences::loadActiveCity() {
    auto value = defaults_->objectForKey(kActiveCityKey);
    // A missing or non-integer value gives 0, but a negative or too large integer is returned as
    // stored.
    if (!value || !value->isInteger())
        return 0;
    return value->asInt64();
}

void WeatherPreferences::saveToDiskWithCities(const std::vector<std::shared_ptr<City>>& cities,
                                              int64_t activeCity) {
    base::Value::Array array;
    int64_t savedActive = 0;
    for (size_t i = 0; i < cities.size(); ++i) {
        const auto& city = cities[i];
        if (!city || city->isTransient())
            continue;
        // The size before the append is the index this city is about to get. With a transient city
        // at 1 and activeCity 2, the active city is saved as 1; with activeCity 1, the transient
        // one, the result stays 0.
        if (static_cast<int64_t>(i) == activeCity)
            savedActive = static_cast<int64_t>(array.size());
        array.push_back(city->dictionaryRepresentation());
    }
    (void)kNotFound;
    base::Value value(std::move(array));
    // The snapshot goes first; otherwise the change notification for this write would reach the
    // delegate as an outside change.
    lastKnownCities_ = value;
    defaults_->setObject(value, kCitiesKey);
    defaults_->setInteger(savedActive, kActiveCityKey);
}

// The order matters: the defaults are synchronized first, then compared directly without waiting
// for a queued notification, and the cloud file comes last so that it merges with the list just
// read.
void WeatherPreferences::synchronizeStateToDisk() {
    defaults_->synchronize();
    defaultsDidChange();
    synchronizeUbiquitousStore();
}

std::optional<std::string> WeatherPreferences::readCloudFile() const {
    auto text = base::readFile(cloudDirectory_ / kCloudFileName, 4 * 1024 * 1024);
    if (!text.ok())
        return std::nullopt;
    return *text;
}

void WeatherPreferences::saveToUbiquitousStore() {
    base::Value::Array array;
    for (const auto& entry : citiesValue().asArray()) {
        if (entry["isLocalWeatherCity"].asBool())
            continue;
        base::Value city = entry;
        // Weather and its time are left out so that a fresh download does not alter the text,
        // which would cause a write and a notification for an unchanged list.
        city.remove("weather");
        city.remove("updateTime");
        array.push_back(std::move(city));
    }
    std::string text =
        base::toJSON(base::Value::dictionary({{"Cities", base::Value(array)}}), true);
    if (text == lastCloudContents_)
        return;
    if (auto error = base::createDirectories(cloudDirectory_)) {
        XELogForCategory(kLogCategoryInterface)
            .error("Cloud store folder: " + error->localizedDescription());
        return;
    }
    if (auto error = base::writeFileAtomically(cloudDirectory_ / kCloudFileName, text, 0600)) {
        XELogForCategory(kLogCategoryInterface)
            .error("Cloud store write: " + error->localizedDescription());
        return;
    }
    // Set only after a successful write, so a failed save is tried again on the next call. It is
    // also set before the post, so this process's own observer finds the file equal to the
    // snapshot and does nothing.
    lastCloudContents_ = text;
    base::CrossProcessNotification::post(kWeatherUbiquitousStoreChangedNotification);
}

bool WeatherPreferences::synchronizeUbiquitousStore() {
    auto text = readCloudFile();
    if (!text || text == lastCloudContents_)
        return false;
    // Remembered before parsing, so a broken file is logged once and not again at each sync until
    // its text changes.
    lastCloudContents_ = text;
    auto parsed = base::parseJSON(*text);
    if (!parsed.ok() || !(*parsed)["Cities"].isArray()) {
        XELogForCategory(kLogCategoryInterface)
            .error("Cloud store file could not be read; ignored");
        return false;
    }
    // The cloud holds the user cities; the local city (if any) stays first.
    base::Value::Array merged;
    auto saved = citiesValue();
    if (saved.isArray() && !saved.asArray().empty() &&
        saved.asArray().front()["isLocalWeatherCity"].asBool())
        merged.push_back(saved.asArray().front());
    for (const auto& entry : (*parsed)["Cities"].asArray()) {
        // The local city takes one of the places, so with it present one cloud entry fewer fits.
        if (static_cast<int64_t>(merged.size()) >= kMaximumCityCount)
            break;
        // The city built here only tests the entry; the entry itself is stored as it came.
        if (City::cityFromDictionary(entry) && !entry["isLocalWeatherCity"].asBool())
            merged.push_back(entry);
    }
    base::Value value(std::move(merged));
    // Kept in step so that the delegate hears of this change once, through
    // ubiquitousDefaultsDidChange, and not again through defaultsDidChange. The stored active
    // index is left alone and may no longer fit the list.
    lastKnownCities_ = value;
    defaults_->setObject(value, kCitiesKey);
    if (auto delegate = syncDelegate_.lock())
        delegate->ubiquitousDefaultsDidChange();
    return true;
}

bool WeatherPreferences::isLocalWeatherEnabled() {
    return defaults_->boolForKey(kLocalWeatherEnabledKey);
}

void WeatherPreferences::setLocalWeatherEnabled(bool enabled) {
    // The second test lets a first explicit false be stored although the setting already reads as
    // false; after that, equal values cause no write.
    if (isLocalWeatherEnabled() == enabled && defaults_->objectForKey(kLocalWeatherEnabledKey))
        return;
    defaults_->setBool(enabled, kLocalWeatherEnabledKey);
}

std::shared_ptr<City> WeatherPreferences::localWeatherCity() {
    auto value = defaults_->objectForKey(kLocalWeatherCityKey);
    if (!value)
        return nullptr;
    auto city = City::cityFromDictionary(*value);
    // The flag is set whatever the stored dictionary says, since the key alone makes this the
    // local city.
    if (city)
        city->setIsLocalWeatherCity(true);
    return city;
}

void WeatherPreferences::setLocalWeatherCity(const std::shared_ptr<City>& city) {
    if (!city) {
        defaults_->removeObjectForKey(kLocalWeatherCityKey);
        return;
    }
    defaults_->setObject(city->dictionaryRepresentation(), kLocalWeatherCityKey);
}

std::optional<base::Value> WeatherPreferences::readDefaultValueForKey(const std::string& key) {
    return defaults_->objectForKey(key);
}

void WeatherPreferences::writeDefaultValue(const base::Value& value, const std::string& key) {
    // A value that cannot be stored clears the key, so the previous value does not live on.
    if (value.isNull() || !value.isPropertyList()) {
        defaults_->removeObjectForKey(key);
        return;
    }
    defaults_->setObject(value, key);
}

void WeatherPreferences::setCelsius(bool celsius) {
    defaults_->setObject(base::Value(celsius), kCelsiusKey);
    celsius_ = celsius;
}

// Clears only the cached answer; a choice stored under kCelsiusKey still wins when isCelsius next
// runs.
void WeatherPreferences::resetLocale() {
    celsius_.reset();
}

bool WeatherPreferences::isCelsius() {
    // The answer is cached, so a new region or a choice written elsewhere shows only after
    // resetLocale.
    if (!celsius_) {
        // The user's own choice wins over the region's habit.
        auto chosen = defaults_->objectForKey(kCelsiusKey);
        if (chosen && chosen->isBool()) {
            celsius_ = chosen->asBool();
            return *celsius_;
        }
        auto region = base::Locale::current().regionCode().value_or("");
        // Region US gives false and DE gives true; a missing region matches no code here and gives
        // Celsius.
        celsius_ = !(region == "US" || region == "BS" || region == "BZ" || region == "KY" ||
                     region == "PW" || region == "LR");
    }
    return *celsius_;
}

}  // namespace weather
