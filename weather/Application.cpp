/*
 * Connects the system's app callbacks to one container view controller and to the shared
 * preferences and location manager. Launch sets up local weather, builds the window and container,
 * then registers observers for city, preference and locale changes. Later callbacks mostly forward
 * to containerViewController_, which can be null and is replaced whenever the hierarchy is
 * rebuilt, so they check it first. Moving to the foreground, background or inactive state keeps
 * the local weather setting, location tracking, saved state and quick actions in step. Quick
 * actions and opened URLs share one handler, while user activities pick a city page by index. The
 * last part drives scripted performance runs over the same container.
 */
#include "Application.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "XECardCollectionViewController.h"
#include "XEContainerViewController.h"
#include "XEPageCollectionViewController.h"
#include "base/CrossProcessNotification.h"
#include "base/DispatchQueue.h"
#include "base/DistributedNotification.h"
#include "base/Locale.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "base/URLCache.h"
#include "ui/app/ShortcutItem.h"
#include "ui/app/UserActivity.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"
#include "weather/City.h"
#include "weather/CityWeatherUpdater.h"
#include "weather/LocationWeatherUpdater.h"
#include "weather/WeatherConstants.h"
#include "weather/WeatherError.h"
#include "weather/WeatherInternalPreferences.h"
#include "weather/WeatherLog.h"
#include "weather/WeatherOpenURLHelper.h"
#include "weather/WeatherPreferences.h"

using weather::XELogForCategory;

namespace {

// Returned by reference so that launch and resetProcessState can assign through it. It stays false
// until didFinishLaunching copies the internal preference in, and it gates the debug display
// refresh on location updates.
bool& internalInstall() {
    static bool flag = false;
    return flag;
}

// Process-wide rather than per object. It turns true at the end of the first authorization
// callback, which lets that handler tell the first report from later changes.
bool& authorizationSeenFlag() {
    static bool flag = false;
    return flag;
}

const base::Logger& background() {
    return XELogForCategory(weather::kLogCategoryBackground);
}

// An absent error becomes the text "(null)", so the log formats below have a string to insert in
// either case.
std::string describe(const std::optional<base::Error>& error) {
    return error ? error->localizedDescription() : std::string("(null)");
}

// Whether the device offers home-screen quick actions (every device the host has).
bool deviceSupportsQuickActions() {
    return true;
}

}  // namespace

// Both updaters are shared objects, so setting the parameter here covers the updates that the
// launch and fetch code request from them later.
Application::Application() {
    weather::CityWeatherUpdater::sharedCityUpdater()->setTrackingParameter(XETrackingParameter);
    weather::LocationWeatherUpdater::sharedLocationUpdater()->setTrackingParameter(
        XETrackingParameter);
}

// The preferences and the location manager are shared and were given this object as delegate, so
// both are detached here before it goes away.
Application::~Application() {
    weather::WeatherPreferences::sharedPreferences()->setSyncDelegate({});
    weather::WeatherLocationManager::sharedWeatherLocationManager()->setDelegate({});
}

void Application::didCreate() {}

// Source of the shared pointer used for delegate registration and for the weak captures in
// callbacks, which must check that the app still exists before using it.
std::shared_ptr<Application> Application::self() {
    return base::sharedFrom(this);
}

bool Application::authorizationSeen() {
    return authorizationSeenFlag();
}

// These flags are static and outlive an Application object. Without the reset, a second instance
// in the same process would treat its first authorization callback as a later change.
void Application::resetProcessState() {
    authorizationSeenFlag() = false;
    internalInstall() = false;
    XEPageCollectionViewController::resetConditionCycling();
}

// Both conditions must hold: location services switched on and local weather authorized. Launch
// and return to the foreground both take the local weather setting from this answer.
bool Application::localWeatherAvailable() const {
    auto manager = weather::WeatherLocationManager::sharedWeatherLocationManager();
    return manager->locationServicesEnabled() && manager->localWeatherAuthorized();
}

// --- Launch ------------------------------------------------------------------------------------

bool Application::didFinishLaunching(ui::Application& application,
                                     const ui::LaunchOptions& options) {
    // Recorded once at launch, because the location callback reads the flag and does not ask the
    // preferences again.
    internalInstall() =
        weather::WeatherInternalPreferences::sharedInternalPreferences()->isInternalInstall();
    // The constant is in minutes and the interval in seconds, hence the factor of 60.
    application.setMinimumBackgroundFetchInterval(weather::XEUpdateIntervalMinutes * 60.0);
    auto preferences = weather::WeatherPreferences::sharedPreferences();
    preferences->setSyncDelegate(self());

    // A launch into the background skips this block and so leaves the stored local weather setting
    // and the tracking state as they were.
    if (!options.launchedIntoBackground) {
        bool local = localWeatherAvailable();
        preferences->setLocalWeatherEnabled(local);
        // The container is not built until setupViewControllers below, so at this point the call
        // configures the location manager alone.
        setLocationTrackingEnabled(local);
        std::weak_ptr<Application> weak = self();
        // Queued rather than called directly, so that it can run after setupViewControllers has
        // made the container. The weak reference keeps the queued block from extending the app's
        // life.
        base::DispatchQueue::main()->async([weak] {
            if (auto app = weak.lock(); app && app->containerViewController_)
                app->containerViewController_->reloadFailedCities();
        });
    }
    // Runs for background launches too, since performFetch reports NoData when there is no
    // container.
    setupViewControllers();

    std::weak_ptr<Application> weak = self();
    if (auto token = base::CrossProcessNotification::addObserver(
            weather::kWeatherLocalCityChangedNotification, nullptr,
            base::weakBlock(weak,
                            [](const auto& app, const std::string&) { app->localCityChanged(); })))
        tokens_.push_back(token);
    // Both preference notifications lead to the same handler. A token is stored only when
    // registration returns one.
    for (const char* name :
         {weather::kWeatherPrefGroupPrefsDidUpdate, weather::kWeatherPrefPrefsToAppDidUpdate}) {
        if (auto token = base::DistributedNotification::addObserver(
                name, std::nullopt, nullptr,
                base::weakBlock(
                    weak, [](const auto& app, const base::DistributedNotification& notification) {
                        // A post from this process is passed on under the current process name,
                        // whatever senderName holds, because weatherPrefsDidGetUpdated recognises
                        // its own posts by comparing names.
                        app->weatherPrefsDidGetUpdated(
                            notification.isFromThisProcess()
                                ? base::DistributedNotification::currentProcessName()
                                : notification.senderName);
                    })))
            tokens_.push_back(token);
    }
    tokens_.push_back(base::NotificationCenter::defaultCenter().addObserver(
        base::Locale::currentLocaleDidChangeNotification, nullptr, base::DispatchQueue::main(),
        base::weakBlock(weak,
                        [](const auto& app, const base::Notification&) { app->resetLocale(); })));
    // Zero capacities leave the shared URL cache no room to keep responses.
    base::URLCache::setShared(std::make_shared<base::URLCache>(0, 0, std::filesystem::path()));
    background().notice("Pivra Debug: Finished Launching");
    return true;
}

// Called at launch and again whenever a trait, motion or text size change needs a fresh hierarchy.
// The window is made once and reused, while the container is new on each call, so code must not
// hold on to an old container across it.
void Application::setupViewControllers() {
    if (!window_) {
        window_ = base::make<ui::Window>();
        window_->setFrame(ui::Screen::main()->bounds());
        window_->setBackgroundColor(gfx::Color::clear());
    }
    // The old container is taken out of the window before its replacement is created, so the two
    // are not installed together.
    if (window_->rootViewController())
        window_->setRootViewController(nullptr);
    containerViewController_ = base::make<XEContainerViewController>();
    // The delegate is set before the container enters the window, so callbacks made while it is
    // being installed can already reach the app.
    containerViewController_->setDelegate(self());
    window_->setRootViewController(containerViewController_);
    window_->makeKeyAndVisible();
}

// The container that reports the change is itself replaced by this call, so its reference should
// not be used after setupViewControllers returns.
void Application::containerViewControllerRebuildViewControllerHierarchyForTraitCollection(
    XEContainerViewController&,
    const ui::TraitCollection&) {
    setupViewControllers();
}

// Applies the setting to the location manager and the container but does not write the preference;
// callers set that themselves. Switching off also clears the local update state, so no earlier
// update carries over.
void Application::setLocationTrackingEnabled(bool enabled) {
    auto manager = weather::WeatherLocationManager::sharedWeatherLocationManager();
    manager->setDelegate(self());
    manager->setLocationTrackingReady(true, enabled, false);
    if (containerViewController_)
        containerViewController_->setLocalWeatherEnabled(enabled);
    if (!enabled)
        manager->clearLocalWeatherUpdateState();
}

// Only phones can count as tall, and the limit is inclusive. A phone with a portrait height of 568
// qualifies and one of 480 does not, while other idioms return false at any height.
bool Application::isTallDevice() const {
    const auto& device = ui::Screen::main()->device();
    if (device.idiom != ui::UserInterfaceIdiom::Phone)
        return false;
    return device.portraitSize.height >= 548;
}

// --- Location ------------------------------------------------------------------------------------

void Application::locationManagerDidUpdateLocations(
    const std::vector<weather::GeoLocation>& locations) {
    // With no container, no cities or an empty batch there is nothing to update. The empty check
    // also protects the call to back() below.
    if (!containerViewController_ || containerViewController_->cities().empty() ||
        locations.empty())
        return;
    // Only the last location of the batch is used; earlier entries are dropped.
    weather::LocationWeatherUpdater::sharedLocationUpdater()->updateWeatherForLocation(
        locations.back(), containerViewController_->displayedLocalWeatherCity());
    if (!launchedToTest() && internalInstall() && containerViewController_->pageController())
        containerViewController_->pageController()->_updateDebugDisplay();
}

// Compares the raw status value: 3 and above enables local weather, lower values do not, and 0
// also triggers the permission request. For example, a first report of 0 turns local weather off
// in the container, asks, and sets the flag. A later 3, with tracking ready, then enables the
// preference, the tracking and the local city.
void Application::locationManagerDidChangeAuthorizationStatus(
    weather::LocationAuthorizationStatus status) {
    auto manager = weather::WeatherLocationManager::sharedWeatherLocationManager();
    auto preferences = weather::WeatherPreferences::sharedPreferences();
    int code = static_cast<int>(status);
    bool ready = manager->locationTrackingIsReady();
    // A first report does not enter this branch, because launch has already set the preference
    // from the current authorization. Only later reports are treated as a change.
    if (ready && authorizationSeenFlag()) {
        if (code >= 3) {
            // The preference and the tracking state are updated before the reload, so the local
            // city is reloaded with local weather already enabled.
            preferences->setLocalWeatherEnabled(true);
            setLocationTrackingEnabled(true);
            manager->setLocationTrackingActive(true);
            if (containerViewController_)
                containerViewController_->reloadLocalCity();
        } else {
            preferences->setLocalWeatherEnabled(false);
            manager->setLocationTrackingActive(false);
            manager->clearLocalWeatherUpdateState();
            setLocationTrackingEnabled(false);
        }
    } else if (!authorizationSeenFlag() && code <= 2) {
        // On a first report without permission only the container is told; the stored preference
        // is left alone.
        if (containerViewController_)
            containerViewController_->setLocalWeatherEnabled(false);
    }
    if (code == 0)
        manager->askForLocationManagerAuthorization();
    // Set after the branches above, which rely on the old value to recognise the first report.
    authorizationSeenFlag() = true;
    // With no city to show, the user is sent to the picker whatever the status was.
    if (containerViewController_ && containerViewController_->cities().empty())
        containerViewController_->showLocationPickerAnimated(true);
}

// --- Lifecycle
// -------------------------------------------------------------------------------------

void Application::didBecomeActive(ui::Application&) {
    // Old data is discarded before the local city is reloaded, so the reload does not start from
    // stale entries.
    if (containerViewController_) {
        containerViewController_->discardOldData();
        containerViewController_->reloadLocalCity();
    }
    auto manager = weather::WeatherLocationManager::sharedWeatherLocationManager();
    // Tracking restarts here after didEnterBackground stopped it, but only if
    // setLocationTrackingReady has prepared the manager.
    if (manager->locationTrackingIsReady())
        manager->setLocationTrackingActive(true);
}

// The container saves first, so that any state it puts in the preferences is included when they
// are synchronized and then saved to the ubiquitous store.
void Application::willResignActive(ui::Application&) {
    auto preferences = weather::WeatherPreferences::sharedPreferences();
    if (containerViewController_)
        containerViewController_->saveStateToDisk();
    preferences->synchronizeStateToDisk();
    preferences->saveToUbiquitousStore();
}

// Quick actions are rebuilt as the app leaves the screen, so they reflect the latest city list.
// The stopped tracking is resumed in didBecomeActive and the suspended container in
// willEnterForeground.
void Application::didEnterBackground(ui::Application&) {
    _updateShortcutItems();
    weather::WeatherLocationManager::sharedWeatherLocationManager()->setLocationTrackingActive(
        false);
    if (containerViewController_)
        containerViewController_->suspend();
    background().notice("Pivra Debug: Entered Background");
}

// Permission may have changed while the app was in the background, so the current authorization is
// compared with the stored setting. If they agree, tracking is left alone; if they differ, the
// preference, the manager and the container are all moved to the new state.
void Application::willEnterForeground(ui::Application&) {
    auto manager = weather::WeatherLocationManager::sharedWeatherLocationManager();
    auto preferences = weather::WeatherPreferences::sharedPreferences();
    bool authorized = localWeatherAvailable();
    // Must be read before the next line overwrites the stored value, or no change would be
    // detected.
    bool was = preferences->isLocalWeatherEnabled();
    preferences->setLocalWeatherEnabled(authorized);
    if (!authorized && was) {
        preferences->setLocalWeatherEnabled(false);
        manager->setLocationTrackingActive(false);
        setLocationTrackingEnabled(false);
    } else if (authorized && !was) {
        preferences->setLocalWeatherEnabled(true);
        manager->setLocationTrackingActive(true);
        setLocationTrackingEnabled(true);
    }
    // Comes after the preference update because the quick action for the current location depends
    // on that setting.
    _updateShortcutItems();
    if (containerViewController_) {
        if (containerViewController_->cities().empty())
            containerViewController_->showLocationPickerAnimated(true);
        containerViewController_->resume();
    }
    background().notice("Pivra Debug: Entered Foreground");
}

void Application::willTerminate(ui::Application&) {
    if (!containerViewController_)
        return;
    // Transient cities are removed before saving, so they do not end up in the stored state.
    containerViewController_->purgeTransientCities();
    containerViewController_->saveStateToDisk();
    containerViewController_->suspend();
}

// --- Background fetch ---------------------------------------------------------------------------

void Application::performFetch(ui::Application&,
                               std::function<void(ui::BackgroundFetchResult result)> completion) {
    // The local copy keeps this container alive during the call even if the member is replaced
    // meanwhile. The fetch runs in two steps, user cities first and the local city from inside the
    // first callback, and each path ends in one call to completion.
    auto container = containerViewController_;
    if (!container) {
        completion(ui::BackgroundFetchResult::NoData);
        return;
    }
    std::weak_ptr<Application> weak = self();
    container->updateUserCitiesWithCompletion(
        [weak, completion](const XEContainerViewController::CityList& cities,
                           const std::optional<base::Error>& userError) {
            // If the app or its container has gone by now, the local step cannot run, so the fetch
            // ends here as failed.
            auto app = weak.lock();
            if (!app || !app->containerViewController_) {
                completion(ui::BackgroundFetchResult::Failed);
                return;
            }
            // A failure of the user cities is logged but does not stop the local update. It is
            // kept in userError and counted in the final result.
            if (userError)
                background().error(
                    base::format("Pivra Debug: User Cities Returned %@", describe(userError)));
            else
                background().notice(base::format("Pivra Debug: User Cities Returned %ld cities",
                                                 static_cast<int64_t>(cities.size())));
            // Makes this app the location manager's delegate again before the local update, which
            // may need location callbacks.
            weather::WeatherLocationManager::sharedWeatherLocationManager()->setDelegate(app);
            bool usersUpdated = !cities.empty();
            app->containerViewController_->updateLocalCityWithCompletion(
                [weak, completion, userError, usersUpdated](
                    const std::optional<base::Error>& localError, bool localUpdated) {
                    auto app = weak.lock();
                    if (localError)
                        background().error(
                            base::format("Pivra Debug: Local Returned %@", describe(localError)));
                    else
                        background().notice("Pivra Debug: Local Weather City updated w/o error");
                    // Done even if the app object has gone, since the preferences are shared. Only
                    // the quick actions and the debug message need the app.
                    weather::WeatherPreferences::sharedPreferences()->synchronizeStateToDisk();
                    if (app)
                        app->_updateShortcutItems();
                    // Local weather switched off is nothing due, not a failure.
                    bool localFailed =
                        localError && localError->code() != weather::kWeatherErrorNotAuthorized;
                    // A failure outranks new data. Three updated cities with a not-authorized
                    // local error give NewData, but with another local error they give Failed. No
                    // cities, no local update and no error give NoData.
                    ui::BackgroundFetchResult result =
                        (userError || localFailed)       ? ui::BackgroundFetchResult::Failed
                        : (usersUpdated || localUpdated) ? ui::BackgroundFetchResult::NewData
                                                         : ui::BackgroundFetchResult::NoData;
                    if (app && app->containerViewController_ &&
                        app->containerViewController_->pageController())
                        app->containerViewController_->pageController()->updatePivraDebugMessage(
                            static_cast<int64_t>(result), userError, localError);
                    // Reported last, so the preferences and quick actions are up to date before
                    // the host learns that the fetch is over.
                    completion(result);
                });
        });
}

// --- Quick actions
// --------------------------------------------------------------------------------

void Application::_updateShortcutItems() {
    if (!deviceSupportsQuickActions())
        return;
    // The list is built in display order: the current location if available, then up to two other
    // cities, then the add action. That makes four items at most and one at least.
    std::vector<ui::ShortcutItem> items;
    auto preferences = weather::WeatherPreferences::sharedPreferences();
    std::optional<std::string> localName;
    if (preferences->isLocalWeatherEnabled()) {
        auto city = preferences->localWeatherCity();
        auto url = city ? weather::WeatherOpenURLHelper::URLForCity(*city) : std::nullopt;
        // The item needs a city, a non-empty name and a URL. If one is missing it is left out and
        // localName stays empty, so no later city is dropped as its duplicate.
        if (city && !city->name().empty() && url) {
            localName = city->name();
            items.emplace_back(
                XEShortcutItemTypeCurrentLocation, city->name(), std::nullopt,
                ui::ShortcutIcon::iconWithType(ui::ShortcutIcon::Type::Location),
                base::Value::dictionary({{XEShortcutItemUserInfoURLKey, url->absoluteString()}}));
        }
    }
    if (containerViewController_) {
        // Counts added items, not visited cities, so skipped entries use up no place. With a local
        // city followed by A, B and C, the items are A and B.
        int shown = 0;
        for (const auto& city : containerViewController_->cities()) {
            if (shown >= 2)
                break;
            auto url = weather::WeatherOpenURLHelper::URLForCity(*city);
            // Besides local and unusable cities, this skips a saved city with the same name as the
            // current location item, which would otherwise appear twice.
            if (city->name().empty() || !url || city->isLocalWeatherCity() ||
                (localName && city->name() == *localName))
                continue;
            items.emplace_back(
                XEShortcutItemTypeShowCity, city->name(), std::nullopt,
                ui::ShortcutIcon::iconWithTemplateImageName("shortcut-icon-city"),
                base::Value::dictionary({{XEShortcutItemUserInfoURLKey, url->absoluteString()}}));
            ++shown;
        }
    }
    items.emplace_back(XEShortcutItemTypeAddCity,
                       base::localizedString("ADD_CITY_HOME_SCREEN_QUICK_ACTION_TITLE",
                                             "Localizable", std::string()),
                       std::nullopt, ui::ShortcutIcon::iconWithType(ui::ShortcutIcon::Type::Add));
    setShortcutItems(std::move(items));
}

void Application::performActionForShortcutItem(ui::Application&,
                                               const ui::ShortcutItem& item,
                                               std::function<void(bool handled)> completion) {
    bool handled = _handleShortcutItem(item);
    if (completion)
        completion(handled);
}

// City items carry the URL text stored by _updateShortcutItems and go through the same handler as
// an opened URL. Missing or unparsable text and unknown item types return false.
bool Application::_handleShortcutItem(const ui::ShortcutItem& item) {
    if (item.type() == XEShortcutItemTypeCurrentLocation ||
        item.type() == XEShortcutItemTypeShowCity) {
        const base::Value& text = item.userInfo()[XEShortcutItemUserInfoURLKey];
        if (!text.isString())
            return false;
        auto url = base::URL::parse(text.asString());
        if (!url)
            return false;
        return _handleOpenURL(*url);
    }
    if (item.type() == XEShortcutItemTypeAddCity) {
        if (containerViewController_)
            containerViewController_->showLocationPickerAnimated(true);
        return true;
    }
    return false;
}

// --- URLs and user activities --------------------------------------------------------------------

bool Application::openURL(ui::Application&, const base::URL& url, const ui::OpenURLOptions&) {
    return _handleOpenURL(url);
}

// Preferences are synchronized even when no container exists, in which case the URL counts as not
// handled. Otherwise the local city is reloaded before the helper acts on the URL.
bool Application::_handleOpenURL(const base::URL& url) {
    weather::WeatherPreferences::sharedPreferences()->synchronizeStateToDisk();
    if (!containerViewController_)
        return false;
    containerViewController_->reloadLocalCity();
    return weather::WeatherOpenURLHelper::handleOpenURL(url, containerViewController_.get());
}

bool Application::willContinueUserActivity(ui::Application&, const std::string&) {
    return true;
}

// Returns false only for a null activity or an unknown type. A known activity with nothing usable
// in it returns true without moving the user.
bool Application::continueUserActivity(ui::Application&,
                                       const std::shared_ptr<ui::UserActivity>& activity,
                                       RestorationHandler) {
    if (!activity)
        return false;
    const base::Value& info = activity->userInfo();
    bool watch = activity->activityType() == weather::kWatchWeatherUserActivityType;
    bool phone = activity->activityType() == weather::kWeatherUserActivityType;
    if (!watch && !phone)
        return false;
    if (!info.isDictionary() || info.empty())
        return true;
    // Entries of the wrong type count as absent.
    auto text = [&](const char* key) -> std::optional<std::string> {
        const base::Value& v = info[key];
        if (!v.isString() || v.asString().empty())
            return std::nullopt;
        return v.asString();
    };
    std::optional<std::string> destination, cityName, locationID;
    // The two activity types carry different keys. A watch activity implies the detail view and
    // names its city by location ID; the other type supplies a destination and a city name, and
    // either may be absent.
    if (watch) {
        destination = weather::cityDetailView;
        locationID = text(weather::locationIDKey);
    } else {
        destination = text(weather::destViewKey);
        cityName = text(weather::cityNameKey);
    }
    if (!destination && !cityName)
        return true;
    auto container = containerViewController_;
    if (!container)
        return true;
    // The fallback target is the page already active, or the first one if there is none. It stays
    // in force when no city matches below.
    int64_t index = container->activeCityIndex();
    if (index == XENotFound)
        index = 0;
    // The constant is wrapped in an optional so that an absent destination simply compares
    // unequal.
    if (destination == std::optional<std::string>(weather::cityListView)) {
        container->showCardListFromCityAtIndex(index, true, nullptr);
        return true;
    }
    if (container->cities().empty())
        return true;
    auto preferences = weather::WeatherPreferences::sharedPreferences();
    bool wantsLocal = cityName == std::optional<std::string>(weather::localCity) ||
                      locationID == std::optional<std::string>(weather::kLocalWeatherCityID);
    // If the local city is wanted but local weather is off, control passes to the search below.
    // That search skips local cities, so a location ID for the local city leaves the active index
    // in place.
    if (wantsLocal && preferences->isLocalWeatherEnabled()) {
        container->setLocalWeatherEnabled(true);
        container->reloadCities();
        // After the reload the local city is taken to be at the front of the list.
        index = 0;
    } else {
        const auto& cities = container->cities();
        // The index counts every entry, including a skipped local city. With a local city, Paris
        // and Rome in that order, the name "Rome" gives index 2. The first match wins when names
        // repeat.
        for (size_t i = 0; i < cities.size(); ++i) {
            const auto& city = cities[i];
            if (city->isLocalWeatherCity())
                continue;
            if ((cityName && city->name() == *cityName) ||
                (locationID && city->locationID() == *locationID)) {
                index = static_cast<int64_t>(i);
                break;
            }
        }
    }
    container->showPageForCityAtIndex(index, true, nullptr);
    return true;
}

// --- Preference synchronisation ------------------------------------------------------------------

void Application::userDefaultsDidChange(const base::Value& value) {
    // A null value brings no cities to add, so it causes no reload.
    if (!value.isNull() && containerViewController_)
        containerViewController_->reloadCitiesAfterExternalAddition();
}

// A reload can reorder or remove cities, so the active one is remembered by its coordinate and
// local flag instead of its index. These are copied before the reload.
void Application::ubiquitousDefaultsDidChange() {
    auto container = containerViewController_;
    if (!container)
        return;
    auto page = container->pageController();
    auto active = page ? page->activeCity() : nullptr;
    // No active city: nothing to keep the user on.
    std::optional<std::tuple<double, double, bool>> keep;
    if (active)
        keep =
            std::make_tuple(active->latitude(), active->longitude(), active->isLocalWeatherCity());
    container->reloadCities();
    if (keep && page) {
        int64_t index = page->setActiveCityWithCoordinate(std::get<0>(*keep), std::get<1>(*keep),
                                                          std::get<2>(*keep));
        // If the remembered city is no longer in the list, the first page becomes active.
        page->setActiveCityIndex(index == XENotFound ? 0 : index);
    }
}

void Application::defaultSelectedCityDidGetUpdated() {
    weather::WeatherPreferences::sharedPreferences()->synchronizeStateToDisk();
}

// Posts from this process are ignored, since reloading for them would only read back its own
// change. Others are handled on the main queue, where the container is looked up again when the
// block runs.
void Application::weatherPrefsDidGetUpdated(const std::string& senderProcessName) {
    if (senderProcessName == base::DistributedNotification::currentProcessName())
        return;
    std::weak_ptr<Application> weak = self();
    base::DispatchQueue::main()->async([weak] {
        if (auto app = weak.lock(); app && app->containerViewController_)
            app->containerViewController_->reloadCitiesFromPrefs();
    });
}

void Application::localCityChanged() {
    if (containerViewController_)
        containerViewController_->reloadLocalCity();
}

// --- Locale, time and accessibility --------------------------------------------------------------

void Application::resetLocale() {
    // The container is refreshed first, then the preferences reset their locale. A new location is
    // forced only when services are on and local weather is enabled.
    if (containerViewController_)
        containerViewController_->refreshForLocaleChange();
    weather::WeatherPreferences::sharedPreferences()->resetLocale();
    auto manager = weather::WeatherLocationManager::sharedWeatherLocationManager();
    if (manager->locationServicesEnabled() &&
        weather::WeatherPreferences::sharedPreferences()->isLocalWeatherEnabled())
        manager->forceLocationUpdate();
}

// Does the same preference reset and location update as resetLocale, but without refreshing the
// container.
void Application::significantTimeChange() {
    weather::WeatherPreferences::sharedPreferences()->resetLocale();
    auto manager = weather::WeatherLocationManager::sharedWeatherLocationManager();
    if (manager->locationServicesEnabled() &&
        weather::WeatherPreferences::sharedPreferences()->isLocalWeatherEnabled())
        manager->forceLocationUpdate();
}

// Rebuilds the whole hierarchy, so the new container is created under the changed setting.
void Application::reduceMotionSettingChanged() {
    setupViewControllers();
}

void Application::userTextSizeDidChange() {
    setupViewControllers();
}

// --- Performance tests ---------------------------------------------------------------------------

namespace {

// Accepts the count as text or as a number; missing options, a missing key or text without leading
// digits give 0. The value is clamped before it is narrowed, so "5000000000" becomes 2147483647
// instead of wrapping.
int32_t iterationsOption(const base::Value& options) {
    if (!options.isDictionary())
        return 0;
    const base::Value* value = options.find("iterations");
    if (!value)
        return 0;
    int64_t count = 0;
    if (const std::string* text = value->getString())
        count = std::strtoll(text->c_str(), nullptr, 10);
    else
        count = value->asInt64();
    return static_cast<int32_t>(std::clamp<int64_t>(count, INT32_MIN, INT32_MAX));
}

// Writes to the shared preferences, so the setting outlives a test run. Tests that switch it on
// therefore write false again at their end.
void writeLiveCardMode(bool live) {
    weather::WeatherPreferences::sharedPreferences()->writeDefaultValue(
        base::Value(live), weather::kLiveWeatherCardModeKey);
}

}  // namespace

// The name and count are kept in members because the test methods take no arguments. An exact
// match in the table runs its test and returns true. A condition test runs here as well, but the
// returned answer still comes from the base class.
bool Application::runTest(const std::string& name, const base::Value& options) {
    testIterationCount_ = iterationsOption(options);
    testName_ = name;
    using Test = void (Application::*)();
    static const std::pair<const char*, Test> tests[] = {
        {"switchCities", &Application::rvtTest_toggleCity},
        {"flipWidget", &Application::rvtTest_flipWidget},
        {"liveWeatherOverview", &Application::rvtTest_liveIcons},
        {"multiCityView", &Application::rvtTest_openMultiCityView},
        {"liveMultiCityView", &Application::rvtTest_openLiveMultiCityView},
    };
    for (const auto& [testName, test] : tests) {
        if (name == testName) {
            (this->*test)();
            return true;
        }
    }
    if (name.find("Condition-") != std::string::npos)
        runConditionTest(name);
    return ui::Application::runTest(name, options);
}

void Application::runConditionTest(const std::string& name) {
    if (!containerViewController_)
        return;
    std::weak_ptr<Application> weak = self();
    containerViewController_->showPageForCityAtIndex(0, false, [weak, name] {
        auto me = weak.lock();
        if (!me || !me->containerViewController_)
            return;
        // The night form is checked first because "Condition-" also matches it. "Condition-N12"
        // loses the longer prefix and gives code 12 at night, and "Condition-5" gives 5 by day.
        // With the N left in, the number would parse as 0.
        bool night = name.find("Condition-N") != std::string::npos;
        std::string rest = name;
        std::string prefix = night ? "Condition-N" : "Condition-";
        rest.erase(rest.find(prefix), prefix.size());
        int64_t code = std::strtoll(rest.c_str(), nullptr, 10);
        if (auto page = me->containerViewController_->pageController())
            page->setDebugConditionCode(code, night);
        // The main loop runs before the start is reported, so the page can settle with the new
        // condition outside the measured span.
        me->runMainLoopFor(3);
        me->startedTest(name);
        me->runMainLoopFor(3);
        me->finishedTest(name);
        me->runMainLoopFor(5);
    });
}

void Application::rvtTest_toggleCity() {
    auto page = containerViewController_ ? containerViewController_->pageController() : nullptr;
    auto count = containerViewController_
                     ? static_cast<int64_t>(containerViewController_->cities().size())
                     : 0;
    startedTest(testName_);
    // The position is tracked here and not read from the page, starting from the first one. With
    // three cities and five iterations it goes 1, 2, 1, 0, 1.
    int64_t position = 0;
    int64_t step = 1;
    for (; testIterationCount_ > 0; --testIterationCount_) {
        // Turn round at either end: the last page is count − 1.
        if (position + step > count - 1 || position + step < 0)
            step = -step;
        position += step;
        if (page)
            page->_animateSlideLeft(step < 0);
        runMainLoopFor(0.35);
    }
    finishedTest(testName_);
}

void Application::rvtTest_flipWidget() {
    startedTest(testName_);
    // The member itself counts down, so it selects the view as well as ending the loop. A count of
    // 3 shows the card list, the page, then the list again; zero or less skips the loop.
    for (; testIterationCount_ > 0; --testIterationCount_) {
        if (containerViewController_) {
            if (testIterationCount_ % 2 != 0)
                containerViewController_->showCardListFromCityAtIndex(0, true, nullptr);
            else
                containerViewController_->showPageForCityAtIndex(0, true, nullptr);
        }
        runMainLoopFor(2);
    }
    finishedTest(testName_);
}

void Application::rvtTest_openMultiCityView() {
    openCardListAndBack(false);
}

void Application::rvtTest_openLiveMultiCityView() {
    // Written before the card list opens, so the live setting is in place when the cards appear.
    writeLiveCardMode(true);
    openCardListAndBack(true);
}

void Application::openCardListAndBack(bool live) {
    startedTest(testName_);
    std::weak_ptr<Application> weak = self();
    if (containerViewController_) {
        // The end is reported from the completion, so the measured span covers opening the list
        // but not the return to the page, which is done without animation.
        containerViewController_->showCardListFromCityAtIndex(0, true, [weak, live] {
            if (auto me = weak.lock()) {
                me->finishedTest(me->testName_);
                if (live)
                    writeLiveCardMode(false);
                me->containerViewController_->showPageForCityAtIndex(0, false, nullptr);
            }
        });
    }
    // Keeps the main loop turning so that the animation and its completion can run before the test
    // method returns.
    runMainLoopFor(15);
}

void Application::rvtTest_liveIcons() {
    // The mode is set and the list opened before startedTest, so that the measurement covers the
    // scrolling and not the opening.
    writeLiveCardMode(true);
    if (containerViewController_)
        containerViewController_->showCardListFromCityAtIndex(0, true, nullptr);
    runMainLoopFor(3);
    startedTest(testName_);
    for (; testIterationCount_ > 0; --testIterationCount_) {
        // Looked up again on each pass, because the card controller may not exist or have its view
        // loaded yet. Such a pass still waits and uses up an iteration.
        auto cards =
            containerViewController_ ? containerViewController_->cardController() : nullptr;
        // Odd counts scroll down to 500 and even ones back to the top, so a count of 4 goes to 0,
        // 500, 0, 500.
        if (cards && cards->isViewLoaded())
            cards->collectionView()->setContentOffset(
                {0, testIterationCount_ % 2 != 0 ? 500.0 : 0.0}, true);
        runMainLoopFor(1);
    }
    writeLiveCardMode(false);
    finishedTest(testName_);
}
